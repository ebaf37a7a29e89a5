/*
 * Answers the player's file and settings requests by forwarding them to the engine's global
 * managers. Each call looks its manager up again instead of caching it, so the answers follow
 * managers as they are created and destroyed. When one is absent, the queries return neutral
 * values such as 0, false or empty text.
 */
#include "Runtime/Player/PlayerFiles.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"

void PlayerFiles::InitPathNamePersistentManager()
{
    if (GetPersistentManagerPtr() == nullptr)
        ::InitPathNamePersistentManager();
}

void PlayerFiles::AddPathRemap(const char* from, const char* to)
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->SetPathRemap(from, to);
}

int PlayerFiles::GetInstanceIDFromPathAndFileID(const char* path, int64_t localFileID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetInstanceIDFromPathAndFileID(path, localFileID) : 0;
}

bool PlayerFiles::GetPreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& out)
{
    PreloadData* preload = dynamic_pptr_cast<PreloadData>(&preloadData);
    if (preload == nullptr)
    {
        // Emptied so that the caller cannot mistake ids from earlier use for this object's list.
        out.clear();
        return false;
    }
    preload->GetInstanceIDArray(out);
    return true;
}

void PlayerFiles::LoadObjectsThreaded(const dynamic_array<int>& instanceIDs)
{
    // Each id through the object model's on-demand read, which goes to the persistent manager.
    for (int instanceID : instanceIDs)
    {
        // Objects already in memory are skipped, which also covers an id listed twice once its
        // first read has succeeded.
        if (Object::IDToPointer(instanceID) == nullptr)
            ReadObjectFromPersistentManager(instanceID);
    }
}

bool PlayerFiles::LoadFileCompletely(const char* path)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // The manager answers true on failure; the player asks for success.
    return manager != nullptr && !manager->LoadFileCompletely(path);
}

void PlayerFiles::DoneLoadingManagers()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->DoneLoadingManagers();
    else
        Object::DoneLoadingManagers();
}

void PlayerFiles::CleanupPersistentManager()
{
    if (GetPersistentManagerPtr() != nullptr)
        ::CleanupPersistentManager();
}

int PlayerFiles::GetVSyncCount()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Two null checks in a row: the settings may be absent, or may have no current level.
    const QualitySettings::QualitySetting* level = quality != nullptr ? quality->GetCurrentPtr() : nullptr;
    return level != nullptr ? level->vSyncCount : 0;
}

bool PlayerFiles::GetUsesOnMouseEvents()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->usesOnMouseEvents;
}

const char* PlayerFiles::GetBuildSettingsVersion()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // The pointer refers to text held by the settings object, so it must not be kept beyond that
    // object's life or a change of the version.
    return settings != nullptr ? settings->m_Version.c_str() : "";
}

std::string PlayerFiles::GetFirstScenePath()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // The count is tested before index 0 is read, as the scene list may be empty.
    if (settings == nullptr || settings->GetSceneCount() == 0)
        return std::string();
    return std::string(settings->scenes[0].c_str());
}

bool PlayerFiles::GetRunInBackground()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->runInBackground;
}

// Changes only the loaded settings object; GetRunInBackground reads the same field, so it sees the
// new value at once.
void PlayerFiles::SetRunInBackground(bool run)
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->runInBackground = run;
}
