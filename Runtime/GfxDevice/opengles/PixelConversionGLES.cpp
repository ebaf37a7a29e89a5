#include "Runtime/GfxDevice/opengles/PixelConversionGLES.h"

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
        case kTexFormatBGR24: return kTexFormatRGB24;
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
