#pragma once

#include "Runtime/Player/PlayerEnvironment.h"

// The player's file side over the real persistent manager: the global managers, the preload
// data and the assets file are read from the serialized files in the data folder, and the
// build settings answer the questions the frame asks of them. The shell installs one for the
// life of the player (SetPlayerEnvironment) before PlayerInitEngineNoGraphics.
//
// Main thread only.
class PersistentPlayerEnvironment : public PlayerEnvironment
{
public:
    void InitPathNamePersistentManager() override;
    void AddPathRemap(const char* from, const char* to) override;
    int GetInstanceIDFromPathAndFileID(const char* path, int64_t localFileID) override;
    bool GetPreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& out) override;
    bool LoadFileCompletely(const char* path) override;
    void DoneLoadingManagers() override;
    void CleanupPersistentManager() override;

    bool GetUsesOnMouseEvents() override;
    const char* GetBuildSettingsVersion() override;
    // The build settings' first scene ("" without build settings or scenes).
    std::string GetFirstScenePath() override;
};
