#pragma once

#include <cstdint>

#include "Runtime/Graphics/Image.h"

// The image blitters: row kernels that convert or scale one row between two fixed pixel
// layouts, chosen once per blit through tables keyed by format, and the driver that walks the
// rows in 16.16 fixed point. Integer formats (8-bit and narrower channels) and float/half
// formats have separate families; conversions between the two go through ARGB32.
//
// No state is shared except the luminance table, filled once with constant values on the first
// blit (any thread may do it); blits into different destinations may run concurrently.
namespace prcore
{
// Internal luminance layout (one byte of grey); never an image format.
constexpr TextureFormat kTexFormatI8 = static_cast<TextureFormat>(1001);

// The argument block of every row kernel.
struct InnerInfo
{
    void* dest;
    const void* src;
    const void* src2;  // the source row below src; bilinear kernels only
    uint32_t width;    // destination pixels to produce
    uint32_t u;        // 16.16 source x of the first destination pixel
    uint32_t du;       // 16.16 source step per destination pixel
    uint32_t vfrac;    // low 16 bits: the fraction of this row's source y
    // Pixels in the source rows. A scaling kernel's right neighbour of the last column is read
    // from the last column instead of one past the row end (it is weighted 0 there anyway).
    uint32_t srcWidth;
};

typedef void (*InnerFunc)(const InnerInfo* info);

// A conversion between two formats, possibly in two steps through an intermediate row.
class BlitterRemapAny
{
public:
    BlitterRemapAny() = default;
    BlitterRemapAny(const BlitterRemapAny&) = delete;
    BlitterRemapAny& operator=(const BlitterRemapAny&) = delete;
    BlitterRemapAny(BlitterRemapAny&& other) noexcept;
    BlitterRemapAny& operator=(BlitterRemapAny&& other) noexcept;
    ~BlitterRemapAny() { delete[] buffer; }

    bool IsValid() const { return first && (!twoStep || second); }
    void Blit(const InnerInfo* info);
    void EnsureBuffer(uint32_t pixels);

    bool twoStep = false;
    InnerFunc first = nullptr;
    InnerFunc second = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    int32_t intermediateBytes = 0;
};

// The driver: converts src into dst by mode (Copy copies or converts the overlapping top-left
// rectangle; PointScale and BilinearScale scale to dst's size). Pixel-less views do nothing.
void BlitImage(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode);
// Copies src unscaled into dst with src's first pixel at (x, y), clipped to both.
void BlitImage(const ImageReference& src, ImageReference& dst, int x, int y);

InnerFunc GetIntegerBlitter(TextureFormat from, TextureFormat to, ImageReference::BlitMode mode);
// A direct kernel where the table has one, else two steps through ARGB32; invalid (IsValid()
// false) when either format has no integer kernels (Packed16, float formats).
BlitterRemapAny CreateRemapAnyBlitter(TextureFormat from, TextureFormat to);
InnerFunc GetFloatBlitter(TextureFormat from, TextureFormat to);
// Converts min(heights) rows of min(widths) pixels.
void BlitCopyWithBlitter(ImageReference& dst, const ImageReference& src, BlitterRemapAny& blitter);

void BlitImageFloat(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode);
void BlitIntegerToFloat(const ImageReference& src, ImageReference& dst);
void BlitFloatToInteger(const ImageReference& src, ImageReference& dst);
// Bilinear scaling of RGBA float images (16 bytes a pixel, both of one format).
void BlitBilinearFloat(const ImageReference& src, ImageReference& dst);
// Half images have no bilinear scaler: logs why and writes nothing.
void BlitBilinearHalf(const ImageReference& src, ImageReference& dst);

// The luminance weights: entry i holds trunc(i x 0.299), trunc(i x 0.587), trunc(i x 0.114), 0.
const uint8_t (&GetPalMono())[256][4];

// 16.16 steps of the scaling modes along one axis.
struct ScaleSteps
{
    uint32_t start;
    uint32_t step;
};
ScaleSteps PointScaleSteps(int srcSize, int dstSize);
ScaleSteps BilinearScaleSteps(int srcSize, int dstSize);

namespace detail
{
// Kernel tables (IntegerKernels.cpp, FloatKernels.cpp).
int IntegerFormatIndex(TextureFormat format);  // -1 when the format has no integer kernels
InnerFunc IntegerRemapKernel(int fromIndex, int toIndex);
// A one-step move between two 8-bit byte layouts (RGB24, BGR24, ARGB32, RGBA32, BGRA32, ABGR32):
// the same bytes as the two steps through ARGB32; null for other pairs.
InnerFunc IntegerByteRemapKernel(int fromIndex, int toIndex);
// Byte layouts move by processor byte shuffles where the processor has them; tests turn them off
// to check the portable moves as well.
void AllowByteShuffles(bool allowed);
InnerFunc IntegerPointKernel(int bytesPerPixel);
InnerFunc IntegerBilinearKernel(int index);
int FloatFormatIndex(TextureFormat format);  // -1 when not one of the 8 float formats
InnerFunc IntegerToFloatKernel(int floatIndex);  // ARGB32 to the float format
InnerFunc FloatToIntegerKernel(int floatIndex);  // the float format to ARGB32
InnerFunc FloatToFloatKernel(int fromIndex, int toIndex);
}
}

// The resampler of HighQualityScale (stb_image_resize, compiled in one file). Formats outside
// its list are refused by the library and nothing is written.
void BlitScaleStbImageImpl(const ImageReference& src, ImageReference& dst, ImageReference::ColorSpace space);
