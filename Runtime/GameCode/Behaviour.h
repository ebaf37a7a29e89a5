#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
// Component.h leaves the game object incomplete; its inline accessors need the full class.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/BehaviourManager.h"

// A component that can be switched on and off ("m_Enabled") and that, while it is enabled and
// its game object is active in the hierarchy, takes part in the per-frame update through the
// behaviour managers (BehaviourManager.h). Script components and some native components derive
// from it; each subclass decides which managers it joins (AddToManager / RemoveFromManager).
//
// The rule (UpdateEnabledState): the behaviour is in its manager(s) exactly while it is enabled
// and its game object is active; AddToManager and RemoveFromManager are called only on a change,
// and the added flag records which side of the rule the behaviour is on.
//
// Main thread only.
class Behaviour : public Derud::Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Behaviour, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    // Meta flags of "m_Enabled": hidden in the inspector's generic view, shown as a check box.
    static const int kEnabledMetaFlags = 0x101;

    Behaviour(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~Behaviour() override;

public:
    // Component's awake, then the rule with the game object's active state.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The game object stops being active: leave the manager(s) when in them.
    void Deactivate(Derud::DeactivateOperation operation) override;

    // The per-frame calls the managers make; nothing by default.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Stores the switch and applies the rule when it changed.
    virtual void SetEnabled(bool enabled);
    // Join and leave the manager(s) this kind of behaviour uses.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded; }
    // Applies the rule for the given active state of the game object.
    void UpdateEnabledState(bool active);

    // Create and destroy the four behaviour managers.
    static void InitializeClass();
    static void CleanupClass();

protected:
    // The serialized switch, 0 or 1. Subclasses whose state is copied wholesale (instantiation,
    // loading) write it directly; everything else goes through SetEnabled.
    uint8_t m_Enabled;

private:
    bool m_IsAdded;
};

// After Component's fields: "m_Enabled" (UInt8, one byte), then alignment of the stream to 4.
// The value read is stored as read. The reference-remapping pass meets no reference here.
template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", (TransferMetaFlags)kEnabledMetaFlags);
    transfer.Align();
}

void RegisterClass_Behaviour();
