// Rigid bodies: where colliders put their shapes, the mass model, forces in the engine's modes,
// velocities under constraints, teleports, moves and kinematic targets, explosions, the
// write-back after each step and the serialized form.

#include "Runtime/Dynamics/Tests/BodyTestSupport.h"

#include "Runtime/Dynamics/PhysicsFilterWords.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/RootMotionData.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace PhysicsSDK;

namespace
{

class RigidbodyTest : public BodyTest
{
};

// Compares component by component. A tolerance of 0 asks for exact equality, and a NaN component
// fails at any tolerance.
void ExpectVector(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(RigidbodyTest, CollidersPutTheirShapesOnTheNearestActiveBodyUpTheHierarchy)
{
    Derud::GameObject& root = Make("Root", Vector3f(0, 5, 0), "Rigidbody");
    Derud::GameObject& middle = Make("Middle", Vector3f(0, 5, 0), "Rigidbody");
    Derud::GameObject& leaf = Make("Leaf", Vector3f(2, 5, 0), "BoxCollider");
    // The hierarchy is built after the components exist, so the collider has to move its shape to
    // another actor when its ancestors change.
    TransformOf(middle).SetParent(&TransformOf(root));
    TransformOf(leaf).SetParent(&TransformOf(middle));
    BoxCollider& box = *leaf.QueryComponent<BoxCollider>();

    EXPECT_EQ(box.GetRigidbody(), &BodyOf(middle)) << "the closer body wins";
    EXPECT_EQ(box.GetShape()->getActor(), BodyOf(middle).GetActor());
    EXPECT_FLOAT_EQ(box.GetShape()->getLocalPose().p.x, 2) << "at its pose relative to the body";

    // The leaf hangs below the middle object, so it becomes inactive too and gives up its shape.
    middle.Deactivate(Derud::kNormalDeactivate);
    EXPECT_EQ(box.GetShape(), nullptr) << "an inactive hierarchy has no shapes";
    // Under the root the leaf is active again and finds the root's body. Activating the middle
    // object afterwards must not draw the collider back, as it is no longer an ancestor.
    TransformOf(leaf).SetParent(&TransformOf(root));
    middle.Activate();
    EXPECT_EQ(box.GetRigidbody(), &BodyOf(root)) << "a body on an inactive object is skipped";

    // Destroys the component alone. The object and the leaf below it live on, so the collider
    // needs a new shape at once.
    DestroyObjectHighLevel(&BodyOf(root));
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetRigidbody(), nullptr) << "the collider goes back to a static actor of its own";
    EXPECT_EQ(box.GetShape()->getActor()->getType(), ActorType::eRIGID_STATIC);
}

TEST_F(RigidbodyTest, ABodyAddedLaterPullsTheStaticCollidersOntoItsActor)
{
    Derud::GameObject& go = Make("Box", Vector3f(0, 0, 0), "BoxCollider");
    BoxCollider& box = *go.QueryComponent<BoxCollider>();
    box.SetSize(Vector3f(2, 2, 2));
    ASSERT_EQ(box.GetRigidbody(), nullptr);
    // The box already has a shape on a static actor. Adding the body must move the collider over
    // and leave no static actor behind in the scene.
    Rigidbody& body = *static_cast<Rigidbody*>(AddComponent(go, "Rigidbody", nullptr));
    EXPECT_EQ(box.GetRigidbody(), &body);
    EXPECT_EQ(GetDynamicsScene()->getNbActors(ActorTypeSelectionFlag::eRIGID_STATIC), 0u);
    // A 2 m box of mass 1: inertia m (a² + b²) / 12 = 8 / 12 about every axis.
    ExpectVector(body.GetInertiaTensor(), Vector3f(2, 2, 2) / 3.0f, 1e-4f, "inertia from the box");
}

TEST_F(RigidbodyTest, MassIsClampedAndTriggerOnlyBodiesHaveUnitInertiaAtTheirOrigin)
{
    Rigidbody& body = FreeBody("Body");
    struct Case
    {
        float set;
        float stored;
    };
    // The range is 1e-7 to 1e9. A NaN also ends at the lower limit, so no later division by the
    // mass can meet it, while 2.5 passes unchanged.
    const Case cases[] = {{0, 1e-7f}, {-3, 1e-7f}, {2e9f, 1e9f}, {std::nanf(""), 1e-7f}, {2.5f, 2.5f}};
    for (const Case& c : cases)
    {
        body.SetMass(c.set);
        EXPECT_FLOAT_EQ(body.GetMass(), c.stored) << "SetMass(" << c.set << ")";
    }

    BoxCollider& box = *body.GetGameObject().QueryComponent<BoxCollider>();
    box.SetCenter(Vector3f(0, 3, 0));
    EXPECT_NEAR(body.GetCenterOfMass().y, 3, 1e-5f) << "a solid shape moves the centre of mass";
    // A trigger has no share in the mass model. With no solid shape left, the body falls back to
    // fixed values, checked with no tolerance.
    box.SetIsTrigger(true);
    ExpectVector(body.GetCenterOfMass(), Vector3f(0, 0, 0), 0, "trigger-only centre");
    ExpectVector(body.GetInertiaTensor(), Vector3f(1, 1, 1), 0, "trigger-only inertia");

    // Set while the body has only a trigger, then followed by a shape change that recomputes the
    // mass model. The centre set by hand must survive that until ResetCenterOfMass returns to the
    // computed one.
    body.SetCenterOfMass(Vector3f(0, 0, 1));
    box.SetIsTrigger(false);
    ExpectVector(body.GetCenterOfMass(), Vector3f(0, 0, 1), 1e-6f, "a centre set by script stays");
    body.ResetCenterOfMass();
    EXPECT_NEAR(body.GetCenterOfMass().y, 3, 1e-5f);

    ScopedLogCapture log;
    // One zero component is enough to bring the message.
    body.SetInertiaTensor(Vector3f(1, 0, 1));
    EXPECT_TRUE(log.Contains("Inertia tensor must be larger then zero in all coordinates."));
}

TEST_F(RigidbodyTest, ForceModesReachTheSimulationAsTheirTableSays)
{
    // Mass 2 and inertia 2 on every axis; each case gives the velocity change of one step.
    struct Case
    {
        const char* name;
        bool torque;
        Vector3f vector;
        // The integer a script passes. Modes 0, 1, 2 and 5 have meanings of their own, and other
        // numbers count as a plain force or torque.
        int mode;
        Vector3f change;
    };
    // With a step of 0.02 s, a force of 10 on mass 2 gives 5 * 0.02 = 0.1 m/s, while the same
    // vector as an acceleration gives 10 * 0.02 = 0.2 m/s.
    const float dt = kStep;
    const Case cases[] = {
        {"force", false, Vector3f(0, 10, 0), 0, Vector3f(0, 5 * dt, 0)},
        {"impulse", false, Vector3f(0, 2, 0), 1, Vector3f(0, 1, 0)},
        {"velocity change is an impulse times the mass", false, Vector3f(0, 1, 0), 2, Vector3f(0, 1, 0)},
        {"acceleration is a force times the mass", false, Vector3f(0, 10, 0), 5, Vector3f(0, 10 * dt, 0)},
        {"mode 3 is a plain force", false, Vector3f(0, 10, 0), 3, Vector3f(0, 5 * dt, 0)},
        {"mode 4 is a plain force", false, Vector3f(0, 10, 0), 4, Vector3f(0, 5 * dt, 0)},
        {"mode 9 is a plain force", false, Vector3f(0, 10, 0), 9, Vector3f(0, 5 * dt, 0)},
        {"torque", true, Vector3f(0, 1, 0), 0, Vector3f(0, 0.5f * dt, 0)},
        {"torque impulse", true, Vector3f(0, 1, 0), 1, Vector3f(0, 0.5f, 0)},
        {"torque velocity change", true, Vector3f(0, 1, 0), 2, Vector3f(0, 1, 0)},
        {"torque acceleration is not multiplied", true, Vector3f(0, 1, 0), 5, Vector3f(0, dt, 0)},
        {"torque mode 3 is a plain torque", true, Vector3f(0, 1, 0), 3, Vector3f(0, 0.5f * dt, 0)},
    };
    for (const Case& c : cases)
    {
        Rigidbody& body = FreeBody(c.name);
        body.SetMass(2);
        // Mass and inertia are 2 and not 1, as with 1 a force and an acceleration, or an impulse
        // and a velocity change, would give the same result.
        body.SetInertiaTensor(Vector3f(2, 2, 2));
        if (c.torque)
            body.AddTorque(c.vector, c.mode);
        else
            body.AddForce(c.vector, c.mode);
        Step();
        ExpectVector(c.torque ? body.GetAngularVelocity() : body.GetVelocity(), c.change, 1e-4f, c.name);
        // The next case puts its body in the same place, and two boxes there would push each other
        // apart and spoil the velocity.
        DestroyObjectHighLevel(&body.GetGameObject());
    }
}

TEST_F(RigidbodyTest, ForcesAreIgnoredWhenZeroOnKinematicBodiesAndWhenNotFinite)
{
    Rigidbody& body = FreeBody("Body");
    // Four seconds without force or motion, enough for the body to fall asleep by itself.
    Step(200);
    ASSERT_TRUE(body.IsSleeping());
    body.AddForce(Vector3f(0, 0, 0), 1);
    EXPECT_TRUE(body.IsSleeping()) << "a zero force wakes no body";

    ScopedLogCapture log;
    body.AddForce(Vector3f(std::numeric_limits<float>::infinity(), 0, 0), 1);
    body.SetVelocity(Vector3f(std::nanf(""), 0, 0));
    body.SetPosition(Vector3f(0, std::nanf(""), 0));
    body.MovePosition(Vector3f(std::nanf(""), 0, 0));
    // The force itself is finite here and only the point is bad. The force must not be applied on
    // its own, or the body would move in the step below.
    body.AddForceAtPosition(Vector3f(0, 10, 0), Vector3f(std::nanf(""), 0, 0), 1);
    // The SDK refuses each value with its own error; the point of application is refused whole.
    EXPECT_EQ(log.Count("RigidBody::addForce: the vector is not valid."), 1u);
    EXPECT_EQ(log.Count("RigidBody::setLinearVelocity: the vector is not valid."), 1u);
    // Two, because both SetPosition and MovePosition on a dynamic body end in setting the actor's
    // pose.
    EXPECT_EQ(log.Count("RigidActor::setGlobalPose: pose is not valid."), 2u);
    EXPECT_EQ(log.Count("point of application must be finite"), 1u);
    EXPECT_EQ(log.Count(""), 5u);
    Step();
    ExpectVector(body.GetPosition(), Vector3f(0, 0, 0), 0, "the body is unchanged");
    ExpectVector(body.GetVelocity(), Vector3f(0, 0, 0), 0, "and still");

    // The same kind of impulse that moves a dynamic body is dropped without moving this one.
    body.SetIsKinematic(true);
    body.AddForce(Vector3f(0, 100, 0), 1);
    Step();
    ExpectVector(body.GetPosition(), Vector3f(0, 0, 0), 0, "a kinematic body takes no force");
}

// A count the solver cannot run is refused by it with its error, and the body keeps its own.
TEST_F(RigidbodyTest, SolverIterationCountsOutsideTheSolversRangeAreRefused)
{
    Rigidbody& body = FreeBody("Body");
    const int initial = body.GetSolverIterationCount();
    ASSERT_GE(initial, 1);
    const struct
    {
        // The order matters: 12 is stored first, and the refused values after it must leave 12 in
        // place. 255 and 1 are the ends of the range. PhysicsSettings differs: it clamps its
        // default count to at most 100 instead of refusing.
        int set, stored;
    } cases[] = {{12, 12}, {0, 12}, {-3, 12}, {256, 12}, {255, 255}, {1, 1}};
    for (const auto& c : cases)
    {
        // A new capture for each value, so the error count belongs to this call alone.
        ScopedLogCapture log;
        body.SetSolverIterationCount(c.set);
        EXPECT_EQ(c.stored, body.GetSolverIterationCount()) << c.set;
        EXPECT_EQ(c.set == c.stored ? 0 : 1, log.Count("counts must be between 1 and 255")) << c.set;
    }
}

TEST_F(RigidbodyTest, RelativeForcesAndTorquesUseTheBodysOwnAxes)
{
    Rigidbody& body = FreeBody("Body");
    // A quarter turn about y: local +z is world +x.
    body.SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    // An impulse of 1 along local z on mass 1 gives 1 m/s, and the quarter turn makes that world
    // +x.
    body.AddRelativeForce(Vector3f(0, 0, 1), 1);
    // A torque impulse of 0.1 divided by the box's inertia of 1/6 gives 0.6 rad/s.
    body.AddRelativeTorque(Vector3f(0, 0, 0.1f), 1);
    Step();
    ExpectVector(body.GetVelocity(), Vector3f(1, 0, 0), 1e-5f, "pushed along world +x");
    EXPECT_NEAR(body.GetAngularVelocity().x, 0.6f, 1e-4f) << "turned about world +x (box inertia 1/6)";
}

TEST_F(RigidbodyTest, VelocitiesLoseTheirFrozenComponents)
{
    Rigidbody& body = FreeBody("Body");
    body.SetConstraints(kFreezePositionY);
    // The filter works in the setter: the y component is already gone when read back, before a
    // step has run.
    body.SetVelocity(Vector3f(1, 2, 3));
    ExpectVector(body.GetVelocity(), Vector3f(1, 0, 3), 0, "position y frozen");
    body.SetConstraints(kFreezeRotation);
    body.SetAngularVelocity(Vector3f(1, 2, 3));
    ExpectVector(body.GetAngularVelocity(), Vector3f(0, 0, 0), 0, "rotation frozen");
    // Derived from the constraint bits, which hold all three rotation axes here.
    EXPECT_TRUE(body.GetFreezeRotation());
}

TEST_F(RigidbodyTest, AFrozenHeightHoldsAFallingBodyWhileItsOtherAxesMove)
{
    // Made directly and not with FreeBody, because this body must feel gravity. Unfrozen it would
    // drop about 0.2 m in these ten steps.
    Rigidbody& body = BodyOf(Make("Body", Vector3f(0, 4, 0), "Rigidbody", "BoxCollider"));
    body.SetConstraints(kFreezePositionY);
    body.SetVelocity(Vector3f(1, 0, 0));
    Step(10);
    EXPECT_NEAR(TransformOf(body.GetGameObject()).GetPosition().y, 4, 1e-4f);
    // 0.2 s at 1 m/s gives about 0.2 m, so 0.1 leaves room while still showing that the x axis is
    // free.
    EXPECT_GT(TransformOf(body.GetGameObject()).GetPosition().x, 0.1f);
    EXPECT_EQ(body.GetVelocity().y, 0);
}

TEST_F(RigidbodyTest, RotationsMustBeUnitWithinOneHundredth)
{
    Rigidbody& body = FreeBody("Body");
    // The length is off by 0.005, inside the tolerance, and the value is normalised on the way: w
    // reads back as 1 and not 1.005.
    body.SetRotation(Quaternionf(0, 0, 0, 1.005f));
    EXPECT_NEAR(body.GetRotation().w, 1, 1e-6f) << "1.005 is taken";

    // A rotation other than identity, so that a refused call that still wrote something would
    // show.
    body.SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    ScopedLogCapture log;
    body.SetRotation(Quaternionf(0, 0, 0, 1.02f));
    body.MoveRotation(Quaternionf(0, 0, 0, 1.02f));
    // A NaN fails the same length check, which is why three equal messages are expected and not a
    // separate error from the SDK.
    body.SetRotation(Quaternionf(0, std::nanf(""), 0, 1));
    EXPECT_EQ(log.Count("Rotation quaternions must be unit length."), 3u);
    EXPECT_NEAR(body.GetRotation().y, 0.70710677f, 1e-6f) << "the body is unchanged";
}

TEST_F(RigidbodyTest, AKinematicBodyTakesOneTargetPerStepCombiningMoveAndTurn)
{
    Rigidbody& body = FreeBody("Panel");
    body.SetIsKinematic(true);
    // Replaced by the next call: targets within one step do not add up, and the last position
    // wins.
    body.MovePosition(Vector3f(5, 0, 0));
    body.MovePosition(Vector3f(1, 2, 3));
    // Must keep the position target already waiting. Built from the current pose instead, it would
    // send the body back to the origin.
    body.MoveRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    ExpectVector(body.GetPosition(), Vector3f(0, 0, 0), 0, "the move waits for the step");
    Step();
    ExpectVector(body.GetPosition(), Vector3f(1, 2, 3), 1e-5f, "the last position of the step");
    EXPECT_NEAR(body.GetRotation().y, 0.70710677f, 1e-5f) << "and the turn, in one target";
    ExpectVector(TransformOf(body.GetGameObject()).GetPosition(), Vector3f(1, 2, 3), 1e-5f, "written back");
    // No new target is set for this step. The body has to stay where the last one put it and not
    // repeat the move.
    Step();
    ExpectVector(body.GetPosition(), Vector3f(1, 2, 3), 1e-5f, "a target holds for one step only");
}

TEST_F(RigidbodyTest, AKinematicPanelStaysPutAndQueriesFollowItsMoves)
{
    Derud::GameObject& panel = Make("Panel", Vector3f(0, 0, 0), "Rigidbody");
    Rigidbody& body = BodyOf(panel);
    body.SetIsKinematic(true);
    // The widgets stand at x 0, 2, 4 and 6, each a unit box.
    for (int i = 0; i < 4; ++i)
    {
        Derud::GameObject& child = Make("Widget", Vector3f(float(i) * 2, 0, 0), "BoxCollider");
        child.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        // Puts the widget's shape on the panel's body, so one kinematic move carries all four.
        TransformOf(child).SetParent(&TransformOf(panel));
    }
    // Two seconds with gravity left on, which would drop a dynamic body by almost 20 m.
    Step(100);
    ExpectVector(TransformOf(panel).GetPosition(), Vector3f(0, 0, 0), 0, "gravity does not move a kinematic panel");

    body.MovePosition(Vector3f(0, 10, 0));
    Step();
    HitBuffer<PhysicsSDK::RaycastHit> hit;
    // Cast straight down at x 6, where only the fourth widget is. It is centred at y 10 after the
    // move, so its top face is met at 10.5, trigger or not.
    ASSERT_TRUE(GetDynamicsScene()->raycast(Vec3(6, 20, 0), Vec3(0, -1, 0), 100, hit));
    EXPECT_NEAR(hit.block.position.y, 10.5f, 1e-4f) << "the fourth widget moved with its panel";
    EXPECT_NEAR(TransformOf(panel).GetPosition().y, 10, 1e-5f);
}

TEST_F(RigidbodyTest, AFallingCubeComesToRestOnAFloor)
{
    Derud::GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), "BoxCollider");
    floor.QueryComponent<BoxCollider>()->SetSize(Vector3f(20, 1, 20));
    Derud::GameObject& cube = Make("Cube", Vector3f(0, 3, 0), "Rigidbody", "BoxCollider");
    Step(300);
    // The floor's top is at y 0, so the centre of the unit cube rests half its height above.
    EXPECT_NEAR(TransformOf(cube).GetPosition().y, 0.5f, 0.03f);
    EXPECT_TRUE(BodyOf(cube).IsSleeping());
    // The colliders' handling of transform changes, off during each write-back, is on again.
    TransformOf(floor).SetPosition(Vector3f(0, -3, 0));
    // Read without a step between: the static shape follows its transform as soon as that is set.
    EXPECT_FLOAT_EQ(floor.QueryComponent<BoxCollider>()->GetShape()->getWorldPose().p.y, -3);
}

TEST_F(RigidbodyTest, ExplosionsFallOffWithDistanceAndPushAwayFromTheirCentre)
{
    struct Case
    {
        const char* name;
        Vector3f centre;
        // The distance at which the push has faded to nothing, except that 0 stands for no fading.
        float radius;
        float upwards;
        Vector3f change;   // velocity after an impulse explosion of 4 on a unit box of mass 1
    };
    // Distance is measured to the nearest point of the box. From x -2.5 the face at -0.5 is 2 m
    // away, so with radius 4 the share is 1 - 2 / 4 and the impulse 4 * 0.5 = 2. From -10.5 the
    // distance of 10 is beyond radius 5.
    const Case cases[] = {
        {"radius 0 pushes fully at any distance", Vector3f(-100.5f, 0, 0), 0, 0, Vector3f(4, 0, 0)},
        {"beyond the radius nothing", Vector3f(-10.5f, 0, 0), 5, 0, Vector3f(0, 0, 0)},
        {"half the radius away, half the force", Vector3f(-2.5f, 0, 0), 4, 0, Vector3f(2, 0, 0)},
        {"on the centre of mass, straight up", Vector3f(0, 0, 0), 5, 0, Vector3f(0, 4, 0)},
    };
    for (const Case& c : cases)
    {
        Rigidbody& body = FreeBody(c.name);
        body.AddExplosionForce(4, c.centre, c.radius, c.upwards, 1);
        Step();
        ExpectVector(body.GetVelocity(), c.change, 1e-4f, c.name);
        DestroyObjectHighLevel(&body.GetGameObject());
    }
    Rigidbody& parked = FreeBody("Parked");
    // The explosion comes while the actor is out of the scene. It must be dropped and not kept for
    // the activation that follows.
    parked.GetGameObject().Deactivate(Derud::kNormalDeactivate);
    parked.AddExplosionForce(4, Vector3f(0, 0, 0), 0, 0, 1);
    parked.GetGameObject().Activate();
    Step();
    ExpectVector(parked.GetVelocity(), Vector3f(0, 0, 0), 0, "a parked body takes no explosion");
}

TEST_F(RigidbodyTest, ClosestPointOnBoundsTakesTheNearestShapeOrTheCentreOfMass)
{
    Rigidbody& bare = BodyOf(Make("Bare", Vector3f(1, 2, 3), "Rigidbody"));
    Vector3f closest;
    float d = 0;
    bare.ClosestPointOnBounds(Vector3f(1, 2, 0), closest, d);
    ExpectVector(closest, Vector3f(1, 2, 3), 1e-6f, "no shapes: the world centre of mass");
    // The distance comes back squared: the point is 3 m from the centre of mass, giving 9.
    EXPECT_FLOAT_EQ(d, 9);

    Rigidbody& body = FreeBody("Two");
    Derud::GameObject& far = Make("Far", Vector3f(10, 0, 0), "BoxCollider");
    TransformOf(far).SetParent(&TransformOf(body.GetGameObject()));
    body.ClosestPointOnBounds(Vector3f(8, 0, 0), closest, d);
    // The far box begins at x 9.5, 1.5 m from the point, while the body's own box ends at 0.5, 7.5
    // m away.
    ExpectVector(closest, Vector3f(9.5f, 0, 0), 1e-5f, "the nearer of the two boxes");
}

TEST_F(RigidbodyTest, TeleportsOfADynamicBodyAreNotInterpolatedAndSleepingBodiesAreNotWrittenBack)
{
    Rigidbody& body = FreeBody("Body");
    body.SetInterpolation(1);
    // The interpolation record exists only while interpolation is on. Switching it off below gives
    // a null pointer again.
    ASSERT_NE(body.GetInterpolationInfo(), nullptr);
    Step();
    // A normal step leaves interpolation enabled, so the 1 read below comes from the teleport.
    EXPECT_EQ(body.GetInterpolationInfo()->disabled, 0);
    body.SetPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(body.GetInterpolationInfo()->disabled, 1) << "a teleport is not interpolated";
    TransformOf(body.GetGameObject()).SetPosition(Vector3f(4, 0, 0));
    EXPECT_FLOAT_EQ(body.GetPosition().x, 4) << "a moved transform teleports the body";
    body.SetInterpolation(0);
    EXPECT_EQ(body.GetInterpolationInfo(), nullptr);

    // Sleep is forced here, since the moves above have just touched the body.
    body.Sleep();
    ASSERT_TRUE(body.IsSleeping());
    // Moves the transform without telling the body, so the two disagree on purpose. A write-back
    // would pull x from 7 back to the body's 4.
    TransformOf(body.GetGameObject()).SetPositionAndRotationSafeWithoutNotification(Vector3f(7, 0, 0), Quaternionf::identity);
    Step();
    EXPECT_FLOAT_EQ(TransformOf(body.GetGameObject()).GetPosition().x, 7) << "a sleeping body is left alone";
}

TEST_F(RigidbodyTest, ANewGravityWakesEveryBodyAndTheSameGravityNone)
{
    Rigidbody& first = FreeBody("First");
    // Placed 5 m away so the two never touch. A contact could wake one through the other and hide
    // a body that was missed.
    Rigidbody& second = FreeBody("Second", Vector3f(5, 0, 0));
    const Vector3f gravity = m_Manager->GetSettings().GetGravity();
    for (Rigidbody* body : {&first, &second})
        body->Sleep();
    m_Manager->SetGravity(gravity);
    EXPECT_TRUE(first.IsSleeping() && second.IsSleeping()) << "the same gravity changes nothing";
    // Only z differs. A comparison of y alone would take this for the same gravity and leave both
    // asleep.
    m_Manager->SetGravity(Vector3f(gravity.x, gravity.y, 1));
    EXPECT_FALSE(first.IsSleeping()) << "a change in one component is a change";
    EXPECT_FALSE(second.IsSleeping());
    EXPECT_EQ(1.0f, m_Manager->GetSettings().GetGravity().z);
}

// The body sweeps a sphere of radius 0.5 from the origin along z.
class RigidbodySweepTest : public BodyTest
{
protected:
    void SetUp() override
    {
        // Must run first: the manager and its scene have to exist before a body can be made.
        BodyTest::SetUp();
        m_Body = &BodyOf(Make("Ball", Vector3f(0, 0, 0), "Rigidbody", "SphereCollider"));
        m_Body->SetUseGravity(false);
    }
    // A static unit box centred at the given z, so the face towards the ball lies at z - 0.5.
    static Collider& Wall(const char* name, float z, int layer = 0)
    {
        Derud::GameObject& go = Make(name, Vector3f(0, 0, z), "BoxCollider");
        go.SetLayer(layer);
        return *go.QueryComponent<BoxCollider>();
    }

    Rigidbody* m_Body = nullptr;
};

constexpr float kFar = std::numeric_limits<float>::infinity();
const Vector3f kForward(0, 0, 1);

TEST_F(RigidbodySweepTest, TheBodyFindsTheNearestWallAndEveryWallButNeverItsOwnShapes)
{
    Collider& near = Wall("Near", 5);
    Collider& far = Wall("Far", 8);
    // A shape of the body itself, on a child in its path, is never hit.
    Derud::GameObject& nose = Make("Nose", Vector3f(0, 0, 1), "SphereCollider");
    TransformOf(nose).SetParent(&TransformOf(m_Body->GetGameObject()));
    // The child's sphere belongs to the ball's body, so it is swept with it as well as being left
    // out of the hits.
    ASSERT_EQ(nose.QueryComponent<SphereCollider>()->GetRigidbody(), m_Body);

    ::RaycastHit hit;
    ASSERT_TRUE(m_Body->SweepTest(kForward, kFar, 0, hit));
    EXPECT_EQ(&near, hit.collider);
    // The nose's front starts at z 1.5 and the wall's face is at 4.5, which leaves 3. The ball's
    // own sphere, with its front at 0.5, would need 4.
    EXPECT_NEAR(3.0f, hit.distance, 1e-3f) << "the nose reaches the near wall's face at 4.5 first";
    // Half a metre short of that distance, with both walls still in place.
    EXPECT_FALSE(m_Body->SweepTest(kForward, 2.5f, 0, hit)) << "out of reach";

    std::vector<const Collider*> all;
    for (const ::RaycastHit& h : m_Body->SweepTestAll(kForward, kFar, 0))
        all.push_back(h.collider);
    // Each of the body's shapes reports what its own path touches: a wall may come once per shape.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // Pointers have no order known beforehand, so the expected list is sorted the same way before
    // the comparison.
    std::vector<const Collider*> walls = {&near, &far};
    std::sort(walls.begin(), walls.end());
    EXPECT_EQ(walls, all);
}

TEST_F(RigidbodySweepTest, TheBodySweepsIntoTheLayersItsOwnLayerCollidesWith)
{
    m_Body->GetGameObject().SetLayer(5);
    Wall("Separated", 3, 3);
    Collider& other = Wall("Colliding", 6, 4);
    // Row 5 is the body's own layer. The nearer wall on layer 3 drops out, and the sweep goes on
    // to the one on layer 4.
    m_Manager->IgnoreCollision(5, 3, true);
    ::RaycastHit hit;
    ASSERT_TRUE(m_Body->SweepTest(kForward, kFar, 0, hit));
    EXPECT_EQ(&other, hit.collider) << "row 5 of the matrix leaves layer 3 out";
    EXPECT_EQ(1u, m_Body->SweepTestAll(kForward, kFar, 0).size());
    // Allowing the pair again takes effect on the next sweep: the hit is now the wall on layer 3,
    // whose face is nearer.
    m_Manager->IgnoreCollision(5, 3, false);
    ASSERT_TRUE(m_Body->SweepTest(kForward, kFar, 0, hit));
    EXPECT_NE(&other, hit.collider);
}

TEST_F(RigidbodySweepTest, APairSetToIgnoreEachOtherIsSweptThrough)
{
    Collider& near = Wall("Near", 4);
    Collider& far = Wall("Far", 7);
    Collider& ball = *m_Body->GetGameObject().QueryComponent<SphereCollider>();
    // Ignores this one pair of colliders. Both are on the same layer, so the layer matrix plays no
    // part.
    m_Manager->IgnoreCollision(ball, near, true);
    ::RaycastHit hit;
    ASSERT_TRUE(m_Body->SweepTest(kForward, kFar, 0, hit));
    EXPECT_EQ(&far, hit.collider) << "the ignored wall is passed, the next one met";
    const std::vector<::RaycastHit>& all = m_Body->SweepTestAll(kForward, kFar, 0);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(&far, all[0].collider);
    // Sweeps read the pair's state anew, so the near wall is met again without the shapes being
    // rebuilt.
    m_Manager->IgnoreCollision(ball, near, false);
    ASSERT_TRUE(m_Body->SweepTest(kForward, kFar, 0, hit));
    EXPECT_EQ(&near, hit.collider);
}

TEST_F(RigidbodySweepTest, TriggersFollowTheInteractionAndNothingIsFoundWithoutAManager)
{
    Wall("Trigger", 4).SetIsTrigger(true);
    ::RaycastHit hit;
    // The third argument says how triggers count: 2 lets the sweep hit them and 1 passes them by.
    EXPECT_TRUE(m_Body->SweepTest(kForward, kFar, 2, hit));
    EXPECT_FALSE(m_Body->SweepTest(kForward, kFar, 1, hit));
    EXPECT_TRUE(m_Body->SweepTestAll(kForward, kFar, 1).empty());

    // Empties the slot for two calls. A sweep needs the manager, and without one it reports no hit
    // even for the setting that found the trigger.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
    EXPECT_FALSE(m_Body->SweepTest(kForward, kFar, 2, hit));
    EXPECT_TRUE(m_Body->SweepTestAll(kForward, kFar, 2).empty());
    // Put back so that the fixture's teardown starts from the state its setup left.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
}

TEST_F(RigidbodyTest, DeactivationParksTheBodyAndKeepsItsVelocityAndScriptCentre)
{
    Rigidbody& body = FreeBody("Body");
    body.SetVelocity(Vector3f(0, 0, 2));
    body.SetCenterOfMass(Vector3f(0, 1, 0));
    body.GetGameObject().Deactivate(Derud::kNormalDeactivate);
    // The actor is out of the scene but still exists, which is why the drag below can be set and
    // read.
    EXPECT_FALSE(body.IsActorInScene());
    body.SetDrag(0.5f);
    EXPECT_FLOAT_EQ(body.GetDrag(), 0.5f) << "a parked body still takes its settings";
    body.GetGameObject().Activate();
    EXPECT_TRUE(body.IsActorInScene());
    // Carried through the parking. A body that started over on activation would read zero here.
    ExpectVector(body.GetVelocity(), Vector3f(0, 0, 2), 0, "velocity carried over");
    ExpectVector(body.GetCenterOfMass(), Vector3f(0, 1, 0), 0, "script centre carried over");
    EXPECT_EQ(body.GetGameObject().QueryComponent<BoxCollider>()->GetRigidbody(), &body) << "its collider came back";
}

TEST_F(RigidbodyTest, AParkedBodyKeepsItsScriptTensorWithTheFrozenAxesZero)
{
    Rigidbody& body = FreeBody("Body");
    body.SetInertiaTensor(Vector3f(2, 2, 2));
    // A frozen axis reads as inertia 0, which stands for infinite inertia. The other two
    // components keep the script's value.
    body.SetConstraints(kFreezeRotationX);
    ExpectVector(body.GetInertiaTensor(), Vector3f(0, 2, 2), 0, "the freeze holds the x axis");
    // The tensor now has a zero, which SetInertiaTensor refuses with an error. Carrying it over
    // through parking and activation must not run into that check, so the log has to stay empty.
    ScopedLogCapture log;
    body.GetGameObject().Deactivate(Derud::kNormalDeactivate);
    ExpectVector(body.GetInertiaTensor(), Vector3f(0, 2, 2), 0, "parked");
    body.GetGameObject().Activate();
    ExpectVector(body.GetInertiaTensor(), Vector3f(0, 2, 2), 0, "back in the scene");
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(RigidbodyTest, OtherModulesReadTheVelocityOfAGameObjectsOwnBody)
{
    ASSERT_NE(GetIPhysics(), nullptr) << "the physics module fills its slot";
    Rigidbody& body = FreeBody("Body");
    body.SetVelocity(Vector3f(10, 0, 0));
    Derud::GameObject& child = Make("Child", Vector3f(0, 0, 0), "BoxCollider");
    TransformOf(child).SetParent(&TransformOf(body.GetGameObject()));
    // A value no body here has, so that an untouched output can be told from one that was zeroed.
    Vector3f velocity(7, 7, 7);
    EXPECT_TRUE(GetIPhysics()->GetRigidBodyVelocity(body.GetGameObject(), velocity));
    ExpectVector(velocity, Vector3f(10, 0, 0), 0, "the body's velocity");
    velocity = Vector3f(7, 7, 7);
    // The child's collider does belong to that body, but the lookup goes by the object's own
    // component.
    EXPECT_FALSE(GetIPhysics()->GetRigidBodyVelocity(child, velocity)) << "a parent's body is not the object's own";
    ExpectVector(velocity, Vector3f(7, 7, 7), 0, "left untouched");
}

TEST_F(RigidbodyTest, OtherModulesReadAndWriteABodysWholeState)
{
    ASSERT_NE(GetIPhysics(), nullptr);
    Rigidbody& body = FreeBody("Body", Vector3f(1, 2, 3));
    body.SetVelocity(Vector3f(4, 0, 0));
    body.SetAngularVelocity(Vector3f(0, 0.5f, 0));
    IPhysics::RigidBodyState state;
    GetIPhysics()->GetRigidBodyState(body, state);
    ExpectVector(state.position, Vector3f(1, 2, 3), 1e-5f, "position read");
    ExpectVector(state.velocity, Vector3f(4, 0, 0), 1e-5f, "velocity read");
    ExpectVector(state.angularVelocity, Vector3f(0, 0.5f, 0), 1e-5f, "angular velocity read");

    // Written back unchanged, nothing moves; a new state lands whole, as a peer would send it.
    GetIPhysics()->SetRigidBodyState(body, state);
    ExpectVector(body.GetPosition(), Vector3f(1, 2, 3), 1e-5f, "same state, same position");
    ExpectVector(body.GetVelocity(), Vector3f(4, 0, 0), 1e-5f, "same state, same velocity");

    IPhysics::RigidBodyState sent;
    sent.position = Vector3f(-5, 6, 7);
    // A quaternion holds half the angle, so a turn of 1 rad uses the sine and cosine of 0.5.
    sent.rotation = Quaternionf(0.0f, std::sin(0.5f), 0.0f, std::cos(0.5f));    // 1 rad about y
    sent.velocity = Vector3f(0, -2, 0);
    sent.angularVelocity = Vector3f(1, 0, 0);
    GetIPhysics()->SetRigidBodyState(body, sent);
    ExpectVector(body.GetPosition(), sent.position, 1e-5f, "position written");
    const Quaternionf rotation = body.GetRotation();
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 and not the components.
    EXPECT_NEAR(std::fabs(Dot(rotation, sent.rotation)), 1.0f, 1e-5f) << "rotation written";
    ExpectVector(body.GetVelocity(), sent.velocity, 1e-5f, "velocity written");
    ExpectVector(body.GetAngularVelocity(), sent.angularVelocity, 1e-5f, "angular velocity written");
}

TEST_F(RigidbodyTest, WriteBackSetsAParentBodyBeforeItsChildBody)
{
    // Added child first, so only the depth order (not the order of creation) puts the parent first.
    Derud::GameObject& child = Make("Child", Vector3f(0, 12, 0), "Rigidbody", "BoxCollider");
    Derud::GameObject& parent = Make("Parent", Vector3f(0, 10, 0), "Rigidbody", "BoxCollider");
    TransformOf(child).SetParent(&TransformOf(parent));
    // 0.3 m in five steps, a motion the parent does not share. It shows that the child's transform
    // follows its own body. The boxes start 2 m apart and do not touch.
    BodyOf(child).SetVelocity(Vector3f(3, 0, 0));
    Step(5);
    // Written child first, the parent's later move would have carried the child off its pose.
    ExpectVector(TransformOf(child).GetPosition(), BodyOf(child).GetPosition(), 1e-5f, "the child where its body is");
    ExpectVector(TransformOf(parent).GetPosition(), BodyOf(parent).GetPosition(), 1e-5f, "the parent where its body is");
    EXPECT_GT(TransformOf(child).GetPosition().x, 0.2f);
}

TEST_F(RigidbodyTest, BodiesTooDeepForTheDepthListsShareTheLastOneAfterAnError)
{
    ::Transform* parent = nullptr;
    // Builds a chain in which each link hangs below the one before, the first having no parent.
    // The object added after it is at the 64th level.
    for (int depth = 0; depth < 63; ++depth)
    {
        ::Transform& link = TransformOf(CreateGameObject("Link", "Transform", nullptr));
        link.SetParent(parent);
        parent = &link;
    }
    Derud::GameObject& deep = CreateGameObject("Deep", "Transform", nullptr);
    TransformOf(deep).SetParent(parent);
    ScopedLogCapture log;
    // The error comes when the body is added, as its depth is worked out then.
    Rigidbody& body = *static_cast<Rigidbody*>(AddComponent(deep, "Rigidbody", nullptr));
    EXPECT_TRUE(log.Contains("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    // Gives the step something to write back. If the body had been left out of the lists, its
    // transform would stay at x 0.
    body.SetVelocity(Vector3f(1, 0, 0));
    Step();
    EXPECT_NEAR(TransformOf(deep).GetPosition().x, body.GetPosition().x, 1e-5f) << "still written back";
}

TEST_F(RigidbodyTest, ConstraintsFreezeRotationThroughInfiniteInertiaAndFreedBitsWakeTheBody)
{
    Rigidbody& body = FreeBody("Body");
    // Three different values, so that the frozen axis can be told from its neighbours.
    body.SetInertiaTensor(Vector3f(2, 3, 4));
    body.SetAngularVelocity(Vector3f(1, 1, 1));
    body.SetConstraints(kFreezeRotationX);
    Step();
    EXPECT_EQ(body.GetInertiaTensor().x, 0) << "infinite inertia about the frozen axis";
    EXPECT_EQ(body.GetInertiaTensor().y, 3);
    // The spin of 1 rad/s the body already had about x is lost too, while y keeps its own.
    EXPECT_NEAR(body.GetAngularVelocity().x, 0, 1e-6f);
    EXPECT_NEAR(body.GetAngularVelocity().y, 1, 1e-4f);

    // Stopped first, so that nothing but the constraint changes below can account for a wake.
    body.SetAngularVelocity(Vector3f(0, 0, 0));
    body.Sleep();
    body.SetConstraints(kFreezeRotationX | kFreezePositionY);
    EXPECT_TRUE(body.IsSleeping()) << "adding a bit does not wake the body";
    // Drops the rotation bit and keeps the position bit. An axis that becomes free may have to
    // start moving, so the body is woken.
    body.SetConstraints(kFreezePositionY);
    EXPECT_FALSE(body.IsSleeping()) << "removing one does";
}

TEST_F(RigidbodyTest, CollisionDetectionModesRebuildTheShapesOnlyWhenTheyChange)
{
    Rigidbody& body = FreeBody("Body");
    BoxCollider& box = *body.GetGameObject().QueryComponent<BoxCollider>();
    body.SetCollisionDetectionMode(1);
    ASSERT_NE(box.GetShape(), nullptr);
    // Mode 1 sets the lower of the two masked bits and mode 2 sets both, so the whole field is
    // compared and not one bit.
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2 & 0xC, 4u) << "continuous against static shapes";
    // The body's own flag is needed along with the shape's filter bits.
    EXPECT_NE(body.GetActor()->getRigidBodyFlags() & RigidBodyFlag::eENABLE_CCD, 0);
    // Compared by address after the repeated call: an equal pointer means the shape was not made
    // anew, which would have ended its running contacts.
    const PhysicsSDK::Shape* rebuilt = box.GetShape();
    body.SetCollisionDetectionMode(1);
    EXPECT_EQ(box.GetShape(), rebuilt) << "the same mode again changes nothing";
    body.SetCollisionDetectionMode(2);
    EXPECT_EQ(box.GetShape()->getSimulationFilterData().word2 & 0xC, 0xCu);
    // Switches a bit in the filter word and leaves the shape in place.
    body.SetDetectCollisions(false);
    EXPECT_NE(box.GetShape()->getSimulationFilterData().word2 & kFilterCollisionDisabled, 0u);
}

TEST_F(RigidbodyTest, InterpolatedBodiesMoveBetweenStepsAndTeleportedOnesStayPut)
{
    Rigidbody& body = FreeBody("Body");
    body.SetInterpolation(1);
    body.SetVelocity(Vector3f(1, 0, 0));
    Step();
    // Half way from the pose before the step (x 0) to the one after it (x 0.02).
    m_Manager->GetBodies().Interpolate(1.01, 1.0, kStep);
    EXPECT_NEAR(TransformOf(body.GetGameObject()).GetPosition().x, 0.01f, 1e-5f);
    // Takes back what the pass above showed. The next step has to start from the simulated pose
    // and not from the blend.
    m_Manager->GetBodies().ResetInterpolatedPoses();
    EXPECT_NEAR(TransformOf(body.GetGameObject()).GetPosition().x, 0.02f, 1e-6f) << "back at the simulated pose";

    // Mode 2 runs ahead of the last pose: x is 0.04 after the second step, and 0.01 s at 1 m/s
    // makes 0.05.
    body.SetInterpolation(2);
    Step();
    m_Manager->GetBodies().Interpolate(1.01, 1.0, kStep);
    EXPECT_NEAR(TransformOf(body.GetGameObject()).GetPosition().x, 0.05f, 1e-5f) << "extrapolated 10 ms ahead";

    // The transform jumps with the next write-back; until then no pass moves it.
    const Vector3f shown = TransformOf(body.GetGameObject()).GetPosition();
    // Comes after the step, so the recorded poses are stale. Blending between them would slide the
    // object across the gap.
    body.SetPosition(Vector3f(5, 0, 0));
    m_Manager->GetBodies().Interpolate(1.015, 1.0, kStep);
    ExpectVector(TransformOf(body.GetGameObject()).GetPosition(), shown, 0, "a teleport is not interpolated");
    Step();
    // The write-back takes the transform to the new place, plus the 0.02 m of this step.
    EXPECT_NEAR(TransformOf(body.GetGameObject()).GetPosition().x, 5.02f, 1e-5f);
}

// Every byte of a stored body overwritten or cut short: a loaded body keeps a mass in range and
// takes forces and steps without leaving finite poses.
struct StoredRigidbody
{
    // Plain values in the stored form of version 2. The names and the order in Transfer make up
    // the layout that the test below damages.
    float m_Mass = 2;
    float m_Drag = 0.5f;
    float m_AngularDrag = 0.1f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 1;
    int m_Constraints = 4;
    int m_CollisionDetection = 1;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_Drag, "m_Drag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_UseGravity, "m_UseGravity");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        // Three one-byte fields come before this, so padding is needed to put the next integer on
        // a four-byte boundary.
        transfer.Align();
        transfer.Transfer(m_Constraints, "m_Constraints");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    }
};

TEST_F(RigidbodyTest, DamagedDataLoadsIntoABodyWithAMassInRangeAndFinitePoses)
{
    StoredRigidbody data;
    const sertest::Stored stored = sertest::Store(data, "Rigidbody");
    Rigidbody& body = FreeBody("Body", Vector3f(0, 1, 0));
    // For the byte of the mass that holds its sign and high exponent bits, 0x7F turns 2 into about
    // 1.7e38 and 0x80 turns it into minus zero. Both ends of the mass range are thus tried.
    const uint8_t patterns[] = {0xFF, 0x7F, 0x80, 0x00};
    // Goes through every byte position with each pattern, once at full length and once cut, always
    // from a new copy of the good bytes.
    for (size_t at = 0; at < stored.bytes.size(); ++at)
        for (uint8_t pattern : patterns)
            for (bool cut : {false, true})
            {
                sertest::Bytes bytes = stored.bytes;
                bytes[at] = pattern;
                // Keeps the damaged byte as the last one, so the read runs out of data in or right
                // after the field being tested.
                if (cut)
                    bytes.resize(at + 1);
                ScopedLogCapture log;
                sertest::ReadSafe(stored.tree, bytes, body, "Rigidbody");
                // The loading order: read, bring the values into range, then awake, which puts
                // them on the actor.
                body.CheckConsistency();
                body.AwakeFromLoad(kDefaultAwakeFromLoad);
                const float mass = body.GetMass();
                ASSERT_TRUE(mass >= Rigidbody::kMinMass && mass <= Rigidbody::kMaxMass) << at << " " << int(pattern) << " " << mass;
                // On the smallest mass, 1e-7, this impulse means 1e7 m/s, or 200 km in one step:
                // far, but still finite.
                body.AddForce(Vector3f(0, 1, 0), 1);
                Step();
                const Vector3f p = TransformOf(body.GetGameObject()).GetPosition();
                ASSERT_TRUE(IsFinite(p)) << at << " " << int(pattern);
                // The same body serves every round. Without the reset, its distance and speed
                // would build up until a later round failed for an earlier one's data.
                body.SetPosition(Vector3f(0, 1, 0));
                body.SetVelocity(Vector3f(0, 0, 0));
            }
}

// The animator's move message, sent by hand as the animator would, with a time manager whose frame
// is one fixed step long.
class RootMotionTest : public RigidbodyTest
{
protected:
    void SetUp() override
    {
        RigidbodyTest::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        // 50 frames a second makes each frame 0.02 s, the same as the physics step, so animated
        // distances turn into round velocities.
        m_Time->SetCaptureFramerate(50);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        m_Time->ResetTime(true);
        // One update after the reset gives the frame its length. The root motion needs the inverse
        // of that, checked on the next line.
        m_Time->Update();
        ASSERT_FLOAT_EQ(m_Time->GetInvDeltaTime(), 50);
    }
    void TearDown() override
    {
        // The slot is emptied before the time manager is destroyed, and the physics teardown
        // follows last, in reverse order of the setup.
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroySingleObject(m_Time);
        RigidbodyTest::TearDown();
    }
    static void SendRootMotion(Rigidbody& body, RootMotionData& motion)
    {
        MessageData data;
        // The message carries the address of the caller's struct. The receiver's mark in applied
        // is therefore seen by the caller and by a second send.
        data.SetPointer(&motion, kMessageParameterAnimatorMove);
        body.GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, data);
    }
    TimeManager* m_Time = nullptr;
};

TEST_F(RootMotionTest, TheGravityWeightSharesTheVerticalVelocityBetweenSimulationAndAnimation)
{
    struct Case
    {
        // 1 leaves the vertical motion to the simulation, 0 to the animation, and values between
        // blend the two.
        float weight;
        float vertical;   // the body's vertical velocity after the move and one step
    };
    // Falling at 2 m/s, animated 0.1 m forward and 0.02 m up in a 0.02 s frame (5 and 1 m/s).
    const Case cases[] = {{1, -2 - 9.81f * kStep}, {0, 1}, {0.5f, -0.5f - 0.5f * 9.81f * kStep}};
    for (const Case& c : cases)
    {
        Rigidbody& body = BodyOf(Make("Walker", Vector3f(0, 10, 0), "Rigidbody", "BoxCollider"));
        // Drag would take a little off each velocity and blur the exact sums.
        body.SetDrag(0);
        body.SetVelocity(Vector3f(0, -2, 0));
        RootMotionData motion;
        motion.deltaPosition = Vector3f(0, 0.02f, 0.1f);
        motion.targetRotation = Quaternionf(0, 0.70710677f, 0, 0.70710677f);
        motion.gravityWeight = c.weight;
        SendRootMotion(body, motion);
        EXPECT_TRUE(motion.applied);
        Step();
        // 0.1 m in 0.02 s. The forward part is the same for every weight and is not turned by the
        // new rotation.
        EXPECT_NEAR(body.GetVelocity().z, 5, 1e-4f) << c.weight;
        EXPECT_NEAR(body.GetVelocity().y, c.vertical, 1e-4f) << "gravity weight " << c.weight;
        EXPECT_NEAR(body.GetRotation().y, 0.70710677f, 1e-5f) << "turned to the target";

        const Vector3f before = body.GetVelocity();
        // The struct still has applied set from the first send, so the second one must leave the
        // velocity alone.
        SendRootMotion(body, motion);
        EXPECT_EQ(body.GetVelocity(), before) << "applied once";
        DestroyObjectHighLevel(&body.GetGameObject());
    }
}

TEST_F(RootMotionTest, AKinematicBodyTeleportsByTheMotion)
{
    Rigidbody& body = FreeBody("Puppet", Vector3f(1, 0, 0));
    body.SetIsKinematic(true);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0, 0, 2);
    SendRootMotion(body, motion);
    // Read without a step: the motion goes straight into the pose, where MovePosition would have
    // waited as a target.
    ExpectVector(body.GetPosition(), Vector3f(1, 0, 2), 1e-6f, "moved by the delta");
}

// Version 1 of the body knew only a rotation freeze.
struct OldRigidbody
{
    float m_Mass = 3;
    bool m_FreezeRotation = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the data as the older layout, so that loading takes the route that turns the bool
        // into constraint bits.
        transfer.SetVersion(1);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_FreezeRotation, "m_FreezeRotation");
    }
};

TEST_F(RigidbodyTest, VersionOneFreezeRotationLoadsAsAllRotationBits)
{
    for (bool freeze : {true, false})
    {
        OldRigidbody old;
        old.m_FreezeRotation = freeze;
        const sertest::Stored stored = sertest::Store(old, "Rigidbody");
        Rigidbody& body = FreeBody("Loaded");
        // A bit set beforehand, to show that loading replaces the constraints. With freeze false
        // the result must be 0 and not this leftover.
        body.SetConstraints(kFreezePositionX);
        sertest::ReadSafe(stored.tree, stored.bytes, body, "Rigidbody");
        body.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(body.GetConstraints(), freeze ? int(kFreezeRotation) : 0) << freeze;
        EXPECT_FLOAT_EQ(body.GetMass(), 3);
    }
}

} // namespace
