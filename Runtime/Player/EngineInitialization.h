#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/SceneManager/SceneManager.h"

// The engine side of the start and the end of the process. The shell calls, on the main thread
// and in this order:
//
//     RuntimeInitialize();
//     PlayerStartScriptRuntime(dataFolder);                       -- may be left to the next call
//     PlayerInitEngineNoGraphics(dataFolder, applicationContentsFolder);
//     PlayerInitEngineGraphics(false);
//     PlayerLoadFirstScene();                                     -- PlayerFirstScene.h
//     PlayerLoop(false, true, nullptr) once per display refresh   -- PlayerLoop.h
//     SetPlayerPause / SetPlayerFocus on life-cycle events         -- PlayerPauseState.h
//     PlayerCleanup(false); RuntimeCleanup();
//
// Batch mode (this build, which has no graphics device yet): with no PlayerGfxDevice installed,
// PlayerInitEngineGraphics leaves out every device step (shader runtime, built-in resources, the
// GPU check, the hardware report, the global shader properties) and still loads the remaining
// global managers and the preload data; the frame then runs as PlayerLoopBatchMode.
//
// Every entry point reports its failure on the console (printf_console) and returns false; the
// shell quits. The file side goes through the persistent manager, reached through PlayerFiles;
// the shell and the device plug in through the seams of PlayerEnvironment.h.

extern const char* const kPlayerDataBundleFilename;     // "data.zoriv3o"
extern const char* const kGlobalGameManagersPath;       // "globalgamemanagers"
extern const char* const kGlobalGameManagersAssetPath;  // "globalgamemanagers.assets"
extern const char* const kFirstSceneName;               // "level0"
extern const char* const kFirstSceneSharedAssets;       // "sharedassets0.assets"
extern const char* const kEngineVersionText;            // printed by InitializeEngineGraphics

// The main thread, the memory manager, the file system, then the registered run-time
// initialisers. Runs once.
void RuntimeInitialize();
// The reverse, when initialised.
void RuntimeCleanup();
bool IsRuntimeInitialized();

// Starts the script runtime over the data folder's "Managed" folder when that folder carries the
// engine's assemblies (a data folder without them runs with no scripts). "" when the runtime
// runs (or is not wanted), else the failure text. The shell calls it first, so that its own
// file systems are mounted between the runtime and the engine; PlayerInitEngineNoGraphics
// calls it too, for the hosts that leave it to the engine. With `assemblyRequired` (the shell: its
// application is script code) a folder without the engine's assemblies is a runtime that failed
// to start.
std::string PlayerStartScriptRuntime(const std::string& dataFolder, bool assemblyRequired = false);
// The engine without graphics: classes, message ids, modules, then the settings managers from
// "globalgamemanagers" in the data folder. False on failure (see the .cpp for the messages).
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationContentsFolder);
// The rest of the engine and the remaining global managers (the flag has no effect).
bool PlayerInitEngineGraphics(bool flag);

bool InitializeEngineNoGraphics();
// Once; a second call returns true at once.
bool InitializeEngineGraphics(bool flag);
bool IsEngineGraphicsInitialized();

// The six settings managers (slots 0, 1, 10, 6, 11, 19, in that order) from the file at path;
// the local file id of slot i is i + 1. "" on success, else the load-failure text naming the
// slot's class and slot number.
std::string PlayerLoadSettingsAndInput(const std::string& path);
// Every global slot whose bit is set (and whose class is part of the build), then the preload
// data (local file id 1 of the assets file) and the assets it lists. "" on success.
std::string PlayerLoadGlobalManagers(const char* managersPath, const char* assetsPath, uint32_t slotBits);
// The managers the frame uses without a null check (time, delayed calls, input): "" when all
// are loaded and of their class, else a text naming the first missing one and its slot.
std::string CheckFrameManagersLoaded();

// Serialized-file paths of the built-in resources, remapped before anything loads.
void AddPathRemapsForBuiltinResources(const std::string& applicationContentsFolder);
// The first call reads DERUD_GIVE_CHANCE_TO_ATTACH_DEBUGGER; nothing waits.
void GiveDebuggerChanceToAttachIfRequired();
bool WasDebuggerAttachAsked();

// Pauses, notifies the quit (a script may cancel it unless forced: false and running again),
// then tears the engine down. True when the player quit.
bool PlayerCleanup(bool force);
bool NotifyPlayerQuit(bool force);
void CleanupEngine();
// When graphics were initialised: their clean-up, and the flag cleared. True when it ran.
bool CleanupEngineGraphics();
// Destroys every object: scene game objects, then the rest, the managers from slot 26 down,
// then whatever remains (see the .cpp for the passes).
void CleanupAllObjects();

// Editor checks: nothing in the player.
inline void PostprocessScene() {}
inline void VerifyNothingIsPersistentInLoadedScene(const std::string&) {}
inline void ValidateNoSceneObjectsAreLoaded(bool) {}

// The platform constants.
namespace systeminfo
{
// 8: the iPhone player.
int GetRuntimePlatform();
// True for platforms 3, 4 and 5 only.
bool IsPlatformWebPlayer(int platform);
bool SupportsAccelerometer();
bool SupportsLocationService();
}
