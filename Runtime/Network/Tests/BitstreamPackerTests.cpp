/*
 * Checks that what BitstreamPacker writes it also reads back, as full state and as a delta against
 * a baseline. State::Pack runs one call sequence for both directions, and the packer's reading
 * flag decides whether the fields are written or filled in. For deltas, DeltaPair holds one byte
 * baseline per side and each pass builds the next one, so a stream that is sent but not received
 * leaves the two baselines apart. The later tests call the packer directly for bit costs, short
 * packets, damaged baselines and string limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"

using PeerNetwork::BitStream;

namespace
{
// One state of a networked object, packed by the same call sequence on both sides.
struct State
{
    float f = 0;
    bool b = false;
    std::uint32_t u = 0;
    short s = 0;
    std::uint8_t byte = 0;
    NetworkViewID id;
    Vector3f v{0, 0, 0};
    Quaternionf q{0, 0, 0, 1};
    std::string text;

    // The call order is the wire format: no field carries a tag, so a field added or moved here
    // changes both sides at once, and the bit count of 14 expected below has to follow.
    void Pack(BitstreamPacker& p, float maxDelta)
    {
        p.Serialize(f, maxDelta);
        p.Serialize(b);
        p.Serialize(u);
        p.Serialize(s);
        p.Serialize(byte);
        p.Serialize(id);
        p.Serialize(v, maxDelta);
        p.Serialize(q, maxDelta);
        // The text stays last because the short-packet test subtracts its length field from the
        // total to find where the other fields end.
        p.Serialize(text);
    }
    // Compares floats exactly, so a state holding NaN is unequal even to itself; the NaN test
    // looks at the different flag instead.
    bool operator==(const State& o) const
    {
        return f == o.f && b == o.b && u == o.u && s == o.s && byte == o.byte && id == o.id && v.x == o.v.x &&
               v.y == o.v.y && v.z == o.v.z && q.x == o.q.x && q.y == o.q.y && q.z == o.q.z && q.w == o.q.w &&
               text == o.text;
    }
};

// Each field differs from a default State, quaternion components included, so a field that failed
// to arrive shows up in the comparison. The values also need their full width: -300 does not fit a
// byte, and 0xDEADBEEF sets the top bit.
State Sample()
{
    State s;
    s.f = 2.5f;
    s.b = true;
    s.u = 0xDEADBEEF;
    s.s = -300;
    s.byte = 200;
    s.id.SetAllocatedID(77);
    s.v = {1, 2, 3};
    s.q = {0.5f, 0.5f, 0.5f, 0.5f};
    s.text = "hello";
    return s;
}

// A sender and a receiver each keeping their own baseline, as two peers do.
struct DeltaPair
{
    std::vector<std::uint8_t> senderBase, receiverBase;

    BitStream Send(State& state, bool* different, float maxDelta = 0.0f)
    {
        BitStream stream;
        std::vector<std::uint8_t> next;
        // The packer compares with senderBase while it fills next, so the old baseline has to stay
        // untouched until Pack is done; the swap comes after.
        BitstreamPacker p(stream, &next, senderBase.data(), static_cast<int>(senderBase.size()), false);
        state.Pack(p, maxDelta);
        *different = p.m_IsDifferent;
        senderBase = next;
        return stream;
    }
    bool Receive(BitStream& stream, State& state, float maxDelta = 0.0f)
    {
        std::vector<std::uint8_t> next;
        BitstreamPacker p(stream, &next, receiverBase.data(), static_cast<int>(receiverBase.size()), true);
        state.Pack(p, maxDelta);
        // The baseline is replaced even when the read failed. After a false result the two sides
        // no longer agree, and the pair should not be used for further passes.
        receiverBase = next;
        return p.m_NoErrors;
    }
};
} // namespace

TEST(BitstreamPacker, FullStateRoundTrips)
{
    State sent = Sample();
    BitStream stream;
    BitstreamPacker writer(stream, false);
    sent.Pack(writer, -1.0f);
    EXPECT_TRUE(writer.m_IsDifferent);

    State got;
    BitstreamPacker reader(stream, true);
    got.Pack(reader, -1.0f);
    EXPECT_TRUE(reader.m_NoErrors);
    EXPECT_TRUE(got == sent);
    // No bits left over means that reader and writer agree on the size of every field, not just on
    // the values.
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(BitstreamPacker, DeltaSendsOnlyChangesAndTracksTheBaseline)
{
    DeltaPair pair;
    State sender = Sample();
    State receiver;
    bool different = false;
    // An empty baseline compares with zeros, so the first pass sends every non-zero value.
    BitStream first = pair.Send(sender, &different);
    EXPECT_TRUE(different);
    ASSERT_TRUE(pair.Receive(first, receiver));
    EXPECT_TRUE(receiver == sender);

    // Nothing moved: one bit per value (the bool is its own bit), and nothing to send.
    BitStream still = pair.Send(sender, &different);
    EXPECT_FALSE(different);
    EXPECT_EQ(still.GetNumberOfBitsUsed(), 14u); // 1 + 1 + 1 + 1 + 1 + 1 + 3 + 4 + 1 (text)
    ASSERT_TRUE(pair.Receive(still, receiver));
    EXPECT_TRUE(receiver == sender);

    sender.u = 5;
    sender.text = "changed";
    sender.b = false;
    BitStream changed = pair.Send(sender, &different);
    EXPECT_TRUE(different);
    ASSERT_TRUE(pair.Receive(changed, receiver));
    EXPECT_TRUE(receiver == sender);
}

TEST(BitstreamPacker, FloatDriftIsSentOnceItExceedsTheMaximumFromTheLastSent)
{
    DeltaPair pair;
    State sender, receiver;
    bool different = false;
    sender.f = 1.0f;
    BitStream a = pair.Send(sender, &different, 0.1f);
    ASSERT_TRUE(pair.Receive(a, receiver, 0.1f));
    float received[4];
    for (int step = 0; step < 4; ++step)
    {
        // Values within the limit leave the baseline at the last sent 1.0, so small steps add up:
        // 1.08 is off by 0.08 and held back, 1.12 is off by 0.12 and sent. A baseline that
        // followed the sender would see 0.04 each time and send nothing.
        sender.f += 0.04f; // 1.04, 1.08 stay within 0.1 of 1.0; 1.12 does not
        BitStream s = pair.Send(sender, &different, 0.1f);
        ASSERT_TRUE(pair.Receive(s, receiver, 0.1f));
        received[step] = receiver.f;
    }
    EXPECT_EQ(received[0], 1.0f);
    EXPECT_EQ(received[1], 1.0f);
    EXPECT_FLOAT_EQ(received[2], 1.12f);
    EXPECT_FLOAT_EQ(received[3], 1.12f); // 1.16 is within 0.1 of the 1.12 last sent

    // NaN and a negative maximum always count as changed.
    State nan = sender;
    nan.f = std::numeric_limits<float>::quiet_NaN();
    pair.Send(nan, &different, 0.1f);
    EXPECT_TRUE(different);
    // The baseline itself now holds NaN, and the same state still has to count as different.
    BitStream again = pair.Send(nan, &different, 0.1f);
    EXPECT_TRUE(different);
    State same = sender;
    DeltaPair negative;
    negative.Send(same, &different, -1.0f);
    // The second call is the one that counts: its state equals the baseline, while the first was
    // compared with an empty one and differs anyway.
    negative.Send(same, &different, -1.0f);
    EXPECT_TRUE(different);
}

TEST(BitstreamPacker, BoolCostsOneBitEitherWay)
{
    for (bool delta : {false, true})
    {
        BitStream stream;
        std::vector<std::uint8_t> next;
        // A null baseline of size 0 is a valid start for a delta pass. The bool gets no changed
        // bit in front, since that would cost as much as the value.
        BitstreamPacker p = delta ? BitstreamPacker(stream, &next, nullptr, 0, false) : BitstreamPacker(stream, false);
        bool value = true;
        p.Serialize(value);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u);
    }
}

TEST(BitstreamPacker, EarlyEndKeepsPreviousValuesAndReportsIt)
{
    DeltaPair pair;
    State sender = Sample(), receiver;
    bool different = false;
    BitStream first = pair.Send(sender, &different);
    ASSERT_TRUE(pair.Receive(first, receiver));
    const State before = receiver;

    sender.f = 9.0f;
    sender.u = 1;
    sender.text = "new";
    BitStream full = pair.Send(sender, &different);
    // Only the float's changed bit and value, then nothing.
    BitStream cut(full.GetData(), 4);
    // Four bytes are 32 bits, too few for all that changed, so u and text have to come from the
    // receiver's baseline.
    EXPECT_FALSE(pair.Receive(cut, receiver));
    EXPECT_EQ(receiver.u, before.u);
    EXPECT_EQ(receiver.text, before.text);

    // Without delta a short packet reads as far as it goes: a cut before the string is an error, a
    // cut inside it (strings never count as errors) leaves the string empty.
    BitStream whole;
    BitstreamPacker w(whole, false);
    State plain = Sample();
    plain.Pack(w, -1.0f);
    BitStream untilText;
    BitstreamPacker u(untilText, false);
    State noText = Sample();
    noText.text.clear();
    noText.Pack(u, -1.0f);
    // An empty string is written as its 32-bit length alone; without it, the count covers the
    // fields before the text.
    const std::size_t bitsBeforeText = untilText.GetNumberOfBitsUsed() - 32;
    // The loop stops one byte short of the whole packet, so the text is incomplete in each round.
    for (std::size_t keep = 0; keep < whole.GetNumberOfBytesUsed(); ++keep)
    {
        BitStream part(whole.GetData(), keep);
        BitstreamPacker r(part, true);
        State target;
        target.Pack(r, -1.0f);
        EXPECT_EQ(r.m_NoErrors, keep * 8 >= bitsBeforeText) << keep;
        EXPECT_EQ(target.text, "");
    }
}

TEST(BitstreamPacker, PreviousStateRecordsBeyondTheEndReadAsEmpty)
{
    // A string record whose length fits but whose bytes do not: empty, position past both.
    std::vector<std::uint8_t> previous(4 + 2);
    const std::uint32_t length = 10;
    std::memcpy(previous.data(), &length, 4);
    BitStream stream;
    std::vector<std::uint8_t> next;
    BitstreamPacker p(stream, &next, previous.data(), static_cast<int>(previous.size()), false);
    std::string text;
    p.ReadPackState(text);
    EXPECT_EQ(text, "");
    // 4 bytes of length plus the 10 claimed, although the record holds just 2 of them.
    EXPECT_EQ(p.m_ReadPos, 14);
    std::uint32_t value = 1;
    p.ReadPackState(value);
    EXPECT_EQ(value, 0u);
    // A number moves the position by its size even past the end: 14 + 4.
    EXPECT_EQ(p.m_ReadPos, 18);
    // Not even a length: nothing read, position kept.
    p.ReadPackState(text);
    EXPECT_EQ(p.m_ReadPos, 18);
}

TEST(BitstreamPacker, LongStringsAreCutToTheLimitAndBlocksTravelRaw)
{
    BitStream stream;
    BitstreamPacker w(stream, false);
    std::string longText(5000, 'z');
    w.Serialize(longText);
    char block[5] = {'a', 'b', 'c', 'd', 'e'};
    w.Serialize(block, 5);

    BitstreamPacker r(stream, true);
    std::string got;
    r.Serialize(got);
    char back[5] = {};
    r.Serialize(back, 5);
    // One byte of the buffer is not available to text, so 5000 characters arrive as the limit less
    // one. The block behind the string still reads correctly because the length sent is that of
    // the cut text.
    EXPECT_EQ(got.size(), BitstreamPacker::kMaxStringBuffer - 1);
    EXPECT_EQ(std::string(back, 5), "abcde");
    EXPECT_TRUE(r.m_NoErrors);
    char more[1];
    r.Serialize(more, 1);
    EXPECT_FALSE(r.m_NoErrors);
}
