// A terrain frame on llvmpipe: a 1025 x 1025 map culled and drawn by the camera, near (splat
// passes, fine patches) and far (the whole map, coarse patches with the base map), alone and
// with 2,000 trees on it (the near ones the trees' own mesh renderers, the far ones cached and
// loose billboard meshes), against the anchor: a hand-written loop issuing the same draws from
// the same buffers (the patches the engine drew, each with its material's pass; each near tree's
// sub-meshes with its material's pass, its per-tree properties and matrix; each billboard mesh
// with the billboard material, the loose ones set and uploaded again as the engine rebuilds
// them), without culling, level-of-detail selection or the trees' walk.
// Its draw count must be the camera's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Camera/RenderLoops/Benchmarks/GLESBenchmarkScene.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Terrain/Tests/FirTreeSupport.h"
#include "Runtime/Terrain/Tests/TerrainSceneSupport.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
constexpr int kWidth = 640, kHeight = 480;
constexpr int kTrees = 2000;

struct TerrainScene : GLESBenchmarkScene
{
    TerrainScene(bool nearView, bool withTrees) : GLESBenchmarkScene(kWidth, kHeight)
    {
        ready = ready && byName.count("Nature/Terrain/Diffuse") != 0;
        if (withTrees)
            ready = ready && byName.count("Nature/Tree Soft Occlusion") != 0 && byName.count("Hidden/TerrainEngine/BillboardTree") != 0;
        if (!ready)
            return;
        Derud::GameObject::InitializeMessageHandlers();
        data = &terrain_scene::MakeTerrainData(1025, Vector3f(1024, 120, 1024), false);
        if (withTrees)
            PlantTrees();
        terrain_scene::MakeSun();
        terrain = &terrain_scene::MakeTerrain(*data);
        terrain->m_HeightmapPixelError = 2.0f;
        terrain->m_TreeDistance = 2000.0f;
        terrain->m_TreeBillboardDistance = 150.0f;
        terrain->m_TreeCrossFadeLength = 10.0f;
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
        // The first frame builds the patch buffers both sides draw from; with trees the atlas
        // settles on its mipmapped copy once the camera has been still.
        for (int i = 0; i < (withTrees ? 20 : 1); ++i)
            RenderCamerasOnce();
        ready = terrain->GetRenderers().size() == 1;
    }

    ~TerrainScene() { RemoveAllRenderers(); }

    // 40 x 50 firs across the map, standing on its hills.
    void PlantTrees()
    {
        Derud::GameObject& fir = MakeFirPrefab(*MakeFirMesh(), MakeMaterial("Nature/Tree Soft Occlusion", ColorRGBAf(0.55f, 0.35f, 0.2f, 1)),
                                               MakeMaterial("Nature/Tree Soft Occlusion", ColorRGBAf(0.2f, 0.65f, 0.25f, 1)));
        TreeDatabase& trees = data->GetTreeDatabase();
        TreePrototype prototype;
        prototype.prefab = &fir;
        trees.SetTreePrototypes({prototype});
        PlantTreeGrid(trees, kTrees, 1024.0f, 1024.0f, 2.5f, 0.25f);
        trees.RecalculateTreePositions();
    }

    // The trees as the camera drew them last frame: the near trees its culling kept (their own
    // renderers, one draw per material) and every billboard mesh.
    // A loose billboard mesh's contents, set and uploaded again every frame as the engine
    // rebuilds it.
    struct LooseBillboards
    {
        std::vector<Vector3f> positions;
        std::vector<ColorRGBA32> colors;
        std::vector<Vector2f> uv0, uv1;
        std::vector<uint32_t> indices;
    };
    struct TreeDraw
    {
        Mesh* mesh;
        Derud::Material* material;
        const ShaderPropertySheet* properties;
        Matrix4x4f matrix;
        int subset;
        std::shared_ptr<LooseBillboards> loose;
    };
    std::vector<TreeDraw> CollectTreeDraws() const
    {
        std::vector<TreeDraw> draws;
        const TreeRenderer* trees = terrain->GetRenderers()[0].trees;
        if (trees == nullptr)
            return draws;
        Plane planes[6];
        ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), planes);
        for (unsigned index : trees->GetVisibleMeshTrees())
        {
            const int first = trees->GetTreeFirstNode((int)index);
            if (first < 0 || !IntersectAABBFrustumFull(trees->GetMeshTreeBounds()[(size_t)first], planes))
                continue;
            const TreeIntermediateRenderer& renderer =
                *static_cast<const TreeIntermediateRenderer*>(trees->GetMeshTreeNodes()[(size_t)first].renderer);
            for (int m = 0; m < renderer.GetMaterialCount(); ++m)
                draws.push_back({renderer.GetMesh(), renderer.GetMaterial(m).Resolve(), renderer.GetCustomProperties(), renderer.GetWorldMatrix(), m, nullptr});
        }
        for (const TreeBinaryTree* leaf : trees->GetRenderedBatches())
            for (Mesh* mesh : leaf->batchMeshes)
                draws.push_back({mesh, trees->GetBillboardMaterial(), &trees->GetBillboardProperties(), Matrix4x4f::identity, 0, nullptr});
        for (Mesh* mesh : trees->GetLooseBillboardMeshes())
        {
            auto loose = std::make_shared<LooseBillboards>();
            const size_t n = mesh->GetVertexCount();
            loose->positions.resize(n);
            loose->colors.resize(n);
            loose->uv0.resize(n);
            loose->uv1.resize(n);
            mesh->ExtractVertexArray(loose->positions.data());
            mesh->ExtractColorArray(loose->colors.data());
            mesh->ExtractUvArray(0, &loose->uv0[0].x, 2);
            mesh->ExtractUvArray(1, &loose->uv1[0].x, 2);
            mesh->GetIndices(loose->indices, 0);
            draws.push_back({mesh, trees->GetBillboardMaterial(), &trees->GetBillboardProperties(), Matrix4x4f::identity, 0, loose});
        }
        return draws;
    }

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
    void DrawByHand(const std::vector<Draw>& draws, const std::vector<TreeDraw>& trees, MeshVertexFormat& format)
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
        for (const TreeDraw& draw : trees)
        {
            if (draw.loose != nullptr)
            {
                const LooseBillboards& loose = *draw.loose;
                draw.mesh->SetVertices(loose.positions.data(), loose.positions.size());
                draw.mesh->SetColors(loose.colors.data(), loose.colors.size());
                draw.mesh->SetUv(0, loose.uv0.data(), loose.uv0.size());
                draw.mesh->SetUv(1, loose.uv1.data(), loose.uv1.size());
                draw.mesh->SetIndices(loose.indices.data(), (uint32_t)loose.indices.size(), 0, kPrimitiveTriangles);
                draw.mesh->CreateMesh();
            }
            const ChannelAssigns* channels = draw.material->SetPassSlow(0, *g_SharedPassContext, 0);
            if (channels == nullptr)
                continue;
            device->SetWorldMatrix(draw.matrix);
            if (draw.properties != nullptr)
                device->SetShaderPropertiesShared(draw.properties);
            DrawMeshRaw(*channels, *draw.mesh, draw.subset, 0, nullptr);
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

void RunEngineFrame(benchmark::State& state, bool nearView, bool withTrees)
{
    TerrainScene scene(nearView, withTrees);
    if (!scene.ready)
    {
        state.SkipWithError("no headless OpenGL ES device or terrain shaders");
        return;
    }
    int draws = 0;
    for (auto _ : state)
        draws = scene.RenderCamerasOnce();
    state.counters["draws"] = draws;
    if (withTrees)
    {
        const TreeRenderer* trees = scene.terrain->GetRenderers()[0].trees;
        state.counters["meshTrees"] = trees != nullptr ? (double)trees->GetVisibleMeshTrees().size() : 0.0;
    }
}

void RunHandWrittenFrame(benchmark::State& state, bool nearView, bool withTrees)
{
    TerrainScene scene(nearView, withTrees);
    if (!scene.ready)
    {
        state.SkipWithError("no headless OpenGL ES device or terrain shaders");
        return;
    }
    const int engineDraws = scene.RenderCamerasOnce();
    const std::vector<TerrainScene::Draw> draws = scene.CollectDraws();
    const std::vector<TerrainScene::TreeDraw> trees = scene.CollectTreeDraws();
    const int handDraws = (int)(draws.size() + trees.size());
    if (withTrees && handDraws != engineDraws)
    {
        state.SkipWithError(("the hand-written loop draws " + std::to_string(handDraws) + " times, the camera " + std::to_string(engineDraws)).c_str());
        return;
    }
    MeshVertexFormat& format = PatchFormat();
    for (auto _ : state)
        scene.DrawByHand(draws, trees, format);
    state.counters["draws"] = (double)handDraws;
}

void BM_TerrainFrame1025Near(benchmark::State& state) { RunEngineFrame(state, true, false); }
void BM_TerrainFrame1025NearHandWrittenAnchor(benchmark::State& state) { RunHandWrittenFrame(state, true, false); }
void BM_TerrainFrame1025Far(benchmark::State& state) { RunEngineFrame(state, false, false); }
void BM_TerrainFrame1025FarHandWrittenAnchor(benchmark::State& state) { RunHandWrittenFrame(state, false, false); }
void BM_TerrainFrame1025With2000TreesNear(benchmark::State& state) { RunEngineFrame(state, true, true); }
void BM_TerrainFrame1025With2000TreesNearHandWrittenAnchor(benchmark::State& state) { RunHandWrittenFrame(state, true, true); }
void BM_TerrainFrame1025With2000TreesFar(benchmark::State& state) { RunEngineFrame(state, false, true); }
void BM_TerrainFrame1025With2000TreesFarHandWrittenAnchor(benchmark::State& state) { RunHandWrittenFrame(state, false, true); }
}

BENCHMARK(BM_TerrainFrame1025Near)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025NearHandWrittenAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025Far)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025FarHandWrittenAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025With2000TreesNear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025With2000TreesNearHandWrittenAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025With2000TreesFar)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TerrainFrame1025With2000TreesFarHandWrittenAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();
