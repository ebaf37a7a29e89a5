/*
 * Exercises asynchronous asset loads out of a bundle that the fixture writes to disk and reads
 * back. Each load gives an operation that the test drives by running the preload manager on its
 * own thread until the operation is done, then reads for its result and releases. The last test
 * needs no file: it races the manager's dependency collection on a second thread against bundles
 * being registered and unloaded on the test thread. Bundles are told apart by values set at
 * creation, 1 for the base asset and 2 for the derived one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/PreloadManager/PreloadManager.h"

namespace
{
// A bundle file with the AssetBundle at local id 1 and a base and a derived asset under one key
// (the base one the main asset), each with its own preload slice.
class AssetBundleLoadAssetTest : public BundleObjectTest
{
protected:
    ~AssetBundleLoadAssetTest() override { ReleasePreloadManager(); }

    // Builds the objects in memory, writes them in the order bundle, main, sub and destroys them,
    // so that what the tests later find in memory was read from the file. The order matters: it
    // gives local ids 1, 2 and 3, on which the lookup of id 1 here and Loaded(2) in a test rely.
    AssetBundle* WriteAndLoadBundle()
    {
        m_Path = PathOf("assets.bundle");
        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        BTAsset* main = CreateObjectFromCode<BTAsset>();
        BTSpecialAsset* sub = CreateObjectFromCode<BTSpecialAsset>();
        main->value = 1;
        sub->value = 2;
        bundle->m_PreloadTable.push_back(PPtr<Object>(main));
        bundle->m_PreloadTable.push_back(PPtr<Object>(sub));
        AssetBundle::AssetInfo info;
        info.preloadIndex = 0;
        info.preloadSize = 1;
        info.asset = PPtr<Object>(main);
        bundle->m_Container.insert({"assets/thing.asset", info});
        bundle->m_MainAsset = info;
        info.preloadIndex = 1;
        info.asset = PPtr<Object>(sub);
        bundle->m_Container.insert({"assets/thing.asset", info});
        // A slice reaching past the table: only its part inside is preloaded.
        info.preloadIndex = 1;
        // The table holds two entries, so a slice starting at 1 with size 1000 keeps one of them,
        // the derived asset.
        info.preloadSize = 1000;
        bundle->m_Container.insert({"assets/wide.asset", info});
        WriteFile(m_Path, {bundle, main, sub});
        DestroySingleObject(bundle);
        DestroySingleObject(main);
        DestroySingleObject(sub);
        return PPtr<AssetBundle>(IDOf(m_Path, 1)).Resolve();
    }

    // Returns void because a fatal gtest assertion cannot be used in a function that returns a
    // value. The deadline turns an operation that stays unfinished into a failure instead of a
    // hanging test run.
    static void PumpUntilDone(AsyncOperation& operation)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!operation.IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            GetPreloadManager()->UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(operation.IsDone());
    }

    // Looks the id up among the objects in memory and reads nothing from the file, so asking does
    // not change the answer.
    bool Loaded(int64_t localID) const { return Object::IDToPointer(IDOf(m_Path, localID)) != nullptr; }

    std::string m_Path;
};

TEST_F(AssetBundleLoadAssetTest, EmptyNameGivesTheMainAssetOnceDone)
{
    AssetBundle* bundle = WriteAndLoadBundle();
    ASSERT_NE(bundle, nullptr);
    AssetBundleLoadAssetOperation* operation = AssetBundleLoadAssetOperation::LoadAsset(*bundle, "", CLASS_BTSpecialAsset, false);
    EXPECT_TRUE(operation->IsMainAssetMode());
    // The load may already be complete here, so the null result is checked just for the case where
    // it is still pending.
    if (!operation->IsDone())
    {
        EXPECT_EQ(operation->GetLoadedAsset(), nullptr);
    }
    PumpUntilDone(*operation);
    // The main asset whatever the type.
    BTAsset* asset = dynamic_pptr_cast<BTAsset>(operation->GetLoadedAsset());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->value, 1);
    operation->Release();
}

TEST_F(AssetBundleLoadAssetTest, NamedAndSubAssetLoads)
{
    AssetBundle* bundle = WriteAndLoadBundle();
    ASSERT_NE(bundle, nullptr);
    AssetBundleLoadAssetOperation* first = AssetBundleLoadAssetOperation::LoadAsset(*bundle, "thing", CLASS_BTSpecialAsset, false);
    PumpUntilDone(*first);
    // Only the first entry's slice was preloaded; the derived one is read when asked for.
    EXPECT_TRUE(Loaded(2));
    BTAsset* special = dynamic_pptr_cast<BTAsset>(first->GetLoadedAsset());
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->value, 2);
    first->Release();

    AssetBundleLoadAssetOperation* all = AssetBundleLoadAssetOperation::LoadAsset(*bundle, "", CLASS_BTAsset, true);
    PumpUntilDone(*all);
    dynamic_array<Object*> assets(kMemDynamicArray);
    all->GetAllLoadedAssets(assets);
    // Three container entries match, not three objects: the derived asset is listed under both
    // "thing" and "wide" and is counted twice.
    EXPECT_EQ(assets.size(), 3u);
    all->Release();

    // Everything in memory now: done at once, without a frame of the preload manager.
    AssetBundleLoadAssetOperation* again = AssetBundleLoadAssetOperation::LoadAsset(*bundle, "wide", CLASS_BTAsset, true);
    EXPECT_TRUE(again->IsDone());
    EXPECT_NE(again->GetLoadedAsset(), nullptr);
    again->Release();

    AssetBundleLoadAssetOperation* none = AssetBundleLoadAssetOperation::LoadAsset(*bundle, "missing", CLASS_BTAsset, false);
    // A name without an entry has nothing to wait for, so the operation is born done, with a null
    // asset.
    EXPECT_TRUE(none->IsDone());
    EXPECT_EQ(none->GetLoadedAsset(), nullptr);
    none->Release();
}

// Script code may unload a dependency bundle, or load another, while an asynchronous asset load
// collects its objects on the loading thread: the collection sees each bundle whole or not at
// all, and never one being destroyed.
TEST_F(AssetBundleLoadAssetTest, CollectingOnTheLoadingThreadWhileBundlesComeAndGo)
{
    const int asset = 900001;
    const int needed = 900002;
    const std::vector<std::string> dependencies = {"dep", "other"};
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> collections{0};
    std::thread loading([&] {
        // The second condition forces at least one collection even if the main loop finishes
        // before this thread first runs.
        while (!stop.load() || collections.load() == 0)
        {
            dynamic_array<int> ids(kMemDynamicArray);
            ids.push_back(asset);
            GetAssetBundleManager().CollectPreloadDataDependencies(dependencies, false, ids);
            // Two outcomes are right: the list unchanged when "dep" is not registered, or widened
            // by its one preload entry, in either order. Anything else, such as a doubled id,
            // counts as wrong.
            const bool alone = ids.size() == 1 && ids[0] == asset;
            const bool widened = ids.size() == 2 && ((ids[0] == asset && ids[1] == needed) || (ids[0] == needed && ids[1] == asset));
            if (!alone && !widened)
                ++wrong;
            ++collections;
        }
    });
    for (int round = 0; round < 2000; ++round)
    {
        AssetBundle* dep = CreateObjectFromCode<AssetBundle>();
        dep->m_AssetBundleName = "dep";
        dep->m_PreloadTable.push_back(PPtr<Object>());
        // Just the numeric id is needed, so no object with id 900002 has to exist.
        dep->m_PreloadTable.back().SetInstanceID(needed);
        AssetBundle::AssetInfo info;
        info.asset.SetInstanceID(asset);
        info.preloadIndex = 0;
        info.preloadSize = 1;
        dep->m_Container.insert({"assets/a.asset", info});
        AssetBundle* filler = CreateObjectFromCode<AssetBundle>();
        // The names cycle through filler0 to filler6, so the set of registered bundles keeps
        // changing around "dep".
        filler->m_AssetBundleName = "filler" + std::to_string(round % 7);
        GetAssetBundleManager().RegisterAssetBundle(filler);
        GetAssetBundleManager().RegisterAssetBundle(dep);
        // Unregistering has to come before the destruction, so that the collecting thread can no
        // longer find the bundle through the manager.
        GetAssetBundleManager().UnloadAssetBundle(dep);
        DestroySingleObject(dep);
        GetAssetBundleManager().UnloadAssetBundle(filler);
        DestroySingleObject(filler);
    }
    stop = true;
    // No fatal assertion may stand between the start of the thread and this join: returning early
    // would destroy a joinable std::thread, which ends the process.
    loading.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
}
}
