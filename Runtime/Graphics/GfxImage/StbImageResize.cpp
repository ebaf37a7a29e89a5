// The one translation unit that compiles stb_image_resize (its library is not linked): the
// resampler's working memory comes from the engine's temporary allocator.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/GfxImage/ImageBlitter.h"

namespace
{
void* StbAlloc(size_t size)
{
    // The block comes from kMemTempAlloc and StbFree returns it under the same label, so the label
    // has to change in both functions or in neither. The 16 is the alignment in bytes.
    return malloc_internal(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
}
void StbFree(void* p)
{
    // Null is skipped, as the standard free does, so the replacement keeps the contract that
    // callers of a free function expect.
    if (p)
        free_alloc_internal(p, kMemTempAlloc);
}
}

// Both macros have to be defined before the include below, because the header falls back to malloc
// and free when they are missing. The context is evaluated and dropped, which keeps an otherwise
// unused argument from raising a warning.
#define STBIR_MALLOC(size, context) ((void)(context), StbAlloc(size))
#define STBIR_FREE(ptr, context) ((void)(context), StbFree(ptr))
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace
{
struct StbLayout
{
    int channels = 0;  // 0: not a format the resampler reads
    // A zero-based position within the pixel: 3 when alpha comes last, 0 when it comes first.
    int alpha = STBIR_ALPHA_CHANNEL_NONE;
    stbir_datatype type = STBIR_TYPE_UINT8;
};

StbLayout LayoutOf(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return {1, 0, STBIR_TYPE_UINT8};
        case kTexFormatRGB24:
        // BGR shares the RGB entry because colour channels are all filtered alike; only the
        // position of alpha changes the arithmetic.
        case kTexFormatBGR24: return {3, STBIR_ALPHA_CHANNEL_NONE, STBIR_TYPE_UINT8};
        case kTexFormatRGBA32:
        case kTexFormatBGRA32: return {4, 3, STBIR_TYPE_UINT8};
        case kTexFormatARGB32: return {4, 0, STBIR_TYPE_UINT8};
        case kTexFormatRGBFloat: return {3, STBIR_ALPHA_CHANNEL_NONE, STBIR_TYPE_FLOAT};
        case kTexFormatARGBFloat: return {4, 0, STBIR_TYPE_FLOAT};
        case kTexFormatRGBAFloat: return {4, 3, STBIR_TYPE_FLOAT};
        default: return {};
    }
}
}

void BlitScaleStbImageImpl(const ImageReference& src, ImageReference& dst, ImageReference::ColorSpace space)
{
    // The layout is read from src and applied to dst as well, so the caller has to pass two images
    // of one format.
    const StbLayout layout = LayoutOf(src.GetFormat());
    // The library would refuse an unknown channel count; refusing here keeps its asserts quiet.
    if (layout.channels == 0 || !src.GetImageData() || !dst.GetImageData())
        return;
    // Each axis picks its filter alone: 256 x 64 to 128 x 128 uses Mitchell across and the cubic
    // B-spline down. An axis of equal size counts as not shrinking and takes the B-spline, which
    // smooths even at 1:1.
    const stbir_filter horizontal = dst.GetWidth() < src.GetWidth() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    const stbir_filter vertical = dst.GetHeight() < src.GetHeight() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    // Passing row sizes lets either image have padded rows. With flags 0 the colours are weighted
    // by alpha while filtering, so the colour of transparent pixels doesn't bleed into their
    // neighbours.
    stbir_resize(src.GetImageData(), src.GetWidth(), src.GetHeight(), src.GetRowBytes(), dst.GetImageData(), dst.GetWidth(),
                 dst.GetHeight(), dst.GetRowBytes(), layout.type, layout.channels, layout.alpha, 0, STBIR_EDGE_CLAMP,
                 STBIR_EDGE_CLAMP, horizontal, vertical,
                 space == ImageReference::kSRGB ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr);
}
