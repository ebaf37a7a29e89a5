/*
 * Drives hosts through a fake relay on loopback: one host registers a network with it, another
 * connects to that network by way of it, and both sides are checked through their events and the
 * relay's counters. Registration results come from a queue of their own, apart from the connection
 * and data events an endpoint collects, so the tests poll both. The flags on the relay select
 * silence, refusal or contradictory answers and are set before the host registers. The last tests
 * cover the byte budget, first on the regulator alone and then on a live relayed connection.
 */
#include <gtest/gtest.h>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Networking/Tests/TransportTestSupport.h"

using namespace ZUVE;
using namespace ZUVETest;

namespace
{
// Eight different bytes, so an id with bytes dropped or swapped on the way no longer matches.
constexpr uint64_t kNetwork = 0x0102030405060708ull;

struct RelayRig
{
    RelayRig()
    {
        // The pump captures this, so a RelayRig must stay where it was built: the pump of a copy
        // would still drive the relay of the first.
        rig.pumps.push_back([this] { relay.Pump(); });
    }
    // Popping consumes the event and the error is dropped, so a caller that needs the result after
    // the poll has to save it.
    NetworkEventType PopRelay(Endpoint& e)
    {
        uint8_t error = 0;
        return e.host.PopRelayHostData(&error);
    }
    Rig rig;
    FakeRelay relay;
};
} // namespace

TEST(NetworkingRelay, HostRegistersAndPeersConnectThroughTheRelay)
{
    RelayRig r;
    const ZUVEHostTopology topology = MakeTopology({kQosReliableType, kQosUnreliable});
    Endpoint& server = r.rig.Add(topology);
    Endpoint& client = r.rig.Add(topology);
    uint8_t error = 0;
    // Success here means just that registering has begun; the outcome arrives later as a relay
    // event.
    server.host.ConnectAsNetworkHost("127.0.0.1", r.relay.Port(), kNetwork, 11, 0, &error);
    ASSERT_EQ(kNetworkNoError, error);
    server.host.ConnectAsNetworkHost("127.0.0.1", r.relay.Port(), kNetwork, 11, 0, &error);
    EXPECT_EQ(kNetworkNoFreeResources, error); // already registering
    ASSERT_TRUE(r.rig.StepUntil([&] { return r.PopRelay(server) == kNetworkConnected; }));
    EXPECT_EQ(1, r.relay.hostRegistrations);

    const int id = client.host.ConnectToNetworkPeer("127.0.0.1", r.relay.Port(), 0, 0, kNetwork, 12, 0, 0, 0.0f, &error);
    ASSERT_NE(0, id);
    ASSERT_TRUE(r.rig.StepUntil(
        [&] { return client.Count(kNetworkConnected) == 1 && server.Count(kNetworkConnected) == 1; }, 2000, 20));
    EXPECT_EQ(1, r.relay.connectionRegistrations);
    // Read before any data is sent, while the connect is still the server's newest event.
    const int serverSide = server.events.back().connection;
    const Bytes hello = {1, 2, 3, 4};
    ASSERT_TRUE(client.host.Send(id, 0, hello.data(), 4, &error));
    ASSERT_TRUE(server.host.Send(serverSide, 1, hello.data(), 2, &error));
    ASSERT_TRUE(r.rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == 1 && client.Count(kNetworkDataReceived) == 1; }));
    EXPECT_EQ(hello, server.Data()[0]);
    EXPECT_EQ(Bytes(hello.begin(), hello.begin() + 2), client.Data()[0]);
    // The client was given no port but the relay's, so connection set-up passes through it as well
    // as the two messages.
    EXPECT_GT(r.relay.forwarded, 4);

    // Registered hosts keep the registration alive, and leave when asked.
    ASSERT_TRUE(r.rig.StepUntil([&] { return r.relay.keepAlives > 0; }, 2000, 20));
    // Leaving a finished registration reports no error at once, yet the host is out when the
    // disconnect event arrives.
    server.host.DisconnectNetworkHost(&error);
    EXPECT_EQ(kNetworkNoError, error);
    ASSERT_TRUE(r.rig.StepUntil([&] { return r.PopRelay(server) == kNetworkDisconnected; }));
    EXPECT_EQ(1, r.relay.leaves);
}

// With no answer at all, both sides must give up by themselves: the host through its relay event,
// the peer through an ordinary disconnect that carries a timeout.
TEST(NetworkingRelay, SilentRelayEndsAfterNineRegistrations)
{
    RelayRig r;
    r.relay.silent = true;
    const ZUVEHostTopology topology = MakeTopology({kQosUnreliable});
    Endpoint& host = r.rig.Add(topology);
    Endpoint& peer = r.rig.Add(topology);
    uint8_t error = 0;
    host.host.ConnectAsNetworkHost("127.0.0.1", r.relay.Port(), kNetwork, 1, 0, &error);
    const int id = peer.host.ConnectToNetworkPeer("127.0.0.1", r.relay.Port(), 0, 0, kNetwork, 2, 0, 0, 0.0f, &error);
    ASSERT_NE(0, id);
    NetworkEventType hostResult = kNetworkNoEvent;
    ASSERT_TRUE(r.rig.StepUntil(
        [&] {
            // Keeps the first event. The condition runs again while the peer is still trying, and
            // a further pop would overwrite the result with no event.
            if (hostResult == kNetworkNoEvent)
                hostResult = r.PopRelay(host);
            return hostResult != kNetworkNoEvent && peer.Count(kNetworkDisconnected) == 1;
        },
        5000, 100));
    EXPECT_EQ(kNetworkDisconnected, hostResult);
    EXPECT_EQ(9, r.relay.hostRegistrations);
    EXPECT_EQ(9, r.relay.connectionRegistrations);
    EXPECT_EQ(kNetworkTimedOut, peer.events.back().error);
}

// An answer that cannot be used ends the registration at once. The second case has result 0, so
// its failure can come from nothing but the differing node ids.
TEST(NetworkingRelay, RefusedAndMalformedAnswers)
{
    struct Case
    {
        const char* name;
        uint8_t result;
        bool split;
        const char* log;
    };
    const Case cases[] = {
        {"error code", 3, false, "Error: host connection request failed with error code {3}"},
        {"two different node ids", 0, true, "Error: host connection request failed host nodeid assignment"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        RelayRig r;
        r.relay.result = c.result;
        r.relay.splitHostIds = c.split;
        Endpoint& host = r.rig.Add(MakeTopology({kQosUnreliable}));
        uint8_t error = 0;
        host.host.ConnectAsNetworkHost("127.0.0.1", r.relay.Port(), kNetwork, 1, 0, &error);
        ASSERT_TRUE(r.rig.StepUntil([&] { return r.PopRelay(host) == kNetworkDisconnected; }));
        EXPECT_TRUE(log.Contains(c.log)) << log.Text();
        // One request went out: a bad answer is not retried, whereas silence is met with nine.
        EXPECT_EQ(1, r.relay.hostRegistrations);
    }
}

TEST(NetworkingRelay, LeavingWhileRegisteringAndTheRelaysNotice)
{
    RelayRig r;
    r.relay.silent = true;
    Endpoint& host = r.rig.Add(MakeTopology({kQosUnreliable}));
    uint8_t error = 0;
    host.host.ConnectAsNetworkHost("127.0.0.1", r.relay.Port(), kNetwork, 1, 0, &error);
    // The silent relay leaves the host in the middle of registering after this step.
    r.rig.Step();
    host.host.DisconnectNetworkHost(&error);
    EXPECT_EQ(kNetworkBadOperation, error); // still registering, but it ends all the same
    ASSERT_TRUE(r.rig.StepUntil([&] { return r.PopRelay(host) == kNetworkDisconnected; }));
    EXPECT_EQ(0, r.relay.leaves); // no node id was ever assigned

    // Registered, then dropped by the relay: a notice for another network changes nothing.
    r.relay.silent = false;
    // The same host may register again once its earlier attempt has ended.
    host.host.ConnectAsNetworkHost("127.0.0.1", r.relay.Port(), kNetwork, 1, 0, &error);
    ASSERT_TRUE(r.rig.StepUntil([&] { return r.PopRelay(host) == kNetworkConnected; }));
    ScopedLogCapture log;
    r.relay.SendNotice(kNetwork + 1);
    r.rig.Step();
    EXPECT_EQ(kNetworkNoEvent, r.PopRelay(host));
    // Proves that the notice arrived and was turned down; the missing event alone would also fit a
    // notice still on its way.
    EXPECT_TRUE(log.Contains("doesn't match host network"));
    r.relay.SendNotice(kNetwork);
    ASSERT_TRUE(r.rig.StepUntil([&] { return r.PopRelay(host) == kNetworkDisconnected; }));
}

TEST(NetworkingRelay, AnswersAndNoticesFromElsewhereAreIgnored)
{
    RelayRig r;
    const ZUVEHostTopology topology = MakeTopology({kQosReliableType});
    Endpoint& server = r.rig.Add(topology);
    Endpoint& client = r.rig.Add(topology);
    Endpoint& relayed = r.rig.Add(topology);
    LoopbackSocket stranger;
    // Builds a well-formed failure with a matching connection id, so the sender's address is all
    // that sets it apart from the relay's answer.
    const auto forgeAnswer = [&](uint16_t to, uint16_t connection) {
        RelayAnswer answer;
        answer.result = 3;
        answer.connectionId = connection;
        Bytes out;
        WriteRelayAnswer(out, answer);
        stranger.SendTo(out, to);
    };

    // A direct connection: a failed relay answer from anyone must not close it.
    const int id = r.rig.Connect(client, server);
    ASSERT_NE(0, id);
    const int serverSide = server.events.back().connection;
    forgeAnswer(server.Port(), static_cast<uint16_t>(serverSide));
    forgeAnswer(client.Port(), static_cast<uint16_t>(id));

    // A registered relay host: a notice from another address leaves it registered.
    uint8_t error = 0;
    relayed.host.ConnectAsNetworkHost("127.0.0.1", r.relay.Port(), kNetwork, 11, 0, &error);
    ASSERT_TRUE(r.rig.StepUntil([&] { return r.PopRelay(relayed) == kNetworkConnected; }));
    Bytes notice;
    WriteRelayNotice(notice, kNetwork);
    stranger.SendTo(notice, relayed.Port());
    // A relay connection: its failure may come only from the relay it goes through.
    const int peer = client.host.ConnectToNetworkPeer("127.0.0.1", r.relay.Port(), 0, 0, kNetwork, 12, 0, 0, 0.0f, &error);
    ASSERT_NE(0, peer);
    // Sent before the next step, so it is waiting while the relay connection is still being set
    // up.
    forgeAnswer(client.Port(), static_cast<uint16_t>(peer));
    // Two, because the direct connection to the server was the first.
    ASSERT_TRUE(r.rig.StepUntil([&] { return client.Count(kNetworkConnected) == 2; }, 2000, 20));

    const Bytes hello = {1, 2, 3};
    ASSERT_TRUE(client.host.Send(id, 0, hello.data(), 3, &error));
    ASSERT_TRUE(client.host.Send(peer, 0, hello.data(), 3, &error));
    // Delivery on both connections shows that they still work, which the zero disconnect counts
    // below could not show alone.
    ASSERT_TRUE(r.rig.StepUntil(
        [&] { return server.Count(kNetworkDataReceived) == 1 && relayed.Count(kNetworkDataReceived) == 1; }));
    EXPECT_EQ(0u, client.Count(kNetworkDisconnected));
    EXPECT_EQ(0u, server.Count(kNetworkDisconnected));
    EXPECT_EQ(kNetworkNoEvent, r.PopRelay(relayed));
    // The relay's own notice still ends the registration.
    r.relay.SendNotice(kNetwork);
    ASSERT_TRUE(r.rig.StepUntil([&] { return r.PopRelay(relayed) == kNetworkDisconnected; }));
}

TEST(NetworkingRelay, RegulatorLetsTokensBackAtItsRate)
{
    BandwidthRegulator regulator;
    EXPECT_TRUE(regulator.CanSend(0, 1000000)); // unset: no regulation
    regulator.Set(1000, 1000, 0.5f);
    EXPECT_EQ(1000u, regulator.Capacity()); // the factor is at least 1
    // The bucket starts full, and a granted send takes its bytes: after these 1000 not even 1 more
    // passes.
    EXPECT_TRUE(regulator.CanSend(1000, 1000));
    EXPECT_FALSE(regulator.CanSend(1000, 1));
    // 99 ms give back 99 bytes, one too few. The refusal must leave them in place for the next
    // call to build on.
    EXPECT_FALSE(regulator.CanSend(1099, 100));
    EXPECT_TRUE(regulator.CanSend(1100, 1)); // 99 + 1 ms at 1000 bytes a second
    // Far more than the 100 or so tokens left; the count stops at 0 instead of wrapping round.
    regulator.AddPacketOverhead(5000);
    EXPECT_EQ(0u, regulator.Tokens());
}

// A connection at a low rate whose regulator has run dry: the waiting message leaves once the
// rate has given back its length. Packets with nothing in them would eat the refill and keep it
// waiting for ever.
TEST(NetworkingRelay, AMessageHeldByTheRegulatorLeavesOnceItsTokensAreBack)
{
    RelayRig r;
    const ZUVEHostTopology topology = MakeTopology({kQosReliableType, kQosUnreliable});
    Endpoint& server = r.rig.Add(topology);
    Endpoint& client = r.rig.Add(topology);
    uint8_t error = 0;
    server.host.ConnectAsNetworkHost("127.0.0.1", r.relay.Port(), kNetwork, 11, 0, &error);
    ASSERT_TRUE(r.rig.StepUntil([&] { return r.PopRelay(server) == kNetworkConnected; }));
    // The last two arguments turn regulation on; the other tests pass zeros there.
    const int id = client.host.ConnectToNetworkPeer("127.0.0.1", r.relay.Port(), 0, 0, kNetwork, 12, 0, 1000, 1.0f, &error);
    ASSERT_NE(0, id);
    ASSERT_TRUE(r.rig.StepUntil(
        [&] { return client.Count(kNetworkConnected) == 1 && server.Count(kNetworkConnected) == 1; }, 2000, 20));

    // 1000 bytes a second with a bucket of 1000: this message and its packet take nearly all.
    const Bytes drain(980, 7);
    // Sent on the unreliable channel, so no resend draws on the tokens again.
    ASSERT_TRUE(client.host.Send(id, 1, drain.data(), static_cast<int>(drain.size()), &error));
    ASSERT_TRUE(r.rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == 1; }));
    const Bytes waiting(500, 9);
    ASSERT_TRUE(client.host.Send(id, 0, waiting.data(), static_cast<int>(waiting.size()), &error));
    // Still regulated: well before half a second has given back 500 bytes it has not left...
    EXPECT_FALSE(r.rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == 2; }, 60, 5));
    // ...and it has once a second and a half has.
    ASSERT_TRUE(r.rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == 2; }, 240, 5));
    EXPECT_EQ(waiting, server.Data()[1]);
}
