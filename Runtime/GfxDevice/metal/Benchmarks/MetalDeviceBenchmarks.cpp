/*
 * Times frames of small quads on a 64 by 64 target. MetalScene holds the setup that the three
 * Metal runs share: it installs a shell and a device as process-wide globals and takes them down
 * again in its destructor. Those runs call BeginFrame, EncodeDraws and EndFrame in that order and
 * differ in when they commit, wait and stop the clock. The GLES run builds its own context,
 * program and buffers instead.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDrawHelper.h"
#include "Runtime/GfxDevice/metal/Tests/TestMetalShell.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/ScopedLogCapture.h"

// DrawBuffers with a cached pipeline: 2,000 small draws a frame through the Metal device on the
// layer (encoded, committed and replayed by the executor, waited for) against the same frame
// through the OpenGL ES device (finished with FinishRendering). Target: Metal within 2x of GLES.
// Further runs time frames as the engine runs them (the next frame encoded while the executor
// replays the last) and the Metal device's encoding alone, the commit and wait left out.
namespace
{
constexpr int kDraws = 2000;

struct MetalScene
{
    // The shell is installed before the device is created, because CreateMetalGfxDevice reads the
    // current shell. When the shell has no Metal device or creation fails, device stays null, and
    // a benchmark must test it before it uses the scene.
    MetalScene()
    {
        GetGraphicsCaps().Reset();
        TextureIdMap::Initialize();
        shell = std::make_unique<TestMetalShell>(64, 64);
        if (!shell->device)
            return;
        SetMetalShell(shell.get());
        ScopedLogCapture quiet;
        device.reset(CreateMetalGfxDevice());
        if (!device)
            return;
        SetGfxDevice(device.get());
        draw = std::make_unique<MetalDrawHelper>(*device);
        draw->SetQuad(-0.1f, -0.1f, 0.1f, 0.1f, 255, 0, 0);
    }
    // The helper goes first because it was built on the device. A command buffer still current is
    // then taken, committed and waited for, so none of its work is pending when the device and the
    // shell's surfaces are destroyed.
    ~MetalScene()
    {
        draw.reset();
        if (device)
        {
            metal::g_CurrentEncoder = nullptr;
            if (Ref<MTLCommandBuffer> last = metal::PrepareEndFrame())
            {
                last->commit();
                last->waitUntilCompleted();
            }
        }
        SetGfxDevice(nullptr);
        device.reset();
        SetMetalShell(nullptr);
        shell.reset();
        TextureIdMap::Uninitialize();
        GetGraphicsCaps().Reset();
    }
    // StartFrame moves the frame counter and targets the shell's surfaces. It has to come first:
    // the device's BeginFrame compares that counter with the last one it saw to decide whether to
    // fetch the back buffer again.
    void BeginFrame()
    {
        metal::StartFrame(&shell->color, &shell->depth);
        device->BeginFrame();
    }
    void EncodeDraws()
    {
        for (int i = 0; i < kDraws; ++i)
        {
            draw->SetShaders();
            draw->Draw();
        }
    }
    // PresentFrame finishes the current pass before PrepareEndFrame takes the command buffer away,
    // so the returned buffer holds the whole frame. The caller has to commit it.
    Ref<MTLCommandBuffer> EndFrame()
    {
        device->EndFrame();
        device->PresentFrame();
        return metal::PrepareEndFrame();
    }
    // Members are destroyed in reverse order, so the helper would go before the device and the
    // device before the shell even without the explicit resets.
    std::unique_ptr<TestMetalShell> shell;
    std::unique_ptr<GfxDeviceMetal> device;
    std::unique_ptr<MetalDrawHelper> draw;
};

void BM_DrawBuffers_MetalCachedPipeline(benchmark::State& state)
{
    MetalScene s;
    if (!s.device)
        return state.SkipWithError("no Metal layer device (EGL surfaceless platform missing)");
    for (auto _ : state)
    {
        s.BeginFrame();
        s.EncodeDraws();
        Ref<MTLCommandBuffer> buffer = s.EndFrame();
        buffer->commit();
        buffer->waitUntilCompleted();
    }
    // The draws share their programs, state and target, so one pipeline is expected. Another count
    // means the run did not measure the cached case.
    if (s.device->PipelineCount() != 1)
        state.SkipWithError("the pipeline was not cached");
    state.SetItemsProcessed(state.iterations() * kDraws);
}
// Wall time is measured because the executor's replay would not show in the CPU time of the
// benchmark thread.
BENCHMARK(BM_DrawBuffers_MetalCachedPipeline)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the engine runs frames: a frame is committed and the next encoded while the executor
// replays it; only the frame before the previous one is waited for.
void BM_DrawBuffers_MetalCachedPipelinePipelined(benchmark::State& state)
{
    MetalScene s;
    if (!s.device)
        return state.SkipWithError("no Metal layer device (EGL surfaceless platform missing)");
    Ref<MTLCommandBuffer> previous;
    for (auto _ : state)
    {
        s.BeginFrame();
        s.EncodeDraws();
        Ref<MTLCommandBuffer> buffer = s.EndFrame();
        buffer->commit();
        // Frame n is committed before frame n - 1 is waited for, so at most one frame is in flight
        // when the next encoding starts.
        if (previous)
            previous->waitUntilCompleted();
        previous = buffer;
    }
    // The last committed frame is still pending here and must finish before the scene is
    // destroyed.
    if (previous)
        previous->waitUntilCompleted();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DrawBuffers_MetalCachedPipelinePipelined)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawBuffers_MetalEncodingOnly(benchmark::State& state)
{
    MetalScene s;
    if (!s.device)
        return state.SkipWithError("no Metal layer device (EGL surfaceless platform missing)");
    for (auto _ : state)
    {
        s.BeginFrame();
        s.EncodeDraws();
        // The frame is still completed, off the clock, so the executor does not compete with the
        // encoding of the next iteration.
        state.PauseTiming();
        Ref<MTLCommandBuffer> buffer = s.EndFrame();
        buffer->commit();
        buffer->waitUntilCompleted();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DrawBuffers_MetalEncodingOnly)->Unit(benchmark::kMillisecond);

// One source holds both stages, chosen by the VERTEX and FRAGMENT macros, so a single GpuProgram
// serves the draw.
const char* const kGLESProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Tint;
out lowp vec4 xlv_COLOR;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor * _Tint; }
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 xlv_COLOR;
out vec4 c;
void main() { c = xlv_COLOR; }
#endif
)";

void BM_DrawBuffers_GLES(benchmark::State& state)
{
    GetGraphicsCaps().Reset();
    std::unique_ptr<GLContextBackend> backend(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
    if (!backend)
        return state.SkipWithError("no headless context");
    SetGLContextBackend(backend.get());
    DerudSetupGLContexts(backend.get());
    GfxDeviceGLES::SetHeadlessFramebufferSize(64, 64);
    std::unique_ptr<GfxDeviceGLES> device;
    {
        ScopedLogCapture quiet;
        device.reset(static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES3x)));
    }
    if (device)
    {
        SetGfxDevice(device.get());
        CreateGpuProgramOutput output;
        GpuProgram* program = device->CreateGpuProgram(kShaderGpuProgramGLES3, kGLESProgram, output);
        std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
        const ChannelAssigns channels = *output.GetChannelAssigns();
        dynamic_array<uint8_t> values;
        // The parameter bytes are built once, outside the timed loop, and reused by each draw.
        params->PrepareValues(nullptr, nullptr, values, 0, nullptr, nullptr);
        struct Vertex
        {
            float x, y, z;
            uint8_t r, g, b, a;
        };
        const Vertex v[4] = {{-0.1f, -0.1f, 0.5f, 255, 0, 0, 255}, {0.1f, -0.1f, 0.5f, 255, 0, 0, 255},
                             {0.1f, 0.1f, 0.5f, 255, 0, 0, 255}, {-0.1f, 0.1f, 0.5f, 255, 0, 0, 255}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        GfxBuffer* vb = device->CreateVertexBuffer();
        GfxBuffer* ib = device->CreateIndexBuffer();
        device->UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(v), v, 0);
        device->UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
        VertexChannelsInfo info;
        // The offsets follow Vertex: three floats fill bytes 0 to 11, so the colour starts at byte
        // 12 and the stride is 16.
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        info.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        VertexDeclaration* declaration = device->GetVertexDeclaration(info);
        VertexStreamSource stream{vb, sizeof(Vertex)};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        for (auto _ : state)
        {
            device->BeginFrame();
            for (int i = 0; i < kDraws; ++i)
            {
                GpuProgram* programs[kShaderTypeCount] = {};
                const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
                const uint8_t* buffers[kShaderTypeCount] = {};
                programs[kShaderVertex] = program;
                stageParams[kShaderVertex] = params.get();
                buffers[kShaderVertex] = values.data();
                device->SetShadersThreadable(programs, stageParams, buffers);
                device->DrawBuffers(ib, &stream, 1, &range, 1, declaration, channels);
            }
            device->EndFrame();
            device->FinishRendering();
        }
        state.SetItemsProcessed(state.iterations() * kDraws);
        // The buffers and the program came from the device, so they are given back while it still
        // exists.
        device->DeleteBuffer(vb);
        device->DeleteBuffer(ib);
        device->DestroyGpuProgram(program);
    }
    else
        state.SkipWithError("no GLES device");
    SetGfxDevice(nullptr);
    // The device is destroyed before the contexts it was created on, and the backend object goes
    // after it has stopped being the current one.
    device.reset();
    DerudTeardownGLContexts();
    SetGLContextBackend(nullptr);
    backend.reset();
    GetGraphicsCaps().Reset();
}
BENCHMARK(BM_DrawBuffers_GLES)->Unit(benchmark::kMillisecond)->UseRealTime();
}
