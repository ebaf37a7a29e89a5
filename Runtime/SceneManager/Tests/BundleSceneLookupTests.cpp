#include <gtest/gtest.h>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/SceneManager/SceneBuildInfo.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/SceneManager/Tests/SceneLoadTestSupport.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
class BundleSceneLookup : public scenetest::SceneLoadTest
{
};

// A scene of a loaded bundle is found by name (or path), before the build's scenes, while the
// bundle holds the scene's file; it loads from there, and loads again.
TEST_F(BundleSceneLookup, LoadedBundleScenesResolveToTheirArchiveFiles)
{
    const scenetest::WrittenScene written = WriteScene("forest-scene", 2, 1, 0);
    const std::string path = PathOf("bundle-scenes.bundle");
    {
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Initialize(path, true, false));
        ASSERT_TRUE(creator.BeginBlock(kCompressionNone, kCompressionLevelNormal, 4096));
        ASSERT_TRUE(creator.AppendData("ab", 2));
        ASSERT_TRUE(creator.AppendRawNode("BuildPlayer-Forest.sharedAssets", 4, 0, 1));
        ASSERT_TRUE(creator.AppendRawNode("BuildPlayer-Forest", 4, 1, 1));
        ASSERT_TRUE(creator.Finalize(nullptr));
    }
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    ASSERT_EQ(reader->Initialize(path), 0);
    AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
    bundle->m_IsStreamedSceneAssetBundle = true;
    bundle->m_Container.insert({"Assets/Scenes/Forest.derud", AssetBundle::AssetInfo()});
    bundle->m_ArchiveReader = reader;
    GetAssetBundleManager().RegisterAssetBundle(bundle);

    // The build has a Forest too: a loaded bundle's scene comes first by name, the build's by index.
    BuildSettings* build = CreateObjectFromCode<BuildSettings>();
    build->scenes = {DerudStr("Assets/Scenes/Start.derud"), DerudStr("Assets/Scenes/Forest.derud")};
    SetManagerPtrInContext(ManagerContext::kBuildSettings, build);

    // Until the bundle's scene file is open, the bundle has no scene to give.
    const std::string levelPath = "archive:/BuildPlayer-Forest/BuildPlayer-Forest";
    SceneBuildInfo info;
    EXPECT_FALSE(GetHasLateBoundSceneFromAssetBundle("Forest"));
    ASSERT_TRUE(GetSceneBuildInfo("Forest", -1, info));
    EXPECT_EQ(info.levelPath, "level1");
    EXPECT_EQ(info.buildIndex, 1);

    ASSERT_TRUE(GetPersistentManager().LoadFileStream(levelPath, written.path, (TransferInstructionFlags)0x100));
    EXPECT_TRUE(GetHasLateBoundSceneFromAssetBundle("Forest"));
    ASSERT_TRUE(GetSceneBuildInfo("Assets/Scenes/Forest.derud", -1, info));
    EXPECT_EQ(info.levelPath, levelPath);
    EXPECT_EQ(info.assetPath, "archive:/BuildPlayer-Forest/BuildPlayer-Forest.sharedAssets");
    EXPECT_EQ(info.buildIndex, -1);
    EXPECT_EQ(info.path, "Assets/Scenes/Forest.derud");
    ASSERT_TRUE(GetSceneBuildInfo("Forest", -1, info));
    EXPECT_EQ(info.levelPath, levelPath);
    // The scene's path is the one its bundle lists, however it was asked for: its name is the
    // scene's, and finds it.
    EXPECT_EQ(info.path, "Assets/Scenes/Forest.derud");
    // The scene loads from the bundle's file, and the file stays open for the next load.
    for (int load = 0; load < 2; ++load)
    {
        ASSERT_TRUE(GetSceneBuildInfo("Forest", -1, info)) << "load " << load;
        DerudScene* scene = GetSceneManager().LoadScene(info.path, info.levelPath, "", DerudGUID(), -1, RuntimeSceneManager::kLoadAdditive);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetPath(), "Assets/Scenes/Forest.derud");
        EXPECT_EQ(scene->GetName(), "Forest");
        EXPECT_EQ(scene->GetBuildIndex(), -1);
        EXPECT_EQ(GetSceneManager().FindSceneByName("Forest"), GetSceneManager().FindSceneByPath("Assets/Scenes/Forest.derud"));
        EXPECT_TRUE(scene->IsLoaded());
        EXPECT_EQ(scene->GetRootCount(), 2u) << "load " << load;
        EXPECT_EQ(CountGameObjectsOf(*scene), written.gameObjects) << "load " << load;
    }
    ASSERT_TRUE(GetSceneBuildInfo("", 1, info));
    EXPECT_EQ(info.path, "Assets/Scenes/Forest.derud");
    EXPECT_EQ(info.levelPath, "level1");
    EXPECT_EQ(info.assetPath, "sharedassets1.assets");
    EXPECT_EQ(info.buildIndex, 1);
    ASSERT_TRUE(GetSceneBuildInfo("Start", -1, info));
    EXPECT_EQ(info.levelPath, "level0");
    {
        // An unknown name is an error that names it; an index past the build's scenes finds
        // nothing quietly; a build index never names a bundle scene.
        const struct
        {
            const char* name;
            int index;
            const char* message;
        } missing[] = {
            {"Forest", 3, nullptr},
            {"", -3, nullptr},
            {"Desert", -1, "Scene 'Desert' (-1) couldn't be loaded because it has not been added to the build settings"},
        };
        for (const auto& m : missing)
        {
            ScopedLogCapture capture;
            EXPECT_FALSE(GetSceneBuildInfo(m.name, m.index, info)) << m.name << " " << m.index;
            EXPECT_EQ(info.levelPath, "");
            ASSERT_EQ(capture.Lines().size(), m.message != nullptr ? 1u : 0u) << m.name << " " << m.index;
            if (m.message != nullptr)
                EXPECT_NE(capture.Lines()[0].find(m.message), std::string::npos) << capture.Lines()[0];
        }
    }
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    DestroySingleObject(build);

    while (GetSceneManager().GetSceneCount() > 0)
        GetSceneManager().RemoveScene(GetSceneManager().GetSceneAt(0));
    GetPersistentManager().UnloadStream(levelPath, true);
    EXPECT_FALSE(GetHasLateBoundSceneFromAssetBundle("Forest"));
    GetAssetBundleManager().UnloadAssetBundle(bundle);
    bundle->m_ArchiveReader = nullptr;
    DestroySingleObject(bundle);
    reader->Release(kMemFile);
}
}
