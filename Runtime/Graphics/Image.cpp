#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatToHalfConverter.h"

const char* const kUnsupportedGetPixelOpFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of "
    "supported compressed formats.";
const char* const kUnsupportedSetPixelOpFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

namespace
{
// Single-precision factors of the 4-, 5- and 6-bit channel expansions to [0, 1].
const float kInv15 = 0.06666667f;
const float kInv31 = 0.032258064f;
const float kInv63 = 0.015873017f;
const float kInv255 = 0.003921569f;

uint8_t Nibble8(unsigned x) { return static_cast<uint8_t>(x * 17); }
uint8_t Expand5(unsigned x) { return static_cast<uint8_t>((x << 3) | (x >> 2)); }
uint8_t Expand6(unsigned x) { return static_cast<uint8_t>((x << 2) | (x >> 4)); }

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void PutWord(uint8_t* p, unsigned v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
float Float(const uint8_t* p, int i)
{
    float f;
    std::memcpy(&f, p + 4 * i, 4);
    return f;
}
void PutFloat(uint8_t* p, int i, float f) { std::memcpy(p + 4 * i, &f, 4); }
float Half(const uint8_t* p, int i) { return HalfToFloat(Word(p + 2 * i)); }
void PutHalf(uint8_t* p, int i, float f) { PutWord(p + 2 * i, FloatToHalf(f)); }

// Quantises to `bits` bits: 0 below 0 (and for NaN), the maximum above 1, else rounded.
unsigned Quantize(float x, int bits)
{
    const unsigned maxValue = (1u << bits) - 1u;
    if (!(x >= 0.0f))
        return 0;
    if (x > 1.0f)
        return maxValue;
    return static_cast<unsigned>(x * static_cast<float>(maxValue) + 0.5f);
}

bool IsHalfOrFloat(TextureFormat f) { return IsHalfTextureFormat(f) || IsFloatTextureFormat(f); }

bool WriteBytes(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8: dst[0] = a; return true;
        case kTexFormatRGB24: dst[0] = r; dst[1] = g; dst[2] = b; return true;
        case kTexFormatRGBA32: dst[0] = r; dst[1] = g; dst[2] = b; dst[3] = a; return true;
        case kTexFormatARGB32: dst[0] = a; dst[1] = r; dst[2] = g; dst[3] = b; return true;
        case kTexFormatBGR24: dst[0] = b; dst[1] = g; dst[2] = r; return true;
        case kTexFormatBGRA32: dst[0] = b; dst[1] = g; dst[2] = r; dst[3] = a; return true;
        case kTexFormatABGR32: dst[0] = a; dst[1] = b; dst[2] = g; dst[3] = r; return true;
        default: return false;
    }
}

// Floats of the float and half formats as stored; nothing clamps them.
bool WriteFloats(uint8_t* dst, const ColorRGBAf& c, TextureFormat format)
{
    switch (format)
    {
        case kTexFormatARGBFloat: PutFloat(dst, 0, c.a); PutFloat(dst, 1, c.r); PutFloat(dst, 2, c.g); PutFloat(dst, 3, c.b); return true;
        case kTexFormatRHalf: PutHalf(dst, 0, c.r); return true;
        case kTexFormatRGHalf: PutHalf(dst, 0, c.r); PutHalf(dst, 1, c.g); return true;
        case kTexFormatRGBAHalf: PutHalf(dst, 0, c.r); PutHalf(dst, 1, c.g); PutHalf(dst, 2, c.b); PutHalf(dst, 3, c.a); return true;
        case kTexFormatRFloat: PutFloat(dst, 0, c.r); return true;
        case kTexFormatRGFloat: PutFloat(dst, 0, c.r); PutFloat(dst, 1, c.g); return true;
        case kTexFormatRGBAFloat: PutFloat(dst, 0, c.r); PutFloat(dst, 1, c.g); PutFloat(dst, 2, c.b); PutFloat(dst, 3, c.a); return true;
        case kTexFormatRGBFloat: PutFloat(dst, 0, c.r); PutFloat(dst, 1, c.g); PutFloat(dst, 2, c.b); return true;
        default: return false;
    }
}

bool ReadFloats(const uint8_t* s, TextureFormat format, ColorRGBAf& c)
{
    switch (format)
    {
        case kTexFormatARGBFloat: c.Set(Float(s, 1), Float(s, 2), Float(s, 3), Float(s, 0)); return true;
        case kTexFormatRHalf: c.Set(Half(s, 0), 1.0f, 1.0f, 1.0f); return true;
        case kTexFormatRGHalf: c.Set(Half(s, 0), Half(s, 1), 1.0f, 1.0f); return true;
        case kTexFormatRGBAHalf: c.Set(Half(s, 0), Half(s, 1), Half(s, 2), Half(s, 3)); return true;
        case kTexFormatRFloat: c.Set(Float(s, 0), 1.0f, 1.0f, 1.0f); return true;
        case kTexFormatRGFloat: c.Set(Float(s, 0), Float(s, 1), 1.0f, 1.0f); return true;
        case kTexFormatRGBAFloat: c.Set(Float(s, 0), Float(s, 1), Float(s, 2), Float(s, 3)); return true;
        case kTexFormatRGBFloat: c.Set(Float(s, 0), Float(s, 1), Float(s, 2), 1.0f); return true;
        default: return false;
    }
}

bool Read32(const uint8_t* s, TextureFormat format, ColorRGBA32& c)
{
    unsigned v;
    switch (format)
    {
        case kTexFormatAlpha8: c.Set(255, 255, 255, s[0]); return true;
        case kTexFormatARGB4444:
            v = Word(s);
            c.Set(Nibble8((v >> 8) & 15), Nibble8((v >> 4) & 15), Nibble8(v & 15), Nibble8(v >> 12));
            return true;
        case kTexFormatRGB24: c.Set(s[0], s[1], s[2], 255); return true;
        case kTexFormatRGBA32: c.Set(s[0], s[1], s[2], s[3]); return true;
        case kTexFormatARGB32: c.Set(s[1], s[2], s[3], s[0]); return true;
        case kTexFormatRGB565:
            v = Word(s);
            c.Set(Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255);
            return true;
        case kTexFormatBGR24: c.Set(s[2], s[1], s[0], 255); return true;
        case kTexFormatRGBA4444:
            v = Word(s);
            c.Set(Nibble8(v >> 12), Nibble8((v >> 8) & 15), Nibble8((v >> 4) & 15), Nibble8(v & 15));
            return true;
        case kTexFormatBGRA32: c.Set(s[2], s[1], s[0], s[3]); return true;
        default: return false;
    }
}
}

bool IsImageFormat(TextureFormat f)
{
    return (f >= 1 && f <= 8) || (f >= 13 && f <= 21) || f == kTexFormatRGBFloat || f == kTexFormatABGR32;
}

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Image(nullptr)
{
    if (data && width > 0 && height > 0 && IsImageFormat(format))
        m_Image = static_cast<uint8_t*>(data);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (!m_Image)
        return ImageReference(0, 0, m_RowBytes, m_Format, nullptr);
    const int cx = std::clamp(x, 0, m_Width), cy = std::clamp(y, 0, m_Height);
    // 64-bit sums: x + width may pass INT_MAX for a caller asking for "everything to the right".
    const int cw = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(int64_t(cx) + width, m_Width) - cx));
    const int ch = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(int64_t(cy) + height, m_Height) - cy));
    uint8_t* origin = m_Image + static_cast<ptrdiff_t>(cy) * m_RowBytes + static_cast<ptrdiff_t>(cx) * GetBytesFromTextureFormat(m_Format);
    return ImageReference(cw, ch, m_RowBytes, m_Format, (cw && ch) ? origin : nullptr);
}

void ImageReference::FlipImageY()
{
    if (!m_Image || static_cast<int64_t>(m_RowBytes) * (m_Height - 1) < 1)
        return;
    const size_t bytes = static_cast<size_t>(m_Width) * GetBytesFromTextureFormat(m_Format);
    uint8_t* top = m_Image;
    uint8_t* bottom = GetRowPtr(m_Height - 1);
    while (top < bottom)
    {
        std::swap_ranges(top, top + bytes, bottom);
        top += m_RowBytes;
        bottom -= m_RowBytes;
    }
}

void ImageReference::ClearImage(const ColorRGBA32& color, ClearMode mode)
{
    if (!m_Image)
        return;
    if (IsHalfOrFloat(m_Format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const TextureFormatInfo& info = GetTextureFormatInfo(m_Format);
    const int pixelBytes = GetBytesFromTextureFormat(m_Format);
    // Packed16 has no channel layout of its own (its record is the 4-byte RGBA32 one): clearing
    // by that record would write past every row, so such an image is left alone.
    if (pixelBytes != info.bytesPerPixel || pixelBytes < 1 || pixelBytes > 4)
        return;
    const uint8_t channel[4] = {color.a, color.r, color.g, color.b};
    uint32_t value = 0, selected = 0;
    for (int i = 0; i < 4; ++i)
    {
        const TextureFormatChannel& field = info.channels[i];
        if (field.bits <= 0)
            continue;
        const uint32_t top = field.bits <= 8 ? uint32_t(channel[i]) >> (8 - field.bits) : uint32_t(channel[i]) << (field.bits - 8);
        value |= (top << field.shift) & uint32_t(field.mask);
        if ((i == kTexChannelA) ? (mode & kClearAlpha) : (mode & kClearColor))
            selected |= uint32_t(field.mask);
    }
    for (int y = 0; y < m_Height; ++y)
    {
        uint8_t* p = GetRowPtr(y);
        for (int x = 0; x < m_Width; ++x, p += pixelBytes)
        {
            uint32_t pixel = 0;
            for (int b = 0; b < pixelBytes; ++b)
                pixel |= uint32_t(p[b]) << (8 * b);
            pixel = (pixel & ~selected) | (value & selected);
            for (int b = 0; b < pixelBytes; ++b)
                p[b] = uint8_t(pixel >> (8 * b));
        }
    }
}

size_t Image::ByteSize(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<size_t>(width) * GetBytesFromTextureFormat(format) * static_cast<size_t>(height) +
           GetBytesFromTextureFormat(format);
}

Image::Image(int width, int height, TextureFormat format)
{
    SetImage(width, height, format, true);
}

Image::~Image()
{
    if (m_Image)
        free_alloc_internal(m_Image, kMemNewDelete);
}

void Image::SetImage(int width, int height, TextureFormat format, bool exactSize)
{
    const size_t oldSize = m_Image ? ByteSize(m_Width, m_Height, m_Format) : 0;
    const int64_t rowBytes = static_cast<int64_t>(std::max(width, 0)) * GetBytesFromTextureFormat(format);
    // A row pitch past an int cannot be described by the view: such a size is no image.
    const bool valid = width > 0 && height > 0 && IsImageFormat(format) && rowBytes <= INT_MAX;
    const size_t newSize = valid ? ByteSize(width, height, format) : 0;
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = static_cast<int32_t>(std::min<int64_t>(rowBytes, INT_MAX));
    // A buffer is kept only when there is one: an old image without memory never lends its size.
    if (m_Image && valid && (exactSize ? newSize == oldSize : newSize <= oldSize))
        return;
    if (m_Image)
        free_alloc_internal(m_Image, kMemNewDelete);
    m_Image = nullptr;
    if (valid)
        m_Image = static_cast<uint8_t*>(malloc_internal(static_cast<size_t>(rowBytes) * height + GetMaxBytesPerPixel(format),
                                                        16, kMemNewDelete, kAllocateOptionNone, __FILE__, __LINE__));
}

void WritePixel(uint8_t* dst, const ColorRGBA32& c, TextureFormat format)
{
    if (WriteBytes(dst, c.r, c.g, c.b, c.a, format))
        return;
    switch (format)
    {
        case kTexFormatARGB4444: PutWord(dst, ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4)); return;
        case kTexFormatRGBA4444: PutWord(dst, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4)); return;
        case kTexFormatRGB565: PutWord(dst, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); return;
        case kTexFormatARGBFloat:  // a four-float ARGB word is not written from bytes
            break;
        default:
            if (IsHalfOrFloat(format))
            {
                WriteFloats(dst, ColorRGBAf(c.r * kInv255, c.g * kInv255, c.b * kInv255, c.a * kInv255), format);
                return;
            }
            break;
    }
    ErrorString(kUnsupportedSetPixelOpFormatMessage);
}

void WritePixel(uint8_t* dst, const ColorRGBAf& c, TextureFormat format)
{
    if (WriteFloats(dst, c, format))
        return;
    const unsigned r = Quantize(c.r, 8), g = Quantize(c.g, 8), b = Quantize(c.b, 8), a = Quantize(c.a, 8);
    if (WriteBytes(dst, uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a), format))
        return;
    switch (format)
    {
        case kTexFormatARGB4444:
            PutWord(dst, (Quantize(c.a, 4) << 12) | (Quantize(c.r, 4) << 8) | (Quantize(c.g, 4) << 4) | Quantize(c.b, 4));
            return;
        case kTexFormatRGBA4444:
            PutWord(dst, (Quantize(c.r, 4) << 12) | (Quantize(c.g, 4) << 8) | (Quantize(c.b, 4) << 4) | Quantize(c.a, 4));
            return;
        case kTexFormatRGB565:
            PutWord(dst, (Quantize(c.r, 5) << 11) | (Quantize(c.g, 6) << 5) | Quantize(c.b, 5));
            return;
        default:
            ErrorString(kUnsupportedSetPixelOpFormatMessage);
    }
}

void ReadPixelImpl(const uint8_t* src, TextureFormat format, ColorRGBAf& c)
{
    if (ReadFloats(src, format, c))
        return;
    unsigned v;
    switch (format)
    {
        case kTexFormatARGB4444:
            v = Word(src);
            c.Set(((v >> 8) & 15) * kInv15, ((v >> 4) & 15) * kInv15, (v & 15) * kInv15, (v >> 12) * kInv15);
            return;
        case kTexFormatRGBA4444:
            v = Word(src);
            c.Set((v >> 12) * kInv15, ((v >> 8) & 15) * kInv15, ((v >> 4) & 15) * kInv15, (v & 15) * kInv15);
            return;
        case kTexFormatRGB565:
            v = Word(src);
            c.Set((v >> 11) * kInv31, ((v >> 5) & 63) * kInv63, (v & 31) * kInv31, 1.0f);
            return;
        default:
            break;
    }
    ColorRGBA32 bytes;
    if (!Read32(src, format, bytes))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return;
    }
    c.Set(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
}

void ReadPixelImpl(const uint8_t* src, TextureFormat format, ColorRGBA32& c)
{
    if (Read32(src, format, c))
        return;
    ColorRGBAf f;
    if (ReadFloats(src, format, f))
    {
        c.Set(f);
        return;
    }
    ErrorString(kUnsupportedGetPixelOpFormatMessage);
}

void WrapImageCoordinates(int width, int height, TextureWrapMode wrap, int& x, int& y)
{
    if (x >= 0 && x < width && y >= 0 && y < height)
        return;
    auto repeat = [](int c, int size) {
        if (size == 0)
            return 0;
        if (c < 0)
            c += (1 - c / size) * size;
        return c % size;
    };
    auto clamp = [](int c, int size) { return (size < 1 || c < 0) ? 0 : std::min(c, size - 1); };
    if (static_cast<int32_t>(wrap) == 0)  // Repeat; every other mode clamps
    {
        x = repeat(x, width);
        y = repeat(y, height);
    }
    else
    {
        x = clamp(x, width);
        y = clamp(y, height);
    }
}
