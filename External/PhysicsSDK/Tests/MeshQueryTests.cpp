// Overlaps and sweeps of spheres, capsules, boxes and hulls against triangle meshes and hulls, and
// of hulls against the rest: where they meet the surface, its normal and face, the front-only
// rule of triangle meshes, overlaps at the start, and large meshes under a turned, non-uniform
// scale.

#include "External/PhysicsSDK/Tests/CookingTestSupport.h"

#include <cfloat>
#include <cmath>
#include <random>

namespace PhysicsSDKTest {
namespace {

// Table marker for a face that is not checked. It differs from 0xFFFFFFFF, which the tables use as
// a real expectation for hits on targets without triangle faces, such as boxes, spheres and hulls.
constexpr uint32_t kAnyFace = 0xFFFFFFFEu;
constexpr float kHalfRoot2 = 0.70710678f;

// Fixture that builds the meshes the tests share. gridFloor and floorFace belong together:
// floorFace predicts a face number from the order in which gridFloor adds its triangles, so a
// change to the cell loop, the diagonal or the winding of one has to be carried over to the other.
class PhysicsSDKMeshQuery : public PhysicsSDKCooking
{
protected:
    // A 20 × 20 floor at y = 0 facing up, of cells × cells squares split along the diagonal from
    // (x1, z0) to (x0, z1).
    TriangleMesh* gridFloor(int cells)
    {
        std::vector<Vec3> points;
        std::vector<uint16_t> indices;
        // Eight cells give squares 2.5 wide, a hundred give 0.2.
        const float size = 20.0f / float(cells);
        for (int i = 0; i <= cells; ++i)
            for (int j = 0; j <= cells; ++j)
                points.push_back(Vec3(-10 + size * float(i), 0, -10 + size * float(j)));
        // Points are laid out with j running fastest, cells + 1 to a row. The 16-bit index allows
        // up to 255 cells, where the last point is 256 * 256 - 1 = 65535; the largest floor used
        // here has 101 * 101 = 10201 points.
        const auto at = [&](int i, int j) { return uint16_t(i * (cells + 1) + j); };
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j)
            {
                // The winding decides which side is the front. The first edge runs along +z and
                // the second along +x, and their cross product points along +y. The second
                // triangle of the cell is wound to face up as well.
                indices.insert(indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
                indices.insert(indices.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
            }
        return triangles(points, indices);
    }
    // The face of gridFloor(cells) over (x, z).
    static uint32_t floorFace(int cells, float x, float z)
    {
        const float size = 20.0f / float(cells);
        // For 8 cells and the point (0.3, 0.7), u = 10.3 / 2.5 = 4.12 and w = 10.7 / 2.5 = 4.28,
        // so the cell is (4, 4). The fractions add up to 0.4, which is on the first triangle's
        // side of the diagonal, and the face is 2 * (4 * 8 + 4) = 72.
        const float u = (x + 10) / size, w = (z + 10) / size;
        // x and z have to lie from -10 up to but not including 10: at 10 the cell number equals
        // cells and the result names a triangle of another row or none at all. The coordinates are
        // those of the mesh before any scale or pose.
        const int i = int(std::floor(u)), j = int(std::floor(w));
        const bool first = (u - float(i)) + (w - float(j)) <= 1;
        return uint32_t(2 * (i * cells + j) + (first ? 0 : 1));
    }
    // One large triangle in the plane y = x − 3, facing the origin (normal (−1, 1, 0) / √2).
    TriangleMesh* slant()
    {
        // The edges (0, 0, 40) and (20, 20, 20) have the cross product (-800, 800, 0), which gives
        // the normal its direction. The triangle is large enough that the shapes swept along x
        // from the origin meet its inside and not its border.
        return triangles({Vec3(-7, -10, -20), Vec3(-7, -10, 20), Vec3(13, 10, 0)}, {0, 1, 2});
    }
};

// A pose turned by an angle in degrees. The axis may have any length but zero, as it is normalised
// here; the last test passes (1, 0, 2).
Transform Turned(const Vec3& p, const Vec3& axis, float degrees)
{
    return Transform(p, Quat::fromAxisAngle(axis.getNormalized(), degrees * 3.14159265f / 180.0f));
}

TEST_F(PhysicsSDKMeshQuery, SweepsMeetTheSurfaceAtItsDistanceWithItsNormalAndFace)
{
    TriangleMesh* floor = gridFloor(8);
    TriangleMesh* slanted = slant();
    ConvexMesh* hull = convex(CubeCorners(0.5f));
    ASSERT_TRUE(floor && slanted && hull);
    // The table below points at these geometries instead of copying them, so they have to stay
    // alive until its loop is done.
    const TriangleMeshGeometry floorGeometry(floor);
    const TriangleMeshGeometry slantGeometry(slanted);
    const ConvexMeshGeometry hullGeometry(hull);
    // The floor scaled (2, 1, 0.5) and stood up as a wall at x = 5 facing −x.
    const TriangleMeshGeometry wallGeometry(floor, MeshScale(Vec3(2, 1, 0.5f)));
    // The quarter turn about z takes the floor's normal +y to -x, its x axis to world y and leaves
    // z alone. With the scale the wall reaches 20 up and down but just 5 to each side in z, which
    // is why the sphere at z = 5.6 with radius 0.5 gets past it.
    const Transform wallPose = Turned(Vec3(5, 0, 0), Vec3(0, 0, 1), 90);
    const BoxGeometry box(Vec3(0.5f, 0.5f, 0.5f));
    // For sweeps along +x from the origin the plane is met at x = 3. A sphere touches earlier by
    // 0.5 / 0.7071 = 0.7071, so at 2.293. The box leads with its lower front edge at (0.5, -0.5),
    // which reaches the plane after 2. The upright capsule's lower centre at y = -1 meets it at x
    // = 2, less 0.25 / 0.7071 = 0.354, so at 1.646.
    const Vec3 slantNormal(-kHalfRoot2, kHalfRoot2, 0);
    const Vec3 down(0, -1, 0), up(0, 1, 0), ahead(1, 0, 0);
    const float nan = std::nanf("");

    // One sweep and what it should report. When hit is false the loop stops after the return
    // value, so the later columns of such a row are fillers.
    struct Case
    {
        const char* name;
        GeometryHolder swept;
        Transform from;
        Vec3 dir;
        const Geometry* target;
        Transform targetPose;
        HitFlags flags;
        bool hit;
        // Zero marks an overlap at the start. The expected normal is then the reverse of the
        // motion, whatever the surface looks like, and the position is where the swept geometry
        // started.
        float distance;
        Vec3 normal;
        // A contact along an edge or across a face has many equally good points, so such rows ask
        // just for a point on the surface's plane.
        Vec3 position;   // x nan: only checked to lie on the surface met (normal · position = plane)
        float plane;
        uint32_t face;
    };
    // Falling from y = 3, a sphere of radius 0.5 stops after 2.5, and a cube turned by 45 degrees
    // after 3 - 0.7071, half its diagonal. The sphere at x = 10.3 is 0.3 past the floor's edge: at
    // contact its centre is sqrt(0.25 - 0.09) = 0.4 above the edge, so the distance is 2.6 and the
    // normal (0.3, 0.4) / 0.5 = (0.6, 0.8). The sphere at y = 0.4 already cuts the floor, yet
    // moving up along the normal it counts as leaving and is no hit.
    const Case cases[] = {
        {"sphere down onto the floor", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(0.3f, 3, 0.7f)), down,
         &floorGeometry, Transform(), HitFlag::eDEFAULT, true, 2.5f, up, Vec3(0.3f, 0, 0.7f), 0, floorFace(8, 0.3f, 0.7f)},
        {"capsule lying down onto the floor", GeometryHolder(CapsuleGeometry(0.25f, 1)), Transform(Vec3(2.2f, 2, -3.1f)), down,
         &floorGeometry, Transform(), HitFlag::eDEFAULT, true, 1.75f, up, Vec3(nan, 0, 0), 0, kAnyFace},
        {"turned box down onto the floor meets it with an edge", GeometryHolder(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f))),
         Turned(Vec3(-4.6f, 3, 5.3f), Vec3(0, 0, 1), 45), down, &floorGeometry, Transform(), HitFlag::eDEFAULT, true,
         3 - kHalfRoot2, up, Vec3(nan, 0, 0), 0, kAnyFace},
        {"sphere up under the floor passes its back", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(0.3f, -3, 0.7f)), up,
         &floorGeometry, Transform(), HitFlag::eDEFAULT, false, 0, Vec3(), Vec3(), 0, 0},
        {"sphere up under the floor meets its back when both sides are asked for", GeometryHolder(SphereGeometry(0.5f)),
         Transform(Vec3(0.3f, -3, 0.7f)), up, &floorGeometry, Transform(), HitFlags(HitFlag::eDEFAULT | HitFlag::eMESH_BOTH_SIDES),
         true, 2.5f, down, Vec3(0.3f, 0, 0.7f), 0, floorFace(8, 0.3f, 0.7f)},
        {"sphere on the floor moving sideways overlaps at the start", GeometryHolder(SphereGeometry(0.5f)),
         Transform(Vec3(1, 0.4f, 1)), ahead, &floorGeometry, Transform(), HitFlag::eDEFAULT, true, 0, -ahead,
         Vec3(1, 0.4f, 1), 0, kAnyFace},
        {"sphere on the floor moving up leaves it", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(1, 0.4f, 1)), up,
         &floorGeometry, Transform(), HitFlag::eDEFAULT, false, 0, Vec3(), Vec3(), 0, 0},
        {"sphere beside the floor falls past it", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(10.6f, 3, 0)), down,
         &floorGeometry, Transform(), HitFlag::eDEFAULT, false, 0, Vec3(), Vec3(), 0, 0},
        {"sphere at the floor's edge catches it", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(10.3f, 3, 0)), down,
         &floorGeometry, Transform(), HitFlag::eDEFAULT, true, 3 - std::sqrt(0.25f - 0.09f), Vec3(0.6f, 0.8f, 0),
         Vec3(10, 0, 0), 0, kAnyFace},
        {"box into the slanted triangle meets it with a corner", GeometryHolder(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f))),
         Transform(), ahead, &slantGeometry, Transform(), HitFlag::eDEFAULT, true, 2, slantNormal, Vec3(nan, 0, 0),
         -3 * kHalfRoot2, 0},
        {"sphere into the slanted triangle", GeometryHolder(SphereGeometry(0.5f)), Transform(), ahead, &slantGeometry,
         Transform(), HitFlag::eDEFAULT, true, 3 - kHalfRoot2, slantNormal, Vec3(nan, 0, 0), -3 * kHalfRoot2, 0},
        {"upright capsule into the slanted triangle", GeometryHolder(CapsuleGeometry(0.25f, 1)),
         Turned(Vec3(), Vec3(0, 0, 1), 90), ahead, &slantGeometry, Transform(), HitFlag::eDEFAULT, true,
         2 - 0.25f / kHalfRoot2, slantNormal, Vec3(nan, 0, 0), -3 * kHalfRoot2, 0},
        {"sphere into a hull", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(3, 0.1f, 0.2f)), -ahead, &hullGeometry,
         Transform(), HitFlag::eDEFAULT, true, 2, ahead, Vec3(0.5f, 0.1f, 0.2f), 0.5f, 0xFFFFFFFFu},
        {"box inside a hull overlaps at the start", GeometryHolder(BoxGeometry(Vec3(0.1f, 0.1f, 0.1f))), Transform(), up,
         &hullGeometry, Transform(), HitFlag::eDEFAULT, true, 0, down, Vec3(), 0, 0xFFFFFFFFu},
        {"sphere into the scaled, stood-up floor", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(0, 1, 2)), ahead,
         &wallGeometry, wallPose, HitFlag::eDEFAULT, true, 4.5f, -ahead, Vec3(5, 1, 2), -5, floorFace(8, 0.5f, 4)},
        {"hull down onto the floor", GeometryHolder(hullGeometry), Transform(Vec3(0.3f, 3, 0.7f)), down, &floorGeometry,
         Transform(), HitFlag::eDEFAULT, true, 2.5f, up, Vec3(nan, 0, 0), 0, kAnyFace},
        {"turned hull into a box meets it with an edge", GeometryHolder(hullGeometry), Turned(Vec3(-3, 0, 0), Vec3(0, 0, 1), 45),
         ahead, &box, Transform(), HitFlag::eDEFAULT, true, 2.5f - kHalfRoot2, -ahead, Vec3(nan, 0, 0), 0.5f, 0xFFFFFFFFu},
        {"hull into a hull", GeometryHolder(hullGeometry), Transform(Vec3(3, 0.2f, 0.1f)), -ahead, &hullGeometry, Transform(),
         HitFlag::eDEFAULT, true, 2, ahead, Vec3(nan, 0, 0), 0.5f, 0xFFFFFFFFu},
        {"turned hull into the slanted triangle", GeometryHolder(hullGeometry), Turned(Vec3(), Vec3(0, 1, 0), 90), ahead,
         &slantGeometry, Transform(), HitFlag::eDEFAULT, true, 2, slantNormal, Vec3(nan, 0, 0), -3 * kHalfRoot2, 0},
        {"sphere past the scaled floor's narrow side", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(0, 1, 5.6f)), ahead,
         &wallGeometry, wallPose, HitFlag::eDEFAULT, false, 0, Vec3(), Vec3(), 0, 0},
    };
    for (const Case& c : cases)
    {
        SweepHit hit;
        const bool swept = GeometryQuery::sweep(c.dir, 20, c.swept.any(), c.from, *c.target, c.targetPose, hit, c.flags);
        // An assertion, because the fields of hit are worth reading only when the answer agrees
        // with the row.
        ASSERT_EQ(swept, c.hit) << c.name;
        if (!c.hit)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 2e-4f) << c.name;
        // The dot product is near 1 only for a normal of about unit length that points the right
        // way; 1e-3 allows an angle of roughly 2.6 degrees.
        EXPECT_NEAR(hit.normal.dot(c.normal), 1, 1e-3f) << c.name << ": normal " << hit.normal.x << " " << hit.normal.y << " "
                                                         << hit.normal.z;
        if (std::isnan(c.position.x))
        {
            EXPECT_NEAR(hit.position.dot(c.normal), c.plane, 1e-3f) << c.name << ": on the surface";
        }
        else
        {
            EXPECT_NEAR((hit.position - c.position).magnitude(), 0, 1e-3f) << c.name << ": position";
        }
        if (c.face != kAnyFace)
        {
            EXPECT_EQ(hit.faceIndex, c.face) << c.name;
        }
        // This ties sweeps to overlaps: a distance of 2.5 means clear at 2.49 and touching at
        // 2.51. Rows that overlap at the start have no clear position before the hit and are left
        // out.
        if (c.distance > 0)
        {
            // Just short of the distance the geometry is clear of the mesh; just past it, on it.
            const Transform before(c.from.p + c.dir * (hit.distance - 1e-2f), c.from.q);
            const Transform after(c.from.p + c.dir * (hit.distance + 1e-2f), c.from.q);
            EXPECT_FALSE(GeometryQuery::overlap(c.swept.any(), before, *c.target, c.targetPose)) << c.name;
            EXPECT_TRUE(GeometryQuery::overlap(c.swept.any(), after, *c.target, c.targetPose)) << c.name;
        }
    }
}

TEST_F(PhysicsSDKMeshQuery, OverlapsTouchTheTrianglesAndFillTheHull)
{
    TriangleMesh* floor = gridFloor(8);
    ConvexMesh* hull = convex(CubeCorners(0.5f));
    ASSERT_TRUE(floor && hull);
    const TriangleMeshGeometry floorGeometry(floor);
    const ConvexMeshGeometry hullGeometry(hull);
    // Scaled by 4 the half extent is 2, so the unit cube at x = 0.5 reaches only to x = 1 and lies
    // wholly inside, away from the large hull's faces.
    const ConvexMeshGeometry largeHull(hull, MeshScale(Vec3(4, 4, 4)));
    const Transform lifted(Vec3(0, 2, 0));
    // One pair of geometries and whether they overlap; the loop asks in both argument orders.
    struct Case
    {
        const char* name;
        GeometryHolder geometry;
        Transform pose;
        const Geometry* mesh;
        Transform meshPose;
        bool overlap;
    };
    // Pairs of rows sit just to either side of contact. The turned box reaches 0.7071 down, so it
    // touches from 0.7 and not from 0.72; the upright capsule reaches 1 + 0.25 = 1.25, so 1.2
    // touches and 1.3 does not. A mesh is a bare surface, met from either side but with nothing
    // beneath it, while a hull is solid and overlaps what lies inside it.
    const Case cases[] = {
        {"sphere just into the floor", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(0.3f, 0.45f, 0.7f)), &floorGeometry, Transform(), true},
        {"sphere just above the floor", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(0.3f, 0.55f, 0.7f)), &floorGeometry, Transform(), false},
        {"sphere just under the floor", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(0.3f, -0.45f, 0.7f)), &floorGeometry, Transform(), true},
        {"sphere over the floor's edge", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(10.4f, 0, 0)), &floorGeometry, Transform(), true},
        {"sphere beside the floor", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(10.6f, 0, 0)), &floorGeometry, Transform(), false},
        {"sphere well under a raised floor", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(0, 1, 0)), &floorGeometry, lifted, false},
        {"turned box reaching the floor with a corner", GeometryHolder(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f))),
         Turned(Vec3(0, 0.7f, 0), Vec3(0, 0, 1), 45), &floorGeometry, Transform(), true},
        {"turned box short of the floor", GeometryHolder(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f))),
         Turned(Vec3(0, 0.72f, 0), Vec3(0, 0, 1), 45), &floorGeometry, Transform(), false},
        {"upright capsule into the floor", GeometryHolder(CapsuleGeometry(0.25f, 1)), Turned(Vec3(0, 1.2f, 0), Vec3(0, 0, 1), 90),
         &floorGeometry, Transform(), true},
        {"upright capsule over the floor", GeometryHolder(CapsuleGeometry(0.25f, 1)), Turned(Vec3(0, 1.3f, 0), Vec3(0, 0, 1), 90),
         &floorGeometry, Transform(), false},
        {"small sphere inside the hull", GeometryHolder(SphereGeometry(0.1f)), Transform(), &hullGeometry, Transform(), true},
        {"sphere around the hull", GeometryHolder(SphereGeometry(5)), Transform(), &hullGeometry, Transform(), true},
        {"sphere touching the hull's face", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(0.9f, 0, 0)), &hullGeometry, Transform(), true},
        {"sphere off the hull's face", GeometryHolder(SphereGeometry(0.5f)), Transform(Vec3(1.1f, 0, 0)), &hullGeometry, Transform(), false},
        {"box off the hull's corner", GeometryHolder(BoxGeometry(Vec3(0.2f, 0.2f, 0.2f))), Transform(Vec3(0.75f, 0.75f, 0.75f)),
         &hullGeometry, Transform(), false},
        {"box inside the raised hull", GeometryHolder(BoxGeometry(Vec3(0.2f, 0.2f, 0.2f))), Transform(Vec3(0, 2.1f, 0)),
         &hullGeometry, lifted, true},
        {"hull on the floor", GeometryHolder(hullGeometry), Transform(Vec3(3, 0.45f, 1)), &floorGeometry, Transform(), true},
        {"hull above the floor", GeometryHolder(hullGeometry), Transform(Vec3(3, 0.55f, 1)), &floorGeometry, Transform(), false},
        {"hull into a hull", GeometryHolder(hullGeometry), Transform(Vec3(0.9f, 0.2f, 0)), &hullGeometry, Transform(), true},
        {"hull off a hull", GeometryHolder(hullGeometry), Transform(Vec3(1.1f, 0.2f, 0)), &hullGeometry, Transform(), false},
        {"hull inside a large hull", GeometryHolder(hullGeometry), Transform(Vec3(0.5f, 0, 0)), &largeHull, Transform(), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GeometryQuery::overlap(c.geometry.any(), c.pose, *c.mesh, c.meshPose), c.overlap) << c.name;
        // The answer must not depend on which geometry comes first, so the mesh and its pose are
        // also passed as the first pair.
        EXPECT_EQ(GeometryQuery::overlap(*c.mesh, c.meshPose, c.geometry.any(), c.pose), c.overlap) << c.name << ", swapped";
    }
    EXPECT_FALSE(GeometryQuery::overlap(floorGeometry, Transform(), floorGeometry, lifted)) << "two triangle meshes";
    SweepHit hit;
    // The floors are 2 apart and the sweep is 10 long, so distance is not what prevents the hit:
    // the moving floor faces up, away from its motion, and has no leading triangle.
    EXPECT_FALSE(GeometryQuery::sweep(Vec3(0, -1, 0), 10, floorGeometry, lifted, floorGeometry, Transform(), hit))
        << "a floor moved down leads with its back";
}

// A triangle mesh swept as its leading triangles (those whose front faces along the motion) against
// every other geometry: a closed cube meets a floor, a box, a sphere, a hull and a height field with
// its underside; an open floor moved down meets nothing unless both sides are asked for, and turned
// over it leads with its front.
TEST_F(PhysicsSDKMeshQuery, ATriangleMeshIsSweptAsItsLeadingTriangles)
{
    TriangleMesh* floor = gridFloor(8);
    // Twelve triangles, two to a side. The surface is closed, so whichever way the cube moves some
    // of its triangles face along the motion and lead.
    TriangleMesh* cube = triangles(CubeCorners(0.5f), {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    ConvexMesh* hull = convex(CubeCorners(0.5f));
    ASSERT_TRUE(floor && cube && hull);
    // Nine rows of nine samples make 81, all at the same height, so the field is flat.
    std::vector<HeightFieldSample> samples(81, HeightFieldSample{1000, 0x80, 0});
    HeightFieldDesc desc;
    desc.nbRows = 9;
    desc.nbColumns = 9;
    desc.samples.data = samples.data();
    desc.samples.stride = sizeof(HeightFieldSample);
    HeightField* field = physics->createHeightField(desc);
    ASSERT_NE(field, nullptr);

    const TriangleMeshGeometry floorGeometry(floor);
    const TriangleMeshGeometry cubeGeometry(cube);
    // Half extent 1 instead of 0.5, so falling from y = 3 the cube stops after 2.
    const TriangleMeshGeometry largeCube(cube, MeshScale(Vec3(2, 2, 2)));
    // A negative scale turns the winding of the triangles inside out. The row using it expects the
    // same hit as the plain cube, so the front has to be judged with the mirroring taken into
    // account.
    const TriangleMeshGeometry mirroredCube(cube, MeshScale(Vec3(-1, 1, 1)));
    // The flag sits on the swept geometry here, where the row before it in the table asks for both
    // sides through the hit flags; either way a floor moving down may lead with its back.
    const TriangleMeshGeometry doubleSidedFloor(floor, MeshScale(), MeshGeometryFlag::eDOUBLE_SIDED);
    const ConvexMeshGeometry hullGeometry(hull);
    const BoxGeometry box(Vec3(0.5f, 0.5f, 0.5f));
    const SphereGeometry ball(0.5f);
    // The stored height 1000 times 0.001 puts the surface at y = 1. Nine samples one apart span 0
    // to 8 from the pose's origin rather than being centred on it, which is why shapes meant to
    // land on the field are placed around x = 4, z = 4.
    const HeightFieldGeometry ground(field, 0, 0.001f, 1, 1);
    const Vec3 down(0, -1, 0), up(0, 1, 0);
    const HitFlags bothSides = HitFlags(HitFlag::eDEFAULT | HitFlag::eMESH_BOTH_SIDES);

    // One sweep of a triangle mesh and what it should report. As in the first table, a row that
    // expects no hit leaves the later columns unused.
    struct Case
    {
        const char* name;
        const TriangleMeshGeometry* swept;
        Transform from;
        Vec3 dir;
        // Mostly 20. One row passes the largest float and expects the same 2.5 as with 20, so the
        // sweep must not lose its precision or overflow on a huge length; another stops at 1.9,
        // just short of a box 2 away.
        float maxDist;
        const Geometry* target;
        Transform targetPose;
        HitFlags flags;
        bool hit;
        float distance;
        Vec3 normal;
        float surface;   // the height of the point met
        uint32_t face;
    };
    // Distances are the start height less the half extent and the height met: onto the box 3 - 0.5
    // - 0.5 = 2, onto the field 4 - 0.5 - 1 = 2.5. The cube starting at y = 0.9 reaches down to
    // 0.4, inside the box whose top is at 0.5. Its leading top side at 1.4 is clear of the box,
    // yet the row expects a hit at distance 0, so the start overlap is not a matter of the leading
    // triangles alone.
    const Case cases[] = {
        {"cube down onto the floor", &cubeGeometry, Transform(Vec3(0.3f, 3, 0.7f)), down, 20, &floorGeometry, Transform(),
         HitFlag::eDEFAULT, true, 2.5f, up, 0, kAnyFace},
        {"cube down onto the floor from as far as the largest float", &cubeGeometry, Transform(Vec3(0.3f, 3, 0.7f)), down,
         FLT_MAX, &floorGeometry, Transform(), HitFlag::eDEFAULT, true, 2.5f, up, 0, kAnyFace},
        {"turned cube down onto the floor meets it with an edge", &cubeGeometry, Turned(Vec3(-4.6f, 3, 5.3f), Vec3(0, 0, 1), 45),
         down, 20, &floorGeometry, Transform(), HitFlag::eDEFAULT, true, 3 - kHalfRoot2, up, 0, kAnyFace},
        {"scaled cube down onto the floor", &largeCube, Transform(Vec3(0.3f, 3, 0.7f)), down, 20, &floorGeometry, Transform(),
         HitFlag::eDEFAULT, true, 2, up, 0, kAnyFace},
        {"mirrored cube down onto the floor", &mirroredCube, Transform(Vec3(0.3f, 3, 0.7f)), down, 20, &floorGeometry,
         Transform(), HitFlag::eDEFAULT, true, 2.5f, up, 0, kAnyFace},
        {"cube down onto a box", &cubeGeometry, Transform(Vec3(0.2f, 3, 0.1f)), down, 20, &box, Transform(), HitFlag::eDEFAULT,
         true, 2, up, 0.5f, 0xFFFFFFFFu},
        {"cube down onto a sphere", &cubeGeometry, Transform(Vec3(0.2f, 3, 0.1f)), down, 20, &ball, Transform(),
         HitFlag::eDEFAULT, true, 2, up, 0.5f, 0xFFFFFFFFu},
        {"cube down onto a hull", &cubeGeometry, Transform(Vec3(0.2f, 3, 0.1f)), down, 20, &hullGeometry, Transform(),
         HitFlag::eDEFAULT, true, 2, up, 0.5f, 0xFFFFFFFFu},
        {"cube down onto the height field", &cubeGeometry, Transform(Vec3(4.2f, 4, 3.7f)), down, 20, &ground, Transform(),
         HitFlag::eDEFAULT, true, 2.5f, up, 1, kAnyFace},
        {"cube into a box at the start", &cubeGeometry, Transform(Vec3(0.2f, 0.9f, 0.1f)), up, 20, &box, Transform(),
         HitFlag::eDEFAULT, true, 0, down, 0, 0xFFFFFFFFu},
        {"cube up from the floor meets nothing", &cubeGeometry, Transform(Vec3(0.3f, 3, 0.7f)), up, 20, &floorGeometry,
         Transform(), HitFlag::eDEFAULT, false, 0, Vec3(), 0, 0},
        {"cube beside the floor falls past it", &cubeGeometry, Transform(Vec3(11, 3, 0)), down, 20, &floorGeometry, Transform(),
         HitFlag::eDEFAULT, false, 0, Vec3(), 0, 0},
        {"cube short of the box", &cubeGeometry, Transform(Vec3(0.2f, 3, 0.1f)), down, 1.9f, &box, Transform(),
         HitFlag::eDEFAULT, false, 0, Vec3(), 0, 0},
        {"floor down onto the floor leads with its back", &floorGeometry, Transform(Vec3(0, 2, 0)), down, 20, &floorGeometry,
         Transform(), HitFlag::eDEFAULT, false, 0, Vec3(), 0, 0},
        {"floor down onto the floor with both sides", &floorGeometry, Transform(Vec3(0.3f, 2, 0.1f)), down, 20, &floorGeometry,
         Transform(), bothSides, true, 2, up, 0, kAnyFace},
        {"double-sided floor down onto a box", &doubleSidedFloor, Transform(Vec3(0, 2, 0)), down, 20, &box, Transform(),
         HitFlag::eDEFAULT, true, 1.5f, up, 0.5f, 0xFFFFFFFFu},
        {"turned-over floor down onto the height field", &floorGeometry, Turned(Vec3(4, 3, 4), Vec3(1, 0, 0), 180), down, 20,
         &ground, Transform(), HitFlag::eDEFAULT, true, 2, up, 1, kAnyFace},
        {"floor down onto the floor's back", &floorGeometry, Turned(Vec3(0.3f, 2, 0.1f), Vec3(1, 0, 0), 180), down, 20,
         &floorGeometry, Transform(), HitFlag::eDEFAULT, true, 2, up, 0, kAnyFace},
        {"floor up into a floor above passes its back", &floorGeometry, Transform(Vec3(0.3f, -2, 0.1f)), up, 20, &floorGeometry,
         Transform(), HitFlag::eDEFAULT, false, 0, Vec3(), 0, 0},
    };
    for (const Case& c : cases)
    {
        SweepHit hit;
        const bool swept = GeometryQuery::sweep(c.dir, c.maxDist, *c.swept, c.from, *c.target, c.targetPose, hit, c.flags);
        ASSERT_EQ(swept, c.hit) << c.name;
        if (!c.hit)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 2e-4f) << c.name;
        EXPECT_NEAR(hit.normal.dot(c.normal), 1, 1e-3f) << c.name << ": normal " << hit.normal.x << " " << hit.normal.y << " "
                                                         << hit.normal.z;
        // For an overlap at the start there is no surface point to compare, so the height is
        // checked only after real travel.
        if (c.distance > 0)
        {
            EXPECT_NEAR(hit.position.y, c.surface, 1e-3f) << c.name << ": on the surface met";
        }
        if (c.face != kAnyFace)
        {
            EXPECT_EQ(hit.faceIndex, c.face) << c.name;
        }
    }

    // Through a scene: a kinematic body carrying the cube sweeps onto the static floor and the
    // height field and names the shape it met.
    makeScene();
    RigidStatic* ground0 = physics->createRigidStatic(Transform());
    Shape* floorShape = ground0->createShape(floorGeometry, *material);
    // The floor spans x from -10 to 10 and the field from 20 to 28, so a sweep straight down can
    // meet just one of them.
    RigidStatic* ground1 = physics->createRigidStatic(Transform(Vec3(20, 0, 0)));
    Shape* fieldShape = ground1->createShape(ground, *material);
    RigidDynamic* carrier = physics->createRigidDynamic(Transform(Vec3(0.3f, 3, 0.7f)));
    carrier->setRigidBodyFlag(RigidBodyFlag::eKINEMATIC, true);
    carrier->createShape(cubeGeometry, *material);
    // The casts give the list a single element type, which statics and dynamics would not share by
    // themselves.
    for (RigidActor* a : {static_cast<RigidActor*>(ground0), static_cast<RigidActor*>(ground1), static_cast<RigidActor*>(carrier)})
    {
        scene->addActor(*a);
        actors.push_back(a);
    }
    SweepHit hit;
    // Starts at a value the carrier cannot report with its single shape, so the 0 expected below
    // has to have been written by the sweep.
    uint32_t shapeIndex = 99;
    // Limits the sweep to static actors, which leaves out the carrier itself: it is a dynamic
    // body, if a kinematic one.
    const QueryFilterData statics(QueryFlag::eSTATIC);
    ASSERT_TRUE(RigidBodyExt::linearSweepSingle(*carrier, *scene, down, 10, HitFlag::eDEFAULT, hit, shapeIndex, statics));
    EXPECT_EQ(hit.shape, floorShape);
    EXPECT_EQ(shapeIndex, 0u);
    EXPECT_NEAR(hit.distance, 2.5f, 2e-4f);
    // Moved over the field, at 24.2 - 20 = 4.2 in its own coordinates. The scene is not stepped in
    // between, so the sweep has to start from the pose just set. The distance is 4 - 0.5 - 1 = 2.5
    // again, this time to the other shape.
    carrier->setGlobalPose(Transform(Vec3(24.2f, 4, 3.7f)));
    ASSERT_TRUE(RigidBodyExt::linearSweepSingle(*carrier, *scene, down, 10, HitFlag::eDEFAULT, hit, shapeIndex, statics));
    EXPECT_EQ(hit.shape, fieldShape);
    EXPECT_NEAR(hit.distance, 2.5f, 2e-4f);
    EXPECT_FALSE(RigidBodyExt::linearSweepSingle(*carrier, *scene, up, 10, HitFlag::eDEFAULT, hit, shapeIndex, statics));
    EXPECT_TRUE(errors.messages.empty());
    field->release();
}

// A hull over a flat field of 9 × 9 samples a metre apart at height 1: it rests on the surface,
// is buried beneath it, passes under its edge from the side, and falls onto it.
TEST_F(PhysicsSDKMeshQuery, AHullMeetsAHeightFieldAsABoxDoes)
{
    ConvexMesh* hull = convex(CubeCorners(0.5f));
    ASSERT_NE(hull, nullptr);
    std::vector<HeightFieldSample> samples(81, HeightFieldSample{1000, 0x80, 0});
    HeightFieldDesc desc;
    desc.nbRows = 9;
    desc.nbColumns = 9;
    desc.samples.data = samples.data();
    desc.samples.stride = sizeof(HeightFieldSample);
    HeightField* field = physics->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    // 1000 * 0.001 gives the height of 1, and the field spans 0 to 8 in x and z.
    const HeightFieldGeometry ground(field, 0, 0.001f, 1, 1);
    const ConvexMeshGeometry cube(hull);
    const BoxGeometry box(Vec3(0.5f, 0.5f, 0.5f));
    // Where the cube's centre is put and whether it then overlaps the field. The hull and the box
    // have the same size, so one answer serves both.
    struct Case
    {
        const char* name;
        Vec3 at;
        bool overlap;
    };
    // With a half extent of 0.5 the cube's underside is at 0.95 in the first row and at 1.05 in
    // the second, to either side of the surface at 1. At y = -3 it still overlaps, so the field
    // counts as solid below its surface. At x = 9 its near side is at 8.5, beyond the border at 8,
    // and being lower than the surface does not matter there.
    const Case cases[] = {
        {"resting in the surface", Vec3(4.2f, 1.45f, 3.7f), true},
        {"just above the surface", Vec3(4.2f, 1.55f, 3.7f), false},
        {"buried under the surface", Vec3(4.2f, -3, 3.7f), true},
        {"beside the grid, under its height", Vec3(9, 0, 4), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GeometryQuery::overlap(cube, Transform(c.at), ground, Transform()), c.overlap) << c.name;
        EXPECT_EQ(GeometryQuery::overlap(box, Transform(c.at), ground, Transform()), c.overlap) << c.name << ", as a box";
    }
    SweepHit hullHit, boxHit;
    ASSERT_TRUE(GeometryQuery::sweep(Vec3(0, -1, 0), 10, cube, Transform(Vec3(4.2f, 4, 3.7f)), ground, Transform(), hullHit));
    ASSERT_TRUE(GeometryQuery::sweep(Vec3(0, -1, 0), 10, box, Transform(Vec3(4.2f, 4, 3.7f)), ground, Transform(), boxHit));
    EXPECT_NEAR(hullHit.distance, 2.5f, 1e-3f);
    // Hull and box are also compared with each other, both having fallen 4 - 0.5 - 1 = 2.5.
    EXPECT_NEAR(hullHit.distance, boxHit.distance, 1e-3f);
    EXPECT_NEAR(hullHit.normal.y, 1, 1e-3f);
    EXPECT_NEAR(hullHit.position.y, 1, 1e-3f);
    field->release();
}

// Filter shader that treats each pair it is asked about alike: contacts are solved as usual and
// the first touch is reported. Without the notify flag the events would stay empty and the touch
// checks of the test below would have nothing to look at.
FilterFlags ReportingShader(FilterObjectAttributes, FilterData, FilterObjectAttributes, FilterData, PairFlags& flags,
                            const void*, uint32_t)
{
    flags = PairFlags(PairFlag::eCONTACT_DEFAULT | PairFlag::eNOTIFY_TOUCH_FOUND);
    return FilterFlag::eDEFAULT;
}

// In the simulation a hull lands on a triangle mesh and on a height field and a box on a kinematic
// triangle mesh, while a kinematic triangle mesh driven through a static mesh or a height field
// makes no contact with either: a kinematic body never pairs with a static one.
TEST_F(PhysicsSDKMeshQuery, HullsLandOnMeshesAndFieldsAndKinematicMeshesPassStaticOnes)
{
    // The shader goes in when the scene is made, so it is in force for the actors added
    // afterwards.
    makeScene(nullptr, ReportingShader);
    TriangleMesh* floor = gridFloor(4);
    TriangleMesh* cube = triangles(CubeCorners(0.5f), {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    ConvexMesh* hull = convex(CubeCorners(0.5f));
    ASSERT_TRUE(floor && cube && hull);
    std::vector<HeightFieldSample> samples(81, HeightFieldSample{1000, 0x80, 0});
    HeightFieldDesc desc;
    desc.nbRows = 9;
    desc.nbColumns = 9;
    desc.samples.data = samples.data();
    desc.samples.stride = sizeof(HeightFieldSample);
    HeightField* field = physics->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    // Makes a static actor with one shape, puts it in the scene and adds it to the fixture's
    // actors.
    const auto addStatic = [&](const Geometry& g, const Vec3& at) -> RigidActor& {
        RigidStatic* a = physics->createRigidStatic(Transform(at));
        a->createShape(g, *material);
        scene->addActor(*a);
        actors.push_back(a);
        return *a;
    };
    // The same for a kinematic body, which moves only to the targets it is given. The platform
    // gets none and so stays at y = 1.
    const auto addKinematic = [&](const Geometry& g, const Vec3& at) -> RigidDynamic& {
        RigidDynamic* a = physics->createRigidDynamic(Transform(at));
        a->setRigidBodyFlag(RigidBodyFlag::eKINEMATIC, true);
        a->createShape(g, *material);
        scene->addActor(*a);
        actors.push_back(a);
        return *a;
    };
    const HeightFieldGeometry ground(field, 0, 0.001f, 1, 1);
    // The set-ups stand about 50 apart in x, while a floor reaches only 10 to each side and a
    // field 8 to one, so no body can touch anything of its neighbours.
    RigidActor& meshFloor = addStatic(TriangleMeshGeometry(floor), Vec3(0, 0, 0));
    RigidDynamic& onMesh = addBody(ConvexMeshGeometry(hull), Vec3(1.3f, 2, 0.7f));
    RigidActor& fieldFloor = addStatic(ground, Vec3(50, 0, 0));
    RigidDynamic& onField = addBody(ConvexMeshGeometry(hull), Vec3(54.2f, 3, 3.7f));
    RigidDynamic& platform = addKinematic(TriangleMeshGeometry(floor), Vec3(100, 1, 0));
    // The platform lies at y = 1, so the box with half extent 0.5 should come to rest at 1.5, the
    // same height as the hull on the field.
    RigidDynamic& onPlatform = addBody(BoxGeometry(Vec3(0.5f, 0.5f, 0.5f)), Vec3(101, 3, 1));
    RigidActor& passedFloor = addStatic(TriangleMeshGeometry(floor), Vec3(150, 0, 0));
    RigidDynamic& throughMesh = addKinematic(TriangleMeshGeometry(cube), Vec3(151, 2, 1));
    // Starts 2 above the field's surface at y = 1, just as the other cube starts 2 above its
    // floor, so both cross their target at the same step.
    RigidDynamic& throughField = addKinematic(TriangleMeshGeometry(cube), Vec3(204, 3, 4));
    addStatic(ground, Vec3(200, 0, 0));

    // Whether a contact between the two actors was reported at any step so far. The order of the
    // actors in a contact header is not relied on, so both orders are tried.
    const auto touched = [&](const RigidActor& a, const RigidActor& b) {
        for (const RecordingEvents::Contact& c : events.contacts)
            if ((c.header.actors[0] == &a && c.header.actors[1] == &b) || (c.header.actors[0] == &b && c.header.actors[1] == &a))
                return true;
        return false;
    };
    // The wider question, needed to show that a cube touched nothing at all and not merely that it
    // missed one chosen actor.
    const auto touchedAnything = [&](const RigidActor& a) {
        for (const RecordingEvents::Contact& c : events.contacts)
            if (c.header.actors[0] == &a || c.header.actors[1] == &a)
                return true;
        return false;
    };
    for (int i = 0; i < 120; ++i)
    {
        // Down through the static floor and the height field and out below them.
        throughMesh.setKinematicTarget(Transform(Vec3(151, 2 - 0.05f * float(i), 1)));
        // Both cubes sink by 0.05 a step, a tenth of their half extent, so they cut their target's
        // surface for many steps in a row and cannot jump over it. Their centres cross it at i =
        // 40, and the last targets, at i = 119, are 2 - 5.95 = -3.95 and 3 - 5.95 = -2.95.
        throughField.setKinematicTarget(Transform(Vec3(204, 3 - 0.05f * float(i), 4)));
        step();
    }
    EXPECT_NEAR(onMesh.getGlobalPose().p.y, 0.5f, 2e-2f) << "a hull rests on the mesh";
    EXPECT_NEAR(onField.getGlobalPose().p.y, 1.5f, 2e-2f) << "a hull rests on the height field";
    EXPECT_NEAR(onPlatform.getGlobalPose().p.y, 1.5f, 2e-2f) << "a box rests on the kinematic mesh";
    // Resting at the right height is not taken as enough: the contact must also have been
    // reported, which shows that the reporting the negative checks depend on does work.
    EXPECT_TRUE(touched(onMesh, meshFloor));
    EXPECT_TRUE(touched(onField, fieldFloor));
    EXPECT_TRUE(touched(onPlatform, platform));
    // Guards the checks that follow, since a cube that had never moved would have no contacts
    // either.
    EXPECT_LT(throughMesh.getGlobalPose().p.y, -3.0f) << "the kinematic mesh went where it was driven";
    EXPECT_FALSE(touched(throughMesh, passedFloor));
    EXPECT_FALSE(touchedAnything(throughMesh));
    EXPECT_FALSE(touchedAnything(throughField));
    EXPECT_TRUE(errors.messages.empty());
    field->release();
}

// Many overlaps, sweeps and rays over a floor of 20 000 triangles, under a scale turned about its
// normal and a turned pose: each finds the floor exactly where the flat plane is, which only holds
// when the triangles the tree offers are all those under the query.
TEST_F(PhysicsSDKMeshQuery, ALargeTurnedAndScaledMeshAnswersAsItsPlane)
{
    // 100 * 100 cells of two triangles make the 20 000.
    TriangleMesh* floor = gridFloor(100);
    ASSERT_NE(floor, nullptr);
    ASSERT_EQ(floor->getNbTriangles(), 20000u);
    // The stretch acts along axes turned by half a radian within the floor's plane, so the
    // triangles are sheared as well as stretched. Heights keep a factor of 1, so the scaled floor
    // remains the plane y = 0.
    const MeshScale scale(Vec3(3, 1, 0.5f), Quat::fromAxisAngle(Vec3(0, 1, 0), 0.5f));
    const TriangleMeshGeometry geometry(floor, scale);
    const Transform pose = Turned(Vec3(4, -2, 7), Vec3(1, 0, 2), 30);
    // The pose alone turns the normal, as the scale leaves the y direction as it is.
    const Vec3 up = pose.rotate(Vec3(0, 1, 0));
    // A fixed seed, so a failing index can be run again with the same library. The distribution's
    // exact values may differ between standard libraries, so nothing below relies on particular
    // points.
    std::mt19937 random(11);
    // Points stay at least half a unit, in mesh coordinates, inside the floor's border, so the
    // floor point nearest to a ball is the one straight beneath it. Heights up to twice the radius
    // make about half of the balls overlap.
    std::uniform_real_distribution<float> across(-9.5f, 9.5f), height(-1, 1);
    const SphereGeometry ball(0.5f);
    int overlaps = 0;
    for (int i = 0; i < 300; ++i)
    {
        const float u = across(random), w = across(random);
        // From mesh coordinates to the world: the scale first, then the pose. u and w stay
        // unscaled because floorFace needs them that way.
        const Vec3 onFloor = pose.transform(scale.apply(Vec3(u, 0, w)));
        const float h = height(random);
        // Within 0.01 of just touching, rounding could decide the overlap either way, so such a
        // sample is dropped altogether, its sweep and rays included.
        if (std::fabs(std::fabs(h) - 0.5f) < 1e-2f)
            continue;
        // The height counts without its sign: a ball below the floor overlaps it just as one above
        // does.
        const bool expected = std::fabs(h) <= 0.5f;
        overlaps += expected ? 1 : 0;
        ASSERT_EQ(GeometryQuery::overlap(ball, Transform(onFloor + up * h), geometry, pose), expected) << i << " at " << h;

        SweepHit hit;
        // The ball starts 3 above the point with radius 0.5, so it travels 2.5 and touches exactly
        // at onFloor, wherever the triangle's edges lie.
        ASSERT_TRUE(GeometryQuery::sweep(-up, 10, ball, Transform(onFloor + up * 3), geometry, pose, hit)) << i;
        EXPECT_NEAR(hit.distance, 2.5f, 1e-3f) << i;
        EXPECT_NEAR(hit.normal.dot(up), 1, 1e-3f) << i;
        EXPECT_NEAR((hit.position - onFloor).magnitude(), 0, 1e-3f) << i;
        // Within rounding of an edge either triangle is met first.
        bool named = false;
        // Tries the point itself and eight neighbours 0.001 away. Cells are 0.2 wide, so away from
        // the edges all nine give the same face and the check stays strict; near an edge the
        // adjoining triangle is accepted too.
        for (float du : {-1e-3f, 0.0f, 1e-3f})
            for (float dw : {-1e-3f, 0.0f, 1e-3f})
                named = named || hit.faceIndex == floorFace(100, u + du, w + dw);
        EXPECT_TRUE(named) << i << ": face " << hit.faceIndex << ", under the point " << floorFace(100, u, w);

        // A slanting ray as long as the largest float meets the floor at the point, from the
        // front only.
        const Vec3 slant = (pose.rotate(Vec3(0.3f, 0, -0.2f)) - up).getNormalized();
        RaycastHit ray;
        // The ray starts 4 before the point along its own direction, so the expected distance is 4
        // whatever the slant. The huge maximum length must not disturb the result.
        ASSERT_EQ(GeometryQuery::raycast(onFloor - slant * 4, slant, geometry, pose, FLT_MAX, HitFlag::eDEFAULT, 1, &ray), 1u) << i;
        EXPECT_NEAR(ray.distance, 4, 1e-3f) << i;
        EXPECT_NEAR(ray.normal.dot(up), 1, 1e-3f) << i;
        EXPECT_NEAR((ray.position - onFloor).magnitude(), 0, 1e-3f) << i;
        // The same line travelled the other way, from 4 beyond the point on the underside. By
        // default the back of a triangle is not hit, so the count is 0.
        EXPECT_EQ(GeometryQuery::raycast(onFloor + slant * 4, -slant, geometry, pose, FLT_MAX, HitFlag::eDEFAULT, 1, &ray), 0u)
            << i << ": from behind";
    }
    // Around 150 of the 300 samples should overlap. Far fewer would mean that the loop had hardly
    // tested the overlapping side.
    EXPECT_GT(overlaps, 50) << "the table holds overlaps and misses";
}

} // namespace
} // namespace PhysicsSDKTest
