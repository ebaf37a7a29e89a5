/*
 * Turns a hinge's limit, drive and flags into one Bullet six-axis spring constraint acting on the
 * frames' x axis. The setters refuse bad values before storing anything, then call
 * settingsChanged(). build() makes the constraint from the stored settings, while refreshFrames()
 * updates an existing one in place. Both ask driveEngaged() whether the motor should run, and that
 * answer depends on the bodies' current angular velocities.
 */
#include "External/PhysicsSDK/RevoluteJoint.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/JointConstraints.h"

#include <cmath>

namespace PhysicsSDK {

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr int kTwist = 3;   // the six-axis constraint's angular x
}

RevoluteJoint* RevoluteJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                                   const Transform& frame1)
{
    // Checked before anything is allocated, so a refused joint leaves no object behind; the
    // constructor itself does no checks and normalises both rotations.
    if (!ValidJointArguments(actor0, frame0, actor1, frame1, "RevoluteJointCreate"))
        return nullptr;
    return new RevoluteJoint(physics, actor0, frame0, actor1, frame1);
}

RevoluteJoint::RevoluteJoint(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                             const Transform& frame1)
    : Joint(physics, JointConcreteType::eREVOLUTE, actor0, Transform(frame0.p, frame0.q.getNormalized()), actor1,
            Transform(frame1.p, frame1.q.getNormalized()))
{
}

void RevoluteJoint::setLimit(const JointAngularLimitPair& limit)
{
    // Written as a negated comparison so that a NaN bound is refused too: NaN makes lower <= upper
    // false. Equal bounds pass.
    if (!(limit.lower <= limit.upper) || limit.lower < -kTwoPi || limit.upper > kTwoPi)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "RevoluteJoint::setLimit: the limit pair is not valid.");
        return;
    }
    mLimit = limit;
    settingsChanged();
}

void RevoluteJoint::setDriveVelocity(float velocity)
{
    if (!std::isfinite(velocity))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "RevoluteJoint::setDriveVelocity: velocity is not valid.");
        return;
    }
    mDriveVelocity = velocity;
    settingsChanged();
}

void RevoluteJoint::setDriveForceLimit(float limit)
{
    // NaN fails this test and is refused, while infinity passes.
    if (!(limit >= 0))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "RevoluteJoint::setDriveForceLimit: must be at least 0.");
        return;
    }
    mDriveForceLimit = limit;
    settingsChanged();
}

void RevoluteJoint::setRevoluteJointFlag(RevoluteJointFlag::Enum flag, bool value)
{
    mRevoluteFlags = value ? RevoluteJointFlags(mRevoluteFlags | flag) : RevoluteJointFlags(mRevoluteFlags & ~flag);
    settingsChanged();
}

void RevoluteJoint::build(const Side& side0, const Side& side1, std::vector<std::unique_ptr<btTypedConstraint>>& out)
{
    // With limits of -0.5 to 1.0 the call below passes -1.0 and 0.5, the same range seen from the
    // other frame.
    SixDofAxes axes;
    if (mRevoluteFlags & RevoluteJointFlag::eLIMIT_ENABLED)
    {
        // Bullet measures frame 0 against frame 1: the bounds change sign and places.
        axes.limit(3, -mLimit.upper, -mLimit.lower);
        axes.bounce[3] = mLimit.restitution;
    }
    else
        axes.free(3);
    if (mRevoluteFlags & RevoluteJointFlag::eDRIVE_ENABLED)
    {
        axes.motor[3] = driveEngaged(side0, side1);
        // Bullet's motor drives frame 0 against frame 1; the drive is frame 1's turn against frame 0.
        axes.motorVelocity[3] = -mDriveVelocity;
        axes.motorForce[3] = mDriveForceLimit;
    }
    out.push_back(MakeSixDof(*side0.body, side0.frame, *side1.body, side1.frame, axes));
}

bool RevoluteJoint::refreshFrames(const Side& side0, const Side& side1)
{
    // Without exactly one constraint there is nothing to update in place, and false tells the
    // caller so.
    if (constraints().size() != 1)
        return false;
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(constraints()[0].get());
    c->setFrames(ToBt(side0.frame), ToBt(side1.frame));
    // Velocity and force limit stay as build() set them; just the motor's on/off state is decided
    // again here.
    if (mRevoluteFlags & RevoluteJointFlag::eDRIVE_ENABLED)
        c->enableMotor(kTwist, driveEngaged(side0, side1));
    return true;
}

float RevoluteJoint::twistSpeed(const Side& side0, const Side& side1)
{
    // Column 0 of the world-space basis is the joint frame's x axis, the hinge axis as side 0
    // carries it.
    const btVector3 axis = (side0.body->getWorldTransform() * ToBt(side0.frame)).getBasis().getColumn(0);
    return float((side1.body->getAngularVelocity() - side0.body->getAngularVelocity()).dot(axis));
}

bool RevoluteJoint::driveEngaged(const Side& side0, const Side& side1) const
{
    // Bullet's motor holds the speed both ways. A free-spinning drive only ever pushes towards its
    // velocity: decided again before every step, it lets go of a hinge already turning faster that
    // way, and one without a velocity has nothing to push towards.
    if (!(mRevoluteFlags & RevoluteJointFlag::eDRIVE_FREESPIN))
        return true;
    if (mDriveVelocity == 0)
        return false;
    // Speed is measured along the drive's direction. For a drive of -2, a twist of -3 gives 3, not
    // below 2, so the motor lets go; a twist of 1 gives -1 and it engages.
    const float along = mDriveVelocity > 0 ? twistSpeed(side0, side1) : -twistSpeed(side0, side1);
    return along < std::fabs(mDriveVelocity);
}

} // namespace PhysicsSDK
