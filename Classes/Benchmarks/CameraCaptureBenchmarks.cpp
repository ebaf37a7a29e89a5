// The camera road's two copies, each against its anchor in the same run:
//   BM_CameraReadToMemory_1280x720     vs BM_Anchor_Memcpy_1280x720           (at most 1.3x)
//   BM_CameraFrameToTexture_1280x720   vs BM_Anchor_TexSubImage2D_1280x720    (at most 1.2x)
// The read-back turns the frame bottom row first one row at a time; the texture cache uploads a
// frame into a texture given back and flushed the frame before, as each camera frame does.
// On the EGL surfaceless platform (llvmpipe), the OpenGL ES device made by the shell's start-up.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Classes/Benchmarks/BenchmarkShell.h"
#include "Classes/Derud/CVTextureCache.h"
#include "Classes/Derud/CameraCapture.h"
#include "Host/Camera/FileCamera.h"
#include "Runtime/Video/WebCamTexture.h"

namespace
{
constexpr int kWidth = 1280, kHeight = 720;
constexpr size_t kBytes = size_t(kWidth) * kHeight * 4;

host::CameraFramePtr SceneFrame()
{
    auto frame = std::make_shared<host::CameraFrame>();
    frame->width = kWidth;
    frame->height = kHeight;
    frame->bytesPerRow = size_t(kWidth) * 4;
    host::DrawFileCameraScene(0, kWidth, kHeight, frame->bgra);
    return frame;
}

void BM_CameraReadToMemory_1280x720(benchmark::State& state)
{
    host::RunLoop::Main().Reset();
    host::FileCameraBackend cameras;
    host::SetCameraBackend(&cameras);
    WebCamCaptureState capture;
    void* handle = DerudInitCameraCapture(0, kWidth, kHeight, 0, &capture);
    DerudStartCameraCapture(handle);
    cameras.Tick();
    host::RunLoop::Main().RunOnce();
    std::vector<uint8_t> out(kBytes);
    int w = 0, h = 0;
    DerudCameraCaptureExtents(handle, &w, &h);
    if (w != kWidth || h != kHeight)
        state.SkipWithError("the file camera delivered no 1280 x 720 frame");
    for (auto _ : state)
    {
        DerudCameraCaptureReadToMemory(handle, out.data(), kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
    DerudStopCameraCapture(handle);
    host::SetCameraBackend(nullptr);
    host::RunLoop::Main().Reset();
}
BENCHMARK(BM_CameraReadToMemory_1280x720)->Unit(benchmark::kMicrosecond);

void BM_Anchor_Memcpy_1280x720(benchmark::State& state)
{
    const host::CameraFramePtr frame = SceneFrame();
    std::vector<uint8_t> out(kBytes);
    for (auto _ : state)
    {
        std::memcpy(out.data(), frame->bgra.data(), kBytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Anchor_Memcpy_1280x720)->Unit(benchmark::kMicrosecond);

void BM_CameraFrameToTexture_1280x720(benchmark::State& state)
{
    BenchmarkShell& shell = GetBenchmarkShell();
    if (!shell.ok)
        return state.SkipWithError("no EGL surfaceless context");
    EAGLContextSetCurrentAutoRestore autorestore(shell.Main());
    const host::CameraFramePtr frame = SceneFrame();
    void* cache = CreateCVTextureCache();
    void* texture = nullptr;
    for (auto _ : state)
    {
        if (texture)
        {
            ReleaseCVTextureCacheTexture(texture);
            FlushCVTextureCache(cache);
        }
        texture = CreateTextureFromCVTextureCache(cache, frame, kWidth, kHeight);
        gGL->glFinish();
    }
    ReleaseCVTextureCacheTexture(texture);
    ReleaseCVTextureCache(cache);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_CameraFrameToTexture_1280x720)->Unit(benchmark::kMicrosecond);

void BM_Anchor_TexSubImage2D_1280x720(benchmark::State& state)
{
    BenchmarkShell& shell = GetBenchmarkShell();
    if (!shell.ok)
        return state.SkipWithError("no EGL surfaceless context");
    EAGLContextSetCurrentAutoRestore autorestore(shell.Main());
    const host::CameraFramePtr frame = SceneFrame();
    GLuint name = 0;
    gGL->glGenTextures(1, &name);
    gGL->glBindTexture(GL_TEXTURE_2D, name);
    gGL->glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, kWidth, kHeight, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, frame->bgra.data());
    for (auto _ : state)
    {
        gGL->glBindTexture(GL_TEXTURE_2D, name);
        gGL->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA_EXT, GL_UNSIGNED_BYTE, frame->bgra.data());
        gGL->glFinish();
    }
    gGL->glDeleteTextures(1, &name);
    shell.engine.device->InvalidateState();  // the raw calls went around the device's state cache
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Anchor_TexSubImage2D_1280x720)->Unit(benchmark::kMicrosecond);
}
