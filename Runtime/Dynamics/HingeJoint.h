#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointRecords.h"

namespace Derud
{
// A hinge (class 59): the body turns about m_Axis through m_Anchor relative to the connected
// body, with optional limits, motor and spring. The SDK has no spring drive on its revolute
// joint, so while the spring is used without the motor the hinge is a D6 joint with only the
// twist free or limited. Limits, motor speed and spring target reach the SDK negated (the SDK
// measures side 1 against side 0), in radians.
class HingeJoint : public Joint
{
    REGISTER_DERIVED_CLASS(HingeJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()

public:
    HingeJoint(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Create() override;

    JointMotor GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    JointLimits GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits);
    JointSpring GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool use);
    // Degrees in (-180, 180], 0 right after creation and without an SDK joint.
    float GetAngle() const;
    // Degrees per second about the (unnormalised) axis; 0 without an SDK joint.
    float GetVelocity() const;
    bool IsD6Form() const;

protected:
    ~HingeJoint() override;

private:
    void GetLocalFrames(PhysicsSDK::Transform& frame0, PhysicsSDK::Transform& frame1) const;
    void ReleaseAndCreateJoint();
    void WriteStateOnNewJoint(const PhysicsSDK::Transform& frame0, const PhysicsSDK::Transform& frame1);
    // A joint the use setters replaced gets the frames, the hinge's state and the base
    // finalization, so its break still reports and its thresholds and flags hold; the bodies
    // stay where they are.
    void RecreateForForm(BodyPoses poses = kKeepBodyPoses);
    void GetClampedLimits(float& lower, float& upper) const;
    void WriteJointLimits();
    void WriteUseLimits();
    void WriteJointMotor();
    void WriteJointSpring();
    void WakeupActors();
    void UpdateInitialRelativeRotation();

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    Quaternionf m_InitialRelativeRotation = Quaternionf(0, 0, 0, 1);
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
    bool m_UseD6 = false;
};

template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferLeadingWithAxis(transfer);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTrailing(transfer);
}
}
