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

constexpr float kCubeSize = 0.3f;
constexpr int kFalloffTexels = 256;
const Vector3f kEye(0, 0, -5);

Vector3f CubePosition(int i)
{
    return Vector3f(-12.5f + 0.5f * (float)(i % 50), -10.0f + 0.5f * (float)(i / 50), 20.0f);
}
Vector3f PointLightPosition(int i)
{
    return Vector3f(-9.0f + 6.0f * (float)(i % 4), -5.0f + 10.0f * (float)(i / 4), 19.0f);
}
ColorRGBAf PointLightColor(int i)
{
    return ColorRGBAf(0.2f + 0.1f * (float)i, 0.5f, 1.0f - 0.1f * (float)i, 1);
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
            world.SetTRS(CubePosition(i), Quaternionf::identity, Vector3f(kCubeSize, kCubeSize, kCubeSize));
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
            light.SetColor(PointLightColor(i));
            light.SetRenderMode(kLightRenderModeImportant);
        }
        Derud::GameObject& go = CreateGameObject("Main", "Transform", "Camera", nullptr);
        go.QueryComponent<Transform>()->SetPosition(kEye);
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

// The uniforms and attributes of one of the content's Diffuse passes.
struct LitProgram
{
    explicit LitProgram(const BareProgram& p)
        : name(p.name), mvp(p.Uniform("glstate_matrix_mvp")), world(p.Uniform("_Object2World")),
          modelView(p.Uniform("glstate_matrix_modelview0")), color(p.Uniform("_Color")), lightPos(p.Uniform("_WorldSpaceLightPos0")),
          lightColor(p.Uniform("_LightColor0")), lightMatrix(p.Uniform("_LightMatrix0")), lightTexture(p.Uniform("_LightTexture0")),
          luminance(p.Uniform("derud_ColorSpaceLuminance")), position(p.Attribute("_glesVertex")), normal(p.Attribute("_glesNormal"))
    {
        const char* const names[kSHVectors] = {"derud_SHAr", "derud_SHAg", "derud_SHAb", "derud_SHBr",
                                               "derud_SHBg", "derud_SHBb", "derud_SHC"};
        for (int i = 0; i < kSHVectors; ++i)
            sh[i] = p.Uniform(names[i]);
    }

    static constexpr int kSHVectors = 7;
    GLuint name;
    GLint mvp, world, modelView, color, lightPos, lightColor, lightMatrix, lightTexture;
    GLint sh[kSHVectors];
    GLint luminance;
    GLint position, normal;
};

// One cube's matrices, and one additive draw: a cube (its place in the draws) under a light.
struct LitDraw
{
    Matrix4x4f mvp, world, modelView;
};
struct AddDraw
{
    size_t cube;
    int light;
};

// Every cube's base pass in the camera's order, with the camera's matrices (see the unlit loop's
// anchor: the view mirrors z).
std::vector<LitDraw> BaseDrawsInCameraOrder(const std::vector<int>& order)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, (float)kWidth / (float)kHeight, 0.3f, 200.0f);
    const Matrix4x4f view = MirroredViewFrom(kEye);
    std::vector<LitDraw> draws;
    for (int i : order)
    {
        LitDraw d;
        d.world.SetTRS(CubePosition(i), Quaternionf::identity, Vector3f(kCubeSize, kCubeSize, kCubeSize));
        d.modelView = view * d.world;
        d.mvp = projection * d.modelView;
        draws.push_back(d);
    }
    return draws;
}

// Each point light's additive draws over the cubes whose bounds its range reaches, as the
// per-object culling finds them: grouped by light, or as the camera's opaque sort leaves them.
std::vector<AddDraw> AdditiveDraws(const std::vector<int>& order, AddPassOrder addOrder)
{
    std::vector<AddDraw> addDraws;
    const float half = kCubeSize * 0.5f;
    for (int l = 0; l < kPointLights; ++l)
        for (size_t k = 0; k < order.size(); ++k)
        {
            const Vector3f c = CubePosition(order[k]);
            const Vector3f p = PointLightPosition(l);
            Vector3f nearest(std::clamp(p.x, c.x - half, c.x + half), std::clamp(p.y, c.y - half, c.y + half),
                             std::clamp(p.z, c.z - half, c.z + half));
            if (SqrMagnitude(nearest - p) < kPointRange * kPointRange)
                addDraws.push_back(AddDraw{k, l});
        }
    if (addOrder == AddPassOrder::kByObject)
        std::stable_sort(addDraws.begin(), addDraws.end(), [](const AddDraw& a, const AddDraw& b) { return a.cube < b.cube; });
    return addDraws;
}

// World to each point light's falloff space.
std::vector<Matrix4x4f> PointLightMatrices()
{
    std::vector<Matrix4x4f> matrices(kPointLights);
    for (int l = 0; l < kPointLights; ++l)
    {
        Matrix4x4f toLight, scale;
        toLight.SetTranslate(-PointLightPosition(l));
        scale.SetScale(Vector3f(1.0f / kPointRange, 1.0f / kPointRange, 1.0f / kPointRange));
        matrices[(size_t)l] = scale * toLight;
    }
    return matrices;
}

void UploadDrawMatrices(ApiGLES& gl, const LitProgram& program, const LitDraw& d)
{
    gl.glUniformMatrix4fv(program.mvp, 1, GL_FALSE, d.mvp.m_Data);
    gl.glUniformMatrix4fv(program.world, 1, GL_FALSE, d.world.m_Data);
    gl.glUniformMatrix4fv(program.modelView, 1, GL_FALSE, d.modelView.m_Data);
}

const float kMaterialColor[4] = {0.8f, 0.7f, 0.6f, 1};

// The clear and every cube's base pass under the sun, near to far.
void DrawBasePasses(ApiGLES& gl, const LitProgram& base, const std::vector<LitDraw>& draws)
{
    const float sunDirection[4] = {0.3f, 0.5f, -0.8f, 0};
    const float sunColor[4] = {1, 0.95f, 0.9f, 1};
    const float zero[4] = {0, 0, 0, 0};
    const float luminance[4] = {0.22f, 0.707f, 0.071f, 0};
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glClearColor(0.1f, 0.1f, 0.15f, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glUseProgram(base.name);
    gl.glUniform4fv(base.color, 1, kMaterialColor);
    gl.glUniform4fv(base.lightPos, 1, sunDirection);
    gl.glUniform4fv(base.lightColor, 1, sunColor);
    for (GLint sh : base.sh)
        gl.glUniform4fv(sh, 1, zero);
    gl.glUniform4fv(base.luminance, 1, luminance);
    for (const LitDraw& d : draws)
    {
        UploadDrawMatrices(gl, base, d);
        gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
    }
}

// The additive passes: one, one, no depth writes; a light's uniforms set where the light changes.
void DrawAdditivePasses(ApiGLES& gl, const LitProgram& add, GLuint falloff, const std::vector<LitDraw>& draws,
                        const std::vector<AddDraw>& addDraws, const std::vector<Matrix4x4f>& lightMatrices)
{
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    gl.glDepthMask(GL_FALSE);
    gl.glUseProgram(add.name);
    gl.glUniform4fv(add.color, 1, kMaterialColor);
    gl.glUniform1i(add.lightTexture, 0);
    gl.glBindTexture(GL_TEXTURE_2D, falloff);
    int currentLight = -1;
    for (const AddDraw& a : addDraws)
    {
        if (a.light != currentLight)
        {
            const Vector3f p = PointLightPosition(a.light);
            const float position[4] = {p.x, p.y, p.z, 1};
            const ColorRGBAf c = PointLightColor(a.light);
            const float color[4] = {c.r, c.g, c.b, c.a};
            gl.glUniform4fv(add.lightPos, 1, position);
            gl.glUniform4fv(add.lightColor, 1, color);
            gl.glUniformMatrix4fv(add.lightMatrix, 1, GL_FALSE, lightMatrices[(size_t)a.light].m_Data);
            currentLight = a.light;
        }
        UploadDrawMatrices(gl, add, draws[a.cube]);
        gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
    }
}

// The point lights' falloff texture: any 2D texture is the same work.
std::vector<uint8_t> FalloffRamp()
{
    std::vector<uint8_t> ramp(kFalloffTexels * 4);
    for (int i = 0; i < kFalloffTexels; ++i)
        for (int c = 0; c < 4; ++c)
            ramp[(size_t)i * 4 + c] = (uint8_t)(255 - i);
    return ramp;
}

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
    size_t addDrawCount = 0;
    {
        BareProgram basePass(*s.device, baseCode.c_str()), addPass(*s.device, addCode.c_str());
        if (basePass.program == nullptr || addPass.program == nullptr)
            return state.SkipWithError("the Diffuse passes do not compile");
        const LitProgram base(basePass), add(addPass);
        const LitCube& shape = s.shape;
        BareMesh mesh(gl, shape.vertices.data(), shape.vertices.size() * sizeof(LitCube::Vertex), shape.indices.data(),
                      shape.indices.size() * 2);
        // Both programs are linked from one text: the attributes share their locations.
        mesh.Attribute(base.position, 3, GL_FLOAT, false, sizeof(LitCube::Vertex), 0);
        mesh.Attribute(base.normal, 3, GL_FLOAT, false, sizeof(LitCube::Vertex), 12);
        const std::vector<uint8_t> ramp = FalloffRamp();
        BareTexture falloff(gl, GL_RGBA8, kFalloffTexels, 1, ramp.data(), GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        const std::vector<int> order = NearToFar(kCubes, CubePosition, kEye);
        const std::vector<LitDraw> draws = BaseDrawsInCameraOrder(order);
        const std::vector<AddDraw> addDraws = AdditiveDraws(order, addOrder);
        addDrawCount = addDraws.size();
        if ((int)(kCubes + addDraws.size()) != engineDraws)
            return state.SkipWithError(("the hand-written loop draws " + std::to_string(kCubes + addDraws.size()) + " times, the camera " +
                                        std::to_string(engineDraws))
                                           .c_str());
        const std::vector<Matrix4x4f> lightMatrices = PointLightMatrices();

        SetOpaqueGLState(gl, kWidth, kHeight);
        gl.glActiveTexture(GL_TEXTURE0);
        for (auto _ : state)
        {
            DrawBasePasses(gl, base, draws);
            DrawAdditivePasses(gl, add, falloff.name, draws, addDraws, lightMatrices);
            gl.glFinish();
        }
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
    }
    state.counters["draws"] = (double)(kCubes + addDrawCount);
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
