// Shader asset costs, each next to its anchor in the same run:
// - decoding a program block through the engine (ShaderProgramBlock::Decompress: the size checks,
//   the decoder object, the block's allocation) vs liblz4's LZ4_decompress_safe on the same bytes
//   into a ready buffer (target within 1.05x);
// - loading, parsing and converting every built-in shader for the OpenGL ES 3 device on
//   llvmpipe vs the device's own compile and link of the same programs alone: every program one
//   round asks the device for, a program shared by several passes once for each (target: the
//   engine's share, the difference, within 0.25x of the anchor). Both report the time spent
//   inside the device's program creation and destruction ("device_ms"): in a load the driver
//   destroys programs made long before, with many others alive, which costs it more than
//   destroying each right after making it, as the anchor does; the rest ("engine_ms") is the
//   engine's own work.
#include <benchmark/benchmark.h>

#include <lz4.h>
#include <lz4hc.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace
{
void EnsureRuntime()
{
    static bool started = false;
    if (!started)
    {
        ExecuteInitializations();
        started = true;
    }
}

// A block of 256 records of GLSL text (about 150 KB), compressed as the tool compresses.
struct Block
{
    std::vector<uint8_t> decoded;
    std::vector<uint8_t> stored;
    Block()
    {
        std::vector<std::vector<uint8_t>> records;
        for (int i = 0; i < 256; ++i)
        {
            std::string code = "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nin vec4 _glesColor;\nuniform mat4 glstate_matrix_mvp;\n"
                               "out vec4 color;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor * " +
                               std::to_string(i * 0.001) + "; }\n#endif\n#ifdef FRAGMENT\nprecision mediump float;\nin vec4 color;\n"
                               "out vec4 fragColor;\nuniform vec4 _Color" + std::to_string(i % 7) + ";\nvoid main() { fragColor = color; }\n#endif\n";
            records.push_back(WriteGpuProgramRecord(4, {"KEYWORD_" + std::to_string(i % 5)}, code));
        }
        decoded = ShaderProgramBlock::Build(records);
        stored.resize((size_t)LZ4_compressBound((int)decoded.size()));
        const int n = LZ4_compress_HC((const char*)decoded.data(), (char*)stored.data(), (int)decoded.size(), (int)stored.size(), LZ4HC_CLEVEL_MAX);
        stored.resize((size_t)n);
    }
};

const Block& TheBlock()
{
    EnsureRuntime();
    static const Block block;
    return block;
}

void BM_BlockDecodeEngine(benchmark::State& state)
{
    const Block& block = TheBlock();
    for (auto _ : state)
    {
        dynamic_array<uint8_t> out(kMemTempAlloc);
        const bool ok = ShaderProgramBlock::Decompress(block.stored.data(), block.stored.size(), (uint32_t)block.decoded.size(), out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)block.decoded.size());
}
BENCHMARK(BM_BlockDecodeEngine);

void BM_BlockDecodeLz4Anchor(benchmark::State& state)
{
    const Block& block = TheBlock();
    std::vector<uint8_t> out(block.decoded.size());
    for (auto _ : state)
    {
        const int n = LZ4_decompress_safe((const char*)block.stored.data(), (char*)out.data(), (int)block.stored.size(), (int)out.size());
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)block.decoded.size());
}
BENCHMARK(BM_BlockDecodeLz4Anchor);

// The OpenGL ES device, keeping the code of every program it is asked to make while recording.
class RecordingDeviceGLES : public GfxDeviceGLES
{
public:
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output) override
    {
        if (recording)
            programs.emplace_back(type, code);
        const Clock::time_point start = Clock::now();
        GpuProgram* program = GfxDeviceGLES::CreateGpuProgram(type, code, output);
        deviceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        return program;
    }
    void DestroyGpuProgram(GpuProgram* program) override
    {
        const Clock::time_point start = Clock::now();
        GfxDeviceGLES::DestroyGpuProgram(program);
        deviceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    typedef std::chrono::steady_clock Clock;
    double deviceSeconds = 0.0; // inside CreateGpuProgram and DestroyGpuProgram
    bool recording = false;
    std::vector<std::pair<ShaderGpuProgramType, std::string>> programs;
};

// The built-in shaders on a headless OpenGL ES 3 device (llvmpipe), made once for the run.
struct Builtins
{
    std::unique_ptr<ScopedObjectModel> model;
    std::unique_ptr<GLContextBackend> backend;
    std::unique_ptr<RecordingDeviceGLES> device;
    std::vector<BuiltShader> shaders;
    bool ready = false;

    // One load, parse and convert of every built-in shader: the work each timed round does.
    void LoadParseConvert()
    {
        for (BuiltShader& built : shaders)
        {
            built.shader->MainThreadCleanup();
            built.shader->PrepareParseOfBuildBlock();
        }
        for (BuiltShader& built : shaders)
            ParseShaderIfNeeded(built.shader);
        // The device compiles and links on first use; make it happen inside the timing.
        device->FinishRendering();
    }

    Builtins()
    {
        EnsureRuntime();
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        model = std::make_unique<ScopedObjectModel>(options);
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return;
        SetGLContextBackend(backend.get());
        if (!DerudSetupGLContexts(backend.get()))
            return;
        ScopedLogCapture quiet;
        GfxDeviceGLES::SetHeadlessFramebufferSize(64, 64);
        int level = kGfxLevelES31AEP;  // as CreateGLESGfxDevice picks it for OpenGL ES 3
        const int selected = DerudGetSelectedGLESVersion();
        if (selected >= 2 && selected <= 5)
            level = selected - 1;
        device = std::make_unique<RecordingDeviceGLES>();
        if (!device->Init(GfxDeviceLevelGL(level)))
            return;
        SetGfxDevice(device.get());
        ConfigureShaderParserForCurrentDevice();
        std::string error;
        if (!BuildContentShaders(DERUD_CONTENT_DIR, shaders, error))
            return;
        // The anchor compiles and links exactly the programs one round makes the device create
        // (a program shared by several passes is made once for each, as the parse does).
        device->recording = true;
        LoadParseConvert();
        device->recording = false;
        ready = true;
    }
};

// Per round, in milliseconds of wall time: inside the device's program calls, and the rest.
void ReportDeviceShare(benchmark::State& state, double totalSeconds, double deviceSeconds)
{
    const double rounds = state.iterations() > 0 ? (double)state.iterations() : 1.0;
    state.counters["device_ms"] = 1000.0 * deviceSeconds / rounds;
    state.counters["engine_ms"] = 1000.0 * (totalSeconds - deviceSeconds) / rounds;
}

Builtins& TheBuiltins()
{
    static Builtins builtins;
    return builtins;
}

void BM_LoadParseConvertBuiltinShaders(benchmark::State& state)
{
    Builtins& b = TheBuiltins();
    if (!b.ready)
    {
        state.SkipWithError("no headless OpenGL ES 3 device or the shaders do not build");
        return;
    }
    b.device->deviceSeconds = 0.0;
    const RecordingDeviceGLES::Clock::time_point start = RecordingDeviceGLES::Clock::now();
    for (auto _ : state)
        b.LoadParseConvert();
    const double total = std::chrono::duration<double>(RecordingDeviceGLES::Clock::now() - start).count();
    state.counters["programs"] = (double)b.device->programs.size();
    ReportDeviceShare(state, total, b.device->deviceSeconds);
}
BENCHMARK(BM_LoadParseConvertBuiltinShaders)->Unit(benchmark::kMillisecond);

void BM_DeviceCompileLinkAnchor(benchmark::State& state)
{
    Builtins& b = TheBuiltins();
    if (!b.ready)
    {
        state.SkipWithError("no headless OpenGL ES 3 device or the shaders do not build");
        return;
    }
    b.device->deviceSeconds = 0.0;
    const RecordingDeviceGLES::Clock::time_point start = RecordingDeviceGLES::Clock::now();
    for (auto _ : state)
    {
        for (const auto& [type, code] : b.device->programs)
        {
            CreateGpuProgramOutput output;
            GpuProgram* program = b.device->CreateGpuProgram(type, code, output);
            b.device->DestroyGpuProgram(program);
        }
        b.device->FinishRendering();
    }
    const double total = std::chrono::duration<double>(RecordingDeviceGLES::Clock::now() - start).count();
    state.counters["programs"] = (double)b.device->programs.size();
    ReportDeviceShare(state, total, b.device->deviceSeconds);
}
BENCHMARK(BM_DeviceCompileLinkAnchor)->Unit(benchmark::kMillisecond);
} // namespace
