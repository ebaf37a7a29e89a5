// The ambient bake of a six-sided sky on llvmpipe (EGL surfaceless), beside its anchor in the
// same run:
//   AmbientProbeBaker::BakeAmbientProbe over "Skybox/6 Sided" with six 64 x 64 faces: each cube
//   face drawn into a 128 x 128 half-float target, read back and projected
//     vs a bare GL loop of the same work: one framebuffer of the same format, a program of the
//     sky's own text, each face's quad drawn over the whole target, read back as floats and
//     handed to the same face projection, which must give the bake's constant terms
//                                                                               (within 1.5x)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/GI/AmbientProbeBaker.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/SphericalHarmonics.h"

namespace
{
constexpr int kFace = 64;
constexpr int kBake = kAmbientProbeBakeSize;
// The sky's textures in its pass order (+Z, -Z, +X, -X, +Y, -Y) and their colours.
const char* const kFaceNames[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
const ColorRGBA32 kFaceColors[6] = {{200, 180, 160, 255}, {190, 170, 150, 255}, {180, 200, 210, 255},
                                    {170, 190, 200, 255}, {90, 130, 200, 255},  {80, 70, 60, 255}};

// Face f's pixels: its colour, darker towards the bottom row, as a generated sky shades.
std::vector<ColorRGBA32> FacePixels(int face)
{
    std::vector<ColorRGBA32> pixels((size_t)kFace * kFace);
    for (int y = 0; y < kFace; ++y)
        for (int x = 0; x < kFace; ++x)
        {
            const float shade = 0.5f + 0.5f * (float)y / (float)(kFace - 1);
            const ColorRGBA32 c = kFaceColors[face];
            pixels[(size_t)y * kFace + x] = ColorRGBA32((uint8_t)(c.r * shade), (uint8_t)(c.g * shade), (uint8_t)(c.b * shade), 255);
        }
    return pixels;
}

Derud::Material* SixSidedSky(GLESBenchmarkScene& s)
{
    Derud::Material* material = Derud::Material::CreateMaterial(*s.byName["Skybox/6 Sided"], 0);
    for (int face = 0; face < 6; ++face)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->InitTexture(kFace, kFace, kTexFormatRGBA32, 0, 1, -1, 0);
        const std::vector<ColorRGBA32> pixels = FacePixels(face);
        texture->SetPixels32(0, pixels.data(), kFace * kFace);
        texture->SetWrapMode(kTexWrapClamp);
        texture->Apply(false, false);
        DuvoraDod::FastPropertyName name;
        name.Init(kFaceNames[face]);
        material->SetTexture(name, texture);
    }
    return material;
}

void BM_AmbientBakeOfASixSidedSky(benchmark::State& state)
{
    GLESBenchmarkScene s(256, 256);
    if (!s.ready || s.byName.count("Skybox/6 Sided") == 0)
        return state.SkipWithError("no headless context or content shaders");
    Derud::Material* sky = SixSidedSky(s);
    SphericalHarmonicsL2 probe;
    for (auto _ : state)
    {
        if (!AmbientProbeBaker::BakeAmbientProbe(sky, probe, 1.0f))
            return state.SkipWithError("the bake failed");
        benchmark::DoNotOptimize(probe.sh);
    }
    state.counters["constantRed"] = probe.GetCoefficient(0, 0);
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_AmbientBakeOfASixSidedSky)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sky's program for one face (Content/Shaders/Skybox.glsl's face branch): the texture by
// the quad's texture coordinate, tinted by the default grey times two and the exposure 1.
const char* const kBareFaceProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
out vec2 texcoord;
void main() { gl_Position = _glesVertex; texcoord = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Tint;
uniform sampler2D _FrontTex;
in vec2 texcoord;
out vec4 fragColor;
void main() { vec4 sky = texture(_FrontTex, texcoord); fragColor = vec4(sky.rgb * _Tint.rgb * 2.0, 1.0); }
#endif
)";

constexpr int kSkyFaces = 6;
// A quad vertex: position and uv, two floats each.
constexpr GLsizei kQuadVertexStride = 4 * sizeof(float);
constexpr size_t kQuadUvOffset = 2 * sizeof(float);
constexpr GLsizei kQuadIndexCount = 6;
// How near the bare loop's constant terms must come to the engine's.
constexpr float kConstantTermTolerance = 1e-4f;

// The bare loop's GL objects: the sky's faces, the bake's target and the quad drawn over it.
struct BareSkyObjects
{
    GLuint textures[kSkyFaces];
    GLuint color = 0, depth = 0, framebuffer = 0;
    GLuint buffers[2] = {0, 0};
    GLuint vao = 0;
};

void UploadBareSkyFaces(ApiGLES& gl, BareSkyObjects& o)
{
    gl.glGenTextures(kSkyFaces, o.textures);
    for (int face = 0; face < kSkyFaces; ++face)
    {
        const std::vector<ColorRGBA32> pixels = FacePixels(face);
        gl.glBindTexture(GL_TEXTURE_2D, o.textures[face]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kFace, kFace, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

// The bake's target: half-float colour and a 16-bit depth buffer. False when GL finds it
// incomplete.
bool CreateBareBakeTarget(ApiGLES& gl, BareSkyObjects& o)
{
    gl.glGenTextures(1, &o.color);
    gl.glBindTexture(GL_TEXTURE_2D, o.color);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, kBake, kBake, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glGenRenderbuffers(1, &o.depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, o.depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kBake, kBake);
    gl.glGenFramebuffers(1, &o.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o.color, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, o.depth);
    return gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// One quad over the whole target: what the face's box side covers in the 90-degree view.
void CreateBareQuad(ApiGLES& gl, BareSkyObjects& o, GLint positionAttribute, GLint uvAttribute)
{
    const float quad[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
    const uint16_t indices[kQuadIndexCount] = {0, 1, 2, 0, 2, 3};
    gl.glGenVertexArrays(1, &o.vao);
    gl.glBindVertexArray(o.vao);
    gl.glGenBuffers(2, o.buffers);
    gl.glBindBuffer(GL_ARRAY_BUFFER, o.buffers[0]);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, o.buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    gl.glEnableVertexAttribArray((GLuint)positionAttribute);
    gl.glVertexAttribPointer((GLuint)positionAttribute, 2, GL_FLOAT, GL_FALSE, kQuadVertexStride, nullptr);
    gl.glEnableVertexAttribArray((GLuint)uvAttribute);
    gl.glVertexAttribPointer((GLuint)uvAttribute, 2, GL_FLOAT, GL_FALSE, kQuadVertexStride, (const void*)kQuadUvOffset);
}

// The sky pass's state: its grey tint, the face on unit 0, no blending or culling, depth tested
// but not written.
void SetBareSkyState(ApiGLES& gl, GLuint program, GLint tint, GLint sampler)
{
    gl.glUseProgram(program);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    gl.glUniform4fv(tint, 1, grey);
    gl.glUniform1i(sampler, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glViewport(0, 0, kBake, kBake);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_FALSE);
}

// One bake: each cube face drawn, read back as floats and projected into the probe.
void BakeBareSky(ApiGLES& gl, const BareSkyObjects& o, std::vector<float>& rgba, Image& image, SphericalHarmonicsL2& probe)
{
    probe.SetZero();
    const CalculateAmbientFaceProcessor processor{probe, 1.0f};
    for (int face = 0; face < kSkyFaces; ++face)
    {
        gl.glClearColor(0, 0, 0, 0);
        gl.glDepthMask(GL_TRUE);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glDepthMask(GL_FALSE);
        gl.glBindTexture(GL_TEXTURE_2D, o.textures[kCubeFaceToSixSidedPass[face]]);
        gl.glDrawElements(GL_TRIANGLES, kQuadIndexCount, GL_UNSIGNED_SHORT, nullptr);
        gl.glReadPixels(0, 0, kBake, kBake, GL_RGBA, GL_FLOAT, rgba.data());
        // ARGB, as the device hands the bake its float faces.
        float* out = reinterpret_cast<float*>(image.GetImageData());
        for (size_t i = 0; i < (size_t)kBake * kBake; ++i)
        {
            out[4 * i + 0] = rgba[4 * i + 3];
            out[4 * i + 1] = rgba[4 * i + 0];
            out[4 * i + 2] = rgba[4 * i + 1];
            out[4 * i + 3] = rgba[4 * i + 2];
        }
        processor(image, face, kCubemapOrthoBases[face][0], kCubemapOrthoBases[face][1], -kCubemapOrthoBases[face][2]);
    }
}

// The same texels reach the probe: its constant terms are the engine's. (The bare quad does not
// turn each face as the sky's box does, so the directional terms differ.)
bool SameConstantTerms(const SphericalHarmonicsL2& probe, const SphericalHarmonicsL2& engineProbe)
{
    for (int channel = 0; channel < 3; ++channel)
        if (std::fabs(probe.GetCoefficient(channel, 0) - engineProbe.GetCoefficient(channel, 0)) > kConstantTermTolerance)
            return false;
    return true;
}

void DeleteBareSkyObjects(ApiGLES& gl, BareSkyObjects& o)
{
    gl.glBindVertexArray(0);
    gl.glDeleteVertexArrays(1, &o.vao);
    gl.glDeleteBuffers(2, o.buffers);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &o.framebuffer);
    gl.glDeleteRenderbuffers(1, &o.depth);
    gl.glDeleteTextures(1, &o.color);
    gl.glDeleteTextures(kSkyFaces, o.textures);
}

void BM_Anchor_BareGLSixFacesDrawnReadAndProjected(benchmark::State& state)
{
    GLESBenchmarkScene s(256, 256);
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    if (!GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf])
        return state.SkipWithError("no half-float targets: the bake reads 8-bit faces");
    // The engine's bake of the same sky, which the bare loop must give again.
    SphericalHarmonicsL2 engineProbe;
    if (!AmbientProbeBaker::BakeAmbientProbe(SixSidedSky(s), engineProbe, 1.0f))
        return state.SkipWithError("the bake failed");
    ApiGLES& gl = s.device->GetApi();
    CreateGpuProgramOutput output;
    GpuProgram* program = s.device->CreateGpuProgram(kShaderGpuProgramGLES3, kBareFaceProgram, output);
    const GLuint name = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
    const GLint tint = gl.glGetUniformLocation(name, "_Tint");
    const GLint sampler = gl.glGetUniformLocation(name, "_FrontTex");
    const GLint positionAttribute = gl.glGetAttribLocation(name, "_glesVertex");
    const GLint uvAttribute = gl.glGetAttribLocation(name, "_glesMultiTexCoord0");

    BareSkyObjects objects;
    UploadBareSkyFaces(gl, objects);
    if (!CreateBareBakeTarget(gl, objects))
        return state.SkipWithError("the half-float target is incomplete");
    CreateBareQuad(gl, objects, positionAttribute, uvAttribute);
    SetBareSkyState(gl, name, tint, sampler);

    std::vector<float> rgba((size_t)kBake * kBake * 4);
    Image image(kBake, kBake, kTexFormatARGBFloat);
    SphericalHarmonicsL2 probe;
    for (auto _ : state)
    {
        BakeBareSky(gl, objects, rgba, image, probe);
        benchmark::DoNotOptimize(probe.sh);
    }
    state.counters["constantRed"] = probe.GetCoefficient(0, 0);
    if (!SameConstantTerms(probe, engineProbe))
        state.SkipWithError("the bare loop sees other texels than the engine's bake");
    DeleteBareSkyObjects(gl, objects);
    s.device->DestroyGpuProgram(program);
    s.device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * kSkyFaces);
}
BENCHMARK(BM_Anchor_BareGLSixFacesDrawnReadAndProjected)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
