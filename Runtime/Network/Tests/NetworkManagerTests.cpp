#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Network/NetworkInstantiation.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"

using PeerNetwork::BitStream;
using PeerNetwork::Packet;
using PeerNetwork::SystemAddress;

namespace
{
Packet MakePacket(const BitStream& stream)
{
    Packet packet;
    packet.systemAddress.host = htonl(INADDR_LOOPBACK);
    packet.systemAddress.port = 4000;
    packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return packet;
}

BitStream ClientInit(std::uint32_t batchSize, std::uint32_t claimedCount, std::vector<std::uint32_t> batches)
{
    BitStream stream;
    stream.Write(std::uint8_t(kNetworkClientInit));
    stream.Write(std::int32_t(1));
    stream.Write(std::int32_t(0));  // server
    stream.Write(std::int32_t(7));  // this client
    stream.Write(batchSize);
    stream.Write(claimedCount);
    for (std::uint32_t batch : batches)
        stream.Write(batch);
    return stream;
}
} // namespace

TEST_F(NetworkManagerTest, ServerAndTwoClientsJoinAndLeave)
{
    ScopedLogCapture quiet;
    Node server, a, b;
    const int port = StartServer(server, 4);
    ASSERT_GT(port, 0);
    EXPECT_TRUE(server.Got("OnServerInitialized", 0));
    EXPECT_TRUE(server.manager.IsServer());
    EXPECT_EQ(server.manager.GetPlayerID(), 0);

    ASSERT_EQ(a.manager.Connect("127.0.0.1", port, 0, ""), 0);
    ASSERT_EQ(b.manager.Connect("127.0.0.1", port, 0, ""), 0);
    EXPECT_FALSE(a.manager.IsClient()); // only the server's init makes it one
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] {
        return a.manager.IsClient() && b.manager.IsClient() && server.manager.GetConnectionCount() == 2;
    }));

    std::vector<int> ids{a.manager.GetPlayerID(), b.manager.GetPlayerID()};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    std::vector<int> connections;
    server.manager.GetConnections(connections);
    std::sort(connections.begin(), connections.end());
    EXPECT_EQ(connections, ids);
    EXPECT_TRUE(server.Got("OnPlayerConnected", 1));
    EXPECT_TRUE(server.Got("OnPlayerConnected", 2));
    EXPECT_TRUE(a.Got("OnConnectedToServer"));

    // A client's table holds the server alone, and its batches came from the server's init.
    ASSERT_EQ(a.manager.GetConnectionCount(), 1);
    EXPECT_EQ(a.manager.GetPlayerAddresses()[0].playerIndex, 0);
    const NetworkViewID allocated = a.manager.GetViewIDAllocator().AllocateViewID();
    EXPECT_NE(allocated, NetworkViewID::Unassigned());
    EXPECT_EQ(a.manager.GetViewIDAllocator().FindOwner(allocated), a.manager.GetPlayerID());
    EXPECT_EQ(server.manager.GetViewIDAllocator().FindOwner(allocated), a.manager.GetPlayerID());
    EXPECT_EQ(server.manager.GetIPAddress(a.manager.GetPlayerID()), "127.0.0.1");
    EXPECT_EQ(server.manager.GetPort(a.manager.GetPlayerID()), a.manager.GetPort());
    EXPECT_EQ(server.manager.GetGUID(a.manager.GetPlayerID()), a.manager.GetGUID());

    const int leaving = a.manager.GetPlayerID();
    a.manager.Disconnect(200);
    EXPECT_TRUE(a.Got("OnDisconnectedFromServer", 19));
    ASSERT_TRUE(PumpUntil({&server, &b}, [&] { return server.manager.GetConnectionCount() == 1; }));
    EXPECT_TRUE(server.Got("OnPlayerDisconnected", leaving));

    server.manager.Disconnect(200);
    ASSERT_TRUE(PumpUntil({&b}, [&] { return !b.manager.IsClient(); }));
    EXPECT_TRUE(b.Got("OnDisconnectedFromServer", 19));
    EXPECT_EQ(b.manager.GetConnectionCount(), 0);
}

// Each side learns its address as the other sees it from the connection's handshake; before
// any connection nobody has told.
TEST_F(NetworkManagerTest, ThePeersLearnTheirExternalAddressFromEachOther)
{
    ScopedLogCapture quiet;
    Node server, client;
    EXPECT_EQ("UNASSIGNED_SYSTEM_ADDRESS", server.manager.GetExternalIP());
    EXPECT_EQ(0, server.manager.GetExternalPort());
    const int port = StartServer(server, 4);
    ASSERT_GT(port, 0);
    EXPECT_EQ("UNASSIGNED_SYSTEM_ADDRESS", server.manager.GetExternalIP()) << "no one has seen the server yet";
    EXPECT_EQ(0, server.manager.GetExternalPort());
    ASSERT_EQ(client.manager.Connect("127.0.0.1", port, 0, ""), 0);
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.manager.IsClient() && server.manager.GetConnectionCount() == 1; }));
    EXPECT_EQ("127.0.0.1", client.manager.GetExternalIP());
    EXPECT_EQ(client.manager.GetPort(), client.manager.GetExternalPort());
    EXPECT_EQ("127.0.0.1", server.manager.GetExternalIP());
    EXPECT_EQ(port, server.manager.GetExternalPort());

    client.manager.Disconnect(200);
    EXPECT_EQ("UNASSIGNED_SYSTEM_ADDRESS", client.manager.GetExternalIP()) << "a stopped peer is seen by no one";
    EXPECT_EQ(0, client.manager.GetExternalPort());
}

TEST_F(NetworkManagerTest, RefusalsReachTheScripts)
{
    ScopedLogCapture log;
    {
        Node server, client;
        server.manager.SetIncomingPassword("secret");
        const int port = StartServer(server, 2);
        EXPECT_TRUE(server.manager.IsPasswordProtected()); // a server start keeps the password
        ASSERT_EQ(client.manager.Connect("127.0.0.1", port, 0, "wrong"), 0);
        ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.Got("OnFailedToConnect"); }));
        EXPECT_TRUE(client.Got("OnFailedToConnect", 23));
        EXPECT_TRUE(log.Contains("The remote system is using a password and has refused our connection because we "
                                 "did not set the correct password."));
        EXPECT_EQ(server.manager.GetConnectionCount(), 0);
    }
    {
        Node server, first, second;
        const int port = StartServer(server, 1);
        ASSERT_EQ(first.manager.Connect("127.0.0.1", port, 0, ""), 0);
        ASSERT_TRUE(PumpUntil({&server, &first}, [&] { return first.manager.IsClient(); }));
        ASSERT_EQ(second.manager.Connect("127.0.0.1", port, 0, ""), 0);
        ASSERT_TRUE(PumpUntil({&server, &first, &second}, [&] { return second.Got("OnFailedToConnect"); }));
        EXPECT_TRUE(second.Got("OnFailedToConnect", 18));
        EXPECT_TRUE(log.Contains("The system we attempted to connect to is not accepting new connections."));
        EXPECT_EQ(server.manager.GetConnectionCount(), 1);
    }
}

TEST_F(NetworkManagerTest, ListenPortInUseFailsTheServerStart)
{
    ScopedLogCapture log;
    Node first, second;
    const int port = StartServer(first, 2);
    EXPECT_EQ(second.manager.InitializeServer(2, port, false), -2);
    EXPECT_TRUE(log.Contains("Failed to initialize network interface. Is the listen port already in use?"));
    EXPECT_FALSE(second.manager.IsServer());
    EXPECT_FALSE(second.Got("OnServerInitialized"));
}

TEST_F(NetworkManagerTest, InitIndicesAreReusedLowestFirst)
{
    ScopedLogCapture quiet;
    Node server;
    std::vector<std::unique_ptr<Node>> clients;
    const int port = StartServer(server, 8);
    auto join = [&] {
        clients.push_back(std::make_unique<Node>());
        Node* client = clients.back().get();
        EXPECT_EQ(client->manager.Connect("127.0.0.1", port, 0, ""), 0);
        EXPECT_TRUE(PumpUntil({&server, client}, [&] { return client->manager.IsClient(); }));
        return server.manager.GetPlayerEntry(client->manager.GetPlayerID())->initIndex;
    };
    EXPECT_EQ(join(), 0);
    EXPECT_EQ(join(), 1);
    EXPECT_EQ(join(), 2);
    for (int leaving : {2, 0})
    {
        const int id = clients[leaving]->manager.GetPlayerID();
        clients[leaving]->manager.Disconnect(200);
        ASSERT_TRUE(PumpUntil({&server}, [&] { return server.manager.GetPlayerEntry(id) == nullptr; }));
    }
    EXPECT_EQ(server.manager.GetUsedInitIndices(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(join(), 0);
    EXPECT_EQ(join(), 2);
    EXPECT_EQ(join(), 3);
    EXPECT_EQ(server.manager.GetPlayerEntry(clients.back()->manager.GetPlayerID())->playerIndex, 6);
}

TEST_F(NetworkManagerTest, MessageQueueOffLosesNothing)
{
    ScopedLogCapture quiet;
    Node server, client;
    const int port = StartServer(server, 2);
    server.manager.SetMessageQueueRunning(false);
    ASSERT_EQ(client.manager.Connect("127.0.0.1", port, 0, ""), 0);
    Pump({&server, &client}, 200);
    EXPECT_EQ(server.manager.GetConnectionCount(), 0);
    EXPECT_FALSE(client.manager.IsClient());
    server.manager.SetMessageQueueRunning(true);
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.manager.IsClient(); }));
    EXPECT_EQ(server.manager.GetConnectionCount(), 1);
}

TEST_F(NetworkManagerTest, ClientInitFromTheWireIsReadAsFarAsItGoes)
{
    ScopedLogCapture log;
    {
        // Claims four billion batches but carries two: the two are taken and the read stops.
        Node client;
        client.manager.ProcessPacket(MakePacket(ClientInit(50, 0xffffffffu, {3, 9})));
        ASSERT_TRUE(client.manager.IsClient());
        EXPECT_EQ(client.manager.GetPlayerID(), 7);
        EXPECT_TRUE(client.Got("OnConnectedToServer"));
        NetworkViewIDAllocator& allocator = client.manager.GetViewIDAllocator();
        EXPECT_EQ(allocator.AllocateViewID().m_ID, 150u);
        for (int i = 1; i < 100; ++i)
            allocator.AllocateViewID();
        EXPECT_EQ(allocator.AllocateViewID(), NetworkViewID::Unassigned());
    }
    struct Case
    {
        const char* what;
        BitStream stream;
    };
    BitStream cut = ClientInit(50, 1, {});
    Case refused[] = {
        {"batch size 0", ClientInit(0, 2, {1, 2})},
        {"header cut short", [] {
             BitStream s;
             s.Write(std::uint8_t(kNetworkClientInit));
             s.Write(std::int32_t(1));
             return s;
         }()},
    };
    for (Case& c : refused)
    {
        Node client;
        client.manager.ProcessPacket(MakePacket(c.stream));
        EXPECT_FALSE(client.manager.IsClient()) << c.what;
        EXPECT_EQ(client.manager.GetPlayerID(), -1) << c.what;
        EXPECT_FALSE(client.Got("OnConnectedToServer")) << c.what;
    }
    EXPECT_EQ(log.Count("Received malformed client initialization"), 2);
}

// The refusals a connect can meet besides those the test above provokes, as the transport reports
// them: each names itself in the log and reaches the scripts with its identifier.
TEST_F(NetworkManagerTest, EveryRefusalOfAConnectReachesTheScriptsWithItsIdentifier)
{
    ScopedLogCapture log;
    struct Case
    {
        std::uint8_t id;
        const char* expected;
    };
    const Case cases[] = {
        {PeerNetwork::kAlreadyConnected,
         "Failed to connect to 127.0.0.1|4000 because this system is already connected. This can occur when the "
         "network connection is disconnected too quickly for the remote system to receive the disconnect "
         "notification, for example when using Network.Disconnect(0)."},
        {PeerNetwork::kConnectionBanned, "We are banned from the system we attempted to connect to."},
    };
    for (const Case& c : cases)
    {
        Node client;
        ASSERT_EQ(client.manager.Connect("127.0.0.1", 4000, 0, ""), 0);
        Packet packet;
        packet.systemAddress.host = htonl(INADDR_LOOPBACK);
        packet.systemAddress.port = 4000;
        packet.data = {c.id};
        client.manager.ProcessPacket(packet);
        EXPECT_TRUE(log.Contains(c.expected)) << c.expected;
        EXPECT_TRUE(client.Got("OnFailedToConnect", c.id)) << static_cast<int>(c.id);
        EXPECT_EQ(log.Count("Unhandled message"), 0);
        EXPECT_FALSE(client.manager.IsClient());
    }
}

// A server reached by the proxy while proxy support is off asks it for nothing: it is no client.
TEST_F(NetworkManagerTest, AServerWithoutProxySupportAsksTheProxyForNothing)
{
    ScopedLogCapture log;
    Node server;
    StartServer(server, 2);
    const SystemAddress proxy{htonl(INADDR_LOOPBACK), 4100};
    server.manager.SetProxyAddress(proxy);
    Packet accepted;
    accepted.systemAddress = proxy;
    accepted.data = {PeerNetwork::kConnectionRequestAccepted};
    server.manager.ProcessPacket(accepted);
    EXPECT_TRUE(log.Contains("Connected to proxy server but proxy support not enabled."));
    EXPECT_EQ(log.Count("Failed to send client init to server."), 0) << "no client init request was made";
    EXPECT_TRUE(server.manager.IsServer());
    EXPECT_EQ(server.manager.GetConnectionCount(), 0);
}

TEST_F(NetworkManagerTest, StrayAndShortPacketsAreReportedAndChangeNothing)
{
    ScopedLogCapture log;
    Node server;
    StartServer(server, 2);
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        const char* expected;
    };
    const Case cases[] = {
        {{200, 1, 2}, "Unhandled message 200 from 127.0.0.1|4000"},
        {{27, 0, 0, 0}, "Unhandled message 27 from"},                    // marker too short for its id
        {{27, 0, 0, 0, 0, 0, 0, 0, 1, 201}, "Unhandled message 27 from"}, // the first byte is named
        {{127}, "but the NetworkView doesn't exist"},
        {{128, 0x80}, "but the NetworkView doesn't exist"},
        {{135, 1, 2}, "Unhandled relayed message"}, // no proxy on this server: a forged relay
        {{26}, "A packet has been tampered with in transit."},
    };
    for (const Case& c : cases)
    {
        Packet packet;
        packet.systemAddress.host = htonl(INADDR_LOOPBACK);
        packet.systemAddress.port = 4000;
        packet.data = c.bytes;
        const int before = log.Count(c.expected);
        server.manager.ProcessPacket(packet);
        EXPECT_EQ(log.Count(c.expected), before + 1) << c.expected;
        EXPECT_EQ(server.manager.GetConnectionCount(), 0);
        EXPECT_TRUE(server.manager.IsServer());
    }
    EXPECT_EQ(log.Count("Unhandled message 201"), 0);
}

TEST_F(NetworkManagerTest, RandomAndCutPacketsNeverCrashServerOrClient)
{
    ScopedLogCapture quiet;
    Node server, client;
    StartServer(server, 4);
    client.manager.ProcessPacket(MakePacket(ClientInit(50, 2, {1, 2})));
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    const std::uint8_t ids[] = {11, 14, 15, 17, 18, 19, 20, 23, 26, 27, 28, 127, 128, 129, 130, 131, 135, 136};
    for (int i = 0; i < 4000; ++i)
    {
        Packet packet;
        packet.systemAddress.host = htonl(INADDR_LOOPBACK);
        packet.systemAddress.port = static_cast<std::uint16_t>(5000 + next() % 4);
        const std::size_t length = next() % 40;
        for (std::size_t j = 0; j < length; ++j)
            packet.data.push_back(static_cast<std::uint8_t>(next()));
        if (!packet.data.empty() && next() % 2 == 0)
            packet.data[0] = ids[next() % (sizeof ids)];
        server.manager.ProcessPacket(packet);
        client.manager.ProcessPacket(packet);
    }
    EXPECT_TRUE(server.manager.IsServer());
}

TEST_F(NetworkManagerTest, GroupsAndUnknownPlayers)
{
    ScopedLogCapture log;
    Node client;
    client.manager.ProcessPacket(MakePacket(ClientInit(50, 1, {1})));
    const SystemAddress server = client.manager.GetSystemAddressFromIndex(0);
    ASSERT_EQ(server.port, 4000);

    client.manager.SetReceivingGroupEnabled(0, 3, false);
    EXPECT_FALSE(client.manager.MayReceiveFromPlayer(server, 3));
    EXPECT_TRUE(client.manager.MayReceiveFromPlayer(server, 4));
    client.manager.SetSendingGroupEnabled(0, 5, false);
    EXPECT_FALSE(client.manager.MaySendToPlayer(server, 5));
    client.manager.SetSendingGroupEnabled(6, false);
    EXPECT_FALSE(client.manager.MaySend(6));
    EXPECT_TRUE(client.manager.MaySend(7));

    // Group 32 names no bit: every test is false and no set or clear changes anything.
    const PlayerTable before = *client.manager.GetPlayerEntry(0);
    client.manager.SetReceivingGroupEnabled(0, 32, false);
    client.manager.SetSendingGroupEnabled(0, 32, false);
    client.manager.SetSendingGroupEnabled(32, false);
    EXPECT_EQ(client.manager.GetPlayerEntry(0)->mayReceiveGroups, before.mayReceiveGroups);
    EXPECT_EQ(client.manager.GetPlayerEntry(0)->maySendGroups, before.maySendGroups);
    EXPECT_FALSE(client.manager.MayReceiveFromPlayer(server, 32));
    EXPECT_FALSE(client.manager.MaySendToPlayer(server, 32));
    EXPECT_FALSE(client.manager.MaySend(32));

    EXPECT_EQ(client.manager.GetGUID(42), "0");
    EXPECT_EQ(client.manager.GetIPAddress(42), "");
    EXPECT_EQ(client.manager.GetPort(42), 0);
    EXPECT_EQ(client.manager.GetIndexFromSystemAddress(SystemAddress()), -1);
    client.manager.SetReceivingGroupEnabled(42, 1, true);
    EXPECT_TRUE(log.Contains("SetReceivingEnabled failed because the player is not connected."));
    client.manager.CloseConnection(42, true);
    EXPECT_TRUE(log.Contains("Couldn't close connection because the player is not connected."));

    client.manager.SetMaxConnections(-1);
    EXPECT_EQ(client.manager.GetMaxConnections(), 1);
}

TEST(NetworkInstantiation, RoundTripAndBoundedViewIDCount)
{
    NetworkInstantiationMessage message;
    message.group = 3;
    message.assetGUID[0] = 0xdeadbeef;
    message.assetGUID[3] = 7;
    message.componentIndex = 2;
    message.position = Vector3f(1, 2, 3);
    message.rotation = Quaternionf(0, 0, 0, 1);
    for (std::uint32_t id : {1u, 60u, 70000u})
    {
        NetworkViewID view;
        view.SetAllocatedID(id);
        message.viewIDs.push_back(view);
    }
    BitStream stream;
    WriteNetworkInstantiation(stream, message);
    NetworkInstantiationMessage read;
    ASSERT_TRUE(ReadNetworkInstantiation(stream, read));
    EXPECT_EQ(read.group, 3u);
    EXPECT_EQ(read.assetGUID[0], 0xdeadbeefu);
    EXPECT_EQ(read.componentIndex, 2);
    EXPECT_EQ(read.position.z, 3.0f);
    EXPECT_EQ(read.viewIDs, message.viewIDs);

    // Every cut of the message is refused and leaves the target as it was.
    for (std::size_t bytes = 0; bytes < stream.GetNumberOfBytesUsed(); ++bytes)
    {
        BitStream cut(stream.GetData(), bytes);
        NetworkInstantiationMessage target;
        target.group = 99;
        EXPECT_FALSE(ReadNetworkInstantiation(cut, target)) << bytes;
        EXPECT_EQ(target.group, 99u);
        EXPECT_TRUE(target.viewIDs.empty());
    }

    // A count larger than the bits left could hold is refused before anything is sized from it.
    message.viewIDs.clear();
    BitStream header;
    WriteNetworkInstantiation(header, message);
    BitStream forged(header.GetData(), header.GetNumberOfBytesUsed() - 4);
    forged.SetReadOffset(0);
    forged.Write(std::uint32_t(0x7fffffff));
    forged.Write(std::uint16_t(1));
    EXPECT_FALSE(ReadNetworkInstantiation(forged, read));
}

TEST_F(NetworkManagerTest, ProxiedClientsJoinAndLeaveThroughRelayedMessages)
{
    ScopedLogCapture log;
    Node server;
    StartServer(server, 4);
    server.manager.SetUseProxy(true);

    // The proxy relays a client's init request: 135, the client's inverted octets and port, then
    // the client's own message.
    const std::uint8_t clientOctets[4] = {10, 1, 2, 3};
    auto relayed = [&](std::vector<std::uint8_t> inner) {
        BitStream stream;
        stream.Write(std::uint8_t(kNetworkRelayedMessage));
        for (std::uint8_t octet : clientOctets)
            stream.Write(static_cast<std::uint8_t>(~octet));
        stream.Write(std::uint16_t(6000));
        stream.WriteBytes(inner.data(), inner.size());
        return MakePacket(stream);
    };
    server.manager.ProcessPacket(relayed({kNetworkClientInitRequest, 0, 0, 0, 1}));
    ASSERT_EQ(server.manager.GetConnectionCount(), 1);
    const PlayerTable player = server.manager.GetPlayerAddresses()[0];
    EXPECT_TRUE(player.relayedThroughProxy);
    EXPECT_EQ(player.playerAddress.port, 6000);
    EXPECT_EQ(server.manager.GetIPAddress(player.playerIndex), "10.1.2.3");
    EXPECT_TRUE(server.Got("OnPlayerConnected", player.playerIndex));
    EXPECT_EQ(server.manager.GetProxyAddress().port, 4000); // the relay's sender is the proxy now

    server.manager.ProcessPacket(relayed({kNetworkTimestamp, 0, 0, 0, 0, 0, 0, 0, 9, 42}));
    EXPECT_TRUE(log.Contains("Unhandled relayed message 42 from 127.0.0.1|4000"));
    // A relayed remote call the dispatcher refuses is named as the proxy's.
    BitStream call;
    WriteRemoteCallFrame(call, "NoSuchCall", BitStream(), nullptr);
    server.manager.ProcessPacket(relayed(std::vector<std::uint8_t>(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed())));
    EXPECT_TRUE(log.Contains("Error receiving proxy RPC: Remote call 'NoSuchCall' from 10.1.2.3|6000 is not registered"))
        << log.Text();
    server.manager.ProcessPacket(relayed({kNetworkRemoteCall}));
    EXPECT_TRUE(log.Contains("Error receiving proxy RPC: Received a malformed remote call from 10.1.2.3|6000"));

    server.manager.ProcessPacket(relayed({PeerNetwork::kDisconnectionNotification}));
    EXPECT_EQ(server.manager.GetConnectionCount(), 0);
    EXPECT_TRUE(server.Got("OnPlayerDisconnected", player.playerIndex));

    // The proxy's answer: a relay port, or none.
    for (std::uint16_t port : {9000, 0})
    {
        BitStream answer;
        answer.Write(std::uint8_t(kNetworkProxyServerInit));
        answer.Write(std::uint32_t(2));
        answer.Write(port);
        server.manager.ProcessPacket(MakePacket(answer));
    }
    EXPECT_TRUE(server.Got("OnServerInitialized", -2));
    EXPECT_TRUE(server.Got("OnServerInitialized", -1));
    EXPECT_EQ(server.manager.GetPort(-2), 9000);
}

TEST_F(NetworkManagerTest, RepeatedInitializationRequestKeepsOnePlayer)
{
    ScopedLogCapture log;
    Node server;
    StartServer(server, 4);
    BitStream request;
    request.Write(std::uint8_t(kNetworkClientInitRequest));
    request.Write(std::uint32_t(1));
    server.manager.ProcessPacket(MakePacket(request));
    ASSERT_EQ(server.manager.GetConnectionCount(), 1);
    const int player = server.manager.GetPlayerEntry(MakePacket(request).systemAddress)->playerIndex;
    const int batches = server.manager.GetViewIDAllocator().CountBatchesOwnedBy(player);
    EXPECT_GT(batches, 0);
    server.manager.ProcessPacket(MakePacket(request));
    server.manager.ProcessPacket(MakePacket(request));
    EXPECT_EQ(server.manager.GetConnectionCount(), 1);
    EXPECT_EQ(server.manager.GetViewIDAllocator().CountBatchesOwnedBy(player), batches);
    EXPECT_EQ(std::count(server.messages.begin(), server.messages.end(), ScriptMessage{"OnPlayerConnected", true, player}),
              1);
    EXPECT_EQ(log.Count("Ignoring a repeated initialization request from connected player"), 2);
}

// A player joining a server whose batches have run out is told how many it really got.
TEST_F(NetworkManagerTest, AJoiningPlayerIsToldOnlyOfTheBatchesItGot)
{
    ScopedLogCapture log;
    Node server, client;
    const int port = StartServer(server, 4);
    // Batches of 2^27 IDs: four reach the largest ID, three are taken, one is left for the
    // three the player is given room for.
    NetworkViewIDAllocator& serverIDs = server.manager.GetViewIDAllocator();
    serverIDs.Clear(1 << 27, 100, 0, -1);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(serverIDs.AllocateBatch(0), NetworkViewIDAllocator::kNoBatch);
    server.manager.SetMinimumAllocatableViewIDs(3 << 27);
    ASSERT_EQ(client.manager.Connect("127.0.0.1", port, 0, ""), 0);
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.manager.IsClient() && server.manager.GetConnectionCount() == 1; }));
    const int player = client.manager.GetPlayerID();
    EXPECT_EQ(serverIDs.CountBatchesOwnedBy(player), 1);
    EXPECT_TRUE(log.Contains("Allocated 1 batches of size 134217728 for player " + std::to_string(player)));
    EXPECT_FALSE(log.Contains("Allocated 3 batches"));
}

// A player gets every batch it asks for, however many, until the batches' IDs would pass the
// largest one a view can be sent with; each refusal is answered, so the client waits for nothing.
TEST_F(NetworkManagerTest, ViewIDBatchesRunOutOnlyAtTheLargestSendableID)
{
    ScopedLogCapture log;
    Node server, client;
    const int port = StartServer(server, 4);
    ASSERT_EQ(client.manager.Connect("127.0.0.1", port, 0, ""), 0);
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.manager.IsClient() && server.manager.GetConnectionCount() == 1; }));
    const int player = client.manager.GetPlayerID();
    NetworkViewIDAllocator& ids = client.manager.GetViewIDAllocator();
    const int held = server.manager.GetViewIDAllocator().CountBatchesOwnedBy(player);
    // A client that claims to need far more IDs asks for that many batches at once.
    const int asked = 1100;
    ids.SetMinimumAvailable((asked + held) * ids.GetBatchSize());
    EXPECT_NE(client.manager.AllocateViewID(), NetworkViewID::Unassigned());
    EXPECT_GE(ids.GetOutstandingRequests(), asked - 1);
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return ids.GetOutstandingRequests() == 0; }));
    EXPECT_GE(server.manager.GetViewIDAllocator().CountBatchesOwnedBy(player), held + asked - 1);
    EXPECT_FALSE(log.Contains("Refused a view ID batch"));

    // Batches of 2^27 IDs: four reach the largest ID; the server holds the first, so the client's
    // next five requests get three batches and two refusals.
    NetworkViewIDAllocator& serverIDs = server.manager.GetViewIDAllocator();
    serverIDs.Clear(1 << 27, 100, 0, -1);
    serverIDs.AllocateBatch(0);
    ids.Clear(1 << 27, 100, 0, player);
    ids.SetMinimumAvailable(5 << 27);
    EXPECT_EQ(client.manager.AllocateViewID(), NetworkViewID::Unassigned());
    EXPECT_EQ(ids.GetOutstandingRequests(), 5);
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return ids.GetOutstandingRequests() == 0; }));
    EXPECT_EQ(serverIDs.CountBatchesOwnedBy(player), 3);
    EXPECT_EQ(log.Count("Refused a view ID batch to player"), 2);
    EXPECT_EQ(log.Count("The server has no view ID batch left to give"), 2);
    ids.SetMinimumAvailable(0);
    const NetworkViewID first = client.manager.AllocateViewID();
    EXPECT_EQ(first, (NetworkViewID{0, 1u << 27, 0}));
    EXPECT_EQ(server.manager.GetConnectionCount(), 1);
}
