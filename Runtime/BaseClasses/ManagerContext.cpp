#include "Runtime/BaseClasses/ManagerContext.h"

#include <cstring>

#include "Runtime/Utilities/Word.h"

namespace
{
ManagerContext gManagerContext;

const char* const kSlotClassNames[ManagerContext::kManagerCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "MonoManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshAreas",
    "Physics2DSettings",
    "DerudAdsSettings",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "DirirIzoVovavoraManager",
    "DerudAnalyticsManager",
    "DerudConnectSettings",
    "SceneSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

bool IsValidSlot(int slot)
{
    return slot >= 0 && slot < ManagerContext::kManagerCount;
}
}

const char* ManagerContext::GetSlotClassName(int slot)
{
    return IsValidSlot(slot) ? kSlotClassNames[slot] : "";
}

void ManagerContext::InitializeClasses()
{
    std::memset(m_ManagerClassIDs, 0xFF, sizeof(m_ManagerClassIDs));
    for (int slot = 0; slot < kManagerCount; ++slot)
        m_ManagerClassIDs[slot] = Object::StringToClassID(kSlotClassNames[slot]);
}

ManagerContext& GetManagerContext()
{
    return gManagerContext;
}

void ManagerContextInitializeClasses()
{
    gManagerContext.InitializeClasses();
}

Object* GetManagerPtrFromContext(int slot)
{
    return IsValidSlot(slot) ? gManagerContext.m_Managers[slot] : nullptr;
}

Object* GetManagerFromContext(int slot)
{
    return GetManagerPtrFromContext(slot);
}

Object* GetGameManagerIfExists(int slot)
{
    return GetManagerPtrFromContext(slot);
}

void SetManagerPtrInContext(int slot, Object* manager)
{
    if (!IsValidSlot(slot))
    {
        ErrorString(Format("Manager context slot %d does not exist", slot));
        return;
    }
    gManagerContext.m_Managers[slot] = manager;
}

bool IsManagerContextAvailable(int slot)
{
    return GetManagerPtrFromContext(slot) != nullptr;
}
