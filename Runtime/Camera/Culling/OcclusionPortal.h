#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// A box (class 41) that blocks visibility through it while closed, when occlusion data knows it
// (an index into that data). No occlusion data is ever loaded here, so the index stays -1 and
// opening or closing only stores the flag; the forwarding to the renderer scene is kept for data
// that would assign one. An inactive portal never blocks. Main thread only.
class OcclusionPortal : public Derud::Component
{
    REGISTER_DERIVED_CLASS(OcclusionPortal, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    OcclusionPortal(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Derud::DeactivateOperation operation) override;

    bool GetIsOpen() const { return m_Open; }
    void SetIsOpen(bool open);
    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }
    int GetPortalIndex() const { return m_PortalIndex; }
    // Occlusion data's entry for this portal (-1: none; nothing in this system assigns one).
    void SetPortalIndex(int index) { m_PortalIndex = index; }

protected:
    ~OcclusionPortal() override;

private:
    void ForwardState();

    Vector3f m_Center = Vector3f(0, 0, 0);
    Vector3f m_Size = Vector3f(1, 1, 1);
    int m_PortalIndex = -1;
    bool m_Open = true;
};

// Version 1 after the component fields.
template<class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Open, "m_Open");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Size, "m_Size");
}
