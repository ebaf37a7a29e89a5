/*
 * Times the same work done directly and through the threaded client, so that the cost of
 * recording, streaming and waiting shows as a difference. Each threaded case builds a Threaded
 * fixture, which installs a null device as the real one and makes the client current until the
 * fixture is destroyed. No GL runs, so the numbers cover the client, the ring and the worker.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Threads/Semaphore.h"

// The threaded device against what it replaces: a draw recorded by the client against the same
// draw called directly; a 64 MB texture upload streamed through the ring against memcpy of the
// same bytes; a blocking call answered by the worker against a bare semaphore ping-pong.

namespace
{
GfxDevice* MakeNull(GfxDeviceRenderer) { return new NullGfxDevice(); }

struct Threaded
{
    Threaded()
    {
        // The factory has to be installed before the client is created, since that is when the
        // real device gets made.
        SetGLESGfxDeviceFactory(&MakeNull);
        client.reset(static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES3x, kGfxDeviceThreaded)));
        SetGfxDevice(client.get());
    }
    ~Threaded()
    {
        // The global pointer is cleared before the client dies, so it does not name a destroyed
        // device in between.
        SetGfxDevice(nullptr);
        client.reset();
        SetGLESGfxDeviceFactory(nullptr);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
    std::unique_ptr<GfxDeviceClient> client;
};

struct DrawSetup
{
    explicit DrawSetup(GfxDevice& dev) : device(dev)
    {
        static const float quad[12] = {};
        vb = dev.CreateVertexBuffer();
        dev.UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(quad), quad, 0);
        decl = dev.GetVertexDeclaration(VertexChannelsInfo());
        range.vertexCount = 4;
        range.indexCount = 6;
        stream = VertexStreamSource{vb, 12};
    }
    // The buffer is deleted through the stored device, so a DrawSetup must be declared after its
    // device and thus be destroyed before it.
    ~DrawSetup() { device.DeleteBuffer(vb); }
    void Draw() { device.DrawBuffers(nullptr, &stream, 1, &range, 1, decl, assigns); }

    GfxDevice& device;
    GfxBuffer* vb;
    VertexDeclaration* decl;
    VertexStreamSource stream;
    DrawBuffersRange range;
    ChannelAssigns assigns;
};
}

static void BM_DrawDirect(benchmark::State& state)
{
    NullGfxDevice device;
    DrawSetup draw(device);
    for (auto _ : state)
        draw.Draw();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawDirect);

static void BM_DrawThroughThreadedClient(benchmark::State& state)
{
    Threaded threaded;
    DrawSetup draw(*threaded.client);
    for (auto _ : state)
        draw.Draw();
    // The loop times recording; this lets the worker drain the remaining draws outside the timed
    // part.
    threaded.client->FinishRendering();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawThroughThreadedClient);

static constexpr size_t kUploadBytes = 64u << 20;

static void BM_Memcpy64MB(benchmark::State& state)
{
    std::vector<uint8_t> src(kUploadBytes, 1), dst(kUploadBytes);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), kUploadBytes);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kUploadBytes);
}
BENCHMARK(BM_Memcpy64MB)->Unit(benchmark::kMillisecond);

static void BM_Upload64MBThroughRing(benchmark::State& state)
{
    Threaded threaded;
    std::vector<uint8_t> pixels(kUploadBytes, 1);
    const TextureID id = GfxDevice::CreateTextureID();
    for (auto _ : state)
    {
        // 4096 * 4096 * 4 bytes = 67108864 = 64 << 20, so the size matches the picture. Upload
        // flags of 0 make the client copy the pixels instead of passing their pointer.
        threaded.client->UploadTexture2D(id, kTexDim2D, pixels.data(), int(kUploadBytes), 4096, 4096, kTexFormatRGBA32, 1, 0, 0,
                                         kTexColorSpaceLinear);
        threaded.client->FinishRendering();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kUploadBytes);
}
BENCHMARK(BM_Upload64MBThroughRing)->Unit(benchmark::kMillisecond);

static void BM_SemaphorePingPong(benchmark::State& state)
{
    Semaphore ping, pong;
    std::atomic<bool> quit{false};
    std::thread other([&] {
        for (;;)
        {
            ping.WaitForSignal();
            if (quit.load())
                return;
            pong.Signal();
        }
    });
    for (auto _ : state)
    {
        ping.Signal();
        pong.WaitForSignal();
    }
    // The flag is set before the last ping, so the thread wakes, sees it and returns. The other
    // order could leave it waiting for a ping that does not come.
    quit.store(true);
    ping.Signal();
    other.join();
}
BENCHMARK(BM_SemaphorePingPong);

static void BM_BlockingRoundTrip(benchmark::State& state)
{
    Threaded threaded;
    for (auto _ : state)
        threaded.client->FinishRendering();
}
BENCHMARK(BM_BlockingRoundTrip);
