/*
 * Runs CPU skinning over random meshes and checks the written bytes, either against a second path
 * or against values worked out by hand. SkinFixture owns the bones, influences and vertices, and
 * the tasks it makes only point into them, so the fixture and the output buffer must outlive the
 * task. Tests call the vectorised kernel, the portable loop or DeformSkinnedMesh directly and then
 * deallocate the task. A task run through DeformSkinnedMeshJob is freed by the job instead. The
 * last test sends many tasks through the job system and compares a hash with a run on one thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/Tests/GuardedBuffer.h"
#include "Runtime/Graphics/Mesh/Tests/KernelTestData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/CRC.h"

namespace
{
// The matrices, the random bone indices and the task's pose all take their size from this value,
// which keeps each influence inside the pose.
constexpr int kBoneCount = 9;

// One random skinned mesh: bones, influences of the chosen width, packed vertices.
struct SkinFixture
{
    int bones;
    bool normals, tangents;
    int stride;
    int vertexCount;
    std::vector<Matrix4x4f> matrices;
    std::vector<std::uint8_t> input;
    std::vector<std::int32_t> skin1;
    std::vector<BoneInfluence2> skin2;
    std::vector<BoneInfluence> skin4;

    SkinFixture(std::uint32_t seed, int bonesPerVertex, bool withNormals, bool withTangents, int count, int strideOverride = 0)
        : bones(bonesPerVertex), normals(withNormals), tangents(withTangents), vertexCount(count)
    {
        // One generator feeds everything in a fixed order, so two fixtures with the same seed,
        // stride and count hold the same data whatever their other settings. Moving a draw changes
        // the data that follows it.
        KernelRandom random(seed);
        // 12 bytes of position, 12 of normal and 16 of tangent: 40 with everything, 28 with a
        // tangent but no normal. An override replaces the sum, which leaves unused bytes at the
        // end of each vertex.
        stride = strideOverride ? strideOverride : 12 + (normals ? 12 : 0) + (tangents ? 16 : 0);
        for (int b = 0; b < kBoneCount; ++b)
        {
            Matrix4x4f m;
            // The fixed w of 1 keeps the quaternion's length at 1 or more, so Normalize never
            // divides by zero.
            m.SetTRS(Vector3f(random.Float(), random.Float(), random.Float()),
                     Normalize(Quaternionf(random.Float(-1, 1), random.Float(-1, 1), random.Float(-1, 1), 1.0f)),
                     Vector3f(random.Float(0.5f, 2.0f), random.Float(0.5f, 2.0f), random.Float(0.5f, 2.0f)));
            matrices.push_back(m);
        }
        input.resize(std::size_t(stride) * count);
        // Fills the whole buffer with floats, spare stride bytes included. The copy goes through
        // memcpy because the storage is bytes.
        for (std::size_t i = 0; i + 4 <= input.size(); i += 4)
        {
            const float f = random.Float();
            std::memcpy(&input[i], &f, 4);
        }
        // All three influence widths are filled whichever one is used, so the number of random
        // draws does not depend on bonesPerVertex.
        for (int v = 0; v < count; ++v)
        {
            // A one-bone influence is a bare bone index without a weight.
            skin1.push_back(random.Int(0, kBoneCount - 1));
            // Weights deliberately not summing to one: they are used as stored.
            skin2.push_back({ { random.Float(0, 1), random.Float(0, 1) }, { random.Int(0, kBoneCount - 1), random.Int(0, kBoneCount - 1) } });
            BoneInfluence e;
            for (int j = 0; j < 4; ++j)
            {
                e.weight[j] = random.Float(0, 1);
                e.boneIndex[j] = random.Int(0, kBoneCount - 1);
            }
            skin4.push_back(e);
        }
    }

    // Untyped because the element type depends on bonesPerVertex, which the task carries beside
    // the pointer. The pointer goes straight into a vector of this fixture.
    const void* Skin() const
    {
        return bones == 1 ? static_cast<const void*>(skin1.data())
               : bones == 2 ? static_cast<const void*>(skin2.data())
                            : static_cast<const void*>(skin4.data());
    }

    // A task that skins into `out`, which the caller owns.
    SkinMeshInfo* MakeTask(std::uint8_t* out)
    {
        SkinMeshInfo* task = SkinMeshInfo::Allocate(kBoneCount, 0);
        std::memcpy(task->cachedPose, matrices.data(), sizeof(Matrix4x4f) * kBoneCount);
        // Allocate reserves room for the matrices but leaves boneCount at 0, so the count has to
        // be set here.
        task->boneCount = kBoneCount;
        task->bonesPerVertex = bones;
        // Skin and vertices are borrowed, not copied: the fixture has to stay alive until the task
        // has run.
        task->compactSkin = Skin();
        task->inVertices = input.data();
        task->outVertices = out;
        task->inStride = task->outStride = stride;
        task->skinNormals = normals;
        task->skinTangents = tangents;
        task->normalOffset = normals ? 12 : 0;
        // The tangent follows the normal at byte 24, or sits right behind the position at byte 12
        // when there is no normal.
        task->tangentOffset = tangents ? (normals ? 24 : 12) : 0;
        task->vertexCount = vertexCount;
        return task;
    }
};

struct LayoutCase
{
    int bones;
    bool normals, tangents;
};

// Tangents without normals are left out because the vectorised path refuses them; they have their
// own test below. The worker test indexes this table with i % 9, so that number must follow the
// number of entries.
const LayoutCase kLayouts[] = {
    { 1, false, false }, { 1, true, false }, { 1, true, true }, { 2, false, false }, { 2, true, false },
    { 2, true, true },   { 4, false, false }, { 4, true, false }, { 4, true, true },
};

TEST(MeshSkinning, VectorisedAndPortablePathsAgreeBitForBit)
{
    for (const LayoutCase& c : kLayouts)
    {
        SCOPED_TRACE(testing::Message() << c.bones << " bones, normals " << c.normals << ", tangents " << c.tangents);
        // 257 is odd, so a loop taking vertices two, four or eight at a time has one left over at
        // the end.
        SkinFixture mesh(17 + c.bones, c.bones, c.normals, c.tangents, 257);
        std::vector<std::uint8_t> fast(mesh.input.size()), portable(mesh.input.size());
        SkinMeshInfo* a = mesh.MakeTask(fast.data());
        SkinMeshInfo* b = mesh.MakeTask(portable.data());
        // The result tells whether the vectorised path took the layout. Without this check a
        // refusal would only show up as a puzzling mismatch below.
        EXPECT_TRUE(SkinMeshOptimizedMobile(*a));
        SkinMeshMathLib(*b);
        // Compared as bits, with no tolerance: even a difference in the last rounding step fails.
        EXPECT_TRUE(SameBits(fast.data(), portable.data(), fast.size()));
        SkinMeshInfo::Deallocate(a);
        SkinMeshInfo::Deallocate(b);
    }
}

// The portable loop against the formula in double precision, and its last vertex written
// without touching a byte past the output.
TEST(MeshSkinning, PortableLoopSkinsByTheBlendedMatrixAndStopsAtTheOutputEnd)
{
    SkinFixture mesh(5, 4, true, true, 33);
    GuardedBuffer out(mesh.input.size());
    SkinMeshInfo* task = mesh.MakeTask(out.Get<std::uint8_t>());
    SkinMeshMathLib(*task);
    for (int v = 0; v < mesh.vertexCount; ++v)
    {
        const BoneInfluence& e = mesh.skin4[v];
        // The reference matrix is the sum of weight times matrix over the four influences, not
        // divided by the sum of the weights. Doubles keep its own rounding far below the 1e-3
        // tolerance.
        double m[16] = {};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 16; ++i)
                m[i] += double(e.weight[j]) * mesh.matrices[e.boneIndex[j]][i];
        // Ten floats make up the 40-byte vertex: 0 to 2 position, 3 to 5 normal, 6 to 9 tangent.
        float in[10], got[10];
        std::memcpy(in, &mesh.input[v * 40], 40);
        std::memcpy(got, out.Get<std::uint8_t>() + v * 40, 40);
        for (int r = 0; r < 3; ++r)
        {
            // Matrices are stored by column, so row r of column c is element 4 * c + r and the
            // translation sits at 12 + r. Only the position adds it; normal and tangent use the
            // 3x3 part and are not normalised afterwards.
            EXPECT_NEAR(got[r], m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r], 1e-3);
            EXPECT_NEAR(got[3 + r], m[r] * in[3] + m[4 + r] * in[4] + m[8 + r] * in[5], 1e-3);
            EXPECT_NEAR(got[6 + r], m[r] * in[6] + m[4 + r] * in[7] + m[8 + r] * in[8], 1e-3);
        }
        // The tangent's w is carried over unchanged, so it must match to the bit.
        EXPECT_EQ(BitsOf(got[9]), BitsOf(in[9]));
    }
    SkinMeshInfo::Deallocate(task);
}

// The weights add up to 0.5, so the blended matrix is half of the original, translation included:
// x gives 0.5 * 1 + 0.5 * 2 = 1.5. Weights scaled up to one would give 3, 5 and 7 instead.
TEST(MeshSkinning, WeightsAreNotRenormalised)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(2, 4, 6), Quaternionf::identity, Vector3f::one);
    const float point[3] = { 1, 1, 1 };
    for (bool vectorised : { true, false })
    {
        SCOPED_TRACE(vectorised);
        SkinMeshInfo* task = SkinMeshInfo::Allocate(2, 0);
        task->cachedPose[0] = task->cachedPose[1] = m;
        const BoneInfluence2 skin{ { 0.25f, 0.25f }, { 0, 1 } };
        float out[3] = {};
        task->boneCount = 2;
        task->bonesPerVertex = 2;
        task->compactSkin = &skin;
        task->inVertices = reinterpret_cast<const std::uint8_t*>(point);
        task->outVertices = reinterpret_cast<std::uint8_t*>(out);
        task->inStride = task->outStride = 12;
        task->vertexCount = 1;
        // If the vectorised path refuses the task, the portable loop fills the output, so the
        // expectations below always look at a skinned point.
        if (!vectorised || !SkinMeshOptimizedMobile(*task))
            SkinMeshMathLib(*task);
        EXPECT_FLOAT_EQ(out[0], 1.5f);  // half of (1 + 2)
        EXPECT_FLOAT_EQ(out[1], 2.5f);
        EXPECT_FLOAT_EQ(out[2], 3.5f);
        SkinMeshInfo::Deallocate(task);
    }
}

TEST(MeshSkinning, TangentsWithoutNormalsSkinPositionsOnly)
{
    // Position then tangent (stride 28): the vectorised kernels do not take this layout.
    SkinFixture mesh(8, 2, false, true, 20);
    // The filler value marks bytes that skinning has not touched.
    std::vector<std::uint8_t> out(mesh.input.size(), 0xCD);
    SkinMeshInfo* task = mesh.MakeTask(out.data());
    ASSERT_EQ(task->inStride, 28);
    EXPECT_FALSE(SkinMeshOptimizedMobile(*task));
    DeformSkinnedMesh(*task);
    // Same seed, count and a stride forced to 28, so this fixture draws the same bones, influences
    // and input bytes as the first one and differs only in not asking for tangents.
    SkinFixture positionsOnly(8, 2, false, false, 20, 28);
    std::vector<std::uint8_t> expected(out.size(), 0xCD);
    SkinMeshInfo* reference = positionsOnly.MakeTask(expected.data());
    SkinMeshMathLib(*reference);
    for (int v = 0; v < 20; ++v)
    {
        EXPECT_TRUE(SameBits(&out[v * 28], &expected[v * 28], 12));
        for (int b = 16; b < 28; ++b)  // the tangent's last 12 bytes are never written
            EXPECT_EQ(out[v * 28 + b], 0xCD);
    }
    SkinMeshInfo::Deallocate(task);
    SkinMeshInfo::Deallocate(reference);
}

TEST(MeshSkinning, WiderStrideFallsBackToThePortableLoopAndKeepsTheRest)
{
    // 44 bytes per vertex leave four spare ones, 40 to 43, behind the 40 bytes of channels.
    SkinFixture mesh(9, 1, true, true, 12, 44);
    std::vector<std::uint8_t> out(mesh.input.size(), 0xAB);
    SkinMeshInfo* task = mesh.MakeTask(out.data());
    EXPECT_FALSE(SkinMeshOptimizedMobile(*task));
    DeformSkinnedMesh(*task);
    for (int v = 0; v < 12; ++v)
    {
        // The first and last spare byte of each vertex still hold the filler, so the loop steps by
        // the stride but writes only the channels.
        EXPECT_EQ(out[v * 44 + 40], 0xAB);
        EXPECT_EQ(out[v * 44 + 43], 0xAB);
    }
    SkinMeshInfo::Deallocate(task);
}

TEST(MeshSkinning, TaskWithoutBonesOrBlendShapesCopiesAndScalesByItsMatrix)
{
    const float input[6] = { 1, 2, 3, 4, 5, 6 };  // two positions
    for (bool withMatrix : { false, true })
    {
        SCOPED_TRACE(withMatrix);
        SkinMeshInfo* task = SkinMeshInfo::Allocate(0, 0);
        // Allocate(0, 0) leaves cachedPose null, which means a plain copy. Pointing it at the
        // reserved matrix turns the copy into a scale.
        if (withMatrix)
        {
            task->cachedPose = task->GetReservedMatrix();
            task->cachedPose->SetScale(Vector3f(2, 3, 4));
            (*task->cachedPose)[12] = 100.0f;  // translation is not applied: only the 3x3
        }
        float out[6] = {};
        task->inVertices = reinterpret_cast<const std::uint8_t*>(input);
        task->outVertices = reinterpret_cast<std::uint8_t*>(out);
        task->inStride = task->outStride = 12;
        task->vertexCount = 2;
        DeformSkinnedMesh(*task);
        // With the matrix the second point (4, 5, 6) becomes (8, 15, 24); an applied translation
        // would add 100 to each x.
        const float s[3] = { withMatrix ? 2.0f : 1.0f, withMatrix ? 3.0f : 1.0f, withMatrix ? 4.0f : 1.0f };
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(out[i], input[i] * s[i % 3]);
        SkinMeshInfo::Deallocate(task);
    }
}

TEST(MeshSkinning, AllocateLaysOutMatricesAndWeightsInOneAlignedBlock)
{
    SkinMeshInfo* task = SkinMeshInfo::Allocate(3, 5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(task) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(task->cachedPose) % 64, 0u);
    EXPECT_EQ(task->cachedPose, task->GetReservedMatrix());
    // The weights begin right after the third matrix, with no gap between them.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(task->blendshapeWeights), reinterpret_cast<std::uint8_t*>(task->cachedPose + 3));
    EXPECT_TRUE(task->freeAfterJob);
    // Room for three bones does not mean three bones are set: the caller fills in the count.
    EXPECT_EQ(task->boneCount, 0);
    SkinMeshInfo::Deallocate(task);
    SkinMeshInfo* none = SkinMeshInfo::Allocate(0, 0);
    // Asking for zero elements gives null pointers, not pointers to empty ranges.
    EXPECT_EQ(none->cachedPose, nullptr);
    EXPECT_EQ(none->blendshapeWeights, nullptr);
    SkinMeshInfo::Deallocate(none);
}

TEST(MeshSkinning, JobFormWritesIntoTheJobOutputAndFreesItself)
{
    SkinFixture mesh(3, 4, true, false, 64);
    std::vector<std::uint8_t> jobOut(mesh.input.size()), direct(mesh.input.size());
    std::vector<std::uint8_t> unused(mesh.input.size(), 0x11);
    SkinMeshInfo* task = mesh.MakeTask(unused.data());
    // This output takes the place of outVertices when the task runs as a job, which is why the
    // `unused` buffer keeps its 0x11.
    task->jobData.outputVertices = jobOut.data();
    DeformSkinnedMeshJob(task);  // frees the task
    SkinMeshInfo* reference = mesh.MakeTask(direct.data());
    DeformSkinnedMesh(*reference);
    EXPECT_TRUE(SameBits(jobOut.data(), direct.data(), direct.size()));
    EXPECT_EQ(unused[0], 0x11);
    SkinMeshInfo::Deallocate(reference);
}

// 200 skinned meshes deformed as jobs: one output whatever the number of workers.
class MeshSkinningWorkers : public testing::TestWithParam<int>
{
};

// Vertex counts run from 50 to 86 and the layouts repeat every nine meshes, so the jobs differ in
// size and kernel.
TEST_P(MeshSkinningWorkers, OneOutputHashForAnyWorkerCount)
{
    const int workers = GetParam();
    // With 0 workers no queue is created, and the same schedule and fence calls have to work
    // without one.
    if (workers > 0)
        CreateJobQueue("Derud Job System", "Worker Thread", workers);
    std::vector<SkinFixture> meshes;
    for (int i = 0; i < 200; ++i)
        meshes.emplace_back(100 + i, kLayouts[i % 9].bones, kLayouts[i % 9].normals, kLayouts[i % 9].tangents, 50 + i % 37);
    std::vector<std::vector<std::uint8_t>> outputs(meshes.size());
    std::vector<JobFence> fences(meshes.size());
    // The tasks point into the fixtures and the outputs, so both outer vectors reach their full
    // size before the first job is scheduled.
    for (std::size_t i = 0; i < meshes.size(); ++i)
    {
        outputs[i].assign(meshes[i].input.size(), 0);
        // The job frees its task, so there is no Deallocate in this loop.
        ScheduleJobInternal(fences[i], &DeformSkinnedMeshJob, meshes[i].MakeTask(outputs[i].data()));
    }
    std::uint32_t crc = CRCBegin();
    for (std::size_t i = 0; i < meshes.size(); ++i)
    {
        // Each output is read only after its own fence. Feeding the hash in mesh order makes it
        // independent of the order in which jobs finish.
        CompleteFenceInternal(fences[i]);
        crc = CRCFeed(crc, outputs[i].data(), outputs[i].size());
    }
    // The loop above has waited for each fence, so no job is still running when the queue goes.
    if (workers > 0)
        DestroyJobQueue();
    // The same meshes deformed one after another on this thread.
    std::uint32_t expected = CRCBegin();
    for (SkinFixture& mesh : meshes)
    {
        std::vector<std::uint8_t> out(mesh.input.size(), 0);
        SkinMeshInfo* task = mesh.MakeTask(out.data());
        DeformSkinnedMesh(*task);
        // DeformSkinnedMesh leaves the task alive, unlike the job form, so it is freed here.
        SkinMeshInfo::Deallocate(task);
        expected = CRCFeed(expected, out.data(), out.size());
    }
    EXPECT_EQ(CRCDone(crc), CRCDone(expected));
}

INSTANTIATE_TEST_SUITE_P(Workers, MeshSkinningWorkers, testing::Values(0, 1, 3, 8));
}  // namespace
