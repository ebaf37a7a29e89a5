#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>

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

const int kRTBytesPerPixel[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};

int AstcBlockEdge(TextureFormat f)
{
    static const int kEdges[6] = {4, 5, 6, 8, 10, 12};
    int i = (f >= kTexFormatASTCRGBA4x4) ? f - kTexFormatASTCRGBA4x4 : f - kTexFormatASTCRGB4x4;
    return kEdges[i];
}
}

int GetBytesFromTextureFormat(TextureFormat format)
{
    if (format < 0 || format > 61)
        return 0;
    return kBytesPerPixel[format];
}

int GetBytesForOnePixel(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    return width * GetBytesForOnePixel(format);
}

bool IsValidTextureFormat(TextureFormat f)
{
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
            return f >= kTexFormatASTCRGBA4x4 && f <= kTexFormatASTCRGBA12x12;
    }
}

bool IsHalfTextureFormat(TextureFormat f) { return f >= 15 && f <= 17; }
bool IsFloatTextureFormat(TextureFormat f) { return f == 6 || f == 18 || f == 19 || f == 20 || f == 23; }
bool IsPVRTCTextureFormat(TextureFormat f) { return f >= 30 && f <= 33; }
bool IsASTCTextureFormat(TextureFormat f) { return f >= 48 && f <= 59; }

int GetTextureSizeAllowedMultiple(TextureFormat f)
{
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

int CalculateImageSize(int w, int h, TextureFormat f)
{
    if (w <= 0 || h <= 0)
        return 0;
    const int bw = (w + 3) / 4, bh = (h + 3) / 4;
    switch (f)
    {
        case kTexFormatDXT3: case kTexFormatDXT5: case kTexFormatATCRGBA:
            return bw * bh * 16;
        case kTexFormatDXT1: case kTexFormatATCRGB:
            return bw * bh * 8;
        case kTexFormatPVRTC2RGB: case kTexFormatPVRTC2RGBA:
            return (std::max(w, 16) * 2 * std::max(h, 8) + 7) / 8;
        case kTexFormatPVRTC4RGB: case kTexFormatPVRTC4RGBA:
            return (std::max(w, 8) * 4 * std::max(h, 8) + 7) / 8;
        case kTexFormatETC1RGB: case kTexFormatEACR11: case kTexFormatEACR11Signed:
        case kTexFormatETC2RGB8: case kTexFormatETC2RGB8A1:
            return (std::max(w, 4) * 4 * std::max(h, 4) + 7) / 8;
        case kTexFormatEACRG11: case kTexFormatEACRG11Signed: case kTexFormatETC2RGBA8:
            return (std::max(w, 4) * 8 * std::max(h, 4) + 7) / 8;
        case kTexFormatPacked16:
            return w * h * 2;
        default:
            break;
    }
    if (IsASTCTextureFormat(f))
    {
        const int b = AstcBlockEdge(f);
        return ((w + b - 1) / b) * ((h + b - 1) / b) * 16;
    }
    return h * w * GetBytesFromTextureFormat(f);
}

int CalculateMipMapCount3D(int w, int h, int d)
{
    int m = std::max(w, std::max(h, d));
    int count = 1;
    while (m > 1)
    {
        m >>= 1;
        ++count;
    }
    return count;
}

int CalculateMipMapOffset(int w, int h, TextureFormat f, int level)
{
    if (w == 0 || h == 0 || level <= 0)
        return 0;
    int offset = 0;
    for (int i = 0; i < level; ++i)
        offset += CalculateImageSize(std::max(1, w >> i), std::max(1, h >> i), f);
    return offset;
}

int CalculateImageMipMapSize(int w, int h, TextureFormat f)
{
    return CalculateMipMapOffset(w, h, f, CalculateMipMapCount3D(w, h, 1));
}

bool IsDepthRTFormat(RenderTextureFormat f) { return f == kRTFormatDepth || f == kRTFormatShadowMap; }
bool IsHalfRTFormat(RenderTextureFormat f) { return f == 2 || f == 13 || f == 15 || IsDepthRTFormat(f); }
bool IsFloatRTFormat(RenderTextureFormat f) { return f == 11 || f == 12 || f == 14; }

int GetBytesFromRenderTextureFormat(RenderTextureFormat f)
{
    return (f >= 0 && f < kRTFormatCount) ? kRTBytesPerPixel[f] : 0;
}
