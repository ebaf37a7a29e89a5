// Application.CanStreamedLevelBeLoaded by name: a build scene, or else a scene that a loaded
// asset bundle can give while it holds the scene's file open.

#include <gtest/gtest.h>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/SceneManager/Tests/SceneLoadTestSupport.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "bindings/ApplicationBindings.h"

namespace
{
// Asks the by-name binding about one build scene and one bundle scene at three stages: scene file
// not yet opened, open, and closed again. The bundle side is built from three matching parts: an
// archive node with the scene's name, a container entry with its asset path, and a stream opened
// in the persistent manager under the archive path. Only the stream changes between the stages, so
// it alone accounts for the changing answer.
class StreamedLevelByName : public scenetest::SceneLoadTest
{
protected:
    // A null name leaves the ICallString unset, so the binding is also tested without any script
    // string.
    static bool CanLoad(const char* name)
    {
        ICallString text;
        if (name != nullptr)
            text.SetScriptingString(scripting_string_new(name));
        return Application_CUSTOM_CanStreamedLevelBeLoadedByName(text);
    }
};

TEST_F(StreamedLevelByName, BuildScenesAndScenesOfALoadedBundle)
{
    BuildSettings* build = CreateObjectFromCode<BuildSettings>();
    build->scenes = {DerudStr("Assets/Scenes/Start.derud")};
    SetManagerPtrInContext(ManagerContext::kBuildSettings, build);

    const scenetest::WrittenScene written = WriteScene("forest-scene", 1, 0, 0);
    const std::string path = PathOf("forest.bundle");
    {
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Initialize(path, true, false));
        ASSERT_TRUE(creator.BeginBlock(kCompressionNone, kCompressionLevelNormal, 4096));
        ASSERT_TRUE(creator.AppendData("ab", 2));
        ASSERT_TRUE(creator.AppendRawNode("BuildPlayer-Forest.sharedAssets", 4, 0, 1));
        // The two nodes share the two data bytes: offset 0 and offset 1, one byte each. This
        // node's name returns in levelPath below.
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

    // The build list holds Assets/Scenes/Start.derud, so the short name must match without folder
    // and extension.
    EXPECT_TRUE(CanLoad("Start"));
    EXPECT_FALSE(CanLoad("Forest")) << "the bundle's scene file is not open yet";
    const std::string levelPath = "archive:/BuildPlayer-Forest/BuildPlayer-Forest";
    // The content comes from the scene written to disk, not from the archive's bytes; the path
    // alone ties the stream to the bundle.
    ASSERT_TRUE(GetPersistentManager().LoadFileStream(levelPath, written.path, (TransferInstructionFlags)0x100));
    EXPECT_TRUE(CanLoad("Forest"));
    EXPECT_TRUE(CanLoad("Assets/Scenes/Forest.derud"));
    EXPECT_FALSE(CanLoad("Meadow"));
    EXPECT_FALSE(CanLoad(nullptr));

    GetPersistentManager().UnloadStream(levelPath, true);
    EXPECT_FALSE(CanLoad("Forest")) << "a bundle whose scene file was closed gives nothing";
    EXPECT_TRUE(CanLoad("Start"));

    // The manager slot is emptied first so that it does not point at destroyed settings.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    DestroySingleObject(build);
    GetAssetBundleManager().UnloadAssetBundle(bundle);
    // Detached before the bundle is destroyed, because the test releases the reader itself.
    bundle->m_ArchiveReader = nullptr;
    DestroySingleObject(bundle);
    reader->Release(kMemFile);
}
}
