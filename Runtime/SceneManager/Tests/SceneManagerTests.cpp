#include <gtest/gtest.h>

#include <chrono>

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
        manager.LoadSceneAsync("missing", "no-such-level", "", 3, RuntimeSceneManager::kLoadAdditive, false, scene);
    EXPECT_EQ(scene->GetLoadingState(), DerudScene::kLoading);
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
}
