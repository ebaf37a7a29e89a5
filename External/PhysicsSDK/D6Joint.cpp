/*
 * Translates a joint described by per-axis motions, limits and drives into up to four Bullet
 * constraints, and pulls the bodies back when the joint has drifted. The setters validate, store
 * and call settingsChanged(); a refused value leaves the old setting in place. build() turns the
 * stored settings into constraints in a fixed order, and refreshFrames() relies on that order to
 * update their frames without rebuilding. project() works on the actors' poses directly and uses
 * the same motions and linear limit.
 */
#include "External/PhysicsSDK/D6Joint.h"

#include "External/PhysicsSDK/BulletConvert.h"
#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/JointConstraints.h"
#include "External/PhysicsSDK/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace PhysicsSDK {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Bullet's middle x-y-z angle (about y) lives in (-π/2, π/2); a limit past it would flip.
constexpr float kMiddleAngleMax = 1.5607964f;

bool Active(const D6JointDrive& d)
{
    return d.stiffness > 0 || d.damping > 0;
}

// Axis 0 to 2 is linear and 3 to 5 angular, and the target must already be in Bullet's sign.
// Stiffness 100 with damping 10 and velocity 0 gives a spring alone. Stiffness 0 with damping 10
// and velocity 0 gives a motor that brakes towards rest. Stiffness, damping and a nonzero velocity
// together give both.
void ApplyDrive(SixDofAxes& axes, int axis, const D6JointDrive& drive, float target, float velocity)
{
    if (!Active(drive))
        return;
    if (drive.stiffness > 0)
    {
        axes.spring[axis] = true;
        axes.stiffness[axis] = drive.stiffness;
        axes.damping[axis] = drive.damping;
        axes.equilibrium[axis] = target;
    }
    // A damped drive pulls towards its target velocity: Bullet's motor, under the force limit.
    if (drive.damping > 0 && (velocity != 0 || drive.stiffness == 0))
    {
        axes.motor[axis] = true;
        axes.motorVelocity[axis] = velocity;
        axes.motorForce[axis] = drive.forceLimit;
    }
}
}

D6Joint* D6JointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                       const Transform& frame1)
{
    if (!ValidJointArguments(actor0, frame0, actor1, frame1, "D6JointCreate"))
        return nullptr;
    return new D6Joint(physics, actor0, frame0, actor1, frame1);
}

D6Joint::D6Joint(Physics& physics, RigidActor* actor0, const Transform& frame0, RigidActor* actor1,
                 const Transform& frame1)
    : Joint(physics, JointConcreteType::eD6, actor0, Transform(frame0.p, frame0.q.getNormalized()), actor1,
            Transform(frame1.p, frame1.q.getNormalized()))
{
    // The array has no initialiser of its own, so the locked start depends on this fill.
    std::fill(std::begin(mMotion), std::end(mMotion), D6Motion::eLOCKED);
}

void D6Joint::setMotion(D6Axis::Enum axis, D6Motion::Enum motion)
{
    // The motion array is indexed by `axis`, so a value cast from outside the enum must be stopped
    // here.
    if (axis < 0 || axis > 5 || motion < D6Motion::eLOCKED || motion > D6Motion::eFREE)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "D6Joint::setMotion: axis or motion is not valid.");
        return;
    }
    mMotion[axis] = motion;
    settingsChanged();
}

void D6Joint::setLinearLimit(const JointLinearLimit& limit)
{
    // Written as a negated comparison so that NaN, which fails any comparison, is refused too.
    if (!(limit.value >= 0))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "D6Joint::setLinearLimit: the limit is not valid.");
        return;
    }
    mLinear = limit;
    settingsChanged();
}

void D6Joint::setTwistLimit(const JointAngularLimitPair& limit)
{
    // The negated first test also catches NaN in either bound. Equal bounds pass and hold the
    // twist at one angle.
    if (!(limit.lower <= limit.upper) || limit.lower < -kTwoPi || limit.upper > kTwoPi)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "D6Joint::setTwistLimit: the limit pair is not valid.");
        return;
    }
    mTwist = limit;
    settingsChanged();
}

void D6Joint::setSwingLimit(const JointLimitCone& limit)
{
    // Both ends are excluded: a swing of exactly 0 is refused, and eLOCKED is the way to express
    // it.
    if (!(limit.yAngle > 0 && limit.yAngle < kPi) || !(limit.zAngle > 0 && limit.zAngle < kPi))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "D6Joint::setSwingLimit: the cone is not valid.");
        return;
    }
    mSwing = limit;
    settingsChanged();
}

void D6Joint::setDrive(D6Drive::Enum index, const D6JointDrive& drive)
{
    if (index < 0 || index > 5 || !(drive.stiffness >= 0) || !(drive.damping >= 0) || !(drive.forceLimit >= 0))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "D6Joint::setDrive: the drive is not valid.");
        return;
    }
    mDrives[index] = drive;
    settingsChanged();
}

void D6Joint::setDrivePosition(const Transform& pose)
{
    if (!pose.isSane())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "D6Joint::setDrivePosition: pose is not valid.");
        return;
    }
    // isSane() tolerates small drift in length; normalising removes it before the rotation is
    // turned into angles or given to the slerp drive.
    mDrivePose = Transform(pose.p, pose.q.getNormalized());
    settingsChanged();
}

void D6Joint::setDriveVelocity(const Vec3& linear, const Vec3& angular)
{
    if (!linear.isFinite() || !angular.isFinite())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "D6Joint::setDriveVelocity: velocity is not valid.");
        return;
    }
    mDriveLinear = linear;
    mDriveAngular = angular;
    settingsChanged();
}

void D6Joint::getDriveVelocity(Vec3& linear, Vec3& angular) const
{
    linear = mDriveLinear;
    angular = mDriveAngular;
}

bool D6Joint::usesCone() const
{
    // Both swings must be limited. With one limited and the other locked or free, build() puts a
    // plain angular limit on the limited one instead.
    return mMotion[D6Axis::eSWING1] == D6Motion::eLIMITED && mMotion[D6Axis::eSWING2] == D6Motion::eLIMITED;
}

void D6Joint::build(const Side& side0, const Side& side1, std::vector<std::unique_ptr<btTypedConstraint>>& out)
{
    // A locked axis gets no call below and so keeps the state SixDofAxes starts with.
    SixDofAxes axes;
    // The limited linear axes share one limit on the distance over all of them: the six-axis
    // constraint leaves them free and the layer's own limit holds the sphere (or circle).
    for (int i = 0; i < 3; ++i)
        if (mMotion[i] != D6Motion::eLOCKED)
            axes.free(i);
    if (mMotion[D6Axis::eTWIST] == D6Motion::eFREE)
        axes.free(3);
    else if (mMotion[D6Axis::eTWIST] == D6Motion::eLIMITED)
    {
        // Negating the angle swaps the bounds as well: a twist range of -0.5 to 1.0 becomes -1.0
        // to 0.5.
        axes.limit(3, -mTwist.upper, -mTwist.lower);
        axes.bounce[3] = mTwist.restitution;
    }
    const float cone[2] = {mSwing.yAngle, mSwing.zAngle};
    for (int i = 4; i < 6; ++i)
    {
        // With the cone in use both swings are freed here, so the ellipse is held by
        // SwingConeConstraint alone and not also by a box of two separate limits.
        if (mMotion[i] == D6Motion::eFREE || (mMotion[i] == D6Motion::eLIMITED && usesCone()))
            axes.free(i);
        else if (mMotion[i] == D6Motion::eLIMITED)
        {
            // Axis 4 is Bullet's middle angle, so a yAngle of 2.0 is held at 1.5607964, while axis
            // 5 takes zAngle as it is. The range is symmetric, so the sign change does not matter.
            const float a = i == 4 ? std::min(cone[0], kMiddleAngleMax) : cone[1];
            axes.limit(i, -a, a);
            axes.bounce[i] = mSwing.restitution;
        }
    }
    for (int i = 0; i < 3; ++i)
        ApplyDrive(axes, i, mDrives[i], mDrivePose.p[i], mDriveLinear[i]);
    // Bullet measures frame 0 against frame 1: angles and angular velocities change sign.
    const Vec3 angles = EulerXYZ(mDrivePose.q);
    // The slerp drive turns along the shortest path as one drive: the layer's own constraint,
    // not Bullet's per-angle springs, which would take the target's angles one by one.
    const bool slerp = Active(mDrives[D6Drive::eSLERP]);
    // The drive slots are not in axis order: axis 3 uses eTWIST (slot 4), and axes 4 and 5 share
    // eSWING (slot 3). An active slerp drive replaces both.
    if (!slerp)
        for (int i = 3; i < 6; ++i)
            ApplyDrive(axes, i, mDrives[i == 3 ? D6Drive::eTWIST : D6Drive::eSWING], -angles[i - 3],
                       -mDriveAngular[i - 3]);
    // The order from here on is a contract with refreshFrames(): six-axis constraint, cone, linear
    // limit, slerp drive, with the optional ones left out when unused.
    out.push_back(MakeSixDof(*side0.body, side0.frame, *side1.body, side1.frame, axes));
    if (usesCone())
        out.push_back(std::make_unique<SwingConeConstraint>(*side0.body, side0.frame, *side1.body, side1.frame,
                                                            mSwing.yAngle, mSwing.zAngle, mSwing.stiffness,
                                                            mSwing.damping, mSwing.contactDistance));
    if (const unsigned limited = limitedLinearAxes())
        out.push_back(std::make_unique<LinearLimitConstraint>(*side0.body, side0.frame, *side1.body, side1.frame,
                                                              limited, mLinear.value, mLinear.stiffness,
                                                              mLinear.damping, mLinear.contactDistance,
                                                              mLinear.restitution));
    if (slerp)
    {
        const D6JointDrive& drive = mDrives[D6Drive::eSLERP];
        out.push_back(std::make_unique<SlerpDriveConstraint>(*side0.body, side0.frame, *side1.body, side1.frame,
                                                             mDrivePose.q, mDriveAngular, drive.stiffness,
                                                             drive.damping, drive.forceLimit));
    }
}

unsigned D6Joint::limitedLinearAxes() const
{
    // With x and z limited and y locked or free the mask is 1 | 4 = 5. Zero means that no linear
    // limit constraint is needed.
    unsigned axes = 0;
    for (int i = 0; i < 3; ++i)
        if (mMotion[i] == D6Motion::eLIMITED)
            axes |= 1u << i;
    return axes;
}

bool D6Joint::refreshFrames(const Side& side0, const Side& side1)
{
    const bool slerp = Active(mDrives[D6Drive::eSLERP]);
    // Repeats the conditions of build(), so a constraint added there must be counted here too.
    // Cone and linear limit without slerp make 3.
    const size_t count = 1u + (usesCone() ? 1u : 0u) + (limitedLinearAxes() ? 1u : 0u) + (slerp ? 1u : 0u);
    // The casts below are unchecked and go by position, so a list of another length is refused
    // before any of them runs.
    if (constraints().size() != count)
        return false;
    static_cast<btGeneric6DofSpring2Constraint*>(constraints()[0].get())->setFrames(ToBt(side0.frame), ToBt(side1.frame));
    // Steps through the optional constraints in build()'s order; each one present moves the
    // position on by one.
    size_t next = 1;
    if (usesCone())
        static_cast<SwingConeConstraint*>(constraints()[next++].get())->setFrames(side0.frame, side1.frame);
    if (limitedLinearAxes())
        static_cast<LinearLimitConstraint*>(constraints()[next++].get())->setFrames(side0.frame, side1.frame);
    if (slerp)
        static_cast<SlerpDriveConstraint*>(constraints()[next].get())->setFrames(side0.frame, side1.frame);
    return true;
}

namespace {
bool Movable(RigidActor* actor)
{
    // A null actor, one that is not a rigid body, a kinematic body and a body outside a scene all
    // count as immovable.
    RigidBody* body = actor ? actor->isRigidBody() : nullptr;
    return body && !body->isKinematic() && body->getScene();
}

// The rotation `q` cut to at most `angle` about its own axis.
Quat TruncateRotation(const Quat& q, float angle)
{
    // q and -q are the same rotation. Choosing w >= 0 gives the shorter turn, so `full` lies
    // between 0 and π, and the default tolerance of π cuts nothing.
    const Quat r = q.w < 0 ? Quat(-q.x, -q.y, -q.z, -q.w) : q;
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    const float full = 2.0f * std::atan2(s, r.w);
    // The second test keeps the division by `s` below from meeting zero, as for the identity
    // rotation.
    if (!(full > angle) || !(s > 0))
        return r;
    // Rescales the vector part to the sine of half the allowed angle and keeps the axis. A 90
    // degree turn about x (0.7071, 0, 0, 0.7071) cut to 30 degrees has k = 0.366 and gives
    // (0.2588, 0, 0, 0.9659).
    const float h = 0.5f * angle, k = std::sin(h) / s;
    return Quat(r.x * k, r.y * k, r.z * k, std::cos(h));
}
}

void D6Joint::project()
{
    // The side that gives way: actor 0 (the joint's own body) unless it cannot move, as a chain
    // of limbs hangs from its root.
    const int moving = Movable(actor(0)) ? 0 : (Movable(actor(1)) ? 1 : -1);
    // With neither actor movable there is nothing to correct.
    if (moving < 0)
        return;
    const int other = 1 - moving;
    // Without an actor the local frame already is the world frame.
    auto worldFrame = [this](int i) { return actor(i) ? actor(i)->getGlobalPose() * localFrame(i) : localFrame(i); };
    const Transform fixed = worldFrame(other);
    Transform frame = worldFrame(moving);
    bool moved = false;

    // Angular: only with every angular axis locked, so that the joint names one rotation to hold.
    if (mMotion[D6Axis::eTWIST] == D6Motion::eLOCKED && mMotion[D6Axis::eSWING1] == D6Motion::eLOCKED &&
        mMotion[D6Axis::eSWING2] == D6Motion::eLOCKED)
    {
        // The moving frame's rotation relative to the fixed one, cut back to the tolerance.
        const Quat relative = (fixed.q.getConjugate() * frame.q).getNormalized();
        const Quat cut = TruncateRotation(relative, mProjectionAngular);
        if (cut.x != relative.x || cut.y != relative.y || cut.z != relative.z || cut.w != relative.w)
        {
            // Only the rotation changes, so the body turns about the joint frame's origin. This
            // comes before the linear part, which measures along frame 0's axes and must see the
            // corrected rotation when actor 0 moves.
            frame.q = (fixed.q * cut).getNormalized();
            moved = true;
        }
    }

    // Linear: the locked axes' offsets and a limited axes' reach past the limit, measured in frame
    // 0, cut back to the tolerance's length.
    const Transform& frame0 = moving == 0 ? frame : fixed;
    // Always frame 1's origin minus frame 0's, whichever side moves, expressed in frame 0's axes.
    const Vec3 offset = frame0.q.rotateInv((moving == 0 ? fixed.p : frame.p) - (moving == 0 ? frame.p : fixed.p));
    Vec3 error, limited;
    for (int i = 0; i < 3; ++i)
    {
        if (mMotion[i] == D6Motion::eLOCKED)
            error[i] = offset[i];
        else if (mMotion[i] == D6Motion::eLIMITED)
            limited[i] = offset[i];
    }
    // The limited axes are judged by their common length, matching the sphere or circle that
    // LinearLimitConstraint holds. A reach of 5 with a limit of 3 is scaled by 1 - 3/5 = 0.4 and
    // adds an error of length 2. Free axes add nothing.
    const float reach = limited.magnitude();
    if (reach > mLinear.value)
        error += limited * (1.0f - mLinear.value / reach);
    const float length = error.magnitude();
    if (length > mProjectionLinear)
    {
        // Leaves an error as long as the tolerance: length 0.5 with tolerance 0.1 is scaled by
        // 0.8, so the frame moves 0.4 and 0.1 remains.
        const Vec3 correction = frame0.q.rotate(error * (1.0f - mProjectionLinear / length));
        // The offset runs from frame 0 to frame 1: frame 1 comes back by it, frame 0 goes along it.
        frame.p = moving == 0 ? frame.p + correction : frame.p - correction;
        moved = true;
    }
    // The world frame is pose * localFrame, so the pose is recovered by multiplying with the
    // inverse on the right. A joint within its tolerances leaves the pose untouched.
    if (moved)
        actor(moving)->setGlobalPose(frame * localFrame(moving).getInverse(), false);
}

} // namespace PhysicsSDK
