/*
 * Exercises the desktop notifier against a mock notification service on a private bus, judging it
 * by the call log the mock writes. The fixture gives each test its own bus and log path, and the
 * test decides when the mock starts. Waiting is done by calling Poll on the test's own thread
 * until a condition holds or the time bound passes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Host/DBus/DBus.h"
#include "Host/DBus/Tests/PrivateBus.h"
#include "Host/DesktopNotifications/DBusDesktopNotifier.h"

namespace
{
using host::DBusDesktopNotifier;
// Far above what any answer takes on a loaded machine; the waits end as soon as it is in.
constexpr int kBound = 60000;

// The condition is tried before the first poll, so one that already holds costs no wait. The
// closing done() call still counts an answer that the last poll took in just as the deadline
// passed.
template <typename Done>
bool PollUntil(DBusDesktopNotifier& notifier, Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        notifier.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

class DBusDesktopNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Bus.Start(error)) << error;
        m_Calls = m_Bus.Folder() + "/calls.log";
    }
    void StartDaemon()
    {
        std::string error;
        ASSERT_TRUE(m_Bus.StartMock({"--template", "notification_daemon", "-l", m_Calls}, DBusDesktopNotifier::kName, error)) << error;
    }
    std::unique_ptr<DBusDesktopNotifier> Notifier()
    {
        std::string error;
        std::unique_ptr<host::DBusConnection> connection = host::DBusConnection::OpenAddress(m_Bus.Address(), kBound, error);
        // ASSERT macros need a function returning void, so a failed connection is recorded with
        // EXPECT and handed back as null.
        EXPECT_TRUE(connection) << error;
        return connection ? std::make_unique<DBusDesktopNotifier>(std::move(connection), kBound) : nullptr;
    }
    std::string Calls() const
    {
        // Opened afresh on each call because the log grows while a test waits. Before the file
        // exists the result is an empty string, so a search just finds nothing yet.
        std::ifstream in(m_Calls);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    dbustest::PrivateBus m_Bus;
    std::string m_Calls;
};
}

TEST_F(DBusDesktopNotifierTest, TheNoticeReachesTheServiceWithItsActionAndSound)
{
    StartDaemon();
    std::unique_ptr<DBusDesktopNotifier> notifier = Notifier();
    ASSERT_TRUE(notifier->IsAvailable());
    host::DesktopNotice notice{"Zoriv3o", "Zoriv3o", "Frame 12 saved", "message-new-instant", "watch"};
    const uint32_t id = notifier->Show(notice);
    EXPECT_NE(0u, id);
    // Show hands out the notifier's own id at once; the service's id stays 0 until its reply has
    // been polled in.
    ASSERT_TRUE(PollUntil(*notifier, [&] { return notifier->ServiceId(id) != 0; }));
    const std::string calls = Calls();
    EXPECT_NE(std::string::npos, calls.find("Notify \"Zoriv3o\" 0 \"\" \"Zoriv3o\" \"Frame 12 saved\" [\"default\", \"watch\"]"))
        << calls;
    EXPECT_NE(std::string::npos, calls.find("\"sound-name\": \"message-new-instant\"")) << calls;
    // Closing goes by the service's id, not the one Show returned: with a service id of 1 the text
    // sought is "CloseNotification 1".
    const std::string close = "CloseNotification " + std::to_string(notifier->ServiceId(id));
    notifier->Withdraw(id);
    ASSERT_TRUE(PollUntil(*notifier, [&] { return Calls().find(close) != std::string::npos; })) << Calls();
}

TEST_F(DBusDesktopNotifierTest, AWithdrawalBeforeTheReplyFollowsIt)
{
    StartDaemon();
    std::unique_ptr<DBusDesktopNotifier> notifier = Notifier();
    const uint32_t id = notifier->Show(host::DesktopNotice{"A", "A", "gone soon", "", ""});
    notifier->Withdraw(id);   // the service has not answered yet: no id to close by
    ASSERT_TRUE(PollUntil(*notifier, [&] { return Calls().find("CloseNotification 1") != std::string::npos; })) << Calls();
}

TEST_F(DBusDesktopNotifierTest, AServiceThatComesLaterIsFollowed)
{
    std::unique_ptr<DBusDesktopNotifier> notifier = Notifier();
    EXPECT_FALSE(notifier->IsAvailable());
    EXPECT_EQ(0u, notifier->Show(host::DesktopNotice{"A", "A", "nobody", "", ""}));
    StartDaemon();
    ASSERT_TRUE(PollUntil(*notifier, [&] { return notifier->IsAvailable(); }));
    EXPECT_NE(0u, notifier->Show(host::DesktopNotice{"A", "A", "now someone", "", ""}));
    // Waiting for the second notice first gives the check below its meaning: a first notice kept
    // back for later would have had its chance to arrive by then.
    ASSERT_TRUE(PollUntil(*notifier, [&] { return Calls().find("\"now someone\"") != std::string::npos; }));
    EXPECT_EQ(std::string::npos, Calls().find("\"nobody\""));
}
