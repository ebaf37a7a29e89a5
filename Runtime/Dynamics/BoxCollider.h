#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// A box collider (class 65): full edge lengths m_Size and a local centre. The SDK box has the
// half extents |m_Size × lossy scale × 0.5| (at least 2^-23) and sits at the transformed centre
// with the transform's world rotation; the pose never carries scale.
//
// Threads: main thread.
class BoxCollider : public Collider
{
    REGISTER_DERIVED_CLASS(BoxCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;

    BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // Fits the primitive to the game object's local bounds (a collider just added), else the defaults.
    void SmartReset() override;

    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void GetPositionAndRotation(const Transform& transform, Vector3f& position, Quaternionf& rotation) const override;

    // The setters store first; with a shape they reach the SDK (the geometry in place, the
    // centre through a re-pose, which runs even when the value is unchanged).
    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // The half extents from the fields and the lossy scale times `factor`.
    Vector3f GetGlobalExtents(const Vector3f& factor) const;

protected:
    ~BoxCollider() override;

private:
    Vector3f m_Size = Vector3f(1, 1, 1);
    Vector3f m_Center = Vector3f(0, 0, 0);
};

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Align();
    if (transfer.IsReading() && transfer.IsOldVersion(1))
    {
        // Version 1 stored half sizes.
        Vector3f extents = m_Size * 0.5f;
        transfer.Transfer(extents, "m_Extents");
        m_Size = extents * 2.0f;
    }
    else
        transfer.Transfer(m_Size, "m_Size", (TransferMetaFlags)0x800);
    transfer.Transfer(m_Center, "m_Center");
}
