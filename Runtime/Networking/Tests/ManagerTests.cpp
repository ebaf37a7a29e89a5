/*
 * Drives NetLibraryManager through host creation and removal, connecting, sending, reading events
 * and broadcast discovery, over real sockets on the loopback address. Host orders are queued to a
 * reactor and take effect once it has run and the manager has taken the results, so a test has to
 * let both happen before relying on a new state. Most tests do this through SteppedManager, which
 * steps the reactor on the test's own thread under a test clock. The holder and the last test also
 * use a manager with a reactor thread of its own, and the last one therefore waits against a
 * real-time deadline.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Networking/Tests/TransportTestSupport.h"
#include "Runtime/Networking/ZUVEManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

using namespace ZUVE;
using namespace ZUVETest;

namespace
{
// A manager in main-thread mode: the test steps its reactor, so host orders finish when it says.
struct SteppedManager
{
    SteppedManager()
    {
        ZUVEGlobalProfile profile;
        // Model 2 starts no reactor thread: nothing moves until StepReactor is called. The default
        // model 0 runs one.
        profile.ReactorModel = 2;
        profile.ThreadAwakeTimeout = 1;
        manager.reset(new NetLibraryManager(profile));
    }
    // Lets the reactor take every queued order and the manager see the results.
    void Settle()
    {
        // Forty steps of 5 move the clock by 200 in all, leaving room for orders and packets that
        // need several reactor passes.
        for (int i = 0; i < 40; ++i)
        {
            clock.Advance(5);
            manager->StepReactor();
            uint8_t error = 0;
            int host = 0, connection = 0, channel = 0, size = 0;
            uint8_t buffer[16];
            // Drains every waiting event and keeps just the host id, so payloads are lost here. A
            // test that wants to read a message has to step the reactor itself instead of calling
            // Settle after the send.
            while (manager->PopData(&host, &connection, &channel, buffer, 16, &size, &error) != kNetworkNoEvent)
                events.push_back(host);
        }
    }
    int Add(uint16_t connections = 2)
    {
        const ZUVEHostTopology topology = MakeTopology({kQosUnreliable}, connections);
        // Port 0 lets the system pick a free port, so hosts do not collide; GetHostPort tells
        // which one it was. The result is the host id, or -1 on refusal.
        return manager->AddHost(&topology, "127.0.0.1", 0, 0, 0);
    }

    // Declared before the manager, so the clock is in place when the manager is built and is
    // destroyed after it.
    TestClock clock;
    std::unique_ptr<NetLibraryManager> manager;
    std::vector<int> events;
};
} // namespace

TEST(NetworkingManager, SixteenHostsAndIdsReusedAfterClose)
{
    SteppedManager m;
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(i, m.Add());
    ScopedLogCapture log;
    // Ids 0 to 15 are all in use, so the seventeenth host is refused.
    EXPECT_EQ(-1, m.Add());
    EXPECT_TRUE(log.Contains("maximum hosts cannot exceed {16}"));
    m.Settle();
    ASSERT_TRUE(m.manager->RemoveHost(3));
    // Until the reactor reports the close, id 3 is taken and refused.
    uint8_t error = 0;
    EXPECT_EQ(0, m.manager->Connect(3, "127.0.0.1", 9, 0, &error));
    EXPECT_EQ(kNetworkBadHostId, error);
    EXPECT_TRUE(log.Contains("host id {3} has been already deleted"));
    m.Settle();
    // With 3 as the one free id, the new host must receive it, and the count is back at 16.
    EXPECT_EQ(3, m.Add());
    EXPECT_EQ(16, m.manager->HostCount());
}

TEST(NetworkingManager, RemovalStates)
{
    SteppedManager m;
    ScopedLogCapture log;
    // Just added (still opening): removal is accepted and finishes once the reactor took it.
    const int opening = m.Add();
    EXPECT_TRUE(m.manager->RemoveHost(opening));
    uint8_t error = 0;
    // A host whose removal is pending already counts as gone for other calls, even though its id
    // is not free yet.
    m.manager->Disconnect(opening, 1, &error);
    EXPECT_EQ(kNetworkBadHostId, error);
    m.Settle();
    EXPECT_EQ(opening, m.Add()); // its id came free

    // An open host removed twice: the second call is refused with the warning.
    m.Settle();
    ASSERT_TRUE(m.manager->RemoveHost(opening));
    EXPECT_FALSE(m.manager->RemoveHost(opening));
    EXPECT_TRUE(log.Contains("host id {0} has been already in removed queue, wait for notification please"));
    // The refusals differ by state: an id never handed out (7, when the highest is 0) is out of
    // bounds, one waiting for its close is already queued, and one whose close has finished is
    // already deleted.
    EXPECT_FALSE(m.manager->RemoveHost(7));
    EXPECT_TRUE(log.Contains("host id out of bound id {7} max id {0}"));
    m.Settle();
    EXPECT_FALSE(m.manager->RemoveHost(0));
    EXPECT_TRUE(log.Contains("host id {0} has been already deleted"));
}

TEST(NetworkingManager, AddHostRefusals)
{
    SteppedManager m;
    ScopedLogCapture log;
    struct Case
    {
        const char* name;
        uint16_t connections;
        uint16_t packetSize;
        int minTimeout;
        const char* message;
        // Last and with a default, so the rows that are not about ports can leave it out.
        int port = 0;
    };
    const Case cases[] = {
        {"no connections", 0, 1500, 0, "Number of connections should be > 0 and < 65535"},
        {"simulation time-outs", 2, 1500, 5, "network simulation allowed only for editor or developer build"},
        {"packets larger than the shared buffers", 2, 2001, 0, "exceeds the maximum packet size"},
        // Narrowed to 16 bits these would bind port 0 (any free one) and 65535.
        {"port past 16 bits", 2, 1500, 0, "port {65536} should be >= 0 and <= 65535", 65536},
        {"negative port", 2, 1500, 0, "port {-1} should be >= 0 and <= 65535", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZUVEHostTopology topology = MakeTopology({kQosUnreliable}, c.connections);
        topology.DefaultConfig.Profile.PacketSize = c.packetSize;
        // Every refusal returns -1, so the log message is what shows that the intended check fired
        // and not an earlier one.
        EXPECT_EQ(-1, m.manager->AddHost(&topology, "127.0.0.1", c.port, c.minTimeout, 0));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
    EXPECT_EQ(0, m.manager->HostCount()); // none took an id
    EXPECT_EQ(-1, m.manager->AddWsHost(nullptr, nullptr, 0));
    EXPECT_TRUE(log.Contains("web socket server has not been supported for this platform"));
}

TEST(NetworkingManager, FragmentSizeThePacketsCannotCarryIsRefused)
{
    SteppedManager m;
    ScopedLogCapture log;
    // Leaves 600 - 590 = 10 bytes of each packet for headers, too few for a fragment. The limit
    // tested further down keeps 28 free.
    const auto tune = [](ZUVEConnectionConfig& c) {
        c.Profile.PacketSize = 600;
        c.Profile.FragmentSize = 590;
    };
    // In the default configuration and in a special one.
    const ZUVEHostTopology byDefault = MakeTopology({kQosReliableFragmented}, 2, tune);
    EXPECT_EQ(-1, m.manager->AddHost(&byDefault, "127.0.0.1", 0, 0, 0));
    ZUVEHostTopology bySpecial = MakeTopology({kQosReliableType}, 2);
    // The default configuration has no fragmented channel here, so the refusal can only come from
    // the special one.
    bySpecial.AddSpecialConnectionConfig(MakeTopology({kQosUnreliableFragmented}, 1, tune).DefaultConfig);
    EXPECT_EQ(-1, m.manager->AddHost(&bySpecial, "127.0.0.1", 0, 0, 0));
    EXPECT_TRUE(log.Contains("Fragment size {590} does not fit the packet size {600}")) << log.Text();
    EXPECT_EQ(0, m.manager->HostCount());

    // Without a fragmented channel the fragment size is never used; the largest one that fits a
    // relayed packet with long acknowledgements is taken and carries a message whole.
    const ZUVEHostTopology unfragmented = MakeTopology({kQosReliableType}, 2, tune);
    EXPECT_GE(m.manager->AddHost(&unfragmented, "127.0.0.1", 0, 0, 0), 0);
    const ZUVEHostTopology fits = MakeTopology({kQosReliableFragmented}, 2, [](ZUVEConnectionConfig& c) {
        c.Profile.PacketSize = 600;
        c.Profile.FragmentSize = 600 - 28;
    });
    const int server = m.manager->AddHost(&fits, "127.0.0.1", 0, 0, 0);
    const int client = m.manager->AddHost(&fits, "127.0.0.1", 0, 0, 0);
    ASSERT_GE(client, 0);
    m.Settle();
    uint8_t error = 0;
    const int id = m.manager->Connect(client, "127.0.0.1", m.manager->GetHostPort(server), 0, &error);
    m.Settle();
    // With fragments of 600 - 28 = 572 bytes, the 1500 bytes travel as 572, 572 and 356.
    const Bytes message(1500, 0x5A);
    ASSERT_TRUE(m.manager->Send(client, id, 0, message.data(), static_cast<int>(message.size()), &error));
    Bytes got(2000);
    int host = -1, connection = 0, channel = 0, size = 0;
    NetworkEventType type = kNetworkNoEvent;
    // Steps by hand because Settle would swallow the data event. The limit of 200 rounds turns a
    // lost message into a failed assertion instead of an endless loop.
    for (int i = 0; i < 200 && type != kNetworkDataReceived; ++i)
    {
        m.clock.Advance(5);
        m.manager->StepReactor();
        type = m.manager->PopData(&host, &connection, &channel, got.data(), 2000, &size, &error);
    }
    ASSERT_EQ(kNetworkDataReceived, type);
    EXPECT_EQ(server, host);
    EXPECT_EQ(message, Bytes(got.begin(), got.begin() + size));
}

TEST(NetworkingManager, IdsBeyondSixteenBitsNameNoConnectionOrChannel)
{
    SteppedManager m;
    const ZUVEHostTopology topology = MakeTopology({kQosReliableType}, 2);
    const int server = m.manager->AddHost(&topology, "127.0.0.1", 0, 0, 0);
    const int client = m.manager->AddHost(&topology, "127.0.0.1", 0, 0, 0);
    m.Settle();
    uint8_t error = 0;
    const int id = m.manager->Connect(client, "127.0.0.1", m.manager->GetHostPort(server), 0, &error);
    ASSERT_EQ(1, id);
    m.Settle();
    // One connect event for each side of the connection. The same count at the end shows that none
    // of the refused calls caused another event.
    ASSERT_EQ(2u, m.events.size());
    m.manager->GetCurrentRtt(client, id, &error);
    ASSERT_EQ(kNetworkNoError, error); // connection 1 is there

    ScopedLogCapture quiet;
    // 1 + 65536 = 65537 becomes 1 again when cut to 16 bits, so a range check made after narrowing
    // would hit the live connection 1. Likewise channel 256 cut to 8 bits would be channel 0,
    // which exists.
    const int alias = id + 65536;
    struct Case
    {
        const char* name;
        std::function<void(uint8_t*)> call;
        NetworkError expected;
    };
    Bytes data(4, 1);
    const Case cases[] = {
        {"rtt", [&](uint8_t* e) { m.manager->GetCurrentRtt(client, alias, e); }, kNetworkBadConnectionId},
        {"lost packets", [&](uint8_t* e) { m.manager->GetNetworkLostPacketNum(client, alias, e); }, kNetworkBadConnectionId},
        {"send", [&](uint8_t* e) { m.manager->Send(client, alias, 0, data.data(), 4, e); }, kNetworkBadConnectionId},
        {"channel 256", [&](uint8_t* e) { m.manager->Send(client, id, 256, data.data(), 4, e); }, kNetworkBadChannelId},
        {"disconnect", [&](uint8_t* e) { m.manager->Disconnect(client, alias, e); }, kNetworkBadConnectionId},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset for each case, so an error left by the previous call cannot pass for this one's.
        uint8_t e = kNetworkNoError;
        c.call(&e);
        EXPECT_EQ(c.expected, e);
    }
    // Connection 1 was neither sent to nor closed.
    m.Settle();
    EXPECT_EQ(2u, m.events.size());
    m.manager->GetCurrentRtt(client, id, &error);
    EXPECT_EQ(kNetworkNoError, error);
}

TEST(NetworkingManager, SendLengthsAndSimulator)
{
    SteppedManager m;
    const int host = m.Add();
    m.Settle();
    ScopedLogCapture log;
    // As long as the longest case, so each length passed below stays within the buffer.
    Bytes data(65528, 1);
    struct Case
    {
        int length;
        NetworkError error;
    };
    // 65527 passes the manager: the user host then refuses the unconnected slot.
    const Case cases[] = {{0, kNetworkBadMessage}, {65528, kNetworkMessageTooLong}, {65527, kNetworkBadConnectionId}};
    for (const Case& c : cases)
    {
        uint8_t error = 0;
        EXPECT_FALSE(m.manager->Send(host, 1, 0, data.data(), c.length, &error));
        EXPECT_EQ(c.error, error) << c.length;
    }
    EXPECT_TRUE(log.Contains("Cannot send message of 0 bytes length"));
    EXPECT_TRUE(log.Contains("Max message size cannot be greater than 65527"));
    // An arbitrary marker: it shows that the call returns 0 without writing to the error at all.
    uint8_t error = 77;
    EXPECT_EQ(0, m.manager->ConnectWithSimulator(host, "127.0.0.1", 9, 0, &error, nullptr));
    EXPECT_EQ(77, error); // left as the caller set it
}

TEST(NetworkingManager, PopDataWithoutHostsAndRoundRobin)
{
    SteppedManager m;
    uint8_t error = 9;
    int host = -5, connection = 0, channel = 0, size = 0;
    uint8_t buffer[64];
    EXPECT_EQ(kNetworkNoEvent, m.manager->PopData(&host, &connection, &channel, buffer, 64, &size, &error));
    // Reading with no hosts is not an error, and the 9 put in beforehand is overwritten.
    EXPECT_EQ(kNetworkNoError, error);

    // Two hosts that both hold data: successive reads alternate between them.
    const int a = m.Add(4), b = m.Add(4), c = m.Add(4);
    m.Settle();
    const int toA = m.manager->Connect(c, "127.0.0.1", m.manager->GetHostPort(a), 0, &error);
    const int toB = m.manager->Connect(c, "127.0.0.1", m.manager->GetHostPort(b), 0, &error);
    m.Settle();
    ASSERT_EQ(4u, m.events.size()); // a connect event on each side of both connections
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(m.manager->Send(c, toA, 0, buffer, 8, &error));
        ASSERT_TRUE(m.manager->Send(c, toB, 0, buffer, 8, &error));
    }
    // Not Settle, which would read the events away: all six messages have to be waiting before the
    // first read, or the order would reflect arrival instead of the turn-taking.
    for (int i = 0; i < 10; ++i)
    {
        m.clock.Advance(5);
        m.manager->StepReactor();
    }
    std::vector<int> order;
    while (m.manager->PopData(&host, &connection, &channel, buffer, 64, &size, &error) == kNetworkDataReceived)
        order.push_back(host);
    // Reading one host until it is empty would give a, a, a, b, b, b, letting a busy host starve
    // the others.
    EXPECT_EQ((std::vector<int>{a, b, a, b, a, b}), order);
}

TEST(NetworkingManager, HolderLifeCycle)
{
    // The holder is global state, so this test depends on no other test leaving it started, and it
    // ends with a Cleanup of its own.
    ASSERT_FALSE(ZUVEManager::IsStarted());
    EXPECT_EQ(nullptr, ZUVEManager::Get());
    ZUVEGlobalProfile profile;
    profile.ReactorModel = 2;
    profile.MaxPacketSize = 1800;
    ZUVEManager::InitializeClass(&profile);
    ASSERT_TRUE(ZUVEManager::IsStarted());
    NetLibraryManager* first = ZUVEManager::Get();
    EXPECT_EQ(1800, first->Global().MaxPacketSize);
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.ZUveUpdate);
    gPlayerLoopCallbacks.ZUveUpdate(); // without the script bindings there is nothing to call; must not fail
    ZUVEManager::InitializeClass(nullptr); // a second start keeps the first manager
    EXPECT_EQ(first, ZUVEManager::Get());
    // Index 254 is the last one that keeps a value; 255 is ignored without an error.
    first->SetPacketStat(0, 254, 7, 0);
    first->SetPacketStat(1, 255, 9, 0); // ignored
    EXPECT_EQ(7, first->GetPacketStat(0, 254));
    ZUVEManager::Cleanup();
    EXPECT_FALSE(ZUVEManager::IsStarted());
    // The callback has to be taken out with the manager, or the player loop would go on calling
    // into a library that has stopped.
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.ZUveUpdate);
    ZUVEManager::Cleanup(); // again: nothing
    // Started with the default profile, the reactor thread runs and stops with the manager.
    ZUVEManager::InitializeClass(nullptr);
    EXPECT_EQ(0, ZUVEManager::Get()->Global().ReactorModel);
    const ZUVEHostTopology topology = MakeTopology({kQosUnreliable});
    EXPECT_EQ(0, ZUVEManager::Get()->AddHost(&topology, "127.0.0.1", 0, 0, 0));
    ZUVEManager::Cleanup();
}

TEST(NetworkingManager, BroadcastDiscoveryOnLoopback)
{
    const std::vector<uint32_t> loopback{htonl(INADDR_LOOPBACK)};
    SetBroadcastAddressesOverrideForTests(&loopback);
    struct Restore
    {
        // Runs on early returns from a failed ASSERT too, so the override cannot leak into later
        // tests. As it is declared after the address list and before the manager, the manager goes
        // first and the list last.
        ~Restore() { SetBroadcastAddressesOverrideForTests(nullptr); }
    } restore;
    SteppedManager m;
    const int listener = m.Add(), sender = m.Add();
    m.Settle();
    uint8_t error = 0;
    m.manager->SetBroadcastCredentials(listener, 0x1234, 1, 2, &error);
    ASSERT_EQ(kNetworkNoError, error);
    const uint16_t listenPort = m.manager->GetHostPort(listener);
    const Bytes message = {'h', 'e', 'l', 'l', 'o'};
    ScopedLogCapture log;
    struct Refusal
    {
        int port, key;
        int length;
        NetworkError error;
    };
    // Both ends of the port range, 0 and 65535, are refused, and so is a negative key. A message
    // of 2000 - 48 = 1952 bytes is already too long.
    const Refusal refusals[] = {{65535, 1, 5, kNetworkBadOperation}, {0, 1, 5, kNetworkBadOperation},
                                {listenPort, -1, 5, kNetworkBadOperation}, {listenPort, 1, 2000 - 48, kNetworkMessageTooLong}};
    Bytes big(2000, 1);
    for (const Refusal& r : refusals)
    {
        EXPECT_FALSE(m.manager->StartBroadcastDiscovery(sender, r.port, r.key, 1, 2, big.data(), r.length, 100, &error));
        EXPECT_EQ(r.error, error) << r.port << " " << r.length;
    }
    EXPECT_FALSE(m.manager->StartBroadcastDiscovery(9, listenPort, 1, 1, 2, big.data(), 4, 100, &error));
    EXPECT_EQ(kNetworkBadHostId, error);

    // Wrong version first: dropped by the listener's credentials check.
    ASSERT_TRUE(m.manager->StartBroadcastDiscovery(sender, listenPort, 0x1234, 9, 2, message.data(), 5, 100, &error));
    EXPECT_TRUE(m.manager->IsBroadcastDiscoveryRunning());
    EXPECT_FALSE(m.manager->StartBroadcastDiscovery(sender, listenPort, 0x1234, 1, 2, message.data(), 5, 100, &error));
    EXPECT_EQ(kNetworkBadOperation, error); // already running
    // Stops as soon as the listener has logged the mismatch. Settle also records any event, so the
    // empty list checked below shows that the packet never reached the caller.
    for (int i = 0; i < 60 && !log.Contains("incoming broadcast packet has wrong credentials"); ++i)
        m.Settle();
    EXPECT_TRUE(log.Contains("incoming broadcast packet has wrong credentials"));
    m.manager->StopBroadcastDiscovery();
    // The stop is given a settle before the state is checked, and the next start relies on it,
    // since a second broadcast is refused while one is running.
    m.Settle();
    EXPECT_FALSE(m.manager->IsBroadcastDiscoveryRunning());
    EXPECT_TRUE(m.events.empty());

    // The right credentials: the listener reads the sender's address, advertised port and message.
    ASSERT_TRUE(m.manager->StartBroadcastDiscovery(sender, listenPort, 0x1234, 1, 2, message.data(), 5, 100, &error));
    int host = -1, connection = -1, channel = -1, size = 0;
    uint8_t buffer[64];
    NetworkEventType type = kNetworkNoEvent;
    for (int i = 0; i < 200 && type == kNetworkNoEvent; ++i)
    {
        m.clock.Advance(5);
        m.manager->StepReactor();
        type = m.manager->PopDataFromHost(listener, &connection, &channel, buffer, 64, &size, &error);
    }
    ASSERT_EQ(kNetworkBroadcastReceived, type);
    // A broadcast belongs to no connection, so it is reported under 0, the value Connect returns
    // on failure.
    EXPECT_EQ(0, connection);
    char address[255] = {};
    int port = 0;
    m.manager->GetBroadcastConnectionInfo(listener, address, sizeof(address), &port, &error);
    EXPECT_STREQ("127.0.0.1", address);
    // The port is that of the sending host itself, so the listener could connect back to it.
    EXPECT_EQ(m.manager->GetHostPort(sender), port);
    int received = 0;
    EXPECT_EQ(5, m.manager->GetBroadcastConnectionMessage(listener, buffer, 64, &received, &error));
    EXPECT_EQ(message, Bytes(buffer, buffer + 5));
    // Reading did not use the message up. With room for 2 bytes the call still returns the full
    // length, 5, next to the error, so a caller can learn how large a buffer is needed.
    EXPECT_EQ(5, m.manager->GetBroadcastConnectionMessage(listener, buffer, 2, &received, &error));
    EXPECT_EQ(kNetworkMessageTooLong, error);
    (void)host;
}

TEST(NetworkingManager, HostAddedAfterTheLastOneClosedStillRuns)
{
    // The client runs the reactor thread; the server is stepped here.
    ZUVEGlobalProfile threaded;
    NetLibraryManager client(threaded);
    ZUVEGlobalProfile stepped;
    stepped.ReactorModel = 2;
    stepped.ThreadAwakeTimeout = 1;
    NetLibraryManager server(stepped);
    const ZUVEHostTopology topology = MakeTopology({kQosReliableType}, 2);
    const int listener = server.AddHost(&topology, "127.0.0.1", 0, 0, 0);
    ASSERT_GE(listener, 0);
    // Lets the server take its open order before the client tries to connect.
    server.StepReactor();

    // The client's thread runs in real time, so each wait below ends at this shared deadline and a
    // stall becomes a failed assertion, not a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto inTime = [&] { return std::chrono::steady_clock::now() < deadline; };
    int host = 0, connection = 0, channel = 0, size = 0;
    uint8_t error = 0;
    uint8_t buffer[64];
    const int a = client.AddHost(&topology, "127.0.0.1", 0, 0, 0);
    const int c = client.AddHost(&topology, "127.0.0.1", 0, 0, 0);
    ASSERT_GE(c, 0);
    // Both open orders come back before the hosts are removed.
    while (!(client.IsHostOpen(a) && client.IsHostOpen(c)) && inTime())
        client.PopData(&host, &connection, &channel, buffer, 64, &size, &error);
    ASSERT_TRUE(client.IsHostOpen(a) && client.IsHostOpen(c));
    // Removing both leaves the client without a host, the state from which the next one has to
    // start working again.
    ASSERT_TRUE(client.RemoveHost(a));
    ASSERT_TRUE(client.RemoveHost(c));
    // Both closes done by the reactor, neither result taken: adding a host takes them on the way.
    while (client.FinishedHostOrders() < 2 && inTime())
        std::this_thread::yield();
    // Waiting on this counter instead of calling PopData matters: PopData would take the results
    // and AddHost would no longer meet them unprocessed.
    ASSERT_EQ(2, client.FinishedHostOrders());
    const int b = client.AddHost(&topology, "127.0.0.1", 0, 0, 0);
    ASSERT_GE(b, 0);
    const int toServer = client.Connect(b, "127.0.0.1", server.GetHostPort(listener), 0, &error);
    ASSERT_EQ(kNetworkNoError, error);
    ASSERT_NE(0, toServer);
    NetworkEventType type = kNetworkNoEvent;
    // The server has no thread, so it must be stepped in the same loop, or the client's request
    // would go unanswered. Its own events are read and ignored.
    while (type != kNetworkConnected && inTime())
    {
        server.StepReactor();
        int serverHost = 0;
        server.PopData(&serverHost, &connection, &channel, buffer, 64, &size, &error);
        type = client.PopData(&host, &connection, &channel, buffer, 64, &size, &error);
    }
    ASSERT_EQ(kNetworkConnected, type);
    EXPECT_EQ(b, host);
    EXPECT_EQ(toServer, connection);
}
