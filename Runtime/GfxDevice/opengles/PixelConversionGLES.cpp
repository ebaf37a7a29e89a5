#include "Runtime/GfxDevice/opengles/PixelConversionGLES.h"

#include "Runtime/Graphics/Image.h"

namespace gles
{
TextureFormat UploadFormat(TextureFormat format, bool bgraSupported)
{
    switch (format)
    {
        case kTexFormatARGB4444: return kTexFormatRGBA4444;
        case kTexFormatARGB32: return kTexFormatRGBA32;
        case kTexFormatBGR24: return kTexFormatRGB24;
        case kTexFormatBGRA32: return bgraSupported ? kTexFormatBGRA32 : kTexFormatRGBA32;
        default: return format;
    }
}

void ConvertPixels(const uint8_t* src, TextureFormat srcFormat, uint8_t* dst, TextureFormat dstFormat, size_t count)
{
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
