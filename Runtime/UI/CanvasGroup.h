#pragma once

#include "Runtime/GameCode/Behaviour.h"

class Transform;

namespace UI
{
// Fades, disables or makes transparent to raycasts a whole subtree of UI elements (class 225).
// The alpha of every enabled group between an element and its canvas multiplies into the
// element's drawing alpha; interactable and blocks-raycasts are read by the script side. Main
// thread only.
class CanvasGroup : public Behaviour
{
    REGISTER_DERIVED_CLASS(CanvasGroup, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    float GetAlpha() const { return m_Alpha; }
    // Clamped to 0..1; NaN is taken as 1.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value);
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    void SendCanvasGroupChanged();

protected:
    ~CanvasGroup() override;

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the enabled groups' alphas from `transform` up to, not including, `stop`
// (null: to the top), times `startAlpha`; a group that ignores its parents ends the walk and
// drops the starting alpha.
float CalculateNestedAlpha(Transform* transform, Transform* stop, float startAlpha);
float ClampGroupAlpha(float alpha);
}

template<class TransferFunction>
void UI::CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        m_Alpha = ClampGroupAlpha(m_Alpha);
}

void RegisterClass_CanvasGroup();
