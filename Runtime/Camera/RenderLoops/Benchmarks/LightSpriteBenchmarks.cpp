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
constexpr int kHalos = 500;
constexpr int kFlares = 50;
constexpr int kElements = 5;

struct SpriteScene : GLESBenchmarkScene
{
    SpriteScene() : GLESBenchmarkScene(kWidth, kHeight)
    {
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
        texture->InitTexture(64, 64, kTexFormatARGB32, 0, 1, 1, 0);
        std::vector<ColorRGBA32> pixels(64 * 64, ColorRGBA32(200, 200, 200, 200));
        texture->SetPixels32(0, pixels.data(), (int)pixels.size());
        texture->Apply(false, false);
        ShaderTextureInfo info;
        FillShaderTextureInfo(*texture, info);
        DuvoraDod::FastPropertyName falloff;
        falloff.Init("_HaloFalloff");
        g_SharedPassContext.EnsureInitialized().properties.SetTexture(falloff, &info);

        HaloManager& halos = *GetHaloManager();
        for (int i = 0; i < kHalos; ++i)
        {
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
            elements[k].m_ImageIndex = (unsigned)k % 4;
            elements[k].m_Position = 0.4f * (float)k;
            elements[k].m_Size = 3.0f + (float)k;
        }
        flare->SetElements(elements);
        for (int i = 0; i < kFlares; ++i)
        {
            Derud::GameObject& source = CreateGameObject("Flare", "Transform", "LensFlare", nullptr);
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
    const std::vector<float>* visibility = GetFlareManager().GetVisibility(*s.camera);
    for (size_t i = 0; visibility != nullptr && i < visibility->size(); ++i)
        if ((*visibility)[i] != 1.0f)
            return state.SkipWithError("a flare was not fully visible");
    state.SetItemsProcessed(state.iterations() * (kHalos + kFlares * kElements));
}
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

void BM_Anchor_BareGLUploadAndDrawOfTheSameSprites(benchmark::State& state)
{
    SpriteScene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    s.Frame();
    // The same vertex bytes, made by the same writers from the managers' state after one frame.
    const Matrix4x4f& worldToCamera = s.camera->GetWorldToCameraMatrix();
    std::vector<lightsprites::Vertex> haloVertices(kHalos * HaloManager::kVerticesPerHalo);
    size_t at = 0;
    for (HaloManager::Halo halo : GetHaloManager()->GetHalos())
    {
        halo.viewPosition = worldToCamera.MultiplyPoint3(halo.position);
        HaloManager::WriteHaloVertices(halo, haloVertices.data() + at);
        at += HaloManager::kVerticesPerHalo;
    }
    std::vector<lightsprites::Vertex> flareVertices;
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
            place.halfTexelX = place.halfTexelY = 0.5f / 64.0f;
            flareVertices.resize(flareVertices.size() + 4);
            FlareManager::WriteElementQuad(place, flareVertices.data() + flareVertices.size() - 4);
        }
    }
    const size_t quads = flareVertices.size() / 4;
    std::vector<uint16_t> indices(6 * quads);
    for (size_t q = 0; q < quads; ++q)
    {
        const uint16_t b = (uint16_t)(4 * q);
        const uint16_t quad[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2), b, (uint16_t)(b + 2), (uint16_t)(b + 3)};
        std::copy(quad, quad + 6, indices.begin() + (ptrdiff_t)(6 * q));
    }

    ApiGLES& gl = s.device->GetApi();
    CreateGpuProgramOutput output;
    GpuProgram* program = s.device->CreateGpuProgram(kShaderGpuProgramGLES3, kBareProgram, output);
    const GLuint name = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
    const GLint mvp = gl.glGetUniformLocation(name, "glstate_matrix_mvp");
    const GLint sampler = gl.glGetUniformLocation(name, "_FlareTexture");
    const GLint position = gl.glGetAttribLocation(name, "_glesVertex");
    const GLint color = gl.glGetAttribLocation(name, "_glesColor");
    const GLint uv = gl.glGetAttribLocation(name, "_glesMultiTexCoord0");
    GLuint buffers[3] = {0, 0, 0}, vao = 0, image = 0;
    gl.glGenVertexArrays(1, &vao);
    gl.glBindVertexArray(vao);
    gl.glGenBuffers(3, buffers);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    gl.glGenTextures(1, &image);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, image);
    const std::vector<uint8_t> pixels(64 * 64 * 4, 200);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, (float)kWidth / (float)kHeight, 0.3f, 1000.0f);
    gl.glUseProgram(name);
    gl.glUniformMatrix4fv(mvp, 1, GL_FALSE, projection.m_Data);
    gl.glUniform1i(sampler, 0);
    gl.glViewport(0, 0, kWidth, kHeight);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    const GLsizei stride = (GLsizei)sizeof(lightsprites::Vertex);
    auto bindAttributes = [&]() {
        gl.glEnableVertexAttribArray((GLuint)position);
        gl.glVertexAttribPointer((GLuint)position, 3, GL_FLOAT, GL_FALSE, stride, (const void*)0);
        if (color >= 0)
        {
            gl.glEnableVertexAttribArray((GLuint)color);
            gl.glVertexAttribPointer((GLuint)color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (const void*)12);
        }
        if (uv >= 0)
        {
            gl.glEnableVertexAttribArray((GLuint)uv);
            gl.glVertexAttribPointer((GLuint)uv, 2, GL_FLOAT, GL_FALSE, stride, (const void*)16);
        }
    };
    for (auto _ : state)
    {
        gl.glClearColor(0.1f, 0.1f, 0.15f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(haloVertices.size() * sizeof(lightsprites::Vertex)), haloVertices.data(),
                        GL_STREAM_DRAW);
        bindAttributes();
        gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, (GLsizei)haloVertices.size());
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(flareVertices.size() * sizeof(lightsprites::Vertex)), flareVertices.data(),
                        GL_STREAM_DRAW);
        bindAttributes();
        gl.glDrawElements(GL_TRIANGLES, (GLsizei)indices.size(), GL_UNSIGNED_SHORT, nullptr);
        gl.glFinish();
    }
    gl.glBindVertexArray(0);
    gl.glDeleteVertexArrays(1, &vao);
    gl.glDeleteBuffers(3, buffers);
    gl.glDeleteTextures(1, &image);
    s.device->DestroyGpuProgram(program);
    s.device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * (kHalos + kFlares * kElements));
}
BENCHMARK(BM_Anchor_BareGLUploadAndDrawOfTheSameSprites)->Unit(benchmark::kMillisecond)->UseRealTime();
}
