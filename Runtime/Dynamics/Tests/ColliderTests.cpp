// Box, sphere and capsule colliders on their static actors: the shapes' sizes and poses from the
// fields and the transform, the shape's life with activation and enabling, layers, message bits,
// ignored pairs and the serialized forms.

#include "External/PhysicsSDK/PhysicsSDK.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/SimulationFilterShader.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/PhysicsSceneTestSupport.h"
#include "Runtime/Geometry/GameObjectLocalBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace PhysicsSDK;

namespace
{

// Makes game objects with one collider each and reads back what the SDK holds for them. The
// helpers that read a pose or geometry go straight through GetShape(), so they may only be called
// while the collider has a shape.
class ColliderTest : public PhysicsSceneTest
{
protected:
    // T has to be the class that className names, since the queried component is dereferenced
    // unchecked. The position is set after the components exist, so the collider has to follow
    // this move as well.
    template<class T>
    T& Make(const char* name, const char* className, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", className, nullptr);
        go.QueryComponent<::Transform>()->SetPosition(position);
        return *go.QueryComponent<T>();
    }
    // The engine's and the SDK's Transform are both visible through the using directive, so a bare
    // Transform would be ambiguous in this file.
    static ::Transform& TransformOf(const Collider& c) { return *c.GetGameObject().QueryComponent<::Transform>(); }
    // Counts the static actors of the whole scene. Tests therefore compare it with a count taken
    // earlier, not with a fixed number.
    static uint32_t StaticActors() { return GetDynamicsScene()->getNbActors(ActorTypeSelectionFlag::eRIGID_STATIC); }
    // The shape's pose in the world, with the collider's centre and a capsule's own turn included,
    // not just the actor's pose.
    static PhysicsSDK::Transform WorldPose(const Collider& c) { return c.GetShape()->getWorldPose(); }
    static BoxGeometry Box(const Collider& c)
    {
        BoxGeometry g;
        EXPECT_TRUE(c.GetShape()->getBoxGeometry(g));
        return g;
    }
    static CapsuleGeometry Capsule(const Collider& c)
    {
        CapsuleGeometry g;
        EXPECT_TRUE(c.GetShape()->getCapsuleGeometry(g));
        return g;
    }
};

TEST_F(ColliderTest, ABoxHasItsOwnStaticActorAtTheTransformedCentreAndRaycastsFindIt)
{
    BoxCollider& box = Make<BoxCollider>("Box", "BoxCollider", Vector3f(10, 0, 0));
    TransformOf(box).SetLocalScale(Vector3f(1, 0.5f, 2));
    box.SetSize(Vector3f(2, 4, 6));
    box.SetCenter(Vector3f(0, 1, 0));

    ASSERT_NE(box.GetShape(), nullptr);
    // The shape's user data is the way back from an SDK hit to the collider, as the raycast below
    // uses it.
    EXPECT_EQ(box.GetShape()->userData, &box);
    EXPECT_EQ(box.GetShape()->getActor()->userData, nullptr) << "its own static actor names no body";
    EXPECT_EQ(box.GetShape()->getActor()->getType(), ActorType::eRIGID_STATIC);
    EXPECT_EQ(box.GetRigidbody(), nullptr);
    const BoxGeometry g = Box(box);
    // Size times scale, halved: 2 × 1 / 2 = 1, 4 × 0.5 / 2 = 1 and 6 × 2 / 2 = 6.
    EXPECT_FLOAT_EQ(g.halfExtents.x, 1);
    EXPECT_FLOAT_EQ(g.halfExtents.y, 1);
    EXPECT_FLOAT_EQ(g.halfExtents.z, 6);
    const PhysicsSDK::Transform pose = WorldPose(box);
    EXPECT_FLOAT_EQ(pose.p.x, 10);
    // The centre is scaled before it is added to the position: 0 + 1 × 0.5.
    EXPECT_FLOAT_EQ(pose.p.y, 0.5f);
    EXPECT_FLOAT_EQ(pose.p.z, 0);
    EXPECT_EQ(pose.q.w, 1);

    HitBuffer<PhysicsSDK::RaycastHit> hit;
    // No simulation step runs between the setters and this query, so the scene must already know
    // the new size and pose.
    ASSERT_TRUE(GetDynamicsScene()->raycast(Vec3(10, 20, 0), Vec3(0, -1, 0), 100, hit));
    ASSERT_TRUE(hit.hasBlock);
    EXPECT_EQ(hit.block.shape->userData, &box);
    // The ray starts at y 20, and the box's top is its centre 0.5 plus its half extent 1.
    EXPECT_FLOAT_EQ(hit.block.distance, 20 - 1.5f);
}

TEST_F(ColliderTest, ShapesFollowTheTransformsMovesTurnsAndScale)
{
    BoxCollider& box = Make<BoxCollider>("Box", "BoxCollider");
    box.SetCenter(Vector3f(0, 0, 1));
    ::Transform& t = TransformOf(box);
    t.SetPosition(Vector3f(3, 0, 0));
    EXPECT_FLOAT_EQ(WorldPose(box).p.x, 3);
    EXPECT_FLOAT_EQ(WorldPose(box).p.z, 1);
    // A quarter turn about y carries the centre (0, 0, 1) onto +x.
    t.SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    // Position 3 plus the turned centre's 1.
    EXPECT_NEAR(WorldPose(box).p.x, 4, 1e-5f);
    EXPECT_NEAR(WorldPose(box).p.z, 0, 1e-5f);
    EXPECT_NEAR(WorldPose(box).q.y, 0.70710677f, 1e-6f);
    t.SetLocalScale(Vector3f(2, 3, 4));
    // The box still has its default size of 1, so y gives 1 × 3 / 2. Below, the centre's z of 1
    // becomes 4 under the scale, is turned onto x and added to 3.
    EXPECT_FLOAT_EQ(Box(box).halfExtents.y, 1.5f);
    EXPECT_NEAR(WorldPose(box).p.x, 7, 1e-5f) << "the centre is scaled as a point";

    // A scaled parent scales the child's shape (lossy world scale); the pose carries none.
    Derud::GameObject& parent = CreateGameObject("Parent", "Transform", nullptr);
    parent.QueryComponent<::Transform>()->SetLocalScale(Vector3f(1, 1, 0.5f));
    // Without the turn the box's axes line up with the parent's again, so the parent's z scale
    // acts on the box's z alone.
    t.SetRotation(Quaternionf::identity);
    // Keeping the local pose leaves the child's own scale at (2, 3, 4). The world scale along z is
    // then 4 × 0.5 = 2, and half of the unit size gives 1.
    t.SetParent(parent.QueryComponent<::Transform>(), ::Transform::kKeepLocalPose);
    EXPECT_FLOAT_EQ(Box(box).halfExtents.z, 1.0f);
    EXPECT_EQ(box.GetShape()->getActor()->userData, nullptr) << "still static under a parent without a body";
    // The parent's own moves and scale reach the child's shape.
    parent.QueryComponent<::Transform>()->SetLocalScale(Vector3f(1, 1, 2));
    // The child's 4 times the parent's 2, halved. Nothing is set on the child itself here.
    EXPECT_FLOAT_EQ(Box(box).halfExtents.z, 4.0f);
    parent.QueryComponent<::Transform>()->SetPosition(Vector3f(0, 7, 0));
    EXPECT_FLOAT_EQ(WorldPose(box).p.y, 7);
}

TEST_F(ColliderTest, ZeroAndNegativeScaleGiveTinyOrMirroredButValidShapes)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        Vector3f box;     // half extents of a unit box
        float sphere;     // radius of a 0.5 sphere
        float capsuleR;   // a 0.5 by 2 capsule along y
        float capsuleHalf;
    };
    // With a zero y scale the sphere still takes the largest scale, 1, and the capsule its radius
    // from x and z, but its height becomes 0 and the cylinder falls to the minimum. With (−1, −2,
    // 1) the capsule has H = 2 × 2 = 4, C = 4 − 1 = 3 and so a half height of 1.5.
    const Case cases[] = {
        {"zero", {0, 0, 0}, {kMinBoxHalfExtent, kMinBoxHalfExtent, kMinBoxHalfExtent}, kMinColliderSize,
         kMinColliderSize, kMinColliderSize * 0.5f},
        {"zero along one axis", {1, 0, 1}, {0.5f, kMinBoxHalfExtent, 0.5f}, 0.5f, 0.5f, kMinColliderSize * 0.5f},
        {"negative", {-1, -2, 1}, {0.5f, 1, 0.5f}, 1, 0.5f, 1.5f},
    };
    for (const Case& c : cases)
    {
        BoxCollider& box = Make<BoxCollider>("Box", "BoxCollider");
        SphereCollider& sphere = Make<SphereCollider>("Sphere", "SphereCollider");
        CapsuleCollider& capsule = Make<CapsuleCollider>("Capsule", "CapsuleCollider");
        capsule.SetHeight(2);
        // The casts give the list one element type. The scale comes last, so shapes that already
        // exist are resized.
        for (Collider* collider : {(Collider*)&box, (Collider*)&sphere, (Collider*)&capsule})
            TransformOf(*collider).SetLocalScale(c.scale);
        ASSERT_NE(box.GetShape(), nullptr) << c.name;
        EXPECT_EQ(Box(box).halfExtents.x, c.box.x) << c.name;
        EXPECT_EQ(Box(box).halfExtents.y, c.box.y) << c.name;
        EXPECT_EQ(Box(box).halfExtents.z, c.box.z) << c.name;
        SphereGeometry s;
        ASSERT_TRUE(sphere.GetShape()->getSphereGeometry(s));
        EXPECT_FLOAT_EQ(s.radius, c.sphere) << c.name;
        EXPECT_FLOAT_EQ(Capsule(capsule).radius, c.capsuleR) << c.name;
        EXPECT_FLOAT_EQ(Capsule(capsule).halfHeight, c.capsuleHalf) << c.name;
    }
}

TEST_F(ColliderTest, CapsuleLengthsTurnsAndDirections)
{
    CapsuleCollider& capsule = Make<CapsuleCollider>("Capsule", "CapsuleCollider", Vector3f(0, 5, 0));
    TransformOf(capsule).SetLocalScale(Vector3f(2, 2, 2));
    // Radius 0.5, height 1 along y, doubled: R 1, H 2, C = max(2 − 2, 1e-5).
    EXPECT_FLOAT_EQ(Capsule(capsule).radius, 1);
    EXPECT_FLOAT_EQ(Capsule(capsule).halfHeight, 1e-5f * 0.5f);
    capsule.SetHeight(4);
    EXPECT_FLOAT_EQ(Capsule(capsule).halfHeight, 3) << "C = 8 − 2 = 6";
    capsule.SetRadius(1);
    EXPECT_FLOAT_EQ(Capsule(capsule).radius, 2);
    EXPECT_FLOAT_EQ(Capsule(capsule).halfHeight, 2) << "the full height stays: C = 8 − 4";

    // The SDK's capsule lies along x: a quarter turn about z for y, about y for z, none for x.
    const struct
    {
        // What is passed to SetDirection, and what GetDirection must answer: values outside 0 to 2
        // go to the nearer end.
        int set, stored;
        Quat q;
    } directions[] = {{0, 0, {0, 0, 0, 1}},
                      {1, 1, {0, 0, -0.70710677f, 0.70710677f}},
                      {2, 2, {0, 0.70710677f, 0, 0.70710677f}},
                      {7, 2, {0, 0.70710677f, 0, 0.70710677f}},
                      {-3, 0, {0, 0, 0, 1}}};
    for (const auto& d : directions)
    {
        capsule.SetDirection(d.set);
        EXPECT_EQ(capsule.GetDirection(), d.stored) << d.set;
        // The transform isn't turned yet, so the world rotation is the capsule's local turn alone.
        const Quat q = WorldPose(capsule).q;
        EXPECT_NEAR(q.x, d.q.x, 1e-6f) << d.set;
        EXPECT_NEAR(q.y, d.q.y, 1e-6f) << d.set;
        EXPECT_NEAR(q.z, d.q.z, 1e-6f) << d.set;
        EXPECT_NEAR(q.w, d.q.w, 1e-6f) << d.set;
        // The centre is zero here, so a change of direction must leave the position where it was.
        EXPECT_FLOAT_EQ(WorldPose(capsule).p.y, 5) << d.set;
    }
    // The world rotation comes first: a turn of the transform about x, then the local turn.
    capsule.SetDirection(2);
    TransformOf(capsule).SetRotation(Quaternionf(0.70710677f, 0, 0, 0.70710677f));
    const Quaternionf expected = Quaternionf(0.70710677f, 0, 0, 0.70710677f) * capsule.GetLocalRotation();
    EXPECT_NEAR(WorldPose(capsule).q.x, expected.x, 1e-6f);
    // z tells the order of the product: a quarter turn about x times one about y gives (0.5, 0.5,
    // 0.5, 0.5), and swapped factors would give z −0.5. x is 0.5 either way.
    EXPECT_NEAR(WorldPose(capsule).q.z, expected.z, 1e-6f);

    // The capsule's matrix is the shape's world pose, without the scale: its origin the moved
    // centre, its axes the shape's.
    capsule.SetCenter(Vector3f(0, 1, 0));
    // The transform keeps its scale of 2 and its turn about x through all three directions, so
    // scale, turn and local rotation are tested together.
    for (int direction = 0; direction < 3; ++direction)
    {
        capsule.SetDirection(direction);
        const Matrix4x4f m = capsule.CalculateTransform();
        const PhysicsSDK::Transform pose = WorldPose(capsule);
        const Vec3 origin = pose.p;
        const Vec3 axes[3] = {pose.q.rotate(Vec3(1, 0, 0)), pose.q.rotate(Vec3(0, 1, 0)), pose.q.rotate(Vec3(0, 0, 1))};
        const Vector3f at = m.MultiplyPoint3(Vector3f(0, 0, 0));
        EXPECT_NEAR(at.x, origin.x, 1e-5f) << direction;
        EXPECT_NEAR(at.y, origin.y, 1e-5f) << direction;
        EXPECT_NEAR(at.z, origin.z, 1e-5f) << direction;
        for (int i = 0; i < 3; ++i)
        {
            // Turns a direction without the translation. The SDK's rotated axes have length 1, so
            // the scale of 2 would show here if it were left in the matrix.
            const Vector3f axis = m.MultiplyVector3(Vector3f(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f));
            EXPECT_NEAR(axis.x, axes[i].x, 1e-5f) << direction << " axis " << i;
            EXPECT_NEAR(axis.y, axes[i].y, 1e-5f) << direction << " axis " << i;
            EXPECT_NEAR(axis.z, axes[i].z, 1e-5f) << direction << " axis " << i;
        }
    }
    // The centre (0, 1, 0) becomes (0, 2, 0) under the scale, and the quarter turn about x carries
    // it to (0, 0, 2).
    EXPECT_NEAR(WorldPose(capsule).p.z, 2, 1e-5f) << "the centre is scaled and turned onto z by the transform";
}

TEST_F(ColliderTest, TheShapeLivesOnlyWhileActiveAndEnabled)
{
    const uint32_t before = StaticActors();
    SphereCollider& sphere = Make<SphereCollider>("Sphere", "SphereCollider");
    ASSERT_NE(sphere.GetShape(), nullptr);
    EXPECT_EQ(StaticActors(), before + 1);

    sphere.SetEnabled(false);
    EXPECT_EQ(sphere.GetShape(), nullptr);
    EXPECT_EQ(StaticActors(), before) << "the static actor is released with its shape";
    // There is no shape to resize at this point. The value has to wait in the field until enabling
    // builds a new shape from it.
    sphere.SetRadius(2);
    sphere.SetEnabled(true);
    ASSERT_NE(sphere.GetShape(), nullptr);
    SphereGeometry g;
    sphere.GetShape()->getSphereGeometry(g);
    EXPECT_EQ(g.radius, 2) << "fields set while detached reach the new shape";

    // Deactivating the parent takes the child's shape; reactivating brings it back.
    Derud::GameObject& parent = CreateGameObject("Parent", "Transform", nullptr);
    TransformOf(sphere).SetParent(parent.QueryComponent<::Transform>());
    parent.Deactivate();
    EXPECT_EQ(sphere.GetShape(), nullptr);
    EXPECT_EQ(StaticActors(), before);
    // A shape needs both an active object and an enabled collider. Switching the flag off and on
    // again must not get past the inactive parent, but it leaves the collider enabled, so
    // Activate() below is enough to bring the shape back.
    sphere.SetEnabled(false);
    sphere.SetEnabled(true);
    EXPECT_EQ(sphere.GetShape(), nullptr) << "enabling an inactive collider makes nothing";
    parent.Activate();
    ASSERT_NE(sphere.GetShape(), nullptr);

    // The sphere goes with its parent, so only the actor count is read from here on.
    DestroyObjectHighLevel(&parent);
    EXPECT_EQ(StaticActors(), before) << "destruction releases the actor";
}

TEST_F(ColliderTest, NoActorGivesAnErrorAndNoShapeUntilTheNextCreation)
{
    BoxCollider& box = Make<BoxCollider>("Box", "BoxCollider");
    // Taken after the box was made, so its actor is included. That is why the count is one lower
    // once the creation has failed.
    const uint32_t before = StaticActors();
    {
        ScopedLogCapture log;
        // Set before the collider is switched off and on: disabling releases the old actor and
        // creates none, so the failure falls on the actor that enabling asks for.
        PhysicsSDK::TestHooks::FailNextActorCreation();
        box.SetEnabled(false);
        box.SetEnabled(true);
        EXPECT_EQ(log.Count("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?"), 1);
    }
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(StaticActors(), before - 1);
    // These run without a shape and must neither touch one nor try to create the actor again.
    box.SetCenter(Vector3f(0, 1, 0));
    box.SetSize(Vector3f(2, 2, 2));
    EXPECT_EQ(box.GetShape(), nullptr) << "setters without a shape only store";
    // Only switching the collider off and on asks for an actor again. The hook failed a single
    // creation, so this one succeeds and picks up the stored size and centre.
    box.SetEnabled(false);
    box.SetEnabled(true);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_FLOAT_EQ(Box(box).halfExtents.x, 1);
    EXPECT_FLOAT_EQ(WorldPose(box).p.y, 1);
}

TEST_F(ColliderTest, TriggersAndContactOffsets)
{
    BoxCollider& box = Make<BoxCollider>("Box", "BoxCollider");
    const uint8_t queryAndTrigger = ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eTRIGGER_SHAPE;
    // The mask keeps the simulation, query and trigger flags and leaves out the others, such as
    // visualization.
    EXPECT_EQ(box.GetShape()->getFlags() & 7, ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eSIMULATION_SHAPE);
    box.SetIsTrigger(true);
    EXPECT_EQ(box.GetShape()->getFlags() & 7, queryAndTrigger);
    box.SetIsTrigger(false);
    EXPECT_EQ(box.GetShape()->getFlags() & 7, ShapeFlag::eSCENE_QUERY_SHAPE | ShapeFlag::eSIMULATION_SHAPE);

    // A collider whose offset was not set takes the manager's default.
    EXPECT_FLOAT_EQ(box.GetShape()->getContactOffset(), m_Manager->GetSettings().GetDefaultContactOffset());
    EXPECT_EQ(box.GetShape()->getRestOffset(), 0);
    {
        ScopedLogCapture log;
        // Zero is reported, not passed over in silence.
        box.SetContactOffset(0);
        EXPECT_TRUE(log.Contains("Contact offset must be greater than zero"));
    }
    box.SetContactOffset(0.05f);
    box.SetEnabled(false);
    // Unlike a radius, size or centre, a contact offset set without a shape isn't stored. The
    // earlier 0.05 stays and is given to the next shape.
    box.SetContactOffset(0.2f);
    EXPECT_FLOAT_EQ(box.GetContactOffset(), 0.05f) << "without a shape nothing changes";
    box.SetEnabled(true);
    EXPECT_FLOAT_EQ(box.GetShape()->getContactOffset(), 0.05f);
}

TEST_F(ColliderTest, FilterWordsNameTheColliderLayerAndReportBits)
{
    BoxCollider& box = Make<BoxCollider>("Box", "BoxCollider");
    box.GetGameObject().SetLayer(9);
    const FilterData sim = box.GetShape()->getSimulationFilterData();
    EXPECT_EQ(sim.word0, 9u);
    EXPECT_EQ(WordsToPointer(sim.word1, sim.word3), &box);
    // No body is above the collider, so the static bit is the only one set.
    EXPECT_EQ(sim.word2, uint32_t(kFilterStaticActor));
    EXPECT_EQ(box.GetShape()->getQueryFilterData().word0, 9u);

    // Stay receivers: found, persists, lost with points; enter or exit receivers: no persists.
    const struct
    {
        // Bits 1 and 2 together give the same word as 1 alone, because the stay reports already
        // contain those for enter and exit.
        int bits;
        uint32_t word0;
    } cases[] = {{1, 0x21C00 | 9}, {2, 0x21400 | 9}, {3, 0x21C00 | 9}, {0, 9}};
    // All cases run on the same collider, so each call has to replace the bits of the one before:
    // going from 1 to 2 must clear 0x800, and 0 must leave only the layer.
    for (const auto& c : cases)
    {
        box.SupportedMessagesDidChange(c.bits);
        EXPECT_EQ(box.GetShape()->getSimulationFilterData().word0, c.word0) << c.bits;
    }
    // The last case cleared the report bits, so they are set again before the layer moves.
    box.SupportedMessagesDidChange(1);
    box.GetGameObject().SetLayer(4);
    // The old layer has to be cleared first: 4 merely or-ed onto 9 would read as layer 13.
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word0, 0x21C00u | 4) << "a new layer keeps the report bits";
    EXPECT_EQ(box.GetShape()->getQueryFilterData().word0, 0x21C00u | 4);
}

TEST_F(ColliderTest, ALayerChangeRefiltersPairsAlreadyFiltered)
{
    BoxCollider& floor = Make<BoxCollider>("Floor", "BoxCollider");
    // With a size of 1 in y the floor's top is at 0.5, so a ball of radius 0.5 rests with its
    // centre near 1.
    floor.SetSize(Vector3f(10, 1, 10));
    // Made directly through the SDK with no collider behind it. Its filter words stay zero, which
    // reads as layer 0.
    RigidDynamic* ball = GetDynamicsSDK()->createRigidDynamic(PhysicsSDK::Transform(Vec3(0, 1, 0)));
    ball->createShape(SphereGeometry(0.5f), *GetDefaultPxMaterial());
    GetDynamicsScene()->addActor(*ball);
    // Fifty steps of 0.02 make one second, time for the contact to exist and settle before any
    // filtering changes.
    for (int i = 0; i < 50; ++i)
        PhysicsFixedUpdateWithTime(0.02f);
    ASSERT_GT(ball->getGlobalPose().p.y, 0.9f) << "the ball rests on the floor";

    // The matrix change re-filters the ball while both are on layer 0 (the pair is filtered
    // again in the next step); moving the floor to the ignored layer afterwards must reach the
    // pair filtered already.
    m_Manager->IgnoreCollision(0, 8, true);
    for (int i = 0; i < 5; ++i)
        PhysicsFixedUpdateWithTime(0.02f);
    ASSERT_GT(ball->getGlobalPose().p.y, 0.9f);
    // Nothing moves the ball or floor here. The pair only loses its contact if the layer change
    // itself makes the SDK filter it again.
    floor.GetGameObject().SetLayer(8);
    for (int i = 0; i < 50; ++i)
        PhysicsFixedUpdateWithTime(0.02f);
    EXPECT_LT(ball->getGlobalPose().p.y, 0) << "the ball falls through the ignored floor";
    // No game object owns this body, so the test releases it itself.
    ball->release();
}

TEST_F(ColliderTest, IgnoredPairsAreKeptOnBothSidesAndForgottenOnDeactivation)
{
    BoxCollider& a = Make<BoxCollider>("A", "BoxCollider");
    SphereCollider& b = Make<SphereCollider>("B", "SphereCollider");
    // Copies taken before any pair is ignored. They stay good for the later checks because the
    // words name the colliders, and the ignored pairs are kept with the colliders and not in the
    // words.
    const FilterData fa = a.GetShape()->getSimulationFilterData();
    const FilterData fb = b.GetShape()->getSimulationFilterData();
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(fa, fb));

    m_Manager->IgnoreCollision(a, b, true);
    // A repeated call must not add a second entry, or the single removal below would leave one
    // behind. A collider paired with itself must not be entered at all.
    m_Manager->IgnoreCollision(a, b, true);
    m_Manager->IgnoreCollision(a, a, true);
    EXPECT_TRUE(a.ShouldIgnoreCollision(&b));
    EXPECT_TRUE(b.ShouldIgnoreCollision(&a));
    EXPECT_FALSE(a.ShouldIgnoreCollision(&a)) << "never its own target";
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(fa, fb));
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(fb, fa));
    // word1 and word3 are zero, so the words lead to a null collider. The answer has to be no,
    // without following the pointer.
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(fa, FilterData(0, 0, 1, 0))) << "a shape of no collider";
    PairFlags flags = 0;
    // The shader is given no constant block, so the two sets of filter words must be enough for it
    // to find the ignored pair.
    EXPECT_EQ(SimulationFilterShader(0, fa, 0, fb, flags, nullptr, 0), FilterFlag::eSUPPRESS);
    // The pair is named the other way round than when it was added. Order must not matter, since
    // both sides hold it.
    m_Manager->IgnoreCollision(b, a, false);
    EXPECT_FALSE(a.ShouldIgnoreCollision(&b)) << "one entry, gone with one call";

    m_Manager->IgnoreCollision(a, b, true);
    b.GetGameObject().Deactivate();
    EXPECT_FALSE(a.ShouldIgnoreCollision(&b)) << "deactivation forgets the pair on both sides";
    EXPECT_FALSE(b.ShouldIgnoreCollision(&a));
}

TEST_F(ColliderTest, BoundsAndClosestPoints)
{
    BoxCollider& box = Make<BoxCollider>("Box", "BoxCollider", Vector3f(10, 0, 0));
    box.SetSize(Vector3f(2, 4, 6));
    AABB b = box.GetBounds();
    EXPECT_NEAR(b.GetCenter().x, 10, 1e-5f);
    EXPECT_NEAR(b.GetExtent().y, 2, 1e-5f) << "the SDK's bounds, not inflated";
    Vector3f closest;
    float sqr = 0;
    box.ClosestPointOnBounds(Vector3f(10, 5, 0), closest, sqr);
    EXPECT_NEAR(closest.y, 2, 1e-5f);
    // The box's top is at y 2 and the point at 5, so the distance is 3 and its square 9.
    EXPECT_NEAR(sqr, 9, 1e-4f);

    SphereCollider& sphere = Make<SphereCollider>("Sphere", "SphereCollider", Vector3f(0, 1, 0));
    TransformOf(sphere).SetLocalScale(Vector3f(1, 3, 2));
    sphere.SetCenter(Vector3f(0, 1, 0));
    b = sphere.GetBounds();
    // Position 1 plus the centre's 1 × 3.
    EXPECT_FLOAT_EQ(b.GetCenter().y, 4) << "the centre is scaled as a point";
    // The radius follows the largest scale, 0.5 × 3, so x also gets 1.5 although its own scale is
    // 1.
    EXPECT_FLOAT_EQ(b.GetExtent().x, 1.5f);

    // Radius 0.5, height 4 along z: half the cylinder (1.5) plus the radius along z.
    CapsuleCollider& capsule = Make<CapsuleCollider>("Capsule", "CapsuleCollider");
    capsule.SetHeight(4);
    capsule.SetDirection(2);
    b = capsule.GetBounds();
    EXPECT_FLOAT_EQ(b.GetExtent().z, 2);
    EXPECT_FLOAT_EQ(b.GetExtent().x, 0.5f);

    // Without a shape: the transform's position, and the distance to it.
    capsule.SetEnabled(false);
    TransformOf(capsule).SetPosition(Vector3f(1, 2, 3));
    b = capsule.GetBounds();
    EXPECT_EQ(b.GetCenter(), Vector3f(1, 2, 3));
    EXPECT_EQ(b.GetExtent(), Vector3f(0, 0, 0));
    capsule.ClosestPointOnBounds(Vector3f(1, 2, 5), closest, sqr);
    EXPECT_EQ(closest, Vector3f(1, 2, 3));
    // From z 5 to z 3 is 2, squared 4.
    EXPECT_EQ(sqr, 4);
}

TEST_F(ColliderTest, ADestroyedColliderLeavesTheSetsThatNamedIt)
{
    BoxCollider& a = Make<BoxCollider>("A", "BoxCollider");
    SphereCollider& b = Make<SphereCollider>("B", "SphereCollider");
    m_Manager->IgnoreCollision(a, b, true);
    DestroyObjectHighLevel(&b.GetGameObject());
    // Made right after B is gone, so it may get B's address. A pointer left in A's set would then
    // match C and make the pair ignored.
    SphereCollider& c = Make<SphereCollider>("C", "SphereCollider");
    EXPECT_FALSE(a.ShouldIgnoreCollision(&c)) << "no stale entry, even where the memory is reused";
    const FilterData fa = a.GetShape()->getSimulationFilterData();
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(fa, c.GetShape()->getSimulationFilterData()));
}

// A capsule's and a box's fields as stored, without the component's game object (a read must not
// move the collider to another one).
struct StoredPrimitive
{
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    // One record serves all three collider types, each taking the fields it has by name: the box
    // its size, the sphere its radius, the capsule radius, height and direction.
    Vector3f m_Size = Vector3f(2, 4, 6);
    float m_Radius = 0.5f;
    float m_Height = 3;
    int m_Direction = 2;
    Vector3f m_Center = Vector3f(0, 1, 0);
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Version 2 goes with m_Size. Version 1 data would be read as the old form with m_Extents.
        transfer.SetVersion(2);
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Transfer(m_Enabled, "m_Enabled");
        // Pads after the two one-byte flags so that the floats start on an aligned offset.
        transfer.Align();
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center");
    }
};

TEST_F(ColliderTest, DamagedDataGivesValidShapesOrNone)
{
    StoredPrimitive data;
    const sertest::Stored stored = sertest::Store(data, "Collider");
    BoxCollider& box = Make<BoxCollider>("Box", "BoxCollider");
    CapsuleCollider& capsule = Make<CapsuleCollider>("Capsule", "CapsuleCollider");
    SphereCollider& sphere = Make<SphereCollider>("Sphere", "SphereCollider");
    // Put into the bytes of a float these reach the extremes: 0x7F as the top byte turns 4
    // (0x40800000) into infinity and 6 (0x40C00000) into a NaN. In the direction's top byte, 0xFF
    // gives a negative number and 0x7F a huge one.
    const uint8_t patterns[] = {0xFF, 0x7F, 0x80, 0x00};
    for (size_t at = 0; at < stored.bytes.size(); ++at)
        for (uint8_t pattern : patterns)
        {
            sertest::Bytes bytes = stored.bytes;
            bytes[at] = pattern;
            // Cut short as well: everything after the damaged byte is missing.
            for (size_t length : {bytes.size(), at + 1})
            {
                // The short input ends with the damaged byte itself, so the cut falls at every
                // offset, in the middle of fields as well.
                const sertest::Bytes input(bytes.begin(), bytes.begin() + long(length));
                for (Collider* c : {(Collider*)&box, (Collider*)&capsule, (Collider*)&sphere})
                {
                    sertest::ReadSafe(stored.tree, input, *c, "Collider");
                    // Reading fills the fields; this call brings them to the shape. Both have to
                    // cope with whatever the bytes held.
                    c->AwakeFromLoad(kDefaultAwakeFromLoad);
                    // The enabled flag is among the damaged bytes, and 0x00 there switches the
                    // collider off. No shape is then right, so the rule is a shape exactly when
                    // enabled, whatever the sizes became.
                    ASSERT_EQ(c->GetShape() != nullptr, c->GetEnabled()) << at << " " << int(pattern);
                    if (!c->GetShape())
                        continue;
                    EXPECT_TRUE(c->GetShape()->getGeometry().any().getType() != GeometryType::eINVALID);
                    EXPECT_TRUE(WorldPose(*c).isFinite()) << at;
                }
                // Checked even when the capsule has no shape: the stored field must be in range
                // too, since later code relies on it for picking an axis.
                ASSERT_GE(capsule.GetDirection(), 0) << at;
                ASSERT_LE(capsule.GetDirection(), 2) << at;
                if (box.GetShape())
                {
                    EXPECT_TRUE(Box(box).isValid()) << at << " " << int(pattern);
                }
                if (capsule.GetShape())
                {
                    EXPECT_TRUE(Capsule(capsule).isValid()) << at << " " << int(pattern);
                }
                // A damaged flag may have switched a collider off. Turning all three on again lets
                // the next input start with shapes in place.
                box.SetEnabled(true);
                capsule.SetEnabled(true);
                sphere.SetEnabled(true);
            }
        }
}

// Version 1 of the box stored half sizes as "m_Extents".
struct OldBoxCollider
{
    // These are half sizes, so the expected full size is twice each: (1, 2, 4). No version is set
    // here, unlike in StoredPrimitive.
    Vector3f m_Extents = Vector3f(0.5f, 1, 2);
    Vector3f m_Center = Vector3f(0, 3, 0);
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Extents, "m_Extents");
        transfer.Transfer(m_Center, "m_Center");
    }
};

struct StoredCapsule
{
    float m_Radius = 0.25f;
    float m_Height = 3;
    // Out of range. The test overwrites it with one value past each end.
    int m_Direction = 9;
    Vector3f m_Center;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center");
    }
};

TEST_F(ColliderTest, OldBoxesDoubleTheirExtentsAndLoadedDirectionsAreClamped)
{
    OldBoxCollider old;
    const sertest::Stored stored = sertest::Store(old, "BoxCollider");
    BoxCollider& box = Make<BoxCollider>("Box", "BoxCollider");
    sertest::ReadSafe(stored.tree, stored.bytes, box, "BoxCollider");
    EXPECT_EQ(box.GetSize(), Vector3f(1, 2, 4));
    EXPECT_EQ(box.GetCenter(), Vector3f(0, 3, 0));
    // Up to here only the fields have changed. The shape gets them now, with 4 / 2 = 2 along z.
    box.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(Box(box).halfExtents.z, 2) << "the reloaded size reaches the shape";
    EXPECT_FLOAT_EQ(WorldPose(box).p.y, 3);

    for (int direction : {9, -4})
    {
        StoredCapsule data;
        data.m_Direction = direction;
        const sertest::Stored capsuleData = sertest::Store(data, "CapsuleCollider");
        CapsuleCollider& capsule = Make<CapsuleCollider>("Capsule", "CapsuleCollider");
        sertest::ReadSafe(capsuleData.tree, capsuleData.bytes, capsule, "CapsuleCollider");
        // Asked before AwakeFromLoad, so the clamp has to happen while reading. SetDirection,
        // which clamps as well, isn't called on this path.
        EXPECT_EQ(capsule.GetDirection(), direction > 0 ? 2 : 0) << direction;
        EXPECT_EQ(capsule.GetHeight(), 3) << direction;
    }
}

TEST_F(ColliderTest, PrimitivesRoundTripTheirFieldsAndReloadsReachTheShape)
{
    // Read back into the same collider: the stored data names its game object.
    SphereCollider& sphere = Make<SphereCollider>("Sphere", "SphereCollider");
    sphere.SetRadius(1.25f);
    sphere.SetCenter(Vector3f(1, 2, 3));
    sphere.SetIsTrigger(true);
    const sertest::Stored stored = sertest::Store(sphere, "SphereCollider");
    // Every stored field that the test checks for a change is overwritten, so a read that did
    // nothing would show.
    sphere.SetRadius(0.1f);
    sphere.SetCenter(Vector3f(0, 0, 0));
    sphere.SetIsTrigger(false);
    sertest::ReadSafe(stored.tree, stored.bytes, sphere, "SphereCollider");
    EXPECT_EQ(sphere.GetRadius(), 1.25f);
    EXPECT_EQ(sphere.GetCenter(), Vector3f(1, 2, 3));
    EXPECT_TRUE(sphere.GetIsTrigger());
    EXPECT_TRUE(sphere.GetEnabled());
    // The shape still has the radius 0.1 and no trigger flag until this call applies the fields.
    sphere.AwakeFromLoad(kDefaultAwakeFromLoad);
    SphereGeometry g;
    sphere.GetShape()->getSphereGeometry(g);
    EXPECT_EQ(g.radius, 1.25f);
    EXPECT_FLOAT_EQ(WorldPose(sphere).p.z, 3);
    EXPECT_TRUE(sphere.GetShape()->getFlags() & ShapeFlag::eTRIGGER_SHAPE);
}

} // namespace

namespace
{
// The bounds the renderer class would answer, for the objects of the test below.
bool gHasLocalBounds = false;
// Centre and extents, with a different extent on each axis so that a mixed-up axis shows in the
// results.
const AABB kDrawnBounds(Vector3f(0.0f, 1.0f, 2.0f), Vector3f(1.0f, 3.0f, 2.5f));
// The bounds are written even when the answer is false, so a caller that ignores the return value
// would fit the undrawn object too and fail the test.
bool DrawnLocalBounds(Derud::GameObject&, AABB& result)
{
    result = kDrawnBounds;
    return gHasLocalBounds;
}
}

// An added primitive fits what the object draws (box twice the extents, sphere the largest
// extent, capsule upright over x and z), and without bounds takes the unit defaults.
TEST_F(ColliderTest, AnAddedPrimitiveFitsTheLocalBoundsOfItsGameObject)
{
    SetGameObjectLocalBoundsFunction(&DrawnLocalBounds);
    for (const bool drawn : {true, false})
    {
        gHasLocalBounds = drawn;
        // Made without colliders: the fitting belongs to AddComponent, so each collider has to be
        // added that way.
        Derud::GameObject& go = CreateGameObject(drawn ? "Drawn" : "Undrawn", "Transform", nullptr);
        std::string error;
        BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(go, "BoxCollider", &error));
        SphereCollider& sphere = *static_cast<SphereCollider*>(AddComponent(go, "SphereCollider", &error));
        CapsuleCollider& capsule = *static_cast<CapsuleCollider*>(AddComponent(go, "CapsuleCollider", &error));
        const Vector3f centre = drawn ? kDrawnBounds.m_Center : Vector3f(0, 0, 0);
        // Twice the extents (1, 3, 2.5).
        EXPECT_EQ(drawn ? Vector3f(2.0f, 6.0f, 5.0f) : Vector3f(1, 1, 1), box.GetSize()) << drawn;
        EXPECT_EQ(centre, box.GetCenter()) << drawn;
        EXPECT_EQ(drawn ? 3.0f : 0.5f, sphere.GetRadius()) << drawn;
        EXPECT_EQ(centre, sphere.GetCenter()) << drawn;
        // The larger of the extents across, x 1 and z 2.5. The height is twice the y extent, 6.
        EXPECT_EQ(drawn ? 2.5f : 0.5f, capsule.GetRadius()) << drawn;
        EXPECT_EQ(drawn ? 6.0f : 1.0f, capsule.GetHeight()) << drawn;
        EXPECT_EQ(centre, capsule.GetCenter()) << drawn;
        EXPECT_EQ(1, capsule.GetDirection()) << "upright";
    }
    // The function is set for the whole program, so it is taken out again to keep later tests from
    // getting these bounds.
    SetGameObjectLocalBoundsFunction(nullptr);
}
