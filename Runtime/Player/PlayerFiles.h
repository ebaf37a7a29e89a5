#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"

class Object;

// The player's file side: the persistent manager (file lookups of the global managers, the
// preload data, the assets file) and the values of the global settings it loaded that the frame
// reads. This is the engine's own side, not the shell's: the default answers over the real
// persistent manager and settings managers, and answers as a build without them does (no file
// object, no settings) while none exists.
//
// Tests derive from it and install their own (SetPlayerFiles) to serve managers created in code
// or record what the player asked.
//
// Main thread only, like everything the player does.
class PlayerFiles
{
public:
    virtual ~PlayerFiles() = default;

    // Binds path names to the persistent manager (before anything is loaded); keeps one that
    // exists already.
    virtual void InitPathNamePersistentManager();
    // Serialized-file paths named `from` are read from `to`.
    virtual void AddPathRemap(const char* from, const char* to);
    // The instance id of the object with that local file id in the serialized file at path
    // (loading it on demand when dereferenced); 0 when the file or the object is unknown.
    virtual int GetInstanceIDFromPathAndFileID(const char* path, int64_t localFileID);
    // The instance ids of the assets a preload data object lists; false when the object is not
    // a preload data.
    virtual bool GetPreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& out);
    // Loads the objects of the ids (on the loading thread, integrated on this one).
    virtual void LoadObjectsThreaded(const dynamic_array<int>& instanceIDs);
    // Loads every object of the file; false when the file cannot be read.
    virtual bool LoadFileCompletely(const char* path);
    // After the global managers are in: run-time ids start below the managers' range.
    virtual void DoneLoadingManagers();
    // At clean-up, after every object is gone.
    virtual void CleanupPersistentManager();

    // The current quality level's vSyncCount; 0 without quality settings.
    virtual int GetVSyncCount();
    // The build settings' "usesOnMouseEvents" (false without build settings).
    virtual bool GetUsesOnMouseEvents();
    // The build settings' "m_Version" ("" without build settings).
    virtual const char* GetBuildSettingsVersion();
    // The build settings' first scene path ("" without build settings or scenes); the first
    // scene's files are "level0" and "sharedassets0.assets" whatever it is.
    virtual std::string GetFirstScenePath();
    // The player settings' run-in-background flag (false without player settings).
    virtual bool GetRunInBackground();
    // Stores the flag into the player settings; nothing without player settings.
    virtual void SetRunInBackground(bool run);
};
