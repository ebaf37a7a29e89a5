/*
 * Runs real peers against each other over loopback UDP in one thread and checks what each of them
 * reports: connecting, refusals, closes, time-outs, pings, punch-through messages and forged
 * input. Nothing advances unless a test drains the peers' Receive, so almost every step is an
 * action followed by PumpUntil, which logs the packets per peer until the awaited one appears. To
 * show that something did not happen, a test usually sends a marker message after it, waits for
 * the marker and then looks through the log. Servers and clients start on port 0 and the chosen
 * port is read back, so tests do not compete for fixed ports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <enet/enet.h>

#include "External/PeerNetwork/Peer.h"
#include "External/PeerNetwork/Tests/PeerTestSupport.h"

using namespace PeerNetwork;
using namespace PeerNetwork::Testing;

TEST(Peer, ConnectsAndExchangesMessagesBothWays)
{
    Loopback net;
    Server server(4, "secret");
    auto client = StartClient();
    // Startup was given port 0, so a nonzero value here shows that the system's choice is
    // reported; the connects rely on it.
    ASSERT_NE(server.peer.GetBoundPort(), 0);
    ASSERT_TRUE(client->Connect("127.0.0.1", server.peer.GetBoundPort(), "secret"));
    ASSERT_TRUE(net.PumpUntil({&server.peer, client.get()}, [&] {
        return net.Got(client.get(), kConnectionRequestAccepted) && net.Got(&server.peer, kNewIncomingConnection);
    }));
    // The first packet on each side is the connection event itself, and it must already carry the
    // other side's guid.
    EXPECT_EQ(net.received[client.get()].front().guid, server.peer.GetGuid());
    EXPECT_EQ(net.received[&server.peer].front().guid, client->GetGuid());
    EXPECT_EQ(server.peer.NumberOfConnections(), 1);

    // One identifier byte, then the value: the reader has to take them back in the same order and
    // widths.
    BitStream toServer;
    toServer.Write(std::uint8_t{kFirstUserMessage});
    toServer.Write(std::uint32_t{1234});
    ASSERT_TRUE(client->Send(toServer, Reliability::ReliableOrdered, 0, ServerAddress(server.peer), false));
    ASSERT_TRUE(net.PumpUntil({&server.peer, client.get()}, [&] { return net.Got(&server.peer, kFirstUserMessage); }));
    // A reference into the log's vector: use it before the next PumpUntil, whose push_back may
    // move the elements.
    const Packet& message = net.received[&server.peer].back();
    BitStream in(message.data.data(), message.data.size());
    std::uint8_t id = 0;
    std::uint32_t value = 0;
    ASSERT_TRUE(in.Read(id) && in.Read(value));
    EXPECT_EQ(value, 1234u);
    EXPECT_EQ(message.guid, client->GetGuid());

    // A broadcast excluding nobody reaches the client, in order.
    for (std::uint32_t i = 0; i < 20; ++i)
    {
        // Twenty messages on channel 3 carry 0 to 19, so the receiver can check order and
        // completeness from the values alone.
        BitStream out;
        out.Write(std::uint8_t{kFirstUserMessage + 1});
        out.Write(i);
        server.peer.Send(out, Reliability::ReliableOrdered, 3, SystemAddress{}, true);
    }
    // The count is compared for equality: a duplicate arriving along with the last message would
    // make 21 and the wait would run out.
    ASSERT_TRUE(net.PumpUntil({&server.peer, client.get()},
                              [&] { return net.Count(client.get(), kFirstUserMessage + 1) == 20; }));
    std::uint32_t expected = 0;
    for (const Packet& p : net.received[client.get()])
    {
        // The log also holds the earlier acceptance, which carries no counter to read.
        if (p.data[0] != kFirstUserMessage + 1)
            continue;
        BitStream s(p.data.data(), p.data.size());
        std::uint8_t skip;
        std::uint32_t got = 99;
        ASSERT_TRUE(s.Read(skip) && s.Read(got));
        // expected moves only on messages of this kind, so a gap, swap or repeat shows as a
        // mismatch at that position.
        EXPECT_EQ(got, expected++);
    }
}

TEST(Peer, RefusesAWrongPasswordAndAFullServer)
{
    Loopback net;
    // One slot only: the wrong password must not use it up, or the first good client below would
    // be turned away.
    Server server(1, "right");
    auto wrong = StartClient();
    ASSERT_TRUE(wrong->Connect("127.0.0.1", server.peer.GetBoundPort(), "wrong"));
    ASSERT_TRUE(net.PumpUntil({&server.peer, wrong.get()}, [&] { return net.Got(wrong.get(), kInvalidPassword); }));
    EXPECT_FALSE(net.Got(&server.peer, kNewIncomingConnection));

    auto first = StartClient();
    auto second = StartClient();
    ASSERT_TRUE(first->Connect("127.0.0.1", server.peer.GetBoundPort(), "right"));
    ASSERT_TRUE(net.PumpUntil({&server.peer, first.get()}, [&] { return net.Got(first.get(), kConnectionRequestAccepted); }));
    ASSERT_TRUE(second->Connect("127.0.0.1", server.peer.GetBoundPort(), "right"));
    // The first client stays pumped and connected, so the slot is still taken when the second,
    // with the right password, asks.
    ASSERT_TRUE(net.PumpUntil({&server.peer, first.get(), second.get()},
                              [&] { return net.Got(second.get(), kNoFreeIncomingConnections); }));
    EXPECT_EQ(net.Count(&server.peer, kNewIncomingConnection), 1);
    EXPECT_EQ(server.peer.NumberOfConnections(), 1);
    // A refused client's link closing is not reported as a failure on top of the refusal.
    EXPECT_FALSE(net.Got(wrong.get(), kConnectionAttemptFailed));

    // Messages from a refused or never-accepted peer are never delivered to the server.
    BitStream sneak;
    sneak.Write(std::uint8_t{kFirstUserMessage});
    // With no accepted connection to that address, the send already fails on the client's side.
    EXPECT_FALSE(second->Send(sneak, Reliability::ReliableOrdered, 0, ServerAddress(server.peer), false));
}

TEST(Peer, ReportsACloseAndALostLink)
{
    Loopback net;
    Server server(2);
    auto leaving = StartClient();
    auto lost = StartClient();
    ASSERT_TRUE(leaving->Connect("127.0.0.1", server.peer.GetBoundPort(), ""));
    ASSERT_TRUE(lost->Connect("127.0.0.1", server.peer.GetBoundPort(), ""));
    ASSERT_TRUE(net.PumpUntil({&server.peer, leaving.get(), lost.get()},
                              [&] { return net.Count(&server.peer, kNewIncomingConnection) == 2; }));

    leaving->CloseConnection(ServerAddress(server.peer), true);
    ASSERT_TRUE(net.PumpUntil({&server.peer, leaving.get(), lost.get()},
                              [&] { return net.Got(&server.peer, kDisconnectionNotification); }));
    // An announced close and a lost link are separate events; this must be checked before the
    // second client is made to vanish.
    EXPECT_FALSE(net.Got(&server.peer, kConnectionLost));

    // The second client vanishes without a word; the server notices once its time-out passes.
    server.peer.SetTimeoutTime(300);
    lost->Shutdown(false);
    // A reliable message needs an acknowledgement, and the vanished client gives none, so ENet has
    // something to time out on.
    BitStream ping;
    ping.Write(std::uint8_t{kFirstUserMessage});
    server.peer.Send(ping, Reliability::ReliableOrdered, 0, SystemAddress{}, true);
    ASSERT_TRUE(net.PumpUntil({&server.peer}, [&] { return net.Got(&server.peer, kConnectionLost); }));
    // Zero covers both clients: the one that said goodbye and the one that timed out.
    EXPECT_EQ(server.peer.NumberOfConnections(), 0);
}

TEST(Peer, NobodyListeningFailsTheAttempt)
{
    Loopback net;
    // A port that was bound a moment ago and is free now: nothing answers there.
    std::uint16_t port = 0;
    {
        // The inner scope matters: the probe's destructor gives the port back before the client
        // tries it.
        Peer probe;
        ASSERT_TRUE(probe.Startup(1, 0));
        port = probe.GetBoundPort();
    }
    auto client = StartClient();
    client->SetTimeoutTime(300);
    ASSERT_TRUE(client->Connect("127.0.0.1", port, ""));
    ASSERT_TRUE(net.PumpUntil({client.get()}, [&] { return net.Got(client.get(), kConnectionAttemptFailed); }));
}

// A socket that takes the requests and never answers: the connect ends when its last attempt is
// over, 12 attempts of 500 ms after it started, however long ENet itself would go on.
TEST(Peer, AnUnansweredConnectFailsWhenItsLastAttemptIsOver)
{
    SilentSocket silent;
    ASSERT_NE(0, silent.port);
    const std::uint16_t port = silent.port;

    // lastMoment is attempts times 500 ms, less one: 12 * 500 - 1 = 5999 and 1 * 500 - 1 = 499.
    struct Case
    {
        int attempts;
        std::uint64_t lastMoment; // after the start: still connecting then, failed a millisecond later
    };
    for (const Case& c : {Case{12, 5999}, Case{1, 499}})
    {
        SCOPED_TRACE(c.attempts);
        // Set before the client starts, so the attempt begins at 1000. Being declared first, it is
        // also destroyed last, after the client that reads it.
        SteppedClock clock(1000);
        Loopback net;
        auto client = StartClient();
        // Ten minutes, far beyond the 6000 ms of the longest case, so the link's own time-out
        // cannot be what ends the attempt.
        client->SetTimeoutTime(600000);
        ASSERT_TRUE(client->Connect("127.0.0.1", port, "", c.attempts, 500));
        // For 12 attempts the clock stands at 1000, 3999 and 6999, with no failure yet; at 7000 it
        // must be there.
        for (std::uint64_t now : {std::uint64_t(1000), 1000 + c.lastMoment / 2, 1000 + c.lastMoment})
        {
            clock.Set(now);
            // Drained by hand once per step: PumpUntil would keep waiting for a packet, and here
            // none is expected.
            while (auto packet = client->Receive())
                net.received[client.get()].push_back(*packet);
            EXPECT_FALSE(net.Got(client.get(), kConnectionAttemptFailed)) << now;
        }
        clock.Set(1000 + c.lastMoment + 1);
        while (auto packet = client->Receive())
            net.received[client.get()].push_back(*packet);
        // Exactly one report, found in the first drain after the deadline.
        EXPECT_EQ(1, net.Count(client.get(), kConnectionAttemptFailed));
        EXPECT_EQ(0, client->NumberOfConnections());
    }
}

TEST(Peer, ABoundPortCannotBeTakenTwice)
{
    Peer first, second;
    ASSERT_TRUE(first.Startup(1, 0));
    // Here the port is asked for by number, and a failed Startup must leave the peer inactive.
    EXPECT_FALSE(second.Startup(1, first.GetBoundPort()));
    EXPECT_FALSE(second.IsActive());
}

TEST(Peer, AStrangerSendingGarbageIsNeverAccepted)
{
    // A raw ENet client that skips our handshake and sends cut and random control messages.
    Loopback net;
    Server server(2, "pw");
    Peer honest;
    ASSERT_TRUE(honest.Startup(1, 0));
    ASSERT_TRUE(honest.Connect("127.0.0.1", server.peer.GetBoundPort(), "pw"));

    ENetHost* raw = enet_host_create(nullptr, 1, 1 + Peer::kOrderingChannels, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = server.peer.GetBoundPort();
    ENetPeer* stranger = enet_host_connect(raw, &address, 1 + Peer::kOrderingChannels, 0);
    ASSERT_NE(stranger, nullptr);
    // Kept outside the lambda because ENet reports the connect once, perhaps many rounds before
    // the honest client is accepted.
    bool connected = false;
    ASSERT_TRUE(net.PumpUntil({&server.peer, &honest}, [&] {
        // The raw host is no Peer, so PumpUntil does not drive it; without this servicing its ENet
        // connect would not complete.
        ENetEvent event;
        while (enet_host_service(raw, &event, 0) > 0)
        {
            connected |= event.type == ENET_EVENT_TYPE_CONNECT;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
        return connected && net.Got(&honest, kConnectionRequestAccepted);
    }));
    // Seven messages, each sent on channels 0 and 1, make 14 packets; the first is empty, so
    // reading even an identifier has to be bounds-checked.
    const std::vector<std::vector<std::uint8_t>> garbage = {
        {}, {1}, {1, 0, 0}, {1, 0, 0, 0, 1, 200}, {2, 1, 2, 3, 4, 5, 6, 7, 8}, {3, 14}, {99, 1, 2}};
    for (const auto& bytes : garbage)
        for (enet_uint8 channel : {0, 1})
            enet_peer_send(stranger, channel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    // Sends the queued packets now rather than at the next service call, so they leave before the
    // marker is queued.
    enet_host_flush(raw);
    // The honest client's message, sent after the garbage, marks when the server has seen it all.
    BitStream marker;
    marker.Write(std::uint8_t{kFirstUserMessage});
    honest.Send(marker, Reliability::ReliableOrdered, 0, ServerAddress(server.peer), false);
    ASSERT_TRUE(net.PumpUntil({&server.peer, &honest}, [&] {
        ENetEvent event;
        while (enet_host_service(raw, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        return net.Got(&server.peer, kFirstUserMessage);
    }));
    // The stranger did connect at ENet's level, yet the one connection reported is the honest
    // client's.
    EXPECT_EQ(net.Count(&server.peer, kNewIncomingConnection), 1);
    for (const Packet& p : net.received[&server.peer])
        EXPECT_EQ(p.guid, honest.GetGuid());
    enet_host_destroy(raw);
}

TEST(Peer, AnOfflinePingIsAnsweredWithASendTimeByAnyStartedPeer)
{
    Loopback net;
    Server server(1);
    auto client = StartClient();
    Peer stopped;
    EXPECT_FALSE(stopped.Ping("127.0.0.1", server.peer.GetBoundPort()));
    EXPECT_FALSE(client->Ping(nullptr, server.peer.GetBoundPort()));

    // Datagrams that only look like ours (cut, or of a kind nobody sends) change nothing.
    const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(server.peer.GetBoundPort());
    const std::vector<std::vector<std::uint8_t>> strays = {
        {0xFF, 0xFF, 'D', 'R', 'P', 'N', 'G', 0x01},
        {0xFF, 0xFF, 'D', 'R', 'P', 'N', 'G', 0x01, 9, 0, 0, 0, 0, 0, 0, 0, 0},
        {0xFF, 0xFF, 'D', 'R', 'P', 'N', 'G', 0x01, 2, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& bytes : strays)
        ::sendto(raw, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(raw);

    ASSERT_TRUE(client->Ping("127.0.0.1", server.peer.GetBoundPort()));
    ASSERT_TRUE(net.PumpUntil({&server.peer, client.get()}, [&] { return net.Got(client.get(), kPong); }));
    const Packet& pong = net.received[client.get()].back();
    // One identifier byte and eight bytes for the send time.
    EXPECT_EQ(pong.data.size(), 9u);
    EXPECT_EQ(pong.systemAddress, ServerAddress(server.peer));
    // Neither the strays nor the answered ping shows up for the server's caller, and the ping
    // opens no connection.
    EXPECT_TRUE(net.received[&server.peer].empty());
    EXPECT_EQ(client->NumberOfConnections(), 0);
}

TEST(Peer, ACutPunchThroughMessageStartsNothing)
{
    Loopback net;
    Server facilitator(1);
    auto client = StartClient();
    client->SetNatPunchthrough(true);
    ASSERT_TRUE(client->Connect("127.0.0.1", facilitator.peer.GetBoundPort(), ""));
    ASSERT_TRUE(net.PumpUntil({&facilitator.peer, client.get()},
                              [&] { return net.Got(&facilitator.peer, kNewIncomingConnection); }));
    const SystemAddress to = net.received[&facilitator.peer].back().systemAddress;
    client->SetNatFacilitator(ServerAddress(facilitator.peer));
    // Three bytes in all: the identifier and a 16-bit number, with nothing after them.
    BitStream cut;
    cut.Write(std::uint8_t{kNatConnectAt});
    cut.Write(std::uint16_t{7});
    facilitator.peer.Send(cut, Reliability::ReliableOrdered, 0, to, false);
    // Same channel and reliable ordered, so once the marker arrives the cut message has already
    // been handled.
    BitStream marker;
    marker.Write(std::uint8_t{kFirstUserMessage});
    facilitator.peer.Send(marker, Reliability::ReliableOrdered, 0, to, false);
    ASSERT_TRUE(net.PumpUntil({&facilitator.peer, client.get()}, [&] { return net.Got(client.get(), kFirstUserMessage); }));
    EXPECT_FALSE(net.Got(client.get(), kNatConnectAt));
    EXPECT_FALSE(net.Got(client.get(), kNatPunchthroughFailed));
    EXPECT_FALSE(net.Got(client.get(), kNatPunchthroughSucceeded));
    // From anyone but the facilitator, or without the plug-in, the message is the caller's to see.
    client->SetNatFacilitator(SystemAddress{});
    facilitator.peer.Send(cut, Reliability::ReliableOrdered, 0, to, false);
    ASSERT_TRUE(net.PumpUntil({&facilitator.peer, client.get()}, [&] { return net.Got(client.get(), kNatConnectAt); }));
    // Without this the copy just received would satisfy the next wait at once.
    net.received[client.get()].clear();
    // The facilitator is set again so that the switched-off plug-in is the one difference from the
    // first case.
    client->SetNatFacilitator(ServerAddress(facilitator.peer));
    client->SetNatPunchthrough(false);
    facilitator.peer.Send(cut, Reliability::ReliableOrdered, 0, to, false);
    ASSERT_TRUE(net.PumpUntil({&facilitator.peer, client.get()}, [&] { return net.Got(client.get(), kNatConnectAt); }));
}

TEST(Peer, ARemoteMessageNeverPassesForALocalEvent)
{
    Loopback net;
    Server server(1);
    auto client = StartClient();
    ASSERT_TRUE(client->Connect("127.0.0.1", server.peer.GetBoundPort(), ""));
    ASSERT_TRUE(net.PumpUntil({&server.peer, client.get()}, [&] { return net.Got(client.get(), kConnectionRequestAccepted); }));
    const SystemAddress to = net.received[&server.peer].back().systemAddress;
    // to is a copy, so the log can go; emptying it lets the size check below count just what
    // follows.
    net.received.clear();
    // A close, a pong, a punch-through result, and an acceptance behind the timestamp marker.
    const std::vector<std::vector<std::uint8_t>> forged = {
        {kDisconnectionNotification}, {kPong, 0, 0, 0, 0, 0, 0, 0, 1}, {kNatPunchthroughSucceeded, 1},
        {27, 0, 0, 0, 0, 0, 0, 0, 1, kConnectionRequestAccepted}};
    for (const auto& bytes : forged)
    {
        BitStream stream;
        stream.WriteBytes(bytes.data(), bytes.size());
        server.peer.Send(stream, Reliability::ReliableOrdered, 0, to, false);
    }
    BitStream marker;
    marker.Write(std::uint8_t{kFirstUserMessage});
    server.peer.Send(marker, Reliability::ReliableOrdered, 0, to, false);
    ASSERT_TRUE(net.PumpUntil({&server.peer, client.get()}, [&] { return net.Got(client.get(), kFirstUserMessage); }));
    // All four forged messages came before the marker on the same channel, so a size of one means
    // none was delivered.
    ASSERT_EQ(net.received[client.get()].size(), 1u);
    // The forged close must not have been acted on either: the link still stands.
    EXPECT_TRUE(client->IsConnectedTo(ServerAddress(server.peer)));
}
