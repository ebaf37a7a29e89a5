#pragma once

#include "Runtime/Dynamics/Joint.h"

namespace Derud
{
// Keeps the distance of its anchor and the connected anchor within [min, max] and pulls them
// together with a spring (class 145). Only the anchors matter; the axis is not stored.
class SpringJoint : public Joint
{
    REGISTER_DERIVED_CLASS(SpringJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()

public:
    SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void Create() override;

    // Each clamped to [0, ceiling]; the tolerance to [1e-20, ceiling]. No order between the ends
    // of the band is enforced: the SDK receives them in order whatever they are.
    void SetSpring(float spring);
    float GetSpring() const { return m_Spring; }
    void SetDamper(float damper);
    float GetDamper() const { return m_Damper; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetTolerance(float tolerance);
    float GetTolerance() const { return m_Tolerance; }

protected:
    ~SpringJoint() override;

private:
    void WriteDistanceBand();

    float m_MinDistance = 0;
    float m_MaxDistance = 0;
    float m_Spring = 10;
    float m_Damper = 0.2f;
    float m_Tolerance = 0.025f;
};

template<class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferLeadingWithoutAxis(transfer);
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_Damper, "m_Damper");
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_Tolerance, "m_Tolerance");
    TransferTrailing(transfer);
}
}
