/*
 * Checks image blits and mip chain building against byte values worked out by hand. Typical cases
 * build a small source with MakeImage, blit it into a second image through BlitImage, and compare
 * the result, which Bytes reads back without row padding. Others fill an InnerInfo themselves and
 * call a row kernel directly, to reach widths, addresses and sampling positions that a whole-image
 * blit would not choose. Destinations that must stay untouched are first filled with a marker
 * value, so a stray write shows up as a changed byte.
 */
#include <gtest/gtest.h>

#include <Imath/half.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/GfxImage/ImageBlitter.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// An image whose bytes are set from a list (rows in memory order).
Image MakeImage(int w, int h, TextureFormat f, const std::vector<uint8_t>& bytes)
{
    Image image(w, h, f);
    // The bytes go in as one block, so a list covering several rows relies on those rows having no
    // padding between them. A list shorter than the image leaves the remaining bytes as the
    // constructor left them.
    EXPECT_LE(bytes.size(), size_t(image.GetRowBytes()) * h);
    std::memcpy(image.GetImageData(), bytes.data(), bytes.size());
    return image;
}

std::vector<uint8_t> Bytes(const ImageReference& image)
{
    std::vector<uint8_t> out;
    // Counts pixel bytes rather than GetRowBytes, so padding at the end of a row does not enter
    // the comparison.
    const size_t row = size_t(image.GetWidth()) * GetBytesFromTextureFormat(image.GetFormat());
    for (int y = 0; y < image.GetHeight(); ++y)
        out.insert(out.end(), image.GetRowPtr(y), image.GetRowPtr(y) + row);
    return out;
}

// One pixel before and after a copy, as bytes in memory order. The 16-bit formats are
// little-endian words: {0x00, 0xFC} is 0xFC00.
struct CopyCase
{
    const char* name;
    TextureFormat from;
    std::vector<uint8_t> in;
    TextureFormat to;
    std::vector<uint8_t> out;
};

TEST(ImageBlitter, CopyConvertsOnePixelBetweenLayouts)
{
    // Widening repeats a channel's top bits in the new low ones: green 32 of 63 becomes (32 << 2)
    // | (32 >> 4) = 130 = 0x82. Narrowing keeps the top bits: A F0, R 1F, G 2F, B 3F become the
    // nibbles R 1, G 2, B 3, A F, the word 0x123F, stored as 3F 12.
    const CopyCase cases[] = {
        // (A 10, R FF, G 80, B 07) to RGB565: R 31, G 32, B 0 -> word 0xFC00.
        {"ARGB32 to RGB565", kTexFormatARGB32, {10, 0xFF, 0x80, 0x07}, kTexFormatRGB565, {0x00, 0xFC}},
        {"RGB565 back to ARGB32 widens by replication", kTexFormatRGB565, {0x00, 0xFC}, kTexFormatARGB32, {255, 0xFF, 0x82, 0x00}},
        {"RGB24 to Alpha8 goes through ARGB32", kTexFormatRGB24, {1, 2, 3}, kTexFormatAlpha8, {255}},
        {"Alpha8 to RGBA32 has black colours", kTexFormatAlpha8, {0x40}, kTexFormatRGBA32, {0, 0, 0, 0x40}},
        {"ARGB32 to RGBA4444 keeps the top bits", kTexFormatARGB32, {0xF0, 0x1F, 0x2F, 0x3F}, kTexFormatRGBA4444, {0x3F, 0x12}},
        {"ARGB4444 to RGB565 widens 4 to 5 and 6 bits", kTexFormatARGB4444, {0x00, 0x0F}, kTexFormatRGB565, {0x00, 0xF8}},
        {"BGRA32 to ABGR32", kTexFormatBGRA32, {1, 2, 3, 4}, kTexFormatABGR32, {4, 1, 2, 3}},
        {"RGB24 to BGR24 via ARGB32", kTexFormatRGB24, {1, 2, 3}, kTexFormatBGR24, {3, 2, 1}},
        {"RGBA32 to ARGB32", kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatARGB32, {4, 1, 2, 3}},
    };
    for (const CopyCase& c : cases)
    {
        Image src = MakeImage(1, 1, c.from, c.in);
        Image dst(1, 1, c.to);
        dst.BlitImage(src, ImageReference::kBlitCopy);
        EXPECT_EQ(c.out, Bytes(dst)) << c.name;
    }
}

TEST(ImageBlitter, WhiteToLuminanceIs254)
{
    Image src = MakeImage(1, 1, kTexFormatARGB32, {255, 255, 255, 255});
    uint8_t out = 0;
    // Zeroed first, so the fields that a plain copy is not given here hold 0 rather than garbage.
    prcore::InnerInfo info = {};
    info.dest = &out;
    info.src = src.GetImageData();
    info.width = 1;
    prcore::GetIntegerBlitter(kTexFormatARGB32, prcore::kTexFormatI8, ImageReference::kBlitCopy)(&info);
    // The three products are cut to whole numbers before they are added, so full white ends at 254
    // and not 255. The sum is spelled out beside the total to show where the lost unit goes.
    EXPECT_EQ(76 + 149 + 29, out);
    EXPECT_EQ(254, out);
}

// Between the 8-bit byte layouts the one-step move (used where the table has no cell, in place of
// the two steps through ARGB32) puts every channel where its layout says, alpha 255 where the
// source has none, at every width from 0 to 71 (the sixteen-pixel, four-pixel, whole-word and
// per-pixel loops); nothing past the row is written.
TEST(ImageBlitter, ByteLayoutMovesEqualTheTwoStepsThroughARGB32)
{
    const TextureFormat layouts[] = {kTexFormatRGB24, kTexFormatBGR24, kTexFormatARGB32, kTexFormatRGBA32, kTexFormatBGRA32};
    // With the processor's byte shuffles (where it has them) and with the portable moves.
    struct AllowShufflesAgain
    {
        // A failed ASSERT returns from the test at once, so the restore sits in a destructor; a
        // plain call at the end would be skipped, and the portable setting would carry over into
        // later tests.
        ~AllowShufflesAgain() { prcore::detail::AllowByteShuffles(true); }
    } allowAgain;
    for (bool shuffles : {true, false})
        for (TextureFormat from : layouts)
            for (TextureFormat to : layouts)
            {
                // Set before the kernel is fetched and left alone until it has run, so the choice
                // applies to both steps.
                prcore::detail::AllowByteShuffles(shuffles);
                const int f = prcore::detail::IntegerFormatIndex(from), t = prcore::detail::IntegerFormatIndex(to);
                const prcore::InnerFunc one = prcore::detail::IntegerByteRemapKernel(f, t);
                // Has to stop the test on null, because the pointer is called below. Pairs with
                // the same layout on both sides are included, so those need a kernel too.
                ASSERT_NE(nullptr, one) << from << " -> " << to;
                const int fb = GetBytesFromTextureFormat(from), tb = GetBytesFromTextureFormat(to);
                for (uint32_t width = 0; width < 72; ++width)
                {
                    // Eight marker bytes follow the row in both buffers. Comparing the whole
                    // vectors therefore checks the pixels and also catches a wide store that runs
                    // past the last one. At width 0 the markers are all there is to compare.
                    std::vector<uint8_t> src(width * fb), expected(width * tb + 8, 0xEE), got(width * tb + 8, 0xEE);
                    // Neighbouring bytes differ by 37 modulo 256, so a swapped channel or a pixel
                    // taken from the wrong place changes the result. The width term gives each
                    // width different data.
                    for (size_t i = 0; i < src.size(); ++i)
                        src[i] = uint8_t(i * 37 + width * 11 + 1);
                    // Independently: each layout's channel letters, alpha 255 where the source has none.
                    auto order = [](TextureFormat format) -> std::string {
                        switch (format)
                        {
                            case kTexFormatRGB24: return "RGB";
                            case kTexFormatBGR24: return "BGR";
                            case kTexFormatARGB32: return "ARGB";
                            case kTexFormatRGBA32: return "RGBA";
                            default: return "BGRA";
                        }
                    };
                    const std::string in = order(from), out = order(to);
                    for (uint32_t p = 0; p < width; ++p)
                        for (size_t j = 0; j < out.size(); ++j)
                        {
                            // The position of the letter is the byte offset inside the source
                            // pixel. From ARGB32 to BGRA32, 'B' is found at 3, so byte 0 of the
                            // output pixel comes from byte 3 of the input. RGB24 has no 'A', which
                            // gives npos and hence 255.
                            const size_t k = in.find(out[j]);
                            expected[p * tb + j] = k == std::string::npos ? uint8_t(255) : src[p * fb + k];
                        }
                    prcore::InnerInfo info = {};
                    info.width = width;
                    info.src = src.data();
                    info.dest = got.data();
                    one(&info);
                    ASSERT_EQ(expected, got) << from << " -> " << to << ", width " << width << (shuffles ? "" : ", portable");

                    // The same from and into rows that start at odd addresses; nothing before them
                    // is written either.
                    const size_t shift = 1 + width % 3;
                    std::vector<uint8_t> oddSrc(shift + src.size()), oddGot(shift + got.size(), 0xEE);
                    std::copy(src.begin(), src.end(), oddSrc.begin() + std::ptrdiff_t(shift));
                    // Only the two pointers change. The width is still the one set above, which
                    // relies on the first call having left it alone.
                    info.src = oddSrc.data() + shift;
                    info.dest = oddGot.data() + shift;
                    one(&info);
                    // Marker bytes in front, then the row and its eight trailing markers, so one
                    // comparison covers both ends.
                    std::vector<uint8_t> oddExpected(shift, 0xEE);
                    oddExpected.insert(oddExpected.end(), expected.begin(), expected.end());
                    ASSERT_EQ(oddExpected, oddGot) << from << " -> " << to << ", width " << width << " at odd addresses" << (shuffles ? "" : ", portable");
                }
            }
    // RGB565 channels do not fill whole bytes, so no byte move can serve it. An index of -1 must
    // also give null instead of being used to look something up.
    EXPECT_EQ(nullptr, prcore::detail::IntegerByteRemapKernel(prcore::detail::IntegerFormatIndex(kTexFormatRGB565), prcore::detail::IntegerFormatIndex(kTexFormatRGBA32)));
    EXPECT_EQ(nullptr, prcore::detail::IntegerByteRemapKernel(-1, prcore::detail::IntegerFormatIndex(kTexFormatRGBA32)));
}

TEST(ImageBlitter, EveryPairOfIntegerImageFormatsHasARoute)
{
    // Ten formats give 90 ordered pairs once the equal ones are skipped. A format added to this
    // list needs a route to and from each of the other nine.
    const TextureFormat formats[] = {kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32,
                                     kTexFormatRGB565, kTexFormatBGR24, kTexFormatRGBA4444, kTexFormatBGRA32, kTexFormatABGR32};
    for (TextureFormat from : formats)
        for (TextureFormat to : formats)
        {
            if (from == to)
                continue;
            EXPECT_TRUE(prcore::CreateRemapAnyBlitter(from, to).IsValid()) << from << " -> " << to;
        }
    // Packed16 has no channel conversions, so a request for one yields an invalid blitter that
    // callers can test for.
    EXPECT_FALSE(prcore::CreateRemapAnyBlitter(kTexFormatPacked16, kTexFormatRGBA32).IsValid());
}

TEST(ImageBlitter, CopyBetweenSizesTouchesOnlyTheOverlap)
{
    // The overlap of 2 x 2 and 3 x 1 is 2 x 1. Row 1 of the source is dropped, and the third
    // destination pixel keeps its 9s.
    Image src = MakeImage(2, 2, kTexFormatRGB24, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
    Image dst(3, 1, kTexFormatRGB24);
    std::memset(dst.GetImageData(), 9, 9);
    dst.BlitImage(src, ImageReference::kBlitCopy);
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 2, 2, 2, 9, 9, 9}), Bytes(dst));
}

TEST(ImageBlitter, AModePastTheFourBlitsWritesNothing)
{
    Image src = MakeImage(1, 1, kTexFormatRGB24, {1, 2, 3});
    // One value on either side of the accepted modes. RGB24 to RGBA32 does have a route, so the
    // untouched 9s come from the mode being refused and not from a missing conversion.
    for (int mode : {-1, 4})
    {
        Image dst(1, 1, kTexFormatRGBA32);
        std::memset(dst.GetImageData(), 9, 4);
        dst.BlitImage(src, static_cast<ImageReference::BlitMode>(mode));
        EXPECT_EQ((std::vector<uint8_t>{9, 9, 9, 9}), Bytes(dst)) << mode;
    }
}

TEST(ImageBlitter, BilinearHalvingAveragesEach2x2BlockTruncatingTwice)
{
    // Columns 0 and 1 of row 0: 10 and 13 -> 11; row 1: 20 and 25 -> 22; vertically (11 + 22) / 2 = 16.
    std::vector<uint8_t> bytes(4 * 4 * 4, 0);
    // Writes v to all four channels of pixel (x, y), with rows of 4 pixels, 16 bytes each.
    auto put = [&](int x, int y, uint8_t v) { std::memset(&bytes[(y * 4 + x) * 4], v, 4); };
    put(0, 0, 10), put(1, 0, 13), put(0, 1, 20), put(1, 1, 25);
    // The block at (2, 2) gives (255 + 254) / 2 = 254 and (1 + 0) / 2 = 0, then 254 / 2 = 127. The
    // first block is the one that tells the methods apart: its true mean is 68 / 4 = 17, while
    // truncating at both steps gives 16.
    put(2, 2, 255), put(3, 2, 254), put(2, 3, 1), put(3, 3, 0);
    Image src = MakeImage(4, 4, kTexFormatRGBA32, bytes);
    Image dst(2, 2, kTexFormatRGBA32);
    dst.BlitImage(src, ImageReference::kBlitBilinearScale);
    const std::vector<uint8_t> out = Bytes(dst);
    EXPECT_EQ(16, out[0]);
    // Byte 12 is the first channel of destination pixel (1, 1), the fourth pixel of the 2 x 2
    // result.
    EXPECT_EQ(((254 + 255) / 2 + 0) / 2, out[3 * 4]);
}

TEST(ImageBlitter, BilinearEnlargingStartsAndEndsOnSourcePixels)
{
    Image src = MakeImage(2, 1, kTexFormatRGB24, {0, 0, 0, 201, 101, 51});
    Image dst(3, 1, kTexFormatRGB24);
    dst.BlitImage(src, ImageReference::kBlitBilinearScale);
    // Steps are 16.16 fixed point. Ends map to ends, so the step is (2 - 1) / (3 - 1) = 0.5 =
    // 0x8000, and the samples fall at 0, 0.5 and 1. The middle one halves 201, 101 and 51 and
    // truncates to 100, 50 and 25.
    EXPECT_EQ(0x8000u, prcore::BilinearScaleSteps(2, 3).step);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 100, 50, 25, 201, 101, 51}), Bytes(dst));
}

TEST(ImageBlitter, BilinearReadsNoPixelPastTheRowEnd)
{
    // The last destination pixel lands exactly on the last source column: its right neighbour
    // has weight 0 and must not be fetched from beyond the row (a poisoned pixel sits there).
    std::vector<uint8_t> row = {10, 20, 30, 40};
    std::vector<uint8_t> memory = row;
    memory.push_back(0xEE);
    prcore::InnerInfo info = {};
    uint8_t out[7] = {};
    info.dest = out;
    info.src = memory.data();
    // Both source rows are the same one, so the vertical blend cannot change a value and only the
    // horizontal reads are tested.
    info.src2 = memory.data();
    info.width = 7;
    info.u = 0;
    // The real width, one less than the bytes in memory. This is what tells the kernel where to
    // stop, since the poison byte is otherwise readable.
    info.srcWidth = 4;
    // The last sample lands on column 3 with a fraction of 6/256: an unclamped read would blend
    // in the poison byte (giving 44).
    info.du = 0x8100;
    // Six steps of 0x8100 reach 0x30600: column 3, fraction 0x06 of 256. With the poison mixed in,
    // the last value would be 40 + (238 - 40) * 6 / 256 = 44, above the row's maximum of 40.
    prcore::GetIntegerBlitter(kTexFormatAlpha8, kTexFormatAlpha8, ImageReference::kBlitBilinearScale)(&info);
    for (uint8_t v : out)
        EXPECT_LE(v, 40);
    // Exactly on the last column: the value of that column.
    Image src = MakeImage(4, 1, kTexFormatAlpha8, row);
    Image dst(7, 1, kTexFormatAlpha8);
    dst.BlitImage(src, ImageReference::kBlitBilinearScale);
    EXPECT_EQ(40, Bytes(dst).back());
}

TEST(ImageBlitter, FourBitBilinearWeightsUseTheTopFractionBits)
{
    // RGBA4444 red nibble 0 on the left, 15 on the right; fraction 0x7FFF gives fx = 7.
    uint8_t row[4] = {0x00, 0x00, 0x00, 0xF0};
    uint8_t out[2] = {};
    prcore::InnerInfo info = {};
    info.dest = out;
    info.src = row;
    info.src2 = row;
    info.width = 1;
    // The top four fraction bits of 0x7FFF are 7, giving 7 * 15 >> 4 = 6. An eight-bit weight
    // would give 127 * 15 >> 8 = 7, so the check separates the two precisions.
    info.u = 0x7FFF;
    info.srcWidth = 2;
    prcore::GetIntegerBlitter(kTexFormatRGBA4444, kTexFormatRGBA4444, ImageReference::kBlitBilinearScale)(&info);
    EXPECT_EQ((7 * 15) >> 4, out[1] >> 4);
}

TEST(ImageBlitter, PointScalePicksTheCentresAndConvertsAfterShrinking)
{
    Image src = MakeImage(4, 1, kTexFormatAlpha8, {1, 2, 3, 4});
    Image dst(2, 1, kTexFormatAlpha8);
    dst.BlitImage(src, ImageReference::kBlitPointScale);
    EXPECT_EQ((std::vector<uint8_t>{2, 4}), Bytes(dst));
    // The step is 4 / 2 = 2 source pixels and the start is half a step, 1.0. The samples are
    // columns 1 and 3, holding 2 and 4.
    const prcore::ScaleSteps steps = prcore::PointScaleSteps(4, 2);
    EXPECT_EQ(0x10000u, steps.start);
    EXPECT_EQ(0x20000u, steps.step);

    // The image has 192 bytes, so each byte's value equals its own offset without wrapping and the
    // result shows directly which source pixel was picked.
    std::vector<uint8_t> bytes(8 * 8 * 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    Image rgb = MakeImage(8, 8, kTexFormatRGB24, bytes);
    Image argb(2, 2, kTexFormatARGB32);
    argb.BlitImage(rgb, ImageReference::kBlitPointScale);
    // Destination (0, 0) is source (2, 2): byte offset (2 * 8 + 2) * 3 = 54.
    EXPECT_EQ((std::vector<uint8_t>{255, 54, 55, 56}), std::vector<uint8_t>(argb.GetImageData(), argb.GetImageData() + 4));
}

TEST(ImageBlitter, Packed16UsesItsTwoByteSizeAndHasNoConversions)
{
    Image src = MakeImage(2, 1, kTexFormatPacked16, {1, 2, 3, 4});
    Image copy(2, 1, kTexFormatPacked16);
    copy.BlitImage(src, ImageReference::kBlitCopy);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), Bytes(copy));
    Image wide(4, 1, kTexFormatPacked16);
    // From 2 to 4 pixels the step is 0.5 and the start 0.25, so the samples 0.25, 0.75, 1.25 and
    // 1.75 pick columns 0, 0, 1, 1. Both bytes of a pixel move together.
    wide.BlitImage(src, ImageReference::kBlitPointScale);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 1, 2, 3, 4, 3, 4}), Bytes(wide));
    Image rgba(2, 1, kTexFormatRGBA32);
    std::memset(rgba.GetImageData(), 7, 8);
    // With no route between the formats, neither a copy nor a scale may write. The copy back into
    // Packed16 below checks the other direction.
    rgba.BlitImage(src, ImageReference::kBlitCopy);
    rgba.BlitImage(src, ImageReference::kBlitBilinearScale);
    EXPECT_EQ(std::vector<uint8_t>(8, 7), Bytes(rgba));
    src.BlitImage(rgba, ImageReference::kBlitCopy);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), Bytes(src));
}

TEST(ImageBlitter, FloatConversionsFillMissingChannelsAndQuantise)
{
    // Values are clamped to 0..1 before they become bytes: 2.0 gives 255 and -1.0 gives 0. 0.5 *
    // 255 = 127.5 rounds up to 128. Alpha comes first in the ARGB32 result.
    const float in[4] = {2.0f, -1.0f, 0.5f, 1.0f};
    Image f(1, 1, kTexFormatRGBAFloat);
    std::memcpy(f.GetImageData(), in, 16);
    Image argb(1, 1, kTexFormatARGB32);
    argb.BlitImage(f, ImageReference::kBlitCopy);
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 0, 128}), Bytes(argb));

    Image r(1, 1, kTexFormatRFloat);
    const float red = 0.25f;
    std::memcpy(r.GetImageData(), &red, 4);
    // Channels that a single-channel float source lacks are filled with 1.0, colours included.
    // This differs from Alpha8 to RGBA32, where the missing colours are 0.
    Image halves(1, 1, kTexFormatRGBAHalf);
    halves.BlitImage(r, ImageReference::kBlitCopy);
    uint16_t h[4];
    std::memcpy(h, halves.GetImageData(), 8);
    EXPECT_EQ(Imath::half(0.25f).bits(), h[0]);
    EXPECT_EQ(Imath::half(1.0f).bits(), h[1]);
    EXPECT_EQ(Imath::half(1.0f).bits(), h[3]);

    // Float to half rounds (0x3C00 + half an ulp and a bit rounds up), unlike the engine's
    // truncating FloatToHalf.
    const float justAbove = 1.0f + 1.5f / 1024.0f;
    std::memcpy(r.GetImageData(), &justAbove, 4);
    Image rh(1, 1, kTexFormatRHalf);
    rh.BlitImage(r, ImageReference::kBlitCopy);
    uint16_t one;
    std::memcpy(&one, rh.GetImageData(), 2);
    EXPECT_EQ(0x3C02, one);

    // The source still holds the value just above 1.0, so red clamps to 255 while the other three
    // channels are filled.
    Image r8(1, 1, kTexFormatARGB32);
    r8.BlitImage(r, ImageReference::kBlitCopy);
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255}), Bytes(r8));
}

TEST(ImageBlitter, FloatScalingRefusalsWriteNothing)
{
    struct Case
    {
        TextureFormat from, to;
        const char* message;
    };
    // The first pair differs in format, the second matches but is half precision, and the third
    // matches but has one channel. Each is refused for bilinear scaling with its own message.
    const Case cases[] = {
        {kTexFormatRHalf, kTexFormatRGBAFloat, "not supported for different pixel formats"},
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, "only supported for RGBA float formats"},
        {kTexFormatRFloat, kTexFormatRFloat, "only supported for RGBA float formats"},
    };
    for (const Case& c : cases)
    {
        Image src(4, 4, c.from), dst(2, 2, c.to);
        std::memset(src.GetImageData(), 0x11, size_t(src.GetRowBytes()) * 4);
        std::memset(dst.GetImageData(), 0x5A, size_t(dst.GetRowBytes()) * 2);
        // Declared inside the loop, so a message logged for an earlier pair cannot satisfy the
        // check for this one.
        ScopedLogCapture log;
        dst.BlitImage(src, ImageReference::kBlitBilinearScale);
        EXPECT_TRUE(log.Contains(c.message)) << c.from << " -> " << c.to << ": " << log.Text();
        for (uint8_t b : Bytes(dst))
            ASSERT_EQ(0x5A, b);
    }
    // A float image scaled into an integer one through a refused step leaves it unchanged.
    Image src(4, 4, kTexFormatRHalf), dst(2, 2, kTexFormatRGBA32);
    std::memset(dst.GetImageData(), 0x5A, 16);
    ScopedLogCapture log;
    dst.BlitImage(src, ImageReference::kBlitBilinearScale);
    EXPECT_EQ(std::vector<uint8_t>(16, 0x5A), Bytes(dst));
}

TEST(ImageBlitter, FloatBilinearHalvesRGBAFloat)
{
    Image src(2, 2, kTexFormatRGBAFloat);
    float* p = reinterpret_cast<float*>(src.GetImageData());
    // Channel 0 of the four pixels holds 0, 4, 8 and 12, whose mean is 6. Filling through one
    // pointer relies on the rows having no padding.
    for (int i = 0; i < 16; ++i)
        p[i] = float(i);
    Image dst(1, 1, kTexFormatRGBAFloat);
    dst.BlitImage(src, ImageReference::kBlitBilinearScale);
    const float* out = reinterpret_cast<const float*>(dst.GetImageData());
    EXPECT_FLOAT_EQ((0 + 4 + 8 + 12) / 4.0f, out[0]);
}

TEST(ImageBlitter, OffsetBlitIsClippedToBothImages)
{
    Image src = MakeImage(2, 2, kTexFormatAlpha8, {1, 2, 3, 4});
    Image dst(3, 3, kTexFormatAlpha8);
    std::memset(dst.GetImageData(), 0, 9);
    // Source pixel (x, y) lands on (x + 2, y - 1). Row 0 falls above the destination and column 1
    // to its right, which leaves only (0, 1), value 3, at (2, 0).
    dst.BlitImage(2, -1, src);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 3, 0, 0, 0, 0, 0, 0}), Bytes(dst));
}

TEST(ImageBlitter, HighQualityScaleWorksThroughAWorkingFormat)
{
    // A half-float image is refused by this scaler, so the 2 x 2 x 2 = 8 marker bytes must
    // survive.
    Image halfSrc(4, 4, kTexFormatRHalf), halfDst(2, 2, kTexFormatRHalf);
    std::memset(halfDst.GetImageData(), 0x33, 8);
    halfDst.BlitImage(halfSrc, ImageReference::kLinear, ImageReference::kBlitHighQualityScale);
    EXPECT_EQ(std::vector<uint8_t>(8, 0x33), Bytes(halfDst));

    // A flat RGB565 colour stays that colour through RGB24 resampling.
    Image src(8, 8, kTexFormatRGB565), dst(3, 3, kTexFormatRGB565);
    for (int i = 0; i < 64; ++i)
    {
        // The word is 0xF81F: red 31, green 0, blue 31. These widen to 255, 0, 255 and narrow back
        // to the same bits, so a change would come from the resampling.
        src.GetImageData()[2 * i] = 0x1F;
        src.GetImageData()[2 * i + 1] = 0xF8;
    }
    dst.BlitImage(src, ImageReference::kLinear, ImageReference::kBlitHighQualityScale);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(0x1F, dst.GetImageData()[2 * i]);
        EXPECT_EQ(0xF8, dst.GetImageData()[2 * i + 1]);
    }
}

TEST(ImageBlitter, MipChainsHalveEachLevel)
{
    // 4 x 2 RGBA32: levels 2 x 1 and 1 x 1.
    std::vector<uint8_t> chain(4 * 2 * 4 + 2 * 1 * 4 + 4, 0xCD);
    for (int i = 0; i < 8; ++i)
        std::memset(&chain[i * 4], i < 4 ? 100 : 200, 4);
    CreateMipMap(chain.data(), 4, 2, 1, kTexFormatRGBA32);
    EXPECT_EQ(150, chain[32]);
    EXPECT_EQ(150, chain[36]);
    EXPECT_EQ(150, chain[40]);
    EXPECT_EQ(3, CalculateMipMapCount3D(4, 2, 1));

    // 2 x 1 x 2 Alpha8 volume: the slices average.
    std::vector<uint8_t> volume = {10, 20, 30, 40, 0xCD};
    CreateMipMap(volume.data(), 2, 1, 2, kTexFormatAlpha8);
    // The depth halves along with the width: 15 from the first slice and 35 from the second give
    // 25, written right after the four base bytes.
    EXPECT_EQ(((10 + 20) / 2 + (30 + 40) / 2) / 2, volume[4]);
}
}
