/*
 * Checks the CRC-32, FNV and MurmurHash64A functions in two ways: against fixed expected values,
 * and against slow reference versions written here for clarity. TestBytes supplies repeatable
 * input, and the sweeps run over many lengths, start offsets and seeds so that unaligned starts
 * and short tails are covered. The references share no code with the functions under test, so a
 * change that alters a hash shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/FNVHash.h"
#include "Runtime/Utilities/MurmurHash2.h"

namespace
{
// A deterministic byte pattern that is not periodic within a few KiB.
std::vector<uint8_t> TestBytes(size_t count, uint32_t seed = 1)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed;
    for (uint8_t& b : bytes)
    {
        // Takes the top byte because the low bits of such a generator repeat after a short period.
        // Seed 1 gives state 1015568748 and a first byte of 60.
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

// CRC-32 straight from its definition: reflected input, polynomial 0xEDB88320, one bit at a
// time, no table.
uint32_t BitwiseCRC32(const uint8_t* data, size_t length)
{
    // Starting with all ones and inverting at the end makes the empty input give 0, the first
    // check value below.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
    {
        crc ^= data[i];
        // 0u - 1 is all ones and keeps the polynomial, 0u - 0 is zero and drops it: a branch-free
        // "if the low bit is set".
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// MurmurHash64A written from its description with byte-wise assembly of the words.
uint64_t ReferenceMurmur64A(const uint8_t* data, size_t length, uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ull;
    uint64_t h = seed ^ (length * m);
    size_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        uint64_t k = 0;
        // Runs from the highest byte down so that data[i] ends up in the lowest bits, giving a
        // little-endian word on any platform and at any alignment.
        for (int b = 7; b >= 0; --b)
            k = (k << 8) | data[i + b];
        k *= m;
        k ^= k >> 47;
        k *= m;
        h ^= k;
        h *= m;
    }
    // The 1 to 7 bytes left over, again with the first one lowest: for length 11 these are bytes
    // 10, 9 and 8. With no tail the step must be skipped, as the multiplication would change the
    // hash even for a tail of zero.
    if (i < length)
    {
        uint64_t tail = 0;
        for (size_t b = length; b > i; --b)
            tail = (tail << 8) | data[b - 1];
        h ^= tail;
        h *= m;
    }
    h ^= h >> 47;
    h *= m;
    h ^= h >> 47;
    return h;
}

TEST(CRC, StandardCheckValues)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"", 0x00000000u},
        {"123456789", 0xCBF43926u},
        {"abc", 0x352441C2u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ComputeCRC32(c.text, std::strlen(c.text))) << c.text;
}

TEST(CRC, MatchesTheBitwiseDefinitionForEveryLengthAndAlignment)
{
    // The 8 extra bytes leave room for the largest offset: 7 + 300 = 307 of 308.
    const std::vector<uint8_t> bytes = TestBytes(300 + 8);
    for (size_t offset = 0; offset < 8; ++offset)
    {
        for (size_t length = 0; length <= 300; ++length)
        {
            ASSERT_EQ(BitwiseCRC32(bytes.data() + offset, length), ComputeCRC32(bytes.data() + offset, length))
                << "offset " << offset << " length " << length;
        }
    }
}

TEST(CRC, FeedingInPiecesEqualsOneFeed)
{
    const std::vector<uint8_t> bytes = TestBytes(1000);
    const uint32_t whole = ComputeCRC32(bytes.data(), bytes.size());
    // 0 and 1000 make one of the feeds empty, which must leave the value alone; 7, 8 and 9 lie
    // around an eight-byte step.
    for (size_t split : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(500), size_t(999), size_t(1000)})
    {
        uint32_t crc = CRCBegin();
        crc = CRCFeed(crc, bytes.data(), split);
        crc = CRCFeed(crc, bytes.data() + split, bytes.size() - split);
        // CRCDone comes once, after the last piece; what passes between feeds is the unfinished
        // value.
        EXPECT_EQ(whole, CRCDone(crc)) << "split at " << split;
    }
}

TEST(FNVHash, SignExtendsEachByteAndFinalises)
{
    EXPECT_EQ(0x5902879Eu, FNVHash(""));
    EXPECT_EQ(0x02062503u, FNVHash("abc"));
    // e-acute in UTF-8; an unsigned reading of the bytes would give 0xEBA8A916.
    EXPECT_EQ(0x4ACA278Eu, FNVHash("\xC3\xA9"));
    // Null hashes like the empty string.
    EXPECT_EQ(FNVHash(""), FNVHash(nullptr));
}

TEST(FNVHash, MatchesAStraightforwardReference)
{
    auto reference = [](const std::string& text) {
        uint32_t h = 2166136261u;
        for (unsigned char byte : text)
        {
            // Spells out the sign extension: 0xC3 becomes 0xFFFFFFC3, while bytes below 0x80 stay
            // as they are.
            const uint32_t widened = byte >= 0x80 ? (0xFFFFFF00u | byte) : byte;
            h ^= widened;
            h *= 16777619u;
        }
        h += h << 13;
        h ^= h >> 7;
        h += h << 3;
        h ^= h >> 17;
        h += h << 5;
        return h;
    };
    const std::vector<uint8_t> bytes = TestBytes(200, 7);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        std::string text;
        // A zero byte would end the C string early for FNVHash while the reference went on, so it
        // is replaced by 1.
        for (size_t i = 0; i < length; ++i)
            text += static_cast<char>(bytes[i] == 0 ? 1 : bytes[i]);
        ASSERT_EQ(reference(text), FNVHash(text.c_str())) << "length " << length;
    }
}

TEST(MurmurHash64A, PublishedVerificationValue)
{
    // The usual verification of a 64-bit hash: hash the keys {}, {0}, {0,1}, ... {0..254} with
    // seed 256 - length, hash the 256 little-endian results with seed 0, and read the first
    // four bytes of that as a little-endian number.
    uint8_t key[256];
    uint8_t hashes[256 * 8];
    for (int i = 0; i < 256; ++i)
    {
        // Byte i is not yet part of this round's key, which has length i; the next round is the
        // first to include it.
        key[i] = static_cast<uint8_t>(i);
        const uint64_t h = MurmurHash64A(key, static_cast<size_t>(i), static_cast<uint64_t>(256 - i));
        std::memcpy(hashes + i * 8, &h, 8);
    }
    const uint64_t final = MurmurHash64A(hashes, sizeof(hashes), 0);
    // The cast keeps the low 32 bits, which are the first four bytes in little-endian order.
    EXPECT_EQ(0x1F0D3804u, static_cast<uint32_t>(final));
}

TEST(MurmurHash64A, MatchesTheReferenceForEveryLengthAlignmentAndSeed)
{
    const std::vector<uint8_t> bytes = TestBytes(130 + 8, 3);
    for (uint64_t seed : {0ull, 1ull, 0x9747b28cull, 0xFFFFFFFFFFFFFFFFull})
    {
        for (size_t offset = 0; offset < 8; ++offset)
        {
            for (size_t length = 0; length <= 130; ++length)
            {
                ASSERT_EQ(ReferenceMurmur64A(bytes.data() + offset, length, seed),
                          MurmurHash64A(bytes.data() + offset, length, seed))
                    << "seed " << seed << " offset " << offset << " length " << length;
            }
        }
    }
}

TEST(MurmurHash64A, SeedAndEveryTailByteChangeTheHash)
{
    // 15 bytes are one full word plus the longest possible tail of 7, so the flips below reach
    // both paths.
    std::vector<uint8_t> bytes = TestBytes(15, 11);
    const uint64_t base = MurmurHash64A(bytes.data(), bytes.size(), 0);
    EXPECT_NE(base, MurmurHash64A(bytes.data(), bytes.size(), 1));
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] ^= 0x01;
        EXPECT_NE(base, MurmurHash64A(bytes.data(), bytes.size(), 0)) << "byte " << i;
        // Flips the bit back, so each round differs from the base in a single byte.
        bytes[i] ^= 0x01;
    }
    // A zero byte at the end still counts, through the length.
    const uint8_t zeros[2] = {0, 0};
    EXPECT_NE(MurmurHash64A(zeros, 1, 0), MurmurHash64A(zeros, 2, 0));
}
}
