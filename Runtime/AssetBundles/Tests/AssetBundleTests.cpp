/*
 * Checks how asset bundles answer lookups by path and by name, list their assets and scenes, cut
 * preload slices and register with the manager. The fixture fills one bundle's path container by
 * hand and derives the name container from it, and each test gets a fresh bundle, so it may change
 * it freely. Further bundles and preload lists are created and destroyed by the test that needs
 * them. The two plain tests need no object model, since they call free functions on strings and
 * records.
 */
#include <gtest/gtest.h>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/PreloadManager/PreloadData.h"

namespace
{
// Builds a container entry. The tests compare the instance ID and never fetch an object through
// it, so the numbers need no live asset. The default slice of index 0 and size 0 covers no preload
// entry.
AssetBundle::AssetInfo Info(int assetID, int preloadIndex = 0, int preloadSize = 0)
{
    AssetBundle::AssetInfo info;
    info.asset.SetInstanceID(assetID);
    info.preloadIndex = preloadIndex;
    info.preloadSize = preloadSize;
    return info;
}

// Walks the half-open range from first up to but not including second, so a lookup that found
// nothing, with both ends equal, gives an empty vector. The order of the IDs is the container's
// order, which the expected lists rely on.
std::vector<int> AssetsOf(AssetBundle::range range)
{
    std::vector<int> ids;
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->second.asset.GetInstanceID());
    return ids;
}

// One bundle with four distinct paths. The path cube.prefab under assets/prefabs is inserted
// twice, with assets 101 and 102, because the container keeps several assets under one key and a
// lookup has to return them all.
class AssetBundleLookupTest : public ::testing::Test
{
protected:
    AssetBundleLookupTest() : m_Model(BundleTestOptions())
    {
        m_Bundle = CreateObjectFromCode<AssetBundle>();
        m_Bundle->m_Container.insert({"assets/prefabs/cube.prefab", Info(101)});
        m_Bundle->m_Container.insert({"assets/prefabs/cube.prefab", Info(102)});
        m_Bundle->m_Container.insert({"assets/a/cube.prefab", Info(201)});
        m_Bundle->m_Container.insert({"assets/b/cube.mat", Info(301)});
        // This key keeps its capitals while queries are matched in lower case, so no spelling of
        // the query finds it, by path or by name.
        m_Bundle->m_Container.insert({"Assets/Capital.prefab", Info(401)});
        // Has to follow the inserts: names are derived from the paths present at this moment.
        m_Bundle->BuildNameContainerFromPathContainer();
    }
    ~AssetBundleLookupTest() override { DestroySingleObject(m_Bundle); }

    // The model is a member, so it exists before the constructor body creates the bundle and is
    // torn down only after the destructor body has destroyed it.
    ScopedObjectModel m_Model;
    AssetBundle* m_Bundle;
};

// Covers three forms of query. A full path matches whatever its case and slash direction, and
// gives all assets of that key. A file name with extension gives one key's assets. A bare name
// gathers every key with that stem in key order, so "cube" yields 201 from assets/a, 301 from
// assets/b, then 101 and 102 from assets/prefabs. A folder path alone matches nothing.
TEST_F(AssetBundleLookupTest, PathsFileNamesAndNamesWithoutExtension)
{
    const struct
    {
        const char* query;
        std::vector<int> expected;
    } cases[] = {
        {"Assets\\Prefabs\\Cube.prefab", {101, 102}},
        {"assets/prefabs/cube.prefab", {101, 102}},
        // The first key in key order whose file name matches: assets/a sorts before assets/prefabs.
        {"cube.prefab", {201}},
        {"CUBE.PREFAB", {201}},
        {"cube", {201, 301, 101, 102}},
        {"cube.mat", {301}},
        {"Assets/Capital.prefab", {}},
        {"capital.prefab", {}},
        {"capital", {}},
        {"missing", {}},
        {"assets/prefabs", {}},
    };
    for (const auto& c : cases)
    {
        const std::vector<int> found = AssetsOf(m_Bundle->GetPathRange(c.query));
        EXPECT_EQ(found, c.expected) << c.query;
    }
}

TEST_F(AssetBundleLookupTest, AssetNamesListEachKeyOnceAndSceneBundlesNone)
{
    // Third asset under the same key: the path must still be listed once. The list follows key
    // order, where the capital A of "Assets/Capital.prefab" sorts before lower-case letters.
    m_Bundle->m_Container.insert({"assets/prefabs/cube.prefab", Info(103)});
    std::vector<std::string> names;
    GetAllAssetNamesFromAssetBundle(*m_Bundle, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Assets/Capital.prefab", "assets/a/cube.prefab", "assets/b/cube.mat",
                                               "assets/prefabs/cube.prefab"}));

    std::vector<std::string> scenes;
    GetAllScenePathsFromAssetBundle(*m_Bundle, scenes);
    EXPECT_TRUE(scenes.empty());

    // A scene bundle answers the other way round: its keys come back as scene paths and none as
    // asset names.
    AssetBundle* sceneBundle = CreateObjectFromCode<AssetBundle>();
    sceneBundle->m_IsStreamedSceneAssetBundle = true;
    sceneBundle->m_Container.insert({"Assets/Scenes/Main.derud", Info(0)});
    sceneBundle->BuildNameContainerFromPathContainer();
    // Emptied first, so that the check below reflects this call and not the names collected above.
    names.clear();
    GetAllAssetNamesFromAssetBundle(*sceneBundle, names);
    EXPECT_TRUE(names.empty());
    GetAllScenePathsFromAssetBundle(*sceneBundle, scenes);
    EXPECT_EQ(scenes, std::vector<std::string>{"Assets/Scenes/Main.derud"});
    scenes.clear();
    // The scene name is the path without folders and extension: "Assets/Scenes/Main.derud" gives
    // "Main".
    GetAllSceneNamesFromAssetBundle(*sceneBundle, scenes);
    EXPECT_EQ(scenes, std::vector<std::string>{"Main"});
    DestroySingleObject(sceneBundle);
}

// A slice is intersected with the four-entry table. Index 3 with size 5 keeps only 1003; index -2
// with size 3 covers -2, -1 and 0 and so keeps only 1000. A negative size gives nothing. In the
// last case index plus size exceeds a 32-bit int, so the end must not be computed by plain int
// addition.
TEST_F(AssetBundleLookupTest, PreloadSlicesOutsideTheTableAreCutToIt)
{
    for (int i = 0; i < 4; ++i)
        m_Bundle->m_PreloadTable.push_back(PPtr<Object>(1000 + i));
    const struct
    {
        int index, size;
        std::vector<int> expected;
    } cases[] = {
        {0, 4, {1000, 1001, 1002, 1003}}, {1, 2, {1001, 1002}}, {3, 5, {1003}},        {4, 1, {}},
        {-2, 3, {1000}},                  {2, -1, {}},          {0x7fffffff, 0x7fffffff, {}},
    };
    for (const auto& c : cases)
    {
        // A new array for each case, because the slice is appended to what the array already
        // holds.
        dynamic_array<int> out(kMemDynamicArray);
        m_Bundle->AppendPreloadSlice(Info(1, c.index, c.size), out);
        EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.expected) << c.index << " " << c.size;
    }
}

// A recognised bundle name loses its extension and gains a slash, while other names give an empty
// prefix; the absolute form puts "archive:/" in front in both cases. The serialized-file check is
// case-sensitive, so "b.sharedassets" fails, and a dot in a folder name, as in "dir.x/level1",
// does not count as an extension.
TEST(AssetBundlePaths, PrefixesAndSerializedFileNames)
{
    EXPECT_EQ(GetAssetBundlePrefix("CAB-0123abcd"), "CAB-0123abcd/");
    EXPECT_EQ(GetAssetBundlePrefix("CustomAssetBundle-1"), "CustomAssetBundle-1/");
    EXPECT_EQ(GetAssetBundlePrefix("BuildPlayer-Level1.sharedAssets"), "BuildPlayer-Level1/");
    EXPECT_EQ(GetAssetBundlePrefix("data.assets"), "");
    EXPECT_EQ(GetAbsoluteAssetBundlePrefix("CAB-0123abcd"), "archive:/CAB-0123abcd/");
    EXPECT_EQ(GetAbsoluteAssetBundlePrefix("data.assets"), "archive:/");
    for (const char* name : {"level0", "a.assets", "b.sharedAssets", "dir.x/level1"})
        EXPECT_TRUE(IsSerializedFileAssetFilePath(name)) << name;
    for (const char* name : {"b.sharedassets", "c.resource", "d.resS"})
        EXPECT_FALSE(IsSerializedFileAssetFilePath(name)) << name;
}

// The unused-asset sweep asks through the base class: a bundle or a preload list that kept its
// assets alive there would keep every asset of every loaded bundle in memory.
TEST_F(AssetBundleLookupTest, BundlesAndPreloadListsAreSkippedByDependencyTracking)
{
    PreloadData* preload = CreateObjectFromCode<PreloadData>();
    Object* const objects[] = {m_Bundle, preload};
    for (Object* object : objects)
        EXPECT_TRUE(object->ShouldIgnoreInGarbageDependencyTracking()) << object->GetClassName();
    DestroySingleObject(preload);
}

TEST_F(AssetBundleLookupTest, RuntimeVersionTest)
{
    // Starts non-empty to show that a successful check clears an old message.
    std::string error = "stale";
    EXPECT_TRUE(TestAssetBundleCompatibility(*m_Bundle, "x.bundle", error));
    EXPECT_EQ(error, "");
    m_Bundle->m_RuntimeCompatibility = 0;
    EXPECT_FALSE(TestAssetBundleCompatibility(*m_Bundle, "x.bundle", error));
    EXPECT_EQ(error, "The AssetBundle 'x.bundle' could not be loaded because it is not compatible with this newer "
                     "version of the Derud runtime. Rebuild the AssetBundle to fix this error.");
}

// Names and scenes resolve conflicts differently. For a bundle name the later registration wins;
// for a scene the first one keeps it, and the later bundle still gets its other scenes.
TEST_F(AssetBundleLookupTest, ManagerRegistersByNameAndScene)
{
    AssetBundleManager manager;
    AssetBundle* second = CreateObjectFromCode<AssetBundle>();
    AssetBundle* scenesA = CreateObjectFromCode<AssetBundle>();
    AssetBundle* scenesB = CreateObjectFromCode<AssetBundle>();
    m_Bundle->m_AssetBundleName = "ui";
    second->m_AssetBundleName = "ui";
    for (AssetBundle* bundle : {scenesA, scenesB})
    {
        bundle->m_IsStreamedSceneAssetBundle = true;
        bundle->m_Container.insert({"Assets/Scenes/Level1.derud", Info(0)});
    }
    scenesB->m_Container.insert({"Assets/Scenes/Level2.derud", Info(0)});

    manager.RegisterAssetBundle(m_Bundle);
    manager.RegisterAssetBundle(second);
    EXPECT_EQ(manager.FindAssetBundleByName("ui"), second);
    // The "ui" entry goes with the name: unloading the first bundle removes it even though the
    // lookup had led to the second.
    manager.UnloadAssetBundle(m_Bundle);
    EXPECT_EQ(manager.FindAssetBundleByName("ui"), nullptr);

    manager.RegisterAssetBundle(scenesA);
    {
        ScopedLogCapture capture;
        manager.RegisterAssetBundle(scenesB);
        // Exactly one line, since only Level1 collides and Level2 registers silently. The
        // assertion ends the test on a mismatch, which keeps the index below within bounds.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].find("Level 'Level1' is already registered with another AssetBundle"), std::string::npos);
    }
    EXPECT_EQ(manager.FindAssetBundleWithScene("Level1"), scenesA);
    EXPECT_EQ(manager.FindAssetBundleWithScene("Level2"), scenesB);
    // Without an archive there is no path to load the scene from.
    EXPECT_EQ(manager.GetAssetBundleScenePath("Level1"), "");
    // Removing the bundle that lost Level1 must leave that scene with its holder and drop only
    // Level2.
    manager.UnloadAssetBundle(scenesB);
    EXPECT_EQ(manager.FindAssetBundleWithScene("Level1"), scenesA);
    EXPECT_EQ(manager.FindAssetBundleWithScene("Level2"), nullptr);
    manager.UnloadAssetBundle(scenesA);
    EXPECT_EQ(manager.FindAssetBundleWithScene("Level1"), nullptr);
    for (AssetBundle* bundle : {second, scenesA, scenesB})
        DestroySingleObject(bundle);
}

// The fourth field decides first, so the -1 records 5 and 4 lead, ordered by their second field, 1
// before 3. Among the rest, second field 1 precedes 2, and the third field is compared as signed:
// -4 puts record 3 before record 2 with 9.
TEST(AssetBundlePreloadOrder, ScriptsFirstThenFileThenSignedLocalIdentifier)
{
    std::vector<AssetBundleManager::PreloadData> records = {
        {1, 2, 5, 0}, {2, 1, 9, 0}, {3, 1, -4, 0}, {4, 3, 1, -1}, {5, 1, 7, -1},
    };
    std::sort(records.begin(), records.end(), &SortPreloadDataByIdentifier);
    std::vector<int> order;
    for (const auto& r : records)
        order.push_back(r.instanceID);
    EXPECT_EQ(order, (std::vector<int>{5, 4, 3, 2, 1}));
}
}
