/*
 * Checks the ray, segment, box, sphere and plane-set intersection functions, mostly through tables
 * of named cases run in a loop. The tables concentrate on limits: touching shapes, zero
 * directions, parallel rays and empty plane sets, since the functions differ in whether contact
 * counts as a hit. Where several functions answer the same question, one table drives them all so
 * that they cannot drift apart. Outputs are often preset to an impossible value, which shows
 * whether a miss writes to them. The packed plane functions need PrepareOptimizedPlanes to run
 * first and take the padded count it returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// The interval expected when a ray has no direction and starts inside the box: no slab limits it.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Built from a centre and half sizes, so it spans -1 to 1 on each axis and has sides of length 2.
const AABB kUnitBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));

// A unit cube frustum facing inwards: |x|, |y|, |z| <= 1.
void UnitCubePlanes(Plane planes[6])
{
    // A point is in front when normal · p + d >= 0, so this plane keeps x >= -1 and the next, with
    // 1 - x, keeps x <= 1. The order matters to the mask and count tests, which rely on index 4
    // being z >= -1 and index 5 being z <= 1.
    planes[0] = Plane(1.0f, 0.0f, 0.0f, 1.0f);
    planes[1] = Plane(-1.0f, 0.0f, 0.0f, 1.0f);
    planes[2] = Plane(0.0f, 1.0f, 0.0f, 1.0f);
    planes[3] = Plane(0.0f, -1.0f, 0.0f, 1.0f);
    planes[4] = Plane(0.0f, 0.0f, 1.0f, 1.0f);
    planes[5] = Plane(0.0f, 0.0f, -1.0f, 1.0f);
}

TEST(IntersectRayTriangle, Table)
{
    // A right triangle in z = 0 with its right angle at the origin, so a hit point's x and y are
    // its u and v. The point (0.6, 0.6) is outside because u + v = 1.2 exceeds 1.
    const Vector3f a(0.0f, 0.0f, 0.0f), b(1.0f, 0.0f, 0.0f), c(0.0f, 1.0f, 0.0f);
    struct Case
    {
        const char* name;
        Ray ray;
        bool hit;
        // Measured in lengths of the ray direction, not in world units, and read only for hits.
        float t;
    };
    const Case cases[] = {
        { "through the middle", Ray(Vector3f(0.25f, 0.25f, 1.0f), Vector3f(0.0f, 0.0f, -1.0f)), true, 1.0f },
        { "from behind (two-sided)", Ray(Vector3f(0.25f, 0.25f, -2.0f), Vector3f(0.0f, 0.0f, 1.0f)), true, 2.0f },
        { "direction length scales t", Ray(Vector3f(0.25f, 0.25f, 1.0f), Vector3f(0.0f, 0.0f, -2.0f)), true, 0.5f },
        { "on the edge u + v = 1", Ray(Vector3f(0.5f, 0.5f, 1.0f), Vector3f(0.0f, 0.0f, -1.0f)), true, 1.0f },
        { "on a vertex", Ray(Vector3f(1.0f, 0.0f, 1.0f), Vector3f(0.0f, 0.0f, -1.0f)), true, 1.0f },
        { "at the origin, t = 0", Ray(Vector3f(0.25f, 0.25f, 0.0f), Vector3f(0.0f, 0.0f, -1.0f)), true, 0.0f },
        { "outside past the edge", Ray(Vector3f(0.6f, 0.6f, 1.0f), Vector3f(0.0f, 0.0f, -1.0f)), false, 0.0f },
        { "outside u < 0", Ray(Vector3f(-0.1f, 0.5f, 1.0f), Vector3f(0.0f, 0.0f, -1.0f)), false, 0.0f },
        { "pointing away", Ray(Vector3f(0.25f, 0.25f, 1.0f), Vector3f(0.0f, 0.0f, 1.0f)), false, 0.0f },
        { "parallel to the plane", Ray(Vector3f(0.25f, 0.25f, 1.0f), Vector3f(1.0f, 0.0f, 0.0f)), false, 0.0f },
        { "parallel within it", Ray(Vector3f(-1.0f, 0.25f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), false, 0.0f },
    };
    for (const Case& c0 : cases)
    {
        // No valid hit gives a negative t, so this value reveals a write on a miss.
        float t = -99.0f;
        EXPECT_EQ(IntersectRayTriangle(c0.ray, a, b, c, &t), c0.hit) << c0.name;
        if (c0.hit)
        {
            EXPECT_NEAR(t, c0.t, 1e-6f) << c0.name;
        }
        else
        {
            EXPECT_EQ(t, -99.0f) << c0.name << ": a miss leaves the output alone";
        }
        // The output pointer is optional, and leaving it out must not change the answer.
        EXPECT_EQ(IntersectRayTriangle(c0.ray, a, b, c), c0.hit) << c0.name << " without output";
    }
    // A degenerate triangle (all three points on a line) is never hit.
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.5f, 0.0f, 1.0f), Vector3f(0.0f, 0.0f, -1.0f)), a, b, Vector3f(2.0f, 0.0f, 0.0f)));
}

TEST(IntersectRayAABB, Table)
{
    struct Case
    {
        const char* name;
        Ray ray;
        bool hit;
        // Where the line enters and leaves the box. They are compared only for hits; after a miss
        // nothing is asserted about the outputs.
        float tNear, tFar;
    };
    // Each axis gives an interval of t and the hit is their overlap. From (-2, 0, 0) along (1, 1,
    // 0), x allows 1 to 3 and y allows -1 to 1, leaving the single value 1, which still counts.
    // Starting at x = -2.1 moves the x interval to 1.1 to 3.1 and nothing is left. A box is behind
    // the origin only when the exit is negative, so an exit of exactly 0 is a hit.
    const Case cases[] = {
        { "head on", Ray(Vector3f(-5.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), true, 4.0f, 6.0f },
        { "diagonal", Ray(Vector3f(-3.0f, -3.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f)), true, 2.0f, 4.0f },
        { "inside: negative near", Ray(Vector3f(0.5f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), true, -1.5f, 0.5f },
        { "box behind the origin", Ray(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), false, 0, 0 },
        { "passing beside", Ray(Vector3f(-5.0f, 2.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), false, 0, 0 },
        { "grazing a face", Ray(Vector3f(-5.0f, 1.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), true, 4.0f, 6.0f },
        { "grazing an edge", Ray(Vector3f(-5.0f, 1.0f, 1.0f), Vector3f(1.0f, 0.0f, 0.0f)), true, 4.0f, 6.0f },
        { "touching an edge diagonally", Ray(Vector3f(-2.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f)), true, 1.0f, 1.0f },
        { "missing an edge diagonally", Ray(Vector3f(-2.1f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f)), false, 0, 0 },
        { "origin on the far face", Ray(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), true, -2.0f, 0.0f },
        { "zero direction inside", Ray(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.0f, 0.0f, 0.0f)), true, -kInf, kInf },
        { "zero direction outside", Ray(Vector3f(-5.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), false, 0, 0 },
        { "zero direction, other side", Ray(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), false, 0, 0 },
    };
    for (const Case& c : cases)
    {
        float tNear = -99.0f, tFar = -99.0f;
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, tNear, tFar), c.hit) << c.name;
        if (c.hit)
        {
            // For the zero direction case this compares infinities, which the macro accepts as
            // equal.
            EXPECT_FLOAT_EQ(tNear, c.tNear) << c.name;
            EXPECT_FLOAT_EQ(tFar, c.tFar) << c.name;
        }
        // The overload with one output must agree with the other on the hit and give exactly the
        // same entry distance, negative when the origin is inside.
        float nearOnly = -99.0f;
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, nearOnly), c.hit) << c.name;
        if (c.hit)
        {
            EXPECT_EQ(nearOnly, tNear);
        }
    }
}

TEST(IntersectRayAABB, OriginOnAFaceWithZeroDirectionComponentCountsAsTouching)
{
    // (d - e) / 0 is 0 / 0 here: the NaN must neither reject nor poison the interval.
    float tNear, tFar;
    // The origin lies on the x = -1 face and the ray runs along y. Only the y slab limits it: from
    // y = -5 it reaches -1 at t = 4 and 1 at t = 6.
    EXPECT_TRUE(IntersectRayAABB(Ray(Vector3f(-1.0f, -5.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)), kUnitBox, tNear, tFar));
    EXPECT_FLOAT_EQ(tNear, 4.0f);
    EXPECT_FLOAT_EQ(tFar, 6.0f);
}

TEST(IntersectAABBAABB, TouchingAndOverlappingTable)
{
    struct Case
    {
        const char* name;
        AABB other;
        // The answers when contact without overlap does not count, and when it does.
        bool exclusive, inclusive;
    };
    // The boxes touch when the centre distance on an axis equals the sum of the half sizes: 2
    // against 1 + 1 for touching faces. A zero-size box inside still counts in the exclusive form,
    // since its distance 0 is less than 1.
    const Case cases[] = {
        { "overlapping", AABB(Vector3f(1.5f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), true, true },
        { "faces touch", AABB(Vector3f(2.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), false, true },
        { "edges touch", AABB(Vector3f(2.0f, 2.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), false, true },
        { "apart on z", AABB(Vector3f(0.0f, 0.0f, -2.5f), Vector3f(1.0f, 1.0f, 1.0f)), false, false },
        { "nested", AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.1f, 0.1f, 0.1f)), true, true },
        { "zero-size inside", AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), true, true },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(kUnitBox, c.other), c.exclusive) << c.name;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(IntersectAABBAABB(c.other, kUnitBox), c.exclusive) << c.name;
        EXPECT_EQ(IntersectAABBAABBInclusive(kUnitBox, c.other), c.inclusive) << c.name;
        // The overload for MinMaxAABB shares its name with the exclusive AABB form but counts
        // touching as a hit, so changing a caller's box type changes the result at contact.
        EXPECT_EQ(IntersectAABBAABB(MinMaxAABB(kUnitBox), MinMaxAABB(c.other)), c.inclusive) << c.name;
    }
}

TEST(IntersectionAABBAABB, OverlapBox)
{
    const MinMaxAABB a(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
    const MinMaxAABB b(Vector3f(1.0f, -1.0f, 2.0f), Vector3f(3.0f, 1.0f, 5.0f));
    MinMaxAABB overlap;
    // The overlap takes the larger minimum and the smaller maximum per axis. On z both are 2, so
    // boxes that only touch return true with a box of zero thickness.
    ASSERT_TRUE(IntersectionAABBAABB(a, b, &overlap));
    EXPECT_EQ(overlap, MinMaxAABB(Vector3f(1.0f, 0.0f, 2.0f), Vector3f(2.0f, 1.0f, 2.0f)));

    MinMaxAABB untouched(Vector3f(9.0f, 9.0f, 9.0f), Vector3f(9.0f, 9.0f, 9.0f));
    const MinMaxAABB apart(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(6.0f, 1.0f, 1.0f));
    // A failed overlap must leave the caller's box as it was.
    EXPECT_FALSE(IntersectionAABBAABB(a, apart, &untouched));
    EXPECT_EQ(untouched.m_Min, Vector3f(9.0f, 9.0f, 9.0f));
}

TEST(IntersectAABBSphere, StrictInequality)
{
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(0.0f, 0.0f, 0.0f), 0.1f)));
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(2.0f, 0.0f, 0.0f), 1.01f)));
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(2.0f, 0.0f, 0.0f), 1.0f))); // touching
    // The sphere is diagonal to the edge at (1, 1), so the gap is sqrt 2, about 1.414. A radius of
    // 1.4 falls short and 1.42 reaches it; testing each axis alone would accept both.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(2.0f, 2.0f, 0.0f), 1.4f)));
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(2.0f, 2.0f, 0.0f), 1.42f)));
    // A zero radius never intersects, not even inside (0 < 0 is false).
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(0.0f, 0.0f, 0.0f), 0.0f)));
}

TEST(IntersectTransformedAABBSphere, Table)
{
    Matrix4x4f moved;
    moved.SetTR(Vector3f(10.0f, 0.0f, 0.0f), AxisAngleToQuaternion(Vector3f::zAxis, kHalfPI / 2.0f));
    Matrix4x4f uniform;
    // The scaled box spans x = 7 to 13, so a sphere centred at x = 14 needs a radius above 1.
    uniform.SetTRS(Vector3f(10.0f, 0.0f, 0.0f), Quaternionf::identity, Vector3f(3.0f, 3.0f, 3.0f));
    Matrix4x4f stretched;
    // The box becomes 4 wide on each side of x = 0 but stays 1 in y and z. Radii cannot be scaled
    // by one factor here: the sphere at (5, 2, 0) is 1 away on both axes in world space, a gap of
    // sqrt 2 that lies between radii 1.3 and 1.5.
    stretched.SetTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity, Vector3f(4.0f, 1.0f, 1.0f));
    Matrix4x4f skewed;
    skewed.SetBasis(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    struct Case
    {
        const char* name;
        // A reference, so the matrices above must outlive the table.
        const Matrix4x4f& matrix;
        // Passed along with the matrix. The sheared matrix uses the non-uniform type as well, so
        // that path must cope with axes that are not perpendicular.
        TransformType type;
        Sphere sphere;
        bool hit;
    };
    const float diagonal = std::sqrt(2.0f);
    const Case cases[] = {
        // Box turned 45 degrees about z at x = 10: its corner reaches sqrt(2) along x.
        { "rotated, inside corner reach", moved, kTransformTypeNoScale, Sphere(Vector3f(10.0f + diagonal + 0.2f, 0.0f, 0.0f), 0.3f), true },
        { "rotated, beyond corner", moved, kTransformTypeNoScale, Sphere(Vector3f(10.0f + diagonal + 0.2f, 0.0f, 0.0f), 0.1f), false },
        { "uniform 3, hit", uniform, kTransformTypeUniformScale, Sphere(Vector3f(14.0f, 0.0f, 0.0f), 1.1f), true },
        { "uniform 3, miss", uniform, kTransformTypeUniformScale, Sphere(Vector3f(14.0f, 0.0f, 0.0f), 0.9f), false },
        { "odd negative flag alone counts as uniform", uniform, kTransformTypeOddNegativeScale, Sphere(Vector3f(14.0f, 0.0f, 0.0f), 1.1f), true },
        { "stretched x4, hit along x", stretched, kTransformTypeNonUniformScale, Sphere(Vector3f(4.5f, 0.0f, 0.0f), 0.6f), true },
        { "stretched x4, miss along y", stretched, kTransformTypeNonUniformScale, Sphere(Vector3f(0.0f, 1.5f, 0.0f), 0.4f), false },
        { "stretched, centre near the box centre", stretched, kTransformTypeNonUniformScale, Sphere(Vector3f(0.1f, 0.0f, 0.0f), 0.2f), true },
        { "stretched, corner gap", stretched, kTransformTypeNonUniformScale, Sphere(Vector3f(5.0f, 2.0f, 0.0f), 1.3f), false },
        { "stretched, corner gap closed", stretched, kTransformTypeNonUniformScale, Sphere(Vector3f(5.0f, 2.0f, 0.0f), 1.5f), true },
        // Sheared box (x, y, z) -> (x + y, y, z): faces x - y = +/-1, y = +/-1, z = +/-1. A
        // sphere at (1.8, 0, 0) is 0.8 / sqrt(2) = 0.566 from the slanted face.
        { "skewed, touching the slanted face", skewed, kTransformTypeNonUniformScale, Sphere(Vector3f(1.8f, 0.0f, 0.0f), 0.6f), true },
        { "skewed, short of the slanted face", skewed, kTransformTypeNonUniformScale, Sphere(Vector3f(1.8f, 0.0f, 0.0f), 0.5f), false },
        { "skewed, beyond the top face", skewed, kTransformTypeNonUniformScale, Sphere(Vector3f(0.0f, 2.0f, 0.0f), 0.5f), false },
        { "skewed, reaching the top face", skewed, kTransformTypeNonUniformScale, Sphere(Vector3f(0.0f, 2.0f, 0.0f), 1.1f), true },
    };
    // The box is the same in each case; only the matrix, its type and the sphere vary.
    for (const Case& c : cases)
        EXPECT_EQ(IntersectTransformedAABBSphere(kUnitBox, c.matrix, c.type, c.sphere), c.hit) << c.name;
}

// A box is rejected only when it lies wholly behind at least one plane. Contact from behind still
// counts as visible.
TEST(PlaneSets, BoxTable)
{
    Plane planes[6];
    UnitCubePlanes(planes);
    struct Case
    {
        const char* name;
        AABB box;
        bool visible;
    };
    // The box at x = 1.5 with half size 0.5 starts exactly at 1 and touches the plane; with 0.49
    // it starts at 1.01 and is rejected. The corner region box starts at 0.9 on x and y, so it
    // still reaches inside both planes.
    const Case cases[] = {
        { "inside", AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), true },
        { "straddling a plane", AABB(Vector3f(1.2f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), true },
        { "touching a plane from behind", AABB(Vector3f(1.5f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), true },
        { "just behind a plane", AABB(Vector3f(1.5f, 0.0f, 0.0f), Vector3f(0.49f, 0.5f, 0.5f)), false },
        { "behind the last plane", AABB(Vector3f(0.0f, 0.0f, 3.0f), Vector3f(0.5f, 0.5f, 0.5f)), false },
        { "enclosing everything", AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(9.0f, 9.0f, 9.0f)), true },
        { "outside two planes (corner region), not wholly behind either", AABB(Vector3f(1.4f, 1.4f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)), true },
    };
    // Six planes pad to eight, which is two groups of four planes with four vectors each.
    Vector4f blocks[8];
    // The packed tests take this padded count, not the original six.
    const int padded = PrepareOptimizedPlanes(planes, 6, blocks);
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBPlaneBounds(c.box, planes, 6), c.visible) << c.name;
        EXPECT_EQ(IntersectAABBFrustumFull(c.box, planes), c.visible) << c.name;
        // Bit i of the mask selects plane i, so 0x3f selects all six.
        EXPECT_EQ(IntersectAABBFrustum(c.box, planes, 0x3f), c.visible) << c.name;
        EXPECT_EQ(TestPlanesAABB(planes, 6, c.box), c.visible) << c.name;
        EXPECT_EQ(IntersectAABBPlaneBoundsOptimized(c.box, blocks, padded), c.visible) << c.name;
    }
}

TEST(PlaneSets, MasksAndCounts)
{
    Plane planes[6];
    UnitCubePlanes(planes);
    const AABB behindLast(Vector3f(0.0f, 0.0f, 3.0f), Vector3f(0.5f, 0.5f, 0.5f)); // behind plane 5 only
    // Selecting just the plane that rejects the box is enough to reject it.
    EXPECT_FALSE(IntersectAABBFrustum(behindLast, planes, 1u << 5));
    EXPECT_TRUE(IntersectAABBFrustum(behindLast, planes, 0x1f)); // plane 5 not selected
    // With no plane selected nothing can reject the box. A count of zero behaves the same way
    // below.
    EXPECT_TRUE(IntersectAABBFrustum(behindLast, planes, 0u));
    // The count takes planes from the front of the array, so 5 leaves out plane 5, the one the box
    // is behind.
    EXPECT_TRUE(IntersectAABBPlaneBounds(behindLast, planes, 5));
    EXPECT_TRUE(IntersectAABBPlaneBounds(behindLast, planes, 0));
    EXPECT_TRUE(TestPlanesAABB(planes, 0, behindLast));
    // A negative count acts like zero rather than reading outside the array.
    EXPECT_TRUE(TestPlanesAABB(planes, -3, behindLast));
    EXPECT_TRUE(TestPlanesAABB(planes, 5, behindLast));
    EXPECT_FALSE(TestPlanesAABB(planes, 6, behindLast));
}

TEST(PlaneSets, MoreThan32PlanesAreAllTested)
{
    // A mask would need 1 << 40; the count form must still see the last plane.
    Plane planes[40];
    // These planes keep y >= -10, which the unit box easily satisfies, so only the last plane can
    // reject it.
    for (Plane& p : planes)
        p = Plane(0.0f, 1.0f, 0.0f, 10.0f);
    planes[39] = Plane(0.0f, 0.0f, 1.0f, -5.0f); // z >= 5
    EXPECT_FALSE(TestPlanesAABB(planes, 40, kUnitBox));
    // Stopping one plane earlier leaves out the rejecting plane. This shows that the false result
    // above came from index 39 alone.
    EXPECT_TRUE(TestPlanesAABB(planes, 39, kUnitBox));
    EXPECT_TRUE(TestPlanesAABB(planes, 32, kUnitBox));
}

TEST(PrepareOptimizedPlanes, SixPlanesFillTwoBlocksRepeatingTheLast)
{
    Plane planes[6];
    // The ones digit names the plane and the tens digit the component, so a misplaced value can be
    // read off directly: 25 is the z component of plane 5.
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(float(i), float(10 + i), float(20 + i), float(30 + i));
    Vector4f blocks[8];
    // Each group holds the x components of four planes, then the y, z and distance components.
    // Unused places repeat the last plane, which cannot change a result because testing a plane
    // twice gives the same answer.
    ASSERT_EQ(PrepareOptimizedPlanes(planes, 6, blocks), 8);
    EXPECT_EQ(blocks[0], Vector4f(0.0f, 1.0f, 2.0f, 3.0f));
    EXPECT_EQ(blocks[1], Vector4f(10.0f, 11.0f, 12.0f, 13.0f));
    EXPECT_EQ(blocks[2], Vector4f(20.0f, 21.0f, 22.0f, 23.0f));
    EXPECT_EQ(blocks[3], Vector4f(30.0f, 31.0f, 32.0f, 33.0f));
    EXPECT_EQ(blocks[4], Vector4f(4.0f, 5.0f, 5.0f, 5.0f));
    EXPECT_EQ(blocks[5], Vector4f(14.0f, 15.0f, 15.0f, 15.0f));
    EXPECT_EQ(blocks[6], Vector4f(24.0f, 25.0f, 25.0f, 25.0f));
    EXPECT_EQ(blocks[7], Vector4f(34.0f, 35.0f, 35.0f, 35.0f));

    // The result is the count rounded up to a multiple of four: 0 stays 0, 4 stays 4 and 1 becomes
    // 4.
    EXPECT_EQ(PrepareOptimizedPlanes(planes, 0, blocks), 0);
    EXPECT_EQ(PrepareOptimizedPlanes(planes, 4, blocks), 4);
    EXPECT_EQ(PrepareOptimizedPlanes(planes, 1, blocks), 4);
    // A single plane fills all four places, so this row is plane 0's x component, 0, four times.
    EXPECT_EQ(blocks[0], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(PlaneSets, OptimizedFormsAgreeWithPlainFormsOnRandomInput)
{
    // The fixed seed keeps a failing trial repeatable with the same build. The order in which
    // function arguments draw numbers is up to the compiler, so other builds may see other inputs;
    // the comparison holds regardless, since both sides get the same ones.
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    for (int trial = 0; trial < 500; ++trial)
    {
        // Runs through 1 to 9 planes, which covers each possible amount of padding and up to three
        // groups. Nine planes pad to 12, the size of blocks.
        const int count = 1 + trial % 9;
        Plane planes[9];
        for (int i = 0; i < count; ++i)
            planes[i] = Plane(Normalize(Vector3f(value(engine), value(engine), value(engine) + 0.01f)), value(engine));
        Vector4f blocks[12];
        const int padded = PrepareOptimizedPlanes(planes, count, blocks);
        // The half sizes go through fabs because a negative one would describe no box.
        const AABB box(Vector3f(value(engine), value(engine), value(engine)),
            Vector3f(std::fabs(value(engine)) * 0.3f, std::fabs(value(engine)) * 0.3f, std::fabs(value(engine)) * 0.3f));
        // An assertion rather than an expectation, so the first disagreement ends the test and
        // prints its trial number.
        ASSERT_EQ(IntersectAABBPlaneBoundsOptimized(box, blocks, padded), IntersectAABBPlaneBounds(box, planes, count)) << trial;

        const Vector4f sphere(value(engine), value(engine), value(engine), std::fabs(value(engine)) * 0.5f);
        // The plain form of the sphere test: a sphere is out only when its centre is more than the
        // radius, held in w, behind some plane. The strict < keeps a sphere that just touches from
        // behind.
        bool expected = true;
        for (int i = 0; i < count; ++i)
            expected = expected && !(planes[i].GetDistanceToPoint(sphere.xyz()) < -sphere.w);
        ASSERT_EQ(IntersectSpherePlaneBoundsOptimized(sphere, blocks, padded), expected) << trial;
    }
}

TEST(IntersectSpherePlaneBoundsOptimized, TouchingFromBehindCounts)
{
    Plane planes[6];
    UnitCubePlanes(planes);
    Vector4f blocks[8];
    const int padded = PrepareOptimizedPlanes(planes, 6, blocks);
    // The centre is 1 behind the x <= 1 plane. With radius 1 the test -1 < -1 is false and the
    // sphere stays; with 0.99 it is rejected.
    EXPECT_TRUE(IntersectSpherePlaneBoundsOptimized(Vector4f(2.0f, 0.0f, 0.0f, 1.0f), blocks, padded));
    EXPECT_FALSE(IntersectSpherePlaneBoundsOptimized(Vector4f(2.0f, 0.0f, 0.0f, 0.99f), blocks, padded));
    EXPECT_TRUE(IntersectSpherePlaneBoundsOptimized(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), blocks, padded));
    // Far outside the cube, yet accepted, because a count of zero means no plane is tested.
    EXPECT_TRUE(IntersectSpherePlaneBoundsOptimized(Vector4f(50.0f, 0.0f, 0.0f, 1.0f), blocks, 0));
}

TEST(PointDistanceToFrustum, Table)
{
    Plane planes[6];
    UnitCubePlanes(planes);
    // The point is inside, so the distance is 0, and the 123 in w must have no influence.
    EXPECT_EQ(PointDistanceToFrustum(Vector4f(0.0f, 0.0f, 0.0f, 123.0f), planes, 6), 0.0f);
    EXPECT_EQ(PointDistanceToFrustum(Vector4f(1.0f, 0.0f, 0.0f, 0.0f), planes, 6), 0.0f); // on a plane
    // 2 behind the +x plane, 5 behind the +y plane: the nearer one counts.
    EXPECT_FLOAT_EQ(PointDistanceToFrustum(Vector4f(3.0f, 6.0f, 0.0f, 0.0f), planes, 6), 2.0f);
    // Plane 4 keeps z >= -1, so z = -4 is 3 behind it. In the two-plane case above, the result 2
    // is the smallest plane distance, not the distance to the cube, which would be sqrt(4 + 25),
    // about 5.39.
    EXPECT_FLOAT_EQ(PointDistanceToFrustum(Vector4f(0.0f, 0.0f, -4.0f, 0.0f), planes, 6), 3.0f);
    EXPECT_FLOAT_EQ(PointDistanceToFrustum(Vector4f(0.0f, 0.0f, -4.0f, 0.0f), planes, 4), 0.0f); // plane 4 not counted
    EXPECT_EQ(PointDistanceToFrustum(Vector4f(0.0f, 0.0f, -4.0f, 0.0f), planes, 0), 0.0f);
}

TEST(IntersectRayPlane, Table)
{
    const Plane ground(0.0f, 1.0f, 0.0f, 0.0f); // y = 0
    float t = -99.0f;
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)), ground, t));
    EXPECT_FLOAT_EQ(t, 5.0f);
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0.0f, -5.0f, 0.0f), Vector3f(0.0f, 2.0f, 0.0f)), ground, t));
    // The direction has length 2, so covering 5 units takes t = 2.5.
    EXPECT_FLOAT_EQ(t, 2.5f);

    // Reset because the hits above wrote to t, and the parallel case must be seen to leave it
    // alone.
    t = -99.0f;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0.0f, 5.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), ground, t));
    EXPECT_EQ(t, -99.0f) << "parallel: the output stays unwritten";
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0.0f, 5.0f, 0.0f), Vector3f(1.0f, 1e-7f, 0.0f)), ground, t));

    // Plane behind the origin: false, with the negative distance written.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)), ground, t));
    // A false result can therefore still change t, unlike the parallel case, so the return value
    // has to be checked before t is used.
    EXPECT_FLOAT_EQ(t, -5.0f);
    // Origin on the plane: t = 0 is not a hit.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)), ground, t));
    // A ray starting on the plane is no hit, whereas IntersectSegmentPlane accepts a start point
    // on its plane.
    EXPECT_EQ(t, 0.0f);
}

TEST(IntersectSegmentPlane, Table)
{
    const Plane plane(1.0f, 0.0f, 0.0f, -1.0f); // x = 1
    struct Case
    {
        const char* name;
        Vector3f p1, p2;
        bool hit;
        // Read only for hits; the misses leave it empty.
        Vector3f point;
    };
    // The crossing point is interpolated along the segment. From (3, 0, 0) to (0, 3, 0), x falls
    // to 1 after two thirds of the way, so y is 2. Both end points belong to the segment. A
    // zero-length segment is a miss even on the plane, because like a parallel one it makes no
    // progress towards the plane.
    const Case cases[] = {
        { "crossing", { 0.0f, 0.0f, 0.0f }, { 2.0f, 2.0f, 0.0f }, true, { 1.0f, 1.0f, 0.0f } },
        { "crossing backwards", { 3.0f, 0.0f, 0.0f }, { 0.0f, 3.0f, 0.0f }, true, { 1.0f, 2.0f, 0.0f } },
        { "end point on the plane", { 0.0f, 0.0f, 0.0f }, { 1.0f, 4.0f, 0.0f }, true, { 1.0f, 4.0f, 0.0f } },
        { "start point on the plane", { 1.0f, 4.0f, 0.0f }, { 0.0f, 0.0f, 0.0f }, true, { 1.0f, 4.0f, 0.0f } },
        { "short of the plane", { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.0f, 0.0f }, false, {} },
        { "beyond the plane", { 2.0f, 0.0f, 0.0f }, { 3.0f, 0.0f, 0.0f }, false, {} },
        { "parallel", { 0.0f, 0.0f, 0.0f }, { 0.0f, 5.0f, 0.0f }, false, {} },
        { "zero length on the plane", { 1.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, false, {} },
    };
    for (const Case& c : cases)
    {
        // No case expects this point, so finding it unchanged after a miss proves the output was
        // not written.
        Vector3f point(-9.0f, -9.0f, -9.0f);
        EXPECT_EQ(IntersectSegmentPlane(c.p1, c.p2, plane, &point), c.hit) << c.name;
        if (c.hit)
            EXPECT_TRUE(CompareApproximately(point, c.point, 1e-6f)) << c.name;
        else
            EXPECT_EQ(point, Vector3f(-9.0f, -9.0f, -9.0f)) << c.name;
    }
}
}
