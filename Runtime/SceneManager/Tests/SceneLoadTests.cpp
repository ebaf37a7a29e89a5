// Scene loads from real serialized files through the preload manager: synchronous and in the
// background, single and additive, held activation, queue priorities, progress, the integration
// budget, unloading and broken files.

#include <chrono>

#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/ScreenKeyboard.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/SceneManager/Tests/SceneLoadTestSupport.h"

using namespace scenetest;

namespace
{
// Runs scene loads end to end: each test writes its files from objects made in code, asks the
// scene manager to load them, and checks scene state, live objects and callbacks. Background loads
// move on only while the test calls UpdatePreloading, directly or through the Pump helpers.
// MaterialAwakeCount and AwakenedScenes are statics that the fixture constructor resets, and
// WriteScene zeroes the material count again, so files have to be written before the load whose
// awakenings are counted. Operations from LoadSceneAsync are released by the test after its last
// look at them. Global hooks are taken out again by the test or by the fixture destructor, so they
// do not reach the next test.
class SceneLoadTests : public SceneLoadTest
{
};

TEST_F(SceneLoadTests, ASynchronousLoadReturnsWithTheSceneLoadedAndItsHierarchyAwake)
{
    // 3 roots with 2 children each make 3 * (1 + 2) = 9 game objects, next to 4 materials. No
    // frame is pumped in this test: LoadScene has to do all the work before it returns.
    const WrittenScene written = WriteScene("level1", 3, 2, 4);
    DerudScene* scene = GetSceneManager().LoadScene("Assets/One.derud", written.path, "", DerudGUID(), 1, RuntimeSceneManager::kLoadAdditive);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsLoaded());
    // The name is taken from the scene path, without its folder and extension.
    EXPECT_EQ(scene->GetName(), "One");
    EXPECT_EQ(scene->GetBuildIndex(), 1);
    EXPECT_EQ(scene->GetRootCount(), 3u);
    EXPECT_EQ(CountGameObjectsOf(*scene), written.gameObjects);
    EXPECT_EQ(MaterialAwakeCount(), written.materials);
    // An additive load queues no follow-up work. A single load does, which is why tests using that
    // mode pump until idle afterwards.
    EXPECT_FALSE(GetPreloadManager()->IsLoadingOrQueued());
    // A scene's objects belong to the scene once read: the file lets go of them.
    for (int id : RootGameObjectIDs(*scene))
        EXPECT_FALSE(Object::IDToPointer(id)->IsPersistent());
}

TEST_F(SceneLoadTests, ABackgroundLoadMovesFromQueuedThroughProgressToDone)
{
    // 4 * (1 + 3) = 16 game objects and 6 materials, enough objects for the progress to take
    // several steps.
    const WrittenScene written = WriteScene("level1", 4, 3, 6);
    DerudScene* scene = nullptr;
    // The scene comes back through the last argument at once, before its file is read, so its
    // loading state can be watched from the start.
    LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("Assets/Bg.derud", written.path, "", DerudGUID(), 1,
                                                                      RuntimeSceneManager::kLoadAdditive, false, scene);
    ASSERT_NE(operation, nullptr);
    ASSERT_NE(scene, nullptr);
    // Nothing runs before the first frame: the loading thread starts from UpdatePreloading.
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_EQ(scene->GetLoadingState(), DerudScene::kLoading);
    EXPECT_EQ(scene->GetRootCount(), 0u);

    // The read's progress is a sum of per-object steps, so it may land an ulp or so off 0.9
    // before the end of the read sets 0.9 exactly.
    const float kSlack = 1e-6f;
    float last = 0.0f;
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang guard only
    // Frames are run by hand instead of through PumpUntilDone, because progress and scene state
    // have to be sampled after each one.
    while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        GetPreloadManager()->UpdatePreloading();
        const float progress = operation->GetProgress();
        EXPECT_GE(progress, last - kSlack);
        last = progress;
        // Until the operation is done, 0.9 is the ceiling and the scene stays in kLoading. The
        // frame that finishes the load takes progress straight to 1, so these checks must not run
        // for it.
        if (!operation->IsDone())
        {
            EXPECT_LE(progress, 0.9f + kSlack);
            EXPECT_EQ(scene->GetLoadingState(), DerudScene::kLoading);
            Thread::Sleep(0.0002);
        }
        ++frames;
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_TRUE(operation->GetError().empty()) << operation->GetError();
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(CountGameObjectsOf(*scene), written.gameObjects);
    EXPECT_EQ(MaterialAwakeCount(), written.materials);
    // Comparing the whole list shows that the callback ran exactly once and for this scene.
    EXPECT_EQ(AwakenedScenes(), std::vector<int>{scene->GetHandle()});
    operation->Release();
}

TEST_F(SceneLoadTests, AdditiveLoadsKeepEverySceneAndASingleLoadReplacesThem)
{
    // The scenes differ in shape so that they cannot be mistaken for each other: 2 * (1 + 1) = 4,
    // 3 * 1 = 3 and 1 * (1 + 4) = 5 game objects.
    const WrittenScene first = WriteScene("level1", 2, 1, 0);
    const WrittenScene second = WriteScene("level2", 3, 0, 0);
    const WrittenScene third = WriteScene("level3", 1, 4, 0);
    RuntimeSceneManager& manager = GetSceneManager();

    DerudScene* a = manager.LoadScene("Assets/A.derud", first.path, "", DerudGUID(), 1, RuntimeSceneManager::kLoadAdditive);
    DerudScene* b = nullptr;
    LoadSceneOperation* operation = manager.LoadSceneAsync("Assets/B.derud", second.path, "", DerudGUID(), 2, RuntimeSceneManager::kLoadAdditive, false, b);
    PumpUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    operation->Release();
    ASSERT_TRUE(a->IsLoaded() && b->IsLoaded());
    EXPECT_EQ(manager.GetSceneCount(), 2);
    // Instance ids are kept rather than pointers, because the single load destroys these objects.
    // CountLive can still look the ids up afterwards.
    const std::vector<int> aRoots = RootGameObjectIDs(*a);
    const std::vector<int> bRoots = RootGameObjectIDs(*b);
    EXPECT_EQ(aRoots.size(), 2u);
    EXPECT_EQ(bRoots.size(), 3u);

    // The sweep is an operation of its own, queued behind the load: it runs after the new scene
    // is in, so the load is done first and the sweep a later step.
    static int sweeps = 0;
    // The counter is static so that the lambda below can use it without a capture. A static keeps
    // its value when the test is repeated in one process, hence the reset.
    sweeps = 0;
    UnloadUnusedAssetsOperation::SweepFunction* previousSweep = UnloadUnusedAssetsOperation::GetSweepFunction();
    // The plus sign turns the lambda without captures into the plain function pointer that the
    // hook takes.
    UnloadUnusedAssetsOperation::SetSweepFunction(+[](bool includeScriptObjects) {
        EXPECT_TRUE(includeScriptObjects);
        ++sweeps;
    });
    DerudScene* c = nullptr;
    operation = manager.LoadSceneAsync("Assets/C.derud", third.path, "", DerudGUID(), 3, RuntimeSceneManager::kLoadSingle, false, c);
    PumpUntilDone(*operation);
    ASSERT_TRUE(operation->IsDone());
    operation->Release();
    // PumpUntilDone stops as soon as the load is done, when the sweep may still be queued.
    // Restoring the previous function before the queue is empty would let the sweep bypass the
    // counter and leave it at 0.
    PumpUntilIdle();
    UnloadUnusedAssetsOperation::SetSweepFunction(previousSweep);
    // The earlier scenes' objects are gone, the new scene is the only one and holds its own.
    EXPECT_EQ(CountLive(aRoots), 0);
    EXPECT_EQ(CountLive(bRoots), 0);
    ASSERT_EQ(manager.GetSceneCount(), 1);
    // The survivor is compared by pointer, so a leftover scene in the first slot would be noticed
    // even if the count were right.
    EXPECT_EQ(manager.GetSceneAt(0), c);
    EXPECT_TRUE(c->IsLoaded());
    EXPECT_EQ(CountGameObjectsOf(*c), third.gameObjects);
    // The unused-asset sweep queued by the single load ran too, once.
    EXPECT_FALSE(GetPreloadManager()->IsLoadingOrQueued());
    EXPECT_EQ(sweeps, 1);
}

TEST_F(SceneLoadTests, AHeldActivationStopsAtNinetyPercentUntilReleased)
{
    const WrittenScene written = WriteScene("level1", 2, 2, 3);
    DerudScene* scene = nullptr;
    LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("Assets/Held.derud", written.path, "", DerudGUID(), 1,
                                                                      RuntimeSceneManager::kLoadAdditive, false, scene);
    // Activation is held before the first frame, while nothing has started, so the load has no
    // chance to complete first.
    operation->SetAllowSceneActivation(false);
    // This also runs 50 frames after the read has finished. The checks below therefore show that
    // the operation stays held, not merely that it has not got there yet.
    PumpUntilPerformed(*operation);
    ASSERT_EQ(operation->GetStatus(), PreloadManagerOperation::kPerformed);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_EQ(scene->GetLoadingState(), DerudScene::kLoading);
    // Read, but the scene's objects are not awake and not in the scene.
    EXPECT_EQ(scene->GetRootCount(), 0u);
    EXPECT_TRUE(AwakenedScenes().empty());
    // A held operation keeps the manager busy, so PumpUntilIdle would run into its deadline here.
    EXPECT_TRUE(GetPreloadManager()->IsLoadingOrQueued());

    operation->SetAllowSceneActivation(true);
    // One frame is enough: the read and the slices are finished, and only the activation is left.
    GetPreloadManager()->UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(CountGameObjectsOf(*scene), written.gameObjects);
    operation->Release();
}

TEST_F(SceneLoadTests, AHeldActivationHoldsBackEveryLoadQueuedBehindIt)
{
    const WrittenScene first = WriteScene("level1", 1, 0, 0);
    const WrittenScene second = WriteScene("level2", 1, 0, 0);
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* a = nullptr;
    DerudScene* b = nullptr;
    LoadSceneOperation* held = manager.LoadSceneAsync("Assets/A.derud", first.path, "", DerudGUID(), 1, RuntimeSceneManager::kLoadAdditive, false, a);
    held->SetAllowSceneActivation(false);
    LoadSceneOperation* behind = manager.LoadSceneAsync("Assets/B.derud", second.path, "", DerudGUID(), 2, RuntimeSceneManager::kLoadAdditive, false, b);
    // Waiting for the second operation shows that the loading thread goes past a held one. Only
    // the completion on the main thread is blocked, so the second can be performed and still not
    // done.
    PumpUntilPerformed(*behind);
    EXPECT_EQ(behind->GetStatus(), PreloadManagerOperation::kPerformed);
    // Integration keeps the order the thread took them up in.
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(behind->IsDone());

    held->SetAllowSceneActivation(true);
    PumpUntilDone(*behind);
    EXPECT_TRUE(held->IsDone() && behind->IsDone());
    // The awakening order is that of the queue, although both loads were ready by the time the
    // hold was lifted.
    EXPECT_EQ(AwakenedScenes(), (std::vector<int>{a->GetHandle(), b->GetHandle()}));
    held->Release();
    behind->Release();
}

TEST_F(SceneLoadTests, HigherPrioritiesAreLoadedFirstAndEqualOnesInTheOrderAdded)
{
    struct Case
    {
        const char* name;
        int priority;
    };
    // Neither sorted nor reversed, so plain queue order cannot pass by accident. The two entries
    // of priority 2 test the order among equals.
    const Case cases[] = {{"low", 0}, {"high", 5}, {"middle", 2}, {"middle-later", 2}, {"negative", -1}};
    RuntimeSceneManager& manager = GetSceneManager();
    std::vector<LoadSceneOperation*> operations;
    std::vector<int> handles;
    for (const Case& entry : cases)
    {
        const WrittenScene written = WriteScene(entry.name, 1, 0, 0);
        DerudScene* scene = nullptr;
        operations.push_back(manager.LoadSceneAsync(std::string("Assets/") + entry.name + ".derud", written.path, "", DerudGUID(), -1,
                                                    RuntimeSceneManager::kLoadAdditive, false, scene));
        // The priority is set after the operation is queued, which works here because no frame has
        // run and nothing has been taken up yet.
        operations.back()->SetPriority(entry.priority);
        handles.push_back(scene->GetHandle());
    }
    // All are queued before the first frame starts the loading thread.
    for (LoadSceneOperation* operation : operations)
        PumpUntilDone(*operation);
    // By priority: high (5), middle (2), middle-later (2), low (0), negative (-1), which are the
    // indices 1, 2, 3, 0, 4 of the table.
    EXPECT_EQ(AwakenedScenes(), (std::vector<int>{handles[1], handles[2], handles[3], handles[0], handles[4]}));
    for (LoadSceneOperation* operation : operations)
    {
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }
}

TEST_F(SceneLoadTests, ALargeSceneIntegratesOverSeveralFramesWithinTheBudget)
{
    // Every clock read costs 1 ms: a frame's budget (4 ms at the default thread priority) covers
    // at most four objects of the slices.
    const int budget = PreloadManager::GetBudgetForPriority(GetPreloadManager()->GetThreadPriority());
    // The budget is a divisor further down, so a zero has to stop the test here.
    ASSERT_GT(budget, 0);
    const WrittenScene written = WriteScene("level1", 2, 0, 40);
    ManualClockNow() = 0;
    ManualClockStep() = 1000000;
    // Installed only once the file is written. The fixture destructor puts the default clock back,
    // also when an assertion leaves the test early.
    SetPreloadClock(&ReadManualClock);

    DerudScene* scene = nullptr;
    LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("Assets/Big.derud", written.path, "", DerudGUID(), 1,
                                                                      RuntimeSceneManager::kLoadAdditive, false, scene);
    int framesThatIntegrated = 0;
    int mostInOneFrame = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang guard only
    while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        // The count is taken before and after the frame, and the difference is what this one frame
        // integrated.
        const int before = MaterialAwakeCount();
        GetPreloadManager()->UpdatePreloading();
        const int integrated = MaterialAwakeCount() - before;
        if (integrated > 0)
            ++framesThatIntegrated;
        mostInOneFrame = std::max(mostInOneFrame, integrated);
        if (!operation->IsDone())
            Thread::Sleep(0.0002);
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(MaterialAwakeCount(), written.materials);
    EXPECT_LE(mostInOneFrame, budget);
    // With a budget of 4, the 40 materials need at least 40 / 4 = 10 frames. Frames that
    // integrated nothing, such as those spent waiting for the read, are not counted.
    EXPECT_GE(framesThatIntegrated, written.materials / budget);
    EXPECT_TRUE(scene->IsLoaded());
    operation->Release();
}

TEST_F(SceneLoadTests, ASynchronousLoadIgnoresTheBudget)
{
    // 30 materials at 1 ms for each clock read go far beyond a 4 ms frame. All of them must still
    // be awake when the single call returns.
    const WrittenScene written = WriteScene("level1", 1, 0, 30);
    ManualClockNow() = 0;
    ManualClockStep() = 1000000;
    SetPreloadClock(&ReadManualClock);
    DerudScene* scene = GetSceneManager().LoadScene("Assets/Sync.derud", written.path, "", DerudGUID(), 1, RuntimeSceneManager::kLoadAdditive);
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(MaterialAwakeCount(), written.materials);
}

// What a single load takes down before the old scene goes, and an additive one leaves alone.
struct RecordingKeyboard : ScreenKeyboardService
{
    // Notes the call in a list that the audio recorder below writes to as well.
    void Hide() override { events.push_back("keyboard hidden"); }
    std::vector<std::string> events;
};
// Holds a reference to the keyboard's list instead of one of its own, so that the order of calls
// across both services can be read from one sequence. The list has to outlive this object.
struct RecordingAudio : IAudio
{
    explicit RecordingAudio(std::vector<std::string>& log) : events(log) {}
    void PauseVideoTextures() override { events.push_back("video textures paused"); }
    std::vector<std::string>& events;
};

TEST_F(SceneLoadTests, ASingleLoadHidesTheKeyboardAndPausesTheVideoTexturesFirst)
{
    const WrittenScene first = WriteScene("level1", 1, 0, 0);
    const WrittenScene second = WriteScene("level2", 1, 0, 0);
    RecordingKeyboard keyboard;
    RecordingAudio audio(keyboard.events);
    SetScreenKeyboardService(&keyboard);
    IAudio* previousAudio = GetIAudio();
    SetIAudio(&audio);
    RuntimeSceneManager& manager = GetSceneManager();
    manager.LoadScene("Assets/A.derud", first.path, "", DerudGUID(), 1, RuntimeSceneManager::kLoadAdditive);
    // The additive load comes first and must leave no trace, so what is found in the list at the
    // end stems from the single load.
    EXPECT_TRUE(keyboard.events.empty());
    manager.LoadScene("Assets/B.derud", second.path, "", DerudGUID(), 2, RuntimeSceneManager::kLoadSingle);
    PumpUntilIdle();
    // Both services are locals of this test. They are unhooked before it returns, or the globals
    // would be left pointing at dead objects.
    SetIAudio(previousAudio);
    SetScreenKeyboardService(nullptr);
    EXPECT_EQ(keyboard.events, (std::vector<std::string>{"keyboard hidden", "video textures paused"}));
}

// A single load destroys every game object of the scenes it replaces, also those its scenes'
// root lists do not reach: a root that left the list, and a game object without a transform.
// What DontDestroyOnLoad keeps, what a file holds and the engine's hidden helpers stay.
TEST_F(SceneLoadTests, ASingleLoadDestroysSceneGameObjectsOutsideTheRootListsToo)
{
    const WrittenScene first = WriteScene("level1", 1, 0, 0);
    const WrittenScene second = WriteScene("level2", 1, 0, 0);
    RuntimeSceneManager& manager = GetSceneManager();
    ASSERT_NE(manager.LoadScene("Assets/A.derud", first.path, "", DerudGUID(), 1, RuntimeSceneManager::kLoadSingle), nullptr);
    Derud::GameObject& unlisted = CreateGameObject("unlisted root", "Transform", nullptr);
    // Taken off the list by hand: a walk over the scene's roots no longer finds this object, yet
    // it is alive and has to go with the scene.
    DerudScene::RemoveRootFromScene(*unlisted.QueryComponent<Transform>(), true);
    // The null pointer directly after the name ends the component list at once, so this object has
    // no transform and cannot be in a root list.
    Derud::GameObject& bare = CreateGameObject("no transform", nullptr);
    Derud::GameObject& kept = CreateGameObject("kept", "Transform", nullptr);
    ASSERT_TRUE(manager.DontDestroyOnLoad(kept));
    Derud::GameObject& helper = CreateGameObject("helper", "Transform", nullptr);
    helper.SetHideFlags(kSceneUnloadExclusionHideFlag);
    Derud::GameObject& persistent = CreateGameObject("from a file", "Transform", nullptr);
    // Marks the object as held by a file without writing one.
    persistent.SetIsPersistent(true);
    // The ids are read before the load, because the first two references dangle once it has run.
    const struct
    {
        int id;
        bool survives;
        const char* what;
    } cases[] = {
        {unlisted.GetInstanceID(), false, "a root outside the root list"},
        {bare.GetInstanceID(), false, "a game object without a transform"},
        {kept.GetInstanceID(), true, "a DontDestroyOnLoad object"},
        {helper.GetInstanceID(), true, "a hidden helper"},
        {persistent.GetInstanceID(), true, "a persistent object"},
    };
    ASSERT_NE(manager.LoadScene("Assets/B.derud", second.path, "", DerudGUID(), 2, RuntimeSceneManager::kLoadSingle), nullptr);
    PumpUntilIdle();
    for (const auto& c : cases)
        EXPECT_EQ(Object::IDToPointer(c.id) != nullptr, c.survives) << c.what;
    EXPECT_EQ(kept.GetHideFlags() & kSceneUnloadExclusionHideFlag, 0) << "the mark goes again after the unload";
    // The three survivors were spared by the load, so the test destroys them itself. The other two
    // are gone and must not be touched through their references.
    persistent.SetIsPersistent(false);
    DestroyObjectHighLevel(&persistent);
    DestroyObjectHighLevel(&helper);
    DestroyObjectHighLevel(&kept);
}

namespace
{
// One log for all three hooks, so that their order relative to each other can be compared and not
// just the number of calls.
std::vector<std::string> gCompletionEvents;
void NoteInputReset() { gCompletionEvents.push_back("input reset"); }
void NoteAfterAwake(int, AwakeFromLoadQueue&, int) { gCompletionEvents.push_back("awake"); }
void NoteLevelLoaded() { gCompletionEvents.push_back("level loaded"); }
}

// A single or first-scene load resets the input before its objects awaken and calls the
// level-loaded list after; an additive load does neither.
TEST_F(SceneLoadTests, SingleAndFirstLoadsResetInputThenCallTheLevelLoadedList)
{
    const struct
    {
        RuntimeSceneManager::LoadingMode mode;
        std::vector<std::string> events;
    } cases[] = {
        {RuntimeSceneManager::kLoadSingle, {"input reset", "awake", "level loaded"}},
        {RuntimeSceneManager::kLoadFirstScene, {"input reset", "awake", "level loaded"}},
        {RuntimeSceneManager::kLoadAdditive, {"awake"}},
    };
    const WrittenScene written = WriteScene("level1", 1, 0, 0);
    SetSceneLoadInputReset(&NoteInputReset);
    // Registered beside the fixture's own RecordAwakenedScene, which goes on running on the same
    // callback.
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Register(&NoteAfterAwake);
    GlobalCallbacks::Get().levelLoaded.Register(&NoteLevelLoaded);
    // The same file is loaded in each mode. The additive case comes last and so runs next to the
    // scene left by the case before it.
    for (const auto& c : cases)
    {
        gCompletionEvents.clear();
        DerudScene* scene = GetSceneManager().LoadScene("Assets/A.derud", written.path, "", DerudGUID(), 1, c.mode);
        // Lets the work queued by a single load finish, so that it cannot run into the next case
        // and its freshly cleared log.
        PumpUntilIdle();
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->IsLoaded());
        EXPECT_EQ(gCompletionEvents, c.events) << "mode " << (int)c.mode;
    }
    GlobalCallbacks::Get().levelLoaded.Unregister(&NoteLevelLoaded);
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Unregister(&NoteAfterAwake);
    SetSceneLoadInputReset(nullptr);
}

namespace
{
std::vector<float> gAppliedLODBiases;
void RecordLODBias(float bias)
{
    gAppliedLODBiases.push_back(bias);
}
}

TEST_F(SceneLoadTests, ASingleLoadAppliesTheQualityLevelToWhatItLoaded)
{
    const WrittenScene scene = WriteScene("level1", 1, 0, 0);
    QualitySettings* quality = CreateObjectFromCode<QualitySettings>();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    ASSERT_NE(nullptr, quality->GetCurrentPtr());
    // The expected value is read from the settings object, so the test does not depend on the
    // numbers of the default quality level.
    const float bias = quality->GetCurrentPtr()->lodBias;
    // The whole set of targets is copied and later put back, though only the LOD bias is replaced.
    const QualitySettings::Targets saved = QualitySettings::EditTargets();
    QualitySettings::EditTargets().setLODBias = &RecordLODBias;
    // Cleared right before the load, so only what the load itself applies is recorded.
    gAppliedLODBiases.clear();
    GetSceneManager().LoadScene("Assets/A.derud", scene.path, "", DerudGUID(), 1, RuntimeSceneManager::kLoadSingle);
    PumpUntilIdle();
    QualitySettings::EditTargets() = saved;
    // The context pointer is cleared before the object is destroyed, so the manager slot never
    // refers to a dead object.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    DestroySingleObject(quality);
    // A list of one element: the level is applied, and no more than once.
    EXPECT_EQ(gAppliedLODBiases, std::vector<float>{bias});
}

namespace
{
int gWorldsDestroyed = 0;
void CountDestroyedWorld()
{
    ++gWorldsDestroyed;
}
}

TEST_F(SceneLoadTests, ASingleLoadEndsThePhysicsAndDirectorWorldsOfTheScenesItReplaces)
{
    const WrittenScene first = WriteScene("level1", 1, 0, 0);
    const WrittenScene second = WriteScene("level2", 1, 0, 0);
    RuntimeSceneManager& manager = GetSceneManager();
    gWorldsDestroyed = 0;
    GlobalCallbacks::Get().didDestroyWorld.Register(&CountDestroyedWorld);
    manager.LoadScene("Assets/A.derud", first.path, "", DerudGUID(), 1, RuntimeSceneManager::kLoadAdditive);
    // Kept apart from the final count, so that a world ended by the additive load cannot pass for
    // the one that the single load has to end.
    const int afterAdditive = gWorldsDestroyed;
    manager.LoadScene("Assets/B.derud", second.path, "", DerudGUID(), 2, RuntimeSceneManager::kLoadSingle);
    PumpUntilIdle();
    GlobalCallbacks::Get().didDestroyWorld.Unregister(&CountDestroyedWorld);
    EXPECT_EQ(0, afterAdditive) << "an additive load keeps the world";
    EXPECT_EQ(1, gWorldsDestroyed);
}

TEST_F(SceneLoadTests, UnloadingASceneDestroysItsObjectsAndLeavesTheOthers)
{
    const WrittenScene first = WriteScene("level1", 2, 3, 0);
    const WrittenScene second = WriteScene("level2", 2, 0, 0);
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* a = manager.LoadScene("Assets/A.derud", first.path, "", DerudGUID(), 1, RuntimeSceneManager::kLoadAdditive);
    DerudScene* b = manager.LoadScene("Assets/B.derud", second.path, "", DerudGUID(), 2, RuntimeSceneManager::kLoadAdditive);
    std::vector<int> aObjects;
    // Collects game objects and transforms alike, since both are objects of their own and each
    // must be gone after the unload.
    for (int id : RootGameObjectIDs(*a))
    {
        Derud::GameObject* root = dynamic_pptr_cast<Derud::GameObject>(Object::IDToPointer(id));
        Transform* transform = root->QueryComponent<Transform>();
        aObjects.push_back(id);
        aObjects.push_back(transform->GetInstanceID());
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            aObjects.push_back(transform->GetChild(i).GetInstanceID());
            aObjects.push_back(transform->GetChild(i).GetGameObject().GetInstanceID());
        }
    }
    // Each root gives 2 ids of its own and 2 for each of its 3 children, so 2 * (2 + 3 * 2) = 16.
    // A wrong count would make the check for zero live objects below prove less than it seems to.
    ASSERT_EQ(aObjects.size(), 16u);
    const std::vector<int> bRoots = RootGameObjectIDs(*b);

    // The unload is complete on return, with no frame pumped. The pointer to the scene is not used
    // after this.
    EXPECT_TRUE(manager.UnloadAndRemoveScene(a));
    EXPECT_EQ(CountLive(aObjects), 0);
    EXPECT_EQ(CountLive(bRoots), 2);
    EXPECT_EQ(manager.GetSceneCount(), 1);
    EXPECT_EQ(manager.GetSceneAt(0), b);
}

TEST_F(SceneLoadTests, BrokenSceneFilesEndDoneWithTheirErrorAndTheLoopGoesOn)
{
    WriteBytes("garbage", std::string(300, '\x5a'));
    WriteBytes("empty", "");
    // A real file cut short inside its objects.
    const WrittenScene whole = WriteScene("whole", 4, 4, 4);
    {
        FILE* file = std::fopen(whole.path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::string bytes(1 << 16, '\0');
        // Shrinks the buffer to the number of bytes that were read, so that the cut below is
        // measured from the data and not from the 65536 bytes of the buffer.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        // Keeps the first two thirds: 9000 bytes would become 6000, with the start of the file
        // intact and its end missing.
        WriteBytes("truncated", bytes.substr(0, bytes.size() * 2 / 3));
    }
    // The first name is never written, so that case tests a file that cannot be opened.
    const char* files[] = {"no-such-file", "garbage", "empty", "truncated"};
    RuntimeSceneManager& manager = GetSceneManager();
    for (const char* name : files)
    {
        SCOPED_TRACE(name);
        DerudScene* scene = nullptr;
        LoadSceneOperation* operation = manager.LoadSceneAsync(std::string("Assets/") + name + ".derud", PathOf(name), "", DerudGUID(), -1,
                                                                RuntimeSceneManager::kLoadAdditive, false, scene);
        // The files run one after another through the same manager, so each case also shows that
        // the failure before it did not block the queue.
        PumpUntilDone(*operation);
        EXPECT_TRUE(operation->IsDone());
        // A failed load ends like a good one, with done set, progress 1 and the scene marked as
        // loaded. Only the error text tells them apart, so a caller has to look at it.
        EXPECT_FALSE(operation->GetError().empty());
        EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
        EXPECT_TRUE(scene->IsLoaded());
        operation->Release();
    }
    // The preload manager still loads a sound scene afterwards.
    const WrittenScene sound = WriteScene("sound", 2, 0, 0);
    DerudScene* scene = nullptr;
    LoadSceneOperation* operation = manager.LoadSceneAsync("Assets/Sound.derud", sound.path, "", DerudGUID(), -1,
                                                            RuntimeSceneManager::kLoadAdditive, false, scene);
    PumpUntilDone(*operation);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->GetError().empty()) << operation->GetError();
    EXPECT_EQ(scene->GetRootCount(), 2u);
    operation->Release();
}

TEST_F(SceneLoadTests, StoppingDropsLoadsNotTakenUpAndLeavesNoHalfLoadedScene)
{
    const WrittenScene written = WriteScene("level1", 1, 0, 0);
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* scene = nullptr;
    LoadSceneOperation* operation = manager.LoadSceneAsync("Assets/Dropped.derud", written.path, "", DerudGUID(), 1,
                                                            RuntimeSceneManager::kLoadAdditive, false, scene);
    // The scene is listed as soon as the load is requested, before anything has been read.
    ASSERT_EQ(manager.GetSceneCount(), 1);
    // Never taken up: no frame ran, so the loading thread was never started.
    StopPreloadManager();
    // A dropped operation never becomes done, so waiting for it would not end. The object itself
    // stays valid until the test releases it.
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager()->IsLoadingOrQueued());
    operation->Release();
    // The entry listed above has to be gone too, or an empty scene would stay in the manager in
    // its loading state.
    EXPECT_EQ(manager.GetSceneCount(), 0);
}
}
