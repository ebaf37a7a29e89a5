/*
 * Collects module registrations made during static construction and replays them in a fixed order
 * when the global manager first loads. The registration functions run first, then any pending
 * run-time initialisers, then the load callbacks. Setup and clean-up both go through Load, so
 * their callback lists are filled before being invoked. The registration table is separate from
 * the manager and outlives it.
 */
#include "Runtime/Player/ModuleManager.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"

const char* const kStaticallyLinkedModules[kStaticallyLinkedModuleCount] = {
    "AI",          "Animation",     "Audio",       "ParticleSystem",     "ParticlesLegacy",
    "Physics",     "Physics2D",     "Terrain",     "TerrainPhysics",     "TextRendering",
    "UI",          "DerudAnalytics", "DerudAds",   "DirirIzoVovavora",   "DerudConnect",
    "IMGUI",       "DerudWebRequest", "JSONSerialize", "ZUVE",           "VR",
};

namespace
{
struct ModuleRegistrationEntry
{
    const char* name;
    void (*registerModule)();
};

// Filled at static construction: constant-initialised, no allocation.
constexpr int kMaxRegistrations = 64;
constinit ModuleRegistrationEntry gRegistrations[kMaxRegistrations] = {};
// Constant initialisation matters here: a registration constructed earlier in another source file
// would be lost if this count were set to zero dynamically afterwards.
constinit int gRegistrationCount = 0;

ModuleManager* gModuleManager = nullptr;

void FreeModuleManager(void*)
{
    if (gModuleManager == nullptr)
        return;
    DERUD_DELETE(gModuleManager, kMemManager);
    // Cleared so that a later Get makes a fresh, unloaded manager instead of returning a dangling
    // pointer.
    gModuleManager = nullptr;
}

// The manager lives until run-time clean-up; its clean-up is registered when it is made.
void CreateModuleManager()
{
    gModuleManager = DERUD_NEW(ModuleManager, kMemManager)();
    RegisterRuntimeInitializeAndCleanup::Register(nullptr, &FreeModuleManager);
}

// Position in the fixed list, or -1 for an unknown name; the match is exact and case-sensitive.
int ModuleOrder(const char* name)
{
    for (int i = 0; i < kStaticallyLinkedModuleCount; ++i)
    {
        if (std::strcmp(kStaticallyLinkedModules[i], name) == 0)
            return i;
    }
    return -1;
}
}

StaticModuleRegistration::StaticModuleRegistration(const char* name, void (*registerModule)())
{
    if (gRegistrationCount < kMaxRegistrations)
        gRegistrations[gRegistrationCount++] = {name, registerModule};
}

void RegisterStaticallyLinkedModules()
{
    for (int order = 0; order < kStaticallyLinkedModuleCount; ++order)
    {
        // Scans the whole table for each position: if Physics (5) was registered before Audio (2),
        // Audio is still called first. Entries sharing a name run in table order.
        for (int i = 0; i < gRegistrationCount; ++i)
        {
            if (ModuleOrder(gRegistrations[i].name) == order && gRegistrations[i].registerModule != nullptr)
                gRegistrations[i].registerModule();
        }
    }
    for (int i = 0; i < gRegistrationCount; ++i)
    {
        if (ModuleOrder(gRegistrations[i].name) < 0)
            ErrorString(std::string("Module '") + gRegistrations[i].name + "' is not one of the statically linked modules; it is not registered");
    }
}

ModuleManager& ModuleManager::Get()
{
    if (gModuleManager == nullptr)
        CreateModuleManager();
    return *gModuleManager;
}

void ModuleManager::Load()
{
    if (m_Loaded)
        return;
    // Must come before the initialisers and load callbacks below, which may depend on what the
    // modules add.
    RegisterStaticallyLinkedModules();
    // Module registrations may have added run-time initialisers of their own.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    m_LoadCallbacks.Invoke(*this);
    m_Loaded = true;
}

void ModuleManager::InvokeSetup()
{
    Load();
    m_InitializeCallbacks.Invoke();
}

void ModuleManager::InvokeCleanupAllModules()
{
    Load();
    m_CleanupCallbacks.Invoke();
}
