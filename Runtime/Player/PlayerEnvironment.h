#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"

class Object;

// What the player asks of modules that are not part of this build yet: the persistent manager
// (file lookups of the global managers), the settings managers' values the frame reads, the
// screen manager, the shell's per-frame hooks and the script bridge's mouse events. Each
// operation is one virtual function whose default answers as a build without that module
// answers: no file object, no settings, one 0 x 0 display, nothing to deliver. When a module
// lands, its answer replaces the default here (one place), and the player code above does not
// change.
//
// Tests derive from it and install their own (SetPlayerEnvironment) to inject managers created
// in code, record what the player asked, or play a screen of a given size.
//
// Main thread only, like everything the player does.
class PlayerEnvironment
{
public:
    virtual ~PlayerEnvironment() = default;

    // --- the persistent manager -----------------------------------------------------------------

    // Binds path names to the persistent manager (before anything is loaded).
    virtual void InitPathNamePersistentManager() {}
    // Serialized-file paths named `from` are read from `to`.
    virtual void AddPathRemap(const char* from, const char* to);
    // The instance id of the object with that local file id in the serialized file at path
    // (loading it on demand when dereferenced); 0 when the file or the object is unknown.
    virtual int GetInstanceIDFromPathAndFileID(const char* path, int64_t localFileID);
    // The instance ids of the assets a preload data object lists; false when the object is not
    // one the build can read.
    virtual bool GetPreloadDataInstanceIDs(Object& preloadData, dynamic_array<int>& out);
    // Loads the objects of the ids (on the loading thread, integrated on this one).
    virtual void LoadObjectsThreaded(const dynamic_array<int>& instanceIDs);
    // Loads every object of the file; false when the file cannot be read.
    virtual bool LoadFileCompletely(const char* path);
    // After the global managers are in: run-time ids start below the managers' range.
    virtual void DoneLoadingManagers();
    // At clean-up, after every object is gone.
    virtual void CleanupPersistentManager() {}

    // --- settings the frame reads ---------------------------------------------------------------

    // The current quality level's vSyncCount; 0 without quality settings.
    virtual int GetVSyncCount() { return 0; }
    // The build settings' "usesOnMouseEvents".
    virtual bool GetUsesOnMouseEvents() { return false; }
    // The build settings' "m_Version" ("" without build settings).
    virtual const char* GetBuildSettingsVersion() { return ""; }
    // The build settings' first scene path ("" without build settings or scenes); the first
    // scene's files are "level0" and "sharedassets0.assets" whatever it is.
    virtual std::string GetFirstScenePath() { return ""; }
    // The player settings' run-in-background flag (false without player settings).
    virtual bool GetRunInBackground() { return m_RunInBackground; }
    virtual void SetRunInBackground(bool run) { m_RunInBackground = run; }

    // --- the screen manager ---------------------------------------------------------------------

    virtual void InitScreenManager() {}
    virtual void ReleaseScreenManager() {}
    virtual int GetScreenWidth() { return 0; }
    virtual int GetScreenHeight() { return 0; }
    // The current resolution's refresh rate; 0 or less when unknown.
    virtual int GetRefreshRate() { return 0; }
    virtual void SetCursorInsideWindow(bool /*inside*/) {}
    // On pause: the cursor counts as outside the window and may not be locked.
    virtual void OnPlayerPaused() {}
    // On quit: the cursor is shown, outside the window, unlocked, and may not be locked.
    virtual void OnPlayerQuit() {}
    // Applies a requested resolution; true when one was applied this call.
    virtual bool SetRequestedResolution() { return false; }
    virtual void SetupDisplay(int /*display*/) {}
    virtual bool IsStereoscopic() { return false; }
    virtual void CleanupCursors() {}

    // --- the shell and the platform layer -------------------------------------------------------

    virtual void DisplayManagerInitialize() {}
    virtual int DisplayCount() { return 1; }
    virtual bool DisplayActive(int display) { return display == 0; }
    // The script handlers of the platform events flagged since the last frame.
    virtual void DeliverPlatformEvents() {}
    // Web-stream downloads, queued script messages, Game Center completions: once per frame.
    virtual void UpdateWebStreams() {}
    virtual void ProcessSendMessages() {}
    virtual void ExecuteGameCenterCallbacks() {}
    virtual void PlayerPrefsSync() {}
    virtual void InputShutdown() {}
    // After a loss of focus, and after a pause: touch and acceleration state.
    virtual void ResetInput() {}
    virtual void ResetInputAfterPause() {}
    // Told every new script target frame rate.
    virtual void FramerateChanged(int /*rate*/) {}

    // --- the script bridge ------------------------------------------------------------------------

    // SendMouseEvents.DoSendMouseEvents(1).
    virtual void SendMouseEvents() {}

private:
    bool m_RunInBackground = false;
};

// The installed environment; the build's defaults unless one was installed.
PlayerEnvironment& GetPlayerEnvironment();
// Null restores the defaults. The caller keeps ownership.
void SetPlayerEnvironment(PlayerEnvironment* environment);

// The graphics device as the player loop drives it: validity, frames and present. Null (the
// default) means no device, which is the batch mode of this build: every device step is left out
// and the device counts as valid. The graphics device installs its own when it is created.
class PlayerGfxDevice
{
public:
    enum PresentMode : int
    {
        kPresentBeforeUpdate = 0,  // present at the start of the next frame
        kPresentAfterDraw = 1,     // present right after drawing
    };

    virtual ~PlayerGfxDevice() = default;

    virtual bool IsValidState() { return true; }
    // True when the device could be restored.
    virtual bool HandleInvalidState() { return true; }
    virtual PresentMode GetPresentMode() { return kPresentAfterDraw; }
    virtual void ResetFrameStats() {}
    virtual bool IsInsideFrame() { return false; }
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    // SetInvertProjectionMatrix(false) and PresentFrame.
    virtual void PresentFrame() {}
    virtual void SetDisplayTarget(int /*display*/) {}
    virtual void SetStereoTarget(int /*eye*/) {}
    virtual bool GetSRGBWrite() { return false; }
    virtual void SetSRGBWrite(bool /*enable*/) {}
    virtual void EndGeometryJobFrame() {}
    virtual void SwapDynamicVBOBuffers(unsigned /*frame*/) {}
    virtual void FinishRendering() {}
};

PlayerGfxDevice* GetPlayerGfxDevice();
void SetPlayerGfxDevice(PlayerGfxDevice* device);
