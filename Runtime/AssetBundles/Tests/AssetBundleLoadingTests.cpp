/*
 * Writes small serialized bundles into a temporary folder, loads them back through the persistent
 * manager and checks what the lookup, preload and manifest calls make of them. WriteBundle fixes
 * the layout the tests rely on: the bundle at local id 1, the main asset at 2 and its sub-asset at
 * 3, with IDOf turning a path and local id into the instance ID to compare. The in-memory sources
 * are destroyed before a test reads, so the results come from the file. Bundles given to the
 * global manager have to be unregistered by the test that registered them.
 */
#include <gtest/gtest.h>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// A bundle file as a build writes one: the AssetBundle at local id 1, then the assets. The
// container holds a main asset with a sub-asset of a derived kind under one key, and the main
// asset's preload slice names both.
class AssetBundleFileTest : public BundleObjectTest
{
protected:
    // Returns the path of the file, which holds the main asset with firstValue and the sub-asset
    // with firstValue + 1. For 10 these are 10 and 11, so a test can tell from the value which one
    // it got.
    std::string WriteBundle(const std::string& name, const std::string& bundleName,
                            const std::vector<std::string>& dependencies, int firstValue)
    {
        const std::string path = PathOf(name);
        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        BTAsset* main = CreateObjectFromCode<BTAsset>();
        BTSpecialAsset* sub = CreateObjectFromCode<BTSpecialAsset>();
        main->value = firstValue;
        sub->value = firstValue + 1;
        bundle->m_AssetBundleName = bundleName;
        bundle->m_Dependencies = dependencies;
        bundle->m_PreloadTable.push_back(PPtr<Object>(main));
        bundle->m_PreloadTable.push_back(PPtr<Object>(sub));
        // One info is filled once and reused: both container entries and the main asset share the
        // slice of two entries starting at 0, and just the asset pointer changes between the
        // inserts.
        AssetBundle::AssetInfo info;
        info.preloadIndex = 0;
        info.preloadSize = 2;
        info.asset = PPtr<Object>(main);
        bundle->m_Container.insert({"assets/things/thing.asset", info});
        info.asset = PPtr<Object>(sub);
        // The same key goes in a second time on purpose; the container keeps both entries, main
        // before sub, and lookups by class depend on having the two to choose from.
        bundle->m_Container.insert({"assets/things/thing.asset", info});
        info.asset = PPtr<Object>(main);
        bundle->m_MainAsset = info;
        // The order of this list sets the local ids 1, 2 and 3. The tests use these numbers
        // directly, so reordering the list breaks them.
        WriteFile(path, {bundle, main, sub});
        DestroySingleObject(bundle);
        DestroySingleObject(main);
        DestroySingleObject(sub);
        return path;
    }

    // Loads by resolving a pointer built from the instance ID of local id 1, without registering
    // the bundle with the manager.
    static AssetBundle* LoadBundle(const std::string& path)
    {
        return PPtr<AssetBundle>(IDOf(path, 1)).Resolve();
    }
};

TEST_F(AssetBundleFileTest, WrittenBundleReadsBackWithItsTables)
{
    const std::string path = WriteBundle("thing.bundle", "things", {"shared"}, 10);
    AssetBundle* bundle = LoadBundle(path);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_AssetBundleName, "things");
    EXPECT_EQ(bundle->m_Dependencies, std::vector<std::string>{"shared"});
    // WriteBundle doesn't set this field, so 1 is what a newly created bundle brings along.
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
    EXPECT_FALSE(bundle->m_IsStreamedSceneAssetBundle);
    EXPECT_EQ(bundle->m_PreloadTable.size(), 2u);
    EXPECT_EQ(bundle->m_Container.size(), 2u);
    // WriteBundle doesn't fill this lookup either. Its key is the bare file name, with folder and
    // extension gone, and it carries both entries of the shared path.
    EXPECT_EQ(bundle->m_ContainerByFileName.count("thing"), 2u);
    EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), IDOf(path, 2));
    EXPECT_EQ(bundle->GetHideFlags(), 61);
}

TEST_F(AssetBundleFileTest, NamedMainAndSubAssetLoads)
{
    const std::string path = WriteBundle("thing.bundle", "things", {}, 10);
    AssetBundle* bundle = LoadBundle(path);
    ASSERT_NE(bundle, nullptr);

    // The derived kind asked for: the first entry (the base kind) is passed over.
    BTAsset* special = dynamic_pptr_cast<BTAsset>(LoadNamedObjectFromAssetBundle(*bundle, "Thing", CLASS_BTSpecialAsset));
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->value, 11);
    // The name works with its extension too. The base kind fits the first entry already, so the
    // main asset comes back and not the sub-asset.
    BTAsset* first = dynamic_pptr_cast<BTAsset>(LoadNamedObjectFromAssetBundle(*bundle, "thing.asset", CLASS_BTAsset));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 10);
    EXPECT_EQ(LoadNamedObjectFromAssetBundle(*bundle, "other", CLASS_BTAsset), nullptr);

    std::vector<Object*> all;
    LoadAssetWithSubAssetFromAssetBundle(*bundle, "", CLASS_BTAsset, all);
    // A request for the base kind also accepts the derived object, so main and sub both count.
    EXPECT_EQ(all.size(), 2u);
    all.clear();
    LoadAssetWithSubAssetFromAssetBundle(*bundle, "assets/things/thing.asset", CLASS_BTSpecialAsset, all);
    ASSERT_EQ(all.size(), 1u);
    // Pointer equality: the second lookup hands out the instance that is already loaded, not
    // another copy.
    EXPECT_EQ(all[0], special);

    EXPECT_EQ(LoadMainObjectFromAssetBundle(*bundle), first);
}

// The order matters here: the preload list has to be asked for while the main asset is still
// unloaded, since the same call gives 0 and no ids once it is in memory.
TEST_F(AssetBundleFileTest, MainAssetPreloadListAndMissingMainAsset)
{
    const std::string path = WriteBundle("thing.bundle", "things", {}, 10);
    AssetBundle* bundle = LoadBundle(path);
    ASSERT_NE(bundle, nullptr);
    dynamic_array<int> ids(kMemDynamicArray);
    EXPECT_EQ(PrepareMainAssetPreloadList(*bundle, ids), IDOf(path, 2));
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{IDOf(path, 2), IDOf(path, 3)}));
    // Emptied so that the check after the second call sees just what that call adds.
    ids.clear();
    ASSERT_NE(LoadMainObjectFromAssetBundle(*bundle), nullptr);
    // Already in memory: nothing to preload, yet the main asset is handed out.
    EXPECT_EQ(PrepareMainAssetPreloadList(*bundle, ids), 0);
    EXPECT_TRUE(ids.empty());
    EXPECT_NE(LoadMainObjectFromAssetBundle(*bundle), nullptr);

    // A default info has no asset set, which turns the loaded bundle into one without a main
    // asset. The capture starts after this and before the call that logs.
    bundle->m_MainAsset = AssetBundle::AssetInfo();
    ScopedLogCapture capture;
    EXPECT_EQ(LoadMainObjectFromAssetBundle(*bundle), nullptr);
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_NE(capture.Lines()[0].find("AssetBundle things doesn't have main asset!"), std::string::npos);
}

TEST_F(AssetBundleFileTest, PreloadThroughADependencyBundle)
{
    const std::string shared = WriteBundle("shared.bundle", "shared", {}, 20);
    const std::string user = WriteBundle("user.bundle", "user", {"shared"}, 30);
    AssetBundle* sharedBundle = LoadBundle(shared);
    AssetBundle* userBundle = LoadBundle(user);
    ASSERT_NE(sharedBundle, nullptr);
    ASSERT_NE(userBundle, nullptr);
    AssetBundleManager& manager = GetAssetBundleManager();
    // The dependency list carries the name "shared" and no pointer, so the shared bundle is
    // registered before the collection that refers to it by name.
    manager.RegisterAssetBundle(sharedBundle);
    manager.RegisterAssetBundle(userBundle);

    // An object that is an asset of the dependency pulls in that asset's whole slice, once.
    dynamic_array<int> ids(kMemDynamicArray);
    ids.push_back(IDOf(user, 2));
    ids.push_back(IDOf(shared, 2));
    ids.push_back(IDOf(shared, 2));
    manager.CollectPreloadDataDependencies(userBundle->m_Dependencies, false, ids);
    std::vector<int> got(ids.begin(), ids.end());
    std::vector<int> sharedIDs = {IDOf(shared, 2), IDOf(shared, 3)};
    // Three ids go in and three come out: the repeated shared 2 is folded into one, and shared 3
    // joins through the slice of shared 2.
    EXPECT_EQ(got.size(), 3u);
    EXPECT_NE(std::find(got.begin(), got.end(), IDOf(shared, 3)), got.end());
    // Sorted by file, then local id.
    const auto sharedStart = std::find(got.begin(), got.end(), IDOf(shared, 2));
    // An assertion and not an expectation, because the iterator is dereferenced next.
    ASSERT_NE(sharedStart, got.end());
    EXPECT_EQ(*(sharedStart + 1), IDOf(shared, 3));

    // Without dependencies, duplicates stay (adjacent after sorting).
    ids.clear();
    ids.push_back(IDOf(shared, 3));
    ids.push_back(IDOf(shared, 2));
    ids.push_back(IDOf(shared, 3));
    manager.CollectPreloadDataDependencies({}, false, ids);
    // The ids go in as 3, 2, 3 and come out as 2, 3, 3.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{IDOf(shared, 2), IDOf(shared, 3), IDOf(shared, 3)}));

    // Scripts only: none here.
    manager.CollectPreloadDataDependencies({}, true, ids);
    EXPECT_TRUE(ids.empty());

    // The info names the asset at local id 2, but its slice covers both table entries, so the
    // sub-asset at id 3 has an instance afterwards.
    ForcePreload(*userBundle, userBundle->m_MainAsset, false);
    EXPECT_NE(Object::IDToPointer(IDOf(user, 3)), nullptr);

    // The manager is global, so a bundle left registered here would still be there for the next
    // test.
    manager.UnloadAssetBundle(sharedBundle);
    manager.UnloadAssetBundle(userBundle);
    EXPECT_EQ(manager.GetRegisteredCount(), 0u);
}

TEST_F(AssetBundleFileTest, ManifestRoundTripAndQueries)
{
    const std::string path = PathOf("manifest.bundle");
    {
        AssetBundleManifest* manifest = CreateObjectFromCode<AssetBundleManifest>();
        // The numbers are keys that the dependency lists refer to. The entries below build a
        // chain, bundles/ui to a to b, and a cycle between x and y.
        manifest->m_AssetBundleNames = {{0, "bundles/ui"}, {1, "a"}, {2, "b"}, {3, "c.hd"}, {4, "Capital"}, {5, "x"}, {6, "y"}};
        manifest->m_AssetBundlesWithVariant = {3};
        Hash128 hash;
        hash.hashData.u64[0] = 0x1122334455667788ull;
        manifest->m_AssetBundleInfos[0].AssetBundleHash = StoredHash128(hash);
        manifest->m_AssetBundleInfos[0].AssetBundleDependencies = {1};
        manifest->m_AssetBundleInfos[1].AssetBundleDependencies = {2};
        // Indexing alone creates the entry, so b has an info with no dependencies.
        manifest->m_AssetBundleInfos[2];
        manifest->m_AssetBundleInfos[5].AssetBundleDependencies = {6};
        manifest->m_AssetBundleInfos[6].AssetBundleDependencies = {5};
        WriteFile(path, {manifest});
        DestroySingleObject(manifest);
    }
    AssetBundleManifest* manifest = PPtr<AssetBundleManifest>(IDOf(path, 1)).Resolve();
    ASSERT_NE(manifest, nullptr);

    // The query is lowercased and its backslashes become slashes, but the stored names stay as
    // they are. "Bundles\UI" therefore finds "bundles/ui", while the stored "Capital" can't be
    // found even by its exact spelling.
    EXPECT_EQ(manifest->GetAssetBundleIndex("Bundles\\UI"), 0);
    EXPECT_EQ(manifest->GetAssetBundleIndex("bundles/ui"), 0);
    EXPECT_EQ(manifest->GetAssetBundleIndex("Capital"), -1);
    std::vector<std::string> names;
    manifest->GetAllAssetBundles(names);
    // Sorted by character code and not by index, which puts the capital letter first.
    EXPECT_EQ(names, (std::vector<std::string>{"Capital", "a", "b", "bundles/ui", "c.hd", "x", "y"}));
    // The same vector is passed to each query, and the exact lists expected show that earlier
    // contents are replaced, not added to.
    manifest->GetAllAssetBundlesWithVariant(names);
    EXPECT_EQ(names, std::vector<std::string>{"c.hd"});
    manifest->CollectDirectDependencies("bundles/ui", names);
    EXPECT_EQ(names, std::vector<std::string>{"a"});
    manifest->CollectAllDependencies("bundles/ui", names);
    // The whole chain is followed: a directly and b through a. The bundle asked about is not in
    // the result.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    manifest->CollectAllDependencies("x", names);
    // The walk ends despite the cycle, and x is listed among its own dependencies because y leads
    // back to it.
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));
    manifest->CollectAllDependencies("missing", names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(manifest->GetAssetBundleHash("bundles/ui").hashData.u64[0], 0x1122334455667788ull);
    // Two passes show that the error is logged for each failed query, not just the first. The
    // capture lives inside the loop so each pass counts its own line.
    for (int i = 0; i < 2; ++i)
    {
        ScopedLogCapture capture;
        EXPECT_EQ(manifest->GetAssetBundleHash("missing"), Hash128());
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].find("AssetBundle with name \"missing\" doesn't exist in the AssetBundleManifest."),
                  std::string::npos);
    }
}
}
