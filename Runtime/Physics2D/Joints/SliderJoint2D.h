#pragma once

#include "Runtime/Physics2D/Joints/Joint2D.h"
#include "Runtime/Physics2D/Joints/JointRecords2D.h"

// Lets the connected body slide along one axis of the own body and forbids relative rotation
// (class 234), optionally with a linear motor and translation limits. The axis is an angle in
// degrees, which may be measured from the line between the anchors at creation.
class SliderJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(SliderJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    void Cleanup(bool forgetReference) override;

    bool GetAutoConfigureAngle() const { return m_AutoConfigureAngle; }
    void SetAutoConfigureAngle(bool configure) { m_AutoConfigureAngle = configure; }
    float GetAngle() const { return m_Angle; }
    // A new axis: a live joint is recreated with a new reference angle.
    void SetAngle(float degrees);
    // Motor and limits as the script class declares them; HingeJoint2D (TurningJoints2D.h) has the
    // same switches over angle limits and a torque motor, and the API gives the two no shared base.
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void SetLimits(const JointTranslationLimits2D& limits);

    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointTranslation() const;
    float GetJointSpeed() const;
    float GetMotorForce(float timeStep) const;

protected:
    ~SliderJoint2D() override;

private:
    void ApplyMotorAndLimits();

    bool m_AutoConfigureAngle = true;
    float m_Angle = 0.0f;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointTranslationLimits2D m_TranslationLimits;
    JointReferenceAngle2D m_Reference;
};

template<class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureAngle, "m_AutoConfigureAngle");
    transfer.Align();
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    if (transfer.IsReading())
    {
        // Version 1 measured the axis from straight up; up to version 3 the motor speed was in
        // the unit converted by pi/180 at creation.
        if (transfer.IsVersionSmallerOrEqual(1))
            m_Angle -= 90.0f;
        else if (transfer.IsVersionSmallerOrEqual(3))
        {
            m_AutoConfigureAngle = false;
            m_Motor.m_MotorSpeed *= joint2d::kDegreesToRadians;
        }
    }
}
