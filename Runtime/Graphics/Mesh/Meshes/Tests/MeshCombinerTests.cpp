/*
 * Checks that combining several meshes into one gives the expected vertices, indices, sub-meshes,
 * boxes and skin, and that bad input is refused with the right log line. The fixture supplies
 * small rows of quads, wraps them as combine instances and reads channels and indices back from
 * the target. Hand-traced cases cover one rule each, while a seeded generator feeds varied meshes
 * whose combined bytes are hashed and compared with recorded values. Several tests run with the
 * AVX2 loops allowed and again without them, and expect the same result from both. Bounds are
 * compared with the mesh's own recalculation, which overwrites them, so anything else that needs
 * the combined state is read first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// The wide (AVX2) loops allowed or not for the scope; allowed again after it.
struct AllowAVX2
{
    // The destructor sets true and not the earlier setting, so these scopes are not to be nested:
    // the end of an inner one would allow the wide loops for the rest of the outer one.
    explicit AllowAVX2(bool allowed) { SetCombineMayUseAVX2(allowed); }
    ~AllowAVX2() { SetCombineMayUseAVX2(true); }
};

class MeshCombinerTest : public ::testing::Test
{
protected:
    // Declared first so that the device is there before the object model and the log capture and
    // is torn down after both, as members are destroyed in reverse order.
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
            // The quad's first vertex, taken before its corners are pushed. For the second quad it
            // is 4, which gives the indices 4, 5, 6, 4, 6, 7.
            const std::uint32_t b = static_cast<std::uint32_t>(v.size());
            for (const Vector3f& p : { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0) })
            {
                v.push_back(p + Vector3f(float(q), 0, 0));
                // The length of 2 is deliberate test data: it lets a test see whether a combine
                // kept the length or normalized it.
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

    // Fields other than the mesh and the transform keep what CombineInstance starts with; tests
    // that need a sub-mesh index, a vertex offset, second streams or a lightmap placement set them
    // on the returned copy.
    static CombineInstance Instance(Mesh& mesh, const Matrix4x4f& m = Matrix4x4f::identity)
    {
        CombineInstance c;
        c.mesh = &mesh;
        c.transform = m;
        return c;
    }

    // T has to match the channel's stored format, because the bytes are read as T without
    // conversion. A channel that the mesh lacks gives a null iterator and so an empty vector.
    template<class T>
    static std::vector<T> Channel(const Mesh& mesh, int channel)
    {
        std::vector<T> out;
        StrideIterator<T> it = mesh.GetVertexData().MakeStrideIterator<T>(channel);
        for (std::uint32_t i = 0; !it.IsNull() && i < mesh.GetVertexCount(); ++i)
            out.push_back(it[i]);
        return out;
    }

    // The mesh's box and each sub-mesh's range and box are the ones the mesh's own recalculation
    // finds, bit for bit.
    static void ExpectBoundsAsRecalculated(Mesh& target)
    {
        // The box and the sub-mesh records are copied out before the recalculation, which writes
        // over them in the mesh itself. The target is left holding the recalculated values.
        const AABB box = target.GetBounds();
        std::vector<SubMesh> before;
        for (std::uint32_t s = 0; s < target.GetSubMeshCount(); ++s)
            before.push_back(target.GetSubMesh(s));
        target.RecalculateBounds();
        // Comparing bytes tells +0 from -0, and lets a NaN equal the same NaN; comparing as floats
        // would do the opposite in both cases.
        EXPECT_EQ(std::memcmp(&box, &target.GetBounds(), sizeof(AABB)), 0);
        for (std::uint32_t s = 0; s < target.GetSubMeshCount(); ++s)
        {
            // Recalculates the range of named vertices, so that firstVertex and vertexCount are
            // checked as well as the box.
            target.UpdateSubMeshVertexRange(s);
            const SubMesh& after = target.GetSubMesh(s);
            EXPECT_EQ(before[s].firstVertex, after.firstVertex) << "sub-mesh " << s;
            EXPECT_EQ(before[s].vertexCount, after.vertexCount) << "sub-mesh " << s;
            EXPECT_EQ(std::memcmp(&before[s].localAABB, &after.localAABB, sizeof(AABB)), 0) << "sub-mesh " << s;
        }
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
    // The first index of b's list was 0 and b's vertices start after a's 24, so it becomes 24. The
    // last one was 7 and becomes 31.
    EXPECT_EQ(indices[36], 24u);
    EXPECT_EQ(indices[47], 24u + 7u);
    EXPECT_EQ(Channel<Vector3f>(target, kVertexChannelPosition)[24], Vector3f(0, 5, 0));
    // The row a spans x 0 to 6 and y 0 to 1, and b, raised by 5, spans x 0 to 2 and y 5 to 6. The
    // box is thus 0 to 6 in both directions, with its centre at 3.
    EXPECT_EQ(target.GetBounds().GetCenter(), Vector3f(3, 3, 0));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(MeshCombinerTest, WithoutMergingEachInstanceGetsItsOwnSubmesh)
{
    Mesh& a = Quads("a", 1);
    Mesh& b = Quads("b", 1);
    // The target starts with three quads in one sub-mesh, so the two sub-meshes expected below
    // also show that its old contents are replaced.
    Mesh& target = Quads("target", 3);
    CombineMeshes({ Instance(a), Instance(b) }, target, false, false);
    ASSERT_EQ(target.GetSubMeshCount(), 2u);
    EXPECT_EQ(Indices(target, 0), (std::vector<std::uint32_t>{ 0, 1, 2, 0, 2, 3 }));
    EXPECT_EQ(Indices(target, 1), (std::vector<std::uint32_t>{ 4, 5, 6, 4, 6, 7 }));
}

TEST_F(MeshCombinerTest, QuadAndStripSubMeshesComeOutAsTheirWholeTriangleLists)
{
    // Two quads store 8 indices and give 12 triangle indices; a strip of 6 gives 4 triangles:
    // the room for them is counted from the triangle list, not from the stored indices.
    struct Case
    {
        GfxPrimitiveType topology;
        std::vector<std::uint32_t> stored, triangles;
    };
    // The expected triangles are rebased by the 4 vertices of the first mesh. The quad 0, 2, 1, 3
    // splits into 0, 2, 1 and 0, 1, 3, giving 4, 6, 5 and 4, 5, 7. In a strip every second
    // triangle swaps its first two indices to keep the winding: 1, 2, 3 is written as 2, 1, 3 and
    // so comes out as 6, 5, 7.
    const Case cases[] = {
        { kPrimitiveQuads, { 0, 1, 2, 3, 0, 2, 1, 3 }, { 4, 5, 6, 4, 6, 7, 4, 6, 5, 4, 5, 7 } },
        { kPrimitiveTriangleStrip, { 0, 1, 2, 3, 0, 1 }, { 4, 5, 6, 6, 5, 7, 6, 7, 4, 4, 7, 5 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.topology);
        Mesh& first = Quads("first", 1);
        Mesh& shaped = Quads("shaped", 1);
        shaped.SetIndices(c.stored.data(), static_cast<std::uint32_t>(c.stored.size()), 0, c.topology);
        Mesh& target = Quads("target", 1);
        CombineMeshes({ Instance(first), Instance(shaped) }, target, false, false);
        ASSERT_EQ(target.GetSubMeshCount(), 2u);
        EXPECT_EQ(Indices(target, 1), c.triangles);

        // Many of them merged: every instance's triangles in order, rebased.
        CombineMeshes(CombineInstances(64, Instance(shaped)), target, true, false);
        const std::vector<std::uint32_t> merged = Indices(target);
        ASSERT_EQ(merged.size(), 64 * c.triangles.size());
        // The expected list already holds a rebase by 4, which is taken off before adding the 63
        // copies of 4 vertices that come before the last one. For the quads that is 7 - 4 + 252 =
        // 255.
        EXPECT_EQ(merged[merged.size() - 1], c.triangles.back() - 4 + 63 * 4);
    }
}

TEST_F(MeshCombinerTest, MirroredInstanceHasItsTrianglesReversed)
{
    Mesh& a = Quads("a", 1);
    Mesh& target = Quads("target", 1);
    Matrix4x4f mirror;
    // A negative scale on one axis turns the triangles inside out, so the combine has to flip
    // their winding to keep them facing the same way.
    mirror.SetScale(Vector3f(-1, 1, 1));
    CombineMeshes({ Instance(a, mirror) }, target, true, true);
    // The whole list 0, 1, 2, 0, 2, 3 is read backwards, which flips each triangle and also puts
    // the last triangle first.
    EXPECT_EQ(Indices(target), (std::vector<std::uint32_t>{ 3, 2, 0, 2, 1, 0 }));
}

TEST_F(MeshCombinerTest, NormalsUnderScale)
{
    struct Case
    {
        Vector3f scale;
        float expectedLength;
    };
    // The source normals have length 2. A non-uniform scale gives them unit length, while a
    // uniform one keeps the source length: scaled by 2 they stay at 2 and do not grow to 4.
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
            // A z equal to the whole length means that x and y are about zero, so the direction is
            // checked along with the length.
            EXPECT_NEAR(n.z, c.expectedLength, 1e-5);
        }
    }
}

TEST_F(MeshCombinerTest, MissingChannelsGetTheirDefaults)
{
    // Built without normals, and like any quad row without colours or tangents, so all three have
    // to be filled in because the other mesh has colours, tangents and normals.
    Mesh& plain = Quads("plain", 1, false);
    Mesh& colored = Quads("colored", 1);
    const std::vector<ColorRGBA32> red(4, ColorRGBA32(255, 0, 0, 128));
    colored.SetColors(red.data(), red.size());
    const std::vector<Vector4f> tangents(4, Vector4f(0, 1, 0, -1));
    colored.SetTangents(tangents.data(), tangents.size());
    Mesh& target = Quads("target", 1);
    // Matrices are off, so the second mesh's tangents must come through exactly as they were set
    // and can be compared with ==.
    CombineMeshes({ Instance(plain), Instance(colored) }, target, true, false);
    const std::vector<ColorRGBA32> colors = Channel<ColorRGBA32>(target, kVertexChannelColor);
    const std::vector<Vector3f> normals = Channel<Vector3f>(target, kVertexChannelNormal);
    const std::vector<Vector4f> combinedTangents = Channel<Vector4f>(target, kVertexChannelTangent);
    ASSERT_EQ(colors.size(), 8u);
    for (int i = 0; i < 4; ++i)
    {
        // Vertices 0 to 3 come from the plain mesh and get opaque white, an up normal and a
        // tangent along x with w = 1. Vertices 4 to 7 keep the values of the second mesh.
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
    // The target takes the widest size among the inputs; the narrow mesh has two components and
    // the wide one three.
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
    // The first two numbers scale the coordinates and the last two shift them.
    instance.lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.25f, 0.0f);
    CombineMeshes({ instance }, target, true, true);
    // The source has just its first coordinates, so the second set in the target had to be created
    // and filled from them.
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
    // Weights come first and bone indices second: each vertex hangs fully on bone 1 of its own
    // mesh. After a's two bind poses, bone 1 of b becomes 1 + 2 = 3.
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
    // Mesh b has three bind poses and no name hashes, so its places are filled with 0; the list of
    // hashes stays as long as the list of bind poses.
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
    // Instances that cannot be used are skipped one by one and the rest still combine, so the
    // usable last instance alone makes up the target's 4 vertices.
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
        // Each case expects its message exactly once, so lines from the case before must not be
        // left in the log.
        log.Clear();
        Mesh& target = Quads("target", 2);
        CombineInstances instances;
        // This compares pointers and not text. It works because c refers to an element of the same
        // array, so its name is the very pointer it is compared with.
        if (c.name == cases[0].name)
            instances = { Instance(Quads("a", 1)), Instance(target) };
        else if (c.name == cases[1].name)
        {
            target.SetIsReadable(false);
            instances = { Instance(Quads("a", 1)) };
        }
        else
            instances = { Instance(Quads("big", 8192)), Instance(Quads("big", 8192)), Instance(Quads("more", 1)) };
        // Two meshes of 8192 quads have 32768 vertices each, together 65536, and the single quad
        // brings the sum to 65540. Each of them fits 16-bit indices by itself; it is the sum that
        // is refused.
        CombineMeshes(instances, target, true, true);
        EXPECT_EQ(log.Count(c.message), 1) << log.Text();
        // The two quads the target was built with: 8 vertices and 12 indices, the same after each
        // refusal.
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
    // The quad's highest index is 3, and 65533 + 3 = 65536 is one more than 16 bits can hold.
    // Counting from vertex 0 that makes the 65537 vertices of the message.
    instance.vertexOffset = 65533;  // its last vertex would be 65536
    EXPECT_FALSE(CombineMeshIndicesForStaticBatching({ instance }, target, false, true));
    // Still the value from the successful call: the refusal comes before the target's indices are
    // written.
    EXPECT_EQ(Indices(target)[0], 100u);
    EXPECT_EQ(log.Count("Cannot combine into mesh target: the meshes have 65537 vertices together"), 1);
}

// A script's static batch: once sealed and uploaded, the vertex copy is gone but the rebased
// indices stay readable on the CPU side, and script code may no longer read the mesh.
TEST_F(MeshCombinerTest, SealedStaticBatchKeepsItsIndicesThroughTheUpload)
{
    Mesh& a = Quads("a", 1);
    Mesh& b = Quads("b", 1);
    // Two quads give the combined mesh its 8 vertices before the call below, which has just the
    // indices left to build. The offsets 0 and 4 say where each instance's vertices begin in it.
    Mesh& combined = Quads("Combined Mesh", 2);
    CombineInstance first = Instance(a), second = Instance(b);
    second.vertexOffset = 4;
    FinishStaticBatchMesh({ first, second }, combined);
    EXPECT_FALSE(combined.CanAccessFromScript());
    EXPECT_TRUE(combined.GetKeepIndices());
    EXPECT_EQ(nullptr, combined.GetVertexData().GetDataPtr()) << "the vertices went to the device only";
    ASSERT_EQ(2u, combined.GetSubMeshCount());
    EXPECT_EQ(std::vector<std::uint32_t>({ 0, 1, 2, 0, 2, 3 }), Indices(combined, 0));
    EXPECT_EQ(std::vector<std::uint32_t>({ 4, 5, 6, 4, 6, 7 }), Indices(combined, 1));
    MeshBuffers buffers;
    EXPECT_TRUE(combined.GetMeshBuffers(buffers, 1));
    EXPECT_NE(nullptr, buffers.indexBuffer);
}

TEST_F(MeshCombinerTest, AdditionalStreamsReplaceTheChannelsTheyHave)
{
    Mesh& a = Quads("a", 1);
    Mesh* streams = CreateObjectFromCode<Mesh>();
    // Positions that differ from the main mesh's, so that taking them from the second stream by
    // mistake would show.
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

// Varied inputs whose every output byte was recorded from the channel-by-channel combine: the
// vertex block, the indices, the sub-mesh records with their boxes, the mesh box and the skin.
// Coordinates include +0 and -0 (the box keeps the sign of the first zero it meets), meshes
// have one or two sub-meshes (one naming only part of the vertices, one of quads), normals,
// tangents, byte and float colours, uvs of 2 or 3 components, second streams, skins and
// identity, uniform, non-uniform and mirroring placements.
class CombinedBytes
{
public:
    // The state must not be zero, since shifts and xors would keep it there for good. None of the
    // seeds 1 to 32 used below leads to zero.
    explicit CombinedBytes(std::uint32_t seed) : m_State(seed * 2654435761u + 1u) {}

    // Each draw moves the state on, so the whole input depends on the sequence of calls. Adding,
    // removing or moving one draw anywhere in the generator changes the meshes that follow and
    // with them the recorded hashes.
    std::uint32_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    float Coordinate()
    {
        switch (Next() % 8)
        {
            case 0: return 0.0f;
            case 1: return -0.0f;
            // Whole numbers from -10000 to 10000 divided by 997, so about -10.03 to 10.03.
            // Together with the cases above, at least a quarter of the coordinates are zeros of
            // one sign or the other.
            default: return (float(Next() % 20001) - 10000.0f) / 997.0f;
        }
    }
    Matrix4x4f Placement()
    {
        Matrix4x4f m;
        const Vector3f t(Coordinate(), Coordinate(), Coordinate());
        // The fixed w of 1 keeps the quaternion's length at 1 or more before it is normalized,
        // even when all three drawn parts are zero.
        const Quaternionf q = Normalize(Quaternionf(Coordinate(), Coordinate(), Coordinate(), 1.0f));
        // The translation and rotation are drawn before the kind is chosen, so they use up random
        // numbers even for the identity. Moving them into the cases would change all the input
        // after them.
        switch (Next() % 5)
        {
            case 0: m = Matrix4x4f::identity; break;
            case 1: m.SetTRS(t, q, Vector3f(2, 2, 2)); break;
            case 2: m.SetTRS(t, q, Vector3f(1, 3, 0.5f)); break;
            case 3: m.SetTRS(t, q, Vector3f(-1, 1, 1)); break;
            default: m.SetTRS(t, q, Vector3f::one); break;
        }
        return m;
    }
    Mesh& RandomMesh()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        // Between 3 and 62 vertices. Three is enough for a triangle and keeps the remainders taken
        // below away from a division by zero.
        const int n = 3 + int(Next() % 60);
        std::vector<Vector3f> v(n), normals(n);
        std::vector<Vector4f> tangents(n);
        std::vector<float> uv(n * 3), uv1(n * 2);
        std::vector<ColorRGBA32> colors(n);
        std::vector<ColorRGBAf> floatColors(n);
        // All the arrays are filled whether or not the mesh ends up using them; the choices about
        // which channels to set are drawn afterwards.
        for (int i = 0; i < n; ++i)
        {
            v[i] = Vector3f(Coordinate(), Coordinate(), Coordinate());
            normals[i] = Vector3f(Coordinate(), Coordinate(), Coordinate());
            tangents[i] = Vector4f(Coordinate(), Coordinate(), Coordinate(), (Next() & 1) ? 1.0f : -1.0f);
            for (int k = 0; k < 3; ++k)
                uv[i * 3 + k] = Coordinate();
            uv1[i * 2] = Coordinate();
            uv1[i * 2 + 1] = Coordinate();
            colors[i] = ColorRGBA32(Next() & 255, Next() & 255, Next() & 255, Next() & 255);
            floatColors[i] = ColorRGBAf(float(Next() % 256) / 255.0f, 0.5f, 0.25f, 1.0f);
        }
        mesh->SetVertices(v.data(), v.size());
        if (Next() % 3)
            mesh->SetNormals(normals.data(), n);
        if (Next() % 2)
            mesh->SetTangents(tangents.data(), n);
        switch (Next() % 3)
        {
            case 0: mesh->SetColors(colors.data(), n); break;
            case 1: mesh->SetColors(floatColors.data(), n); break;
            default: break;
        }
        if (Next() % 4)
            mesh->SetUv(0, uv.data(), (Next() & 1) ? 3 : 2, n);
        if (Next() % 4 == 0)
            mesh->SetUv(1, uv1.data(), 2, n);
        std::vector<std::uint32_t> all, part, quads;
        // There are 6 x n indices, so overwriting the first n with 0 to n - 1 leaves the others
        // random, and the range of sub-mesh 0 covers the whole mesh.
        for (int t = 0; t < n * 2; ++t)
            for (int k = 0; k < 3; ++k)
                all.push_back(Next() % n);
        for (int i = 0; i < n; ++i)  // every vertex named at least once
            all[i] = i;
        // Draws from the upper half of the vertices alone: with n = 9 the indices run from 4 to 8.
        // A combine of this sub-mesh leaves vertices unnamed, so its range and box can be smaller
        // than the mesh's.
        for (int t = 0; t < 4; ++t)
            for (int k = 0; k < 3; ++k)
                part.push_back(n / 2 + Next() % (n - n / 2));
        for (int k = 0; k < 8; ++k)
            quads.push_back(Next() % n);
        const int subMeshes = 1 + int(Next() % 2);
        // Set before the indices, so that sub-mesh 1 exists when its list is given.
        mesh->SetSubMeshCount(subMeshes);
        mesh->SetIndices(all.data(), static_cast<std::uint32_t>(all.size()), 0, kPrimitiveTriangles);
        if (subMeshes == 2)
        {
            if (Next() & 1)
                mesh->SetIndices(part.data(), static_cast<std::uint32_t>(part.size()), 1, kPrimitiveTriangles);
            else
                mesh->SetIndices(quads.data(), static_cast<std::uint32_t>(quads.size()), 1, kPrimitiveQuads);
        }
        if (Next() % 4 == 0)
        {
            const int bones = 1 + int(Next() % 3);
            // Placement is called once and its result copied to every bone, so the bind poses of
            // one mesh are all equal.
            std::vector<Matrix4x4f> poses(bones, Placement());
            std::vector<BoneInfluence> skin(n);
            for (BoneInfluence& b : skin)
                b = BoneInfluence{ { 0.5f, 0.5f, 0, 0 }, { int(Next() % bones), int(Next() % bones), 0, 0 } };
            mesh->SetBindposes(poses.data(), poses.size());
            mesh->SetBoneWeights(skin.data(), skin.size());
        }
        return *mesh;
    }

    // FNV-1a over everything the combine writes into `target`.
    static std::uint64_t Hash(const Mesh& target)
    {
        std::uint64_t h = 1469598103934665603ull;
        auto add = [&](const void* data, std::size_t size) {
            const std::uint8_t* b = static_cast<const std::uint8_t*>(data);
            for (std::size_t i = 0; i < size; ++i)
                h = (h ^ b[i]) * 1099511628211ull;
        };
        const VertexData& vd = target.GetVertexData();
        const std::uint32_t count = vd.GetVertexCount(), mask = vd.GetChannelMask();
        add(&count, sizeof(count));
        add(&mask, sizeof(mask));
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            const ChannelInfo& info = vd.GetChannel(c);
            // The fields are first copied into an array of 32-bit values, so the hash does not
            // take in padding or depend on how wide each field is in ChannelInfo. The sub-mesh
            // fields below are treated the same way.
            const std::uint32_t fields[4] = { info.stream, info.offset, info.format, info.dimension };
            add(fields, sizeof(fields));
        }
        if (vd.GetDataPtr())
            add(vd.GetDataPtr(), vd.GetDataSize());
        const std::vector<std::uint8_t>& indices = target.GetSharedData().m_IndexBuffer;
        add(indices.data(), indices.size());
        for (std::uint32_t s = 0; s < target.GetSubMeshCount(); ++s)
        {
            const SubMesh& sm = target.GetSubMesh(s);
            const std::uint32_t fields[5] = { std::uint32_t(sm.topology), sm.firstByte, sm.indexCount, sm.firstVertex,
                                              sm.vertexCount };
            add(fields, sizeof(fields));
            // The box goes in as raw bytes, so a change in nothing but the sign of a zero gives
            // another hash.
            add(&sm.localAABB, sizeof(AABB));
        }
        add(&target.GetBounds(), sizeof(AABB));
        add(target.GetBoneWeights().data(), target.GetBoneWeights().size() * sizeof(BoneInfluence));
        add(target.GetBindposes().data(), target.GetBindposes().size() * sizeof(Matrix4x4f));
        return h;
    }

private:
    std::uint32_t m_State;
};

TEST_F(MeshCombinerTest, VariedInputsGiveTheRecordedBytes)
{
    // seed, merge, use matrices, recorded hash (a combined skin puts the skinned channels in a
    // stream of their own, as every skinned mesh has them)
    struct Case
    {
        std::uint32_t seed;
        bool merge, matrices;
        std::uint64_t hash;
    };
    // These hashes come from a recorded run and cannot be worked out by hand. They hold for this
    // exact generator, for the channel layout and for the order in which Hash adds its parts, so a
    // wanted change to any of these means recording them again.
    const Case cases[] = {
        { 1, true, true, 0xe9843eeb4b6093d6ull },
        { 2, false, true, 0x3dc7236b23768fb1ull },
        { 3, false, true, 0x81194707e07abc4cull },
        { 4, true, false, 0x204bff48c829438dull },
        { 5, true, true, 0x6f329007eb0e3d05ull },
        { 6, false, true, 0x2a18707ab190423bull },
        { 7, false, false, 0x21f47f342f267a89ull },
        { 8, true, false, 0x37cf237f020da806ull },
        { 9, true, true, 0x9528e43f9709e198ull },
        { 10, false, true, 0x2595f98faa4451f8ull },
        { 11, false, false, 0xf540bfa2289876d2ull },
        { 12, true, true, 0x9b962a60fd68c5b7ull },
        { 13, true, true, 0x438993b761eff023ull },
        { 14, false, true, 0x3e611b0fd18c3654ull },
        { 15, false, true, 0xa560c2b6ecbe6b4dull },
        { 16, true, false, 0x5dbdd52ca2990ed3ull },
        { 17, true, true, 0x8473a6078f40561full },
        { 18, false, true, 0x2c07d44040e71344ull },
        { 19, false, false, 0x1a55d711a1b0c33full },
        { 20, true, false, 0x2859dc38c4b1aea0ull },
        { 21, true, true, 0xa931663db971b894ull },
        { 22, false, true, 0x10846b8d28fc1a40ull },
        { 23, false, false, 0x69fe462ead3f2504ull },
        { 24, true, true, 0x1ef42e3a09851eb0ull },
        { 25, true, true, 0x2609b7e3c5e77b09ull },
        { 26, false, true, 0x953c6f44bcddca53ull },
        { 27, false, true, 0x9c45ed02be21a352ull },
        { 28, true, false, 0x11f8b792a7f00cc6ull },
        { 29, true, true, 0x620bcb056a677f3full },
        { 30, false, true, 0x5ee44d7b5d2feb5bull },
        { 31, false, false, 0xdfb656d10503854eull },
        { 32, true, false, 0xe20144233c2f52c4ull },
    };
    // Each case runs twice, with run / 2 picking the case: even runs allow the wide loops and odd
    // runs do not. Both are held to the same hash, so the two sets of loops have to agree to the
    // last bit.
    for (int run = 0; run < 2 * int(std::size(cases)); ++run)
    {
        const Case& c = cases[run / 2];
        // Lives to the end of the iteration, so the setting also covers the recalculation at the
        // bottom.
        const AllowAVX2 allow(run % 2 == 0);
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " merge " << c.merge << " matrices " << c.matrices
                                        << (run % 2 == 0 ? "" : " (SSE2 loops)"));
        // A new generator for each run, so that the second run of a case gets the same meshes as
        // the first.
        CombinedBytes input(c.seed);
        CombineInstances instances;
        const int count = 1 + int(input.Next() % 6);
        for (int i = 0; i < count; ++i)
        {
            CombineInstance instance = Instance(input.RandomMesh(), input.Placement());
            instance.subMeshIndex = int(input.Next() % instance.mesh->GetSubMeshCount());
            if (input.Next() % 4 == 0)
            {
                Mesh* streams = CreateObjectFromCode<Mesh>();
                const std::uint32_t n = instance.mesh->GetVertexCount();
                // The second stream has as many vertices as its main mesh. Its positions of 9 are
                // meant to be ignored, while its colours replace the main mesh's.
                std::vector<Vector3f> p(n, Vector3f(9, 9, 9));
                std::vector<ColorRGBA32> colors(n, ColorRGBA32(1, 2, 3, 4));
                streams->SetVertices(p.data(), n);
                streams->SetColors(colors.data(), n);
                instance.additionalVertexStreams = streams;
            }
            if (input.Next() % 3 == 0)
                instance.lightmapScaleOffset = Vector4f(0.5f, 0.25f, input.Coordinate(), 0.125f);
            instances.push_back(instance);
        }
        Mesh& target = Quads("target", 1);
        CombineMeshes(instances, target, c.merge, c.matrices);
        const std::uint64_t hash = CombinedBytes::Hash(target);
        // On failure the new hash is printed in hexadecimal, as the table writes it.
        EXPECT_EQ(hash, c.hash) << std::hex << "0x" << hash;

        // Comes after the hash, because it writes recalculated ranges and boxes into the target.
        ExpectBoundsAsRecalculated(target);
    }
}

// Merged lists that leave vertices out: the sub-mesh's box is the mesh's only when the named
// vertices hold every extreme and the whole range, and recalculation finds the same boxes and
// ranges bit for bit whichever way the combine took them.
TEST_F(MeshCombinerTest, MergedBoxesOverTheNamedVerticesAreTheRecalculatedOnes)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> a;
        std::vector<std::uint32_t> aIndices;
        std::vector<Vector3f> b;
        std::vector<std::uint32_t> bIndices;
        // Whether the box over the named vertices should equal the box over all vertices. The test
        // works this out from bytes, so the signs of zeros count.
        bool subMeshBoxIsMeshBox;
        std::uint32_t firstVertex, vertexCount;
    };
    // These points span 0 to 4 in x and y and -1 to 1 in z. The largest and smallest z belong to
    // top and bottom alone, so leaving top out must shrink the sub-mesh's box, while x = 4 is held
    // by two points.
    const Vector3f corner0(0, 0, 0), corner1(4, 0, 0), top(4, 4, 1), bottom(0, 4, -1), inside(2, 2, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Lies strictly inside the other mesh's box, so it adds no extreme and each result depends on
    // which vertices of the first mesh are named.
    const std::vector<Vector3f> quad = { Vector3f(1, 1, 0), Vector3f(3, 1, 0), Vector3f(3, 3, 0), Vector3f(1, 3, 0) };
    const std::vector<std::uint32_t> quadIndices = { 0, 1, 2, 0, 2, 3 };
    // The last two numbers are the range of named vertices among the 5 + 4 combined ones. A gap in
    // the middle still gives 0 and 9. Leaving out vertex 0 gives 1 and 8, and leaving out vertex 8
    // gives 0 and 8.
    const Case cases[] = {
        { "every vertex named", { corner0, corner1, top, bottom, inside }, { 0, 1, 2, 0, 2, 3, 4, 4, 4 }, quad, quadIndices, true, 0, 9 },
        { "an inner vertex left out", { corner0, corner1, top, bottom, inside }, { 0, 1, 2, 0, 2, 3 }, quad, quadIndices, true, 0, 9 },
        { "a vertex left out of the middle of the range holds the largest z",
          { corner0, corner1, top, bottom, inside }, { 0, 1, 3, 0, 3, 4 }, quad, quadIndices, false, 0, 9 },
        { "the largest x held first by a vertex left out, then by a named one",
          { corner0, corner1, top, bottom, inside }, { 0, 2, 3, 0, 3, 4 }, { Vector3f(4, 1, 0), Vector3f(3, 1, 0), Vector3f(3, 3, 0), Vector3f(1, 3, 0) },
          quadIndices, true, 0, 9 },
        { "the first vertex left out", { inside, corner0, corner1, top, bottom }, { 1, 2, 3, 1, 3, 4 }, quad, quadIndices, true, 1, 8 },
        { "the last vertex left out", { corner0, corner1, top, bottom, inside }, { 0, 1, 2, 0, 2, 3, 4, 4, 4 }, quad, { 0, 1, 2, 0, 2, 1 }, true, 0, 8 },
        { "a coordinate whose extremes are both zeros",
          { Vector3f(0, 0, -0.0f), Vector3f(4, 0, 0), Vector3f(4, 4, -0.0f), Vector3f(0, 4, 0), Vector3f(2, 2, 0) }, { 0, 1, 2, 0, 2, 3 },
          { Vector3f(1, 1, 0), Vector3f(3, 1, -0.0f), Vector3f(3, 3, 0), Vector3f(1, 3, -0.0f) }, quadIndices, true, 0, 9 },
        // Positions that are not numbers are passed over by both boxes; infinite ones are extremes.
        { "a named vertex with a NaN coordinate", { corner0, corner1, top, bottom, Vector3f(nan, 2, 0) }, { 0, 1, 2, 0, 2, 3, 4, 4, 4 }, quad, quadIndices,
          true, 0, 9 },
        { "a vertex left out holds NaN in every coordinate", { corner0, corner1, top, bottom, Vector3f(nan, nan, nan) }, { 0, 1, 2, 0, 2, 3 }, quad,
          quadIndices, true, 0, 9 },
        { "a vertex left out holds an infinite x", { corner0, corner1, top, bottom, Vector3f(inf, 2, 0) }, { 0, 1, 2, 0, 2, 3 }, quad, quadIndices, false, 0, 9 },
        { "named vertices hold both infinities", { corner0, corner1, top, bottom, Vector3f(-inf, 2, inf) }, { 0, 1, 2, 0, 2, 3, 4, 4, 4 }, quad, quadIndices,
          true, 0, 9 },
        { "an infinity held by a vertex left out and by a named one", { corner0, Vector3f(inf, 0, 0), top, bottom, inside }, { 0, 2, 3, 0, 3, 4 },
          { Vector3f(inf, 1, 0), Vector3f(3, 1, 0), Vector3f(3, 3, 0), Vector3f(1, 3, 0) }, quadIndices, true, 0, 9 },
        { "every x is NaN", { Vector3f(nan, 0, 0), Vector3f(nan, 1, 1), Vector3f(nan, 2, -1), Vector3f(nan, 3, 0), Vector3f(nan, 4, 0) }, { 0, 1, 2, 0, 2, 3 },
          { Vector3f(nan, 1, 0), Vector3f(nan, 2, 0), Vector3f(nan, 3, 0), Vector3f(nan, 0, 0) }, quadIndices, true, 0, 9 },
    };
    for (const Case& c : cases)
        for (bool wide : { true, false })
        {
            SCOPED_TRACE(testing::Message() << c.name << (wide ? "" : " (SSE2 loops)"));
            const AllowAVX2 allow(wide);
            // Positions and one triangle list are all these meshes get, so the points reach the
            // combine exactly as the table gives them, NaN and infinity included.
            auto make = [](const std::vector<Vector3f>& v, const std::vector<std::uint32_t>& indices) -> Mesh& {
                Mesh* mesh = CreateObjectFromCode<Mesh>();
                mesh->SetVertices(v.data(), v.size());
                mesh->SetIndices(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kPrimitiveTriangles);
                return *mesh;
            };
            Mesh& a = make(c.a, c.aIndices);
            Mesh& b = make(c.b, c.bIndices);
            Mesh& target = Quads("target", 1);
            CombineMeshes({ Instance(a), Instance(b) }, target, true, true);
            ASSERT_EQ(target.GetSubMeshCount(), 1u);
            const AABB box = target.GetBounds();
            const SubMesh sub = target.GetSubMesh(0);
            // The merged sub-mesh's range and box are read before ExpectBoundsAsRecalculated
            // writes over them; otherwise the recalculated values would be compared with
            // themselves.
            EXPECT_EQ(sub.firstVertex, c.firstVertex);
            EXPECT_EQ(sub.vertexCount, c.vertexCount);
            EXPECT_EQ(std::memcmp(&sub.localAABB, &box, sizeof(AABB)) == 0, c.subMeshBoxIsMeshBox);
            ExpectBoundsAsRecalculated(target);
        }
}

// A source whose stored list names a vertex past its own (written through its index buffer, as
// setting the list would refuse it): merged, such an index is let through while it is below the
// target's vertex count, with boxes and ranges as recalculation finds them, and refused past it.
TEST_F(MeshCombinerTest, MergedIndicesPastTheirOwnMeshAreCheckedAgainstTheTarget)
{
    Mesh& a = Quads("a", 1);
    Mesh& b = Quads("b", 1, false);
    Mesh& target = Quads("target", 1);
    // Mesh a has vertices 0 to 3, so 4 is past its end. As a comes first its indices are not
    // shifted, and 4 falls on b's first vertex in the combined mesh.
    a.GetSubMeshBuffer16(0)[5] = 4;  // b's first vertex once merged
    CombineMeshes({ Instance(a), Instance(b, Matrix4x4f().SetTranslate(Vector3f(0, 3, 0))) }, target, true, true);
    EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
    EXPECT_EQ(Indices(target), (std::vector<std::uint32_t>{ 0, 1, 2, 0, 2, 4, 4, 5, 6, 4, 6, 7 }));
    ExpectBoundsAsRecalculated(target);

    // Mesh a still has its own list, so the same slot can be changed for a second combine. The
    // combined vertices are 0 to 7, and 9 is outside them.
    a.GetSubMeshBuffer16(0)[5] = 9;  // past the 8 combined vertices
    log.Clear();
    CombineMeshes({ Instance(a), Instance(b) }, target, true, true);
    EXPECT_EQ(log.Count("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 12, VertexCount: 8"), 1)
        << log.Text();
    EXPECT_EQ(target.GetVertexCount(), 8u);
}

// The largest index of each list decides, wherever in the list it is and with or without the
// wide loops.
TEST_F(MeshCombinerTest, AnIndexPastTheTargetAnywhereInALongListIsRefused)
{
    // The lists have 18, 48 and 66 indices. An AVX2 register takes 16 of these 16-bit values, so
    // the lengths leave remainders of 2, 0 and 2.
    for (int quads : { 3, 8, 11 })
        for (bool wide : { true, false })
        {
            const AllowAVX2 allow(wide);
            Mesh& a = Quads("a", quads);
            Mesh& b = Quads("b", 1);
            const std::uint32_t count = 6u * quads, vertices = 4u * quads + 4u;
            // The first and last places of the list and those next to the borders at 16 and 32,
            // where a wide loop passes from one block to the next or to its remainder.
            for (std::uint32_t at : { 0u, 15u, 16u, 17u, 31u, 32u, count - 1 })
            {
                if (at >= count)
                    continue;
                SCOPED_TRACE(testing::Message() << quads << " quads, index " << at << (wide ? "" : " (SSE2 loops)"));
                std::uint16_t* list = a.GetSubMeshBuffer16(0);
                // The same mesh serves all the positions, so the old index is kept and put back at
                // the end; otherwise one position's change would still be there for the next.
                const std::uint16_t kept = list[at];
                // One past the last combined vertex: with 3 quads there are 12 + 4 = 16 vertices,
                // so 16 is refused and 15 passes. Mesh a comes first, so the value is not shifted
                // by the merge.
                list[at] = static_cast<std::uint16_t>(vertices);
                Mesh& target = Quads("target", 1);
                log.Clear();
                CombineMeshes({ Instance(a), Instance(b) }, target, true, true);
                // The message counts the whole merged list, which is why the 6 indices of b are
                // added to those of a.
                const std::string refused = "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: " +
                                            std::to_string(count + 6) + ", VertexCount: " + std::to_string(vertices);
                EXPECT_EQ(log.Count(refused), 1) << log.Text();
                list[at] = static_cast<std::uint16_t>(vertices - 1);  // b's last vertex: let through
                log.Clear();
                CombineMeshes({ Instance(a), Instance(b) }, target, true, true);
                EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
                EXPECT_EQ(Indices(target)[at], vertices - 1);
                list[at] = kept;
            }
        }
}

TEST(MeshCombiner, StridedCopyFill)
{
    const float source[4] = { 1, 2, 3, 4 };  // two elements of two floats
    float destination[6] = {};
    // The second pointer is the end of the source, one past its last float. Elements are 8 bytes
    // apart in the source and 12 in the destination; each copies its two floats and fills the
    // third with -1, so 1, 2 becomes 1, 2, -1.
    strided_vector_copy_fill(reinterpret_cast<const std::uint8_t*>(source), reinterpret_cast<const std::uint8_t*>(source + 4),
                             8, reinterpret_cast<std::uint8_t*>(destination), 12, 2, -1.0f, 3);
    EXPECT_EQ(std::vector<float>(destination, destination + 6), (std::vector<float>{ 1, 2, -1, 3, 4, -1 }));
}
}  // namespace
