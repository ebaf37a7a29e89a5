// The 2D joints: creation against their bodies, the break list and its message, the clamps of
// each joint's values, the live changes, the older stored layouts, and the adapter's mapping of
// each joint onto Box2D 2.4.1.

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Joints/DistanceJoints2D.h"
#include "Runtime/Physics2D/Joints/HoldingJoints2D.h"
#include "Runtime/Physics2D/Joints/SliderJoint2D.h"
#include "Runtime/Physics2D/Joints/TurningJoints2D.h"
#include "Runtime/Physics2D/Physics2DPose.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace physics2dtest;

// A component that hears "OnJointBreak2D" and tries to destroy the breaking joint at once, on an
// id the build leaves free.
constexpr ClassIDType CLASS_JointBreakProbe2D = ClassIDType(16);

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Used both for the world step and for the reaction queries, which divide by it: an impulse of 3
// in one step is a force of 3 / 0.02 = 150.
constexpr float kStep = 0.02f;

// What HearBreak saw. `count` grows with each message, while `survivedDestroy` tells of the latest
// one alone.
struct BreakHeard
{
    int count = 0;
    bool survivedDestroy = false;
};

// The handler is a plain function without access to a fixture, so it shares its findings with the
// tests through this one static. It outlives a test and has to be reset before it is counted on.
BreakHeard& Heard()
{
    static BreakHeard heard;
    return heard;
}

// Runs inside the manager's break test, while the joint that broke is still alive, and tries an
// immediate destroy there. The manager is expected to refuse it and remove the joint itself once
// the message has been sent.
void HearBreak(void*, int, MessageData& data)
{
    Joint2D* joint = data.GetPointer<Joint2D>();
    ++Heard().count;
    // The id is taken before the destroy, because the pointer could not be used afterwards if the
    // destroy went through. Looking the id up then tells whether the object is still there.
    const int id = joint->GetInstanceID();
    ScopedLogCapture refused;
    DestroyObjectHighLevel(joint, true);
    Heard().survivedDestroy = Object::IDToPointer(id) != nullptr;
}
}

class JointBreakProbe2D : public Derud::Component
{
    REGISTER_DERIVED_CLASS(JointBreakProbe2D, Derud::Component)

public:
    JointBreakProbe2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}
    static void InitializeClass()
    {
        // The last argument declares the type of the message's data, matching the Joint2D pointer
        // HearBreak takes out of it.
        Derud::GameObject::RegisterMessageHandler(CLASS_JointBreakProbe2D, kJointBreak2D, &HearBreak, CLASS_Joint2D);
    }
    static void CleanupClass() {}

protected:
    ~JointBreakProbe2D() override = default;
};

IMPLEMENT_CLASS_HAS_INIT(JointBreakProbe2D)

namespace
{
// Handed to the base fixture's constructor as a function pointer, so that the probe class can be
// added to game objects by its name like the built-in components.
void RegisterBreakProbe()
{
    RegisterInitializeClassCallback(CLASS_JointBreakProbe2D, &JointBreakProbe2D::RegisterClass, &JointBreakProbe2D::InitializeClass,
                                    nullptr, nullptr);
}

// Fixture for joints between bodies made by Body(). Tests add joints with Add(), advance the world
// with Step() and then compare the component's stored values with the live Box2D joint behind
// GetJoint(). That pointer is null while no joint exists and changes when the joint is recreated,
// so tests fetch it again after a change that remakes it and keep it where they want to prove that
// nothing was remade.
class Joint2DTest : public Physics2DWorldTest
{
protected:
    Joint2DTest() : Physics2DWorldTest(&RegisterBreakProbe)
    {
        // Clears what an earlier test in the same process left in the static.
        Heard() = BreakHeard();
        // Without gravity a body moves just by the velocity a test gives it or by its joint, which
        // keeps the expected positions simple.
        Settings().SetGravity(Vector2f(0.0f, 0.0f));
    }

    // A game object with a dynamic body (mass 1, no colliders) at `position`.
    Derud::GameObject& Body(const char* name, const Vector3f& position)
    {
        // The null pointer ends the variadic list of component names.
        Derud::GameObject& go = CreateGameObject(name, "Transform", "Rigidbody2D", nullptr);
        go.QueryComponent<::Transform>()->SetPosition(position);
        return go;
    }
    static Rigidbody2D& RigidbodyOf(Derud::GameObject& go) { return *go.QueryComponent<Rigidbody2D>(); }

    // T and `className` must name the same class, since the static cast does not check it.
    template<class T>
    static T& Add(Derud::GameObject& go, const char* className)
    {
        std::string error;
        T* component = static_cast<T*>(AddComponent(go, className, &error));
        EXPECT_NE(nullptr, component) << error;
        return *component;
    }

    // One world step and the manager's break test, as the fixed step runs them.
    static void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // 8 velocity and 3 position iterations. The spring test steps its own Box2D world with
            // the same numbers, and the two must stay equal for its positions to agree.
            GetPhysicsWorld2D()->Step(kStep, 8, 3);
            // Has to follow the world step, because the reactions it tests are those the solver
            // has just found.
            GetPhysicsManager2D()->UpdateJointBreakLimits(kStep);
        }
    }
    // Reads the Box2D body and not the Transform, since Step() drives the world directly.
    static b2Vec2 PositionOf(Derud::GameObject& go) { return RigidbodyOf(go).GetBody()->GetPosition(); }
};

// --- base -----------------------------------------------------------------------------------------

TEST_F(Joint2DTest, WithoutConnectedBodyTheJointHoldsToTheGroundAtTheAnchorsWorldPoint)
{
    Derud::GameObject& go = Body("Swing", Vector3f(3.0f, 4.0f, 0.0f));
    TransformOf(RigidbodyOf(go)).SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(go, "HingeJoint2D");
    hinge.SetAnchor(Vector2f(1.0f, 0.5f));
    ASSERT_NE(nullptr, hinge.GetJoint());
    // The hinge has its own body as A and the ground as B. This gives the sign of its angle:
    // turning the own body by +0.5 makes the joint angle -0.5.
    EXPECT_EQ(Ground(), hinge.GetJoint()->GetBodyB());
    EXPECT_EQ(RigidbodyOf(go).GetBody(), hinge.GetJoint()->GetBodyA());
    // The Box2D joint leads back to its component.
    EXPECT_EQ(&hinge, GetJoint2DOfJoint(*hinge.GetJoint()));
    // The anchor is unscaled in storage, scaled on the body: (3 + 2, 4 + 1).
    EXPECT_NEAR(5.0f, hinge.GetConnectedAnchor().x, 1e-5f);
    EXPECT_NEAR(5.0f, hinge.GetConnectedAnchor().y, 1e-5f);
    Step(5);
    EXPECT_NEAR(3.0f, PositionOf(go).x, 1e-4f) << "a satisfied joint does not move its body";
}

// A scale-only change of the body's transform remakes its joints with the anchors scaled; a
// pose the step left broken is repaired with its joints remade from the repaired pose.
TEST_F(Joint2DTest, JointsFollowAScaleChangeAndARepairedBody)
{
    Derud::GameObject& go = Body("Swing", Vector3f(3.0f, 4.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(go, "HingeJoint2D");
    hinge.SetAnchor(Vector2f(1.0f, 0.5f));
    ASSERT_NE(nullptr, hinge.GetJoint());
    // Scale 1 puts the anchor at 3 + 1 = 4; the doubled scale below moves it to 3 + 2 = 5 and, in
    // y, 4 + 1 = 5.
    EXPECT_NEAR(4.0f, hinge.GetJoint()->GetAnchorA().x, 1e-5f);
    TransformOf(RigidbodyOf(go)).SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    ASSERT_NE(nullptr, hinge.GetJoint());
    EXPECT_NEAR(5.0f, hinge.GetJoint()->GetAnchorA().x, 1e-5f);
    EXPECT_NEAR(5.0f, hinge.GetJoint()->GetAnchorA().y, 1e-5f);
    EXPECT_NEAR(5.0f, hinge.GetConnectedAnchor().x, 1e-5f);

    b2Body& body = *RigidbodyOf(go).GetBody();
    // Breaks the pose behind the component's back, as a failed step would. Just x is NaN, yet the
    // repair below returns the whole position to the origin and drops the good 4 in y too.
    body.SetTransform(b2Vec2(kNaN, 4.0f), 0.0f);
    RigidbodyOf(go).CorrectBodyState();
    EXPECT_EQ(b2Vec2(0.0f, 0.0f), body.GetPosition());
    ASSERT_NE(nullptr, hinge.GetJoint());
    // The origin plus the scaled anchor (2, 1). An unscaled anchor would give 1 here, and a ground
    // anchor kept from before the repair would give 5.
    EXPECT_NEAR(2.0f, hinge.GetConnectedAnchor().x, 1e-5f) << "the ground anchor comes from the repaired pose";
    EXPECT_NEAR(1.0f, hinge.GetConnectedAnchor().y, 1e-5f);
    Step(5);
    EXPECT_NEAR(0.0f, PositionOf(go).x, 1e-4f) << "the remade joint holds the body where it is";
}

TEST_F(Joint2DTest, JointsThatCannotHaveTwoBodiesAreNotCreated)
{
    Derud::GameObject& go = Body("Self", Vector3f(0.0f, 0.0f, 0.0f));
    ScopedLogCapture log;
    HingeJoint2D& first = Add<HingeJoint2D>(go, "HingeJoint2D");
    DistanceJoint2D& second = Add<DistanceJoint2D>(go, "DistanceJoint2D");
    // Drops what adding the components logged, so that the count below covers the two
    // SetConnectedBody calls alone.
    log.Clear();
    first.SetConnectedBody(&RigidbodyOf(go));
    second.SetConnectedBody(&RigidbodyOf(go));
    EXPECT_EQ(nullptr, first.GetJoint());
    EXPECT_EQ(nullptr, second.GetJoint());
    int warnings = 0;
    // Each matching line adds 1, as the comparison converts to an int. Both joint types must give
    // the warning, hence 2.
    for (const std::string& line : log.GetLines())
        warnings += line.find("Cannot create 2D joint on 'Self' as it connects to itself.") != std::string::npos;
    EXPECT_EQ(2, warnings);

    // Without its own rigid body a joint would take a missing body A: it makes nothing.
    Derud::GameObject& bare = Body("Bare", Vector3f(0.0f, 0.0f, 0.0f));
    HingeJoint2D& orphan = Add<HingeJoint2D>(bare, "HingeJoint2D");
    ASSERT_NE(nullptr, orphan.GetJoint());
    DestroyObjectHighLevel(&RigidbodyOf(bare), true);
    EXPECT_EQ(nullptr, orphan.GetJoint()) << "the body took its joint with it";
    // Asks for the creation directly, with no body left to attach to. It has to leave the joint
    // null, and the reaction query after it has to cope with that.
    orphan.ReCreate(false);
    EXPECT_EQ(nullptr, orphan.GetJoint());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), orphan.GetReactionForce(kStep));
}

TEST_F(Joint2DTest, OnlyJointsWithAFiniteLimitAreOnTheBreakList)
{
    Derud::GameObject& go = Body("Listed", Vector3f(0.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(go, "HingeJoint2D");
    // Held by reference, so the later checks see the list as the setters change it.
    const auto& list = GetPhysicsManager2D()->GetJointBreakLimitUpdates();
    // A new joint has both limits infinite and so costs nothing in the break test.
    EXPECT_TRUE(list.empty());
    hinge.SetBreakForce(5.0f);
    EXPECT_EQ(1u, list.size());
    hinge.SetBreakForce(kInfinity);
    EXPECT_TRUE(list.empty()) << "both limits infinite again";
    // A negative limit becomes 0, which is finite, so the joint is listed again with a limit any
    // positive reaction exceeds.
    hinge.SetBreakTorque(-1.0f);
    EXPECT_EQ(0.0f, hinge.GetBreakTorque());
    EXPECT_EQ(1u, list.size());
    DestroyObjectHighLevel(&hinge);
    EXPECT_TRUE(list.empty()) << "a destroyed joint leaves the list";
}

TEST_F(Joint2DTest, BreakTorqueZeroBreaksOnAPositiveReactionOnly)
{
    // A body spun by a motor against the ground: the motor's reaction sign follows its speed.
    for (const float speed : {-90.0f, 90.0f})
    {
        Derud::GameObject& go = Body("Spun", Vector3f(0.0f, 0.0f, 0.0f));
        Add<JointBreakProbe2D>(go, "JointBreakProbe2D");
        HingeJoint2D& hinge = Add<HingeJoint2D>(go, "HingeJoint2D");
        JointMotor2D motor;
        motor.m_MotorSpeed = speed;
        motor.m_MaximumMotorForce = 1.0f;
        // Giving the motor also switches it on; no SetUseMotor call is needed.
        hinge.SetMotor(motor);
        hinge.SetBreakTorque(0.0f);
        // Read before the step, since the joint may be gone after it.
        const int id = hinge.GetInstanceID();
        // Needed in each round, because the constructor's reset happens once per test.
        Heard() = BreakHeard();
        Step();
        if (speed < 0.0f)
        {
            EXPECT_EQ(0, Heard().count) << "a clockwise reaction never breaks";
            EXPECT_NE(nullptr, Object::IDToPointer(id));
        }
        else
        {
            EXPECT_EQ(1, Heard().count);
            EXPECT_TRUE(Heard().survivedDestroy) << "the handler cannot destroy the joint at once";
            EXPECT_EQ(nullptr, Object::IDToPointer(id)) << "the joint goes right after the message";
        }
        // Also removes the hinge that survived the negative round, so the next round's break test
        // has its own joint alone.
        DestroyObjectHighLevel(&go);
    }
}

TEST_F(Joint2DTest, ABrokenJointDoesNotStopTheTestOfTheNext)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    Derud::GameObject& b = Body("B", Vector3f(5.0f, 0.0f, 0.0f));
    // Stopping mass 1 at speed 10 within 0.02 seconds takes a force of about 1 * 10 / 0.02 = 500,
    // far over the limit of 1. Both hinges therefore break in the same step, and the manager has
    // to shrink its list while walking it without skipping the second.
    RigidbodyOf(a).SetVelocity(Vector2f(10.0f, 0.0f));
    RigidbodyOf(b).SetVelocity(Vector2f(10.0f, 0.0f));
    Add<JointBreakProbe2D>(a, "JointBreakProbe2D");
    Add<JointBreakProbe2D>(b, "JointBreakProbe2D");
    for (Derud::GameObject* go : {&a, &b})
        Add<HingeJoint2D>(*go, "HingeJoint2D").SetBreakForce(1.0f);
    Step();
    EXPECT_EQ(2, Heard().count);
    EXPECT_EQ(nullptr, a.QueryComponent<HingeJoint2D>());
    EXPECT_EQ(nullptr, b.QueryComponent<HingeJoint2D>());
    EXPECT_TRUE(GetPhysicsManager2D()->GetJointBreakLimitUpdates().empty());
}

TEST_F(Joint2DTest, TheReactionNeedsAJointAndAStep)
{
    Derud::GameObject& go = Body("Pulled", Vector3f(0.0f, 0.0f, 0.0f));
    RigidbodyOf(go).SetVelocity(Vector2f(3.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(go, "HingeJoint2D");
    Step();
    // The hinge takes the speed 3 away from mass 1 in one step, so the force is near 3 / 0.02 =
    // 150. The bound of 1 just proves that a real reaction is reported.
    EXPECT_GT(Magnitude(hinge.GetReactionForce(kStep)), 1.0f);
    // Box2D wants the inverse of the step, here 50, where the component takes the step itself.
    const b2Vec2 direct = hinge.GetJoint()->GetReactionForce(1.0f / kStep);
    EXPECT_FLOAT_EQ(direct.x, hinge.GetReactionForce(kStep).x) << "the library's reaction with the inverse step";
    // A positive step can also be too small: 0.00005 already gives no reaction, which keeps the
    // division from producing huge forces.
    EXPECT_EQ(Vector2f(0.0f, 0.0f), hinge.GetReactionForce(0.00005f));
    EXPECT_EQ(0.0f, hinge.GetReactionTorque(0.0f));
    // A step that is not a positive finite number gives no reaction either, where a plain
    // comparison would let a NaN through to NaN forces.
    JointMotor2D motor;
    motor.m_MotorSpeed = 90.0f;
    hinge.SetMotor(motor);
    Step();
    // Without a non-zero torque at a good step, the zeros expected in the loop below would prove
    // nothing.
    ASSERT_NE(0.0f, hinge.GetMotorTorque(kStep));
    for (const float step : {kNaN, -kNaN, kInfinity, -kInfinity, -kStep})
    {
        EXPECT_EQ(Vector2f(0.0f, 0.0f), hinge.GetReactionForce(step)) << step;
        EXPECT_EQ(0.0f, hinge.GetReactionTorque(step)) << step;
        EXPECT_EQ(0.0f, hinge.GetMotorTorque(step)) << step;
    }
    hinge.SetEnabled(false);
    EXPECT_EQ(nullptr, hinge.GetJoint());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), hinge.GetReactionForce(kStep));
}

// --- distance and spring --------------------------------------------------------------------------

TEST_F(Joint2DTest, DistancesAndRatiosAreClamped)
{
    Derud::GameObject& go = Body("Clamped", Vector3f(0.0f, 0.0f, 0.0f));
    DistanceJoint2D& rod = Add<DistanceJoint2D>(go, "DistanceJoint2D");
    SpringJoint2D& spring = Add<SpringJoint2D>(go, "SpringJoint2D");
    EXPECT_FALSE(rod.GetAutoConfigureConnectedAnchor()) << "a new distance joint";
    EXPECT_FALSE(spring.GetAutoConfigureConnectedAnchor()) << "a new spring";
    // `distance` holds the expected value after clamping. The second loop reuses the struct for
    // damping ratios, where the name no longer fits.
    struct Case { float in, distance; };
    // The range is 0.005 to 1000000. Zero, negative and NaN input all give the lower end, so a
    // distance is never zero.
    for (const Case c : {Case{0.0f, 0.005f}, Case{-1.0f, 0.005f}, Case{2000000.0f, 1000000.0f}, Case{kNaN, 0.005f}, Case{3.0f, 3.0f}})
    {
        rod.SetDistance(c.in);
        spring.SetDistance(c.in);
        EXPECT_EQ(c.distance, rod.GetDistance()) << c.in;
        EXPECT_EQ(c.distance, spring.GetDistance()) << c.in;
    }
    // Damping ratios stay within 0 to 1.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}})
    {
        spring.SetDampingRatio(c.in);
        EXPECT_EQ(c.distance, spring.GetDampingRatio()) << c.in;
    }
    spring.SetFrequency(-3.0f);
    EXPECT_EQ(0.0f, spring.GetFrequency());
}

TEST_F(Joint2DTest, AutomaticDistanceIsMeasuredAtEveryCreation)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    Derud::GameObject& b = Body("B", Vector3f(3.0f, 4.0f, 0.0f));
    DistanceJoint2D& rod = Add<DistanceJoint2D>(a, "DistanceJoint2D");
    rod.SetConnectedBody(&RigidbodyOf(b));
    // The bodies stand 3 and 4 apart along the axes, so the measured distance is 5.
    EXPECT_NEAR(5.0f, rod.GetDistance(), 1e-5f);
    rod.SetAutoConfigureDistance(false);
    rod.SetDistance(2.0f);
    // The switch takes effect at the next creation. The 2 set by hand stays until the move below
    // recreates the joint and measures sqrt(6 * 6 + 8 * 8) = 10.
    rod.SetAutoConfigureDistance(true);
    EXPECT_EQ(2.0f, rod.GetDistance()) << "the switch alone measures nothing";
    TransformOf(RigidbodyOf(b)).SetPosition(Vector3f(6.0f, 8.0f, 0.0f));
    EXPECT_NEAR(10.0f, rod.GetDistance(), 1e-4f) << "a moved body recreates its joints";

    // A rod holds the distance both ways; the rope only from above.
    rod.SetAutoConfigureDistance(false);
    rod.SetDistance(10.0f);
    // Sends B towards A at 10 units per second. The rod answers by pushing A along, so the
    // distance stays 10 although both bodies move.
    RigidbodyOf(b).SetVelocity(Vector2f(-6.0f, -8.0f));
    Step(10);
    EXPECT_NEAR(10.0f, b2Distance(PositionOf(a), PositionOf(b)), 0.05f) << "a rod";
    rod.SetMaxDistanceOnly(true);
    ASSERT_NE(nullptr, rod.GetJoint());
    // The rod has passed part of B's motion on to A. A is stopped so that the closing speed is 10
    // again: ten steps of 0.02 seconds then bring the bodies about 2 closer, to about 8.
    RigidbodyOf(a).SetVelocity(Vector2f(0.0f, 0.0f));
    RigidbodyOf(b).SetVelocity(Vector2f(-6.0f, -8.0f));
    Step(10);
    EXPECT_LT(b2Distance(PositionOf(a), PositionOf(b)), 9.0f) << "the rope lets them come closer";
    // Sends B away at 100 units per second, which without the rope would carry it about 40 units
    // in 0.4 seconds. The bound leaves 0.2 for the solver's error.
    RigidbodyOf(b).SetVelocity(Vector2f(60.0f, 80.0f));
    Step(20);
    EXPECT_LT(b2Distance(PositionOf(a), PositionOf(b)), 10.2f) << "never further than the distance";
}

TEST_F(Joint2DTest, TheSpringPullsAsTheSameSpringBuiltInBox2D)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    Derud::GameObject& b = Body("B", Vector3f(3.0f, 0.0f, 0.0f));
    RigidbodyOf(b).SetMass(2.0f);
    SpringJoint2D& spring = Add<SpringJoint2D>(a, "SpringJoint2D");
    // Otherwise the creation would measure the distance, 3, and the spring would start at rest and
    // pull nothing.
    spring.SetAutoConfigureDistance(false);
    spring.SetDistance(1.0f);
    spring.SetFrequency(2.0f);
    spring.SetDampingRatio(0.3f);
    // Connecting comes last, so the joint between the two bodies is created from the finished
    // settings.
    spring.SetConnectedBody(&RigidbodyOf(b));
    ASSERT_NE(nullptr, spring.GetJoint());

    // The same two bodies and spring made straight in the library, in a world of their own.
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    b2Body* directA = world.CreateBody(&definition);
    definition.position.Set(3.0f, 0.0f);
    b2Body* directB = world.CreateBody(&definition);
    for (b2Body* body : {directA, directB})
    {
        b2MassData mass;
        // The masses must match those of the component's bodies. The inertia has no influence
        // here, since the spring acts through both centres and turns neither body.
        mass.mass = body == directA ? 1.0f : 2.0f;
        mass.center.SetZero();
        mass.I = 1.0f;
        body->SetMassData(&mass);
    }
    b2DistanceJointDef joint;
    // Initialize takes the anchors' present distance, 3, for the length and for both limits. All
    // three are set anew below; with equal limits Box2D 2.4.1 would treat the joint as a rigid rod
    // and not as a spring.
    joint.Initialize(directA, directB, directA->GetPosition(), directB->GetPosition());
    joint.length = 1.0f;
    joint.minLength = 0.0f;
    joint.maxLength = 100000.0f;
    // The reduced mass is 1 * 2 / (1 + 2) = 0.667 and omega is 2 * pi * 2 = 12.57, so the
    // stiffness is about 105 and the damping about 5.
    b2LinearStiffness(joint.stiffness, joint.damping, 2.0f, 0.3f, directA, directB);
    world.CreateJoint(&joint);
    // Both worlds advance one step at a time for 0.3 seconds, with equal step and iterations.
    for (int i = 0; i < 15; ++i)
    {
        Step();
        world.Step(kStep, 8, 3);
    }
    EXPECT_NEAR(directB->GetPosition().x, PositionOf(b).x, 1e-4f);
    EXPECT_NEAR(directA->GetPosition().x, PositionOf(a).x, 1e-4f);
    // Guards against the two worlds agreeing just because nothing moved in either.
    EXPECT_LT(PositionOf(b).x - PositionOf(a).x, 2.9f) << "it pulled";

    // The stiffness depends on the masses, so the live joint must be updated: the reduced mass
    // becomes 1 * 4 / 5 = 0.8 and the stiffness about 126 for the same 2 Hz.
    RigidbodyOf(b).SetMass(4.0f);
    float stiffness = 0.0f, damping = 0.0f;
    b2LinearStiffness(stiffness, damping, 2.0f, 0.3f, RigidbodyOf(a).GetBody(), RigidbodyOf(b).GetBody());
    EXPECT_FLOAT_EQ(stiffness, static_cast<b2DistanceJoint*>(spring.GetJoint())->GetStiffness()) << "renewed with the mass";
}

TEST_F(Joint2DTest, ASpringOfFrequencyZeroIsARigidRod)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    Derud::GameObject& b = Body("B", Vector3f(2.0f, 0.0f, 0.0f));
    SpringJoint2D& spring = Add<SpringJoint2D>(a, "SpringJoint2D");
    // Frequency 0 would mean no stiffness at all, a joint that pulls nothing. Instead both length
    // limits are set to the measured 2, which Box2D holds rigidly.
    spring.SetFrequency(0.0f);
    spring.SetConnectedBody(&RigidbodyOf(b));
    // Valid as long as the joint is changed in place, as SetFrequency does. SetEnableCollision
    // remakes the joint, so the last check asks for the joint again and leaves this reference
    // alone.
    const b2DistanceJoint& live = *static_cast<b2DistanceJoint*>(spring.GetJoint());
    EXPECT_FLOAT_EQ(2.0f, live.GetMinLength());
    EXPECT_FLOAT_EQ(2.0f, live.GetMaxLength());
    spring.SetFrequency(3.0f);
    EXPECT_GT(live.GetStiffness(), 0.0f) << "a live change makes it a spring again";
    EXPECT_LT(live.GetMinLength(), 0.01f);
    EXPECT_FALSE(live.GetCollideConnected());
    spring.SetEnableCollision(true);
    EXPECT_TRUE(spring.GetJoint()->GetCollideConnected()) << "recreated with the flag";
}

TEST_F(Joint2DTest, RelativeJointHoldsItsAngularOffset)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    Derud::GameObject& b = Body("B", Vector3f(0.0f, 0.0f, 0.0f));
    // A kinematic body is not moved by forces, so B alone turns and its angle is the whole offset.
    RigidbodyOf(a).SetIsKinematic(true);
    RelativeJoint2D& relative = Add<RelativeJoint2D>(a, "RelativeJoint2D");
    // With automatic offsets the creation would measure the present angle, 0, in place of the 90
    // set here.
    relative.SetAutoConfigureOffset(false);
    relative.SetAngularOffset(90.0f);
    relative.SetConnectedBody(&RigidbodyOf(b));
    // The joint corrects a part of the error per step; four seconds are enough to settle within
    // 0.01.
    Step(200);
    EXPECT_NEAR(3.1415927f / 2.0f, RigidbodyOf(b).GetBody()->GetAngle(), 0.01f);
}

// --- hinge and wheel ------------------------------------------------------------------------------

TEST_F(Joint2DTest, HingeLimitsMotorAndReferenceAngle)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    Derud::GameObject& b = Body("B", Vector3f(1.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(a, "HingeJoint2D");
    EXPECT_EQ(0.0f, hinge.GetLimits().m_LowerAngle);
    EXPECT_EQ(359.0f, hinge.GetLimits().m_UpperAngle);
    // B is turned before it is connected, so the angle between the bodies at creation, 0.5 radians
    // or about 28.6 degrees, becomes the reference.
    TransformOf(RigidbodyOf(b)).SetRotation(physics2d_pose::ZRotation(0.5f));
    hinge.SetConnectedBody(&RigidbodyOf(b));
    EXPECT_NEAR(0.5f * 57.29578f, hinge.GetReferenceAngle(), 1e-3f);

    JointAngleLimits2D limits;
    limits.m_LowerAngle = 90.0f;
    limits.m_UpperAngle = -90.0f;
    // The reversed pair is kept as given in the component and ordered just for Box2D, which needs
    // lower <= upper. The slider differs: it changes the stored pair.
    hinge.SetLimits(limits);
    EXPECT_EQ(90.0f, hinge.GetLimits().m_LowerAngle) << "stored in the given order";
    const b2RevoluteJoint& live = *static_cast<b2RevoluteJoint*>(hinge.GetJoint());
    // Setting the limits also switches them on.
    EXPECT_TRUE(live.IsLimitEnabled());
    EXPECT_NEAR(-3.1415927f / 2.0f, live.GetLowerLimit(), 1e-5f);
    EXPECT_NEAR(3.1415927f / 2.0f, live.GetUpperLimit(), 1e-5f);
    EXPECT_EQ(0, hinge.GetLimitState()) << "between the limits";
    EXPECT_EQ(0.0f, hinge.GetMotorTorque(0.0f));

    // The reference survives a disable and enable, and goes with a new connected body.
    RigidbodyOf(b).GetBody()->SetTransform(RigidbodyOf(b).GetBody()->GetPosition(), 1.2f);
    // Ends the life of `live`, since disabling destroys the Box2D joint. The reference is kept in
    // the component and not measured again on enabling.
    hinge.SetEnabled(false);
    EXPECT_EQ(0.0f, hinge.GetJointAngle()) << "no live joint";
    EXPECT_EQ(90.0f, hinge.GetLimits().m_LowerAngle) << "the record stays";
    hinge.SetEnabled(true);
    EXPECT_NEAR(0.5f * 57.29578f, hinge.GetReferenceAngle(), 1e-3f);
    // B stands at 1.2 and the reference is 0.5, which leaves 0.7 radians or about 40.1 degrees. A
    // reference measured on enabling would give 0 here.
    EXPECT_NEAR(0.7f * 57.29578f, hinge.GetJointAngle(), 1e-2f);
    Derud::GameObject& c = Body("C", Vector3f(0.0f, 1.0f, 0.0f));
    // C is not turned, so measuring for the new pair gives 0 and the old 28.6 degrees are gone.
    hinge.SetConnectedBody(&RigidbodyOf(c));
    EXPECT_NEAR(0.0f, hinge.GetReferenceAngle(), 1e-5f);
}

TEST_F(Joint2DTest, LimitStatesFollowTheOlderRule)
{
    // States: 0 is off or between the limits, 1 at or below the lower, 2 at or above the upper, 3
    // limits that count as equal. Equality is tested before the value: 9 with both limits 1 gives
    // 3 and not 2. Limits 1.5 slops apart still count as equal.
    struct Case { bool enabled; float value, lower, upper; int state; };
    const float slop = b2_angularSlop;
    const Case cases[] = {
        {false, -5.0f, 0.0f, 1.0f, 0},  {true, 0.5f, 0.0f, 1.0f, 0},  {true, 0.0f, 0.0f, 1.0f, 1},
        {true, -2.0f, 0.0f, 1.0f, 1},   {true, 1.0f, 0.0f, 1.0f, 2},  {true, 3.0f, 0.0f, 1.0f, 2},
        {true, 0.0f, 0.0f, 1.5f * slop, 3}, {true, 9.0f, 1.0f, 1.0f, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.state, box2d_adapter::LimitState(c.enabled, c.value, c.lower, c.upper, slop)) << c.value << " " << c.upper;

    // A live hinge turned past its upper limit.
    Derud::GameObject& go = Body("Stopped", Vector3f(0.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(go, "HingeJoint2D");
    JointAngleLimits2D limits;
    limits.m_LowerAngle = -10.0f;
    limits.m_UpperAngle = 10.0f;
    hinge.SetLimits(limits);
    // Against the ground the joint angle is minus the own body's angle.
    b2Body* body = RigidbodyOf(go).GetBody();
    // The limits are 10 degrees or about 0.17 radians either way. Own angle -0.5 makes the joint
    // angle +0.5, past the upper limit. No step runs in between, so the state follows from the
    // present pose and not from the last solve.
    body->SetTransform(body->GetPosition(), -0.5f);
    EXPECT_EQ(2, hinge.GetLimitState());
    body->SetTransform(body->GetPosition(), 0.5f);
    EXPECT_EQ(1, hinge.GetLimitState());
    hinge.SetUseLimits(false);
    EXPECT_EQ(0, hinge.GetLimitState());
}

TEST_F(Joint2DTest, WheelNeedsAConnectedBodyAndNeverGetsANegativeTorque)
{
    Derud::GameObject& car = Body("Car", Vector3f(0.0f, 0.0f, 0.0f));
    WheelJoint2D& wheel = Add<WheelJoint2D>(car, "WheelJoint2D");
    EXPECT_EQ(nullptr, wheel.GetJoint()) << "a wheel never hangs on the ground";
    EXPECT_EQ(0.0f, wheel.GetJointTranslation());
    EXPECT_EQ(0.0f, wheel.GetJointSpeed());

    Derud::GameObject& tyre = Body("Tyre", Vector3f(1.0f, -1.0f, 0.0f));
    // Automatic anchoring is switched on and an anchor is still given by hand: the wheel uses the
    // stored anchor (0.25, 0) and does not replace it at creation.
    wheel.SetAutoConfigureConnectedAnchor(true);
    wheel.SetConnectedAnchor(Vector2f(0.25f, 0.0f));
    wheel.SetConnectedBody(&RigidbodyOf(tyre));
    ASSERT_NE(nullptr, wheel.GetJoint());
    EXPECT_EQ(Vector2f(0.25f, 0.0f), wheel.GetConnectedAnchor()) << "taken as stored";
    const b2WheelJoint& live = *static_cast<b2WheelJoint*>(wheel.GetJoint());
    // The default suspension axis points straight up in the car's frame.
    EXPECT_NEAR(0.0f, live.GetLocalAxisA().x, 1e-6f);
    EXPECT_NEAR(1.0f, live.GetLocalAxisA().y, 1e-6f);
    // The suspension (2 Hz, ratio 0.7) moves the mass along the axis at the tyre's anchor (1.25, -1):
    // both bodies of mass 1 and inertia 1, with arms of 1.25 about the car's centre and 0.25 about
    // the tyre's.
    const float mass = 1.0f / (1.0f + 1.0f + 1.25f * 1.25f + 0.25f * 0.25f);
    const float omega = 2.0f * b2_pi * 2.0f;
    EXPECT_FLOAT_EQ(mass * omega * omega, live.GetStiffness());
    EXPECT_FLOAT_EQ(2.0f * mass * 0.7f * omega, live.GetDamping());

    JointMotor2D motor;
    motor.m_MotorSpeed = 90.0f;
    motor.m_MaximumMotorForce = -50.0f;
    wheel.SetMotor(motor);
    // The clamp sits in two places: the value passed to Box2D is limited at once, the stored one
    // by the consistency check further down.
    EXPECT_EQ(-50.0f, wheel.GetMotor().m_MaximumMotorForce) << "stored as given";
    EXPECT_EQ(0.0f, live.GetMaxMotorTorque()) << "the solver gets at least 0";
    EXPECT_NEAR(3.1415927f / 2.0f, live.GetMotorSpeed(), 1e-5f);
    wheel.CheckConsistency();
    EXPECT_EQ(0.0f, wheel.GetMotor().m_MaximumMotorForce);
}

// --- slider ---------------------------------------------------------------------------------------

TEST_F(Joint2DTest, SliderAngleLimitsAndMotor)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    Derud::GameObject& b = Body("B", Vector3f(0.0f, 2.0f, 0.0f));
    SliderJoint2D& slider = Add<SliderJoint2D>(a, "SliderJoint2D");
    slider.SetConnectedBody(&RigidbodyOf(b));
    // The angle is the direction from the own anchor to the connected one, here from (0, 0) to (0,
    // 2).
    EXPECT_NEAR(90.0f, slider.GetAngle(), 1e-4f) << "the connected anchor straight above";
    slider.SetAutoConfigureConnectedAnchor(true);
    // Automatic anchoring moves the connected anchor onto the own one, so there is no direction
    // left to measure and the angle falls back to 0.
    EXPECT_NEAR(0.0f, slider.GetAngle(), 1e-4f) << "both on the own anchor's point";

    JointTranslationLimits2D limits;
    limits.m_LowerTranslation = 2.0f;
    limits.m_UpperTranslation = -3.0f;
    slider.SetLimits(limits);
    EXPECT_EQ(2.0f, slider.GetLimits().m_LowerTranslation);
    // The upper limit is raised to the lower, -3 to 2; the two are not swapped as the hinge does
    // for its live joint. The pair is then equal, which gives limit state 3.
    EXPECT_EQ(2.0f, slider.GetLimits().m_UpperTranslation);
    EXPECT_EQ(3, slider.GetLimitState()) << "equal limits";

    // Limits of 2 and 2 would hold the body against the motor.
    slider.SetUseLimits(false);
    // Keeps a recreation of the joint from measuring the angle over the one set next.
    slider.SetAutoConfigureAngle(false);
    slider.SetAngle(0.0f);
    JointMotor2D motor;
    motor.m_MotorSpeed = 1.0f;
    slider.SetMotor(motor);
    // With A fixed, the joint's speed is B's speed alone.
    RigidbodyOf(a).SetIsKinematic(true);
    Step(10);
    // A slider's motor speed is passed on as it is, while the hinge and the wheel convert theirs
    // from degrees to radians.
    EXPECT_NEAR(1.0f, slider.GetJointSpeed(), 0.01f) << "one world unit per second";
    EXPECT_EQ(0.0f, slider.GetMotorForce(0.00001f));
}

// --- friction, relative, fixed and target ---------------------------------------------------------

TEST_F(Joint2DTest, RelativeJointOffsetsFromATurnedBody)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    TransformOf(RigidbodyOf(a)).SetRotation(physics2d_pose::ZRotation(3.1415927f / 2.0f));
    Derud::GameObject& b = Body("B", Vector3f(0.0f, 2.0f, 0.0f));
    RelativeJoint2D& relative = Add<RelativeJoint2D>(a, "RelativeJoint2D");
    // Without a live joint the getter answers the stored offset, so (7, 8) can be read back;
    // GetTarget answers zero.
    relative.SetEnabled(false);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), relative.GetTarget());
    relative.SetLinearOffset(Vector2f(7.0f, 8.0f));
    EXPECT_EQ(Vector2f(7.0f, 8.0f), relative.GetLinearOffset()) << "the stored one without a joint";
    relative.SetConnectedBody(&RigidbodyOf(b));
    // Enabling creates the joint, and the automatic offset then replaces (7, 8) with the measured
    // one.
    relative.SetEnabled(true);
    ASSERT_NE(nullptr, relative.GetJoint());
    // A is turned by 90 degrees, so its own x axis points along world y. B, 2 units up in the
    // world, lies at (2, 0) in A's frame, and B's angle relative to A is 0 - 90 = -90.
    EXPECT_NEAR(2.0f, relative.GetLinearOffset().x, 1e-5f);
    EXPECT_NEAR(0.0f, relative.GetLinearOffset().y, 1e-5f);
    EXPECT_NEAR(-90.0f, relative.GetAngularOffset(), 1e-3f);
    EXPECT_NEAR(0.0f, relative.GetTarget().x, 1e-5f) << "the own body is held where it is";
    EXPECT_NEAR(0.0f, relative.GetTarget().y, 1e-5f);

    FrictionJoint2D& friction = Add<FrictionJoint2D>(b, "FrictionJoint2D");
    EXPECT_EQ(1.0f, friction.GetMaxForce());
    EXPECT_EQ(1.0f, friction.GetMaxTorque());
    // The clamped 0 reaches the stored value and the live joint in the same call.
    friction.SetMaxForce(-5.0f);
    EXPECT_EQ(0.0f, friction.GetMaxForce());
    EXPECT_EQ(0.0f, static_cast<b2FrictionJoint*>(friction.GetJoint())->GetMaxForce());
}

TEST_F(Joint2DTest, TargetJointPullsItsScaledAnchorAndRefusesAConnectedBody)
{
    Derud::GameObject& go = Body("Dragged", Vector3f(1.0f, 1.0f, 0.0f));
    TransformOf(RigidbodyOf(go)).SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    TargetJoint2D& target = Add<TargetJoint2D>(go, "TargetJoint2D");
    EXPECT_EQ(Vector2f(1.0f, 1.0f), target.GetTarget()) << "a new target joint holds its body where it stands";
    ASSERT_NE(nullptr, target.GetJoint());
    // The ground is body A here, the reverse of the hinge: Box2D's mouse joint moves its body B.
    EXPECT_EQ(Ground(), target.GetJoint()->GetBodyA());
    Step(20);
    EXPECT_NEAR(1.0f, PositionOf(go).x, 1e-4f);

    ScopedLogCapture log;
    Derud::GameObject& other = Body("Other", Vector3f(0.0f, 0.0f, 0.0f));
    // Just the two refused calls may leave lines, and the checks below rely on their order.
    log.Clear();
    target.SetConnectedBody(&RigidbodyOf(other));
    target.SetEnableCollision(false);
    const std::vector<std::string> lines = log.GetLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("The connected body for the 'TargetJoint2D' type cannot be set."));
    EXPECT_NE(std::string::npos, lines[1].find("The enable collision flag for the 'TargetJoint2D' type cannot be changed."));
    EXPECT_EQ(0, target.GetConnectedBody().GetInstanceID());
    // The refused call leaves the flag at true, its fixed value for this joint.
    EXPECT_TRUE(target.GetEnableCollision());

    // Otherwise the target could be set again from the body's own place.
    target.SetAutoConfigureTarget(false);
    target.SetAnchor(Vector2f(1.0f, 0.0f));
    target.SetTarget(Vector2f(4.0f, 1.0f));
    // The anchor starts at (1 + 2, 1) = (3, 1) and is pulled to (4, 1). The pull runs along x
    // through the centre, so the body slides without turning and ends at 4 - 2 = 2.
    Step(200);
    // The body point 2 units right of the origin (anchor 1 on scale 2) reaches the target.
    EXPECT_NEAR(2.0f, PositionOf(go).x, 0.05f);
    EXPECT_NEAR(1.0f, PositionOf(go).y, 0.05f);
}

TEST_F(Joint2DTest, FixedJointWeldsAndTakesItsSoftnessFromFrequency)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    Derud::GameObject& b = Body("B", Vector3f(1.0f, 0.0f, 0.0f));
    FixedJoint2D& weld = Add<FixedJoint2D>(a, "FixedJoint2D");
    EXPECT_EQ(0.0f, weld.GetReferenceAngle()) << "welded to the ground as it stands";
    weld.SetConnectedBody(&RigidbodyOf(b));
    ASSERT_NE(nullptr, weld.GetJoint());
    weld.SetFrequency(3.0f);
    // Limited to 1 at once, so the expected stiffness below is computed with ratio 1.
    weld.SetDampingRatio(2.0f);
    EXPECT_EQ(1.0f, weld.GetDampingRatio());
    float stiffness = 0.0f, damping = 0.0f;
    // A weld's softness acts on the angle, so the formula takes the bodies' inertias where the
    // spring's takes their masses. With inertia 1 each the reduced inertia is 0.5, omega is 2 * pi
    // * 3 = 18.85 and the stiffness about 178.
    b2AngularStiffness(stiffness, damping, 3.0f, 1.0f, RigidbodyOf(a).GetBody(), RigidbodyOf(b).GetBody());
    EXPECT_FLOAT_EQ(stiffness, static_cast<b2WeldJoint*>(weld.GetJoint())->GetStiffness());
    weld.SetEnabled(false);
    EXPECT_EQ(0.0f, weld.GetReferenceAngle());
}

// --- animated values --------------------------------------------------------------------------------

namespace
{
// Writes a float where the component's type tree places the field, as the animation system's
// generic binding does, without any setter.
void WriteAnimated(Object& component, const char* path, float value)
{
    // The tree is generated from the component itself, so its byte offsets fit that object. Nested
    // fields are reached by a dotted path, such as m_Motor.m_MotorSpeed.
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(component, tree, kNoTransferInstructionFlags);
    const TypeTreeIterator field = FindAttributeInTypeTreeNoArrays(tree.Root(), path);
    ASSERT_FALSE(field.IsNull()) << path;
    // A field without a known offset has no fixed place in the object, and a write there would hit
    // other memory. A failed assertion leaves this helper alone; the calling test goes on.
    ASSERT_NE(TypeTree::kUnknownByteOffset, field.ByteOffset()) << path;
    // A raw copy of four bytes, so the path must name a float. Neither clamp nor live joint sees
    // the value until AwakeAnimated runs.
    std::memcpy(reinterpret_cast<char*>(&component) + field.ByteOffset(), &value, sizeof(value));
}

// The wake the animation system gives a component whose properties it wrote.
void AwakeAnimated(Object& component)
{
    component.AwakeFromLoad(AwakeFromLoadMode(16));
}
}

TEST_F(Joint2DTest, AnimatedValuesAreClampedAndPushedIntoTheLiveJoint)
{
    Derud::GameObject& a = Body("A", Vector3f(0.0f, 0.0f, 0.0f));
    Derud::GameObject& b = Body("B", Vector3f(2.0f, 0.0f, 0.0f));

    DistanceJoint2D& rod = Add<DistanceJoint2D>(a, "DistanceJoint2D");
    rod.SetConnectedBody(&RigidbodyOf(b));
    // Kept to compare after the wake: the same pointer proves that the values went into the
    // existing joint, which keeps its state in the solver.
    b2Joint* const rodJoint = rod.GetJoint();
    ASSERT_NE(nullptr, rodJoint);
    WriteAnimated(rod, "m_Distance", -1.0f);
    AwakeAnimated(rod);
    EXPECT_EQ(rodJoint, rod.GetJoint()) << "pushed, not recreated";
    EXPECT_EQ(0.005f, rod.GetDistance());
    EXPECT_FLOAT_EQ(0.005f, static_cast<b2DistanceJoint*>(rodJoint)->GetMaxLength());

    SpringJoint2D& spring = Add<SpringJoint2D>(a, "SpringJoint2D");
    spring.SetFrequency(1.0f);
    spring.SetConnectedBody(&RigidbodyOf(b));
    b2Joint* const springJoint = spring.GetJoint();
    WriteAnimated(spring, "m_Frequency", 3.0f);
    // The ratio 2 is clamped to 1 before the stiffness and damping are derived. With two masses of
    // 1 the reduced mass is 0.5, so 3 Hz gives a stiffness of about 178 and a damping of about
    // 18.8.
    WriteAnimated(spring, "m_DampingRatio", 2.0f);
    WriteAnimated(spring, "m_Distance", 1.5f);
    AwakeAnimated(spring);
    EXPECT_EQ(springJoint, spring.GetJoint());
    EXPECT_EQ(1.0f, spring.GetDampingRatio());
    float stiffness = 0.0f, damping = 0.0f;
    b2LinearStiffness(stiffness, damping, 3.0f, 1.0f, RigidbodyOf(a).GetBody(), RigidbodyOf(b).GetBody());
    const b2DistanceJoint& liveSpring = *static_cast<b2DistanceJoint*>(springJoint);
    EXPECT_FLOAT_EQ(stiffness, liveSpring.GetStiffness());
    EXPECT_FLOAT_EQ(damping, liveSpring.GetDamping());
    EXPECT_FLOAT_EQ(1.5f, liveSpring.GetLength());

    // Motor and limits reach the joint, but animation switches neither on.
    HingeJoint2D& hinge = Add<HingeJoint2D>(a, "HingeJoint2D");
    hinge.SetConnectedBody(&RigidbodyOf(b));
    // SetMotor and SetLimits would switch the two on as a side effect; the animated path must not,
    // and starting from off makes that visible.
    hinge.SetUseMotor(false);
    hinge.SetUseLimits(false);
    b2Joint* const hingeJoint = hinge.GetJoint();
    WriteAnimated(hinge, "m_Motor.m_MotorSpeed", 45.0f);
    WriteAnimated(hinge, "m_Motor.m_MaximumMotorForce", -3.0f);
    WriteAnimated(hinge, "m_AngleLimits.m_LowerAngle", -30.0f);
    WriteAnimated(hinge, "m_AngleLimits.m_UpperAngle", 2e6f);
    AwakeAnimated(hinge);
    EXPECT_EQ(hingeJoint, hinge.GetJoint());
    const b2RevoluteJoint& liveHinge = *static_cast<b2RevoluteJoint*>(hingeJoint);
    EXPECT_FALSE(hinge.GetUseMotor());
    EXPECT_FALSE(hinge.GetUseLimits());
    EXPECT_FALSE(liveHinge.IsMotorEnabled());
    EXPECT_FALSE(liveHinge.IsLimitEnabled());
    EXPECT_NEAR(45.0f * 0.017453292f, liveHinge.GetMotorSpeed(), 1e-6f);
    // The hinge's wake clamps the stored torque as well as the live one, -3 to 0, and stops the
    // upper angle 2e6 at 1000000.
    EXPECT_EQ(0.0f, hinge.GetMotor().m_MaximumMotorForce);
    EXPECT_EQ(0.0f, liveHinge.GetMaxMotorTorque());
    EXPECT_EQ(1000000.0f, hinge.GetLimits().m_UpperAngle);
    EXPECT_NEAR(-30.0f * 0.017453292f, liveHinge.GetLowerLimit(), 1e-6f);

    // The wheel pushes its motor alone, the slider its motor and limits but not its angle.
    Derud::GameObject& tyre = Body("Tyre", Vector3f(0.0f, -1.0f, 0.0f));
    WheelJoint2D& wheel = Add<WheelJoint2D>(a, "WheelJoint2D");
    wheel.SetConnectedBody(&RigidbodyOf(tyre));
    b2Joint* const wheelJoint = wheel.GetJoint();
    ASSERT_NE(nullptr, wheelJoint);
    WriteAnimated(wheel, "m_Motor.m_MaximumMotorForce", -5.0f);
    WriteAnimated(wheel, "m_Motor.m_MotorSpeed", 90.0f);
    WriteAnimated(wheel, "m_Suspension.m_Frequency", 9.0f);
    // Holds the live joint's stiffness, despite the name. It is read after the raw write, which
    // cannot have reached Box2D, and before the wake, so an equal value afterwards shows that the
    // wake left the suspension alone.
    const float frequencyBefore = static_cast<b2WheelJoint*>(wheelJoint)->GetStiffness();
    AwakeAnimated(wheel);
    EXPECT_EQ(wheelJoint, wheel.GetJoint());
    EXPECT_FALSE(wheel.GetUseMotor());
    // Unlike the hinge's, the wheel's motor is kept as written until the next consistency check;
    // the joint never takes a negative torque.
    EXPECT_EQ(-5.0f, wheel.GetMotor().m_MaximumMotorForce);
    EXPECT_EQ(0.0f, static_cast<b2WheelJoint*>(wheelJoint)->GetMaxMotorTorque());
    EXPECT_NEAR(3.1415927f / 2.0f, static_cast<b2WheelJoint*>(wheelJoint)->GetMotorSpeed(), 1e-5f);
    EXPECT_EQ(frequencyBefore, static_cast<b2WheelJoint*>(wheelJoint)->GetStiffness()) << "the suspension is not pushed";

    SliderJoint2D& slider = Add<SliderJoint2D>(a, "SliderJoint2D");
    slider.SetConnectedBody(&RigidbodyOf(b));
    slider.SetUseLimits(false);
    b2Joint* const sliderJoint = slider.GetJoint();
    // A copy, so a later change of the joint's axis would show in the comparison below.
    const b2Vec2 axis = static_cast<b2PrismaticJoint*>(sliderJoint)->GetLocalAxisA();
    WriteAnimated(slider, "m_TranslationLimits.m_LowerTranslation", 1.0f);
    // Below the lower limit of 1, so the wake raises it from 0.5 to 1, also in the live joint.
    WriteAnimated(slider, "m_TranslationLimits.m_UpperTranslation", 0.5f);
    WriteAnimated(slider, "m_Angle", 45.0f);
    AwakeAnimated(slider);
    EXPECT_EQ(sliderJoint, slider.GetJoint());
    EXPECT_FALSE(static_cast<b2PrismaticJoint*>(sliderJoint)->IsLimitEnabled());
    EXPECT_FLOAT_EQ(1.0f, static_cast<b2PrismaticJoint*>(sliderJoint)->GetUpperLimit()) << "ordered as the setter orders them";
    EXPECT_EQ(axis.x, static_cast<b2PrismaticJoint*>(sliderJoint)->GetLocalAxisA().x) << "the angle is not pushed";

    // The holding joints push their clamped floats; the target joint its target too.
    FrictionJoint2D& friction = Add<FrictionJoint2D>(b, "FrictionJoint2D");
    WriteAnimated(friction, "m_MaxForce", -2.0f);
    WriteAnimated(friction, "m_MaxTorque", 4.0f);
    AwakeAnimated(friction);
    EXPECT_EQ(0.0f, static_cast<b2FrictionJoint*>(friction.GetJoint())->GetMaxForce());
    EXPECT_EQ(4.0f, static_cast<b2FrictionJoint*>(friction.GetJoint())->GetMaxTorque());

    TargetJoint2D& target = Add<TargetJoint2D>(Body("Dragged", Vector3f(5.0f, 5.0f, 0.0f)), "TargetJoint2D");
    // Keeps the animated target from being replaced by the body's own position.
    target.SetAutoConfigureTarget(false);
    b2Joint* const mouse = target.GetJoint();
    // A vector's component is a float field of its own in the type tree, so x can be animated
    // without y.
    WriteAnimated(target, "m_Target.x", 7.0f);
    WriteAnimated(target, "m_MaxForce", 2e6f);
    AwakeAnimated(target);
    EXPECT_EQ(mouse, target.GetJoint());
    EXPECT_FLOAT_EQ(7.0f, static_cast<b2MouseJoint*>(mouse)->GetTarget().x);
    EXPECT_EQ(1000000.0f, static_cast<b2MouseJoint*>(mouse)->GetMaxForce());
}

// --- stored data ----------------------------------------------------------------------------------

namespace
{
// Joint fields as an older file holds them (only those read by name).
struct StoredJoint2D
{
    int version = 3;
    bool collideConnected = true;
    bool autoConfigure = true;
    Vector2f anchor = Vector2f(1.0f, 2.0f);
    float breakForce = -4.0f;
    JointMotor2D motor;
    // The two switches add the fields that just one class has, the slider's motor or the wheel's
    // suspension.
    bool sliderFields = false;
    bool wheelAxis = false;
    Vector2f localAxis = Vector2f(0.0f, -1.0f);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version travels with the data, and the reader picks its conversions by it.
        transfer.SetVersion(version);
        transfer.Transfer(collideConnected, "m_CollideConnected");
        // Pads after the single-byte bool so that the next float starts on a four-byte boundary.
        transfer.Align();
        transfer.Transfer(breakForce, "m_BreakForce");
        transfer.Transfer(autoConfigure, "m_AutoConfigureConnectedAnchor");
        transfer.Align();
        transfer.Transfer(anchor, "m_Anchor");
        if (sliderFields)
            transfer.Transfer(motor, "m_Motor");
        if (wheelAxis)
        {
            JointSuspension2DOld suspension{localAxis};
            transfer.Transfer(suspension, "m_Suspension");
        }
    }
    struct JointSuspension2DOld
    {
        // Carries the present type's name, so the reader takes it for a suspension, while its
        // content still holds an axis vector in place of an angle.
        static const char* GetTypeString() { return "JointSuspension2D"; }
        Vector2f axis;
        template<class T>
        void Transfer(T& transfer)
        {
            float ratio = 0.5f, frequency = 3.0f;
            transfer.Transfer(ratio, "m_DampingRatio");
            transfer.Transfer(frequency, "m_Frequency");
            transfer.Transfer(axis, "m_LocalAxis");
        }
    };
};
}

TEST_F(Joint2DTest, OlderStoredJointsConvert)
{
    Derud::GameObject& go = Body("Loaded", Vector3f(0.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(go, "HingeJoint2D");
    StoredJoint2D stored;
    settingstest::ReadTolerant(settingstest::Store(stored, "HingeJoint2D"), hinge);
    // Reading brings in the raw break force -4; this call turns it into 0.
    hinge.CheckConsistency();
    EXPECT_TRUE(hinge.GetEnableCollision()) << "the older name";
    EXPECT_FALSE(hinge.GetAutoConfigureConnectedAnchor()) << "version 3 has auto-configuration off";
    EXPECT_EQ(Vector2f(1.0f, 2.0f), hinge.GetAnchor());
    EXPECT_EQ(0.0f, hinge.GetBreakForce());

    struct Case { int version; float speed; bool autoAngle; };
    // A version 2 slider has its motor speed scaled by pi / 180, so 180 becomes about 3.14, and
    // gets automatic angles switched off. Version 4 data keeps both as they are.
    for (const Case c : {Case{2, 180.0f * 0.017453292f, false}, Case{4, 180.0f, true}})
    {
        SliderJoint2D& slider = Add<SliderJoint2D>(Body("Slider", Vector3f(0.0f, 0.0f, 0.0f)), "SliderJoint2D");
        StoredJoint2D old;
        old.version = c.version;
        old.sliderFields = true;
        old.motor.m_MotorSpeed = 180.0f;
        settingstest::ReadTolerant(settingstest::Store(old, "SliderJoint2D"), slider);
        EXPECT_NEAR(c.speed, slider.GetMotor().m_MotorSpeed, 1e-4f) << c.version;
        EXPECT_EQ(c.autoAngle, slider.GetAutoConfigureAngle()) << c.version;
    }

    WheelJoint2D& wheel = Add<WheelJoint2D>(Body("Wheel", Vector3f(0.0f, 0.0f, 0.0f)), "WheelJoint2D");
    StoredJoint2D axis;
    axis.wheelAxis = true;
    settingstest::ReadTolerant(settingstest::Store(axis, "WheelJoint2D"), wheel);
    // The stored axis (0, -1) points straight down, which is -90 degrees. The frequency beside it
    // is found under its unchanged name.
    EXPECT_NEAR(-90.0f, wheel.GetSuspension().m_Angle, 1e-4f);
    EXPECT_EQ(3.0f, wheel.GetSuspension().m_Frequency);
    // An axis that is not finite gives 90 degrees, the upright default, and does not carry the NaN
    // into the angle.
    EXPECT_EQ(90.0f, JointSuspension2D::AngleOfLocalAxis(Vector2f(kNaN, 1.0f)));
}

TEST_F(Joint2DTest, DamagedStoredValuesAreRepaired)
{
    Derud::GameObject& go = Body("Damaged", Vector3f(0.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(go, "HingeJoint2D");
    JointAngleLimits2D limits;
    limits.m_LowerAngle = -5e6f;
    // A NaN ends at the low end of its range. For the upper angle that is -1000000, the same as
    // the clamped lower angle, so the pair stays ordered.
    limits.m_UpperAngle = kNaN;
    hinge.SetLimits(limits);
    EXPECT_EQ(-1000000.0f, hinge.GetLimits().m_LowerAngle);
    EXPECT_EQ(-1000000.0f, hinge.GetLimits().m_UpperAngle);
    hinge.SetAnchor(Vector2f(kInfinity, 1.0f));
    hinge.CheckConsistency();
    // One bad component resets the whole anchor; the valid 1 in y is not kept.
    EXPECT_EQ(Vector2f(0.0f, 0.0f), hinge.GetAnchor());

    WheelJoint2D& wheel = Add<WheelJoint2D>(Body("W", Vector3f(0.0f, 0.0f, 0.0f)), "WheelJoint2D");
    JointSuspension2D suspension;
    suspension.m_DampingRatio = 4.0f;
    suspension.m_Frequency = -1.0f;
    suspension.m_Angle = 3e6f;
    wheel.SetSuspension(suspension);
    // The wheel's setter does not clamp, so a script reads back what it gave. The repair waits for
    // the consistency check, where 4 becomes 1, -1 becomes 0 and 3e6 becomes 1000000.
    EXPECT_EQ(4.0f, wheel.GetSuspension().m_DampingRatio) << "stored as given";
    wheel.CheckConsistency();
    EXPECT_EQ(1.0f, wheel.GetSuspension().m_DampingRatio);
    EXPECT_EQ(0.0f, wheel.GetSuspension().m_Frequency);
    EXPECT_EQ(1000000.0f, wheel.GetSuspension().m_Angle);
}
}

// --- spring frequency -----------------------------------------------------------------------------

// A spring of f Hz oscillates at f Hz also when its anchor sits off its body's centre: the mass it
// moves is the joint's effective mass at the anchor, turning included, not the body's mass. The
// anchor sits one unit from the centre of a body of mass 1 and inertia 1 at right angles to the
// spring, where the library's own rule (the reduced mass of the bodies) would make the spring
// oscillate about 1.4 times too fast.
TEST_F(Joint2DTest, ASpringOscillatesAtItsFrequencyWithItsAnchorOffTheBodysCentre)
{
    // This test runs the manager's whole FixedUpdate and not Step(), and that takes its step from
    // the time manager. The same step turns step counts into seconds below.
    TimeManager* time = CreateObjectFromCode<TimeManager>(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    const float dt = time->GetFixedDeltaTime();
    struct Case
    {
        const char* name;
        float frequency;
        // Makes the joint; answers the world point whose displacement along `axis` is watched.
        std::function<Joint2D&(Derud::GameObject& body)> make;
        b2Vec2 axis;
    } const cases[] = {
        {"a spring to the world", 1.0f,
         [](Derud::GameObject& body) -> Joint2D& {
             TransformOf(RigidbodyOf(body)).SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
             SpringJoint2D& spring = Add<SpringJoint2D>(body, "SpringJoint2D");
             spring.SetAutoConfigureDistance(false);
             // Undamped, so the swing keeps its size and its crossings stay evenly spaced.
             spring.SetDampingRatio(0.0f);
             spring.SetFrequency(1.0f);
             // The anchors, (0, 1) on the body and (-2, 1) in the world, are 2 apart. A rest
             // length of 1.95 thus starts the swing with a stretch of 0.05, small enough for the
             // body to turn very little.
             spring.SetDistance(1.95f);
             spring.SetConnectedAnchor(Vector2f(-2.0f, 1.0f));
             // One unit off the centre and at right angles to the pull, so the moved mass is 1 /
             // (1 + 1) = 0.5. Stiffness computed for the body's full mass 1 would be twice too
             // large, and the frequency sqrt(2) times too high.
             spring.SetAnchor(Vector2f(0.0f, 1.0f));
             return spring;
         },
         b2Vec2(1.0f, 0.0f)},
        {"a wheel's suspension on a kinematic body", 2.0f,
         [](Derud::GameObject& body) -> Joint2D& {
             // The connected anchor (1, 0) then lies at (0, -0.95), which is 0.05 above the
             // frame's anchor at (0, -1).
             TransformOf(RigidbodyOf(body)).SetPosition(Vector3f(-1.0f, -0.95f, 0.0f));
             Derud::GameObject& frame = CreateGameObject("Frame", "Transform", "Rigidbody2D", nullptr);
             // A kinematic body adds no inverse mass, so the moved mass is 0.5 again and the
             // weight does all the swinging.
             RigidbodyOf(frame).SetIsKinematic(true);
             WheelJoint2D& wheel = Add<WheelJoint2D>(frame, "WheelJoint2D");
             JointSuspension2D suspension;
             suspension.m_DampingRatio = 0.0f;
             suspension.m_Frequency = 2.0f;
             wheel.SetSuspension(suspension);
             wheel.SetAnchor(Vector2f(0.0f, -1.0f));
             wheel.SetConnectedAnchor(Vector2f(1.0f, 0.0f));
             // The wheel has no joint until a body is connected, so this creates it with all the
             // settings in place.
             wheel.SetConnectedBody(&RigidbodyOf(body));
             return wheel;
         },
         b2Vec2(0.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Derud::GameObject& body = Body("Weight", Vector3f(0.0f, 0.0f, 0.0f));
        Joint2D& joint = c.make(body);
        ASSERT_NE(nullptr, joint.GetJoint());
        b2Joint& live = *joint.GetJoint();
        // The spring sits on the weight itself, which makes it body A; the wheel sits on the
        // frame, so there the weight is body B.
        const bool bodyIsA = live.GetBodyA() == RigidbodyOf(body).GetBody();
        // The weight's anchor relative to the other one along the axis, so the sign means the same
        // in both cases. At the start it is 0 - (-2) = 2 for the spring and -0.95 - (-1) = 0.05
        // for the wheel.
        auto displacement = [&] {
            return b2Dot(bodyIsA ? live.GetAnchorA() : live.GetAnchorB(), c.axis) -
                   b2Dot(bodyIsA ? live.GetAnchorB() : live.GetAnchorA(), c.axis);
        };
        // The times the watched point crosses its rest place, over three periods.
        const float rest = displacement() - 0.05f;
        std::vector<float> crossings;
        float previous = displacement() - rest;
        const int steps = int(std::lround(3.0f / c.frequency / dt));
        for (int i = 1; i <= steps; ++i)
        {
            GetPhysicsManager2D()->FixedUpdate();
            const float now = displacement() - rest;
            // A change of sign means a crossing inside this step; its time is interpolated on a
            // straight line. From 0.03 to -0.01 the fraction is -0.01 / -0.04 = 0.25, so the
            // crossing lies a quarter step before step i.
            if ((previous > 0.0f) != (now > 0.0f))
                crossings.push_back((float(i) - now / (now - previous)) * dt);
            previous = now;
        }
        // Starting from the widest point, three periods hold six crossings, at 0.25, 0.75 and so
        // on up to 2.75 periods. Fewer than four mean a swing that is far too slow or no swing at
        // all.
        ASSERT_GE(crossings.size(), 4u);
        // Neighbouring crossings are half a period apart. At 1 Hz six of them span 2.5 seconds,
        // and 2 * 2.5 / 5 = 1 second. Averaging over the span evens out the error of single
        // crossings.
        const float period = 2.0f * (crossings.back() - crossings.front()) / float(crossings.size() - 1);
        // Five percent leaves room for the solver's error, while a spring 1.4 times too fast would
        // give about 0.71 of the period and fail.
        EXPECT_NEAR(1.0f / c.frequency, period, 0.05f / c.frequency);
    }
    // The pointer was put into the shared context by this test, so it is taken out again before
    // other tests run.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
}
