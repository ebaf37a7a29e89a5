/*
 * Checks that blend shape frames are stored sparsely, that the frames around a channel's weight
 * are mixed by the right amounts, and that blending runs ahead of skinning. The fixture fills a
 * BlendShapeData through InitializeChannel and SetBlendShapeVertices, then hands it to a
 * SkinMeshInfo task by pointer, together with interleaved vertices of 40 bytes. Other tests call
 * the storing, unpacking and lookup functions directly with small arrays. The tasks borrow the
 * vertices, weights and shape data, so these have to live until the deformation has returned.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/Utilities/CRC.h"

namespace
{
// One channel "smile" over a vertex buffer of position, normal, tangent (40 bytes each), its
// frames moving vertex 1 by (1, 0, 0) per frame index + 1 at the given full weights.
struct BlendFixture
{
    BlendShapeData data;
    std::vector<float> vertices;  // 3 vertices x 10 floats

    explicit BlendFixture(std::vector<float> fullWeights, int channels = 1)
        : vertices(30, 0.0f)
    {
        // Each vertex is ten floats: position at 0, normal at 3, tangent at 6 with its w at 9. The
        // byte offsets 12 and 24 given to the tasks below are floats 3 and 6, so the two must
        // change together.
        for (int v = 0; v < 3; ++v)
        {
            vertices[v * 10 + 3] = 0.0f;  // normal (0, 1, 0)
            vertices[v * 10 + 4] = 1.0f;
            vertices[v * 10 + 6] = 1.0f;  // tangent (1, 0, 0, -1)
            vertices[v * 10 + 9] = -1.0f;
        }
        for (int c = 0; c < channels; ++c)
        {
            BlendShapeChannel channel;
            // The channel records where its frames start, so the size of shapes is read before
            // they are pushed. With one full weight and two channels, "smile" starts at frame 0
            // and "frown" at frame 1.
            InitializeChannel(c == 0 ? "smile" : "frown", static_cast<int>(data.shapes.size()),
                              static_cast<int>(fullWeights.size()), channel);
            for (std::size_t f = 0; f < fullWeights.size(); ++f)
            {
                std::vector<Vector3f> offsets(3, Vector3f::zero), normals(3, Vector3f::zero), tangents(3, Vector3f::zero);
                offsets[1] = Vector3f(float(f + 1), 0, 0);
                normals[1] = Vector3f(0, 0, float(f + 1));
                tangents[1] = Vector3f(0, float(f + 1), 0);
                BlendShape frame;
                // The entries are added to the one vertex array that the frames share, and the
                // frame keeps its own range in it. The full weight is pushed in step with the
                // frame, as both are found by the same index.
                SetBlendShapeVertices(offsets.data(), normals.data(), tangents.data(), data.vertices, frame, 3);
                data.shapes.push_back(frame);
                data.fullWeights.push_back(fullWeights[f]);
            }
            data.channels.push_back(channel);
        }
    }

    // Vertex 1 after applying the channel at `weight` (normals and tangents on).
    std::vector<float> Apply(std::vector<float> weights)
    {
        // The task is allocated for the same number of weights as are copied into it next, since
        // the copy has no bound of its own.
        SkinMeshInfo* task = SkinMeshInfo::Allocate(0, static_cast<int>(weights.size()));
        std::memcpy(task->blendshapeWeights, weights.data(), weights.size() * sizeof(float));
        task->blendshapeCount = static_cast<int>(weights.size());
        task->blendshapes = &data;
        task->inVertices = reinterpret_cast<const std::uint8_t*>(vertices.data());
        task->inStride = task->outStride = 40;
        task->vertexCount = 3;
        task->skinNormals = task->skinTangents = true;
        task->normalOffset = 12;
        task->tangentOffset = 24;
        std::vector<float> out(30, 0.0f);
        // The output starts as zeros, so the tangent w of -1 that a test finds in it must have
        // been carried over from inVertices.
        ApplyBlendShapes(*task, reinterpret_cast<std::uint8_t*>(out.data()));
        SkinMeshInfo::Deallocate(task);
        return std::vector<float>(out.begin() + 10, out.begin() + 20);
    }
};

TEST(MeshBlendShape, FrameWeightCases)
{
    struct Case
    {
        std::vector<float> fullWeights;
        float weight;
        float offsetX;  // frame k moves by k + 1, so 1 x w0 + 2 x w1
    };
    // Between two frames the weights are linear in the distance: at 75 between 50 and 100 both get
    // 0.5, so x moves 1 x 0.5 + 2 x 0.5 = 1.5. At 30 among 10, 20 and 40 the frames of 20 and 40
    // share equally and the frame of 10 has no part.
    const Case cases[] = {
        { { 100 }, 50, 0.5f },         // one frame: weight / full weight
        { { 100 }, 150, 1.0f },        // capped at 1
        { { 50, 100 }, 25, 0.5f },     // below the first: the first alone
        { { 50, 100 }, 75, 0.5f + 2 * 0.5f },
        { { 50, 100 }, 100, 2.0f },    // only the second
        { { 50, 100 }, 150, 2.0f },    // the second, fully
        { { 10, 20, 40 }, 30, 2 * 0.5f + 3 * 0.5f },
        { { 100 }, 0.00005f, 0.0f },   // negligible weight: nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fullWeights.size() << " frames at " << c.weight);
        BlendFixture fixture(c.fullWeights);
        const std::vector<float> v = fixture.Apply({ c.weight });
        EXPECT_FLOAT_EQ(v[0], c.offsetX);
        // The base normal and tangent have 0 in these components, so the sums show the added
        // offsets unchanged, without any normalizing afterwards.
        EXPECT_FLOAT_EQ(v[5], c.offsetX);        // normal z
        EXPECT_FLOAT_EQ(v[7], c.offsetX);        // tangent y
        EXPECT_FLOAT_EQ(v[9], -1.0f);            // tangent w unchanged
    }
}

TEST(MeshBlendShape, ChannelsAddUpInOrderAndOnlyUpToTheTaskCount)
{
    BlendFixture fixture({ 100 }, 2);
    // The channel at 50 adds 0.5 and the channel at 100 adds 1. With a single weight in the next
    // call, the second channel is left out although the data still holds it.
    EXPECT_FLOAT_EQ(fixture.Apply({ 50, 100 })[0], 1.5f);
    EXPECT_FLOAT_EQ(fixture.Apply({ 50 })[0], 0.5f);
}

TEST(MeshBlendShape, InsignificantVerticesAreNotStored)
{
    // These values sit on both sides of the limit for keeping a vertex: 0.00001 is dropped and
    // 0.00002 is kept. Vertex 2 has no position offset and is kept for its normal alone.
    const Vector3f offsets[4] = { Vector3f(0.00001f, 0, 0), Vector3f(0, 0.00002f, 0), Vector3f::zero, Vector3f::zero };
    const Vector3f normals[4] = { Vector3f::zero, Vector3f::zero, Vector3f(0, 0, 0.5f), Vector3f(0.000005f, 0, 0) };
    dynamic_array<BlendShapeVertex> vertices;
    vertices.push_back(BlendShapeVertex());  // an earlier frame's entry
    BlendShape frame;
    SetBlendShapeVertices(offsets, normals, nullptr, vertices, frame, 4);
    EXPECT_EQ(frame.firstVertex, 1u);
    ASSERT_EQ(frame.vertexCount, 2u);
    EXPECT_EQ(vertices[1].index, 1u);
    EXPECT_EQ(vertices[2].index, 2u);
    EXPECT_TRUE(frame.hasNormals);
    EXPECT_FALSE(frame.hasTangents);

    Vector3f dense[4], denseNormals[4], denseTangents[4];
    // A stale value in the output: unpacking has to clear the tangents even though this frame has
    // none.
    denseTangents[0] = Vector3f(9, 9, 9);
    GetBlendShapeVertices(dense, denseNormals, denseTangents, vertices, frame, 4);
    EXPECT_EQ(dense[0], Vector3f::zero);
    EXPECT_EQ(dense[1], offsets[1]);
    EXPECT_EQ(denseNormals[2], normals[2]);
    EXPECT_EQ(denseTangents[0], Vector3f::zero);
}

// The weights array once began with the memory label's number as a stray first weight.
TEST(MeshBlendShape, NewDataHoldsNothing)
{
    const BlendShapeData data;
    EXPECT_TRUE(data.fullWeights.empty());
    EXPECT_TRUE(data.shapes.empty());
    EXPECT_TRUE(data.vertices.empty());
}

TEST(MeshBlendShape, ChannelNamesAndHashes)
{
    BlendFixture fixture({ 100 }, 2);
    EXPECT_STREQ(GetChannelName(fixture.data, 1), "frown");
    // Indices off either end give an empty string and not null, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(GetChannelName(fixture.data, -1), "");
    EXPECT_STREQ(GetChannelName(fixture.data, 2), "");
    EXPECT_EQ(GetChannelIndex(fixture.data, "frown"), 1);
    EXPECT_EQ(GetChannelIndex(fixture.data, "grin"), -1);
    EXPECT_EQ(fixture.data.channels[0].nameHash, ComputeCRC32("smile", 5));
    EXPECT_EQ(GetChannelIndex(fixture.data, ComputeCRC32("frown", 5)), 1);
    ClearBlendShapes(fixture.data);
    EXPECT_TRUE(fixture.data.channels.empty());
    EXPECT_TRUE(fixture.data.vertices.empty());
    EXPECT_TRUE(fixture.data.shapes.empty());
    EXPECT_TRUE(fixture.data.fullWeights.empty());
}

TEST(MeshBlendShape, FrameWithTangentsButNoNormalsMovesPositionsOnly)
{
    const Vector3f offsets[1] = { Vector3f(1, 0, 0) };
    const Vector3f tangents[1] = { Vector3f(0, 1, 0) };
    dynamic_array<BlendShapeVertex> vertices;
    BlendShape frame;
    SetBlendShapeVertices(offsets, nullptr, tangents, vertices, frame, 1);
    ASSERT_TRUE(frame.hasTangents);
    ASSERT_FALSE(frame.hasNormals);
    float v[10] = { 0, 0, 0, 0, 1, 0, 1, 0, 0, 1 };
    SkinMeshInfo task;
    task.inStride = 40;
    task.vertexCount = 1;
    task.skinNormals = task.skinTangents = true;
    task.normalOffset = 12;
    task.tangentOffset = 24;
    // The vertex is blended in place. Its tangent y starts at 0 and would become 1 if the tangents
    // were applied without normals.
    ApplyBlendShape(frame, vertices, 1.0f, task, reinterpret_cast<std::uint8_t*>(v));
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[7], 0.0f);
}

// Blend shapes feed the skinning: a task with both blends first, then skins the result; one
// with blend shapes only writes the blended vertices.
TEST(MeshBlendShape, DeformationBlendsBeforeSkinning)
{
    BlendFixture fixture({ 100 });
    for (int bones : { 0, 1 })
    {
        SCOPED_TRACE(bones);
        SkinMeshInfo* task = SkinMeshInfo::Allocate(bones, 1);
        task->blendshapeWeights[0] = 100;
        task->blendshapeCount = 1;
        task->blendshapes = &fixture.data;
        // With one bone per vertex the compact skin is a bare bone index for each vertex, here
        // bone 0 for all three.
        const std::int32_t skin[3] = { 0, 0, 0 };
        if (bones)
        {
            task->cachedPose[0].SetTranslate(Vector3f(0, 10, 0));
            task->boneCount = 1;
            task->bonesPerVertex = 1;
            task->compactSkin = skin;
        }
        std::vector<float> out(30, 0.0f);
        task->inVertices = reinterpret_cast<const std::uint8_t*>(fixture.vertices.data());
        task->outVertices = reinterpret_cast<std::uint8_t*>(out.data());
        task->inStride = task->outStride = 40;
        task->vertexCount = 3;
        task->skinNormals = task->skinTangents = true;
        task->normalOffset = 12;
        task->tangentOffset = 24;
        DeformSkinnedMesh(*task);
        EXPECT_FLOAT_EQ(out[10], 1.0f);              // vertex 1 moved by the frame
        // The bone lifts everything by 10 in y, so x = 1 together with y = 10 on vertex 1 shows
        // that both steps ran.
        EXPECT_FLOAT_EQ(out[11], bones ? 10.0f : 0.0f);
        EXPECT_FLOAT_EQ(out[1], bones ? 10.0f : 0.0f);
        EXPECT_FLOAT_EQ(out[0], 0.0f);               // vertex 0 is not in the frame
        SkinMeshInfo::Deallocate(task);
    }
}
}  // namespace
