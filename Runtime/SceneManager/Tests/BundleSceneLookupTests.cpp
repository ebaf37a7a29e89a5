#include <gtest/gtest.h>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/SceneManager/SceneBuildInfo.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
// A scene of a loaded bundle is found by name (or path), before the build's scenes.
TEST(BundleSceneLookup, LoadedBundleScenesResolveToTheirArchiveFiles)
{
    ScopedObjectModel model;
    FileSystem::Start();
    // A folder of the test's own: runs of the suite at once must not share the bundle file.
    vfstest::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = folder / "bundle-scenes.bundle";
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

    SceneBuildInfo info;
    ASSERT_TRUE(GetSceneBuildInfo("Assets/Scenes/Forest.derud", -1, info));
    EXPECT_EQ(info.levelPath, "archive:/BuildPlayer-Forest/BuildPlayer-Forest");
    EXPECT_EQ(info.assetPath, "archive:/BuildPlayer-Forest/BuildPlayer-Forest.sharedAssets");
    EXPECT_EQ(info.buildIndex, -1);
    ASSERT_TRUE(GetSceneBuildInfo("Forest", -1, info));
    EXPECT_EQ(info.levelPath, "archive:/BuildPlayer-Forest/BuildPlayer-Forest");
    ASSERT_TRUE(GetSceneBuildInfo("", 1, info));
    EXPECT_EQ(info.path, "Assets/Scenes/Forest.derud");
    EXPECT_EQ(info.levelPath, "level1");
    EXPECT_EQ(info.assetPath, "sharedassets1.assets");
    EXPECT_EQ(info.buildIndex, 1);
    ASSERT_TRUE(GetSceneBuildInfo("Start", -1, info));
    EXPECT_EQ(info.levelPath, "level0");
    {
        ScopedLogCapture capture;
        // An index past the build's scenes names nothing, silently; a build index never names a
        // bundle scene.
        EXPECT_FALSE(GetSceneBuildInfo("Forest", 3, info));
        EXPECT_FALSE(GetSceneBuildInfo("", -3, info));
        EXPECT_EQ(info.levelPath, "");
        EXPECT_TRUE(capture.Lines().empty());
        // An unknown name is an error.
        EXPECT_FALSE(GetSceneBuildInfo("Desert", -1, info));
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].find("Scene 'Desert' (-1) couldn't be loaded because it has not been added to the build settings"),
                  std::string::npos)
            << capture.Lines()[0];
    }
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    DestroySingleObject(build);

    GetAssetBundleManager().UnloadAssetBundle(bundle);
    bundle->m_ArchiveReader = nullptr;
    DestroySingleObject(bundle);
    reader->Release(kMemFile);
    DeleteFileOrDirectory(path);
    FileSystem::Shutdown();
}
}
