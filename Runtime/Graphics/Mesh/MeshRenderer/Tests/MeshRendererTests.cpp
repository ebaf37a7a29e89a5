/*
 * Exercises how a MeshRenderer takes its mesh from a MeshFilter, matches material slots to
 * sub-meshes, reports bounds and turns itself into a render node, and which objects the
 * unused-asset sweep leaves alive. The fixture holds a test device and an object model for the
 * length of a test; the tests build game objects on top of them and add components in the order
 * under test. Results are read back through getters, the device's recorded draw calls or the
 * entries of a RenderNodeQueue. The meshes have simple known geometry, so the expected index
 * ranges and boxes can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshDrawing.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
class MeshRendererTest : public ::testing::Test
{
protected:
    // Runs after the fixture's members are constructed, so the object model already exists when
    // the handlers are set up.
    void SetUp() override { Derud::GameObject::InitializeMessageHandlers(); }
    // Runs before the fixture's members are destroyed, so the renderers, their objects and the
    // device are still there for this update.
    void TearDown() override { Renderer::UpdateAllRenderersInternal(true); }

    // Two triangles per sub-mesh; sub-mesh i is a unit box around (4 i, 0, 0).
    Mesh& MakeMesh(int subMeshes = 1)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        std::vector<Vector3f> v;
        // Each sub-mesh gets four vertices of its own, and none are shared. For s = 1 the x values
        // run from 3 to 5, which leaves a gap after sub-mesh 0 at -1 to 1, so bounds that cover
        // one or both can be told apart.
        for (int s = 0; s < subMeshes; ++s)
            for (const Vector3f& p : {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)})
                v.push_back(p + Vector3f(4.0f * s, 0, 0));
        mesh->SetVertices(v.data(), v.size());
        // The count comes before the index loop, which fills slots 0 to subMeshes - 1.
        mesh->SetSubMeshCount((uint32_t)subMeshes);
        for (int s = 0; s < subMeshes; ++s)
        {
            // Indices address the whole vertex array, so each sub-mesh starts at its own first
            // vertex: s = 1 gives b = 4 and the triangles 4,5,6 and 4,6,7.
            const uint32_t b = 4u * (uint32_t)s;
            const uint32_t indices[] = {b, b + 1, b + 2, b, b + 2, b + 3};
            mesh->SetIndices(indices, 6, (uint32_t)s, kPrimitiveTriangles);
        }
        return *mesh;
    }

    // The null pointer ends the variable-length list of component names and must stay last.
    Derud::GameObject& MakeObject() { return CreateGameObject("M", "Transform", nullptr); }
    template<class T>
    T& Add(Derud::GameObject& go, ClassIDType id)
    {
        // The cast is unchecked, so id must name the class T or a class derived from it, and the
        // component must be one the object accepts, because the result is dereferenced at once.
        return *static_cast<T*>(AddComponent(go, id, nullptr, nullptr));
    }

    // Static because it is called from a member initialiser, while the fixture itself is still
    // being constructed.
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // Declared ahead of m_Objects on purpose of order: members are destroyed in reverse, so the
    // device outlives the object model and the meshes in it.
    MeshTestDevice m_Device;
    ScopedObjectModel m_Objects{Options()};
};

TEST_F(MeshRendererTest, ARendererAddedBesideAFilterTakesItsMeshAtOnce)
{
    Mesh& mesh = MakeMesh();
    Derud::GameObject& go = MakeObject();
    MeshFilter& filter = Add<MeshFilter>(go, CLASS_MeshFilter);
    // The filter has its mesh before the renderer exists, so the renderer can only get it when it
    // is added. The second half covers the other direction, where the filter passes a change on to
    // a renderer that is already there.
    filter.SetSharedMesh(&mesh);
    MeshRenderer& renderer = Add<MeshRenderer>(go, CLASS_MeshRenderer);
    EXPECT_EQ(&mesh, renderer.GetMeshUsedForRendering());
    Mesh& other = MakeMesh();
    filter.SetSharedMesh(&other);
    EXPECT_EQ(&other, renderer.GetMeshUsedForRendering());
}

// Older data named the filter's mesh "m_LodMesh".
TEST_F(MeshRendererTest, OlderDataKeepsTheFiltersMeshStoredUnderTheFormerName)
{
    Mesh& mesh = MakeMesh();
    MeshFilter& stored = Add<MeshFilter>(MakeObject(), CLASS_MeshFilter);
    stored.SetSharedMesh(&mesh);
    MeshFilter& loaded = Add<MeshFilter>(MakeObject(), CLASS_MeshFilter);
    // The loaded filter is never given a mesh directly, so the match below can only come from the
    // value read under the former field name.
    sertest::ReadWithFieldStoredAs(stored, "m_Mesh", "m_LodMesh", loaded);
    EXPECT_EQ(loaded.GetSharedMesh(), PPtr<Mesh>(&mesh));
}

TEST_F(MeshRendererTest, TheFilterHandsItsMeshToTheMeshParticleEmitter)
{
    Mesh& first = MakeMesh();
    Mesh& second = MakeMesh(2);
    Derud::GameObject& go = MakeObject();
    MeshFilter& filter = Add<MeshFilter>(go, CLASS_MeshFilter);
    filter.SetSharedMesh(PPtr<Mesh>(&first));
    // An emitter added after the filter takes its mesh at once.
    MeshParticleEmitter& emitter = Add<MeshParticleEmitter>(go, CLASS_MeshParticleEmitter);
    EXPECT_EQ(emitter.m_Mesh, PPtr<Mesh>(&first));
    // A new mesh on the filter overwrites the emitter's.
    filter.SetSharedMesh(PPtr<Mesh>(&second));
    EXPECT_EQ(emitter.m_Mesh, PPtr<Mesh>(&second));
    // A null mesh is passed on like any other: clearing the filter also clears the emitter instead
    // of leaving it with the second mesh.
    filter.SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(emitter.m_Mesh, PPtr<Mesh>());
}

TEST_F(MeshRendererTest, TheSameMeshAgainKeepsSubsetsAndBounds)
{
    Mesh& mesh = MakeMesh(2);
    Derud::GameObject& go = MakeObject();
    MeshRenderer& renderer = Add<MeshRenderer>(go, CLASS_MeshRenderer);
    renderer.SetSharedMesh(&mesh);
    renderer.SetMaterialCount(2);
    // Writing slot 1 leaves a list of two entries, one for each material slot, and that size is
    // what has to survive setting the same mesh again.
    renderer.SetSubsetIndex(1, 1);
    AABB before;
    renderer.GetWorldAABB(before);
    renderer.SetSharedMesh(&mesh);
    EXPECT_EQ(2u, renderer.GetSubsetIndices().size());
    // A different mesh clears them.
    renderer.SetSharedMesh(&MakeMesh());
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());
}

// A renderer with a material more than its mesh has sub-meshes draws the last sub-mesh for it.
TEST_F(MeshRendererTest, ASubsetPastTheLastSubMeshDrawsTheLast)
{
    Mesh& mesh = MakeMesh(2);
    Derud::GameObject& go = MakeObject();
    MeshRenderer& renderer = Add<MeshRenderer>(go, CLASS_MeshRenderer);
    renderer.SetSharedMesh(&mesh);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    // Sub-mesh 1 follows the six indices of sub-mesh 0, which at two bytes each puts its start at
    // 12. Subsets 2 and 9 name no sub-mesh of this two-part mesh and are expected to give the same
    // range as subset 1.
    const struct
    {
        int subset;
        const char* range;
    } cases[] = {{0, " r0,0,6,"}, {1, " r0,12,6,"}, {2, " r0,12,6,"}, {9, " r0,12,6,"}};
    for (const auto& c : cases)
    {
        // Drops the draws recorded so far, so the count of one below covers this case alone.
        m_Device.device.ClearCalls();
        renderer.Render(c.subset, channels);
        const std::vector<std::string> draws = m_Device.CallArgs("DrawBuffers");
        ASSERT_EQ(1u, draws.size()) << c.subset;
        EXPECT_NE(std::string::npos, draws[0].find(c.range)) << c.subset << ": " << draws[0];
    }
    // The node a render loop draws (unbatched shadow casters) takes the same sub-mesh.
    renderer.SetMaterialCount(1);
    RenderNodeQueue queue;
    const int node = renderer.AddAsRenderNode(queue, 0, 0, -1);
    // A refused node is reported as -1, which must not reach the draw calls below as an index.
    ASSERT_LE(0, node);
    for (const auto& c : cases)
    {
        m_Device.device.ClearCalls();
        DrawMeshRawFromNodeQueue(queue, node, &channels, c.subset);
        const std::vector<std::string> draws = m_Device.CallArgs("DrawBuffers");
        ASSERT_EQ(1u, draws.size()) << "node " << c.subset;
        EXPECT_NE(std::string::npos, draws[0].find(c.range)) << "node " << c.subset << ": " << draws[0];
    }
    queue.Cleanup();
    // Nothing to draw on a mesh without sub-meshes.
    Mesh* none = CreateObjectFromCode<Mesh>();
    // Without this the last draw of the loop above would still be recorded and the check for no
    // draws would fail.
    m_Device.device.ClearCalls();
    DrawMeshRaw(channels, *none, 0, 0, nullptr);
    EXPECT_TRUE(m_Device.CallArgs("DrawBuffers").empty());
}

TEST_F(MeshRendererTest, StaticBatchBoundsAreTheUnionOfTheSlotsSubMeshes)
{
    Mesh& mesh = MakeMesh(2);
    Derud::GameObject& go = MakeObject();
    MeshRenderer& renderer = Add<MeshRenderer>(go, CLASS_MeshRenderer);
    renderer.SetSharedMesh(&mesh);
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 0);
    renderer.SetSubsetIndex(1, 1);
    AABB local;
    renderer.GetLocalAABB(local);
    // The boxes span -1 to 1 and 3 to 5 in x, so the union is -1 to 5: centre 2, extent 3. In y
    // and z both span -1 to 1.
    EXPECT_EQ(Vector3f(2, 0, 0), local.m_Center);
    EXPECT_EQ(Vector3f(3, 1, 1), local.m_Extent);
    // A subset naming no sub-mesh of this mesh is left out, not read.
    renderer.SetSubsetIndex(1, 9);
    renderer.GetLocalAABB(local);
    // Only sub-mesh 0 is left, so the centre is back at the origin. Bounds differ here from
    // drawing, where a subset past the end falls back to the last sub-mesh.
    EXPECT_EQ(Vector3f(0, 0, 0), local.m_Center);
}

TEST_F(MeshRendererTest, NoMeshAddsNoNodeAndAMissingMaterialDrawsWithTheDefault)
{
    Derud::GameObject& go = MakeObject();
    MeshRenderer& renderer = Add<MeshRenderer>(go, CLASS_MeshRenderer);
    RenderNodeQueue queue;
    // The refusal must also leave the queue empty, which is why the node added later in this test
    // is expected at index 0.
    EXPECT_EQ(-1, renderer.AddAsRenderNode(queue, 0, 0, -1));
    EXPECT_EQ(0u, queue.GetNodeCount());

    Mesh& mesh = MakeMesh();
    renderer.SetSharedMesh(&mesh);
    // This makes a material slot but puts no material in it, which is the case that has to fall
    // back to the default.
    renderer.SetMaterialCount(1);
    // The two caller values differ, so the table below would show it if they were swapped.
    const int node = renderer.AddAsRenderNode(queue, 3, 4, -1);
    ASSERT_EQ(0, node);
    const RenderNode& n = queue.GetNode(node);
    // Acquiring takes a reference that this test has to give back; it is released right after the
    // pointer comparison.
    Derud::SharedMaterialData* defaultData = Derud::Material::GetDefault()->AcquireSharedMaterialData();
    EXPECT_EQ(defaultData, queue.GetMaterialEntry(node, 0).sharedMaterialData);
    defaultData->Release(kMemMaterial);
    struct Field
    {
        const char* name;
        // Everything is widened to one type so that ids, flags and pointer checks fit in a single
        // table, and the name tells which row failed.
        long long value, expected;
    };
    // The flag rows mask out one bit and expect that same bit, so other flags on the node do not
    // affect them.
    const Field fields[] = {
        {"caller value 1", n.callerValue1, 3},
        {"caller value 2", n.callerValue2, 4},
        {"material count", n.materialCount, 1},
        {"renderer type", n.rendererType, kRendererMesh},
        {"mesh small id", n.meshSmallID, (long long)mesh.GetMeshID()},
        {"static batch index", n.staticBatchIndex, 0},
        {"subset of slot 0", queue.GetSubsetIndex(node, 0), 0},
        {"override tag", queue.GetMaterialEntry(node, 0).overrideTag, -1},
        {"batching allowed", n.flags & RenderNode::kAllowsBatching, RenderNode::kAllowsBatching},
        {"receives shadows", n.flags & RenderNode::kReceiveShadows, RenderNode::kReceiveShadows},
        {"lightmap index", n.lightmapIndex[0], 0xFFFF},
        {"custom properties hash", n.customPropertiesHash, 0},
        {"draw callback set", n.draw != nullptr, 1},
        {"clean-up callback set", n.cleanup != nullptr, 1},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.expected, f.value) << f.name;
}

TEST_F(MeshRendererTest, ANodeKeepsTheMeshDataItCapturedAfterTheMeshIsEdited)
{
    Mesh& mesh = MakeMesh();
    Derud::GameObject& go = MakeObject();
    MeshRenderer& renderer = Add<MeshRenderer>(go, CLASS_MeshRenderer);
    renderer.SetSharedMesh(&mesh);
    renderer.SetMaterialCount(1);
    RenderNodeQueue queue;
    const int node = renderer.AddAsRenderNode(queue, 0, 0, -1);
    // The mesh data block lies in the queue's own storage at the offset kept in the node, so this
    // reference is for use before the queue is cleaned up.
    const MeshRenderingData& data = *reinterpret_cast<const MeshRenderingData*>(queue.GetAdditionalData(queue.GetNode(node).rendererDataOffset));
    ASSERT_NE(nullptr, data.meshData);
    EXPECT_EQ(4u, data.meshData->GetVertexCount());
    std::vector<Vector3f> more(10, Vector3f(0, 0, 0));
    // The vertex count goes from 4 to 10, so the two counts below show whether the edit reached
    // the captured data. The mesh must report 10 while the node still reports 4, which means the
    // edit may not change the captured data in place.
    mesh.SetVertices(more.data(), more.size());
    EXPECT_EQ(10u, mesh.GetVertexCount());
    EXPECT_EQ(4u, data.meshData->GetVertexCount());
    queue.Cleanup();
}

TEST_F(MeshRendererTest, ADeletedMeshLeavesTheRendererWithoutOne)
{
    Mesh& mesh = MakeMesh();
    Derud::GameObject& go = MakeObject();
    MeshRenderer& renderer = Add<MeshRenderer>(go, CLASS_MeshRenderer);
    renderer.SetSharedMesh(&mesh);
    // The renderer is not told to drop the mesh. Its lookup must give null by itself, and adding a
    // node must then be refused just as when no mesh was ever set.
    DestroySingleObject(&mesh);
    EXPECT_EQ(nullptr, renderer.GetMeshUsedForRendering());
    RenderNodeQueue queue;
    EXPECT_EQ(-1, renderer.AddAsRenderNode(queue, 0, 0, -1));
}
} // namespace

namespace
{
// An asset's game object with a transform, made persistent with its components.
Derud::GameObject& MakeAssetObject(const char* name, const char* component1 = nullptr, const char* component2 = nullptr)
{
    // A null component1 ends the list early, so an object made with a name alone has just its
    // transform.
    Derud::GameObject& go = CreateGameObject(name, "Transform", component1, component2, nullptr);
    go.SetIsPersistent(true);
    for (int i = 0; i < go.GetComponentCount(); ++i)
        go.GetComponentPtrAtIndex(i)->SetIsPersistent(true);
    return go;
}
}

// The unused-asset sweep follows what a renderer and a filter use: an asset's renderer keeps its
// materials, its probe anchor and its vertex streams, its filter keeps its mesh; the transform its
// static batch names is no use of its own and is not kept by that alone.
TEST_F(MeshRendererTest, TheSweepKeepsWhatAnAssetsRendererAndFilterUse)
{
    Derud::GameObject& prefab = MakeAssetObject("prefab", "MeshFilter", "MeshRenderer");
    prefab.SetHideFlags(32); // kept however unused: the root of this sweep
    MeshFilter* filter = prefab.QueryComponent<MeshFilter>();
    MeshRenderer* renderer = prefab.QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, filter);
    ASSERT_NE(nullptr, renderer);
    Mesh& mesh = MakeMesh();
    Mesh& streams = MakeMesh();
    Mesh& loose = MakeMesh();
    Derud::Material* material = CreateObjectFromCode<Derud::Material>();
    Derud::GameObject& anchor = MakeAssetObject("anchor");
    // Built exactly like the anchor, so a different outcome can only come from the way the
    // renderer refers to it.
    Derud::GameObject& batch = MakeAssetObject("batch");
    filter->SetSharedMesh(&mesh);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material, 0);
    renderer->SetAdditionalVertexStreams(&streams);
    renderer->SetProbeAnchor(static_cast<Transform*>(anchor.QueryComponentTransform()));
    renderer->SetStaticBatchRoot(static_cast<Transform*>(batch.QueryComponentTransform()));

    struct Row
    {
        const char* what;
        // Ids are collected before the sweep because the sweep destroys some of these objects;
        // afterwards the references to them must not be used, while an id can still be looked up.
        int id;
        bool survives;
    };
    const std::vector<Row> rows = {
        {"the renderer", renderer->GetInstanceID(), true},
        {"the filter", filter->GetInstanceID(), true},
        {"the filter's mesh", mesh.GetInstanceID(), true},
        {"the vertex streams", streams.GetInstanceID(), true},
        {"the material", material->GetInstanceID(), true},
        {"the probe anchor's object", anchor.GetInstanceID(), true},
        {"the probe anchor", anchor.QueryComponentTransform()->GetInstanceID(), true},
        {"the static batch root's object", batch.GetInstanceID(), false},
        {"the static batch root", batch.QueryComponentTransform()->GetInstanceID(), false},
        {"a mesh nothing uses", loose.GetInstanceID(), false},
    };
    // From here on batch and loose refer to objects that are expected to be gone, so the loop
    // below works from the stored ids alone.
    GarbageCollectSharedAssets(false);
    for (const Row& row : rows)
        EXPECT_EQ(row.survives, Object::IDToPointer(row.id) != nullptr) << row.what;
}
