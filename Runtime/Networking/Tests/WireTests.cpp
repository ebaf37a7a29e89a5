/*
 * Pins the byte layout of the datagrams and checks that the parsers reject malformed input. The
 * layout tests fill a struct and compare the written bytes with a literal array, so a mistake made
 * equally in a writer and its reader still shows. The later tests go the other way: hand-made
 * bytes pass through ClassifyDatagram, ForEachMessage and ForEachCombinedItem, the order in which
 * a data packet is taken apart, and the last test sends random bytes down that path. The tests
 * share no state. The writers append to the vector they are given, so it is new or cleared before
 * each comparison.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "Runtime/Networking/ZUVEConfig.h"
#include "Runtime/Networking/ZUVEWire.h"

using namespace ZUVE;

namespace
{
typedef std::vector<uint8_t> Bytes;
} // namespace

TEST(NetworkingWire, ConnectRequestBytes)
{
    ConnectRequest r;
    r.packetId = 0x1234;
    r.session = 0xBEEF;
    r.senderConnectionId = 3;
    r.receiverConnectionId = 0;
    r.configChecksum = 0xA1B2C3D4;
    Bytes out;
    ASSERT_EQ(19u, WriteConnectRequest(out, r));
    // After the three header bytes, packetId 0x1234 goes out as 12 34 but session 0xBEEF as EF BE:
    // the session is low byte first, while the ids, version and checksum are high byte first. 3 +
    // 2 + 2 + 2 + 2 + 4 + 4 gives the 19 bytes asserted above.
    const Bytes expected = {0, 0, 1, 0x12, 0x34, 0xEF, 0xBE, 0, 3, 0, 0, 0, 1, 0, 1, 0xA1, 0xB2, 0xC3, 0xD4};
    EXPECT_EQ(expected, out);
    ConnectRequest back;
    ASSERT_TRUE(ReadConnectRequest(out.data(), out.size(), back));
    EXPECT_EQ(0xBEEF, back.session);
    EXPECT_EQ(0xA1B2C3D4u, back.configChecksum);
    EXPECT_EQ(kLibraryVersion, back.version);

    r.throughRelay = true;
    r.relayPeerSlotId = 0x0102;
    r.relayOwnSlotId = 0x0304;
    r.networkId = 0x1122334455667788ull;
    out.clear();
    ASSERT_EQ(31u, WriteConnectRequest(out, r));
    // The relay form is the direct form with type byte 2 instead of 1 and twelve more bytes, 19 +
    // 12 = 31. Both slot ids go high byte first, but networkId goes low byte first, so its 0x88
    // leads.
    Bytes relayExpected = expected;
    relayExpected[2] = 2;
    for (uint8_t b : {0x01, 0x02, 0x03, 0x04, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11})
        relayExpected.push_back(b);
    EXPECT_EQ(relayExpected, out);
    ASSERT_TRUE(ReadConnectRequest(out.data(), out.size(), back));
    EXPECT_EQ(0x1122334455667788ull, back.networkId);
    EXPECT_EQ(0x0304, back.relayOwnSlotId);
    // Only the exact lengths are read.
    EXPECT_FALSE(ReadConnectRequest(out.data(), 19, back));
    // The array still holds the 19-byte direct form, so this read is one byte short.
    EXPECT_FALSE(ReadConnectRequest(expected.data(), 18, back));
}

TEST(NetworkingWire, DisconnectBytes)
{
    struct Case
    {
        uint8_t reason;
        NetworkError error;
        const char* log;
    };
    const Case cases[] = {
        {0, kNetworkTimedOut, nullptr},
        {4, kNetworkNoFreeResources, "Log: Connected peer has not got free resources\n"},
        {9, kNetworkVersionMismatch, "Log: Library version mismatch\n"},
        {10, kNetworkConfigMismatch, "Log: Channel configuration mismatch\n"},
        {7, kNetworkBadMessage, "Error: Hack attack in disconnect packet\n"},
    };
    for (const Case& c : cases)
    {
        Disconnect d;
        d.receiverConnectionId = 5;
        d.reason = c.reason;
        Bytes out;
        ASSERT_EQ(16u, WriteDisconnect(out, d));
        // Packet id, session and sender are never set here, so their zeros also pin the struct's
        // defaults.
        const Bytes expected = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 5, 1, 0, 1, 0, c.reason};
        EXPECT_EQ(expected, out);
        Disconnect back;
        ASSERT_TRUE(ReadDisconnect(out.data(), out.size(), back));
        // Starts null on each pass. Reason 0 must leave it null, and EXPECT_STREQ matches null
        // only with null, so a pointer kept from an earlier case would spoil the check.
        const char* log = nullptr;
        EXPECT_EQ(c.error, DisconnectReasonError(back.reason, kNetworkTimedOut, &log));
        EXPECT_STREQ(c.log, log);
    }
}

TEST(NetworkingWire, PingBytes)
{
    PingPacket g;
    g.packetId = 7;
    g.session = 0x0201;
    g.senderConnectionId = 1;
    g.receiverConnectionId = 2;
    g.sentTime = 0x01020304;
    g.echoTime = 0x05060708;
    g.holdTime = 9;
    g.overflowDropRate = 11;
    g.networkDropRate = 12;
    g.receiverSession = 0xCAFE;
    Bytes out;
    ASSERT_EQ(27u, WritePing(out, g));
    // The two sessions differ in byte order: session 0x0201 goes out as 1, 2 but receiverSession
    // 0xCAFE as CA FE. The three times take four bytes each and the two drop rates one each, so 3
    // + 8 + 12 + 2 + 2 = 27.
    const Bytes expected = {0, 0, 4, 0, 7, 1, 2, 0, 1, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 9, 11, 12, 0xCA, 0xFE};
    EXPECT_EQ(expected, out);
    PingPacket back;
    ASSERT_TRUE(ReadPing(out.data(), out.size(), back));
    EXPECT_EQ(0xCAFE, back.receiverSession);
    EXPECT_EQ(0x0201, back.session);
}

TEST(NetworkingWire, RelayPacketBytes)
{
    RelayRegistration r;
    r.networkId = 0x0807060504030201ull;
    r.sourceId = 0x1817161514131211ull;
    r.nodeId = 0x0A0B;
    r.connectionId = 4;
    Bytes out;
    ASSERT_EQ(27u, WriteRelayRegistration(out, r));
    // Both 64-bit ids go low byte first, while nodeId and connectionId go high byte first.
    const Bytes registration = {0, 0, 5, 0, 1, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x11, 0x12, 0x13, 0x14, 0x15,
                                0x16, 0x17, 0x18, 0x0A, 0x0B, 0, 4};
    EXPECT_EQ(registration, out);

    out.clear();
    // The answer shares type byte 5 with the registration but is 10 bytes long instead of 27.
    WriteRelayAnswer(out, RelayAnswer{0, 4, 0x0102, 0x0304});
    EXPECT_EQ((Bytes{0, 0, 5, 0, 0, 4, 1, 2, 3, 4}), out);
    RelayAnswer answer;
    ASSERT_TRUE(ReadRelayAnswer(out.data(), out.size(), answer));
    EXPECT_EQ(0x0304, answer.secondId);

    out.clear();
    // Both calls write into one vector, which shows that the writers append: two 5-byte packets,
    // type 6 and then type 7, lie back to back.
    WriteRelayNodePacket(out, kRelayLeave, 0x0102);
    WriteRelayNodePacket(out, kRelayKeepAlive, 0x0102);
    EXPECT_EQ((Bytes{0, 0, 6, 1, 2, 0, 0, 7, 1, 2}), out);

    out.clear();
    // The notice has the leave packet's type 6, but carries an eight-byte id, low byte first,
    // where the leave packet has a two-byte one: 11 bytes against 5.
    WriteRelayNotice(out, 0x0807060504030201ull);
    EXPECT_EQ((Bytes{0, 0, 6, 1, 2, 3, 4, 5, 6, 7, 8}), out);
    uint64_t id = 0;
    ASSERT_TRUE(ReadRelayNotice(out.data(), out.size(), id));
    EXPECT_EQ(0x0807060504030201ull, id);

    out.clear();
    // The prefix has no system header, just two ids of two bytes, high byte first. FragmentsFit in
    // ZUVEConfig.cpp reserves the same 4 bytes.
    WriteRelayPrefix(out, 0x0102, 0x0304);
    EXPECT_EQ((Bytes{1, 2, 3, 4}), out);
}

TEST(NetworkingWire, DiscoveryBytes)
{
    const uint8_t message[] = {'h', 'i'};
    Bytes out;
    ASSERT_EQ(51u, WriteDiscovery(out, Discovery{0x1F90, 0x01020304, 5, 6}, message, 2));
    // Starts as all zeros so that the bytes given no value below are compared too. The fixed part
    // ends at byte 48 and the message follows it: 49 + 2 = 51.
    Bytes expected(51, 0);
    expected[2] = 9;
    expected[3] = 0x1F;
    expected[4] = 0x90;
    expected[5] = 1, expected[6] = 2, expected[7] = 3, expected[8] = 4;
    expected[44] = 5;
    expected[48] = 6;
    expected[49] = 'h', expected[50] = 'i';
    EXPECT_EQ(expected, out);
    Discovery back;
    const uint8_t* body = nullptr;
    size_t length = 0;
    ASSERT_TRUE(ReadDiscovery(out.data(), out.size(), back, &body, &length));
    EXPECT_EQ(2u, length);
    EXPECT_EQ(0x1F90, back.port);
    // 48 is one byte less than the fixed part, too short even for a discovery with an empty
    // message.
    EXPECT_FALSE(ReadDiscovery(out.data(), 48, back, &body, &length));
}

TEST(NetworkingWire, DataHeaderPerAckType)
{
    DataHeader h;
    h.connectionId = 2;
    h.packetId = 0x0304;
    h.session = 0x0605;
    h.newestReliableId = 0x0708;
    // Bits 0, 1, 31 and 32 are set so that the acknowledgement types give different bytes. Type 1
    // sends the low 32 bits, high byte first (80 00 00 03), and loses bit 32. Type 2 sends all 64,
    // low byte first (03 00 00 80 01 and zeros).
    h.ackBits = 0x0000000180000003ull;
    struct Case
    {
        uint32_t ackType;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0, 2, 3, 4, 5, 6}},
        {1, {0, 2, 3, 4, 5, 6, 7, 8, 0x80, 0, 0, 3}},
        {2, {0, 2, 3, 4, 5, 6, 7, 8, 3, 0, 0, 0x80, 1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Bytes out;
        EXPECT_EQ(c.bytes.size(), WriteDataHeader(out, h, c.ackType));
        EXPECT_EQ(c.bytes, out) << c.ackType;
        DataHeader back;
        ASSERT_TRUE(ReadDataHeader(out.data(), out.size(), c.ackType, back));
        // Type 0 has no acknowledgement field, so the id must keep the 0 that a new DataHeader
        // starts with.
        EXPECT_EQ(c.ackType == 0 ? 0 : 0x0708, back.newestReliableId);
        EXPECT_FALSE(ReadDataHeader(out.data(), out.size() - 1, c.ackType, back));
    }
    EXPECT_EQ(6u, DataHeaderSize(0));
    EXPECT_EQ(12u, DataHeaderSize(1));
    EXPECT_EQ(16u, DataHeaderSize(2));
}

TEST(NetworkingWire, ClassifyDatagrams)
{
    // Pads the given first bytes with zeros up to the datagram's length. A system packet that
    // doesn't spell out bytes 9 and 10 is therefore addressed to connection 0.
    auto packet = [](std::initializer_list<uint8_t> head, size_t length) {
        Bytes b(head);
        b.resize(length, 0);
        return b;
    };
    struct Case
    {
        const char* name;
        Bytes bytes;
        DatagramRoute route;
        // Null leaves the warning unchecked; otherwise the warning must contain this text.
        const char* warningPart;
    };
    // The first two bytes are the connection id, and 0 there marks a system packet whose third
    // byte is its type. So {0, 3} is data for slot 3, and 6 bytes, the shortest data header, are
    // enough for it. The slot count passed below is 8, which makes a ping to slot 8 the first one
    // out of range. Connect requests are tried one byte below and above their length, because only
    // the exact size is routed.
    const Case cases[] = {
        {"5 bytes", packet({0, 1}, 5), DatagramRoute::Drop, "size less than Packet header"},
        {"data to slot 3", packet({0, 3}, 6), DatagramRoute::Data, nullptr},
        {"data past slots", packet({0, 9}, 20), DatagramRoute::Drop, "wrong connectionId in received user packet"},
        {"6-byte ping", packet({0, 0, 4}, 6), DatagramRoute::Drop, "size less than system message header"},
        {"short discovery", packet({0, 0, 9}, 48), DatagramRoute::Drop, nullptr},
        {"discovery", packet({0, 0, 9}, 49), DatagramRoute::Discovery, nullptr},
        {"relay answer", packet({0, 0, 5}, 10), DatagramRoute::RelayAnswer, nullptr},
        {"relay notice", packet({0, 0, 6}, 11), DatagramRoute::RelayNotice, nullptr},
        {"12-byte relay answer", packet({0, 0, 5}, 12), DatagramRoute::Drop, "malformed connection packet"},
        {"10-byte relay notice", packet({0, 0, 6}, 10), DatagramRoute::Drop, "malformed disconnection packet"},
        // Its length is the host's check, after the connection's state and session.
        {"12-byte ping", packet({0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 2}, 12), DatagramRoute::Ping, nullptr},
        {"ping", packet({0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 2}, 27), DatagramRoute::Ping, nullptr},
        {"ping to no connection", packet({0, 0, 4}, 27), DatagramRoute::Drop, nullptr},
        {"ping to slot 8", packet({0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 8}, 27), DatagramRoute::Drop, "wrong connection id"},
        {"connect request", packet({0, 0, 1}, 19), DatagramRoute::ConnectRequest, nullptr},
        {"connect request 18", packet({0, 0, 1}, 18), DatagramRoute::Drop, nullptr},
        {"connect request 20", packet({0, 0, 1}, 20), DatagramRoute::Drop, nullptr},
        {"relay connect 31", packet({0, 0, 2}, 31), DatagramRoute::ConnectRequest, nullptr},
        {"relay connect 19", packet({0, 0, 2}, 19), DatagramRoute::Drop, nullptr},
        {"disconnect", packet({0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1}, 16), DatagramRoute::Disconnect, nullptr},
        {"disconnect 15", packet({0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1}, 15), DatagramRoute::Drop, nullptr},
        {"unknown type", packet({0, 0, 8}, 12), DatagramRoute::Drop, "unknown type of system request"},
    };
    for (const Case& c : cases)
    {
        const DatagramVerdict v = ClassifyDatagram(c.bytes.data(), c.bytes.size(), 8);
        EXPECT_EQ(c.route, v.route) << c.name;
        if (c.warningPart != nullptr)
        {
            // This has to stop the test, since strstr must not be given a null pointer.
            ASSERT_NE(nullptr, v.warning) << c.name;
            EXPECT_NE(nullptr, std::strstr(v.warning, c.warningPart)) << c.name;
        }
    }
}

TEST(NetworkingWire, MessagesInADataPacket)
{
    const uint8_t channels[] = {kQosUnreliable, kQosReliableType, kQosReliableFragmented};
    struct Case
    {
        const char* name;
        Bytes body;
        MessageParseResult result;
        int count;
    };
    // A message starts with a channel byte and a two-byte length, high byte first, that counts the
    // header as well: {0, 0, 4, 'a'} is channel 0, 4 bytes in all, one of them payload. The
    // length's top bit is the combined flag, so 0x80, 5 still means 5 bytes. Channels 1 and 2 need
    // headers of 5 and 8 bytes, so lengths 4 and 7 are one short. A length of 0 must fail, as the
    // walk could not advance past it.
    const Case cases[] = {
        {"two messages", {0, 0, 4, 'a', 1, 0, 5, 0, 1}, MessageParseResult::Ok, 2},
        {"empty body", {}, MessageParseResult::Ok, 0},
        {"no such channel", {3, 0, 3}, MessageParseResult::NoSuchChannel, 0},
        {"past the end", {0, 0, 5, 'a'}, MessageParseResult::TooLong, 0},
        {"ends one byte early", {0, 0, 3, 0}, MessageParseResult::NotWellFormed, 1},
        {"length 0", {0, 0, 0, 0, 0, 0}, MessageParseResult::TooShort, 0},
        {"below reliable header", {1, 0, 4, 0}, MessageParseResult::TooShort, 0},
        {"below fragment header", {2, 0, 7, 0, 0, 0, 0}, MessageParseResult::TooShort, 0},
        {"combined flag", {1, 0x80, 5, 0, 1}, MessageParseResult::Ok, 1},
    };
    for (const Case& c : cases)
    {
        int count = 0;
        uint8_t bad = 0;
        const MessageParseResult r = ForEachMessage(
            c.body.data(), c.body.size(), channels, 3, [&](const MessageView&) { ++count; }, &bad);
        EXPECT_EQ(c.result, r) << c.name;
        // The count matters for failures too, because messages ahead of the bad spot have already
        // reached the callback. In the case that ends one byte early, a 3-byte message is
        // delivered before the stray byte is found.
        EXPECT_EQ(c.count, count) << c.name;
    }
}

TEST(NetworkingWire, CombinedItems)
{
    std::vector<size_t> lengths;
    // With 100 as the third argument, each item is preceded by a one-byte length that doesn't
    // count itself: 3 covers a, b and c.
    const uint8_t oneByte[] = {3, 'a', 'b', 'c', 4, 'd', 'e', 'f', 'g'};
    EXPECT_TRUE(ForEachCombinedItem(oneByte, sizeof(oneByte), 100, [&](const uint8_t*, size_t n) { lengths.push_back(n); }));
    EXPECT_EQ((std::vector<size_t>{3, 4}), lengths);

    lengths.clear();
    // With 300 the item lengths take two bytes, high byte first, so 0, 2 announces two bytes.
    const uint8_t twoByte[] = {0, 2, 'a', 'b', 0, 1, 'c'};
    EXPECT_TRUE(ForEachCombinedItem(twoByte, sizeof(twoByte), 300, [&](const uint8_t*, size_t n) { lengths.push_back(n); }));
    EXPECT_EQ((std::vector<size_t>{2, 1}), lengths);

    lengths.clear();
    // The second item claims 5 bytes where one is left. The walk returns false, but the first item
    // has already been handed out, so a caller can't treat false as nothing delivered.
    const uint8_t overrun[] = {2, 'a', 'b', 5, 'c'};
    EXPECT_FALSE(ForEachCombinedItem(overrun, sizeof(overrun), 100, [&](const uint8_t*, size_t n) { lengths.push_back(n); }));
    EXPECT_EQ((std::vector<size_t>{2}), lengths);
}

// Random and mutated datagrams never read past their end (ASan watches the copies' bounds).
TEST(NetworkingWire, RandomDatagramsStayInBounds)
{
    // The seed is fixed and the standard defines this generator's output, so a failure comes back
    // on the next run.
    std::mt19937 random(12345);
    const uint8_t channels[] = {kQosUnreliable, kQosReliableType, kQosUnreliableFragmented, kQosStateUpdateType};
    for (int i = 0; i < 20000; ++i)
    {
        const size_t length = random() % 64;
        std::vector<uint8_t> bytes(length);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        // Random bytes would rarely start with two zeros, so odd passes are forced to be system
        // packets with types 0 to 9, which covers known and unknown ones.
        if (length >= 3 && (i & 1))
            bytes[0] = 0, bytes[1] = 0, bytes[2] = static_cast<uint8_t>(random() % 10);
        // A heap copy of exactly the datagram's size, so any over-read is caught.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[length == 0 ? 1 : length]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        const DatagramVerdict v = ClassifyDatagram(exact.get(), length, 5);
        ConnectRequest c;
        Disconnect d;
        PingPacket p;
        RelayAnswer a;
        uint64_t n;
        // The classifier has already settled the length of connect requests, disconnects, relay
        // answers and relay notices, so their readers are expected to accept whatever is routed to
        // them.
        switch (v.route)
        {
            case DatagramRoute::ConnectRequest: EXPECT_TRUE(ReadConnectRequest(exact.get(), length, c)); break;
            case DatagramRoute::Disconnect: EXPECT_TRUE(ReadDisconnect(exact.get(), length, d)); break;
            case DatagramRoute::Ping: EXPECT_TRUE(ReadPing(exact.get(), length, p)); break;
            case DatagramRoute::RelayAnswer: EXPECT_TRUE(ReadRelayAnswer(exact.get(), length, a)); break;
            case DatagramRoute::RelayNotice: EXPECT_TRUE(ReadRelayNotice(exact.get(), length, n)); break;
            case DatagramRoute::Data:
            {
                DataHeader h;
                // Nothing in the datagram tells which acknowledgement type it was written with, so
                // one is picked at random.
                const uint32_t ackType = random() % 3;
                if (ReadDataHeader(exact.get(), length, ackType, h))
                {
                    const size_t header = DataHeaderSize(ackType);
                    ForEachMessage(exact.get() + header, length - header, channels, 4, [&](const MessageView& m) {
                        // The parser passes on only messages whose channel exists and whose length
                        // covers that channel's header, so neither this lookup nor the subtraction
                        // below can go out of range.
                        const size_t headerSize = MessageHeaderSize(channels[m.channelId]);
                        // Reading an item's last byte is enough to reveal one that runs past the
                        // end, and the volatile sink keeps the compiler from dropping the read.
                        ForEachCombinedItem(m.message + headerSize, m.length - headerSize, 100,
                                            [](const uint8_t* item, size_t n) { volatile uint8_t sink = n ? item[n - 1] : 0; (void)sink; });
                    });
                }
                break;
            }
            default: break;
        }
    }
}
