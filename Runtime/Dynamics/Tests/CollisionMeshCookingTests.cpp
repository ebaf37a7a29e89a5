/*
 * Exercises the cooking of physics collision meshes from engine meshes, together with the byte
 * stream class that the baking tests sit beside. The fixture builds small meshes in code, passes
 * them to the cooker, and compares triangles, remap tables, reference counts and logged errors
 * with hand-worked values. Cooked meshes that a test owns go through Keep, which queues them for
 * release in TearDown; those shared through a Mesh stay with that Mesh and must not be queued.
 * Most geometry comes from one flat strip, which cooks as triangles but cannot form a convex hull,
 * so it also supplies the failing convex case.
 */
#include "External/PhysicsSDK/CollisionMesh.h"
#include "Runtime/Dynamics/CollisionMeshCooking.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/Tests/PhysicsSceneTestSupport.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Logging/ScopedLogCapture.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
using PhysicsSDK::CollisionMesh;

// First checks the capacity arithmetic on its own, since sizes near 4 GB can't sensibly be
// allocated, then runs real writes and reads through a stream.
TEST(MemoryStream, GrowsInStepsAndRefusesWritesPastFourGigabytes)
{
    struct Case
    {
        const char* name;
        uint32_t capacity, position, count;
        bool fits;
        // Compared only when fits is true; the refused rows hold 0 as a filler.
        uint32_t capacityAfter;
    };
    // Position plus count decides whether a write fits: 0xFFFFFFF0 + 15 is the last 32-bit value
    // and passes, + 16 does not. Ending exactly at the capacity already grows the buffer, as 4000
    // + 96 = 4096 gives 8192. Doubling must not be done in plain 32-bit arithmetic: 2 * 0x80000000
    // would wrap to 0, while the expected result is the cap 0xFFFFFFFF.
    const Case cases[] = {
        {"room left", 8192, 100, 10, true, 8192},
        {"small write grows by 4096", 4096, 4000, 96, true, 8192},
        {"large write grows by twice itself", 0, 0, 5000, true, 10000},
        {"growth capped at the 32-bit end", 0xF0000000u, 0xE0000000u, 0x10000001u, true, 0xFFFFFFFFu},
        {"a write ending on the last byte", 0xFFFFFFFFu, 0xFFFFFFF0u, 15, true, 0xFFFFFFFFu},
        {"a write past 4 GB", 0xFFFFFFFFu, 0xFFFFFFF0u, 16, false, 0},
        {"twice a huge write wraps in 32 bits", 0, 0x10, 0x80000000u, true, 0xFFFFFFFFu},
        {"a huge write past the end", 0x80000000u, 0x80000000u, 0x80000000u, false, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t grown = 0;
        ASSERT_EQ(MemoryStream::CapacityForWrite(c.capacity, c.position, c.count, grown), c.fits) << c.name;
        if (c.fits)
            EXPECT_EQ(grown, c.capacityAfter) << c.name;
    }

    MemoryStream stream(nullptr, 0);
    std::vector<uint8_t> bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 31);
    EXPECT_EQ(stream.write(bytes.data(), 3000), 3000u);
    // 3000 bytes grow the empty stream by 4096, not by 6000, so doubling is kept for larger
    // writes; taking the greater of 4096 and twice the count would fail here.
    EXPECT_EQ(stream.GetCapacity(), 4096u);
    EXPECT_EQ(stream.write(bytes.data() + 3000, 7000), 7000u);
    // The second write ends at 10000, beyond 4096, so twice its 7000 bytes is added to the old
    // capacity, giving 18096.
    EXPECT_EQ(stream.GetCapacity(), 4096u + 14000u);
    std::vector<uint8_t> back(10000);
    // No rewind is needed between writing and reading: the read starts at the first byte although
    // 10000 bytes were just written.
    EXPECT_EQ(stream.read(back.data(), 10000), 10000u);
    EXPECT_EQ(back, bytes);

    uint8_t outside[4] = {1, 2, 3, 4};
    MemoryStream reader(outside, 4);
    uint8_t got[8] = {};
    EXPECT_EQ(reader.read(got, 8), 4u) << "reads stop at the end of the caller's buffer";
    EXPECT_EQ(std::memcmp(got, outside, 4), 0);
}

class CollisionMeshCooking : public PhysicsSceneTest
{
protected:
    // Releases the cooked meshes before the base fixture tears down, so they are let go while its
    // setup still stands.
    void TearDown() override
    {
        for (CollisionMesh* m : m_Meshes)
            m->release();
        PhysicsSceneTest::TearDown();
    }
    // The name set here is what the error tests look for in the log. All indices go into submesh
    // 0.
    Mesh& NewMesh(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices,
                  GfxPrimitiveType topology = kPrimitiveTriangles)
    {
        Mesh& mesh = *CreateObjectFromCode<Mesh>();
        mesh.SetName("Probe");
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, topology);
        return mesh;
    }
    // Takes over one reference, so pass a mesh once for each reference owned. Null is handed back
    // without being queued, which lets a caller wrap a cooking call directly and assert on the
    // result afterwards.
    CollisionMesh* Keep(CollisionMesh* mesh)
    {
        if (mesh)
            m_Meshes.push_back(mesh);
        return mesh;
    }
    // Resolves indices to positions, so meshes whose vertices were welded or reordered differently
    // can still be compared.
    static std::vector<std::array<Vector3f, 3>> Triangles(const CollisionMesh& mesh)
    {
        std::vector<std::array<Vector3f, 3>> out;
        for (uint32_t t = 0; t < mesh.getNbTriangles(); ++t)
        {
            std::array<Vector3f, 3> tri;
            for (int k = 0; k < 3; ++k)
            {
                const PhysicsSDK::Vec3& v = mesh.getVertices()[mesh.getTriangles()[3 * t + k]];
                tri[k] = Vector3f(v.x, v.y, v.z);
            }
            out.push_back(tri);
        }
        return out;
    }
    // One owned reference per entry, dropped in TearDown.
    std::vector<CollisionMesh*> m_Meshes;
};

// A quad strip of 2 × 3 cells: 4 columns of 2 vertices.
const std::vector<Vector3f> kStripPositions = {
    {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}, {3, 0, 0}, {3, 0, 1},
};

TEST_F(CollisionMeshCooking, StripsGiveTheTrianglesOfTheEquivalentList)
{
    // Ten indices give eight windows. The repeated 3 and 4 make four of them degenerate: (2,3,3),
    // (3,3,4), (3,4,4) and (4,4,5). Every odd window is wound the other way, so (1,2,3) matches
    // 2,1,3 in the list. The join leaves (4,5,6) on even window 6, which keeps its winding.
    Mesh& strip = NewMesh(kStripPositions, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}, kPrimitiveTriangleStrip);
    Mesh& list = NewMesh(kStripPositions, {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7});
    CollisionMesh* fromStrip = Keep(CreatePxMeshFromDerudMesh(strip, false, Matrix4x4f::identity, 0));
    CollisionMesh* fromList = Keep(CreatePxMeshFromDerudMesh(list, false, Matrix4x4f::identity, 0));
    ASSERT_TRUE(fromStrip && fromList);
    EXPECT_EQ(fromStrip->getNbTriangles(), 4u) << "degenerate triangles dropped";
    // Same triangles with the same winding, whichever vertex each starts at.
    auto canonical = [](const CollisionMesh& m) {
        std::vector<std::array<float, 9>> out;
        for (const auto& t : Triangles(m))
        {
            // Holds the three rotations of a triangle: 0,1,2 also appears as 1,2,0 and 2,0,1, but
            // never as 0,2,1. Taking the smallest removes the choice of starting vertex while a
            // reversed winding still compares as different.
            std::array<std::array<float, 9>, 3> turns;
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    for (int c = 0; c < 3; ++c)
                        turns[r][3 * k + c] = t[(k + r) % 3][c];
            out.push_back(*std::min_element(turns.begin(), turns.end()));
        }
        // Sorting makes the comparison independent of the order in which cooking stores triangles.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(canonical(*fromStrip), canonical(*fromList));
}

TEST_F(CollisionMeshCooking, OnlyBitIdenticalPositionsWeld)
{
    const float nextUp = std::nextafter(1.0f, 2.0f);
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {nextUp, 0, 1}, {0, 0, 1}}, {0, 2, 1, 3, 5, 4});
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> triangles, remap;
    ASSERT_TRUE(ExtractDataFromMesh(mesh, positions, triangles, remap));
    // Vertex 3 repeats vertex 1 and vertex 5 repeats vertex 2, so six positions become four.
    EXPECT_EQ(positions.size(), 4u);
    // The remap has one entry per source vertex, not per welded one.
    ASSERT_EQ(remap.size(), 6u);
    EXPECT_EQ(remap[3], remap[1]);
    EXPECT_EQ(remap[5], remap[2]);
    EXPECT_NE(remap[4], remap[1]) << "a position one bit apart stays its own";
}

TEST_F(CollisionMeshCooking, UnusableMeshesLogTheirErrorWithTheMeshsName)
{
    struct Case
    {
        const char* name;
        GfxPrimitiveType topology;
        const char* message;
        // True only for quads, the one topology for which the import setting advice applies.
        bool hint;
    };
    const Case cases[] = {
        {"quads", kPrimitiveQuads, "Submesh 0 uses unsupported primitive type \"Quads\". Please use either \"TriangleStrip\" or \"Triangles\".", true},
        {"lines", kPrimitiveLines, "unsupported primitive type \"Lines\"", false},
        {"points", kPrimitivePoints, "unsupported primitive type \"Points\"", false},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = NewMesh(kStripPositions, {0, 1, 2, 3, 4, 5, 6, 7}, c.topology);
        // Opened after the mesh is built and anew for each case, so the counts cover just the
        // cooking call.
        ScopedLogCapture capture;
        EXPECT_EQ(CreatePxMeshFromDerudMesh(mesh, false, Matrix4x4f::identity, 0), nullptr) << c.name;
        EXPECT_EQ(capture.Count("Failed to extract collision data: "), 1) << c.name;
        EXPECT_TRUE(capture.Contains(c.message)) << c.name;
        EXPECT_EQ(capture.Contains("Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings."), c.hint) << c.name;
        EXPECT_TRUE(capture.Contains("Mesh name \"Probe\"")) << c.name;
    }
    Mesh& hidden = NewMesh(kStripPositions, {0, 1, 2});
    hidden.SetIsReadable(false);
    // Spans both the unreadable and the empty mesh: one line in total at the end shows that the
    // second added none.
    ScopedLogCapture capture;
    EXPECT_EQ(CreatePxMeshFromDerudMesh(hidden, true, Matrix4x4f::identity, 0), nullptr);
    EXPECT_TRUE(capture.Contains("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible."));
    Mesh& empty = *CreateObjectFromCode<Mesh>();
    EXPECT_EQ(CreatePxMeshFromDerudMesh(empty, false, Matrix4x4f::identity, 0), nullptr);
    EXPECT_EQ(capture.GetLines().size(), 1u) << "a mesh without vertices is silent";
}

TEST_F(CollisionMeshCooking, EveryCookingErrorEndsWithTheMeshsAssetPathAndName)
{
    // A mesh made in code has no hierarchy path: the detail starts at its asset path.
    Mesh& hidden = NewMesh(kStripPositions, {0, 1, 2});
    EXPECT_EQ(GetMeshLocationDetail(hidden), "Mesh asset path \"\" Mesh name \"Probe\"");
    EXPECT_EQ(GetMeshAssetPathDescriptive(nullptr), "");
    hidden.SetIsReadable(false);
    ScopedLogCapture capture;
    EXPECT_EQ(CreatePxMeshFromDerudMesh(hidden, true, Matrix4x4f::identity, 0), nullptr);
    const std::vector<std::string> lines = capture.GetLines();
    ASSERT_EQ(lines.size(), 1u) << capture.Text();
    EXPECT_NE(lines[0].find("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. "
                            "Mesh asset path \"\" Mesh name \"Probe\""),
              std::string::npos)
        << lines[0];
}

TEST_F(CollisionMeshCooking, BakedStreamsCreateWhatDirectCookingCreates)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    // The second of the five triangles, 2,1,2, is degenerate. Four survive, and their remap
    // entries are 0, 2, 3 and 4, the positions in the source list.
    Mesh& mesh = NewMesh(kStripPositions, {0, 1, 2, 2, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7});
    for (bool convex : {false, true})
    {
        std::vector<uint8_t> baked;
        // Baking reports failure for the convex pass, which then has no stream to load and ends
        // there.
        ASSERT_EQ(physics->BakeNxMeshStreamFromDerudMesh(&mesh, convex, true, baked), !convex) << "the strip is flat";
        if (convex)
            continue;
        CollisionMesh* direct = Keep(CreatePxMeshFromDerudMesh(mesh, convex, Matrix4x4f::identity, 0));
        CollisionMesh* loaded = Keep(reinterpret_cast<CollisionMesh*>(
            physics->CreateNxMeshFromNxStream(convex, baked.data(), baked.size())));
        ASSERT_TRUE(direct && loaded);
        ASSERT_EQ(loaded->getNbTriangles(), direct->getNbTriangles());
        EXPECT_EQ(Triangles(*loaded).size(), 4u);
        for (uint32_t t = 0; t < direct->getNbTriangles(); ++t)
            EXPECT_EQ(loaded->getTrianglesRemap()[t], direct->getTrianglesRemap()[t]);
        EXPECT_EQ(loaded->getTrianglesRemap()[1], 2u) << "face ids skip the degenerate triangle";

        ScopedLogCapture capture;
        std::vector<uint8_t> cut(baked.begin(), baked.begin() + baked.size() / 2);
        EXPECT_EQ(physics->CreateNxMeshFromNxStream(convex, cut.data(), cut.size()), nullptr);
        // Only the triangle pass gets here, so this asks for a hull from a triangle mesh stream.
        EXPECT_EQ(physics->CreateNxMeshFromNxStream(!convex, baked.data(), baked.size()), nullptr);
        EXPECT_EQ(physics->CreateNxMeshFromNxStream(convex, nullptr, 0), nullptr);
        // Three calls return null but two messages are expected, so not every refusal is logged.
        EXPECT_EQ(capture.Count("Physics::create"), 2);
    }
    // A stream handed out through the module goes back through it; the address sanitizer's
    // leak check sees one that is not freed.
    physics->DeleteMemoryStream(nullptr);
    physics->DeleteMemoryStream(reinterpret_cast<PhysicsModuleStream*>(new MemoryStream(nullptr, 64)));
}

TEST_F(CollisionMeshCooking, MirroredScalesFlipTheNormalsAndConvexHullsCook)
{
    std::vector<Vector3f> cube;
    // Bits 0, 1 and 2 of i choose the sign of x, y and z; i = 5 gives (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        cube.push_back(Vector3f(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    Mesh& box = NewMesh(cube, {0, 1, 2, 4, 5, 6, 0, 4, 1, 2, 6, 3});
    CollisionMesh* hull = Keep(CreatePxMeshFromDerudMesh(box, true, Matrix4x4f::identity, 0));
    ASSERT_NE(hull, nullptr);
    // No triangle uses vertex 7, yet the hull has all eight corners: it is built from the
    // positions, not from the indexed surface.
    EXPECT_EQ(hull->getNbVertices(), 8u);

    Mesh& floor = NewMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}); // faces up
    Matrix4x4f mirror = Matrix4x4f::identity;
    mirror.Get(0, 0) = -1;
    CollisionMesh* plain = Keep(CreatePxMeshFromDerudMesh(floor, false, Matrix4x4f::identity, 0));
    // Negating x alone would turn the normal's y from 1 to -1; the reversed winding brings it back
    // to 1.
    CollisionMesh* flipped = Keep(CreatePxMeshFromDerudMesh(floor, false, mirror, kTransformTypeNonUniformScale | kTransformTypeOddNegativeScale));
    ASSERT_TRUE(plain && flipped);
    auto normalY = [](const CollisionMesh& m) {
        const auto t = Triangles(m)[0];
        return Cross(t[1] - t[0], t[2] - t[0]).y;
    };
    EXPECT_GT(normalY(*plain), 0);
    EXPECT_GT(normalY(*flipped), 0) << "mirrored positions with flipped winding still face up";
    // Needed beside the normal check, which would also pass if the mirror were ignored altogether.
    EXPECT_EQ(flipped->getMin().x, -1.0f) << "the positions are mirrored";
}

} // namespace

namespace
{
TEST_F(CollisionMeshCooking, TheMeshKeepsItsSharedMeshesFromBakedStreamsOrFirstUse)
{
    Mesh& mesh = NewMesh(kStripPositions, {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7});
    std::vector<uint8_t> baked;
    BakePxMeshStreamFromDerudMesh(mesh, false, false, baked);
    ASSERT_FALSE(baked.empty());

    Mesh& loaded = NewMesh(kStripPositions, {0, 1, 2});
    CollisionMeshData& data = loaded.GetCollisionMeshData();
    {
        ScopedLogCapture capture;
        std::vector<uint8_t> damaged = baked;
        // Inverting the first byte guarantees that it differs from the baked one.
        damaged[0] ^= 0xFF;
        data.LoadBaked(false, damaged);
        // PeekShared only looks: it returns null here even though this mesh could be cooked.
        EXPECT_EQ(data.PeekShared(false), nullptr) << "a damaged stream gives no mesh";
        EXPECT_EQ(capture.Count("Physics::createTriangleMesh"), 1);
    }
    data.LoadBaked(false, baked);
    auto* shared = reinterpret_cast<CollisionMesh*>(data.PeekShared(false));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getNbTriangles(), 4u) << "the baked mesh, not the one triangle of this mesh";
    EXPECT_EQ(loaded.GetSharedPxMesh(), data.PeekShared(false)) << "kept, not cooked again";
    // This extra reference keeps the mesh alive past the destruction of its owner, so that its
    // count can still be read below.
    shared->acquireReference();

    EXPECT_FALSE(mesh.GetCollisionMeshData().HasVertexDataChanged());
    mesh.SetVertices(kStripPositions.data(), kStripPositions.size());
    EXPECT_FALSE(mesh.GetCollisionMeshData().HasVertexDataChanged()) << "nothing shared yet";
    auto* cooked = reinterpret_cast<CollisionMesh*>(mesh.GetSharedPxConvexMesh());
    EXPECT_EQ(cooked, nullptr) << "a flat mesh has no hull, and is tried again";
    ASSERT_NE(mesh.GetSharedPxMesh(), nullptr);
    mesh.SetVertices(kStripPositions.data(), kStripPositions.size());
    // The positions written are the same as before; setting them is enough to count as a change
    // once a mesh is shared.
    EXPECT_TRUE(mesh.GetCollisionMeshData().HasVertexDataChanged());

    DestroySingleObject(&loaded);
    EXPECT_EQ(shared->getReferenceCount(), 1u) << "the mesh released its shared mesh";
    shared->release();
}
} // namespace
