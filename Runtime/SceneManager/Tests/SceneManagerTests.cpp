#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/SceneManager.h"

namespace
{
class SceneManagerTest : public ::testing::Test
{
protected:
    ~SceneManagerTest() override
    {
        RuntimeSceneManager& manager = GetSceneManager();
        while (manager.GetSceneCount() > 0)
            manager.RemoveScene(manager.GetSceneAt(0));
        manager.SetActiveScene(nullptr);
        ReleasePreloadManager();
    }
    ScopedObjectModel m_Model;
};

TEST_F(SceneManagerTest, FindByNameIgnoresCaseAndComparesAWholeNameWhenTheQueryHasAFolder)
{
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* scene = manager.CreateScene();
    EXPECT_FALSE(scene->GetGUID().IsValid()) << "a created scene has the all-zero identifier";
    scene->SetPath("Assets/Levels/Forest.derud");
    EXPECT_EQ(scene->GetName(), "Forest");
    EXPECT_EQ(manager.FindSceneByName("fOREST"), scene);
    EXPECT_EQ(manager.FindSceneByName("Levels/Forest"), nullptr);
    scene->SetName("Levels/Forest");
    EXPECT_EQ(manager.FindSceneByName("levels/forest"), scene);
}

TEST_F(SceneManagerTest, TheLastLoadedSceneCannotBeUnloadedAndTheActiveOneHandsOver)
{
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* first = manager.CreateScene();
    DerudScene* second = manager.CreateScene();
    ASSERT_TRUE(manager.SetActiveScene(*second));
    EXPECT_TRUE(manager.UnloadScene(second));
    EXPECT_EQ(manager.GetActiveScene(), first);
    EXPECT_FALSE(manager.UnloadScene(first));
    EXPECT_TRUE(first->IsLoaded());
}

// A root taken out of its scene names no scene: kept across loads, or left alive when every
// scene closes without destroying its objects (the scene is freed; the root must not point at
// it). A child is in its root's scene.
TEST_F(SceneManagerTest, ARootTakenOutOfItsSceneIsInNoScene)
{
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* scene = manager.CreateScene();
    ASSERT_TRUE(manager.SetActiveScene(*scene));
    Derud::GameObject& kept = CreateGameObject("kept", "Transform", nullptr);
    Derud::GameObject& left = CreateGameObject("left", "Transform", nullptr);
    Derud::GameObject& child = CreateGameObject("child", "Transform", nullptr);
    Transform& keptTransform = *kept.QueryComponent<Transform>();
    Transform& leftTransform = *left.QueryComponent<Transform>();
    Transform& childTransform = *child.QueryComponent<Transform>();
    ASSERT_TRUE(childTransform.SetParent(&leftTransform));
    EXPECT_EQ(keptTransform.GetScene(), scene);
    EXPECT_EQ(leftTransform.GetScene(), scene);
    EXPECT_EQ(childTransform.GetScene(), scene);

    ASSERT_TRUE(manager.DontDestroyOnLoad(kept));
    EXPECT_EQ(keptTransform.GetScene(), nullptr);

    manager.UnloadAllScenesWithoutDestroyingGameObjects();
    EXPECT_EQ(manager.GetSceneCount(), 0);
    EXPECT_EQ(leftTransform.GetScene(), nullptr);
    EXPECT_EQ(childTransform.GetScene(), nullptr);
    DestroyObjectHighLevel(&kept);
    DestroyObjectHighLevel(&left);
}

TEST_F(SceneManagerTest, AMissingSceneFileEndsDoneWithItsErrorInsteadOfHanging)
{
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* scene = nullptr;
    LoadSceneOperation* operation =
        manager.LoadSceneAsync("missing", "no-such-level", "", DerudGUID(1, 2, 3, 4), 3, RuntimeSceneManager::kLoadAdditive, false, scene);
    EXPECT_EQ(scene->GetLoadingState(), DerudScene::kLoading);
    EXPECT_EQ(DerudGUID(1, 2, 3, 4), scene->GetGUID()) << "a load keeps the identifier it was given";
    // Until done; the deadline only turns a hang into a failure, however slow the machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        GetPreloadManager()->UpdatePreloading();
        Thread::Sleep(0.0002);
    }
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->GetError().empty());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_TRUE(scene->IsLoaded());
    operation->Release();
}
std::vector<std::string> RootNames(DerudScene& scene)
{
    std::vector<std::string> names;
    for (ListNode<Transform>& node : scene.GetRoots())
        names.push_back((*node).GetGameObject().GetName());
    return names;
}

// Merging moves the source's roots, in order, behind the destination's and removes the source;
// a scene merged into itself keeps its roots and stays listed (native callers reach this without
// the script binding's check). The self-merge runs in a child with a deadline, so that a merge
// that never ends fails instead of holding the suite.
TEST_F(SceneManagerTest, MergingMovesRootsInOrderAndAMergeIntoItselfChangesNothing)
{
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* source = manager.CreateScene();
    DerudScene* destination = manager.CreateScene();
    ASSERT_TRUE(manager.SetActiveScene(*destination));
    Transform& d1 = *CreateGameObject("d1", "Transform", nullptr).QueryComponent<Transform>();
    ASSERT_TRUE(manager.SetActiveScene(*source));
    Transform& s1 = *CreateGameObject("s1", "Transform", nullptr).QueryComponent<Transform>();
    Transform& s2 = *CreateGameObject("s2", "Transform", nullptr).QueryComponent<Transform>();
    ASSERT_EQ(source, s1.GetScene());
    ASSERT_EQ(std::vector<std::string>({"s1", "s2"}), RootNames(*source));

    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child ends here whatever happens: it must never go on to run the suite's other tests.
        manager.MergeScenes(*source, *source);
        const bool kept = manager.GetScene(source->GetHandle()) == source && source->IsLoaded() &&
                          RootNames(*source) == std::vector<std::string>({"s1", "s2"}) && s1.GetScene() == source &&
                          s2.GetScene() == source && manager.GetSceneCount() == 2;
        _exit(kept ? 0 : 2);
    }
    int status = 0;
    pid_t ended = 0;
    for (long polls = 0; polls < 120L * 1000 && (ended = waitpid(child, &status, WNOHANG)) == 0; ++polls)
        usleep(1000);
    if (ended == 0)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_EQ(child, ended) << "merging a scene into itself still ran after two minutes: killed";
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status)) << "a scene merged into itself lost its roots or its place";

    // The merge frees the source scene: its handle is taken first.
    const int sourceHandle = source->GetHandle();
    manager.MergeScenes(*source, *destination);
    EXPECT_EQ(nullptr, manager.GetScene(sourceHandle));
    EXPECT_EQ(1, manager.GetSceneCount());
    EXPECT_EQ(std::vector<std::string>({"d1", "s1", "s2"}), RootNames(*destination));
    EXPECT_EQ(destination, s1.GetScene());
    EXPECT_EQ(destination, s2.GetScene());
    DestroyObjectHighLevel(&d1.GetGameObject());
    DestroyObjectHighLevel(&s1.GetGameObject());
    DestroyObjectHighLevel(&s2.GetGameObject());
}
}
