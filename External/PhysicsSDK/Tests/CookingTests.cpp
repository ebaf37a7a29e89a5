/*
 * Cooks point clouds and indexed triangles into meshes and checks the result: counts, the way back
 * to the caller's triangle numbers, references held by shapes, and how rays and falling bodies
 * meet it. A triangle mesh goes through a byte stream, written by cooking and read by
 * createTriangleMesh, and the last tests break each half in turn, first with a stream that stops
 * taking bytes, then with damaged bytes. Tests that simulate call makeScene before they add
 * actors.
 */
#include "External/PhysicsSDK/Tests/CookingTestSupport.h"

#include "External/PhysicsSDK/CookedMeshStream.h"

#include <cmath>
#include <cstring>
#include <random>

namespace PhysicsSDKTest {
namespace {

TEST_F(PhysicsSDKCooking, ACubesHullKeepsItsCornersAndABoxOfItRestsOnTheFloor)
{
    std::vector<Vec3> points = CubeCorners(0.5f);
    points.push_back(Vec3(0.1f, 0.2f, 0.0f)); // inside: not a hull vertex
    ConvexMesh* mesh = convex(points);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 8u);
    // A closed hull of triangles over V vertices has 2V - 4 of them: 2 * 8 - 4 = 12, two for each
    // side of the cube.
    EXPECT_EQ(mesh->getNbTriangles(), 12u);

    makeScene();
    // The floor box reaches from y = -1 to 0, so the cube of half size 0.5 dropped from y = 3
    // comes to rest with its centre at 0.5.
    addStaticBox(Vec3(0, -0.5f, 0), Vec3(10, 0.5f, 10));
    RigidDynamic& body = addBody(ConvexMeshGeometry(mesh), Vec3(0, 3, 0));
    EXPECT_NEAR(body.getMass(), 1.0f, 1e-5f);
    EXPECT_NEAR(body.getMassSpaceInertiaTensor().x, 1.0f / 6.0f, 1e-4f) << "a unit cube's inertia";
    step(300);
    EXPECT_NEAR(body.getGlobalPose().p.y, 0.5f, 0.05f);
}

TEST_F(PhysicsSDKCooking, HullsKeepAtMostTheVertexLimit)
{
    std::vector<Vec3> sphere;
    std::mt19937 random(7);
    std::normal_distribution<float> n;
    // Normalised Gaussian triples spread evenly over the unit sphere. Nearly each point is then a
    // hull corner of its own, so the limit really has to cut vertices away; a cloud of mostly
    // inner points could stay under it unaided.
    for (int i = 0; i < 2000; ++i)
        sphere.push_back(Vec3(n(random), n(random), n(random)).getNormalized());
    for (uint16_t limit : {uint16_t(256), uint16_t(16), uint16_t(4)})
    {
        ConvexMesh* mesh = convex(sphere, limit);
        ASSERT_NE(mesh, nullptr) << limit << (errors.messages.empty() ? "" : errors.messages.back());
        EXPECT_LE(mesh->getNbVertices(), limit);
        EXPECT_GE(mesh->getNbVertices(), 4u);
    }
    EXPECT_EQ(convex({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0)}), nullptr) << "flat points";
    EXPECT_EQ(convex(CubeCorners(1), 300), nullptr) << "limit above 256";
}

TEST_F(PhysicsSDKCooking, TriangleMeshesDropDegenerateTrianglesAndRemapFaces)
{
    TriangleMesh* mesh = floorMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNbTriangles(), 2u);
    // The remap goes from cooked index to description index. Triangles 0 and 2 of the description
    // remain, so number 1 was the degenerate one.
    EXPECT_EQ(mesh->getTrianglesRemap()[0], 0u);
    EXPECT_EQ(mesh->getTrianglesRemap()[1], 2u);

    RaycastHit hit;
    ASSERT_EQ(GeometryQuery::raycast(Vec3(-5, 3, 5), Vec3(0, -1, 0), TriangleMeshGeometry(mesh), Transform(), 10,
                                     HitFlag::eDEFAULT, 1, &hit), 1u);
    EXPECT_NEAR(hit.distance, 3, 1e-5f);
    EXPECT_EQ(hit.faceIndex, 2u) << "the face's number in the description";
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    EXPECT_EQ(GeometryQuery::raycast(Vec3(-5, -3, 5), Vec3(0, 1, 0), TriangleMeshGeometry(mesh), Transform(), 10,
                                     HitFlag::eDEFAULT, 1, &hit), 0u) << "back faces";

    // Triangles are hit from their front alone, so the upward ray misses the mesh above; with the
    // normals flipped the same ray hits.
    TriangleMesh* flipped = floorMesh(MeshFlag::eFLIPNORMALS);
    EXPECT_EQ(GeometryQuery::raycast(Vec3(-5, -3, 5), Vec3(0, 1, 0), TriangleMeshGeometry(flipped), Transform(), 10,
                                     HitFlag::eDEFAULT, 1, &hit), 1u) << "flipped normals face down";
    // Scaled 2 along x: the floor reaches x = 15.
    EXPECT_EQ(GeometryQuery::raycast(Vec3(15, 3, 0), Vec3(0, -1, 0), TriangleMeshGeometry(mesh, MeshScale(Vec3(2, 1, 1))),
                                     Transform(), 10, HitFlag::eDEFAULT, 1, &hit), 1u);
    // The scale applies before the pose. The floor spans -10 to 10, so the lowest x is -10 * 2 + 1
    // = -19 and the highest z is 10 * 3 = 30.
    const Bounds3 b = GeometryQuery::getWorldBounds(TriangleMeshGeometry(mesh, MeshScale(Vec3(2, 1, 3))), Transform(Vec3(1, 0, 0)), 1);
    EXPECT_NEAR(b.minimum.x, -19, 1e-4f);
    EXPECT_NEAR(b.maximum.z, 30, 1e-4f);

    EXPECT_EQ(triangles({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {0, 1, 3}), nullptr) << "index beyond the points";
    EXPECT_EQ(triangles({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)}, {0, 1, 2}), nullptr) << "no area";
    EXPECT_EQ(triangles({Vec3(0, 0, 0), Vec3(NAN, 0, 0), Vec3(0, 1, 0)}, {0, 1, 2}), nullptr) << "not finite";
}

TEST_F(PhysicsSDKCooking, ABoxRestsOnAStaticTriangleMeshFloor)
{
    TriangleMesh* mesh = floorMesh();
    ASSERT_NE(mesh, nullptr);
    makeScene();
    RigidStatic* ground = physics->createRigidStatic(Transform());
    ASSERT_NE(ground->createShape(TriangleMeshGeometry(mesh), *material), nullptr);
    scene->addActor(*ground);
    actors.push_back(ground);
    RigidDynamic& box = addBody(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), Vec3(2, 3, 2));
    step(300);
    EXPECT_NEAR(box.getGlobalPose().p.y, 0.5f, 0.06f);
}

TEST_F(PhysicsSDKCooking, ShapesHoldTheirMeshUntilTheyLetGoOfIt)
{
    ConvexMesh* first = convex(CubeCorners(0.5f));
    ConvexMesh* second = convex(CubeCorners(1.0f));
    ASSERT_TRUE(first && second);
    makeScene();
    RigidDynamic& body = addBody(ConvexMeshGeometry(first), Vec3(0, 3, 0));
    // One reference belongs to the creator and one to the shape. setGeometry below moves the
    // shape's reference from first to second, which leaves counts of 1 and 2.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    Shape* shape = nullptr;
    body.getShapes(&shape, 1);
    shape->setGeometry(ConvexMeshGeometry(second, MeshScale(Vec3(2, 2, 2))));
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the replaced mesh is let go";
    EXPECT_EQ(second->getReferenceCount(), 2u);
    ConvexMeshGeometry g;
    ASSERT_TRUE(shape->getConvexMeshGeometry(g));
    EXPECT_EQ(g.convexMesh, second);
    EXPECT_EQ(g.scale.scale, Vec3(2, 2, 2));
    TriangleMeshGeometry t;
    EXPECT_FALSE(shape->getTriangleMeshGeometry(t));
    EXPECT_EQ(body.createShape(ConvexMeshGeometry(nullptr), *material), nullptr) << "no mesh";
    EXPECT_EQ(body.createShape(ConvexMeshGeometry(first, MeshScale(Vec3(1, 0, 1))), *material), nullptr) << "zero scale";
}

TEST_F(PhysicsSDKCooking, CookingFailsWhenTheStreamRefusesBytes)
{
    ByteStream s;
    // Positions start at byte 20 and take 12 bytes each, as the offsets in the next test show, so
    // 40 bytes run out among the four positions, which end at byte 68.
    s.limit = 40;
    EXPECT_FALSE(cook({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0)}, {0, 1, 2, 1, 3, 2}, 0, s));
    EXPECT_GT(errors.count(), 0u);
}

// Every damaged stream gives null and an error, never a crash or a mesh that reads out of range.
TEST_F(PhysicsSDKCooking, DamagedStreamsGiveNullAndAnError)
{
    ByteStream good;
    ASSERT_TRUE(cook({Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1)}, {0, 2, 1, 0, 3, 2}, 0, good));
    auto load = [&](std::vector<uint8_t> bytes) {
        ByteStream s;
        s.bytes = std::move(bytes);
        TriangleMesh* m = physics->createTriangleMesh(s);
        if (m)
            meshes.push_back(m);
        return m;
    };
    ASSERT_NE(load(good.bytes), nullptr);
    {
        ByteStream s;
        s.bytes = good.bytes;
        EXPECT_EQ(physics->createConvexMesh(s), nullptr) << "kind";
    }
    for (size_t n = 0; n < good.bytes.size(); ++n)
        EXPECT_EQ(load(std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + n)), nullptr) << "cut at " << n;
    struct Patch
    {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    // The offsets follow the stream's layout and must change with it: vertex count at 12, triangle
    // count at 16, positions from 20, indices after four positions at 68. With four vertices,
    // 0x00090000 is out of range both as one 32-bit index and as a 16-bit pair holding a 9.
    // 0x7FC00000 is a float NaN.
    const Patch patches[] = {
        {"magic", 0, 0x12345678u}, {"version", 4, 2}, {"vertex count past the data", 12, 1000},
        {"triangle count past the data", 16, 1000}, {"huge count", 16, 0xFFFFFFFFu},
        {"index beyond the vertices", 20 + 48, 0x00090000u}, {"non-finite position", 20, 0x7FC00000u},
    };
    const size_t before = errors.count();
    for (const Patch& p : patches)
    {
        std::vector<uint8_t> bytes = good.bytes;
        std::memcpy(bytes.data() + p.offset, &p.value, 4);
        EXPECT_EQ(load(bytes), nullptr) << p.name;
    }
    EXPECT_GE(errors.count(), before + std::size(patches));

    std::mt19937 random(92);
    for (int round = 0; round < 2000; ++round)
    {
        std::vector<uint8_t> bytes = good.bytes;
        for (int flips = 1 + int(random() % 4); flips > 0; --flips)
            bytes[random() % bytes.size()] ^= uint8_t(1u << (random() % 8));
        // One to four flipped bits can leave a valid stream, for instance when they fall in the
        // low bits of a coordinate, so a mesh is allowed here. Its indices must then stay below
        // the vertex count and its positions must be finite. The fixed seed repeats the same
        // damage on each run.
        if (TriangleMesh* m = load(bytes))
        {
            for (uint32_t i = 0; i < m->getNbTriangles() * 3; ++i)
                ASSERT_LT(m->getTriangles()[i], m->getNbVertices());
            for (uint32_t i = 0; i < m->getNbVertices(); ++i)
                ASSERT_TRUE(m->getVertices()[i].isFinite());
        }
    }
}

} // namespace
} // namespace PhysicsSDKTest
