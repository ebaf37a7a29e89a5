// The 2D effectors: contact records, the collider mask rule, and what each effector does to the
// bodies touching it, stepped through the physics manager's fixed step.

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Effectors/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/Effectors/ForceEffectors2D.h"
#include "Runtime/Physics2D/Effectors/SurfaceEffectors2D.h"
#include "Runtime/Physics2D/Physics2DPose.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace physics2dtest;

namespace
{
// Builds small Box2D scenes around an effector and compares the velocities, resting places and
// contact states that follow with values worked out by hand. A scene is usually a static zone,
// whose box is marked as used by the effector, and one or more unit crates. The manager's fixed
// step runs the effectors on the contacts recorded so far and then steps the world, so a first
// step mostly serves to create the contact. Some tests then run the effectors alone to see one
// push without the solver. The last tests cover the stored layout, shared base fields and older
// field names.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class Effector2DTest : public Physics2DWorldTest
{
protected:
    Effector2DTest()
    {
        // The expected velocities are multiples of this manager's fixed delta time, read through
        // Dt, so it has to be in the context before the first step.
        m_Time = CreateObjectFromCode<TimeManager>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        // Without gravity a crate's velocity is the effector's work alone. Tests that need weight
        // set gravity again themselves.
        Settings().SetGravity(Vector2f(0.0f, 0.0f));
    }
    // The context is shared between tests, so the pointer is taken out before this fixture's time
    // manager can go stale in it.
    ~Effector2DTest() override { SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr); }

    template<class T>
    static T& Add(Derud::GameObject& go, const char* className)
    {
        std::string error;
        T* component = static_cast<T*>(AddComponent(go, className, &error));
        EXPECT_NE(nullptr, component) << error;
        return *component;
    }

    // An effector of `className` acting through a box of `size` (a trigger or not).
    template<class T>
    T& Zone(const char* className, const Vector3f& position, const Vector2f& size, bool trigger)
    {
        // No rigid body is added, so the zone is static unless the test adds one. The object is
        // named after the effector's class.
        Derud::GameObject& go = CreateGameObject(className, "Transform", nullptr);
        go.QueryComponent<::Transform>()->SetPosition(position);
        BoxCollider2D& box = Add<BoxCollider2D>(go, "BoxCollider2D");
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        box.SetUsedByEffector(true);
        return Add<T>(go, className);
    }

    // A dynamic 1 x 1 box (mass 1) at `position`.
    Rigidbody2D& Crate(const Vector3f& position, const char* name = "Crate")
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", nullptr);
        go.QueryComponent<::Transform>()->SetPosition(position);
        Rigidbody2D& body = Add<Rigidbody2D>(go, "Rigidbody2D");
        // With no angular drag of its own, a crate's spin changes only through the effector or its
        // contacts.
        body.SetAngularDrag(0.0f);
        Add<BoxCollider2D>(go, "BoxCollider2D");
        return body;
    }

    static void FixedStep(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            GetPhysicsManager2D()->FixedUpdate();
    }
    float Dt() const { return m_Time->GetFixedDeltaTime(); }

    TimeManager* m_Time = nullptr;
};

// --- base -----------------------------------------------------------------------------------------

TEST_F(Effector2DTest, AContactBetweenTwoEffectorsIsRecordedByBoth)
{
    AreaEffector2D& still = Zone<AreaEffector2D>("AreaEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f), true);
    // The zones overlap from the start: the first covers x from -1 to 1, the second from 0 to 1.
    PointEffector2D& moving = Zone<PointEffector2D>("PointEffector2D", Vector3f(0.5f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    Add<Rigidbody2D>(moving.GetGameObject(), "Rigidbody2D");
    // Under the mask rule an effector's collider never touches a static one: the other is kinematic.
    Add<Rigidbody2D>(still.GetGameObject(), "Rigidbody2D").SetIsKinematic(true);
    FixedStep();
    ASSERT_EQ(1u, still.GetContacts().size());
    ASSERT_EQ(1u, moving.GetContacts().size());
    // Both lists hold the same library contact. One effector sees itself as fixture A and the
    // other as fixture B, so the flags must differ.
    EXPECT_EQ(still.GetContacts()[0].contact, moving.GetContacts()[0].contact);
    EXPECT_NE(still.GetContacts()[0].effectorIsFixtureA, moving.GetContacts()[0].effectorIsFixtureA);
    EXPECT_EQ(still.GetGameObject().QueryComponent<Rigidbody2D>()->GetBody(), moving.GetContacts()[0].otherBody);

    // At x = 10 the boxes are far apart, so the next step ends the contact, which must leave both
    // lists.
    TransformOf(moving).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    FixedStep();
    EXPECT_TRUE(still.GetContacts().empty()) << "removed from both when it ends";
    EXPECT_TRUE(moving.GetContacts().empty());
}

TEST_F(Effector2DTest, TheColliderMaskDecidesWhoTouches)
{
    Settings().SetGravity(Vector2f(0.0f, -10.0f));
    // Centred at -0.5 and 1 high, the floor has its top at y = 0. A resting unit crate therefore
    // has its centre at 0.5.
    SurfaceEffector2D& floor = Zone<SurfaceEffector2D>("SurfaceEffector2D", Vector3f(0.0f, -0.5f, 0.0f), Vector2f(20.0f, 1.0f), false);
    floor.SetSpeed(0.0f);
    Rigidbody2D& crate = Crate(Vector3f(0.0f, 0.6f, 0.0f));
    crate.GetGameObject().SetLayer(5);
    // Every bit but bit 5 is set, so the crate's layer is the one left out.
    floor.SetColliderMask(~(1 << 5));
    FixedStep(30);
    EXPECT_LT(crate.GetPosition().y, -0.5f) << "layer 5 masked out passes through";

    // The crate has fallen through and is still moving, so both place and velocity are put back
    // before the second half.
    crate.SetPosition(Vector2f(0.0f, 0.6f));
    crate.SetVelocity(Vector2f(0.0f, 0.0f));
    floor.SetColliderMask(-1);
    FixedStep(30);
    EXPECT_NEAR(0.5f, crate.GetPosition().y, 0.05f) << "admitted, it rests on the surface";

    // A collider without a rigid body, or without any fixture, counts as static.
    BoxCollider2D& wall = Add<BoxCollider2D>(CreateGameObject("Wall", "Transform", nullptr), "BoxCollider2D");
    BoxCollider2D& empty = Add<BoxCollider2D>(CreateGameObject("Empty", "Transform", nullptr), "BoxCollider2D");
    // A box without width builds no fixture, which gives the mask check a collider with no body to
    // look at.
    empty.SetSize(Vector2f(0.0f, 1.0f));
    ASSERT_EQ(0, empty.GetShapeCount());
    BoxCollider2D& surface = *floor.GetGameObject().QueryComponent<BoxCollider2D>();
    EXPECT_FALSE(Effector2D::CheckEffectorColliderMask(&surface, &wall));
    EXPECT_FALSE(Effector2D::CheckEffectorColliderMask(&empty, &surface));
    // The crate is dynamic and the mask is now -1, every layer, so neither the static rule nor the
    // mask refuses it.
    EXPECT_TRUE(Effector2D::CheckEffectorColliderMask(&surface, crate.GetGameObject().QueryComponent<BoxCollider2D>()));
    floor.SetUseColliderMask(false);
    EXPECT_FALSE(Effector2D::UsesColliderMask(&surface, &wall)) << "the layer matrix decides again";
}

TEST_F(Effector2DTest, ADisabledEffectorRecordsAndActsWhenEnabled)
{
    AreaEffector2D& wind = Zone<AreaEffector2D>("AreaEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(4.0f, 4.0f), true);
    wind.SetEnabled(false);
    Rigidbody2D& crate = Crate(Vector3f(0.0f, 0.0f, 0.0f));
    FixedStep(3);
    EXPECT_EQ(1u, wind.GetContacts().size()) << "recorded while disabled";
    EXPECT_EQ(0.0f, crate.GetVelocity().x);
    wind.SetEnabled(true);
    FixedStep();
    // Exactly one step's push is expected, a force of 10 on mass 1. The three disabled steps left
    // the contact but no velocity, so enabling needs no fresh contact to take effect.
    EXPECT_NEAR(10.0f * Dt(), crate.GetVelocity().x, 1e-4f) << "acts on the contact already there";
}

// --- area and point -------------------------------------------------------------------------------

TEST_F(Effector2DTest, AreaForceFollowsTheEffectorsRotationUnlessGlobal)
{
    struct Case { bool global; Vector2f direction; };
    // The zone is turned by 90 degrees. A local force angle turns with it and pushes along +y,
    // while a global angle keeps pushing along +x.
    for (const Case c : {Case{false, Vector2f(0.0f, 1.0f)}, Case{true, Vector2f(1.0f, 0.0f)}})
    {
        AreaEffector2D& wind = Zone<AreaEffector2D>("AreaEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(4.0f, 4.0f), true);
        TransformOf(wind).SetRotation(physics2d_pose::ZRotation(3.1415927f / 2.0f));
        wind.SetUseGlobalAngle(c.global);
        Rigidbody2D& crate = Crate(Vector3f(0.0f, 0.0f, 0.0f));
        // Two steps give one push: the effector runs before the world is stepped, so in the first
        // step there is no contact yet to act on. The expected speed is 10 * Dt(), not twice that.
        FixedStep(2);
        const Vector2f velocity = crate.GetVelocity();
        EXPECT_NEAR(c.direction.x * 10.0f * Dt(), velocity.x, 1e-4f) << c.global;
        EXPECT_NEAR(c.direction.y * 10.0f * Dt(), velocity.y, 1e-4f) << c.global;
        // Both objects go before the next case, or two winds would push the next crate.
        DestroyObjectHighLevel(&wind.GetGameObject());
        DestroyObjectHighLevel(&crate.GetGameObject());
    }
    AreaEffector2D& wind = Zone<AreaEffector2D>("AreaEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    wind.SetForceAngle(400.0f);
    // An angle of 400 is held just under 360 rather than wrapped to 40. The bits are compared
    // because the limit is three float steps below 360, which a decimal literal would hide.
    EXPECT_EQ(std::bit_cast<float>(0x43B3FFFDu), wind.GetForceAngle());
    wind.SetForceTarget(5);
    // A target outside the known values falls back to 0 here.
    wind.CheckConsistency();
    EXPECT_EQ(0, wind.GetForceTarget());
}

TEST_F(Effector2DTest, PointForceFallsOffWithTheScaledDistance)
{
    struct Case { int mode; float x; float expected; };
    // Magnitude -10 pulls towards the source; at distance 4 with scale 0.5, s = 2.
    const Case cases[] = {{kEffectorForceInverseSquared, 4.0f, -10.0f / 4.0f}, {kEffectorForceInverseLinear, 4.0f, -10.0f / 2.0f},
                          {kEffectorForceConstant, 4.0f, -10.0f}, {kEffectorForceInverseSquared, 1.0f, -10.0f}};
    // The last case fixes the near limit. At distance 1 the scaled distance is 0.5, and -10 / 0.25
    // would give -40, but -10 is expected: a scaled distance under 1 counts as 1. The signs are
    // negative because the crate sits at positive x and is pulled back to the origin.
    for (const Case& c : cases)
    {
        PointEffector2D& point = Zone<PointEffector2D>("PointEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(20.0f, 20.0f), true);
        point.SetDistanceScale(0.5f);
        point.SetForceMode(c.mode);
        Rigidbody2D& crate = Crate(Vector3f(c.x, 0.0f, 0.0f));
        // The first step makes the contact and the second pushes, so the speed is that of a single
        // push.
        FixedStep(2);
        EXPECT_NEAR(c.expected * Dt(), crate.GetVelocity().x, 1e-4f) << c.mode << " at " << c.x;
        EXPECT_NEAR(0.0f, crate.GetVelocity().y, 1e-6f);
        DestroyObjectHighLevel(&point.GetGameObject());
        DestroyObjectHighLevel(&crate.GetGameObject());
    }
    PointEffector2D& point = Zone<PointEffector2D>("PointEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    point.SetDistanceScale(0.0f);
    // The scale is kept above zero, so a scale of 0 becomes the smallest allowed value.
    EXPECT_EQ(0.0001f, point.GetDistanceScale());
    point.SetForceMode(5);
    EXPECT_EQ(5, point.GetForceMode()) << "stored as given";
    // The setter takes a mode outside the enumeration as it is. The consistency check is what
    // replaces it, with the inverse-squared mode.
    point.CheckConsistency();
    EXPECT_EQ(kEffectorForceInverseSquared, point.GetForceMode());
}

TEST_F(Effector2DTest, DragDampsDynamicAndKinematicBodies)
{
    AreaEffector2D& wind = Zone<AreaEffector2D>("AreaEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(10.0f, 10.0f), true);
    // Without a force, a change of velocity can only be drag.
    wind.SetForceMagnitude(0.0f);
    wind.SetDrag(1.0f);
    wind.SetAngularDrag(1.0f);
    Rigidbody2D& crate = Crate(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& mover = Crate(Vector3f(1.0f, 0.0f, 0.0f), "Mover");
    mover.SetIsKinematic(true);
    Rigidbody2D& fixedTurn = Crate(Vector3f(-1.0f, 0.0f, 0.0f), "Fixed");
    fixedTurn.SetFreezeRotation(true);
    // Makes the contacts. The velocities are set afterwards, so whatever the touching neighbours
    // did to one another in this step does not count.
    FixedStep();
    for (Rigidbody2D* body : {&crate, &mover, &fixedTurn})
    {
        body->SetVelocity(Vector2f(1.0f, 0.0f));
        body->GetBody()->SetAngularVelocity(1.0f);
    }
    // Runs the effectors alone, with a step of its own choosing. Drag divides the velocity by 1 +
    // drag * dt, here 1 + 1 * 0.02 = 1.02, so it cannot change sign however strong the drag is.
    GetPhysicsManager2D()->UpdateEffectors(0.02f);
    EXPECT_FLOAT_EQ(1.0f / 1.02f, crate.GetVelocity().x);
    EXPECT_FLOAT_EQ(1.0f / 1.02f, crate.GetBody()->GetAngularVelocity());
    EXPECT_EQ(1.0f, mover.GetVelocity().x) << "the library makes no contact between kinematic and static bodies";
    // A kinematic body that does touch is damped too.
    effector2d::ApplyDrag(*mover.GetBody(), 1.0f, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(1.0f / 1.02f, mover.GetVelocity().x);
    EXPECT_FLOAT_EQ(1.0f, fixedTurn.GetBody()->GetAngularVelocity()) << "a fixed rotation keeps its angular velocity";
}

// --- buoyancy -------------------------------------------------------------------------------------

TEST_F(Effector2DTest, SubmergedAreasOfBoxesAndCircles)
{
    b2BodyDef definition;
    b2Body* body = GetPhysicsWorld2D()->CreateBody(&definition);
    b2PolygonShape box;
    // The arguments are half extents, so this is a box of 1 x 1 and its area is 1.
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &box;
    const b2Fixture& fixture = *body->CreateFixture(&fixtureDef);
    b2Vec2 centroid;
    b2Transform transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
    // The surface at 0 cuts the box through its middle: area 0.5, and the centroid of the lower
    // half lies midway between -0.5 and 0.
    EXPECT_NEAR(0.5f, BuoyancyEffector2D::CalculatePolygonSubmergedArea(transform, fixture, 0.0f, centroid), 1e-5f);
    EXPECT_NEAR(-0.25f, centroid.y, 1e-5f) << "a quarter of the height below the surface";
    EXPECT_NEAR(1.0f, BuoyancyEffector2D::CalculatePolygonSubmergedArea(transform, fixture, 2.0f, centroid), 1e-5f);
    EXPECT_NEAR(0.0f, centroid.y, 1e-5f);
    // The surface lies below the box, so nothing is submerged. The centroid is not looked at in
    // this case.
    EXPECT_EQ(0.0f, BuoyancyEffector2D::CalculatePolygonSubmergedArea(transform, fixture, -2.0f, centroid));
    // Turned 45 degrees, only the lowest corner (whichever index it has) is under water.
    transform.q.Set(3.1415927f / 4.0f);
    const float corner = BuoyancyEffector2D::CalculatePolygonSubmergedArea(transform, fixture, -0.5f, centroid);
    // The turned box reaches down to -sqrt(0.5), about -0.7071, which leaves a tip 0.2071 deep
    // under a surface at -0.5. A right-angled tip of depth h is 2h wide at the surface, so its
    // area is h * h, about 0.0429.
    const float depth = std::sqrt(0.5f) - 0.5f;
    EXPECT_NEAR(depth * depth, corner, 1e-4f);
    EXPECT_LT(centroid.y, -0.5f);
    // Further quarter turns bring the other corners to the bottom. The area must stay the same,
    // also where the submerged corner is the first or last in the vertex list.
    for (const float angle : {3.1415927f * 0.75f, 3.1415927f * 1.25f, 3.1415927f * 1.75f})
    {
        transform.q.Set(angle);
        EXPECT_NEAR(depth * depth, BuoyancyEffector2D::CalculatePolygonSubmergedArea(transform, fixture, -0.5f, centroid), 1e-4f) << angle;
    }

    b2CircleShape circle;
    circle.m_radius = 1.0f;
    const b2Transform still(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
    EXPECT_NEAR(3.1415927f / 2.0f, BuoyancyEffector2D::CalculateCircleSubmergedArea(still, circle, 0.0f, centroid), 1e-5f);
    // The centroid of a half disc lies 4r / (3 * pi) from its flat side, 0.4244 for radius 1.
    EXPECT_NEAR(-0.4244f, centroid.y, 1e-4f);
    // Surfaces at 1.5 and -1.5 lie beyond the radius on either side, which gives the whole disc
    // and then nothing.
    EXPECT_NEAR(3.1415927f, BuoyancyEffector2D::CalculateCircleSubmergedArea(still, circle, 1.5f, centroid), 1e-5f);
    EXPECT_EQ(0.0f, BuoyancyEffector2D::CalculateCircleSubmergedArea(still, circle, -1.5f, centroid));
}

TEST_F(Effector2DTest, BuoyancyLiftsByTheSubmergedAreaAndCapsItsDrag)
{
    Settings().SetGravity(Vector2f(0.0f, -9.81f));
    BuoyancyEffector2D& pool = Zone<BuoyancyEffector2D>("BuoyancyEffector2D", Vector3f(0.0f, -5.0f, 0.0f), Vector2f(20.0f, 10.0f), true);
    // The level is measured from the object's own position: -5 + 5 = 0, which is also the top of
    // the box.
    pool.SetSurfaceLevel(5.0f);   // the surface at y = 0
    pool.SetLinearDrag(0.0f);
    pool.SetAngularDrag(0.0f);
    Rigidbody2D& crate = Crate(Vector3f(0.0f, 0.0f, 0.0f));
    // Gravity moves the crate while this step creates the contact. The velocity and position are
    // put back below, so that the measured step starts exactly half submerged.
    FixedStep();
    crate.SetVelocity(Vector2f(0.0f, 0.0f));
    crate.SetPosition(Vector2f(0.0f, 0.0f));
    crate.GetBody()->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    FixedStep();
    // Half under: 0.5 x 2 x 9.81 up against 9.81 down, on mass 1.
    EXPECT_NEAR(0.0f, crate.GetVelocity().y, 1e-3f);

    // A very light body with a huge drag: the drag stops it relative to the fluid, never reverses it.
    pool.SetDensity(0.0f);
    pool.SetLinearDrag(1000000.0f);
    Settings().SetGravity(Vector2f(0.0f, 0.0f));
    // Uncapped, a drag this large on a mass this small would throw the crate backwards within one
    // step. The cap limits it to what brings the crate to the fluid's speed, here 0, and the small
    // negative allowance below is for rounding.
    crate.SetMass(0.001f);
    crate.SetVelocity(Vector2f(3.0f, 0.0f));
    FixedStep();
    EXPECT_NEAR(0.0f, crate.GetVelocity().x, 1e-3f);
    EXPECT_GE(crate.GetVelocity().x, -1e-4f);

    // Raising the density wakes a sleeping floater at once.
    crate.GetBody()->SetAwake(false);
    pool.SetDensity(3.0f);
    EXPECT_TRUE(crate.GetBody()->IsAwake());
}

// The angular sleep tolerance the angular drag is measured against is the world's, in radians
// (2 degrees by default): a drag torque of 0.5 on a turning crate is well above it.
TEST_F(Effector2DTest, BuoyancyAngularDragActsAboveTheWorldsAngularSleepTolerance)
{
    BuoyancyEffector2D& pool = Zone<BuoyancyEffector2D>("BuoyancyEffector2D", Vector3f(0.0f, -5.0f, 0.0f), Vector2f(20.0f, 10.0f), true);
    pool.SetSurfaceLevel(5.0f);   // the surface at y = 0
    // Lift and linear drag are switched off so that the spin is changed by the angular drag alone.
    pool.SetDensity(0.0f);
    pool.SetLinearDrag(0.0f);
    pool.SetAngularDrag(0.5f);
    Rigidbody2D& crate = Crate(Vector3f(0.0f, -5.0f, 0.0f));
    FixedStep();   // the crate, fully under, starts touching the fluid
    crate.SetAngularVelocity(physics2d_pose::kRadiansToDegrees);   // 1 radian a second
    FixedStep();
    // Torque 1 x min(1 x 0.5, I / dt) = 0.5 on the unit box's inertia 1/6 for one step.
    const float inertia = 1.0f / 6.0f;
    // One step takes 0.5 * 6 * Dt() off the starting 1 radian a second. For a step of 0.02 that
    // would leave 0.94.
    const float expected = 1.0f - 0.5f / inertia * Dt();
    EXPECT_NEAR(expected, crate.GetAngularVelocity() * physics2d_pose::kDegreesToRadians, 1e-3f);
}

// --- platform and surface -------------------------------------------------------------------------

TEST_F(Effector2DTest, OneWayPlatformPassesFromBelowAndHoldsFromAbove)
{
    Settings().SetGravity(Vector2f(0.0f, -10.0f));
    PlatformEffector2D& platform = Zone<PlatformEffector2D>("PlatformEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(6.0f, 0.5f), false);
    // The platform fills y from -0.25 to 0.25. The crate starts with its top at -1, clear of the
    // underside, and a crate standing on the platform has its centre at 0.75.
    Rigidbody2D& jumper = Crate(Vector3f(0.0f, -1.5f, 0.0f));
    jumper.SetVelocity(Vector2f(0.0f, 9.0f));
    float highest = -10.0f;
    // Long enough to rise, fall back and settle: at speed 9 against gravity 10 the crate climbs
    // about 4 units before it turns.
    for (int i = 0; i < 150; ++i)
    {
        FixedStep();
        highest = std::max(highest, jumper.GetPosition().y);
    }
    EXPECT_GT(highest, 0.75f) << "it passed up through the platform";
    EXPECT_NEAR(0.75f, jumper.GetPosition().y, 0.05f) << "and landed on it";

    // Turned upside down, the platform holds from below.
    TransformOf(platform).SetRotation(physics2d_pose::ZRotation(3.1415927f));
    Rigidbody2D& riser = Crate(Vector3f(4.0f, -1.5f, 0.0f), "Riser");
    // The platform moves over to the riser, so the first crate loses its support and plays no
    // further part.
    TransformOf(platform).SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    riser.SetVelocity(Vector2f(0.0f, 9.0f));
    // Restarted, because the first crate's height would otherwise fail the check for the second.
    highest = -10.0f;
    for (int i = 0; i < 30; ++i)
    {
        FixedStep();
        highest = std::max(highest, riser.GetPosition().y);
    }
    // The underside is at -0.25, so a crate stopped there has its centre near -0.75. The check
    // leaves 0.05 for contact slop.
    EXPECT_LT(highest, -0.7f) << "stopped under it";

    // Arcs outside the range are clamped, not refused: -10 becomes 0, and 500 becomes 180 for the
    // side arc.
    platform.SetSurfaceArc(-10.0f);
    EXPECT_EQ(0.0f, platform.GetSurfaceArc());
    platform.SetSideArc(500.0f);
    EXPECT_EQ(180.0f, platform.GetSideArc());
}

TEST_F(Effector2DTest, GroupingPassesABodysNewContactsThroughToo)
{
    for (const bool grouping : {false, true})
    {
        PlatformEffector2D& platform = Zone<PlatformEffector2D>("PlatformEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(6.0f, 0.5f), false);
        // The one setting that differs between the two rounds, so it alone accounts for the
        // different counts at the end.
        platform.SetUseOneWayGrouping(grouping);
        // Its lower collider comes into the platform from below and passes through.
        Rigidbody2D& pair = Crate(Vector3f(0.0f, -0.5f, 0.0f), "Pair");
        Derud::GameObject& upper = CreateGameObject("Upper", "Transform", nullptr);
        upper.QueryComponent<::Transform>()->SetParent(&TransformOf(pair));
        // Parked far away at first, so that the lower collider is the first and only one to meet
        // the platform. Being a child of the crate, this collider belongs to the same body.
        upper.QueryComponent<::Transform>()->SetPosition(Vector3f(20.0f, 20.0f, 0.0f));
        Add<BoxCollider2D>(upper, "BoxCollider2D");
        FixedStep();
        CollisionListener2D& listener = *GetCollisionListener2D();
        // The crate covers y from -1 to 0 and the platform begins at -0.25, so they overlap, and
        // the contact from below is the one disabled.
        ASSERT_EQ(1, listener.GetDisabledContacts().Count()) << grouping;
        // Its second collider then touches the platform's top.
        upper.QueryComponent<::Transform>()->SetPosition(Vector3f(0.0f, 0.4f, 0.0f));
        FixedStep();
        // On its own merits the upper collider comes from above and is held, which leaves the
        // count at 1. With grouping, the body's already disabled contact carries over to the new
        // one and the count becomes 2.
        EXPECT_EQ(grouping ? 2 : 1, listener.GetDisabledContacts().Count()) << grouping;
        DestroyObjectHighLevel(&platform.GetGameObject());
        DestroyObjectHighLevel(&pair.GetGameObject());
        // The next round expects exactly one disabled contact, so nothing of this pair may be left
        // when it starts.
        FixedStep();
    }
}

TEST_F(Effector2DTest, PlatformSidesLoseFrictionAndBounce)
{
    PlatformEffector2D& platform = Zone<PlatformEffector2D>("PlatformEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f), false);
    // One-way passing is off, so both crates keep live contacts and just the side rule is at work.
    platform.SetUseOneWay(false);
    platform.SetSideArc(90.0f);
    // The platform's edges are at 1, so a centre at 1.49 makes each crate overlap it by 0.01:
    // enough to touch, with a clear horizontal or vertical normal.
    Rigidbody2D& side = Crate(Vector3f(1.49f, 0.0f, 0.0f), "Side");
    Rigidbody2D& top = Crate(Vector3f(0.0f, 1.49f, 0.0f), "Top");
    FixedStep();
    for (b2ContactEdge* edge = side.GetBody()->GetContactList(); edge != nullptr; edge = edge->next)
        EXPECT_EQ(0.0f, edge->contact->GetFriction()) << "a side contact";
    int touching = 0;
    for (b2ContactEdge* edge = top.GetBody()->GetContactList(); edge != nullptr; edge = edge->next)
    {
        // A contact between the two crates would not be the platform's business, so it is left out
        // of the count.
        if (edge->other == side.GetBody())
            continue;
        ++touching;
        EXPECT_NEAR(0.4f, edge->contact->GetFriction(), 1e-5f) << "the top keeps its mixed friction";
    }
    // Makes sure the loop above did find the platform's contact; with no contact, its friction
    // check would not have run.
    EXPECT_EQ(1, touching);
}

TEST_F(Effector2DTest, SurfaceSpeedIsReachedInOneStepAtFullForceScale)
{
    SurfaceEffector2D& belt = Zone<SurfaceEffector2D>("SurfaceEffector2D", Vector3f(0.0f, -0.5f, 0.0f), Vector2f(20.0f, 1.0f), false);
    belt.SetSpeed(3.0f);
    belt.SetForceScale(1.0f);
    // The crate's bottom is at -0.01, just inside the belt's top at 0, so the first step already
    // makes the contact.
    Rigidbody2D& crate = Crate(Vector3f(0.0f, 0.49f, 0.0f));
    crate.SetVelocity(Vector2f(-1.0f, 0.0f));
    FixedStep();
    ASSERT_EQ(1u, belt.GetContacts().size());
    // The step has let the belt and friction act on the crate, so the starting speed is set again
    // before the measured push.
    crate.SetVelocity(Vector2f(-1.0f, 0.0f));
    GetPhysicsManager2D()->UpdateEffectors(Dt());
    // At full scale the whole difference from -1 to 3 is made up in one update. No world step
    // follows, so the solver's friction has no part in the result.
    EXPECT_FLOAT_EQ(3.0f, crate.GetVelocity().x);
    EXPECT_FLOAT_EQ(0.0f, crate.GetVelocity().y) << "the drive is along the surface only";

    belt.SetUseFriction(false);
    // The setting reaches contacts that already exist, without waiting for another step. Turning
    // it back on restores the mixed value.
    EXPECT_EQ(0.0f, belt.GetContacts()[0].contact->GetFriction());
    belt.SetUseFriction(true);
    EXPECT_NEAR(0.4f, belt.GetContacts()[0].contact->GetFriction(), 1e-5f);
    belt.SetForceScale(kNaN);
    // A value that is not a number becomes 0, so it cannot reach a body's velocity.
    EXPECT_EQ(0.0f, belt.GetForceScale());
}

TEST_F(Effector2DTest, TriggerContactsHaveNoSurfaceToJudge)
{
    // A trigger touching a surface or platform has no manifold points: both leave it alone.
    SurfaceEffector2D& belt = Zone<SurfaceEffector2D>("SurfaceEffector2D", Vector3f(0.0f, -0.5f, 0.0f), Vector2f(20.0f, 1.0f), false);
    belt.SetForceScale(1.0f);
    PlatformEffector2D& platform = Zone<PlatformEffector2D>("PlatformEffector2D", Vector3f(0.0f, 3.0f, 0.0f), Vector2f(20.0f, 1.0f), false);
    Rigidbody2D& ghost = Crate(Vector3f(0.0f, 0.0f, 0.0f), "Ghost");
    Rigidbody2D& ghost2 = Crate(Vector3f(0.0f, 3.0f, 0.0f), "Ghost2");
    // The crates overlap the belt and the platform, but as triggers they get contacts without
    // collision points, and so without a normal to compare with an arc.
    for (Rigidbody2D* body : {&ghost, &ghost2})
        body->GetGameObject().QueryComponent<BoxCollider2D>()->SetIsTrigger(true);
    FixedStep(2);
    // The contact is recorded, so the missing drive below is the effector's decision and not a
    // missed touch.
    ASSERT_EQ(1u, belt.GetContacts().size());
    EXPECT_EQ(0.0f, ghost.GetVelocity().x) << "not driven";
    CollisionListener2D* listener = GetCollisionListener2D();
    ASSERT_NE(nullptr, listener);
    EXPECT_EQ(0, listener->GetDisabledContacts().Count()) << "not judged by the platform";
    (void)platform;
}
}

// --- stored form ----------------------------------------------------------------------------------

namespace
{
std::vector<std::string> ChildNames(const TypeTreeIterator& node)
{
    std::vector<std::string> names;
    // Walks the direct children in stored order. Fields nested inside them, such as the bits of a
    // mask, are not listed.
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    return names;
}
}

TEST_F(Effector2DTest, TheBasesTypeTreeIsANodeBaseOfTypeEffector2D)
{
    AreaEffector2D& area = Zone<AreaEffector2D>("AreaEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    // The base's own redirect, as a reader of the abstract class's layout runs it.
    TypeTree base(kMemTempAlloc);
    ProxyTransfer proxy(base, kNoTransferInstructionFlags, &area, sizeof(area));
    // The qualified name bypasses the virtual call, so the proxy visits the base's fields and none
    // of the area effector's own.
    area.Effector2D::VirtualRedirectTransfer(proxy);
    const TypeTreeIterator root = base.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("Effector2D", root.Type());
    const std::vector<std::string> baseFields = ChildNames(root);
    // Fields inherited from further up come first, so the base's own two are looked for at the end
    // of the list rather than at fixed places.
    ASSERT_GE(baseFields.size(), 2u);
    EXPECT_EQ("m_UseColliderMask", baseFields[baseFields.size() - 2]);
    EXPECT_EQ("m_ColliderMask", baseFields.back());
    const TypeTreeIterator mask = FindAttributeInTypeTreeNoArrays(root, "m_ColliderMask");
    EXPECT_STREQ("BitField", mask.Type());
    EXPECT_EQ(2, mask->m_Version);
    EXPECT_STREQ("unsigned int", FindAttributeInTypeTreeNoArrays(root, "m_ColliderMask.m_Bits").Type());

    // Each effector's tree opens with the base's fields under its own class name.
    TypeTree whole(kMemTempAlloc);
    GenerateTypeTree(area, whole, kNoTransferInstructionFlags);
    EXPECT_STREQ("Base", whole.Root().Name());
    EXPECT_STREQ("AreaEffector2D", whole.Root().Type());
    const std::vector<std::string> areaFields = ChildNames(whole.Root());
    ASSERT_GT(areaFields.size(), baseFields.size());
    // The derived fields must follow the base's without disturbing their order, as the derived
    // tree is compared with the base's as a prefix.
    EXPECT_EQ(baseFields, std::vector<std::string>(areaFields.begin(), areaFields.begin() + baseFields.size()));

    // The tolerant reader through the base's slot takes the base's fields of a stored effector.
    area.SetUseColliderMask(false);
    // Bits 4 and 5. Together with the cleared flag this gives the reader values that a freshly
    // made point effector does not have.
    area.SetColliderMask(0x30);
    settingstest::Stored stored;
    {
        ProxyTransfer storedProxy(stored.tree, kNoTransferInstructionFlags, &area, sizeof(area));
        area.Effector2D::VirtualRedirectTransfer(storedProxy);
    }
    // Written through the base type, so the bytes hold the same fields as the tree built just
    // above. A mismatch would make the reader take values from the wrong places.
    stored.bytes = sertest::WriteToBytes(static_cast<Effector2D&>(area));
    PointEffector2D& point = Zone<PointEffector2D>("PointEffector2D", Vector3f(3.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    dynamic_array<uint8_t> data = sertest::ToArray(stored.bytes);
    MemoryCacheReader source(data);
    SafeBinaryRead reader;
    reader.Init(stored.tree.Root(), 0, data.size(), kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, data.size());
    // The data came from an area effector and is read into a point effector, which works because
    // only the shared base fields are involved.
    point.Effector2D::VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    EXPECT_FALSE(point.GetUseColliderMask());
    EXPECT_EQ(0x30, point.GetColliderMask());
}

// --- older stored forms --------------------------------------------------------------------------

namespace
{
// The area effector's and the platform effector's fields as older data named them.
struct OlderAreaEffector2D
{
    // Not the angle a new area effector has, which pushes along +x, so finding 135 afterwards
    // shows that the stored field was read.
    float m_ForceDirection = 135.0f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ForceDirection, "m_ForceDirection");
    }
};

struct OlderPlatformEffector2D
{
    // One-way off and side friction on are the opposite of what a new platform does, so a field
    // that was skipped would show up as the default.
    bool m_OneWay = false;
    bool m_SideFriction = true;
    bool m_SideBounce = true;
    float m_SideAngleVariance = 25.0f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OneWay, "m_OneWay");
        // Pads after the lone flag, and again after the next two. The tree and the bytes both come
        // from this method, so their padding agrees.
        transfer.Align();
        transfer.Transfer(m_SideFriction, "m_SideFriction");
        transfer.Transfer(m_SideBounce, "m_SideBounce");
        transfer.Align();
        transfer.Transfer(m_SideAngleVariance, "m_SideAngleVariance");
    }
};

// What the serialized-file reader does with an object stored in another layout: Reset, then the
// tolerant reader under the stored tree.
template<class Older>
void ReadOlderForm(Object& object, Older& older, const char* className)
{
    sertest::Stored stored = sertest::StoreNative(older, className);
    // Fields the older data does not mention keep the values set here, so the reset has to come
    // before the read.
    object.Reset();
    dynamic_array<uint8_t> data = sertest::ToArray(stored.bytes);
    MemoryCacheReader source(data);
    // The stored tree, not the object's current layout, tells the reader which names and types the
    // bytes hold. That is what lets a former name be matched to its present field.
    ReadObjectWithTypeTree(object, stored.tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemBaseObject,
                           ResourceImageGroup());
}
}

TEST_F(Effector2DTest, OlderDataKeepsTheFieldsStoredUnderTheirFormerNames)
{
    AreaEffector2D& area = Zone<AreaEffector2D>("AreaEffector2D", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), true);
    OlderAreaEffector2D olderArea;
    ReadOlderForm(area, olderArea, "AreaEffector2D");
    // Stored as m_ForceDirection and found again as the force angle.
    EXPECT_EQ(135.0f, area.GetForceAngle());

    PlatformEffector2D& platform =
        Zone<PlatformEffector2D>("PlatformEffector2D", Vector3f(5.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
    OlderPlatformEffector2D olderPlatform;
    ReadOlderForm(platform, olderPlatform, "PlatformEffector2D");
    EXPECT_FALSE(platform.GetUseOneWay());
    EXPECT_TRUE(platform.GetUseSideFriction());
    EXPECT_TRUE(platform.GetUseSideBounce());
    // The former angle variance arrives as the side arc with its number unchanged: 25 stays 25.
    EXPECT_EQ(25.0f, platform.GetSideArc());
}
