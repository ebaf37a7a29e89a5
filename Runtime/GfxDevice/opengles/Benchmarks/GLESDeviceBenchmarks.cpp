/*
 * Times three kinds of device work (texture upload, screenshot read-back and buffer writes), each
 * next to a plain GL loop that moves the same number of bytes. Each benchmark builds its own
 * Headless context and device, gives up with an error when no device came up, allocates its data
 * outside the timed loop and reports bytes processed. The plain loops borrow the device's own
 * ApiGLES, so both halves of a pair call GL through the same table. Those that bind GL objects of
 * their own call InvalidateState before the device is torn down.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/ScopedLogCapture.h"

// The device against plain GL doing the same work, in the same run (anchors). Targets: upload
// within 1 / 0.9 of glTexImage2D, screenshot within 1 / 0.95 of glReadPixels, buffer writes
// within 1 / 0.8 of memcpy into a glMapBufferRange mapping.
namespace
{
// Holds the context backend and the device for the length of one benchmark. When no backend can be
// made the constructor returns early and device stays null, so test device before anything else.
struct Headless
{
    Headless(int width, int height)
    {
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return;
        SetGLContextBackend(backend.get());
        DerudSetupGLContexts(backend.get());
        GfxDeviceGLES::SetHeadlessFramebufferSize(width, height);
        // Lives to the end of the constructor, so it covers the device's creation and not the
        // timed work.
        ScopedLogCapture quiet;
        device.reset(static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES3x)));
        SetGfxDevice(device.get());
    }
    ~Headless()
    {
        // The global pointer is cleared first so that nothing can reach a device that is being
        // destroyed. The device then goes while its contexts still exist, and the backend is
        // unregistered last.
        SetGfxDevice(nullptr);
        device.reset();
        DerudTeardownGLContexts();
        SetGLContextBackend(nullptr);
    }
    std::unique_ptr<GLContextBackend> backend;
    std::unique_ptr<GfxDeviceGLES> device;
};

void BM_UploadRGBA32_2048_Device(benchmark::State& state)
{
    Headless h(16, 16);
    if (!h.device)
        return state.SkipWithError("no headless context");
    // 2048 * 2048 * 4 = 16,777,216 bytes per upload. The fill touches the pages before timing
    // starts.
    std::vector<uint8_t> pixels(2048 * 2048 * 4, 0x7F);
    const TextureID id = GfxDevice::CreateTextureID();
    for (auto _ : state)
    {
        h.device->UploadTexture2D(id, kTexDim2D, pixels.data(), static_cast<int>(pixels.size()), 2048, 2048, kTexFormatRGBA32, 1,
                                  0, 0, kTexColorSpaceLinear);
        // GL may queue an upload and return at once. Waiting in each iteration counts the driver's
        // work too, as glFinish does in the plain loop.
        h.device->FinishRendering();
    }
    h.device->DeleteTexture(id);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_UploadRGBA32_2048_Device)->Unit(benchmark::kMillisecond);

void BM_UploadRGBA32_2048_glTexImage2D(benchmark::State& state)
{
    Headless h(16, 16);
    if (!h.device)
        return state.SkipWithError("no headless context");
    ApiGLES& gl = h.device->GetApi();
    std::vector<uint8_t> pixels(2048 * 2048 * 4, 0x7F);
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    for (auto _ : state)
    {
        // Respecifies level 0 in full each time. A row is 2048 * 4 = 8192 bytes, a multiple of
        // every unpack alignment GL allows, so no row padding comes into play.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2048, 2048, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glFinish();
    }
    gl.glDeleteTextures(1, &texture);
    // The texture was bound and deleted without the device knowing, so its record of GL state must
    // not be relied on afterwards.
    h.device->InvalidateState();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_UploadRGBA32_2048_glTexImage2D)->Unit(benchmark::kMillisecond);

void BM_Screenshot_1080p_Device(benchmark::State& state)
{
    // The framebuffer has the size of the captured rectangle, so the read covers it exactly: 1920
    // * 1080 * 4 = 8,294,400 bytes.
    Headless h(1920, 1080);
    if (!h.device)
        return state.SkipWithError("no headless context");
    std::vector<uint8_t> pixels(1920 * 1080 * 4);
    for (auto _ : state)
        h.device->CaptureScreenshot(0, 0, 1920, 1080, pixels.data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_Screenshot_1080p_Device)->Unit(benchmark::kMillisecond);

void BM_Screenshot_1080p_glReadPixels(benchmark::State& state)
{
    Headless h(1920, 1080);
    if (!h.device)
        return state.SkipWithError("no headless context");
    std::vector<uint8_t> pixels(1920 * 1080 * 4);
    ApiGLES& gl = h.device->GetApi();
    // No glFinish is needed: with client memory as the target, glReadPixels returns only once the
    // pixels have been written there.
    for (auto _ : state)
        gl.glReadPixels(0, 0, 1920, 1080, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_Screenshot_1080p_glReadPixels)->Unit(benchmark::kMillisecond);

constexpr size_t kFrameBytes = 4u << 20;

void BM_BufferWrite_4MiB_Device(benchmark::State& state)
{
    Headless h(16, 16);
    if (!h.device)
        return state.SkipWithError("no headless context");
    std::vector<uint8_t> source(kFrameBytes, 0x3C);
    GfxBuffer* buffer = h.device->CreateVertexBuffer();
    // A null source with a full size gives the buffer its 4,194,304 bytes of storage before
    // timing, so the loop measures writes alone.
    h.device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, kFrameBytes, nullptr, 0);
    for (auto _ : state)
    {
        // p may be written only until EndBufferWrite, which is told how many bytes were filled,
        // here the whole range.
        void* p = h.device->BeginBufferWrite(buffer, 0, kFrameBytes);
        std::memcpy(p, source.data(), kFrameBytes);
        h.device->EndBufferWrite(buffer, kFrameBytes);
        h.device->FinishRendering();
    }
    h.device->DeleteBuffer(buffer);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(BM_BufferWrite_4MiB_Device)->Unit(benchmark::kMillisecond);

void BM_BufferWrite_4MiB_MapBufferRange(benchmark::State& state)
{
    Headless h(16, 16);
    if (!h.device)
        return state.SkipWithError("no headless context");
    ApiGLES& gl = h.device->GetApi();
    std::vector<uint8_t> source(kFrameBytes, 0x3C);
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, kFrameBytes, nullptr, GL_DYNAMIC_DRAW);
    for (auto _ : state)
    {
        // The invalidate bit tells the driver that the old contents are not needed, so it need not
        // preserve them. That holds because the memcpy rewrites the whole range.
        void* p = gl.glMapBufferRange(GL_ARRAY_BUFFER, 0, kFrameBytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
        std::memcpy(p, source.data(), kFrameBytes);
        // A mapped buffer cannot be mapped again, so the next iteration depends on this call.
        gl.glUnmapBuffer(GL_ARRAY_BUFFER);
        gl.glFinish();
    }
    gl.glDeleteBuffers(1, &buffer);
    h.device->InvalidateState();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(BM_BufferWrite_4MiB_MapBufferRange)->Unit(benchmark::kMillisecond);
}
