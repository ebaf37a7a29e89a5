// Scene queries through the physics manager: the hit record, trigger interaction, masks, the
// distance-0 rule of casts against all-hit sweeps, caller buffers, overlaps past one touch buffer,
// the script directions, and the raycast and module interfaces over the same world.

#include "External/PhysicsSDK/PhysicsSDK.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysXRaycast.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQueryGeometry.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/PhysicsSceneTestSupport.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
const Quaternionf kIdentity(0, 0, 0, 1);
// -5 has all bits set except the one worth 4, which is bit 2.
constexpr int kDefaultMask = -5;   // every layer but 2
// Passed as the last argument of a query: 0 follows the manager's setting for triggers, 1 leaves
// triggers out and 2 includes them whatever the setting says.
constexpr int kUseGlobal = 0, kIgnoreTriggers = 1, kHitTriggers = 2;

class PhysicsQueryTest : public PhysicsSceneTest
{
protected:
    // The size is the full edge length, so a unit box centred at z = 2 has its faces at 1.5 and
    // 2.5. New boxes stay in layer 0 unless a test moves them.
    BoxCollider& Box(const char* name, const Vector3f& position, const Vector3f& size = Vector3f(1, 1, 1))
    {
        // The nullptr closes the list of component names.
        Derud::GameObject& go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        go.QueryComponent<::Transform>()->SetPosition(position);
        BoxCollider& box = *go.QueryComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }
    // Five unit boxes on the z axis at z = 2, 4, 6, 8, 10.
    std::vector<BoxCollider*> Row()
    {
        // row[i] is centred at z = 2(i + 1), which leaves a gap of one unit between neighbours;
        // several tests start or end a segment in these gaps.
        std::vector<BoxCollider*> row;
        for (int i = 1; i <= 5; ++i)
            row.push_back(&Box(("Row" + std::to_string(i)).c_str(), Vector3f(0, 0, 2.0f * i)));
        return row;
    }
    PhysicsQuery& Query() { return m_Manager->GetQuery(); }
};

const Ray kAlongZ(Vector3f(0, 0, 0), Vector3f(0, 0, 1));

TEST_F(PhysicsQueryTest, ARaycastFillsTheHitRecordOfTheNearestBox)
{
    std::vector<BoxCollider*> row = Row();
    RaycastHit hit;
    ASSERT_TRUE(Query().Raycast(kAlongZ, 100, hit, kDefaultMask, kUseGlobal));
    EXPECT_EQ(row[0], hit.collider);
    // The ray starts at 0 and meets the near face at 2 - 0.5 = 1.5. That face looks back at the
    // ray, hence the normal of -1.
    EXPECT_FLOAT_EQ(1.5f, hit.distance);
    EXPECT_FLOAT_EQ(1.5f, hit.point.z);
    EXPECT_FLOAT_EQ(-1.0f, hit.normal.z);
    EXPECT_EQ(0xFFFFFFFFu, hit.faceID) << "a box is no triangle mesh";
    EXPECT_TRUE(Query().RaycastTest(kAlongZ, 100, kDefaultMask, kUseGlobal));
    // A reach of 1.4 ends 0.1 short of the near face.
    EXPECT_FALSE(Query().RaycastTest(kAlongZ, 1.4f, kDefaultMask, kUseGlobal));
}

// One world, one table: each case is a query and what it must find there.
TEST_F(PhysicsQueryTest, QueryCases)
{
    // The extra boxes lie away from the row so that each ray meets one group: the trigger on +x,
    // the layer 2 box on -x and the large box around y = 10, from 9 to 11.
    std::vector<BoxCollider*> row = Row();
    BoxCollider& around = Box("AroundOrigin", Vector3f(0, 10, 0), Vector3f(2, 2, 2));
    BoxCollider& trigger = Box("Trigger", Vector3f(5, 0, 0));
    trigger.SetIsTrigger(true);
    BoxCollider& ignored = Box("IgnoreRaycast", Vector3f(-5, 0, 0));
    ignored.GetGameObject().SetLayer(2);
    const float infinity = std::numeric_limits<float>::infinity();
    const Ray alongX(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    const Ray alongMinusX(Vector3f(0, 0, 0), Vector3f(-1, 0, 0));
    // The start lies a million units back, so the five boxes are reached only if an infinite
    // distance is turned into a very large finite one and not refused.
    const Ray farAway(Vector3f(0, 0, -1e6f), Vector3f(0, 0, 1));

    struct Case
    {
        const char* what;
        // A function and not a ready result, so that each query runs inside the loop, after the
        // changes made by the cases before it.
        std::function<int()> found;   // how many hits (or 0 / 1 for yes or no)
        // Worked example: the box sweep with reach 3 has half extents of 0.1, so it touches the
        // first box after 1.5 - 0.1 = 1.4 and would need 3.4 for the second, which gives 1. The
        // yes or no queries give 1 however many boxes they touch, as the capsule from z = 2 to 4
        // does with two.
        int expected;
    };
    // Shared by the lambdas through capture by reference; the cases compare counts and do not read
    // what is left in here.
    RaycastHit hit;
    RaycastHit buffer[5];
    // Holds two entries while the overlap box, from z = 1 to 11, covers all five boxes, so the
    // query must stop at the given capacity.
    Collider* colliders[2] = {};
    // Order matters for the trigger cases. The miss case turns the setting off and it stays off
    // for interaction 2, which must still hit; the interaction 1 case turns it on again and must
    // still miss. Each override is thereby tested against the opposite setting. A case moved or
    // added between them would run with the setting off.
    const Case cases[] = {
        {"a ray from inside a box drops the distance-0 hit",
         [&] { return int(Query().Raycast(Ray(Vector3f(0, 10, 0), Vector3f(0, 1, 0)), 0.5f, hit, -1, kUseGlobal)); }, 0},
        {"the all-hit capsule sweep keeps it",
         [&] { return int(Query().CapsuleCastAll(Vector3f(0, 10, 0), Vector3f(0, 10, 0), 0.1f, Vector3f(0, 1, 0), 0.5f, -1, kUseGlobal).size()); }, 1},
        {"the single capsule cast drops it",
         [&] { return int(Query().CapsuleCast(Vector3f(0, 10, 0), Vector3f(0, 10, 0), 0.1f, Vector3f(0, 1, 0), 0.5f, hit, -1, kUseGlobal)); }, 0},
        {"infinite distance reaches as the largest float",
         [&] { return int(Query().Raycast(farAway, infinity, hit, kDefaultMask, kUseGlobal)); }, 1},
        {"infinite distance in the all-hit form", [&] { return int(Query().RaycastAll(farAway, infinity, kDefaultMask, kUseGlobal).size()); }, 5},
        {"interaction 0 follows the setting (hit)", [&] { return int(Query().RaycastAll(alongX, 100, -1, kUseGlobal).size()); }, 1},
        {"interaction 0 follows the setting (miss)",
         [&] { m_Manager->GetSettings().SetQueriesHitTriggers(false); return int(Query().RaycastAll(alongX, 100, -1, kUseGlobal).size()); }, 0},
        {"interaction 2 hits triggers regardless", [&] { return int(Query().RaycastAll(alongX, 100, -1, kHitTriggers).size()); }, 1},
        {"interaction 1 never", [&] { m_Manager->GetSettings().SetQueriesHitTriggers(true); return int(Query().RaycastAll(alongX, 100, -1, kIgnoreTriggers).size()); }, 0},
        {"mask 0 finds nothing", [&] { return int(Query().RaycastAll(kAlongZ, 100, 0, kUseGlobal).size()); }, 0},
        {"mask -1 takes every layer", [&] { return int(Query().RaycastAll(alongMinusX, 100, -1, kUseGlobal).size()); }, 1},
        {"the default mask misses layer 2", [&] { return int(Query().RaycastAll(alongMinusX, 100, kDefaultMask, kUseGlobal).size()); }, 0},
        {"an overlap with mask -1 finds layer 2",
         [&] { return int(Query().OverlapSphere(Vector3f(-5, 0, 0), 0.1f, -1, kUseGlobal).size()); }, 1},
        {"NonAlloc with room for 2 of 5", [&] { return Query().RaycastNonAlloc(kAlongZ, buffer, 2, 100, kDefaultMask, kUseGlobal); }, 2},
        {"NonAlloc with room for all", [&] { return Query().RaycastNonAlloc(kAlongZ, buffer, 5, 100, kDefaultMask, kUseGlobal); }, 5},
        {"NonAlloc with no room", [&] { return Query().RaycastNonAlloc(kAlongZ, buffer, 0, 100, kDefaultMask, kUseGlobal); }, 0},
        {"NonAlloc with no array", [&] { return Query().RaycastNonAlloc(kAlongZ, nullptr, 4, 100, kDefaultMask, kUseGlobal); }, 0},
        {"capsule sweep NonAlloc 2 of 5",
         [&] { return Query().CapsuleCastNonAlloc(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.2f, Vector3f(0, 0, 1), buffer, 2, 100, kDefaultMask, kUseGlobal); }, 2},
        {"box sweep all within reach of the first box", [&] { return int(Query().BoxCastAll(Vector3f(0, 0, 0), Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, 0, 1), kIdentity, 3, kDefaultMask, kUseGlobal).size()); }, 1},
        {"box sweep single", [&] { return int(Query().BoxCast(Vector3f(0, 0, 0), Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, 0, 1), kIdentity, 100, hit, kDefaultMask, kUseGlobal)); }, 1},
        {"overlap box NonAlloc stops when full",
         [&] { return Query().OverlapBoxNonAlloc(Vector3f(0, 0, 6), Vector3f(0.5f, 0.5f, 5), kIdentity, colliders, 2, -1, kUseGlobal); }, 2},
        {"sphere test", [&] { return int(Query().SphereTest(Vector3f(0, 0, 2), 0.1f, kDefaultMask, kUseGlobal)); }, 1},
        {"sphere test in empty space", [&] { return int(Query().SphereTest(Vector3f(0, 0, 3), 0.1f, kDefaultMask, kUseGlobal)); }, 0},
        {"capsule test between two boxes", [&] { return int(Query().CapsuleTest(Vector3f(0, 0, 2), Vector3f(0, 0, 4), 0.1f, kDefaultMask, kUseGlobal)); }, 1},
        {"box test turned off the row",
         [&] { return int(Query().BoxTest(Vector3f(1.2f, 0, 3), Vector3f(0.1f, 0.1f, 0.1f), Quaternionf(0, 0.38268343f, 0, 0.9238795f), kDefaultMask, kUseGlobal)); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.found()) << c.what;

    (void)around;
    (void)ignored;
}

TEST_F(PhysicsQueryTest, AllHitSweepsReportAStartInsideAtTheOriginWithDistanceZero)
{
    BoxCollider& around = Box("Around", Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    // Both ends of the capsule are the same point, so this sweeps a sphere of radius 0.1 that
    // starts well inside the box.
    const std::vector<RaycastHit>& hits =
        Query().CapsuleCastAll(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.1f, Vector3f(0, 0, 1), 5, -1, kUseGlobal);
    // The checks that follow read hits[0], so any other count ends the test.
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(&around, hits[0].collider);
    // A start inside has no surface crossing to describe, so the record holds distance 0, a zero
    // point and a zero uv. The single cast drops this hit instead.
    EXPECT_EQ(0.0f, hits[0].distance);
    EXPECT_EQ(Vector3f(0, 0, 0), hits[0].point);
    EXPECT_EQ(Vector2f(0, 0), hits[0].uv);
}

TEST_F(PhysicsQueryTest, AllHitQueriesPastOneTouchBufferReturnEveryCollider)
{
    // Derived from the buffer size, so the total stays above one buffer if that constant changes.
    const int count = PhysicsQuery::kTouchBufferSize + 22;
    for (int i = 0; i < count; ++i)
        Box("Many", Vector3f(float(i) * 0.5f, 0, 0), Vector3f(0.2f, 0.2f, 0.2f));
    // The boxes sit 0.5 apart, so the row is about count * 0.5 long and its middle is at count *
    // 0.25.
    const Vector3f middle(float(count) * 0.25f, 0, 0);
    // A radius of count is about four times the half length of the row, so no box is near the edge
    // of the sphere.
    EXPECT_EQ(size_t(count), Query().OverlapSphere(middle, float(count), -1, kUseGlobal).size());
    EXPECT_EQ(size_t(count), Query().OverlapBox(middle, Vector3f(float(count), 1, 1), kIdentity, -1, kUseGlobal).size());
    // The last box's near face is 0.5 * (count - 1) + 0.9 from the start, so a reach of 1000 is
    // enough while count stays below 2000.
    EXPECT_EQ(size_t(count), Query().RaycastAll(Ray(Vector3f(-1, 0, 0), Vector3f(1, 0, 0)), 1000, -1, kUseGlobal).size());
    RaycastHit buffer[3];
    // The caller's room for 3 is the limit here, even though the hits run past a whole touch
    // buffer.
    EXPECT_EQ(3, Query().RaycastNonAlloc(Ray(Vector3f(-1, 0, 0), Vector3f(1, 0, 0)), buffer, 3, 1000, -1, kUseGlobal));
}

TEST_F(PhysicsQueryTest, TheShapesOfABodyWithCollisionDetectionOffAreFoundByNoQuery)
{
    Derud::GameObject& go = CreateGameObject("Body", "Transform", "Rigidbody", "BoxCollider", nullptr);
    go.QueryComponent<::Transform>()->SetPosition(Vector3f(0, 0, 2));
    Rigidbody& body = *go.QueryComponent<Rigidbody>();
    // Kinematic, so gravity cannot move the box away from z = 2.
    body.SetIsKinematic(true);
    Box("Static", Vector3f(0, 0, 4));
    RaycastHit hit;
    // Off comes first and on second, so the loop also shows that the shapes return to the queries
    // when detection is switched back on.
    for (bool detect : {false, true})
    {
        body.SetDetectCollisions(detect);
        const char* what = detect ? "detecting collisions" : "not detecting collisions";
        ASSERT_TRUE(Query().Raycast(kAlongZ, 100, hit, kDefaultMask, kUseGlobal)) << what;
        // With the body's box left out, the ray goes on to the static box at z = 4, whose near
        // face is at 3.5.
        EXPECT_EQ(detect ? 1.5f : 3.5f, hit.distance) << what << ": the static box behind stays";
        EXPECT_EQ(detect ? 2u : 1u, Query().RaycastAll(kAlongZ, 100, kDefaultMask, kUseGlobal).size()) << what;
        EXPECT_EQ(detect ? 1u : 0u, Query().OverlapSphere(Vector3f(0, 0, 2), 0.1f, -1, kUseGlobal).size()) << what;
        EXPECT_EQ(detect, Query().SphereTest(Vector3f(0, 0, 2), 0.1f, -1, kUseGlobal)) << what;
    }
}

TEST_F(PhysicsQueryTest, QueriesWithoutAManagerSettingOrSceneFindNothing)
{
    // Boxes are placed where the queries would find them, so the empty answers come from the
    // missing scene and not from an empty world.
    Row();
    CleanupDynamicsScene();
    RaycastHit hit;
    EXPECT_FALSE(Query().Raycast(kAlongZ, 100, hit, -1, kUseGlobal));
    EXPECT_TRUE(Query().RaycastAll(kAlongZ, 100, -1, kUseGlobal).empty());
    EXPECT_TRUE(Query().OverlapSphere(Vector3f(0, 0, 2), 1, -1, kUseGlobal).empty());
    EXPECT_FALSE(Query().SphereTest(Vector3f(0, 0, 2), 1, -1, kUseGlobal));
    // The row's objects are still alive and the fixture's teardown comes after this body, so a
    // scene is put back first.
    CreateDynamicsScene(false);
}

// The lengths 1e-5 and 2e-5 sit on either side of the cutoff: the first is refused as having no
// direction, while the second is scaled up to a full unit. A NaN in one component refuses the
// whole direction.
TEST(PhysicsQueryDirectionTest, ScriptDirectionsBecomeUnitOrRunNoQuery)
{
    struct Case
    {
        Vector3f direction;
        bool runs;
        Vector3f unit;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Vector3f(0, 0, 2), true, Vector3f(0, 0, 1)},
        {Vector3f(0, 0, 1), true, Vector3f(0, 0, 1)},
        {Vector3f(0, 0, 5), true, Vector3f(0, 0, 1)},
        {Vector3f(0, 0, 0), false, Vector3f()},
        {Vector3f(0, 0, 1e-5f), false, Vector3f()},
        {Vector3f(0, 0, 2e-5f), true, Vector3f(0, 0, 1)},
        {Vector3f(nan, 0, 1), false, Vector3f()},
    };
    for (const Case& c : cases)
    {
        // Starts as a value that matches no expected result, so an output left unwritten would
        // show up. For refused directions the output is not checked.
        Vector3f unit(9, 9, 9);
        EXPECT_EQ(c.runs, ToUnitQueryDirection(c.direction, unit)) << c.direction.z;
        if (c.runs)
        {
            EXPECT_EQ(c.unit, unit);
        }
    }
}

TEST(PhysicsQueryGeometryTest, CapsulesLieAlongTheirSegment)
{
    const QueryCapsule alongY = ToQueryCapsule(Vector3f(0, 1, 0), Vector3f(0, 3, 0), 0.5f);
    // The segment from y = 1 to 3 is 2 long, so the half height is 1 and the centre is at y = 2.
    // The radius is not part of the half height.
    EXPECT_FLOAT_EQ(1.0f, alongY.geometry.halfHeight);
    EXPECT_FLOAT_EQ(0.5f, alongY.geometry.radius);
    EXPECT_FLOAT_EQ(2.0f, alongY.pose.p.y);
    // The SDK's capsule lies along its own x axis, so the pose has to turn x onto the segment's
    // direction, here y.
    const PhysicsSDK::Vec3 axis = alongY.pose.q.rotate(PhysicsSDK::Vec3(1, 0, 0));
    EXPECT_NEAR(1.0f, axis.y, 1e-6f);
    // A point and a segment along -x both turn half way about z.
    for (const Vector3f& end : {Vector3f(0, 0, 0), Vector3f(-2, 0, 0)})
    {
        // These are the ends where a rotation from x is not settled by the direction alone: a
        // point has none, and for -x any axis across x would do. Both give the half turn about z,
        // with z = sin 90° = 1 and w = cos 90° = 0.
        const QueryCapsule turned = ToQueryCapsule(Vector3f(0, 0, 0), end, 1);
        EXPECT_EQ(1.0f, turned.pose.q.z);
        EXPECT_EQ(0.0f, turned.pose.q.w);
    }
}

TEST_F(PhysicsQueryTest, TheRaycastInterfaceAnswersThroughTheQueries)
{
    std::vector<BoxCollider*> row = Row();
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast) << "the manager's class installs it";
    RaycastHit hit;
    ASSERT_TRUE(raycast->Raycast(kAlongZ, 100, -1, kUseGlobal, hit));
    EXPECT_EQ(row[0], hit.collider);
    EXPECT_EQ(&row[0]->GetGameObject(), raycast->GetGameObjectForRaycastHit(hit));
    // An empty record has no collider, so the lookup answers null.
    EXPECT_EQ(nullptr, raycast->GetGameObjectForRaycastHit(RaycastHit()));

    // One entry is already present and the ray meets five boxes, so appending gives 1 + 5 = 6,
    // while replacing would give 5.
    std::vector<RaycastHit> hits(1);
    raycast->RaycastAll(kAlongZ, 100, -1, kUseGlobal, hits);
    EXPECT_EQ(6u, hits.size()) << "appended after the entry already there";
}

TEST_F(PhysicsQueryTest, BatchIntersectWritesOneResultPerHitSegmentAndNeverPastItsList)
{
    std::vector<BoxCollider*> row = Row();
    BoxCollider& trigger = Box("Trigger", Vector3f(0, 0, 12));
    // Its near face at 11.5 is crossed by the fourth segment. The batch must leave it out even
    // though kHitTriggers is passed.
    trigger.SetIsTrigger(true);
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast);
    const std::vector<BatchedRaycast> rays = {
        {7, Vector3f(0, 0, 0.5f), Vector3f(0, 0, 1.7f)},     // into the first box
        {7, Vector3f(0, 3, 3), Vector3f(0, 3, 5)},           // above everything
        {7, Vector3f(0, 0, 3.2f), Vector3f(0, 0, 3.8f)},     // into the second box
        {7, Vector3f(0, 0, 11.2f), Vector3f(0, 0, 12.2f)},   // into the trigger only
        {7, Vector3f(0, 0, 5.2f), Vector3f(0, 0, 5.2f)},     // no length
        {7, Vector3f(0, 0, 7.2f), Vector3f(0, 0, 7.8f)},     // into the fourth box
    };
    // Sized for one result per segment, the most that a batch can write.
    std::vector<BatchedRaycastResult> results(rays.size());
    const int written = raycast->BatchIntersect(rays.data(), rays.size(), results.data(), results.size(), 0xFFFFFFFFu,
                                                false, 16, kHitTriggers, false);
    // Three of the six segments hit: the first crosses the face at 1.5, the third the one at 3.5
    // and the last the one at 7.5. The check ends the test on a mismatch, because the loop below
    // uses this number to index three-entry arrays.
    ASSERT_EQ(3, written);
    const uint32_t expectedSegments[] = {0, 2, 5};
    const BoxCollider* expectedColliders[] = {row[0], row[1], row[3]};
    for (int i = 0; i < written; ++i)
    {
        // The index is the segment's position in the list passed in, not the 7 that all of them
        // carry. Results are packed, so results[1] belongs to segment 2.
        EXPECT_EQ(expectedSegments[i], results[i].index);
        EXPECT_EQ(expectedColliders[i]->GetInstanceID(), results[i].colliderInstanceID);
        // These boxes have no body, so the collider's own ID stands in for the body's.
        EXPECT_EQ(expectedColliders[i]->GetInstanceID(), results[i].bodyInstanceID);
        EXPECT_FLOAT_EQ(-1.0f, results[i].normal.z);
    }

    // A list shorter than the hits is filled and not written past.
    std::vector<BatchedRaycastResult> guarded(3);
    // A marker in the entry just past the two that the call is told about; it must still be 99
    // afterwards.
    guarded[2].index = 99;
    // Three segments hit, but the return value counts what was written, so it is 2.
    EXPECT_EQ(2, raycast->BatchIntersect(rays.data(), rays.size(), guarded.data(), 2, 0xFFFFFFFFu, false, 16,
                                         kHitTriggers, false));
    EXPECT_EQ(99u, guarded[2].index);

    struct Case
    {
        const char* what;
        int budget;
        uint32_t mask;
        int expected;
    };
    // ~1u clears bit 0, the layer that these boxes are in.
    const Case cases[] = {{"no budget", 0, 0xFFFFFFFFu, 0}, {"mask without layer 0", 16, ~1u, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, raycast->BatchIntersect(rays.data(), rays.size(), results.data(), results.size(), c.mask,
                                                      false, c.budget, kHitTriggers, false))
            << c.what;
    // The budget counts for the whole call: if each segment had its own, three hits would be
    // possible here. The check is an upper bound because the one shape tested need not be one that
    // a segment hits.
    EXPECT_GE(1, raycast->BatchIntersect(rays.data(), rays.size(), results.data(), results.size(), 0xFFFFFFFFu, false,
                                         1, kHitTriggers, false))
        << "a budget of one shape tests one shape";
    EXPECT_EQ(0, raycast->BatchIntersect(rays.data(), 0, results.data(), results.size(), 0xFFFFFFFFu, false, 16,
                                         kHitTriggers, false));
}

// What was hit, for a camera's touch or a particle's collision, is the moving whole: a collider
// on a body, its own or a parent's, names the body; a static collider names itself.
TEST_F(PhysicsQueryTest, AHitOnAColliderUnderARigidBodyNamesTheBody)
{
    Derud::GameObject& parent = CreateGameObject("Cart", "Transform", "Rigidbody", nullptr);
    // Kinematic, so the cart does not fall and carry the wheel with it.
    parent.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    BoxCollider& child = Box("Wheel", Vector3f(0, 0, 2));
    // The cart is left where it was created and gets no collider of its own, so a hit at x = 0 can
    // only be on the wheel.
    child.GetGameObject().QueryComponent<::Transform>()->SetParent(parent.QueryComponent<::Transform>());
    Derud::GameObject& own = CreateGameObject("Crate", "Transform", "Rigidbody", "BoxCollider", nullptr);
    own.QueryComponent<::Transform>()->SetPosition(Vector3f(3, 0, 2));
    own.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    BoxCollider& still = Box("Wall", Vector3f(-3, 0, 2));
    // A precondition for the table: if attaching the child had not moved its shape to the parent's
    // body, the first case would be testing a static collider.
    ASSERT_EQ(parent.QueryComponent<Rigidbody>(), child.GetRigidbody()) << "the child's shape is on the parent's body";

    struct Case
    {
        const char* what;
        // Picks the target: the three boxes stand side by side at z = 2, three units apart in x.
        float x;
        const Collider* collider;
        // The object that the hit must name, which for the child collider is the parent and not
        // the object holding the collider.
        const Derud::GameObject* named;
        // The body's ID where there is a body; a static collider repeats its own ID here.
        int bodyID;
    };
    const Case cases[] = {
        {"a child collider of a body", 0, &child, &parent, parent.QueryComponent<Rigidbody>()->GetInstanceID()},
        {"a collider on its own body", 3, own.QueryComponent<BoxCollider>(), &own,
         own.QueryComponent<Rigidbody>()->GetInstanceID()},
        {"a static collider", -3, &still, &still.GetGameObject(), still.GetInstanceID()},
    };
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast);
    for (const Case& c : cases)
    {
        RaycastHit hit;
        ASSERT_TRUE(raycast->Raycast(Ray(Vector3f(c.x, 0, 0), Vector3f(0, 0, 1)), 100, -1, kUseGlobal, hit)) << c.what;
        EXPECT_EQ(c.collider, hit.collider) << c.what;
        EXPECT_EQ(c.named, raycast->GetGameObjectForRaycastHit(hit)) << c.what;

        // Runs from z = 0.5 to 1.8 and so crosses the near face at 1.5 of whichever box stands at
        // this x.
        const BatchedRaycast segment{0, Vector3f(c.x, 0, 0.5f), Vector3f(c.x, 0, 1.8f)};
        BatchedRaycastResult result;
        // The result has no usable contents unless one was written, so a miss ends the test before
        // it is read.
        ASSERT_EQ(1, raycast->BatchIntersect(&segment, 1, &result, 1, 0xFFFFFFFFu, true, 16, kUseGlobal, false))
            << c.what;
        EXPECT_EQ(c.collider->GetInstanceID(), result.colliderInstanceID) << c.what;
        EXPECT_EQ(c.bodyID, result.bodyInstanceID) << c.what;
    }
}

TEST_F(PhysicsQueryTest, ASegmentStartingOnASurfaceHitsOnlyWhenZeroDistanceIsAccepted)
{
    Row();
    IRaycast* raycast = GetRaycastInterface();
    // Starts exactly on the first box's near face, 2 - 0.5 = 1.5, and ends inside the box at 1.9,
    // so the one possible hit has distance 0.
    const BatchedRaycast onSurface{0, Vector3f(0, 0, 1.5f), Vector3f(0, 0, 1.9f)};
    BatchedRaycastResult result;
    // The last argument decides whether a hit at distance 0 counts; the two calls differ in
    // nothing else.
    EXPECT_EQ(1, raycast->BatchIntersect(&onSurface, 1, &result, 1, 0xFFFFFFFFu, false, 16, kUseGlobal, true));
    EXPECT_EQ(0, raycast->BatchIntersect(&onSurface, 1, &result, 1, 0xFFFFFFFFu, false, 16, kUseGlobal, false));
}

TEST_F(PhysicsQueryTest, TheModuleInterfaceForwardsAndAnswersNullForWhatIsMissing)
{
    // Installs the interface that GetIPhysics returns; the cleanup at the end must take it out
    // again.
    InitializeModule_Physics();
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(nullptr, physics);
    // Set on the manager and read through the interface, which shows that the interface passes the
    // question on and keeps no copy of its own.
    m_Manager->GetSettings().SetGravity(Vector3f(0, -3, 0));
    EXPECT_EQ(Vector3f(0, -3, 0), physics->GetGravity());
    Derud::GameObject& go = CreateGameObject("Capsule", "Transform", "CapsuleCollider", nullptr);
    CapsuleCollider& capsule = *go.QueryComponent<CapsuleCollider>();
    physics->CapsuleColliderSetHeight(capsule, 2.0f);
    EXPECT_EQ(2.0f, capsule.GetHeight());
    // No material was assigned to the capsule, so the ID is 0.
    EXPECT_EQ(0, physics->GetColliderMaterialInstanceID(capsule));
    EXPECT_EQ(nullptr, physics->CreateNxMeshFromNxStream(false, nullptr, 0));
    EXPECT_EQ(nullptr, physics->CreateNxHeightField(nullptr));
    // Nothing is compared here: the check is that the call returns when given null.
    physics->DeleteMemoryStream(nullptr);
    CleanupModule_Physics();
    EXPECT_EQ(nullptr, GetIPhysics());
}
}

namespace
{
// A stand-in another module (a test host's camera suite) may put into the raycast slot.
class StandInRaycast : public IRaycast
{
};

TEST_F(PhysicsQueryTest, CleanupDeletesOnlyTheRaycasterTheClassMade)
{
    // Lives on the stack, so a cleanup that deleted whatever was in the slot would free memory
    // that was never allocated with new.
    StandInRaycast standIn;
    SetRaycastInterface(&standIn);
    // Must tell the class's own raycaster from the one now in the slot, and touch only its own.
    PhysXRaycast::CleanupClass();
    EXPECT_EQ(&standIn, GetRaycastInterface()) << "a stand-in is neither deleted nor taken out";
    PhysXRaycast::InitializeClass();
    ASSERT_NE(&standIn, GetRaycastInterface());
    // The cast shows that the new entry is the class's own type and not just some other object.
    EXPECT_NE(nullptr, dynamic_cast<PhysXRaycast*>(GetRaycastInterface()));
}
}
