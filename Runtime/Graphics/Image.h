#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

enum TextureWrapMode : int32_t;  // 0 Repeat, 1 Clamp (the sampler settings' type)

// CPU-side pixel memory. ImageReference is a non-owning view of a rectangle of pixels in one
// format; Image is the same view owning its memory. A view whose data is null (empty, or a
// format that is not an image format) makes every operation do nothing.
//
// Row 0 is the first row in memory; for texture memory that is the bottom row of the picture.

extern const char* const kUnsupportedGetPixelOpFormatMessage;
extern const char* const kUnsupportedSetPixelOpFormatMessage;

// The formats pixels can be held in: 1-8, 13-21, 23 and 1000 (not R16, 22 or compressed ones).
bool IsImageFormat(TextureFormat format);

class ImageReference
{
public:
    enum BlitMode : int32_t { kBlitCopy = 0, kBlitPointScale = 1, kBlitBilinearScale = 2, kBlitHighQualityScale = 3 };
    enum ColorSpace : int32_t { kLinear = 0, kSRGB = 1 };
    enum ClearMode : int32_t { kClearColor = 1, kClearAlpha = 2, kClearAll = 3 };

    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int y) const { return m_Image + static_cast<ptrdiff_t>(y) * m_RowBytes; }

    // A view of the part of (x, y, width, height) inside this one; it keeps this view's pitch.
    ImageReference ClipImage(int x, int y, int width, int height) const;
    // Mirrors the rows in place; only the first width x bytes-per-pixel bytes of a row move.
    void FlipImageY();
    // Sets the channels chosen by mode (bit 0 R, G and B; bit 1 A) of every pixel to color, each
    // field getting the top bits of its 8-bit channel; the other channels keep their values.
    // Float and half images are refused with a message.
    void ClearImage(const ColorRGBA32& color, ClearMode mode);

protected:
    TextureFormat m_Format = static_cast<TextureFormat>(0);
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

// Owns its pixels: rowBytes x height bytes plus one pixel of the widest format (16 bytes), so a
// reader may fetch a whole pixel word at the last pixel. Not copyable.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Resizes in place. The buffer stays when exactSize and the byte size is unchanged, or when
    // not exactSize and the new size fits the old one; otherwise it is replaced (contents
    // undefined), or dropped when the new size and format make no image.
    void SetImage(int width, int height, TextureFormat format, bool exactSize);

private:
    static size_t ByteSize(int width, int height, TextureFormat format);
};

// One pixel, encoded or decoded. Unsupported formats log and leave the destination untouched.
void WritePixel(uint8_t* dst, const ColorRGBA32& color, TextureFormat format);
void WritePixel(uint8_t* dst, const ColorRGBAf& color, TextureFormat format);
void ReadPixelImpl(const uint8_t* src, TextureFormat format, ColorRGBA32& color);
void ReadPixelImpl(const uint8_t* src, TextureFormat format, ColorRGBAf& color);

// Brings (x, y) inside a width x height image: Repeat (0) wraps, any other mode clamps.
void WrapImageCoordinates(int width, int height, TextureWrapMode wrap, int& x, int& y);
