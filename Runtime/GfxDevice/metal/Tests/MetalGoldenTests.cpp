#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceFixture.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDrawHelper.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Tests/ImageCodecTestSupport.h"

// One scene drawn through the Metal device on the layer and through the OpenGL ES device, on the
// back buffer and on the snapshot road (a render texture read back and encoded as JPG), and quads
// turned by odd angles on a 4x multisampled render texture: the pictures match within a small
// tolerance. The Metal device runs and ends first: both stand on
// the one EGL display of the process, which the GL device's teardown terminates.

namespace
{
constexpr int kSize = 64;

struct Quad
{
    float x0, y0, x1, y1, z;
    uint8_t r, g, b, a;
};
// Opaque overlapping quads with depth (the far green one hidden under the near red one where
// they overlap), then alpha-blended ones without depth writes.
const Quad kOpaque[] = {{-0.8f, -0.8f, 0.2f, 0.2f, 0.3f, 230, 20, 20, 255},
                        {-0.2f, -0.2f, 0.8f, 0.8f, 0.6f, 20, 200, 40, 255},
                        {0.3f, -0.9f, 0.9f, -0.3f, 0.5f, 240, 220, 10, 255}};
const Quad kBlended[] = {{-0.6f, 0.3f, 0.9f, 0.9f, 0.1f, 255, 255, 255, 128}, {-1.0f, -0.5f, 0.0f, 0.0f, 0.2f, 0, 0, 255, 64}};

struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};
using QuadVertices = std::array<Vertex, 6>;

// Two triangles of one colour over the corners a, b, c, d (clip space, in order round the quad).
QuadVertices Corners(const float (&a)[2], const float (&b)[2], const float (&c)[2], const float (&d)[2], const Quad& q)
{
    const auto at = [&](const float (&p)[2]) { return Vertex{p[0], p[1], q.z, q.r, q.g, q.b, q.a}; };
    return {at(a), at(b), at(c), at(a), at(c), at(d)};
}

std::vector<QuadVertices> FlatScene()
{
    std::vector<QuadVertices> quads;
    for (const Quad* list : {kOpaque, kBlended})
        for (int i = 0; i < (list == kOpaque ? 3 : 2); ++i)
        {
            const Quad& q = list[i];
            quads.push_back(Corners({q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}, q));
        }
    return quads;
}

// The opaque quads turned about the middle by angles whose edges cross many rows: a 4x
// multisampled target shades their edge pixels by how many of the four samples each covers.
std::vector<QuadVertices> TurnedScene()
{
    std::vector<QuadVertices> quads;
    const float angles[] = {15.0f, -33.0f, 71.0f};
    for (int i = 0; i < 3; ++i)
    {
        const Quad& q = kOpaque[i];
        const float turn = angles[i] * 3.14159265f / 180.0f, c = std::cos(turn), s = std::sin(turn);
        float p[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
        for (auto& v : p)
        {
            const float x = v[0], y = v[1];
            v[0] = x * c - y * s;
            v[1] = x * s + y * c;
        }
        quads.push_back(Corners(p[0], p[1], p[2], p[3], q));
    }
    return quads;
}

struct SceneBuffers
{
    void Make(GfxDevice& device, const std::vector<QuadVertices>& quads = FlatScene())
    {
        for (const QuadVertices& v : quads)
        {
            GfxBuffer* b = device.CreateVertexBuffer();
            device.UpdateBuffer(b, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(v), v.data(), 0);
            buffers.push_back(b);
        }
        VertexChannelsInfo info;
        info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        info.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        declaration = device.GetVertexDeclaration(info);
    }
    void Release(GfxDevice& device)
    {
        for (GfxBuffer* b : buffers)
            device.DeleteBuffer(b);
        buffers.clear();
    }
    std::vector<GfxBuffer*> buffers;
    VertexDeclaration* declaration = nullptr;
};

// The scene on the current target; `setShaders` binds the device's program pair.
void DrawScene(GfxDevice& device, SceneBuffers& scene, const ChannelAssigns& channels, const std::function<void()>& setShaders)
{
    device.Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f), 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(noCull));
    GfxDepthState less;
    less.depthFunc = kFuncLess;
    device.SetDepthState(device.CreateDepthState(less));
    device.SetBlendState(device.CreateBlendState(GfxBlendState()));
    DrawBuffersRange range;
    range.vertexCount = 6;
    for (size_t i = 0; i < scene.buffers.size(); ++i)
    {
        if (i == 3)
        {
            GfxBlendState alpha;
            alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
            alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
            device.SetBlendState(device.CreateBlendState(alpha));
            GfxDepthState noWrite;
            noWrite.depthWrite = 0;
            noWrite.depthFunc = kFuncLess;
            device.SetDepthState(device.CreateDepthState(noWrite));
        }
        setShaders();
        VertexStreamSource stream{scene.buffers[i], sizeof(Vertex)};
        device.DrawBuffers(nullptr, &stream, 1, &range, 1, scene.declaration, channels);
    }
}

// As the script's ReadPixels reads the active target: turned when it was drawn inverted.
bool ReadActiveTarget(GfxDevice& device, ImageReference& image, int width, int height)
{
    return device.GetInvertProjectionMatrix() ? device.ReadbackImageFlippedY(image, 0, 0, width, height, 0, 0)
                                              : device.ReadbackImage(image, 0, 0, width, height, 0, 0);
}

std::vector<uint8_t> ReadBack(GfxDevice& device)
{
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4, 0);
    ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, px.data());
    EXPECT_TRUE(ReadActiveTarget(device, image, kSize, kSize));
    return px;
}

codectest::Picture EncodeAndDecode(std::vector<uint8_t>& rgba)
{
    ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, rgba.data());
    dynamic_array<unsigned char> jpg;
    EXPECT_TRUE(ConvertImageToJPGBuffer(image, jpg, 90));
    codectest::Picture picture;
    EXPECT_TRUE(codectest::ReadJpeg(std::vector<uint8_t>(jpg.begin(), jpg.end()), picture));
    return picture;
}

// The largest channel difference, and how many bytes differ by more than 2.
void Compare(const uint8_t* a, const uint8_t* b, size_t n, int& largest, size_t& beyond)
{
    largest = 0;
    beyond = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const int d = std::abs(int(a[i]) - int(b[i]));
        largest = std::max(largest, d);
        beyond += d > 2;
    }
}

const char* kGLESProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out lowp vec4 xlv_COLOR;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_COLOR = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 xlv_COLOR;
out vec4 c;
void main() { c = xlv_COLOR; }
#endif
)";

struct Pictures
{
    std::vector<uint8_t> backBuffer, texture, multisampled, grabbed, grabbedConverted;
};

// A colour and depth render target of `samples` made current on `device`; a multisampled colour
// surface has no texture of its own (it is resolved into one), as a render texture's has not.
struct Target
{
    Target(GfxDevice& d, int samples, bool asRenderTexture = true) : device(d)
    {
        color = d.CreateRenderColorSurface(samples > 1 ? TextureID() : GfxDevice::CreateTextureID(), kSize, kSize, samples, 1, kTexDim2D,
                                           kRTFormatARGB32, 0);
        depth = d.CreateRenderDepthSurface(TextureID(), kSize, kSize, samples, kTexDim2D, kDepthFormat24, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        d.SetRenderTargets(setup);
        // As a render texture is made active: drawn with the projection inverted where the
        // device's render textures need it (Metal), upright where they do not (OpenGL ES).
        d.SetInvertProjectionMatrix(asRenderTexture && !GetGraphicsCaps().renderTexturesNeedNoInversion);
    }
    ~Target()
    {
        device.SetInvertProjectionMatrix(false);
        device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
    }
    GfxDevice& device;
    RenderSurfaceHandle color, depth;
};

// The turned quads on a 4x multisampled render texture of `device`, resolved and read back.
std::vector<uint8_t> DrawTurnedMultisampled(GfxDevice& device, const ChannelAssigns& channels, const std::function<void()>& setShaders)
{
    SceneBuffers turned;
    turned.Make(device, TurnedScene());
    // Drawn upright on both devices: the samples' positions are compared, and a picture drawn
    // mirrored meets a sample pattern that is not symmetric.
    Target target(device, 4, false);
    DrawScene(device, turned, channels, setShaders);
    // Resolved as a multisampled render texture is before it is read.
    RenderSurfaceHandle resolved =
        device.CreateRenderColorSurface(GfxDevice::CreateTextureID(), kSize, kSize, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    device.ResolveColorSurface(target.color, resolved);
    GfxRenderTargetSetup read;
    read.color[0] = resolved;
    read.colorCount = 1;
    device.SetRenderTargets(read);
    std::vector<uint8_t> px = ReadBack(device);
    turned.Release(device);
    device.DestroyRenderSurface(resolved);
    return px;
}

// A region of a render texture, off its centre so that rows read from the wrong end show, grabbed
// into another render texture of `format` (at its origin) and read back from there.
constexpr int kGrabX = 4, kGrabY = 6, kGrabWidth = 48, kGrabHeight = 40;
std::vector<uint8_t> DrawAndGrab(GfxDevice& device, SceneBuffers& scene, const ChannelAssigns& channels,
                                 const std::function<void()>& setShaders, RenderTextureFormat format)
{
    RenderSurfaceHandle grab = device.CreateRenderColorSurface(GfxDevice::CreateTextureID(), kSize, kSize, 1, 1, kTexDim2D, format, 0);
    std::vector<uint8_t> px(size_t(kGrabWidth) * kGrabHeight * 4, 0);
    {
        Target target(device, 1);
        DrawScene(device, scene, channels, setShaders);
        device.GrabIntoRenderTexture(grab, RenderSurfaceHandle(), kGrabX, kGrabY, kGrabWidth, kGrabHeight);
        GfxRenderTargetSetup read;
        read.color[0] = grab;
        read.colorCount = 1;
        device.SetRenderTargets(read);
        ImageReference image(kGrabWidth, kGrabHeight, kGrabWidth * 4, kTexFormatRGBA32, px.data());
        EXPECT_TRUE(ReadActiveTarget(device, image, kGrabWidth, kGrabHeight));
    }
    device.DestroyRenderSurface(grab);
    return px;
}

struct MetalGolden : MetalDeviceFixture
{
    void SetUp() override {}
    void TearDown() override
    {
        if (device)
            Stop();
    }

    Pictures DrawWithMetal()
    {
        Pictures out;
        Start(kSize, kSize);
        if (!device)
            return out;
        {
            MetalDrawHelper helper(*device);
            SceneBuffers scene;
            scene.Make(*device);
            auto setShaders = [&] { helper.SetShaders(); };
            BeginShellFrame();
            DrawScene(*device, scene, helper.channels, setShaders);
            out.backBuffer = ReadBack(*device);
            {
                Target target(*device, 1);
                DrawScene(*device, scene, helper.channels, setShaders);
                out.texture = ReadBack(*device);
                out.multisampled = DrawTurnedMultisampled(*device, helper.channels, setShaders);
                out.grabbed = DrawAndGrab(*device, scene, helper.channels, setShaders, kRTFormatARGB32);
                // Another format than the grabbed target's: read back and converted on the way.
                out.grabbedConverted = DrawAndGrab(*device, scene, helper.channels, setShaders, kRTFormatARGBHalf);
                EndShellFrame();
            }
            EXPECT_TRUE(MetalLayerErrors().empty()) << (MetalLayerErrors().empty() ? "" : MetalLayerErrors()[0]);
            scene.Release(*device);
        }
        Stop();
        return out;
    }

    Pictures DrawWithGLES()
    {
        Pictures out;
        TextureIdMap::Initialize();
        HeadlessGLESDevice gles;
        gles.Start(kHostGraphicsAPIGLES3, kSize, kSize);
        if (!gles.device)
            return out;
        GfxDeviceGLES& d = *gles.device;
        {
            CreateGpuProgramOutput output;
            GpuProgram* program = d.CreateGpuProgram(kShaderGpuProgramGLES3, kGLESProgram, output);
            EXPECT_NE(nullptr, program);
            std::unique_ptr<GpuProgramParameters> params(output.TakeParams());
            const ChannelAssigns channels = *output.GetChannelAssigns();
            dynamic_array<uint8_t> buffer;
            params->PrepareValues(nullptr, nullptr, buffer, 0, nullptr, nullptr);
            auto setShaders = [&] {
                GpuProgram* programs[kShaderTypeCount] = {};
                const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
                const uint8_t* buffers[kShaderTypeCount] = {};
                programs[kShaderVertex] = program;
                stageParams[kShaderVertex] = params.get();
                buffers[kShaderVertex] = buffer.data();
                d.SetShadersThreadable(programs, stageParams, buffers);
            };
            SceneBuffers scene;
            scene.Make(d);
            d.BeginFrame();
            DrawScene(d, scene, channels, setShaders);
            out.backBuffer = ReadBack(d);
            {
                Target target(d, 1);
                DrawScene(d, scene, channels, setShaders);
                out.texture = ReadBack(d);
                out.multisampled = DrawTurnedMultisampled(d, channels, setShaders);
                out.grabbed = DrawAndGrab(d, scene, channels, setShaders, kRTFormatARGB32);
                d.EndFrame();
            }
            scene.Release(d);
            d.DestroyGpuProgram(program);
        }
        gles.Stop();
        TextureIdMap::Uninitialize();
        return out;
    }
};

TEST_F(MetalGolden, TheSceneAndTheSnapshotRoadMatchTheOpenGLESDevice)
{
    Pictures metal = DrawWithMetal();
    ASSERT_FALSE(metal.backBuffer.empty());
    Pictures gles = DrawWithGLES();
    ASSERT_FALSE(gles.backBuffer.empty());
    const size_t n = size_t(kSize) * kSize * 4;
    ASSERT_EQ(n, metal.texture.size());
    ASSERT_EQ(n, gles.texture.size());

    // The picture has what the scene draws (engine rows from the bottom): the clear colour in
    // the top-left corner, red where the near quad hides the green one, blended white on top.
    auto at = [](const std::vector<uint8_t>& px, int x, int y) { return px.data() + (size_t(y) * kSize + size_t(x)) * 4; };
    for (const std::vector<uint8_t>* p : {&metal.backBuffer, &metal.texture})
    {
        EXPECT_NEAR(51, at(*p, 1, 62)[0], 2);
        EXPECT_NEAR(102, at(*p, 1, 62)[2], 2);
        EXPECT_EQ(230, at(*p, 36, 36)[0]) << "the near red quad over the far green one";
        EXPECT_NEAR(20, at(*p, 36, 36)[1], 1);
        EXPECT_EQ(200, at(*p, 52, 40)[1]) << "green alone";
        EXPECT_NEAR(int(0.5f * 255 + 0.5f * 20), int(at(*p, 52, 55)[0]), 3) << "white at half alpha over green";
    }

    int largest = 0;
    size_t beyond = 0;
    Compare(metal.backBuffer.data(), gles.backBuffer.data(), n, largest, beyond);
    EXPECT_LE(largest, 3) << "back buffer";
    EXPECT_EQ(0u, beyond) << "back buffer: bytes differing by more than 2";
    Compare(metal.texture.data(), gles.texture.data(), n, largest, beyond);
    EXPECT_LE(largest, 3) << "render texture";
    EXPECT_EQ(0u, beyond) << "render texture: bytes differing by more than 2";

    // The turned quads' edges: every edge pixel a share of its four samples, the same share on
    // both devices (sample positions that fell mirrored on the picture gave other shares along
    // every sloped edge).
    ASSERT_EQ(n, metal.multisampled.size());
    ASSERT_EQ(n, gles.multisampled.size());
    int partial = 0;
    for (size_t i = 0; i < n; i += 4)
        partial += metal.multisampled[i] != 51 && metal.multisampled[i] != 230 && metal.multisampled[i] != 20 && metal.multisampled[i] != 240;
    EXPECT_GT(partial, 40) << "edge pixels with some of their samples covered";
    Compare(metal.multisampled.data(), gles.multisampled.data(), n, largest, beyond);
    EXPECT_EQ(0u, beyond) << "multisampled render texture: bytes differing by more than 2 (the largest by " << largest << ")";

    // A region grabbed from a render texture into another: the scene's red quad where it was drawn
    // (its rows the right way up), and the same picture as the OpenGL ES device's grab, whether the
    // target has the render texture's format or another one.
    const size_t grabbedBytes = size_t(kGrabWidth) * kGrabHeight * 4;
    ASSERT_EQ(grabbedBytes, gles.grabbed.size());
    auto grabbedAt = [](const std::vector<uint8_t>& px, int x, int y) {
        return px.data() + (size_t(y - kGrabY) * kGrabWidth + size_t(x - kGrabX)) * 4;
    };
    EXPECT_EQ(230, grabbedAt(gles.grabbed, 36, 36)[0]) << "the OpenGL ES grab holds the near red quad";
    for (const std::vector<uint8_t>* p : {&metal.grabbed, &metal.grabbedConverted})
    {
        const char* what = p == &metal.grabbed ? "grabbed" : "grabbed into another format";
        ASSERT_EQ(grabbedBytes, p->size()) << what;
        EXPECT_EQ(230, grabbedAt(*p, 36, 36)[0]) << what << ": the near red quad over the far green one";
        EXPECT_EQ(200, grabbedAt(*p, 45, 40)[1]) << what << ": green alone";
        Compare(p->data(), gles.grabbed.data(), grabbedBytes, largest, beyond);
        EXPECT_EQ(0u, beyond) << what << ": bytes differing by more than 2 (the largest by " << largest << ")";
    }

    const codectest::Picture a = EncodeAndDecode(metal.texture);
    const codectest::Picture b = EncodeAndDecode(gles.texture);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    ASSERT_EQ(size_t(kSize) * kSize * 3, a.pixels.size());
    EXPECT_GT(codectest::Psnr(a.pixels.data(), b.pixels.data(), a.pixels.size()), 40.0) << "the JPGs of both";
}
}
