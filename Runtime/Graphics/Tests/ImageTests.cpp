/*
 * Checks the pixel codecs, coordinate wrapping, image views and image buffers against small
 * hand-made pixel arrays. The codec tests pass byte colours and float colours through
 * ReadPixelImpl and WritePixel and compare exact results, so rounding and channel order are both
 * pinned. The view tests wrap a local array in an ImageReference, which works on that memory in
 * place, so the array itself is inspected afterwards. The SetImage test follows one Image, which
 * has a buffer of its own, through a sequence of calls, so each step there depends on the buffer
 * the previous one left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Math/FloatToHalfConverter.h"

namespace
{
// One pixel and its colour: bytes holds the pixel in memory order, and the same pair serves as the
// expected result of reading and of writing.
struct ByteCodecCase
{
    TextureFormat format;
    std::vector<uint8_t> bytes;
    ColorRGBA32 color;
};

// Each byte and packed format both ways; the packed ones read back with their bits expanded.
TEST(Image, ByteAndPackedPixelCodecsRoundTrip)
{
    // Packed words lie low byte first, so {0x3C, 0xA5} is 0xA53C. A nibble n reads back as n * 17,
    // for example 5 as 0x55, and a 5- or 6-bit channel with all its bits set reads as 255.
    const ByteCodecCase cases[] = {
        {kTexFormatAlpha8, {0x80}, {255, 255, 255, 0x80}},
        {kTexFormatRGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {kTexFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {kTexFormatBGR24, {3, 2, 1}, {1, 2, 3, 255}},
        {kTexFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
        {kTexFormatARGB4444, {0x3C, 0xA5}, {0x55, 0x33, 0xCC, 0xAA}},  // word 0xA53C: A=A R=5 G=3 B=C
        {kTexFormatRGBA4444, {0x3C, 0xA5}, {0xAA, 0x55, 0x33, 0xCC}},
        {kTexFormatRGB565, {0x1F, 0xF8}, {255, 0, 255, 255}},           // word 0xF81F
        {kTexFormatRGB565, {0xE0, 0x07}, {0, 255, 0, 255}},
    };
    for (const ByteCodecCase& c : cases)
    {
        // The odd starting colour exposes a channel the reader forgets: RGB24 has no alpha and
        // must still set it to 255 instead of leaving 9.
        ColorRGBA32 read(9, 9, 9, 9);
        ReadPixelImpl(c.bytes.data(), c.format, read);
        EXPECT_EQ(c.color.GetUInt32(), read.GetUInt32()) << "read format " << c.format;
        // The buffer has exactly the size of the pixel, and a byte the writer skips stays 0xEE and
        // fails the comparison.
        std::vector<uint8_t> written(c.bytes.size(), 0xEE);
        WritePixel(written.data(), c.color, c.format);
        if (c.format != kTexFormatAlpha8)
            EXPECT_EQ(c.bytes, written) << "write format " << c.format;
        else
            EXPECT_EQ(0x80, written[0]);
    }
    // ABGR32 is write-only: a conversion target, refused by the readers.
    uint8_t abgr[4];
    WritePixel(abgr, ColorRGBA32(1, 2, 3, 4), kTexFormatABGR32);
    EXPECT_EQ(0, std::memcmp(abgr, "\x04\x03\x02\x01", 4));
}

TEST(Image, FloatReadsUseTheSinglePrecisionFactorsAndDefaults)
{
    ColorRGBAf c;
    // Low byte first, the word is 0x0801: 1 in the top five bits, 0 in the middle six and 1 in the
    // low five. Red must then be 1/31 to the last bit, and alpha, which the format lacks, must be
    // 1.
    const uint8_t rgb565[2] = {0x01, 0x08};  // R=1 G=0 B=1
    ReadPixelImpl(rgb565, kTexFormatRGB565, c);
    EXPECT_EQ(0.032258064f, c.r);
    EXPECT_EQ(0.0f, c.g);
    EXPECT_EQ(1.0f, c.a);
    const uint8_t a8 = 51;
    ReadPixelImpl(&a8, kTexFormatAlpha8, c);
    EXPECT_EQ(51 / 255.0f, c.a);
    EXPECT_EQ(1.0f, c.r);

    // Only two channels are stored, so blue and alpha take the default 1. Values outside 0 to 1
    // come through a float read unchanged.
    float rg[2] = {-2.5f, 7.0f};
    ReadPixelImpl(reinterpret_cast<uint8_t*>(rg), kTexFormatRGFloat, c);
    EXPECT_EQ(-2.5f, c.r);
    EXPECT_EQ(7.0f, c.g);
    EXPECT_EQ(1.0f, c.b);
    EXPECT_EQ(1.0f, c.a);
    // Out-of-range floats reach bytes through the clamping rounding rule.
    ColorRGBA32 b;
    ReadPixelImpl(reinterpret_cast<uint8_t*>(rg), kTexFormatRGFloat, b);
    EXPECT_EQ(ColorRGBA32(0, 255, 255, 255).GetUInt32(), b.GetUInt32());

    // Alpha comes first in memory, so element 0 is alpha and element 1 is red.
    float argb[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    ReadPixelImpl(reinterpret_cast<uint8_t*>(argb), kTexFormatARGBFloat, c);
    EXPECT_EQ(0.5f, c.r);
    EXPECT_EQ(0.25f, c.a);

    uint16_t halves[2] = {FloatToHalf(0.5f), FloatToHalf(-3.0f)};
    ReadPixelImpl(reinterpret_cast<uint8_t*>(halves), kTexFormatRGHalf, c);
    EXPECT_EQ(0.5f, c.r);
    EXPECT_EQ(-3.0f, c.g);
    // All exponent bits set with an empty mantissa is infinity in a half float; the read has to
    // carry it over, not turn it into a large finite number.
    const uint16_t infinity = 0x7C00;
    ReadPixelImpl(reinterpret_cast<const uint8_t*>(&infinity), kTexFormatRHalf, c);
    EXPECT_TRUE(std::isinf(c.r));
}

TEST(Image, FloatWritesQuantiseBytesButStoreFloatsUnclamped)
{
    uint8_t px[16];
    // Channel by channel: -1 clamps to 0, 2 clamps to 255, 0.5 * 255 = 127.5 rounds up to 0x80,
    // and NaN becomes 0.
    WritePixel(px, ColorRGBAf(-1.0f, 2.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()), kTexFormatRGBA32);
    EXPECT_EQ(0, std::memcmp(px, "\x00\xFF\x80\x00", 4));
    // 0.5 * 15 = 7.5 goes to 8 and 0.49 * 15 = 7.35 to 7, so values round to the nearest step and
    // are not cut off.
    WritePixel(px, ColorRGBAf(1.0f, 0.5f, 0.0f, 0.49f), kTexFormatRGBA4444);  // 15, 8, 0, 7
    EXPECT_EQ(0xF807, px[0] | (px[1] << 8));
    WritePixel(px, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), kTexFormatRGB565);  // 31, 32, 0
    EXPECT_EQ((31 << 11) | (32 << 5), px[0] | (px[1] << 8));

    WritePixel(px, ColorRGBAf(-2.0f, 3.5f, 0.25f, 9.0f), kTexFormatRGBAFloat);
    float f[4];
    std::memcpy(f, px, 16);
    EXPECT_EQ(-2.0f, f[0]);
    EXPECT_EQ(3.5f, f[1]);
    EXPECT_EQ(9.0f, f[3]);
    WritePixel(px, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), kTexFormatARGBFloat);
    std::memcpy(f, px, 16);
    EXPECT_EQ(0.4f, f[0]);
    EXPECT_EQ(0.1f, f[1]);

    // Bytes into float formats scale by the single-precision 1/255.
    WritePixel(px, ColorRGBA32(255, 51, 0, 0), kTexFormatRGFloat);
    std::memcpy(f, px, 8);
    // The expected value multiplies by the same rounded constant because the comparison is exact;
    // a division by 255 can differ in the last bit.
    EXPECT_EQ(255 * 0.003921569f, f[0]);
    EXPECT_EQ(51 * 0.003921569f, f[1]);
}

TEST(Image, UnsupportedFormatsLeaveTheDestinationUntouched)
{
    // An unsupported format shows by what stays the same: the colour after a read, and the 0xAB
    // fill after a write with either colour type.
    for (TextureFormat f : {kTexFormatR16, kTexFormatPacked16, kTexFormatDXT1, kTexFormatETC1RGB, kTexFormatReserved22})
    {
        uint8_t px[16];
        std::memset(px, 0xAB, sizeof(px));
        ColorRGBA32 c32(1, 2, 3, 4);
        ColorRGBAf cf(0.5f, 0.5f, 0.5f, 0.5f);
        ReadPixelImpl(px, f, c32);
        ReadPixelImpl(px, f, cf);
        EXPECT_EQ(ColorRGBA32(1, 2, 3, 4).GetUInt32(), c32.GetUInt32()) << "format " << f;
        EXPECT_EQ(0.5f, cf.r) << "format " << f;
        WritePixel(px, c32, f);
        WritePixel(px, cf, f);
        for (uint8_t b : px)
            ASSERT_EQ(0xAB, b) << "format " << f;
    }
    // Support depends on the colour type too: a float colour can be written to ARGBFloat, but a
    // byte colour leaves the pixel as it was.
    uint8_t px[16] = {};
    WritePixel(px, ColorRGBA32(255, 255, 255, 255), kTexFormatARGBFloat);
    for (uint8_t b : px)
        ASSERT_EQ(0, b);
}

TEST(Image, CoordinatesWrapOrClamp)
{
    // With a width of 4, -1 and -5 wrap to 3, but -4 has remainder 0 and must stay 0, since adding
    // the width would give 4, one past the end. Mode 7 is neither repeat nor clamp and acts as
    // clamp. A width of 0 yields 0 in both modes.
    const int cases[][6] = {
        // width, height, mode, x, y -> expected x (y checked by symmetry below)
        {4, 4, kTexWrapRepeat, -1, 0, 3},  {4, 4, kTexWrapRepeat, -4, 0, 0}, {4, 4, kTexWrapRepeat, -5, 0, 3},
        {4, 4, kTexWrapRepeat, 9, 0, 1},   {4, 4, kTexWrapClamp, -7, 0, 0},  {4, 4, kTexWrapClamp, 9, 0, 3},
        {4, 4, 7, 9, 0, 3},                {0, 4, kTexWrapRepeat, 5, 0, 0},  {0, 4, kTexWrapClamp, 5, 0, 0},
    };
    for (const auto& c : cases)
    {
        int x = c[3], y = c[4];
        WrapImageCoordinates(c[0], c[1], static_cast<TextureWrapMode>(c[2]), x, y);
        EXPECT_EQ(c[5], x) << c[0] << " wide, mode " << c[2] << ", x " << c[3];
        // The same case with the axes exchanged, so y has to follow the rules of x.
        int x2 = c[4], y2 = c[3];
        WrapImageCoordinates(c[1], c[0], static_cast<TextureWrapMode>(c[2]), x2, y2);
        EXPECT_EQ(c[5], y2) << c[0] << " high, mode " << c[2] << ", y " << c[3];
    }
}

TEST(Image, ViewsKeepDataOnlyForImageFormatsAndClipInsideTheParent)
{
    uint8_t pixels[4 * 3 * 4];
    EXPECT_EQ(nullptr, ImageReference(4, 3, 16, kTexFormatDXT1, pixels).GetImageData());
    EXPECT_EQ(nullptr, ImageReference(4, 3, 16, kTexFormatR16, pixels).GetImageData());
    EXPECT_EQ(nullptr, ImageReference(0, 3, 16, kTexFormatRGBA32, pixels).GetImageData());
    const ImageReference view(4, 3, 16, kTexFormatRGBA32, pixels);
    ASSERT_EQ(pixels, view.GetImageData());

    // Only 3 columns and 2 rows remain from (1, 1) on. The clipped view keeps the parent's pitch
    // of 16, and its data starts one row and one 4-byte pixel in.
    const ImageReference inner = view.ClipImage(1, 1, 10, 10);
    EXPECT_EQ(3, inner.GetWidth());
    EXPECT_EQ(2, inner.GetHeight());
    EXPECT_EQ(16, inner.GetRowBytes());
    EXPECT_EQ(pixels + 16 + 4, inner.GetImageData());
    const ImageReference negative = view.ClipImage(-2, -1, 3, 3);
    EXPECT_EQ(3, negative.GetWidth());  // x and y are clamped first, the size is not shifted
    EXPECT_EQ(pixels, negative.GetImageData());
    // An x equal to the width leaves no columns, and an empty view holds no pointer.
    const ImageReference outside = view.ClipImage(4, 0, 5, 5);
    EXPECT_EQ(0, outside.GetWidth());
    EXPECT_EQ(nullptr, outside.GetImageData());
    // 2 plus the largest int would overflow, so the size has to be limited by what is left, 4 - 2
    // columns and 3 - 2 rows, and not by comparing x + width.
    const ImageReference huge = view.ClipImage(2, 2, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    EXPECT_EQ(2, huge.GetWidth());
    EXPECT_EQ(1, huge.GetHeight());
    EXPECT_EQ(nullptr, ImageReference().ClipImage(0, 0, 1, 1).GetImageData());
}

TEST(Image, FlipMovesOnlyThePixelsOfEachRow)
{
    // Three rows of two RGB24 pixels with two padding bytes each: the padding must stay put.
    uint8_t rows[3 * 8];
    for (int i = 0; i < 24; ++i)
        rows[i] = static_cast<uint8_t>(i);
    ImageReference view(2, 3, 8, kTexFormatRGB24, rows);
    view.FlipImageY();
    // The outer rows exchange their 6 pixel bytes while 6, 7 and 22, 23 stay in place; the middle
    // row of an odd height does not move.
    const uint8_t expected[24] = {16, 17, 18, 19, 20, 21, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                  0, 1, 2, 3, 4, 5, 22, 23};
    EXPECT_EQ(0, std::memcmp(expected, rows, 24));
    ImageReference single(2, 1, 8, kTexFormatRGB24, rows);
    single.FlipImageY();
    EXPECT_EQ(0, std::memcmp(expected, rows, 24));
}

TEST(Image, SetImageReusesTheBufferOnlyWhenTheSizeAllows)
{
    Image image(8, 8, kTexFormatRGBA32);
    ASSERT_NE(nullptr, image.GetImageData());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(image.GetImageData()) % 16);
    EXPECT_EQ(32, image.GetRowBytes());
    uint8_t* first = image.GetImageData();
    image.SetImage(4, 4, kTexFormatRGBA32, false);  // smaller fits
    EXPECT_EQ(first, image.GetImageData());
    EXPECT_EQ(16, image.GetRowBytes());
    image.SetImage(4, 4, kTexFormatRGBA32, true);  // same size, exact
    EXPECT_EQ(first, image.GetImageData());
    image.SetImage(2, 2, kTexFormatRGBAFloat, true);  // 2*2*16 + 16 = 80, as 4*4*4 + 4 = 68 is not
    ASSERT_NE(nullptr, image.GetImageData());
    // Touches the 64 bytes of pixels and the 16 after them, which belong to the allocation as
    // well.
    std::memset(image.GetImageData(), 0, 2 * 2 * 16 + 16);
    image.SetImage(4, 4, kTexFormatDXT5, false);
    EXPECT_EQ(nullptr, image.GetImageData());
    // An image without memory never keeps "room" it does not have.
    image.SetImage(2, 2, kTexFormatRGB24, false);
    ASSERT_NE(nullptr, image.GetImageData());
    EXPECT_EQ(6, image.GetRowBytes());
    image.SetImage(std::numeric_limits<int>::max() / 2, 1, kTexFormatRGBAFloat, false);  // pitch past an int
    EXPECT_EQ(nullptr, image.GetImageData());
    EXPECT_EQ(nullptr, Image(0, 0, kTexFormatRGBA32).GetImageData());
}

TEST(Image, ClearSetsTheChosenChannelsByTheFormatLayout)
{
    struct Case
    {
        TextureFormat format;
        ImageReference::ClearMode mode;
        std::vector<uint8_t> before, after;
    };
    // Channels are cut to their top bits here, unlike in the float writes: blue 0x0F becomes 0x0F
    // >> 3 = 1, where 15 * 31 / 255 = 1.8 would round to 2.
    const ColorRGBA32 color(0xF0, 0x88, 0x0F, 0x7F);
    const Case cases[] = {
        {kTexFormatRGBA32, ImageReference::kClearAll, {1, 2, 3, 4}, {0xF0, 0x88, 0x0F, 0x7F}},
        {kTexFormatRGBA32, ImageReference::kClearColor, {1, 2, 3, 4}, {0xF0, 0x88, 0x0F, 4}},
        {kTexFormatARGB32, ImageReference::kClearAlpha, {1, 2, 3, 4}, {0x7F, 2, 3, 4}},
        {kTexFormatBGR24, ImageReference::kClearAll, {1, 2, 3}, {0x0F, 0x88, 0xF0}},
        {kTexFormatAlpha8, ImageReference::kClearColor, {9}, {9}},
        // 565: R top 5 bits 0x1E, G top 6 bits 0x22, B top 5 bits 0x01.
        {kTexFormatRGB565, ImageReference::kClearAll, {0, 0}, {uint8_t((0x22 << 5 | 0x01) & 0xFF), uint8_t((0x1E << 11 | 0x22 << 5) >> 8)}},
        {kTexFormatARGB4444, ImageReference::kClearAlpha, {0x34, 0x12}, {0x34, 0x72}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> px = c.before;
        ImageReference(1, 1, int(px.size()), c.format, px.data()).ClearImage(color, c.mode);
        EXPECT_EQ(c.after, px) << "format " << c.format << " mode " << c.mode;
    }
    // Every pixel of every row, never the padding between rows.
    uint8_t rows[2 * 5] = {1, 2, 3, 4, 0xEE, 1, 2, 3, 4, 0xEE};
    // The width is 2 and the pitch 5, so the last three bytes of each row are padding and keep 3,
    // 4 and 0xEE.
    ImageReference(2, 2, 5, kTexFormatAlpha8, rows).ClearImage(color, ImageReference::kClearAll);
    const uint8_t expected[10] = {0x7F, 0x7F, 3, 4, 0xEE, 0x7F, 0x7F, 3, 4, 0xEE};
    EXPECT_EQ(0, std::memcmp(expected, rows, 10));
    // Float images and Packed16 (no channel layout) are left alone.
    float f[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    ImageReference(1, 1, 16, kTexFormatRGBAFloat, f).ClearImage(color, ImageReference::kClearAll);
    EXPECT_EQ(0.5f, f[0]);
    // The image covers the first 2 bytes only; the other 4 would show a write past the pixel.
    uint8_t packed[6] = {1, 2, 3, 4, 5, 6};
    ImageReference(1, 1, 2, kTexFormatPacked16, packed).ClearImage(color, ImageReference::kClearAll);
    EXPECT_EQ(0, std::memcmp(packed, "\x01\x02\x03\x04\x05\x06", 6));
}
}
