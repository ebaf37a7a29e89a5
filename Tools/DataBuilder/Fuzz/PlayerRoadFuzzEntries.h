#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerFirstScene.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/Fuzz/SceneLoadFuzzEntries.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tools/DataBuilder/Fuzz/PlayerDataCopy.h"
#include "Tools/DataBuilder/Fuzz/PlayerRoadMutation.h"

// Entry of the player-road fuzz harness (Fuzz/PlayerRoadFuzzer.cpp, `make fuzz`), also called by
// the corpus replay test: an input names a few bytes to change in one of the data builder's real
// files (PlayerRoadMutation.h), and the player runs what it runs on them: the first scene with
// its awakening, one frame, a second scene loaded by a single load (with the unused-asset sweep
// that follows it), a bundle loaded with its assets and unloaded with them.
//
// The engine starts once per process, as the player starts, and is reset between inputs instead:
// the script runtime cannot start a second time in one process. Hence what start-up alone reads
// (globalgamemanagers and its assets, the built-in resources) is read clean and not mutated here:
// the start-up harness (PlayerStartupFuzzEntries.h) changes those, with a process per input. Each
// input's files are read afresh because the reset closes their streams.
namespace playerroadfuzz
{
// The files an input may change, relative to the data folder: the first scene and its shared
// assets, the engine demo's (the second scene, the one with a little of every kind of object),
// and two bundles. kSecondScene is the build index whose files are "level4"/"sharedassets4".
constexpr int kSecondScene = 4;
// A scene of the build with no objects: the reset loads it singly, which unloads what the road
// left and sweeps unused assets, and it is never changed.
constexpr int kResetScene = 2;
inline const std::vector<std::string>& TargetFiles()
{
    static const std::vector<std::string> files = {"level0", "sharedassets0.assets", "level4", "sharedassets4.assets",
                                                    "Raw/props.hd", "Raw/materials"};
    return files;
}
constexpr size_t kFirstBundleTarget = 4;

inline bool SwallowConsole(LogType, const char*, va_list)
{
    return false;
}

// The player started as the batch player starts it, on the copy's data folder: the runtime, the
// engine without and then with graphics (no device). Its persistent folder (saves, the
// framework's log) is the copy's own. False when any step failed; the caller cleans up either
// way, as the player does.
inline bool StartPlayerOn(const PlayerDataCopy& copy)
{
    const std::string persistent = copy.Folder() + "/persistent";
    std::error_code error;
    std::filesystem::create_directories(persistent, error);
    setenv("XDG_DATA_HOME", persistent.c_str(), 1);
    RuntimeInitialize();
    // The damaged files' errors would drown libFuzzer's lines; PLAYER_ROAD_FUZZ_LOG keeps them.
    if (std::getenv("PLAYER_ROAD_FUZZ_LOG") == nullptr)
        SetLogEntryHandler(&SwallowConsole);
    return PlayerInitEngineNoGraphics(copy.DataFolder(), copy.Folder()) && PlayerInitEngineGraphics(false);
}

inline void StopPlayer()
{
    if (IsRuntimeInitialized())
    {
        PlayerCleanup(true);
        RuntimeCleanup();
    }
}

// The player started on a copy of a built data folder whose road files (TargetFiles) an input
// changes. One per process, main thread; it ends the engine on destruction.
class PlayerRoadEnvironment
{
public:
    explicit PlayerRoadEnvironment(const std::string& builtDataFolder) : m_Copy(builtDataFolder, TargetFiles())
    {
        m_Started = m_Copy.Copied() && StartPlayerOn(m_Copy);
    }

    ~PlayerRoadEnvironment() { StopPlayer(); }

    // False when the data folder could not be copied or the player did not start on it.
    bool Started() const { return m_Started; }
    // The temporary folder holding the copy, for a process that ends without the destructor.
    const std::string& Folder() const { return m_Copy.Folder(); }
    const std::vector<std::vector<uint8_t>>& CleanFiles() const { return m_Copy.CleanFiles(); }
    std::string PathOf(size_t target) const { return m_Copy.PathOf(target); }
    bool WriteTarget(size_t target, const std::vector<uint8_t>& bytes) const { return m_Copy.WriteTarget(target, bytes); }

private:
    PlayerDataCopy m_Copy;
    bool m_Started = false;
};

inline void WaitForLoads()
{
    if (GetPreloadManager()->IsLoadingOrQueued())
        GetPreloadManager()->WaitForAllAsyncOperationsToComplete();
}

// The active scene's hierarchy checked as the scene-loading harness checks it.
inline const char* CheckActiveScene()
{
    DerudScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scenefuzz::CheckHierarchy(*scene) : nullptr;
}

// A build scene loaded as a script's LoadScene loads it: singly, the unused-asset sweep after it.
inline bool LoadBuildSceneSingly(int index)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr || index >= settings->GetSceneCount())
        return false;
    const std::string number = std::to_string(index);
    GetSceneManager().LoadScene(settings->scenes[(size_t)index].c_str(), "level" + number,
                                "sharedassets" + number + ".assets", DerudGUID(), index, RuntimeSceneManager::kLoadSingle);
    WaitForLoads();
    return true;
}

// A bundle as script code uses one: loaded, its main asset and every named asset loaded, then
// unloaded with everything loaded from it (AssetBundle.Unload(true)).
inline void LoadAndUnloadBundle(const std::string& path)
{
    AssetBundle* bundle = LoadAssetBundleFromFile(path, 0);
    if (bundle == nullptr)
        return;
    LoadMainObjectFromAssetBundle(*bundle);
    std::vector<std::string> names;
    GetAllAssetNamesFromAssetBundle(*bundle, names);
    for (const std::string& name : names)
        LoadNamedObjectFromAssetBundle(*bundle, name, CLASS_Object);
    UnloadAssetBundle(bundle, true);
    WaitForLoads();
}

inline void DestroyEach(const std::vector<int>& ids)
{
    for (int id : ids)
    {
        // Destroying a parent destroyed its children already.
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object);
    }
}

// Back to where the player stood before the input: the empty scene loaded singly (the road's
// scenes unloaded and swept), what script code kept across loads destroyed, and the streams of
// the changed files closed, so the next input reads them afresh. Game objects that outlived the
// unload of the scenes they came from are destroyed too, so that inputs stay independent, and
// reported. Null when nothing outlived its scene and the streams are closed.
inline const char* ResetRoad()
{
    LoadBuildSceneSingly(kResetScene);
    std::set<int> kept;
    GetSceneManager().CollectDontDestroyOnLoadObjects(kept);
    GetSceneManager().ClearDontDestroyOnLoadObjects();
    DestroyEach(std::vector<int>(kept.begin(), kept.end()));
    WaitForLoads();
    // The reset scene has no objects: every scene game object left is one its scene's unload missed.
    dynamic_array<int> outlived(kMemTempAlloc);
    CollectSceneGameObjects(outlived);
    DestroyEach(std::vector<int>(outlived.begin(), outlived.end()));
    const char* failure = outlived.empty() ? nullptr : "game objects outlived the unload of the scene they were loaded with";
    for (size_t target = 0; target < kFirstBundleTarget; ++target)
    {
        GetPersistentManager().UnloadStream(TargetFiles()[target], true);
        if (GetPersistentManager().IsStreamLoaded(TargetFiles()[target]))
            failure = "the reset left a changed file's stream open: the next input would not be read";
    }
    return failure;
}

// The road on a started player: the first scene with its awakening, one frame, the second scene
// loaded singly, the bundle at `bundlePath` loaded with its assets and unloaded with them. Null
// when each loaded hierarchy was consistent.
inline const char* RunRoad(const std::string& bundlePath)
{
    PlayerLoadFirstScene();
    WaitForLoads();
    const char* failure = CheckActiveScene();
    PlayerLoopBatchMode();
    if (failure == nullptr && LoadBuildSceneSingly(kSecondScene))
        failure = CheckActiveScene();
    LoadAndUnloadBundle(bundlePath);
    return failure;
}

// One input: the changed file written, the road run, the clean file written back. Null when what
// must hold held (each loaded hierarchy consistent); a crash or a sanitizer report is the other
// kind of finding.
inline const char* FuzzPlayerRoad(PlayerRoadEnvironment& environment, const uint8_t* data, size_t size)
{
    if (!environment.Started())
        return nullptr; // the machine's fault, not the input's
    const Mutation mutation = ReadMutation(data, size, environment.CleanFiles());
    if (!environment.WriteTarget(mutation.target, ApplyMutation(mutation, environment.CleanFiles()[mutation.target])))
        return nullptr;
    const size_t bundle = mutation.target >= kFirstBundleTarget ? mutation.target : kFirstBundleTarget;
    const char* failure = RunRoad(environment.PathOf(bundle));
    const char* resetFailure = ResetRoad();
    environment.WriteTarget(mutation.target, environment.CleanFiles()[mutation.target]);
    return failure != nullptr ? failure : resetFailure;
}
}
