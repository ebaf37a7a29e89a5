#pragma once

#include <string>

#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

struct LoadProgress;
class PersistentManager;
struct ScenePreloadList;

// Loads one scene file (and what it uses of its shared-asset file: the objects the file's
// preload data names, or the whole file when it has no such list) on the loading thread and
// integrates it on the main thread: shared assets and time-sliceable scene objects in slices,
// then the rest of the scene in one awake, then the scene becomes loaded.
//
// A file that cannot be read is not a hang: the error is logged and kept (GetError), the load
// goes on with whatever could be read, and the operation still ends done.
//
// Lives with the scene manager rather than with the other load operations: it drives the scene
// manager's integration bracket, and the scene manager queues it.
class LoadSceneOperation : public LoadOperation
{
public:
    LoadSceneOperation(DerudScene& scene, const std::string& levelPath, RuntimeSceneManager::LoadingMode mode,
                       bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }

    DerudScene* GetScene() const { return m_Scene; }
    // The first failure of the load ("" when none). Written on the loading thread before the
    // status becomes performed; read on the main thread after.
    const std::string& GetError() const { return m_Error; }

protected:
    ~LoadSceneOperation() override;

private:
    void CompleteAwakeSequence();
    void PlayerLoadSceneFromThread();
    void RecordError(const std::string& error);
    // Loading thread, with the persistent manager's lock held.
    void LoadSharedAssets(PersistentManager& manager, const ScenePreloadList& preload, LoadProgress& progress);

    DerudScene* m_Scene;
    std::string m_LevelPath;
    std::string m_AssetPath;
    AwakeFromLoadQueue m_AwakeQueue;
    RuntimeSceneManager::LoadingMode m_LoadingMode;
    bool m_AllowSceneActivation = true;
    bool m_WaitedOneFrame = false;
    bool m_MustCompleteNextFrame;
    std::string m_Error;
};

// After a single scene was loaded and awakened (the load's own completion step): the after-load
// callbacks, then the delayed calls waiting for a load to complete. Main thread.
void CleanupAfterLoad();

// The shell's input reset at the start of a single load's completion: the player installs its
// input's ResetInput when it starts (the scene manager sits below the player's seams). Null: no
// input to reset. Main thread.
typedef void (*SceneLoadInputReset)();
void SetSceneLoadInputReset(SceneLoadInputReset reset);
SceneLoadInputReset GetSceneLoadInputReset();
