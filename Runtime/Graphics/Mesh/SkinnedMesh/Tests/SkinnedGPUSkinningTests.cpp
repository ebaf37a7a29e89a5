// The skinned renderer's choice between the device's (transform-feedback) skinning and the CPU
// kernel, on the OpenGL ES device on llvmpipe, and the vertices both give for the same renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
// Divisible by three, so the index loop in RandomSkinnedMesh makes 100 triangles that use each
// vertex once.
constexpr int kVertices = 300;
constexpr int kBones = 6;
// 3 + 3 + 4 floats, 40 bytes a vertex. Both read-back helpers and the size checks count on this
// layout, so a mesh given another vertex channel needs a new value here.
constexpr int kFloatsPerVertex = 10;  // position, normal, tangent

// Fixture that builds a random skinned mesh and a renderer with real bone transforms, then reads
// the skinned vertices back either from the renderer's CPU output or from its device buffer. Tests
// steer the choice through m_Settings, the graphics caps and the blend-shape weight.
class SkinnedGPUSkinningTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // looked for here before the device's caps are used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GetGraphicsCaps().hasGPUSkinning);
        Derud::GameObject::InitializeMessageHandlers();
        m_Settings = CreateObjectFromCode<PlayerSettings>();
        m_Settings->gpuSkinning = true;
        // The renderer finds the setting through the manager context, so a test that flips
        // gpuSkinning on m_Settings changes the next decision without registering anything again.
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    }
    void TearDown() override
    {
        // Unregistered first, so nothing that runs in the base teardown can reach these settings.
        // This also runs when SetUp stopped early, where the entry is just set to null.
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        GLESSceneTest::TearDown();
    }
    bool WantsContentShaders() const override { return false; }
    void ReleaseRenderers() override { Renderer::UpdateAllRenderersInternal(true); }

    // Random positions, unit normals and tangents (w = +-1); each vertex on `bonesPerVertex` of
    // the bones with weights summing to 1. Bind poses undo each bone's place at bind time. One
    // blend-shape channel moving every vertex up, when asked.
    static Mesh& RandomSkinnedMesh(int bonesPerVertex, std::mt19937& engine, bool withBlendShape = false)
    {
        // Weights start at 0.1, so the total of a vertex with at least one bone is never zero when
        // it is divided by below.
        std::uniform_real_distribution<float> value(-1.0f, 1.0f), weight(0.1f, 1.0f);
        std::uniform_int_distribution<int> bone(0, kBones - 1);
        std::vector<Vector3f> positions(kVertices), normals(kVertices);
        std::vector<Vector4f> tangents(kVertices);
        std::vector<BoneInfluence> skin(kVertices);
        for (int i = 0; i < kVertices; ++i)
        {
            positions[i] = Vector3f(3 * value(engine), 3 * value(engine), 3 * value(engine));
            // Adding 2 keeps z at 1 or more, so the vector cannot have zero length when it is
            // normalised. The tangent does the same with x.
            normals[i] = Normalize(Vector3f(value(engine), value(engine), value(engine) + 2.0f));
            const Vector3f t = Normalize(Vector3f(value(engine) + 2.0f, value(engine), value(engine)));
            tangents[i] = Vector4f(t.x, t.y, t.z, value(engine) < 0 ? -1.0f : 1.0f);
            BoneInfluence& e = skin[i];
            float total = 0;
            for (int k = 0; k < 4; ++k)
            {
                e.weight[k] = k < bonesPerVertex ? weight(engine) : 0.0f;
                // Unused slots name bone 0 with no weight, which keeps each index within the bind
                // poses. The same bone may be drawn twice for one vertex; the weights still sum to
                // 1.
                e.boneIndex[k] = k < bonesPerVertex ? bone(engine) : 0;
                total += e.weight[k];
            }
            // Raw weights 0.5 and 0.3 become 0.625 and 0.375; a single weight becomes exactly 1.
            for (float& w : e.weight)
                w /= total;
        }
        std::vector<std::uint32_t> indices;
        for (std::uint32_t i = 0; i + 2 < kVertices; i += 3)
            indices.insert(indices.end(), {i, i + 1, i + 2});
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetTangents(tangents.data(), tangents.size());
        mesh->SetIndices(indices.data(), (std::uint32_t)indices.size(), 0, kPrimitiveTriangles);
        Matrix4x4f poses[kBones];
        // Bone 2, for example, gets the translation (-2, 1, 0), the inverse of a bind place at (2,
        // -1, 0). MakeRenderer puts the bones elsewhere, so skinning really moves the vertices.
        for (int b = 0; b < kBones; ++b)
            poses[b].SetTranslate(Vector3f(-float(b), 0.5f * float(b), 0));
        mesh->SetBindposes(poses, kBones);
        mesh->SetBoneWeights(skin.data(), skin.size());
        if (withBlendShape)
        {
            BlendShapeData& shapes = mesh->GetBlendShapeData();
            std::vector<Vector3f> up(kVertices, Vector3f(0, 1, 0));
            BlendShape frame;
            // The null arguments leave out normal and tangent deltas: the shape changes positions
            // only.
            SetBlendShapeVertices(up.data(), nullptr, nullptr, shapes.vertices, frame, kVertices);
            BlendShapeChannel channel;
            // The channel's first frame index is the number of shapes before the new one is added,
            // so this has to come before the push_back below.
            InitializeChannel("raise", static_cast<int>(shapes.shapes.size()), 1, channel);
            shapes.shapes.push_back(frame);
            // One entry per shape, at the same index as the frame. With full weight 100, a weight
            // of 50 applies half the offset, 0.5 upwards, before the bones act.
            shapes.fullWeights.push_back(100.0f);
            shapes.channels.push_back(channel);
        }
        mesh->UpdateVertexFormat();
        mesh->RecalculateBounds();
        return *mesh;
    }

    // Bones at different places; turned all alike (`sharedTurn`) or each its own way.
    SkinnedMeshRenderer& MakeRenderer(Mesh& mesh, int bonesPerVertex, bool sharedTurn)
    {
        // No root bone is set, so the renderer's own transform serves as the root.
        Derud::GameObject& go = CreateGameObject("Skinned", "Transform", nullptr);
        SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(AddComponent(go, CLASS_SkinnedMeshRenderer, nullptr, nullptr));
        renderer.SetMesh(&mesh);
        dynamic_array<PPtr<Transform>> bones;
        for (int b = 0; b < kBones; ++b)
        {
            Derud::GameObject& boneObject = CreateGameObject("Bone", "Transform", nullptr);
            Transform& t = *static_cast<Transform*>(boneObject.QueryComponentTransform());
            t.SetPosition(Vector3f(0.25f * float(b), -1.0f + 0.5f * float(b), 0.1f * float(b * b)));
            // With separate turns the angle grows by bone, 1.3 for bone 2, and the axis differs
            // too. With a shared turn all bones have one rotation, so a weighted blend of them is
            // that same rotation and keeps normals at unit length.
            const float angle = sharedTurn ? 0.7f : 0.4f + 0.45f * float(b);
            t.SetRotation(AxisAngleToQuaternion(Normalize(Vector3f(1, sharedTurn ? 2.0f : float(b), 0.5f)), angle));
            bones.push_back(PPtr<Transform>(&t));
        }
        renderer.SetBones(bones);
        // Matches the number of weighted influences in the mesh, so both paths are asked for the
        // same blend.
        renderer.SetQuality(bonesPerVertex);
        renderer.SetMaterialCount(1);
        return renderer;
    }

    // Runs the CPU kernel on the calling thread, without a job. The flags leave the renderer's
    // device buffer alone and do not allow the GPU, so this can give a reference for a buffer that
    // is read separately. The vertices live in the renderer, not in the task, and can be copied
    // after the task is freed.
    static std::vector<float> CPUVertices(SkinnedMeshRenderer& renderer)
    {
        SkinMeshInfo* task =
            renderer.PrepareSkinCommon(SkinnedMeshRenderer::kSkinNoOutputBuffer | SkinnedMeshRenderer::kSkinToCPUOutput, nullptr);
        EXPECT_NE(nullptr, task);
        if (!task)
            return {};
        EXPECT_FALSE(task->isGPU);
        DeformSkinnedMesh(*task);
        SkinMeshInfo::Deallocate(task);
        std::vector<float> out(renderer.GetCPUOutput().size() / sizeof(float));
        std::memcpy(out.data(), renderer.GetCPUOutput().data(), out.size() * sizeof(float));
        return out;
    }

    // The frame's skinning step on the device, then the renderer's buffer read back.
    std::vector<float> GPUVertices(SkinnedMeshRenderer& renderer)
    {
        renderer.BecameVisible();
        EXPECT_TRUE(renderer.IsInActiveList());
        // The count must grow by exactly one, so a renderer served by a program already in the
        // cache would fail the check below. Call this once for each bone count.
        const size_t programs = TransformFeedbackSkinning::GetCachedProgramCount();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
        // Skinned by the device: a program was built for it (each case asks for another).
        EXPECT_EQ(programs + 1, TransformFeedbackSkinning::GetCachedProgramCount());
        return OutputVertices(renderer);
    }

    // The renderer's skinned buffer as it holds now.
    static std::vector<float> OutputVertices(SkinnedMeshRenderer& renderer)
    {
        std::vector<float> out;
        GfxBuffer* buffer = renderer.GetOutputBuffer();
        // Stays null when the renderer has no output buffer yet, which fails the check below
        // instead of crashing.
        DataBufferGLES* data = buffer ? static_cast<DrawBufferGLES*>(buffer)->GetDataBuffer() : nullptr;
        EXPECT_NE(nullptr, data);
        if (!data)
            return out;
        const int bytes = kVertices * kFloatsPerVertex * 4;
        const float* mapped = static_cast<const float*>(data->Map(0, bytes, GL_MAP_READ_BIT));
        EXPECT_NE(nullptr, mapped);
        // The mapped pointer is valid only until Unmap, so the floats are copied out first: 12000
        // bytes, 3000 floats.
        if (mapped)
            out.assign(mapped, mapped + bytes / 4);
        data->Unmap();
        return out;
    }

    PlayerSettings* m_Settings = nullptr;
};

// Turns off one condition at a time and checks that the task falls back to the CPU, then restores
// it and checks that the device is chosen again. The mesh has a blend shape from the start, which
// alone does not rule the device out; only its weight does.
TEST_F(SkinnedGPUSkinningTest, TheDeviceSkinsOnlyWhenAllowedAskedForAndWithoutBlendShapes)
{
    std::mt19937 engine(3);
    SkinnedMeshRenderer& renderer = MakeRenderer(RandomSkinnedMesh(4, engine, true), 4, false);
    ASSERT_NE(nullptr, renderer.GetGPUPoseBuffer());
    EXPECT_TRUE(renderer.DoesQualifyForGPUSkinning());
    // True only when the task is marked for the device and also carries the mesh's skin as a
    // device buffer. The task is freed here, so no skinning runs in this test.
    auto prepared = [&](int flags) {
        SkinMeshInfo* task = renderer.PrepareSkinGPU(flags, nullptr);
        EXPECT_NE(nullptr, task);
        const bool gpu = task && task->isGPU && task->gpuSourceBuffer != nullptr;
        SkinMeshInfo::Deallocate(task);
        return gpu;
    };
    EXPECT_TRUE(prepared(SkinnedMeshRenderer::kSkinAllowGPU));
    EXPECT_FALSE(prepared(0));  // the immediate path skins on the CPU

    renderer.SetBlendShapeWeight(0, 50.0f);
    EXPECT_FALSE(prepared(SkinnedMeshRenderer::kSkinAllowGPU));
    renderer.SetBlendShapeWeight(0, 0.00005f);  // too slight to apply
    EXPECT_TRUE(prepared(SkinnedMeshRenderer::kSkinAllowGPU));

    m_Settings->gpuSkinning = false;
    EXPECT_FALSE(renderer.DoesQualifyForGPUSkinning());
    EXPECT_FALSE(prepared(SkinnedMeshRenderer::kSkinAllowGPU));
    m_Settings->gpuSkinning = true;

    GetGraphicsCaps().hasGPUSkinning = false;
    EXPECT_FALSE(prepared(SkinnedMeshRenderer::kSkinAllowGPU));
    // The caps are global and SetUp asserts this flag, so it must be put back for later tests. The
    // check before it is an EXPECT, which carries on after a failure, so this line is still
    // reached.
    GetGraphicsCaps().hasGPUSkinning = true;
    EXPECT_TRUE(prepared(SkinnedMeshRenderer::kSkinAllowGPU));
}

TEST_F(SkinnedGPUSkinningTest, TheSkinOnTheDeviceIsMadeOnceUntilTheWeightsChange)
{
    std::mt19937 engine(5);
    Mesh& mesh = RandomSkinnedMesh(2, engine);
    // The argument is the bones per vertex. The mesh keeps a separate buffer for each count, so
    // asking for 4 must not return the one made for 2.
    GfxBuffer* first = mesh.QueryGpuSkinSourceBuffer(2);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, mesh.QueryGpuSkinSourceBuffer(2));
    EXPECT_NE(first, mesh.QueryGpuSkinSourceBuffer(4));
    // A copy, because SetBoneWeights replaces the very array these influences are read from.
    std::vector<BoneInfluence> skin(mesh.GetBoneWeights().begin(), mesh.GetBoneWeights().end());
    mesh.SetBoneWeights(skin.data(), skin.size());
    // Checked only for being there, not for differing from the first: a new buffer may get the
    // address of a freed one.
    GfxBuffer* again = mesh.QueryGpuSkinSourceBuffer(2);
    ASSERT_NE(nullptr, again);
    std::vector<BoneInfluence> none;
    mesh.SetBoneWeights(none.data(), 0);
    EXPECT_EQ(nullptr, mesh.QueryGpuSkinSourceBuffer(2));
}

// The shader normalises skinned normals and tangents and the CPU kernel does not, so the blends
// here keep them unit length: one bone a vertex with bones turned each their own way, or several
// bones a vertex turned alike (their places differ), with weights summing to 1.
TEST_F(SkinnedGPUSkinningTest, CPUAndGPUGiveTheSameVertices)
{
    struct Case
    {
        int bonesPerVertex;
        bool sharedTurn;
    } cases[] = {{1, false}, {2, true}, {4, true}};
    // One engine runs through all the cases, so each gets a different mesh, yet the whole sequence
    // repeats from run to run.
    std::mt19937 engine(11);
    for (const Case& c : cases)
    {
        SkinnedMeshRenderer& renderer = MakeRenderer(RandomSkinnedMesh(c.bonesPerVertex, engine), c.bonesPerVertex, c.sharedTurn);
        const std::vector<float> cpu = CPUVertices(renderer);
        const std::vector<float> gpu = GPUVertices(renderer);
        // Both sizes are asserted before the loop, which indexes the two vectors together.
        ASSERT_EQ(size_t(kVertices * kFloatsPerVertex), cpu.size()) << c.bonesPerVertex;
        ASSERT_EQ(cpu.size(), gpu.size()) << c.bonesPerVertex;
        int worst = 0;
        float worstDifference = 0;
        for (size_t i = 0; i < cpu.size(); ++i)
        {
            const float difference = std::fabs(cpu[i] - gpu[i]);
            if (!(difference <= worstDifference))
            {
                worstDifference = difference;
                worst = int(i);
            }
        }
        // The index splits into vertex and float: 47 is vertex 4, float 7, the tangent's y, since
        // floats 0 to 2 are the position, 3 to 5 the normal and 6 to 9 the tangent.
        EXPECT_LE(worstDifference, 1e-5f) << c.bonesPerVertex << " bones a vertex: vertex " << worst / kFloatsPerVertex
                                         << " float " << worst % kFloatsPerVertex << " cpu " << cpu[worst] << " gpu "
                                         << gpu[worst];
        // The renderer drew nothing wrong meanwhile.
        EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->GetApi().glGetError());
    }
}

// The choice is made each frame: a blend shape given weight sends the renderer to the CPU, which
// writes the blended vertices into the same renderer's buffer, and taking the weight away sends
// it back to the device.
TEST_F(SkinnedGPUSkinningTest, ABlendShapeWithWeightSkinsOnTheCPUAndWithoutOnTheDeviceAgain)
{
    std::mt19937 engine(17);
    // Four bones a vertex with a shared turn, so the device's normalising makes no difference and
    // its frames can be held against the CPU's vertices.
    SkinnedMeshRenderer& renderer = MakeRenderer(RandomSkinnedMesh(4, engine, true), 4, true);
    // One frame as the player would run it. On the CPU path the update only schedules jobs that
    // write the buffer, so it must not be read before the geometry-job frame has ended.
    auto frame = [&]() {
        renderer.BecameVisible();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
        m_Device->EndGeometryJobFrame();  // the CPU's jobs finish with the frame
        return OutputVertices(renderer);
    };
    auto worstDifference = [](const std::vector<float>& a, const std::vector<float>& b) {
        EXPECT_EQ(a.size(), b.size());
        float worst = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            worst = std::max(worst, std::fabs(a[i] - b[i]));
        return worst;
    };
    const std::vector<float> plain = CPUVertices(renderer);
    ASSERT_EQ(size_t(kVertices * kFloatsPerVertex), plain.size());
    EXPECT_LE(worstDifference(plain, frame()), 1e-5f);

    // Half of the unit offset, turned by the shared rotation, still has length 0.5, so at least
    // one coordinate of each vertex moves by about 0.29 or more, well over the 0.1 asked for
    // below.
    renderer.SetBlendShapeWeight(0, 50.0f);
    const std::vector<float> blended = CPUVertices(renderer);
    EXPECT_GT(worstDifference(plain, blended), 0.1f);  // the shape moved the vertices
    EXPECT_EQ(blended, frame());                       // the CPU kernel's own bytes

    renderer.SetBlendShapeWeight(0, 0.0f);
    // Would fail if the buffer still held the blended vertices of the frame before.
    EXPECT_LE(worstDifference(plain, frame()), 1e-5f);
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->GetApi().glGetError());
}
} // namespace
