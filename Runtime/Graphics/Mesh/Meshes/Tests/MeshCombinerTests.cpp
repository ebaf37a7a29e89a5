#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
class MeshCombinerTest : public ::testing::Test
{
protected:
    MeshTestDevice scope;
    ScopedObjectModel objects;
    ScopedLogCapture log;

    // A mesh of `quads` unit quads in a row (4 vertices and 6 indices each), with normals
    // (0, 0, 2) and two-component uvs equal to the position's x and y.
    Mesh& Quads(const char* name, int quads, bool normals = true)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->SetName(name);
        std::vector<Vector3f> v, n;
        std::vector<Vector2f> uv;
        std::vector<std::uint32_t> indices;
        for (int q = 0; q < quads; ++q)
        {
            const std::uint32_t b = static_cast<std::uint32_t>(v.size());
            for (const Vector3f& p : { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0) })
            {
                v.push_back(p + Vector3f(float(q), 0, 0));
                n.push_back(Vector3f(0, 0, 2));
                uv.push_back(Vector2f(v.back().x, v.back().y));
            }
            indices.insert(indices.end(), { b, b + 1, b + 2, b, b + 2, b + 3 });
        }
        mesh->SetVertices(v.data(), v.size());
        if (normals)
            mesh->SetNormals(n.data(), n.size());
        mesh->SetUv(0, uv.data(), uv.size());
        mesh->SetIndices(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kPrimitiveTriangles);
        return *mesh;
    }

    static CombineInstance Instance(Mesh& mesh, const Matrix4x4f& m = Matrix4x4f::identity)
    {
        CombineInstance c;
        c.mesh = &mesh;
        c.transform = m;
        return c;
    }

    template<class T>
    static std::vector<T> Channel(const Mesh& mesh, int channel)
    {
        std::vector<T> out;
        StrideIterator<T> it = mesh.GetVertexData().MakeStrideIterator<T>(channel);
        for (std::uint32_t i = 0; !it.IsNull() && i < mesh.GetVertexCount(); ++i)
            out.push_back(it[i]);
        return out;
    }

    static std::vector<std::uint32_t> Indices(const Mesh& mesh, std::uint32_t submesh = 0)
    {
        std::vector<std::uint32_t> out;
        mesh.GetIndices(out, submesh);
        return out;
    }
};

TEST_F(MeshCombinerTest, MergingRebasesTheSecondMeshByTheFirstsVertexCount)
{
    Mesh& a = Quads("a", 6);  // 36 indices, 24 vertices
    Mesh& b = Quads("b", 2);  // 12 indices
    Mesh& target = Quads("target", 1);
    CombineMeshes({ Instance(a), Instance(b, Matrix4x4f().SetTranslate(Vector3f(0, 5, 0))) }, target, true, true);
    EXPECT_EQ(target.GetVertexCount(), 32u);
    ASSERT_EQ(target.GetSubMeshCount(), 1u);
    const std::vector<std::uint32_t> indices = Indices(target);
    ASSERT_EQ(indices.size(), 48u);
    EXPECT_EQ(indices[36], 24u);
    EXPECT_EQ(indices[47], 24u + 7u);
    EXPECT_EQ(Channel<Vector3f>(target, kVertexChannelPosition)[24], Vector3f(0, 5, 0));
    EXPECT_EQ(target.GetBounds().GetCenter(), Vector3f(3, 3, 0));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(MeshCombinerTest, WithoutMergingEachInstanceGetsItsOwnSubmesh)
{
    Mesh& a = Quads("a", 1);
    Mesh& b = Quads("b", 1);
    Mesh& target = Quads("target", 3);
    CombineMeshes({ Instance(a), Instance(b) }, target, false, false);
    ASSERT_EQ(target.GetSubMeshCount(), 2u);
    EXPECT_EQ(Indices(target, 0), (std::vector<std::uint32_t>{ 0, 1, 2, 0, 2, 3 }));
    EXPECT_EQ(Indices(target, 1), (std::vector<std::uint32_t>{ 4, 5, 6, 4, 6, 7 }));
}

TEST_F(MeshCombinerTest, MirroredInstanceHasItsTrianglesReversed)
{
    Mesh& a = Quads("a", 1);
    Mesh& target = Quads("target", 1);
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(-1, 1, 1));
    CombineMeshes({ Instance(a, mirror) }, target, true, true);
    EXPECT_EQ(Indices(target), (std::vector<std::uint32_t>{ 3, 2, 0, 2, 1, 0 }));
}

TEST_F(MeshCombinerTest, NormalsUnderScale)
{
    struct Case
    {
        Vector3f scale;
        float expectedLength;
    };
    const Case cases[] = { { Vector3f(1, 3, 0.5f), 1.0f }, { Vector3f(2, 2, 2), 2.0f }, { Vector3f(1, 1, 1), 2.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z);
        Mesh& a = Quads("a", 1);
        Mesh& target = Quads("target", 1);
        Matrix4x4f m;
        m.SetScale(c.scale);
        CombineMeshes({ Instance(a, m) }, target, true, true);
        for (const Vector3f& n : Channel<Vector3f>(target, kVertexChannelNormal))
        {
            EXPECT_NEAR(Magnitude(n), c.expectedLength, 1e-5);
            EXPECT_NEAR(n.z, c.expectedLength, 1e-5);
        }
    }
}

TEST_F(MeshCombinerTest, MissingChannelsGetTheirDefaults)
{
    Mesh& plain = Quads("plain", 1, false);
    Mesh& colored = Quads("colored", 1);
    const std::vector<ColorRGBA32> red(4, ColorRGBA32(255, 0, 0, 128));
    colored.SetColors(red.data(), red.size());
    const std::vector<Vector4f> tangents(4, Vector4f(0, 1, 0, -1));
    colored.SetTangents(tangents.data(), tangents.size());
    Mesh& target = Quads("target", 1);
    CombineMeshes({ Instance(plain), Instance(colored) }, target, true, false);
    const std::vector<ColorRGBA32> colors = Channel<ColorRGBA32>(target, kVertexChannelColor);
    const std::vector<Vector3f> normals = Channel<Vector3f>(target, kVertexChannelNormal);
    const std::vector<Vector4f> combinedTangents = Channel<Vector4f>(target, kVertexChannelTangent);
    ASSERT_EQ(colors.size(), 8u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(colors[i], ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(colors[4 + i], red[i]);
        EXPECT_EQ(normals[i], Vector3f(0, 1, 0));
        EXPECT_EQ(combinedTangents[i], Vector4f(1, 0, 0, 1));
        EXPECT_EQ(combinedTangents[4 + i], tangents[i]);
    }
}

TEST_F(MeshCombinerTest, TexCoordWidthsWidenAndPadWithZero)
{
    Mesh& narrow = Quads("narrow", 1);
    Mesh& wide = Quads("wide", 1);
    const std::vector<float> uvw = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    wide.SetUv(0, uvw.data(), 3, 4);
    Mesh& target = Quads("target", 1);
    CombineMeshes({ Instance(narrow), Instance(wide) }, target, true, false);
    EXPECT_EQ(target.GetVertexData().GetChannel(kVertexChannelTexCoord0).dimension, 3);
    std::vector<float> uv(8 * 3);
    target.ExtractUvArray(0, uv.data(), 3);
    EXPECT_EQ(uv[3 * 2 + 0], 1.0f);  // narrow vertex 2: (1, 1) padded with 0
    EXPECT_EQ(uv[3 * 2 + 1], 1.0f);
    EXPECT_EQ(uv[3 * 2 + 2], 0.0f);
    EXPECT_EQ(uv[3 * 5 + 2], 6.0f);  // wide vertex 1 as it was
}

TEST_F(MeshCombinerTest, LightmapScaleOffsetFallsBackToTheFirstTexCoords)
{
    Mesh& a = Quads("a", 1);
    Mesh& target = Quads("target", 1);
    CombineInstance instance = Instance(a);
    instance.lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.25f, 0.0f);
    CombineMeshes({ instance }, target, true, true);
    ASSERT_TRUE(target.GetVertexData().HasChannel(kVertexChannelTexCoord0 + 1));
    std::vector<float> uv2(8);
    target.ExtractUvArray(1, uv2.data(), 2);
    // Vertex 2 has uv0 (1, 1): 0.5 x (1, 1) + (0.25, 0).
    EXPECT_FLOAT_EQ(uv2[4], 0.75f);
    EXPECT_FLOAT_EQ(uv2[5], 0.5f);
}

TEST_F(MeshCombinerTest, SkinBonesAreRenumberedAfterTheBindPosesBefore)
{
    Mesh& a = Quads("a", 1);
    Mesh& b = Quads("b", 1);
    const Matrix4x4f poses[3] = { Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity };
    std::vector<BoneInfluence> skin(4, BoneInfluence{ { 1, 0, 0, 0 }, { 1, 0, 0, 0 } });
    a.SetBindposes(poses, 2);
    a.SetBoneWeights(skin.data(), skin.size());
    const std::uint32_t hashes[2] = { 11, 22 };
    a.SetBoneNameHashes(hashes, 2);
    a.SetRootBoneNameHash(99);
    b.SetBindposes(poses, 3);
    b.SetBoneWeights(skin.data(), skin.size());
    Mesh& target = Quads("target", 1);
    CombineMeshes({ Instance(a), Instance(b) }, target, true, false);
    ASSERT_EQ(target.GetBoneWeights().size(), 8u);
    EXPECT_EQ(target.GetBoneWeights()[0].boneIndex[0], 1);
    EXPECT_EQ(target.GetBoneWeights()[4].boneIndex[0], 3);
    EXPECT_EQ(target.GetBindposes().size(), 5u);
    EXPECT_EQ(std::vector<std::uint32_t>(target.GetBoneNameHashes().begin(), target.GetBoneNameHashes().end()),
              (std::vector<std::uint32_t>{ 11, 22, 0, 0, 0 }));
    EXPECT_EQ(target.GetRootBoneNameHash(), 99u);
}

TEST_F(MeshCombinerTest, RefusalsAndWarnings)
{
    Mesh& a = Quads("a", 1);
    Mesh& locked = Quads("locked", 1);
    locked.SetIsReadable(false);
    Mesh* empty = CreateObjectFromCode<Mesh>();
    empty->SetName("empty");
    Mesh& target = Quads("target", 2);
    CombineInstance badSubmesh = Instance(a);
    badSubmesh.subMeshIndex = 3;
    CombineInstance nothing;
    CombineMeshes({ nothing, badSubmesh, Instance(locked), Instance(*empty), Instance(a) }, target, true, false);
    EXPECT_EQ(log.Count("Combine mesh instance 0 is null."), 1);
    EXPECT_EQ(log.Count("Submesh index 3 is invalid for mesh a."), 1);
    EXPECT_EQ(log.Count("Cannot combine mesh that does not allow access: locked"), 1);
    EXPECT_EQ(log.Lines().size(), 3u);  // the empty mesh is passed over silently
    EXPECT_EQ(target.GetVertexCount(), 4u);
}

// Refusals that stop before the target changes: the target as an input, an unreadable target,
// and kept meshes of more vertices than 16-bit indices address (they used to wrap).
TEST_F(MeshCombinerTest, ErrorsLeaveTheTargetUnchanged)
{
    struct Case
    {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        { "self", "Cannot combine into a mesh that is also in the CombineInstances input: target" },
        { "unreadable", "Cannot combine into mesh that does not allow access: target" },
        { "too many vertices", "Cannot combine into mesh target: the meshes have 65540 vertices together" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        Mesh& target = Quads("target", 2);
        CombineInstances instances;
        if (c.name == cases[0].name)
            instances = { Instance(Quads("a", 1)), Instance(target) };
        else if (c.name == cases[1].name)
        {
            target.SetIsReadable(false);
            instances = { Instance(Quads("a", 1)) };
        }
        else
            instances = { Instance(Quads("big", 8192)), Instance(Quads("big", 8192)), Instance(Quads("more", 1)) };
        CombineMeshes(instances, target, true, true);
        EXPECT_EQ(log.Count(c.message), 1) << log.Text();
        EXPECT_EQ(target.GetVertexCount(), 8u);
        EXPECT_EQ(Indices(target).size(), 12u);
    }
}

TEST_F(MeshCombinerTest, StaticBatchIndicesRebasedByVertexOffsetsAndRefusedPastSixteenBits)
{
    Mesh& a = Quads("a", 1);
    Mesh& target = Quads("target", 30);  // vertices for the rebased indices to name
    CombineInstance instance = Instance(a);
    instance.vertexOffset = 100;
    EXPECT_TRUE(CombineMeshIndicesForStaticBatching({ instance }, target, false, true));
    EXPECT_EQ(Indices(target)[0], 100u);
    instance.vertexOffset = 65533;  // its last vertex would be 65536
    EXPECT_FALSE(CombineMeshIndicesForStaticBatching({ instance }, target, false, true));
    EXPECT_EQ(Indices(target)[0], 100u);
    EXPECT_EQ(log.Count("Cannot combine into mesh target: the meshes have 65537 vertices together"), 1);
}

TEST_F(MeshCombinerTest, AdditionalStreamsReplaceTheChannelsTheyHave)
{
    Mesh& a = Quads("a", 1);
    Mesh* streams = CreateObjectFromCode<Mesh>();
    std::vector<Vector3f> positions(4, Vector3f(7, 7, 7));
    streams->SetVertices(positions.data(), positions.size());
    const std::vector<ColorRGBA32> blue(4, ColorRGBA32(0, 0, 255, 255));
    streams->SetColors(blue.data(), blue.size());
    Mesh& target = Quads("target", 1);
    CombineInstance instance = Instance(a);
    instance.additionalVertexStreams = streams;
    CombineMeshes({ instance }, target, true, false);
    EXPECT_EQ(Channel<ColorRGBA32>(target, kVertexChannelColor)[0], blue[0]);
    EXPECT_EQ(Channel<Vector3f>(target, kVertexChannelPosition)[1], Vector3f(1, 0, 0));  // always the main mesh's
}

TEST(MeshCombiner, StridedCopyFill)
{
    const float source[4] = { 1, 2, 3, 4 };  // two elements of two floats
    float destination[6] = {};
    strided_vector_copy_fill(reinterpret_cast<const std::uint8_t*>(source), reinterpret_cast<const std::uint8_t*>(source + 4),
                             8, reinterpret_cast<std::uint8_t*>(destination), 12, 2, -1.0f, 3);
    EXPECT_EQ(std::vector<float>(destination, destination + 6), (std::vector<float>{ 1, 2, -1, 3, 4, -1 }));
}
}  // namespace
