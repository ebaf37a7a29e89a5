/*
 * Forwards the player's file requests to the global persistent manager and its questions about the
 * build to the global build settings. Both pointers are looked up anew in each call and never
 * kept, so a call made while one is null gets 0, false or an empty string, or does nothing.
 */
#include "Tools/Player/PersistentPlayerEnvironment.h"

#include "Runtime/Player/PreloadData.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"

void PersistentPlayerEnvironment::InitPathNamePersistentManager()
{
    // The leading :: matters: without it the method would call itself without end.
    if (GetPersistentManagerPtr() == nullptr)
        ::InitPathNamePersistentManager();
}

void PersistentPlayerEnvironment::AddPathRemap(const char* from, const char* to)
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->SetPathRemap(from, to);
}

int PersistentPlayerEnvironment::GetInstanceIDFromPathAndFileID(const char* path, int64_t localFileID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetInstanceIDFromPathAndFileID(path, localFileID) : 0;
}

bool PersistentPlayerEnvironment::GetPreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& out)
{
    PreloadData* preload = dynamic_pptr_cast<PreloadData>(&preloadData);
    if (preload == nullptr)
    {
        // An object of another type empties the list, so ids from an earlier call are not taken
        // for this one's.
        out.clear();
        return false;
    }
    preload->GetInstanceIDArray(out);
    return true;
}

bool PersistentPlayerEnvironment::LoadFileCompletely(const char* path)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // The manager answers true on failure; the player asks for success.
    return manager != nullptr && !manager->LoadFileCompletely(path);
}

void PersistentPlayerEnvironment::DoneLoadingManagers()
{
    // The base class's version runs only when there is no manager.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->DoneLoadingManagers();
    else
        PlayerEnvironment::DoneLoadingManagers();
}

void PersistentPlayerEnvironment::CleanupPersistentManager()
{
    if (GetPersistentManagerPtr() != nullptr)
        ::CleanupPersistentManager();
}

bool PersistentPlayerEnvironment::GetUsesOnMouseEvents()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->usesOnMouseEvents;
}

const char* PersistentPlayerEnvironment::GetBuildSettingsVersion()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // The pointer belongs to the settings' own string; copy it to keep it past a change to them.
    return settings != nullptr ? settings->m_Version.c_str() : "";
}

std::string PersistentPlayerEnvironment::GetFirstScenePath()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // An empty scene list has no element 0 to read.
    if (settings == nullptr || settings->GetSceneCount() == 0)
        return std::string();
    return std::string(settings->scenes[0].c_str());
}
