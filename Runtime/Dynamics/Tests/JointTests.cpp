// The joint components: the frames they give the SDK joint, the clamps of their records, the
// hinge's two forms, the stored forms and their older versions, and breaking.

#include "Runtime/Dynamics/Tests/BodyTestSupport.h"

#include "External/PhysicsSDK/D6Joint.h"
#include "External/PhysicsSDK/DistanceJoint.h"
#include "External/PhysicsSDK/RevoluteJoint.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using PhysicsSDK::JointActorIndex::eACTOR0;
using PhysicsSDK::JointActorIndex::eACTOR1;

constexpr float kFltMax = 3.40282347e38f;
constexpr float kCeiling = 3.40282326e38f;
constexpr float kDegToRad = 3.14159265f / 180.0f;

class JointTest : public BodyTest
{
protected:
    template<class J>
    static J& AddJoint(const char* name, const char* className, const char* extra = nullptr)
    {
        Derud::GameObject& go = CreateGameObject(name, "Transform", "Rigidbody", "SphereCollider", className, extra, nullptr);
        return *go.QueryComponent<J>();
    }
    static Vector3f Rotate(const PhysicsSDK::Quat& q, const Vector3f& v) { return FromPx(q.rotate(ToPx(v))); }
    static PhysicsSDK::D6Joint& D6(const Derud::Joint& joint) { return *static_cast<PhysicsSDK::D6Joint*>(joint.GetSDKJoint()); }
};

TEST_F(JointTest, FramesComeFromTheAxisAndTheScaledAnchor)
{
    Derud::HingeJoint& hinge = AddJoint<Derud::HingeJoint>("Hinge", "HingeJoint");
    ASSERT_NE(hinge.GetSDKJoint(), nullptr);
    // A zero axis gives x, with the perpendicular OrthoNormalize picks: the identity frame.
    hinge.SetAxis(Vector3f(0, 0, 0));
    const PhysicsSDK::Transform f0 = hinge.GetSDKJoint()->getLocalPose(eACTOR0);
    EXPECT_NEAR(Rotate(f0.q, Vector3f(1, 0, 0)).x, 1.0f, 1e-6f);
    EXPECT_NEAR(Rotate(f0.q, Vector3f(0, 1, 0)).y, 1.0f, 1e-6f);
    EXPECT_EQ(hinge.GetAxis(), Vector3f(0, 0, 0)) << "the stored axis stays";

    // An anchor one unit up under a scale of 2 lies two units above the body origin.
    TransformOf(hinge.GetGameObject()).SetLocalScale(Vector3f(2, 2, 2));
    hinge.SetAxis(Vector3f(0, 0, 1));
    hinge.SetAnchor(Vector3f(0, 1, 0));
    const PhysicsSDK::Transform scaled = hinge.GetSDKJoint()->getLocalPose(eACTOR0);
    EXPECT_NEAR(scaled.p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(Rotate(scaled.q, Vector3f(1, 0, 0)).z, 1.0f, 1e-5f) << "the frame's x is the axis, scale aside";
    // Auto-configure: without a connected body the connected anchor is the anchor's world point.
    EXPECT_EQ(hinge.GetConnectedAnchor(), Vector3f(0, 2, 0));
    EXPECT_NEAR(hinge.GetSDKJoint()->getLocalPose(eACTOR1).p.y, 2.0f, 1e-5f);
}

TEST_F(JointTest, ThresholdsReachTheLayerAsFiniteValuesAndSelfConnectionIsRefused)
{
    Derud::FixedJoint& fixed = AddJoint<Derud::FixedJoint>("Fixed", "FixedJoint");
    float force = 0, torque = 0;
    fixed.GetSDKJoint()->getBreakForce(force, torque);
    EXPECT_EQ(force, kFltMax);
    EXPECT_EQ(torque, kFltMax);
    fixed.SetBreakTorque(-5);
    fixed.GetSDKJoint()->getBreakForce(force, torque);
    EXPECT_EQ(torque, -5.0f) << "a finite value passes as it is";
    EXPECT_EQ(fixed.GetSDKJoint()->userData, &fixed);

    Rigidbody& other = FreeBody("Other", Vector3f(0, 2, 0));
    fixed.SetConnectedBody(&other);
    ScopedLogCapture log;
    fixed.SetConnectedBody(&BodyOf(fixed.GetGameObject()));
    EXPECT_EQ(log.Count("It is illegal for a joint to connect a rigid body to itself."), 1u);
    EXPECT_EQ(fixed.GetConnectedRigidbody(), &other) << "the old reference stays";
    PhysicsSDK::RigidActor *a0, *a1;
    fixed.GetSDKJoint()->getActors(a0, a1);
    EXPECT_EQ(a0, BodyOf(fixed.GetGameObject()).GetActor());
    EXPECT_EQ(a1, other.GetActor());
}

TEST_F(JointTest, HingeLimitsAreCutToTheRangeTheLayerTakesOnlyOnTheWay)
{
    Derud::HingeJoint& hinge = AddJoint<Derud::HingeJoint>("Hinge", "HingeJoint");
    JointLimits limits;
    limits.min = 200;
    limits.max = -200;
    hinge.SetLimits(limits);
    hinge.SetUseLimits(true);
    EXPECT_EQ(hinge.GetLimits().min, -200.0f) << "stored exchanged, not cut";
    EXPECT_EQ(hinge.GetLimits().max, 200.0f);
    auto& revolute = *static_cast<PhysicsSDK::RevoluteJoint*>(hinge.GetSDKJoint());
    EXPECT_NEAR(revolute.getLimit().lower, -177 * kDegToRad, 1e-5f);
    EXPECT_NEAR(revolute.getLimit().upper, 177 * kDegToRad, 1e-5f);
    EXPECT_TRUE(revolute.getRevoluteJointFlags() & PhysicsSDK::RevoluteJointFlag::eLIMIT_ENABLED);

    JointMotor motor;
    motor.targetVelocity = 90;
    motor.force = -3;
    hinge.SetMotor(motor);
    EXPECT_EQ(hinge.GetMotor().force, 0.0f);
    EXPECT_NEAR(revolute.getDriveVelocity(), -3.14159265f / 2, 1e-6f);
    JointSpring spring;
    spring.targetPosition = 200;
    hinge.SetSpring(spring);
    EXPECT_EQ(hinge.GetSpring().targetPosition, 180.0f);
}

TEST_F(JointTest, TheUseSwitchesChangeFormAndTheReplacementKeepsTheBaseSettings)
{
    Derud::HingeJoint& hinge = AddJoint<Derud::HingeJoint>("Hinge", "HingeJoint");
    hinge.SetBreakForce(50);
    hinge.SetEnableCollision(true);
    struct Row
    {
        bool motor, spring, d6;
    } rows[] = {
        {false, true, true},    // spring alone: the D6 form with its drive
        {true, true, false},    // motor and spring: revolute, the spring has no effect
        {false, true, true},    // motor off again: back to D6
        {false, false, true},   // spring off too: stays D6 with a zero drive
    };
    for (const Row& row : rows)
    {
        hinge.SetUseMotor(row.motor);
        hinge.SetUseSpring(row.spring);
        ASSERT_NE(hinge.GetSDKJoint(), nullptr);
        EXPECT_EQ(hinge.IsD6Form(), row.d6) << row.motor << row.spring;
        // The replacement was finalized: its break reports to this component, thresholds hold.
        EXPECT_EQ(hinge.GetSDKJoint()->userData, &hinge);
        float force = 0, torque = 0;
        hinge.GetSDKJoint()->getBreakForce(force, torque);
        EXPECT_EQ(force, 50.0f);
        EXPECT_TRUE(hinge.GetSDKJoint()->getConstraintFlags() & PhysicsSDK::ConstraintFlag::eCOLLISION_ENABLED);
    }
    EXPECT_EQ(D6(hinge).getDrive(PhysicsSDK::D6Drive::eTWIST).stiffness, 0.0f);
    hinge.Create();
    EXPECT_FALSE(hinge.IsD6Form()) << "the next creation turns it back into a revolute joint";
}

TEST_F(JointTest, ChangingTheHingesFormLeavesBothBodiesWhereTheSimulationHasThem)
{
    Derud::HingeJoint& hinge = AddJoint<Derud::HingeJoint>("Hinge", "HingeJoint");
    Rigidbody& other = FreeBody("Other", Vector3f(0, 2, 0));
    hinge.SetConnectedBody(&other);
    // Ahead of their transforms, as interpolated bodies are after a step.
    const PhysicsSDK::Transform ownPose(PhysicsSDK::Vec3(0.5f, -1, 0), PhysicsSDK::Quat(0, 0, 0.38268343f, 0.92387953f));
    const PhysicsSDK::Transform otherPose(PhysicsSDK::Vec3(0.5f, 1, 0.25f), PhysicsSDK::Quat(0, 0, 0, 1));
    BodyOf(hinge.GetGameObject()).GetActor()->setGlobalPose(ownPose);
    other.GetActor()->setGlobalPose(otherPose);
    const struct
    {
        bool motor, spring;
    } rows[] = {{false, true}, {true, true}, {false, true}, {false, false}, {true, false}};
    for (const auto& row : rows)
    {
        hinge.SetUseMotor(row.motor);
        hinge.SetUseSpring(row.spring);
        for (const auto& [actor, pose] : {std::make_pair(BodyOf(hinge.GetGameObject()).GetActor(), ownPose),
                                          std::make_pair(other.GetActor(), otherPose)})
        {
            const PhysicsSDK::Transform now = actor->getGlobalPose();
            EXPECT_EQ(Vector3f(now.p.x, now.p.y, now.p.z), Vector3f(pose.p.x, pose.p.y, pose.p.z)) << row.motor << row.spring;
            EXPECT_NEAR(now.q.z, pose.q.z, 1e-6f) << row.motor << row.spring;
        }
    }
    EXPECT_EQ(TransformOf(other.GetGameObject()).GetPosition(), Vector3f(0, 2, 0)) << "the transforms were not touched";
}

TEST_F(JointTest, TheHingeAngleReadsTheTurnAboutItsAxis)
{
    Derud::HingeJoint& hinge = AddJoint<Derud::HingeJoint>("Hinge", "HingeJoint");
    Rigidbody& body = BodyOf(hinge.GetGameObject());
    body.SetUseGravity(false);
    EXPECT_EQ(hinge.GetAngle(), 0.0f);
    struct Case
    {
        float turn, angle;
    } cases[] = {{0, 0}, {90, 90}, {270, -90}};
    for (const Case& c : cases)
    {
        const float h = c.turn * kDegToRad * 0.5f;
        body.SetRotation(Quaternionf(std::sin(h), 0, 0, std::cos(h)));
        EXPECT_NEAR(hinge.GetAngle(), c.angle, 1e-3f) << c.turn;
    }
}

TEST_F(JointTest, AMotorTurnsTheHingeAndTheSpringFormHoldsItsTarget)
{
    Derud::HingeJoint& hinge = AddJoint<Derud::HingeJoint>("Door", "HingeJoint");
    BodyOf(hinge.GetGameObject()).SetUseGravity(false);
    JointMotor motor;
    motor.targetVelocity = 90;
    motor.force = 100;
    hinge.SetMotor(motor);
    hinge.SetUseMotor(true);
    Step(30);
    EXPECT_NEAR(hinge.GetVelocity(), 90.0f, 3.0f);
    EXPECT_GT(hinge.GetAngle(), 20.0f);

    hinge.SetUseMotor(false);
    JointSpring spring;
    spring.spring = 50;
    spring.damper = 5;
    spring.targetPosition = -30;
    hinge.SetSpring(spring);
    hinge.SetUseSpring(true);
    Step(400);
    EXPECT_NEAR(hinge.GetAngle(), -30.0f, 3.0f);
}

// A free-spinning motor only pushes: it speeds a slower hinge up to its 90°/s (also one turning
// backwards) and lets one already turning faster that way run on; without free spin it holds the
// hinge at 90°/s from either side.
TEST_F(JointTest, AFreeSpinningMotorSpeedsTheHingeUpAndNeverBrakesAFasterOne)
{
    struct Case
    {
        int freeSpin;
        float startDegreesPerSecond, expected;
    };
    const Case cases[] = {{0, 360, 90}, {0, 0, 90}, {1, 360, 360}, {1, 0, 90}, {1, -180, 90}, {1, 60, 90}};
    for (const Case& c : cases)
    {
        FreshScene();
        Derud::HingeJoint& hinge = AddJoint<Derud::HingeJoint>("Wheel", "HingeJoint");
        Rigidbody& body = BodyOf(hinge.GetGameObject());
        body.SetUseGravity(false);
        body.SetAngularDrag(0);
        hinge.SetMotor(JointMotor{90, 100, c.freeSpin});
        hinge.SetUseMotor(true);
        body.SetAngularVelocity(Vector3f(c.startDegreesPerSecond * kDegToRad, 0, 0));
        Step(30);
        EXPECT_NEAR(hinge.GetVelocity(), c.expected, 3.0f)
            << "free spin " << c.freeSpin << ", starting at " << c.startDegreesPerSecond << "°/s";
        DestroyObjectHighLevel(&hinge.GetGameObject());
    }
}

// Projection pulls a joint the solver left apart back to its tolerance after the step: a body
// torn 2 m from its socket comes back to the projection distance (0.1 m by default); without
// projection the solver alone leaves most of the gap.
TEST_F(JointTest, CharacterJointProjectionCutsTheSeparationToTheProjectionDistance)
{
    struct Case
    {
        bool enable;
        float distance;
        float atLeast, atMost;
    };
    const Case cases[] = {{false, 0.1f, 0.5f, 2.0f}, {true, 0.1f, 0.0f, 0.1f + 1e-4f}, {true, 0.5f, 0.3f, 0.5f + 1e-4f}};
    for (const Case& c : cases)
    {
        FreshScene();
        Derud::CharacterJoint& joint = AddJoint<Derud::CharacterJoint>("Limb", "CharacterJoint");
        Rigidbody& body = BodyOf(joint.GetGameObject());
        body.SetUseGravity(false);
        EXPECT_FLOAT_EQ(0.1f, joint.GetProjectionDistance());
        joint.SetEnableProjection(c.enable);
        joint.SetProjectionDistance(c.distance);
        Step(1);
        body.SetPosition(Vector3f(2, 0, 0));
        Step(1);
        const float gap = Magnitude(body.GetPosition());
        EXPECT_GE(gap, c.atLeast) << "projection " << c.enable << ", distance " << c.distance;
        EXPECT_LE(gap, c.atMost) << "projection " << c.enable << ", distance " << c.distance;
        DestroyObjectHighLevel(&joint.GetGameObject());
    }
}

// With every angular axis locked, projection also cuts the turn between the frames to the
// projection angle; projection mode 2 is no projection.
TEST_F(JointTest, ConfigurableJointProjectionCutsTheTurnToTheProjectionAngle)
{
    struct Case
    {
        int mode;
        float angle;
        float atLeast, atMost;
    };
    const Case cases[] = {{0, 10, 20, 60}, {2, 10, 20, 60}, {1, 10, 0, 10.01f}, {1, 180, 20, 60}};
    for (const Case& c : cases)
    {
        FreshScene();
        Derud::ConfigurableJoint& joint = AddJoint<Derud::ConfigurableJoint>("Block", "ConfigurableJoint");
        Rigidbody& body = BodyOf(joint.GetGameObject());
        body.SetUseGravity(false);
        joint.SetXMotion(0);
        joint.SetYMotion(0);
        joint.SetZMotion(0);
        joint.SetAngularXMotion(0);
        joint.SetAngularYMotion(0);
        joint.SetAngularZMotion(0);
        joint.SetProjectionMode(c.mode);
        joint.SetProjectionAngle(c.angle);
        Step(1);
        body.SetRotation(AxisAngleToQuaternion(Vector3f(0, 0.6f, 0.8f), 60 * kDegToRad));
        Step(1);
        const Quaternionf q = body.GetRotation();
        const float turn = 2 * std::atan2(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), std::fabs(q.w)) / kDegToRad;
        EXPECT_GE(turn, c.atLeast) << "mode " << c.mode << ", angle " << c.angle;
        EXPECT_LE(turn, c.atMost) << "mode " << c.mode << ", angle " << c.angle;
        DestroyObjectHighLevel(&joint.GetGameObject());
    }
}

// A linear limit bounds the distance over the limited axes, not each axis on its own: a body put
// at (0.8, 0.8, 0) is 1.13 m out, past a 1 m limit over x and y (or all three) though inside it
// on each axis, and is never farther out again; within the limit it stays where it is.
TEST_F(JointTest, ALimitedLinearAxisHoldsTheDistanceOverTheLimitedAxesAsOne)
{
    struct Case
    {
        const char* what;
        int x, y, z;   // motions: 0 locked, 1 limited, 2 free
        Vector3f put;
        bool pulledBack;   // put past the limit: never beyond it once back
        float expected;    // else the distance it keeps
    };
    const Case cases[] = {
        {"a sphere over three axes", 1, 1, 1, {0.8f, 0.8f, 0}, true, 0},
        {"a sphere, off every axis", 1, 1, 1, {0.6f, 0.6f, 0.6f}, true, 0},
        {"a circle over two axes", 1, 1, 0, {0.8f, 0.8f, 0}, true, 0},
        {"inside the sphere", 1, 1, 1, {0.5f, 0.5f, 0}, false, 0.7071068f},
        {"one axis, inside its segment", 1, 2, 0, {0.8f, 0, 0}, false, 0.8f},
        {"a limited axis beside a free one", 1, 2, 0, {0.8f, 3, 0}, false, 3.1048349f},
    };
    for (const Case& c : cases)
    {
        FreshScene();
        Derud::ConfigurableJoint& joint = AddJoint<Derud::ConfigurableJoint>("Bob", "ConfigurableJoint");
        Rigidbody& body = BodyOf(joint.GetGameObject());
        body.SetUseGravity(false);
        body.SetDrag(0);
        joint.SetXMotion(c.x);
        joint.SetYMotion(c.y);
        joint.SetZMotion(c.z);
        SoftJointLimit limit;
        limit.limit = 1;
        joint.SetLinearLimit(limit);
        Step(1);
        body.SetPosition(c.put);
        // The limit takes the body back within a few steps; what the push back gave it then
        // carries it inwards, so past that the limit is never exceeded.
        Step(10);
        float farthest = 0;
        for (int i = 0; i < 60; ++i)
        {
            Step(1);
            farthest = std::max(farthest, Magnitude(body.GetPosition()));
        }
        if (c.pulledBack)
            EXPECT_LE(farthest, 1.02f) << c.what;
        else
            EXPECT_NEAR(c.expected, farthest, 0.02f) << c.what << ": left where it was put";
        DestroyObjectHighLevel(&joint.GetGameObject());
    }
}

// The linear limit's bounciness sends a body arriving at it back at that share of its speed.
TEST_F(JointTest, ABouncyLinearLimitSendsTheBodyBack)
{
    for (float bounciness : {0.0f, 0.5f, 1.0f})
    {
        FreshScene();
        Derud::ConfigurableJoint& joint = AddJoint<Derud::ConfigurableJoint>("Bob", "ConfigurableJoint");
        Rigidbody& body = BodyOf(joint.GetGameObject());
        body.SetUseGravity(false);
        body.SetDrag(0);
        joint.SetXMotion(1);
        joint.SetYMotion(0);
        joint.SetZMotion(0);
        SoftJointLimit limit;
        limit.limit = 1;
        limit.bounciness = bounciness;
        joint.SetLinearLimit(limit);
        Step(1);
        body.SetVelocity(Vector3f(2, 0, 0));
        Step(40);   // 0.8 s: at the edge after 0.5 s
        EXPECT_NEAR(-2 * bounciness, body.GetVelocity().x, 0.2f) << "bounciness " << bounciness;
        EXPECT_LE(body.GetPosition().x, 1.02f) << "bounciness " << bounciness;
        DestroyObjectHighLevel(&joint.GetGameObject());
    }
}

// The slerp drive turns the body towards its target along the shortest path, about the one axis
// of the turn, and comes to the same rest as twist and swing drives of the same values; as a
// damper it spins the body as they do.
TEST_F(JointTest, TheSlerpDriveTurnsAlongTheShortestPathAsOneDrive)
{
    const Vector3f axis(0, 0.6f, 0.8f);
    auto make = [&](int mode, const JointDrive& drive, const Quaternionf& target, const Vector3f& spin) -> Rigidbody& {
        FreshScene();
        Derud::ConfigurableJoint& joint = AddJoint<Derud::ConfigurableJoint>("Head", "ConfigurableJoint");
        Rigidbody& body = BodyOf(joint.GetGameObject());
        body.SetUseGravity(false);
        body.SetAngularDrag(0);
        joint.SetXMotion(0);
        joint.SetYMotion(0);
        joint.SetZMotion(0);
        joint.SetRotationDriveMode(mode);
        if (mode == 0)
        {
            joint.SetAngularXDrive(drive);
            joint.SetAngularYZDrive(drive);
        }
        else
            joint.SetSlerpDrive(drive);
        joint.SetTargetRotation(target);
        joint.SetTargetAngularVelocity(spin);
        return body;
    };
    auto angleBetween = [](const Quaternionf& a, const Quaternionf& b) {
        const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2 * std::acos(std::min(1.0f, d)) / kDegToRad;
    };
    const JointDrive spring{20, 3, kFltMax};
    // A turn about one axis, which the separate drives take exactly too: both come to the same
    // rest, 40° from where they started.
    for (const Vector3f& about : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)})
    {
        const Quaternionf single = AxisAngleToQuaternion(about, 40 * kDegToRad);
        Rigidbody& separate = make(0, spring, single, Vector3f(0, 0, 0));
        Step(400);
        const Quaternionf restSeparate = separate.GetRotation();
        Rigidbody& near = make(1, spring, single, Vector3f(0, 0, 0));
        Step(400);
        EXPECT_LT(angleBetween(restSeparate, near.GetRotation()), 1.0f) << "about " << about.x << about.y << about.z;
        EXPECT_NEAR(40.0f, angleBetween(Quaternionf(0, 0, 0, 1), near.GetRotation()), 1.0f);
    }

    // A large one, all the way about the target's one axis.
    Rigidbody& slerp = make(1, spring, AxisAngleToQuaternion(axis, 120 * kDegToRad), Vector3f(0, 0, 0));
    float worstOffAxis = 0;
    for (int i = 0; i < 400; ++i)
    {
        Step(1);
        const Quaternionf q = slerp.GetRotation();
        const float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
        if (2 * std::atan2(s, std::fabs(q.w)) > 5 * kDegToRad)
        {
            const float along = std::fabs(q.x * axis.x + q.y * axis.y + q.z * axis.z) / s;
            worstOffAxis = std::max(worstOffAxis, std::acos(std::min(1.0f, along)) / kDegToRad);
        }
    }
    EXPECT_LT(worstOffAxis, 1.0f) << "the body turns about the target's one axis all the way";
    EXPECT_NEAR(120.0f, angleBetween(Quaternionf(0, 0, 0, 1), slerp.GetRotation()), 1.0f);

    const JointDrive damper{0, 5, kFltMax};
    const Vector3f spin(0, 0, 1);
    Rigidbody& spunSeparate = make(0, damper, Quaternionf(0, 0, 0, 1), spin);
    Step(100);
    const Vector3f separateSpin = spunSeparate.GetAngularVelocity();
    Rigidbody& spunSlerp = make(1, damper, Quaternionf(0, 0, 0, 1), spin);
    Step(100);
    const Vector3f slerpSpin = spunSlerp.GetAngularVelocity();
    EXPECT_GT(Magnitude(slerpSpin), 0.9f) << "the damper spins it";
    EXPECT_LT(Magnitude(slerpSpin - separateSpin), 0.05f) << "the same way as the separate drives";
}

TEST_F(JointTest, CharacterLimitsPassTheirRules)
{
    Derud::CharacterJoint& joint = AddJoint<Derud::CharacterJoint>("Ragdoll", "CharacterJoint");
    struct Case
    {
        float given, stored;
    } swings[] = {{0, 0}, {1, 3}, {-10, 3}, {200, 177}, {40, 40}};
    for (const Case& c : swings)
    {
        joint.SetSwing1Limit(SoftJointLimit{c.given, 1.5f, -1});
        EXPECT_EQ(joint.GetSwing1Limit().limit, c.stored) << c.given;
        EXPECT_EQ(joint.GetSwing1Limit().bounciness, 1.0f);
        EXPECT_EQ(joint.GetSwing1Limit().contactDistance, 0.0f);
        const bool locked = D6(joint).getMotion(PhysicsSDK::D6Axis::eSWING1) == PhysicsSDK::D6Motion::eLOCKED;
        EXPECT_EQ(locked, c.stored == 0) << c.given;
        EXPECT_NEAR(D6(joint).getSwingLimit().yAngle, c.stored == 0 ? 1.5707964f : c.stored * kDegToRad, 1e-5f);
        EXPECT_EQ(D6(joint).getSwingLimit().contactDistance, 1e-5f) << "bounciness above 0";
    }
    joint.SetHighTwistLimit(SoftJointLimit{10, 0, 0});
    joint.SetLowTwistLimit(SoftJointLimit{30, 0, 0});
    EXPECT_EQ(joint.GetLowTwistLimit().limit, 10.0f) << "the smaller of the two";
    EXPECT_EQ(D6(joint).getMotion(PhysicsSDK::D6Axis::eTWIST), PhysicsSDK::D6Motion::eLOCKED) << "equal limits lock";
    joint.SetHighTwistLimit(SoftJointLimit{400, 0, 0});
    EXPECT_EQ(joint.GetHighTwistLimit().limit, 177.0f);

    // Made again with both limits beyond a quarter turn, the new joint takes both as they are.
    joint.SetHighTwistLimit(SoftJointLimit{150, 0, 0});
    joint.SetLowTwistLimit(SoftJointLimit{100, 0, 0});
    joint.Cleanup();
    joint.Create();
    EXPECT_NEAR(D6(joint).getTwistLimit().lower, 100 * kDegToRad, 1e-5f);
    EXPECT_NEAR(D6(joint).getTwistLimit().upper, 150 * kDegToRad, 1e-5f);
}

TEST_F(JointTest, ConfigurableRecordsPassTheirRules)
{
    Derud::ConfigurableJoint& joint = AddJoint<Derud::ConfigurableJoint>("Config", "ConfigurableJoint");
    joint.SetXMotion(1);
    struct Case
    {
        float given, stored;
    } linear[] = {{0.0005f, 0.001f}, {-1, 0.001f}, {0, 0}, {2, 2}};
    for (const Case& c : linear)
    {
        joint.SetLinearLimit(SoftJointLimit{c.given, 0, 0});
        EXPECT_EQ(joint.GetLinearLimit().limit, c.stored) << c.given;
        const bool locked = D6(joint).getMotion(PhysicsSDK::D6Axis::eX) == PhysicsSDK::D6Motion::eLOCKED;
        EXPECT_EQ(locked, c.stored == 0) << "a zero limit locks the limited axes";
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    joint.SetTargetRotation(Quaternionf(nan, 0, 0, 1));
    EXPECT_EQ(joint.GetTargetRotation(), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(D6(joint).getDrivePosition().q, PhysicsSDK::Quat(0, 0, 0, 1));
    joint.SetTargetPosition(Vector3f(std::numeric_limits<float>::infinity(), 1, 2));
    EXPECT_EQ(joint.GetTargetPosition().x, kCeiling);

    JointDrive drive;
    joint.SetXDrive(drive);
    EXPECT_EQ(joint.GetXDrive().maximumForce, kCeiling) << "a new drive's FLT_MAX becomes the ceiling";
    joint.SetProjectionMode(2);
    EXPECT_FALSE(D6(joint).getConstraintFlags() & PhysicsSDK::ConstraintFlag::ePROJECTION);
    joint.SetProjectionMode(1);
    EXPECT_TRUE(D6(joint).getConstraintFlags() & PhysicsSDK::ConstraintFlag::ePROJECTION);
}

TEST_F(JointTest, SwappedBodiesKeepEachFrameOnItsOwnActorThroughLaterSetters)
{
    Derud::ConfigurableJoint& joint = AddJoint<Derud::ConfigurableJoint>("Config", "ConfigurableJoint");
    Rigidbody& other = FreeBody("Other", Vector3f(0, 3, 0));
    joint.SetConnectedBody(&other);
    joint.SetAnchor(Vector3f(0, 1, 0));
    joint.SetSwapBodies(true);
    PhysicsSDK::RigidActor *a0, *a1;
    joint.GetSDKJoint()->getActors(a0, a1);
    EXPECT_EQ(a0, other.GetActor());
    EXPECT_EQ(a1, BodyOf(joint.GetGameObject()).GetActor());
    // The own anchor (0, 1, 0) belongs to the own body on side 1, the connected one, auto
    // configured to the same world point, is 2 below the other body on side 0.
    for (int round = 0; round < 3; ++round)
    {
        if (round == 1)
            joint.SetConfiguredInWorldSpace(true);
        if (round == 2)
            joint.SetAnchor(Vector3f(0, 1, 0));
        EXPECT_NEAR(joint.GetSDKJoint()->getLocalPose(eACTOR1).p.y, 1.0f, 1e-5f) << round;
        EXPECT_NEAR(joint.GetSDKJoint()->getLocalPose(eACTOR0).p.y, -2.0f, 1e-5f) << round;
    }
}

TEST_F(JointTest, TheSpringBandReachesTheLayerInOrder)
{
    Derud::SpringJoint& spring = AddJoint<Derud::SpringJoint>("Spring", "SpringJoint");
    auto& distance = *static_cast<PhysicsSDK::DistanceJoint*>(spring.GetSDKJoint());
    EXPECT_EQ(distance.getStiffness(), 10.0f);
    EXPECT_FLOAT_EQ(distance.getTolerance(), 0.025f);
    EXPECT_EQ(distance.getDistanceJointFlags(), 0xE);
    // Whatever the band held before, each end goes to its place.
    spring.SetMaxDistance(3);
    spring.SetMinDistance(1);
    spring.SetMaxDistance(2);
    EXPECT_EQ(distance.getMinDistance(), 1.0f);
    EXPECT_EQ(distance.getMaxDistance(), 2.0f);
    spring.SetMinDistance(5);
    EXPECT_EQ(spring.GetMinDistance(), 5.0f) << "no order enforced in storage";
    EXPECT_EQ(distance.getMinDistance(), 5.0f);
    EXPECT_EQ(distance.getMaxDistance(), 2.0f);
    spring.SetTolerance(0);
    EXPECT_EQ(spring.GetTolerance(), 1e-20f);
    spring.SetSpring(-1);
    EXPECT_EQ(spring.GetSpring(), 0.0f);
}

TEST_F(JointTest, ABreakingJointSendsItsForceAndIsDestroyed)
{
    Derud::FixedJoint& fixed = AddJoint<Derud::FixedJoint>("Held", "FixedJoint", "ReportRecorder");
    const int id = fixed.GetInstanceID();
    fixed.SetBreakForce(5);   // a unit of mass hangs with about 9.81
    Step(2);
    ASSERT_EQ(ReportRecorder::Journal().size(), 1u);
    EXPECT_EQ(ReportRecorder::Journal()[0].message, "OnJointBreak");
    EXPECT_NEAR(ReportRecorder::Journal()[0].force, 9.81f, 0.5f);
    EXPECT_EQ(PPtr<Derud::Joint>(id).Resolve(), nullptr) << "destroyed after the message";

    // A joint whose game object is inactive by the time the break is processed goes silently.
    Derud::FixedJoint& quiet = AddJoint<Derud::FixedJoint>("Quiet", "FixedJoint", "ReportRecorder");
    const int quietId = quiet.GetInstanceID();
    PhysicsSDK::ConstraintInfo info{quiet.GetSDKJoint()->getConstraint(), quiet.GetSDKJoint(), PhysicsSDK::kJointConstraintType};
    m_Manager->GetReports().onConstraintBreak(&info, 1);
    quiet.GetGameObject().Deactivate();
    m_Manager->GetReports().ProcessRecordedReports();
    EXPECT_EQ(ReportRecorder::Journal().size(), 1u);
    EXPECT_EQ(PPtr<Derud::Joint>(quietId).Resolve(), nullptr);
}

// The stored form of version 1 of the character joint: limits with their own springs.
struct OldCharacterJoint
{
    Vector3f m_SwingAxis = Vector3f(0, 0, 1);
    SoftJointLimit_Derud4 m_LowTwistLimit{-30, 0.5f, 5, 1};
    SoftJointLimit_Derud4 m_HighTwistLimit{60, 0, 8, 0.5f};
    SoftJointLimit_Derud4 m_Swing1Limit{20, 0, 0, 0};
    SoftJointLimit_Derud4 m_Swing2Limit{25, 0, 2, 3};
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_SwingAxis, "m_SwingAxis");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
};

// Hinge limits from before a single bounciness.
struct OldLimits
{
    float min = -10, max = 10, minBounce = 0.3f, maxBounce = 0.5f;
    static const char* GetTypeString() { return "JointLimits"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(minBounce, "minBounce");
        transfer.Transfer(maxBounce, "maxBounce");
    }
};

struct OldHingeJoint
{
    OldLimits m_Limits;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Limits, "m_Limits");
    }
};

TEST_F(JointTest, OlderStoredFormsConvert)
{
    OldCharacterJoint old;
    const sertest::Stored stored = sertest::Store(old, "CharacterJoint");
    Derud::CharacterJoint& joint = AddJoint<Derud::CharacterJoint>("Old", "CharacterJoint");
    sertest::ReadSafe(stored.tree, stored.bytes, joint, "CharacterJoint");
    EXPECT_EQ(joint.GetSwingAxis(), Vector3f(0, 0, 1));
    EXPECT_EQ(joint.GetTwistLimitSpring().spring, 8.0f) << "the larger of 5 and 8";
    EXPECT_EQ(joint.GetTwistLimitSpring().damper, 1.0f);
    EXPECT_EQ(joint.GetLowTwistLimit().limit, -30.0f);
    EXPECT_EQ(joint.GetLowTwistLimit().bounciness, 0.5f);
    EXPECT_EQ(joint.GetSwingLimitSpring().spring, 2.0f);
    EXPECT_EQ(joint.GetSwingLimitSpring().damper, 3.0f);
    EXPECT_EQ(joint.GetSwing2Limit().limit, 25.0f);

    OldHingeJoint oldHinge;
    const sertest::Stored hingeData = sertest::Store(oldHinge, "HingeJoint");
    Derud::HingeJoint& hinge = AddJoint<Derud::HingeJoint>("OldHinge", "HingeJoint");
    sertest::ReadSafe(hingeData.tree, hingeData.bytes, hinge, "HingeJoint");
    EXPECT_EQ(hinge.GetLimits().bounciness, 0.5f);
    EXPECT_EQ(hinge.GetLimits().min, -10.0f);
}

// The player reads a file whose layout matches its own straight through, field after field: the
// hinge's limits must take as many bytes as were written, or the break thresholds behind them
// read the limits' last floats and the door breaks off at its first step.
TEST_F(JointTest, AHingeReadStraightThroughKeepsItsLimitsAndThresholds)
{
    Derud::HingeJoint& hinge = AddJoint<Derud::HingeJoint>("Door", "HingeJoint");
    hinge.SetLimits(JointLimits{0, 90, 0.25f, 0.5f, 0.01f});
    hinge.SetUseLimits(true);
    hinge.SetMotor(JointMotor{90, 50, 0});
    const sertest::Bytes bytes = sertest::WriteToBytes(hinge);
    const sertest::Stored stored = sertest::Store(hinge, "HingeJoint");
    EXPECT_EQ(stored.bytes, bytes);
    for (const bool withTree : {false, true})
    {
        SCOPED_TRACE(withTree ? "through the type tree" : "straight through");
        Derud::HingeJoint& copy = AddJoint<Derud::HingeJoint>("Copy", "HingeJoint");
        if (withTree)
            sertest::ReadSafe(stored.tree, stored.bytes, copy, "HingeJoint");
        else
            EXPECT_EQ(sertest::ReadFromBytes(bytes, copy), bytes.size()) << "the reader takes every written byte";
        EXPECT_EQ(copy.GetLimits().max, 90.0f);
        EXPECT_EQ(copy.GetLimits().bounciness, 0.25f);
        EXPECT_EQ(copy.GetLimits().contactDistance, 0.01f);
        EXPECT_EQ(copy.GetMotor().force, 50.0f);
        EXPECT_TRUE(std::isinf(copy.GetBreakForce()));
        EXPECT_TRUE(std::isinf(copy.GetBreakTorque()));
    }
}

TEST_F(JointTest, TheStoredFormsRoundTrip)
{
    Derud::ConfigurableJoint& joint = AddJoint<Derud::ConfigurableJoint>("Config", "ConfigurableJoint");
    joint.SetAngularYMotion(1);
    joint.SetAngularYLimit(SoftJointLimit{45, 0.25f, 2});
    joint.SetSlerpDrive(JointDrive{3, 4, 5});
    joint.SetTargetRotation(Quaternionf(0, 0.6f, 0, 0.8f));
    joint.SetBreakForce(12);
    joint.SetSwapBodies(true);
    const sertest::Stored stored = sertest::Store(joint, "ConfigurableJoint");
    Derud::ConfigurableJoint& copy = AddJoint<Derud::ConfigurableJoint>("Copy", "ConfigurableJoint");
    sertest::ReadSafe(stored.tree, stored.bytes, copy, "ConfigurableJoint");
    EXPECT_EQ(copy.GetAngularYMotion(), 1);
    EXPECT_EQ(copy.GetAngularYLimit().limit, 45.0f);
    EXPECT_EQ(copy.GetAngularYLimit().contactDistance, 2.0f);
    EXPECT_EQ(copy.GetSlerpDrive().positionDamper, 4.0f);
    EXPECT_EQ(copy.GetTargetRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
    EXPECT_EQ(copy.GetBreakForce(), 12.0f);
    EXPECT_TRUE(copy.GetSwapBodies());
}
}
