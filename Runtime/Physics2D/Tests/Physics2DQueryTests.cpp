// The world's point, circle, area, ray, line and 3D-ray queries against static colliders: the
// filter (layers, depth range in either order, triggers), the depth order of overlaps, the
// fraction order of casts, start-inside hits, infinite distances and the buffer forms.

#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace physics2dtest;

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
// All 32 bits are set, so the bit of each layer passes the mask.
const int kAllLayers = -1;

// Each test places its colliders in the fixture's world and queries the manager directly, without
// stepping the world.
class Physics2DQueryTest : public Physics2DWorldTest
{
protected:
    Physics2DManager& Manager() { return *GetPhysicsManager2D(); }

    // The z of the position is the depth that the filter and the ordering use. The default box
    // reaches 0.5 to each side of its centre.
    BoxCollider2D& Box(const Vector3f& position, const Vector2f& size = Vector2f(1.0f, 1.0f))
    {
        BoxCollider2D& box = Make<BoxCollider2D>("BoxCollider2D", position);
        box.SetSize(size);
        return box;
    }

    // With the default arguments nothing is filtered out by layer or depth.
    std::vector<Collider2D*> PointAll(const Vector2f& point, int mask = kAllLayers, float minDepth = -kInfinity,
                                      float maxDepth = kInfinity)
    {
        std::vector<Collider2D*> found;
        Manager().OverlapPointAll(point, mask, minDepth, maxDepth, found);
        return found;
    }
};
}

TEST_F(Physics2DQueryTest, OverlapsAreOrderedBySmallestDepthFirst)
{
    BoxCollider2D& front = Box(Vector3f(0.0f, 0.0f, 1.0f));
    // The depths are created in the order 1, -2, 0.5, so neither creation order nor its reverse
    // gives the expected list. All three boxes contain the point (0.1, 0.1).
    BoxCollider2D& back = Box(Vector3f(0.2f, 0.0f, -2.0f));
    BoxCollider2D& middle = Box(Vector3f(0.0f, 0.2f, 0.5f));
    // The single form returns the collider that comes first in the list form.
    EXPECT_EQ(&back, Manager().OverlapPoint(Vector2f(0.1f, 0.1f), kAllLayers, -kInfinity, kInfinity));
    const std::vector<Collider2D*> expected = {&back, &middle, &front};
    EXPECT_EQ(expected, PointAll(Vector2f(0.1f, 0.1f)));

    std::vector<Collider2D*> found;
    Manager().OverlapCircleAll(Vector2f(0.1f, 0.1f), 0.2f, kAllLayers, -kInfinity, kInfinity, found);
    EXPECT_EQ(expected, found);
    // The vector still holds the three circle results. Equality with the expected list shows that
    // a query replaces the contents and does not append to them.
    Manager().OverlapAreaAll(Vector2f(0.3f, 0.3f), Vector2f(-0.1f, -0.1f), kAllLayers, -kInfinity, kInfinity, found);
    EXPECT_EQ(expected, found) << "the corners in any order";

    EXPECT_EQ(nullptr, Manager().OverlapPoint(Vector2f(5.0f, 5.0f), kAllLayers, -kInfinity, kInfinity));
}

TEST_F(Physics2DQueryTest, TheFilterTakesLayersDepthsInEitherOrderAndTheTriggerSetting)
{
    BoxCollider2D& near = Box(Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& far = Box(Vector3f(0.0f, 0.0f, 5.0f));
    BoxCollider2D& layered = Box(Vector3f(0.0f, 0.0f, 2.0f));
    // Layer 2 is bit 1 << 2 of a query mask.
    layered.GetGameObject().SetLayer(2);

    struct Case { int mask; float minDepth, maxDepth; std::vector<Collider2D*> expected; };
    // The boxes lie at depths 0, 2 and 5. Both limits are inclusive, since the range 0 to 5 finds
    // the boxes at 0 and at 5; 0.5 to 1.5 falls between the boxes and finds none.
    const Case cases[] = {
        {kAllLayers, 0.0f, 5.0f, {&near, &layered, &far}},
        {kAllLayers, 5.0f, 0.0f, {&near, &layered, &far}},
        {kAllLayers, 1.0f, 5.0f, {&layered, &far}},
        {~(1 << 2), -kInfinity, kInfinity, {&near, &far}},
        {1 << 2, -kInfinity, kInfinity, {&layered}},
        {kAllLayers, 0.5f, 1.5f, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PointAll(Vector2f(0.0f, 0.0f), c.mask, c.minDepth, c.maxDepth)) << c.mask << " " << c.minDepth;

    near.SetIsTrigger(true);
    EXPECT_EQ(3u, PointAll(Vector2f(0.0f, 0.0f)).size()) << "triggers are hit by default";
    // The setting is applied when the query runs, so the trigger that was found a moment ago drops
    // out without being changed.
    Settings().SetQueriesHitTriggers(false);
    const std::vector<Collider2D*> solid = {&layered, &far};
    EXPECT_EQ(solid, PointAll(Vector2f(0.0f, 0.0f)));
}

TEST_F(Physics2DQueryTest, ACircleOverlapNeedsItsShapesToTouch)
{
    CircleCollider2D& circle = Make<CircleCollider2D>("CircleCollider2D", Vector3f(3.0f, 0.0f, 0.0f));
    std::vector<Collider2D*> found;
    Manager().OverlapCircleAll(Vector2f(1.0f, 0.0f), 1.4f, kAllLayers, -kInfinity, kInfinity, found);
    EXPECT_TRUE(found.empty()) << "bounding boxes overlap, the circles do not";
    // The centres are 2 apart. A query radius of 1.6 touches and 1.4 does not, which places the
    // collider's own radius between 0.4 and 0.6.
    EXPECT_EQ(&circle, Manager().OverlapCircle(Vector2f(1.0f, 0.0f), 1.6f, kAllLayers, -kInfinity, kInfinity));
    // A radius below the point size is a point test.
    EXPECT_EQ(nullptr, Manager().OverlapCircle(Vector2f(2.0f, 0.0f), 1e-6f, kAllLayers, -kInfinity, kInfinity));
    // The tiny radius still finds the collider when the point lies inside it; the point before was
    // a whole unit from the centre.
    EXPECT_EQ(&circle, Manager().OverlapCircle(Vector2f(3.0f, 0.0f), 1e-6f, kAllLayers, -kInfinity, kInfinity));

    EdgeCollider2D& edge = Make<EdgeCollider2D>("EdgeCollider2D", Vector3f(0.0f, 5.0f, 0.0f));
    const Vector2f points[] = {Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), Vector2f(1.0f, 1.0f)};
    // In the world the edge runs from (0, 5) to (1, 5) and then up to (1, 6), an open corner with
    // no interior.
    edge.SetPoints(points, 3);
    // The area spans x from 0.9 to 1.2 and so crosses the upright segment at x = 1.
    EXPECT_EQ(&edge, Manager().OverlapArea(Vector2f(0.9f, 5.4f), Vector2f(1.2f, 5.6f), kAllLayers, -kInfinity, kInfinity));
    // This area lies within the bounds of the edge but touches neither segment, so a test of
    // bounds alone would wrongly find it.
    EXPECT_EQ(nullptr, Manager().OverlapArea(Vector2f(0.2f, 5.4f), Vector2f(0.8f, 5.6f), kAllLayers, -kInfinity, kInfinity));
    // A corner that is not a number finds nothing, although the same area with 0.9 in its place is
    // a hit.
    EXPECT_EQ(nullptr, Manager().OverlapArea(Vector2f(NAN, 5.4f), Vector2f(1.2f, 5.6f), kAllLayers, -kInfinity, kInfinity));
}

TEST_F(Physics2DQueryTest, RaysHitEachColliderOnceNearestFirst)
{
    // The farther box is created first, so the nearest-first order has to come from the query. The
    // near faces are at 8 - 1 = 7 and 5.5 - 0.5 = 5.
    BoxCollider2D& second = Box(Vector3f(8.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f));
    BoxCollider2D& first = Box(Vector3f(5.5f, 0.0f, 0.0f));
    Settings().SetQueriesStartInColliders(false);

    std::vector<RaycastHit2D> hits;
    // The direction has length 2 and the distances below are still 5 and 7, so its length does not
    // scale the result.
    ASSERT_EQ(2, Manager().RaycastAll(Vector2f(0.0f, 0.0f), Vector2f(2.0f, 0.0f), kInfinity, kAllLayers, -kInfinity, kInfinity, false, hits));
    EXPECT_EQ(&first, hits[0].collider);
    EXPECT_EQ(&second, hits[1].collider);
    // At infinity the fraction measures the distance along the ray.
    EXPECT_NEAR(5.0f, hits[0].fraction, 1e-3f);
    EXPECT_NEAR(5.0f, hits[0].distance, 1e-4f);
    EXPECT_NEAR(5.0f, hits[0].point.x, 1e-4f);
    // A ray has no extent, so the centre of the cast shape is the hit point itself.
    EXPECT_EQ(hits[0].point, hits[0].centroid);
    // The ray travels along +x and enters through the left face, whose outward normal is -x.
    EXPECT_EQ(Vector2f(-1.0f, 0.0f), hits[0].normal);
    EXPECT_NEAR(7.0f, hits[1].fraction, 1e-3f);

    RaycastHit2D one;
    // Both boxes are within 10 units, but the buffer holds one hit, and that must be the nearest
    // one.
    ASSERT_EQ(1, Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity, kInfinity, false, &one, 1));
    EXPECT_EQ(&first, one.collider);
    // With a finite distance the fraction is a share of it: 5 / 10.
    EXPECT_NEAR(0.5f, one.fraction, 1e-5f);
    // A buffer with no room gives a count of 0 even though the ray would hit.
    EXPECT_EQ(0, Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, kAllLayers, -kInfinity, kInfinity, false, &one, 0));
    // The ray ends 0.1 short of the first face.
    EXPECT_EQ(0, Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 4.9f, kAllLayers, -kInfinity, kInfinity, false, &one, 1));

    RaycastHit2D two[2];
    // The second argument is the end point of the segment, not a direction.
    EXPECT_EQ(2, Manager().Linecast(Vector2f(0.0f, 0.0f), Vector2f(20.0f, 0.0f), kAllLayers, -kInfinity, kInfinity, false, two, 2));
    EXPECT_EQ(&second, two[1].collider);
    EXPECT_NEAR(7.0f / 20.0f, two[1].fraction, 1e-5f);
}

TEST_F(Physics2DQueryTest, StartInsideHitsComeFirstOnlyWhileTheSettingOrTheCallerAsksForThem)
{
    // This box spans -1 to 1 and contains the start of the casts; the near face of the other one
    // is at 4.5.
    BoxCollider2D& around = Box(Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f));
    BoxCollider2D& ahead = Box(Vector3f(5.0f, 0.0f, 0.0f));
    std::vector<RaycastHit2D> hits;

    Manager().LinecastAll(Vector2f(0.0f, 0.0f), Vector2f(10.0f, 0.0f), kAllLayers, -kInfinity, kInfinity, false, hits);
    ASSERT_EQ(2u, hits.size()) << "the setting is on by default";
    EXPECT_EQ(&around, hits[0].collider);
    // The cast is already inside at its start, so the hit lies at the start point with no distance
    // covered. That also sorts it ahead of all crossings.
    EXPECT_EQ(0.0f, hits[0].fraction);
    EXPECT_EQ(0.0f, hits[0].distance);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), hits[0].point);
    // No surface was crossed that could supply a normal, so the reversed direction of the cast
    // stands in for it.
    EXPECT_EQ(Vector2f(-1.0f, 0.0f), hits[0].normal) << "back along the segment";

    Settings().SetQueriesStartInColliders(false);
    Manager().LinecastAll(Vector2f(0.0f, 0.0f), Vector2f(10.0f, 0.0f), kAllLayers, -kInfinity, kInfinity, false, hits);
    ASSERT_EQ(1u, hits.size()) << "a ray leaving its collider does not report it";
    EXPECT_EQ(&ahead, hits[0].collider);
    // The setting is still off here; the flag in the call overrides it for this one query.
    Manager().LinecastAll(Vector2f(0.0f, 0.0f), Vector2f(10.0f, 0.0f), kAllLayers, -kInfinity, kInfinity, true, hits);
    EXPECT_EQ(2u, hits.size()) << "the caller forces them";

    // A segment of no length finds only what contains its start, with a zero normal.
    Manager().LinecastAll(Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), kAllLayers, -kInfinity, kInfinity, true, hits);
    ASSERT_EQ(1u, hits.size());
    // There is no direction to reverse, so the normal stays zero.
    EXPECT_EQ(Vector2f(0.0f, 0.0f), hits[0].normal);
}

TEST_F(Physics2DQueryTest, A3DRayMeetsCollidersInTheOrderItReachesTheirPlanes)
{
    // Each collider is a flat shape in the plane of its own z: -3, 4 and 1.
    BoxCollider2D& low = Box(Vector3f(0.0f, 0.0f, -3.0f));
    BoxCollider2D& high = Box(Vector3f(0.0f, 0.0f, 4.0f));
    BoxCollider2D& aside = Box(Vector3f(3.0f, 0.0f, 1.0f));
    std::vector<RaycastHit2D> hits;

    Manager().GetRayIntersectionAll(Ray(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)), kInfinity, kAllLayers, hits);
    ASSERT_EQ(2u, hits.size()) << "the collider off the ray is not met";
    EXPECT_EQ(&low, hits[0].collider);
    EXPECT_EQ(&high, hits[1].collider);
    // From z = -10 the ray reaches the plane at -3 after 7 units and the one at 4 after 14. With
    // an infinite distance the fraction equals the distance.
    EXPECT_FLOAT_EQ(7.0f, hits[0].distance);
    EXPECT_FLOAT_EQ(7.0f, hits[0].fraction);
    EXPECT_FLOAT_EQ(14.0f, hits[1].distance);

    // The direction has length 2, yet the distance is measured in world units: the plane at 4 is
    // 10 - 4 = 6 away, not 3.
    Manager().GetRayIntersectionAll(Ray(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.0f, 0.0f, -2.0f)), 20.0f, kAllLayers, hits);
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(&high, hits[0].collider);
    EXPECT_EQ(&low, hits[1].collider);
    EXPECT_FLOAT_EQ(6.0f / 20.0f, hits[0].fraction) << "a finite distance divides";

    // A slanted ray crosses each plane at its own point: only the aside box contains its crossing.
    const Vector3f direction = NormalizeSafe(Vector3f(3.0f, 0.0f, 11.0f));
    // At z = 1 the ray has gone 11 of 11 units up and is at x = 3, the centre of the box there. At
    // z = -3 it is at x = 1.9 and at z = 4 at x = 3.8, both outside the boxes around x = 0.
    Manager().GetRayIntersectionAll(Ray(Vector3f(0.0f, 0.0f, -10.0f), direction), kInfinity, kAllLayers, hits);
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(&aside, hits[0].collider);
    EXPECT_NEAR(3.0f, hits[0].point.x, 1e-4f);

    // With no z component the ray never reaches another plane, and a division by that component
    // has to be avoided.
    Manager().GetRayIntersectionAll(Ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), kInfinity, kAllLayers, hits);
    EXPECT_TRUE(hits.empty()) << "a ray parallel to the planes meets none";

    // The engine interface: the first hit, and the game object it stands for.
    RaycastHit2D hit;
    IPhysics2D& physics = *GetIPhysics2D();
    ASSERT_TRUE(physics.Raycast(Ray(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.0f, 0.0f, -1.0f)), kInfinity, kAllLayers, hit));
    EXPECT_EQ(&high, hit.collider);
    // The hit leads to its game object through the collider it carries.
    EXPECT_EQ(&high.GetGameObject(), physics.GetGameObjectForRaycastHit(hit));
    // A default hit carries no collider, so it has to give null.
    EXPECT_EQ(nullptr, physics.GetGameObjectForRaycastHit(RaycastHit2D()));
}

// Three vectors of 8 bytes, two floats and then the collider at offset 32; the size of 40 holds
// where a pointer takes 8 bytes. Reordering or inserting a member moves the offsets for every
// reader that relies on them.
TEST(RaycastHit2DLayout, TheRecordKeepsTheLayoutScriptArraysRead)
{
    EXPECT_EQ(0u, offsetof(RaycastHit2D, centroid));
    EXPECT_EQ(8u, offsetof(RaycastHit2D, point));
    EXPECT_EQ(16u, offsetof(RaycastHit2D, normal));
    EXPECT_EQ(24u, offsetof(RaycastHit2D, distance));
    EXPECT_EQ(28u, offsetof(RaycastHit2D, fraction));
    EXPECT_EQ(32u, offsetof(RaycastHit2D, collider));
    EXPECT_EQ(40u, sizeof(RaycastHit2D));
}
