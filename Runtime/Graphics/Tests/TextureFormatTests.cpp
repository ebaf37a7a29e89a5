/*
 * Pins down the numbers that texture code builds on: bytes per level and mip chain, channel
 * layouts, format classes, allowed sizes, blit mip levels and render target memory. Most tests
 * walk a table of inputs and expected results and print the inputs on failure, so the bad row can
 * be found. Functions that depend on the device are tested both with a TextureSizeCaps filled in
 * per row and through the global GraphicsCaps, which one test changes and resets. Several loops
 * use raw enum numbers, so renumbering a format breaks them.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
// One picture level and the byte count expected for it, without any smaller mips.
struct SizeCase
{
    int w, h;
    TextureFormat format;
    size_t bytes;
};

TEST(TextureFormat, ImageSizesFollowEachFormatsRule)
{
    // DXT and ASTC round up to whole blocks: 12 x 12 in 5 x 5 blocks is 3 x 3 x 16 = 144. PVRTC
    // first raises the size to its minimum, so 4 x 4 at 4 bits counts as 8 x 8, 32 bytes. ETC1
    // goes by pixels: 25 x 4 bits is 100 bits, rounded up to 13 bytes. An empty picture and the
    // reserved format cost 0.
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
    // Counts the halvings from 256 down to 1 with both ends included.
    EXPECT_EQ(9, CalculateMipMapCount3D(256, 256, 1));
    EXPECT_EQ(1, CalculateMipMapCount3D(1, 1, 1));
    // Nine levels of 4-byte pixels: 4 x (65536 + 16384 + ... + 4 + 1) = 4 x 87381.
    EXPECT_EQ(349524u, CalculateImageMipMapSize(256, 256, kTexFormatRGBA32));
    // A picture with a zero side has no levels, so the offset is 0 whichever level is asked for.
    EXPECT_EQ(0u, CalculateMipMapOffset(0, 5, kTexFormatRGBA32, 3));
    EXPECT_EQ(0u, CalculateMipMapOffset(64, 64, kTexFormatRGBA32, 0));
    // The offset of level 2 is the size of the levels before it, 0 and 1: 16384 + 4096 = 20480.
    EXPECT_EQ(64u * 64 * 4 + 32 * 32 * 4, CalculateMipMapOffset(64, 64, kTexFormatRGBA32, 2));
}

TEST(TextureFormat, ClassesAndMinimumSizes)
{
    // The classes are independent of one another: RGBFloat counts as a float format and yet is not
    // a valid one.
    EXPECT_FALSE(IsValidTextureFormat(kTexFormatRGBFloat));
    EXPECT_TRUE(IsFloatTextureFormat(kTexFormatRGBFloat));
    EXPECT_TRUE(IsCompressedTextureFormat(kTexFormatCrunched1));
    EXPECT_FALSE(IsCompressedTextureFormat(kTexFormatReserved60));
    // A block format has no bytes per single pixel row, so the answer is 0 and callers cannot use
    // it as a row pitch.
    EXPECT_EQ(0, GetRowBytesFromWidthAndFormat(16, kTexFormatDXT1));
    EXPECT_EQ(64, GetRowBytesFromWidthAndFormat(16, kTexFormatRGBA32));
    // PVRTC needs two blocks in each direction: 2 x 8 pixels wide at 2 bits, 2 x 4 at 4 bits. ASTC
    // reports 1 although its blocks are larger.
    EXPECT_EQ(16, GetMinimumTextureMipSizeForFormat(kTexFormatPVRTC2RGBA));
    EXPECT_EQ(8, GetMinimumTextureMipSizeForFormat(kTexFormatPVRTC4RGB));
    EXPECT_EQ(4, GetMinimumTextureMipSizeForFormat(kTexFormatETC1RGB));
    EXPECT_EQ(1, GetMinimumTextureMipSizeForFormat(kTexFormatASTCRGB4x4));
    EXPECT_TRUE(IsHalfRTFormat(kRTFormatDepth));
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatASTCRGBA8x8));
    EXPECT_FALSE(HasAlphaTextureFormat(kTexFormatASTCRGB8x8));
}

// The expected values cast the first factor to size_t because the product would otherwise be
// computed in int and overflow before the comparison.
TEST(TextureFormat, LargeImagesAndChainsDoNotOverflow)
{
    // 16384 x 16384 four-float pixels are 4 GiB: past an int, within size_t.
    EXPECT_EQ(size_t(16384) * 16384 * 16, CalculateImageSize(16384, 16384, kTexFormatRGBAFloat));
    // Level 0 takes 4 GiB and level 1 another 1 GiB, so the running sum has to be kept in size_t
    // as well.
    EXPECT_EQ(size_t(16384) * 16384 * 16 + size_t(8192) * 8192 * 16, CalculateMipMapOffset(16384, 16384, kTexFormatARGBFloat, 2));
    EXPECT_EQ(15, CalculateMipMapCount3D(16384, 16384, 1));
    // The longest of the three sides decides, here the depth: 1024 is 2 to the 10th, which gives
    // 11 levels.
    EXPECT_EQ(11, CalculateMipMapCount3D(4, 8, 1024));
    // Non-square chains keep halving the long edge while the short one stays 1.
    EXPECT_EQ(size_t(8 * 2 + 4 * 1 + 2 * 1 + 1) * 4, CalculateImageMipMapSize(8, 2, kTexFormatRGBA32));
    // Block levels below 4x4 still cost a whole block each: 32 (8x8) then 8 each for 4x4, 2x2 and 1x1 of DXT1.
    EXPECT_EQ(8u * 4 + 8 + 8 + 8, CalculateImageMipMapSize(8, 8, kTexFormatDXT1));
    // A negative side is treated like an empty picture and not converted to a huge unsigned size.
    EXPECT_EQ(0u, CalculateImageSize(-3, 4, kTexFormatRGBA32));
}

// The channels are listed alpha first, then R, G, B. The check below finds the record's entries
// through the kTexChannel constants, so the record's own order does not matter here.
struct FormatInfoCase
{
    TextureFormat format;
    uint32_t flags;
    int32_t bytes;
    TextureFormatChannel a, r, g, b;
};

TEST(TextureFormat, FormatInfoDescribesEachUncompressedLayout)
{
    // A channel the format lacks has zero bits, shift and mask.
    const TextureFormatChannel none = {0, 0, 0};
    // In integer formats, shift and mask locate the channel's bits. The 24 and 32-bit ones put the
    // first letter of the name in the lowest byte (ARGB32 has A at shift 0), while the 16-bit ones
    // put it in the highest bits (ARGB4444 has A at shift 12). In float and half formats, shift is
    // the position of the component in the pixel and mask is 1 << shift: alpha of RGBAFloat is the
    // fourth, {1, 3, 8}.
    const FormatInfoCase cases[] = {
        {kTexFormatAlpha8, kTexFormatInfoInteger, 1, {8, 0, 0xFF}, none, none, none},
        {kTexFormatARGB4444, kTexFormatInfoInteger, 2, {4, 12, 0xF000}, {4, 8, 0x0F00}, {4, 4, 0x00F0}, {4, 0, 0x000F}},
        {kTexFormatRGB24, kTexFormatInfoInteger, 3, none, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}},
        {kTexFormatRGBA32, kTexFormatInfoInteger, 4, {8, 24, int32_t(0xFF000000)}, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}},
        {kTexFormatARGB32, kTexFormatInfoInteger, 4, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}, {8, 24, int32_t(0xFF000000)}},
        {kTexFormatRGB565, kTexFormatInfoInteger, 2, none, {5, 11, 0xF800}, {6, 5, 0x07E0}, {5, 0, 0x001F}},
        {kTexFormatBGR24, kTexFormatInfoInteger, 3, none, {8, 16, 0xFF0000}, {8, 8, 0xFF00}, {8, 0, 0xFF}},
        {kTexFormatRGBA4444, kTexFormatInfoInteger, 2, {4, 0, 0x000F}, {4, 12, 0xF000}, {4, 8, 0x0F00}, {4, 4, 0x00F0}},
        {kTexFormatBGRA32, kTexFormatInfoInteger, 4, {8, 24, int32_t(0xFF000000)}, {8, 16, 0xFF0000}, {8, 8, 0xFF00}, {8, 0, 0xFF}},
        {kTexFormatABGR32, kTexFormatInfoInteger, 4, {8, 0, 0xFF}, {8, 24, int32_t(0xFF000000)}, {8, 16, 0xFF0000}, {8, 8, 0xFF00}},
        {kTexFormatARGBFloat, kTexFormatInfoFloat, 16, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}, {1, 3, 8}},
        {kTexFormatRHalf, kTexFormatInfoHalf, 2, none, {1, 0, 1}, none, none},
        {kTexFormatRGHalf, kTexFormatInfoHalf, 4, none, {1, 0, 1}, {1, 1, 2}, none},
        {kTexFormatRGBAHalf, kTexFormatInfoHalf, 8, {1, 3, 8}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
        {kTexFormatRFloat, kTexFormatInfoFloat, 4, none, {1, 0, 1}, none, none},
        {kTexFormatRGFloat, kTexFormatInfoFloat, 8, none, {1, 0, 1}, {1, 1, 2}, none},
        {kTexFormatRGBFloat, kTexFormatInfoFloat, 12, none, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
        {kTexFormatRGBAFloat, kTexFormatInfoFloat, 16, {1, 3, 8}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}},
    };
    // Compares field by field, so a wrong bit count, shift or mask is enough to fail the channel.
    auto same = [](const TextureFormatChannel& x, const TextureFormatChannel& y) {
        return x.bits == y.bits && x.shift == y.shift && x.mask == y.mask;
    };
    for (const FormatInfoCase& c : cases)
    {
        const TextureFormatInfo& info = GetTextureFormatInfo(c.format);
        EXPECT_EQ(c.flags, info.flags) << "format " << c.format;
        EXPECT_EQ(c.bytes, info.bytesPerPixel) << "format " << c.format;
        // The OR is 0 only if all three reserved fields are 0.
        EXPECT_EQ(0, info.reserved[0] | info.reserved[1] | info.reserved[2]) << "format " << c.format;
        EXPECT_TRUE(same(c.a, info.channels[kTexChannelA])) << "A of format " << c.format;
        EXPECT_TRUE(same(c.r, info.channels[kTexChannelR])) << "R of format " << c.format;
        EXPECT_TRUE(same(c.g, info.channels[kTexChannelG])) << "G of format " << c.format;
        EXPECT_TRUE(same(c.b, info.channels[kTexChannelB])) << "B of format " << c.format;
    }
    // Formats without a record of their own share the RGBA32 one.
    const TextureFormatInfo& rgba = GetTextureFormatInfo(kTexFormatRGBA32);
    // Compares addresses, not contents: these formats must return the very same record. The value
    // 999 lies outside the enum and must end up there too, not read past a table.
    for (TextureFormat f : {kTexFormatATCRGB, kTexFormatDXT1, kTexFormatR16, kTexFormatPacked16, kTexFormatReserved22,
                            kTexFormatASTCRGBA4x4, static_cast<TextureFormat>(999)})
        EXPECT_EQ(&rgba, &GetTextureFormatInfo(f)) << "format " << f;
}

// One size query. As the expected values show, npot 0 means powers of two only, 1 allows other
// sizes without mipmaps, and 2 allows them with mipmaps too.
struct AllowedSizeCase
{
    int size;
    bool mipmapped;
    TextureFormat format;
    int npot;
    bool compressedPOT;
    int expected;
};

TEST(TextureFormat, AllowedSizesFollowTheDevicesPowerOfTwoSupport)
{
    // ETC1 at 10 shows the order of the steps: the multiple of 4 gives 12, and the power of two
    // then gives 16 if npot is 0 or compressedPOT is set. With npot 2 the result stays 12 even
    // with compressedPOT set. That flag leaves uncompressed formats alone: RGBA32 stays at 10.
    const AllowedSizeCase cases[] = {
        {100, false, kTexFormatRGBA32, 0, false, 128}, {100, false, kTexFormatRGBA32, 1, false, 100},
        {100, false, kTexFormatRGBA32, 2, false, 100}, {100, true, kTexFormatRGBA32, 1, false, 128},
        {100, true, kTexFormatRGBA32, 2, false, 100},  {128, false, kTexFormatRGBA32, 0, false, 128},
        {1, false, kTexFormatRGBA32, 0, false, 1},
        // 6 is first raised to the format's multiple of 4, then a power of two where needed.
        {6, false, kTexFormatETC1RGB, 0, false, 8},    {6, false, kTexFormatETC1RGB, 1, false, 8},
        {6, false, kTexFormatETC1RGB, 2, false, 8},    {10, false, kTexFormatETC1RGB, 1, false, 12},
        {10, false, kTexFormatETC1RGB, 1, true, 16},   {10, false, kTexFormatETC1RGB, 2, true, 12},
        {10, false, kTexFormatRGBA32, 1, true, 10},    {10, false, kTexFormatETC1RGB, 0, false, 16},
        // PVRTC and ASTC have no size multiple: only the power-of-two rules apply.
        {10, false, kTexFormatPVRTC4RGB, 1, false, 10}, {10, false, kTexFormatASTCRGB6x6, 1, true, 16},
    };
    for (const AllowedSizeCase& c : cases)
    {
        // A fresh object per row, so no capability carries over from the row before.
        TextureSizeCaps caps;
        caps.npot = c.npot;
        caps.compressedTexturesNeedPOT = c.compressedPOT;
        EXPECT_EQ(c.expected, GetNextAllowedTextureSize(c.size, c.mipmapped, c.format, caps))
            << c.size << (c.mipmapped ? " mipmapped" : "") << " format " << c.format << " npot " << c.npot
            << (c.compressedPOT ? " compressed POT" : "");
    }
}

TEST(TextureFormat, DeviceCapabilitiesDriveTheOverloadsWithoutCaps)
{
    // This is the shared global object, not a copy, so the assignments below change what the
    // overloads without caps see. The test uses EXPECT checks, which do not end it early, so the
    // Reset at the end runs even after a failed one.
    GraphicsCaps& g = GetGraphicsCaps();
    g.Reset();
    // After Reset npot is 0: 100 is raised to 128.
    EXPECT_EQ(128, GetNextAllowedTextureSize(100, false, kTexFormatRGBA32));
    EXPECT_FALSE(IsNPOTTextureAllowed(false));
    g.npot = 1;
    EXPECT_EQ(100, GetNextAllowedTextureSize(100, false, kTexFormatRGBA32));
    EXPECT_TRUE(IsNPOTTextureAllowed(false));
    EXPECT_FALSE(IsNPOTTextureAllowed(true));
    g.compressedTexturesNeedPOT = true;
    // 12 is already a multiple of 4, so the step to 16 comes from compressedTexturesNeedPOT alone.
    EXPECT_EQ(16, GetNextAllowedTextureSize(12, false, kTexFormatDXT5));
    g.npot = 2;
    EXPECT_TRUE(IsNPOTTextureAllowed(true));
    // compressedTexturesNeedPOT is still set here. Full support, npot 2, takes precedence over it,
    // even with mipmaps.
    EXPECT_EQ(12, GetNextAllowedTextureSize(12, true, kTexFormatDXT5));
    g.hasRenderTextureMipMaps = true;
    // The mips add a third of the base level in integer division: 16384 + 5461 = 21845.
    EXPECT_EQ(size_t(64 * 64 * 4 + 64 * 64 * 4 / 3), EstimateRenderTextureSize(64, 64, 1, kRTFormatARGB32, kDepthFormatNone, kTexDim2D, true));
    g.hasNativeDepthTexture = false;
    // Without native depth textures a depth target pays for a 4-byte colour surface as well as its
    // depth buffer: 1024 + 512.
    EXPECT_EQ(size_t(16 * 16 * 4 + 16 * 16 * 2), EstimateRenderTextureSize(16, 16, 1, kRTFormatDepth, kDepthFormat16, kTexDim2D, false));
    // Leaves the global capabilities at their defaults for tests that run later in the process.
    g.Reset();
}

TEST(TextureFormat, SourceMipLevelForBlitIsTheLargerHalvingCount)
{
    // Each row is source size, target size, expected level. The count is the number of whole
    // halvings: 255 to 128 is less than one, so 0. When the axes differ the larger count wins: 64
    // x 256 to 64 x 32 gives 0 and 3, so 3. Enlarging gives 0, and a target of 0 behaves like 1:
    // 100 gives 6.
    const int cases[][5] = {
        {256, 256, 64, 64, 2}, {256, 256, 256, 256, 0}, {64, 64, 256, 256, 0}, {256, 64, 128, 64, 1},
        {64, 256, 64, 32, 3},  {255, 255, 128, 128, 0}, {1024, 16, 1, 1, 10}, {100, 100, 0, 0, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c[4], SourceMipLevelForBlit(c[0], c[1], c[2], c[3])) << c[0] << "x" << c[1] << " to " << c[2] << "x" << c[3];
}

// One render target together with the three device capabilities that change its cost.
struct RTSizeCase
{
    int w, h, d;
    RenderTextureFormat color;
    DepthBufferFormat depth;
    TextureDimension dim;
    bool mipmapped;
    bool nativeDepth, nativeShadow, rtMips;
    size_t bytes;
};

TEST(TextureFormat, RenderTextureEstimatesCountColourMipsAndDepth)
{
    // Colour is multiplied by 6 for a cube and by the depth for a 3D texture, and the mip third is
    // added only if the device has render texture mips. Depth and shadow map formats cost just
    // their depth buffer when the matching capability is present. Otherwise a 4-byte colour
    // surface is added: 32 x 32 with 24-bit depth goes from 4096 to 8192. A zero side gives 0 even
    // with a depth buffer.
    const RTSizeCase cases[] = {
        {256, 256, 1, kRTFormatARGB32, kDepthFormatNone, kTexDim2D, false, true, true, false, 262144},
        {256, 256, 1, kRTFormatARGB32, kDepthFormat24, kTexDim2D, false, true, true, false, 262144 * 2},
        {256, 256, 1, kRTFormatARGBHalf, kDepthFormat16, kTexDim2D, false, true, true, false, 524288 + 131072},
        {64, 64, 1, kRTFormatARGB32, kDepthFormatNone, kTexDimCUBE, false, true, true, false, 16384 * 6},
        {64, 64, 8, kRTFormatR8, kDepthFormatNone, kTexDim3D, false, true, true, false, 4096 * 8},
        // A cube's mips add a third of all six faces; the depth buffer is counted once.
        {64, 64, 1, kRTFormatARGB32, kDepthFormat16, kTexDimCUBE, true, true, true, true, 16384 * 6 + 32768 + 8192},
        {64, 64, 1, kRTFormatARGB32, kDepthFormatNone, kTexDim2D, true, true, true, false, 16384},
        {10, 10, 1, kRTFormatARGB32, kDepthFormatNone, kTexDim2D, true, true, true, true, 400 + 133},
        {32, 32, 1, kRTFormatDepth, kDepthFormat24, kTexDim2D, false, true, true, false, 4096},
        {32, 32, 1, kRTFormatDepth, kDepthFormat24, kTexDim2D, false, false, true, false, 8192},
        {32, 32, 1, kRTFormatShadowMap, kDepthFormat16, kTexDim2D, false, true, true, false, 2048},
        {32, 32, 1, kRTFormatShadowMap, kDepthFormat16, kTexDim2D, false, true, false, false, 4096 + 2048},
        {32, 32, 1, kRTFormatARGBFloat, kDepthFormatNone, kTexDim2D, false, true, true, false, 16384},
        {0, 32, 1, kRTFormatARGB32, kDepthFormat24, kTexDim2D, false, true, true, false, 0},
        {16384, 16384, 1, kRTFormatARGBFloat, kDepthFormatNone, kTexDimCUBE, false, true, true, false,
         size_t(16384) * 16384 * 16 * 6},
    };
    for (const RTSizeCase& c : cases)
    {
        // Only the three fields assigned here vary between rows. Each row starts from the default
        // caps.
        TextureSizeCaps caps;
        caps.hasNativeDepthTexture = c.nativeDepth;
        caps.hasNativeShadowMap = c.nativeShadow;
        caps.hasRenderTextureMipMaps = c.rtMips;
        EXPECT_EQ(c.bytes, EstimateRenderTextureSize(c.w, c.h, c.d, c.color, c.depth, c.dim, c.mipmapped, caps))
            << c.w << "x" << c.h << "x" << c.d << " colour " << c.color << " depth " << c.depth << " dim " << c.dim;
    }
}

TEST(TextureFormat, RenderTargetClassesAndBytes)
{
    // Indexed by enum value, so the order must match the enum. If kRTFormatCount grows without a
    // new entry here, the missing ones are 0 and the size check fails for a format that takes any
    // bytes.
    const int bytes[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
    for (int i = 0; i < kRTFormatCount; ++i)
    {
        const RenderTextureFormat f = static_cast<RenderTextureFormat>(i);
        EXPECT_EQ(bytes[i], GetBytesFromRenderTextureFormat(f)) << "format " << i;
        EXPECT_EQ(i == 1 || i == 3, IsDepthRTFormat(f)) << "format " << i;
        // Both depth formats, 1 and 3, count as half formats too. The other three take 8, 4 and 2
        // bytes.
        EXPECT_EQ(i == 1 || i == 2 || i == 3 || i == 13 || i == 15, IsHalfRTFormat(f)) << "format " << i;
        EXPECT_EQ(i == 11 || i == 12 || i == 14, IsFloatRTFormat(f)) << "format " << i;
    }
    EXPECT_EQ(0, GetBytesFromDepthBufferFormat(kDepthFormatNone));
    EXPECT_EQ(2, GetBytesFromDepthBufferFormat(kDepthFormat16));
    // 24 bits of depth are charged as a full 4 bytes per pixel, not 3.
    EXPECT_EQ(4, GetBytesFromDepthBufferFormat(kDepthFormat24));
}

TEST(TextureFormat, ValueSetsCoverEveryFormat)
{
    // Both ends are included: 62 values, with the unused numbers among them, so a gap in the enum
    // is checked as well.
    for (int i = 0; i <= 61; ++i)
    {
        const TextureFormat f = static_cast<TextureFormat>(i);
        // Compressed and valid overlap but neither contains the other: 28 and 29 are compressed
        // and not valid, 60 and 61 are valid and not compressed.
        const bool compressed = (i >= 10 && i <= 12) || (i >= 28 && i <= 36) || (i >= 41 && i <= 59);
        EXPECT_EQ(compressed, IsCompressedTextureFormat(f)) << "format " << i;
        EXPECT_EQ((i >= 1 && i <= 22) || (i >= 30 && i <= 36) || (i >= 41 && i <= 61), IsValidTextureFormat(f)) << i;
        EXPECT_EQ(i >= 15 && i <= 17, IsHalfTextureFormat(f)) << "format " << i;
        // The two functions agree except on compressed formats, where a single pixel has no byte
        // size and the answer is 0.
        EXPECT_EQ(compressed ? 0 : GetBytesFromTextureFormat(f), GetBytesForOnePixel(f)) << "format " << i;
        // A fixed upper bound that ignores the format: 16 bytes is the size of four 32-bit floats.
        EXPECT_EQ(16, GetMaxBytesPerPixel(f));
        // Being compressed is not enough to need a multiple of 4: 28 to 33 and 48 to 59 are
        // compressed and still return 1.
        const int multiple = ((i >= 10 && i <= 12) || (i >= 34 && i <= 36) || (i >= 41 && i <= 47)) ? 4 : 1;
        EXPECT_EQ(multiple, GetTextureSizeAllowedMultiple(f)) << "format " << i;
    }
    EXPECT_FALSE(IsValidTextureFormat(kTexFormatABGR32));
    EXPECT_FALSE(IsValidTextureFormat(kTexFormatCrunched2));
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatR16));
    EXPECT_FALSE(HasAlphaTextureFormat(kTexFormatETC2RGB8));
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatETC2RGB8A1));
}
}
