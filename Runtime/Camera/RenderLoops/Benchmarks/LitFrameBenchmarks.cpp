// A lit 1280 x 720 frame on llvmpipe (EGL surfaceless), beside its anchor in the same run:
//   2,000 cubes on "Legacy Shaders/Diffuse" under one directional and eight point lights (all
//   per pixel) drawn by a camera: light culling, per-object light culling on 7 workers, the
//   forward light choice, the base pass of every cube and one additive pass per point light
//   reaching it
//     vs a hand-written GL loop of the same draws and uniforms: the content's own base and
//     point-light programs, every cube's base pass near to far with its matrices, then each
//     point light's additive passes over the cubes it reaches with the light's uniforms; its
//     draw count must be the camera's                                          (within 1.5x)
// The same loop also runs with its additive passes in the camera's order (object by object):
// on llvmpipe each change of a fragment uniform copies the remaining constant upload space into
// the scene (about 33 KB), so that order alone costs the driver one such copy per additive draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/Culling/Tests/CullingTestSupport.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
constexpr int kCubes = 2000;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPointLights = 8;
constexpr float kPointRange = 3.0f;

Vector3f CubePosition(int i)
{
    return Vector3f(-12.5f + 0.5f * (float)(i % 50), -10.0f + 0.5f * (float)(i / 50), 20.0f);
}
Vector3f PointLightPosition(int i)
{
    return Vector3f(-9.0f + 6.0f * (float)(i % 4), -5.0f + 10.0f * (float)(i / 4), 19.0f);
}

struct LitScene : GLESBenchmarkScene
{
    LitScene() : GLESBenchmarkScene(kWidth, kHeight)
    {
        ready = ready && byName.count("Legacy Shaders/Diffuse") != 0;
        if (!ready)
            return;
        cube = shape.MakeMesh();
        Derud::Material* material = MakeMaterial("Legacy Shaders/Diffuse", ColorRGBAf(0.8f, 0.7f, 0.6f, 1));
        for (int i = 0; i < kCubes; ++i)
        {
            Matrix4x4f world;
            world.SetTRS(CubePosition(i), Quaternionf::identity, Vector3f(0.3f, 0.3f, 0.3f));
            renderers.push_back(std::make_unique<scene_test::TestMeshRenderer>(cube, material, world));
            AABB bounds;
            renderers.back()->GetWorldAABB(bounds);
            GetRendererScene().AddRenderer(renderers.back().get(), bounds, 0);
        }
        // Each light is placed before it is added: its record takes the transform as it joins.
        Derud::GameObject& sun = CreateGameObject("Sun", "Transform", nullptr);
        sun.QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(30, -20, 0));
        Light& sunLight = *static_cast<Light*>(AddComponent(sun, "Light", nullptr));
        sunLight.SetType(kLightDirectional);
        sunLight.SetColor(ColorRGBAf(1, 0.95f, 0.9f, 1));
        sunLight.SetRenderMode(kLightRenderModeImportant);
        for (int i = 0; i < kPointLights; ++i)
        {
            Derud::GameObject& go = CreateGameObject("Point", "Transform", nullptr);
            go.QueryComponent<Transform>()->SetPosition(PointLightPosition(i));
            Light& light = *static_cast<Light*>(AddComponent(go, "Light", nullptr));
            light.SetType(kLightPoint);
            light.SetRange(kPointRange);
            light.SetColor(ColorRGBAf(0.2f + 0.1f * (float)i, 0.5f, 1.0f - 0.1f * (float)i, 1));
            light.SetRenderMode(kLightRenderModeImportant);
        }
        Derud::GameObject& go = CreateGameObject("Main", "Transform", "Camera", nullptr);
        go.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -5));
        camera = go.QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
        camera->SetFar(200.0f);
        camera->SetRenderingPath(kRenderPathForward);
    }

    ~LitScene()
    {
        RemoveAllRenderers();
        renderers.clear();
    }

    int Frame() { return RenderCamerasOnce(); }

    LitCube shape;
    Mesh* cube = nullptr;
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<scene_test::TestMeshRenderer>> renderers;
};

void BM_LitFrame2000CubesOneDirectionalEightPointLights1280x720(benchmark::State& state)
{
    LitScene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    cullingtest::JobQueueScope queue(7);
    int draws = 0;
    for (auto _ : state)
        draws = s.Frame();
    state.counters["draws"] = (double)draws;
    state.SetItemsProcessed(state.iterations() * kCubes);
}
BENCHMARK(BM_LitFrame2000CubesOneDirectionalEightPointLights1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

// The additive passes in either order: grouped by light (the light's uniforms set once per
// light), or as the camera's opaque sort leaves them, object by object near to far with each
// object's lights in turn, so the light's uniforms change on every draw.
enum class AddPassOrder { kByLight, kByObject };

void RunHandWrittenLitFrame(benchmark::State& state, AddPassOrder addOrder)
{
    LitScene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    int engineDraws = 0;
    {
        cullingtest::JobQueueScope queue(7);
        engineDraws = s.Frame();
    }
    std::string baseCode, addCode;
    if (!ReadContentProgram("Diffuse.glsl", {"FORWARD_BASE"}, baseCode) || !ReadContentProgram("Diffuse.glsl", {"FORWARD_ADD", "POINT"}, addCode))
        return state.SkipWithError("the content's Diffuse.glsl cannot be read");
    ApiGLES& gl = s.device->GetApi();
    CreateGpuProgramOutput output;
    GpuProgram* basePass = s.device->CreateGpuProgram(kShaderGpuProgramGLES3, baseCode.c_str(), output);
    GpuProgram* addPass = s.device->CreateGpuProgram(kShaderGpuProgramGLES3, addCode.c_str(), output);
    if (basePass == nullptr || addPass == nullptr)
        return state.SkipWithError("the Diffuse passes do not compile");
    struct Program
    {
        GLuint name;
        GLint mvp, world, modelView, color, lightPos, lightColor, lightMatrix, lightTexture;
        GLint sh[7], luminance;
        GLint position, normal;
    };
    auto locate = [&](GpuProgram* program) {
        Program p;
        p.name = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
        p.mvp = gl.glGetUniformLocation(p.name, "glstate_matrix_mvp");
        p.world = gl.glGetUniformLocation(p.name, "_Object2World");
        p.modelView = gl.glGetUniformLocation(p.name, "glstate_matrix_modelview0");
        p.color = gl.glGetUniformLocation(p.name, "_Color");
        p.lightPos = gl.glGetUniformLocation(p.name, "_WorldSpaceLightPos0");
        p.lightColor = gl.glGetUniformLocation(p.name, "_LightColor0");
        p.lightMatrix = gl.glGetUniformLocation(p.name, "_LightMatrix0");
        p.lightTexture = gl.glGetUniformLocation(p.name, "_LightTexture0");
        const char* const sh[7] = {"derud_SHAr", "derud_SHAg", "derud_SHAb", "derud_SHBr", "derud_SHBg", "derud_SHBb", "derud_SHC"};
        for (int i = 0; i < 7; ++i)
            p.sh[i] = gl.glGetUniformLocation(p.name, sh[i]);
        p.luminance = gl.glGetUniformLocation(p.name, "derud_ColorSpaceLuminance");
        p.position = gl.glGetAttribLocation(p.name, "_glesVertex");
        p.normal = gl.glGetAttribLocation(p.name, "_glesNormal");
        return p;
    };
    const Program base = locate(basePass), add = locate(addPass);

    GLuint buffers[2] = {0, 0};
    GLuint vao = 0;
    gl.glGenVertexArrays(1, &vao);
    gl.glBindVertexArray(vao);
    gl.glGenBuffers(2, buffers);
    const LitCube& shape = s.shape;
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(shape.vertices.size() * sizeof(LitCube::Vertex)), shape.vertices.data(), GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(shape.indices.size() * 2), shape.indices.data(), GL_STATIC_DRAW);
    // Both programs are linked from one text: the attributes share their locations.
    gl.glEnableVertexAttribArray((GLuint)base.position);
    gl.glVertexAttribPointer((GLuint)base.position, 3, GL_FLOAT, GL_FALSE, sizeof(LitCube::Vertex), nullptr);
    if (base.normal >= 0)
    {
        gl.glEnableVertexAttribArray((GLuint)base.normal);
        gl.glVertexAttribPointer((GLuint)base.normal, 3, GL_FLOAT, GL_FALSE, sizeof(LitCube::Vertex), (const void*)12);
    }
    // The point lights' falloff texture: any 2D texture is the same work.
    GLuint falloff = 0;
    gl.glGenTextures(1, &falloff);
    gl.glBindTexture(GL_TEXTURE_2D, falloff);
    std::vector<uint8_t> ramp(256 * 4);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 4; ++c)
            ramp[(size_t)i * 4 + c] = (uint8_t)(255 - i);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, ramp.data());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // The camera's matrices (see the unlit loop's anchor: the view mirrors z).
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, (float)kWidth / (float)kHeight, 0.3f, 200.0f);
    Matrix4x4f mirror, toEye, view;
    mirror.SetScale(Vector3f(1, 1, -1));
    toEye.SetTranslate(Vector3f(0, 0, 5));
    view = mirror * toEye;
    const Vector3f eye(0, 0, -5);
    std::vector<int> order(kCubes);
    for (int i = 0; i < kCubes; ++i)
        order[(size_t)i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return SqrMagnitude(CubePosition(a) - eye) < SqrMagnitude(CubePosition(b) - eye); });
    struct Draw
    {
        Matrix4x4f mvp, world, modelView;
    };
    std::vector<Draw> draws;
    for (int i : order)
    {
        Draw d;
        d.world.SetTRS(CubePosition(i), Quaternionf::identity, Vector3f(0.3f, 0.3f, 0.3f));
        d.modelView = view * d.world;
        d.mvp = projection * d.modelView;
        draws.push_back(d);
    }
    // Each point light's cubes: those whose bounds its range reaches, as the per-object culling
    // finds them.
    std::vector<std::vector<size_t>> reached(kPointLights);
    const float half = 0.15f;
    for (int l = 0; l < kPointLights; ++l)
        for (size_t k = 0; k < order.size(); ++k)
        {
            const Vector3f c = CubePosition(order[k]);
            const Vector3f p = PointLightPosition(l);
            Vector3f nearest(std::clamp(p.x, c.x - half, c.x + half), std::clamp(p.y, c.y - half, c.y + half),
                             std::clamp(p.z, c.z - half, c.z + half));
            if (SqrMagnitude(nearest - p) < kPointRange * kPointRange)
                reached[(size_t)l].push_back(k);
        }
    struct AddDraw
    {
        size_t cube;
        int light;
    };
    std::vector<AddDraw> addDraws;
    for (int l = 0; l < kPointLights; ++l)
        for (size_t k : reached[(size_t)l])
            addDraws.push_back(AddDraw{k, l});
    if (addOrder == AddPassOrder::kByObject)
        std::stable_sort(addDraws.begin(), addDraws.end(), [](const AddDraw& a, const AddDraw& b) { return a.cube < b.cube; });
    if ((int)(kCubes + addDraws.size()) != engineDraws)
        return state.SkipWithError(("the hand-written loop draws " + std::to_string(kCubes + addDraws.size()) + " times, the camera " +
                                    std::to_string(engineDraws))
                                       .c_str());
    Matrix4x4f lightMatrices[kPointLights];
    for (int l = 0; l < kPointLights; ++l)
    {
        Matrix4x4f toLight, scale;
        toLight.SetTranslate(-PointLightPosition(l));
        scale.SetScale(Vector3f(1.0f / kPointRange, 1.0f / kPointRange, 1.0f / kPointRange));
        lightMatrices[l] = scale * toLight;
    }
    const float material[4] = {0.8f, 0.7f, 0.6f, 1};
    const float sunDirection[4] = {0.3f, 0.5f, -0.8f, 0};
    const float sunColor[4] = {1, 0.95f, 0.9f, 1};
    const float zero[4] = {0, 0, 0, 0};
    const float luminance[4] = {0.22f, 0.707f, 0.071f, 0};

    gl.glViewport(0, 0, kWidth, kHeight);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glEnable(GL_CULL_FACE);
    gl.glCullFace(GL_BACK);
    gl.glFrontFace(GL_CW);
    gl.glActiveTexture(GL_TEXTURE0);
    for (auto _ : state)
    {
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
        gl.glDepthFunc(GL_LEQUAL);
        gl.glClearColor(0.1f, 0.1f, 0.15f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(base.name);
        gl.glUniform4fv(base.color, 1, material);
        gl.glUniform4fv(base.lightPos, 1, sunDirection);
        gl.glUniform4fv(base.lightColor, 1, sunColor);
        for (GLint sh : base.sh)
            gl.glUniform4fv(sh, 1, zero);
        gl.glUniform4fv(base.luminance, 1, luminance);
        for (const Draw& d : draws)
        {
            gl.glUniformMatrix4fv(base.mvp, 1, GL_FALSE, d.mvp.m_Data);
            gl.glUniformMatrix4fv(base.world, 1, GL_FALSE, d.world.m_Data);
            gl.glUniformMatrix4fv(base.modelView, 1, GL_FALSE, d.modelView.m_Data);
            gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        // The additive passes: one, one, no depth writes.
        gl.glEnable(GL_BLEND);
        gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
        gl.glDepthMask(GL_FALSE);
        gl.glUseProgram(add.name);
        gl.glUniform4fv(add.color, 1, material);
        gl.glUniform1i(add.lightTexture, 0);
        gl.glBindTexture(GL_TEXTURE_2D, falloff);
        int currentLight = -1;
        for (const AddDraw& a : addDraws)
        {
            if (a.light != currentLight)
            {
                const Vector3f p = PointLightPosition(a.light);
                const float position[4] = {p.x, p.y, p.z, 1};
                const float color[4] = {0.2f + 0.1f * (float)a.light, 0.5f, 1.0f - 0.1f * (float)a.light, 1};
                gl.glUniform4fv(add.lightPos, 1, position);
                gl.glUniform4fv(add.lightColor, 1, color);
                gl.glUniformMatrix4fv(add.lightMatrix, 1, GL_FALSE, lightMatrices[a.light].m_Data);
                currentLight = a.light;
            }
            const Draw& d = draws[a.cube];
            gl.glUniformMatrix4fv(add.mvp, 1, GL_FALSE, d.mvp.m_Data);
            gl.glUniformMatrix4fv(add.world, 1, GL_FALSE, d.world.m_Data);
            gl.glUniformMatrix4fv(add.modelView, 1, GL_FALSE, d.modelView.m_Data);
            gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    state.counters["draws"] = (double)(kCubes + addDraws.size());
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(0);
    gl.glDeleteVertexArrays(1, &vao);
    gl.glDeleteBuffers(2, buffers);
    gl.glDeleteTextures(1, &falloff);
    s.device->DestroyGpuProgram(basePass);
    s.device->DestroyGpuProgram(addPass);
    s.device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * kCubes);
}
void BM_Anchor_HandWrittenGLLitFrame1280x720(benchmark::State& state)
{
    RunHandWrittenLitFrame(state, AddPassOrder::kByLight);
}
BENCHMARK(BM_Anchor_HandWrittenGLLitFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not an anchor: the same loop in the camera's pass order, to tell the cost of that order on
// this driver from the engine's own work.
void BM_HandWrittenGLLitFrameInTheCamerasPassOrder1280x720(benchmark::State& state)
{
    RunHandWrittenLitFrame(state, AddPassOrder::kByObject);
}
BENCHMARK(BM_HandWrittenGLLitFrameInTheCamerasPassOrder1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
