#include "Runtime/Dynamics/CharacterJoint.h"

#include "External/PhysicsSDK/D6Joint.h"
#include "Runtime/Dynamics/JointRules.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_REGISTER_CLASS(Derud::CharacterJoint, CharacterJoint, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Derud::CharacterJoint)

using namespace PhysicsSDK;
using joint_rules::Radians;

void Derud::ConvertDerud4LimitPair(const SoftJointLimit_Derud4& a, const SoftJointLimit_Derud4& b, SoftJointLimitSpring& spring,
                            SoftJointLimit& outA, SoftJointLimit& outB)
{
    spring.spring = std::max(a.spring, b.spring);
    spring.damper = std::max(a.damper, b.damper);
    outA.limit = a.limit;
    outA.bounciness = a.bounciness;
    outA.contactDistance = 0;
    outB.limit = b.limit;
    outB.bounciness = b.bounciness;
    outB.contactDistance = 0;
}

namespace Derud
{
CharacterJoint::CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

CharacterJoint::~CharacterJoint() = default;

void CharacterJoint::Reset()
{
    Super::Reset();
    m_TwistLimitSpring = SoftJointLimitSpring();
    m_LowTwistLimit = SoftJointLimit{-20, 0, 0};
    m_HighTwistLimit = SoftJointLimit{70, 0, 0};
    m_SwingLimitSpring = SoftJointLimitSpring();
    m_Swing1Limit = SoftJointLimit{40, 0, 0};
    m_Swing2Limit = SoftJointLimit{40, 0, 0};
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180;
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    const SoftJointLimit low = joint_rules::EnforceTwistLimitConsistencyDetail(m_LowTwistLimit, m_HighTwistLimit, true);
    m_HighTwistLimit = joint_rules::EnforceTwistLimitConsistencyDetail(m_LowTwistLimit, m_HighTwistLimit, false);
    m_LowTwistLimit = low;
    joint_rules::EnforceSwingLimitConsistency(m_Swing1Limit);
    joint_rules::EnforceSwingLimitConsistency(m_Swing2Limit);
    joint_rules::EnforceSoftJointLimitSpringConsistency(m_TwistLimitSpring);
    joint_rules::EnforceSoftJointLimitSpringConsistency(m_SwingLimitSpring);
    m_ProjectionDistance = joint_rules::ClampPositive(m_ProjectionDistance);
    m_ProjectionAngle = joint_rules::Clamp(m_ProjectionAngle, 0, 180);
}

void CharacterJoint::CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    HingeSpaceWithSecondary(m_SwingAxis, false, anchor, axis, normal);
}

D6Joint* CharacterJoint::D6() const
{
    return static_cast<D6Joint*>(m_Joint);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    if (m_Joint && IsActiveJoint())
        SetupAxes(1);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = joint_rules::EnforceTwistLimitConsistencyDetail(limit, m_HighTwistLimit, true);
    if (m_Joint)
        WriteTwist(true);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = joint_rules::EnforceTwistLimitConsistencyDetail(m_LowTwistLimit, limit, false);
    if (m_Joint)
        WriteTwist(false);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    joint_rules::EnforceSwingLimitConsistency(m_Swing1Limit);
    if (m_Joint)
        WriteSwing(1);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    joint_rules::EnforceSwingLimitConsistency(m_Swing2Limit);
    if (m_Joint)
        WriteSwing(2);
}

void CharacterJoint::SetTwistLimitSpring(const SoftJointLimitSpring& spring)
{
    m_TwistLimitSpring = spring;
    joint_rules::EnforceSoftJointLimitSpringConsistency(m_TwistLimitSpring);
    if (m_Joint)
        WriteTwistSpring();
}

void CharacterJoint::SetSwingLimitSpring(const SoftJointLimitSpring& spring)
{
    m_SwingLimitSpring = spring;
    joint_rules::EnforceSoftJointLimitSpringConsistency(m_SwingLimitSpring);
    if (m_Joint)
        WriteSwingSpring();
}

void CharacterJoint::SetEnableProjection(bool enable)
{
    m_EnableProjection = enable;
    if (m_Joint)
        m_Joint->setConstraintFlag(ConstraintFlag::ePROJECTION, enable);
}

void CharacterJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = joint_rules::Clamp(distance, 0, joint_rules::kFloatMax);
    if (m_Joint)
        D6()->setProjectionLinearTolerance(m_ProjectionDistance);
}

void CharacterJoint::SetProjectionAngle(float angle)
{
    m_ProjectionAngle = joint_rules::Clamp(angle, 0, 180);
    if (m_Joint)
        D6()->setProjectionAngularTolerance(Radians(m_ProjectionAngle));
}

void CharacterJoint::WriteTwist(bool low)
{
    const SoftJointLimit& limit = low ? m_LowTwistLimit : m_HighTwistLimit;
    JointAngularLimitPair pair = D6()->getTwistLimit();
    pair.restitution = limit.bounciness;
    // Both bounds come from the stored limits, which the twist rule keeps ordered: the pair a new
    // joint starts with (a quarter turn each way) would otherwise leave a low limit above it
    // facing an upper bound below it.
    pair.lower = Radians(m_LowTwistLimit.limit);
    pair.upper = Radians(m_HighTwistLimit.limit);
    pair.contactDistance = joint_rules::LimitContactDistance(limit.contactDistance, Radians(limit.contactDistance),
                                                             std::min(0.1f, 0.49f * (pair.upper - pair.lower)),
                                                             limit.bounciness);
    D6()->setMotion(D6Axis::eTWIST, D6Motion::eLIMITED);
    D6()->setTwistLimit(pair);
    if (pair.upper == pair.lower)
        D6()->setMotion(D6Axis::eTWIST, D6Motion::eLOCKED);
}

void CharacterJoint::WriteSwing(int axis)
{
    const SoftJointLimit& limit = axis == 1 ? m_Swing1Limit : m_Swing2Limit;
    JointLimitCone cone = D6()->getSwingLimit();
    cone.restitution = limit.bounciness;
    (axis == 1 ? cone.yAngle : cone.zAngle) = limit.limit == 0 ? 1.5707964f : Radians(limit.limit);
    cone.contactDistance = joint_rules::LimitContactDistance(limit.contactDistance, Radians(limit.contactDistance),
                                                             std::min(0.1f, 0.49f * std::min(cone.yAngle, cone.zAngle)),
                                                             limit.bounciness);
    const D6Axis::Enum d6Axis = axis == 1 ? D6Axis::eSWING1 : D6Axis::eSWING2;
    D6()->setMotion(d6Axis, D6Motion::eLIMITED);
    D6()->setSwingLimit(cone);
    if (limit.limit == 0)
        D6()->setMotion(d6Axis, D6Motion::eLOCKED);
}

void CharacterJoint::WriteTwistSpring()
{
    JointAngularLimitPair pair = D6()->getTwistLimit();
    pair.stiffness = m_TwistLimitSpring.spring;
    pair.damping = m_TwistLimitSpring.damper;
    pair.contactDistance = joint_rules::LimitContactDistance(
        m_LowTwistLimit.contactDistance, Radians(m_LowTwistLimit.contactDistance),
        std::min(0.1f, 0.49f * (pair.upper - pair.lower)), pair.restitution);
    D6()->setTwistLimit(pair);
}

void CharacterJoint::WriteSwingSpring()
{
    JointLimitCone cone = D6()->getSwingLimit();
    cone.stiffness = m_SwingLimitSpring.spring;
    cone.damping = m_SwingLimitSpring.damper;
    D6()->setSwingLimit(cone);
}

void CharacterJoint::Create()
{
    if (!CreateD6JointIfNone())
        return;
    D6Joint* d6 = D6();
    d6->setMotion(D6Axis::eX, D6Motion::eLOCKED);
    d6->setMotion(D6Axis::eY, D6Motion::eLOCKED);
    d6->setMotion(D6Axis::eZ, D6Motion::eLOCKED);
    d6->setMotion(D6Axis::eTWIST, D6Motion::eLIMITED);
    d6->setMotion(D6Axis::eSWING1, D6Motion::eLIMITED);
    d6->setMotion(D6Axis::eSWING2, D6Motion::eLIMITED);
    d6->setProjectionLinearTolerance(m_ProjectionDistance);
    d6->setProjectionAngularTolerance(Radians(m_ProjectionAngle));
    d6->setConstraintFlag(ConstraintFlag::ePROJECTION, m_EnableProjection);
    SetLowTwistLimit(m_LowTwistLimit);
    SetHighTwistLimit(m_HighTwistLimit);
    SetSwing1Limit(m_Swing1Limit);
    SetSwing2Limit(m_Swing2Limit);
    SetTwistLimitSpring(m_TwistLimitSpring);
    SetSwingLimitSpring(m_SwingLimitSpring);
    FinalizeCreate(false);
}
}
