/*
 * Implements four joints that hold a body by force: friction, a motor-held relative pose, a weld
 * and a pull towards a world point. Each keeps its settings in member fields, in degrees where
 * they are angles, and its Create copies them into a Box2D definition for FinalizeCreateJoint.
 * Setters store the value and forward it to m_Joint when one exists, so they work before and after
 * creation. The weld also carries its reference angle from Cleanup to the next Create, and the
 * target joint has no connected body and builds its library joint through its own
 * CreateLibraryJoint.
 */
#include "Runtime/Physics2D/Joints/HoldingJoints2D.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

IMPLEMENT_CLASS(FrictionJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(FrictionJoint2D)
IMPLEMENT_CLASS(RelativeJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(RelativeJoint2D)
IMPLEMENT_CLASS(FixedJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint2D)
IMPLEMENT_CLASS(TargetJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(TargetJoint2D)

using joint2d::ClampPositive;
using joint2d::ClampRatio;
using joint2d::kDegreesToRadians;
using joint2d::kRadiansToDegrees;

namespace
{
// Bit of the awake mode under which loaded fields are sent on to a live joint.
constexpr int kAnimatedProperty = 0x10;
}

// --- friction -------------------------------------------------------------------------------------

FrictionJoint2D::FrictionJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

FrictionJoint2D::~FrictionJoint2D() = default;

void FrictionJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 1.0f;
    m_MaxTorque = 1.0f;
}

void FrictionJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Box2D asserts that a friction joint's force and torque limits are finite and not negative,
    // so both are clamped before they can reach it.
    m_MaxForce = ClampPositive(m_MaxForce);
    m_MaxTorque = ClampPositive(m_MaxTorque);
}

void FrictionJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAnimatedProperty) == 0)
        return;
    // The fields already hold the loaded values. Going through the setters clamps them again and
    // hands them to the live joint, if there is one.
    SetMaxForce(m_MaxForce);
    SetMaxTorque(m_MaxTorque);
}

void FrictionJoint2D::Create()
{
    if (!CanCreate() || !ConnectedBodyUsable())
        return;
    b2FrictionJointDef definition;
    ConfigureAnchors(definition.localAnchorA, definition.localAnchorB);
    // Limits set while no joint existed take effect here.
    definition.maxForce = m_MaxForce;
    definition.maxTorque = m_MaxTorque;
    FinalizeCreateJoint(definition);
}

void FrictionJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampPositive(force);
    if (m_Joint != nullptr)
        static_cast<b2FrictionJoint*>(m_Joint)->SetMaxForce(m_MaxForce);
}

void FrictionJoint2D::SetMaxTorque(float torque)
{
    m_MaxTorque = ClampPositive(torque);
    if (m_Joint != nullptr)
        static_cast<b2FrictionJoint*>(m_Joint)->SetMaxTorque(m_MaxTorque);
}

// --- relative -------------------------------------------------------------------------------------

RelativeJoint2D::RelativeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

RelativeJoint2D::~RelativeJoint2D() = default;

void RelativeJoint2D::Reset()
{
    Super::Reset();
    m_MaxForce = 10000.0f;
    m_MaxTorque = 10000.0f;
    m_CorrectionScale = 0.3f;
    m_AutoConfigureOffset = true;
    m_LinearOffset = Vector2f(0.0f, 0.0f);
    m_AngularOffset = 0.0f;
}

void RelativeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_MaxForce = ClampPositive(m_MaxForce);
    m_MaxTorque = ClampPositive(m_MaxTorque);
    // Box2D's motor joint asserts a correction factor from 0 to 1.
    m_CorrectionScale = ClampRatio(m_CorrectionScale);
    // Offsets may be negative, so they get no range clamp. Only values that are not finite are
    // replaced, as one NaN would spread into the body poses through the solver.
    m_LinearOffset = FiniteOrZero(m_LinearOffset);
    if (!std::isfinite(m_AngularOffset))
        m_AngularOffset = 0.0f;
}

void RelativeJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAnimatedProperty) == 0)
        return;
    SetMaxForce(m_MaxForce);
    SetMaxTorque(m_MaxTorque);
    SetCorrectionScale(m_CorrectionScale);
    SetLinearOffset(m_LinearOffset);
    SetAngularOffset(m_AngularOffset);
}

void RelativeJoint2D::Create()
{
    if (!CanCreate() || !ConnectedBodyUsable())
        return;
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    // Without both bodies there is no pose to measure, and the stored offsets are used as they
    // are.
    if (m_AutoConfigureOffset && bodyA != nullptr && bodyB != nullptr)
    {
        // Turns the world offset from A to B into A's frame. With A at (1, 1) turned 90 degrees
        // and B at (1, 3), the world offset (0, 2) becomes (2, 0).
        const b2Vec2 offset = b2MulT(b2Rot(bodyA->GetAngle()), bodyB->GetPosition() - bodyA->GetPosition());
        m_LinearOffset = Vector2f(offset.x, offset.y);
        // Kept in degrees like the field set by hand: A at 90 and B at 120 give 30.
        m_AngularOffset = (bodyB->GetAngle() - bodyA->GetAngle()) * kRadiansToDegrees;
    }
    b2MotorJointDef definition;
    definition.maxForce = m_MaxForce;
    definition.maxTorque = m_MaxTorque;
    definition.correctionFactor = m_CorrectionScale;
    definition.linearOffset = b2Vec2(m_LinearOffset.x, m_LinearOffset.y);
    // The library works in radians, so 180 degrees is passed as about 3.14.
    definition.angularOffset = m_AngularOffset * kDegreesToRadians;
    FinalizeCreateJoint(definition);
}

void RelativeJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampPositive(force);
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetMaxForce(m_MaxForce);
}

void RelativeJoint2D::SetMaxTorque(float torque)
{
    m_MaxTorque = ClampPositive(torque);
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetMaxTorque(m_MaxTorque);
}

void RelativeJoint2D::SetCorrectionScale(float scale)
{
    m_CorrectionScale = ClampRatio(scale);
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetCorrectionFactor(m_CorrectionScale);
}

// A live joint answers with its own offset; the field answers only while there is none.
Vector2f RelativeJoint2D::GetLinearOffset() const
{
    if (m_Joint == nullptr)
        return m_LinearOffset;
    const b2Vec2& offset = static_cast<const b2MotorJoint*>(m_Joint)->GetLinearOffset();
    return Vector2f(offset.x, offset.y);
}

void RelativeJoint2D::SetLinearOffset(const Vector2f& offset)
{
    m_LinearOffset = offset;
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetLinearOffset(b2Vec2(offset.x, offset.y));
}

float RelativeJoint2D::GetAngularOffset() const
{
    // The joint's radians are turned back into degrees, so 0.5 reads as about 28.6.
    return m_Joint != nullptr ? static_cast<const b2MotorJoint*>(m_Joint)->GetAngularOffset() * kRadiansToDegrees : m_AngularOffset;
}

void RelativeJoint2D::SetAngularOffset(float degrees)
{
    m_AngularOffset = degrees;
    if (m_Joint != nullptr)
        static_cast<b2MotorJoint*>(m_Joint)->SetAngularOffset(degrees * kDegreesToRadians);
}

// Works back from B to the world position where A's origin would satisfy the offsets. Without a
// joint the answer is the origin, which cannot be told apart from a real target there.
Vector2f RelativeJoint2D::GetTarget() const
{
    if (m_Joint == nullptr)
        return Vector2f(0.0f, 0.0f);
    FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    const b2MotorJoint& joint = *static_cast<const b2MotorJoint*>(m_Joint);
    // B's angle less the angular offset is the angle A should have, and the linear offset is in
    // A's frame. With B at (5, 0) turned 90 degrees, a linear offset of (2, 0) and no angular
    // offset, the offset turns to (0, 2) and the result is (5, -2).
    const b2Vec2 held = bodyB->GetPosition() - b2Mul(b2Rot(bodyB->GetAngle() - joint.GetAngularOffset()), joint.GetLinearOffset());
    return Vector2f(held.x, held.y);
}

// --- fixed ----------------------------------------------------------------------------------------

FixedJoint2D::FixedJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

FixedJoint2D::~FixedJoint2D() = default;

void FixedJoint2D::Reset()
{
    Super::Reset();
    m_DampingRatio = 0.0f;
    m_Frequency = 0.0f;
}

void FixedJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_DampingRatio = ClampRatio(m_DampingRatio);
    // Zero is a valid frequency: it gives zero stiffness, which Box2D's weld takes as no softness.
    m_Frequency = ClampPositive(m_Frequency);
}

void FixedJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAnimatedProperty) == 0)
        return;
    // Each setter recomputes the spring from both fields, so the second call leaves the joint with
    // the final clamped pair.
    SetDampingRatio(m_DampingRatio);
    SetFrequency(m_Frequency);
}

void FixedJoint2D::Cleanup(bool forgetReference)
{
    // Must run before the base cleanup, since the angle is read from the library joint. It is kept
    // in radians, with 0 passed when there is no joint.
    m_Reference.Keep(forgetReference, m_Joint, m_Joint != nullptr ? static_cast<b2WeldJoint*>(m_Joint)->GetReferenceAngle() : 0.0f);
    Super::Cleanup(forgetReference);
}

void FixedJoint2D::Create()
{
    if (!CanCreate() || !ConnectedBodyUsable())
        return;
    b2WeldJointDef definition;
    ConfigureAnchors(definition.localAnchorA, definition.localAnchorB);
    const b2Body* bodyA = FetchBodyA();
    const b2Body* bodyB = FetchBodyB();
    // Settles the angle from what Cleanup kept and the two bodies, so a rebuilt weld need not take
    // a bent pose as its new rest pose.
    definition.referenceAngle = m_Reference.Choose(bodyA, bodyB);
    FinalizeCreateJoint(definition);
}

// Box2D's stiffness and damping depend on the masses as well as on frequency and ratio, so both
// are worked out again from the fields. The two setters below rely on this and do nothing more
// than store when no joint exists.
void FixedJoint2D::RefreshSpring()
{
    if (m_Joint != nullptr)
        box2d_adapter::RefreshJointStiffness(*m_Joint, m_Frequency, m_DampingRatio);
}

void FixedJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampRatio(ratio);
    RefreshSpring();
}

void FixedJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampPositive(frequency);
    RefreshSpring();
}

float FixedJoint2D::GetReferenceAngle() const
{
    // Reads 0 while there is no joint, even if Cleanup has kept an angle.
    return m_Joint != nullptr ? static_cast<const b2WeldJoint*>(m_Joint)->GetReferenceAngle() * kRadiansToDegrees : 0.0f;
}

// --- target ---------------------------------------------------------------------------------------

TargetJoint2D::TargetJoint2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

TargetJoint2D::~TargetJoint2D() = default;

void TargetJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_Target = Vector2f(0.0f, 0.0f);
    m_AutoConfigureTarget = true;
    m_MaxForce = 10000.0f;
    m_DampingRatio = 1.0f;
    m_Frequency = 5.0f;
}

void TargetJoint2D::SmartReset()
{
    Super::SmartReset();
    // Moves the target to the object's own position, so the joint does not start by dragging it to
    // the world origin.
    AutoConfigureTarget();
}

void TargetJoint2D::AutoConfigureTarget()
{
    // With no game object, or one without a transform, the target stays as it was.
    if (GetGameObjectPtr() == nullptr)
        return;
    if (const ::Transform* transform = GetGameObject().QueryComponent<::Transform>())
    {
        const Vector3f position = transform->GetPosition();
        // Only x and y count: a position of (3, 4, 7) gives the target (3, 4).
        m_Target = Vector2f(position.x, position.y);
    }
}

void TargetJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // This joint ties one body to a point, so a connected body read from data is dropped and the
    // collision flag is forced on.
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = true;
    m_Anchor = FiniteOrZero(m_Anchor);
    m_Target = FiniteOrZero(m_Target);
    m_MaxForce = ClampPositive(m_MaxForce);
    m_DampingRatio = ClampRatio(m_DampingRatio);
    m_Frequency = ClampPositive(m_Frequency);
}

void TargetJoint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAnimatedProperty) == 0)
        return;
    SetMaxForce(m_MaxForce);
    SetDampingRatio(m_DampingRatio);
    SetFrequency(m_Frequency);
    SetTarget(m_Target);
}

void TargetJoint2D::Create()
{
    // Unlike the other joints here, this one does not ask whether the connected body is usable, as
    // it has none.
    if (!CanCreate())
        return;
    // With the automatic target on, every creation replaces a target set by hand with the object's
    // current position.
    if (m_AutoConfigureTarget)
        AutoConfigureTarget();
    // Cleared again because the inherited fields may have been changed since the last consistency
    // check.
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = true;
    b2MouseJointDef definition;
    // The definition carries just the force limit at this point; anchor and target are supplied in
    // CreateLibraryJoint.
    definition.maxForce = m_MaxForce;
    FinalizeCreateJoint(definition);
}

b2Joint* TargetJoint2D::CreateLibraryJoint(b2World& world, b2JointDef& definition)
{
    // The library would take the creation target as the anchor: the adapter places it.
    const Vector2f scale = joint2d::LossyScale(*this);
    // The anchor is stored unscaled, while Box2D bodies have no scale. An anchor of (0.5, 1) on an
    // object scaled by (2, 3) is passed as (1, 3).
    const b2Vec2 anchor(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
    // The cast holds because Create passes a b2MouseJointDef.
    return box2d_adapter::CreateMouseJoint(world, static_cast<b2MouseJointDef&>(definition), anchor, b2Vec2(m_Target.x, m_Target.y));
}

void TargetJoint2D::RefreshSpring()
{
    if (m_Joint != nullptr)
        box2d_adapter::RefreshJointStiffness(*m_Joint, m_Frequency, m_DampingRatio);
}

void TargetJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // Box2D's mouse joint has no setter for its anchor, so a live joint has to be rebuilt.
    if (m_Joint != nullptr)
        ReCreate(false);
}

void TargetJoint2D::SetTarget(const Vector2f& target)
{
    m_Target = target;
    // Needs no rebuild, and Box2D wakes the body when the target differs from the old one.
    if (m_Joint != nullptr)
        static_cast<b2MouseJoint*>(m_Joint)->SetTarget(b2Vec2(target.x, target.y));
}

void TargetJoint2D::SetMaxForce(float force)
{
    m_MaxForce = ClampPositive(force);
    if (m_Joint != nullptr)
        static_cast<b2MouseJoint*>(m_Joint)->SetMaxForce(m_MaxForce);
}

void TargetJoint2D::SetDampingRatio(float ratio)
{
    // Stored before the refresh, which reads the field and not the argument.
    m_DampingRatio = ClampRatio(ratio);
    RefreshSpring();
}

void TargetJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampPositive(frequency);
    RefreshSpring();
}
