/*
 * Checks which handler gets each line as handlers are installed, removed and captured. The handler
 * is process-wide, so the test puts back the one it found.
 */
#include "Host/Log/HostLog.h"

#include <gtest/gtest.h>

#include "Host/Log/Tests/ScopedHostLogCapture.h"

namespace
{
// A HostLogHandler is a plain function pointer and carries no state, so lines land in a global.
std::vector<std::pair<HostLogLevel, std::string>> gForwarded;
void Forward(HostLogLevel level, const std::string& text) { gForwarded.emplace_back(level, text); }
}

TEST(HostLog, LinesReachTheInstalledHandlerWithTheirLevelAndTheDefaultAfterIt)
{
    gForwarded.clear();
    const HostLogHandler before = SetHostLogHandler(&Forward);
    HostLogError("a camera was lost");
    HostLogWarning("a file was skipped");
    EXPECT_EQ(&Forward, SetHostLogHandler(nullptr));
    EXPECT_EQ(nullptr, SetHostLogHandler(nullptr)) << "null put the default back";
    // Goes to the default handler; the count of two below shows the removed one got nothing more.
    HostLogError("to standard error");
    ASSERT_EQ(2u, gForwarded.size());
    EXPECT_EQ(HostLogLevel::kError, gForwarded[0].first);
    EXPECT_EQ("a camera was lost", gForwarded[0].second);
    EXPECT_EQ(HostLogLevel::kWarning, gForwarded[1].first);

    {
        ScopedHostLogCapture capture;
        HostLogWarning("captured once");
        EXPECT_EQ(1, capture.Count("captured"));
    }
    EXPECT_EQ(nullptr, SetHostLogHandler(before)) << "the capture put the default back";
}
