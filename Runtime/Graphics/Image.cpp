/*
 * Converts, scales, flips, clears and samples pixels, both through image objects and directly on
 * raw texture memory. ImageReference is a view made of a pointer, a size, a row pitch and a
 * format, and Image extends it with ownership of the buffer, so resizing, moving and freeing
 * happen there. A null pixel pointer marks a view that has nothing to work on, whatever its width
 * and height say. Single pixels go through WritePixel and ReadPixelImpl, which try one family of
 * formats after another and log an error when none fits. The raw-memory functions take tightly
 * packed rows, wrap or bounds-check the coordinates, and expand compressed blocks into temporary
 * RGBA memory before handing pixels out.
 */
#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/GfxImage/ImageBlitter.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatToHalfConverter.h"
#include "Runtime/Math/Vector4.h"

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

// Multiplying by 17 repeats the nibble in both halves of the byte, so 0 stays 0, 8 becomes 136 and
// 15 becomes exactly 255.
uint8_t Nibble8(unsigned x) { return static_cast<uint8_t>(x * 17); }
// The top bits are repeated in the freed low bits so that the full range is reached: 31 gives 248
// | 7 = 255, where a plain shift would stop at 248. The argument must already be masked to 5 bits.
uint8_t Expand5(unsigned x) { return static_cast<uint8_t>((x << 3) | (x >> 2)); }
uint8_t Expand6(unsigned x) { return static_cast<uint8_t>((x << 2) | (x >> 4)); }

// Packed pixels are stored low byte first whatever the byte order of the host: bytes 0x34, 0x12
// read as 0x1234. PutWord is the exact inverse, and the half-float helpers go through this pair
// too.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void PutWord(uint8_t* p, unsigned v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
// The copy through memcpy lets p have any alignment, which a cast to a float pointer would not
// allow. The index i counts floats, not bytes.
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
    // With 5 bits the maximum is 31, so 0.5 gives 0.5 * 31 + 0.5 = 16. The range tests come first
    // because converting a negative, huge or NaN float to unsigned is undefined.
    const unsigned maxValue = (1u << bits) - 1u;
    // The negated comparison is deliberate in its effect: NaN fails every ordered comparison, so
    // it takes this branch, while a plain x < 0 test would let it through to the cast.
    if (!(x >= 0.0f))
        return 0;
    if (x > 1.0f)
        return maxValue;
    return static_cast<unsigned>(x * static_cast<float>(maxValue) + 0.5f);
}

bool IsHalfOrFloat(TextureFormat f) { return IsHalfTextureFormat(f) || IsFloatTextureFormat(f); }

// Covers the formats with one byte per channel. A false result means dst was not touched, which
// lets WritePixel go on to try the packed and float formats.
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

// Channels the format does not store are filled with 1, so a one-channel pixel of 0.25 reads as
// (0.25, 1, 1, 1). On false, c keeps its old value and the caller may try another reader.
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

// Formats without alpha read as opaque, and Alpha8 reads as white with the stored alpha. On false,
// c is unchanged.
bool Read32(const uint8_t* s, TextureFormat format, ColorRGBA32& c)
{
    unsigned v;
    switch (format)
    {
        case kTexFormatAlpha8: c.Set(255, 255, 255, s[0]); return true;
        // Alpha sits in the top nibble here, followed by red, green and blue. The word 0xF84A
        // gives alpha 255, red 136, green 68 and blue 170. RGBA4444 below shifts the colours up
        // one nibble and puts alpha lowest.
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

// Decides which formats a view may point at. The ImageReference constructor and Image::SetImage
// both rely on it, so a format added here becomes reachable by the clearing, clipping and blitting
// code as well.
bool IsImageFormat(TextureFormat f)
{
    return (f >= 1 && f <= 8) || (f >= 13 && f <= 21) || f == kTexFormatRGBFloat || f == kTexFormatABGR32;
}

// The size and pitch are stored even when the data is rejected, so users of a view must test the
// pixel pointer and not the width or height. The view takes no ownership of the memory.
ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Image(nullptr)
{
    if (data && width > 0 && height > 0 && IsImageFormat(format))
        m_Image = static_cast<uint8_t*>(data);
}

// Returns a view that shares this image's memory and keeps its row pitch, so it stays valid only
// as long as the buffer does. An empty intersection yields a view with a null pointer.
ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (!m_Image)
        return ImageReference(0, 0, m_RowBytes, m_Format, nullptr);
    // The start is clamped before the extent is measured: in an image 100 wide, x = 90 with a
    // width of INT_MAX gives 10 columns. A negative start moves to 0 without shortening the
    // requested width, so -5 with width 10 gives columns 0 to 9.
    const int cx = std::clamp(x, 0, m_Width), cy = std::clamp(y, 0, m_Height);
    // 64-bit sums: x + width may pass INT_MAX for a caller asking for "everything to the right".
    const int cw = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(int64_t(cx) + width, m_Width) - cx));
    const int ch = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(int64_t(cy) + height, m_Height) - cy));
    uint8_t* origin = m_Image + static_cast<ptrdiff_t>(cy) * m_RowBytes + static_cast<ptrdiff_t>(cx) * GetBytesFromTextureFormat(m_Format);
    return ImageReference(cw, ch, m_RowBytes, m_Format, (cw && ch) ? origin : nullptr);
}

// Mirrors the rows in place. Only the bytes of real pixels are exchanged, so whatever lies between
// the end of a row and the next one stays as it was, which matters for views clipped out of a
// wider image.
void ImageReference::FlipImageY()
{
    // A single row has nothing to swap, and a pitch of zero or less would break the
    // top-below-bottom ordering that the loop depends on.
    if (!m_Image || static_cast<int64_t>(m_RowBytes) * (m_Height - 1) < 1)
        return;
    const size_t bytes = static_cast<size_t>(m_Width) * GetBytesFromTextureFormat(m_Format);
    uint8_t* top = m_Image;
    uint8_t* bottom = GetRowPtr(m_Height - 1);
    // Rows swap through a buffer of one row: three block copies beat a byte-wise swap.
    std::vector<uint8_t> row(bytes);
    // The pointers close in from both ends. With 5 rows it swaps 0 with 4 and 1 with 3, then stops
    // as both reach row 2, which is already in place.
    while (top < bottom)
    {
        std::memcpy(row.data(), top, bytes);
        std::memcpy(top, bottom, bytes);
        std::memcpy(bottom, row.data(), bytes);
        top += m_RowBytes;
        bottom -= m_RowBytes;
    }
}

// Builds one packed pixel value and one mask of the bits to replace, then merges them into each
// pixel. This allows clearing colour without alpha, or alpha without colour, in any format whose
// channel layout fits in four bytes.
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
    // The order alpha, red, green, blue has to match the indexing of info.channels, since the loop
    // below pairs the two arrays by position.
    const uint8_t channel[4] = {color.a, color.r, color.g, color.b};
    uint32_t value = 0, selected = 0;
    for (int i = 0; i < 4; ++i)
    {
        const TextureFormatChannel& field = info.channels[i];
        if (field.bits <= 0)
            continue;
        // An 8-bit channel value is fitted to the field by keeping its top bits: 200 in a 5-bit
        // field becomes 200 >> 3 = 25. Fields wider than 8 bits shift the value up instead.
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
            // The pixel is assembled low byte first to match the shifts and masks of the format
            // record, and written back the same way. Going byte by byte also handles 3-byte pixels
            // without touching the neighbour.
            uint32_t pixel = 0;
            for (int b = 0; b < pixelBytes; ++b)
                pixel |= uint32_t(p[b]) << (8 * b);
            pixel = (pixel & ~selected) | (value & selected);
            for (int b = 0; b < pixelBytes; ++b)
                p[b] = uint8_t(pixel >> (8 * b));
        }
    }
}

// Counts one spare pixel beyond the last row: a 4 x 4 image at 4 bytes per pixel gives 64 + 4 =
// 68. SetImage compares these values to decide whether a buffer can be kept. An empty size gives
// 0.
size_t Image::ByteSize(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<size_t>(width) * GetBytesFromTextureFormat(format) * static_cast<size_t>(height) +
           GetBytesFromTextureFormat(format);
}

// SetImage looks at the pixel pointer before assigning it, so the default-constructed base has to
// leave that pointer null.
Image::Image(int width, int height, TextureFormat format)
{
    SetImage(width, height, format, true);
}

// The base copy duplicates the pointer, so the source must be emptied at once; otherwise both
// destructors would free the same buffer.
Image::Image(Image&& other) noexcept : ImageReference(other)
{
    other.m_Image = nullptr;
    other.m_Width = other.m_Height = other.m_RowBytes = 0;
}

Image& Image::operator=(Image&& other) noexcept
{
    // Without this test a self-move would free the buffer and then keep pointing at it.
    if (this != &other)
    {
        if (m_Image)
            free_alloc_internal(m_Image, kMemNewDelete);
        static_cast<ImageReference&>(*this) = other;
        other.m_Image = nullptr;
        other.m_Width = other.m_Height = other.m_RowBytes = 0;
    }
    return *this;
}

Image::~Image()
{
    if (m_Image)
        free_alloc_internal(m_Image, kMemNewDelete);
}

// Sets the size and format and makes sure a fitting buffer exists. Pixels are neither cleared nor
// converted: a kept buffer still holds its old bytes under the new layout. For an invalid size or
// format the fields are still updated but the pointer ends up null.
void Image::SetImage(int width, int height, TextureFormat format, bool exactSize)
{
    // Has to be computed before the fields below are overwritten, because it describes the buffer
    // currently held.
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

// Packed formats drop the low bits here instead of rounding: a channel byte of 15 becomes nibble
// 0, whereas the float overload turns 15 / 255 into nibble 1. An unsupported format logs an error
// and leaves dst unchanged.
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

// Float and half formats are tried first because they must receive the unclamped values.
// Everything after that is limited to the range 0 to 1 by Quantize.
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
            // The packed formats quantise again from the original floats and not from the 8-bit
            // values above, so each channel is rounded just once.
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

// An unsupported format logs an error and leaves c as the caller set it. GetImagePixel depends on
// that: it starts with white and returns white on failure.
void ReadPixelImpl(const uint8_t* src, TextureFormat format, ColorRGBAf& c)
{
    if (ReadFloats(src, format, c))
        return;
    unsigned v;
    switch (format)
    {
        // Packed channels go straight from their field to a fraction, so nibble 8 becomes 8 / 15
        // without passing through an 8-bit value first.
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

// Tries the byte and packed formats first, since they need no float step, and only float and half
// pixels are converted from ColorRGBAf.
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

// Brings both coordinates into the image and leaves them alone when they are already inside, which
// avoids the divisions for the common case. The two axes are then handled independently.
void WrapImageCoordinates(int width, int height, TextureWrapMode wrap, int& x, int& y)
{
    if (x >= 0 && x < width && y >= 0 && y < height)
        return;
    auto repeat = [](int c, int size) {
        if (size == 0)
            return 0;
        // The remainder of a negative number is negative in C++, so enough whole sizes are added
        // first. For size 4, -1 becomes 3, and -5 becomes -5 + 2 * 4 = 3.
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

// ---- Blits and reformatting

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    BlitImage(source, kLinear, mode);
}

namespace
{
// The formats the resampler reads directly, in order of preference.
const TextureFormat kResampleFormats[] = {kTexFormatAlpha8, kTexFormatRGB24,    kTexFormatBGR24,
                                          kTexFormatRGBA32, kTexFormatBGRA32,   kTexFormatARGB32,
                                          kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};

// Picks a format so that at most the necessary conversions are made. Packed 16-bit formats are not
// read by the resampler and map to a byte format holding the same channels. Zero means no working
// format was found, for instance when both sides are RHalf, and the caller then writes nothing.
TextureFormat ResampleWorkingFormat(TextureFormat a, TextureFormat b)
{
    for (TextureFormat f : kResampleFormats)
        if (f == a || f == b)
            return f;
    if (a == kTexFormatARGB4444 || b == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (a == kTexFormatRGBA4444 || b == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (a == kTexFormatRGB565 || b == kTexFormatRGB565)
        return kTexFormatRGB24;
    return static_cast<TextureFormat>(0);
}
}

// Three of the modes are passed on to prcore::BlitImage. The high-quality mode resamples in one
// working format and adds a converting copy on whichever side differs from it. The colour space
// matters only for that mode.
void ImageReference::BlitImage(const ImageReference& source, ColorSpace space, BlitMode mode)
{
    // A mode past the four blits names none: nothing is written.
    if (!m_Image || !source.m_Image || mode < kBlitCopy || mode > kBlitHighQualityScale)
        return;
    if (mode != kBlitHighQualityScale)
    {
        prcore::BlitImage(source, *this, mode);
        return;
    }
    const TextureFormat work = ResampleWorkingFormat(source.m_Format, m_Format);
    if (!work)
        return;
    const bool srcIn = source.m_Format == work, dstIn = m_Format == work;
    if (srcIn && dstIn)
        BlitScaleStbImageImpl(source, *this, space);
    else if (srcIn)
    {
        // Here the source is already in the working format, so the temporary has the destination's
        // size: scale first, convert afterwards. In the next branch it has the source's size,
        // because conversion comes first.
        Image temp(m_Width, m_Height, work);
        BlitScaleStbImageImpl(source, temp, space);
        prcore::BlitImage(temp, *this, kBlitCopy);
    }
    else if (dstIn)
    {
        Image temp(source.m_Width, source.m_Height, work);
        prcore::BlitImage(source, temp, kBlitCopy);
        BlitScaleStbImageImpl(temp, *this, space);
    }
    else
    {
        Image from(source.m_Width, source.m_Height, work), to(m_Width, m_Height, work);
        prcore::BlitImage(source, from, kBlitCopy);
        BlitScaleStbImageImpl(from, to, space);
        prcore::BlitImage(to, *this, kBlitCopy);
    }
}

void ImageReference::BlitImage(int x, int y, const ImageReference& source)
{
    prcore::BlitImage(source, *this, x, y);
}

// Makes this image an owned copy of the source with the same size and format. Any ImageReference
// may be passed, including a clipped view of this very image.
void Image::SetImage(const ImageReference& source, bool exactSize)
{
    if (static_cast<const ImageReference*>(this) == &source)
        return;
    // A view into this image's own buffer must survive the resize: copy through a temporary.
    const uint8_t* end = m_Image ? m_Image + ByteSize(m_Width, m_Height, m_Format) : nullptr;
    // Only the start of the source needs testing, since a view made by ClipImage starts inside the
    // buffer it came from. Resizing directly could free or relabel the memory still to be read.
    if (m_Image && source.GetImageData() >= m_Image && source.GetImageData() < end)
    {
        Image copy;
        copy.SetImage(source, exactSize);
        SetImage(copy, exactSize);
        return;
    }
    SetImage(source.GetWidth(), source.GetHeight(), source.GetFormat(), exactSize);
    BlitImage(source, kBlitCopy);
}

// The new picture is completed in its own buffer before the fields are swapped, so the source may
// be this image itself. The overload below relies on that when it passes *this.
void Image::ReformatImage(const ImageReference& source, int width, int height, TextureFormat format, BlitMode mode)
{
    Image next(width, height, format);
    next.BlitImage(source, mode);
    std::swap(m_Format, next.m_Format);
    std::swap(m_Width, next.m_Width);
    std::swap(m_Height, next.m_Height);
    std::swap(m_RowBytes, next.m_RowBytes);
    std::swap(m_Image, next.m_Image);  // the old buffer goes with `next`
}

void Image::ReformatImage(int width, int height, TextureFormat format, BlitMode mode)
{
    // An unchanged size and format returns at once, so pointers into the buffer stay valid in that
    // case; any other call replaces the buffer.
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    ReformatImage(*this, width, height, format, mode);
}

// ---- Pixel access over raw texture memory

namespace
{
// Formats whose pixels are read by expanding their blocks.
bool IsDecodedCompressedFormat(TextureFormat f)
{
    return f == kTexFormatETC1RGB || (f >= kTexFormatETC2RGB8 && f <= kTexFormatETC2RGBA8) || IsASTCTextureFormat(f);
}

// Takes the rows as tightly packed, with no pitch of its own, so it must not be used on a clipped
// view. The operands are widened to size_t before multiplying, which keeps large images from
// overflowing an int.
const uint8_t* PixelAt(const uint8_t* data, int width, TextureFormat format, int x, int y)
{
    const size_t bpp = GetBytesFromTextureFormat(format);
    return data + size_t(y) * width * bpp + size_t(x) * bpp;
}

// Block bytes of the decoded block formats (ETC1/ETC2 RGB and punch-through 8, the rest 16).
size_t BlockBytes(TextureFormat f)
{
    return (f == kTexFormatETC1RGB || f == kTexFormatETC2RGB8 || f == kTexFormatETC2RGB8A1 || f == kTexFormatDXT1 ||
            f == kTexFormatATCRGB || f == kTexFormatEACR11 || f == kTexFormatEACR11Signed)
               ? 8
               : 16;
}

}

// Partial blocks at the right and bottom edges count as whole ones: 5 x 5 pixels with 4-pixel
// blocks need 2 x 2 blocks, or 32 bytes at 8 bytes each.
size_t CalculateWholeBlocksSize(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    const int edge = IsASTCTextureFormat(format) ? GetDecompressionBlockSize(format) : 4;
    return size_t((width + edge - 1) / edge) * size_t((height + edge - 1) / edge) * BlockBytes(format);
}

namespace
{
// Owns temporary memory for RGBA pixels of four bytes each, plus 16 spare bytes. Copying is
// disabled because two owners would free the same memory.
struct TempPixels
{
    explicit TempPixels(size_t pixels)
        : data(static_cast<uint32_t*>(malloc_internal(pixels * 4 + 16, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__)))
    {
    }
    ~TempPixels() { free_alloc_internal(data, kMemTempAlloc); }
    TempPixels(const TempPixels&) = delete;
    TempPixels& operator=(const TempPixels&) = delete;
    uint32_t* data;
};

// Expands the blocks covering (x, y, w, h) of a decoded block format; calls `use` with each
// pixel's RGBA bytes. False when the decoder refuses.
template <typename Use>
bool ExpandRegion(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h, Use use)
{
    const int b = GetDecompressionBlockSize(format);
    if (b <= 0)
        return false;
    // The rectangle is widened to block borders. With 4-pixel blocks, x = 6 and w = 3 start at x0
    // = 4, and the 5 columns from there round up to wr = 8.
    const int x0 = b * (x / b), y0 = b * (y / b);
    const int wr = ((x + w - x0) + b - 1) / b * b, hr = ((y + h - y0) + b - 1) / b * b;
    TempPixels buffer(size_t(wr) * hr);
    // This is the stride of the whole level, not of the region, because consecutive block rows of
    // the region lie a full level row apart.
    const size_t blocksPerRow = size_t((width + b - 1) / b);
    // The level holds only the bytes its size formula counts: a strip past them is not read.
    const size_t levelBytes = CalculateImageSize(width, height, format);
    for (int j = 0; j < hr; j += b)
    {
        const size_t block = size_t((y0 + j) / b) * blocksPerRow + size_t(x0 / b);
        if ((block + size_t(wr / b)) * BlockBytes(format) > levelBytes)
            return false;
        const uint8_t* source = data + block * BlockBytes(format);
        // Each call decodes one row of wr / b neighbouring blocks into b pixel rows. Decoding the
        // full height at once would treat the blocks after the region's right edge as its next
        // row.
        if (!DecompressNativeTextureFormat(format, wr, b, reinterpret_cast<const uint32_t*>(source), wr, b,
                                           buffer.data + size_t(j) * wr))
            return false;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(buffer.data);
    // Pixels are handed over only after every strip has decoded, so when the function returns
    // false `use` has not run and the caller's output is unchanged.
    for (int k = 0; k < h; ++k)
        for (int i = 0; i < w; ++i)
            use(i, k, bytes + (size_t(y - y0 + k) * wr + size_t(x - x0 + i)) * 4);
    return true;
}

// PVRTC pixels depend on neighbouring blocks as well as their own, so a level is expanded as a
// whole and not by region.
bool ExpandWholePVRTC(const uint8_t* data, int width, int height, TextureFormat format, uint32_t* out)
{
    return DecompressNativeTextureFormat(format, width, height, reinterpret_cast<const uint32_t*>(data), width, height, out);
}

// The two overloads let GetImagePixelBlock fill either colour type from the same decoded RGBA
// bytes.
void SetFromBytes(ColorRGBAf& c, const uint8_t* p) { c.Set(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f); }
void SetFromBytes(ColorRGBA32& c, const uint8_t* p) { c.Set(p[0], p[1], p[2], p[3]); }

// Narrower than what ReadPixelImpl can handle: RFloat, for example, can be read one pixel at a
// time but is refused for blocks. The list for writing differs too, as BGRA32 appears only here.
bool IsBlockReadable(TextureFormat f)
{
    switch (f)
    {
        case kTexFormatAlpha8:
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatRGB565:
        case kTexFormatBGRA32:
        case kTexFormatRGBAHalf:
        case kTexFormatRGBAFloat:
            return true;
        default:
            return false;
    }
}

bool IsBlockWritable(TextureFormat f)
{
    switch (f)
    {
        case kTexFormatAlpha8:
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatRGB565:
        case kTexFormatRHalf:
        case kTexFormatRGHalf:
        case kTexFormatRGBAHalf:
        case kTexFormatRFloat:
        case kTexFormatRGFloat:
        case kTexFormatRGBAFloat:
            return true;
        default:
            return false;
    }
}
}

// Out-of-range coordinates are allowed and resolved by the wrap mode. Missing data, an empty image
// or an unreadable format gives opaque white, and the unreadable format also logs an error.
template <>
ColorRGBAf GetImagePixel<ColorRGBAf>(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap,
                                     int x, int y)
{
    ColorRGBAf color(1.0f, 1.0f, 1.0f, 1.0f);
    if (!data || width <= 0 || height <= 0)
        return color;
    WrapImageCoordinates(width, height, wrap, x, y);
    if (IsDecodedCompressedFormat(format))
    {
        if (!ExpandRegion(data, width, height, format, x, y, 1, 1, [&](int, int, const uint8_t* p) { SetFromBytes(color, p); }))
            ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return color;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return color;
    }
    ReadPixelImpl(PixelAt(data, width, format, x, y), format, color);
    return color;
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap,
                                 float u, float v)
{
    // Texel positions are measured from their corner with no half-texel offset: at width 4, u =
    // 0.375 gives 1.5, an even mix of texels 1 and 2.
    const float fx = float(width) * u, fy = float(height) * v;
    // A cast truncates towards zero, so negative positions are first moved down by just under one.
    // For -0.25 this gives ix = -1 and tx = 0.75, keeping the blend direction the same on both
    // sides of zero.
    const int ix = fx < 0.0f ? int(fx - 0.99999994f) : int(fx);
    const int iy = fy < 0.0f ? int(fy - 0.99999994f) : int(fy);
    const float tx = fx - float(ix), ty = fy - float(iy);
    ColorRGBAf s[4];  // (ix, iy), (ix + 1, iy), (ix, iy + 1), (ix + 1, iy + 1)
    for (ColorRGBAf& c : s)
        c.Set(1.0f, 1.0f, 1.0f, 1.0f);
    if (!data || width <= 0 || height <= 0)
        return s[0];
    if (IsDecodedCompressedFormat(format))
    {
        // When the 2 x 2 square lies inside the image it is fetched in one expansion. The block
        // reader does not wrap and logs an error for an outside rectangle, so squares across an
        // edge are fetched pixel by pixel through the wrap mode.
        const bool inside = ix >= 0 && ix + 1 < width && iy >= 0 && iy + 1 < height;
        if (!inside || !GetImagePixelBlock<ColorRGBAf>(data, width, height, format, ix, iy, 2, 2, s))
            for (int k = 0; k < 4; ++k)
                s[k] = GetImagePixel<ColorRGBAf>(data, width, height, format, wrap, ix + (k & 1), iy + (k >> 1));
    }
    else if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return s[0];
    }
    else
    {
        for (int k = 0; k < 4; ++k)
        {
            int x = ix + (k & 1), y = iy + (k >> 1);
            WrapImageCoordinates(width, height, wrap, x, y);
            ReadPixelImpl(PixelAt(data, width, format, x, y), format, s[k]);
        }
    }
    // Blends along x within each row by tx, then between the two rows by ty. The four weights add
    // up to 1, so equal samples come back unchanged apart from float rounding.
    return (s[0] * (1.0f - tx) + s[1] * tx) * (1.0f - ty) + (s[2] * (1.0f - tx) + s[3] * tx) * ty;
}

// Copies a rectangle to out row by row with no gaps, so out needs room for blockWidth *
// blockHeight colours. Coordinates are not wrapped; a rectangle that leaves the image is an error.
template <typename T>
bool GetImagePixelBlock(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                        int blockHeight, T* out)
{
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Each failing test overwrites the text: the last one is logged.
    char message[256];
    bool bad = false;
    if (x < 0)
        bad = std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x) > 0;
    if (y < 0)
        bad = std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y) > 0;
    // The sum is taken in 64 bits so that a large x plus a large width cannot wrap to a negative
    // number and pass the test.
    if (int64_t(x) + blockWidth > width)
        bad = std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width) > 0;
    if (int64_t(y) + blockHeight > height)
        bad = std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height) > 0;
    if (bad)
    {
        ErrorString(message);
        return false;
    }
    if (!data)
        return false;
    if (IsDecodedCompressedFormat(format))
    {
        if (ExpandRegion(data, width, height, format, x, y, blockWidth, blockHeight,
                         [&](int i, int k, const uint8_t* p) { SetFromBytes(out[size_t(k) * blockWidth + i], p); }))
            return true;
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return false;
    }
    // PVRTC is accepted only when the rectangle is the full level. A partial request or a failed
    // decode falls through to the readable-format test below, which reports the error.
    if (IsPVRTCTextureFormat(format) && x == 0 && y == 0 && blockWidth == width && blockHeight == height)
    {
        TempPixels buffer(size_t(width) * height);
        if (ExpandWholePVRTC(data, width, height, format, buffer.data))
        {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(buffer.data);
            for (size_t i = 0; i < size_t(width) * height; ++i)
                SetFromBytes(out[i], bytes + 4 * i);
            return true;
        }
    }
    if (!IsBlockReadable(format))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return false;
    }
    for (int k = 0; k < blockHeight; ++k)
        for (int i = 0; i < blockWidth; ++i)
            ReadPixelImpl(PixelAt(data, width, format, x + i, y + k), format, out[size_t(k) * blockWidth + i]);
    return true;
}

// The template's body is in a source file, so other source files can link only to the colour types
// instantiated here; another type needs its own line.
template bool GetImagePixelBlock<ColorRGBAf>(const uint8_t*, int, int, TextureFormat, int, int, int, int, ColorRGBAf*);
template bool GetImagePixelBlock<ColorRGBA32>(const uint8_t*, int, int, TextureFormat, int, int, int, int, ColorRGBA32*);

// The row address comes from the image's own pitch, unlike in PixelAt, so this also works on
// clipped views.
void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrap, const ColorRGBAf& color)
{
    if (!image.GetImageData())
        return;
    WrapImageCoordinates(image.GetWidth(), image.GetHeight(), wrap, x, y);
    WritePixel(image.GetRowPtr(y) + size_t(x) * GetBytesFromTextureFormat(image.GetFormat()), color, image.GetFormat());
}

// All checks come before the first write, so a false result means the texture is unchanged. The
// colours are read row by row in the order GetImagePixelBlock writes them, and any beyond width *
// height are ignored.
bool SetImagePixelBlock(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (int64_t(colorCount) < int64_t(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + blockWidth > width || int64_t(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsBlockWritable(format))
    {
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
        return false;
    }
    if (!data)
        return false;
    for (int k = 0; k < blockHeight; ++k)
        for (int i = 0; i < blockWidth; ++i)
            WritePixel(const_cast<uint8_t*>(PixelAt(data, width, format, x + i, y + k)), colors[size_t(k) * blockWidth + i], format);
    return true;
}

// Repeats the last used column and row over the unused remainder. With 3 x 3 used pixels in a 4 x
// 4 image, the corner (3, 3) ends up as a copy of pixel (2, 2).
void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight)
{
    if (!image.GetImageData() || usedWidth < 1 || usedHeight < 1)
        return;
    usedWidth = std::min(usedWidth, image.GetWidth());
    usedHeight = std::min(usedHeight, image.GetHeight());
    const size_t bpp = GetBytesFromTextureFormat(image.GetFormat());
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        // Only the used part is copied from the last used row; the loop below then extends this
        // row to the right like the others, which also fills the corner.
        if (y >= usedHeight)
            std::memcpy(row, image.GetRowPtr(usedHeight - 1), size_t(usedWidth) * bpp);
        const uint8_t* edge = row + size_t(usedWidth - 1) * bpp;
        for (int x = usedWidth; x < image.GetWidth(); ++x)
            std::memcpy(row + size_t(x) * bpp, edge, bpp);
    }
}

// Copies blocks as they are, without decoding, so both sides must share the format and use 4 x 4
// blocks. The overlap from the top left is copied. With clearRest false, destination blocks
// outside it keep their contents.
void BlitCopyCompressedImage(TextureFormat format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst,
                             int dstWidth, int dstHeight, bool clearRest)
{
    if (!src || !dst || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return;
    const size_t block = BlockBytes(format);
    // Rows are counted in blocks rounded up: a width of 10 needs 3 blocks, or 24 bytes at 8 bytes
    // per block.
    const size_t srcRow = block * size_t((srcWidth + 3) / 4), dstRow = block * size_t((dstWidth + 3) / 4);
    const size_t copyRow = std::min(srcRow, dstRow);
    const int srcRows = (srcHeight + 3) / 4, dstRows = (dstHeight + 3) / 4;
    const int rows = std::min(srcRows, dstRows);
    for (int r = 0; r < rows; ++r)
    {
        std::memcpy(dst + r * dstRow, src + r * srcRow, copyRow);
        if (clearRest)
            std::memset(dst + r * dstRow + copyRow, 0, dstRow - copyRow);
    }
    if (clearRest)
        for (int r = rows; r < dstRows; ++r)
            std::memset(dst + r * dstRow, 0, dstRow);
}

void BlitCopyCompressedDXT1ToDXT5(const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth, int dstHeight)
{
    if (!src || !dst || srcWidth <= 0 || srcHeight <= 0)
        return;
    const int blocksX = std::min((srcWidth + 3) / 4, (dstWidth + 3) / 4), blocksY = std::min((srcHeight + 3) / 4, (dstHeight + 3) / 4);
    const size_t srcRow = 8 * size_t((srcWidth + 3) / 4), dstRow = 16 * size_t((dstWidth + 3) / 4);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            uint8_t* out = dst + by * dstRow + size_t(bx) * 16;
            // A DXT5 block starts with 8 bytes of alpha. All ones sets both end values to 255 and
            // each index to 7, which stands for 255 when the end values are equal, so the block is
            // opaque. The 8 colour bytes follow unchanged from DXT1.
            std::memset(out, 0xFF, 8);
            std::memcpy(out + 8, src + by * srcRow + size_t(bx) * 8, 8);
        }
}

// Fills in the smaller levels from the first one. They lie directly behind each other in data,
// each with its slices in order, so the caller must provide memory for the whole chain. Each level
// is made from the one before it.
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format)
{
    if (!data || width <= 0 || height <= 0 || depth <= 0 || !IsImageFormat(format))
        return;
    const size_t bpp = GetBytesFromTextureFormat(format);
    const int levels = CalculateMipMapCount3D(width, height, depth);
    int w = width, h = height, d = depth;
    uint8_t* level = data;
    uint8_t* scratch = nullptr;
    for (int i = 1; i < levels; ++i)
    {
        // Sides halve rounding down but never fall below 1, so 5 x 1 is followed by 2 x 1 and then
        // 1 x 1.
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1), nd = std::max(d / 2, 1);
        const size_t slice = size_t(w) * h * bpp, nslice = size_t(nw) * nh * bpp;
        uint8_t* next = level + slice * d;
        if (d < 2)
        {
            ImageReference from(w, h, int(w * bpp), format, level);
            ImageReference to(nw, nh, int(nw * bpp), format, next);
            to.BlitImage(from, ImageReference::kBlitBilinearScale);
        }
        else
        {
            // Allocated once, at the first level that still has depth. Later levels are no larger,
            // so the same memory fits them all.
            if (!scratch)
                scratch = static_cast<uint8_t*>(malloc_internal(nslice + bpp, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
            ImageReference temp(nw, nh, int(nw * bpp), format, scratch);
            // Destination slice k is made from source slices 2k and 2k + 1, each scaled to the new
            // width and height. With a depth of 5 there are 2 new slices, taken from slices 0 to
            // 3.
            for (int k = 0; k < nd; ++k)
            {
                ImageReference to(nw, nh, int(nw * bpp), format, next + nslice * k);
                to.BlitImage(ImageReference(w, h, int(w * bpp), format, level + slice * (2 * k)), ImageReference::kBlitBilinearScale);
                temp.BlitImage(ImageReference(w, h, int(w * bpp), format, level + slice * (2 * k + 1)), ImageReference::kBlitBilinearScale);
                uint8_t* out = next + nslice * k;
                for (size_t b = 0; b < nslice; ++b)
                    out[b] = uint8_t((out[b] + scratch[b]) >> 1);
            }
        }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
    if (scratch)
        free_alloc_internal(scratch, kMemTempAlloc);
}

// ---- Shader decode vectors

Vector4f GetTextureDecodeValues(int mode, TextureColorSpace space)
{
    return TextureDecodeValues(mode, static_cast<int>(space) == 1);
}

// The intensity scales only some modes: with a linear colour space and i = 3, mode 1 gives a first
// component of 6 and mode 2 gives 15. Mode 4 and the default ignore it.
Vector4f GetTextureDecodeValuesWithIntensity(int mode, TextureColorSpace space, float i)
{
    const bool s = static_cast<int>(space) == 1;  // sRGB
    switch (mode)
    {
        case 0: return Vector4f(s ? GammaToLinearSpace(i) : i, 0.01f, 0.0f, 0.0f);
        case 1:
        // The doubling happens before the conversion to linear, while modes 2 and 5 multiply after
        // it. The conversion is not proportional, so moving the factor would change the result.
        case 7: return Vector4f(s ? GammaToLinearSpace(2.0f * i) : 2.0f * i, 0.01f, 0.0f, 0.0f);
        case 2:
        case 5: return Vector4f(s ? GammaToLinearSpace(i) * 34.493244f : 5.0f * i, s ? 2.2f : 1.0f, 0.0f, 0.0f);
        case 4: return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
        default: return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}
