/*
 * Runs transport hosts over loopback sockets and checks the events, payloads and datagrams that
 * come out. Tests with two endpoints add them to a Rig, connect them and step the rig until the
 * expected event has been recorded. Where the wire matters, a LossProxy is created after the
 * server is added, because it needs the server's port, and before the client is added. Other tests
 * use RawPeer, often wrapped in RawSession, to build packets by hand, so that ids, orders and
 * lengths can be chosen freely. Helpers at the top make recognisable payloads and split logged
 * datagrams back into messages.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Networking/Tests/TransportTestSupport.h"

using namespace ZUVE;
using namespace ZUVETest;

namespace
{
// Byte i is seed + 7 * i modulo 256, so Pattern(3, 250) is 250, 1, 8. As 7 is odd, the values
// repeat only after 256 bytes. Pieces of 500 or 100 bytes put together in the wrong order
// therefore do not compare equal.
Bytes Pattern(size_t length, uint8_t seed)
{
    Bytes b(length);
    for (size_t i = 0; i < length; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// Returns the host's own result. The local error starts at 0 and is copied out on success as well
// as on failure, so a caller that reuses one variable does not read the code of an earlier send.
bool Send(Endpoint& e, int connection, int channel, const Bytes& data, uint8_t* errorOut = nullptr)
{
    uint8_t error = 0;
    const bool ok = e.host.Send(connection, channel, data.data(), static_cast<int>(data.size()), &error);
    if (errorOut != nullptr)
        *errorOut = error;
    return ok;
}

// The messages (channel, header-less payload) of every data packet in a proxy log.
struct WireMessage
{
    uint8_t channel;
    // Top bit of the length word: the body then holds several length-prefixed items instead of one
    // payload.
    bool combined;
    Bytes body; // behind the 3-byte channel/length header
};
// The caller passes headerSize because it depends on the channel list: 6 bytes without
// acknowledgement fields, more with them. A wrong size would make the walk start in the middle of
// a header and read payload as lengths.
std::vector<WireMessage> WireMessages(const std::vector<Bytes>& log, size_t headerSize)
{
    std::vector<WireMessage> out;
    for (const Bytes& d : log)
    {
        // A datagram that starts with connection id 0 is a system packet, with its type in byte 2,
        // and carries no messages.
        if (d.size() < headerSize || GetBE16(d.data()) == 0)
            continue;
        size_t o = headerSize;
        while (o + 3 <= d.size())
        {
            // The low 15 bits count the 3 header bytes too. A word of 0x8023 means a combined
            // message of 35 bytes, whose body is 32 bytes long.
            const uint16_t word = GetBE16(d.data() + o + 1);
            const size_t length = word & 0x7FFF;
            // A length of 0 would keep the offset in place and loop for ever, and one past the end
            // would read outside the datagram. The walk gives up on this datagram but keeps the
            // messages already found in it.
            if (length < 3 || o + length > d.size())
                break;
            out.push_back({d[o], (word & 0x8000) != 0, Bytes(d.begin() + o + 3, d.begin() + o + length)});
            o += length;
        }
    }
    return out;
}
} // namespace

// Sends one message at a time and waits for it, so events.back() is known to be the message just
// sent. This also keeps the state and sequenced channels from dropping anything as outdated.
TEST(NetworkingTransport, ConnectSendOnEveryChannelKindAndDisconnect)
{
    Rig rig;
    const ZUVEHostTopology topology =
        MakeTopology({kQosUnreliable, kQosReliableType, kQosReliableSequenced, kQosUnreliableSequenced,
                      kQosAllCostDelivery, kQosReliableFragmented, kQosUnreliableFragmented, kQosStateUpdateType,
                      kQosReliableStateUpdate});
    Endpoint& server = rig.Add(topology);
    Endpoint& client = rig.Add(topology);
    ASSERT_TRUE(server.opened && client.opened);
    const int id = rig.Connect(client, server);
    ASSERT_EQ(1u, client.Count(kNetworkConnected));
    ASSERT_EQ(1u, server.Count(kNetworkConnected));
    // The two sides hold their own ids for the same connection. The server's id is taken from its
    // connect event, the newest event at this point, and is needed to send back to the client.
    const int serverSide = server.events.back().connection;
    EXPECT_EQ(id, client.events.back().connection);

    for (int channel = 0; channel < 9; ++channel)
    {
        // Length and seed both follow the channel number: channel 0 gets 40 bytes from seed 0,
        // channel 8 gets 48 bytes from seed 8. A message mistaken for that of another channel
        // cannot compare equal.
        const Bytes payload = Pattern(40 + channel, static_cast<uint8_t>(channel));
        ASSERT_TRUE(Send(client, id, channel, payload)) << channel;
        ASSERT_TRUE(rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == size_t(channel + 1); }))
            << "channel " << channel;
        EXPECT_EQ(payload, server.events.back().data);
        EXPECT_EQ(channel, server.events.back().channel);
        EXPECT_EQ(serverSide, server.events.back().connection);
    }
    // And back the other way.
    ASSERT_TRUE(Send(server, serverSide, 1, Pattern(100, 9)));
    ASSERT_TRUE(rig.StepUntil([&] { return client.Count(kNetworkDataReceived) == 1; }));
    EXPECT_EQ(Pattern(100, 9), client.events.back().data);

    uint8_t error = 0;
    // Both sides record a disconnect event, the one that asked for it included. On the server it
    // carries no error, which sets an orderly close apart from a timeout or a bad message.
    ASSERT_TRUE(client.host.Disconnect(id, &error));
    ASSERT_TRUE(rig.StepUntil([&] { return server.Count(kNetworkDisconnected) == 1 && client.Count(kNetworkDisconnected) == 1; }));
    EXPECT_EQ(kNetworkNoError, server.events.back().error);
    // The freed slot serves the next connection.
    EXPECT_EQ(id, rig.Connect(client, server));
}

// Each refusal has its own error code, so the table checks the code and not just the failure. Rows
// that succeed are there to pin the limits from the accepted side.
TEST(NetworkingTransport, SendRefusals)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosUnreliable, kQosUnreliableFragmented});
    Endpoint& server = rig.Add(topology);
    Endpoint& client = rig.Add(topology);
    uint8_t error = 0;
    const int connecting = client.host.Connect("127.0.0.1", server.Port(), 0, &error);
    // Still connecting: no sends yet.
    EXPECT_FALSE(Send(client, connecting, 0, Bytes(10), &error));
    EXPECT_EQ(kNetworkBadConnectionId, error);
    rig.StepUntil([&] { return client.Count(kNetworkConnected) == 1; });
    struct Case
    {
        int connection;
        int channel;
        size_t length;
        NetworkError error;
    };
    // The longest payload an unfragmented channel takes: the packet size less the largest header.
    // The table sends exactly this many bytes and then one more, which must be refused.
    const size_t largest = topology.DefaultConfig.Profile.PacketSize - Host::kMaxHeaderSize;
    // Ids 0 and 9 name no connection. Channel 2 is the first index past a list of two channels.
    // The rows for channel 1 depend on the default fragment size of 500: 64000 / 500 is 128
    // fragments, the most a message may have.
    const Case cases[] = {
        {0, 0, 10, kNetworkBadConnectionId},
        {9, 0, 10, kNetworkBadConnectionId},
        {connecting, 2, 10, kNetworkBadChannelId},
        {connecting, 0, largest, kNetworkNoError},
        {connecting, 0, largest + 1, kNetworkMessageTooLong},
        {connecting, 1, 64000, kNetworkNoError},                 // 128 fragments of 500
        {connecting, 1, 64001, kNetworkNoFreeResources},         // 129 fragments
    };
    for (const Case& c : cases)
    {
        Send(client, c.connection, c.channel, Bytes(c.length, 1), &error);
        EXPECT_EQ(c.error, error) << c.connection << " " << c.channel << " " << c.length;
    }
    // Connection, channel and length are all valid here, so the refusal can only come from the
    // null data pointer.
    EXPECT_FALSE(client.host.Send(connecting, 0, nullptr, 4, &error));
    EXPECT_EQ(kNetworkBadOperation, error);
}

// The sender cuts the message by the fragment size and the receiver reports it once, as a single
// event. The proxy log shows the pieces in between, which neither endpoint reveals.
TEST(NetworkingTransport, FragmentsLeaveAsPiecesAndArriveWhole)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosUnreliableFragmented, kQosReliableFragmented});
    Endpoint& server = rig.Add(topology);
    rig.proxy.reset(new LossProxy(server.Port()));
    Endpoint& client = rig.Add(topology);
    const int id = rig.Connect(client, server);
    // Switched on only after the connection is up, so the message counts below cover just what
    // this test sends.
    rig.proxy->logging = true;
    const Bytes message = Pattern(1200, 3);
    ASSERT_TRUE(Send(client, id, 0, message));
    ASSERT_TRUE(rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == 1; }));
    EXPECT_EQ(message, server.events.back().data);
    // A reliable channel in the list gives the packets 32-bit acknowledgement fields.
    const std::vector<WireMessage> wire = WireMessages(rig.proxy->toServerLog, DataHeaderSize(1));
    ASSERT_EQ(3u, wire.size());
    // 1200 bytes cut at 500 leave a last piece of 200.
    const size_t sizes[] = {500, 500, 200};
    for (uint8_t i = 0; i < 3; ++i)
    {
        // The 3 extra bytes are the group, index and count fields that stand in front of each
        // piece, so the bodies are 503, 503 and 203 bytes long.
        EXPECT_EQ(sizes[i] + 3, wire[i].body.size());
        EXPECT_EQ(i, wire[i].body[1]);    // index
        EXPECT_EQ(3, wire[i].body[2]);    // count
        EXPECT_EQ(wire[0].body[0], wire[i].body[0]); // one group
    }
}

// Messages 255 apart reuse a group id while their seeds still differ: message 0 has seed 0 and
// message 255 has seed 255. A piece left over from an old group and joined to a new one would show
// up in the comparison.
TEST(NetworkingTransport, FragmentGroupsWrapFrom255To1)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosReliableFragmented}, 4, [](ZUVEConnectionConfig& c) {
        // With 100-byte fragments each 150-byte message becomes a piece of 100 and a piece of 50,
        // the smallest case that needs reassembly.
        c.Profile.FragmentSize = 100;
    });
    Endpoint& server = rig.Add(topology);
    Endpoint& client = rig.Add(topology);
    const int id = rig.Connect(client, server);
    // 300 messages of two fragments pass every group id, 255 and the wrap to 1 included.
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_TRUE(Send(client, id, 0, Pattern(150, static_cast<uint8_t>(i))));
        // Every tenth message waits for delivery, which keeps the number of messages in flight
        // small. The result is not checked here because the wait after the loop asserts the full
        // count.
        if (i % 10 == 9)
            rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == size_t(i + 1); });
    }
    ASSERT_TRUE(rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == 300; }));
    const std::vector<Bytes> got = server.Data();
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(Pattern(150, static_cast<uint8_t>(i)), got[i]) << i;
}

// The three sends happen with no step between them, so the later values replace the ones still
// waiting. Only the last one, eight bytes of 3, may be seen by the server or on the wire.
TEST(NetworkingTransport, StateChannelSendsOnlyTheNewest)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosStateUpdateType});
    Endpoint& server = rig.Add(topology);
    rig.proxy.reset(new LossProxy(server.Port()));
    Endpoint& client = rig.Add(topology);
    const int id = rig.Connect(client, server);
    rig.proxy->logging = true;
    for (uint8_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(Send(client, id, 0, Bytes(8, i)));
    ASSERT_TRUE(rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == 1; }));
    // Two more steps give an older value time to turn up, since the wait above ends as soon as the
    // first message arrives.
    rig.Step();
    rig.Step();
    EXPECT_EQ(1u, server.Count(kNetworkDataReceived));
    EXPECT_EQ(Bytes(8, 3), server.events.back().data);
    // The header is 6 bytes here, ending behind the session field, because the only channel is not
    // reliable and the packets need no acknowledgement fields.
    EXPECT_EQ(1u, WireMessages(rig.proxy->toServerLog, 6).size());
}

// The rest of the delivery rules need packets the transport would not send in that order: a raw
// peer speaks the wire by hand.
struct RawSession
{
    // Does the whole handshake, so a test starts with a live connection. If no connect event came,
    // connection stays 0, which is why tests check it before they go on. The events are cleared at
    // the end so that later counts and FirstBytes() cover only what the test itself sends.
    explicit RawSession(std::initializer_list<uint8_t> channels) : topology(MakeTopology(channels))
    {
        host = &rig.Add(topology);
        // Read from the HostTopology built on the same settings, because the peer's packets need
        // the header layout the host expects for this channel list.
        ackType = HostTopology(topology).DefaultConfig.Profile.AckType;
        peerId = peer.Connect(rig, *host, HostTopology(topology).DefaultConfig.ConfigChecksum);
        if (host->Count(kNetworkConnected) == 1)
            connection = host->events.back().connection;
        host->events.clear();
    }
    // Wraps the messages in one data packet with the next packet id and steps once, so the host
    // handles it before the following call. To send two packets within one step, tests call
    // peer.Send() themselves.
    void Send(const Bytes& messages)
    {
        peer.Send(peer.DataPacket(messages, ackType));
        rig.Step();
    }
    // Tests put a number in the first payload byte, so this reads as the list of messages
    // delivered, in order. An empty message shows as 0.
    std::vector<uint8_t> FirstBytes() const
    {
        std::vector<uint8_t> out;
        for (const Bytes& b : host->Data())
            out.push_back(b.empty() ? 0 : b[0]);
        return out;
    }
    // Steps once more to let the close come through. The disconnect must be the only one and also
    // the newest event, so anything reported after it makes this false.
    bool ClosedWith(NetworkError error)
    {
        rig.Step();
        return host->Count(kNetworkDisconnected) == 1 && host->events.back().error == error;
    }

    // Being declared first, it is destroyed last and outlives the peer that was connected through
    // it.
    Rig rig;
    ZUVEHostTopology topology;
    // Not owned: it points at the endpoint that rig.Add() returned.
    Endpoint* host = nullptr;
    RawPeer peer;
    uint32_t ackType = 0;
    uint16_t peerId = 0;
    // The host's id for this connection, or 0 if the handshake did not complete.
    int connection = 0;
};

// Each number is sent both as the sequence byte and as the payload, so the result shows which
// sequence numbers passed. After 7 the late 6 is dropped, and after 2 the late 1. The jump from 5
// to 7 holds nothing up, as these channels do not wait for a gap to fill.
TEST(NetworkingTransportRaw, SequencedAndStateChannelsDropOlderNumbers)
{
    {
        RawSession s({kQosUnreliableSequenced});
        ASSERT_NE(0, s.connection);
        for (uint8_t n : {5, 7, 6})
            s.Send(Message(0, {n}, {n}));
        EXPECT_EQ((std::vector<uint8_t>{5, 7}), s.FirstBytes());
    }
    {
        RawSession s({kQosStateUpdateType});
        ASSERT_NE(0, s.connection);
        for (uint8_t n : {2, 1, 3})
            s.Send(Message(0, {n}, {n}));
        EXPECT_EQ((std::vector<uint8_t>{2, 3}), s.FirstBytes());
    }
}

TEST(NetworkingTransportRaw, ReliableSequencedHoldsEarlyArrivalsUntilTheGapFills)
{
    RawSession s({kQosReliableSequenced});
    ASSERT_NE(0, s.connection);
    // The fields in front of the payload are a big-endian reliable id of 2 bytes and then the
    // sequence byte. The payload repeats the sequence so that FirstBytes() can show the order.
    auto reliable = [](uint16_t id, uint8_t sequence) {
        Bytes extra(3);
        PutBE16(extra.data(), id);
        extra[2] = sequence;
        return Message(0, extra, {sequence});
    };
    s.Send(reliable(1, 1));
    // 3 and 4 arrive while 2 is missing. They are accepted but kept back, so only 1 has been
    // delivered so far.
    s.Send(reliable(3, 3));
    s.Send(reliable(4, 4));
    EXPECT_EQ((std::vector<uint8_t>{1}), s.FirstBytes());
    // Filling the gap releases 2 and the two messages held behind it, all within this one step.
    s.Send(reliable(2, 2));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), s.FirstBytes());
    // The same reliable id again is a duplicate.
    s.Send(reliable(4, 4));
    EXPECT_EQ(4u, s.host->Data().size());
}

// There is no fixed first sequence number. The first arrival, here 2, sets the start, so the 1
// that follows counts as already past and is not delivered, nor does 2 wait for it.
TEST(NetworkingTransportRaw, FirstArrivalStartsTheSequencedRing)
{
    RawSession s({kQosReliableSequenced});
    ASSERT_NE(0, s.connection);
    auto reliable = [](uint16_t id, uint8_t sequence) {
        Bytes extra(3);
        PutBE16(extra.data(), id);
        extra[2] = sequence;
        return Message(0, extra, {sequence});
    };
    s.Send(reliable(2, 2));
    s.Send(reliable(1, 1));
    EXPECT_EQ((std::vector<uint8_t>{2}), s.FirstBytes());
}

TEST(NetworkingTransportRaw, CombinedItemsAreReadOneByOne)
{
    RawSession s({kQosReliableType});
    ASSERT_NE(0, s.connection);
    Bytes extra(2);
    PutBE16(extra.data(), 1);
    // Behind the reliable id 1 come two items, each with a 1-byte length: 3 and "abc", then 4 and
    // "defg". The last argument sets the combined flag, without which the prefixes would be read
    // as payload.
    s.Send(Message(0, extra, {3, 'a', 'b', 'c', 4, 'd', 'e', 'f', 'g'}, true));
    const std::vector<Bytes> got = s.host->Data();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ((Bytes{'a', 'b', 'c'}), got[0]);
    EXPECT_EQ((Bytes{'d', 'e', 'f', 'g'}), got[1]);
}

// A message whose framing cannot be followed closes the connection instead of being skipped, since
// the start of the next message is no longer known. Each row therefore needs a session of its own.
TEST(NetworkingTransportRaw, MalformedPacketsCloseWithBadMessage)
{
    struct Case
    {
        const char* name;
        Bytes messages;
    };
    // The bytes are channel, big-endian length, then payload. Length 2 is less than the 3-byte
    // header, and 0x20 claims 32 bytes where 6 are present. In the last row a whole message of 4
    // bytes is followed by a single 9, too little for another header.
    const Case cases[] = {
        {"length 0", {0, 0x00, 0x00, 1, 2, 3}},
        {"length below its header", {0, 0x00, 0x02, 1, 2, 3}},
        {"length past the packet", {0, 0x00, 0x20, 1, 2, 3}},
        {"channel that does not exist", {5, 0x00, 0x04, 1}},
        {"ends one byte short", {0, 0x00, 0x04, 1, 9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RawSession s({kQosUnreliable});
        ASSERT_NE(0, s.connection);
        s.Send(c.messages);
        EXPECT_TRUE(s.ClosedWith(kNetworkBadMessage));
    }
}

// A ping for a live connection with the right session but not 27 bytes long is reported and
// dropped; one of the wrong session is the session's warning. The connection lives on.
TEST(NetworkingTransportRaw, PingsOfAnotherLengthAreReportedAsMalformed)
{
    ScopedLogCapture log;
    RawSession s({kQosUnreliable});
    ASSERT_NE(0, s.connection);
    struct Case
    {
        size_t length;
        uint16_t session;
        const char* expected;
    };
    // The last row is wrong in both length and session. It expects the session's warning, so the
    // session has to be checked before the length.
    const Case cases[] = {
        {12, RawPeer::kSession, "Warning: malformed ping received"},
        {26, RawPeer::kSession, "Warning: malformed ping received"},
        {28, RawPeer::kSession, "Warning: malformed ping received"},
        {12, RawPeer::kSession + 1, "Warning: received system packet belongs to wrong session"},
    };
    uint16_t packetId = 900;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        Bytes ping(c.length, 0);
        // The first two bytes stay 0, which marks a system packet, and the type follows. Behind it
        // come packet id, session, sender's connection id and receiver's connection id. The
        // session is the one little-endian field among them.
        ping[2] = 4;
        PutBE16(ping.data() + 3, packetId++);
        PutLE16(ping.data() + 5, c.session);
        PutBE16(ping.data() + 7, RawPeer::kConnectionId);
        PutBE16(ping.data() + 9, s.peer.hostConnectionId);
        // Three rows expect the same text, so a row is done only when the count rises above what
        // earlier rows left.
        const int before = log.Count(c.expected);
        s.peer.Send(ping);
        ASSERT_TRUE(s.rig.StepUntil([&] { return log.Count(c.expected) > before; }, 50)) << log.Text();
    }
    // Exactly three: the ping of the wrong session must not have been counted as malformed as
    // well.
    EXPECT_EQ(log.Count("Warning: malformed ping received"), 3);
    s.Send(Message(0, {}, {7}));
    EXPECT_EQ((std::vector<uint8_t>{7}), s.FirstBytes());
    EXPECT_EQ(0u, s.host->Count(kNetworkDisconnected));
}

// A connect request that names a connection is held to it: naming a free slot it is dropped
// silently, naming a live connection from another session with the session's warning. Either way
// the host takes no slot for it: the first answer the crafting socket hears is to the plain
// request it sent afterwards (the ping carries the requester's session at offset 25).
TEST(NetworkingTransportRaw, ConnectRequestsNamingAConnectionAreHeldToIt)
{
    ScopedLogCapture log;
    RawSession s({kQosUnreliable});
    ASSERT_NE(0, s.connection);
    struct Case
    {
        const char* name;
        uint16_t receiver;
        uint16_t session;
        int warnings;
    };
    // The session has one connection, so the id after it is free. The second row names the live
    // connection itself with a session that is not its own.
    const Case cases[] = {
        {"a free slot", uint16_t(s.peer.hostConnectionId + 1), 0x2468, 0},
        {"another session", s.peer.hostConnectionId, 0x2468, 1},
    };
    const uint32_t checksum = HostTopology(s.topology).DefaultConfig.ConfigChecksum;
    const char* const warning = "Warning: received system packet belongs to wrong session";
    uint16_t plainSession = 0x3000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = log.Count(warning);
        // A new socket for each row, so an answer meant for the previous row cannot be read here.
        LoopbackSocket crafter;
        auto request = [&](uint16_t receiver, uint16_t session, uint16_t packetId) {
            ZUVE::ConnectRequest r;
            r.packetId = packetId;
            r.session = session;
            r.senderConnectionId = 5;
            r.receiverConnectionId = receiver;
            r.configChecksum = checksum;
            Bytes out;
            ZUVE::WriteConnectRequest(out, r);
            crafter.SendTo(out, s.host->Port());
        };
        request(c.receiver, c.session, 1);
        // Both requests are sent before the rig is stepped. In the first row the plain one uses
        // session 0x3001: had the crafted request been answered first, the ping would carry 0x2468
        // instead.
        request(0, ++plainSession, 2);
        Bytes reply;
        ASSERT_TRUE(s.rig.StepUntil([&] { return crafter.Receive(reply); }, 200));
        ZUVE::PingPacket ping;
        ASSERT_TRUE(ZUVE::ReadPing(reply.data(), reply.size(), ping));
        EXPECT_EQ(plainSession, ping.receiverSession);
        // Compared as a difference, because the capture also holds the warnings of earlier rows.
        EXPECT_EQ(c.warnings, log.Count(warning) - before);
    }
    // The connection the crafted requests named lives on.
    s.Send(Message(0, {}, {9}));
    EXPECT_EQ((std::vector<uint8_t>{9}), s.FirstBytes());
}

// A request is recognised by its sender and session, so a repeat gets the same connection id and
// host session again. Three identical requests meet a host with two slots: if each took a new one,
// the client at the end could not connect.
TEST(NetworkingTransportRaw, RepeatedConnectRequestIsAnsweredFromItsSlot)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosUnreliable}, 2);
    Endpoint& server = rig.Add(topology);
    Endpoint& client = rig.Add(topology);
    LoopbackSocket crafter;
    ZUVE::ConnectRequest r;
    r.packetId = 1;
    r.session = 0x4321;
    r.senderConnectionId = 3;
    r.configChecksum = HostTopology(topology).DefaultConfig.ConfigChecksum;
    Bytes request;
    ZUVE::WriteConnectRequest(request, r);
    std::vector<ZUVE::PingPacket> answers;
    // The answer to the first request is lost to the peer, which sends the same request again.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        crafter.SendTo(request, server.Port());
        Bytes reply;
        ASSERT_TRUE(rig.StepUntil([&] { return crafter.Receive(reply); }, 200));
        ZUVE::PingPacket ping;
        ASSERT_TRUE(ZUVE::ReadPing(reply.data(), reply.size(), ping));
        answers.push_back(ping);
    }
    for (const ZUVE::PingPacket& ping : answers)
    {
        EXPECT_EQ(answers[0].senderConnectionId, ping.senderConnectionId);
        EXPECT_EQ(answers[0].session, ping.session);
        EXPECT_EQ(r.session, ping.receiverSession);
    }
    // The host's second slot is still free for another peer.
    uint8_t error = 0;
    ASSERT_NE(0, client.host.Connect("127.0.0.1", server.Port(), 0, &error));
    ASSERT_TRUE(rig.StepUntil([&] { return client.Count(kNetworkConnected) == 1; }, 400));
}

TEST(NetworkingTransportRaw, ShortAcknowledgementFieldsClose)
{
    RawSession s({kQosReliableType});
    ASSERT_NE(0, s.connection);
    Bytes packet = s.peer.DataPacket({}, 1);
    // What is left still holds the first 6 bytes with connection, packet id and session. The host
    // can match the packet to the live connection, and that connection is the one it closes.
    packet.resize(8); // AckType 1 needs 12 bytes of header
    s.peer.Send(packet);
    EXPECT_TRUE(s.ClosedWith(kNetworkBadMessage));
}

// Bad fragment fields cost only the fragment. Unlike bad framing they leave the connection open,
// because the message length still tells where the next message starts.
TEST(NetworkingTransportRaw, FragmentFieldsOutsideTheGroupAreDropped)
{
    RawSession s({kQosUnreliableFragmented});
    ASSERT_NE(0, s.connection);
    struct Case
    {
        uint8_t group, index, count;
    };
    // Index at or past the count, a count of 0 or above 128, a count that changes in a group.
    const Case bad[] = {{7, 2, 2}, {7, 200, 255}, {8, 0, 0}, {9, 0, 129}};
    for (const Case& c : bad)
        s.Send(Message(0, {c.group, c.index, c.count}, {1, 2}));
    // Group 10 opens with a count of 2. The piece claiming a count of 3 is ignored without
    // spoiling the group, so the proper second piece still completes it as the bytes 1, 2.
    s.Send(Message(0, {10, 0, 2}, {1}));
    s.Send(Message(0, {10, 1, 3}, {2})); // count changed mid-group
    EXPECT_TRUE(s.host->Data().empty());
    s.Send(Message(0, {10, 1, 2}, {2}));
    ASSERT_EQ(1u, s.host->Data().size());
    EXPECT_EQ((Bytes{1, 2}), s.host->Data()[0]);
    EXPECT_EQ(0u, s.host->Count(kNetworkDisconnected));
}

TEST(NetworkingTransportRaw, ReplaysAreDroppedAndGapsCountAsLost)
{
    RawSession s({kQosUnreliable});
    ASSERT_NE(0, s.connection);
    // The packet id is given when the packet is built, so sending these same bytes later repeats
    // the id. Messages on this unreliable channel have no ids of their own, so only the packet id
    // can reveal the copy.
    const Bytes first = s.peer.DataPacket(Message(0, {}, {1}));
    s.peer.Send(first);
    s.Send(Message(0, {}, {2}));
    s.peer.Send(first); // an id behind the newest that has been seen
    s.rig.Step();
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), s.FirstBytes());
    // A duplicate of the newest packet is a replay too: its message is not delivered twice.
    const Bytes newest = s.peer.DataPacket(Message(0, {}, {7}));
    s.peer.Send(newest);
    s.peer.Send(newest);
    s.rig.Step();
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 7}), s.FirstBytes());
    // Skipping four packet ids counts four lost packets.
    for (int i = 0; i < 4; ++i)
        s.peer.DataPacket({});
    // The loop above built four packets without sending them, which used up their ids. This one is
    // five ahead of the newest id seen, so it is delivered and the four ids between count as lost.
    s.Send(Message(0, {}, {3}));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 7, 3}), s.FirstBytes());
    uint8_t error = 0;
    // Exactly four, so the replayed packets above did not add to the number.
    EXPECT_EQ(4u, s.host->host.GetNetworkLostPacketNum(s.connection, &error));
    EXPECT_EQ(kNetworkNoError, error);
}

// The peer finishes the handshake with a data packet that already carries a message. That packet
// has to do both jobs: raise the connect event and deliver its message. Its id must also be
// remembered, or the copy sent afterwards would deliver the message again.
TEST(NetworkingTransportRaw, DataPacketCompletesAnAcceptedConnectionOnce)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosUnreliable});
    Endpoint& host = rig.Add(topology);
    RawPeer peer;
    const Bytes first = Message(0, {}, {42});
    ASSERT_NE(0, peer.Connect(rig, host, HostTopology(topology).DefaultConfig.ConfigChecksum, kLibraryVersion, &first));
    ASSERT_EQ(1u, host.Count(kNetworkConnected));
    rig.Step();
    ASSERT_EQ(1u, host.Data().size()); // the completing packet's message is delivered
    peer.Send(peer.firstPacket);       // and its copy is a replay
    rig.Step();
    rig.Step();
    EXPECT_EQ(1u, host.Data().size());
}

TEST(NetworkingTransportRaw, VersionAndConfigurationMismatchAreRefused)
{
    struct Case
    {
        uint32_t version;
        bool sameChecksum;
        uint8_t reason;
    };
    // The last row has both faults and expects the configuration reason, so the checksum is
    // compared before the version.
    const Case cases[] = {{0x00010002, true, kDisconnectVersionMismatch},
                          {kLibraryVersion, false, kDisconnectConfigMismatch},
                          {0x00010002, false, kDisconnectConfigMismatch}};
    for (const Case& c : cases)
    {
        Rig rig;
        const ZUVEHostTopology topology = MakeTopology({kQosUnreliable});
        Endpoint& host = rig.Add(topology);
        RawPeer peer;
        const uint32_t checksum = HostTopology(topology).DefaultConfig.ConfigChecksum;
        EXPECT_EQ(0, peer.Connect(rig, host, c.sameChecksum ? checksum : checksum + 1, c.version));
        // The refusal is a 16-byte disconnect packet: type at offset 2, session at 5, the
        // requester's own connection id at 9 and the reason in the last byte. The session is 0,
        // while the connection id lets the requester match the refusal to its attempt.
        ASSERT_EQ(16u, peer.last.size());
        EXPECT_EQ(kDisconnect, peer.last[2]);
        EXPECT_EQ(RawPeer::kConnectionId, GetBE16(peer.last.data() + 9));
        EXPECT_EQ(0, GetLE16(peer.last.data() + 5));
        EXPECT_EQ(c.reason, peer.last[15]);
    }
    // Between two hosts the connecting side hears it as its disconnect event.
    Rig rig;
    // The two channel lists differ, which gives the hosts different configuration checksums.
    Endpoint& server = rig.Add(MakeTopology({kQosUnreliable}));
    Endpoint& client = rig.Add(MakeTopology({kQosReliableType}));
    uint8_t error = 0;
    client.host.Connect("127.0.0.1", server.Port(), 0, &error);
    ASSERT_TRUE(rig.StepUntil([&] { return client.Count(kNetworkDisconnected) == 1; }));
    EXPECT_EQ(kNetworkConfigMismatch, client.events.back().error);
    // The refused side records nothing: no connection was made, so the application there hears
    // neither a connect nor a disconnect.
    EXPECT_EQ(0u, server.events.size());
}

// The silent socket holds an open port but never answers, so each datagram it receives is one more
// attempt by the client. The attempt ends with a timeout event that carries the id Connect()
// returned, though no connect event came before it.
TEST(NetworkingTransport, UnansweredConnectGivesUpAfterNineRequests)
{
    Rig rig;
    Endpoint& client = rig.Add(MakeTopology({kQosUnreliable}));
    LoopbackSocket silent;
    uint8_t error = 0;
    const int id = client.host.Connect("127.0.0.1", silent.Port(), 0, &error);
    ASSERT_NE(0, id);
    int requests = 0;
    Bytes datagram;
    ASSERT_TRUE(rig.StepUntil(
        [&] {
            // Empties the socket before looking for the disconnect, so a request sent in the same
            // step as the final event is still counted.
            while (silent.Receive(datagram))
            {
                EXPECT_EQ(19u, datagram.size());
                EXPECT_EQ(kConnectRequest, datagram[2]);
                ++requests;
            }
            return client.Count(kNetworkDisconnected) == 1;
        },
        10000, 50));
    EXPECT_EQ(9, requests);
    EXPECT_EQ(kNetworkTimedOut, client.events.back().error);
    EXPECT_EQ(id, client.events.back().connection);
}

TEST(NetworkingTransport, SilentPeerTimesOut)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosUnreliable});
    Endpoint& host = rig.Add(topology);
    RawPeer peer;
    ASSERT_NE(0, peer.Connect(rig, host, HostTopology(topology).DefaultConfig.ConfigChecksum));
    // The peer says nothing more: the first ping timer after DisconnectTimeout closes it.
    ASSERT_TRUE(rig.StepUntil([&] { return host.Count(kNetworkDisconnected) == 1; }, 10000, 10));
    EXPECT_EQ(kNetworkTimedOut, host.events.back().error);
    // Only a lower bound: the close comes with a ping timer, which may fire later than the timeout
    // itself.
    EXPECT_GE(rig.clock.now.load(), 100000u + topology.DefaultConfig.Profile.DisconnectTimeout);
}

TEST(NetworkingTransport, SendIntervalFollowsThePeersDropRates)
{
    ZUVEConnectionProfile profile;
    profile.NetworkDropThreshold = 5;
    profile.MinUpdateTimeout = 10;
    // Begins at MinUpdateTimeout and feeds each result back in, with a network drop rate of 6
    // against a threshold of 5. One point above the threshold is enough to make the interval grow.
    std::vector<uint32_t> grown{10};
    for (int i = 0; i < 9; ++i)
        grown.push_back(NextSendInterval(grown.back(), 0, 6, profile));
    // The values fit growth by an eighth, rounded down: 15 gains 1 and becomes 16, 16 gains 2 and
    // becomes 18. An eighth of 7 would round down to 0 and the interval would never grow, but the
    // next check expects 7 to double to 14.
    EXPECT_EQ((std::vector<uint32_t>{10, 11, 12, 13, 14, 15, 16, 18, 20, 22}), grown);
    EXPECT_EQ(14u, NextSendInterval(7, 0, 6, profile));
    EXPECT_EQ(14u, NextSendInterval(7, 6, 0, profile)); // the overflow rate counts the same
    EXPECT_EQ(19u, NextSendInterval(22, 5, 5, profile)); // at the thresholds it shrinks
    EXPECT_EQ(10u, NextSendInterval(11, 0, 0, profile)); // but not below MinUpdateTimeout
}

// The three sends happen without a step between them, so they wait together and leave as a single
// combined message. The server still reports three events, in order, and the proxy log shows the
// one message that carried them.
TEST(NetworkingTransport, CombinesSmallReliableMessages)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosReliableType});
    Endpoint& server = rig.Add(topology);
    rig.proxy.reset(new LossProxy(server.Port()));
    Endpoint& client = rig.Add(topology);
    const int id = rig.Connect(client, server);
    rig.proxy->logging = true;
    for (uint8_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(Send(client, id, 0, Bytes(10, i)));
    ASSERT_TRUE(rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == 3; }));
    const std::vector<Bytes> got = server.Data();
    for (uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(Bytes(10, i + 1), got[i]);
    const std::vector<WireMessage> wire = WireMessages(rig.proxy->toServerLog, DataHeaderSize(1));
    ASSERT_EQ(1u, wire.size());
    EXPECT_TRUE(wire[0].combined);
    // Each item takes 1 + 10 = 11 bytes, so the body is 2 + 33 = 35 bytes long.
    EXPECT_EQ(2u + 3 * 11, wire[0].body.size()); // reliable id, then three 1-byte prefixes and items
}

TEST(NetworkingTransport, ItemsTooLongForTheCombinedPrefixArriveWhole)
{
    // The default combined size gives a 1-byte item prefix: a following 300-byte message can not
    // be an item, and 255 bytes still can.
    const size_t lengths[] = {300, 256, 255};
    for (size_t second : lengths)
    {
        SCOPED_TRACE(second);
        Rig rig;
        const ZUVEHostTopology topology = MakeTopology({kQosReliableType});
        Endpoint& server = rig.Add(topology);
        rig.proxy.reset(new LossProxy(server.Port()));
        Endpoint& client = rig.Add(topology);
        const int id = rig.Connect(client, server);
        const Bytes small = Pattern(10, 3), large = Pattern(second, 11);
        // The small messages on both sides give the sender something to combine before and after
        // the long one. The long one must neither overtake them nor have its length cut to a byte:
        // 300 would become 44 and 256 would become 0. Only content and order are checked, not how
        // the messages were packed.
        ASSERT_TRUE(Send(client, id, 0, small));
        ASSERT_TRUE(Send(client, id, 0, large));
        ASSERT_TRUE(Send(client, id, 0, small));
        ASSERT_TRUE(rig.StepUntil([&] { return server.Count(kNetworkDataReceived) == 3; }));
        const std::vector<Bytes> got = server.Data();
        ASSERT_EQ(3u, got.size());
        EXPECT_EQ(small, got[0]);
        EXPECT_EQ(large, got[1]);
        EXPECT_EQ(small, got[2]);
    }
}

// The channel has to hide loss, reordering and duplication in both directions, as acknowledgements
// pass through the same proxy. With each message carrying its own number, one pass over the result
// proves that none is missing, repeated or out of place.
TEST(NetworkingTransport, TenThousandReliableMessagesInOrderOverALossyLink)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosReliableSequenced}, 4, [](ZUVEConnectionConfig& c) {
        // A fifth of the datagrams are lost on purpose: keep the send interval from backing off.
        c.Profile.NetworkDropThreshold = 60;
        c.Profile.DisconnectTimeout = 10000;
    });
    Endpoint& server = rig.Add(topology);
    rig.proxy.reset(new LossProxy(server.Port()));
    Endpoint& client = rig.Add(topology);
    const int id = rig.Connect(client, server);
    ASSERT_NE(0, id);
    // The fixed seed makes every run draw the same series of rolls.
    std::mt19937 random(99);
    int dropped = 0, held = 0, doubled = 0;
    // Set after the connection is up, so the handshake is not disturbed. Rolls 0 to 19 drop the
    // datagram, 20 to 29 hold it, 30 to 32 duplicate it and the other 67 let it pass. The comma
    // counts the action before returning it.
    rig.proxy->script = [&](bool, const Bytes&) {
        const uint32_t roll = random() % 100;
        if (roll < 20)
            return ++dropped, LossProxy::Action::Drop;
        if (roll < 30)
            return ++held, LossProxy::Action::Hold;
        if (roll < 33)
            return ++doubled, LossProxy::Action::Duplicate;
        return LossProxy::Action::Pass;
    };
    const int total = 10000;
    int sent = 0;
    ASSERT_TRUE(rig.StepUntil(
        [&] {
            uint8_t error = 0;
            // Keeps at most 200 messages sent but not yet received, so the client's queues are not
            // flooded with all 10000 at once.
            while (sent < total && sent - static_cast<int>(server.Count(kNetworkDataReceived)) < 200)
            {
                uint8_t body[4];
                PutBE32(body, static_cast<uint32_t>(sent));
                // A refused send is not an error here. The count is not raised, so the same number
                // is tried again at the next step.
                if (!client.host.Send(id, 0, body, 4, &error))
                    break;
                ++sent;
            }
            // A disconnect ends the wait as well, so the assertion below names the cause at once
            // instead of after all the remaining steps.
            return server.Count(kNetworkDataReceived) == static_cast<size_t>(total) || server.Count(kNetworkDisconnected) > 0;
        },
        400000, 5));
    ASSERT_EQ(0u, server.Count(kNetworkDisconnected));
    const std::vector<Bytes> got = server.Data();
    ASSERT_EQ(static_cast<size_t>(total), got.size());
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(static_cast<uint32_t>(i), GetBE32(got[i].data())) << i;
    // Guards the test itself: without real loss, holding and duplication, the result above would
    // prove little.
    EXPECT_GT(dropped, 100);
    EXPECT_GT(held, 50);
    EXPECT_GT(doubled, 10);
}

TEST(NetworkingTransport, TooSmallReadBufferKeepsTheMessage)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosReliableType});
    Endpoint& server = rig.Add(topology);
    Endpoint& client = rig.Add(topology);
    const int id = rig.Connect(client, server);
    const int serverSide = server.events.back().connection;
    rig.bufferSize = 0; // the rig stops reading
    // With the rig no longer reading, no event is recorded for the arrival. The change of this
    // counter is the sign that the message is waiting.
    const int32_t before = server.incoming.load();
    ASSERT_TRUE(Send(client, id, 0, Pattern(20, 1)));
    ASSERT_TRUE(rig.StepUntil([&] { return server.incoming.load() > before; }));
    uint8_t small[10];
    int connection = 0, channel = 0, size = 0;
    uint8_t error = 0;
    EXPECT_EQ(kNetworkDataReceived, server.host.PopData(&connection, &channel, small, 10, &size, &error));
    // The event type is still data and size reports the full 20 bytes, not the 10 that fit, so a
    // caller can learn how large a buffer to bring. The message stays queued for the next call.
    EXPECT_EQ(kNetworkMessageTooLong, error);
    EXPECT_EQ(20, size);
    uint8_t large[64];
    // Cleared so that the check below cannot read the code of the failed call, nor pass on
    // anything but a result without error.
    error = 0;
    EXPECT_EQ(kNetworkDataReceived, server.host.PopData(&connection, &channel, large, 64, &size, &error));
    EXPECT_EQ(kNetworkNoError, error);
    EXPECT_EQ(20, size);
    EXPECT_EQ(serverSide, connection);
    EXPECT_EQ(Pattern(20, 1), Bytes(large, large + 20));
}

// The raw peer's own connection may be closed by what it sends, and that is not checked. What must
// hold is that the client's connection, on the same host, stays up and still delivers.
TEST(NetworkingTransportRaw, FuzzedDatagramsLeaveLiveConnectionsUp)
{
    Rig rig;
    const ZUVEHostTopology topology =
        MakeTopology({kQosUnreliable, kQosReliableType, kQosReliableFragmented, kQosReliableSequenced, kQosStateUpdateType});
    Endpoint& server = rig.Add(topology);
    Endpoint& client = rig.Add(topology);
    const int clientId = rig.Connect(client, server);
    ASSERT_NE(0, clientId);
    RawPeer peer;
    const uint16_t rawId = peer.Connect(rig, server, HostTopology(topology).DefaultConfig.ConfigChecksum);
    ASSERT_NE(0, rawId);
    LoopbackSocket attacker;
    std::mt19937 random(4242);
    auto randomBytes = [&](size_t n) {
        Bytes b(n);
        for (uint8_t& v : b)
            v = static_cast<uint8_t>(random());
        return b;
    };
    // Seven kinds and two senders share no common factor, so over 14 rounds each kind goes out
    // once from each socket.
    for (int round = 0; round < 3000; ++round)
    {
        Bytes d;
        switch (round % 7)
        {
            case 0: // noise
                d = randomBytes(random() % 80);
                break;
            case 1: // a good header with random messages behind it
                d = peer.DataPacket(randomBytes(random() % 60), 1);
                break;
            case 2: // wrong session
                d = peer.DataPacket(Message(0, {}, {1, 2, 3}), 1);
                // The offset 1 + (0 to 999) is never 0, so the real session cannot come up by
                // chance.
                PutLE16(d.data() + 4, static_cast<uint16_t>(RawPeer::kSession + 1 + random() % 1000));
                break;
            case 3: // connection ids out of range
                d = peer.DataPacket(Message(0, {}, {1}), 1);
                PutBE16(d.data(), static_cast<uint16_t>(6 + random() % 60000));
                break;
            case 4: // fragments with random fields
            {
                // Channel 2 is both reliable and fragmented, so the five bytes stand for the
                // reliable id (2) and the group, index and count (3).
                Bytes extra = randomBytes(5);
                d = peer.DataPacket(Message(2, extra, randomBytes(random() % 20)), 1);
                break;
            }
            case 5: // combined items whose lengths run past their message
            {
                Bytes extra(2);
                PutBE16(extra.data(), static_cast<uint16_t>(random()));
                // The first byte is an item length with only two bytes behind it, so any value
                // above 2 runs past the message.
                Bytes items = {static_cast<uint8_t>(random() % 255), 1, 2};
                d = peer.DataPacket(Message(1, extra, items, true), 1);
                break;
            }
            case 6: // system packets of every type and length
                // At least 3 bytes, so that the type at offset 2 exists. Lengths run from 3 to 42
                // and types from 0 to 10.
                d = randomBytes(random() % 40 + 3);
                d[0] = d[1] = 0;
                d[2] = static_cast<uint8_t>(random() % 11);
                break;
        }
        // Half go through the connected raw peer's own socket, half from a stranger.
        if (round % 2 == 0)
            peer.Send(d);
        else
            attacker.SendTo(d, server.Port());
        // The host gets datagrams in batches of up to 20, so packets of different kinds meet in
        // one step.
        if (round % 20 == 0)
            rig.Step();
    }
    rig.Step();
    // The host's other connection is still up and carries data both ways.
    for (const Event& e : client.events)
        EXPECT_NE(kNetworkDisconnected, e.type);
    const size_t before = server.Count(kNetworkDataReceived);
    const Bytes last = Pattern(30, 77);
    uint8_t error = 0;
    ASSERT_TRUE(client.host.Send(clientId, 1, last.data(), 30, &error));
    ASSERT_TRUE(rig.StepUntil([&] {
        // The message is looked for by content, because leftovers of the random packets may also
        // arrive as data and events.back() need not be this one.
        for (size_t i = before; i < server.events.size(); ++i)
            if (server.events[i].type == kNetworkDataReceived && server.events[i].data == last)
                return true;
        return false;
    }));
}

// A group send has three stages: StartSendMulticast() prepares the message, SendMulticast() queues
// it for each connection, and FinishSendMulticast() ends it. Each channel goes through the full
// cycle, so finishing must leave the host ready to start again.
TEST(NetworkingTransport, GroupSendSharesOneMessage)
{
    Rig rig;
    const ZUVEHostTopology topology = MakeTopology({kQosReliableType, kQosUnreliableFragmented, kQosStateUpdateType});
    Endpoint& server = rig.Add(topology);
    Endpoint& a = rig.Add(topology);
    Endpoint& b = rig.Add(topology);
    rig.Connect(a, server);
    rig.Connect(b, server);
    std::vector<int> ids;
    for (const Event& e : server.events)
        if (e.type == kNetworkConnected)
            ids.push_back(e.connection);
    ASSERT_EQ(2u, ids.size());
    uint8_t error = 0;
    for (int channel : {0, 1, 2})
    {
        SCOPED_TRACE(channel);
        // Channel 1 is fragmented and gets 1300 bytes, which makes pieces of 500, 500 and 300, so
        // several fragments have to reach both receivers. The other two channels get a message
        // that fits in one packet.
        const Bytes message = Pattern(channel == 1 ? 1300 : 60, static_cast<uint8_t>(channel));
        ASSERT_TRUE(server.host.StartSendMulticast(channel, message.data(), static_cast<int>(message.size()), &error));
        // While it is prepared, plain sends and reads are refused.
        EXPECT_FALSE(server.host.Send(ids[0], 0, message.data(), 4, &error));
        EXPECT_EQ(kNetworkBadOperation, error);
        EXPECT_FALSE(server.host.StartSendMulticast(channel, message.data(), 4, &error));
        for (int id : ids)
            ASSERT_TRUE(server.host.SendMulticast(id, &error));
        // A bad id fails this one call only. The prepared message stays in place, as the
        // successful finish below shows.
        EXPECT_FALSE(server.host.SendMulticast(0, &error));
        EXPECT_EQ(kNetworkBadConnectionId, error);
        ASSERT_TRUE(server.host.FinishSendMulticast(&error));
        EXPECT_FALSE(server.host.FinishSendMulticast(&error));
        EXPECT_EQ(kNetworkBadOperation, error);
        // Both clients must have one message per channel so far before their newest one is
        // compared.
        ASSERT_TRUE(rig.StepUntil([&] { return a.Count(kNetworkDataReceived) == size_t(channel + 1) && b.Count(kNetworkDataReceived) == size_t(channel + 1); }));
        EXPECT_EQ(message, a.Data().back());
        EXPECT_EQ(message, b.Data().back());
    }
    EXPECT_FALSE(server.host.SendMulticast(ids[0], &error));
    EXPECT_EQ(kNetworkBadOperation, error); // nothing prepared
}
