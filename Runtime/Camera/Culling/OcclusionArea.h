#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// A box of the scene (class 192) that occlusion data treats as a view volume (where cameras may
// be) or as an area to include. It only holds its data: no occlusion data is ever built or loaded
// here. Size and centre are in the local space of the transform. Main thread only.
class OcclusionArea : public Derud::Component
{
    REGISTER_DERIVED_CLASS(OcclusionArea, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    OcclusionArea(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    bool GetIsViewVolume() const { return m_IsViewVolume; }
    void SetIsViewVolume(bool viewVolume) { m_IsViewVolume = viewVolume; }

protected:
    ~OcclusionArea() override;

private:
    Vector3f m_Size = Vector3f(1, 1, 1);
    Vector3f m_Center = Vector3f(0, 0, 0);
    bool m_IsViewVolume = true;
};

// Version 2 after the component fields.
template<class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    transfer.Align();
}
