/*
 * Drives Mesh through its public calls and checks the stored vertices, indices, bounds, names and
 * buffers. Each test gets its own MeshTest fixture, which supplies a recording graphics device, an
 * object model and a log capture. Refused input is recognised by two things together: the message
 * counted in the log and the mesh state that stayed as it was. Channels are mostly read back
 * through stride iterators, since a channel may share its stream with others. The later tests
 * compare bits where zeros with a sign, NaN or exact storage matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/HalfFloatChannels.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/FloatToHalfConverter.h"

namespace
{
// Built anew for each test, so message counts start from zero. Counts add up within one test,
// which is why a message expected once is checked right after the call that causes it.
class MeshTest : public ::testing::Test
{
protected:
    // The device outlives the objects: meshes give their buffers back to it when destroyed.
    MeshTestDevice scope;
    // Members are destroyed in reverse order of declaration: log, then objects, then device.
    // Moving this line above the device would break that.
    ScopedObjectModel objects;
    ScopedLogCapture log;

    // Returns a reference because the test does not own the mesh; no test deletes it.
    Mesh& NewMesh(const char* name = "Test")
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->SetName(name);
        return *mesh;
    }

    // Points in rows of seven on the z = 0 plane: index 8 becomes (1, 1, 0). No two points are
    // equal, so a value read back tells which vertex it came from.
    static std::vector<Vector3f> Grid(size_t n)
    {
        std::vector<Vector3f> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(Vector3f(float(i % 7), float(i / 7), 0.0f));
        return v;
    }
};
}  // namespace

TEST_F(MeshTest, NewMeshHasOneEmptySubmeshAndBothDirtyBits)
{
    // Produced but not awakened: awakening uploads, which clears the dirty bits.
    Mesh& mesh = *static_cast<Mesh*>(Mesh::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    // PRODUCE is called directly here instead of going through NewMesh, so the instance ID is
    // assigned by hand.
    Object::AllocateAndAssignInstanceID(&mesh);
    EXPECT_EQ(1u, mesh.GetSubMeshCount());
    EXPECT_EQ(0u, mesh.GetSubMesh(0).indexCount);
    EXPECT_EQ(0u, mesh.GetVertexCount());
    EXPECT_TRUE(mesh.CanAccessFromScript());
    EXPECT_FALSE(mesh.GetIsDynamic());
    EXPECT_TRUE(mesh.GetVerticesDirty());
    EXPECT_TRUE(mesh.GetIndicesDirty());
    EXPECT_EQ(AABB::zero, mesh.GetBounds());
    // Without any skin the highest bone index is -1; 0 would name a real bone.
    EXPECT_EQ(-1, mesh.GetMaxBoneIndex());
    EXPECT_EQ(CLASS_Mesh, mesh.GetClassID());
    EXPECT_TRUE(static_cast<Object&>(mesh).ShouldIgnoreInGarbageDependencyTracking());
}

TEST_F(MeshTest, EditingUnderAHeldSnapshotCopiesAndLeavesTheSnapshot)
{
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> v = Grid(3);
    mesh.SetVertices(v.data(), v.size());
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    // One reference belongs to the mesh and one to the test. A count above one is what makes the
    // next edit copy the data.
    EXPECT_EQ(2, held->GetRefCount());
    v[0] = Vector3f(9, 9, 9);
    mesh.SetVertices(v.data(), v.size());
    EXPECT_NE(held, &mesh.GetSharedData());
    // The mesh dropped its reference to the old data when it moved to the copy, leaving only the
    // test's.
    EXPECT_EQ(1, held->GetRefCount());
    EXPECT_EQ(1, mesh.GetSharedData().GetRefCount());
    EXPECT_EQ(0.0f, held->m_VertexData.MakeStrideIterator<Vector3f>(0)[0].x);
    EXPECT_EQ(9.0f, mesh.GetVertexData().MakeStrideIterator<Vector3f>(0)[0].x);
    // This was the last reference, so `held` must not be read after this line.
    held->Release();
    // Nobody else holds it now: edits go into the same data.
    const SharedMeshData* own = &mesh.GetSharedData();
    mesh.SetVertices(v.data(), v.size());
    EXPECT_EQ(own, &mesh.GetSharedData());
}

TEST_F(MeshTest, VertexCountLimitAndShrinkCheck)
{
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> big = Grid(65536);
    mesh.SetVertices(big.data(), 65535);
    EXPECT_EQ(65535u, mesh.GetVertexCount());
    // 65535 is the last accepted count. One more is refused as a whole: nothing is cut off and the
    // old count stays.
    mesh.SetVertices(big.data(), 65536);
    EXPECT_EQ(1, log.Count("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(65535u, mesh.GetVertexCount());

    Mesh& small = NewMesh();
    std::vector<Vector3f> four = Grid(4);
    small.SetVertices(four.data(), 4);
    // The highest index is 3, so the mesh needs at least four vertices. Three would leave that
    // index pointing past the end.
    const uint16_t tri[3] = {1, 2, 3};
    ASSERT_TRUE(small.SetIndices(tri, 3, 0, kPrimitiveTriangles));
    small.SetVertices(four.data(), 3);
    EXPECT_EQ(1, log.Count("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by "
                           "the triangles array."));
    EXPECT_EQ(4u, small.GetVertexCount());
    // A null pointer is accepted here because the count is 0. It empties the submesh, after which
    // no index stands in the way of shrinking.
    small.SetIndices(static_cast<const uint16_t*>(nullptr), 0, 0, kPrimitiveTriangles);
    small.SetVertices(four.data(), 3);
    EXPECT_EQ(3u, small.GetVertexCount());
}

TEST_F(MeshTest, SameVertexCountKeepsBoundsAndANewCountRecomputesThem)
{
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> v = Grid(4);
    mesh.SetVertices(v.data(), 4);
    const AABB before = mesh.GetBounds();
    v[0] = Vector3f(-100, 0, 0);
    mesh.SetVertices(v.data(), 4);
    // With an unchanged count the bounds are left alone even though a vertex moved to x = -100. A
    // caller who moves vertices this way has to recalculate them.
    EXPECT_EQ(before, mesh.GetBounds());
    v.push_back(Vector3f(0, 0, 50));
    // Five vertices instead of four: the bounds are gathered again over all of them, which also
    // picks up the earlier move to -100.
    mesh.SetVertices(v.data(), 5);
    EXPECT_EQ(-100.0f, mesh.GetBounds().GetMin().x);
    EXPECT_EQ(50.0f, mesh.GetBounds().GetMax().z);
}

TEST_F(MeshTest, UvSetAndDimensionOutOfRangeAreIgnoredAndWrongCountsReportTheirName)
{
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> v = Grid(3);
    mesh.SetVertices(v.data(), 3);
    const float uv[8] = {};
    // The arguments are set, data, dimension and count. Set 4 and the dimensions 0 and 5 are
    // dropped without a message. The refusal has to come before any read: dimension 5 for three
    // vertices would need 15 floats and the array has 8.
    mesh.SetUv(4, uv, 2, 3);
    mesh.SetUv(0, uv, 0, 3);
    mesh.SetUv(0, uv, 5, 3);
    EXPECT_EQ(0, log.Count("Mesh."));
    // One bit per channel: only bit 0, the position, is set.
    EXPECT_EQ(1u, mesh.GetAvailableChannels());
    // Valid set and dimension, but four elements for three vertices. The message counts sets from
    // one, so set 1 is reported as uv2.
    mesh.SetUv(1, uv, 2, 4);
    EXPECT_EQ(1, log.Count("Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    mesh.SetUv(1, uv, 2, 3);
    // Bit 0 for the position plus bit 4 for the second texture coordinate set.
    EXPECT_EQ(0x11u, mesh.GetAvailableChannels());
    const Vector3f normals[2] = {};
    mesh.SetNormals(normals, 2);
    EXPECT_EQ(1, log.Count("Mesh.normals is out of bounds."));
}

TEST_F(MeshTest, ShorterSubmeshShiftsTheNextOne)
{
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> v = Grid(8);
    mesh.SetVertices(v.data(), v.size());
    mesh.SetSubMeshCount(2);
    const uint16_t a[6] = {0, 1, 2, 2, 1, 3}, b[6] = {4, 5, 6, 6, 5, 7};
    ASSERT_TRUE(mesh.SetIndices(a, 6, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh.SetIndices(b, 6, 1, kPrimitiveTriangles));
    // Six 16-bit indices of submesh 0 take 12 bytes, so submesh 1 begins there.
    EXPECT_EQ(12u, mesh.GetSubMesh(1).firstByte);
    ASSERT_TRUE(mesh.SetIndices(a, 3, 0, kPrimitiveTriangles));
    // Submesh 0 now takes 3 * 2 = 6 bytes, and the indices of submesh 1 were moved down to close
    // the gap. Their values must survive the move, as the next check shows.
    EXPECT_EQ(6u, mesh.GetSubMesh(1).firstByte);
    std::vector<uint32_t> out;
    mesh.GetIndices(out, 1);
    EXPECT_EQ(std::vector<uint32_t>(b, b + 6), out);
    // The vertex range comes from the lowest and highest index, 4 and 7, which gives a first
    // vertex of 4 and a count of 4.
    EXPECT_EQ(4u, mesh.GetSubMesh(1).firstVertex);
    EXPECT_EQ(4u, mesh.GetSubMesh(1).vertexCount);
}

TEST_F(MeshTest, IndexErrorsAreReportedAndChangeNothing)
{
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> v = Grid(3);
    mesh.SetVertices(v.data(), 3);
    // With three vertices the highest valid index is 2, so the 3 in `bad` is the first one out of
    // range.
    const uint32_t good[3] = {0, 1, 2}, bad[3] = {0, 1, 3};
    struct Case
    {
        const uint32_t* indices;
        uint32_t count, submesh;
        GfxPrimitiveType topology;
        const char* message;
    };
    // Each case breaks one rule and leaves the others intact, so each message is expected exactly
    // once.
    const Case cases[] = {
        {nullptr, 3, 0, kPrimitiveTriangles, "failed setting triangles. triangles is NULL"},
        {good, 3, 1, kPrimitiveTriangles, "Failed setting triangles. Submesh index is out of bounds."},
        {good, 2, 0, kPrimitiveTriangles, "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {bad, 3, 0, kPrimitiveTriangles, "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 3"},
    };
    // Collision streams baked for the mesh's current shape: a refused list must not drop them.
    mesh.GetCollisionMeshData().SetBakedStreams({1, 2}, {3});
    for (const Case& c : cases)
    {
        EXPECT_FALSE(mesh.SetIndices(c.indices, c.count, c.submesh, c.topology)) << c.message;
        EXPECT_EQ(1, log.Count(c.message)) << c.message;
        // Each refusal must leave the submesh as empty as it was, with no indices stored halfway.
        EXPECT_EQ(0u, mesh.GetSubMesh(0).indexCount);
        EXPECT_EQ(std::vector<uint8_t>({1, 2}), mesh.GetCollisionMeshData().GetBakedStream(true)) << c.message;
        EXPECT_EQ(std::vector<uint8_t>({3}), mesh.GetCollisionMeshData().GetBakedStream(false)) << c.message;
    }
    // Accepted indices change the shape: the streams no longer describe it.
    EXPECT_TRUE(mesh.SetIndices(good, 3, 0, kPrimitiveTriangles));
    EXPECT_TRUE(mesh.GetCollisionMeshData().GetBakedStream(true).empty());
    EXPECT_TRUE(mesh.GetCollisionMeshData().GetBakedStream(false).empty());
}

TEST_F(MeshTest, StripsQuadsAndLinesAsTriangles)
{
    Mesh& mesh = NewMesh();
    std::vector<Vector3f> v = Grid(8);
    mesh.SetVertices(v.data(), v.size());
    mesh.SetSubMeshCount(4);
    // The second triangle of a strip is turned round to keep its facing: 0 1 2 3 gives 0 1 2 and 2
    // 1 3. In the degenerate strip 0 0 1 is dropped, yet it still counts for the alternation, so
    // the next triangle comes out as 1 0 2. The six quad indices form one quad, split into 4 5 6
    // and 4 6 7; the last two are left over and ignored.
    const uint16_t strip[4] = {0, 1, 2, 3}, degenerate[4] = {0, 0, 1, 2}, quad[6] = {4, 5, 6, 7, 1, 2}, lines[2] = {0, 1};
    ASSERT_TRUE(mesh.SetIndices(strip, 4, 0, kPrimitiveTriangleStrip));
    ASSERT_TRUE(mesh.SetIndices(degenerate, 4, 1, kPrimitiveTriangleStrip));
    ASSERT_TRUE(mesh.SetIndices(quad, 6, 2, kPrimitiveQuads));
    ASSERT_TRUE(mesh.SetIndices(lines, 2, 3, kPrimitiveLines));
    std::vector<uint32_t> out;
    mesh.GetTriangles(out);
    const std::vector<uint32_t> expected = {0, 1, 2, 2, 1, 3, 1, 0, 2, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(expected, out);
    // The line submesh adds no triangles and is reported, while the triangles of the other
    // submeshes are still returned.
    EXPECT_EQ(1, log.Count("Failed getting triangles. Submesh topology is lines or points."));
    uint32_t t[3];
    // Triangles are numbered across submeshes: 0 and 1 from the first strip, 2 from the degenerate
    // one, 3 and 4 from the quad. Number 5 therefore does not exist.
    EXPECT_TRUE(mesh.ExtractTriangle(4, t));
    EXPECT_EQ(4u, t[0]);
    EXPECT_FALSE(mesh.ExtractTriangle(5, t));
    mesh.GetIndices(out, 9);
    EXPECT_EQ(1, log.Count("Failed getting indices. Submesh index is out of bounds."));
}

TEST_F(MeshTest, ClearKeepsOrDropsTheLayoutAndSubmeshCountZeroLeavesNone)
{
    for (bool keep : {true, false})
    {
        Mesh& mesh = NewMesh();
        std::vector<Vector3f> v = Grid(3);
        mesh.SetVertices(v.data(), 3);
        mesh.SetNormals(v.data(), 3);
        const AABB bounds = mesh.GetBounds();
        mesh.Clear(keep);
        // Mask 3 is position and normal. Keeping the layout leaves both channels declared with no
        // vertices in them.
        EXPECT_EQ(keep ? 3u : 0u, mesh.GetAvailableChannels());
        EXPECT_EQ(0u, mesh.GetVertexCount());
        // Clearing goes back to one submesh, not to none, and the bounds keep their old value.
        EXPECT_EQ(1u, mesh.GetSubMeshCount());
        EXPECT_EQ(bounds, mesh.GetBounds());
    }
    Mesh& mesh = NewMesh();
    // Zero submeshes is allowed. From then on even an empty index list for submesh 0 is refused,
    // because that submesh does not exist.
    mesh.SetSubMeshCount(0);
    EXPECT_EQ(0u, mesh.GetSubMeshCount());
    const uint16_t none[1] = {0};
    EXPECT_FALSE(mesh.SetIndices(none, 0, 0, kPrimitiveTriangles));
    EXPECT_EQ(1, log.Count("Failed setting triangles. Submesh index is out of bounds."));
}

TEST_F(MeshTest, RecalculateNormalsGivesTheFaceNormalAndZeroForADegenerateTriangle)
{
    Mesh& mesh = NewMesh();
    // The first triangle has edges (1, 0, 0) and (0, 1, 0), whose cross product is (0, 0, 1). The
    // last three points lie on one line, so their cross product is zero and the result must be a
    // zero vector, not NaN from dividing by its length.
    const Vector3f v[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    mesh.SetVertices(v, 6);
    const uint16_t tri[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(mesh.SetIndices(tri, 6, 0, kPrimitiveTriangles));
    mesh.RecalculateNormals();
    StrideIterator<Vector3f> n = mesh.GetVertexData().MakeStrideIterator<Vector3f>(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Vector3f(0, 0, 1), n[i]);
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(Vector3f::zero, n[i]);
}

TEST_F(MeshTest, InstantiatedMeshIsNamedAfterTheSourceAndReusedForItsOwner)
{
    Mesh& source = NewMesh("Rock");
    std::vector<Vector3f> v = Grid(3);
    source.SetVertices(v.data(), 3);
    Mesh& owner = NewMesh("Owner");
    // The source belongs to nobody yet and has its vertices in memory, so the owner receives a
    // copy and the source stays untouched.
    Mesh* instance = Mesh::GetInstantiatedMesh(&source, owner);
    ASSERT_NE(nullptr, instance);
    EXPECT_NE(&source, instance);
    EXPECT_STREQ("Rock Instance", instance->GetName());
    EXPECT_EQ(3u, instance->GetVertexCount());
    // Passing the copy back with the same owner returns it as it is. Without this, repeated calls
    // would pile up copies of copies.
    EXPECT_EQ(instance, Mesh::GetInstantiatedMesh(instance, owner));
}

// A channel view is the channel only when it is stored in the asked format with at least the asked
// dimension; otherwise begin and end are the same empty view and a loop between them reads nothing.
TEST_F(MeshTest, ChannelViewsNeedTheFormatAndTheDimensionTheyAreReadAs)
{
    Mesh& mesh = NewMesh();
    const std::vector<Vector3f> v = Grid(5);
    mesh.SetVertices(v.data(), v.size());
    const std::vector<Vector3f> n(5, Vector3f(0, 0, 1));
    mesh.SetNormals(n.data(), n.size());
    // From here the normals are stored as half floats, so the mesh holds a channel that a float
    // view must refuse.
    meshtest::StoreChannelAsHalfFloats(mesh, kVertexChannelNormal, 3);
    const std::vector<Vector2f> uv(5, Vector2f(0.5f, 0.25f));
    mesh.SetUv(0, uv.data(), uv.size());
    const std::vector<ColorRGBA32> colors(5, ColorRGBA32(1, 2, 3, 4));
    mesh.SetColors(colors.data(), colors.size());
    // Asking for fewer dimensions than stored is fine, as with one of the two texture coordinates;
    // asking for more is not. The tangent channel is absent, so even dimension 0 gives no view.
    struct Case
    {
        int channel;
        VertexChannelFormat format;
        int dimension;
        bool view;
    } const cases[] = {
        {kVertexChannelPosition, kChannelFormatFloat, 3, true},    {kVertexChannelPosition, kChannelFormatFloat, 4, false},
        {kVertexChannelPosition, kChannelFormatFloat16, 3, false}, {kVertexChannelNormal, kChannelFormatFloat, 3, false},
        {kVertexChannelNormal, kChannelFormatFloat16, 3, true},    {kVertexChannelTexCoord0, kChannelFormatFloat, 2, true},
        {kVertexChannelTexCoord0, kChannelFormatFloat, 1, true},   {kVertexChannelTexCoord0, kChannelFormatFloat, 3, false},
        {kVertexChannelColor, kChannelFormatColor, 4, true},       {kVertexChannelColor, kChannelFormatFloat, 4, false},
        {kVertexChannelTangent, kChannelFormatFloat, 4, false},    {kVertexChannelTangent, kChannelFormatFloat, 0, false},
    };
    const VertexData& data = mesh.GetVertexData();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " format " << int(c.format) << " dimension " << c.dimension);
        const StrideIterator<uint8_t> begin = mesh.GetChannelBegin<uint8_t>(c.channel, c.format, c.dimension);
        const StrideIterator<uint8_t> end = mesh.GetChannelEnd<uint8_t>(c.channel, c.format, c.dimension);
        size_t visited = 0;
        // The limit on `visited` ends the loop at six if begin and end never meet, so a wrong end
        // shows up as a failed count instead of an endless loop.
        for (StrideIterator<uint8_t> it = begin; it != end && visited <= 5; ++it)
            ++visited;
        EXPECT_EQ(c.view ? 5u : 0u, visited);
        if (c.view)
        {
            // A granted view is the channel itself: same address and same stride, nothing copied.
            const StrideIterator<uint8_t> all = data.MakeStrideIterator<uint8_t>(c.channel);
            EXPECT_EQ(all.pointer, begin.pointer);
            EXPECT_EQ(all.stride, begin.stride);
        }
        else
        {
            EXPECT_EQ(nullptr, begin.pointer);
            EXPECT_EQ(0u, begin.stride);
            EXPECT_EQ(nullptr, end.pointer);
            EXPECT_EQ(0u, end.stride);
        }
    }
    EXPECT_EQ(Vector3f(1, 0, 0), mesh.GetChannelBegin<Vector3f>(kVertexChannelPosition, kChannelFormatFloat, 3)[1]);
    // The view steps by vertex, so [3] is the fourth vertex and half[2] its third component, z.
    const uint16_t* half = &mesh.GetChannelBegin<uint16_t>(kVertexChannelNormal, kChannelFormatFloat16, 3)[3];
    EXPECT_EQ(1.0f, HalfToFloat(half[2])) << "vertex 3's normal z, kept as a half float";
}

// An unreadable mesh frees its vertices when uploaded and keeps only their count: there is
// nothing to copy, so the owner claims the mesh itself, named after the owner.
TEST_F(MeshTest, AMeshWithoutVerticesInMemoryIsClaimedByTheOwnerNotCopied)
{
    Mesh& source = NewMesh("Rock");
    std::vector<Vector3f> v = Grid(3);
    source.SetVertices(v.data(), 3);
    // Passing true makes the mesh unreadable, which is what lets the upload drop the vertex
    // memory.
    source.UploadMeshData(true);
    ASSERT_EQ(nullptr, source.GetVertexData().GetDataPtr());
    EXPECT_EQ(3u, source.GetVertexCount());
    Mesh& owner = NewMesh("Owner");
    Mesh* instance = Mesh::GetInstantiatedMesh(&source, owner);
    EXPECT_EQ(&source, instance);
    EXPECT_STREQ("Owner", source.GetName());
    // The claim is stored as the owner's instance ID. The second call finds it and returns the
    // same mesh again.
    EXPECT_EQ(owner.GetInstanceID(), source.GetOwner());
    EXPECT_EQ(&source, Mesh::GetInstantiatedMesh(&source, owner));
}

TEST_F(MeshTest, UnsharedRenderingRecordsDeleteSharedBuffersOnlyAtTheLastUser)
{
    Mesh& mesh = NewMesh();
    SharedMeshRenderingData* held = mesh.AcquireSharedMeshRenderingData();
    // The mesh and `held` still share one record here, so the new index buffer is seen by both.
    // The cast is needed because the getter returns a const pointer.
    const_cast<SharedMeshRenderingData*>(mesh.GetRenderingData())->CreateIndexBuffer();
    // Counted after the index buffer exists, so the later checks measure only what happens to it.
    const size_t live = scope.device.GetLiveBufferCount();
    mesh.UnshareMeshRenderingData();
    EXPECT_NE(held, mesh.GetRenderingData());
    // Unsharing gives the mesh a record of its own that refers to the same buffer; the buffer
    // itself is not copied.
    EXPECT_EQ(held->GetIndexBuffer(), mesh.GetRenderingData()->GetIndexBuffer());
    held->Release();  // the old record goes; the buffer stays for the mesh's record
    EXPECT_EQ(live, scope.device.GetLiveBufferCount());
    EXPECT_NE(nullptr, mesh.GetRenderingData()->GetIndexBuffer());
    const_cast<SharedMeshRenderingData*>(mesh.GetRenderingData())->Unload();
    // The mesh's record was the last user, so now exactly one buffer goes.
    EXPECT_EQ(live - 1, scope.device.GetLiveBufferCount());
}

// Bounds gathered four points at a time against one point at a time (std::min and std::max in
// order, as the bounds are defined), compared bit for bit: extremes of +0 and -0 in either order,
// NaN coordinates, a single point, all-negative values, and random clouds with submeshes that
// reach only some vertices.
TEST_F(MeshTest, BoundsAreTheBitsOfGatheringOnePointAtATime)
{
    // The running value is the first argument on purpose. std::min and std::max return it when the
    // two are equal or cannot be ordered, so a NaN coordinate is skipped and of -0 and +0 the
    // first one met stays. Swapping the arguments would change both.
    auto reference = [](const std::vector<Vector3f>& p, const std::vector<std::uint32_t>* indices) {
        Vector3f lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
        bool any = false;
        const size_t n = indices ? indices->size() : p.size();
        for (size_t i = 0; i < n; ++i)
        {
            const Vector3f& q = p[indices ? (*indices)[i] : i];
            lo = Vector3f(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
            hi = Vector3f(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
            any = true;
        }
        // Points made only of NaN still count as points: lo and hi keep their infinities and the
        // centre becomes NaN. Only an empty list gives the zero box.
        return any ? AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f) : AABB::zero;
    };
    // Compared as bytes because == calls -0 and +0 equal and NaN unequal to itself, and these are
    // the cases under test.
    auto same = [](const AABB& a, const AABB& b) {
        return std::memcmp(&a.GetCenter(), &b.GetCenter(), sizeof(Vector3f)) == 0 &&
               std::memcmp(&a.GetExtent(), &b.GetExtent(), sizeof(Vector3f)) == 0;
    };
    const float nan = std::nanf("");
    struct Case
    {
        const char* name;
        std::vector<Vector3f> points;
    };
    std::vector<Case> cases = {
        {"one point", {Vector3f(1, -2, 3)}},
        {"a minus zero first", {Vector3f(-0.0f, 1, 2), Vector3f(0.0f, 3, 4), Vector3f(5, 0.0f, -0.0f), Vector3f(2, -0.0f, 0.0f),
                                Vector3f(0.0f, 2, 0.0f), Vector3f(7, 7, 7)}},
        {"a plus zero first", {Vector3f(0.0f, 1, 2), Vector3f(-0.0f, 3, 4), Vector3f(5, -0.0f, 0.0f), Vector3f(2, 0.0f, -0.0f),
                               Vector3f(-0.0f, 2, -0.0f), Vector3f(7, 7, 7)}},
        {"the first zero not first", {Vector3f(5, -5, 1), Vector3f(-0.0f, 0.0f, 0.0f), Vector3f(7, -7, 2), Vector3f(8, -8, 3),
                                      Vector3f(0.0f, -0.0f, -0.0f), Vector3f(9, -9, 4)}},
        {"all negative up to a zero", {Vector3f(-1, -2, -3), Vector3f(-4, -5, -6), Vector3f(-0.0f, -1, 0.0f), Vector3f(0.0f, -0.0f, -7),
                                       Vector3f(-2, 0.0f, -0.0f)}},
        {"NaN coordinates", {Vector3f(nan, 1, 2), Vector3f(3, nan, 4), Vector3f(5, 6, nan), Vector3f(-1, -1, -1), Vector3f(nan, nan, nan)}},
        {"zeros among NaN", {Vector3f(nan, 1, 2), Vector3f(-0.0f, 3, nan), Vector3f(nan, 4, -0.0f), Vector3f(nan, 5, nan),
                             Vector3f(0.0f, 6, 0.0f), Vector3f(nan, 7, -0.0f)}},
        {"only NaN", {Vector3f(nan, nan, nan), Vector3f(nan, nan, nan)}},
    };
    {
        // The zero and NaN traps again, among enough points that the indices name every vertex
        // several times over.
        Case c{"zeros among NaN, many", {}};
        // Even points have a NaN x. Of the odd ones every second has x = -0 and the rest x = +0,
        // so the first zero met, at index 1, is the negative one, while the backwards submesh
        // meets a positive one first.
        for (int i = 0; i < 40; ++i)
            c.points.push_back(i % 4 == 1 ? Vector3f(-0.0f, float(i), nan) : (i % 4 == 3 ? Vector3f(0.0f, 1, -0.0f) : Vector3f(nan, 2, 0.0f)));
        cases.push_back(c);
    }
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    // 3, 4 and 5 lie around one group of four, 17 leaves one point over and 1000 leaves none.
    for (int size : {3, 4, 5, 17, 1000})
    {
        Case c{"random", {}};
        for (int i = 0; i < size; ++i)
            c.points.push_back(Vector3f(value(engine), value(engine), i % 3 == 0 ? 0.0f : value(engine)));
        cases.push_back(c);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + std::string(" of ") + std::to_string(c.points.size()));
        Mesh& mesh = NewMesh();
        mesh.SetVertices(c.points.data(), c.points.size());
        // Sub-mesh 0 names the points backwards, each twice and one more; sub-mesh 1 every other one.
        std::vector<std::uint32_t> backwards, everyOther;
        // Three indices per point keep the total a multiple of three, as triangles need. Counting
        // down with i-- > 0 ends properly at zero although i is unsigned.
        for (size_t i = c.points.size(); i-- > 0;)
            backwards.insert(backwards.end(), {std::uint32_t(i), std::uint32_t(i), std::uint32_t((i * 7) % c.points.size())});
        // Rounded up, so a single point still gives one triangle. With 4 points the list is 0 2 0
        // 2 0 2 and vertices 1 and 3 are never named. With 5 points the remainder wraps to 0 2 4 1
        // 3 and so on, which reaches them all in another order.
        const size_t half = (c.points.size() + 1) / 2;
        for (size_t i = 0; i < 3 * half; ++i)
            everyOther.push_back(std::uint32_t((2 * i) % c.points.size()));
        mesh.SetSubMeshCount(2, false);
        ASSERT_TRUE(mesh.SetIndices(backwards.data(), std::uint32_t(backwards.size()), 0, kPrimitiveTriangles));
        ASSERT_TRUE(mesh.SetIndices(everyOther.data(), std::uint32_t(everyOther.size()), 1, kPrimitiveTriangles));
        mesh.RecalculateBounds();
        // The mesh bounds cover all vertices, whether an index names them or not. Each submesh box
        // covers only the vertices its own indices name.
        EXPECT_TRUE(same(reference(c.points, nullptr), mesh.GetBounds()));
        EXPECT_TRUE(same(reference(c.points, &backwards), mesh.GetSubMesh(0).localAABB));
        EXPECT_TRUE(same(reference(c.points, &everyOther), mesh.GetSubMesh(1).localAABB));
    }
}

// Positions written over a mesh holding only positions (one block) and over one whose normals
// and texture coordinates share their stream (element by element): each vertex reads back as
// written and the other channels keep their values.
TEST_F(MeshTest, PositionsWrittenAloneOrBesideOtherChannelsReadBackAsWritten)
{
    const std::vector<Vector3f> first = Grid(300);
    std::vector<Vector3f> second = first;
    // The new x always ends in .25 or a similar fraction of 3y + 0.25 and the old one was whole,
    // so no vertex can pass by keeping its old position.
    for (Vector3f& p : second)
        p = Vector3f(p.y * 3.0f + 0.25f, -p.x, p.x + p.y);
    std::vector<Vector3f> normals(first.size(), Vector3f(0.0f, 1.0f, 0.0f));
    std::vector<Vector2f> uvs;
    // The u coordinate is the vertex number, so a write that slips into a neighbouring vertex is
    // noticed.
    for (size_t i = 0; i < first.size(); ++i)
        uvs.push_back(Vector2f(float(i), 0.5f));
    for (const bool withOtherChannels : {false, true})
    {
        Mesh& mesh = NewMesh();
        mesh.SetVertices(first.data(), first.size());
        if (withOtherChannels)
        {
            mesh.SetNormals(normals.data(), normals.size());
            mesh.SetUv(0, uvs.data(), uvs.size());
        }
        // The count is unchanged, so the positions are replaced inside the existing layout and the
        // other channels must come through untouched.
        mesh.SetVertices(second.data(), second.size());
        const VertexData& data = mesh.GetVertexData();
        const StrideIterator<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
        ASSERT_FALSE(positions.IsNull());
        // Positions alone are packed at 12 bytes; beside other channels the stride is larger. This
        // makes sure that the two runs really meet the two layouts.
        EXPECT_EQ(withOtherChannels, positions.stride != sizeof(Vector3f));
        for (size_t i = 0; i < second.size(); ++i)
            ASSERT_EQ(0, std::memcmp(&positions[i], &second[i], sizeof(Vector3f))) << i << (withOtherChannels ? " beside" : " alone");
        if (withOtherChannels)
        {
            const StrideIterator<Vector3f> n = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
            const StrideIterator<Vector2f> t = data.MakeStrideIterator<Vector2f>(kVertexChannelTexCoord0);
            for (size_t i = 0; i < second.size(); ++i)
            {
                ASSERT_EQ(0, std::memcmp(&n[i], &normals[i], sizeof(Vector3f))) << i;
                ASSERT_EQ(0, std::memcmp(&t[i], &uvs[i], sizeof(Vector2f))) << i;
            }
        }
    }
}

// Normals and tangents turn with the mesh whatever format they are stored in: float, half float
// or signed bytes keep their format and hold the turned directions; a tangent keeps its w.
TEST_F(MeshTest, ACopyTransformedTurnsNormalsAndTangentsInEveryStoredFormat)
{
    // The tolerance follows the precision of the format. For signed bytes it is one step, 1 / 127.
    struct Case
    {
        VertexChannelFormat format;
        float tolerance;
    } cases[] = {{kChannelFormatFloat, 1e-6f}, {kChannelFormatFloat16, 1e-3f}, {kChannelFormatByte, 1.0f / 127}};
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    const Vector3f normals[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const Vector4f tangents[3] = {Vector4f(0, 1, 0, 1), Vector4f(1, 0, 0, -1), Vector4f(0, 0, 1, 1)};
    // A quarter turn about z: x goes to y, y to -x.
    const Vector3f turnedNormals[3] = {Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1)};
    const Vector4f turnedTangents[3] = {Vector4f(-1, 0, 0, 1), Vector4f(0, 1, 0, -1), Vector4f(0, 0, 1, 1)};
    Matrix4x4f turn;
    turn.SetIdentity();
    // The arguments of Get are row and column. The rows (0, -1, 0) and (1, 0, 0) take (1, 0, 0) to
    // (0, 1, 0) and (0, 1, 0) to (-1, 0, 0), as the expected arrays say.
    turn.Get(0, 0) = 0;
    turn.Get(0, 1) = -1;
    turn.Get(1, 0) = 1;
    turn.Get(1, 1) = 0;
    // Reads one stored component back as a float. Bytes are taken as signed and divided by 127, so
    // -127 reads as -1.
    auto component = [](const uint8_t* p, VertexChannelFormat format) {
        if (format == kChannelFormatFloat)
        {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        if (format == kChannelFormatFloat16)
        {
            uint16_t h;
            std::memcpy(&h, p, 2);
            return HalfToFloat(h);
        }
        return float(int8_t(*p)) / 127.0f;
    };
    // The reverse of `component`: a byte is rounded to the nearest step, so 1 becomes 127 and -1
    // becomes -127.
    auto store = [](float x, uint8_t* p, VertexChannelFormat format) {
        if (format == kChannelFormatFloat)
            std::memcpy(p, &x, 4);
        else if (format == kChannelFormatFloat16)
        {
            const uint16_t h = FloatToHalf(x);
            std::memcpy(p, &h, 2);
        }
        else
            *p = uint8_t(int8_t(std::lround(x * 127.0f)));
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.format));
        Mesh& source = NewMesh("Source");
        source.SetVertices(positions, 3);
        source.SetNormals(normals, 3);
        source.SetTangents(tangents, 3);
        // The channels are first set as floats and then given the format under test. Their
        // contents are written again by hand below, so the test does not depend on how this call
        // treats old values.
        source.CreateCustomFormatChannel(kVertexChannelNormal, c.format, 3);
        source.CreateCustomFormatChannel(kVertexChannelTangent, c.format, 4);
        const int size = GetChannelFormatSize(c.format);
        // Fetched after both format changes, so the iterators see the final offsets and stride.
        VertexData& written = source.GetVertexDataForWrite();
        StrideIterator<uint8_t> n = written.MakeStrideIterator<uint8_t>(kVertexChannelNormal);
        StrideIterator<uint8_t> t = written.MakeStrideIterator<uint8_t>(kVertexChannelTangent);
        ASSERT_FALSE(n.IsNull());
        ASSERT_FALSE(t.IsNull());
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k)
            {
                // A normal has only three components. A fourth write would read past the vector
                // and land on bytes behind the channel.
                if (k < 3)
                    store(normals[i][k], &n[i] + k * size, c.format);
                store(tangents[i][k], &t[i] + k * size, c.format);
            }

        Mesh& copy = NewMesh("Copy");
        copy.CopyTransformed(source, turn);
        const VertexData& out = copy.GetVertexData();
        // Asserted before any component is read, because the bytes are decoded using the source's
        // format.
        ASSERT_EQ(c.format, out.GetChannel(kVertexChannelNormal).format);
        ASSERT_EQ(c.format, out.GetChannel(kVertexChannelTangent).format);
        StrideIterator<uint8_t> on = out.MakeStrideIterator<uint8_t>(kVertexChannelNormal);
        StrideIterator<uint8_t> ot = out.MakeStrideIterator<uint8_t>(kVertexChannelTangent);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k)
            {
                if (k < 3)
                    EXPECT_NEAR(turnedNormals[i][k], component(&on[i] + k * size, c.format), c.tolerance) << i << " " << k;
                // For k = 3 this compares w, which the turn must leave at 1, -1 and 1.
                EXPECT_NEAR(turnedTangents[i][k], component(&ot[i] + k * size, c.format), c.tolerance) << i << " " << k;
            }
    }
}
