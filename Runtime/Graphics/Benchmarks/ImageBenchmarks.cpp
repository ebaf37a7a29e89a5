// Image codecs and blitters against their anchors, each pair in the same run:
//   JPEG and PNG encode/decode of 1280 x 720: ours vs direct libjpeg-turbo / libpng calls
//   (expected within 1.1x: ours adds only the row flip and the chunked output);
//   ARGB32 and RGB24 to RGBA32 on 2048 x 2048 vs memcpy of the source bytes (at least 0.3x of
//   its bandwidth);
//   bilinear halving of 2048 x 2048 RGBA32 vs stbir_resize (reached through HighQualityScale,
//   which is exactly one stbir_resize call; ours is expected no slower).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Tests/ImageCodecTestSupport.h"

namespace
{
const int kWidth = 1280, kHeight = 720;

// Built on the first call and shared from then on, so both sides of each codec pair work on the
// same pixels.
const std::vector<uint8_t>& Scene()
{
    static const std::vector<uint8_t> scene = codectest::Scene(kWidth, kHeight);
    return scene;
}

Image SceneImage()
{
    Image image(kWidth, kHeight, kTexFormatRGB24);
    // One block copy, which relies on image rows of exactly 1280 * 3 = 3840 bytes without padding.
    std::memcpy(image.GetImageData(), Scene().data(), Scene().size());
    return image;
}

void BM_JpegEncode_Engine(benchmark::State& state)
{
    const Image image = SceneImage();
    for (auto _ : state)
    {
        // A new buffer for each iteration keeps its growth inside the measured time; a reused one
        // could skip that cost after the first round.
        dynamic_array<unsigned char> out;
        benchmark::DoNotOptimize(ConvertImageToJPGBuffer(image, out, 75));
    }
    // One item is one whole image, so the reported rate is images per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JpegEncode_Engine)->Unit(benchmark::kMillisecond);

// Quality 75 and RGB input must stay equal to the engine's side, or the ratio would compare
// different amounts of work.
void BM_JpegEncode_LibjpegAnchor(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(codectest::WriteJpeg(kWidth, kHeight, Scene(), 3, JCS_RGB, 75));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JpegEncode_LibjpegAnchor)->Unit(benchmark::kMillisecond);

// Both JPEG decoders read this one file, written by the library directly, so a change in the
// engine's encoder does not alter the decoding input.
const std::vector<uint8_t>& SceneJpeg()
{
    static const std::vector<uint8_t> file = codectest::WriteJpeg(kWidth, kHeight, Scene(), 3, JCS_RGB, 75);
    return file;
}

void BM_JpegDecode_Engine(benchmark::State& state)
{
    // The target outlives the loop here, and the picture of the anchor does too, so both decoders
    // write repeatedly into an existing object.
    Image out;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeImageFile(SceneJpeg().data(), SceneJpeg().size(), out));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JpegDecode_Engine)->Unit(benchmark::kMillisecond);

void BM_JpegDecode_LibjpegAnchor(benchmark::State& state)
{
    codectest::Picture picture;
    for (auto _ : state)
        benchmark::DoNotOptimize(codectest::ReadJpeg(SceneJpeg(), picture));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JpegDecode_LibjpegAnchor)->Unit(benchmark::kMillisecond);

void BM_PngEncode_Engine(benchmark::State& state)
{
    const Image image = SceneImage();
    for (auto _ : state)
    {
        dynamic_array<unsigned char> out;
        benchmark::DoNotOptimize(ConvertImageToPNGBuffer(image, out));
    }
}
BENCHMARK(BM_PngEncode_Engine)->Unit(benchmark::kMillisecond);

// The same settings as the engine's encoder (zlib level 1, no interlace), straight libpng.
std::vector<uint8_t> DirectPng(const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> out;
    out.reserve(4096);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. Both pointers were set before this point and do
    // not change until they are destroyed, so they are still valid for the cleanup.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return out;
    }
    // libpng hands `&out` back to the callback with each piece of output, so the vector must stay
    // in place until png_write_end is done.
    png_set_write_fn(png, &out, &codectest::AppendBytes, nullptr);
    png_set_compression_level(png, 1);
    // Has to come before png_write_info, which writes this header out.
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go out in memory order without a flip; row 719 starts at byte 719 * 3840 = 2760960. The
    // cast only drops const for the parameter type, as libpng filters a copy of the row.
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.data() + size_t(y) * kWidth * 3));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BM_PngEncode_LibpngAnchor(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectPng(Scene()));
}
BENCHMARK(BM_PngEncode_LibpngAnchor)->Unit(benchmark::kMillisecond);

// Input for both PNG decoders, made without the engine's encoder for the same reason as the JPEG
// file.
const std::vector<uint8_t>& ScenePng()
{
    static const std::vector<uint8_t> file = DirectPng(Scene());
    return file;
}

void BM_PngDecode_Engine(benchmark::State& state)
{
    Image out;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeImageFile(ScenePng().data(), ScenePng().size(), out));
}
BENCHMARK(BM_PngDecode_Engine)->Unit(benchmark::kMillisecond);

void BM_PngDecode_LibpngAnchor(benchmark::State& state)
{
    codectest::Picture picture;
    for (auto _ : state)
        benchmark::DoNotOptimize(codectest::ReadPng(ScenePng(), picture));
}
BENCHMARK(BM_PngDecode_LibpngAnchor)->Unit(benchmark::kMillisecond);

// ---- conversions against memcpy

const int kConvertEdge = 2048;

// Shared body of the conversion benchmarks: the source format varies, the target is RGBA32 in
// both.
void Convert(benchmark::State& state, TextureFormat from)
{
    Image src(kConvertEdge, kConvertEdge, from), dst(kConvertEdge, kConvertEdge, kTexFormatRGBA32);
    std::memset(src.GetImageData(), 0x5A, size_t(src.GetRowBytes()) * kConvertEdge);
    for (auto _ : state)
    {
        dst.BlitImage(src, ImageReference::kBlitCopy);
        // Makes the compiler treat the written pixels as observed, so it cannot drop the work of
        // an iteration.
        benchmark::ClobberMemory();
    }
    // Counts source bytes, not written ones. With tight rows an RGB24 pass counts 2048 * 2048 * 3
    // = 12582912 bytes, although it produces 16777216.
    state.SetBytesProcessed(int64_t(state.iterations()) * src.GetRowBytes() * kConvertEdge);
}

void BM_ConvertARGB32ToRGBA32(benchmark::State& state) { Convert(state, kTexFormatARGB32); }
BENCHMARK(BM_ConvertARGB32ToRGBA32)->Unit(benchmark::kMillisecond);
void BM_ConvertRGB24ToRGBA32(benchmark::State& state) { Convert(state, kTexFormatRGB24); }
BENCHMARK(BM_ConvertRGB24ToRGBA32)->Unit(benchmark::kMillisecond);

void BM_ConvertMemcpyAnchor(benchmark::State& state)
{
    // 16777216 bytes, the size of a tightly packed ARGB32 source. RGB24 reads less per pass, so
    // compare it by bandwidth and not by time.
    const size_t bytes = size_t(kConvertEdge) * kConvertEdge * 4;
    // Both vectors are written when they are made, which keeps the cost of first touching their
    // memory out of the loop.
    std::vector<uint8_t> src(bytes, 0x5A), dst(bytes);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ConvertMemcpyAnchor)->Unit(benchmark::kMillisecond);

// ---- halving

void Halve(benchmark::State& state, ImageReference::BlitMode mode)
{
    Image src(kConvertEdge, kConvertEdge, kTexFormatRGBA32), dst(kConvertEdge / 2, kConvertEdge / 2, kTexFormatRGBA32);
    // Neighbouring bytes differ along and across rows, so the filter does not see a flat image.
    // The cast keeps the low 8 bits: i = 300 and y = 1 give 301, stored as 45.
    for (int y = 0; y < kConvertEdge; ++y)
        for (int i = 0; i < src.GetRowBytes(); ++i)
            src.GetRowPtr(y)[i] = uint8_t(i ^ y);
    for (auto _ : state)
    {
        dst.BlitImage(src, ImageReference::kLinear, mode);
        benchmark::ClobberMemory();
    }
}

void BM_BilinearHalving(benchmark::State& state) { Halve(state, ImageReference::kBlitBilinearScale); }
BENCHMARK(BM_BilinearHalving)->Unit(benchmark::kMillisecond);
void BM_BilinearHalving_StbirResizeAnchor(benchmark::State& state) { Halve(state, ImageReference::kBlitHighQualityScale); }
BENCHMARK(BM_BilinearHalving_StbirResizeAnchor)->Unit(benchmark::kMillisecond);
}
