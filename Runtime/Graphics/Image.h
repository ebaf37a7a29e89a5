#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

enum TextureWrapMode : int32_t;  // 0 Repeat, 1 Clamp (the sampler settings' type)
enum TextureColorSpace : int32_t;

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

    // Writes source into this view, converting the format and scaling by mode (Copy: the
    // overlapping top-left rectangle, unscaled). HighQualityScale resamples in `space`.
    void BlitImage(const ImageReference& source, BlitMode mode = kBlitCopy);
    void BlitImage(const ImageReference& source, ColorSpace space, BlitMode mode);
    // Copies source unscaled with its first pixel at (x, y), clipped to both images.
    void BlitImage(int x, int y, const ImageReference& source);

protected:
    TextureFormat m_Format = static_cast<TextureFormat>(0);
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Image = nullptr;
};

// Owns its pixels: rowBytes x height bytes plus one pixel of the widest format (16 bytes), so a
// reader may fetch a whole pixel word at the last pixel. Movable, not copyable.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    // Moving hands the buffer over; the source is left empty.
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;

    // Resizes in place. The buffer stays when exactSize and the byte size is unchanged, or when
    // not exactSize and the new size fits the old one; otherwise it is replaced (contents
    // undefined), or dropped when the new size and format make no image.
    void SetImage(int width, int height, TextureFormat format, bool exactSize);
    // Takes source's size and format (as above), then copies its pixels. Nothing when source is
    // this image itself.
    void SetImage(const ImageReference& source, bool exactSize);
    // Replaces the pixels by source (which may be this image) converted and scaled by mode.
    void ReformatImage(const ImageReference& source, int width, int height, TextureFormat format, BlitMode mode);
    // The same from this image's own pixels; nothing when size and format are unchanged.
    void ReformatImage(int width, int height, TextureFormat format, BlitMode mode);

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

// ---- Pixel access over raw texture memory: one level of width x height pixels, rows
// GetRowBytesFromWidthAndFormat(width, format) apart. ETC1, ETC2 and ASTC levels are expanded
// through the software decoders; other compressed formats are refused with the get-pixel
// message (single and bilinear reads then give white).

template <typename T>
T GetImagePixel(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap, int x, int y);
// Samples at integer coordinates (u = i / width is texel i exactly, not its centre).
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap,
                                 float u, float v);
// blockWidth x blockHeight colours row-major from (x, y); false (logged) for a bad rectangle or
// format. Whole PVRTC levels are expanded too.
template <typename T>
bool GetImagePixelBlock(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                        int blockHeight, T* out);
void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrap, const ColorRGBAf& color);
bool SetImagePixelBlock(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors);

// Repeats the last used column and row of the top-left usedWidth x usedHeight content over the
// rest of the image.
void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight);
// Copies the 4x4 blocks of a level into a larger level; clearRest zeroes the blocks around it.
// Bytes of the whole blocks covering a width x height level of a block-compressed format (the
// footprint of ASTC, else 4 x 4; 8 bytes a block for DXT1, ETC1, ATC RGB, EAC R11 and the ETC2
// RGB formats, 16 for the others). A level stored in fewer bytes (an ETC level whose edges are
// not whole blocks: its size counts only its pixels) cannot be read block by block.
size_t CalculateWholeBlocksSize(int width, int height, TextureFormat format);
void BlitCopyCompressedImage(TextureFormat format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst,
                             int dstWidth, int dstHeight, bool clearRest);
// DXT1 blocks become DXT5 blocks with an opaque alpha half.
void BlitCopyCompressedDXT1ToDXT5(const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                                  int dstHeight);
// Fills the levels after level 0 (which comes first at data) by halving; depth slices are
// averaged in pairs. The memory must hold the whole chain.
void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format);

// The (multiplier, exponent, offset, 0) a shader decodes a texture's samples with, by usage mode
// (0 default, 1 and 7 doubled, 2 and 5 RGBM-style, 4 normal map) and colour space.
struct Vector4f;
Vector4f GetTextureDecodeValues(int usageMode, TextureColorSpace colorSpace);
Vector4f GetTextureDecodeValuesWithIntensity(int usageMode, TextureColorSpace colorSpace, float intensity);
