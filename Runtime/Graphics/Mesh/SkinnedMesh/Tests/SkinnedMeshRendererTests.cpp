/*
 * Exercises skinned mesh rendering against a recording graphics device, so tests can count device
 * calls and read back skinned bytes. Tests typically build a strip mesh, hang a renderer with two
 * bones on it, move bones or set blend-shape weights, and compare results with hand-worked values.
 * Skinning is reached either directly, by preparing a task, deforming it on the calling thread and
 * deallocating it, or through the frame update, whose geometry jobs must be finished by a Render
 * call before the output buffer is read. The later tests cover animation bindings, the grouping of
 * matrix products and reading data stored under an older field name.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/MatrixKernels.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/BlendShapeAnimationBinding.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Utilities/CRC.h"

namespace
{
class SkinnedMeshRendererTest : public ::testing::Test
{
protected:
    // Static because the initializer of m_Model calls it while the fixture is still being
    // constructed.
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }
    void SetUp() override { Derud::GameObject::InitializeMessageHandlers(); }
    // Runs before the fixture's members are destroyed, so pending renderer updates are handled
    // while the object model and the device still exist.
    void TearDown() override { Renderer::UpdateAllRenderersInternal(true); }

    // Makes a game object with no parent, so its position does not depend on other objects a test
    // creates. The helper never destroys it; the reference is good for as long as that object
    // lives.
    Transform& NewTransform(const char* name, const Vector3f& position)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", nullptr);
        Transform& t = *static_cast<Transform*>(go.QueryComponentTransform());
        t.SetPosition(position);
        return t;
    }

    // A strip of `vertices` vertices along x (positions, normals (0, 1, 0)), two bones: vertex
    // i on bone 0 when x < half, else bone 1. Two blend-shape channels moving every vertex up.
    Mesh& StripMesh(int vertices = 8, int channels = 2)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        std::vector<Vector3f> positions, normals;
        std::vector<BoneInfluence> skin;
        std::vector<std::uint32_t> indices;
        for (int i = 0; i < vertices; ++i)
        {
            positions.push_back(Vector3f(float(i), 0, 0));
            normals.push_back(Vector3f(0, 1, 0));
            // Integer division puts the extra vertex of an odd strip on bone 1: with 9 vertices, 0
            // to 3 follow bone 0 and 4 to 8 follow bone 1.
            const int bone = i < vertices / 2 ? 0 : 1;
            // The whole weight sits on one bone, so a skinned vertex is that bone's transform of
            // the original with no blending, which lets tests expect exact positions.
            skin.push_back(BoneInfluence{ { 1, 0, 0, 0 }, { bone, 0, 0, 0 } });
        }
        // Each triangle starts one vertex after the last, so 8 vertices give 6 triangles. The
        // vertices lie on one line and the triangles have no area, which does not matter here
        // because positions are compared and nothing is rasterised.
        for (int i = 0; i + 2 < vertices; ++i)
            indices.insert(indices.end(), { std::uint32_t(i), std::uint32_t(i + 1), std::uint32_t(i + 2) });
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetIndices(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kPrimitiveTriangles);
        // With identity bind poses a bone's world transform applies directly to the mesh's
        // vertices: moving bone 1 by (0, 0, 5) moves its vertices by just that much.
        const Matrix4x4f poses[2] = { Matrix4x4f::identity, Matrix4x4f::identity };
        mesh->SetBindposes(poses, 2);
        mesh->SetBoneWeights(skin.data(), skin.size());
        BlendShapeData& shapes = mesh->GetBlendShapeData();
        for (int c = 0; c < channels; ++c)
        {
            // Channel c lifts by c + 1 at its full weight of 100, so "smile" moves vertices by 1
            // and "blink" by 2. The different heights make it visible which channel was applied.
            std::vector<Vector3f> up(vertices, Vector3f(0, float(c + 1), 0));
            BlendShape frame;
            SetBlendShapeVertices(up.data(), nullptr, nullptr, shapes.vertices, frame, vertices);
            BlendShapeChannel channel;
            // The size is read before the frame is pushed, so it is the index that frame is about
            // to get. Pushing first would point the channel one past its own frame.
            InitializeChannel(c == 0 ? "smile" : (c == 1 ? "blink" : "other"), static_cast<int>(shapes.shapes.size()), 1, channel);
            shapes.shapes.push_back(frame);
            shapes.fullWeights.push_back(100.0f);
            shapes.channels.push_back(channel);
        }
        mesh->UpdateVertexFormat();
        return *mesh;
    }

    // The two bones start at the origin and are not children of the renderer's object, so moving
    // one does not move the other. When given, `bones` must have room for two pointers. The mesh
    // is set here, before callers set blend-shape weights, because weight indices are checked
    // against the mesh's channels.
    SkinnedMeshRenderer& MakeRenderer(Mesh& mesh, Transform** bones = nullptr)
    {
        Derud::GameObject& go = CreateGameObject("Skinned", "Transform", nullptr);
        SkinnedMeshRenderer& renderer =
            *static_cast<SkinnedMeshRenderer*>(AddComponent(go, CLASS_SkinnedMeshRenderer, nullptr, nullptr));
        renderer.SetMesh(&mesh);
        dynamic_array<PPtr<Transform>> list;
        for (int b = 0; b < 2; ++b)
        {
            Transform& bone = NewTransform(b == 0 ? "Bone0" : "Bone1", Vector3f::zero);
            list.push_back(PPtr<Transform>(&bone));
            if (bones)
                bones[b] = &bone;
        }
        renderer.SetBones(list);
        renderer.SetQuality(4);
        return renderer;
    }

    // Skins on the calling thread into the renderer's CPU output, without a device buffer, and
    // returns the positions. The result is empty when no task could be prepared, so callers check
    // the size before indexing.
    std::vector<Vector3f> SkinnedPositions(SkinnedMeshRenderer& renderer)
    {
        SkinMeshInfo* task = renderer.PrepareSkinCommon(SkinnedMeshRenderer::kSkinNoOutputBuffer | SkinnedMeshRenderer::kSkinToCPUOutput, nullptr);
        std::vector<Vector3f> out;
        if (!task)
            return out;
        DeformSkinnedMesh(*task);
        const int stride = task->outStride;
        for (int v = 0; v < task->vertexCount; ++v)
        {
            Vector3f p;
            // Reads the position from the start of each vertex and steps by the task's stride,
            // which also spans the normal. This relies on the position being the first channel of
            // the skinned layout.
            std::memcpy(&p, renderer.GetCPUOutput().data() + v * stride, sizeof(p));
            out.push_back(p);
        }
        SkinMeshInfo::Deallocate(task);
        return out;
    }

    // Before the model: the model's objects give their buffers back to the device.
    MeshTestDevice m_Scope;
    ScopedObjectModel m_Model{Options()};
    ScopedLogCapture m_Log;
};

TEST_F(SkinnedMeshRendererTest, OnlyBlendShapesUpToTheLastWeightedOneAreApplied)
{
    struct Case
    {
        std::vector<float> weights;
        int expected;
    };
    const Case cases[] = { { { 0.5f, 0, 0, 0 }, 1 }, { { 0, 0, 0, 0.00005f }, 0 }, { { 0, 0, 30, 0 }, 3 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Mesh& mesh = StripMesh(8, 4);
        SkinnedMeshRenderer& renderer = MakeRenderer(mesh);
        for (size_t i = 0; i < c.weights.size(); ++i)
            renderer.SetBlendShapeWeight(static_cast<uint32_t>(i), c.weights[i]);
        // The task is inspected but not run, so neither a device buffer nor a CPU output is asked
        // for.
        SkinMeshInfo* task = renderer.PrepareSkinCommon(SkinnedMeshRenderer::kSkinNoOutputBuffer, nullptr);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->blendshapeCount, c.expected);
        SkinMeshInfo::Deallocate(task);
    }
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsBeyondTheChannelsAreRefused)
{
    SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh(8, 2));
    renderer.SetBlendShapeWeight(1, 40.0f);
    // Setting index 1 first still yields an array of two, one weight per channel, with channel 0
    // included.
    EXPECT_EQ(renderer.GetBlendShapeWeights().size(), 2u);
    EXPECT_EQ(renderer.GetBlendShapeWeight(1), 40.0f);
    renderer.SetBlendShapeWeight(2, 1.0f);
    // Counted before the read of index 2 below, so the single message is the one from the refused
    // write. That write must leave the array at two entries rather than grow it.
    EXPECT_EQ(m_Log.Count("Array index (2) is out of bounds (size=2)"), 1);
    EXPECT_EQ(renderer.GetBlendShapeWeight(2), 0.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeights().size(), 2u);
}

// The shape lifts by 1 at weight 100, so weight 50 adds 0.5 to y on both checked vertices. Vertex
// 0 follows the unmoved bone 0 and ends at (0, 0.5, 0); vertex 7 follows bone 1, moved by 5 in z,
// and ends at (7, 0.5, 5).
TEST_F(SkinnedMeshRendererTest, BonesAndBlendShapesDeformTheMesh)
{
    Transform* bones[2];
    Mesh& mesh = StripMesh(8, 1);
    SkinnedMeshRenderer& renderer = MakeRenderer(mesh, bones);
    bones[1]->SetPosition(Vector3f(0, 0, 5));
    renderer.SetBlendShapeWeight(0, 50.0f);
    const std::vector<Vector3f> p = SkinnedPositions(renderer);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0], Vector3f(0, 0.5f, 0));
    EXPECT_EQ(p[7], Vector3f(7, 0.5f, 5));
}

TEST_F(SkinnedMeshRendererTest, InfluencesPastTheBindPosesAreReportedAndNothingIsSkinned)
{
    Mesh& mesh = StripMesh(8, 0);
    const Matrix4x4f one[1] = { Matrix4x4f::identity };
    mesh.SetBindposes(one, 1);  // the skin names bone 1
    mesh.ClearSkinCache();
    SkinnedMeshRenderer& renderer = MakeRenderer(mesh);
    EXPECT_EQ(renderer.PrepareSkinCommon(SkinnedMeshRenderer::kSkinNoOutputBuffer, nullptr), nullptr);
    EXPECT_EQ(m_Log.Count("Bone influences do not match bones."), 1);
    RenderNodeQueue queue;
    // The same mismatch also keeps the renderer out of the queue: -1 stands for no node. The
    // message was counted before this call, so a further report from here would not upset that
    // check.
    EXPECT_EQ(renderer.AddAsRenderNode(queue, 0, 0, -1), -1);
}

namespace
{
// The recording device answering as the OpenGL ES 3 renderer does.
class GLESRecordingDevice : public RecordingGfxDevice
{
public:
    GLESRecordingDevice() { m_Renderer = kGfxRendererOpenGLES3x; }
};
}

// The CPU-skinned output buffer is dynamic on a device that draws, a ring on the null renderer;
// it is sized afresh only when its mode or size changes.
TEST_F(SkinnedMeshRendererTest, TheOutputBufferModeFollowsTheDevicesRenderer)
{
    GLESRecordingDevice gles;
    struct Case
    {
        RecordingGfxDevice* device;
        const char* mode;
    };
    const Case cases[] = {{&m_Scope.device, "2"}, {&gles, "1"}};
    for (const Case& c : cases)
    {
        // The device is switched before the mesh and renderer are made, so the output buffer is
        // created on the device whose calls are examined.
        SetGfxDevice(c.device);
        Derud::GameObject* made = nullptr;
        {
            Mesh& mesh = StripMesh();
            SkinnedMeshRenderer& renderer = MakeRenderer(mesh);
            made = &renderer.GetGameObject();
            // Drops the calls recorded while the objects were set up, leaving just those of
            // PrepareSkinCommon.
            c.device->ClearCalls();
            // With neither flag set the renderer must provide a device output buffer, which is the
            // path under test.
            SkinMeshInfo* task = renderer.PrepareSkinCommon(0, nullptr);
            ASSERT_NE(nullptr, task);
            // The recorded arguments read as the mode, a space and the size in bytes, so 8
            // vertices with a stride of 24 would give "2 192" on the null renderer.
            const std::string expected = std::string(c.mode) + " " + std::to_string(task->outStride * task->vertexCount);
            SkinMeshInfo::Deallocate(task);
            std::vector<std::string> updates;
            for (const RecordingGfxDevice::Call& call : c.device->GetCalls())
                if (call.name == "UpdateBuffer")
                    updates.push_back(call.args);
            EXPECT_EQ(std::vector<std::string>{expected}, updates) << "renderer " << c.device->GetRenderer();
            c.device->ClearCalls();
            task = renderer.PrepareSkinCommon(0, nullptr);
            ASSERT_NE(nullptr, task);
            SkinMeshInfo::Deallocate(task);
            EXPECT_EQ(0u, c.device->CountCalls("UpdateBuffer")) << "same mode and size";
        }
        // The renderer is destroyed while its own device is still current, so its output buffer
        // goes back to the device that made it. `gles` is local to this test and dies before the
        // fixture's model, so the fixture's device has to be current again by then.
        DestroyObjectHighLevel(made);
        SetGfxDevice(&m_Scope.device);
    }
}

TEST_F(SkinnedMeshRendererTest, ActiveListFollowsVisibilityEnabledAndActive)
{
    SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh());
    Renderer::UpdateAllRenderersInternal(true);
    EXPECT_FALSE(renderer.IsInActiveList());
    renderer.RendererBecameVisible();
    EXPECT_TRUE(renderer.IsInActiveList());
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInActiveList());
    renderer.SetEnabled(true);
    // Enabling puts the renderer up for registration again, and this update carries it out before
    // visibility is reported, as at the start of the test.
    Renderer::UpdateAllRenderersInternal(true);
    renderer.RendererBecameVisible();
    EXPECT_TRUE(renderer.IsInActiveList());
    renderer.RendererBecameInvisible();
    EXPECT_FALSE(renderer.IsInActiveList());
}

// The stored box is centred at x 1 and follows the root at x 10, giving a centre of 11 with the
// extents (1, 2, 3) unchanged. Bone 1 at x 100 would stretch the box far beyond that if bones were
// taken into account.
TEST_F(SkinnedMeshRendererTest, StoredBoxIsFollowedWhenNotUpdatingOffscreen)
{
    Transform* bones[2];
    SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh(), bones);
    Transform& root = NewTransform("Root", Vector3f(10, 0, 0));
    renderer.SetRootBone(PPtr<Transform>(&root));
    renderer.SetLocalAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)));
    EXPECT_FALSE(renderer.IsAABBDirty());
    bones[1]->SetPosition(Vector3f(100, 0, 0));  // bones do not move the stored box
    AABB world;
    renderer.TransformChanged(0);
    renderer.GetWorldAABB(world);
    EXPECT_EQ(world, AABB(Vector3f(11, 0, 0), Vector3f(1, 2, 3)));
}

// Scale 2 takes the box centre from 1 to 2 and the extents from 1 to 2. The world matrix stays
// identity because the root sits at the origin unrotated and its scale is left out of that matrix.
TEST_F(SkinnedMeshRendererTest, RootScaleDoublesTheWorldBoundsButNotTheMatrix)
{
    SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh());
    Transform& root = NewTransform("Root", Vector3f(0, 0, 0));
    root.SetLocalScale(Vector3f(2, 2, 2));
    renderer.SetRootBone(PPtr<Transform>(&root));
    renderer.SetLocalAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)));
    AABB world;
    renderer.TransformChanged(0);
    renderer.GetWorldAABB(world);
    EXPECT_EQ(world, AABB(Vector3f(2, 0, 0), Vector3f(2, 2, 2)));
    EXPECT_TRUE(renderer.GetWorldMatrix().IsIdentity());
}

// No blend shapes are made, so the box depends on the bones alone. The corners are (0, 0, 0) and
// (7, 10, 0), which gives centre and extents of (3.5, 5, 0) each.
TEST_F(SkinnedMeshRendererTest, BoundsFromBonesWhenUpdatingOffscreen)
{
    Transform* bones[2];
    SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh(8, 0), bones);
    renderer.SetUpdateWhenOffscreen(true);
    bones[1]->SetPosition(Vector3f(0, 10, 0));
    AABB world;
    renderer.TransformChanged(0);
    renderer.GetWorldAABB(world);
    // Bone 0 holds x 0..3 at y 0; bone 1 holds x 4..7 raised to y 10.
    EXPECT_EQ(world, AABB(Vector3f(3.5f, 5, 0), Vector3f(3.5f, 5, 0)));
}

// Vertex 7 is skinned to world (17, 1, 0), and taking off the renderer's x of 10 leaves (7, 1, 0).
// Measured from the root bone instead, vertex 0 would land at (-40, -50, -50) rather than at the
// origin.
TEST_F(SkinnedMeshRendererTest, BakedVerticesAreRelativeToTheRenderer)
{
    Transform* bones[2];
    Mesh& mesh = StripMesh(8, 0);
    SkinnedMeshRenderer& renderer = MakeRenderer(mesh, bones);
    static_cast<Transform*>(renderer.GetGameObject().QueryComponentTransform())->SetPosition(Vector3f(10, 0, 0));
    Transform& root = NewTransform("Root", Vector3f(50, 50, 50));  // ignored while baking
    renderer.SetRootBone(PPtr<Transform>(&root));
    bones[0]->SetPosition(Vector3f(10, 0, 0));
    bones[1]->SetPosition(Vector3f(10, 1, 0));
    Mesh* baked = CreateObjectFromCode<Mesh>();
    renderer.BakeMesh(*baked);
    // Stops the test on a wrong count, because the extraction below writes through a bare pointer
    // into room for 8 positions.
    ASSERT_EQ(baked->GetVertexCount(), 8u);
    std::vector<Vector3f> p(8);
    baked->ExtractVertexArray(p.data());
    EXPECT_EQ(p[0], Vector3f(0, 0, 0));
    EXPECT_EQ(p[7], Vector3f(7, 1, 0));
    EXPECT_TRUE(baked->GetBoneWeights().empty());
    EXPECT_EQ(baked->GetSubMeshCount(), 1u);
    EXPECT_EQ(baked->GetBounds(), AABB(Vector3f(3.5f, 0.5f, 0), Vector3f(3.5f, 0.5f, 0)));
}

TEST_F(SkinnedMeshRendererTest, RenderNodeDrawsTheMeshOverTheSkinnedBuffer)
{
    Mesh& mesh = StripMesh();
    SkinnedMeshRenderer& renderer = MakeRenderer(mesh);
    RenderNodeQueue queue;
    const int index = renderer.AddAsRenderNode(queue, 3, 4, -1);
    ASSERT_EQ(index, 0);
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(node.rendererType, kRendererSkinnedMesh);
    EXPECT_EQ(node.meshSmallID, mesh.GetMeshID());
    EXPECT_EQ(node.callerValue1, 3);
    ASSERT_NE(renderer.GetOutputBuffer(), nullptr);
    // The node holds an offset into the queue's additional data, not a pointer, so the mesh data
    // has to be looked up through the queue while the node is still there.
    const MeshRenderingData& data = *reinterpret_cast<const MeshRenderingData*>(queue.GetAdditionalData(node.rendererDataOffset));
    EXPECT_EQ(data.replacementFirstStream, renderer.GetOutputBuffer());
    EXPECT_EQ(data.meshData, &mesh.GetSharedData());
    EXPECT_NE(node.draw, nullptr);
    // The node holds a reference on the shared mesh data, and Cleanup gives it back. The count is
    // therefore taken with the node still queued and must drop by exactly one.
    const int references = mesh.GetSharedData().GetRefCount();
    queue.Cleanup();
    EXPECT_EQ(mesh.GetSharedData().GetRefCount(), references - 1);
}

// The reader resolves the root bone over and over while this thread inserts 300 objects into the
// table used for the lookup. A lookup disturbed by an insert would return something other than the
// root and be counted.
TEST_F(SkinnedMeshRendererTest, RootBoneFromAnotherThreadWhileObjectsAreMade)
{
    SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh());
    Transform& root = NewTransform("Root", Vector3f::zero);
    renderer.SetRootBone(PPtr<Transform>(&root));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done.load())
            if (renderer.GetActualRootBoneFromAnyThread() != &root)
                ++wrong;
    });
    for (int i = 0; i < 300; ++i)
        NewTransform("Filler", Vector3f::zero);  // inserts into the instance-id table
    // Has to come before the join, since the reader loops until it sees this flag.
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Every active renderer skinned by geometry jobs into its own buffer: the bytes equal a direct
// deformation, whatever the number of workers.
class SkinnedMeshRendererWorkers : public SkinnedMeshRendererTest, public testing::WithParamInterface<int>
{
};

// Strips of 8 to 12 vertices and weights of 0 to 60 give the jobs unequal sizes, and renderers
// whose index is a multiple of 7 have no blend-shape weight at all. With parameter 0 no job queue
// is created.
TEST_P(SkinnedMeshRendererWorkers, OneOutputForAnyWorkerCount)
{
    if (GetParam() > 0)
        CreateJobQueue("Derud Job System", "Worker Thread", GetParam());
    std::vector<SkinnedMeshRenderer*> renderers;
    for (int i = 0; i < 200; ++i)
    {
        Transform* bones[2];
        SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh(8 + i % 5, 2), bones);
        bones[1]->SetPosition(Vector3f(0, float(i), 0));
        renderer.SetBlendShapeWeight(1, float(i % 7) * 10.0f);
        renderer.RendererBecameVisible();
        renderers.push_back(&renderer);
    }
    dynamic_array<SkinnedMeshRenderer*> skinned;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, &skinned);
    EXPECT_EQ(skinned.size(), 200u);
    // Both checksums are fed renderer by renderer in the same order, so output written to another
    // renderer's buffer shows up as a difference, not just wrong vertices.
    std::uint32_t jobs = CRCBegin(), direct = CRCBegin();
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        renderer->Render(0, ChannelAssigns());  // ends its skinning instance: the job has run
        const std::uint8_t* bytes = m_Scope.device.GetBufferContents(renderer->GetOutputBuffer());
        const std::size_t size = renderer->GetCachedMesh()->GetVertexCount() * renderer->GetCachedMesh()->GetVertexData().GetStream(0).stride;
        jobs = CRCFeed(jobs, bytes, size);
        // The second skinning writes to the renderer's CPU output and leaves the device buffer
        // alone, so the two results come from separate memory. That output belongs to the
        // renderer, which is why it can be read after the task is deallocated.
        SkinMeshInfo* task = renderer->PrepareSkinCommon(SkinnedMeshRenderer::kSkinNoOutputBuffer | SkinnedMeshRenderer::kSkinToCPUOutput, nullptr);
        ASSERT_NE(task, nullptr);
        DeformSkinnedMesh(*task);
        SkinMeshInfo::Deallocate(task);
        direct = CRCFeed(direct, renderer->GetCPUOutput().data(), size);
    }
    if (GetParam() > 0)
        DestroyJobQueue();
    EXPECT_EQ(CRCDone(jobs), CRCDone(direct));
}

INSTANTIATE_TEST_SUITE_P(Workers, SkinnedMeshRendererWorkers, testing::Values(0, 1, 4));

// The player loop's step 44 runs the update through the step this module supplies.
TEST_F(SkinnedMeshRendererTest, FrameStepSkinsTheVisibleRenderers)
{
    void (*step)() = FindProvidedPlayerStep("SkinnedMeshRenderer::UpdateAllSkinnedMeshes");
    ASSERT_NE(step, nullptr);
    Transform* bones[2];
    SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh(8, 0), bones);
    bones[1]->SetPosition(Vector3f(0, 3, 0));
    renderer.RendererBecameVisible();
    step();
    renderer.Render(0, ChannelAssigns());  // waits for the job
    ASSERT_NE(renderer.GetOutputBuffer(), nullptr);
    const std::uint8_t* bytes = m_Scope.device.GetBufferContents(renderer.GetOutputBuffer());
    const int stride = renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride;
    Vector3f last;
    // Vertex 7 starts at 7 strides into the buffer and follows bone 1, raised by 3, so its
    // position is (7, 3, 0).
    std::memcpy(&last, bytes + 7 * stride, sizeof(last));
    EXPECT_EQ(last, Vector3f(7, 3, 0));
}

// ---- the animation binding ----

struct TestAnimation : IAnimation
{
};

TEST_F(SkinnedMeshRendererTest, BlendShapeBindingBindsChannelsByName)
{
    EXPECT_EQ(GetBlendShapeAnimationBinding(), nullptr);  // no animation module: nothing made
    TestAnimation module;
    // The interface must be in place before the initialization below, which makes a binding just
    // when an animation module exists.
    SetIAnimation(&module);
    InitializeBlendShapeAnimationBindingInterface();
    const BlendshapePropertyBinding* binding = GetBlendShapeAnimationBinding();
    ASSERT_NE(binding, nullptr);

    SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh(8, 2));
    animation_binding::GenericBinding generic;
    EXPECT_FALSE(binding->GenerateBinding("blendShape.blink", true, generic));
    EXPECT_FALSE(binding->GenerateBinding("blend.blink", false, generic));
    ASSERT_TRUE(binding->GenerateBinding("blendShape.blink", false, generic));
    // The attribute is the checksum of the channel name without the "blendShape." prefix: the five
    // letters of "blink". Binding later compares channels by this value.
    EXPECT_EQ(generic.attribute, ComputeCRC32("blink", 5));
    animation_binding::BoundCurve bound;
    EXPECT_EQ(binding->BindValue(renderer, generic, bound), BlendshapePropertyBinding::kBindBlendShapeWeight);
    EXPECT_EQ(bound.index, 1);
    binding->SetFloatValue(bound, 25.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeight(1), 25.0f);
    EXPECT_EQ(binding->GetFloatValue(bound), 25.0f);

    // Generating a binding looks at the form of the name and not at a mesh, so an unknown channel
    // passes here and is turned down with -1 when bound to a renderer.
    ASSERT_TRUE(binding->GenerateBinding("blendShape.frown", false, generic));
    EXPECT_EQ(binding->BindValue(renderer, generic, bound), -1);

    // The failed bind above left `bound` alone, so it still holds index 1 from "blink".
    EXPECT_EQ(binding->CurveAttributeToSerializedPath(bound), "m_BlendShapeWeights.Array.data[1]");
    CleanupBlendShapeAnimationBindingInterface();
    // `module` is a local object, so the global pointer to it is cleared before the test returns,
    // after the binding that depended on it is gone.
    SetIAnimation(nullptr);
}

// The index in a serialized path names a channel only as a decimal below the channel count
// (it was read unchecked).
TEST_F(SkinnedMeshRendererTest, SerializedPathsToCurveAttributes)
{
    BlendshapePropertyBinding binding;
    SkinnedMeshRenderer& renderer = MakeRenderer(StripMesh(8, 2));
    struct Case
    {
        const char* path;
        const char* attribute;
    };
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, wrongly naming "blink". The other
    // refused paths have an index equal to the channel count, a sign, trailing letters, no digits,
    // no closing bracket or another property.
    const Case cases[] = {
        { "m_BlendShapeWeights.Array.data[0]", "blendShape.smile" },
        { "m_BlendShapeWeights.Array.data[1]", "blendShape.blink" },
        { "m_BlendShapeWeights.Array.data[2]", "" },
        { "m_BlendShapeWeights.Array.data[-1]", "" },
        { "m_BlendShapeWeights.Array.data[4294967297]", "" },
        { "m_BlendShapeWeights.Array.data[1x]", "" },
        { "m_BlendShapeWeights.Array.data[]", "" },
        { "m_BlendShapeWeights.Array.data[1", "" },
        { "m_Materials.Array.data[0]", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(binding.SerializedPropertyPathToCurveAttribute(renderer, c.path), c.attribute) << c.path;
    // An object that is not a skinned mesh renderer yields an empty name, even for a path that is
    // valid on the renderer above.
    Mesh& other = StripMesh();
    EXPECT_EQ(binding.SerializedPropertyPathToCurveAttribute(other, "m_BlendShapeWeights.Array.data[0]"), "");
}
}  // namespace

// The skinning matrices are root x (bone world x bind pose), built by the matrix kernel in that
// grouping: bit for bit the kernel's scalar reference over the same matrices.
TEST_F(SkinnedMeshRendererTest, SkinningMatricesAreTheRootTimesEachBoneTimesItsBindPose)
{
    Mesh& mesh = StripMesh();
    Matrix4x4f binds[2];
    // Uneven scales and tilted axes make the products round. With simple values both groupings
    // could agree to the last bit and the test would prove nothing.
    binds[0].SetTRS(Vector3f(0.3f, -1.7f, 2.9f), AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7f), Vector3f(1.1f, 0.9f, 1.3f));
    binds[1].SetTRS(Vector3f(-2.1f, 0.6f, 0.2f), AxisAngleToQuaternion(Normalize(Vector3f(3, -1, 2)), 1.9f), Vector3f(0.7f, 1.7f, 1.1f));
    mesh.SetBindposes(binds, 2);
    Transform* bones[2] = {};
    SkinnedMeshRenderer& renderer = MakeRenderer(mesh, bones);
    bones[0]->SetPosition(Vector3f(1.3f, 0.7f, -0.4f));
    bones[0]->SetRotation(AxisAngleToQuaternion(Normalize(Vector3f(0, 1, 1)), 0.3f));
    bones[1]->SetPosition(Vector3f(-0.9f, 2.2f, 3.1f));
    bones[1]->SetRotation(AxisAngleToQuaternion(Normalize(Vector3f(2, 1, 0)), 2.3f));
    Matrix4x4f root;
    root.SetTRS(Vector3f(5.5f, -3.25f, 0.125f), AxisAngleToQuaternion(Normalize(Vector3f(1, -1, 1)), 1.1f), Vector3f(1.5f, 1.5f, 1.5f));

    Matrix4x4f worlds[2] = {bones[0]->GetLocalToWorldMatrix(), bones[1]->GetLocalToWorldMatrix()};
    Matrix4x4f expected[2];
    MultiplyMatrixArrayWithBase4x4_Scalar(root.GetPtr(), worlds[0].GetPtr(), binds[0].GetPtr(), expected[0].GetPtr(), 2);
    // The other grouping, (root x world) x bind, rounds differently for these matrices: the test
    // tells the two apart.
    bool groupingsDiffer = false;
    for (int b = 0; b < 2; ++b)
    {
        Matrix4x4f rootWorld, other;
        MultiplyMatrices4x4(&root, &worlds[b], &rootWorld);
        MultiplyMatrices4x4(&rootWorld, &binds[b], &other);
        groupingsDiffer |= std::memcmp(other.GetPtr(), expected[b].GetPtr(), sizeof(float) * 16) != 0;
    }
    ASSERT_TRUE(groupingsDiffer);

    Matrix4x4f out[2];
    ASSERT_TRUE(renderer.CalculateSkinningMatrices(root, out, 2));
    // Compares bits rather than values, so even a change of rounding in the last place, or 0
    // against -0, counts as a difference.
    for (int b = 0; b < 2; ++b)
        EXPECT_EQ(0, std::memcmp(expected[b].GetPtr(), out[b].GetPtr(), sizeof(float) * 16)) << "bone " << b;
}

namespace
{
// A renderer as older data stored it: the mesh under its former name.
struct OlderSkinnedMeshRenderer
{
    PPtr<Mesh> m_LodMesh;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LodMesh, "m_LodMesh");
    }
};
}

// What the serialized-file reader does for an object stored in an older layout: Reset, then the
// tolerant reader under the stored tree.
TEST_F(SkinnedMeshRendererTest, OlderDataKeepsItsMeshStoredUnderTheFormerName)
{
    Mesh& mesh = StripMesh();
    OlderSkinnedMeshRenderer older;
    older.m_LodMesh = PPtr<Mesh>(&mesh);
    // Stored under the current type's name, so the data differs from today's layout in its fields
    // and not in its type.
    sertest::Stored stored = sertest::StoreNative(older, "SkinnedMeshRenderer");

    Derud::GameObject& go = CreateGameObject("Skinned", "Transform", nullptr);
    SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(AddComponent(go, CLASS_SkinnedMeshRenderer, nullptr, nullptr));
    // The renderer starts without a mesh, so the one found at the end must have come from the
    // stored data.
    ASSERT_EQ(nullptr, renderer.GetMesh());
    // The stored tree has a single field, so the reader has nothing to fill the others with; Reset
    // gives them their defaults first.
    renderer.Reset();
    dynamic_array<uint8_t> data = sertest::ToArray(stored.bytes);
    MemoryCacheReader source(data);
    ReadObjectWithTypeTree(renderer, stored.tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemBaseObject,
                           ResourceImageGroup());
    EXPECT_EQ(&mesh, renderer.GetMesh());
}
