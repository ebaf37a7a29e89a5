/*
 * Checks the bit stream's layout and failure behaviour, the string compressor built on it, and the
 * monotonic clock. Most cases write into a stream and read the same stream back, so the order of
 * reads has to mirror the order of writes. The failure cases also check what must stay unchanged:
 * the target, the read position and guard characters placed after the output buffer.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "External/PeerNetwork/PeerClock.h"
#include "External/PeerNetwork/StringCompressor.h"

using PeerNetwork::BitStream;
using PeerNetwork::StringCompressor;

namespace
{
// Copies the used bytes, including a partly filled last one, so that a failed comparison can print
// whole vectors.
std::vector<std::uint8_t> Bytes(const BitStream& s)
{
    return {s.GetData(), s.GetData() + s.GetNumberOfBytesUsed()};
}
} // namespace

TEST(BitStream, NumbersAreBigEndianAndBitsFillFromTheTop)
{
    BitStream s;
    s.Write(std::uint32_t{0x01020304});
    s.Write(std::uint16_t{0xA0B0});
    EXPECT_EQ(Bytes(s), (std::vector<std::uint8_t>{1, 2, 3, 4, 0xA0, 0xB0}));
    // The network order that the system's own conversion gives.
    const std::uint32_t network = htonl(0x01020304);
    EXPECT_EQ(std::memcmp(s.GetData(), &network, 4), 0);

    // The bits 1, 0, 1 and then 101 make 101101; the two unused low bits of the byte are expected
    // to be zero, giving 10110100.
    BitStream bits;
    bits.Write1();
    bits.Write0();
    bits.Write1();
    bits.WriteBits(0x5, 3); // 101
    EXPECT_EQ(bits.GetNumberOfBitsUsed(), 6u);
    EXPECT_EQ(Bytes(bits), (std::vector<std::uint8_t>{0b10110100}));

    // A whole number after a single bit straddles bytes, still most significant first.
    BitStream straddle;
    // Nine one bits in a row: eight fill the first byte and the ninth becomes the top bit of the
    // second, 0x80.
    straddle.Write1();
    straddle.Write(std::uint8_t{0xFF});
    EXPECT_EQ(Bytes(straddle), (std::vector<std::uint8_t>{0xFF, 0x80}));
}

TEST(BitStream, RoundTripsEveryTypeAtAnyAlignment)
{
    // Leads of 0 to 7 bits put the values that follow at each possible offset within a byte. With
    // lead 0 the zero-width write and read must succeed as well.
    for (unsigned lead = 0; lead < 8; ++lead)
    {
        BitStream s;
        s.WriteBits(0, lead);
        s.Write(true);
        s.Write(std::int8_t{-3});
        s.Write(std::int16_t{-12345});
        s.Write(std::int32_t{-7});
        s.Write(std::uint64_t{0x0123456789ABCDEFull});
        s.Write(1.5f);
        s.Write(-2.25);
        const std::uint8_t block[3] = {9, 8, 7};
        s.WriteBytes(block, 3);
        // 29 one bits, a width that fits no whole number of bytes.
        s.WriteBits(0x1FFFFFFF, 29);

        std::uint64_t skipped;
        bool b = false;
        std::int8_t i8 = 0;
        std::int16_t i16 = 0;
        std::int32_t i32 = 0;
        std::uint64_t u64 = 0;
        float f = 0;
        double d = 0;
        std::uint8_t got[3] = {};
        std::uint64_t bits29 = 0;
        ASSERT_TRUE(s.ReadBits(skipped, lead));
        ASSERT_TRUE(s.Read(b) && s.Read(i8) && s.Read(i16) && s.Read(i32) && s.Read(u64) && s.Read(f) &&
                    s.Read(d) && s.ReadBytes(got, 3) && s.ReadBits(bits29, 29))
            << "lead " << lead;
        EXPECT_TRUE(b);
        EXPECT_EQ(i8, -3);
        EXPECT_EQ(i16, -12345);
        EXPECT_EQ(i32, -7);
        EXPECT_EQ(u64, 0x0123456789ABCDEFull);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, -2.25);
        EXPECT_EQ(std::memcmp(got, block, 3), 0);
        EXPECT_EQ(bits29, 0x1FFFFFFFu);
        // Nothing may be left over: the reads must consume exactly as many bits as the writes
        // produced.
        EXPECT_EQ(s.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(BitStream, ShortReadsFailAndLeaveTargetAndPositionAlone)
{
    const std::uint8_t packet[3] = {0xAB, 0xCD, 0xEF};
    // Three bytes hold 24 bits, so the 32-bit read, the four-byte read and the skip of 25 bits all
    // ask for too much, the last by a single bit.
    BitStream s(packet, sizeof packet);
    std::uint32_t u32 = 77;
    EXPECT_FALSE(s.Read(u32));
    EXPECT_EQ(u32, 77u);
    EXPECT_EQ(s.GetReadOffset(), 0u);
    std::uint8_t bytes[4] = {1, 1, 1, 1};
    EXPECT_FALSE(s.ReadBytes(bytes, 4));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_FALSE(s.IgnoreBits(25));

    std::uint16_t u16 = 0;
    // This read must start at the first byte, which shows that the failed calls above did not move
    // the position.
    ASSERT_TRUE(s.Read(u16));
    EXPECT_EQ(u16, 0xABCD);
    EXPECT_EQ(s.GetNumberOfUnreadBits(), 8u);
    std::uint64_t tooWide = 0;
    // 65 bits are more than a 64-bit target can hold and more than the 8 left. The last byte must
    // still be readable afterwards.
    EXPECT_FALSE(s.ReadBits(tooWide, 65));
    std::uint8_t last = 0;
    ASSERT_TRUE(s.Read(last));
    EXPECT_EQ(last, 0xEF);
    bool bit = true;
    EXPECT_FALSE(s.ReadBit(bit));
    EXPECT_TRUE(bit);
}

TEST(StringCompressor, RoundTripsAndCompressesText)
{
    const auto& compressor = StringCompressor::Instance();
    std::string all;
    // Starts at 1 because the encoder stops at a NUL; the 255 other byte values each need a
    // working code.
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    const std::string cases[] = {"", "a", "hello world", "Player 12 joined the game.", all};
    for (const std::string& text : cases)
    {
        BitStream s;
        s.Write1(); // off alignment on purpose
        compressor.EncodeString(text.c_str(), 4096, s);
        // A marker straight after the codes: if the decoder took one bit too many or too few, this
        // byte would read back wrong.
        s.Write(std::uint8_t{0x5A});
        bool lead = false;
        char out[4096];
        ASSERT_TRUE(s.ReadBit(lead));
        ASSERT_TRUE(compressor.DecodeString(out, sizeof out, s)) << text;
        EXPECT_EQ(std::string(out), text);
        std::uint8_t after = 0;
        ASSERT_TRUE(s.Read(after));
        EXPECT_EQ(after, 0x5A) << "the decoder read exactly what the encoder wrote";
    }
    BitStream prose;
    const std::string sentence = "the quick brown fox jumps over the lazy dog and then it rests";
    compressor.EncodeString(sentence.c_str(), 4096, prose);
    // Uncompressed, the text would take its 4-byte count plus one byte per character, 65 for these
    // 61 characters.
    EXPECT_LT(prose.GetNumberOfBytesUsed(), 4 + sentence.size());
}

TEST(StringCompressor, StaysWithinTheBufferItIsGiven)
{
    const auto& compressor = StringCompressor::Instance();
    // The encoder keeps to the limit, so the longest string it writes still fits the reader.
    const std::string longText(5000, 'x');
    // With a limit of 4096 the encoder keeps 4095 of the 5000 characters, leaving room for the
    // terminator. The 16 extra characters in the buffer reveal a write past the limit.
    BitStream cut;
    compressor.EncodeString(longText.c_str(), 4096, cut);
    std::vector<char> out(4096 + 16, '#');
    ASSERT_TRUE(compressor.DecodeString(out.data(), 4096, cut));
    EXPECT_EQ(std::string(out.data()), std::string(4095, 'x'));
    EXPECT_EQ(out[4096], '#');

    // A peer claiming more characters than the buffer holds is refused before anything is written.
    BitStream claim;
    claim.Write(std::uint32_t{100});
    // One hundred bits follow, enough for the count to pass the check against the bits left, so it
    // is the limit of 10 that refuses it.
    for (int i = 0; i < 100; ++i)
        claim.Write1();
    std::vector<char> small(16, '#');
    EXPECT_FALSE(compressor.DecodeString(small.data(), 10, claim));
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(std::string(small.begin() + 1, small.end()), std::string(15, '#'));
    EXPECT_EQ(claim.GetReadOffset(), 0u);
}

TEST(StringCompressor, CutAndRandomInputNeverOverrunsOrCrashes)
{
    const auto& compressor = StringCompressor::Instance();
    BitStream whole;
    compressor.EncodeString("a string that will be cut at every bit", 4096, whole);
    std::vector<std::uint8_t> bytes(whole.GetData(), whole.GetData() + whole.GetNumberOfBytesUsed());
    // The text has 38 characters. Below 4 bytes the count itself is cut; from 4 to 8 bytes at most
    // 32 bits follow, fewer than the count; from 9 bytes on, decoding starts and runs out partway.
    // The 64-byte buffer is large enough not to be the cause.
    for (std::size_t keep = 0; keep + 1 < bytes.size(); ++keep)
    {
        BitStream cut(bytes.data(), keep);
        char out[64];
        EXPECT_FALSE(compressor.DecodeString(out, sizeof out, cut)) << keep;
        EXPECT_EQ(out[0], '\0');
        EXPECT_EQ(cut.GetReadOffset(), 0u);
    }
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(12345);
    for (int round = 0; round < 500; ++round)
    {
        std::vector<std::uint8_t> noise(random() % 64);
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(random());
        BitStream s(noise.data(), noise.size());
        // The decoder is told of 32 bytes and the 33rd is the guard.
        std::vector<char> out(33, '#');
        if (compressor.DecodeString(out.data(), 32, s))
        {
            EXPECT_LT(std::strlen(out.data()), 32u);
        }
        EXPECT_EQ(out[32], '#');
    }
}

TEST(PeerClock, NeverStepsBackAndAdvances)
{
    std::uint64_t previous = PeerNetwork::GetTimeMS();
    for (int i = 0; i < 1000; ++i)
    {
        const std::uint64_t now = PeerNetwork::GetTimeMS();
        ASSERT_GE(now, previous);
        previous = now;
    }
    // A sleep lasts at least as long as asked, however busy the machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    // Asks for one millisecond less than the sleep, as slack.
    EXPECT_GE(PeerNetwork::GetTimeMS(), previous + 2);
}
