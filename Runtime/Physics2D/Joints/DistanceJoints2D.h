#pragma once

#include "Runtime/Physics2D/Joints/Joint2D.h"

// Keeps the two anchors at a distance (class 232): a rigid rod, or with "max distance only" a
// rope that lets them come closer. The distance may be measured from the poses at creation.
class DistanceJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(DistanceJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMinimumDistance = 0.005f;

    DistanceJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;

    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool configure) { m_AutoConfigureDistance = configure; }
    float GetDistance() const { return m_Distance; }
    // Live: the rod's length or the rope's maximum.
    void SetDistance(float distance);
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    // The library joint changes kind: a live joint is recreated.
    void SetMaxDistanceOnly(bool maxOnly);

    static float ClampDistance(float distance) { return joint2d::ClampRange(distance, kMinimumDistance, kMaximumValue); }

protected:
    ~DistanceJoint2D() override;

private:
    bool m_AutoConfigureDistance = true;
    float m_Distance = 1.0f;
    bool m_MaxDistanceOnly = false;
};

// Pulls the two anchors towards a distance with a spring of a frequency and damping ratio
// (class 231); a frequency of 0 holds them rigidly.
class SpringJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(SpringJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    SpringJoint2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Create() override;
    void RefreshSpring() override;

    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool configure) { m_AutoConfigureDistance = configure; }
    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);

protected:
    ~SpringJoint2D() override;

private:
    void ApplySpring();

    bool m_AutoConfigureDistance = true;
    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 1.0f;
};

template<class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
        m_AutoConfigureDistance = false;
}

template<class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3))
        m_AutoConfigureDistance = false;
}
