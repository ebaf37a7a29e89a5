/*
 * Turns the component's stored axis angle, motor and translation limits into a Box2D prismatic
 * joint and keeps that joint up to date. Create copies the fields into a joint definition, while
 * ApplyMotorAndLimits sends the same motor and limit values to a joint that already exists, so a
 * change to one usually belongs in the other too. The motor and limit setters store their value
 * with or without a joint, and the next Create picks it up. Cleanup hands the live reference angle
 * to m_Reference, which Create asks when it builds the next joint.
 */
#include "Runtime/Physics2D/Joints/SliderJoint2D.h"

#include "Runtime/Physics2D/Joints/JointMotorLimits2D.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(SliderJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

using joint2d::kDegreesToRadians;
using joint2d::kRadiansToDegrees;

namespace
{
constexpr int kAnimatedProperty = 0x10;
}

SliderJoint2D::SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

SliderJoint2D::~SliderJoint2D() = default;

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureAngle = true;
    m_Angle = 0.0f;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Angle = joint2d::ClampSigned(m_Angle);
    m_Motor.Clamp();
    m_TranslationLimits.Clamp();
}

void SliderJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAnimatedProperty) == 0)
        return;
    joint2d::ApplyAnimatedMotorAndLimits(*this, m_Motor, m_TranslationLimits);
}

void SliderJoint2D::Cleanup(bool forgetReference)
{
    // The angle is read from the live joint, so this has to come before the base cleanup.
    m_Reference.Keep(forgetReference, m_Joint, m_Joint != nullptr ? static_cast<b2PrismaticJoint*>(m_Joint)->GetReferenceAngle() : 0.0f);
    Super::Cleanup(forgetReference);
}

void SliderJoint2D::Create()
{
    if (!CanCreate() || !ConnectedBodyUsable())
        return;
    b2PrismaticJointDef definition;
    definition.enableMotor = m_UseMotor;
    definition.enableLimit = m_UseLimits;
    definition.motorSpeed = m_Motor.m_MotorSpeed;
    definition.maxMotorForce = m_Motor.m_MaximumMotorForce;
    // The stored pair may be in either order, but Box2D wants lower <= upper: a stored lower of 3
    // and upper of -1 go in as -1 and 3, and the fields keep their order.
    definition.lowerTranslation = std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    definition.upperTranslation = std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    definition.referenceAngle = m_Reference.Choose(bodyA, bodyB);
    ConfigureAnchors(definition.localAnchorA, definition.localAnchorB);
    if (m_AutoConfigureAngle && bodyA != nullptr && bodyB != nullptr)
    {
        // Needs the anchors that ConfigureAnchors has just written. Both go to world space, and
        // the axis points from A's to B's: (1, 1) and (1, 3) give a delta of (0, 2) and 90
        // degrees. Anchors that coincide have no direction and give 0. The result overwrites
        // m_Angle, so GetAngle then reports the measured axis.
        const b2Vec2 delta = b2Mul(bodyB->GetTransform(), definition.localAnchorB) - b2Mul(bodyA->GetTransform(), definition.localAnchorA);
        m_Angle = delta.x == 0.0f && delta.y == 0.0f ? 0.0f : joint2d::ClampSigned(std::atan2(delta.y, delta.x) * kRadiansToDegrees);
    }
    const float angle = m_Angle * kDegreesToRadians;
    definition.localAxisA = b2Vec2(std::cos(angle), std::sin(angle));
    FinalizeCreateJoint(definition);
}

void SliderJoint2D::ApplyMotorAndLimits()
{
    // Without a joint the stored fields are enough, because Create reads them.
    if (m_Joint == nullptr)
        return;
    b2PrismaticJoint& joint = *static_cast<b2PrismaticJoint*>(m_Joint);
    joint.EnableMotor(m_UseMotor);
    joint.SetMotorSpeed(m_Motor.m_MotorSpeed);
    joint.SetMaxMotorForce(m_Motor.m_MaximumMotorForce);
    joint.EnableLimit(m_UseLimits);
    joint.SetLimits(std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation),
                    std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation));
}

void SliderJoint2D::SetAngle(float degrees)
{
    // The axis is fixed in the joint definition, so a live joint has to be rebuilt to take a new
    // one.
    m_Angle = joint2d::ClampSigned(degrees);
    if (m_Joint != nullptr)
        ReCreate(true);
}

void SliderJoint2D::SetUseMotor(bool use)
{
    joint2d::SwitchMotor<b2PrismaticJoint>(m_Joint, m_UseMotor, use);
}

void SliderJoint2D::SetUseLimits(bool use)
{
    joint2d::SwitchLimits<b2PrismaticJoint>(m_Joint, m_UseLimits, use);
}

void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    joint2d::StoreSwitchedOn(m_Motor, m_UseMotor, motor);
    ApplyMotorAndLimits();
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    joint2d::StoreSwitchedOn(m_TranslationLimits, m_UseLimits, limits);
    ApplyMotorAndLimits();
}

int SliderJoint2D::GetLimitState() const
{
    return m_Joint != nullptr ? box2d_adapter::PrismaticLimitState(*static_cast<const b2PrismaticJoint*>(m_Joint)) : 0;
}

float SliderJoint2D::GetReferenceAngle() const
{
    return joint2d::ReadLive(m_Joint, &b2PrismaticJoint::GetReferenceAngle, kRadiansToDegrees);
}

float SliderJoint2D::GetJointTranslation() const
{
    return joint2d::ReadLive(m_Joint, &b2PrismaticJoint::GetJointTranslation);
}

float SliderJoint2D::GetJointSpeed() const
{
    return joint2d::ReadLive(m_Joint, &b2PrismaticJoint::GetJointSpeed);
}

float SliderJoint2D::GetMotorForce(float timeStep) const
{
    const float inverse = box2d_adapter::InverseJointTimeStep(timeStep);
    // Box2D wants the inverse of the step length; without a joint or a positive inverse the force
    // reads as 0.
    return m_Joint != nullptr && inverse > 0.0f ? static_cast<const b2PrismaticJoint*>(m_Joint)->GetMotorForce(inverse) : 0.0f;
}
