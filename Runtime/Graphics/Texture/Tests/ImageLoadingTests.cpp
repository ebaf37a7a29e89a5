/*
 * Encodes small gradient pictures to JPEG or PNG in memory, loads the bytes back into textures and
 * checks what each texture has become. Most tests go through LoadMemoryBufferIntoTexture on a
 * texture from Make, whose starting size or format differs from the expected result, so a load
 * that changed nothing would show. The last test calls CreateTextureFromBufferOnBackgroundThread,
 * which makes the texture itself. Undecodable input usually counts as success and leaves an 8 x 8
 * placeholder, which IsPlaceholder recognises by its layout and bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture/ImageLoading.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
// A picture with a distinct colour per row and column, so row order shows.
Image Numbered(int width, int height, TextureFormat format)
{
    Image image(width, height, format);
    // Red is x / width and green is y / height, so both start at 0 and stay below 1. At 640 x 480,
    // row 479 gets green 479 / 480, about 0.998, and row 0 gets 0. Blue and alpha are constant.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetImagePixel(image, x, y, kTexWrapClamp, ColorRGBAf(x / float(width), y / float(height), 0.5f, 1.0f));
    return image;
}

// gtest's ASSERT macros need a function returning void, so a failed encode is recorded with EXPECT
// here and the caller goes on with whatever bytes were written.
std::vector<uint8_t> Jpeg(int width, int height)
{
    dynamic_array<unsigned char> out;
    EXPECT_TRUE(ConvertImageToJPGBuffer(Numbered(width, height, kTexFormatRGB24), out, 90));
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<uint8_t> Png(int width, int height, TextureFormat format)
{
    dynamic_array<unsigned char> out;
    EXPECT_TRUE(ConvertImageToPNGBuffer(Numbered(width, height, format), out));
    return std::vector<uint8_t>(out.begin(), out.end());
}

class ImageLoadingTest : public TextureTest
{
protected:
    Texture2D& Make(int width, int height, TextureFormat format, bool mips)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? int(Texture2D::kMipmapMask) : 0, 1, -1, 0));
        texture->SetName("Loaded");
        return *texture;
    }
    // The 192 bytes are 8 x 8 pixels of 3 bytes each. The null and size checks must stay ahead of
    // memcmp: a texture whose CPU pixels were dropped returns null data and simply counts as no
    // placeholder.
    static bool IsPlaceholder(const Texture2D& texture)
    {
        const SharedTextureData* data = texture.GetTextureData();
        return texture.GetDataWidth() == 8 && texture.GetDataHeight() == 8 && texture.GetTextureFormat() == kTexFormatRGB24 &&
               data != nullptr && data->GetDataSize() >= 192 && !texture.HasMipMap() &&
               std::memcmp(data->GetData(), kDummyErrorImage.data(), 192) == 0;
    }
};

TEST_F(ImageLoadingTest, AJpegResizesTheTextureRebuildsItsMipsAndIsReusedAtTheSameSize)
{
    Texture2D& texture = Make(2, 2, kTexFormatARGB32, true);
    const std::vector<uint8_t> jpeg = Jpeg(640, 480);
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, jpeg.data(), jpeg.size(), kLoadImageUncompressed, false));
    EXPECT_EQ(640, texture.GetDataWidth());
    EXPECT_EQ(480, texture.GetDataHeight());
    EXPECT_EQ(kTexFormatRGB24, texture.GetTextureFormat());
    ASSERT_TRUE(texture.HasMipMap());
    // Halving 640 gives 640, 320, 160, 80, 40, 20, 10, 5, 2, 1: ten levels, so the 1 x 1 level
    // read below has index 9.
    EXPECT_EQ(10, texture.CountMipmaps());
    EXPECT_TRUE(texture.IsUploaded());
    // Encoded and decoded rows keep their memory order (the picture's green grows upwards).
    const ColorRGBAf top = texture.GetPixel(0, 320, 479);
    const ColorRGBAf bottom = texture.GetPixel(0, 320, 0);
    EXPECT_GT(top.g, 0.95f);
    EXPECT_LT(bottom.g, 0.05f);
    // The mips were rebuilt from the picture: the last level is the average of the whole.
    ColorRGBA32 last;
    ASSERT_TRUE(texture.GetPixels(0, 0, 1, 1, 9, &last, 0));
    // Green averages 479 / 960 over the rows, about 127 of 255. The tolerance of 8 leaves room for
    // JPEG loss and for rounding at each level.
    EXPECT_NEAR(128, last.g, 8);

    // A second load of the same size and format must keep the pixel buffer, so the pointer itself
    // is compared, not the contents.
    const SharedTextureData* buffer = texture.GetTextureData();
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, jpeg.data(), jpeg.size(), kLoadImageUncompressed, false));
    EXPECT_EQ(buffer, texture.GetTextureData());
}

TEST_F(ImageLoadingTest, PngsLoadAsARGB32WhateverTheirChannels)
{
    // The sources cover colour without alpha, colour with alpha, and alpha alone. Each pass starts
    // from a new 4 x 4 RGB24 texture, so both size and format have to change.
    for (TextureFormat format : {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatAlpha8})
    {
        Texture2D& texture = Make(4, 4, kTexFormatRGB24, false);
        const std::vector<uint8_t> png = Png(12, 5, format);
        ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, png.data(), png.size(), kLoadImageUncompressed, false));
        EXPECT_EQ(kTexFormatARGB32, texture.GetTextureFormat()) << format;
        EXPECT_EQ(12, texture.GetDataWidth());
        EXPECT_EQ(5, texture.GetDataHeight());
        EXPECT_FALSE(texture.HasMipMap());
    }
}

TEST_F(ImageLoadingTest, UndecodableBytesLeaveThePlaceholderAndSucceed)
{
    std::vector<uint8_t> png = Png(40, 30, kTexFormatRGBA32);
    const std::vector<uint8_t> truncatedPng(png.begin(), png.begin() + png.size() / 2);
    // The IHDR's width and height (bytes 16 to 23) claiming 16384 x 16384, CRC left wrong.
    std::vector<uint8_t> hugeHeader = png;
    const uint8_t edge[4] = {0x00, 0x00, 0x40, 0x00};
    // PNG stores integers with the high byte first, so 00 00 40 00 reads as 0x4000, which is
    // 16384.
    std::memcpy(&hugeHeader[16], edge, 4);
    std::memcpy(&hugeHeader[20], edge, 4);
    // 64 bytes keep the 8-byte signature and the 25-byte IHDR chunk whole, with 31 bytes after
    // them.
    hugeHeader.resize(64);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"three random bytes", {0x13, 0x57, 0x9B}},
        {"garbled JPEG", {0xFF, 0xD8, 0xFF, 0x00, 0x12}},
        {"truncated PNG", truncatedPng},
        {"16384 x 16384 header without data", hugeHeader},
    };
    for (const Case& c : cases)
    {
        // The texture starts with mips and the placeholder has none, so the load must also drop
        // the mip chain.
        Texture2D& texture = Make(4, 2, kTexFormatRGBA32, true);
        // data() of an empty vector may or may not be null, so the empty case passes null
        // explicitly.
        EXPECT_TRUE(LoadMemoryBufferIntoTexture(texture, c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(),
                                                kLoadImageUncompressed, false))
            << c.name;
        EXPECT_TRUE(IsPlaceholder(texture)) << c.name;
        EXPECT_TRUE(texture.IsUploaded()) << c.name;
    }
}

TEST_F(ImageLoadingTest, MarkNonReadableDropsTheCPUPixelsAfterTheUpload)
{
    Texture2D& texture = Make(4, 4, kTexFormatRGB24, false);
    const std::vector<uint8_t> jpeg = Jpeg(32, 16);
    ASSERT_TRUE(LoadMemoryBufferIntoTexture(texture, jpeg.data(), jpeg.size(), kLoadImageUncompressed, true));
    EXPECT_FALSE(texture.IsReadable());
    EXPECT_TRUE(texture.IsUnreloadable());
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_EQ(nullptr, texture.GetTextureData());
    // The size outlives the pixels: it still reports the JPEG's width although no CPU data
    // remains.
    EXPECT_EQ(32, texture.GetDataWidth());
}

// There is no DXT compressor: on a device with S3TC a compressed load ends as an uninitialised
// DXT5 texture and fails; without S3TC the request is ignored.
TEST_F(ImageLoadingTest, CompressionNeedsS3TCAndThenFails)
{
    const std::vector<uint8_t> jpeg = Jpeg(16, 16);
    Texture2D& plain = Make(4, 4, kTexFormatRGB24, false);
    // The capability has to be set before the load, which decides by it whether the compression
    // request counts.
    GetGraphicsCaps().hasS3TCCompression = false;
    EXPECT_TRUE(LoadMemoryBufferIntoTexture(plain, jpeg.data(), jpeg.size(), kLoadImageDXTCompressDithered, false));
    EXPECT_EQ(kTexFormatRGB24, plain.GetTextureFormat());

    Texture2D& compressed = Make(4, 4, kTexFormatRGB24, false);
    GetGraphicsCaps().hasS3TCCompression = true;
    EXPECT_FALSE(LoadMemoryBufferIntoTexture(compressed, jpeg.data(), jpeg.size(), kLoadImageDXTCompressDithered, false));
    // A false result does not mean an untouched texture: format and size have already changed,
    // from 4 x 4 RGB24 to 16 x 16 DXT5.
    EXPECT_EQ(kTexFormatDXT5, compressed.GetTextureFormat());
    EXPECT_EQ(16, compressed.GetDataWidth());
    // Undecodable bytes still give the placeholder, which is not compressed.
    const uint8_t garbage[] = {0xFF, 0x00};
    // This reuses the texture the failed load left as DXT5, so it also shows that such a texture
    // can be loaded into again.
    EXPECT_TRUE(LoadMemoryBufferIntoTexture(compressed, garbage, sizeof(garbage), kLoadImageDXTCompressDithered, false));
    EXPECT_TRUE(IsPlaceholder(compressed));
}

// Without a job queue the finishing job runs on the calling thread; either way the texture
// comes back registered and uploaded.
TEST_F(ImageLoadingTest, TheBackgroundPathHandsBackARegisteredUploadedTexture)
{
    const std::vector<uint8_t> png = Png(20, 10, kTexFormatRGBA32);
    Texture2D* texture = CreateTextureFromBufferOnBackgroundThread(png.data(), png.size(), false);
    ASSERT_NE(nullptr, texture);
    EXPECT_NE(0, texture->GetInstanceID());
    EXPECT_EQ(texture, Object::IDToPointer(texture->GetInstanceID()));
    EXPECT_EQ(20, texture->GetDataWidth());
    EXPECT_EQ(kTexFormatARGB32, texture->GetTextureFormat());
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_TRUE(texture->IsReadable());

    // No bytes plus the non-readable flag gives a placeholder whose CPU pixels are gone.
    // IsPlaceholder would return false for it, so the width of 8 is checked instead.
    Texture2D* unreadable = CreateTextureFromBufferOnBackgroundThread(nullptr, 0, true);
    ASSERT_NE(nullptr, unreadable);
    EXPECT_FALSE(unreadable->IsReadable());
    EXPECT_EQ(8, unreadable->GetDataWidth());
    EXPECT_EQ(nullptr, unreadable->GetTextureData());

    // Asked for no placeholder: undecodable bytes give no texture, decodable ones still do.
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', 0x00};
    // With the fourth argument true a null result is an ordinary outcome, so callers must check
    // for it. The null input with size 0 that produced a placeholder above now gives no texture.
    EXPECT_EQ(nullptr, CreateTextureFromBufferOnBackgroundThread(garbage, sizeof(garbage), false, true));
    EXPECT_EQ(nullptr, CreateTextureFromBufferOnBackgroundThread(nullptr, 0, false, true));
    Texture2D* decoded = CreateTextureFromBufferOnBackgroundThread(png.data(), png.size(), false, true);
    ASSERT_NE(nullptr, decoded);
    EXPECT_EQ(20, decoded->GetDataWidth());
}
}  // namespace
