// The forward loop and the capture road on llvmpipe (EGL surfaceless), each beside its anchor in
// the same run:
//   2,000 small mesh renderers (cubes, one "Unlit/Color" material) rendered by a camera through
//   culling, the forward loop and its batch renderer
//     vs the same cube drawn 2,000 times by a bare GL loop (the material's program and colour,
//     one buffer pair, one matrix upload per draw, the camera's matrices and face winding), which
//     must draw the very picture the camera draws                               (within 1.5x)
//   twice: with the render-loop tests' mesh renderer, which draws a batch one by one (the
//   loop's and the device's own per-draw cost), and with mesh renderers on game objects, whose
//   batches are combined into dynamic-batching draws.
//   Camera.Render of a 1280 x 720 render texture plus ReadPixels into a Texture2D
//     vs glReadPixels of that target alone                                       (reported)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

namespace
{
constexpr int kRenderers = 2000;
constexpr int kScreen = 256;

// Cube i of the 50 x 40 grid in front of the camera.
Vector3f GridPosition(int i)
{
    return Vector3f(-12.5f + 0.5f * (float)(i % 50), -10.0f + 0.5f * (float)(i / 50), 20.0f);
}

// The device, the object model and the content's shaders, with a camera over a grid of cubes.
struct Scene : GLESBenchmarkScene
{
    Scene() : GLESBenchmarkScene(kScreen, kScreen) { ready = ready && byName.count("Unlit/Color") != 0; }

    ~Scene()
    {
        RendererScene& scene = GetRendererScene();
        while (scene.GetNodeCount() > 0)
            scene.RemoveRenderer((int)scene.GetNodeCount() - 1);
        renderers.clear();
    }

    Camera& MakeCamera(const char* name, const Vector3f& position)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "Camera", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        Camera& camera = *go.QueryComponent<Camera>();
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.15f, 1));
        camera.SetFar(200.0f);
        return camera;
    }

    // A 50 x 40 grid of small cubes in front of the camera.
    void AddCubes()
    {
        cube = scene_test::MakeCube();
        Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(0.8f, 0.4f, 0.2f, 1));
        for (int i = 0; i < kRenderers; ++i)
        {
            Matrix4x4f world;
            world.SetTRS(GridPosition(i), Quaternionf::identity, Vector3f(0.3f, 0.3f, 0.3f));
            renderers.push_back(std::make_unique<scene_test::TestMeshRenderer>(cube, material, world));
            AABB bounds;
            renderers.back()->GetWorldAABB(bounds);
            GetRendererScene().AddRenderer(renderers.back().get(), bounds, 0);
        }
    }

    // The same grid as game objects with a mesh filter and a mesh renderer each.
    void AddCubeObjects()
    {
        cube = scene_test::MakeCube();
        cube->CreateMesh();
        Derud::Material* material = MakeMaterial("Unlit/Color", ColorRGBAf(0.8f, 0.4f, 0.2f, 1));
        for (int i = 0; i < kRenderers; ++i)
        {
            Derud::GameObject& go = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            Transform& transform = *go.QueryComponent<Transform>();
            transform.SetPosition(GridPosition(i));
            transform.SetLocalScale(Vector3f(0.3f, 0.3f, 0.3f));
            go.QueryComponent<MeshFilter>()->SetSharedMesh(cube);
            Renderer& renderer = *go.QueryComponent<Renderer>();
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(material, 0);
        }
    }

    Mesh* cube = nullptr;
    std::vector<std::unique_ptr<scene_test::TestMeshRenderer>> renderers;
};

void BM_ForwardLoop2000MeshRenderers(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    s.MakeCamera("Main", Vector3f(0, 0, -5));
    s.AddCubes();
    for (auto _ : state)
    {
        s.device->BeginFrame();
        GetRenderManager().RenderCameras(0);
        s.device->EndFrame();
        s.device->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_ForwardLoop2000MeshRenderers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ForwardLoop2000MeshRenderersDynamicBatching(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    s.MakeCamera("Main", Vector3f(0, 0, -5));
    s.AddCubeObjects();
    for (auto _ : state)
    {
        s.device->BeginFrame();
        GetRenderManager().RenderCameras(0);
        s.device->EndFrame();
        s.device->FinishRendering();
        // As the player's frame ends: the batches' dynamic buffers are written from the start again.
        s.device->SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    }
    // One more frame, counted: how many draws the batches became.
    s.device->GetFrameStats().ResetFrame();
    s.device->BeginFrame();
    GetRenderManager().RenderCameras(0);
    s.device->EndFrame();
    s.device->FinishRendering();
    state.counters["draws"] = (double)s.device->GetFrameStats().GetDrawStats().calls;
    state.counters["dynamicBatches"] = (double)s.device->GetFrameStats().GetDrawStats().dynamicBatches;
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_ForwardLoop2000MeshRenderersDynamicBatching)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program of the material the cubes are drawn with ("Unlit/Color": vertex colour times the
// colour property), the same text the content's shader holds.
const char* const kBareProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; color = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
in vec4 color;
out vec4 fragColor;
void main() { fragColor = color * _Color; }
#endif
)";

std::vector<uint8_t> ReadFrame(ApiGLES& gl)
{
    std::vector<uint8_t> rgba((size_t)kScreen * kScreen * 4);
    gl.glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The cube of the loop's benchmark (scene_test::MakeCube): positions and colours interleaved as
// the mesh holds them, 36 indices.
struct GreyCube
{
    struct Vertex
    {
        float x, y, z;
        uint8_t r, g, b, a;
    };
    std::vector<Vertex> vertices;
    static constexpr uint16_t kFaces[36] = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                            3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

    GreyCube()
    {
        const float c[8][3] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                               {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
        const uint8_t grey[8] = {255, 230, 200, 255, 170, 255, 140, 255};
        for (int i = 0; i < 8; ++i)
            vertices.push_back(Vertex{c[i][0], c[i][1], c[i][2], grey[i], grey[i], grey[i], 255});
    }
};

// Every cube's model-view-projection matrix in the camera's order.
std::vector<Matrix4x4f> CubeMatricesInCameraOrder()
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 200.0f);
    const Vector3f eye(0, 0, -5);
    const Matrix4x4f view = MirroredViewFrom(eye);
    std::vector<Matrix4x4f> mvps;
    for (int i : NearToFar(kRenderers, GridPosition, eye))
    {
        Matrix4x4f world;
        world.SetTRS(GridPosition(i), Quaternionf::identity, Vector3f(0.3f, 0.3f, 0.3f));
        mvps.push_back(projection * view * world);
    }
    return mvps;
}

// The camera's picture of the cubes, which the bare loop must draw again.
std::vector<uint8_t> RenderCameraPicture(Scene& s)
{
    s.MakeCamera("Main", Vector3f(0, 0, -5));
    s.AddCubes();
    s.device->BeginFrame();
    GetRenderManager().RenderCameras(0);
    std::vector<uint8_t> picture = ReadFrame(s.device->GetApi());
    s.device->EndFrame();
    s.device->FinishRendering();
    return picture;
}

// Empty when the bare loop's frame is the camera's and cubes are on it (the middle of the frame
// holds one, not the clear colour); what differs otherwise.
const char* CompareWithCameraPicture(const std::vector<uint8_t>& bare, const std::vector<uint8_t>& camera)
{
    const size_t middle = ((size_t)(kScreen / 2) * kScreen + kScreen / 2) * 4;
    if (bare[middle] == 26 && bare[middle + 2] == 38)
        return "the bare loop's cubes are not on screen";
    if (bare != camera)
        return "the bare loop draws another picture than the camera";
    return "";
}

void BM_Anchor_BareGLLoopOf2000Cubes(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    ApiGLES& gl = s.device->GetApi();
    const std::vector<uint8_t> enginePicture = RenderCameraPicture(s);
    const std::string error = [&] {
        BareProgram program(*s.device, kBareProgram);
        const GLint mvp = program.Uniform("glstate_matrix_mvp");
        const GreyCube cube;
        BareMesh mesh(gl, cube.vertices.data(), cube.vertices.size() * sizeof(GreyCube::Vertex), GreyCube::kFaces,
                      sizeof(GreyCube::kFaces));
        mesh.Attribute(program.Attribute("_glesVertex"), 3, GL_FLOAT, false, sizeof(GreyCube::Vertex), 0);
        mesh.Attribute(program.Attribute("_glesColor"), 4, GL_UNSIGNED_BYTE, true, sizeof(GreyCube::Vertex), 12);
        const std::vector<Matrix4x4f> mvps = CubeMatricesInCameraOrder();
        // The material's colour, uploaded once as the device's constant cache does.
        const float color[4] = {0.8f, 0.4f, 0.2f, 1};
        gl.glUseProgram(program.name);
        gl.glUniform4fv(program.Uniform("_Color"), 1, color);
        SetOpaqueGLState(gl, kScreen, kScreen);
        for (auto _ : state)
        {
            gl.glClearColor(0.1f, 0.1f, 0.15f, 1);
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            gl.glUseProgram(program.name);
            for (int i = 0; i < kRenderers; ++i)
            {
                gl.glUniformMatrix4fv(mvp, 1, GL_FALSE, mvps[(size_t)i].m_Data);
                gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
            }
            gl.glFinish();
        }
        return std::string(CompareWithCameraPicture(ReadFrame(gl), enginePicture));
    }();
    s.device->InvalidateState();
    if (!error.empty())
        state.SkipWithError(error.c_str());
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_Anchor_BareGLLoopOf2000Cubes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The capture road: a disabled camera rendered into its 1280 x 720 target and read back.
struct Capture
{
    explicit Capture(Scene& s)
    {
        camera = &s.MakeCamera("Capture", Vector3f(0, 0, -5));
        target = CreateObjectFromCode<RenderTexture>();
        target->SetWidth(1280);
        target->SetHeight(720);
        target->SetDepthFormat(kDepthFormat24);
        camera->SetTargetTexture(target);
        camera->SetEnabled(false);
        pixels = CreateObjectFromCode<Texture2D>();
        pixels->InitTexture(1280, 720, kTexFormatARGB32, 0, 1, 1, 0);
    }
    Camera* camera;
    RenderTexture* target;
    Texture2D* pixels;
};

void BM_CameraRenderAndReadPixels1280x720(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    s.AddCubes();
    Capture capture(s);
    for (auto _ : state)
    {
        s.device->BeginFrame();
        capture.camera->StandaloneRender(0, nullptr, "");
        RenderTexture* active = RenderTexture::GetActive(0);
        RenderTexture::SetActive(capture.target);
        capture.pixels->ReadPixels(0, 0, 0, 1280, 720, 0, 0, false, false);
        RenderTexture::SetActive(active);
        s.device->EndFrame();
    }
    state.SetBytesProcessed(state.iterations() * 1280 * 720 * 4);
}
BENCHMARK(BM_CameraRenderAndReadPixels1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_GLReadPixelsOfTheTarget1280x720(benchmark::State& state)
{
    Scene s;
    if (!s.ready)
        return state.SkipWithError("no headless context or content shaders");
    s.AddCubes();
    Capture capture(s);
    s.device->BeginFrame();
    capture.camera->StandaloneRender(0, nullptr, "");
    RenderTexture::SetActive(capture.target);
    s.device->GetFramebuffer().Prepare();  // the target's framebuffer bound for reading
    ApiGLES& gl = s.device->GetApi();
    std::vector<uint8_t> bytes((size_t)1280 * 720 * 4);
    // Read from what the target's draw binding is, as the device's own readback does.
    gl.BindFramebuffer(gl::kReadFramebuffer, gl.GetFramebufferBinding(gl::kDrawFramebuffer));
    gl.glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    if (bytes[0] != 26 || bytes[2] != 38)  // the camera's background, (0.1, 0.1, 0.15)
        return state.SkipWithError("the target could not be read");
    for (auto _ : state)
    {
        gl.glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        benchmark::DoNotOptimize(bytes.data());
    }
    RenderTexture::SetActive(nullptr);
    s.device->EndFrame();
    state.SetBytesProcessed(state.iterations() * 1280 * 720 * 4);
}
BENCHMARK(BM_Anchor_GLReadPixelsOfTheTarget1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
