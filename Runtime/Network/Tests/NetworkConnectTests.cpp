// The ways of reaching a server besides one address: several addresses (the first to answer a
// ping), a GUID through the NAT facilitator, and the proxy server. The facilitator and the proxy
// are loopback fakes that do what those services do with our messages.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "External/PeerNetwork/Peer.h"
#include "External/PeerNetwork/Tests/PeerTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"

using PeerNetwork::BitStream;
using PeerNetwork::Packet;
using PeerNetwork::Peer;
using PeerNetwork::Reliability;
using PeerNetwork::SystemAddress;

namespace
{
bool Logged(const ScopedLogCapture& log, const std::string& text)
{
    for (const ScopedLogCapture::Entry& entry : log.Entries())
        if (entry.text.find(text) != std::string::npos)
            return true;
    return false;
}

// A bound UDP socket that never answers: a port where no server listens and no ICMP error
// comes back either.
struct SilentPort
{
    int descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
    std::uint16_t port = 0;

    SilentPort()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(descriptor); }
};

// The facilitator: it knows every peer connected to it by GUID, answers a punch-through request
// for an unknown GUID with "target not connected", and otherwise tells both sides where the
// other is.
struct FakeFacilitator
{
    Peer peer;
    std::map<std::uint64_t, SystemAddress> peers;
    int connections = 0;
    int requests = 0;

    FakeFacilitator()
    {
        EXPECT_TRUE(peer.Startup(8, 0));
        peer.SetMaximumIncomingConnections(8);
    }
    SystemAddress Address() const { return Loopback(peer.GetBoundPort()); }
    void ConnectAt(const SystemAddress& to, std::uint64_t otherGuid, const SystemAddress& other, bool initiator)
    {
        BitStream message;
        message.Write(std::uint8_t{PeerNetwork::kNatConnectAt});
        message.Write(otherGuid);
        message.WriteBytes(&other.host, sizeof other.host);
        message.Write(other.port);
        message.Write(std::uint8_t{initiator ? std::uint8_t{1} : std::uint8_t{0}});
        peer.Send(message, Reliability::ReliableOrdered, 0, to, false);
    }
    void Pump()
    {
        while (auto packet = peer.Receive())
        {
            if (packet->data[0] == PeerNetwork::kNewIncomingConnection)
            {
                peers[packet->guid] = packet->systemAddress;
                ++connections;
                continue;
            }
            if (packet->data[0] != PeerNetwork::kNatPunchthroughRequest)
                continue;
            ++requests;
            BitStream in(packet->data.data(), packet->data.size());
            in.IgnoreBits(8);
            std::uint64_t target = 0;
            in.Read(target);
            auto found = peers.find(target);
            if (found == peers.end())
            {
                BitStream refusal;
                refusal.Write(std::uint8_t{PeerNetwork::kNatTargetNotConnected});
                refusal.Write(target);
                peer.Send(refusal, Reliability::ReliableOrdered, 0, packet->systemAddress, false);
                continue;
            }
            ConnectAt(packet->systemAddress, target, found->second, true);
            ConnectAt(found->second, packet->guid, packet->systemAddress, false);
        }
    }
};

// The proxy: it records the requests it is sent and gives a server the relay port it asks for.
// With `admitClients` it answers a client's proxied connect request as the server behind it
// would, with a client init making it player 3.
struct FakeProxy
{
    Peer peer;
    std::vector<std::vector<std::uint8_t>> requests;
    bool admitClients = false;
    SystemAddress lastSender;

    FakeProxy()
    {
        EXPECT_TRUE(peer.Startup(8, 0));
        peer.SetMaximumIncomingConnections(8);
    }
    SystemAddress Address() const { return Loopback(peer.GetBoundPort()); }
    void Pump()
    {
        while (auto packet = peer.Receive())
        {
            const std::uint8_t id = packet->data[0];
            if (id != kNetworkProxiedConnectRequest && id != kNetworkProxyServerInit)
                continue;
            requests.push_back(packet->data);
            lastSender = packet->systemAddress;
            if (id == kNetworkProxiedConnectRequest && admitClients)
            {
                BitStream init;
                init.Write(std::uint8_t{kNetworkClientInit});
                for (std::int32_t value : {1, 0, 3})
                    init.Write(value);
                for (std::uint32_t value : {10u, 1u, 4u}) // batch size, count, the batch
                    init.Write(value);
                peer.Send(init, Reliability::ReliableOrdered, 0, packet->systemAddress, false);
            }
            if (id == kNetworkProxyServerInit)
            {
                BitStream answer;
                answer.Write(std::uint8_t{kNetworkProxyServerInit});
                answer.Write(std::uint32_t{1});
                answer.Write(std::uint16_t{40000});
                peer.Send(answer, Reliability::ReliableOrdered, 0, packet->systemAddress, false);
            }
        }
    }
};

} // namespace

class NetworkConnectTest : public NetworkManagerTest
{
};

TEST_F(NetworkConnectTest, SeveralAddressesConnectToTheFirstThatAnswers)
{
    ScopedLogCapture quiet;
    Node server, client;
    const int port = StartServer(server, 4);
    // Both loopback addresses reach the same server and both answer; the first pong connects and
    // the second finds nothing pending.
    ASSERT_EQ(client.manager.Connect(std::vector<std::string>{"", "127.0.0.1", "127.0.0.2"}, port, 0, "pw"), 0);
    server.manager.SetIncomingPassword("pw");
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.manager.IsClient(); }));
    Pump({&server, &client}, 50);
    EXPECT_EQ(server.manager.GetConnectionCount(), 1);
    EXPECT_TRUE(client.Got("OnConnectedToServer"));
    EXPECT_FALSE(client.Got("OnFailedToConnect", -5));
    // A connected player has a round trip; the average is the last one, an unknown player -1.
    const int player = client.manager.GetPlayerID();
    EXPECT_GE(server.manager.GetLastPing(player), 0);
    EXPECT_EQ(server.manager.GetAveragePing(player), server.manager.GetLastPing(player));
    EXPECT_EQ(server.manager.GetLastPing(99), -1);
}

TEST_F(NetworkConnectTest, SeveralAddressesThatNeverAnswerFailAfterFiveSeconds)
{
    ScopedLogCapture log;
    SilentPort silent;
    Node client;
    double now = 100.0;
    client.manager.SetClock([&] { return now; });
    ASSERT_EQ(client.manager.Connect(std::vector<std::string>{"127.0.0.1", "127.0.0.1"}, silent.port, 0, ""), 0);
    now = 105.0; // five seconds are not more than five
    Pump({&client}, 5);
    EXPECT_FALSE(client.Got("OnFailedToConnect", -5));
    now = 105.5;
    Pump({&client}, 1);
    EXPECT_TRUE(client.Got("OnFailedToConnect", -5));
    EXPECT_TRUE(Logged(log, "Unable to connect internally to NAT target(s), no response."));
    // Reported once: the attempt is over.
    now = 200.0;
    client.messages.clear();
    Pump({&client}, 2);
    EXPECT_FALSE(client.Got("OnFailedToConnect", -5));

    EXPECT_EQ(client.manager.Connect(std::vector<std::string>{}, silent.port, 0, ""), -4);
    EXPECT_TRUE(Logged(log, "Empty host IP list given in Connect"));
}

// The five seconds are up before the frame's packets are looked at: a pong waiting in that frame
// connects nothing, and the attempt fails once.
TEST_F(NetworkConnectTest, APongThatComesAfterTheFiveSecondsConnectsNothing)
{
    ScopedLogCapture log;
    Node server, client;
    const int port = StartServer(server, 4);
    double now = 100.0;
    client.manager.SetClock([&] { return now; });
    ASSERT_EQ(client.manager.Connect(std::vector<std::string>{"127.0.0.1", "127.0.0.2"}, port, 0, ""), 0);
    Pump({&server}, 5); // the server answers the pings; the pongs wait for the client's frame
    now = 106.0;
    Pump({&client}, 1);
    EXPECT_TRUE(client.Got("OnFailedToConnect", -5));
    Pump({&server, &client}, 50);
    EXPECT_FALSE(client.manager.IsClient());
    EXPECT_EQ(server.manager.GetConnectionCount(), 0);
    EXPECT_EQ(log.Count("Unable to connect internally to NAT target(s), no response."), 1);
}

TEST_F(NetworkConnectTest, AGuidIsReachedThroughTheFacilitator)
{
    ScopedLogCapture log;
    FakeFacilitator facilitator;
    Node server, client;
    server.manager.SetFacilitatorAddress(facilitator.Address());
    client.manager.SetFacilitatorAddress(facilitator.Address());
    client.manager.SetDebugLevel(1);
    ASSERT_EQ(server.manager.InitializeServer(4, 0, true), 0);
    server.manager.SetIncomingPassword("pw");
    ASSERT_TRUE(PumpWith({&server}, [&] { facilitator.Pump(); }, [&] { return facilitator.connections == 1; }));

    ASSERT_EQ(client.manager.Connect(server.manager.GetPeer().GetGuid(), 0, "pw"), 0);
    EXPECT_TRUE(client.manager.GetUseNat());
    ASSERT_TRUE(PumpWith({&server, &client}, [&] { facilitator.Pump(); }, [&] { return client.manager.IsClient(); }));
    EXPECT_EQ(server.manager.GetConnectionCount(), 1);
    EXPECT_TRUE(server.Got("OnPlayerConnected", 1));
    EXPECT_TRUE(Logged(log, "Doing NAT punch through to " + std::to_string(server.manager.GetPeer().GetGuid())));
    EXPECT_TRUE(Logged(log, "Successfully performed NAT punchthrough to"));
}

// A client reached through the facilitator keeps that connection beside the server's. Only the
// end of the server's connection ends its session; the facilitator's end is that connection's own.
TEST_F(NetworkConnectTest, AClientThatLosesItsFacilitatorKeepsItsSession)
{
    ScopedLogCapture log;
    auto facilitator = std::make_unique<FakeFacilitator>();
    const SystemAddress facilitatorAddress = facilitator->Address();
    Node server, client;
    server.manager.SetFacilitatorAddress(facilitatorAddress);
    client.manager.SetFacilitatorAddress(facilitatorAddress);
    ASSERT_EQ(server.manager.InitializeServer(4, 0, true), 0);
    ASSERT_TRUE(PumpWith({&server}, [&] { facilitator->Pump(); }, [&] { return facilitator->connections == 1; }));
    ASSERT_EQ(client.manager.Connect(server.manager.GetPeer().GetGuid(), 0, ""), 0);
    ASSERT_TRUE(PumpWith({&server, &client}, [&] { facilitator->Pump(); }, [&] {
        return client.manager.IsClient() && server.manager.GetConnectionCount() == 1;
    }));
    ASSERT_TRUE(client.manager.GetPeer().IsConnectedTo(facilitatorAddress));

    facilitator.reset(); // it goes away, telling its peers
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return !client.manager.GetPeer().IsConnectedTo(facilitatorAddress); }));
    Pump({&server, &client}, 20); // handled in the frame that took it; later frames add nothing
    EXPECT_TRUE(client.manager.IsClient());
    EXPECT_FALSE(client.Got("OnDisconnectedFromServer"));
    EXPECT_EQ(client.manager.GetConnectionCount(), 1);
    EXPECT_EQ(server.manager.GetConnectionCount(), 1);
    EXPECT_FALSE(server.Got("OnPlayerDisconnected"));

    // The server's end still ends it.
    server.manager.Disconnect(200);
    ASSERT_TRUE(PumpUntil({&client}, [&] { return !client.manager.IsClient(); }));
    EXPECT_TRUE(client.Got("OnDisconnectedFromServer", 19));
    EXPECT_EQ(client.manager.GetConnectionCount(), 0);
}

TEST_F(NetworkConnectTest, AGuidTheFacilitatorDoesNotKnowFailsWithItsReason)
{
    ScopedLogCapture log;
    FakeFacilitator facilitator;
    Node client;
    client.manager.SetFacilitatorAddress(facilitator.Address());
    ASSERT_EQ(client.manager.Connect(std::uint64_t{424242}, 0, ""), 0);
    ASSERT_TRUE(PumpWith({&client}, [&] { facilitator.Pump(); }, [&] { return client.Got("OnFailedToConnect", 69); }));
    EXPECT_TRUE(Logged(log, "NAT target 424242 not connected to NAT facilitator"));
    EXPECT_FALSE(client.manager.IsClient());
}

TEST_F(NetworkConnectTest, APunchNobodyAnswersFailsOnTheAskingSide)
{
    ScopedLogCapture log;
    SilentPort silent;
    Node client;
    client.manager.SetUseNat(true);
    ASSERT_TRUE(client.manager.GetPeer().Startup(2, 0));
    // What the facilitator would send: the target sits behind a port that swallows every probe.
    BitStream connectAt;
    connectAt.Write(std::uint8_t{PeerNetwork::kNatConnectAt});
    connectAt.Write(std::uint64_t{5});
    const SystemAddress target = Loopback(silent.port);
    connectAt.WriteBytes(&target.host, sizeof target.host);
    connectAt.Write(target.port);
    connectAt.Write(std::uint8_t{1});
    Peer facilitator;
    ASSERT_TRUE(facilitator.Startup(2, 0));
    facilitator.SetMaximumIncomingConnections(2);
    client.manager.SetFacilitatorAddress(Loopback(facilitator.GetBoundPort()));
    ASSERT_TRUE(client.manager.GetPeer().Connect("127.0.0.1", facilitator.GetBoundPort(), ""));
    bool sent = false;
    ASSERT_TRUE(PumpWith(
        {&client},
        [&] {
            while (auto packet = facilitator.Receive())
                if (packet->data[0] == PeerNetwork::kNewIncomingConnection)
                    sent = facilitator.Send(connectAt, Reliability::ReliableOrdered, 0, packet->systemAddress, false);
        },
        [&] { return client.Got("OnFailedToConnect", 73); }));
    EXPECT_TRUE(sent);
    // The target is named by the GUID the facilitator gave for it.
    EXPECT_TRUE(Logged(log, "Initiating NAT punchthrough attempt to target 5 failed"));
}

// After a punch-through the server may still not answer: the connect to it gives up when its
// twelfth attempt of half a second is over, not on the transport's own far longer time-out.
TEST_F(NetworkConnectTest, AConnectAfterAPunchFailsWhenItsTwelfthAttemptIsOver)
{
    ScopedLogCapture log;
    PeerNetwork::Testing::SteppedClock clock(20000);
    SilentPort silent;
    Node client;
    client.manager.SetDebugLevel(1);
    ASSERT_TRUE(client.manager.GetPeer().Startup(2, 0));
    client.manager.GetPeer().SetTimeoutTime(600000);
    Packet punched;
    punched.systemAddress = Loopback(silent.port);
    punched.data = {PeerNetwork::kNatPunchthroughSucceeded, 1};
    client.manager.ProcessPacket(punched);
    EXPECT_TRUE(Logged(log, "Successfully performed NAT punchthrough to"));
    for (std::uint64_t now : {20000, 23000, 25999})
    {
        clock.Set(now);
        client.manager.NetworkUpdate();
        EXPECT_FALSE(client.Got("OnFailedToConnect", PeerNetwork::kConnectionAttemptFailed)) << now;
    }
    clock.Set(26000);
    client.manager.NetworkUpdate();
    EXPECT_TRUE(client.Got("OnFailedToConnect", PeerNetwork::kConnectionAttemptFailed));
    EXPECT_TRUE(Logged(log, "The connection request to"));
}

TEST_F(NetworkConnectTest, AClientAndAServerGoThroughTheProxy)
{
    ScopedLogCapture log;
    FakeProxy proxy;
    Node server, client;
    for (Node* node : {&server, &client})
    {
        node->manager.SetUseProxy(true);
        node->manager.SetProxyAddress(proxy.Address());
    }
    // The server is initialized only once the proxy gave it a relay port.
    ASSERT_EQ(server.manager.InitializeServer(4, 0, false), 0);
    EXPECT_FALSE(server.Got("OnServerInitialized"));
    ASSERT_TRUE(PumpWith({&server}, [&] { proxy.Pump(); }, [&] { return server.Got("OnServerInitialized"); }));
    EXPECT_EQ(server.manager.GetPort(-2), 40000);
    // Player -2 is the proxy's relay: its address and the GUID it showed.
    EXPECT_EQ(server.manager.GetIPAddress(-2), "127.0.0.1");
    EXPECT_EQ(server.manager.GetGUID(-2), std::to_string(proxy.peer.GetGuid()));
    EXPECT_NE(server.manager.GetGUID(-2), "0");

    // The client asks the proxy for the server, with its password.
    ASSERT_EQ(client.manager.Connect("10.20.30.40", 25000, 0, "pw"), 0);
    ASSERT_TRUE(PumpWith({&client}, [&] { proxy.Pump(); }, [&] { return proxy.requests.size() == 2; }));
    BitStream request(proxy.requests[1].data(), proxy.requests[1].size());
    std::uint8_t id = 0;
    std::int32_t version = 0;
    SystemAddress target;
    bool hasPassword = false, nat = true;
    std::uint32_t length = 0;
    ASSERT_TRUE(request.Read(id) && request.Read(version) && ReadInvertedAddress(request, target) &&
                request.Read(hasPassword) && hasPassword && request.Read(length));
    std::string password(length, '\0');
    ASSERT_TRUE(request.ReadBytes(password.data(), length) && request.Read(nat));
    EXPECT_EQ(id, kNetworkProxiedConnectRequest);
    EXPECT_EQ(target, (SystemAddress{inet_addr("10.20.30.40"), 25000}));
    EXPECT_EQ(password, "pw");
    EXPECT_FALSE(nat);
}

// The proxied connect request names the server by its address: a host name is looked up first,
// and one that does not resolve is refused before the proxy is asked for anything.
TEST_F(NetworkConnectTest, AProxiedConnectNamesTheServerByItsAddress)
{
    struct Case
    {
        const char* server;
        int result;
        const char* address; // in the request; null: no request
    };
    const Case cases[] = {
        {"localhost", 0, "127.0.0.1"},
        {"10.20.30.40", 0, "10.20.30.40"},
        {"nowhere.invalid", -3, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.server);
        ScopedLogCapture log;
        FakeProxy proxy;
        Node client;
        client.manager.SetUseProxy(true);
        client.manager.SetProxyAddress(proxy.Address());
        ASSERT_EQ(client.manager.Connect(c.server, 25000, 0, ""), c.result);
        if (c.address == nullptr)
        {
            EXPECT_TRUE(log.Contains("Failed to connect. This is caused by an incorrect parameters"));
            Pump({&client}, 20);
            proxy.Pump();
            EXPECT_TRUE(proxy.requests.empty());
            EXPECT_FALSE(client.manager.GetPeer().IsConnectedTo(proxy.Address()));
            continue;
        }
        ASSERT_TRUE(PumpWith({&client}, [&] { proxy.Pump(); }, [&] { return proxy.requests.size() == 1; }));
        BitStream request(proxy.requests[0].data(), proxy.requests[0].size());
        std::uint8_t id = 0;
        std::int32_t version = 0;
        SystemAddress target;
        ASSERT_TRUE(request.Read(id) && request.Read(version) && ReadInvertedAddress(request, target));
        EXPECT_EQ(target, (SystemAddress{inet_addr(c.address), 25000}));
    }
}

TEST_F(NetworkConnectTest, ANewFacilitatorIsConnectedOnlyWhenTheOldOneWas)
{
    ScopedLogCapture quiet;
    FakeFacilitator first, second;
    Node server;
    server.manager.SetFacilitatorAddress(first.Address());
    ASSERT_EQ(server.manager.InitializeServer(4, 0, true), 0);
    ASSERT_TRUE(PumpWith({&server}, [&] { first.Pump(); }, [&] {
        return server.manager.GetPeer().IsConnectedTo(first.Address());
    }));
    server.manager.SwapFacilitatorID(second.Address());
    EXPECT_EQ(server.manager.GetOldFacilitatorAddress(), first.Address());
    EXPECT_EQ(server.manager.GetFacilitatorAddress(false), second.Address());
    ASSERT_TRUE(PumpWith({&server}, [&] { second.Pump(); }, [&] { return second.connections == 1; }));

    // A client that never reached a facilitator only takes the new address.
    Node client;
    client.manager.SwapFacilitatorID(first.Address());
    Pump({&client}, 20);
    first.Pump();
    EXPECT_EQ(first.connections, 1);
    EXPECT_EQ(client.manager.GetFacilitatorAddress(false), first.Address());
}

TEST_F(NetworkConnectTest, AServerThatLosesItsFacilitatorConnectsAgainAndLosesNoPlayer)
{
    ScopedLogCapture log;
    Node server;
    server.manager.SetDebugLevel(2);
    std::uint16_t port = 0;
    {
        FakeFacilitator first;
        port = first.peer.GetBoundPort();
        server.manager.SetFacilitatorAddress(first.Address());
        ASSERT_EQ(server.manager.InitializeServer(4, 0, true), 0);
        ASSERT_TRUE(PumpWith({&server}, [&] { first.Pump(); }, [&] {
            return server.manager.GetPeer().IsConnectedTo(first.Address());
        }));
    } // the facilitator goes away, telling its peers
    ASSERT_TRUE(PumpUntil({&server}, [&] { return Logged(log, "Connection lost to NAT facilitator, reconnecting."); }));
    EXPECT_FALSE(Logged(log, "A client which was not in the connected player list disconnected"));
    EXPECT_FALSE(server.Got("OnPlayerDisconnected"));

    Peer again;
    ASSERT_TRUE(again.Startup(8, port));
    again.SetMaximumIncomingConnections(8);
    bool joined = false;
    ASSERT_TRUE(PumpWith(
        {&server},
        [&] {
            while (auto packet = again.Receive())
                joined |= packet->data[0] == PeerNetwork::kNewIncomingConnection;
        },
        [&] { return joined; }));
}

namespace
{
BitStream Bytes(const std::vector<std::uint8_t>& bytes)
{
    BitStream stream;
    stream.WriteBytes(bytes.data(), bytes.size());
    return stream;
}
} // namespace

// A peer of the old protocol pings under identifier 1, with or without a time stamp: nothing to
// handle and nothing to report. A message nobody handles, sent after them, is still named.
TEST_F(NetworkConnectTest, InternalPingsAreIgnored)
{
    ScopedLogCapture log;
    Node server;
    const int port = StartServer(server, 4);
    Peer old;
    ASSERT_TRUE(old.Startup(2, 0));
    ASSERT_TRUE(old.Connect("127.0.0.1", static_cast<std::uint16_t>(port), ""));
    bool accepted = false;
    ASSERT_TRUE(PumpWith(
        {&server},
        [&] {
            while (auto packet = old.Receive())
                accepted |= packet->data[0] == PeerNetwork::kConnectionRequestAccepted;
        },
        [&] { return accepted; }));
    const std::vector<std::vector<std::uint8_t>> messages = {
        {kNetworkInternalPing},
        {kNetworkInternalPing, 0, 0, 0, 7},
        {kNetworkTimestamp, 0, 0, 0, 0, 0, 0, 0, 9, kNetworkInternalPing},
        {200}, // ordered behind the pings: once it is reported, they have been handled
    };
    for (const std::vector<std::uint8_t>& message : messages)
        ASSERT_TRUE(old.Send(Bytes(message), Reliability::ReliableOrdered, 0, Loopback(static_cast<std::uint16_t>(port)), false));
    ASSERT_TRUE(PumpWith(
        {&server}, [&] { while (old.Receive()) {} }, [&] { return log.Contains("Unhandled message 200 from"); }));
    EXPECT_EQ(log.Count("Unhandled message 1 from"), 0) << log.Text();
    EXPECT_EQ(log.Count("Unhandled message 27 from"), 0) << log.Text();
    EXPECT_TRUE(server.manager.IsServer());
    EXPECT_TRUE(server.manager.GetPeer().IsConnectedTo(Loopback(old.GetBoundPort())));
}

// A script may switch proxy support off while the proxy's connection is up: when that connection
// ends it is still the proxy's. A server loses no player over it; a client is told and stays a
// client with its player table.
TEST_F(NetworkConnectTest, TheProxysEndIsTheProxysWithProxySupportSwitchedOff)
{
    for (bool asServer : {true, false})
    {
        SCOPED_TRACE(asServer ? "server" : "client");
        ScopedLogCapture log;
        auto proxy = std::make_unique<FakeProxy>();
        proxy->admitClients = true;
        const SystemAddress proxyAddress = proxy->Address();
        Node node;
        node.manager.SetDebugLevel(2);
        node.manager.SetUseProxy(true);
        node.manager.SetProxyAddress(proxyAddress);
        if (asServer)
        {
            ASSERT_EQ(node.manager.InitializeServer(4, 0, false), 0);
            ASSERT_TRUE(PumpWith({&node}, [&] { proxy->Pump(); }, [&] { return node.Got("OnServerInitialized", -2); }));
        }
        else
        {
            ASSERT_EQ(node.manager.Connect("10.20.30.40", 25000, 0, ""), 0);
            ASSERT_TRUE(PumpWith({&node}, [&] { proxy->Pump(); }, [&] { return node.manager.IsClient(); }));
        }
        node.manager.SetUseProxy(false);
        proxy.reset(); // it goes away, telling its peers
        ASSERT_TRUE(PumpUntil({&node}, [&] { return !node.manager.GetPeer().IsConnectedTo(proxyAddress); }));
        Pump({&node}, 5); // handled in the frame that took it; later frames add nothing

        EXPECT_TRUE(log.Contains("Lost connection to proxy server at " + proxyAddress.ToString())) << log.Text();
        EXPECT_FALSE(log.Contains("A client which was not in the connected player list disconnected"));
        EXPECT_FALSE(log.Contains("The server has disconnected from the client"));
        if (asServer)
        {
            EXPECT_TRUE(node.manager.IsServer());
            EXPECT_FALSE(node.Got("OnPlayerDisconnected"));
            EXPECT_FALSE(node.Got("OnDisconnectedFromServer"));
        }
        else
        {
            EXPECT_TRUE(node.Got("OnDisconnectedFromServer", PeerNetwork::kDisconnectionNotification));
            EXPECT_TRUE(node.manager.IsClient());
            EXPECT_EQ(node.manager.GetConnectionCount(), 1);
        }
    }
}

// A proxy that refuses our password is named as the proxy, whether or not proxy support is still
// on when its answer comes.
TEST_F(NetworkConnectTest, AProxyRefusingThePasswordIsNamedAsTheProxy)
{
    for (bool supportKept : {true, false})
    {
        SCOPED_TRACE(supportKept ? "proxy support on" : "proxy support switched off");
        ScopedLogCapture log;
        FakeProxy proxy;
        proxy.peer.SetIncomingPassword("secret");
        Node client;
        client.manager.SetUseProxy(true);
        client.manager.SetProxyAddress(proxy.Address());
        client.manager.SetProxyPassword("wrong");
        ASSERT_EQ(client.manager.Connect("10.20.30.40", 25000, 0, ""), 0);
        client.manager.SetUseProxy(supportKept);
        ASSERT_TRUE(PumpWith({&client}, [&] { proxy.Pump(); }, [&] {
            return client.Got("OnFailedToConnect", PeerNetwork::kInvalidPassword);
        }));
        EXPECT_TRUE(log.Contains("The proxy server is using a password and has refused our connection")) << log.Text();
        EXPECT_FALSE(log.Contains("The remote system is using a password"));
    }
}

// Only a server asks the proxy for a relay: a client that is sent the proxy's answer does not
// take a relay port or call itself initialized; the message is reported as one nobody handles.
TEST_F(NetworkConnectTest, TheProxysRelayAnswerToAClientChangesNothing)
{
    ScopedLogCapture log;
    FakeProxy proxy;
    proxy.admitClients = true;
    Node client;
    client.manager.SetUseProxy(true);
    client.manager.SetProxyAddress(proxy.Address());
    ASSERT_EQ(client.manager.Connect("10.20.30.40", 25000, 0, ""), 0);
    ASSERT_TRUE(PumpWith({&client}, [&] { proxy.Pump(); }, [&] { return client.manager.IsClient(); }));
    BitStream answer;
    answer.Write(std::uint8_t{kNetworkProxyServerInit});
    answer.Write(std::uint32_t{1});
    answer.Write(std::uint16_t{40000});
    ASSERT_TRUE(proxy.peer.Send(answer, Reliability::ReliableOrdered, 0, proxy.lastSender, false));
    ASSERT_TRUE(proxy.peer.Send(Bytes({200}), Reliability::ReliableOrdered, 0, proxy.lastSender, false));
    ASSERT_TRUE(PumpWith({&client}, [&] { proxy.Pump(); }, [&] { return log.Contains("Unhandled message 200 from"); }));
    EXPECT_FALSE(client.Got("OnServerInitialized"));
    EXPECT_TRUE(log.Contains("Unhandled message 136 from " + proxy.Address().ToString())) << log.Text();
    EXPECT_TRUE(client.manager.IsClient());
    EXPECT_EQ(client.manager.GetConnectionCount(), 1);
}
