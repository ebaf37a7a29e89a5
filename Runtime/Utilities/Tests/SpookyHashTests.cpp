/*
 * Compares the SpookyHash code with a second implementation kept in this test, and with a short
 * list of known 32-bit values. Both hash functions take their seeds through the two pointers and
 * return the result through the same ones, so each call needs freshly set variables. Inputs below
 * 192 bytes take a short path with four words of state, longer ones a path with twelve. The
 * remaining tests check properties that must hold on both: independence from alignment, an effect
 * from each seed, and equality of piecewise and single-call hashing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Utilities/SpookyV2.h"

namespace
{
// Fills the buffer from a linear congruential sequence, so the same seed gives the same bytes on
// each run. The unsigned state wraps at 32 bits by definition, and the byte comes from bits 16 to
// 23 because the low bits of such a sequence repeat quickly.
std::vector<uint8_t> TestBytes(size_t count, uint32_t seed = 5)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed;
    for (uint8_t& b : bytes)
    {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// An independent reading of SpookyHash V2, written as loops over index tables instead of the
// unrolled statements of the implementation: a slip in one rotation or index there shows up
// here as a mismatch.
namespace reference
{
const uint64_t kConst = 0xdeadbeefdeadbeefull;

// Needs k between 1 and 63: at 0 the right shift would be by 64, which is undefined. The rotation
// tables below stay in that range.
uint64_t Rot(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// Builds the word from single bytes, lowest address least significant, so neither alignment nor
// the host's byte order matters. Bytes 01 02 followed by zeros give 0x0201.
uint64_t Word(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Takes 96 bytes as twelve words, one per step, with indices wrapping round the state. Step 0 adds
// word 0 to s[0], xors s[10] into s[2] and s[0] into s[11], rotates s[0] by 11 and adds s[1] to
// s[11]. The order counts, since s[11] must take s[0] before its rotation.
void Mix(const uint8_t* block, uint64_t* s)
{
    static const int kRot[12] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
    for (int i = 0; i < 12; ++i)
    {
        s[i] += Word(block + 8 * i);
        s[(i + 2) % 12] ^= s[(i + 10) % 12];
        s[(i + 11) % 12] ^= s[i];
        s[i] = Rot(s[i], kRot[i]);
        s[(i + 11) % 12] += s[(i + 1) % 12];
    }
}

// Stirs the twelve words without taking input. Step 0 adds h[1] to h[11], xors h[11] into h[2],
// then rotates h[1] by 44; later steps shift the indices by one.
void EndPartial(uint64_t* h)
{
    static const int kRot[12] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    for (int i = 0; i < 12; ++i)
    {
        h[(i + 11) % 12] += h[(i + 1) % 12];
        h[(i + 2) % 12] ^= h[(i + 11) % 12];
        h[(i + 1) % 12] = Rot(h[(i + 1) % 12], kRot[i]);
    }
}

void ShortMix(uint64_t* h)
{
    // Twelve steps visit each of the four words three times, starting at h[2]: it is rotated by
    // 50, h[3] is added to it, and the sum is xored into h[0].
    static const int kRot[12] = {50, 52, 30, 41, 54, 48, 38, 37, 62, 34, 5, 36};
    for (int i = 0; i < 12; ++i)
    {
        const int x = (i + 2) % 4;
        h[x] = Rot(h[x], kRot[i]);
        h[x] += h[(x + 1) % 4];
        h[(x + 2) % 4] ^= h[x];
    }
}

void ShortEnd(uint64_t* h)
{
    // Eleven steps, one fewer than in ShortMix. The first xors h[2] into h[3], rotates h[2] by 15
    // and adds it to h[3].
    static const int kRot[11] = {15, 52, 26, 51, 28, 9, 47, 54, 32, 25, 63};
    for (int i = 0; i < 11; ++i)
    {
        const int x = (i + 3) % 4;
        const int y = (i + 2) % 4;
        h[x] ^= h[y];
        h[y] = Rot(h[y], kRot[i]);
        h[x] += h[y];
    }
}

void Short(const uint8_t* p, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    uint64_t h[4] = {*hash1, *hash2, kConst, kConst};
    size_t used = 0;
    if (length >= 16)
    {
        // Two words go in before the mixing and two after it; the later pair is stirred by the
        // next ShortMix or by ShortEnd. For length 50 this loop takes 32 bytes, the 16-byte step
        // below takes 16 more, and 2 remain.
        for (; used + 32 <= length; used += 32)
        {
            h[2] += Word(p + used);
            h[3] += Word(p + used + 8);
            ShortMix(h);
            h[0] += Word(p + used + 16);
            h[1] += Word(p + used + 24);
        }
        if (length - used >= 16)
        {
            h[2] += Word(p + used);
            h[3] += Word(p + used + 8);
            ShortMix(h);
            used += 16;
        }
    }
    const size_t remainder = length - used;
    // The shift keeps just the low 8 bits of the length, in the top byte: 300 contributes 44. It
    // separates inputs whose zero-padded tails look alike.
    h[3] += static_cast<uint64_t>(length) << 56;
    if (remainder == 0)
    {
        h[2] += kConst;
        h[3] += kConst;
    }
    else
    {
        // The last 1..15 bytes as two little-endian words, zero-padded.
        uint8_t tail[16] = {};
        // Copied into a padded buffer because Word reads 8 bytes at a time and would otherwise run
        // past the end of the input.
        std::memcpy(tail, p + used, remainder);
        h[2] += Word(tail);
        h[3] += Word(tail + 8);
    }
    ShortEnd(h);
    *hash1 = h[0];
    *hash2 = h[1];
}

void Hash128(const uint8_t* p, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < 192)
    {
        Short(p, length, hash1, hash2);
        return;
    }
    uint64_t h[12];
    // The seeds and the constant repeat in threes: hash1 at 0, 3, 6 and 9, hash2 at 1, 4, 7 and
    // 10, the constant in the rest.
    for (int i = 0; i < 12; ++i)
        h[i] = (i % 3 == 0) ? *hash1 : (i % 3 == 1) ? *hash2 : kConst;
    size_t used = 0;
    for (; used + 96 <= length; used += 96)
        Mix(p + used, h);
    uint8_t last[96] = {};
    std::memcpy(last, p + used, length - used);
    // At most 95 bytes remain after the loop, so the last place is free for the count. Length 200
    // leaves 8 bytes and stores 8; length 192 leaves an all-zero block.
    last[95] = static_cast<uint8_t>(length - used);
    for (int i = 0; i < 12; ++i)
        h[i] += Word(last + 8 * i);
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
    *hash1 = h[0];
    *hash2 = h[1];
}
}

TEST(SpookyHash, PublishedHash32Values)
{
    // The published check of the 32-bit form: message bytes i + 128, seed 0, lengths 0..7.
    uint8_t message[8];
    for (int i = 0; i < 8; ++i)
        message[i] = static_cast<uint8_t>(i + 128);
    const uint32_t expected[8] = {0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf,
                                  0x8223b279, 0x5bcb315e, 0x53fe88a1, 0xf9f1a233};
    for (size_t length = 0; length < 8; ++length)
        EXPECT_EQ(expected[length], SpookyHash::Hash32(message, length, 0)) << "length " << length;
}

TEST(SpookyHash, MatchesTheReferenceForEveryLengthAcrossBothPaths)
{
    const std::vector<uint8_t> bytes = TestBytes(1100);
    for (size_t length = 0; length <= 1100; ++length)
    {
        // Both calls overwrite their seeds with the result, so each side gets its own copy of the
        // same pair.
        uint64_t a1 = 0x0123456789abcdefull, a2 = 0xfedcba9876543210ull;
        uint64_t b1 = a1, b2 = a2;
        SpookyHash::Hash128(bytes.data(), length, &a1, &a2);
        reference::Hash128(bytes.data(), length, &b1, &b2);
        ASSERT_EQ(b1, a1) << "length " << length;
        ASSERT_EQ(b2, a2) << "length " << length;
    }
}

TEST(SpookyHash, ShortPathMatchesTheReferenceAtAnyLength)
{
    // Short is public and valid beyond the 192-byte switch-over too.
    const std::vector<uint8_t> bytes = TestBytes(400, 9);
    for (size_t length = 0; length <= 400; ++length)
    {
        uint64_t a1 = 7, a2 = 11, b1 = 7, b2 = 11;
        SpookyHash::Short(bytes.data(), length, &a1, &a2);
        reference::Short(bytes.data(), length, &b1, &b2);
        ASSERT_EQ(b1, a1) << "length " << length;
        ASSERT_EQ(b2, a2) << "length " << length;
    }
}

TEST(SpookyHash, UnalignedInputGivesTheSameHash)
{
    // The largest offset is 7 and the longest input 600, so 607 bytes are used at most.
    std::vector<uint8_t> storage(600 + 16);
    const std::vector<uint8_t> bytes = TestBytes(600, 21);
    for (size_t length : {size_t(0), size_t(13), size_t(31), size_t(191), size_t(192), size_t(287), size_t(600)})
    {
        uint64_t e1 = 1, e2 = 2;
        SpookyHash::Hash128(bytes.data(), length, &e1, &e2);
        for (size_t offset = 1; offset < 8; ++offset)
        {
            std::memcpy(storage.data() + offset, bytes.data(), length);
            uint64_t h1 = 1, h2 = 2;
            SpookyHash::Hash128(storage.data() + offset, length, &h1, &h2);
            EXPECT_EQ(e1, h1) << "length " << length << " offset " << offset;
            EXPECT_EQ(e2, h2) << "length " << length << " offset " << offset;
        }
    }
}

TEST(SpookyHash, BothSeedsMatterOnBothPaths)
{
    const std::vector<uint8_t> bytes = TestBytes(500, 4);
    // Lengths 0 and 20 take the short path, 500 the long one.
    for (size_t length : {size_t(0), size_t(20), size_t(500)})
    {
        uint64_t base1 = 0, base2 = 0;
        SpookyHash::Hash128(bytes.data(), length, &base1, &base2);
        uint64_t x1 = 1, x2 = 0;
        SpookyHash::Hash128(bytes.data(), length, &x1, &x2);
        uint64_t y1 = 0, y2 = 1;
        SpookyHash::Hash128(bytes.data(), length, &y1, &y2);
        EXPECT_NE(base1, x1) << length;
        EXPECT_NE(base1, y1) << length;
        EXPECT_NE(x1, y1) << length;
    }
    uint64_t h1 = 42, h2 = 42;
    SpookyHash::Hash128(bytes.data(), 300, &h1, &h2);
    // The narrower forms use their single seed for both halves, and return the first result word
    // or its low 32 bits.
    EXPECT_EQ(h1, SpookyHash::Hash64(bytes.data(), 300, 42));
    EXPECT_EQ(static_cast<uint32_t>(h1), SpookyHash::Hash32(bytes.data(), 300, 42));
}

TEST(SpookyHash, IncrementalUpdatesEqualOneCall)
{
    const std::vector<uint8_t> bytes = TestBytes(1000, 13);
    const size_t lengths[] = {0, 1, 95, 96, 191, 192, 193, 287, 288, 500, 1000};
    // Sizes just below, on and above 96 and 192 make an update end inside a block, on its edge or
    // past it, including the point where the long path takes over.
    const size_t pieces[] = {1, 7, 32, 95, 96, 97, 191, 192, 400};
    for (size_t length : lengths)
    {
        uint64_t e1 = 3, e2 = 4;
        SpookyHash::Hash128(bytes.data(), length, &e1, &e2);
        for (size_t piece : pieces)
        {
            SpookyHash state;
            state.Init(3, 4);
            // For length 0 the loop never runs, so Final works on a state that has had Init alone.
            for (size_t at = 0; at < length; at += piece)
                state.Update(bytes.data() + at, std::min(piece, length - at));
            uint64_t h1 = 0, h2 = 0;
            state.Final(&h1, &h2);
            ASSERT_EQ(e1, h1) << "length " << length << " piece " << piece;
            ASSERT_EQ(e2, h2) << "length " << length << " piece " << piece;

            // Final leaves the state usable: asking twice gives the same answer.
            uint64_t again1 = 0, again2 = 0;
            state.Final(&again1, &again2);
            ASSERT_EQ(h1, again1);
            ASSERT_EQ(h2, again2);
        }
    }
}
}
