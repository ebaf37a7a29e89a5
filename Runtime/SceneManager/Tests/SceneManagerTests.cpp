#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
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

TEST_F(SceneManagerTest, AMissingSceneFileEndsDoneWithItsErrorInsteadOfHanging)
{
    RuntimeSceneManager& manager = GetSceneManager();
    DerudScene* scene = nullptr;
    LoadSceneOperation* operation =
        manager.LoadSceneAsync("missing", "no-such-level", "", 3, RuntimeSceneManager::kLoadAdditive, false, scene);
    EXPECT_EQ(scene->GetLoadingState(), DerudScene::kLoading);
    for (int frame = 0; frame < 1000 && !operation->IsDone(); ++frame)
    {
        GetPreloadManager()->UpdatePreloading();
        Thread::Sleep(0.001);
    }
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->GetError().empty());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_TRUE(scene->IsLoaded());
    operation->Release();
}
}
