/*
 * Runs a hinge on one of two SDK joint types and switches between them as settings change. m_UseD6
 * is the form the settings ask for, IsD6Form the form of the live joint; the use setters for motor
 * and spring rebuild the joint when the two differ and otherwise write just the setting. A rebuild
 * reads the frames, releases and creates, writes the state, then finalizes. The value setters
 * store and correct their record first, then write it if the live joint can take it. GetAngle
 * measures against a relative rotation stored by Create.
 */
#include "Runtime/Dynamics/HingeJoint.h"

#include "External/PhysicsSDK/D6Joint.h"
#include "External/PhysicsSDK/RevoluteJoint.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "Runtime/Dynamics/JointRules.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

IMPLEMENT_REGISTER_CLASS(Derud::HingeJoint, HingeJoint, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Derud::HingeJoint)

using namespace PhysicsSDK;
using joint_rules::Radians;

namespace
{
constexpr float kFltMax = 3.4028235e38f;

Quat ActorRotation(const RigidActor* actor)
{
    return actor ? actor->getGlobalPose().q : Quat();
}

Vec3 ActorAngularVelocity(const RigidActor* actor)
{
    const RigidDynamic* body = actor ? actor->isRigidDynamic() : nullptr;
    return body ? body->getAngularVelocity() : Vec3();
}
}

namespace Derud
{
HingeJoint::HingeJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

HingeJoint::~HingeJoint() = default;

void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    joint_rules::EnforceJointMotorConsistency(m_Motor);
    joint_rules::EnforceJointLimitsConsistency(m_Limits);
    joint_rules::EnforceJointSpringConsistency(m_Spring);
}

// Asks the live joint, not m_UseD6, because the two may differ and the casts in the write methods
// must match the real type.
bool HingeJoint::IsD6Form() const
{
    return m_Joint && m_Joint->getConcreteType() == JointConcreteType::eD6;
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    joint_rules::EnforceJointMotorConsistency(m_Motor);
    // A D6 form takes no motor. The stored record reaches the SDK when a revolute joint is next
    // built.
    if (m_Joint && !IsD6Form())
        WriteJointMotor();
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    joint_rules::EnforceJointLimitsConsistency(m_Limits);
    if (m_Joint)
    {
        // The order matters in the D6 form: WriteJointLimits sets the twist to limited or locked
        // even when limits are off, and WriteUseLimits then frees it again.
        WriteJointLimits();
        WriteUseLimits();
    }
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    joint_rules::EnforceJointSpringConsistency(m_Spring);
    if (m_Joint && IsD6Form())
        WriteJointSpring();
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (m_Joint)
        WriteUseLimits();
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    // The motor wins over the spring. With the spring on, turning the motor on asks for the
    // revolute form, and turning it off asks for the D6 form again.
    m_UseD6 = !use && m_UseSpring;
    if (!m_Joint)
        return;
    // With neither in use both forms serve equally well, so the live joint is kept and only a
    // revolute drive needs switching off.
    if (!m_UseMotor && !m_UseSpring)
    {
        if (!IsD6Form())
        {
            static_cast<RevoluteJoint*>(m_Joint)->setRevoluteJointFlag(RevoluteJointFlag::eDRIVE_ENABLED, false);
            WakeupActors();
        }
    }
    else if (IsD6Form() != m_UseD6)
        RecreateForForm();
    else if (!IsD6Form())
    {
        static_cast<RevoluteJoint*>(m_Joint)->setRevoluteJointFlag(RevoluteJointFlag::eDRIVE_ENABLED, use);
        WakeupActors();
    }
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    m_UseD6 = use && !m_UseMotor;
    if (!m_Joint)
        return;
    // A D6 joint stays D6 when its spring goes off, and WriteJointSpring zeroes the drive because
    // m_UseD6 is now false. Turning the spring back on then needs no rebuild.
    if (!m_UseMotor && !m_UseSpring)
    {
        if (IsD6Form())
            WriteJointSpring();
    }
    else if (IsD6Form() != m_UseD6)
        RecreateForForm();
    else if (IsD6Form())
        WriteJointSpring();
}

void HingeJoint::RecreateForForm(BodyPoses poses)
{
    PhysicsSDK::Transform frame0, frame1;
    // Must precede the release, since the frames are read from the old joint.
    GetLocalFrames(frame0, frame1);
    ReleaseAndCreateJoint();
    if (!m_Joint)
        return;
    WriteStateOnNewJoint(frame0, frame1);
    FinalizeCreate(false, poses);
}

void HingeJoint::Create()
{
    // Derived here because only the use flags are serialized, not m_UseD6.
    m_UseD6 = m_UseSpring && !m_UseMotor;
    RecreateForForm(kFetchBodyPoses);
    // Only Create resets the zero of the angle. A change of form through a setter keeps it, so
    // GetAngle does not jump.
    if (m_Joint)
        UpdateInitialRelativeRotation();
}

void HingeJoint::UpdateInitialRelativeRotation()
{
    RigidActor *own, *connected;
    JointActors(own, connected);
    m_InitialRelativeRotation = FromPx(ActorRotation(connected) * ActorRotation(own).getConjugate());
}

void HingeJoint::GetLocalFrames(PhysicsSDK::Transform& frame0, PhysicsSDK::Transform& frame1) const
{
    frame0 = frame1 = PhysicsSDK::Transform();
    if (m_Joint)
    {
        frame0 = m_Joint->getLocalPose(JointActorIndex::eACTOR0);
        frame1 = m_Joint->getLocalPose(JointActorIndex::eACTOR1);
    }
}

void HingeJoint::ReleaseAndCreateJoint()
{
    RigidActor* old[2] = {nullptr, nullptr};
    if (m_Joint)
    {
        // The old actors are remembered to be compared with the new ones below.
        m_Joint->getActors(old[0], old[1]);
        m_Joint->release();
        m_Joint = nullptr;
    }
    RigidActor *own, *connected;
    if (!JointActors(own, connected))
        return;
    Physics& sdk = *GetDynamicsSDK();
    if (m_UseD6)
    {
        D6Joint* d6 = D6JointCreate(sdk, own, PhysicsSDK::Transform(), connected, PhysicsSDK::Transform());
        m_Joint = d6;
        if (d6)
        {
            d6->setMotion(D6Axis::eX, D6Motion::eLOCKED);
            d6->setMotion(D6Axis::eY, D6Motion::eLOCKED);
            d6->setMotion(D6Axis::eZ, D6Motion::eLOCKED);
            d6->setMotion(D6Axis::eTWIST, m_UseLimits ? D6Motion::eLIMITED : D6Motion::eFREE);
            d6->setMotion(D6Axis::eSWING1, D6Motion::eLOCKED);
            d6->setMotion(D6Axis::eSWING2, D6Motion::eLOCKED);
        }
    }
    else
        m_Joint = RevoluteJointCreate(sdk, own, PhysicsSDK::Transform(), connected, PhysicsSDK::Transform());
    if (!m_Joint)
        return;
    RigidActor* now[2];
    m_Joint->getActors(now[0], now[1]);
    // Frames carried over from the old joint suit only the same pair of actors. On a first
    // creation both old entries are null, so a real actor marks the axes dirty.
    if (now[0] != old[0] || now[1] != old[1])
        m_AxesDirty = true;
    WakeupActors();
}

void HingeJoint::WriteStateOnNewJoint(const PhysicsSDK::Transform& frame0, const PhysicsSDK::Transform& frame1)
{
    WriteUseLimits();
    if (m_UseLimits)
        WriteJointLimits();
    if (m_UseD6)
        WriteJointSpring();
    if (m_UseMotor && !IsD6Form())
    {
        static_cast<RevoluteJoint*>(m_Joint)->setRevoluteJointFlag(RevoluteJointFlag::eDRIVE_ENABLED, true);
        WakeupActors();
    }
    if (!IsD6Form())
        WriteJointMotor();
    // The new joint was created with default frames, so the saved ones are put back here.
    m_Joint->setLocalPose(JointActorIndex::eACTOR0, frame0);
    m_Joint->setLocalPose(JointActorIndex::eACTOR1, frame1);
    WakeupActors();
}

// Negating a range swaps its ends, so max gives lower and min gives upper. Limits of -30 to 60
// degrees become -60 to 30 degrees, about -1.047 to 0.524 radians.
void HingeJoint::GetClampedLimits(float& lower, float& upper) const
{
    lower = Radians(-joint_rules::Clamp(m_Limits.max, -177.0f, 177.0f));
    upper = Radians(-joint_rules::Clamp(m_Limits.min, -177.0f, 177.0f));
}

void HingeJoint::WriteJointLimits()
{
    float lower, upper;
    GetClampedLimits(lower, upper);
    const float extent = upper - lower;
    JointAngularLimitPair pair(lower, upper, 0);
    pair.restitution = m_Limits.bounciness;
    pair.bounceThreshold = m_Limits.bounceMinVelocity;
    // Both candidate distances depend on the width of the range. For limits 0 to 10 degrees the
    // extent is 0.1745, so the first is held to at most 0.1745 and the second is 0.49 * 0.1745 =
    // 0.0855, below the cap of 0.1.
    pair.contactDistance = joint_rules::LimitContactDistance(
        m_Limits.contactDistance, joint_rules::Clamp(Radians(m_Limits.contactDistance), 0.0f, extent),
        std::min(0.1f, 0.49f * extent), m_Limits.bounciness);
    if (IsD6Form())
    {
        auto* d6 = static_cast<D6Joint*>(m_Joint);
        d6->setMotion(D6Axis::eTWIST, lower != upper ? D6Motion::eLIMITED : D6Motion::eLOCKED);
        d6->setTwistLimit(pair);
    }
    else
        static_cast<RevoluteJoint*>(m_Joint)->setLimit(pair);
    WakeupActors();
}

void HingeJoint::WriteUseLimits()
{
    if (IsD6Form())
    {
        float lower, upper;
        GetClampedLimits(lower, upper);
        // Equal limits leave no range to move in, so the twist is locked instead of limited.
        const D6Motion::Enum motion =
            !m_UseLimits ? D6Motion::eFREE : (lower != upper ? D6Motion::eLIMITED : D6Motion::eLOCKED);
        static_cast<D6Joint*>(m_Joint)->setMotion(D6Axis::eTWIST, motion);
    }
    else
        static_cast<RevoluteJoint*>(m_Joint)->setRevoluteJointFlag(RevoluteJointFlag::eLIMIT_ENABLED, m_UseLimits);
    WakeupActors();
}

// Callers must have checked that the joint is not a D6, as the cast does not. A target of 90
// degrees per second is written as about -1.571 radians per second.
void HingeJoint::WriteJointMotor()
{
    auto* revolute = static_cast<RevoluteJoint*>(m_Joint);
    revolute->setDriveVelocity(Radians(-m_Motor.targetVelocity));
    revolute->setDriveForceLimit(m_Motor.force);
    revolute->setRevoluteJointFlag(RevoluteJointFlag::eDRIVE_FREESPIN, m_Motor.freeSpin != 0);
    WakeupActors();
}

void HingeJoint::WriteJointSpring()
{
    auto* d6 = static_cast<D6Joint*>(m_Joint);
    if (m_UseD6)
    {
        d6->setDrive(D6Drive::eTWIST, D6JointDrive(m_Spring.spring, m_Spring.damper, kFltMax));
        // A quaternion holds half the angle. A target of 90 degrees gives h = -45 degrees and a
        // turn of about (-0.707, 0, 0, 0.707) about x, the twist axis.
        const float h = Radians(-m_Spring.targetPosition) * 0.5f;
        d6->setDrivePosition(PhysicsSDK::Transform(Vec3(0, 0, 0), Quat(std::sin(h), 0, 0, std::cos(h))));
    }
    else
        d6->setDrive(D6Drive::eTWIST, D6JointDrive(0, 0, kFltMax));
    WakeupActors();
}

// Needs a live joint. Writers call it so that a sleeping body responds to the new setting.
void HingeJoint::WakeupActors()
{
    RigidActor *a0, *a1;
    m_Joint->getActors(a0, a1);
    Rigidbody::WakeupPxActorIfPossible(a0);
    Rigidbody::WakeupPxActorIfPossible(a1);
}

float HingeJoint::GetAngle() const
{
    if (!m_Joint)
        return 0;
    RigidActor *own, *connected;
    JointActors(own, connected);
    const Quat a = ActorRotation(own);
    // Right after Create the product cancels to no rotation. While the connected rotation stays as
    // it was then, q is the own body's turn since Create.
    const Quat q = a * ActorRotation(connected).getConjugate() * ToPx(m_InitialRelativeRotation);
    const Vec3 v(q.x, q.y, q.z);
    // With next to no turn the vector part has no usable direction, and the division by len below
    // would fail.
    if (v.magnitudeSquared() < 1e-16f)
        return 0;
    const float len = v.magnitude();
    float theta = std::fabs(q.w) < 1e-8f ? 180.0f : 2.0f * std::atan2(len, q.w) * (180.0f / 3.14159265358979f);
    // The angle so far is unsigned, from 0 to 360. A turn of -30 degrees gives 30 with v against
    // the axis, then 330, and finally -30.
    if (a.rotate(ToPx(m_Axis)).dot(v * (1.0f / len)) < 0)
        theta = 360.0f - theta;
    if (theta > 180.0f)
        theta -= 360.0f;
    return theta;
}

float HingeJoint::GetVelocity() const
{
    if (!m_Joint)
        return 0;
    RigidActor *own, *connected;
    JointActors(own, connected);
    const Vec3 axis = ActorRotation(own).rotate(ToPx(m_Axis));
    // Positive when the own body turns about the axis faster than the connected one.
    return (ActorAngularVelocity(own) - ActorAngularVelocity(connected)).dot(axis) * (180.0f / 3.14159265358979f);
}
}
