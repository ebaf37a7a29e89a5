#pragma once

#include "Runtime/Physics2D/Joints/Joint2D.h"
#include "Runtime/Physics2D/Joints/JointRecords2D.h"

// Pins the two anchors together and leaves the rotation free (class 233), optionally driven by a
// motor (degrees per second, maximum torque) and held within angle limits. Angles are relative to
// a reference angle taken from the poses at the first creation and kept until forgotten.
class HingeJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(HingeJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    void Cleanup(bool forgetReference) override;

    // Motor and limits as the script class declares them; SliderJoint2D has the same switches over
    // translation limits and a force motor, and the API gives the two no shared base.
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Clamps, stores and turns the motor on.
    void SetMotor(const JointMotor2D& motor);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    // Clamps, stores (in the given order) and turns the limits on.
    void SetLimits(const JointAngleLimits2D& limits);

    // Of the live joint, 0 without one: the older limit state, degrees and degrees per second.
    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointAngle() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

protected:
    ~HingeJoint2D() override;

private:
    void ApplyMotorAndLimits();

    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointAngleLimits2D m_AngleLimits;
    JointReferenceAngle2D m_Reference;
};

// Lets the connected body slide along a suspension axis on a spring and turn freely (class 235),
// optionally driven by a motor. It needs a connected body and takes the connected anchor as
// stored.
class WheelJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(WheelJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    void RefreshSpring() override;

    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    // Stored as given; a live joint is recreated.
    void SetSuspension(const JointSuspension2D& suspension);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Stored as given (the next consistency check clamps it) and turned on; the live joint never
    // gets a negative maximum torque, which would invert its solver's impulse range.
    void SetMotor(const JointMotor2D& motor);

    float GetJointTranslation() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

protected:
    ~WheelJoint2D() override;

private:
    JointSuspension2D m_Suspension;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
};

template<class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

template<class TransferFunction>
void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}
