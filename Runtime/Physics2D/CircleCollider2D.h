#pragma once

#include "Runtime/Physics2D/Collider2D.h"

// The 2D circle collider (class 58): one circle of "m_Radius" around "m_Offset", its radius
// scaled by the larger of the transform's x and y scales (a circle never becomes an ellipse).
// It never has an error state.
//
// Main thread only.
class CircleCollider2D : public Collider2D
{
    REGISTER_DERIVED_CLASS(CircleCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;
    static constexpr float kMinimumRadius = 0.0001f;
    static constexpr float kMaximumRadius = 1000000.0f;

    CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    // Fits the shape to the game object's local bounds when it has any (a collider just added).
    void SmartReset() override;
    void CheckConsistency() override;
    void CreateInternal(const Rigidbody2D* ignore) override;

    float GetRadius() const { return m_Radius; }
    // Clamped to [kMinimumRadius, kMaximumRadius]; rebuilds only a collider that has its shape.
    void SetRadius(float radius);

protected:
    ~CircleCollider2D() override;

private:
    float m_Radius = 0.5f;
};

// `radius` within [kMinimumRadius, kMaximumRadius]; NaN becomes the minimum.
float ClampCircleRadius(float radius);

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_Radius, "m_Radius");
    // Version 1 kept the offset as the circle's centre.
    if (transfer.IsReading() && transfer.IsOldVersion(1))
    {
        transfer.Transfer(m_Offset, "m_Center");
        m_Offset = FiniteOrZero(m_Offset);
    }
}
