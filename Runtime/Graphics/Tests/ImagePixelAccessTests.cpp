/*
 * Checks pixel reads and writes on small images in memory against values written out in the tests.
 * The reads cover which texel a coordinate selects, what a channel absent from the format returns,
 * and how unsuitable formats or bounds are refused. Refusals show in the result and in the log, so
 * a ScopedLogCapture has to be alive before the call it observes. Later tests cover writes,
 * padding, block copies, conversion and decode vectors.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/Vector4.h"

namespace
{
// Channels the format does not store read as 1, colour as well as alpha: Alpha8 gives white with
// alpha 51 / 255 = 0.2, and RFloat gives 1 for green, blue and alpha.
TEST(ImagePixelAccess, SingleReadsDefaultMissingChannels)
{
    const uint8_t alpha[1] = {51};
    const ColorRGBAf a = GetImagePixel<ColorRGBAf>(alpha, 1, 1, kTexFormatAlpha8, kTexWrapClamp, 0, 0);
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 51 / 255.0f), a);
    const float red = 0.25f;
    const ColorRGBAf r = GetImagePixel<ColorRGBAf>(reinterpret_cast<const uint8_t*>(&red), 1, 1, kTexFormatRFloat,
                                                   kTexWrapClamp, 0, 0);
    EXPECT_EQ(ColorRGBAf(0.25f, 1, 1, 1), r);
}

TEST(ImagePixelAccess, ReadsWrapOrClampOutsideTheImage)
{
    const uint8_t row[4] = {10, 20, 30, 40};
    struct Case
    {
        TextureWrapMode wrap;
        int x;
        uint8_t expected;
    };
    // Repeat has to give a non-negative column: -1 is column 3 (40) and -4 is column 0 (10),
    // whereas C++ computes -1 % 4 as -1, which would index before the row. Clamp stops at the
    // ends, so 9 reads column 3.
    const Case cases[] = {{kTexWrapRepeat, -1, 40}, {kTexWrapClamp, -1, 10}, {kTexWrapRepeat, -4, 10},
                          {kTexWrapRepeat, 5, 20},  {kTexWrapClamp, 9, 40}};
    for (const Case& c : cases)
    {
        const ColorRGBAf v = GetImagePixel<ColorRGBAf>(row, 4, 1, kTexFormatAlpha8, c.wrap, c.x, 0);
        EXPECT_EQ(c.expected / 255.0f, v.a) << "x " << c.x << " wrap " << c.wrap;
    }
}

TEST(ImagePixelAccess, BilinearSamplesAtIntegerCoordinates)
{
    const uint8_t pixels[4] = {0, 100, 200, 60};  // 4 x 1 Alpha8
    EXPECT_EQ(0.0f, GetImagePixelBilinear(pixels, 4, 1, kTexFormatAlpha8, kTexWrapClamp, 0.0f, 0.0f).a);
    // u is scaled by the width with no half-texel shift: 0.125 * 4 = 0.5, midway between columns 0
    // and 1, so (0 + 100) / 2 = 50.
    EXPECT_FLOAT_EQ(50 / 255.0f, GetImagePixelBilinear(pixels, 4, 1, kTexFormatAlpha8, kTexWrapClamp, 0.125f, 0.0f).a);
    // u = 1 is column 4: column 0 again with Repeat, the last column with Clamp.
    EXPECT_FLOAT_EQ(0.0f, GetImagePixelBilinear(pixels, 4, 1, kTexFormatAlpha8, kTexWrapRepeat, 1.0f, 0.0f).a);
    EXPECT_FLOAT_EQ(60 / 255.0f, GetImagePixelBilinear(pixels, 4, 1, kTexFormatAlpha8, kTexWrapClamp, 1.0f, 0.0f).a);
    // Negative coordinates take the texel to the left: u = -1/8 lies between columns 3 (wrapped) and 0.
    EXPECT_FLOAT_EQ(30 / 255.0f, GetImagePixelBilinear(pixels, 4, 1, kTexFormatAlpha8, kTexWrapRepeat, -0.125f, 0.0f).a);
}

TEST(ImagePixelAccess, RefusedCompressedFormatsReadWhite)
{
    const uint8_t block[16] = {};
    ScopedLogCapture log;
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), GetImagePixel<ColorRGBAf>(block, 4, 4, kTexFormatDXT5, kTexWrapClamp, 1, 1));
    // 0.3 * 4 = 1.2 falls between texels, yet the refusal is logged once for the whole sample,
    // which makes the total of 2 below.
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), GetImagePixelBilinear(block, 4, 4, kTexFormatDXT5, kTexWrapClamp, 0.3f, 0.3f));
    EXPECT_EQ(2, log.Count(kUnsupportedGetPixelOpFormatMessage));
}

// An ETC level whose edges are not whole blocks is stored in the bytes its pixels count (a 6 x 6
// level holds 18, where its 2 x 2 blocks would take 32): pixels of the blocks it holds decode,
// the others read white with the message, and nothing past the level is read (the level ends on
// an unreadable page here).
TEST(ImagePixelAccess, CompressedLevelsThatAreNotWholeBlocksAreNotReadPastTheirEnd)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    uint8_t* pages = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(MAP_FAILED, static_cast<void*>(pages));
    ASSERT_EQ(0, mprotect(pages + page, page, PROT_NONE));
    const size_t bytes = CalculateImageSize(6, 6, kTexFormatETC2RGB8);
    // 6 * 6 pixels at 4 bits are 18 bytes: two whole 8-byte blocks and 2 bytes of a third.
    ASSERT_EQ(18u, bytes);
    // The level ends exactly where the protected page begins, so reading even one byte too many
    // faults instead of passing unnoticed.
    uint8_t* level = pages + page - bytes;
    // Two blocks of one colour each (individual mode, every index 0): dark grey, then light grey.
    const uint8_t blocks[16] = {0x33, 0x33, 0x33, 0x00, 0, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0x00, 0, 0, 0, 0};
    std::memcpy(level, blocks, 16);
    level[16] = level[17] = 0;
    ScopedLogCapture log;
    const ColorRGBAf first = GetImagePixel<ColorRGBAf>(level, 6, 6, kTexFormatETC2RGB8, kTexWrapClamp, 1, 1);
    const ColorRGBAf second = GetImagePixel<ColorRGBAf>(level, 6, 6, kTexFormatETC2RGB8, kTexWrapClamp, 5, 2);
    EXPECT_LT(first.r, 0.5f);
    EXPECT_GT(second.r, 0.5f);
    EXPECT_EQ(1.0f, first.a);
    EXPECT_EQ(0, log.Count(kUnsupportedGetPixelOpFormatMessage));
    // Pixel (1, 5) belongs to block 2, bytes 16 to 23, but the level stops after byte 17.
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), GetImagePixel<ColorRGBAf>(level, 6, 6, kTexFormatETC2RGB8, kTexWrapClamp, 1, 5));
    ColorRGBA32 rect[4];
    // The rectangle at (4, 4) needs block 3, bytes 24 to 31, so the call returns false and adds
    // the second message.
    EXPECT_FALSE(GetImagePixelBlock<ColorRGBA32>(level, 6, 6, kTexFormatETC2RGB8, 4, 4, 2, 2, rect));
    EXPECT_EQ(2, log.Count(kUnsupportedGetPixelOpFormatMessage));
    EXPECT_EQ(4u, CalculateWholeBlocksSize(6, 6, kTexFormatETC2RGB8) / 8);
    munmap(pages, 2 * page);
}

TEST(ImagePixelAccess, RectangleReadsLogTheLastFailingBound)
{
    const uint8_t pixels[16] = {};
    ColorRGBAf out[64];
    struct Case
    {
        int x, y, w, h;
        const char* message;
    };
    // The second row breaks two bounds at once, -1 < 0 and -1 + 6 = 5 > 4; the later check
    // supplies the one message logged. In the last row x fits (1 + 2 = 3) and y fails with 2 + 3 =
    // 5.
    const Case cases[] = {
        {0, 0, 0, 1, "Width and height must be positive"},
        {-1, 0, 6, 1, "Texture rectangle is out of bounds (-1 + 6 > 4)"},
        {0, -2, 1, 1, "Texture rectangle is out of bounds (-2 < 0)"},
        {1, 2, 2, 3, "Texture rectangle is out of bounds (2 + 3 > 4)"},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        EXPECT_FALSE(GetImagePixelBlock<ColorRGBAf>(pixels, 4, 4, kTexFormatAlpha8, c.x, c.y, c.w, c.h, out));
        ASSERT_EQ(1u, log.GetLines().size()) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_FALSE(c.x < 0 && log.Contains("(-1 < 0)"));
    }
    ScopedLogCapture log;
    // The 1 x 1 rectangle fits, so the format alone causes this refusal; uncompressed formats can
    // be refused too.
    EXPECT_FALSE(GetImagePixelBlock<ColorRGBAf>(pixels, 4, 4, kTexFormatRGBA4444, 0, 0, 1, 1, out));
    EXPECT_TRUE(log.Contains(kUnsupportedGetPixelOpFormatMessage));
}

TEST(ImagePixelAccess, RectangleWritesCheckInOrder)
{
    uint8_t pixels[16] = {};
    const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
    struct Case
    {
        TextureFormat format;
        int x, y, w, h, count;
        const char* message;
    };
    // The third row has too few colours (3 for 2 * 2 = 4) and also x = -5 out of bounds; the array
    // message must appear, so a failing bounds check may not return ahead of the count check.
    const Case cases[] = {
        {kTexFormatETC2RGB8, 0, 0, 1, 1, 1, kUnsupportedSetPixelOpFormatMessage},
        {kTexFormatRGBA32, 0, 0, -1, 1, 1, "Width and height must be positive"},
        {kTexFormatRGBA32, -5, 0, 2, 2, 3, "Array size must be at least width*height"},
        {kTexFormatRGBA32, 1, 0, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatBGRA32, 0, 0, 1, 1, 1, kUnsupportedSetPixelOpFormatMessage},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        EXPECT_FALSE(SetImagePixelBlock(pixels, 2, 2, c.format, c.x, c.y, c.w, c.h, c.count, colors));
        EXPECT_TRUE(log.Contains(c.message)) << c.message << ": " << log.Text();
    }
    // None of the refused calls may have written: the buffer still holds its initial zeros.
    for (uint8_t b : pixels)
        ASSERT_EQ(0, b);
    EXPECT_TRUE(SetImagePixelBlock(pixels, 2, 2, kTexFormatRGBA32, 0, 0, 2, 2, 4, colors));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}), std::vector<uint8_t>(pixels, pixels + 8));
    ColorRGBA32 back[4];
    // Colours go in row by row, so row 1 holds colors[2] and colors[3].
    EXPECT_TRUE(GetImagePixelBlock<ColorRGBA32>(pixels, 2, 2, kTexFormatRGBA32, 0, 1, 2, 1, back));
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), back[0]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 0), back[1]);
}

TEST(ImagePixelAccess, SetPixelWrapsAndQuantises)
{
    Image image(2, 2, kTexFormatRGBA32);
    std::memset(image.GetImageData(), 0, 16);
    // Repeat on a 2 x 2 image turns x = 3 and y = -1 both into 1, hence bytes 4 to 7 of row 1.
    // Values outside 0..1 end at 0 or 255, and 0.5 * 255 = 127.5 rounds up to 128.
    SetImagePixel(image, 3, -1, kTexWrapRepeat, ColorRGBAf(1.5f, -0.2f, 0.5f, 1.0f));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 128, 255}), std::vector<uint8_t>(image.GetRowPtr(1) + 4, image.GetRowPtr(1) + 8));
}

TEST(ImagePixelAccess, PadImageBorderRepeatsTheLastColumnAndRow)
{
    Image image(3, 3, kTexFormatAlpha8);
    std::memset(image.GetImageData(), 0, 9);
    image.GetRowPtr(0)[0] = 1;
    image.GetRowPtr(0)[1] = 2;
    image.GetRowPtr(1)[0] = 3;
    image.GetRowPtr(1)[1] = 4;
    PadImageBorder(image, 2, 2);
    // Column 2 copies column 1 (2 and 4), and row 2 repeats row 1 with its padded column, giving
    // 3, 4, 4.
    const std::vector<uint8_t> expected = {1, 2, 2, 3, 4, 4, 3, 4, 4};
    EXPECT_EQ(expected, std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 9));
}

TEST(ImagePixelAccess, CompressedCopiesFillOrClearTheRest)
{
    // 8 x 4 DXT1 (two blocks) into 12 x 8 (three by two blocks).
    std::vector<uint8_t> src(16);
    for (int i = 0; i < 16; ++i)
        src[i] = uint8_t(i + 1);
    // The 0xEE filler tells cleared bytes from untouched ones. Of the 6 blocks of 8 bytes the
    // source fills 16 bytes; the other 32, the third block of the first row and the whole second
    // row, must become zero.
    std::vector<uint8_t> dst(8 * 6, 0xEE);
    BlitCopyCompressedImage(kTexFormatDXT1, src.data(), 8, 4, dst.data(), 12, 8, true);
    EXPECT_EQ(std::vector<uint8_t>(src.begin(), src.end()), std::vector<uint8_t>(dst.begin(), dst.begin() + 16));
    EXPECT_EQ(std::vector<uint8_t>(32, 0), std::vector<uint8_t>(dst.begin() + 16, dst.end()));

    // A DXT5 block is 16 bytes, 8 of alpha followed by 8 of colour. Alpha bytes of 0xFF mean
    // endpoints of 255 and index 7 throughout, which decodes as opaque.
    std::vector<uint8_t> wide(16 * 2, 0);
    BlitCopyCompressedDXT1ToDXT5(src.data(), 8, 4, wide.data(), 8, 4);
    EXPECT_EQ(std::vector<uint8_t>(8, 0xFF), std::vector<uint8_t>(wide.begin(), wide.begin() + 8));
    EXPECT_EQ(std::vector<uint8_t>(src.begin(), src.begin() + 8), std::vector<uint8_t>(wide.begin() + 8, wide.begin() + 16));
    EXPECT_EQ(std::vector<uint8_t>(src.begin() + 8, src.end()), std::vector<uint8_t>(wide.begin() + 24, wide.end()));
}

TEST(ImagePixelAccess, ReformatConvertsInPlaceAndSetImageCopies)
{
    Image image(2, 1, kTexFormatRGB24);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(image.GetImageData(), bytes, 6);
    // The pixels grow from 3 to 4 bytes, 6 to 8 in all. ARGB32 stores alpha first and RGB24 has
    // none, so 255 goes in front.
    image.ReformatImage(2, 1, kTexFormatARGB32, ImageReference::kBlitCopy);
    EXPECT_EQ(kTexFormatARGB32, image.GetFormat());
    EXPECT_EQ((std::vector<uint8_t>{255, 1, 2, 3, 255, 4, 5, 6}), std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 8));
    Image copy;
    copy.SetImage(image, true);
    EXPECT_EQ(0, std::memcmp(copy.GetImageData(), image.GetImageData(), 8));
    // A view into the image's own pixels survives the image being resized from it.
    image.SetImage(image.ClipImage(1, 0, 1, 1), true);
    EXPECT_EQ(1, image.GetWidth());
    EXPECT_EQ((std::vector<uint8_t>{255, 4, 5, 6}), std::vector<uint8_t>(image.GetImageData(), image.GetImageData() + 4));
}

TEST(ImagePixelAccess, DecodeVectorsFollowUsageAndColourSpace)
{
    struct Case
    {
        int mode;
        TextureColorSpace space;
        float intensity;
        Vector4f plain, scaled;
    };
    // Where intensity has an effect, it changes x alone: 5 * 0.5 = 2.5 in the second row. In the
    // third the factor is 0.5 to the power 2.2, about 0.2176, which takes 4.594794 to 1. The mode
    // 4 row ignores its 0.5.
    const Case cases[] = {
        {4, kTexColorSpaceSRGB, 0.5f, {2, 0.01f, -1, 0}, {2, 0.01f, -1, 0}},
        {2, kTexColorSpaceLinear, 0.5f, {5, 1, 0, 0}, {2.5f, 1, 0, 0}},
        {1, kTexColorSpaceSRGB, 0.5f, {4.594794f, 0.01f, 0, 0}, {1.0f, 0.01f, 0, 0}},
        {0, kTexColorSpaceLinear, 0.25f, {1, 0.01f, 0, 0}, {0.25f, 0.01f, 0, 0}},
        {5, kTexColorSpaceSRGB, 1.0f, {34.493244f, 2.2f, 0, 0}, {34.493244f, 2.2f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.plain, GetTextureDecodeValues(c.mode, c.space)) << c.mode;
        EXPECT_EQ(c.scaled, GetTextureDecodeValuesWithIntensity(c.mode, c.space, c.intensity)) << c.mode;
    }
}
}
