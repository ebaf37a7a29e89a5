// Texture script API costs, each beside its anchor in the same run:
// - Texture2D.GetPixels32 of a 1280 x 720 texture from script code against memcpy of its
//   3.6 MB (BM_MemcpyOf1280x720Pixels): at most 2x; the same of 1024 x 1024 against memcpy of its
//   4 MB (BM_MemcpyOf1024x1024Pixels): at most 2x;
// - Texture2D.EncodeToJPG of the same texture against the engine's JPEG encoder over
//   libjpeg-turbo called directly on its pixels (BM_JpegEncoderDirect): at most 1.2x;
// - Texture2D.LoadImage of that JPEG against the decoder called directly (BM_JpegDecoderDirect):
//   at most 1.2x.
// One call per invocation: each call moves megabytes, so the invocation's cost is noise.

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "bindings/Benchmarks/BindingsBenchmarkRuntime.h"

namespace
{
// Script-side benchmarks look up a loop method by name, fill an invocation with a texture's
// wrapper and a repeat count, and hand it to RunScriptLoop; their direct counterparts time memcpy
// or the JPEG functions in the benchmark loop itself. Textures, JPEG bytes and copy buffers are
// made before timing starts. Both sides of a JPEG comparison build their input from the same
// BenchmarkTexture gradient, so they work on equal pixels. A missing script method ends a
// benchmark with an error rather than a figure.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Goes only to the direct encoder calls. The script loop is passed no quality, so the two encoder
// timings compare only while this equals the quality used on the script side.
constexpr int kQuality = 75;
constexpr int kSquareSide = 1024;

// The parameter count is part of the lookup, so it must match the script loop's signature. An
// unknown class gives an empty method, which callers test before building an invocation. The
// runtime is brought up first because the class lookup depends on it.
ScriptingMethod LoopMethod(const char* name, int parameters)
{
    EnsureBindingsBenchmarkRuntime();
    ScriptingClass* loops = scripting_class_from_fullname("TextureBenchmarks", "DerudTests", "TextureBenchmarkLoops");
    return loops != nullptr ? scripting_class_get_method_from_name(loops, name, parameters) : ScriptingMethod();
}

// A readable ARGB32 texture (1280 x 720 unless said) with a gradient, so the encoders see real
// detail.
struct BenchmarkTexture
{
    // Owned by this struct and destroyed with it. Pass the struct by reference, as EncodedJpeg
    // does: a copy would destroy the same texture a second time.
    Texture2D* texture = static_cast<Texture2D*>(Texture2D::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));

    explicit BenchmarkTexture(int width = kWidth, int height = kHeight)
    {
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        texture->InitTexture(width, height, kTexFormatARGB32, 0, 1, -1, 0);
        texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // The gradient is filled in R, G, B, A byte order, which is not the texture's own layout.
        // Going through an RGBA32 Image leaves the reordering to BlitImage.
        ImageReference level;
        texture->GetWriteImageReference(&level, 0, 0);
        Image gradient(width, height, kTexFormatRGBA32);
        uint8_t* pixels = gradient.GetImageData();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The casts to uint8_t wrap every 256 steps, giving repeated ramps with sharp
                // edges. At width 1280, pixel x = 300, y = 2 starts at byte (2 * 1280 + 300) * 4 =
                // 11440 and holds 44, 2, 46, 255.
                uint8_t* p = pixels + (size_t(y) * width + x) * 4;
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t(x + y);
                p[3] = 255;
            }
        level.BlitImage(gradient);
    }
    ~BenchmarkTexture() { DestroySingleObject(texture); }

    // The reference stands for the texture's own pixels, not a copy, so it must not be used after
    // the BenchmarkTexture is gone.
    ImageReference Level0() const
    {
        ImageReference level;
        texture->GetTextureData()->GetImageReference(&level, 0, 0);
        return level;
    }
};

// The bytes are copied out of the temporary allocation into a vector, so callers can keep them for
// the whole benchmark.
std::vector<uint8_t> EncodedJpeg(const BenchmarkTexture& source)
{
    dynamic_array<unsigned char> bytes(kMemTempAlloc);
    ConvertImageToJPGBuffer(source.Level0(), bytes, kQuality);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void BM_GetPixels32Of1280x720FromScript(benchmark::State& state)
{
    ScriptingMethod method = LoopMethod("GetPixels32Times", 2);
    if (!method)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    BenchmarkTexture source;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(source.texture));
    // This count and the last argument of RunScriptLoop must stay equal, or the reported cost per
    // call would be wrong.
    invocation.arguments.AddInt(1);
    RunScriptLoop(state, invocation, 1);
    // One call per iteration moves 1280 * 720 * 4 = 3686400 bytes. The product is taken in 64
    // bits, since 583 iterations already exceed a 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_GetPixels32Of1280x720FromScript)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOf1280x720Pixels(benchmark::State& state)
{
    // Both vectors are written while being constructed, so the first touch of their memory falls
    // outside the timed loop.
    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 7), to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        // Without this pair the compiler could see that the copy is never read and drop the
        // memcpy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpyOf1280x720Pixels)->Unit(benchmark::kMicrosecond);

void BM_GetPixels32Of1024x1024FromScript(benchmark::State& state)
{
    ScriptingMethod method = LoopMethod("GetPixels32Times", 2);
    if (!method)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    BenchmarkTexture source(kSquareSide, kSquareSide);
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(source.texture));
    invocation.arguments.AddInt(1);
    RunScriptLoop(state, invocation, 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * kSquareSide * kSquareSide * 4);
}
BENCHMARK(BM_GetPixels32Of1024x1024FromScript)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOf1024x1024Pixels(benchmark::State& state)
{
    // 1024 * 1024 * 4 = 4194304 bytes, the same amount the square script benchmark reports for
    // each iteration.
    std::vector<uint8_t> from(size_t(kSquareSide) * kSquareSide * 4, 7), to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpyOf1024x1024Pixels)->Unit(benchmark::kMicrosecond);

void BM_EncodeToJPGOf1280x720FromScript(benchmark::State& state)
{
    ScriptingMethod method = LoopMethod("EncodeToJPGTimes", 2);
    if (!method)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    BenchmarkTexture source;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(source.texture));
    invocation.arguments.AddInt(1);
    RunScriptLoop(state, invocation, 1);
}
BENCHMARK(BM_EncodeToJPGOf1280x720FromScript)->Unit(benchmark::kMillisecond);

void BM_JpegEncoderDirect(benchmark::State& state)
{
    BenchmarkTexture source;
    const ImageReference level = source.Level0();
    for (auto _ : state)
    {
        // Made inside the loop, so growing and freeing the output buffer is timed together with
        // the encoding.
        dynamic_array<unsigned char> bytes(kMemTempAlloc);
        ConvertImageToJPGBuffer(level, bytes, kQuality);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_JpegEncoderDirect)->Unit(benchmark::kMillisecond);

void BM_LoadImageOf1280x720JpegFromScript(benchmark::State& state)
{
    // Three parameters here: the texture, the JPEG bytes and the repeat count.
    ScriptingMethod method = LoopMethod("LoadImageTimes", 3);
    if (!method)
    {
        state.SkipWithError("probe loop not found");
        return;
    }
    BenchmarkTexture source;
    const std::vector<uint8_t> jpeg = EncodedJpeg(source);
    ScriptingArray* data = scripting_array_new(GetMonoManager().GetCommonClasses().byte, 1, jpeg.size());
    // Byte elements hold no object references, so a plain memcpy into the managed array needs no
    // write barrier.
    std::memcpy(scripting_array_element_ptr(data, 0, 1), jpeg.data(), jpeg.size());
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(source.texture));
    invocation.arguments.AddArray(data);
    invocation.arguments.AddInt(1);
    RunScriptLoop(state, invocation, 1);
}
BENCHMARK(BM_LoadImageOf1280x720JpegFromScript)->Unit(benchmark::kMillisecond);

void BM_JpegDecoderDirect(benchmark::State& state)
{
    // The texture serves only to produce the JPEG; encoding happens before the loop and is not
    // timed.
    BenchmarkTexture source;
    const std::vector<uint8_t> jpeg = EncodedJpeg(source);
    for (auto _ : state)
    {
        // A new Image for each iteration keeps the decoder from reusing the previous iteration's
        // pixel memory.
        Image decoded;
        DecodeImageFile(jpeg.data(), jpeg.size(), decoded);
        benchmark::DoNotOptimize(decoded.GetImageData());
    }
}
BENCHMARK(BM_JpegDecoderDirect)->Unit(benchmark::kMillisecond);
}
