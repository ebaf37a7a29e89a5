/*
 * Runs the D-Bus connection against a live daemon and a scripted Python service, both started
 * afresh for each fixture test. A test typically teaches the mock a method over the bus, calls it
 * through the connection, then pumps until a captured local shows that the handler ran. Handlers
 * capture those locals by reference, so a test has to finish its pumping while they are in scope.
 * The tests outside the fixture look at how a bus address is found and what remains once a private
 * bus has ended.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "Host/DBus/DBus.h"
#include "Host/DBus/Tests/PrivateBus.h"
#include "Host/RunLoop/RunLoop.h"

namespace
{
using host::DBusConnection;
using host::DBusReply;
using host::DBusSignal;
using host::DBusValue;
using dbustest::ScopedEnv;

// The bus name and the interface are spelled alike but fill different arguments: one picks the
// process that gets the call, the other the set of methods on its object.
constexpr const char* kName = "org.example.Toys";
constexpr const char* kPath = "/org/example/Toys";
constexpr const char* kInterface = "org.example.Toys";
// Served by the mock on the same object path, beside the interface under test; AddMethod and
// EmitSignal go through it.
constexpr const char* kMock = "org.freedesktop.DBus.Mock";
// Far above what any reply takes on a loaded machine; the waits end as soon as the answer is in.
constexpr int kBound = 60000;

class HostDBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // Order matters: the mock needs the address the daemon printed, and the connection needs
        // the daemon. A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_Bus.Start(error)) << error;
        // Returns once the name has an owner, so the calls of a test cannot overtake the mock's
        // start.
        ASSERT_TRUE(m_Bus.StartMock({"--session", kName, kPath, kInterface}, kName, error)) << error;
        m_Connection = DBusConnection::OpenAddress(m_Bus.Address(), kBound, error);
        ASSERT_TRUE(m_Connection) << error;
        host::RunLoop::Main().Reset();
    }
    void TearDown() override
    {
        // The connection goes while its daemon is normally still up. After a failed SetUp the
        // pointer may be null, and resetting it then does nothing.
        m_Connection.reset();
        m_Bus.Stop();
        host::RunLoop::Main().Reset();
    }

    // Gives the mock a method of `interface` with its Python body (dbusmock's AddMethod).
    void AddMethod(const std::string& name, const std::string& in, const std::string& out, const std::string& code)
    {
        // The five strings are interface, method name, input signature, output signature and
        // Python body. Waiting for the reply means the method exists before the test calls it.
        const DBusReply reply = m_Connection->CallAndWait(
            kName, kPath, kMock, "AddMethod",
            DBusValue(g_variant_new("(sssss)", kInterface, name.c_str(), in.c_str(), out.c_str(), code.c_str())), kBound);
        // ASSERT_TRUE returns without a value, which is why this helper has to be void.
        ASSERT_TRUE(reply.ok) << reply.errorName << ": " << reply.errorMessage;
    }

    // Declared before the connection, so that it is destroyed after it should TearDown not have
    // cleared both.
    dbustest::PrivateBus m_Bus;
    std::unique_ptr<DBusConnection> m_Connection;
};

TEST_F(HostDBusTest, ACallAnswersFromAPumpOfTheCallersOwnThread)
{
    // The output signature is one struct, not two values: "brick" comes back as the single result
    // ("BRICK", 5).
    AddMethod("Count", "s", "(si)", "ret = (args[0].upper(), len(args[0]))");
    bool answered = false;
    DBusReply got;
    m_Connection->Call(kName, kPath, kInterface, "Count", DBusValue(g_variant_new("(s)", "brick")), kBound, [&](const DBusReply& reply) {
        answered = true;
        got = reply;
    });
    EXPECT_FALSE(answered) << "the handler waits for a pump";
    EXPECT_EQ(1u, m_Connection->PendingCalls());
    ASSERT_TRUE(m_Connection->PumpUntil([&] { return answered; }, kBound));
    ASSERT_TRUE(got.ok) << got.errorName << ": " << got.errorMessage;
    // A reply body is a tuple of the results, so one result of type (si) reads as ((si)).
    ASSERT_EQ("((si))", got.body.Type());
    const gchar* text = nullptr;
    gint32 length = 0;
    // With "&s" the text is borrowed from the variant, not copied; it stays valid here because
    // `got` outlives the handler and still holds the body.
    g_variant_get(got.body.Get(), "((&si))", &text, &length);
    EXPECT_STREQ("BRICK", text);
    EXPECT_EQ(5, length);
    EXPECT_EQ(0u, m_Connection->PendingCalls());
    // Unique names given out by a bus start with a colon, which well-known names cannot.
    EXPECT_EQ(':', m_Connection->UniqueName()[0]);
}

TEST_F(HostDBusTest, ACallPastItsDeadlineEndsTimedOutAndThePumpNeverBlocks)
{
    // The mock sleeps far longer than the call may wait (the daemon is killed after the test).
    AddMethod("Sleep", "", "", "import time; time.sleep(600)");
    bool answered = false;
    DBusReply got;
    const auto start = std::chrono::steady_clock::now();
    // At 300 ms against a sleep of 600 s, only the caller's own deadline can end this call.
    m_Connection->Call(kName, kPath, kInterface, "Sleep", DBusValue(), 300, [&](const DBusReply& reply) {
        answered = true;
        got = reply;
    });
    // Pumping returns at once whether or not anything is ready.
    const auto beforePump = std::chrono::steady_clock::now();
    m_Connection->Pump();
    // The limit lies below the call's 300 ms, so a pump that sat waiting for the deadline would
    // overrun it.
    EXPECT_LT(std::chrono::steady_clock::now() - beforePump, std::chrono::milliseconds(250));
    ASSERT_TRUE(m_Connection->PumpUntil([&] { return answered; }, kBound));
    // `start` was taken before the call was made, so the time measured covers the whole deadline
    // and cannot come out short of it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.timedOut) << got.errorName << ": " << got.errorMessage;
    EXPECT_EQ("org.freedesktop.DBus.Error.Timeout", got.errorName);
}

TEST_F(HostDBusTest, ErrorsCarryTheBusNamesAndCallsToNobodyFailAtOnce)
{
    AddMethod("Break", "", "", "raise dbus.exceptions.DBusException('no such toy', name='org.example.Toys.Error.Missing')");
    const DBusReply raised = m_Connection->CallAndWait(kName, kPath, kInterface, "Break", DBusValue(), kBound);
    EXPECT_FALSE(raised.ok);
    EXPECT_EQ("org.example.Toys.Error.Missing", raised.errorName);
    // Searched for rather than compared, since the service side may put more text around the
    // message.
    EXPECT_NE(std::string::npos, raised.errorMessage.find("no such toy")) << raised.errorMessage;
    EXPECT_FALSE(raised.timedOut);

    bool answered = false;
    DBusReply nobody;
    // No process owns this name and the private bus has no service folders to activate one from,
    // so the daemon itself answers with the error.
    m_Connection->Call("org.example.Nobody", "/", "org.example.Nobody", "Hello", DBusValue(), kBound, [&](const DBusReply& reply) {
        answered = true;
        nobody = reply;
    });
    ASSERT_TRUE(m_Connection->PumpUntil([&] { return answered; }, kBound));
    EXPECT_FALSE(nobody.ok);
    EXPECT_EQ("org.freedesktop.DBus.Error.ServiceUnknown", nobody.errorName) << nobody.errorMessage;
}

TEST_F(HostDBusTest, ACancelledCallNeverAnswersAndTheConnectionGoesWithCallsPending)
{
    AddMethod("Ping", "", "s", "ret = 'pong'");
    bool cancelledRan = false, pinged = false;
    const uint64_t first = m_Connection->Call(kName, kPath, kInterface, "Ping", DBusValue(), kBound, [&](const DBusReply&) { cancelledRan = true; });
    m_Connection->Cancel(first);
    // Checked before any pump: cancelling takes the call off the count at once, not when its reply
    // would have come.
    EXPECT_EQ(0u, m_Connection->PendingCalls());
    // The bus answers one sender's calls to one peer in order: once the second has answered, the
    // first would have too.
    m_Connection->Call(kName, kPath, kInterface, "Ping", DBusValue(), kBound, [&](const DBusReply& reply) { pinged = reply.ok; });
    ASSERT_TRUE(m_Connection->PumpUntil([&] { return pinged; }, kBound));
    // One more pump gives a stray reply to the first call its chance to show up.
    m_Connection->Pump();
    EXPECT_FALSE(cancelledRan);

    // Destroyed with a call outstanding: the handler never runs, and nothing is left waiting.
    AddMethod("Sleep", "", "", "import time; time.sleep(600)");
    std::string error;
    // A second connection, so that destroying it leaves the fixture's own one for TearDown.
    std::unique_ptr<DBusConnection> other = DBusConnection::OpenAddress(m_Bus.Address(), kBound, error);
    ASSERT_TRUE(other) << error;
    bool lateRan = false;
    other->Call(kName, kPath, kInterface, "Sleep", DBusValue(), kBound, [&](const DBusReply&) { lateRan = true; });
    other->Subscribe("", kInterface, "Built", kPath, [&](const DBusSignal&) { lateRan = true; });
    // The subscription is not a pending call: the count is 1 with both in place.
    EXPECT_EQ(1u, other->PendingCalls());
    const auto start = std::chrono::steady_clock::now();
    other.reset();
    // 30 s is half of kBound, so a destructor that waited for the sleeping reply or its deadline
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(lateRan);
}

TEST_F(HostDBusTest, SignalsReachTheirSubscribersUntilTheyUnsubscribe)
{
    std::vector<std::string> seen;
    const uint32_t subscription = m_Connection->Subscribe("", kInterface, "Built", kPath, [&](const DBusSignal& signal) {
        const gchar* what = nullptr;
        guint32 count = 0;
        // `what` points into the signal's body, so it is copied into a string before the handler
        // returns.
        g_variant_get(signal.body.Get(), "(&su)", &what, &count);
        seen.push_back(signal.member + " " + what + " " + std::to_string(count) + " at " + signal.path);
    });
    // Another member of the same interface is not delivered.
    const auto emit = [&](const char* member, const char* what, guint32 count) {
        // EmitSignal takes its arguments as an array of variants, with "su" naming the signature
        // they are to be sent under. Passing the builder to g_variant_new ends it, so it needs no
        // clearing.
        GVariantBuilder args;
        g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
        g_variant_builder_add(&args, "v", g_variant_new_string(what));
        g_variant_builder_add(&args, "v", g_variant_new_uint32(count));
        const DBusReply reply = m_Connection->CallAndWait(kName, kPath, kMock, "EmitSignal",
                                                          DBusValue(g_variant_new("(sssav)", kInterface, member, "su", &args)), kBound);
        ASSERT_TRUE(reply.ok) << reply.errorName << ": " << reply.errorMessage;
    };
    // Sent first on purpose: if it were delivered, it would stand at the front of `seen` and the
    // comparison below would fail.
    emit("Broken", "wall", 1);
    emit("Built", "tower", 3);
    emit("Built", "bridge", 7);
    ASSERT_TRUE(m_Connection->PumpUntil([&] { return seen.size() >= 2; }, kBound));
    EXPECT_EQ((std::vector<std::string>{"Built tower 3 at /org/example/Toys", "Built bridge 7 at /org/example/Toys"}), seen);

    m_Connection->Unsubscribe(subscription);
    emit("Built", "castle", 9);
    // A call's round trip after the emission: the signal, had it been delivered, came before.
    const DBusReply after = m_Connection->CallAndWait("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                                                      DBusValue(), kBound);
    ASSERT_TRUE(after.ok);
    m_Connection->Pump();
    EXPECT_EQ(2u, seen.size());
}

TEST_F(HostDBusTest, TheRunLoopPumpDeliversRepliesOnTheShellsRefreshes)
{
    AddMethod("Ping", "", "s", "ret = 'pong'");
    std::string answer;
    m_Connection->Call(kName, kPath, kInterface, "Ping", DBusValue(), kBound, [&](const DBusReply& reply) {
        // A failure stores the error's name, so the loop below still ends early and the final
        // check prints the reason.
        if (reply.ok)
        {
            const gchar* text = nullptr;
            g_variant_get(reply.body.Get(), "(&s)", &text);
            answer = text;
        }
        else
            answer = reply.errorName;
    });
    // Holds on to the connection, so it must go first; as a local it is gone before TearDown
    // resets the connection.
    host::DBusRunLoopPump pump(*m_Connection);
    host::ManualRefreshClock clock;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
    // The loop has its own time limit, because a reply that never came would otherwise keep it
    // turning forever.
    while (answer.empty() && std::chrono::steady_clock::now() < end)
        host::RunLoop::Main().RunRefresh(clock);
    EXPECT_EQ("pong", answer);
}

TEST_F(HostDBusTest, ABusThatGoesAwayFailsItsCallsInsteadOfHanging)
{
    AddMethod("Sleep", "", "", "import time; time.sleep(600)");
    bool answered = false;
    DBusReply got;
    // Made before the daemon is killed, so that it is pending when the bus ends.
    m_Connection->Call(kName, kPath, kInterface, "Sleep", DBusValue(), kBound, [&](const DBusReply& reply) {
        answered = true;
        got = reply;
    });
    // The daemon alone ends: the mock (which would answer "no reply" as it left) still runs.
    m_Bus.Daemon().Kill();
    ASSERT_TRUE(m_Connection->PumpUntil([&] { return answered; }, kBound));
    EXPECT_FALSE(got.ok);
    EXPECT_FALSE(got.timedOut) << "the end of the bus, not the deadline, ended it: " << got.errorMessage;
    EXPECT_EQ("org.freedesktop.DBus.Error.Disconnected", got.errorName) << got.errorMessage;
    // The call's failure and the change of state are awaited separately, so the test does not
    // depend on which shows first.
    ASSERT_TRUE(m_Connection->PumpUntil([&] { return !m_Connection->IsConnected(); }, kBound));
    // On a connection already lost, a new call must come back as failed too, not merely those that
    // were under way.
    const DBusReply later = m_Connection->CallAndWait(kName, kPath, kInterface, "Sleep", DBusValue(), kBound);
    EXPECT_FALSE(later.ok);
}

TEST(HostDBusAddress, BusesAreFoundFromTheEnvironmentAndNeverLaunched)
{
    {
        // Each block sets its variables for its own scope, so the next one starts from the
        // environment the test was run in.
        ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/derud-bus");
        EXPECT_EQ("unix:path=/nonexistent/derud-bus", DBusConnection::AddressOf(DBusConnection::Bus::kSession));
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(DBusConnection::Open(DBusConnection::Bus::kSession, kBound, error));
        // Well under the 60 s allowed to Open, so waiting out that bound would be noticed.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "a missing socket fails at once";
        EXPECT_NE(std::string::npos, error.find("/nonexistent/derud-bus")) << error;
    }
    {
        ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", nullptr);
        // With the address unset, the runtime folder must lead nowhere as well; otherwise the
        // session bus of the machine running the test could be found.
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent");
        EXPECT_EQ("", DBusConnection::AddressOf(DBusConnection::Bus::kSession));
        std::string error;
        EXPECT_FALSE(DBusConnection::Open(DBusConnection::Bus::kSession, kBound, error));
        EXPECT_NE(std::string::npos, error.find("no session bus")) << error;
    }
    {
        ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/derud-system");
        EXPECT_EQ("unix:path=/nonexistent/derud-system", DBusConnection::AddressOf(DBusConnection::Bus::kSystem));
    }
}

TEST(HostDBusAddress, ThePrivateBusOfATestIsGoneAfterIt)
{
    // Copied out here because the bus, and the strings it returns by reference, end with the inner
    // scope.
    std::string address, folder;
    {
        dbustest::PrivateBus bus;
        std::string error;
        ASSERT_TRUE(bus.Start(error)) << error;
        address = bus.Address();
        folder = bus.Folder();
        ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", address.c_str());
        // The connection is a temporary, closed at the end of this statement and so before the
        // daemon is killed.
        EXPECT_TRUE(DBusConnection::Open(DBusConnection::Bus::kSession, kBound, error)) << error;
    }
    std::string error;
    EXPECT_FALSE(DBusConnection::OpenAddress(address, kBound, error));
    EXPECT_FALSE(std::filesystem::exists(folder));
}
}
