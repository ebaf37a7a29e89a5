/*
 * Checks the conversions from YUYV, RGB24 and JPEG to BGRA against small images whose pixels can
 * be worked out by hand. The raw formats are given as literal bytes, the JPEGs come from
 * EncodeSolidJpeg and are then cut or altered. Refused input must leave the frame empty, and a
 * refused JPEG must also give a reason.
 */
#include "Host/Camera/PixelConversion.h"

#include <gtest/gtest.h>

#include "Host/Camera/Tests/JpegTestImage.h"

namespace
{
TEST(PixelConversion, YuyvStudioRangeToBgra)
{
    // (Y, U, V) -> (B, G, R) of BT.601 studio range, to within one step.
    const struct
    {
        // Luma runs from 16 to 235, so 126 becomes (126 - 16) * 255 / 219, about 128; chroma of
        // 128 means no colour.
        uint8_t y, u, v;
        int b, g, r;
    } cases[] = {{16, 128, 128, 0, 0, 0},      {235, 128, 128, 255, 255, 255}, {81, 90, 240, 0, 0, 255},
                 {145, 54, 34, 0, 255, 0},     {41, 240, 110, 255, 0, 0},      {126, 128, 128, 128, 128, 128}};
    for (const auto& c : cases)
    {
        // One YUYV group holds two pixels that share U and V. Both get the same luma here, so the
        // two BGRA pixels must come out identical.
        const uint8_t src[4] = {c.y, c.u, c.y, c.v};
        host::CameraFrame frame;
        ASSERT_TRUE(host::ConvertYUYVToBGRA(src, sizeof(src), 2, 1, 0, frame));
        ASSERT_EQ(8u, frame.bgra.size());
        EXPECT_NEAR(c.b, frame.bgra[0], 1) << int(c.y) << "," << int(c.u) << "," << int(c.v);
        EXPECT_NEAR(c.g, frame.bgra[1], 1);
        EXPECT_NEAR(c.r, frame.bgra[2], 1);
        EXPECT_EQ(255, frame.bgra[3]);
        EXPECT_EQ(std::vector<uint8_t>(frame.bgra.begin(), frame.bgra.begin() + 4),
                  std::vector<uint8_t>(frame.bgra.begin() + 4, frame.bgra.end()));
    }
}

TEST(PixelConversion, Rgb24SwapsToBgraAndSkipsRowPadding)
{
    // Two pixels take 6 bytes, and the stride of 8 leaves the two 99s as padding. The last row
    // ends without padding, so 8 + 6 = 14 bytes must be enough.
    const uint8_t src[] = {1, 2, 3, 4, 5, 6, 99, 99, 7, 8, 9, 10, 11, 12};
    host::CameraFrame frame;
    ASSERT_TRUE(host::ConvertRGB24ToBGRA(src, sizeof(src), 2, 2, 8, frame));
    EXPECT_EQ(8u, frame.bytesPerRow);
    EXPECT_EQ((std::vector<uint8_t>{3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}), frame.bgra);
}

TEST(PixelConversion, ShortOrMisshapenSourcesAreRefused)
{
    std::vector<uint8_t> src(64, 128);
    host::CameraFrame frame;
    const struct
    {
        // Each case breaks one size rule: 4 x 2 YUYV needs 16 bytes and RGB24 needs 24, YUYV pairs
        // need an even width, and a stride may not be shorter than a row (8 and 12 bytes here). A
        // stride of 0 stands for packed rows.
        bool yuyv;
        size_t size;
        int width, height;
        size_t stride;
    } cases[] = {{true, 15, 4, 2, 0},  {true, 64, 3, 2, 0},  {true, 64, 4, 2, 4},  {true, 64, 0, 2, 0},
                 {true, 64, 4, -1, 0}, {false, 23, 4, 2, 0}, {false, 64, 4, 2, 11}, {false, 64, 1 << 16, 1, 0}};
    for (const auto& c : cases)
    {
        const bool ok = c.yuyv ? host::ConvertYUYVToBGRA(src.data(), c.size, c.width, c.height, c.stride, frame)
                               : host::ConvertRGB24ToBGRA(src.data(), c.size, c.width, c.height, c.stride, frame);
        EXPECT_FALSE(ok) << c.yuyv << " " << c.size << " " << c.width << "x" << c.height << " " << c.stride;
        EXPECT_TRUE(frame.bgra.empty());
        EXPECT_EQ(0, frame.width);
    }
}

TEST(PixelConversion, JpegDecodesToBgraAtItsOwnSize)
{
    const std::vector<uint8_t> jpeg = EncodeSolidJpeg(32, 16, 240, 120, 20);
    host::CameraFrame frame;
    std::string error;
    ASSERT_TRUE(host::DecodeJPEGToBGRA(jpeg.data(), jpeg.size(), frame, error)) << error;
    EXPECT_EQ(32, frame.width);
    EXPECT_EQ(16, frame.height);
    // JPEG is lossy, so the colours get a tolerance of 3; alpha is not in the file and must be
    // exactly 255.
    EXPECT_NEAR(20, frame.bgra[0], 3);
    EXPECT_NEAR(120, frame.bgra[1], 3);
    EXPECT_NEAR(240, frame.bgra[2], 3);
    EXPECT_EQ(255, frame.bgra[3]);
}

TEST(PixelConversion, CorruptAndTruncatedJpegAreRefusedWithAReason)
{
    const std::vector<uint8_t> jpeg = EncodeSolidJpeg(64, 64, 240, 120, 20);
    // In order: no data, a bare start marker, the first half of a valid file, its first 20 bytes,
    // and a run of 0xFF with no image.
    std::vector<std::vector<uint8_t>> inputs = {
        {}, {0xFF, 0xD8}, std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)),
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20), std::vector<uint8_t>(100, 0xFF)};
    std::vector<uint8_t> flipped = jpeg;
    // Starting at 2 keeps the FF D8 start marker, so the data still opens like a JPEG and the
    // damage lies in the segments behind it.
    for (size_t i = 2; i < 40 && i < flipped.size(); ++i)
        flipped[i] ^= 0x5A;
    inputs.push_back(flipped);
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        host::CameraFrame frame;
        std::string error;
        EXPECT_FALSE(host::DecodeJPEGToBGRA(inputs[i].data(), inputs[i].size(), frame, error)) << "input " << i;
        EXPECT_FALSE(error.empty()) << "input " << i;
        EXPECT_TRUE(frame.bgra.empty()) << "input " << i;
    }
}
// A small JPEG whose frame header is rewritten to state another size: past the largest image
// it is refused before the frame is allocated; within it, the missing data is noticed at the
// first padded row instead of after decoding the whole stated size.
TEST(PixelConversion, AJpegStatingAHugeSizeIsRefusedBeforeItsPixelsAreDecoded)
{
    const std::vector<uint8_t> jpeg = EncodeSolidJpeg(16, 8, 10, 200, 30);
    // Zero can mean "not found" because the search starts behind the two-byte start marker. The i
    // + 9 bound keeps the size bytes written below inside the data.
    size_t frameHeader = 0;
    for (size_t i = 2; i + 9 < jpeg.size() && frameHeader == 0; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
            frameHeader = i;
    ASSERT_NE(0u, frameHeader);
    const struct
    {
        int width, height;
        const char* error;
    } cases[] = {{30000, 30000, "image size out of range"}, {4000, 4000, "corrupt or truncated JPEG data"}};
    for (const auto& c : cases)
    {
        std::vector<uint8_t> stated = jpeg;
        // After the FF C0 marker come a two-byte length and one precision byte, so height sits at
        // +5 and width at +7, high byte first: 4000 is 0x0FA0, stored as 0F A0.
        stated[frameHeader + 5] = uint8_t(c.height >> 8);
        stated[frameHeader + 6] = uint8_t(c.height);
        stated[frameHeader + 7] = uint8_t(c.width >> 8);
        stated[frameHeader + 8] = uint8_t(c.width);
        host::CameraFrame frame;
        std::string error;
        EXPECT_FALSE(host::DecodeJPEGToBGRA(stated.data(), stated.size(), frame, error)) << c.width;
        EXPECT_EQ(c.error, error) << c.width;
        EXPECT_TRUE(frame.bgra.empty()) << c.width;
        EXPECT_EQ(0, frame.width) << c.width;
    }
}
}
