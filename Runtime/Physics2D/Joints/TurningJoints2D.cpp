/*
 * Builds Box2D revolute joints for hinges and wheel joints for suspensions, and passes later
 * changes on to the live joint. Both components work in degrees and convert to radians where a
 * value enters Box2D, then back where one is read. The hinge shares its motor and limit path
 * between its setters through ApplyMotorAndLimits; the wheel's SetMotor writes to the joint
 * itself. The wheel's spring takes a separate route: RefreshSpring hands it over, and
 * Physics2DManager calls that for the world's joints before it steps.
 */
#include "Runtime/Physics2D/Joints/TurningJoints2D.h"

#include "Runtime/Physics2D/Joints/JointMotorLimits2D.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(HingeJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)
IMPLEMENT_CLASS(WheelJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

using joint2d::kDegreesToRadians;
using joint2d::kRadiansToDegrees;

namespace
{
constexpr int kAnimatedProperty = 0x10;
}

// --- hinge ----------------------------------------------------------------------------------------

HingeJoint2D::HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

HingeJoint2D::~HingeJoint2D() = default;

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D();
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.Clamp();
    m_AngleLimits.Clamp();
}

void HingeJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAnimatedProperty) == 0)
        return;
    joint2d::ApplyAnimatedMotorAndLimits(*this, m_Motor, m_AngleLimits);
}

void HingeJoint2D::Cleanup(bool forgetReference)
{
    // Reads the angle while the joint is still there, so it has to precede the base cleanup.
    // Create later passes both bodies to m_Reference to choose the angle for the new joint.
    m_Reference.Keep(forgetReference, m_Joint, m_Joint != nullptr ? static_cast<b2RevoluteJoint*>(m_Joint)->GetReferenceAngle() : 0.0f);
    Super::Cleanup(forgetReference);
}

void HingeJoint2D::Create()
{
    if (!CanCreate() || !ConnectedBodyUsable())
        return;
    b2RevoluteJointDef definition;
    definition.enableMotor = m_UseMotor;
    definition.enableLimit = m_UseLimits;
    // Degrees per second become radians per second, so 90 goes in as about 1.571. The maximum
    // torque below has no angle in it and is passed unchanged.
    definition.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    // The limits are ordered first and converted after: a stored lower of 30 and upper of -45
    // become about -0.785 and 0.524. The stored pair keeps the order it was given in.
    definition.lowerAngle = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians;
    definition.upperAngle = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians;
    definition.referenceAngle = m_Reference.Choose(FetchBodyA(), FetchBodyB());
    ConfigureAnchors(definition.localAnchorA, definition.localAnchorB);
    FinalizeCreateJoint(definition);
}

// Mirrors the motor and limit part of Create for a joint that already exists; the unit conversions
// and the ordering of the limits must match there and here.
void HingeJoint2D::ApplyMotorAndLimits()
{
    if (m_Joint == nullptr)
        return;
    b2RevoluteJoint& joint = *static_cast<b2RevoluteJoint*>(m_Joint);
    joint.EnableMotor(m_UseMotor);
    joint.SetMotorSpeed(m_Motor.m_MotorSpeed * kDegreesToRadians);
    joint.SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    joint.EnableLimit(m_UseLimits);
    joint.SetLimits(std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians,
                    std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians);
}

void HingeJoint2D::SetUseMotor(bool use)
{
    joint2d::SwitchMotor<b2RevoluteJoint>(m_Joint, m_UseMotor, use);
}

void HingeJoint2D::SetUseLimits(bool use)
{
    joint2d::SwitchLimits<b2RevoluteJoint>(m_Joint, m_UseLimits, use);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    // The helper also switches m_UseMotor on, so the call below enables the motor on the live
    // joint along with its new values.
    joint2d::StoreSwitchedOn(m_Motor, m_UseMotor, motor);
    ApplyMotorAndLimits();
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    joint2d::StoreSwitchedOn(m_AngleLimits, m_UseLimits, limits);
    ApplyMotorAndLimits();
}

int HingeJoint2D::GetLimitState() const
{
    return m_Joint != nullptr ? box2d_adapter::RevoluteLimitState(*static_cast<const b2RevoluteJoint*>(m_Joint)) : 0;
}

float HingeJoint2D::GetReferenceAngle() const
{
    return joint2d::ReadLive(m_Joint, &b2RevoluteJoint::GetReferenceAngle, kRadiansToDegrees);
}

float HingeJoint2D::GetJointAngle() const
{
    // Box2D measures this angle from the joint's reference angle, in radians.
    return joint2d::ReadLive(m_Joint, &b2RevoluteJoint::GetJointAngle, kRadiansToDegrees);
}

float HingeJoint2D::GetJointSpeed() const
{
    return joint2d::ReadLive(m_Joint, &b2RevoluteJoint::GetJointSpeed, kRadiansToDegrees);
}

float HingeJoint2D::GetMotorTorque(float timeStep) const
{
    const float inverse = box2d_adapter::InverseJointTimeStep(timeStep);
    // Box2D derives the torque from the last step's impulse and the inverse step length, so
    // without a positive inverse the answer is 0.
    return m_Joint != nullptr && inverse > 0.0f ? static_cast<const b2RevoluteJoint*>(m_Joint)->GetMotorTorque(inverse) : 0.0f;
}

// --- wheel ----------------------------------------------------------------------------------------

WheelJoint2D::WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

WheelJoint2D::~WheelJoint2D() = default;

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Suspension.Clamp();
    m_Motor.Clamp();
}

void WheelJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAnimatedProperty) == 0)
        return;
    // The wheel's motor setter keeps what it is given, so an animated motor reaches the joint as
    // the curves wrote it, as a script's would; the next consistency check clamps it.
    const bool useMotor = m_UseMotor;
    // SetMotor turns m_UseMotor on, so the flag is saved before it and handed back after it. In
    // the other order, an animated motor that is switched off would end up running.
    const JointMotor2D motor = m_Motor;
    SetMotor(motor);
    SetUseMotor(useMotor);
}

void WheelJoint2D::Create()
{
    // A wheel never hangs on the ground body.
    if (!CanCreate() || m_ConnectedRigidBody.GetInstanceID() == 0 || !ConnectedBodyUsable())
        return;
    // A nonzero instance id does not prove that the body still exists, hence the second check on
    // the resolved pointer.
    Rigidbody2D* connected = GetConnectedRigidbody();
    if (connected == nullptr)
        return;
    b2WheelJointDef definition;
    // Box2D bodies have no scale, so the anchors are scaled here: (0.5, 0) under a scale of (2, 1)
    // becomes (1, 0). The connected anchor uses the connected body's own scale.
    const Vector2f scale = joint2d::LossyScale(*this);
    const Vector2f connectedScale = joint2d::LossyScale(*connected);
    definition.localAnchorA = b2Vec2(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
    definition.localAnchorB = b2Vec2(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
    // Degrees to radians: 90 / 360 * 2 * pi is about 1.571, which makes the axis point along A's
    // local y.
    const float angle = m_Suspension.m_Angle / 360.0f * 2.0f * 3.1415927f;
    definition.localAxisA = b2Vec2(std::cos(angle), std::sin(angle));
    definition.enableMotor = m_UseMotor;
    // SetMotor stores the maximum unclamped, so a value such as -5 can still be in the field here
    // and goes in as 0.
    definition.maxMotorTorque = std::max(0.0f, m_Motor.m_MaximumMotorForce);
    definition.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    FinalizeCreateJoint(definition);
}

void WheelJoint2D::RefreshSpring()
{
    // Repeated before the world steps, so a changed frequency or damping ratio needs no rebuilt
    // joint to take effect.
    if (m_Joint != nullptr)
        box2d_adapter::RefreshJointStiffness(*m_Joint, m_Suspension.m_Frequency, m_Suspension.m_DampingRatio);
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    // The suspension angle becomes the joint's local axis, which is fixed at creation, so a live
    // joint is built anew.
    m_Suspension = suspension;
    if (m_Joint != nullptr)
        ReCreate(false);
}

void WheelJoint2D::SetUseMotor(bool use)
{
    joint2d::SwitchMotor<b2WheelJoint>(m_Joint, m_UseMotor, use);
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    // Both fields are set before the joint is looked at; without one, the next Create starts with
    // this motor enabled.
    m_Motor = motor;
    m_UseMotor = true;
    if (m_Joint == nullptr)
        return;
    b2WheelJoint& joint = *static_cast<b2WheelJoint*>(m_Joint);
    joint.EnableMotor(true);
    joint.SetMotorSpeed(m_Motor.m_MotorSpeed * kDegreesToRadians);
    joint.SetMaxMotorTorque(std::max(0.0f, m_Motor.m_MaximumMotorForce));
}

float WheelJoint2D::GetJointTranslation() const
{
    return m_Joint != nullptr ? static_cast<const b2WheelJoint*>(m_Joint)->GetJointTranslation() : 0.0f;
}

float WheelJoint2D::GetJointSpeed() const
{
    // This is the speed of the wheel's turning, not of its travel along the suspension axis.
    return m_Joint != nullptr ? static_cast<const b2WheelJoint*>(m_Joint)->GetJointAngularSpeed() * kRadiansToDegrees : 0.0f;
}

float WheelJoint2D::GetMotorTorque(float timeStep) const
{
    const float inverse = box2d_adapter::InverseJointTimeStep(timeStep);
    return m_Joint != nullptr && inverse > 0.0f ? static_cast<const b2WheelJoint*>(m_Joint)->GetMotorTorque(inverse) : 0.0f;
}
