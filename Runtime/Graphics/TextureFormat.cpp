/*
 * Answers size and layout questions about texture and render target formats, mostly through range
 * tests on the format numbers and three constant tables. Image size is the base:
 * CalculateMipMapOffset sums CalculateImageSize over the levels, and CalculateImageMipMapSize is
 * that offset taken one level past the end. The edge rules and the render texture estimate take a
 * TextureSizeCaps; their shorter overloads fetch it through GetTextureSizeCaps and forward. Since
 * the tests compare raw numbers, renumbering a format means revisiting the tables and every range
 * here.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Bytes per pixel of formats 0..61; compressed and size-less formats have 0.
const int kBytesPerPixel[62] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2,   // 0-9
    0, 0, 0, 2, 4, 2, 4, 8, 4, 8,    // 10-19
    16, 2, 0, 12, 0, 0, 0, 0, 0, 0,  // 20-29
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // 30-39
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // 40-49
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // 50-59
    0, 0,                            // 60-61
};

// Indexed by RenderTextureFormat. Depth and ShadowMap carry 4 bytes here;
// EstimateRenderTextureSize drops them when the device has the native kind.
const int kRTBytesPerPixel[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};

// The shift is done unsigned, so a channel in the top byte (count 8, shift 24) does not overflow a
// signed int. Bits(5, 11) is 0x1F << 11 = 0xF800, the red of RGB565.
constexpr int32_t Bits(int count, int shift) { return static_cast<int32_t>(((1u << count) - 1u) << shift); }
constexpr TextureFormatChannel Int(int count, int shift) { return {count, shift, Bits(count, shift)}; }
// The index counts floats, not bits: Flt(3) gives {1, 3, 8}, the fourth float of the pixel.
constexpr TextureFormatChannel Flt(int index) { return {1, index, 1 << index}; }
constexpr TextureFormatChannel kNone = {0, 0, 0};

struct FormatInfoRecord
{
    TextureFormat format;
    TextureFormatInfo info;
};

// Channels stand in the order A, R, G, B whatever the format's name says. GetTextureFormatInfo
// falls back to entry 3 by position, so RGBA32 must stay the fourth record.
const FormatInfoRecord kFormatInfos[] = {
    {kTexFormatAlpha8, {kTexFormatInfoInteger, 1, {}, {Int(8, 0), kNone, kNone, kNone}}},
    {kTexFormatARGB4444, {kTexFormatInfoInteger, 2, {}, {Int(4, 12), Int(4, 8), Int(4, 4), Int(4, 0)}}},
    {kTexFormatRGB24, {kTexFormatInfoInteger, 3, {}, {kNone, Int(8, 0), Int(8, 8), Int(8, 16)}}},
    {kTexFormatRGBA32, {kTexFormatInfoInteger, 4, {}, {Int(8, 24), Int(8, 0), Int(8, 8), Int(8, 16)}}},
    {kTexFormatARGB32, {kTexFormatInfoInteger, 4, {}, {Int(8, 0), Int(8, 8), Int(8, 16), Int(8, 24)}}},
    {kTexFormatRGB565, {kTexFormatInfoInteger, 2, {}, {kNone, Int(5, 11), Int(6, 5), Int(5, 0)}}},
    {kTexFormatBGR24, {kTexFormatInfoInteger, 3, {}, {kNone, Int(8, 16), Int(8, 8), Int(8, 0)}}},
    {kTexFormatRGBA4444, {kTexFormatInfoInteger, 2, {}, {Int(4, 0), Int(4, 12), Int(4, 8), Int(4, 4)}}},
    {kTexFormatBGRA32, {kTexFormatInfoInteger, 4, {}, {Int(8, 24), Int(8, 16), Int(8, 8), Int(8, 0)}}},
    {kTexFormatABGR32, {kTexFormatInfoInteger, 4, {}, {Int(8, 0), Int(8, 24), Int(8, 16), Int(8, 8)}}},
    {kTexFormatARGBFloat, {kTexFormatInfoFloat, 16, {}, {Flt(0), Flt(1), Flt(2), Flt(3)}}},
    {kTexFormatRHalf, {kTexFormatInfoHalf, 2, {}, {kNone, Flt(0), kNone, kNone}}},
    {kTexFormatRGHalf, {kTexFormatInfoHalf, 4, {}, {kNone, Flt(0), Flt(1), kNone}}},
    {kTexFormatRGBAHalf, {kTexFormatInfoHalf, 8, {}, {Flt(3), Flt(0), Flt(1), Flt(2)}}},
    {kTexFormatRFloat, {kTexFormatInfoFloat, 4, {}, {kNone, Flt(0), kNone, kNone}}},
    {kTexFormatRGFloat, {kTexFormatInfoFloat, 8, {}, {kNone, Flt(0), Flt(1), kNone}}},
    {kTexFormatRGBFloat, {kTexFormatInfoFloat, 12, {}, {kNone, Flt(0), Flt(1), Flt(2)}}},
    {kTexFormatRGBAFloat, {kTexFormatInfoFloat, 16, {}, {Flt(3), Flt(0), Flt(1), Flt(2)}}},
};

// Next power of two by smearing the bits of x - 1; a power of two maps to itself.
int NextPowerOfTwo(int x)
{
    // Subtracting first is what keeps a power of two in place: 8 becomes 7, then 8 again, while
    // 100 becomes 99, fills to 127 and ends at 128. Zero wraps to all ones and back to 0.
    uint32_t v = static_cast<uint32_t>(x) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

// floor(log2 x); 0 for x <= 1 so degenerate edges never ask for a negative level.
int FloorLog2(int x)
{
    int r = 0;
    while (x > 1)
    {
        x >>= 1;
        ++r;
    }
    return r;
}

// Only for formats 48-59; another value would index outside the table. The RGB and RGBA runs list
// the same footprints in the same order, so format 57 gives 57 - 54 = 3, an edge of 8.
int AstcBlockEdge(TextureFormat f)
{
    static const int kEdges[6] = {4, 5, 6, 8, 10, 12};
    int i = (f >= kTexFormatASTCRGBA4x4) ? f - kTexFormatASTCRGBA4x4 : f - kTexFormatASTCRGB4x4;
    return kEdges[i];
}
}

int GetBytesFromTextureFormat(TextureFormat format)
{
    // The internal conversion format is an image format too (its pixels are four bytes), so
    // images and blitters size it like the others.
    if (format == kTexFormatABGR32)
        return 4;
    // The enum can hold any 32-bit value, so this check guards the table read; ABGR32 (1000) has
    // to be answered before it.
    if (format < 0 || format > 61)
        return 0;
    return kBytesPerPixel[format];
}

int GetBytesForOnePixel(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

// Gives 0 for compressed formats, which have no rows of single pixels; their storage comes from
// CalculateImageSize.
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    return width * GetBytesForOnePixel(format);
}

bool IsValidTextureFormat(TextureFormat f)
{
    // Reserved values 22, 60 and 61 pass, while RGBFloat (23), the Crunched formats (28, 29) and
    // ABGR32 do not, so this is a narrower question than whether a format has a size.
    return (f >= 1 && f <= 22) || (f >= 30 && f <= 36) || (f >= 41 && f <= 61);
}

bool IsCompressedTextureFormat(TextureFormat f)
{
    return (f >= 10 && f <= 12) || (f >= 28 && f <= 36) || (f >= 41 && f <= 59);
}

bool HasAlphaTextureFormat(TextureFormat f)
{
    switch (f)
    {
        case kTexFormatAlpha8: case kTexFormatARGB4444: case kTexFormatRGBA32: case kTexFormatARGB32:
        case kTexFormatARGBFloat: case kTexFormatR16: case kTexFormatDXT3: case kTexFormatDXT5:
        case kTexFormatRGBA4444: case kTexFormatBGRA32: case kTexFormatRGBAHalf: case kTexFormatRGBAFloat:
        case kTexFormatPVRTC2RGBA: case kTexFormatPVRTC4RGBA: case kTexFormatATCRGBA:
        case kTexFormatETC2RGB8A1: case kTexFormatETC2RGBA8:
            return true;
        default:
            // The ASTC RGBA footprints are consecutive, so one range covers them; the ASTC RGB
            // ones answer false.
            return f >= kTexFormatASTCRGBA4x4 && f <= kTexFormatASTCRGBA12x12;
    }
}

bool IsHalfTextureFormat(TextureFormat f) { return f >= 15 && f <= 17; }
bool IsFloatTextureFormat(TextureFormat f) { return f == 6 || f == 18 || f == 19 || f == 20 || f == 23; }
bool IsPVRTCTextureFormat(TextureFormat f) { return f >= 30 && f <= 33; }
bool IsASTCTextureFormat(TextureFormat f) { return f >= 48 && f <= 59; }

int GetTextureSizeAllowedMultiple(TextureFormat f)
{
    // PVRTC and ASTC get 1, so GetNextAllowedTextureSize does not round their edges to a block.
    return ((f >= 10 && f <= 12) || (f >= 34 && f <= 36) || (f >= 41 && f <= 47)) ? 4 : 1;
}

int GetMinimumTextureMipSizeForFormat(TextureFormat f)
{
    if (f == 30 || f == 31)
        return 16;
    if (f == 32 || f == 33)
        return 8;
    return GetTextureSizeAllowedMultiple(f);
}

size_t CalculateImageSize(int w, int h, TextureFormat f)
{
    if (w <= 0 || h <= 0)
        return 0;
    // Widened before multiplying, so the products below are computed in size_t rather than int.
    const size_t W = static_cast<size_t>(w), H = static_cast<size_t>(h);
    const size_t bw = (W + 3) / 4, bh = (H + 3) / 4;
    switch (f)
    {
        case kTexFormatDXT3: case kTexFormatDXT5: case kTexFormatATCRGBA:
            return bw * bh * 16;
        case kTexFormatDXT1: case kTexFormatATCRGB:
            return bw * bh * 8;
        case kTexFormatPVRTC2RGB: case kTexFormatPVRTC2RGBA:
            // Small levels are charged at a minimum of 16 x 8 pixels: a 4 x 4 level takes 16 * 2 *
            // 8 / 8 = 32 bytes.
            return (std::max<size_t>(W, 16) * 2 * std::max<size_t>(H, 8) + 7) / 8;
        case kTexFormatPVRTC4RGB: case kTexFormatPVRTC4RGBA:
            return (std::max<size_t>(W, 8) * 4 * std::max<size_t>(H, 8) + 7) / 8;
        case kTexFormatETC1RGB: case kTexFormatEACR11: case kTexFormatEACR11Signed:
        case kTexFormatETC2RGB8: case kTexFormatETC2RGB8A1:
            return (std::max<size_t>(W, 4) * 4 * std::max<size_t>(H, 4) + 7) / 8;
        case kTexFormatEACRG11: case kTexFormatEACRG11Signed: case kTexFormatETC2RGBA8:
            return (std::max<size_t>(W, 4) * 8 * std::max<size_t>(H, 4) + 7) / 8;
        case kTexFormatPacked16:
            return W * H * 2;
        default:
            break;
    }
    if (IsASTCTextureFormat(f))
    {
        const size_t b = static_cast<size_t>(AstcBlockEdge(f));
        // Partial blocks at the edges count whole: 100 x 50 with 6 x 6 blocks is 17 * 9 blocks of
        // 16 bytes, 2448 in total.
        return ((W + b - 1) / b) * ((H + b - 1) / b) * 16;
    }
    return H * W * static_cast<size_t>(GetBytesFromTextureFormat(f));
}

int CalculateMipMapCount3D(int w, int h, int d)
{
    // The longest edge decides, as the shorter ones stay at 1 once they get there: 100 x 30 goes
    // 100, 50, 25, 12, 6, 3, 1, so 7 levels.
    int m = std::max(w, std::max(h, d));
    int count = 1;
    while (m > 1)
    {
        m >>= 1;
        ++count;
    }
    return count;
}

size_t CalculateMipMapOffset(int w, int h, TextureFormat f, int level)
{
    if (w <= 0 || h <= 0 || level <= 0)
        return 0;
    size_t offset = 0;
    // Each level is sized separately because block rounding breaks a plain division by four: for 8
    // x 8 DXT1, level 2 starts at 32 + 8 = 40. The level is not checked against the chain length.
    for (int i = 0; i < level; ++i)
        offset += CalculateImageSize(std::max(1, w >> i), std::max(1, h >> i), f);
    return offset;
}

size_t CalculateImageMipMapSize(int w, int h, TextureFormat f)
{
    // Levels count from 0, so the level count names the one just past the last, and its offset is
    // the whole chain: 32 + 8 + 8 + 8 = 56 bytes for 8 x 8 DXT1.
    return CalculateMipMapOffset(w, h, f, CalculateMipMapCount3D(w, h, 1));
}

int GetNextAllowedTextureSize(int size, bool mipmapped, TextureFormat format, const TextureSizeCaps& caps)
{
    const int multiple = GetTextureSizeAllowedMultiple(format);
    // Rounding to the multiple comes first; a later power of two is at least 4 for these formats
    // and so remains a multiple. A DXT1 edge of 50 becomes 52, then 64 where a power of two is
    // needed.
    size = (size + multiple - 1) / multiple * multiple;
    // Applies even to textures without mips, which restricted support (npot 1) would otherwise let
    // through below.
    if (IsCompressedTextureFormat(format) && caps.npot <= 1 && caps.compressedTexturesNeedPOT)
        size = NextPowerOfTwo(size);
    if (IsNPOTTextureAllowed(mipmapped, caps))
        return size;
    return NextPowerOfTwo(size);
}

int GetNextAllowedTextureSize(int size, bool mipmapped, TextureFormat format)
{
    return GetNextAllowedTextureSize(size, mipmapped, format, GetTextureSizeCaps());
}

bool IsNPOTTextureAllowed(bool mipmapped, const TextureSizeCaps& caps)
{
    return mipmapped ? caps.npot == 2 : caps.npot > 0;
}

bool IsNPOTTextureAllowed(bool mipmapped)
{
    return IsNPOTTextureAllowed(mipmapped, GetTextureSizeCaps());
}

int SourceMipLevelForBlit(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    // The axis that shrinks most picks the level: 1024 x 1024 into 256 x 512 gives max(0, 2, 1) =
    // 2. The 0 covers enlarging.
    return std::max({0, FloorLog2(srcWidth) - FloorLog2(dstWidth), FloorLog2(srcHeight) - FloorLog2(dstHeight)});
}

const TextureFormatInfo& GetTextureFormatInfo(TextureFormat format)
{
    for (const FormatInfoRecord& r : kFormatInfos)
        if (r.format == format)
            return r.info;
    return kFormatInfos[3].info;  // RGBA32
}

TextureSizeCaps GetTextureSizeCaps()
{
    const GraphicsCaps& g = GetGraphicsCaps();
    TextureSizeCaps c;
    c.npot = g.npot;
    c.compressedTexturesNeedPOT = g.compressedTexturesNeedPOT;
    c.hasNativeShadowMap = g.hasNativeShadowMap;
    c.hasNativeDepthTexture = g.hasNativeDepthTexture;
    c.hasRenderTextureMipMaps = g.hasRenderTextureMipMaps;
    return c;
}

bool IsDepthRTFormat(RenderTextureFormat f) { return f == kRTFormatDepth || f == kRTFormatShadowMap; }
// Depth and shadow map targets count as half formats here.
bool IsHalfRTFormat(RenderTextureFormat f) { return f == 2 || f == 13 || f == 15 || IsDepthRTFormat(f); }
bool IsFloatRTFormat(RenderTextureFormat f) { return f == 11 || f == 12 || f == 14; }

int GetBytesFromRenderTextureFormat(RenderTextureFormat f)
{
    return (f >= 0 && f < kRTFormatCount) ? kRTBytesPerPixel[f] : 0;
}

int GetBytesFromDepthBufferFormat(DepthBufferFormat f)
{
    switch (f)
    {
        case kDepthFormat16: return 2;
        case kDepthFormat24: return 4;
        default: return 0;
    }
}

size_t EstimateRenderTextureSize(int w, int h, int d, RenderTextureFormat color, DepthBufferFormat depth,
                                 TextureDimension dim, bool mipmapped, const TextureSizeCaps& caps)
{
    if (w <= 0 || h <= 0)
        return 0;
    size_t bpp = static_cast<size_t>(GetBytesFromRenderTextureFormat(color));
    // The colour format is then only a request for depth, so just the depth buffer added at the
    // end is counted.
    if ((color == kRTFormatShadowMap && caps.hasNativeShadowMap) || (color == kRTFormatDepth && caps.hasNativeDepthTexture))
        bpp = 0;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    size_t size = bpp * pixels;
    if (dim == kTexDimCUBE)
        size *= 6;
    else if (dim == kTexDim3D)
        size *= static_cast<size_t>(std::max(d, 0));
    // The smaller levels add 1/4 + 1/16 + ..., about a third. This follows the face or slice
    // factor but precedes the depth buffer, which is counted once: a mipmapped 256 x 256 ARGB32
    // cube with 24-bit depth is 1572864 + 524288 + 262144 = 2359296 bytes.
    if (mipmapped && caps.hasRenderTextureMipMaps)
        size += size / 3;
    return size + pixels * static_cast<size_t>(GetBytesFromDepthBufferFormat(depth));
}

size_t EstimateRenderTextureSize(int w, int h, int d, RenderTextureFormat color, DepthBufferFormat depth,
                                 TextureDimension dim, bool mipmapped)
{
    return EstimateRenderTextureSize(w, h, d, color, depth, dim, mipmapped, GetTextureSizeCaps());
}
