#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/Tests/ThreadedTestDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Answers "_Color" with what the test sets, as a material would.
class ColorReader : public ShaderPropertyReader
{
public:
    Vector4f color;
    Found GetFloat(const ShaderPropertySheet*, const ShaderPropertySheet*, int, float&) override { return Found(); }
    Found GetVector(const ShaderPropertySheet*, const ShaderPropertySheet*, int name, Vector4f& out) override
    {
        if (name != InternShaderPropertyName("_Color"))
            return Found();
        out = color;
        return Found{kFoundLocal, 0};
    }
    Found GetMatrix(const ShaderPropertySheet*, const ShaderPropertySheet*, int, Matrix4x4f&) override { return Found(); }
    Found GetTexture(const ShaderPropertySheet*, const ShaderPropertySheet*, int, TextureDimension, TextureID&) override
    {
        return Found();
    }
    ComputeBufferID GetComputeBuffer(const ShaderPropertySheet*, const ShaderPropertySheet*, int) override { return ComputeBufferID(); }
};

const char* const kColorProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

struct Frame
{
    std::vector<uint8_t> backBuffer;
    std::vector<uint8_t> renderTexture;
};

// Shaders as the engine sets them: a client prepares the values itself, a direct device is given
// them prepared.
void SetProgram(GfxDevice& dev, GpuProgram* program, GpuProgramParameters* params)
{
    GpuProgram* programs[kShaderTypeCount] = {};
    GpuProgramParameters* stageParams[kShaderTypeCount] = {};
    programs[kShaderVertex] = program;
    stageParams[kShaderVertex] = params;
    if (GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(&dev))
        return client->SetShadersMainThread(programs, stageParams, nullptr, nullptr);
    dynamic_array<uint8_t> buffer;
    const uint8_t* buffers[kShaderTypeCount] = {};
    PrepareShaderParameterBuffer(buffer, programs, stageParams, buffers, nullptr, nullptr);
    const GpuProgramParameters* constParams[kShaderTypeCount] = {};
    constParams[kShaderVertex] = params;
    static_cast<GfxThreadableDevice&>(dev).SetShadersThreadable(programs, constParams, buffers);
}

Matrix4x4f Cell(float x, float y, float scale)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.m_Data[0] = m.m_Data[5] = scale;
    m.m_Data[12] = x;
    m.m_Data[13] = y;
    return m;
}

// A frame on the 64 x 64 back buffer cleared to `clear`, drawn without depth, culling or
// blending, with the identity world matrix; returns the back buffer's target setup.
GfxRenderTargetSetup BeginOpaqueFrame(GfxDevice& dev, const ColorRGBAf& clear)
{
    dev.BeginFrame();
    GfxRenderTargetSetup back;
    back.color[0] = dev.GetBackBufferColorSurface();
    back.depth = dev.GetBackBufferDepthSurface();
    back.colorCount = 1;
    dev.SetRenderTargets(back);
    dev.SetViewport(RectInt(0, 0, 64, 64));
    dev.Clear(kGfxClearAll, clear, 1.0f, 0);
    GfxDepthState noDepth;
    noDepth.depthFunc = kFuncDisabled;
    noDepth.depthWrite = 0;
    dev.SetDepthState(dev.CreateDepthState(noDepth));
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    dev.SetRasterState(dev.CreateRasterState(noCull));
    dev.SetBlendState(dev.CreateBlendState(GfxBlendState()));
    dev.SetWorldMatrix(Matrix4x4f::identity);
    return back;
}

// A quad over the whole viewport, and the same in an index and a vertex buffer of the device's.
const float kScreenQuadVertices[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
const uint16_t kScreenQuadIndices[6] = {0, 1, 2, 0, 2, 3};

struct ScreenQuad
{
    GfxBuffer* vb;
    GfxBuffer* ib;
    VertexDeclaration* decl;
};

ScreenQuad MakeScreenQuad(GfxDevice& dev)
{
    ScreenQuad made{dev.CreateVertexBuffer(), dev.CreateIndexBuffer(), nullptr};
    dev.UpdateBuffer(made.vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(kScreenQuadVertices), kScreenQuadVertices, 0);
    dev.UpdateBuffer(made.ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(kScreenQuadIndices), kScreenQuadIndices, 0);
    VertexChannelsInfo info;
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    made.decl = dev.GetVertexDeclaration(info);
    return made;
}

void DrawScreenQuad(GfxDevice& dev, const ScreenQuad& quad, const ChannelAssigns& channels)
{
    VertexStreamSource stream{quad.vb, 12};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    dev.DrawBuffers(quad.ib, &stream, 1, &range, 1, quad.decl, channels);
}

// Draws through any device: quads of a buffer and of the dynamic VBO, scissored clears, a render
// texture, and reads both targets back.
Frame DrawScene(GfxDevice& dev, ColorReader& reader)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = dev.CreateGpuProgram(kShaderGpuProgramGLES3, kColorProgram, output);
    EXPECT_NE(nullptr, program);
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    const ChannelAssigns channels = *output.GetChannelAssigns();
    const ScreenQuad quad = MakeScreenQuad(dev);

    const GfxRenderTargetSetup back = BeginOpaqueFrame(dev, ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    GfxBlendState alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    const Vector4f colors[3] = {Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, 0.5f), Vector4f(1, 1, 0, 1)};
    for (int i = 0; i < 3; ++i)
    {
        dev.SetBlendState(dev.CreateBlendState(i == 1 ? alpha : GfxBlendState()));
        dev.SetWorldMatrix(Cell(-0.5f + 0.5f * i, -0.4f + 0.3f * i, 0.3f));
        reader.color = colors[i];
        SetProgram(dev, program, params.get());
        DrawScreenQuad(dev, quad, channels);
    }
    // A quad through the dynamic VBO, in the top-right corner.
    dev.SetBlendState(dev.CreateBlendState(GfxBlendState()));
    dev.SetWorldMatrix(Cell(0.7f, 0.7f, 0.2f));
    reader.color = Vector4f(0, 0, 1, 1);
    SetProgram(dev, program, params.get());
    DynamicVBO& vbo = dev.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &chunk))
    {
        std::memcpy(chunk.vbPtr, kScreenQuadVertices, sizeof(kScreenQuadVertices));
        std::memcpy(chunk.ibPtr, kScreenQuadIndices, sizeof(kScreenQuadIndices));
        vbo.ReleaseChunk(chunk, 4, 6);
        vbo.DrawChunk(chunk, channels, 1u << kShaderChannelVertex, quad.decl);
    }
    dev.SetScissorRect(RectInt(4, 40, 12, 8));
    dev.Clear(kGfxClearColor, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    dev.DisableScissor();

    Frame frame;
    RenderSurfaceHandle rt = dev.CreateRenderColorSurface(GfxDevice::CreateTextureID(), 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    GfxRenderTargetSetup toTexture;
    toTexture.color[0] = rt;
    toTexture.colorCount = 1;
    dev.SetRenderTargets(toTexture);
    dev.SetViewport(RectInt(0, 0, 16, 16));
    dev.Clear(kGfxClearColor, ColorRGBAf(0, 0.5f, 1, 1), 1.0f, 0);
    dev.SetScissorRect(RectInt(2, 2, 5, 5));
    dev.Clear(kGfxClearColor, ColorRGBAf(1, 0, 1, 1), 1.0f, 0);
    dev.DisableScissor();
    frame.renderTexture.assign(16 * 16 * 4, 0);
    ImageReference rtImage(16, 16, 64, kTexFormatRGBA32, frame.renderTexture.data());
    EXPECT_TRUE(dev.ReadbackImage(rtImage, 0, 0, 16, 16, 0, 0));
    dev.SetRenderTargets(back);
    dev.SetViewport(RectInt(0, 0, 64, 64));
    dev.EndFrame();
    frame.backBuffer.assign(64 * 64 * 4, 0);
    ImageReference image(64, 64, 256, kTexFormatRGBA32, frame.backBuffer.data());
    EXPECT_TRUE(dev.ReadbackImage(image, 0, 0, 64, 64, 0, 0));
    dev.PresentFrame();

    dev.DestroyRenderSurface(rt);
    dev.DeleteBuffer(quad.vb);
    dev.DeleteBuffer(quad.ib);
    dev.DestroyGpuProgram(program);
    dev.FinishRendering();
    return frame;
}

struct HeadlessContexts
{
    // `selectedVersion` 5 gives the OpenGL ES 3.1 level with compute.
    bool Start(int selectedVersion = 0)
    {
        GetGraphicsCaps().Reset();
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return false;
        SetGLContextBackend(backend.get());
        if (!DerudSetupGLContexts(backend.get()))
            return false;
        if (selectedVersion != 0)
            DerudSetSelectedGLESVersion(selectedVersion);
        GfxDeviceGLES::SetHeadlessFramebufferSize(64, 64);
        RegisterGLESGfxDevice();
        return true;
    }
    ~HeadlessContexts()
    {
        SetGLESGfxDeviceFactory(nullptr);
        DerudTeardownGLContexts();
        SetGLContextBackend(nullptr);
        backend.reset();
        GetGraphicsCaps().Reset();
    }
    std::unique_ptr<GLContextBackend> backend;
};

Frame RunScene(int flags)
{
    HeadlessContexts contexts;
    EXPECT_TRUE(contexts.Start()) << "the EGL surfaceless platform (Mesa) is required";
    ColorReader reader;
    SetShaderPropertyReader(&reader);
    ScopedLogCapture quiet;
    std::unique_ptr<GfxDevice> device(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags));
    EXPECT_NE(nullptr, device);
    Frame frame;
    if (device)
    {
        SetGfxDevice(device.get());
        frame = DrawScene(*device, reader);
        SetGfxDevice(nullptr);
        device.reset();
    }
    SetShaderPropertyReader(nullptr);
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    return frame;
}

const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
}

// The GL device draws the same pixels whether it is called directly or from its worker thread.
TEST(ThreadedGLESDevice, SamePixelsDirectAndThreaded)
{
    const Frame direct = RunScene(kGfxDeviceUseRealDevice);
    ASSERT_EQ(64u * 64u * 4u, direct.backBuffer.size());
    // The scene is really there: background, the red quad, the scissored white clear.
    EXPECT_EQ(26, Pixel(direct.backBuffer, 64, 1, 1)[0]);
    EXPECT_EQ(255, Pixel(direct.backBuffer, 64, 16, 19)[0]);
    EXPECT_EQ(0, Pixel(direct.backBuffer, 64, 16, 19)[1]);
    EXPECT_EQ(255, Pixel(direct.backBuffer, 64, 8, 44)[1]);
    EXPECT_EQ(255, Pixel(direct.renderTexture, 16, 3, 3)[0]);
    EXPECT_EQ(0, Pixel(direct.renderTexture, 16, 10, 10)[0]);
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
    {
        const Frame other = RunScene(flags);
        EXPECT_TRUE(direct.backBuffer == other.backBuffer) << "flags " << flags;
        EXPECT_TRUE(direct.renderTexture == other.renderTexture) << "flags " << flags;
    }
}

namespace
{
const char* const kScaledIndexKernel = R"(#version 310 es
layout(local_size_x = 8) in;
layout(std430, binding = 2) buffer Result { uint values[]; };
layout(std140, binding = 1) uniform Placement { uint base; uint add; };
uniform uint scale;
void main() { values[base + gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * scale + add; }
)";

std::thread::id g_MarkerThread;
int g_MarkerEvent = -1;
void OnMarker(int eventId)
{
    g_MarkerThread = std::this_thread::get_id();
    g_MarkerEvent = eventId;
}

struct ComputeRun
{
    std::vector<uint32_t> values;
    bool randomWriteTargetAfterSet = false;
    bool randomWriteTargetAfterClear = true;
    std::thread::id markerThread;
    int markerEvent = -1;
};

ComputeRun RunKernel(int flags)
{
    ComputeRun run;
    HeadlessContexts contexts;
    EXPECT_TRUE(contexts.Start(5)) << "the EGL surfaceless platform (Mesa) is required";
    ScopedLogCapture quiet;
    std::unique_ptr<GfxDevice> device(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags));
    EXPECT_NE(nullptr, device);
    if (!device)
        return run;
    SetGfxDevice(device.get());
    GfxDevice& dev = *device;
    EXPECT_TRUE(GetGraphicsCaps().hasComputeShaders);
    ComputeProgramHandle program =
        dev.CreateComputeProgram(reinterpret_cast<const uint8_t*>(kScaledIndexKernel), std::strlen(kScaledIndexKernel));
    EXPECT_TRUE(program.IsValid());
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> cbs;
    std::vector<ComputeShaderParam> loose;
    dev.ResolveComputeProgramResources(program, kernel, cbs, loose, false);
    EXPECT_EQ(1u, kernel.cbs.size());
    if (program.IsValid() && kernel.outBuffers.size() == 1 && loose.size() == 1 && kernel.cbs.size() == 1)
    {
        const ComputeBufferID buffer = GfxDevice::CreateComputeBufferID();
        dev.CreateComputeBuffer(buffer, 64, 4, 0);
        std::vector<uint32_t> initial(64, 7u);
        dev.SetComputeBufferData(buffer, initial.data(), initial.size() * 4);
        const uint32_t scale = 3;
        dev.SetComputeUniform(program, loose[0], sizeof(scale), &scale);
        const uint32_t binding = static_cast<uint32_t>(kernel.outBuffers[0].bindPoint);
        const ComputeBufferCounter noCounter;
        dev.UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &buffer, nullptr,
                                   nullptr, &binding, &noCounter);
        // Where the kernel writes and what it adds come from a constant buffer, updated between
        // two dispatches: the device may swap the buffer the first one still reads.
        const uint32_t placementSize = 16, placementOffset = 0;
        const int placementBinding = kernel.cbs[0].bindPoint;
        ComputeConstantBufferHandle placement;
        dev.CreateComputeConstantBuffers(1, &placementSize, &placement);
        const uint32_t first[4] = {0, 1, 0, 0}, second[4] = {32, 100, 0, 0};
        dev.UpdateComputeConstantBuffers(1, &placement, 1u, sizeof(first), reinterpret_cast<const uint8_t*>(first), &placementSize,
                                         &placementOffset, &placementBinding);
        dev.DispatchComputeProgram(program, 4, 1, 1);  // the first 32 values
        dev.UpdateComputeConstantBuffers(1, &placement, 1u, sizeof(second), reinterpret_cast<const uint8_t*>(second),
                                         &placementSize, &placementOffset, &placementBinding);
        dev.DispatchComputeProgram(program, 2, 1, 1);  // 16 more from 32 on; the rest keep what was set
        dev.SetRandomWriteTargetBuffer(1, buffer);
        run.randomWriteTargetAfterSet = dev.HasActiveRandomWriteTarget();
        dev.ClearRandomWriteTargets();
        run.randomWriteTargetAfterClear = dev.HasActiveRandomWriteTarget();
        dev.InsertCustomMarkerCallback(OnMarker, 42);
        run.values.assign(64, 0xFFFFFFFFu);
        dev.GetComputeBufferData(buffer, run.values.data(), run.values.size() * 4);
        run.markerThread = g_MarkerThread;
        run.markerEvent = g_MarkerEvent;
        dev.DestroyComputeBuffer(buffer);
        dev.DestroyComputeConstantBuffers(1, &placement);
    }
    dev.DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
    dev.FinishRendering();
    SetGfxDevice(nullptr);
    device.reset();
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    return run;
}
}

// A kernel compiled, bound, given its uniform and its constant buffer and dispatched through the
// worker writes what it writes when the GL device is called directly; markers run native code on
// the device's thread.
TEST(ThreadedGLESDevice, ComputeDispatchesAndMarkersGoThroughTheWorker)
{
    const ComputeRun direct = RunKernel(kGfxDeviceUseRealDevice);
    ASSERT_EQ(64u, direct.values.size());
    for (uint32_t i = 0; i < 64; ++i)
        EXPECT_EQ(i < 32 ? i * 3 + 1 : i < 48 ? (i - 32) * 3 + 100 : 7u, direct.values[i]) << i;
    EXPECT_EQ(std::this_thread::get_id(), direct.markerThread);
    EXPECT_EQ(42, direct.markerEvent);
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
    {
        g_MarkerEvent = -1;
        const ComputeRun other = RunKernel(flags);
        EXPECT_EQ(direct.values, other.values) << "flags " << flags;
        EXPECT_TRUE(other.randomWriteTargetAfterSet) << "flags " << flags;
        EXPECT_FALSE(other.randomWriteTargetAfterClear) << "flags " << flags;
        EXPECT_EQ(42, other.markerEvent) << "flags " << flags;
        if (flags == kGfxDeviceThreaded)
        {
            EXPECT_NE(std::this_thread::get_id(), other.markerThread);
        }
        else
        {
            EXPECT_EQ(std::this_thread::get_id(), other.markerThread);
        }
    }
}

namespace
{
// A GL device, direct or threaded as `flags` say, made current over headless contexts with the
// colour reader answering `color`; all undone at the end, the device's work finished first.
struct GLDeviceRun
{
    HeadlessContexts contexts;
    ColorReader reader;
    ScopedLogCapture quiet;
    std::unique_ptr<GfxDevice> device;

    GLDeviceRun(int flags, const Vector4f& color)
    {
        EXPECT_TRUE(contexts.Start()) << "the EGL surfaceless platform (Mesa) is required";
        reader.color = color;
        SetShaderPropertyReader(&reader);
        device.reset(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags));
        EXPECT_NE(nullptr, device);
        if (device)
            SetGfxDevice(device.get());
    }
    ~GLDeviceRun()
    {
        if (device)
            device->FinishRendering();
        SetGfxDevice(nullptr);
        device.reset();
        SetShaderPropertyReader(nullptr);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
};

// A strip from x = -0.8 to 0.8, 0.2 high, on two bones: bone 0 (identity) holds the left column,
// bone 1 (a quarter turn about z) the right one, the middle column half each. Skinned by the
// device into a stream-out buffer, then drawn from it in white over black.
std::vector<uint8_t> SkinAndDrawStrip(int flags)
{
    GLDeviceRun run(flags, Vector4f(1, 1, 1, 1));
    std::vector<uint8_t> pixels;
    if (!run.device)
        return pixels;
    GfxDevice& dev = *run.device;
    EXPECT_TRUE(GetGraphicsCaps().hasGPUSkinning);

    struct Skin2
    {
        float weights[2];
        int32_t indices[2];
    };
    const float positions[6][3] = {{-0.8f, -0.1f, 0}, {0, -0.1f, 0}, {0.8f, -0.1f, 0}, {-0.8f, 0.1f, 0}, {0, 0.1f, 0}, {0.8f, 0.1f, 0}};
    const Skin2 skin[6] = {{{1, 0}, {0, 1}}, {{0.5f, 0.5f}, {0, 1}}, {{0, 1}, {0, 1}},
                           {{1, 0}, {0, 1}}, {{0.5f, 0.5f}, {0, 1}}, {{0, 1}, {0, 1}}};
    const uint16_t indices[12] = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
    Matrix4x4f bones[2];
    bones[0].SetIdentity();
    bones[1].SetIdentity();
    bones[1].Get(0, 0) = 0;
    bones[1].Get(0, 1) = -1;
    bones[1].Get(1, 0) = 1;
    bones[1].Get(1, 1) = 0;

    GfxBuffer* source = dev.CreateVertexBuffer();
    dev.UpdateBuffer(source, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(positions), positions, 0);
    GfxBuffer* skinBuffer = dev.CreateVertexBuffer();
    dev.UpdateBuffer(skinBuffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(skin), skin, 0);
    GfxBuffer* skinned = dev.CreateVertexBuffer();
    dev.UpdateBuffer(skinned, kGfxBufferModeStreamOut, kGfxBufferLabelDefault, sizeof(positions), nullptr, 0);
    GfxBuffer* ib = dev.CreateIndexBuffer();
    dev.UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
    GPUSkinPoseBuffer* pose = dev.CreateGPUSkinPoseBuffer();
    EXPECT_NE(nullptr, pose);
    Matrix4x4f scratch[2] = {bones[0], bones[1]};
    dev.UpdateSkinPoseBuffer(pose, scratch, 2);
    // The matrices went with the call: what the caller writes afterwards is not skinned with.
    scratch[1].SetIdentity();
    dev.SkinOnGPU(VertexStreamSource{source, 12}, skinBuffer, pose, skinned, 6, 2, TransformFeedbackSkinning::kChannelVertexBit, true);

    CreateGpuProgramOutput output;
    GpuProgram* program = dev.CreateGpuProgram(kShaderGpuProgramGLES3, kColorProgram, output);
    EXPECT_NE(nullptr, program);
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    const ChannelAssigns channels = *output.GetChannelAssigns();
    VertexChannelsInfo info;
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = dev.GetVertexDeclaration(info);

    BeginOpaqueFrame(dev, ColorRGBAf(0, 0, 0, 1));
    SetProgram(dev, program, params.get());
    VertexStreamSource stream{skinned, 12};
    DrawBuffersRange range;
    range.indexCount = 12;
    range.vertexCount = 6;
    dev.DrawBuffers(ib, &stream, 1, &range, 1, decl, channels);
    dev.EndFrame();
    pixels.assign(64 * 64 * 4, 0);
    ImageReference image(64, 64, 256, kTexFormatRGBA32, pixels.data());
    EXPECT_TRUE(dev.ReadbackImage(image, 0, 0, 64, 64, 0, 0));
    dev.PresentFrame();

    dev.DeleteGPUSkinPoseBuffer(pose);
    for (GfxBuffer* buffer : {source, skinBuffer, skinned, ib})
        dev.DeleteBuffer(buffer);
    dev.DestroyGpuProgram(program);
    return pixels;
}
}

// The skinning records reach the GL device on its worker: the strip comes out bent as the
// direct device bends it, pixel for pixel.
TEST(ThreadedGLESDevice, GPUSkinningThroughTheWorkerBendsTheStripAsTheDirectDeviceDoes)
{
    const std::vector<uint8_t> direct = SkinAndDrawStrip(kGfxDeviceUseRealDevice);
    ASSERT_EQ(64u * 64u * 4u, direct.size());
    // Pixel (x, y) of clip point (c, d): (32 + 32c, 32 + 32d).
    EXPECT_EQ(255, Pixel(direct, 64, 16, 32)[0]) << "the left half, held by bone 0";
    EXPECT_EQ(255, Pixel(direct, 64, 32, 50)[0]) << "the right half, turned up by bone 1";
    EXPECT_EQ(0, Pixel(direct, 64, 50, 32)[0]) << "nothing where the unbent right half would lie";
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
        EXPECT_TRUE(direct == SkinAndDrawStrip(flags)) << "flags " << flags;
}

namespace
{
constexpr int kEditedFrames = 8;

// Quad k of a 4 x 2 grid of cells in clip space, a little inside its cell.
void QuadInCell(int k, Vector3f out[4])
{
    const float x0 = -1.0f + 0.5f * float(k % 4) + 0.1f, y0 = -1.0f + 1.0f * float((k / 4) % 2) + 0.2f;
    out[0] = Vector3f(x0, y0, 0);
    out[1] = Vector3f(x0 + 0.3f, y0, 0);
    out[2] = Vector3f(x0 + 0.3f, y0 + 0.6f, 0);
    out[3] = Vector3f(x0, y0 + 0.6f, 0);
}

// One mesh drawn kEditedFrames times into the back buffer, its vertices moved to the next cell
// right after each draw was issued, so that the worker uploads while the mesh is edited. With
// `holdWorker` the worker waits at a marker until the first edit is made, so the first upload is
// read only after that edit.
std::vector<uint8_t> DrawEditedMesh(int flags, bool holdWorker)
{
    GLDeviceRun run(flags, Vector4f(1, 1, 0, 1));
    std::vector<uint8_t> pixels;
    if (!run.device)
        return pixels;
    GfxDevice& dev = *run.device;
    CreateGpuProgramOutput output;
    GpuProgram* program = dev.CreateGpuProgram(kShaderGpuProgramGLES3, kColorProgram, output);
    EXPECT_NE(nullptr, program);
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    const ChannelAssigns channels = *output.GetChannelAssigns();
    {
        ScopedObjectModel objects(MeshAndTextureObjectModel());
        Mesh& mesh = *CreateObjectFromCode<Mesh>();
        mesh.MarkDynamic();
        Vector3f quad[4];
        QuadInCell(0, quad);
        mesh.SetVertices(quad, 4);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles);

        if (holdWorker)
        {
            WorkerGate::Close();
            dev.InsertCustomMarkerCallback(&WorkerGate::Wait, 0);
        }
        BeginOpaqueFrame(dev, ColorRGBAf(0, 0, 0, 1));
        for (int k = 0; k < kEditedFrames; ++k)
        {
            SetProgram(dev, program, params.get());
            MeshBuffers buffers;
            EXPECT_TRUE(mesh.GetMeshBuffers(buffers, 1u << kShaderChannelVertex));
            const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(0, false);
            dev.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                            buffers.vertexDecl, channels);
            QuadInCell(k + 1, quad);
            mesh.SetVertices(quad, 4);
            if (holdWorker && k == 0)
                WorkerGate::Open();
        }
        dev.EndFrame();
        pixels.assign(64 * 64 * 4, 0);
        ImageReference image(64, 64, 256, kTexFormatRGBA32, pixels.data());
        EXPECT_TRUE(dev.ReadbackImage(image, 0, 0, 64, 64, 0, 0));
        dev.PresentFrame();
        WorkerGate::Open();
    }
    GetMeshVertexFormatManager().ClearDeclarationCaches();
    dev.DestroyGpuProgram(program);
    return pixels;
}

// The centre pixel of cell k is the quad's yellow.
void ExpectEveryCellDrawn(const std::vector<uint8_t>& pixels)
{
    ASSERT_EQ(64u * 64u * 4u, pixels.size());
    for (int k = 0; k < kEditedFrames; ++k)
    {
        const int x = 16 * (k % 4) + 8, y = 32 * (k / 4) + 16;
        EXPECT_EQ(255, Pixel(pixels, 64, x, y)[0]) << "cell " << k;
        EXPECT_EQ(255, Pixel(pixels, 64, x, y)[1]) << "cell " << k;
    }
}
}

// A mesh edited every frame while the worker uploads it: each draw shows the vertices the mesh
// had when the draw was issued, as the direct device shows them.
TEST(ThreadedGLESDevice, MeshEditedEveryFrameDrawsAsTheDirectDevice)
{
    const std::vector<uint8_t> direct = DrawEditedMesh(kGfxDeviceUseRealDevice, false);
    ExpectEveryCellDrawn(direct);
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
        EXPECT_TRUE(direct == DrawEditedMesh(flags, false)) << "flags " << flags;
}

// The worker held until the mesh was edited still uploads what the first draw was issued with:
// the edit went to a copy, the device's reference kept the uploaded memory as it was.
TEST(ThreadedGLESDevice, MeshEditedBeforeTheWorkerReadItsUploadKeepsTheUploadedVertices)
{
    const std::vector<uint8_t> direct = DrawEditedMesh(kGfxDeviceUseRealDevice, false);
    const std::vector<uint8_t> held = DrawEditedMesh(kGfxDeviceThreaded, true);
    ExpectEveryCellDrawn(held);
    EXPECT_TRUE(direct == held);
}

namespace
{
// Samples a built-in lightmap slot that nothing fills.
const char* const kBuiltinSlotProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D derud_Lightmap;
out vec4 fragColor;
void main() { fragColor = texture(derud_Lightmap, vec2(0.5, 0.5)); }
#endif
)";

TextureID g_DefaultSlotTexture;
DuvoraDod::TexEnv DefaultSlot(TextureDimension dimension)
{
    DuvoraDod::TexEnv env = DuvoraDod::MakeEmptyTexEnv();
    env.expectedDim = dimension;
    if (dimension == kTexDim2D)
    {
        env.textureID = g_DefaultSlotTexture;
        env.texDim = kTexDim2D;
    }
    return env;
}

// A full-screen quad sampling the empty built-in slot, drawn by a display list recorded on the
// client and played back; returns the centre pixel.
std::vector<uint8_t> DrawRecordedBuiltinSlot(int flags)
{
    HeadlessContexts contexts;
    EXPECT_TRUE(contexts.Start()) << "the EGL surfaceless platform (Mesa) is required";
    CommonPropertyNames::StaticInitialize();
    shaderprops::InstallDevicePropertyReader();
    shaderprops::SetDefaultTexEnvFunction(&DefaultSlot);
    ScopedLogCapture quiet;
    std::unique_ptr<GfxDeviceClient> client(static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags)));
    EXPECT_NE(nullptr, client);
    std::vector<uint8_t> centre;
    if (client)
    {
        GfxDevice& dev = *client;
        SetGfxDevice(client.get());
        g_DefaultSlotTexture = GfxDevice::CreateTextureID();
        const uint8_t red[4] = {255, 0, 0, 255};
        dev.UploadTexture2D(g_DefaultSlotTexture, kTexDim2D, red, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
        dev.SetTextureParams(g_DefaultSlotTexture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0.0f, false,
                             kTexColorSpaceLinear);
        CreateGpuProgramOutput output;
        GpuProgram* program = dev.CreateGpuProgram(kShaderGpuProgramGLES3, kBuiltinSlotProgram, output);
        EXPECT_NE(nullptr, program);
        std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
        const ChannelAssigns channels = *output.GetChannelAssigns();
        const ScreenQuad quad = MakeScreenQuad(dev);

        ShaderPropertySheet sheet(kMemTempAlloc);
        BeginOpaqueFrame(dev, ColorRGBAf(0, 0, 1, 1));
        client->BeginRecording();
        SetProgram(dev, program, params.get());
        DrawScreenQuad(dev, quad, channels);
        GfxDisplayList* list = nullptr;
        EXPECT_TRUE(client->EndRecording(&list, sheet));
        if (list != nullptr)
        {
            list->Call(sheet);
            list->Release();
        }
        dev.EndFrame();
        std::vector<uint8_t> frame(64 * 64 * 4, 0);
        ImageReference image(64, 64, 256, kTexFormatRGBA32, frame.data());
        EXPECT_TRUE(dev.ReadbackImage(image, 0, 0, 64, 64, 0, 0));
        dev.PresentFrame();
        centre.assign(Pixel(frame, 64, 32, 32), Pixel(frame, 64, 32, 32) + 4);
        dev.DeleteBuffer(quad.vb);
        dev.DeleteBuffer(quad.ib);
        dev.DestroyGpuProgram(program);
        dev.DeleteTexture(g_DefaultSlotTexture);
        dev.FinishRendering();
        SetGfxDevice(nullptr);
        client.reset();
    }
    shaderprops::SetDefaultTexEnvFunction(nullptr);
    SetShaderPropertyReader(nullptr);
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    return centre;
}
}

// A display list's replay reads a built-in texture slot as the direct path does: the slot holds
// nothing, so the program samples the default texture of its dimension (red here), not texture 0.
TEST(ThreadedGLESDevice, ARecordedEmptyBuiltinSlotSamplesTheDefaultTexture)
{
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
    {
        const std::vector<uint8_t> centre = DrawRecordedBuiltinSlot(flags);
        ASSERT_EQ(4u, centre.size()) << "flags " << flags;
        EXPECT_EQ(255, centre[0]) << "flags " << flags;
        EXPECT_EQ(0, centre[1]) << "flags " << flags;
        EXPECT_EQ(0, centre[2]) << "flags " << flags;
    }
}
