#pragma once

#include "Runtime/Physics2D/Collider2D.h"

// The 2D box collider (class 61): one four-cornered polygon of "m_Size" around "m_Offset". The
// widgets of the application carry one each, without a rigid body, so their boxes are built in
// world coordinates on the ground body and touches are tested against them. A scale that
// flattens the box leaves it without a shape (error state 1) until the scale is restored.
//
// Main thread only.
class BoxCollider2D : public Collider2D
{
    REGISTER_DERIVED_CLASS(BoxCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;
    static constexpr float kMinimumSize = 0.0001f;

    BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    // Fits the shape to the game object's local bounds when it has any (a collider just added).
    void SmartReset() override;
    void CheckConsistency() override;
    void CreateInternal(const Rigidbody2D* ignore) override;

    const Vector2f& GetSize() const { return m_Size; }
    // Components not above kMinimumSize (NaN too) become it; a change within the vector epsilon
    // is none.
    void SetSize(const Vector2f& size);

protected:
    ~BoxCollider2D() override;

private:
    Vector2f m_Size = Vector2f(1.0f, 1.0f);
};

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_Size, "m_Size", (TransferMetaFlags)0x200000);
    // Version 1 kept the offset as the box's centre.
    if (transfer.IsReading() && transfer.IsOldVersion(1))
    {
        transfer.Transfer(m_Offset, "m_Center");
        m_Offset = FiniteOrZero(m_Offset);
    }
}
