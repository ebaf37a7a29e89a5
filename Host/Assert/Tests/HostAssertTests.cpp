/*
 * Covers installing, replacing and restoring the assertion handler, and the two paths that end the
 * process. The handler is process-wide, so each test that installs one puts the default back with
 * null before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Assert/HostAssert.h"
#include "Host/Log/Tests/ScopedHostLogCapture.h"

namespace
{
std::vector<std::string> s_Reports;
// A handler is a plain function pointer and can carry no state, so the reports go to a file-level
// vector that the test clears first.
void Record(const char* message, const char*, int) { s_Reports.push_back(message); }

TEST(HostAssert, InstalledHandlerReceivesReportsAndTheDefaultComesBack)
{
    s_Reports.clear();
    // Null here means that the default was in place, so no earlier test left its handler behind.
    EXPECT_EQ(nullptr, SetHostAssertionHandler(&Record));
    HOST_ASSERT_MSG(1 + 1 == 2, "never reported");
    HOST_ASSERT_MSG(false, "reported once");
    ASSERT_EQ(1u, s_Reports.size());
    EXPECT_EQ("reported once", s_Reports[0]);
    EXPECT_EQ(&Record, SetHostAssertionHandler(nullptr));
}

TEST(HostAssert, ThePlayersHandlerLogsTheMessageAsItStandsAndReturns)
{
    ScopedHostLogCapture log;
    EXPECT_EQ(nullptr, SetHostAssertionHandler(&HostLogAssertion));
    // Each report returns: the second one is reached.
    HostReportAssertion("Cannot pick capture preset", "CameraCapture.cpp", 120);
    HOST_ASSERT_MSG(false, "Cannot pick frame rate range");
    EXPECT_EQ((std::vector<std::string>{"Cannot pick capture preset", "Cannot pick frame rate range"}), log.GetLines());
    EXPECT_EQ(&HostLogAssertion, SetHostAssertionHandler(nullptr));
}

TEST(HostAssertDeathTest, DefaultHandlerLogsAndAborts)
{
    // The death test runs the statement in a child process, so the abort leaves the test run
    // alive. The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(HostReportAssertion("bad UIInterfaceOrientation provided", "file.cpp", 7),
                 "Assertion failure: bad UIInterfaceOrientation provided \\(file.cpp:7\\)");
}

TEST(HostAssertDeathTest, StopsEndTheProcessWhateverHandlerReturns)
{
    for (HostAssertionHandler handler : {&Record, &HostLogAssertion})
    {
        SetHostAssertionHandler(handler);
        EXPECT_DEATH(HostStopOnAssertion("_surface->api != apiMetal", "DisplayManager.cpp", 88),
                     "Assertion failure: _surface->api != apiMetal \\(DisplayManager.cpp:88\\)");
    }
    SetHostAssertionHandler(nullptr);
}
}
