// Warming up a collection of 8 variants on the OpenGL ES device over llvmpipe, per variant,
// against the device's own build of the same programs (target: the warm-up's overhead within
// 10%). llvmpipe finishes a program at its first draw (it generates the machine code for the
// draw's state then), so the anchor builds each variant's vertex and fragment programs with
// CreateGpuProgram and draws them once, bare, through the device; the build without the draw is
// reported beside them. The driver's shader cache is off, so each build is a real one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/Variants/ShaderVariantCollection.h"
#include "Runtime/Shaders/Variants/Tests/WarmupTestShader.h"

namespace
{
// Counts the keyword variants only, and also turns iterations into items, so the reported rate is
// per variant.
constexpr int kVariants = 8;

// Entry 0 is the plain variant with no keyword; entries 1 to 8 pair WARM_BENCH_0 to WARM_BENCH_7
// with colours that start 0.1 to 0.8. The colours differ so that no two variants ask for the same
// program text. Callers loop from index 1 and so skip the plain one.
std::vector<warmuptest::Variant> Variants()
{
    std::vector<warmuptest::Variant> out{{"", "0.0, 0.0, 0.0, 1.0"}};
    for (int i = 0; i < kVariants; ++i)
        out.push_back({"WARM_BENCH_" + std::to_string(i), "0." + std::to_string(i + 1) + ", 0.5, 0.25, 1.0"});
    return out;
}

// The order here matters: backend, contexts, device, object model, then the parser's settings.
// Where the constructor stops early, `device` stays null, and the benchmarks test just that
// pointer.
struct Scene
{
    Scene()
    {
        // Set before the backend exists, because the driver reads this variable while it starts
        // up.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        // Each benchmark makes its own Scene, but a function-local static runs its initializer
        // once per process.
        static const bool initialized = (ExecuteInitializations(), true);
        (void)initialized;
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return;
        SetGLContextBackend(backend.get());
        if (!DerudSetupGLContexts(backend.get()))
            return;
        GfxDeviceGLES::SetHeadlessFramebufferSize(16, 16);
        ScopedLogCapture quiet;
        device.reset(static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES3x)));
        if (!device)
            return;
        SetGfxDevice(device.get());
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        model = std::make_unique<ScopedObjectModel>(options);
        // Needs the device made current above; the destructor puts the parser's default
        // capabilities back.
        ConfigureShaderParserForCurrentDevice();
    }
    // Undoes the set-up in reverse. Objects go first, while the device they may have resources in
    // is still current; the global pointer is cleared before the device is deleted; the backend
    // object itself is freed last, by its member.
    ~Scene()
    {
        model.reset();
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        if (device)
        {
            SetGfxDevice(nullptr);
            device.reset();
        }
        if (backend)
        {
            DerudTeardownGLContexts();
            SetGLContextBackend(nullptr);
        }
        GetGraphicsCaps().Reset();
    }

    std::unique_ptr<GLContextBackend> backend;
    std::unique_ptr<GfxDeviceGLES> device;
    std::unique_ptr<ScopedObjectModel> model;
};

void BM_Warmup_PerVariant(benchmark::State& state)
{
    Scene s;
    if (!s.device)
        return state.SkipWithError("no headless context");
    const std::vector<warmuptest::Variant> variants = Variants();
    for (auto _ : state)
    {
        // A warmed collection returns at once and a built program stays built, so each iteration
        // needs a fresh shader and collection. Making them is kept out of the measured time.
        state.PauseTiming();
        Shader* shader = warmuptest::MakeShader("Bench/Warmup", variants);
        ShaderVariantCollection* collection = CreateObjectFromCode<ShaderVariantCollection>();
        // The plain variant is left out because parsing the shader already builds it. Type 4 has
        // to equal the light mode of the shader's pass, or the warm-up would find no match and
        // draw nothing.
        for (size_t i = 1; i < variants.size(); ++i)
            collection->AddVariant(shader, 4, KeywordNamesToMask({variants[i].keyword}));
        state.ResumeTiming();
        collection->WarmupShaders();
        state.PauseTiming();
        DestroySingleObject(collection);
        DestroySingleObject(shader);
        // Waits for the driver outside the timed part, so that leftover work is not charged to the
        // next iteration.
        s.device->FinishRendering();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kVariants);
}
BENCHMARK(BM_Warmup_PerVariant)->Unit(benchmark::kMillisecond)->Iterations(8);

// Builds each listed variant's programs; with `draw`, draws each once with a degenerate triangle.
void BuildPrograms(benchmark::State& state, bool draw)
{
    Scene s;
    if (!s.device)
        return state.SkipWithError("no headless context");
    const std::vector<warmuptest::Variant> variants = Variants();
    // Three vertices of three floats, 36 bytes with a stride of 12. The corners coincide, so the
    // triangle covers no pixels and the draw costs little beyond finishing the program.
    const float zeros[9] = {};
    GfxBuffer* vb = s.device->CreateVertexBuffer();
    s.device->UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(zeros), zeros, 0);
    VertexChannelsInfo info;
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = s.device->GetVertexDeclaration(info);
    const VertexStreamSource stream{vb, 12};
    DrawBuffersRange range;
    range.vertexCount = 3;
    std::vector<GpuProgram*> built;
    std::vector<std::unique_ptr<GpuProgramParameters>> params;
    dynamic_array<uint8_t> values(kMemTempAlloc);
    for (auto _ : state)
    {
        for (size_t i = 1; i < variants.size(); ++i)
        {
            CreateGpuProgramOutput vertex, fragment;
            GpuProgram* program = s.device->CreateGpuProgram(kShaderGpuProgramGLES3, warmuptest::Code(variants[i].colour), vertex);
            built.push_back(program);
            built.push_back(s.device->CreateGpuProgram(kShaderGpuProgramGLES3, "", fragment));
            // The parameters are owned here until the iteration's clean-up, since the draw below
            // reads them through a raw pointer.
            params.emplace_back(vertex.TakeParams());
            // A failed build is not drawn; its null entry stays in `built` and is passed over by
            // the clean-up.
            if (!draw || program == nullptr || params.back() == nullptr)
                continue;
            params.back()->PrepareValues(nullptr, nullptr, values, 0, nullptr, nullptr);
            GpuProgram* stagePrograms[kShaderTypeCount] = {};
            const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
            const uint8_t* stageBuffers[kShaderTypeCount] = {};
            stagePrograms[kShaderVertex] = program;
            stageParams[kShaderVertex] = params.back().get();
            stageBuffers[kShaderVertex] = values.data();
            s.device->SetShadersThreadable(stagePrograms, stageParams, stageBuffers);
            s.device->DrawBuffers(nullptr, &stream, 1, &range, 1, decl, *vertex.GetChannelAssigns());
        }
        // Clean-up is not timed. Rendering is finished and the device's state invalidated before
        // the programs are destroyed, so that neither still refers to them.
        state.PauseTiming();
        s.device->FinishRendering();
        s.device->InvalidateState();
        for (GpuProgram* program : built)
            if (program)
                s.device->DestroyGpuProgram(program);
        built.clear();
        params.clear();
        state.ResumeTiming();
    }
    s.device->DeleteBuffer(vb);
    state.SetItemsProcessed(state.iterations() * kVariants);
}

void BM_Anchor_DeviceBuildAndFirstDraw(benchmark::State& state)
{
    BuildPrograms(state, true);
}
// Runs the same fixed 8 iterations as the warm-up benchmark, so both figures rest on 64 variants.
BENCHMARK(BM_Anchor_DeviceBuildAndFirstDraw)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_DeviceBuildWithoutDraw(benchmark::State& state)
{
    BuildPrograms(state, false);
}
BENCHMARK(BM_DeviceBuildWithoutDraw)->Unit(benchmark::kMillisecond);
}
