#include <gtest/gtest.h>

#include <memory>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/ScopedLogCapture.h"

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

// Draws through any device: quads of a buffer and of the dynamic VBO, scissored clears, a render
// texture, and reads both targets back.
Frame DrawScene(GfxDevice& dev, ColorReader& reader)
{
    CreateGpuProgramOutput output;
    GpuProgram* program = dev.CreateGpuProgram(kShaderGpuProgramGLES3, kColorProgram, output);
    EXPECT_NE(nullptr, program);
    std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
    const ChannelAssigns channels = *output.GetChannelAssigns();
    const float quad[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GfxBuffer* vb = dev.CreateVertexBuffer();
    dev.UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(quad), quad, 0);
    GfxBuffer* ib = dev.CreateIndexBuffer();
    dev.UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
    VertexChannelsInfo info;
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* decl = dev.GetVertexDeclaration(info);

    dev.BeginFrame();
    GfxRenderTargetSetup back;
    back.color[0] = dev.GetBackBufferColorSurface();
    back.depth = dev.GetBackBufferDepthSurface();
    back.colorCount = 1;
    dev.SetRenderTargets(back);
    dev.SetViewport(RectInt(0, 0, 64, 64));
    dev.Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.2f, 0.3f, 1), 1.0f, 0);
    GfxDepthState noDepth;
    noDepth.depthFunc = kFuncDisabled;
    noDepth.depthWrite = 0;
    dev.SetDepthState(dev.CreateDepthState(noDepth));
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    dev.SetRasterState(dev.CreateRasterState(noCull));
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
        VertexStreamSource stream{vb, 12};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        dev.DrawBuffers(ib, &stream, 1, &range, 1, decl, channels);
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
        std::memcpy(chunk.vbPtr, quad, sizeof(quad));
        std::memcpy(chunk.ibPtr, indices, sizeof(indices));
        vbo.ReleaseChunk(chunk, 4, 6);
        vbo.DrawChunk(chunk, channels, 1u << kShaderChannelVertex, decl);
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
    dev.DeleteBuffer(vb);
    dev.DeleteBuffer(ib);
    dev.DestroyGpuProgram(program);
    dev.FinishRendering();
    return frame;
}

struct HeadlessContexts
{
    bool Start()
    {
        GetGraphicsCaps().Reset();
        backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
        if (!backend)
            return false;
        SetGLContextBackend(backend.get());
        if (!DerudSetupGLContexts(backend.get()))
            return false;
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
