// The player's side of scene loading: the preload manager's frame step, its stop at quit and
// the first scene's load through the scene manager.

#include <gtest/gtest.h>

#include <chrono>

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerFirstScene.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "bindings/ObjectBindings.h"

using namespace playertest;

namespace
{
// Notes its integration in the journal ("P"); nothing to do on the loading thread.
class NotingOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    void IntegrateMainThread() override { Journal().push_back("P"); }

protected:
    ~NotingOperation() override = default;
};

class PlayerSceneLoadingTest : public PlayerTest
{
protected:
    PlayerSceneLoadingTest()
    {
        MakeFrameManagers();
        m_Environment.m_FirstScenePath = "Assets/Scenes/Studio.derud";
    }
    ~PlayerSceneLoadingTest() override
    {
        ReleasePreloadManager();
        RuntimeSceneManager& manager = GetSceneManager();
        while (manager.GetSceneCount() > 0)
            manager.RemoveScene(manager.GetSceneAt(0));
        manager.SetActiveScene(nullptr);
        manager.ClearDontDestroyOnLoadObjects();
        ProbeBehaviour::s_CancelQuit = false;
    }

    // Batch-mode frames until the operation is done (bounded by a deadline no passing run comes
    // near: a load that never ends fails instead of hanging).
    void FramesUntilDone(AsyncOperation& operation)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang guard only
        while (!operation.IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            m_Clock.Advance(0.02);
            PlayerLoopBatchMode();
            if (!operation.IsDone())
                Thread::Sleep(0.0002);
        }
    }
};

TEST_F(PlayerSceneLoadingTest, TheFrameIntegratesBackgroundOperationsBetweenTheWebStreamsAndTheTextGarbageStep)
{
    gPlayerLoopCallbacks.DerudWebRequestUpdate = +[] { Journal().push_back("web"); };
    gPlayerLoopCallbacks.TextRenderingGarbageCollect = +[] { Journal().push_back("text"); };
    NotingOperation* operation = new NotingOperation();
    GetPreloadManager()->AddToQueue(operation);
    FramesUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    operation->Release();

    const std::vector<std::string> steps = Filtered([](const std::string& e) { return e == "web" || e == "P" || e == "text"; });
    ASSERT_GE(steps.size(), 3u);
    const std::vector<std::string> last(steps.end() - 3, steps.end());
    EXPECT_EQ(last, (std::vector<std::string>{"web", "P", "text"}));
}

TEST_F(PlayerSceneLoadingTest, TheFirstSceneIsLevelZeroAtBuildIndexZeroAndAMissingFileDoesNotStopThePlayer)
{
    Derud::GameObject& kept = MakeProbeGameObject();
    GetSceneManager().DontDestroyOnLoad(kept);
    ASSERT_EQ(GetSceneManager().GetDontDestroyOnLoadCount(), 1u);

    LoadSceneOperation* operation = PlayerStartFirstScene(true);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(GetSceneManager().GetDontDestroyOnLoadCount(), 0u);
    DerudScene* scene = operation->GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetBuildIndex(), 0);
    EXPECT_EQ(scene->GetName(), "Studio");
    EXPECT_EQ(GetSceneManager().FindSceneByBuildIndex(0), scene);

    // No persistent manager in this test: the load ends done with its error, the frames go on.
    FramesUntilDone(*operation);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(operation->GetError().find("level0"), std::string::npos) << operation->GetError();
    operation->Release();
    EXPECT_TRUE(GetSceneManager().FindSceneByBuildIndex(0)->IsLoaded());
    const unsigned frames = GetTimeManager().GetFrameCount();
    PlayerLoopBatchMode();
    EXPECT_EQ(GetTimeManager().GetFrameCount(), frames + 1);
}

// The calls waiting for a load to complete run once the new scene is in, not before.
TEST_F(PlayerSceneLoadingTest, TheCallsWaitingForALoadRunWhenTheSceneIsIn)
{
    static int runs = 0;
    runs = 0;
    CallDelayed(+[](Object*, void*) { ++runs; }, PPtr<Object>(&GetTimeManager()), 0.0f, nullptr, 0.0f, nullptr,
                DelayedCallManager::kAfterLoadingCompleted);
    m_Clock.Advance(0.02);
    PlayerLoopBatchMode();
    EXPECT_EQ(0, runs);
    PlayerLoadFirstScene();
    ASSERT_NE(nullptr, GetSceneManager().FindSceneByBuildIndex(0));
    EXPECT_EQ(1, runs);
}

TEST_F(PlayerSceneLoadingTest, TheSynchronousFirstSceneIsInBeforeTheCallReturns)
{
    PlayerLoadFirstScene();
    DerudScene* scene = GetSceneManager().FindSceneByBuildIndex(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_FALSE(GetPreloadManager()->IsLoadingOrQueued());
}
}

namespace
{
TEST_F(PlayerSceneLoadingTest, AnAcceptedQuitStopsThePreloadManagerAndARefusedOneDoesNot)
{
    Derud::GameObject::InitializeMessageHandlers();
    MakeManager(CLASS_PlayerSettings, ManagerContext::kPlayerSettings);
    MakeProbeGameObject();
    NotingOperation* operation = new NotingOperation();
    operation->Retain();
    GetPreloadManager()->AddToQueue(operation);
    operation->Release();

    ProbeBehaviour::s_CancelQuit = true;
    EXPECT_FALSE(NotifyPlayerQuit(false));
    EXPECT_TRUE(GetPreloadManager()->IsLoadingOrQueued());

    // Accepted: what was never taken up is dropped, and the loading thread is not left running.
    EXPECT_TRUE(NotifyPlayerQuit(true));
    EXPECT_FALSE(GetPreloadManager()->IsLoadingOrQueued());
    EXPECT_FALSE(GetPreloadManager()->IsLoadingThreadRunning());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
}
}

TEST_F(PlayerSceneLoadingTest, ScriptDontDestroyOnLoadReachesTheRuntimeSceneManager)
{
    // The script API's body calls whatever the player installed; nothing else routes it.
    DontDestroyOnLoadFunction route = GetDontDestroyOnLoadFunction();
    ASSERT_NE(route, nullptr);
    Derud::GameObject& kept = MakeProbeGameObject();
    EXPECT_TRUE(route(kept));
    EXPECT_EQ(GetSceneManager().GetDontDestroyOnLoadCount(), 1u);
}
