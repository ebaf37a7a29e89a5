#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"

// The fixed table through which every subsystem reaches the single manager of a kind.
//
// Slots are filled by the loaders of the global managers file and of scenes and emptied by a
// manager's MainThreadCleanup; the context never fills a slot itself. Main thread, apart from
// reads of slots that were set before other threads use them.
class ManagerContext
{
public:
    enum Slot
    {
        kPlayerSettings = 0,
        kInputManager,
        kTagManager,
        kAudioManager,
        kScriptMapper,
        kMonoManager,
        kGraphicsSettings,
        kTimeManager,
        kDelayedCallManager,
        kPhysicsManager,
        kBuildSettings,
        kQualitySettings,
        kResourceManager,
        kNetworkManager,
        kMasterServerInterface,
        kNavMeshAreas,
        kPhysics2DSettings,
        kDerudAdsSettings,
        kClusterInputManager,
        kRuntimeInitializeOnLoadManager,
        kDirirIzoVovavoraManager,
        kDerudAnalyticsManager,
        kDerudConnectSettings,
        // Slots 0 .. kGlobalManagerCount - 1 hold global managers (one per run).
        kGlobalManagerCount,
        kSceneSettings = kGlobalManagerCount,
        // Scene managers.
        kRenderSettings,
        kLightmapSettings,
        kNavMeshSettings,
        kManagerCount
    };

    // The class name each slot holds (looked up by InitializeClasses).
    static const char* GetSlotClassName(int slot);

    // Fills m_ManagerClassIDs: -1 everywhere, then each slot's registered class id (-1 for a class
    // that is not part of the build).
    void InitializeClasses();

    Object* m_Managers[kManagerCount];
    int m_ManagerClassIDs[kManagerCount];
};

// The global context (zeroed at static initialisation).
ManagerContext& GetManagerContext();
void ManagerContextInitializeClasses();

// The pointer in a slot, null when empty or when the slot number is out of range.
Object* GetManagerFromContext(int slot);
Object* GetManagerPtrFromContext(int slot);
Object* GetGameManagerIfExists(int slot);
// Stores a pointer (null empties the slot); out-of-range slots are refused with an error.
void SetManagerPtrInContext(int slot, Object* manager);
bool IsManagerContextAvailable(int slot);

// The typed pair of accessors of a manager class, for its own header and .cpp:
//
//     DECLARE_MANAGER_ACCESSORS(TimeManager)                             // in TimeManager.h
//     DEFINE_MANAGER_ACCESSORS(TimeManager, ManagerContext::kTimeManager) // in TimeManager.cpp
//
// GetTimeManager() is for callers that know the manager is loaded: it reports an empty slot as
// an error before returning the reference. GetTimeManagerPtr() returns null when the slot is
// empty or holds an object of another class.
#define DECLARE_MANAGER_ACCESSORS(Type) \
    Type& Get##Type();                  \
    Type* Get##Type##Ptr();

#define DEFINE_MANAGER_ACCESSORS(Type, slot)                                                 \
    Type* Get##Type##Ptr()                                                                   \
    {                                                                                        \
        return dynamic_pptr_cast<Type>(GetManagerPtrFromContext(slot));                      \
    }                                                                                        \
    Type& Get##Type()                                                                        \
    {                                                                                        \
        Type* manager = Get##Type##Ptr();                                                    \
        AssertMsg(manager != nullptr, "Get" #Type "() called while no " #Type " is loaded"); \
        return *manager;                                                                     \
    }
