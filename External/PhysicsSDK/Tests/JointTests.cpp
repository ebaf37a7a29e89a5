// Joints over Bullet: what each kind holds, drives and breaks, watched through the bodies it
// moves under gravity.

#include "External/PhysicsSDK/Tests/PhysicsTestSupport.h"

#include <cmath>

namespace PhysicsSDKTest {
namespace {

// The joint frame whose x axis is the world z axis: hinges turning in the x-y plane.
const Quat kXToZ = Quat::fromAxisAngle(Vec3(0, 1, 0), -1.5707964f);

// Fixture for the joint tests. SetUp adds a scene to the base fixture, ball() makes the bodies and
// keep() records each joint handed to it, so that TearDown can release them all. A test passes
// each joint it creates through keep() and does not release it itself.
class PhysicsSDKJoints : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        makeScene();
    }
    void TearDown() override
    {
        // Joints go first, while the base fixture they were created under is still up.
        for (Joint* j : joints)
            j->release();
        PhysicsFixture::TearDown();
    }
    template<class J>
    J& keep(J* joint)
    {
        EXPECT_NE(joint, nullptr);
        joints.push_back(joint);
        return *joint;
    }
    RigidDynamic& ball(const Vec3& position) { return addBody(SphereGeometry(0.25f), position); }
    // A ball at (1, 0, 0) hinged to the world at the origin about z.
    RevoluteJoint& pendulum(RigidDynamic& body)
    {
        // The body is actor 0 and the null actor 1 stands for the world. The anchors coincide at
        // the start: the ball's centre at x = 1 plus its local anchor at -1 gives 0. Both frames
        // carry kXToZ, so an unturned ball starts at hinge angle zero.
        return keep(RevoluteJointCreate(*physics, &body, Transform(Vec3(-1, 0, 0), kXToZ), nullptr,
                                        Transform(Vec3(0, 0, 0), kXToZ)));
    }
    std::vector<Joint*> joints;
};

TEST_F(PhysicsSDKJoints, AHingeKeepsItsAnchorAndTurnsOnlyAboutItsAxis)
{
    RigidDynamic& body = ball(Vec3(1, 0, 0));
    pendulum(body);
    float lowest = 0;
    for (int i = 0; i < 120; ++i)
    {
        step();
        const Vec3 p = body.getGlobalPose().p;
        // Checked after each step, because a joint that stretches in mid-swing could still end in
        // a good pose.
        EXPECT_NEAR(p.magnitude(), 1.0f, 0.02f) << "step " << i;
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        lowest = std::min(lowest, p.y);
    }
    // A ball on an arm of 1 passes the bottom at y = -1. The lowest point is kept over the run
    // since the ball may have swung up again by the last step.
    EXPECT_LT(lowest, -0.9f) << "swung down";
}

TEST_F(PhysicsSDKJoints, AHingeLimitStopsTheSwingAndAFreeOneDoesNot)
{
    RigidDynamic& body = ball(Vec3(1, 0, 0));
    RevoluteJoint& hinge = pendulum(body);
    // With the upper bound at 0.3 the ball rests at y = -sin 0.3 = -0.296. Stopped by the lower
    // bound it would hang at -sin 1 = -0.841, so the two bounds cannot be confused.
    hinge.setLimit(JointAngularLimitPair(-1.0f, 0.3f, 0.1f));
    hinge.setRevoluteJointFlag(RevoluteJointFlag::eLIMIT_ENABLED, true);
    step(120);
    // Falling turns the ball about -z; relative to it the world turns the other way, up to the
    // upper bound.
    EXPECT_NEAR(body.getGlobalPose().p.y, -std::sin(0.3f), 0.06f);
    // The bounds are swapped about while the ball rests at a hinge angle of 0.3, which lies inside
    // the new range, so it falls on to the new upper bound at y = -0.841.
    hinge.setLimit(JointAngularLimitPair(-0.3f, 1.0f, 0.1f));
    step(120);
    EXPECT_NEAR(body.getGlobalPose().p.y, -std::sin(1.0f), 0.06f);

    // The ball swings on from rest at -0.841 and cannot climb above that height, so the bound of
    // -0.6 holds at whatever phase the 60 steps end.
    hinge.setRevoluteJointFlag(RevoluteJointFlag::eLIMIT_ENABLED, false);
    step(60);
    EXPECT_LT(body.getGlobalPose().p.y, -0.6f);
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(PhysicsSDKJoints, TheDriveTurnsActorOneRelativeToActorZero)
{
    // No gravity, and both anchors at the ball's centre: any spin seen below comes from the drive.
    scene->setGravity(Vec3(0, 0, 0));
    RigidDynamic& body = ball(Vec3(0, 0, 0));
    RevoluteJoint& hinge = keep(RevoluteJointCreate(*physics, &body, Transform(Vec3(), kXToZ), nullptr, Transform(Vec3(), kXToZ)));
    hinge.setDriveVelocity(2.0f);
    hinge.setDriveForceLimit(1000.0f);
    hinge.setRevoluteJointFlag(RevoluteJointFlag::eDRIVE_ENABLED, true);
    step(30);
    // The world (actor 1) turns at +2 about z relative to the ball: the ball at -2.
    EXPECT_NEAR(body.getAngularVelocity().z, -2.0f, 0.05f);
    EXPECT_NEAR(body.getAngularVelocity().x, 0.0f, 1e-3f);

    // The ball is stopped as well, otherwise the spin it already had would carry on without any
    // drive.
    hinge.setDriveForceLimit(0.0f);
    body.setAngularVelocity(Vec3(0, 0, 0));
    step(10);
    EXPECT_NEAR(body.getAngularVelocity().z, 0.0f, 1e-3f) << "no force, no drive";
}

TEST_F(PhysicsSDKJoints, AFixedJointHoldsTheRelativePoseOfTwoBodies)
{
    RigidDynamic& top = ball(Vec3(0, 2, 0));
    RigidDynamic& below = ball(Vec3(0, 1, 0));
    // The upper ball is pinned to the world at its own height, so the lower one hangs from
    // something that does not fall.
    keep(FixedJointCreate(*physics, &top, Transform(Vec3(0, 0, 0)), nullptr, Transform(Vec3(0, 2, 0))));
    // Both anchors meet at (0.5, 1, 0): from the top (0 + 0.5, 2 - 1) and from below (0 + 0.5, 1 +
    // 0). Being off centre, the anchor gives the lower ball's weight a lever, so the joint has to
    // hold the turn as well as the position.
    keep(FixedJointCreate(*physics, &top, Transform(Vec3(0.5f, -1, 0)), &below, Transform(Vec3(0.5f, 0, 0))));
    step(60);
    EXPECT_NEAR(top.getGlobalPose().p.y, 2.0f, 0.02f);
    EXPECT_NEAR(below.getGlobalPose().p.y, 1.0f, 0.03f);
    EXPECT_NEAR(below.getGlobalPose().p.x, 0.0f, 0.03f);
}

TEST_F(PhysicsSDKJoints, TheDistanceBandHoldsBothEndsAndASpringStretches)
{
    RigidDynamic& body = ball(Vec3(0, -1, 0));
    DistanceJoint& rope = keep(DistanceJointCreate(*physics, &body, Transform(), nullptr, Transform()));
    // The ball starts at distance 1, inside the band from 0.5 to 2, and falls until the maximum
    // takes its weight.
    rope.setMinDistance(0.5f);
    rope.setMaxDistance(2.0f);
    rope.setTolerance(0.0f);
    rope.setDistanceJointFlags(DistanceJointFlag::eMAX_DISTANCE_ENABLED | DistanceJointFlag::eMIN_DISTANCE_ENABLED);
    step(120);
    EXPECT_NEAR(body.getGlobalPose().p.y, -2.0f, 0.03f) << "hangs at the maximum";
    EXPECT_NEAR(rope.getDistance(), 2.0f, 0.03f);

    // Thrown up past the origin, the minimum stops it short.
    scene->setGravity(Vec3(0, 0, 0));
    body.setGlobalPose(Transform(Vec3(0, -1, 0)));
    // From distance 1 at speed 5 the ball heads straight for the origin. The smallest distance is
    // tracked step by step, as the last step need not be the nearest.
    body.setLinearVelocity(Vec3(0, 5, 0));
    float nearest = 10;
    for (int i = 0; i < 30; ++i)
    {
        step();
        nearest = std::min(nearest, rope.getDistance());
    }
    EXPECT_GT(nearest, 0.45f);

    // A soft maximum: k x = m g at rest.
    scene->setGravity(Vec3(0, -9.81f, 0));
    body.setGlobalPose(Transform(Vec3(0, -2, 0)));
    body.setLinearVelocity(Vec3(0, 0, 0));
    // With a mass of 1 the stretch is x = 9.81 / 98.1 = 0.1, hence a rest distance of 2.1. The
    // ball starts at the unstretched 2, and the long run lets the damped oscillation die out.
    rope.setStiffness(98.1f);
    rope.setDamping(5.0f);
    rope.setDistanceJointFlag(DistanceJointFlag::eSPRING_ENABLED, true);
    step(600);
    EXPECT_NEAR(rope.getDistance(), 2.1f, 0.02f);
}

TEST_F(PhysicsSDKJoints, TheSwingConeIsAnEllipse)
{
    scene->setGravity(Vec3(0, 0, 0));
    struct Case
    {
        Vec3 spin;        // world angular velocity thrown at the ball
        float limit;      // the swing it must stop at
    } cases[] = {
        {Vec3(0, 3, 0), 0.3f},   // about the frame's y axis: the y angle
        {Vec3(0, 0, 3), 0.8f},   // about z: the z angle
    };
    for (const Case& c : cases)
    {
        // Turning about its own centre, so only the cone holds the swing.
        RigidDynamic& body = ball(Vec3(0, 0, 0));
        D6Joint& d6 = keep(D6JointCreate(*physics, &body, Transform(), nullptr, Transform()));
        // D6 axes start locked, so freeing just the two swings keeps the ball's centre and its
        // twist held.
        d6.setMotion(D6Axis::eSWING1, D6Motion::eLIMITED);
        d6.setMotion(D6Axis::eSWING2, D6Motion::eLIMITED);
        d6.setSwingLimit(JointLimitCone(0.3f, 0.8f, 0.05f));
        body.setAngularVelocity(c.spin);
        float widest = 0;
        for (int i = 0; i < 60; ++i)
        {
            step();
            const Vec3 x = body.getGlobalPose().q.rotate(Vec3(1, 0, 0));
            // The angle between the turned x axis and the world x axis is the whole swing. The
            // clamp matters because rounding can push the component just above 1, where acos gives
            // NaN.
            widest = std::max(widest, std::acos(std::clamp(x.x, -1.0f, 1.0f)));
        }
        EXPECT_NEAR(widest, c.limit, 0.05f) << c.spin.y << " " << c.spin.z;
        // The next case puts its ball at the same place, so this one has to be gone first.
        forget(body);
    }
}

TEST_F(PhysicsSDKJoints, ALockedD6HoldsAndAFreeAxisMoves)
{
    RigidDynamic& body = ball(Vec3(0, 0, 0));
    D6Joint& d6 = keep(D6JointCreate(*physics, &body, Transform(), nullptr, Transform()));
    step(30);
    EXPECT_NEAR(body.getGlobalPose().p.y, 0.0f, 0.01f) << "every axis starts locked";
    d6.setMotion(D6Axis::eY, D6Motion::eFREE);
    step(30);
    EXPECT_LT(body.getGlobalPose().p.y, -1.0f);
    EXPECT_NEAR(body.getGlobalPose().p.x, 0.0f, 0.01f);
    d6.setMotion(D6Axis::eY, D6Motion::eLIMITED);
    d6.setLinearLimit(JointLinearLimit(0.5f, 0.01f));
    // The ball has fallen more than 1 below the origin, outside the new limit of 0.5, so it is put
    // back at rest before the limit is tried.
    body.setGlobalPose(Transform());
    body.setLinearVelocity(Vec3());
    step(60);
    EXPECT_NEAR(body.getGlobalPose().p.y, -0.5f, 0.03f);
}

TEST_F(PhysicsSDKJoints, APositionDriveSettlesAtItsTarget)
{
    scene->setGravity(Vec3(0, 0, 0));
    RigidDynamic& body = ball(Vec3(0, 0, 0));
    D6Joint& d6 = keep(D6JointCreate(*physics, &body, Transform(), nullptr, Transform()));
    // The drive works along x, which would otherwise stay locked like the other axes.
    d6.setMotion(D6Axis::eX, D6Motion::eFREE);
    d6.setDrive(D6Drive::eX, D6JointDrive(50.0f, 10.0f, 3.4028235e38f));
    d6.setDrivePosition(Transform(Vec3(-1, 0, 0)));
    step(300);
    // Frame 1 (the world) one unit along -x of frame 0: the ball one unit along +x.
    EXPECT_NEAR(body.getGlobalPose().p.x, 1.0f, 0.05f);
}

TEST_F(PhysicsSDKJoints, AJointBreaksOnceAboveItsForceAndIsReported)
{
    RigidDynamic& held = ball(Vec3(0, 0, 0));
    RigidDynamic& weak = ball(Vec3(3, 0, 0));
    FixedJoint& strong = keep(FixedJointCreate(*physics, &held, Transform(), nullptr, Transform()));
    FixedJoint& brittle = keep(FixedJointCreate(*physics, &weak, Transform(), nullptr, Transform(Vec3(3, 0, 0))));
    // Each ball weighs 9.81, between the two break forces of 5 and 20, so one joint gives way and
    // the other holds. The torque limits are the largest float and play no part.
    strong.setBreakForce(20.0f, 3.4028235e38f);
    brittle.setBreakForce(5.0f, 3.4028235e38f);
    step(2);
    // An assertion, since the lines below read the first entry.
    ASSERT_EQ(events.breaks.size(), 1u);
    EXPECT_EQ(events.breaks[0].externalReference, &brittle);
    EXPECT_EQ(events.breaks[0].constraint, brittle.getConstraint());
    EXPECT_EQ(events.breaks[0].type, kJointConstraintType);
    EXPECT_TRUE(brittle.getConstraintFlags() & ConstraintFlag::eBROKEN);
    Vec3 force, torque;
    strong.getConstraint()->getForce(force, torque);
    EXPECT_NEAR(force.magnitude(), 9.81f, 0.2f) << "holding one unit of mass against gravity";

    step(30);
    EXPECT_EQ(events.breaks.size(), 1u) << "reported once";
    EXPECT_LT(weak.getGlobalPose().p.y, -0.5f) << "falls free";
    EXPECT_NEAR(held.getGlobalPose().p.y, 0.0f, 0.01f);
    brittle.setConstraintFlag(ConstraintFlag::eBROKEN, false);
    EXPECT_TRUE(brittle.getConstraintFlags() & ConstraintFlag::eBROKEN) << "stays broken";
}

TEST_F(PhysicsSDKJoints, AReleasedActorLeavesTheJointOnTheWorld)
{
    RigidDynamic& a = ball(Vec3(0, 0, 0));
    RigidDynamic& b = ball(Vec3(0, -1, 0));
    FixedJoint& j = keep(FixedJointCreate(*physics, &a, Transform(), &b, Transform(Vec3(0, 1, 0))));
    step(2);
    forget(a);
    // Both pointers start out as b, so a getActors that left the first one alone would not pass
    // for the null that means the world.
    RigidActor *a0 = &b, *a1 = &b;
    j.getActors(a0, a1);
    EXPECT_EQ(a0, nullptr);
    EXPECT_EQ(a1, &b);
    step(30);
    EXPECT_NEAR(b.getGlobalPose().p.y, -1.0f, 0.02f) << "now held by the world at the old frame";
    // The joint stays attached while b leaves the scene and returns; the scene is stepped in both
    // states.
    scene->removeActor(b);
    step(2);
    scene->addActor(b);
    step(2);
}

TEST_F(PhysicsSDKJoints, CreationAndSettersRefuseWhatIsNotValid)
{
    RigidDynamic& a = ball(Vec3(0, 0, 0));
    const size_t before = errors.count();
    // Three refusals, one error each: no actor at all, the same actor twice, and a frame whose
    // quaternion has length 3.
    EXPECT_EQ(RevoluteJointCreate(*physics, nullptr, Transform(), nullptr, Transform()), nullptr);
    EXPECT_EQ(FixedJointCreate(*physics, &a, Transform(), &a, Transform()), nullptr);
    EXPECT_EQ(D6JointCreate(*physics, &a, Transform(Vec3(), Quat(0, 0, 0, 3)), nullptr, Transform()), nullptr);
    EXPECT_EQ(errors.count(), before + 3);
    D6Joint& d6 = keep(D6JointCreate(*physics, &a, Transform(), nullptr, Transform()));
    // Four more refusals: a lower bound above the upper, a cone angle of zero, and a NaN in a
    // position and in a force. The getters below show that the old values stay.
    d6.setTwistLimit(JointAngularLimitPair(0.5f, -0.5f, 0));
    d6.setSwingLimit(JointLimitCone(0.0f, 1.0f, 0));
    d6.setDrivePosition(Transform(Vec3(NAN, 0, 0)));
    d6.setBreakForce(NAN, 1.0f);
    EXPECT_EQ(errors.count(), before + 7);
    EXPECT_EQ(d6.getTwistLimit().lower, JointAngularLimitPair().lower);
    float f, t;
    d6.getBreakForce(f, t);
    EXPECT_EQ(f, 3.4028235e38f);
    // The refused creations left no joint behind in the count.
    EXPECT_EQ(physics->getNbJoints(), 1u);
}

} // namespace
} // namespace PhysicsSDKTest
