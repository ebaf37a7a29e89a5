#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointRecords.h"

namespace PhysicsSDK
{
class D6Joint;
}

namespace Derud
{
// The ball-and-socket joint of ragdolls (class 144): a D6 joint with the linear axes locked, the
// twist about m_Axis between a low and a high limit and the swing within two limits about the
// swing axis and the third axis, with optional springs on the limits and projection. Frame: x
// the axis, y the swing axis made perpendicular to it, z their cross product.
class CharacterJoint : public Joint
{
    REGISTER_DERIVED_CLASS(CharacterJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;

    CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void Create() override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;
    virtual void SetSwingAxis(const Vector3f& axis);

    Vector3f GetSwingAxis() const { return m_SwingAxis; }
    SoftJointLimit GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    SoftJointLimit GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit);
    SoftJointLimit GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing1Limit(const SoftJointLimit& limit);
    SoftJointLimit GetSwing2Limit() const { return m_Swing2Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit);
    SoftJointLimitSpring GetTwistLimitSpring() const { return m_TwistLimitSpring; }
    void SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    SoftJointLimitSpring GetSwingLimitSpring() const { return m_SwingLimitSpring; }
    void SetSwingLimitSpring(const SoftJointLimitSpring& spring);
    bool GetEnableProjection() const { return m_EnableProjection; }
    void SetEnableProjection(bool enable);
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float distance);
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float angle);

protected:
    ~CharacterJoint() override;

private:
    PhysicsSDK::D6Joint* D6() const;
    void WriteTwist(bool low);
    void WriteSwing(int axis);
    void WriteTwistSpring();
    void WriteSwingSpring();

    Vector3f m_SwingAxis = Vector3f(0, 1, 0);
    SoftJointLimitSpring m_TwistLimitSpring;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimitSpring m_SwingLimitSpring;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    bool m_EnableProjection = false;
    float m_ProjectionDistance = 0;
    float m_ProjectionAngle = 0;
};

// Version-1 limit pairs: the springs of both ends become one, the larger stiffness and the larger
// damping; each limit keeps its angle and bounciness.
void ConvertDerud4LimitPair(const SoftJointLimit_Derud4& a, const SoftJointLimit_Derud4& b, SoftJointLimitSpring& spring,
                            SoftJointLimit& outA, SoftJointLimit& outB);

template<class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    TransferLeadingWithAxis(transfer);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
    {
        SoftJointLimit_Derud4 low, high, swing1, swing2;
        transfer.Transfer(low, "m_LowTwistLimit");
        transfer.Transfer(high, "m_HighTwistLimit");
        transfer.Transfer(swing1, "m_Swing1Limit");
        transfer.Transfer(swing2, "m_Swing2Limit");
        ConvertDerud4LimitPair(low, high, m_TwistLimitSpring, m_LowTwistLimit, m_HighTwistLimit);
        ConvertDerud4LimitPair(swing1, swing2, m_SwingLimitSpring, m_Swing1Limit, m_Swing2Limit);
    }
    else
    {
        transfer.Transfer(m_TwistLimitSpring, "m_TwistLimitSpring");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_SwingLimitSpring, "m_SwingLimitSpring");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
    transfer.Transfer(m_EnableProjection, "m_EnableProjection");
    transfer.Align();
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    TransferTrailing(transfer);
}
}
