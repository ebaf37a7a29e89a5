#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
class MeshSkinDataTest : public ::testing::Test
{
protected:
    MeshTestDevice scope;
    ScopedObjectModel objects;
    ScopedLogCapture log;

    // Three vertices on the x axis at 0, 1, 2, skinned as given.
    Mesh& Skinned(std::vector<BoneInfluence> skin, int bindPoses)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0) };
        mesh->SetVertices(positions, 3);
        std::vector<Matrix4x4f> poses(bindPoses, Matrix4x4f::identity);
        mesh->SetBindposes(poses.data(), poses.size());
        mesh->SetBoneWeights(skin.data(), skin.size());
        return *mesh;
    }
};

const BoneInfluence kOnBone0{ { 1, 0, 0, 0 }, { 0, 0, 0, 0 } };

TEST_F(MeshSkinDataTest, TwoAndOneBoneFormsDerivedFromTheSkin)
{
    Mesh& mesh = Skinned({ { { 0.5f, 0.3f, 0.2f, 0 }, { 4, 2, 1, 0 } }, kOnBone0, kOnBone0 }, 5);
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh.GetSkinInfluence(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.625f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.375f);
    EXPECT_EQ(two[0].boneIndex[0], 4);
    EXPECT_EQ(two[0].boneIndex[1], 2);
    EXPECT_EQ(static_cast<const int*>(mesh.GetSkinInfluence(1))[0], 4);
    EXPECT_EQ(mesh.GetSkinInfluence(4), mesh.GetBoneWeights().data());
    EXPECT_EQ(mesh.GetSkinInfluence(3), nullptr);
    EXPECT_EQ(mesh.GetSkinInfluence(2), two);  // built once
    mesh.SetBoneWeights(nullptr, 0);
    EXPECT_EQ(mesh.GetSkinInfluence(2), nullptr);
}

TEST_F(MeshSkinDataTest, VerifyBoneIndicesCountsEveryIndexWhateverItsWeight)
{
    // The second bone has weight 0 and index 3: it still counts.
    Mesh& mesh = Skinned({ { { 1, 0, 0, 0 }, { 1, 3, 0, 0 } }, kOnBone0, kOnBone0 }, 4);
    EXPECT_TRUE(mesh.VerifyBoneIndices(4));
    EXPECT_FALSE(mesh.VerifyBoneIndices(3));

    Mesh& negative = Skinned({ { { 1, 0, 0, 0 }, { -1, 0, 0, 0 } }, kOnBone0, kOnBone0 }, 4);
    EXPECT_FALSE(negative.VerifyBoneIndices(100));
    EXPECT_FALSE(negative.VerifyBoneIndices(100));  // stays false until the cache is cleared
    negative.ClearSkinCache();
    EXPECT_FALSE(negative.VerifyBoneIndices(100));
}

TEST_F(MeshSkinDataTest, BoneBoxesCoverTheVerticesEachBoneMoves)
{
    Mesh& mesh = Skinned({ kOnBone0, { { 0.5f, 0.5f, 0, 0 }, { 0, 1, 0, 0 } }, { { 1, 0, 0, 0 }, { 1, 0, 0, 0 } } }, 3);
    Matrix4x4f poses[3] = { Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity };
    poses[1].SetTranslate(Vector3f(0, 10, 0));
    mesh.SetBindposes(poses, 3);
    const dynamic_array<MinMaxAABB>& boxes = mesh.GetCachedBonesBounds();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    EXPECT_EQ(boxes[1], MinMaxAABB(Vector3f(1, 10, 0), Vector3f(2, 10, 0)));
    EXPECT_FALSE(boxes[2].IsValid());  // nothing moves bone 2
}

TEST_F(MeshSkinDataTest, BoneBoxesFollowPositionsMovedInPlace)
{
    Mesh& mesh = Skinned({ kOnBone0, kOnBone0, kOnBone0 }, 1);
    ASSERT_EQ(mesh.GetCachedBonesBounds().size(), 1u);
    EXPECT_EQ(mesh.GetCachedBonesBounds()[0], MinMaxAABB(Vector3f(0, 0, 0), Vector3f(2, 0, 0)));
    // The same vertex count: the positions change in place, the bone's box must follow them.
    const Vector3f moved[3] = { Vector3f(0, 5, 0), Vector3f(1, 5, 0), Vector3f(4, 5, 0) };
    mesh.SetVertices(moved, 3);
    ASSERT_EQ(mesh.GetCachedBonesBounds().size(), 1u);
    EXPECT_EQ(mesh.GetCachedBonesBounds()[0], MinMaxAABB(Vector3f(0, 5, 0), Vector3f(4, 5, 0)));
    // A channel other than the positions keeps the boxes.
    const dynamic_array<MinMaxAABB>* before = &mesh.GetCachedBonesBounds();
    const Vector3f normals[3] = { Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1) };
    mesh.SetNormals(normals, 3);
    EXPECT_EQ(&mesh.GetCachedBonesBounds(), before);
    EXPECT_EQ(mesh.GetCachedBonesBounds()[0], MinMaxAABB(Vector3f(0, 5, 0), Vector3f(4, 5, 0)));
}

TEST_F(MeshSkinDataTest, WrongWeightCountIsRefusedAndLeavesTheSkin)
{
    Mesh& mesh = Skinned({ kOnBone0, kOnBone0, kOnBone0 }, 1);
    const BoneInfluence two[2] = { kOnBone0, kOnBone0 };
    EXPECT_FALSE(mesh.SetBoneWeights(two, 2));
    EXPECT_EQ(1, log.Count("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    EXPECT_EQ(3u, mesh.GetBoneWeights().size());
    EXPECT_TRUE(mesh.SetBoneWeights(nullptr, 0));
    EXPECT_TRUE(mesh.GetBoneWeights().empty());
}

TEST_F(MeshSkinDataTest, ASkinSplitsTheSkinnedChannelsIntoAStreamOfTheirOwn)
{
    Mesh& mesh = *CreateObjectFromCode<Mesh>();
    const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0) };
    const Vector3f normals[3] = { Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0) };
    const Vector2f uvs[3] = { Vector2f(0.25f, 0.5f), Vector2f(0.5f, 0.75f), Vector2f(1, 0) };
    mesh.SetVertices(positions, 3);
    mesh.SetNormals(normals, 3);
    mesh.SetUv(0, uvs, 3);
    ASSERT_EQ(0x0Bu, mesh.GetVertexData().GetStream(0).channelMask);
    const BoneInfluence skin[3] = { kOnBone0, kOnBone0, kOnBone0 };
    ASSERT_TRUE(mesh.SetBoneWeights(skin, 3));
    // Position and normal first, the texture coordinates after: what skinning reads and writes.
    EXPECT_EQ(0x03u, mesh.GetVertexData().GetStream(0).channelMask);
    EXPECT_EQ(0x08u, mesh.GetVertexData().GetStream(1).channelMask);
    MeshBuffers buffers;
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, mesh.GetAvailableChannels()));
    EXPECT_EQ(2, buffers.vertexStreamCount);
    // The values move with their channels.
    std::vector<Vector3f> readPositions(3);
    mesh.ExtractVertexArray(readPositions.data());
    std::vector<float> readUvs(6);
    mesh.ExtractUvArray(0, readUvs.data(), 2);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(positions[i], readPositions[i]) << i;
        EXPECT_EQ(uvs[i].x, readUvs[2 * i]) << i;
        EXPECT_EQ(uvs[i].y, readUvs[2 * i + 1]) << i;
        EXPECT_EQ(normals[i], mesh.GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelNormal)[i]) << i;
    }
}

TEST_F(MeshSkinDataTest, NewBindPosesOfTheSameCountKeepTheCachedBoxes)
{
    Mesh& mesh = Skinned({ kOnBone0, kOnBone0, kOnBone0 }, 1);
    ASSERT_EQ(mesh.GetCachedBonesBounds().size(), 1u);
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.SetTranslate(Vector3f(0, 10, 0));
    mesh.SetBindposes(&moved, 1);
    EXPECT_EQ(mesh.GetCachedBonesBounds()[0], MinMaxAABB(Vector3f(0, 0, 0), Vector3f(2, 0, 0)));
    // Another count computes them again.
    const Matrix4x4f two[2] = { moved, moved };
    mesh.SetBindposes(two, 2);
    ASSERT_EQ(mesh.GetCachedBonesBounds().size(), 2u);
    EXPECT_EQ(mesh.GetCachedBonesBounds()[0], MinMaxAABB(Vector3f(0, 10, 0), Vector3f(2, 10, 0)));
}

TEST_F(MeshSkinDataTest, BoneBoxesSpanBlendShapeOffsets)
{
    Mesh& mesh = Skinned({ kOnBone0, kOnBone0, kOnBone0 }, 1);
    BlendShapeData& shapes = mesh.GetBlendShapeData();
    const Vector3f offsets[3] = { Vector3f(0, 1, 0), Vector3f::zero, Vector3f::zero };
    BlendShape frame;
    SetBlendShapeVertices(offsets, nullptr, nullptr, shapes.vertices, frame, 3);
    shapes.shapes.push_back(frame);
    const dynamic_array<MinMaxAABB>& boxes = mesh.GetCachedBonesBounds();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], MinMaxAABB(Vector3f(0, 0, 0), Vector3f(2, 1, 0)));
}

TEST_F(MeshSkinDataTest, BoneBoxesRefusedWhenTheSkinNamesAMissingBone)
{
    Mesh& mesh = Skinned({ { { 1, 0, 0, 0 }, { 2, 0, 0, 0 } }, kOnBone0, kOnBone0 }, 2);
    for (int call = 0; call < 2; ++call)
        EXPECT_TRUE(mesh.GetCachedBonesBounds().empty());
    EXPECT_EQ(log.Count(kMeshBoneIndexOutOfRangeMessage), 2);
}
}  // namespace
