/*
 * Pins down the text forms of Hash128 and DerudGUID, which both use 32 hex digits but order them
 * differently. Hash128 writes its bytes in memory order and parses leniently, while DerudGUID
 * writes each 32-bit word from its lowest nibble and rejects text that isn't exactly 32 hex
 * digits. Stored text depends on these orders, so the tests compare literal strings as well as
 * round trips. The last test checks freshly generated GUIDs.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "Runtime/Utilities/DerudGUID.h"
#include "Runtime/Utilities/Hash128.h"

namespace
{
// All zero bits is the invalid value, the same as a default-constructed hash.
TEST(Hash128, ResetClearsEveryBit)
{
    Hash128 hash(0x1122334455667788ull, 0x99aabbccddeeff00ull);
    EXPECT_TRUE(hash.IsValid());
    hash.Reset();
    EXPECT_FALSE(hash.IsValid());
    EXPECT_EQ(Hash128(), hash);
}

TEST(Hash128, ToStringListsBytesInMemoryOrder)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(i * 0x11);
    EXPECT_EQ("00112233445566778899aabbccddeeff", Hash128ToString(hash));

    // Words are little-endian in memory: 0x04030201 gives "01020304".
    EXPECT_EQ("01020304000000000000000000000000", Hash128ToString(0x04030201u, 0, 0, 0));
    EXPECT_EQ("efbeadde0100000002000000ffffffff", Hash128ToString(0xdeadbeefu, 1, 2, 0xffffffffu));
    EXPECT_EQ(std::string(32, '0'), Hash128ToString(Hash128()));
}

TEST(Hash128, StringRoundTripAcceptsEitherCase)
{
    const Hash128 hash(0x0123456789abcdefull, 0xfedcba9876543210ull);
    const std::string text = Hash128ToString(hash);
    EXPECT_EQ(hash, StringToHash128(text));

    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(hash, StringToHash128(upper));
}

TEST(Hash128, StringToHash128ReadsWholePairsOnly)
{
    const std::string full = "00112233445566778899aabbccddeeff";

    // 31 characters: 15 bytes; the last byte stays 0.
    const Hash128 shortHash = StringToHash128(full.substr(0, 31));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(i * 0x11, shortHash.hashData.bytes[i]) << i;
    EXPECT_EQ(0, shortHash.hashData.bytes[15]);

    // Above 32 characters only 16 bytes are read.
    EXPECT_EQ(StringToHash128(full), StringToHash128(full + "1234"));

    EXPECT_EQ(Hash128(), StringToHash128(""));
    // The null check doesn't depend on the length passed with it.
    EXPECT_EQ(Hash128(), StringToHash128(nullptr, 10));
    // A short string fills from the first byte and leaves the rest zero.
    const Hash128 one = StringToHash128("ab", 2);
    EXPECT_EQ(0xab, one.hashData.bytes[0]);
    EXPECT_EQ(0u, one.hashData.u64[1]);
}

// 0x12345678 becomes "87654321" here, whereas Hash128 would write the same word as "78563412". The
// two formats can't be swapped.
TEST(DerudGUID, ToStringWritesEachWordFromItsLowestNibble)
{
    EXPECT_EQ("87654321000000000000000000000000", GUIDToString(DerudGUID(0x12345678u, 0, 0, 0)));

    const std::string text = GUIDToString(DerudGUID(0x00000001u, 0, 0, 0x80000000u));
    EXPECT_EQ("10000000", text.substr(0, 8));
    EXPECT_EQ("00000008", text.substr(24, 8));

    EXPECT_EQ("fedcba9876543210efbeaddeffffffff",
              GUIDToString(DerudGUID(0x89abcdefu, 0x01234567u, 0xeddaebfeu, 0xffffffffu)));

    // The buffer form writes exactly 32 characters and nothing after them.
    char buffer[40];
    // The fill shows that no terminator is written: buffer[32] keeps its '#', so callers must add
    // their own.
    std::memset(buffer, '#', sizeof(buffer));
    GUIDToString(DerudGUID(1, 2, 3, 4), buffer);
    EXPECT_EQ(std::string("10000000200000003000000040000000"), std::string(buffer, 32));
    EXPECT_EQ('#', buffer[32]);
}

TEST(DerudGUID, ParsingInvertsFormatting)
{
    const DerudGUID guid(0xdeadbeefu, 0x00c0ffeeu, 0x12345678u, 0x9abcdef0u);
    EXPECT_EQ(guid, StringToGUID(GUIDToString(guid)));
    EXPECT_EQ(guid, StringToGUID("FEEBDAEDEEFF0C00876543210FEDCBA9"));

    // In order: empty, too short, 31 digits, 33 digits, and 32 characters with one that isn't hex.
    const char* bad[] = {"", "1234", "feebdaedeeff0c00876543210fedcba", "feebdaedeeff0c00876543210fedcba9a",
                         "feebdaedeeff0c00876543210fedcbaz"};
    for (const char* text : bad)
    {
        // Starts out valid, so the check after the call proves that a failed parse clears the
        // result.
        DerudGUID parsed(1, 1, 1, 1);
        EXPECT_FALSE(StringToGUID(text, std::strlen(text), parsed)) << text;
        EXPECT_FALSE(parsed.IsValid()) << text;
    }
}

TEST(DerudGUID, InitMakesDistinctVersion4Identifiers)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        DerudGUID guid;
        guid.Init();
        ASSERT_TRUE(guid.IsValid());
        uint8_t bytes[16];
        std::memcpy(bytes, guid.data, sizeof(bytes));
        // The high nibble of byte 6 is the version, 4, and the top two bits of byte 8 are the
        // variant, binary 10. As the text puts low nibbles first, the 4 appears at index 13 of the
        // string, not 12.
        EXPECT_EQ(0x40, bytes[6] & 0xF0);
        EXPECT_EQ(0x80, bytes[8] & 0xC0);
        seen.insert(GUIDToString(guid));
    }
    EXPECT_EQ(200u, seen.size());
}
}
