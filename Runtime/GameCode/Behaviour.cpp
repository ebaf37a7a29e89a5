#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_REGISTER_CLASS(Behaviour, Behaviour, &Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass)

Behaviour::Behaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Enabled(1)
    , m_IsAdded(false)
{
}

Behaviour::~Behaviour() = default;

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState(IsActive());
}

void Behaviour::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (m_IsAdded)
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
}

void Behaviour::SetEnabled(bool enabled)
{
    if (GetEnabled() == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    // The flag is set before AddToManager and cleared before RemoveFromManager, so a behaviour
    // that flips its own switch from inside either call sees the state it is moving to and the
    // nested call applies the rule once more from there.
    const bool enabled = GetEnabled();
    if (active)
    {
        if (enabled == m_IsAdded)
            return;
        if (enabled)
        {
            m_IsAdded = true;
            AddToManager();
        }
        else
        {
            m_IsAdded = false;
            RemoveFromManager();
        }
    }
    else if (m_IsAdded)
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
