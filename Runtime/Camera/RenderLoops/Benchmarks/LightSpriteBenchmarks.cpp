// A 1280 x 720 frame on llvmpipe with 500 light halos and 50 visible lens flares of five elements
// (one texture), drawn by the camera through the halo and flare managers (geometry jobs into the
// dynamic vertex buffer, one halo draw, one flare draw), beside its anchor in the same run: a bare
// GL loop uploading the same vertex bytes each frame and issuing the same two draws with a
// program of the same work (within 1.5x).
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Camera/Lighting/FlareManager.h"
#include "Runtime/Camera/Lighting/HaloManager.h"
#include "Runtime/Camera/Lighting/LightSprites.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
constexpr int kWidth = 1280, kHeight = 720;
// The halo grid in the scene's constructor is written for this count: 25 columns by 20 rows.
// Another count needs its divisors 24 and 19 changed too.
constexpr int kHalos = 500;
constexpr int kFlares = 50;
constexpr int kElements = 5;
constexpr int kFlareTextureSize = 64;  // the flares' square texture, in texels

// Both benchmarks build this same scene, so the camera's frame and the bare loop work on the same
// sprites. Callers must test ready before anything else, because camera and texture stay null when
// construction stops early.
struct SpriteScene : GLESBenchmarkScene
{
    SpriteScene() : GLESBenchmarkScene(kWidth, kHeight)
    {
        // Saved ahead of the early return below, so the destructor puts back the real flag whether
        // or not the scene was completed.
        wasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(false);  // flares snap in on the first frame
        if (!ready || byName.count("Hidden/Internal-Flare") == 0 || GetHaloManager() == nullptr)
        {
            ready = false;
            return;
        }
        Derud::GameObject& go = CreateGameObject("Main", "Transform", "Camera", "FlareLayer", nullptr);
        camera = go.QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
        texture = CreateObjectFromCode<Texture2D>();
        texture->InitTexture(kFlareTextureSize, kFlareTextureSize, kTexFormatARGB32, 0, 1, 1, 0);
        // The anchor fills its own texture with the same 200 in all four channels, which keeps the
        // sampled data equal on both sides.
        std::vector<ColorRGBA32> pixels(kFlareTextureSize * kFlareTextureSize, ColorRGBA32(200, 200, 200, 200));
        texture->SetPixels32(0, pixels.data(), (int)pixels.size());
        texture->Apply(false, false);
        ShaderTextureInfo info;
        FillShaderTextureInfo(*texture, info);
        DuvoraDod::FastPropertyName falloff;
        falloff.Init("_HaloFalloff");
        // The flares' image also serves as the halos' falloff, which lets the anchor bind one
        // texture for both of its draws.
        g_SharedPassContext.EnsureInitialized().properties.SetTexture(falloff, &info);

        HaloManager& halos = *GetHaloManager();
        for (int i = 0; i < kHalos; ++i)
        {
            // The column is i % 25 and the row i / 25, spread over x -8 to 8 and y -4.5 to 4.5.
            // Halo 0 lands at (-8, -4.5), halo 37 in column 12 of row 1 at about (0, -4.03), and
            // halo 499 at (8, 4.5).
            const Vector3f position(-8.0f + 16.0f * (float)(i % 25) / 24.0f, -4.5f + 9.0f * (float)(i / 25) / 19.0f, 12.0f);
            halos.UpdateHalo(halos.AddHalo(), position, ColorRGBA32(90, 70, 40, 255), 0.4f, 1);
        }
        Flare* flare = CreateObjectFromCode<Flare>();
        flare->Reset();
        flare->SetTexture(texture);
        flare->SetTextureLayout(3);
        flare->SetUseFog(false);
        std::vector<Flare::FlareElement> elements(kElements);
        for (int k = 0; k < kElements; ++k)
        {
            // The image index wraps after four, so the fifth element (k = 4) uses image 0 again.
            elements[k].m_ImageIndex = (unsigned)k % 4;
            elements[k].m_Position = 0.4f * (float)k;
            elements[k].m_Size = 3.0f + (float)k;
        }
        flare->SetElements(elements);
        for (int i = 0; i < kFlares; ++i)
        {
            Derud::GameObject& source = CreateGameObject("Flare", "Transform", "LensFlare", nullptr);
            // The flares run along a diagonal from (-6, 3) to (5.76, -2.88) at z = 20.
            source.QueryComponent<Transform>()->SetPosition(Vector3f(-6.0f + 0.24f * (float)i, 3.0f - 0.12f * (float)i, 20.0f));
            source.QueryComponent<LensFlare>()->SetFlare(flare);
        }
    }
    ~SpriteScene() { SetIsWorldPlaying(wasPlaying); }

    void Frame()
    {
        device->BeginFrame();
        GetRenderManager().RenderCameras(0);
        device->EndFrame();
        device->FinishRendering();
        // The swap to the next dynamic buffer comes last, once the frame that used the current one
        // has ended and been finished.
        device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }

    Camera* camera = nullptr;
    Texture2D* texture = nullptr;
    bool wasPlaying = true;
};

void BM_LightSpriteFrame500Halos50Flares(benchmark::State& state)
{
    SpriteScene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    for (auto _ : state)
        s.Frame();
    // Read after the timed loop, so the check costs the measurement nothing. The anchor's vertices
    // take no account of visibility, so the two workloads match only while every flare's value is
    // exactly 1.
    const std::vector<float>* visibility = GetFlareManager().GetVisibility(*s.camera);
    for (size_t i = 0; visibility != nullptr && i < visibility->size(); ++i)
        if ((*visibility)[i] != 1.0f)
            return state.SkipWithError("a flare was not fully visible");
    // 500 halos plus 50 x 5 flare elements make 750 sprites a frame. The anchor reports the same
    // number, so the items per second compare directly.
    state.SetItemsProcessed(state.iterations() * (kHalos + kFlares * kElements));
}
// Wall time is used because llvmpipe rasterises on threads of its own, whose work the calling
// thread's CPU time would leave out.
BENCHMARK(BM_LightSpriteFrame500Halos50Flares)->Unit(benchmark::kMillisecond)->UseRealTime();

// Vertex colour times a texture (the halo's falloff alpha and the flare's image are one sample
// each), as the two content shaders hold it.
const char* const kBareProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec4 color;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _FlareTexture;
in vec4 color;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_FlareTexture, uv) * color; }
#endif
)";

// The same vertex bytes as the camera's frame, made by the same writers from the managers' state
// after one frame: the halos' strips, the flares' quads and the quads' indices.
struct SpriteVertices
{
    std::vector<lightsprites::Vertex> halos, flares;
    std::vector<uint16_t> indices;
};

void WriteHaloVertices(const Matrix4x4f& worldToCamera, std::vector<lightsprites::Vertex>& out)
{
    // Sized once for kHalos, so the manager must not hold more halos than that or the writes below
    // would run past the end.
    out.resize(kHalos * HaloManager::kVerticesPerHalo);
    size_t at = 0;
    // Each halo is taken by value: setting viewPosition changes only the copy and leaves the
    // manager's record alone.
    for (HaloManager::Halo halo : GetHaloManager()->GetHalos())
    {
        halo.viewPosition = worldToCamera.MultiplyPoint3(halo.position);
        HaloManager::WriteHaloVertices(halo, out.data() + at);
        at += HaloManager::kVerticesPerHalo;
    }
}

void WriteFlareVertices(const Matrix4x4f& worldToCamera, std::vector<lightsprites::Vertex>& out)
{
    // Vertices are appended rather than sized up front, since unused entries and those whose flare
    // does not resolve add nothing. With all 50 flares in use the result is 50 x 5 x 4 = 1,000
    // vertices.
    for (const FlareManager::FlareEntry& entry : GetFlareManager().GetFlares())
    {
        const Flare* flare = PPtr<Flare>(entry.flare).Resolve();
        if (!entry.used || flare == nullptr)
            continue;
        for (const Flare::FlareElement& element : flare->GetElements())
        {
            FlareManager::GeometryJob::Place place;
            place.element = element;
            place.brightness = entry.brightness;
            place.color = entry.color;
            place.layout = flare->GetTextureLayout();
            place.position = worldToCamera.MultiplyPoint3(entry.position);
            // Half a texel in texture coordinates: 0.5 / 64 = 0.0078125, the same both ways
            // because the texture is square.
            place.halfTexelX = place.halfTexelY = 0.5f / (float)kFlareTextureSize;
            out.resize(out.size() + 4);
            // The pointer is taken after the resize, which may move the storage; a pointer kept
            // from an earlier element could dangle.
            FlareManager::WriteElementQuad(place, out.data() + out.size() - 4);
        }
    }
}

// Two triangles a quad, four vertices apart.
std::vector<uint16_t> QuadIndices(size_t quads)
{
    std::vector<uint16_t> indices(6 * quads);
    for (size_t q = 0; q < quads; ++q)
    {
        // Quad 1 has b = 4 and gives 4, 5, 6, 4, 6, 7. Sixteen-bit indices reach 16,384 quads
        // before the cast wraps; the 250 quads here end at index 999.
        const uint16_t b = (uint16_t)(4 * q);
        const uint16_t quad[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2), b, (uint16_t)(b + 2), (uint16_t)(b + 3)};
        std::copy(quad, quad + 6, indices.begin() + (ptrdiff_t)(6 * q));
    }
    return indices;
}

SpriteVertices WriteSpriteVertices(const Camera& camera)
{
    SpriteVertices v;
    // Positions are moved into view space here on the CPU, so the bare program's matrix must be
    // the projection alone.
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    WriteHaloVertices(worldToCamera, v.halos);
    WriteFlareVertices(worldToCamera, v.flares);
    v.indices = QuadIndices(v.flares.size() / 4);
    return v;
}

// The program's vertex inputs, looked up once.
struct SpriteAttributes
{
    // An input the linker dropped has location -1. The upload skips colour and uv in that case but
    // takes position to be present.
    explicit SpriteAttributes(const BareProgram& program)
        : position(program.Attribute("_glesVertex")), color(program.Attribute("_glesColor")), uv(program.Attribute("_glesMultiTexCoord0"))
    {
    }
    GLint position, color, uv;
};

// Uploads `vertices` into `buffer` as a frame's stream and points the attributes at it.
void StreamSpriteVertices(ApiGLES& gl, const SpriteAttributes& attributes, GLuint buffer,
                          const std::vector<lightsprites::Vertex>& vertices)
{
    const GLsizei stride = (GLsizei)sizeof(lightsprites::Vertex);
    // The bind must come first: glBufferData fills the bound buffer, and glVertexAttribPointer
    // records it for each attribute. Since the halos and flares use different buffers, the
    // attributes are pointed again before each draw.
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(vertices.size() * sizeof(lightsprites::Vertex)), vertices.data(), GL_STREAM_DRAW);
    gl.glEnableVertexAttribArray((GLuint)attributes.position);
    // The offsets 0, 12 and 16 follow the vertex layout: three floats, four colour bytes, two
    // floats. They must change along with lightsprites::Vertex. The shader's fourth position
    // component is filled in as 1.
    gl.glVertexAttribPointer((GLuint)attributes.position, 3, GL_FLOAT, GL_FALSE, stride, (const void*)0);
    if (attributes.color >= 0)
    {
        gl.glEnableVertexAttribArray((GLuint)attributes.color);
        // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
        gl.glVertexAttribPointer((GLuint)attributes.color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (const void*)12);
    }
    if (attributes.uv >= 0)
    {
        gl.glEnableVertexAttribArray((GLuint)attributes.uv);
        gl.glVertexAttribPointer((GLuint)attributes.uv, 2, GL_FLOAT, GL_FALSE, stride, (const void*)16);
    }
}

void BM_Anchor_BareGLUploadAndDrawOfTheSameSprites(benchmark::State& state)
{
    SpriteScene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    // One camera frame has to run before the vertices are written, because they are made from the
    // state it leaves in the managers.
    s.Frame();
    // Built once outside the timed loop, which then measures only the clear, the uploads, the two
    // draws and the wait.
    const SpriteVertices sprites = WriteSpriteVertices(*s.camera);
    ApiGLES& gl = s.device->GetApi();
    {
        // The inner block ends the lifetime of the program, mesh and texture before the device's
        // state is invalidated.
        BareProgram program(*s.device, kBareProgram);
        const SpriteAttributes attributes(program);
        // The flares' indices; the mesh's own vertex buffer stays empty: the halos' and the
        // flares' vertices stream into buffers of their own each frame.
        BareMesh quads(gl, nullptr, 0, sprites.indices.data(), sprites.indices.size() * 2);
        GLuint streams[2] = {0, 0};
        gl.glGenBuffers(2, streams);
        const std::vector<uint8_t> pixels(kFlareTextureSize * kFlareTextureSize * 4, 200);
        BareTexture image(gl, GL_RGBA, kFlareTextureSize, kFlareTextureSize, pixels.data(), GL_LINEAR);
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, (float)kWidth / (float)kHeight, 0.3f, 1000.0f);
        gl.glUseProgram(program.name);
        gl.glUniformMatrix4fv(program.Uniform("glstate_matrix_mvp"), 1, GL_FALSE, projection.m_Data);
        gl.glUniform1i(program.Uniform("_FlareTexture"), 0);
        // One, one blending adds each sprite to the target, so the order of halos and flares does
        // not affect the sum.
        SetBlendedGLStateWithoutDepth(gl, kWidth, kHeight, GL_ONE, GL_ONE);
        for (auto _ : state)
        {
            gl.glClearColor(0.1f, 0.1f, 0.15f, 1);
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            StreamSpriteVertices(gl, attributes, streams[0], sprites.halos);
            // A single strip covers all the halos, so the vertices of consecutive halos must stay
            // end to end in the array.
            gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, (GLsizei)sprites.halos.size());
            StreamSpriteVertices(gl, attributes, streams[1], sprites.flares);
            // The null pointer is an offset into the bound index buffer. The streaming rebinds
            // only GL_ARRAY_BUFFER, so the quads' indices stay bound throughout the loop.
            gl.glDrawElements(GL_TRIANGLES, (GLsizei)sprites.indices.size(), GL_UNSIGNED_SHORT, nullptr);
            // Waiting inside the loop charges the rasterising to the iteration that issued it
            // instead of leaving it queued.
            gl.glFinish();
        }
        gl.glDeleteBuffers(2, streams);
    }
    // The raw calls changed the program, buffers and blending without the device's knowledge, so
    // its view of the GL state is reset before the scene is torn down.
    s.device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * (kHalos + kFlares * kElements));
}
BENCHMARK(BM_Anchor_BareGLUploadAndDrawOfTheSameSprites)->Unit(benchmark::kMillisecond)->UseRealTime();
}
