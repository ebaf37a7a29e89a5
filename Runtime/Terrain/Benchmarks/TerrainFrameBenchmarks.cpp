// A terrain frame on llvmpipe: a 1025 x 1025 map (no trees) culled and drawn by the camera, near
// (splat passes, fine patches) and far (the whole map, coarse patches with the base map), against
// the anchor: a hand-written loop issuing the same draws from the same buffers (the patches the
// engine drew, each with its material's pass), without culling or level-of-detail selection.
#include <benchmark/benchmark.h>

#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Terrain/Tests/TerrainSceneSupport.h"
#include "Runtime/Terrain/TerrainRenderer.h"

namespace
{
constexpr int kWidth = 640, kHeight = 480;

struct TerrainScene : GLESBenchmarkScene
{
    explicit TerrainScene(bool nearView) : GLESBenchmarkScene(kWidth, kHeight)
    {
        ready = ready && byName.count("Nature/Terrain/Diffuse") != 0;
        if (!ready)
            return;
        data = &terrain_scene::MakeTerrainData(1025, Vector3f(1024, 120, 1024), false);
        terrain_scene::MakeSun();
        terrain = &terrain_scene::MakeTerrain(*data);
        terrain->m_HeightmapPixelError = 2.0f;
        Derud::GameObject& go = CreateGameObject("Main", "Transform", "Camera", nullptr);
        Transform& transform = *go.QueryComponent<Transform>();
        if (nearView)
        {
            transform.SetPosition(Vector3f(512, 110, 200));
            transform.SetLocalEulerAngles(Vector3f(20, 0, 0));
        }
        else
        {
            transform.SetPosition(Vector3f(512, 500, -350));
            transform.SetLocalEulerAngles(Vector3f(35, 0, 0));
            terrain->m_SplatMapDistance = 700.0f;
        }
        camera = go.QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
        camera->SetFar(5000.0f);
        camera->SetRenderingPath(kRenderPathForward);
        // The first frame builds the patch buffers both sides draw from.
        RenderCamerasOnce();
        ready = terrain->GetRenderers().size() == 1;
    }

    ~TerrainScene() { RemoveAllRenderers(); }

    // The engine's patches as drawn last frame, with the material each was drawn with.
    struct Draw
    {
        const QuadTreeNode* node;
        Derud::Material* material;
    };
    std::vector<Draw> CollectDraws() const
    {
        std::vector<Draw> draws;
        dynamic_array<Derud::Material*> passes(kMemTempAlloc);
        terrain->GetSplatMaterials()->GetMaterials(passes);
        Derud::Material* base = terrain->GetSplatMaterials()->GetSplatBaseMaterial();
        for (const QuadTreeNode& node : terrain->GetRenderers()[0].terrain->GetNodes())
        {
            if (node.state != QuadTreeNode::kDrawn || node.vertexBuffer == nullptr)
                continue;
            if (node.flags & QuadTreeNode::kNear)
                for (Derud::Material* m : passes)
                    draws.push_back({&node, m});
            else
                draws.push_back({&node, base});
        }
        return draws;
    }

    // The same draws by hand: clear, camera matrices, per draw the material's pass and the
    // patch's buffers and range.
    void DrawByHand(const std::vector<Draw>& draws, MeshVertexFormat& format)
    {
        device->BeginFrame();
        device->SetViewport(RectInt(0, 0, kWidth, kHeight));
        device->Clear(kGfxClearAll, ColorRGBAf(0.55f, 0.7f, 0.9f, 1), 1.0f, 0);
        device->SetViewMatrix(camera->GetWorldToCameraMatrix());
        device->SetProjectionMatrix(camera->GetProjectionMatrix());
        Matrix4x4f world;
        world.SetIdentity();
        device->SetWorldMatrix(world);
        for (const Draw& draw : draws)
        {
            const ChannelAssigns* channels = draw.material->SetPassSlow(0, *g_SharedPassContext, 0);
            if (channels == nullptr)
                continue;
            VertexStreamSource stream{draw.node->vertexBuffer, std::uint32_t(draw.node->vertexStride)};
            device->DrawBuffers(draw.node->indexBuffer, &stream, 1, &draw.node->range, 1,
                                format.GetVertexDeclaration(channels->GetSourceMap(), nullptr), *channels);
        }
        device->EndFrame();
        device->FinishRendering();
    }

    TerrainData* data = nullptr;
    Terrain* terrain = nullptr;
    Camera* camera = nullptr;
    terrain_scene::ScopedTerrainManager terrains;
};

MeshVertexFormat& PatchFormat()
{
    VertexChannelsInfo info;
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    info.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    info.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    info.channels[kShaderChannelTexCoord1] = ChannelInfo{0, 24, kChannelFormatFloat, 2};
    return *GetMeshVertexFormatManager().GetMeshVertexFormat(info);
}

void RunEngineFrame(benchmark::State& state, bool nearView)
{
    TerrainScene scene(nearView);
    if (!scene.ready)
    {
        state.SkipWithError("no headless OpenGL ES device or terrain shaders");
        return;
    }
    int draws = 0;
    for (auto _ : state)
        draws = scene.RenderCamerasOnce();
    state.counters["draws"] = draws;
}

void RunHandWrittenFrame(benchmark::State& state, bool nearView)
{
    TerrainScene scene(nearView);
    if (!scene.ready)
    {
        state.SkipWithError("no headless OpenGL ES device or terrain shaders");
        return;
    }
    const std::vector<TerrainScene::Draw> draws = scene.CollectDraws();
    MeshVertexFormat& format = PatchFormat();
    for (auto _ : state)
        scene.DrawByHand(draws, format);
    state.counters["draws"] = (double)draws.size();
}

void BM_TerrainFrame1025Near(benchmark::State& state) { RunEngineFrame(state, true); }
void BM_TerrainFrame1025NearHandWrittenAnchor(benchmark::State& state) { RunHandWrittenFrame(state, true); }
void BM_TerrainFrame1025Far(benchmark::State& state) { RunEngineFrame(state, false); }
void BM_TerrainFrame1025FarHandWrittenAnchor(benchmark::State& state) { RunHandWrittenFrame(state, false); }
}

BENCHMARK(BM_TerrainFrame1025Near)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025NearHandWrittenAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025Far)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025FarHandWrittenAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
