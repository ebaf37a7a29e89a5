// One compute dispatch's CPU cost through the compute shader asset and the OpenGL ES device
// (bindings from the kernel's fixed tables, the barrier its last write calls for, the dispatch)
// against the bare GL calls doing the same: use the program, bind the buffer, the storage
// barrier, dispatch (target: within 2x). Level 4 on llvmpipe, one group of 8 invocations.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Compute/ComputeBuffer.h"
#include "Runtime/Shaders/Compute/ComputeShader.h"

namespace
{
// One group is 8 invocations, each writing its own index to a 4-byte uint, so a dispatch fills 32
// bytes. Both benchmarks size their buffers to that, and the bare GL one binds to point 2 by hand
// to match the layout here.
const char* const kKernelCode = R"(#version 310 es
layout(local_size_x = 8) in;
layout(std430, binding = 2) buffer Result { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x; }
)";

DuvoraDod::FastPropertyName Name(const char* text)
{
    DuvoraDod::FastPropertyName name;
    name.Init(text);
    return name;
}

// Sets up everything a dispatch needs, in order: context, device, object model, shader, buffer. A
// step that fails returns early and leaves `shader` null, which Ready reports.
struct Scene
{
    Scene()
    {
        // The static runs the initialisation once per process, however many scenes are built.
        static const bool initialized = (ExecuteInitializations(), true);
        (void)initialized;
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return;
        SetGLContextBackend(backend.get());
        if (!DerudSetupGLContexts(backend.get()))
            return;
        DerudSetSelectedGLESVersion(5);
        GfxDeviceGLES::SetHeadlessFramebufferSize(16, 16);
        // Lives to the end of the constructor, so it also captures what loading the shader logs.
        ScopedLogCapture quiet;
        device.reset(static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES3x)));
        if (!device || !GetGraphicsCaps().hasComputeShaders)
        {
            // Without a device the destructor skips the device part, and Ready is false.
            device.reset();
            return;
        }
        SetGfxDevice(device.get());
        model = std::make_unique<ScopedObjectModel>();
        ComputeShaderVariant variant;
        variant.targetRenderer = kGfxRendererOpenGLES3x;
        // GetCompatibleVariant takes this variant on a device of level 4, or of a higher level in
        // the OpenGL ES group.
        variant.targetLevel = 4;
        ComputeShaderKernel kernel;
        kernel.name = Name("Fill").index;
        kernel.code.assign(kKernelCode, kKernelCode + std::strlen(kKernelCode));
        variant.kernels.push_back(kernel);
        shader = CreateObjectFromCode<ComputeShader>();
        shader->GetVariants() = {variant};
        // Builds the runtime kernels from the variants, so those are set first. SetBufferParam
        // comes after it, since it ignores a kernel index that does not exist yet.
        shader->AwakeFromLoad(kDefaultAwakeFromLoad);
        buffer = std::make_unique<ComputeBuffer>(8, 4, 0);
        shader->SetBufferParam(0, Name("Result"), buffer->GetBufferID());
    }
    // Takes things down in reverse: the buffer and the objects release device resources, so the
    // device must still be set, and the device in turn needs its GL context.
    ~Scene()
    {
        buffer.reset();
        model.reset();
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
        // The caps are global; the next scene starts from their defaults.
        GetGraphicsCaps().Reset();
    }
    bool Ready() const { return device && shader && shader->GetRuntimeKernel(0) && shader->GetRuntimeKernel(0)->program.IsValid(); }

    std::unique_ptr<GLContextBackend> backend;
    std::unique_ptr<GfxDeviceGLES> device;
    std::unique_ptr<ScopedObjectModel> model;
    ComputeShader* shader = nullptr;
    std::unique_ptr<ComputeBuffer> buffer;
};

void BM_Dispatch_ComputeShader(benchmark::State& state)
{
    Scene s;
    if (!s.Ready())
        return state.SkipWithError("no level-4 headless context");
    for (auto _ : state)
        s.shader->DispatchComputeShader(0, 1, 1, 1);
    // Waits for the queued GPU work outside the timed loop, so the loop measures the CPU cost of
    // issuing dispatches.
    s.device->GetApi().glFinish();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Dispatch_ComputeShader);

void BM_Anchor_Dispatch_BareGL(benchmark::State& state)
{
    Scene s;
    if (!s.Ready())
        return state.SkipWithError("no level-4 headless context");
    ApiGLES& gl = s.device->GetApi();
    const GLuint cs = gl.glCreateShader(GL_COMPUTE_SHADER);
    const char* source = kKernelCode;
    gl.glShaderSource(cs, 1, &source, nullptr);
    gl.glCompileShader(cs);
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, cs);
    gl.glLinkProgram(program);
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    // 8 uints of 4 bytes, the same size as the scene's ComputeBuffer.
    gl.glBufferData(GL_SHADER_STORAGE_BUFFER, 32, nullptr, GL_DYNAMIC_DRAW);
    for (auto _ : state)
    {
        gl.glUseProgram(program);
        gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 2, buffer);
        gl.glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        gl.glDispatchCompute(1, 1, 1);
    }
    gl.glFinish();
    state.SetItemsProcessed(state.iterations());
    gl.glDeleteBuffers(1, &buffer);
    gl.glDeleteProgram(program);
    gl.glDeleteShader(cs);
    // These calls went past the device, so the state it remembers may no longer match the context.
    s.device->InvalidateState();
}
BENCHMARK(BM_Anchor_Dispatch_BareGL);
}
