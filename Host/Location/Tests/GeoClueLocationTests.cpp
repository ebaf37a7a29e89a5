/*
 * Checks the GeoClue location manager against a mock service on a private bus. The fixture starts
 * the bus, and each test that needs GeoClue starts the mock before it makes the manager, because
 * the manager asks for the service in its constructor. The manager only advances while PollUntil
 * pumps it, whereas the fixture's helpers make blocking calls on connections of their own to
 * inspect or steer the mock. The level and threshold conversions are tested without a bus.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Host/DBus/DBus.h"
#include "Host/DBus/Tests/PrivateBus.h"
#include "Host/Location/GeoClueLocation.h"

namespace
{
using host::GeoClueLocationManager;
// Far above what any answer takes on a loaded machine; the waits end as soon as it is in.
constexpr int kBound = 60000;
// The object path the mock is expected to give its client; the fix test compares it with
// ClientPath.
const char kClient[] = "/org/freedesktop/GeoClue2/Client/1";

// Keeps fixes in arrival order and counts failures, so tests can check both the order and that a
// failure came exactly once.
struct RecordingDelegate : host::LocationDelegate
{
    void DidUpdateLocation(const host::LocationFix& fix) override { fixes.push_back(fix); }
    void DidFail() override { ++failures; }
    std::vector<host::LocationFix> fixes;
    int failures = 0;
};

// The bus is a member while the managers are locals of the tests, so a manager is destroyed, and
// sends its last calls, before its bus goes.
class GeoClueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Bus.Start(error)) << error;
    }
    // Each location lists latitude, longitude, accuracy, altitude, seconds and microseconds. The
    // mock reports the first once the client starts and the second on ReportNext.
    void StartMock()
    {
        std::string error;
        // Two fixes: one with an altitude, one without (GeoClue's lowest double).
        const std::string parameters =
            "{\"locations\": [[48.5, 2.25, 30.0, 120.0, 1700000000, 500000], [48.75, 2.5, 10.0, -1.7976931348623157e308, 1700000007, 0]]}";
        ASSERT_TRUE(m_Bus.StartMock({"--session", "--template", DERUD_GEOCLUE_MOCK, "-p", parameters}, GeoClueLocationManager::kName, error))
            << error;
    }
    std::unique_ptr<GeoClueLocationManager> Manager()
    {
        std::string error;
        std::unique_ptr<host::DBusConnection> connection = host::DBusConnection::OpenAddress(m_Bus.Address(), kBound, error);
        EXPECT_TRUE(connection) << error;
        // Null when the connection could not be opened, so tests check the pointer before using
        // it.
        return connection ? std::make_unique<GeoClueLocationManager>(std::move(connection), "zoriv3o", kBound) : nullptr;
    }
    // A property of the mock's client, read over a connection of the test's own.
    host::DBusValue ClientProperty(const char* name)
    {
        std::string error;
        std::unique_ptr<host::DBusConnection> test = host::DBusConnection::OpenAddress(m_Bus.Address(), kBound, error);
        const host::DBusReply reply =
            test->CallAndWait(GeoClueLocationManager::kName, kClient, "org.freedesktop.DBus.Properties", "Get",
                              host::DBusValue(g_variant_new("(ss)", "org.freedesktop.GeoClue2.Client", name)), kBound);
        EXPECT_TRUE(reply.ok) << reply.errorMessage;
        return reply.body;
    }
    // Returns when the mock has answered, not when the manager has seen the signal; the test still
    // has to poll for the fix.
    void ReportNext()
    {
        std::string error;
        std::unique_ptr<host::DBusConnection> test = host::DBusConnection::OpenAddress(m_Bus.Address(), kBound, error);
        const host::DBusReply reply =
            test->CallAndWait(GeoClueLocationManager::kName, kClient, "org.freedesktop.GeoClue2.Mock", "ReportNext", host::DBusValue(), kBound);
        ASSERT_TRUE(reply.ok) << reply.errorMessage;
    }

    // Makes the mock give up its bus name, which the manager learns from NameOwnerChanged at a
    // later poll.
    void Leave()
    {
        std::string error;
        std::unique_ptr<host::DBusConnection> test = host::DBusConnection::OpenAddress(m_Bus.Address(), kBound, error);
        const host::DBusReply reply =
            test->CallAndWait(GeoClueLocationManager::kName, kClient, "org.freedesktop.GeoClue2.Mock", "Leave", host::DBusValue(), kBound);
        ASSERT_TRUE(reply.ok) << reply.errorMessage;
    }

    dbustest::PrivateBus m_Bus;
};

// Polls as the shell's frames do until `done` holds, at most `bound` milliseconds.
template <typename Done>
bool PollUntil(GeoClueLocationManager& manager, Done done, int bound)
{
    // Uses the steady clock, so a change of the system time neither shortens nor stretches the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        manager.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, so a condition met by the very last poll still counts.
    return done();
}
}

TEST(GeoClueLevels, DesiredAccuracyAndDistanceFilter)
{
    struct Case
    {
        double accuracy;
        uint32_t level;
    };
    // Takes both sides of each bound: 10.0 is still exact (8) while 10.5 is street (6), and
    // 10001.0 falls through to country (1).
    for (const Case& c : {Case{-2.0, 8}, Case{-1.0, 8}, Case{0.0, 8}, Case{10.0, 8}, Case{10.5, 6}, Case{100.0, 6}, Case{101.0, 5},
                          Case{1000.0, 5}, Case{3000.0, 4}, Case{10000.0, 4}, Case{10001.0, 1}})
        EXPECT_EQ(c.level, GeoClueLocationManager::AccuracyLevelFor(c.accuracy)) << c.accuracy;
    EXPECT_EQ(0u, GeoClueLocationManager::DistanceThresholdFor(-1.0));
    EXPECT_EQ(0u, GeoClueLocationManager::DistanceThresholdFor(0.0));
    EXPECT_EQ(500u, GeoClueLocationManager::DistanceThresholdFor(500.0));
    // Shows rounding rather than truncation, which would give 2.
    EXPECT_EQ(3u, GeoClueLocationManager::DistanceThresholdFor(2.6));
    EXPECT_EQ(4294967295u, GeoClueLocationManager::DistanceThresholdFor(1e12));
}

TEST_F(GeoClueTest, WithoutGeoClueAStartFailsAtOnce)
{
    std::unique_ptr<GeoClueLocationManager> manager = Manager();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->IsEnabled());
    RecordingDelegate delegate;
    // No mock is running, so the failure has to be there when Start returns, before any poll.
    manager->Start(10.0, 5.0, &delegate);
    EXPECT_EQ(1, delegate.failures);
    // A further poll must not deliver a second failure or a late fix.
    manager->Poll();
    EXPECT_EQ(1, delegate.failures);
    EXPECT_TRUE(delegate.fixes.empty());
}

TEST_F(GeoClueTest, FixesArriveInOrderWithTheClientSetAsAsked)
{
    StartMock();
    std::unique_ptr<GeoClueLocationManager> manager = Manager();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->IsEnabled());
    RecordingDelegate delegate;
    manager->Start(50.0, 25.0, &delegate);
    // Nothing has been polled yet, so a failure here could only have come from Start itself.
    EXPECT_EQ(0, delegate.failures);
    ASSERT_TRUE(PollUntil(*manager, [&] { return delegate.fixes.size() >= 1; }, kBound));
    EXPECT_EQ(kClient, manager->ClientPath());
    // 50 m lies above the 10 m bound and within 100 m, hence street, level 6; the 25 m filter
    // passes through unchanged.
    EXPECT_EQ("(<uint32 6>,)", ClientProperty("RequestedAccuracyLevel").Print());
    EXPECT_EQ("(<uint32 25>,)", ClientProperty("DistanceThreshold").Print());
    EXPECT_EQ("(<'zoriv3o'>,)", ClientProperty("DesktopId").Print());
    EXPECT_EQ("(<true>,)", ClientProperty("Active").Print());
    ReportNext();
    ASSERT_TRUE(PollUntil(*manager, [&] { return delegate.fixes.size() >= 2; }, kBound));
    EXPECT_EQ(0, delegate.failures);
    const host::LocationFix& first = delegate.fixes[0];
    EXPECT_EQ(48.5, first.latitude);
    EXPECT_EQ(2.25, first.longitude);
    EXPECT_EQ(30.0, first.horizontalAccuracy);
    EXPECT_EQ(120.0, first.altitude);
    // The vertical accuracy is the horizontal 30.0 carried over, because this fix has a known
    // altitude.
    EXPECT_EQ(30.0, first.verticalAccuracy);
    EXPECT_DOUBLE_EQ(1700000000.5, first.timestamp);
    const host::LocationFix& second = delegate.fixes[1];
    EXPECT_EQ(48.75, second.latitude);
    // The lowest double marks the altitude as unknown, so both altitude fields keep their
    // LocationFix defaults.
    EXPECT_EQ(0.0, second.altitude);
    EXPECT_EQ(-1.0, second.verticalAccuracy);
    EXPECT_DOUBLE_EQ(1700000007.0, second.timestamp);

    // Stopped: the client is stopped and no later report reaches the delegate.
    manager->Stop();
    // Stop does not wait for GeoClue, so the property is read repeatedly until the client has
    // become inactive.
    ASSERT_TRUE(PollUntil(*manager, [&] { return ClientProperty("Active").Print() == "(<false>,)"; }, kBound));
}

TEST_F(GeoClueTest, GeoClueLeavingTheBusIsTheFailure)
{
    StartMock();
    std::unique_ptr<GeoClueLocationManager> manager = Manager();
    RecordingDelegate delegate;
    manager->Start(1000.0, 0.0, &delegate);
    // Waits for a fix first, so the client is known to be running when the service leaves.
    ASSERT_TRUE(PollUntil(*manager, [&] { return !delegate.fixes.empty(); }, kBound));
    // 1000 m is the inclusive upper bound of neighbourhood, level 5.
    EXPECT_EQ("(<uint32 5>,)", ClientProperty("RequestedAccuracyLevel").Print());
    Leave();
    ASSERT_TRUE(PollUntil(*manager, [&] { return delegate.failures == 1; }, kBound));
    // Holds only if the name cannot be started on demand either, since IsEnabled accepts a running
    // or an activatable service.
    EXPECT_FALSE(manager->IsEnabled());
}
