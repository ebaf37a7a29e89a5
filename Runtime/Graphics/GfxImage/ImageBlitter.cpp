/*
 * Copies, converts and scales images one row at a time. BlitImage turns away images without
 * pixels, then picks a path by whether formats and sizes differ and whether either side is half or
 * float. Row kernels receive their work in an InnerInfo, and BlitterRemapAny runs one of them, or
 * two with a buffer row between. Scaling paths walk the source in 16.16 steps and convert into or
 * out of a working format where the kernel needs it. BlitImage returns nothing, so a combination
 * without a route leaves the destination as it was, and only some float cases report an error.
 */
#include "Runtime/Graphics/GfxImage/ImageBlitter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Logging/LogAssert.h"

namespace prcore
{
namespace
{
const char* const kFloatDifferentFormats = "Bilinear floating-point blitter is not supported for different pixel formats";
const char* const kFloatOnlyRGBA = "Bilinear floating-point blitter is only supported for RGBA float formats";

// 16.16 positions must fit 32 bits: an edge of 32768 or more cannot be scaled.
const int kMaxScaledEdge = 32767;

bool IsHalfOrFloat(TextureFormat f) { return IsHalfTextureFormat(f) || IsFloatTextureFormat(f); }

bool HasPixels(const ImageReference& image)
{
    return image.GetImageData() && image.GetWidth() > 0 && image.GetHeight() > 0;
}

// Different sizes alone do not make a scale: in kBlitCopy mode they mean that only the common area
// is copied.
bool IsScaling(const ImageReference& src, const ImageReference& dst, ImageReference::BlitMode mode)
{
    const bool sizeDiffers = src.GetWidth() != dst.GetWidth() || src.GetHeight() != dst.GetHeight();
    return sizeDiffers && (mode == ImageReference::kBlitPointScale || mode == ImageReference::kBlitBilinearScale);
}

// Copies the area both images share, starting at row 0 and column 0. The formats must be equal,
// since the source's pixel size is used for both sides. Going row by row lets the two images have
// different row strides.
void CopyRows(const ImageReference& src, ImageReference& dst)
{
    const int rows = std::min(src.GetHeight(), dst.GetHeight());
    const size_t bytes = size_t(std::min(src.GetWidth(), dst.GetWidth())) * GetBytesFromTextureFormat(src.GetFormat());
    for (int y = 0; y < rows; ++y)
        std::memcpy(dst.GetRowPtr(y), src.GetRowPtr(y), bytes);
}

// The working formats of a bilinear integer scale, in order of preference.
const TextureFormat kBilinearPreference[] = {kTexFormatARGB32, kTexFormatABGR32, kTexFormatBGRA32, kTexFormatRGBA32,
                                             kTexFormatRGB24,  kTexFormatBGR24,  kTexFormatRGB565, kTexFormatARGB4444,
                                             kTexFormatRGBA4444, kTexFormatAlpha8, kTexFormatI8};

// 16.16 fixed point: a position's row or column, and its fraction.
constexpr int kFixedShift = 16;
// Masks off the part below one pixel: position 0x18000 is row 1 with fraction 0x8000, halfway to
// row 2.
constexpr uint32_t kFixedFraction = 0xFFFF;

// The format the kernel scales in: the common one; for a point scale the smaller image's; for a
// bilinear scale the first of either in kBilinearPreference. 0 when there is none.
TextureFormat WorkingFormat(const ImageReference& src, const ImageReference& dst, bool bilinear)
{
    const TextureFormat sf = src.GetFormat(), df = dst.GetFormat();
    if (sf == df)
        return sf;
    // Converts on the side with fewer pixels per row. Shrinking 100 to 50 pixels scales in the
    // source format and converts 50 results; enlarging 50 to 100 converts the 50 source pixels
    // first. Only widths are compared, and equal widths pick the destination's format.
    if (!bilinear)
        return dst.GetWidth() < src.GetWidth() ? sf : df;
    for (TextureFormat f : kBilinearPreference)
        if (f == sf || f == df)
            return f;
    // Neither format is in the list; ScaleIntegerImage then falls back to ARGB32.
    return static_cast<TextureFormat>(0);
}

// The two source rows a bilinear output row reads (one for a point scale), converted into the
// working format; each stays while the next output rows read it again.
struct ConvertedSourceRows
{
    // Both point into the temporary block of ScaleRows, which owns and frees it.
    uint8_t* slot[2];
    // The source row each slot holds; -1 matches no real row, so the first request converts.
    int slotRow[2] = {-1, -1};

    // Converts the full source width, because the kernel picks its columns from the whole row.
    void Convert(const ImageReference& src, BlitterRemapAny& remap, uint8_t* row, int sourceRow)
    {
        InnerInfo info = {};
        info.dest = row;
        info.src = src.GetRowPtr(sourceRow);
        info.width = uint32_t(src.GetWidth());
        remap.Blit(&info);
    }

    // Makes slot[0] hold row r0 and, for a bilinear scale, slot[1] hold row r1, converting only
    // what is not there yet. In a point scale slot[1] must stay untouched: only one source row is
    // allocated then, and slot[1] points at the output row's buffer or the end of the block.
    void Fetch(const ImageReference& src, BlitterRemapAny& remap, int r0, int r1, bool bilinear)
    {
        if (slotRow[0] != r0)
        {
            // Moving down by one row, the old lower row becomes the upper one. After rows 0 and 1,
            // a request for 1 and 2 swaps the slots and converts only row 2.
            if (slotRow[1] == r0)
            {
                std::swap(slot[0], slot[1]);
                std::swap(slotRow[0], slotRow[1]);
            }
            else
            {
                Convert(src, remap, slot[0], r0);
                slotRow[0] = r0;
            }
        }
        if (bilinear && slotRow[1] != r1)
        {
            Convert(src, remap, slot[1], r1);
            slotRow[1] = r1;
        }
    }
};

// Every output row through the kernel, in the working format: source rows converted into it
// when srcRemap is given, output rows converted out of it when dstRemap is.
void ScaleRows(const ImageReference& src, ImageReference& dst, InnerFunc kernel, TextureFormat work, bool bilinear,
               BlitterRemapAny* srcRemap, BlitterRemapAny* dstRemap)
{
    const ScaleSteps h = bilinear ? BilinearScaleSteps(src.GetWidth(), dst.GetWidth()) : PointScaleSteps(src.GetWidth(), dst.GetWidth());
    const ScaleSteps v = bilinear ? BilinearScaleSteps(src.GetHeight(), dst.GetHeight()) : PointScaleSteps(src.GetHeight(), dst.GetHeight());

    // I8 is sized as Alpha8, one byte a pixel, in line with the point kernel choice in
    // GetIntegerBlitter.
    const int workBytes = GetBytesFromTextureFormat(work == kTexFormatI8 ? kTexFormatAlpha8 : work);
    // One row size serves source and output rows, so it takes the wider of the sides being
    // converted, plus one spare pixel. For a bilinear scale of a 100 pixel wide source converted
    // to a 4 byte format, with no output conversion, rowBytes is 101 * 4 = 404 and the block 2 *
    // 404 + 1 = 809 bytes.
    const size_t rowPixels = size_t(std::max(srcRemap ? src.GetWidth() : 0, dstRemap ? dst.GetWidth() : 0)) + 1;
    const size_t rowBytes = size_t(workBytes) * rowPixels;
    const int sourceRows = srcRemap ? (bilinear ? 2 : 1) : 0;
    uint8_t* temp = new uint8_t[rowBytes * (sourceRows + (dstRemap ? 1 : 0)) + 1];
    ConvertedSourceRows converted{{temp, temp + rowBytes}};
    // The output row lies behind the source rows, 0, 1 or 2 of them, so the kernel never writes
    // over what it reads.
    uint8_t* dstTemp = temp + rowBytes * sourceRows;

    for (int y = 0; y < dst.GetHeight(); ++y)
    {
        // Computed from y rather than summed up, so each output row stands alone.
        const uint32_t pos = v.start + uint32_t(y) * v.step;
        const int r0 = std::min(int(pos >> kFixedShift), src.GetHeight() - 1);
        // The last source row has none below it, so it is paired with itself; blending it with
        // itself changes nothing and no row past the end is read.
        const int r1 = r0 + 1 < src.GetHeight() ? r0 + 1 : r0;
        const void* row0 = src.GetRowPtr(r0);
        const void* row1 = src.GetRowPtr(r1);
        if (srcRemap)
        {
            converted.Fetch(src, *srcRemap, r0, r1, bilinear);
            row0 = converted.slot[0];
            row1 = bilinear ? converted.slot[1] : converted.slot[0];
        }
        InnerInfo info;
        // Without an output conversion the kernel writes straight into the destination row.
        info.dest = dstRemap ? dstTemp : dst.GetRowPtr(y);
        info.src = row0;
        info.src2 = row1;
        info.width = uint32_t(dst.GetWidth());
        info.u = h.start;
        info.du = h.step;
        info.vfrac = pos & kFixedFraction;
        info.srcWidth = uint32_t(src.GetWidth());
        kernel(&info);
        if (dstRemap)
        {
            InnerInfo out = {};
            out.dest = dst.GetRowPtr(y);
            out.src = dstTemp;
            out.width = uint32_t(dst.GetWidth());
            dstRemap->Blit(&out);
        }
    }
    delete[] temp;
}

// Settles the working format, its kernel and the conversions on either side before any row is
// written, so a missing piece leaves the destination untouched.
void ScaleIntegerImage(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode)
{
    const bool bilinear = mode == ImageReference::kBlitBilinearScale;
    const TextureFormat sf = src.GetFormat(), df = dst.GetFormat();
    TextureFormat work = WorkingFormat(src, dst, bilinear);
    InnerFunc kernel = work ? GetIntegerBlitter(work, work, mode) : nullptr;
    // Either the two formats share no working format or the chosen one has no kernel. ARGB32 then
    // serves as the middle format, which usually means converting on both sides.
    if (!kernel)
    {
        work = kTexFormatARGB32;
        kernel = GetIntegerBlitter(work, work, mode);
    }
    BlitterRemapAny srcRemap, dstRemap;
    const bool remapSrc = work != sf, remapDst = work != df;
    if (remapSrc)
        srcRemap = CreateRemapAnyBlitter(sf, work);
    if (remapDst)
        dstRemap = CreateRemapAnyBlitter(work, df);
    // A format without integer kernels (Packed16) has no route to another format.
    if (!kernel || (remapSrc && !srcRemap.IsValid()) || (remapDst && !dstRemap.IsValid()))
        return;
    ScaleRows(src, dst, kernel, work, bilinear, remapSrc ? &srcRemap : nullptr, remapDst ? &dstRemap : nullptr);
}

// Returns false when the scale was refused, which tells BlitImageFloat that its intermediate image
// holds no result to convert. No mode is passed in, so a point scale of float images is filtered
// bilinearly too.
bool ScaleFloatImage(const ImageReference& src, ImageReference& dst)
{
    if (IsHalfTextureFormat(dst.GetFormat()) || IsHalfTextureFormat(src.GetFormat()))
    {
        if (IsHalfTextureFormat(src.GetFormat()) && IsHalfTextureFormat(dst.GetFormat()))
            BlitBilinearHalf(src, dst);
        else
            ErrorString(kFloatDifferentFormats);
        return false;
    }
    if (src.GetFormat() != dst.GetFormat())
    {
        ErrorString(kFloatDifferentFormats);
        return false;
    }
    // Sixteen bytes means four floats. The channels are blended alike, so their order does not
    // matter and ARGBFloat passes as well as RGBAFloat.
    if (GetBytesFromTextureFormat(src.GetFormat()) != 16)
    {
        ErrorString(kFloatOnlyRGBA);
        return false;
    }
    BlitBilinearFloat(src, dst);
    return true;
}
}

BlitterRemapAny::BlitterRemapAny(BlitterRemapAny&& o) noexcept
    : twoStep(o.twoStep), first(o.first), second(o.second), buffer(o.buffer), capacity(o.capacity),
      intermediateBytes(o.intermediateBytes)
{
    // The buffer has one owner, so the source must let go of it or it would be deleted twice. Its
    // capacity goes to 0 as well; otherwise EnsureBuffer would skip the allocation and the source
    // would write through null if used again.
    o.buffer = nullptr;
    o.capacity = 0;
}

BlitterRemapAny& BlitterRemapAny::operator=(BlitterRemapAny&& o) noexcept
{
    // Moving onto itself would otherwise delete the buffer and then keep the dead pointer.
    if (this != &o)
    {
        delete[] buffer;
        twoStep = o.twoStep;
        first = o.first;
        second = o.second;
        buffer = o.buffer;
        capacity = o.capacity;
        intermediateBytes = o.intermediateBytes;
        o.buffer = nullptr;
        o.capacity = 0;
    }
    return *this;
}

// Grows the middle row on demand and never shrinks it, so an image's rows share one allocation.
// Old contents are not kept. Capacity counts pixels, not bytes, so intermediateBytes must be set
// before the first Blit and must not grow afterwards.
void BlitterRemapAny::EnsureBuffer(uint32_t pixels)
{
    if (capacity >= pixels)
        return;
    delete[] buffer;
    buffer = new uint8_t[size_t(intermediateBytes) * (size_t(pixels) + 1)];
    capacity = pixels;
}

// Runs one row through the kernel, or through both with the buffer between them. The caller must
// have checked IsValid, since the function pointers are called without a test.
void BlitterRemapAny::Blit(const InnerInfo* info)
{
    if (!twoStep)
    {
        first(info);
        return;
    }
    EnsureBuffer(info->width);
    // Works on a copy, which keeps the width for both steps and leaves the caller's InnerInfo
    // unchanged.
    InnerInfo step = *info;
    step.dest = buffer;
    first(&step);
    step.dest = info->dest;
    step.src = buffer;
    second(&step);
}

// Samples at the middle of each output pixel by starting half a step in. From 4 to 2 pixels the
// step is 2.0 and the start 1.0, so pixels 1 and 3 are read; from 2 to 4 the positions 0.25, 0.75,
// 1.25 and 1.75 read 0, 0, 1, 1. The destination size must not be 0.
ScaleSteps PointScaleSteps(int srcSize, int dstSize)
{
    // The shift is done in 64 bits, since a size of 65536 would already overflow 32.
    const uint32_t step = uint32_t((uint64_t(uint32_t(srcSize)) << 16) / uint32_t(dstSize));
    return {step >> 1, step};
}

// Uses two mappings, one for shrinking and one for the rest. Callers keep edges within
// kMaxScaledEdge, so the 32-bit shift loses nothing.
ScaleSteps BilinearScaleSteps(int srcSize, int dstSize)
{
    const uint32_t s = uint32_t(srcSize) << 16;
    if (dstSize < srcSize)
    {
        const uint32_t step = s / uint32_t(dstSize);
        // Lines up pixel centres: half a step less half a pixel. From 4 to 2 the start is 1.0 -
        // 0.5 = 0.5 and the step 2.0, so the outputs average pixels 0 and 1, then 2 and 3.
        return {(step >> 1) - 0x8000u, step};
    }
    // Lines up the first and last pixels instead: from 2 to 3 the step is 1.0 / 2 = 0.5, giving
    // positions 0, 0.5 and 1. The max keeps a destination of one pixel from dividing by zero.
    return {0, (s - 0x10000u) / uint32_t(std::max(dstSize - 1, 1))};
}

// Only a copy uses both formats. The scaling kernels work within one format, so `to` is ignored
// for them and callers convert separately.
InnerFunc GetIntegerBlitter(TextureFormat from, TextureFormat to, ImageReference::BlitMode mode)
{
    switch (mode)
    {
        case ImageReference::kBlitCopy:
            return detail::IntegerRemapKernel(detail::IntegerFormatIndex(from), detail::IntegerFormatIndex(to));
        case ImageReference::kBlitPointScale:
            // A point scale moves whole pixels, so it depends on their size alone; the bilinear
            // kernel has to know the channels and is chosen by format.
            return detail::IntegerPointKernel(from == kTexFormatI8 ? 1 : GetBytesFromTextureFormat(from));
        case ImageReference::kBlitBilinearScale:
            return detail::IntegerBilinearKernel(detail::IntegerFormatIndex(from));
        default:
            return nullptr;
    }
}

// Prefers a single pass: a direct kernel, then a byte remap, and only then two steps through
// ARGB32. Either step may come back null when a format has no kernel, so callers check IsValid
// before use.
BlitterRemapAny CreateRemapAnyBlitter(TextureFormat from, TextureFormat to)
{
    BlitterRemapAny blitter;
    if (InnerFunc direct = GetIntegerBlitter(from, to, ImageReference::kBlitCopy))
    {
        blitter.first = direct;
        return blitter;
    }
    if (InnerFunc bytes = detail::IntegerByteRemapKernel(detail::IntegerFormatIndex(from), detail::IntegerFormatIndex(to)))
    {
        blitter.first = bytes;  // the two steps' bytes in one
        return blitter;
    }
    blitter.twoStep = true;
    blitter.first = GetIntegerBlitter(from, kTexFormatARGB32, ImageReference::kBlitCopy);
    blitter.second = GetIntegerBlitter(kTexFormatARGB32, to, ImageReference::kBlitCopy);
    // The middle row is ARGB32, four bytes a pixel.
    blitter.intermediateBytes = 4;
    return blitter;
}

// Null means either a format outside the float tables or two equal formats.
InnerFunc GetFloatBlitter(TextureFormat from, TextureFormat to)
{
    return detail::FloatToFloatKernel(detail::FloatFormatIndex(from), detail::FloatFormatIndex(to));
}

// Converts the area both images share, starting at row 0 and column 0, and writes nothing if the
// blitter is not valid. The blitter is not const because its buffer may grow on the first row.
void BlitCopyWithBlitter(ImageReference& dst, const ImageReference& src, BlitterRemapAny& blitter)
{
    if (!blitter.IsValid())
        return;
    const int rows = std::min(src.GetHeight(), dst.GetHeight());
    InnerInfo info = {};
    info.width = uint32_t(std::min(src.GetWidth(), dst.GetWidth()));
    for (int y = 0; y < rows; ++y)
    {
        info.dest = dst.GetRowPtr(y);
        info.src = src.GetRowPtr(y);
        blitter.Blit(&info);
    }
}

// The float kernels read only ARGB32, so any other integer format is first brought to it.
void BlitIntegerToFloat(const ImageReference& src, ImageReference& dst)
{
    BlitterRemapAny blitter;
    InnerFunc toFloat = detail::IntegerToFloatKernel(detail::FloatFormatIndex(dst.GetFormat()));
    if (src.GetFormat() == kTexFormatARGB32)
        blitter.first = toFloat;
    else
    {
        blitter.twoStep = true;
        blitter.first = GetIntegerBlitter(src.GetFormat(), kTexFormatARGB32, ImageReference::kBlitCopy);
        blitter.second = toFloat;
        blitter.intermediateBytes = 4;
    }
    BlitCopyWithBlitter(dst, src, blitter);
}

// The mirror of BlitIntegerToFloat. Values pass through 8 bits a channel whatever the destination,
// so they are clamped to 0..1 and lose finer steps.
void BlitFloatToInteger(const ImageReference& src, ImageReference& dst)
{
    BlitterRemapAny blitter;
    InnerFunc toInteger = detail::FloatToIntegerKernel(detail::FloatFormatIndex(src.GetFormat()));
    if (dst.GetFormat() == kTexFormatARGB32)
        blitter.first = toInteger;
    else
    {
        blitter.twoStep = true;
        blitter.first = toInteger;
        blitter.second = GetIntegerBlitter(kTexFormatARGB32, dst.GetFormat(), ImageReference::kBlitCopy);
        blitter.intermediateBytes = 4;
    }
    BlitCopyWithBlitter(dst, src, blitter);
}

// Half images are not scaled: this only reports which rule was broken and leaves the destination
// alone.
void BlitBilinearHalf(const ImageReference& src, ImageReference& dst)
{
    ErrorString(src.GetFormat() == dst.GetFormat() ? kFloatOnlyRGBA : kFloatDifferentFormats);
}

void BlitBilinearFloat(const ImageReference& src, ImageReference& dst)
{
    if (src.GetFormat() != dst.GetFormat())
    {
        ErrorString(kFloatDifferentFormats);
        return;
    }
    if (GetBytesFromTextureFormat(src.GetFormat()) != 16)
    {
        ErrorString(kFloatOnlyRGBA);
        return;
    }
    if (src.GetWidth() > kMaxScaledEdge || src.GetHeight() > kMaxScaledEdge || dst.GetWidth() > kMaxScaledEdge ||
        dst.GetHeight() > kMaxScaledEdge)
        return;
    const ScaleSteps h = BilinearScaleSteps(src.GetWidth(), dst.GetWidth());
    const ScaleSteps v = BilinearScaleSteps(src.GetHeight(), dst.GetHeight());
    // Column clamp: the last pixel is its own right neighbour.
    const int last = src.GetWidth() - 1;
    // Turns the low 16 bits of a position into a weight: 0x8000 becomes 0.5.
    const float kFrac = 1.0f / 65536.0f;
    for (int y = 0; y < dst.GetHeight(); ++y)
    {
        const uint32_t pos = v.start + uint32_t(y) * v.step;
        const int r0 = std::min(int(pos >> 16), src.GetHeight() - 1);
        const int r1 = r0 + 1 < src.GetHeight() ? r0 + 1 : r0;
        const float ty = float(pos & 0xFFFF) * kFrac;
        const float* a = reinterpret_cast<const float*>(src.GetRowPtr(r0));
        const float* b = reinterpret_cast<const float*>(src.GetRowPtr(r1));
        float* out = reinterpret_cast<float*>(dst.GetRowPtr(y));
        uint32_t p = h.start;
        for (int i = 0; i < dst.GetWidth(); ++i, p += h.step)
        {
            const int x = std::min(int(p >> 16), last), xr = std::min(x + 1, last);
            const float tx = float(p & 0xFFFF) * kFrac;
            for (int c = 0; c < 4; ++c)
            {
                // Blends across in both rows first, then between the rows. Scaling 2 pixels to 3,
                // the middle output has position 0x8000, so x is 0, tx is 0.5 and the result is
                // the mean of both pixels.
                const float top = a[x * 4 + c] * (1.0f - tx) + a[xr * 4 + c] * tx;
                const float bottom = b[x * 4 + c] * (1.0f - tx) + b[xr * 4 + c] * tx;
                out[i * 4 + c] = top * (1.0f - ty) + bottom * ty;
            }
        }
    }
}

// Needs at least one half or float side. Scaling exists only between images of one float format,
// so a mixed pair is split into a conversion and a scale, with a temporary image between them.
void BlitImageFloat(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode)
{
    const bool scaling = IsScaling(src, dst, mode);
    const bool s = IsHalfOrFloat(src.GetFormat()), d = IsHalfOrFloat(dst.GetFormat());
    if (!s)
    {
        if (!scaling)
        {
            BlitIntegerToFloat(src, dst);
            return;
        }
        // The temporary has the source's size and the destination's format: conversion comes
        // first, so the scale sees two float images.
        Image temp(src.GetWidth(), src.GetHeight(), dst.GetFormat());
        BlitIntegerToFloat(src, temp);
        ScaleFloatImage(temp, dst);
        return;
    }
    if (!d)
    {
        if (!scaling)
        {
            BlitFloatToInteger(src, dst);
            return;
        }
        // A refused scale leaves the intermediate undefined: then the destination stays as it was.
        Image temp(dst.GetWidth(), dst.GetHeight(), src.GetFormat());
        if (ScaleFloatImage(src, temp))
            BlitFloatToInteger(temp, dst);
        return;
    }
    if (scaling)
    {
        ScaleFloatImage(src, dst);
        return;
    }
    // Must come before the kernel lookup, because GetFloatBlitter returns null for equal formats.
    if (src.GetFormat() == dst.GetFormat())
    {
        CopyRows(src, dst);
        return;
    }
    BlitterRemapAny blitter;
    if (InnerFunc direct = GetFloatBlitter(src.GetFormat(), dst.GetFormat()))
        blitter.first = direct;
    else
    {
        blitter.twoStep = true;
        // RGBAFloat holds all four channels at full precision; its pixels take 16 bytes, hence the
        // buffer size below.
        blitter.first = GetFloatBlitter(src.GetFormat(), kTexFormatRGBAFloat);
        blitter.second = GetFloatBlitter(kTexFormatRGBAFloat, dst.GetFormat());
        blitter.intermediateBytes = 16;
    }
    BlitCopyWithBlitter(dst, src, blitter);
}

void BlitImage(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode)
{
    GetPalMono();
    if (!HasPixels(src) || !HasPixels(dst))
        return;
    const bool formatDiffers = src.GetFormat() != dst.GetFormat();
    const bool scaling = IsScaling(src, dst, mode);
    // Also taken when sizes differ in kBlitCopy mode, where the common area is copied.
    if (!formatDiffers && !scaling)
    {
        CopyRows(src, dst);
        return;
    }
    // Applies to scaling alone: copies and conversions do not use 16.16 positions, so larger
    // images still pass through them.
    if (scaling && (src.GetWidth() > kMaxScaledEdge || src.GetHeight() > kMaxScaledEdge ||
                    dst.GetWidth() > kMaxScaledEdge || dst.GetHeight() > kMaxScaledEdge))
        return;
    if (IsHalfOrFloat(src.GetFormat()) || IsHalfOrFloat(dst.GetFormat()))
    {
        BlitImageFloat(src, dst, mode);
        return;
    }
    if (!scaling)
    {
        BlitterRemapAny blitter = CreateRemapAnyBlitter(src.GetFormat(), dst.GetFormat());
        BlitCopyWithBlitter(dst, src, blitter);
        return;
    }
    ScaleIntegerImage(src, dst, mode);
}

// Places the source with its first pixel at (x, y), which may be negative or beyond the
// destination, and copies the part that falls inside without scaling.
void BlitImage(const ImageReference& src, ImageReference& dst, int x, int y)
{
    // The edges are worked out in 64 bits so that a large x plus the width cannot overflow.
    const int64_t left = std::max<int64_t>(0, x), bottom = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(dst.GetWidth(), int64_t(x) + src.GetWidth());
    const int64_t top = std::min<int64_t>(dst.GetHeight(), int64_t(y) + src.GetHeight());
    // Nothing overlaps, so there is nothing to copy.
    if (right <= left || top <= bottom)
        return;
    const int w = int(right - left), h = int(top - bottom);
    ImageReference target = dst.ClipImage(int(left), int(bottom), w, h);
    // Skips what was cut off before the destination's edge. A source 10 wide at x = -3 in a
    // destination 8 wide gives left 0, right 7 and w 7, and reading starts at source column 3.
    const ImageReference source = src.ClipImage(int(left - x), int(bottom - y), w, h);
    BlitImage(source, target, ImageReference::kBlitCopy);
}
}
