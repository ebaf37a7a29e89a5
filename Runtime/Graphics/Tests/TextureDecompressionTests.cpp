/*
 * Tests the decoders that turn block-compressed textures into 32-bit RGBA pixels, plus the code
 * that picks formats for decompression, warns about them and reads single pixels from compressed
 * levels. Blocks are built by hand or come from the fixtures, go through the decoder, and the
 * result is compared as bytes through Pixel. Where a test must tell written pixels from untouched
 * ones it fills the output with kSentinel first, and some buffers carry spare words past the
 * destination to expose an overrun. Image size and destination size are separate arguments, which
 * the clipping tests use. ASTC setup is process-wide state shared between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Tests/CompressedBlockFixtures.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
using blockfixtures::DifferentialBlock;
using blockfixtures::PutBigEndian;

// Its alpha byte is 0xA5, so an opaque decoded pixel (alpha 255) can never be mistaken for an
// untouched one.
const uint32_t kSentinel = 0xA5A5A5A5u;

// Returns the four bytes in memory order, R, G, B, A, so the result does not depend on the host's
// byte order. The width is the row length of the buffer in pixels, not of the picture. Nothing is
// range checked.
std::vector<uint8_t> Pixel(const std::vector<uint32_t>& image, int width, int x, int y)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&image[size_t(y) * width + x]);
    return {p[0], p[1], p[2], p[3]};
}

TEST(TextureDecompression, CandidatesAreTheUnsupportedCompressedFormats)
{
    // Indexed by format number, 0 to 61. All false stands for a device that supports none of them,
    // so a refusal in the first two loops comes from the format not being a compressed one.
    bool supports[62] = {};
    for (int f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
        EXPECT_FALSE(NeedToDecompressTextureFormat(TextureFormat(f), supports)) << f;
    for (int f = 37; f <= 40; ++f)
        EXPECT_FALSE(NeedToDecompressTextureFormat(TextureFormat(f), supports)) << f;
    for (int f : {10, 12, 28, 30, 34, 36, 41, 45, 47, 48, 59})
    {
        EXPECT_TRUE(NeedToDecompressTextureFormat(TextureFormat(f), supports)) << f;
        // Flipping only this format's entry shows that the answer follows the device's support.
        // The entry stays set, which is harmless because no number is repeated in the list.
        supports[f] = true;
        EXPECT_FALSE(NeedToDecompressTextureFormat(TextureFormat(f), supports)) << f;
    }
}

TEST(TextureDecompression, WarningsNameTheFamily)
{
    struct Case
    {
        int format;
        const char* word;
    };
    // Format 60 belongs to no family, so its message has to carry the number instead.
    const Case cases[] = {{10, "DXT"}, {28, "Crunch"}, {31, "PVRTC"}, {34, "ETC texture"}, {35, "ATC"},
                          {41, "EAC"}, {46, "ETC2"},   {55, "ASTC"},  {60, "Compressed texture format (60)"}};
    for (const Case& c : cases)
    {
        // Created inside the loop so that the count of 2 below covers this format's two calls and
        // not those of earlier cases.
        ScopedLogCapture log;
        PrintWarningAboutDecompressingTexture(TextureFormat(c.format));
        // The second call with the same format must log again: the warning is not limited to once
        // per format.
        PrintWarningAboutDecompressingTexture(TextureFormat(c.format));
        EXPECT_EQ(2, log.Count(c.word)) << c.format << ": " << log.Text();
        EXPECT_EQ(2, log.Count("is not supported, decompressing texture")) << c.format;
    }
}

TEST(TextureDecompression, FormatsWithoutADecoderWriteNothing)
{
    // 64 bytes are enough for the largest input in the list, 4 x 4 pixels of RGBA32.
    const std::vector<uint8_t> blocks = blockfixtures::RandomBytes(64, 1);
    for (TextureFormat f : {kTexFormatDXT1, kTexFormatCrunched1, kTexFormatATCRGB, kTexFormatEACR11, kTexFormatEACRG11Signed,
                            kTexFormatRGBA32})
    {
        std::vector<uint32_t> out(16, kSentinel);
        EXPECT_FALSE(DecompressNativeTextureFormat(f, 4, 4, reinterpret_cast<const uint32_t*>(blocks.data()), 4, 4, out.data())) << f;
        EXPECT_EQ(std::vector<uint32_t>(16, kSentinel), out) << f;
    }
}

TEST(TextureDecompression, EtcOutputIsClippedToTheDestination)
{
    const std::vector<uint8_t> blocks = blockfixtures::EtcColorHalvesOfEveryMode(4, 2);  // 6 x 6: 2 x 2 blocks
    // An 8 x 8 destination holds all four blocks whole, so the decoder fills even the pixels
    // outside the 6 x 6 picture. This gives the reference for the clipped decode.
    std::vector<uint32_t> full(8 * 8, kSentinel);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2RGB8, 6, 6, reinterpret_cast<const uint32_t*>(blocks.data()), 8, 8, full.data()));
    for (uint32_t p : full)
        EXPECT_NE(kSentinel, p);
    // Six words, one extra row, follow the 36 destination pixels. They must keep the sentinel.
    std::vector<uint32_t> exact(6 * 6 + 6, kSentinel);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2RGB8, 6, 6, reinterpret_cast<const uint32_t*>(blocks.data()), 6, 6, exact.data()));
    // The two buffers have different row lengths: pixel (5, 5) is full[45] but exact[35]. Clipping
    // may drop pixels but must not shift or change those that remain.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(full[size_t(y) * 8 + x], exact[size_t(y) * 6 + x]) << x << "," << y;
    for (size_t i = 36; i < exact.size(); ++i)
        EXPECT_EQ(kSentinel, exact[i]);
}

TEST(TextureDecompression, DifferentialModifiersAndPunchThrough)
{
    // The diagonal pattern puts all four index values into both halves of the block, whichever way
    // it is split.
    int index[4][4];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            index[y][x] = (x + y) & 3;
    // Base 16 (132 expanded), table 0 {2, 8}: index 0 +2, 1 +8, 2 -2, 3 -8.
    struct Case
    {
        TextureFormat format;
        bool flag;
        int expected[4][4];  // R (= G = B) and alpha by index
    };
    // 132 is 16 widened to 8 bits: (16 << 3) | (16 >> 2). In the A1 format the flag means opaque.
    // When it is clear, index 0 loses its modifier and gives the plain base, and index 2 becomes
    // transparent black, while 1 and 3 keep +8 and -8.
    const Case cases[] = {
        {kTexFormatETC2RGB8, true, {{134, 255}, {140, 255}, {130, 255}, {124, 255}}},
        {kTexFormatETC2RGB8A1, true, {{134, 255}, {140, 255}, {130, 255}, {124, 255}}},
        {kTexFormatETC2RGB8A1, false, {{132, 255}, {140, 255}, {0, 0}, {124, 255}}},
    };
    for (const Case& c : cases)
    {
        uint8_t block[8];
        // ETC blocks are stored most significant byte first, hence the big-endian write.
        PutBigEndian(block, DifferentialBlock(16, 16, 16, 0, 0, 0, 0, 0, false, c.flag, index));
        std::vector<uint32_t> out(16);
        ASSERT_TRUE(DecompressNativeTextureFormat(c.format, 4, 4, reinterpret_cast<const uint32_t*>(block), 4, 4, out.data()));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const int i = index[y][x];
                const uint8_t v = uint8_t(c.expected[i][0]), a = uint8_t(c.expected[i][1]);
                // The parentheses around the vector are required: without them the preprocessor
                // would split the macro's arguments at the commas inside the braces.
                EXPECT_EQ((std::vector<uint8_t>{v, v, v, a}), Pixel(out, 4, x, y)) << c.format << " flag " << c.flag << " index " << i;
            }
    }
}

TEST(TextureDecompression, EacAlphaWithMultiplierZeroIsTheBase)
{
    uint8_t block[16];
    const std::vector<uint8_t> noise = blockfixtures::RandomBytes(16, 3);
    // The noise also fills the last eight bytes, the colour half. It needs no particular value
    // because only alpha is checked here.
    std::memcpy(block, noise.data(), 16);
    block[0] = 77;
    // Alpha is base + modifier x multiplier, so with multiplier 0 the random indices and the table
    // cannot matter and all 16 pixels give 77.
    block[1] = 0x0B;  // multiplier 0, table 11
    std::vector<uint32_t> out(16);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2RGBA8, 4, 4, reinterpret_cast<const uint32_t*>(block), 4, 4, out.data()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(77, Pixel(out, 4, i % 4, i / 4)[3]);
    // Multiplier 1, table 0, all indices 7 (+14), first index (pixel 0, 0) 0 (-3).
    block[1] = 0x10;
    // Sixteen 3-bit indices fill 48 bits with the first one on top. The shift clears just those
    // top three bits, leaving index 0 for the first pixel and 7 for the other fifteen.
    const uint64_t indices = 0xFFFFFFFFFFFFull >> 3;
    // Stores the 48 bits highest byte first in bytes 2 to 7, so byte 2 becomes 0x1F and the rest
    // 0xFF.
    for (int i = 0; i < 6; ++i)
        block[2 + i] = uint8_t(indices >> (40 - 8 * i));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2RGBA8, 4, 4, reinterpret_cast<const uint32_t*>(block), 4, 4, out.data()));
    EXPECT_EQ(77 - 3, Pixel(out, 4, 0, 0)[3]);
    EXPECT_EQ(77 + 14, Pixel(out, 4, 0, 1)[3]);
    EXPECT_EQ(77 + 14, Pixel(out, 4, 3, 3)[3]);
}

// Colour word of a PVRTC block: B in the high half, A in the low half, bit 0 the mode flag.
uint32_t PvrtcColors(uint16_t a, uint16_t b, bool flag) { return uint32_t(b) << 16 | (a & 0xFFFEu) | (flag ? 1u : 0u); }

// Writes the lowest byte first whatever the host's byte order. In a PVRTC block the modulation
// word comes first and the colour word follows at offset 4.
void PutLE(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

TEST(TextureDecompression, PvrtcFourBitPunchThrough)
{
    // 4 x 4 reads 2 x 2 blocks; identical blocks make the interpolated colours exact.
    std::vector<uint8_t> blocks(32);
    // Bit 15 marks an opaque colour with 5 bits per channel. Red goes in as colour A, which gives
    // up bit 0 to the mode flag. That bit is already clear in red, so nothing is lost.
    const uint16_t red = 0x8000 | (31 << 10), blue = 0x8000 | 31;
    uint32_t modulation = 0;
    // Two bits per pixel in row order: pixel (x, y) starts at bit 2 * (4y + x), here bit 18.
    // Pixels left at 0 take colour A.
    modulation |= 2u << (2 * (2 * 4 + 1));  // pixel (1, 2): value 2
    modulation |= 3u << (2 * (3 * 4 + 3));  // pixel (3, 3): value 3
    for (int i = 0; i < 4; ++i)
    {
        PutLE(&blocks[i * 8], modulation);
        PutLE(&blocks[i * 8 + 4], PvrtcColors(red, blue, true));
    }
    std::vector<uint32_t> out(16, kSentinel);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC4RGBA, 4, 4, reinterpret_cast<const uint32_t*>(blocks.data()), 4, 4, out.data()));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), Pixel(out, 4, 0, 0));
    // With the flag set, value 2 is an even mix with alpha forced to 0: (4 * 255) >> 3 = 127 in
    // red and blue.
    EXPECT_EQ((std::vector<uint8_t>{127, 0, 127, 0}), Pixel(out, 4, 1, 2));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), Pixel(out, 4, 3, 3));
    // Without the punch-through flag value 2 weighs 5/8 and stays opaque.
    for (int i = 0; i < 4; ++i)
        PutLE(&blocks[i * 8 + 4], PvrtcColors(red, blue, false));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC4RGB, 4, 4, reinterpret_cast<const uint32_t*>(blocks.data()), 4, 4, out.data()));
    // Red keeps 3/8 and blue gets 5/8: 765 >> 3 = 95 and 1275 >> 3 = 159.
    EXPECT_EQ((std::vector<uint8_t>{(8 * 255 - 5 * 255) >> 3, 0, (5 * 255) >> 3, 255}), Pixel(out, 4, 1, 2));
}

TEST(TextureDecompression, PvrtcTwoBitTranslucentColoursAndNonPowerOfTwoRefusal)
{
    // 16 x 8 at 2 bits: 2 x 2 blocks; one-bit modulation all set selects colour B everywhere.
    std::vector<uint8_t> blocks(32);
    // With bit 15 clear, the colour has 3 alpha bits and 4 bits per channel. Alpha 5 doubles to
    // 10, and each channel repeats its top bit to reach 5 bits: 0x8 becomes 16 + 1 = 17, 0x1
    // becomes 2.
    const uint16_t translucentB = (5 << 12) | (0xF << 8) | (0x8 << 4) | 0x1;  // alpha 10/15, R 31, G 17, B 2
    for (int i = 0; i < 4; ++i)
    {
        PutLE(&blocks[i * 8], 0xFFFFFFFFu);
        // Colour A is opaque black, so if any of it leaked into a pixel the result would be darker
        // and more opaque than expected.
        PutLE(&blocks[i * 8 + 4], PvrtcColors(0x8000, translucentB, false));
    }
    std::vector<uint32_t> out(16 * 8, kSentinel);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC2RGBA, 16, 8, reinterpret_cast<const uint32_t*>(blocks.data()), 16, 8, out.data()));
    // The blend weights across an 8 x 4 block add up to 32, so equal blocks yield 32 times the
    // stored value. It is then scaled to 8 bits: 31 gives 248 + 7 = 255, 17 gives 136 + 4 = 140, 2
    // gives 16.
    auto expand = [](int v5) { const int c = (v5 * 32) >> 2; return c + (c >> 5); };
    // The same for 4-bit alpha: 10 gives 160 + 10 = 170, which is 10/15 of 255.
    auto expandAlpha = [](int v4) { const int c = (v4 * 32) >> 1; return c + (c >> 4); };
    const std::vector<uint8_t> expected = {uint8_t(expand(31)), uint8_t(expand(17)), uint8_t(expand(2)), uint8_t(expandAlpha(10))};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(expected, Pixel(out, 16, x, y)) << x << "," << y;

    // Width 6 is not a power of two. The refusal has to come before the first write, so the buffer
    // must still be all sentinel.
    std::vector<uint32_t> untouched(6 * 4, kSentinel);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC4RGB, 6, 4, reinterpret_cast<const uint32_t*>(blocks.data()), 8, 4, untouched.data()));
    EXPECT_EQ(std::vector<uint32_t>(6 * 4, kSentinel), untouched);
}

TEST(TextureDecompression, AstcFromLibastcencsEncoderDecodesCloseToTheSource)
{
    const int w = 16, h = 12;
    const std::vector<uint8_t> source = blockfixtures::Gradient(w, h);
    const std::vector<uint8_t> blocks = blockfixtures::EncodeASTC(source, w, h, 4);
    // Ends the test here if the encoder produced nothing, before an empty buffer is handed to the
    // decoder.
    ASSERT_FALSE(blocks.empty());
    std::vector<uint32_t> out(size_t(w) * h, kSentinel);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGBA4x4, w, h, reinterpret_cast<const uint32_t*>(blocks.data()), w, h, out.data()));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(out.data());
    // Largest error of any single byte, alpha included. An average could hide one badly decoded
    // block.
    int worst = 0;
    for (size_t i = 0; i < source.size(); ++i)
        worst = std::max(worst, std::abs(int(bytes[i]) - int(source[i])));
    EXPECT_LE(worst, 16);  // the encoder's loss on a smooth picture
    // The RGB number of the footprint decodes the same blocks the same way.
    std::vector<uint32_t> rgb(size_t(w) * h);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGB4x4, w, h, reinterpret_cast<const uint32_t*>(blocks.data()), w, h, rgb.data()));
    EXPECT_EQ(out, rgb);
}

TEST(TextureDecompression, AstcPartialBlocksAndShortDestinations)
{
    const std::vector<uint8_t> source = blockfixtures::Gradient(7, 7);
    const std::vector<uint8_t> blocks = blockfixtures::EncodeASTC(source, 7, 7, 5);
    // 7 pixels need two blocks of 5 in each direction, so 2 x 2 blocks of 16 bytes. The right and
    // bottom blocks are only partly inside the picture.
    ASSERT_EQ(4u * 16, blocks.size());
    std::vector<uint32_t> out(7 * 7 + 7, kSentinel);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGB5x5, 7, 7, reinterpret_cast<const uint32_t*>(blocks.data()), 7, 7, out.data()));
    // Checks both directions at once: the 49 picture pixels must be written and the 7 guard words
    // after them must not.
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(i >= 49, out[i] == kSentinel) << i;
    std::vector<uint32_t> shortOut(7 * 7, kSentinel);
    // The destination takes only 4 of the 7 rows, cutting through the first row of blocks. The
    // buffer still has room for all 7, so rows written by mistake show up as changed pixels from
    // index 28 on.
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGB5x5, 7, 7, reinterpret_cast<const uint32_t*>(blocks.data()), 7, 4, shortOut.data()));
    for (size_t i = 0; i < shortOut.size(); ++i)
        EXPECT_EQ(i >= 28, shortOut[i] == kSentinel) << i;
    EXPECT_TRUE(std::equal(shortOut.begin(), shortOut.begin() + 28, out.begin()));
}

TEST(TextureDecompression, AstcCodecIsSetUpOnceByConcurrentThreads)
{
    // Each thread writes its own element, and the results are read only after both joins, so the
    // test itself has no data race.
    bool results[2] = {};
    std::thread a([&] { results[0] = ASTCCodec::EnsureInitialized(); });
    std::thread b([&] { results[1] = ASTCCodec::EnsureInitialized(); });
    a.join();
    b.join();
    EXPECT_TRUE(results[0] && results[1]);
    // Earlier ASTC tests in the same process may have done the setup already. The count must be 1
    // in either case.
    EXPECT_EQ(1, ASTCCodec::InitializationCount());
    // Both threads decode at once through the same footprint's context.
    const std::vector<uint8_t> blocks = blockfixtures::EncodeASTC(blockfixtures::Gradient(32, 32), 32, 32, 6);
    std::vector<uint32_t> first(32 * 32), second(32 * 32);
    // The threads share only the input blocks, which they read, and write to separate buffers.
    // Both must be joined before the comparison and before these locals go out of scope.
    std::thread c([&] { DecompressASTC(reinterpret_cast<const uint32_t*>(blocks.data()), 32, 32, 32, 32, first.data(), 6, 6); });
    std::thread d([&] { DecompressASTC(reinterpret_cast<const uint32_t*>(blocks.data()), 32, 32, 32, 32, second.data(), 6, 6); });
    c.join();
    d.join();
    EXPECT_EQ(first, second);
}

TEST(TextureDecompression, PixelReadsOfCompressedLevelsDecodeTheirBlocks)
{
    // An 8 x 8 ETC2 RGBA level (2 x 2 blocks); every pixel read equals the decoded level.
    std::vector<uint8_t> level(4 * 16);
    const std::vector<uint8_t> colour = blockfixtures::EtcColorHalvesOfEveryMode(4, 4);
    const std::vector<uint8_t> alpha = blockfixtures::RandomBytes(32, 5);
    for (int i = 0; i < 4; ++i)
    {
        // An ETC2 RGBA block is 16 bytes, the alpha half first and the colour half after it.
        std::memcpy(&level[i * 16], &alpha[i * 8], 8);
        std::memcpy(&level[i * 16 + 8], &colour[i * 8], 8);
    }
    std::vector<uint32_t> decoded(64);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2RGBA8, 8, 8, reinterpret_cast<const uint32_t*>(level.data()), 8, 8, decoded.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const ColorRGBAf c = GetImagePixel<ColorRGBAf>(level.data(), 8, 8, kTexFormatETC2RGBA8, kTexWrapClamp, x, y);
            const std::vector<uint8_t> want = Pixel(decoded, 8, x, y);
            // The floats are compared exactly, so the expected value has to be formed by the same
            // division by 255.
            EXPECT_EQ(ColorRGBAf(want[0] / 255.0f, want[1] / 255.0f, want[2] / 255.0f, want[3] / 255.0f), c) << x << "," << y;
        }
    ColorRGBA32 block[9];
    // The 3 x 3 area from (3, 3) to (5, 5) touches all four blocks. Its middle entry, block[4], is
    // pixel (4, 4), the first pixel of the last block.
    ASSERT_TRUE(GetImagePixelBlock<ColorRGBA32>(level.data(), 8, 8, kTexFormatETC2RGBA8, 3, 3, 3, 3, block));
    EXPECT_EQ((std::vector<uint8_t>{block[4].r, block[4].g, block[4].b, block[4].a}), Pixel(decoded, 8, 4, 4));

    // ASTC 6 x 6 footprint at a coordinate inside a block, not on its corner.
    const std::vector<uint8_t> astc = blockfixtures::EncodeASTC(blockfixtures::Gradient(12, 12), 12, 12, 6);
    std::vector<uint32_t> astcDecoded(144);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTCRGBA6x6, 12, 12, reinterpret_cast<const uint32_t*>(astc.data()), 12, 12, astcDecoded.data()));
    // Pixel (8, 9) lies in the second block both ways, at offset (2, 3) within it.
    const ColorRGBAf c = GetImagePixel<ColorRGBAf>(astc.data(), 12, 12, kTexFormatASTCRGBA6x6, kTexWrapClamp, 8, 9);
    const std::vector<uint8_t> want = Pixel(astcDecoded, 12, 8, 9);
    EXPECT_EQ(ColorRGBAf(want[0] / 255.0f, want[1] / 255.0f, want[2] / 255.0f, want[3] / 255.0f), c);
}

TEST(TextureDecompression, CorruptBlocksNeverFaultAndStayInTheDestination)
{
    // Random bits in every format with a decoder, several sizes: nothing beyond the destination
    // changes (the run under AddressSanitizer also checks the reads).
    for (uint32_t seed = 0; seed < 20; ++seed)
        for (TextureFormat f : {kTexFormatETC1RGB, kTexFormatETC2RGB8, kTexFormatETC2RGB8A1, kTexFormatETC2RGBA8,
                                kTexFormatPVRTC2RGB, kTexFormatPVRTC4RGBA, kTexFormatASTCRGB4x4, kTexFormatASTCRGBA12x12})
        {
            // The 20 seeds run through all pairs of widths 1 to 16 and heights 1 to 8 once. The
            // sizes stay powers of two because PVRTC refuses others.
            const int w = 1 << (seed % 5), h = 1 << ((seed / 5) % 4);
            // The input is exactly as long as the format's size rule says, so a read past it
            // leaves the allocation.
            const size_t bytes = CalculateImageSize(w, h, f);
            ASSERT_GT(bytes, 0u);
            const std::vector<uint8_t> data = blockfixtures::RandomBytes(bytes, seed * 31 + f);
            // Rounded up to multiples of 4, for example 1 to 4 and 16 stays 16. This can still be
            // smaller than a 12 x 12 ASTC block, which then has to be clipped.
            const int dw = (w + 3) / 4 * 4, dh = (h + 3) / 4 * 4;
            std::vector<uint32_t> out(size_t(dw) * dh + 8, kSentinel);
            // The return value is ignored on purpose: random bits may or may not decode, and only
            // the eight guard words behind the destination count.
            DecompressNativeTextureFormat(f, w, h, reinterpret_cast<const uint32_t*>(data.data()), dw, dh, out.data());
            for (size_t i = size_t(dw) * dh; i < out.size(); ++i)
                ASSERT_EQ(kSentinel, out[i]) << f << " " << w << "x" << h;
        }
}
}
