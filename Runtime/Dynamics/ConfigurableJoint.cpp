/*
 * Keeps the settings of a configurable joint as plain fields and translates them into a D6 joint
 * of the physics SDK. A setter stores its value, and most then rerun the whole setup if the joint
 * exists; before that the value waits in its field until Create applies it. The drive targets are
 * patched into the live joint on their own, and settings that concern the frames or the body order
 * go through SetupAxes or Create instead. SetupD6 writes the motions first, since its limit steps
 * may turn a limited axis into a locked one.
 */
#include "Runtime/Dynamics/ConfigurableJoint.h"

#include "External/PhysicsSDK/D6Joint.h"
#include "Runtime/Dynamics/JointRules.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_REGISTER_CLASS(Derud::ConfigurableJoint, ConfigurableJoint, &Derud::ConfigurableJoint::InitializeClass, nullptr,
                         &Derud::ConfigurableJoint::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Derud::ConfigurableJoint)

using namespace PhysicsSDK;
using joint_rules::Radians;

// The old limit carried its own spring and damper, which move to the separate spring struct.
// Nothing is read from the old data for contactDistance, so it is set to 0.
void Derud::ConvertDerud4Limit(const SoftJointLimit_Derud4& old, SoftJointLimitSpring& spring, SoftJointLimit& limit)
{
    spring.spring = old.spring;
    spring.damper = old.damper;
    limit.limit = old.limit;
    limit.bounciness = old.bounciness;
    limit.contactDistance = 0;
}

namespace
{
D6JointDrive ToSDK(const JointDrive& drive)
{
    return D6JointDrive(drive.positionSpring, drive.positionDamper, drive.maximumForce);
}

// The motion setters store their value unchecked, so the range is held here: 0 to 2 pass through,
// and a value such as 7 or -1 becomes free.
D6Motion::Enum Motion(int value)
{
    return value >= 0 && value <= 2 ? D6Motion::Enum(value) : D6Motion::eFREE;
}

// One linear limit serves all three axes. The motions must come in X, Y, Z order because the index
// is cast to D6Axis, and the joint's own motions must already be set, since this may override
// them.
void SetupLinearLimit(D6Joint& d6, const SoftJointLimit& limit, const SoftJointLimitSpring& spring, const int motions[3])
{
    // A limit of 0 is expressed by locking the limited axes (motion 1); no limit object is
    // written, so spring and bounciness play no part. With motions {1, 2, 0} only X is changed
    // here.
    if (limit.limit == 0)
    {
        for (int i = 0; i < 3; ++i)
            if (motions[i] == 1)
                d6.setMotion(D6Axis::Enum(i), D6Motion::eLOCKED);
        return;
    }
    JointLinearLimit linear(limit.limit, 0);
    linear.restitution = limit.bounciness;
    linear.bounceThreshold = 0;
    linear.stiffness = spring.spring;
    linear.damping = spring.damper;
    linear.contactDistance =
        joint_rules::LimitContactDistance(limit.contactDistance, limit.contactDistance, 0.01f, limit.bounciness);
    d6.setLinearLimit(linear);
}
}

namespace Derud
{
ConfigurableJoint::ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::Reset()
{
    Super::Reset();
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimitSpring = m_AngularXLimitSpring = m_AngularYZLimitSpring = SoftJointLimitSpring();
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0, 0, 0);
    m_TargetRotation = Quaternionf(0, 0, 0, 1);
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

void ConfigurableJoint::CheckConsistency()
{
    Super::CheckConsistency();
    joint_rules::EnforceLinearLimitConsistency(m_LinearLimit);
    // Both sides are worked out from the same pair: low waits in a local until high is computed,
    // otherwise high would be checked against an already adjusted low.
    const SoftJointLimit low = joint_rules::EnforceTwistLimitConsistencyDetail(m_LowAngularXLimit, m_HighAngularXLimit, true);
    m_HighAngularXLimit = joint_rules::EnforceTwistLimitConsistencyDetail(m_LowAngularXLimit, m_HighAngularXLimit, false);
    m_LowAngularXLimit = low;
    joint_rules::EnforceSwingLimitConsistency(m_AngularYLimit);
    joint_rules::EnforceSwingLimitConsistency(m_AngularZLimit);
    for (SoftJointLimitSpring* s : {&m_LinearLimitSpring, &m_AngularXLimitSpring, &m_AngularYZLimitSpring})
        joint_rules::EnforceSoftJointLimitSpringConsistency(*s);
    for (JointDrive* d : {&m_XDrive, &m_YDrive, &m_ZDrive, &m_AngularXDrive, &m_AngularYZDrive, &m_SlerpDrive})
        joint_rules::EnforceJointDriveConsistency(*d);
    m_ProjectionDistance = joint_rules::ClampPositive(m_ProjectionDistance);
    m_ProjectionAngle = joint_rules::Clamp(m_ProjectionAngle, 0, 180);
    m_TargetPosition = joint_rules::EnforceTargetVector(m_TargetPosition);
    m_TargetVelocity = joint_rules::EnforceTargetVector(m_TargetVelocity);
    m_TargetAngularVelocity = joint_rules::EnforceTargetVector(m_TargetAngularVelocity);
    m_TargetRotation = joint_rules::EnforceTargetRotation(m_TargetRotation);
}

void ConfigurableJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    HingeSpaceWithSecondary(m_SecondaryAxis, m_ConfiguredInWorldSpace, anchor, axis, normal);
}

D6Joint* ConfigurableJoint::D6() const
{
    // A plain downcast without a check: it relies on m_Joint being a D6 joint, and callers make
    // sure one exists before using the result.
    return static_cast<D6Joint*>(m_Joint);
}

// Runs the full setup rather than touching one property, because the properties interact: raising
// the linear limit from 0 to 5 must also turn a locked X axis back to limited, and the motion
// calls at the top of SetupD6 do that.
void ConfigurableJoint::SetupIfCreated()
{
    if (m_Joint)
        SetupD6();
}

void ConfigurableJoint::SetXMotion(int motion) { m_XMotion = motion; SetupIfCreated(); }
void ConfigurableJoint::SetYMotion(int motion) { m_YMotion = motion; SetupIfCreated(); }
void ConfigurableJoint::SetZMotion(int motion) { m_ZMotion = motion; SetupIfCreated(); }
void ConfigurableJoint::SetAngularXMotion(int motion) { m_AngularXMotion = motion; SetupIfCreated(); }
void ConfigurableJoint::SetAngularYMotion(int motion) { m_AngularYMotion = motion; SetupIfCreated(); }
void ConfigurableJoint::SetAngularZMotion(int motion) { m_AngularZMotion = motion; SetupIfCreated(); }

void ConfigurableJoint::SetLinearLimit(const SoftJointLimit& limit)
{
    m_LinearLimit = limit;
    joint_rules::EnforceLinearLimitConsistency(m_LinearLimit);
    SetupIfCreated();
}

void ConfigurableJoint::SetLowAngularXLimit(const SoftJointLimit& limit)
{
    m_LowAngularXLimit = joint_rules::EnforceTwistLimitConsistencyDetail(limit, m_HighAngularXLimit, true);
    SetupIfCreated();
}

void ConfigurableJoint::SetHighAngularXLimit(const SoftJointLimit& limit)
{
    m_HighAngularXLimit = joint_rules::EnforceTwistLimitConsistencyDetail(m_LowAngularXLimit, limit, false);
    SetupIfCreated();
}

void ConfigurableJoint::SetAngularYLimit(const SoftJointLimit& limit)
{
    m_AngularYLimit = limit;
    joint_rules::EnforceSwingLimitConsistency(m_AngularYLimit);
    SetupIfCreated();
}

void ConfigurableJoint::SetAngularZLimit(const SoftJointLimit& limit)
{
    m_AngularZLimit = limit;
    joint_rules::EnforceSwingLimitConsistency(m_AngularZLimit);
    SetupIfCreated();
}

void ConfigurableJoint::SetLinearLimitSpring(const SoftJointLimitSpring& spring)
{
    m_LinearLimitSpring = spring;
    joint_rules::EnforceSoftJointLimitSpringConsistency(m_LinearLimitSpring);
    SetupIfCreated();
}

void ConfigurableJoint::SetAngularXLimitSpring(const SoftJointLimitSpring& spring)
{
    m_AngularXLimitSpring = spring;
    joint_rules::EnforceSoftJointLimitSpringConsistency(m_AngularXLimitSpring);
    SetupIfCreated();
}

void ConfigurableJoint::SetAngularYZLimitSpring(const SoftJointLimitSpring& spring)
{
    m_AngularYZLimitSpring = spring;
    joint_rules::EnforceSoftJointLimitSpringConsistency(m_AngularYZLimitSpring);
    SetupIfCreated();
}

namespace
{
// The copy is corrected, not the caller's drive, so SetupD6 reads values that have passed the
// joint rules.
void StoreDrive(JointDrive& field, const JointDrive& drive)
{
    field = drive;
    joint_rules::EnforceJointDriveConsistency(field);
}
}

void ConfigurableJoint::SetXDrive(const JointDrive& drive) { StoreDrive(m_XDrive, drive); SetupIfCreated(); }
void ConfigurableJoint::SetYDrive(const JointDrive& drive) { StoreDrive(m_YDrive, drive); SetupIfCreated(); }
void ConfigurableJoint::SetZDrive(const JointDrive& drive) { StoreDrive(m_ZDrive, drive); SetupIfCreated(); }
void ConfigurableJoint::SetAngularXDrive(const JointDrive& drive) { StoreDrive(m_AngularXDrive, drive); SetupIfCreated(); }
void ConfigurableJoint::SetAngularYZDrive(const JointDrive& drive) { StoreDrive(m_AngularYZDrive, drive); SetupIfCreated(); }
void ConfigurableJoint::SetSlerpDrive(const JointDrive& drive) { StoreDrive(m_SlerpDrive, drive); SetupIfCreated(); }
void ConfigurableJoint::SetRotationDriveMode(int mode) { m_RotationDriveMode = mode; SetupIfCreated(); }
void ConfigurableJoint::SetProjectionMode(int mode) { m_ProjectionMode = mode; SetupIfCreated(); }

void ConfigurableJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = joint_rules::ClampPositive(distance);
    SetupIfCreated();
}

void ConfigurableJoint::SetProjectionAngle(float angle)
{
    m_ProjectionAngle = joint_rules::Clamp(angle, 0, 180);
    SetupIfCreated();
}

// Only the drive target changes, so the joint is not set up again. The pose is read first and
// written back with a new p, which keeps the rotation target.
void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = joint_rules::EnforceTargetVector(position);
    if (!m_Joint)
        return;
    PhysicsSDK::Transform pose = D6()->getDrivePosition();
    pose.p = ToPx(m_TargetPosition);
    D6()->setDrivePosition(pose);
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = joint_rules::EnforceTargetRotation(rotation);
    if (!m_Joint)
        return;
    PhysicsSDK::Transform pose = D6()->getDrivePosition();
    // The drive pose needs a unit quaternion, so the value handed over is normalised while the
    // field keeps the one from joint_rules.
    pose.q = ToPx(m_TargetRotation).getNormalized();
    D6()->setDrivePosition(pose);
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = joint_rules::EnforceTargetVector(velocity);
    if (!m_Joint)
        return;
    // Both velocities are set by one call, so the current pair is fetched first and the angular
    // half is passed back unchanged.
    Vec3 linear, angular;
    D6()->getDriveVelocity(linear, angular);
    D6()->setDriveVelocity(ToPx(m_TargetVelocity), angular);
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = joint_rules::EnforceTargetVector(velocity);
    if (!m_Joint)
        return;
    Vec3 linear, angular;
    D6()->getDriveVelocity(linear, angular);
    D6()->setDriveVelocity(linear, ToPx(m_TargetAngularVelocity));
}

// SetupD6 does not read this axis, so the frames are redone instead; without an active joint the
// value is only stored.
void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    if (m_Joint && IsActiveJoint())
        SetupAxes(1);
}

// CalculateGlobalHingeSpace reads this flag and SetupD6 does not, so rerunning the setup alone
// would not apply it.
void ConfigurableJoint::SetConfiguredInWorldSpace(bool value)
{
    m_ConfiguredInWorldSpace = value;
    Create();
}

// The flag reaches the joint through FinalizeCreate, which SetupIfCreated would not call.
void ConfigurableJoint::SetSwapBodies(bool value)
{
    m_SwapBodies = value;
    Create();
}

// The joint must exist before SetupD6, which dereferences it without a test; if there is none,
// nothing further runs and the fields keep the settings.
void ConfigurableJoint::Create()
{
    if (!CreateD6JointIfNone())
        return;
    SetupD6();
    // The frames go to their own actors' indices in SetupAxes, so the swap needs no exchange here.
    FinalizeCreate(m_SwapBodies);
}

// Needs a non-null m_Joint. The motions come first because the limit blocks below overwrite some
// of them with locked; moving them to the end would undo those locks.
void ConfigurableJoint::SetupD6()
{
    D6Joint& d6 = *D6();
    const int linear[3] = {m_XMotion, m_YMotion, m_ZMotion};
    d6.setMotion(D6Axis::eX, Motion(m_XMotion));
    d6.setMotion(D6Axis::eY, Motion(m_YMotion));
    d6.setMotion(D6Axis::eZ, Motion(m_ZMotion));
    d6.setMotion(D6Axis::eSWING1, Motion(m_AngularYMotion));
    d6.setMotion(D6Axis::eSWING2, Motion(m_AngularZMotion));
    d6.setMotion(D6Axis::eTWIST, Motion(m_AngularXMotion));

    SetupLinearLimit(d6, m_LinearLimit, m_LinearLimitSpring, linear);

    // A zero swing limit is not passed to the cone as an angle: a quarter turn (pi/2) takes its
    // place, and the axis is locked further down if its motion is limited. Limits of 30 and 0
    // degrees give yAngle 0.5236 and zAngle 1.5708.
    const float yAngle = m_AngularYLimit.limit == 0 ? 1.5707964f : Radians(m_AngularYLimit.limit);
    const float zAngle = m_AngularZLimit.limit == 0 ? 1.5707964f : Radians(m_AngularZLimit.limit);
    JointLimitCone cone(yAngle, zAngle, 0);
    // The cone is one object for both swing axes: the angles are separate, but bounciness and
    // contact distance come from the Y limit.
    cone.restitution = m_AngularYLimit.bounciness;
    cone.bounceThreshold = 0.5f;
    cone.stiffness = m_AngularYZLimitSpring.spring;
    cone.damping = m_AngularYZLimitSpring.damper;
    // The third argument stays under half of the smaller angle and never exceeds 0.1: 30 degrees
    // gives min(0.1, 0.2566) = 0.1, 5 degrees gives 0.49 * 0.0873 = 0.0428.
    cone.contactDistance = joint_rules::LimitContactDistance(m_AngularYLimit.contactDistance,
                                                             Radians(m_AngularYLimit.contactDistance),
                                                             std::min(0.1f, 0.49f * std::min(yAngle, zAngle)),
                                                             m_AngularYLimit.bounciness);
    d6.setSwingLimit(cone);
    if (m_AngularYLimit.limit == 0 && m_AngularYMotion == 1)
        d6.setMotion(D6Axis::eSWING1, D6Motion::eLOCKED);
    if (m_AngularZLimit.limit == 0 && m_AngularZMotion == 1)
        d6.setMotion(D6Axis::eSWING2, D6Motion::eLOCKED);

    const float lower = Radians(m_LowAngularXLimit.limit), upper = Radians(m_HighAngularXLimit.limit);
    JointAngularLimitPair twist(lower, upper, 0);
    twist.restitution = m_LowAngularXLimit.bounciness;
    twist.bounceThreshold = 0.5f;
    twist.stiffness = m_AngularXLimitSpring.spring;
    twist.damping = m_AngularXLimitSpring.damper;
    // The converted contact distance is clamped to the width of the range. For -10 to 10 degrees
    // the width is 0.3491, 0.49 of it is 0.171, and the third argument is 0.1; with equal limits
    // both arguments are 0.
    twist.contactDistance = joint_rules::LimitContactDistance(
        m_LowAngularXLimit.contactDistance,
        joint_rules::Clamp(Radians(m_LowAngularXLimit.contactDistance), 0, upper - lower),
        std::min(0.1f, 0.49f * (upper - lower)), m_LowAngularXLimit.bounciness);
    d6.setTwistLimit(twist);
    // A range of no width becomes a lock, as a zero limit does for the other limited axes.
    if (lower == upper && m_AngularXMotion == 1)
        d6.setMotion(D6Axis::eTWIST, D6Motion::eLOCKED);

    d6.setDrive(D6Drive::eX, ToSDK(m_XDrive));
    d6.setDrive(D6Drive::eY, ToSDK(m_YDrive));
    d6.setDrive(D6Drive::eZ, ToSDK(m_ZDrive));
    // A non-zero mode drives the whole rotation with the slerp drive; mode 0 drives twist and
    // swing separately.
    if (m_RotationDriveMode != 0)
        d6.setDrive(D6Drive::eSLERP, ToSDK(m_SlerpDrive));
    else
    {
        d6.setDrive(D6Drive::eTWIST, ToSDK(m_AngularXDrive));
        d6.setDrive(D6Drive::eSWING, ToSDK(m_AngularYZDrive));
    }
    d6.setDrivePosition(PhysicsSDK::Transform(ToPx(m_TargetPosition), ToPx(m_TargetRotation).getNormalized()));
    d6.setDriveVelocity(ToPx(m_TargetVelocity), ToPx(m_TargetAngularVelocity));
    d6.setProjectionLinearTolerance(m_ProjectionDistance);
    d6.setProjectionAngularTolerance(Radians(m_ProjectionAngle));
    // Only mode 1 turns projection on; the tolerances above are written in either case.
    d6.setConstraintFlag(ConstraintFlag::ePROJECTION, m_ProjectionMode == 1);
}
}
