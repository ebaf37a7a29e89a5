/*
 * Checks the functions that turn collider fields into what the physics SDK takes: box half
 * extents, sphere and capsule sizes, capsule rotations, filter words and shape flags. The
 * functions are called directly, with no scene or game object, and their results are mostly
 * compared with tables of hand-worked cases. Box and capsule sizes from the tables are also built
 * into SDK geometries and asked isValid(), so the lower limits are held against the SDK's own rule
 * and not just against the table.
 */
#include "Runtime/Dynamics/ColliderFilterData.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/PrimitiveColliderGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PhysicsSDK;

namespace
{

TEST(PrimitiveColliderGeometry, BoxHalfExtentsFromSizeAndScale)
{
    const float nan = std::nanf("");
    struct Case
    {
        const char* name;
        Vector3f size, scale, expected;
    };
    // Each axis is worked out alone as |size × scale| / 2, raised to kMinBoxHalfExtent: 6 × −2
    // gives 6, and 0 gives the minimum. A NaN compares false with everything, so the clamp has to
    // be written to pick the minimum then. The last case also shows that a NaN in x or y leaves z
    // at 3.
    const Case cases[] = {
        {"sized and scaled", {2, 4, 6}, {1, 0.5f, 2}, {1, 1, 6}},
        {"negative scale counts by its size", {2, 4, 6}, {-1, 0.5f, -2}, {1, 1, 6}},
        {"negative size too", {-2, 4, 6}, {1, 1, 1}, {1, 2, 3}},
        {"zero scale", {2, 4, 6}, {0, 1, 1}, {kMinBoxHalfExtent, 2, 3}},
        {"zero size", {0, 4, 6}, {1, 1, 1}, {kMinBoxHalfExtent, 2, 3}},
        {"NaN", {nan, 4, 6}, {1, nan, 1}, {kMinBoxHalfExtent, kMinBoxHalfExtent, 3}},
    };
    for (const Case& c : cases)
    {
        const Vector3f e = BoxColliderHalfExtents(c.size, c.scale);
        EXPECT_EQ(e.x, c.expected.x) << c.name;
        EXPECT_EQ(e.y, c.expected.y) << c.name;
        EXPECT_EQ(e.z, c.expected.z) << c.name;
        EXPECT_TRUE(BoxGeometry(Vec3(e.x, e.y, e.z)).isValid()) << c.name << ": the SDK takes it";
    }
}

TEST(PrimitiveColliderGeometry, SphereAndCapsuleSizes)
{
    EXPECT_FLOAT_EQ(SphereColliderRadius(0.5f, Vector3f(1, 3, 2)), 1.5f) << "the largest scale wins";
    // Signs are dropped: 0.5 times the largest absolute scale, 3.
    EXPECT_FLOAT_EQ(SphereColliderRadius(-0.5f, Vector3f(1, -3, 2)), 1.5f);
    EXPECT_EQ(SphereColliderRadius(0.5f, Vector3f(0, 0, 0)), kMinColliderSize);
    EXPECT_EQ(SphereColliderRadius(std::nanf(""), Vector3f(1, 1, 1)), kMinColliderSize);

    struct Case
    {
        const char* name;
        float radius, height;
        int direction;
        Vector3f scale;
        float R, C;
    };
    // The height takes the scale along the direction, the radius the larger of the other two, and
    // C = H − 2R. Along x with scale (1, 3, 2): R = 0.5 × 3 = 1.5, H = 4 × 1, C = 4 − 3 = 1. A
    // negative radius isn't mirrored as it is for a sphere. It ends at the minimum, while C still
    // uses the raw value: 4 + 1 = 5.
    const Case cases[] = {
        {"sphere-like", 0.5f, 1, 1, {2, 2, 2}, 1, kMinColliderSize},
        {"tall", 0.5f, 4, 1, {2, 2, 2}, 1, 6},
        {"along x, scaled across", 0.5f, 4, 0, {1, 3, 2}, 1.5f, 1},
        {"along z", 0.5f, 4, 2, {1, 1, 3}, 0.5f, 11},
        {"negative radius", -0.5f, 4, 1, {1, 1, 1}, kMinColliderSize, 5},
        {"zero scale", 0.5f, 4, 1, {0, 0, 0}, kMinColliderSize, kMinColliderSize},
        {"direction past z is z", 0.5f, 4, 7, {1, 1, 3}, 0.5f, 11},
        {"negative direction is x", 0.5f, 4, -3, {1, 3, 2}, 1.5f, 1},
    };
    for (const Case& c : cases)
    {
        const CapsuleColliderExtents e = CapsuleColliderGlobalExtents(c.radius, c.height, c.direction, c.scale);
        EXPECT_FLOAT_EQ(e.radius, c.R) << c.name;
        EXPECT_FLOAT_EQ(e.cylinderLength, c.C) << c.name;
        // The SDK takes half the cylinder's length, without the caps.
        EXPECT_TRUE(CapsuleGeometry(e.radius, e.cylinderLength * 0.5f).isValid()) << c.name;
    }
    EXPECT_EQ(ClampCapsuleDirection(-1), 0);
    EXPECT_EQ(ClampCapsuleDirection(1), 1);
    EXPECT_EQ(ClampCapsuleDirection(3), 2);
}

TEST(PrimitiveColliderGeometry, CapsuleRotationsLayTheSDKsAxisAlongTheDirection)
{
    const Vec3 axes[] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    for (int d = 0; d < 3; ++d)
    {
        const Quaternionf q = CapsuleColliderLocalRotation(d);
        const Vec3 x = Quat(q.x, q.y, q.z, q.w).rotate(Vec3(1, 0, 0));
        // A capsule is the same either way along its axis.
        EXPECT_NEAR(std::fabs(x.dot(axes[d])), 1.0f, 1e-6f) << d;
    }
    // Two points to a capsule: along y, along −x, and a point pair.
    struct Case
    {
        Vector3f p0, p1;
        Vec3 axis;
        float halfHeight;
    };
    // The half height is half the distance between the points: z from 3 to 7 gives 2.
    const Case cases[] = {
        {{0, 0, 0}, {0, 4, 0}, {0, 1, 0}, 2},
        {{0, 0, 0}, {-2, 0, 0}, {-1, 0, 0}, 1},
        {{1, 2, 3}, {1, 2, 7}, {0, 0, 1}, 2},
    };
    for (const Case& c : cases)
    {
        Transform pose;
        const CapsuleGeometry g = ToPxCapsule(c.p0, c.p1, 0.25f, pose);
        EXPECT_FLOAT_EQ(g.halfHeight, c.halfHeight);
        EXPECT_EQ(g.radius, 0.25f);
        // The sign counts here, unlike above: the pose's x axis must point from p0 to p1.
        EXPECT_NEAR((pose.rotate(Vec3(1, 0, 0)) - c.axis).magnitude(), 0.0f, 1e-6f);
        // The cylinder's end at +halfHeight has to land on p1, which also fixes the pose's origin
        // at the midpoint: for (−2, 0, 0) that is −1 plus 1 further along −x.
        EXPECT_NEAR((pose.transform(Vec3(g.halfHeight, 0, 0)) - Vec3(c.p1.x, c.p1.y, c.p1.z)).magnitude(), 0.0f, 1e-5f);
    }
    Transform pose;
    // Equal points leave no direction to normalize. The length stays exactly 0, and the rotation
    // must still be a usable quaternion.
    EXPECT_EQ(ToPxCapsule(Vector3f(1, 1, 1), Vector3f(1, 1, 1), 1, pose).halfHeight, 0.0f);
    EXPECT_TRUE(pose.q.isSane());
}

TEST(ColliderFilterData, RecordsCarryLayerReportsActorBitsAndTheWholePointer)
{
    // An address wider than 32 bits, so it only comes back if word1 and word3 both carry their
    // half. The test compares it and doesn't read through it.
    const Collider* collider = reinterpret_cast<const Collider*>(uintptr_t(0x7F00DEADBEE0ull));
    struct Case
    {
        const char* name;
        int layer;
        uint32_t messages;
        int mode;
        bool dynamic, disabled;
        uint32_t word0, word2;
    };
    // word0 is the layer with the report bits above it: 0x21C00 | 5 is 0x21C05. In word2 a static
    // collider gives 1 and a body 2; mode 1 adds 4, mode 2 adds 0xC, and disabled collisions add
    // 0x10.
    const Case cases[] = {
        {"static, stay receiver", 5, 1, 0, false, false, 0x21C05, 1},
        {"body, enter receiver", 5, 2, 0, true, false, 0x21405, 2},
        {"continuous body", 31, 0, 1, true, false, 31, 2 | 4},
        {"continuous dynamic body, collisions off", 0, 0, 2, true, true, 0, 2 | 0xC | 0x10},
    };
    for (const Case& c : cases)
    {
        const ColliderFilterRecords r = MakeColliderFilterRecords(collider, c.layer, c.messages, c.mode, c.dynamic, c.disabled);
        EXPECT_EQ(r.simulation.word0, c.word0) << c.name;
        EXPECT_EQ(r.simulation.word2, c.word2) << c.name;
        EXPECT_EQ(WordsToPointer(r.simulation.word1, r.simulation.word3), collider) << c.name;
        EXPECT_EQ(r.query.word0, c.word0) << c.name;
        EXPECT_EQ(r.query.word2, 0u) << c.name;
        EXPECT_EQ(WordsToPointer(r.query.word1, r.query.word3), collider) << c.name;
    }
}

TEST(ColliderFilterData, ShapeFlagsForTriggersBodiesAndMeshes)
{
    const ShapeFlags start = kDefaultShapeFlags;
    const ShapeFlags sq = ShapeFlag::eSCENE_QUERY_SHAPE, sim = ShapeFlag::eSIMULATION_SHAPE, trig = ShapeFlag::eTRIGGER_SHAPE,
                     vis = ShapeFlag::eVISUALIZATION;
    struct Case
    {
        const char* name;
        ShapeFlags current;
        bool trigger, moving;
        GeometryType::Enum geometry;
        ShapeFlags expected;
    };
    // The second case starts from the first one's result, so setting and clearing a trigger must
    // undo each other. A mesh or height field on a moving body loses simulation but stays visible
    // to queries.
    const Case cases[] = {
        {"trigger", start, true, true, GeometryType::eBOX, ShapeFlags(sq | trig | vis)},
        {"trigger cleared again", ShapeFlags(sq | trig | vis), false, true, GeometryType::eBOX, ShapeFlags(sq | sim | vis)},
        {"static mesh", start, false, false, GeometryType::eTRIANGLEMESH, ShapeFlags(sq | sim | vis)},
        {"mesh on a moving body", start, false, true, GeometryType::eTRIANGLEMESH, ShapeFlags(sq | vis)},
        {"height field on a moving body", start, false, true, GeometryType::eHEIGHTFIELD, ShapeFlags(sq | vis)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColliderShapeFlags(c.current, c.trigger, c.moving, c.geometry), c.expected) << c.name;
}

} // namespace
