/*
 * Measures the cost of state changes by drawing one small triangle 10,000 times a frame, switching
 * program and blend state at every draw. Scene builds the context, device, triangle, two programs
 * and two blend states that both benchmarks start from. One benchmark sends the draws through the
 * device; the other takes the same linked programs and issues the GL calls itself, with a vertex
 * buffer of its own. Both wait for the GPU once per frame and report draws as items, so their
 * rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Logging/ScopedLogCapture.h"

// 10,000 tiny draws a frame alternating two programs and two blend states, through the device
// and through a hand-written GL loop doing the same (target: the device within 1.25x).
namespace
{
// One source holds both stages, picked by the VERTEX and FRAGMENT defines. #version must come
// before any other token, so the literal starts with it. Both programs write alpha 0.5, which
// makes the blended draws differ from the unblended ones.
const char* const kProgramA = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 c;
void main() { c = vec4(1.0, 0.0, 0.0, 0.5); }
#endif
)";
const char* const kProgramB = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex * vec4(0.5, 0.5, 1.0, 1.0); }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 c;
void main() { c = vec4(0.0, 1.0, 0.0, 0.5); }
#endif
)";

// An even count, so each program and each blend state gets 5,000 draws a frame.
constexpr int kDraws = 10000;

// Everything a draw needs, made once. device stays null when there is no backend, and the other
// members then keep their empty defaults.
struct Scene
{
    Scene()
    {
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return;
        SetGLContextBackend(backend.get());
        DerudSetupGLContexts(backend.get());
        GfxDeviceGLES::SetHeadlessFramebufferSize(64, 64);
        ScopedLogCapture quiet;
        device.reset(static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(kGfxRendererOpenGLES3x)));
        SetGfxDevice(device.get());
        // Three vertices of three floats, 12 bytes each. The single float channel of the
        // declaration and the stream stride of 12 must agree with this.
        const float tri[9] = {-0.1f, -0.1f, 0, 0.1f, -0.1f, 0, 0, 0.1f, 0};
        vb = device->CreateVertexBuffer();
        device->UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(tri), tri, 0);
        VertexChannelsInfo info;
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        decl = device->GetVertexDeclaration(info);
        // Index 0 is program A and index 1 is program B. TakeParams hands the parameters over to
        // params[i], and PrepareValues then fills buffers[i], the bytes passed with each draw of
        // that program.
        for (int i = 0; i < 2; ++i)
        {
            CreateGpuProgramOutput output;
            programs[i] = device->CreateGpuProgram(kShaderGpuProgramGLES3, i ? kProgramB : kProgramA, output);
            params[i].reset(output.TakeParams());
            channels[i] = *output.GetChannelAssigns();
            params[i]->PrepareValues(nullptr, nullptr, buffers[i], 0, nullptr, nullptr);
        }
        // blends[1] mixes by source alpha: with alpha 0.5 the result is half source and half
        // destination. blends[0] is the default state, matched by glDisable(GL_BLEND) in the
        // hand-written loop.
        GfxBlendState alpha;
        alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
        alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
        blends[0] = device->CreateBlendState(GfxBlendState());
        blends[1] = device->CreateBlendState(alpha);
    }
    ~Scene()
    {
        if (device)
        {
            // The buffer and programs were made by the device, so they go back to it while it
            // still exists.
            device->DeleteBuffer(vb);
            for (GpuProgram* p : programs)
                device->DestroyGpuProgram(p);
        }
        SetGfxDevice(nullptr);
        device.reset();
        DerudTeardownGLContexts();
        SetGLContextBackend(nullptr);
    }
    std::unique_ptr<GLContextBackend> backend;
    std::unique_ptr<GfxDeviceGLES> device;
    GfxBuffer* vb = nullptr;
    VertexDeclaration* decl = nullptr;
    GpuProgram* programs[2] = {};
    std::unique_ptr<GpuProgramParameters> params[2];
    ChannelAssigns channels[2];
    dynamic_array<uint8_t> buffers[2];
    DeviceBlendState* blends[2] = {};
};

void BM_TinyDraws_Device(benchmark::State& state)
{
    Scene s;
    if (!s.device)
        return state.SkipWithError("no headless context");
    VertexStreamSource stream{s.vb, 12};
    DrawBuffersRange range;
    range.vertexCount = 3;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            // k runs 0, 1, 0, 1 and so on. A frame ends on i = 9999 with k = 1 and the next starts
            // with k = 0, so no two neighbouring draws share state, even across frames.
            const int k = i & 1;
            // Only the vertex slot is filled. The program in it was built from a source with both
            // stages, so the other slots stay null.
            GpuProgram* stagePrograms[kShaderTypeCount] = {};
            const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
            const uint8_t* stageBuffers[kShaderTypeCount] = {};
            stagePrograms[kShaderVertex] = s.programs[k];
            stageParams[kShaderVertex] = s.params[k].get();
            stageBuffers[kShaderVertex] = s.buffers[k].data();
            s.device->SetBlendState(s.blends[k]);
            s.device->SetShadersThreadable(stagePrograms, stageParams, stageBuffers);
            s.device->DrawBuffers(nullptr, &stream, 1, &range, 1, s.decl, s.channels[k]);
        }
        s.device->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_TinyDraws_Device)->Unit(benchmark::kMillisecond);

void BM_TinyDraws_HandWrittenGL(benchmark::State& state)
{
    Scene s;
    if (!s.device)
        return state.SkipWithError("no headless context");
    ApiGLES& gl = s.device->GetApi();
    // The names are borrowed: the device's programs own them, so they must not be deleted here.
    // The cast needs both programs to be GLSL ones, as created in Scene.
    GLuint names[2] = {static_cast<GlslGpuProgramGLES*>(s.programs[0])->GetGLProgram(),
                       static_cast<GlslGpuProgramGLES*>(s.programs[1])->GetGLProgram()};
    // Looked up per program, since GL may give the same uniform a different location in each.
    GLint mvp[2] = {gl.glGetUniformLocation(names[0], "glstate_matrix_mvp"), gl.glGetUniformLocation(names[1], "glstate_matrix_mvp")};
    const Matrix4x4f identity;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    GLuint vbo = 0;
    const float tri[9] = {-0.1f, -0.1f, 0, 0.1f, -0.1f, 0, 0, 0.1f, 0};
    gl.glGenBuffers(1, &vbo);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    // Relies on _glesVertex, the only input of either program, sitting at attribute 0.
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            const int k = i & 1;
            if (k)
            {
                gl.glEnable(GL_BLEND);
                gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            else
                gl.glDisable(GL_BLEND);
            gl.glUseProgram(names[k]);
            // GL keeps uniform values per program, so the matrix would survive the switches.
            // Sending it each time counts one upload per draw.
            gl.glUniformMatrix4fv(mvp[k], 1, GL_FALSE, identity.m_Data);
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        gl.glFinish();
    }
    gl.glDeleteBuffers(1, &vbo);
    // Buffer, attribute, program and blend state were changed behind the device, which Scene's
    // destructor is about to use again.
    s.device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_TinyDraws_HandWrittenGL)->Unit(benchmark::kMillisecond);
}
