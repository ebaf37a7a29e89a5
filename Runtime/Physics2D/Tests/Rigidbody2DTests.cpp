// 2D rigid bodies: their defaults and clamps, the mass rules through their colliders, moves that
// last one step, constraints, kinematic switching, colliders moving onto and off bodies, the
// world writing simulated poses back to transforms in depth order, and every wake restarting the
// sleep time.

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/RootMotionData.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Joints/TurningJoints2D.h"
#include "Runtime/Physics2D/Physics2DPose.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include <cmath>
#include <functional>
#include <string>

using namespace physics2dtest;

namespace
{
class Rigidbody2DTest : public Physics2DWorldTest
{
protected:
    Rigidbody2DTest()
    {
        m_Time = CreateObjectFromCode<TimeManager>(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }
    ~Rigidbody2DTest() override { SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr); }

    // A game object with a body and a box of the given density.
    Rigidbody2D& BodyWithBox(const Vector3f& position, float density, bool autoMass, bool trigger = false)
    {
        Derud::GameObject& go = CreateGameObject("Body", "Transform", nullptr);
        go.QueryComponent<::Transform>()->SetPosition(position);
        std::string error;
        Rigidbody2D& body = *static_cast<Rigidbody2D*>(AddComponent(go, "Rigidbody2D", &error));
        body.SetUseAutoMass(autoMass);
        BoxCollider2D& box = *static_cast<BoxCollider2D*>(AddComponent(go, "BoxCollider2D", &error));
        box.SetIsTrigger(trigger);
        box.SetDensity(density);
        return body;
    }

    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            GetPhysicsManager2D()->FixedUpdate();
    }

    TimeManager* m_Time = nullptr;
};
}

TEST_F(Rigidbody2DTest, ANewBodyHasTheDefaultsAndClampsItsValues)
{
    Rigidbody2D& body = Make<Rigidbody2D>("Rigidbody2D");
    ASSERT_NE(nullptr, body.GetBody());
    EXPECT_EQ(b2_dynamicBody, body.GetBody()->GetType());
    EXPECT_EQ(1.0f, body.GetMass());
    EXPECT_EQ(0.0f, body.GetDrag());
    EXPECT_FLOAT_EQ(0.05f, body.GetAngularDrag());
    EXPECT_EQ(1.0f, body.GetGravityScale());
    EXPECT_EQ(Rigidbody2D::kStartAwake, body.GetSleepMode());
    EXPECT_EQ(0, body.GetConstraints());
    EXPECT_EQ(&body, GetRigidbodyOfBody(*body.GetBody()));

    body.SetMass(0.0f);
    EXPECT_EQ(0.0001f, body.GetMass());
    body.SetGravityScale(2e6f);
    EXPECT_EQ(1e6f, body.GetGravityScale());
    body.SetDrag(-1.0f);
    EXPECT_EQ(0.0f, body.GetDrag());
}

TEST_F(Rigidbody2DTest, AutomaticMassComesFromTheCollidersDensityWithoutTriggers)
{
    Rigidbody2D& dense = BodyWithBox(Vector3f(0, 0, 0), 2.0f, true);
    EXPECT_NEAR(2.0f, dense.GetBody()->GetMass(), 0.1f) << "a 1 x 1 box of density 2 (with its skin)";
    EXPECT_FLOAT_EQ(dense.GetBody()->GetMass(), dense.GetMass()) << "automatic mass is written back";

    Rigidbody2D& explicitMass = BodyWithBox(Vector3f(5, 0, 0), 1.0f, false);
    explicitMass.SetMass(3.0f);
    EXPECT_FLOAT_EQ(3.0f, explicitMass.GetBody()->GetMass());

    Rigidbody2D& triggers = BodyWithBox(Vector3f(10, 0, 0), 1.0f, false, true);
    EXPECT_FLOAT_EQ(1.0f, triggers.GetBody()->GetMass());
    EXPECT_FLOAT_EQ(1.0f, triggers.GetBody()->GetInertia()) << "no fixture gives inertia: the default one";
    triggers.SetUseAutoMass(true);
    EXPECT_FLOAT_EQ(1.0f, triggers.GetMass()) << "triggers add no mass";

    ScopedLogCapture log;
    dense.SetMass(5.0f);
    EXPECT_EQ(1, log.Count("Mass cannot be set on the rigid-body when it is using auto-mass."));
    EXPECT_NEAR(2.0f, dense.GetMass(), 0.1f);

    BoxCollider2D& staticBox = Make<BoxCollider2D>("BoxCollider2D", Vector3f(20, 0, 0));
    staticBox.SetDensity(3.0f);
    EXPECT_EQ(1, log.Count("Density cannot be set on the collider unless it is attached to a rigid-body that is using auto-mass."));
}

TEST_F(Rigidbody2DTest, MovesLastOneStepAndTakeTheShortWayRound)
{
    Rigidbody2D& body = BodyWithBox(Vector3f(0, 0, 0), 1.0f, false);
    body.SetIsKinematic(true);
    body.SetDrag(0.5f);
    body.MovePosition(Vector2f(1.0f, 0.0f));
    const float dt = m_Time->GetFixedDeltaTime();
    EXPECT_FLOAT_EQ(1.0f / dt, body.GetBody()->GetLinearVelocity().x);
    EXPECT_EQ(0.0f, body.GetBody()->GetLinearDamping());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), body.GetVelocity()) << "the velocity from before the move";
    Step();
    EXPECT_NEAR(1.0f, body.GetPosition().x, 1e-5f);
    EXPECT_EQ(0.0f, body.GetBody()->GetLinearVelocity().x) << "the move is over";
    EXPECT_EQ(0.5f, body.GetBody()->GetLinearDamping());
    EXPECT_NEAR(1.0f, TransformOf(body).GetPosition().x, 1e-5f) << "the world wrote the pose back";

    body.MoveRotation(350.0f);
    EXPECT_NEAR(-10.0f * physics2d_pose::kDegreesToRadians / dt, body.GetBody()->GetAngularVelocity(), 1e-3f);
    Step();
    EXPECT_NEAR(-10.0f, body.GetRotation(), 1e-3f);
}

TEST_F(Rigidbody2DTest, TurningKinematicStopsABodyAndConstraintsLockItsAxes)
{
    Rigidbody2D& body = BodyWithBox(Vector3f(0, 0, 0), 1.0f, false);
    body.SetVelocity(Vector2f(3.0f, 4.0f));
    body.SetIsKinematic(true);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), body.GetVelocity());
    body.SetIsKinematic(false);
    EXPECT_EQ(Vector2f(0.0f, 0.0f), body.GetVelocity()) << "dynamic again, it stays at rest";

    b2World& world = *GetPhysicsWorld2D();
    body.SetConstraints(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY);
    EXPECT_EQ(2, world.GetJointCount());
    body.SetConstraints(0);
    EXPECT_EQ(0, world.GetJointCount());
    body.SetFreezeRotation(true);
    EXPECT_TRUE(body.GetBody()->IsFixedRotation());
    EXPECT_EQ(0.0f, body.GetBody()->GetInertia());
}

TEST_F(Rigidbody2DTest, CollidersMoveOntoANewBodyAndBackToTheGroundWhenItGoes)
{
    Derud::GameObject& parent = CreateGameObject("Parent", "Transform", nullptr);
    parent.QueryComponent<::Transform>()->SetPosition(Vector3f(2, 0, 0));
    BoxCollider2D& child = Make<BoxCollider2D>("BoxCollider2D", Vector3f(3, 0, 0));
    TransformOf(child).SetParent(parent.QueryComponent<::Transform>());
    EXPECT_EQ(Ground(), child.GetAttachedBody());

    std::string error;
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(AddComponent(parent, "Rigidbody2D", &error));
    ASSERT_EQ(body.GetBody(), child.GetAttachedBody());
    EXPECT_EQ(&body, child.GetAttachedRigidbody(false));
    // In the body's frame the box sits one unit to the right.
    EXPECT_NEAR(1.5f, child.GetBounds().GetMax().x - 2.0f, 1e-4f);

    DestroyObjectHighLevel(&body);
    EXPECT_EQ(Ground(), child.GetAttachedBody());
    EXPECT_NEAR(3.5f, child.GetBounds().GetMax().x, 1e-4f);
}

TEST_F(Rigidbody2DTest, TheStepWritesPosesBackKeepingTiltAndDepthOrder)
{
    Settings().SetGravity(Vector2f(0.0f, -10.0f));
    Rigidbody2D& body = BodyWithBox(Vector3f(0, 10, 3), 1.0f, false);
    Step(10);
    const Vector3f position = TransformOf(body).GetPosition();
    EXPECT_LT(position.y, 10.0f);
    EXPECT_EQ(3.0f, position.z) << "z is the transform's";

    // A transform at 45 degrees whose body is at 90 ends at exactly 90.
    TransformOf(body).SetRotation(physics2d_pose::ZRotation(0.25f * float(M_PI)));
    body.GetBody()->SetTransform(body.GetBody()->GetPosition(), 0.5f * float(M_PI));
    body.GetBody()->SetAwake(true);
    Settings().SetGravity(Vector2f(0.0f, 0.0f));
    body.SetVelocity(Vector2f(0.0f, 0.0f));
    body.SetAngularVelocity(0.0f);
    Step();
    EXPECT_NEAR(90.0f, physics2d_pose::ZAngleOfRotation(TransformOf(body).GetRotation()) * physics2d_pose::kRadiansToDegrees, 1e-4f);

    // Seventy levels down shares the last depth list.
    ::Transform* parent = nullptr;
    for (int depth = 0; depth < 70; ++depth)
    {
        Derud::GameObject& level = CreateGameObject("Level", "Transform", nullptr);
        if (parent != nullptr)
            level.QueryComponent<::Transform>()->SetParent(parent);
        parent = level.QueryComponent<::Transform>();
    }
    std::string error;
    Rigidbody2D& deep = *static_cast<Rigidbody2D*>(AddComponent(parent->GetGameObject(), "Rigidbody2D", &error));
    EXPECT_EQ(Physics2DBodyUpdates::kDepthCount - 1, GetPhysicsManager2D()->GetBodyUpdates().GetDepthListIndex(deep));
    EXPECT_EQ(0, GetPhysicsManager2D()->GetBodyUpdates().GetDepthListIndex(body));
}

TEST_F(Rigidbody2DTest, MovingTheTransformMovesTheBody)
{
    Rigidbody2D& body = BodyWithBox(Vector3f(0, 0, 0), 1.0f, false);
    TransformOf(body).SetPosition(Vector3f(4, 5, 0));
    EXPECT_EQ(Vector2f(4, 5), body.GetPosition());
    TransformOf(body).SetRotation(physics2d_pose::ZRotation(0.5f));
    EXPECT_NEAR(0.5f, body.GetBody()->GetAngle(), 1e-6f);

    TransformOf(body).GetGameObject().Deactivate();
    EXPECT_EQ(nullptr, body.GetBody()) << "an inactive object has no body";
    TransformOf(body).GetGameObject().Activate();
    ASSERT_NE(nullptr, body.GetBody());
    EXPECT_EQ(Vector2f(4, 5), body.GetPosition());
}

namespace
{
// The animator's built-in move, as it sends it to the game object.
RootMotionData SendRootMotion(Rigidbody2D& body, const Vector3f& delta, float angle, float gravityWeight)
{
    RootMotionData motion;
    motion.deltaPosition = delta;
    motion.targetRotation = physics2d_pose::ZRotation(angle);
    motion.gravityWeight = gravityWeight;
    MessageData data;
    data.SetPointer(&motion, kMessageParameterAnimatorMove);
    body.GetGameObject().SendMessageAny(kAnimatorMoveBuiltin, data);
    return motion;
}
}

TEST_F(Rigidbody2DTest, RootMotionPlacesAKinematicBody)
{
    Rigidbody2D& body = BodyWithBox(Vector3f(1, 1, 0), 1.0f, false);
    body.SetIsKinematic(true);
    EXPECT_TRUE(body.GetGameObject().WillHandleMessage(kAnimatorMoveBuiltin)) << "the animator hands the motion over";
    const RootMotionData motion = SendRootMotion(body, Vector3f(0.5f, -0.25f, 3.0f), 0.3f, 1.0f);
    EXPECT_TRUE(motion.applied);
    EXPECT_NEAR(1.5f, body.GetPosition().x, 1e-6f);
    EXPECT_NEAR(0.75f, body.GetPosition().y, 1e-6f);
    EXPECT_NEAR(0.3f, body.GetBody()->GetAngle(), 1e-6f);
}

// A dynamic body moves by velocity: the animation's, except for the gravity weight's share of
// its own vertical velocity; that share of gravity still pulls, the rest is cancelled; it turns
// by a one-step move.
TEST_F(Rigidbody2DTest, RootMotionDrivesADynamicBodyByVelocity)
{
    m_Time->ResetTime(true);
    m_Time->StepFixedTime();
    const float inverse = m_Time->GetInvDeltaTime();
    ASSERT_GT(inverse, 0.0f);
    const float dt = m_Time->GetFixedDeltaTime();
    struct Case
    {
        float weight, gravityScale;
    };
    float x = 0.0f;
    for (const Case c : {Case{0.25f, 1.0f}, Case{1.0f, 1.0f}, Case{0.0f, 2.0f}, Case{0.5f, 0.0f}})
    {
        // Each body far from the others', which go on moving.
        x += 100.0f;
        Rigidbody2D& body = BodyWithBox(Vector3f(x, 0, 0), 1.0f, false);
        body.SetMass(2.0f);
        body.SetAngularDrag(0.0f);
        body.SetGravityScale(c.gravityScale);
        body.SetVelocity(Vector2f(7.0f, -3.0f));
        const RootMotionData motion = SendRootMotion(body, Vector3f(0.1f, 0.2f, 0.0f), 0.5f, c.weight);
        EXPECT_TRUE(motion.applied);
        const float vx = 0.1f * inverse, vy = c.weight * -3.0f + (1.0f - c.weight) * 0.2f * inverse;
        EXPECT_NEAR(vx, body.GetBody()->GetLinearVelocity().x, 1e-4f) << c.weight;
        EXPECT_NEAR(vy, body.GetBody()->GetLinearVelocity().y, 1e-4f) << c.weight;
        EXPECT_NEAR(0.5f / dt, body.GetBody()->GetAngularVelocity(), 1e-3f) << "an angular move";
        Step();
        // Gravity's share that is not cancelled: the weight's (all of it without gravity scale).
        const float pull = (c.gravityScale > 0.0f ? c.weight : 1.0f) * c.gravityScale * Settings().GetGravity().y;
        EXPECT_NEAR(vy + pull * dt, body.GetBody()->GetLinearVelocity().y, 1e-3f) << c.weight << " " << c.gravityScale;
        EXPECT_NEAR(0.5f, body.GetBody()->GetAngle(), 1e-4f);
        EXPECT_EQ(0.0f, body.GetBody()->GetAngularVelocity()) << "the turn lasted one step";
    }
}

TEST_F(Rigidbody2DTest, ABodyUnderAnInterpolatedOneStaysWhereTheStepLeftIt)
{
    Settings().SetGravity(Vector2f(0.0f, -10.0f));
    Rigidbody2D& parent = BodyWithBox(Vector3f(0, 10, 0), 1.0f, false);
    parent.SetInterpolation(Rigidbody2D::kInterpolate);
    Derud::GameObject& childObject = CreateGameObject("Child", "Transform", nullptr);
    childObject.QueryComponent<::Transform>()->SetPosition(Vector3f(3, 10, 0));
    childObject.QueryComponent<::Transform>()->SetParent(&TransformOf(parent));
    std::string error;
    Rigidbody2D& child = *static_cast<Rigidbody2D*>(AddComponent(childObject, "Rigidbody2D", &error));
    child.SetIsKinematic(true);

    // The first step lists the parent for smoothing, the second makes its smoothing valid.
    Step(2);
    const Vector2f stepped = child.GetPosition();
    EXPECT_LT(stepped.y, 10.0f) << "the kinematic child follows its parent's step";
    EXPECT_NEAR(stepped.y, TransformOf(child).GetPosition().y, 1e-5f);

    // No time has passed since the step: the parent is drawn at the pose before it.
    GetPhysicsManager2D()->DynamicUpdate();
    const float drawn = TransformOf(child).GetPosition().y;
    EXPECT_GT(drawn, stepped.y + 1e-4f) << "the child's transform goes with the smoothed parent";
    EXPECT_EQ(stepped, child.GetPosition()) << "the in-between pose does not move the child's body";
    EXPECT_NEAR(parent.GetPosition().y, stepped.y, 1e-5f);

    // After the smoothing, moving the child's transform moves its body again.
    TransformOf(child).SetPosition(Vector3f(5, 2, 0));
    EXPECT_EQ(Vector2f(5, 2), child.GetPosition());
}

// A change of the transform's pose rebuilds the body's joints from that pose, even one too small
// to teleport an interpolated body: the rebuilt joint carries nothing over from the last step.
TEST_F(Rigidbody2DTest, ATransformWriteTooSmallToTeleportStillRebuildsTheJoints)
{
    Settings().SetGravity(Vector2f(0.0f, -10.0f));
    Rigidbody2D& body = BodyWithBox(Vector3f(0, 0, 0), 1.0f, false);
    body.SetInterpolation(Rigidbody2D::kInterpolate);
    std::string error;
    HingeJoint2D& hinge = *static_cast<HingeJoint2D*>(AddComponent(body.GetGameObject(), "HingeJoint2D", &error));
    hinge.SetAnchor(Vector2f(0.0f, 1.0f));
    Step(3);
    const float dt = m_Time->GetFixedDeltaTime();
    ASSERT_NEAR(10.0f, Magnitude(hinge.GetReactionForce(dt)), 0.5f) << "the hinge holds the hanging body up";
    const Vector2f hanging = body.GetPosition();

    const Vector3f at = TransformOf(body).GetPosition();
    TransformOf(body).SetPosition(Vector3f(at.x + 0.00005f, at.y, at.z));
    EXPECT_EQ(hanging, body.GetPosition()) << "too small a move to teleport an interpolated body";
    ASSERT_NE(nullptr, hinge.GetJoint());
    EXPECT_EQ(Vector2f(0.0f, 0.0f), hinge.GetReactionForce(dt)) << "the joint was rebuilt";
    Step();
    EXPECT_NEAR(10.0f, Magnitude(hinge.GetReactionForce(dt)), 0.5f);
    EXPECT_NEAR(hanging.y, body.GetPosition().y, 1e-3f);
}

// The axis locks hold the body at its centre of mass, wherever a change of type moves it: a
// kinematic body's centre is its origin, a dynamic one's its colliders' centre. A lock left at
// the origin would hang the body from there and gravity would swing it.
TEST_F(Rigidbody2DTest, ALockedAxisFollowsTheCentreOfMassAcrossATypeChange)
{
    Settings().SetGravity(Vector2f(0.0f, -10.0f));
    Rigidbody2D& body = BodyWithBox(Vector3f(0, 0, 0), 1.0f, false);
    body.GetGameObject().QueryComponent<BoxCollider2D>()->SetOffset(Vector2f(1.0f, 0.0f));
    body.SetIsKinematic(true);
    body.SetConstraints(Rigidbody2D::kFreezePositionY);
    body.SetIsKinematic(false);
    ASSERT_NEAR(1.0f, body.GetWorldCenterOfMass().x, 1e-4f);
    Step(25);
    EXPECT_NEAR(0.0f, body.GetRotation(), 0.01f) << "held at its centre, gravity does not turn it";
    EXPECT_NEAR(0.0f, body.GetWorldCenterOfMass().y, 1e-3f) << "nor does it sink";
}

// Every wake starts the sleep time again, also for a body that is still awake: a body still for
// most of the sleep time, then woken, stays awake for the whole sleep time from then on.
TEST_F(Rigidbody2DTest, EveryWakeStartsTheSleepTimeAgain)
{
    Settings().SetGravity(Vector2f(0.0f, 0.0f));
    const float dt = m_Time->GetFixedDeltaTime();
    const int sleepSteps = int(std::lround(Settings().GetTimeToSleep() / dt));
    ASSERT_GT(sleepSteps, 10);
    struct Case
    {
        const char* name;
        std::function<void(Rigidbody2D&)> wake;
    } const cases[] = {
        {"a layer change", [](Rigidbody2D& body) { body.GetGameObject().SetLayer(3); }},
        {"its contacts recalculated", [](Rigidbody2D& body) { body.RecalculateContacts(); }},
        {"placed where it is", [](Rigidbody2D& body) { body.SetPosition(body.GetPosition()); }},
        {"woken from code", [](Rigidbody2D& body) { body.SetSleeping(false); }},
        {"a joint made on it",
         [](Rigidbody2D& body) {
             std::string error;
             AddComponent(body.GetGameObject(), "HingeJoint2D", &error);
         }},
        {"its object deactivated and activated again",
         [](Rigidbody2D& body) {
             body.GetGameObject().Deactivate();
             body.GetGameObject().Activate();
         }},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        x += 100.0f;
        // No collider: its rebuild would wake the body on its own.
        Rigidbody2D& body = Make<Rigidbody2D>("Rigidbody2D", Vector3f(x, 0, 0));
        Step(sleepSteps - 5);
        ASSERT_FALSE(body.IsSleeping());
        c.wake(body);
        ASSERT_NE(nullptr, body.GetBody());
        Step(sleepSteps - 5);
        EXPECT_FALSE(body.IsSleeping()) << "the sleep time counts from the wake";
        Step(10);
        EXPECT_TRUE(body.IsSleeping()) << "and it ends";
        DestroyObjectHighLevel(&body.GetGameObject());
    }
}

// A body whose world went first leaves the world's update lists all the same when it goes, so a
// world made again steps and smooths only the bodies that exist.
TEST_F(Rigidbody2DTest, ABodyOutlivingItsWorldLeavesTheUpdateLists)
{
    for (const bool destroy : {false, true})
    {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        Rigidbody2D& body = Make<Rigidbody2D>("Rigidbody2D", Vector3f(0, 5, 0));
        body.SetInterpolation(Rigidbody2D::kInterpolate);
        Step();
        const Physics2DBodyUpdates& updates = GetPhysicsManager2D()->GetBodyUpdates();
        ASSERT_EQ(0, updates.GetDepthListIndex(body));
        CleanupPhysicsManager2D();
        Derud::GameObject& go = body.GetGameObject();
        if (destroy)
            DestroyObjectHighLevel(&go);
        else
        {
            go.Deactivate();
            EXPECT_EQ(-1, updates.GetDepthListIndex(body));
        }
        InitializePhysicsManager2D();
        Step(2);
        GetPhysicsManager2D()->DynamicUpdate();
        if (!destroy)
        {
            go.Activate();
            EXPECT_EQ(0, updates.GetDepthListIndex(body)) << "listed again with its new body";
            DestroyObjectHighLevel(&go);
        }
    }
}
