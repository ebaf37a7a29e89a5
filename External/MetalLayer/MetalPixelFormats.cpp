/*
 * Keeps one constant table that ties each Metal pixel format to its byte layout and to the GL
 * internal format, client format and type that hold it, and answers size questions from it. The
 * lookup is a linear scan that the other three functions go through, so a format without a row has
 * no size here. Row and image sizes come either from bytes per pixel or, where a block width is
 * set, from whole blocks rounded up. The table is constant, so record pointers may be kept.
 */
#include "External/MetalLayer/MetalPixelFormats.h"

#include <GLES3/gl32.h>

namespace
{
// The macros fill the record by position, so their order must match the fields of
// MetalPixelFormatInfo. The seven closing flags run from swapRedBlue to isColorRenderable; here
// only the last is set.
#define PLAIN(f, bpp, internal, fmt, type) \
    {MTLPixelFormat##f, #f, bpp, 0, 0, 0, internal, fmt, type, false, false, false, false, false, false, true}
// Same as PLAIN but with isInteger set, which selects the integer clear and the integer readback.
#define INTEGER(f, bpp, internal, fmt, type) \
    {MTLPixelFormat##f, #f, bpp, 0, 0, 0, internal, fmt, type, false, false, false, true, false, false, true}
// Bytes per pixel stays 0 and the block size is set, which sends the size functions down their
// block path. Client format and type are 0 because a compressed upload names only the internal
// format.
#define BLOCK(f, bw, bh, bytes, internal) \
    {MTLPixelFormat##f, #f, 0, bw, bh, bytes, internal, 0, 0, false, false, false, false, false, false, false}
// The block fields describe the source data, while the GL fields name RGBA8, the form in which the
// decoded pixels are stored. The block width also tells ReplaceRegion 2-bit data (8) from 4-bit
// data (4).
#define PVRTC(f, bw) \
    {MTLPixelFormat##f, #f, 0, bw, 4, 8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false, false, true, false, false, false, false}

// The order of rows carries no meaning; if a format were listed twice, the first row would win.
const MetalPixelFormatInfo kFormats[] = {
    {MTLPixelFormatA8Unorm, "A8Unorm", 1, 0, 0, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, true, false, false, false, false, false},
    PLAIN(R8Unorm, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE),
    // sRGB single-channel has no GL storage; kept linear (the engine never renders to it).
    PLAIN(R8Unorm_sRGB, 1, GL_R8, GL_RED, GL_UNSIGNED_BYTE),
    {MTLPixelFormatR16Unorm, "R16Unorm", 2, 0, 0, 0, 0, 0, 0, false, false, false, false, false, false, false},
    PLAIN(R16Float, 2, GL_R16F, GL_RED, GL_HALF_FLOAT),
    PLAIN(RG8Unorm, 2, GL_RG8, GL_RG, GL_UNSIGNED_BYTE),
    PLAIN(B5G6R5Unorm, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5),
    PLAIN(A1BGR5Unorm, 2, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1),
    PLAIN(ABGR4Unorm, 2, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4),
    INTEGER(R32Uint, 4, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT),
    INTEGER(R32Sint, 4, GL_R32I, GL_RED_INTEGER, GL_INT),
    PLAIN(R32Float, 4, GL_R32F, GL_RED, GL_FLOAT),
    PLAIN(RG16Float, 4, GL_RG16F, GL_RG, GL_HALF_FLOAT),
    PLAIN(RGBA8Unorm, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE),
    PLAIN(RGBA8Unorm_sRGB, 4, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE),
    {MTLPixelFormatBGRA8Unorm, "BGRA8Unorm", 4, 0, 0, 0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, true, false, false, false, false, false, true},
    {MTLPixelFormatBGRA8Unorm_sRGB, "BGRA8Unorm_sRGB", 4, 0, 0, 0, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, true, false, false, false, false, false, true},
    PLAIN(RGB10A2Unorm, 4, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV),
    PLAIN(RG11B10Float, 4, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV),
    INTEGER(RG32Sint, 8, GL_RG32I, GL_RG_INTEGER, GL_INT),
    PLAIN(RG32Float, 8, GL_RG32F, GL_RG, GL_FLOAT),
    PLAIN(RGBA16Float, 8, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT),
    INTEGER(RGBA32Sint, 16, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT),
    PLAIN(RGBA32Float, 16, GL_RGBA32F, GL_RGBA, GL_FLOAT),
    PVRTC(PVRTC_RGB_2BPP, 8), PVRTC(PVRTC_RGB_2BPP_sRGB, 8), PVRTC(PVRTC_RGB_4BPP, 4), PVRTC(PVRTC_RGB_4BPP_sRGB, 4),
    PVRTC(PVRTC_RGBA_2BPP, 8), PVRTC(PVRTC_RGBA_2BPP_sRGB, 8), PVRTC(PVRTC_RGBA_4BPP, 4), PVRTC(PVRTC_RGBA_4BPP_sRGB, 4),
    BLOCK(EAC_R11Unorm, 4, 4, 8, GL_COMPRESSED_R11_EAC),
    BLOCK(EAC_R11Snorm, 4, 4, 8, GL_COMPRESSED_SIGNED_R11_EAC),
    BLOCK(EAC_RG11Unorm, 4, 4, 16, GL_COMPRESSED_RG11_EAC),
    BLOCK(EAC_RG11Snorm, 4, 4, 16, GL_COMPRESSED_SIGNED_RG11_EAC),
    BLOCK(EAC_RGBA8, 4, 4, 16, GL_COMPRESSED_RGBA8_ETC2_EAC),
    BLOCK(EAC_RGBA8_sRGB, 4, 4, 16, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC),
    BLOCK(ETC2_RGB8, 4, 4, 8, GL_COMPRESSED_RGB8_ETC2),
    BLOCK(ETC2_RGB8_sRGB, 4, 4, 8, GL_COMPRESSED_SRGB8_ETC2),
    BLOCK(ETC2_RGB8A1, 4, 4, 8, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2),
    BLOCK(ETC2_RGB8A1_sRGB, 4, 4, 8, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2),
    BLOCK(ASTC_4x4_sRGB, 4, 4, 16, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4),
    BLOCK(ASTC_5x5_sRGB, 5, 5, 16, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5),
    BLOCK(ASTC_6x6_sRGB, 6, 6, 16, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6),
    BLOCK(ASTC_8x8_sRGB, 8, 8, 16, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8),
    BLOCK(ASTC_10x10_sRGB, 10, 10, 16, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10),
    BLOCK(ASTC_12x12_sRGB, 12, 12, 16, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12),
    BLOCK(ASTC_4x4_LDR, 4, 4, 16, GL_COMPRESSED_RGBA_ASTC_4x4),
    BLOCK(ASTC_5x5_LDR, 5, 5, 16, GL_COMPRESSED_RGBA_ASTC_5x5),
    BLOCK(ASTC_6x6_LDR, 6, 6, 16, GL_COMPRESSED_RGBA_ASTC_6x6),
    BLOCK(ASTC_8x8_LDR, 8, 8, 16, GL_COMPRESSED_RGBA_ASTC_8x8),
    BLOCK(ASTC_10x10_LDR, 10, 10, 16, GL_COMPRESSED_RGBA_ASTC_10x10),
    BLOCK(ASTC_12x12_LDR, 12, 12, 16, GL_COMPRESSED_RGBA_ASTC_12x12),
    {MTLPixelFormatDepth32Float, "Depth32Float", 4, 0, 0, 0, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, false, false, false, false, true, false, false},
    {MTLPixelFormatStencil8, "Stencil8", 1, 0, 0, 0, GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, false, false, false, true, false, true, false},
};
#undef PLAIN
#undef INTEGER
#undef BLOCK
#undef PVRTC
}

const MetalPixelFormatInfo* GetMetalPixelFormatInfo(MTLPixelFormat format)
{
    for (const MetalPixelFormatInfo& info : kFormats)
        if (info.format == format)
            return &info;
    return nullptr;
}

bool IsCompressedMetalPixelFormat(MTLPixelFormat format)
{
    const MetalPixelFormatInfo* info = GetMetalPixelFormatInfo(format);
    // An unknown format counts as uncompressed.
    return info && info->blockWidth != 0;
}

NSUInteger MetalRowBytes(MTLPixelFormat format, NSUInteger width)
{
    const MetalPixelFormatInfo* info = GetMetalPixelFormatInfo(format);
    // Callers get 0, not an error, for a format without a row.
    if (!info)
        return 0;
    if (info->blockWidth)
    {
        // PVRTC blocks never go below 2 x 2 blocks (the format's minimum level size).
        NSUInteger blocks = (width + info->blockWidth - 1) / info->blockWidth;
        // A 4 pixel wide PVRTC 4BPP row gives (4 + 3) / 4 = 1 block, is raised to 2 and takes 16
        // bytes.
        if (info->expandPVRTC && blocks < 2)
            blocks = 2;
        // ASTC 10x10 at width 101 needs (101 + 9) / 10 = 11 blocks, so 176 bytes.
        return blocks * info->bytesPerBlock;
    }
    return width * info->bytesPerPixel;
}

NSUInteger MetalImageBytes(MTLPixelFormat format, NSUInteger width, NSUInteger height)
{
    const MetalPixelFormatInfo* info = GetMetalPixelFormatInfo(format);
    if (!info)
        return 0;
    if (info->blockWidth)
    {
        // Rows are block rows, rounded up like the columns in MetalRowBytes. ASTC 6x6 at 64 x 64
        // has 11 block rows of 176 bytes, 1936 in all.
        NSUInteger rows = (height + info->blockHeight - 1) / info->blockHeight;
        // The minimum applies to each axis separately: a 4 x 4 level in PVRTC 4BPP is 2 x 2
        // blocks, 32 bytes.
        if (info->expandPVRTC && rows < 2)
            rows = 2;
        return MetalRowBytes(format, width) * rows;
    }
    return width * height * info->bytesPerPixel;
}
