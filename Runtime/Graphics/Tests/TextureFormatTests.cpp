#include <gtest/gtest.h>

#include "Runtime/Graphics/TextureFormat.h"

namespace
{
struct SizeCase
{
    int w, h;
    TextureFormat format;
    int bytes;
};

TEST(TextureFormat, ImageSizesFollowEachFormatsRule)
{
    const SizeCase cases[] = {
        {1, 1, kTexFormatDXT1, 8},          {4, 4, kTexFormatDXT5, 16},       {4, 4, kTexFormatPVRTC4RGB, 32},
        {8, 8, kTexFormatPVRTC2RGB, 32},    {12, 12, kTexFormatASTCRGB5x5, 144}, {5, 5, kTexFormatETC1RGB, 13},
        {0, 5, kTexFormatRGBA32, 0},        {3, 2, kTexFormatRGB24, 18},      {2, 2, kTexFormatRGBAFloat, 64},
        {4, 4, kTexFormatETC2RGBA8, 16},    {3, 3, kTexFormatPacked16, 18},   {4, 4, kTexFormatReserved60, 0},
        {16, 16, kTexFormatASTCRGBA12x12, 64},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(c.bytes, CalculateImageSize(c.w, c.h, c.format)) << c.w << "x" << c.h << " format " << c.format;
}

TEST(TextureFormat, MipChainsSumEveryLevelAndEmptyImagesHaveNone)
{
    EXPECT_EQ(9, CalculateMipMapCount3D(256, 256, 1));
    EXPECT_EQ(1, CalculateMipMapCount3D(1, 1, 1));
    EXPECT_EQ(349524, CalculateImageMipMapSize(256, 256, kTexFormatRGBA32));
    EXPECT_EQ(0, CalculateMipMapOffset(0, 5, kTexFormatRGBA32, 3));
    EXPECT_EQ(0, CalculateMipMapOffset(64, 64, kTexFormatRGBA32, 0));
    EXPECT_EQ(64 * 64 * 4 + 32 * 32 * 4, CalculateMipMapOffset(64, 64, kTexFormatRGBA32, 2));
}

TEST(TextureFormat, ClassesAndMinimumSizes)
{
    EXPECT_FALSE(IsValidTextureFormat(kTexFormatRGBFloat));
    EXPECT_TRUE(IsFloatTextureFormat(kTexFormatRGBFloat));
    EXPECT_TRUE(IsCompressedTextureFormat(kTexFormatCrunched1));
    EXPECT_FALSE(IsCompressedTextureFormat(kTexFormatReserved60));
    EXPECT_EQ(0, GetRowBytesFromWidthAndFormat(16, kTexFormatDXT1));
    EXPECT_EQ(64, GetRowBytesFromWidthAndFormat(16, kTexFormatRGBA32));
    EXPECT_EQ(16, GetMinimumTextureMipSizeForFormat(kTexFormatPVRTC2RGBA));
    EXPECT_EQ(8, GetMinimumTextureMipSizeForFormat(kTexFormatPVRTC4RGB));
    EXPECT_EQ(4, GetMinimumTextureMipSizeForFormat(kTexFormatETC1RGB));
    EXPECT_EQ(1, GetMinimumTextureMipSizeForFormat(kTexFormatASTCRGB4x4));
    EXPECT_TRUE(IsHalfRTFormat(kRTFormatDepth));
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatASTCRGBA8x8));
    EXPECT_FALSE(HasAlphaTextureFormat(kTexFormatASTCRGB8x8));
}
}
