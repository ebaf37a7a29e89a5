#include "Runtime/GfxDevice/opengles/PixelConversionGLES.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Graphics/Image.h"

namespace gles
{
TextureFormat UploadFormat(TextureFormat format, const bool* supported)
{
    switch (format)
    {
        case kTexFormatARGB4444: return kTexFormatRGBA4444;
        case kTexFormatARGB32: return kTexFormatRGBA32;
        case kTexFormatBGR24: return supported[kTexFormatRGBA32] ? kTexFormatRGBA32 : kTexFormatRGB24;
        // Three-byte rows are the drivers' slow case: llvmpipe takes a sampled RGB8 texture's
        // update through a per-pixel path, 2.8 ms a 1280 x 720 picture against 0.3 ms for the
        // same picture as RGBA8 (which its storage is anyway). The rows are widened here, by
        // the image blitter, and sample the same (alpha 1).
        case kTexFormatRGB24: return supported[kTexFormatRGBA32] ? kTexFormatRGBA32 : format;
        case kTexFormatBGRA32: return supported[kTexFormatBGRA32] ? kTexFormatBGRA32 : kTexFormatRGBA32;
        case kTexFormatARGBFloat:
            if (supported[kTexFormatARGBFloat])
                return format;
            return supported[kTexFormatRGBAFloat] ? kTexFormatRGBAFloat : kTexFormatRGBA32;
        default: return format;
    }
}

void ConvertPixels(const uint8_t* src, TextureFormat srcFormat, uint8_t* dst, TextureFormat dstFormat, size_t count)
{
    if (srcFormat == kTexFormatARGBFloat && dstFormat == kTexFormatRGBAFloat)
    {
        // A channel move, not a trip through 8-bit colour.
        for (size_t i = 0; i < count; ++i, src += 16, dst += 16)
        {
            std::memcpy(dst, src + 4, 12);
            std::memcpy(dst + 12, src, 4);
        }
        return;
    }
    if ((srcFormat == kTexFormatRGB24 || srcFormat == kTexFormatBGR24) && dstFormat == kTexFormatRGBA32 && count <= size_t(INT32_MAX) / 4)
    {
        // Byte moves, as one row: the blitter's shuffles, not a trip through colour per pixel.
        const int n = static_cast<int>(count);
        ImageReference(n, 1, n * 4, dstFormat, dst).BlitImage(ImageReference(n, 1, n * 3, srcFormat, const_cast<uint8_t*>(src)));
        return;
    }
    const size_t srcBpp = GetBytesFromTextureFormat(srcFormat), dstBpp = GetBytesFromTextureFormat(dstFormat);
    for (size_t i = 0; i < count; ++i)
    {
        ColorRGBA32 c;
        ReadPixelImpl(src + i * srcBpp, srcFormat, c);
        WritePixel(dst + i * dstBpp, c, dstFormat);
    }
}

void WritePixelFloat(uint8_t* dst, const float rgba[4], TextureFormat format)
{
    WritePixel(dst, ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]), format);
}
}
