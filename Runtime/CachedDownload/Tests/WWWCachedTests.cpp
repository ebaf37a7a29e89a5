#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/CachedDownload/WWWCached.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Threads/Tests/Watchdog.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"

namespace
{
// Downloads served from memory, done when created: with the cache flag the bytes go through a
// stream operation into the download cache (as the web layer's bundle handler does), without it
// the bundle loads from memory.
std::map<std::string, std::string>& Served()
{
    static std::map<std::string, std::string> served;
    return served;
}
int& DownloadsStarted()
{
    static int count = 0;
    return count;
}
// URLs whose cached downloads arrive but whose bundle stream fails (its write into the cache).
std::map<std::string, std::string>& StreamFailures()
{
    static std::map<std::string, std::string> failures;
    return failures;
}
std::vector<bool>& CacheFlags()
{
    static std::vector<bool> flags;
    return flags;
}

class MemoryDownload : public WWW
{
public:
    MemoryDownload(const char* url, bool cached, const Hash128& hash, uint32_t crc) : WWW(false), m_Url(url)
    {
        ++DownloadsStarted();
        CacheFlags().push_back(cached);
        auto found = Served().find(url);
        if (found == Served().end())
        {
            SetError("404 Not Found");
            return;
        }
        const std::string& bytes = found->second;
        if (!cached)
        {
            m_Bundle = LoadAssetBundleFromMemory(bytes.data(), bytes.size(), crc);
            return;
        }
        auto failure = StreamFailures().find(url);
        if (failure != StreamFailures().end())
        {
            m_Cached = true;
            m_StreamError = failure->second;
            SetError(m_StreamError + " URL: " + url);
            return;
        }
        auto* stream = new AssetBundleLoadFromStreamAsyncOperation(url);
        stream->m_CacheKey = Cache::URLToPath(url, hash);
        stream->m_ExpectedCrc = crc;
        m_Cached = stream->FeedStream(bytes.data(), bytes.size()) && stream->FinalizeStream();
        if (!m_Cached)
            SetError(stream->GetResultStr());
        stream->Release();
        stream->Release();
    }

    const uint8_t* GetPartialData() const override { return nullptr; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    size_t GetPartialSize() const override { return 0; }
    double GetETA() override { return 0; }
    bool Cancel() override { return true; }
    float GetProgress() const override { return 1.0f; }
    const char* GetUrl() const override { return m_Url.c_str(); }
    bool HasDownloadedOrMayBlock() override { return true; }
    void BlockUntilDone() override {}
    bool IsDownloadingDone() override { return true; }
    AssetBundle* GetDownloadedAssetBundle() override { return m_Bundle; }
    const char* GetDerudWebStreamError() override { return m_StreamError.empty() ? nullptr : m_StreamError.c_str(); }

private:
    std::string m_Url;
    std::string m_StreamError;
    AssetBundle* m_Bundle = nullptr;
};

WWW* CreateMemoryDownload(const char* url, const void*, size_t, const char*, bool, bool cached, const Hash128& hash, uint32_t crc)
{
    return new MemoryDownload(url, cached, hash, crc);
}

const char kUrl[] = "http://host/bundles/ui.bundle";

class WWWCachedTest : public BundleObjectTest
{
protected:
    WWWCachedTest()
    {
        GetBackgroundJobQueue().Initialize(2);
        SetCachingLibraryDirectoryForTests(PathOf("Library"));
        GetCachingManager().Reset();
        WWW::SetFactory(&CreateMemoryDownload);
        DownloadsStarted() = 0;
        CacheFlags().clear();
        StreamFailures().clear();
        Served()[kUrl] = BuildArchive();
        WaitFor([] { return GetCachingManager().GetIsReady(); });
    }
    ~WWWCachedTest() override
    {
        // A load job drops its operation's last reference after the download reports done, and
        // the operation's end reaches the caching manager: the workers finish before it goes.
        GetBackgroundJobQueue().Shutdown();
        EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u) << "a test left a bundle loaded";
        WWW::SetFactory(nullptr);
        Served().clear();
        StreamFailures().clear();
        ReleasePreloadManager();
        GetCachingManager().Dispose();
        SetCachingLibraryDirectoryForTests("");
    }

    std::string BuildArchive()
    {
        const std::string serialized = PathOf("cab.serialized");
        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        BTAsset* asset = CreateObjectFromCode<BTAsset>();
        asset->value = 42;
        bundle->m_AssetBundleName = "ui";
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(asset);
        bundle->m_Container.insert({"assets/ui.asset", info});
        WriteFile(serialized, {bundle, asset});
        DestroySingleObject(bundle);
        DestroySingleObject(asset);
        std::string data;
        EXPECT_TRUE(ReadStringFromFile(&data, serialized));
        const std::string path = PathOf("ui.bundle");
        ArchiveStorageCreator creator;
        EXPECT_TRUE(creator.Initialize(path, true, false));
        EXPECT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 4096));
        EXPECT_TRUE(creator.AppendData(data.data(), data.size()));
        EXPECT_TRUE(creator.AppendRawNode("CAB-00000000000000000000000000000001", 4, 0, data.size()));
        EXPECT_TRUE(creator.Finalize(nullptr));
        std::string bytes;
        EXPECT_TRUE(ReadStringFromFile(&bytes, path));
        return bytes;
    }

    template<class Done>
    static void WaitFor(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            if (GetPreloadManager() != nullptr)
                GetPreloadManager()->UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(done());
    }

    static int ValueOf(AssetBundle* bundle)
    {
        BTAsset* asset = dynamic_pptr_cast<BTAsset>(LoadNamedObjectFromAssetBundle(*bundle, "ui", CLASS_BTAsset));
        return asset != nullptr ? asset->value : -1;
    }
};

TEST_F(WWWCachedTest, CachingOffAnswersFromTheDownload)
{
    GetCachingManager().SetEnabled(false);
    auto* www = new WWWCached(kUrl, Hash128(), 0);
    EXPECT_FALSE(www->HasCacheOperation());
    EXPECT_TRUE(www->HasDownload());
    EXPECT_TRUE(www->IsDone());
    AssetBundle* bundle = ExtractAssetBundle(*www);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(ValueOf(bundle), 42);
    EXPECT_FALSE(GetCachingManager().IsCached(kUrl, Hash128()));
    www->Release();
    UnloadAssetBundle(bundle, true);
}

TEST_F(WWWCachedTest, MissThenDownloadThenHitWithoutDownloading)
{
    const Hash128 version(5, 6);
    auto* www = new WWWCached(kUrl, version, 0);
    EXPECT_TRUE(www->HasCacheOperation());
    WaitFor([&] { return www->IsDone(); });
    EXPECT_EQ(DownloadsStarted(), 1);
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_TRUE(GetCachingManager().IsCached(kUrl, version));
    AssetBundle* bundle = www->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(ValueOf(bundle), 42);
    EXPECT_EQ(www->GetProgress(), 1.0f);
    www->Release();
    UnloadAssetBundle(bundle, true);

    Served().clear();
    auto* hit = new WWWCached(kUrl, version, 0);
    WaitFor([&] { return hit->IsDone(); });
    EXPECT_EQ(hit->GetProgress(), 1.0f);
    EXPECT_EQ(DownloadsStarted(), 1);
    bundle = ExtractAssetBundle(*hit);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(ValueOf(bundle), 42);

    // The same bundle again while it is loaded: code 7's message, and no download.
    auto* again = new WWWCached(kUrl, version, 0);
    {
        ScopedLogCapture capture;
        WaitFor([&] { return again->IsDone(); });
    }
    ASSERT_NE(again->GetError(), nullptr);
    EXPECT_NE(std::string(again->GetError()).find("another AssetBundle with the same files is already loaded"), std::string::npos);
    EXPECT_EQ(DownloadsStarted(), 1);
    again->Release();

    hit->Release();
    UnloadAssetBundle(bundle, true);
}

TEST_F(WWWCachedTest, ACacheHitStaysDoneAfterItsBundleIsUnloaded)
{
    const Hash128 version(7, 8);
    auto* first = new WWWCached(kUrl, version, 0);
    WaitFor([&] { return first->IsDone(); });
    AssetBundle* bundle = first->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    first->Release();
    UnloadAssetBundle(bundle, true);
    ASSERT_EQ(DownloadsStarted(), 1);

    auto* hit = new WWWCached(kUrl, version, 0);
    WaitFor([&] { return hit->IsDone(); });
    bundle = hit->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    UnloadAssetBundle(bundle, true);

    // The script dropped the bundle it was handed: the request stays finished, fetches nothing.
    EXPECT_TRUE(hit->IsDone());
    EXPECT_FALSE(hit->HasDownload());
    EXPECT_EQ(DownloadsStarted(), 1);
    EXPECT_EQ(hit->GetProgress(), 1.0f);
    EXPECT_EQ(hit->GetError(), nullptr);
    EXPECT_EQ(hit->GetAssetBundle(), nullptr);
    hit->Release();
}

TEST_F(WWWCachedTest, DownloadErrorsAndRefusedData)
{
    auto* www = new WWWCached("http://host/missing.bundle", Hash128(), 0);
    WaitFor([&] { return www->IsDone(); });
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_STREQ(www->GetError(), "404 Not Found");
    {
        ScopedLogCapture capture;
        EXPECT_EQ(ExtractAssetBundle(*www), nullptr);
        EXPECT_EQ(www->GetData(), nullptr);
        EXPECT_EQ(www->GetSize(), 0u);
        ASSERT_EQ(capture.Lines().size(), 3u);
        EXPECT_NE(capture.Lines()[0].find("You are trying to load data from a www stream which had the following error when "
                                          "downloading.\n404 Not Found"),
                  std::string::npos);
        EXPECT_NE(capture.Lines()[1].find("WWWCached data can only be accessed using the assetBundle property!"), std::string::npos);
    }
    www->Release();
}

// The transfer arrived but the bundle's stream into the cache failed: the bundle is fetched once
// more without the cache and comes from that download; a failed transfer keeps its error.
TEST_F(WWWCachedTest, AFailedCacheStreamFetchesTheBundleAgainWithoutTheCache)
{
    StreamFailures()[kUrl] = "Failed to write the AssetBundle into the cache.";
    auto* www = new WWWCached(kUrl, Hash128(1, 2), 0);
    WaitFor([&] { return www->IsDone(); });
    EXPECT_EQ(www->GetError(), nullptr) << www->GetError();
    EXPECT_EQ(CacheFlags(), (std::vector<bool>{true, false}));
    AssetBundle* bundle = ExtractAssetBundle(*www);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(ValueOf(bundle), 42);
    www->Release();
    UnloadAssetBundle(bundle, true);
}

// Cancelled while its load waits in the preload manager's queue, the download ends at once; the
// operation runs its course when the manager integrates it, makes no bundle and is released.
TEST_F(WWWCachedTest, CancelEndsAtOnceAndItsCacheOperationMakesNoBundle)
{
    auto* first = new WWWCached(kUrl, Hash128(), 0);
    WaitFor([&] { return first->IsDone(); });
    AssetBundle* bundle = first->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    first->Release();
    UnloadAssetBundle(bundle, true);

    auto* www = new WWWCached(kUrl, Hash128(), 0);
    ASSERT_TRUE(www->HasCacheOperation());
    const PreloadManagerOperation* operation = www->GetCacheOperation();
    // Waited for without integrating: only the main thread takes an operation off the queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!GetPreloadManager()->IsQueued(operation) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_TRUE(GetPreloadManager()->IsQueued(operation)) << "the load job never queued its operation";
    EXPECT_TRUE(www->Cancel());
    EXPECT_TRUE(www->IsDone());
    WaitFor([&] { return !GetPreloadManager()->IsQueued(operation); });
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
    www->Release();
}

// Performed, it keeps the loading thread waiting for its integration, which it holds back: what
// is queued behind it stays pending until the manager stops.
class HoldingOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    bool GetAllowParallelExecution() const override { return false; }
    bool GetAllowSceneActivation() const override { return false; }
};

TEST_F(WWWCachedTest, ALoadDroppedByStoppingTheManagerEndsWithAnErrorInsteadOfWaitingForEver)
{
    PreloadManager* manager = GetPreloadManager();
    auto* holding = new HoldingOperation();
    manager->AddToQueue(holding);
    WaitFor([&] { return manager->IsLoadingThreadWaitingForIntegration(); });

    auto* www = new WWWCached(kUrl, Hash128(), 0);
    ASSERT_TRUE(www->HasCacheOperation());
    WaitFor([&] { return manager->IsQueued(www->GetCacheOperation()); });
    StopPreloadManager();
    EXPECT_TRUE(holding->IsDone());
    EXPECT_FALSE(manager->IsQueued(www->GetCacheOperation()));
    EXPECT_FALSE(www->GetCacheOperation()->CanStillFinish());

    WaitFor([&] { return www->IsDone(); });
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_NE(std::string(www->GetError()).find("was stopped before it finished"), std::string::npos);
    EXPECT_TRUE(www->Cancel());
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
    www->Release();
    holding->Release();
}

// Cancel returns while the cache operation waits behind a held-back scene load: integration keeps
// the order of loading, so the operation cannot end before the scene load is let through; once
// it is, the cancelled operation ends without a bundle.
TEST_F(WWWCachedTest, CancelBehindAHeldBackLoadReturnsAndTheOperationEndsWithoutABundle)
{
    PreloadManager* manager = GetPreloadManager();
    auto* holding = new HoldingOperation();
    manager->AddToQueue(holding);
    WaitFor([&] { return manager->IsLoadingThreadWaitingForIntegration(); });

    auto* www = new WWWCached(kUrl, Hash128(), 0);
    ASSERT_TRUE(www->HasCacheOperation());
    AssetBundleLoadFromCacheAsyncOperation* operation = www->GetCacheOperation();
    WaitFor([&] { return manager->IsQueued(operation); });
    {
        Watchdog watchdog("WWWCached::Cancel", std::chrono::seconds(60));
        EXPECT_TRUE(www->Cancel());
    }
    EXPECT_TRUE(www->IsDone());
    EXPECT_FALSE(operation->IsDone()) << "still behind the held-back load";
    EXPECT_EQ(operation->GetResultCode(), kAssetBundleResultCancelled);

    manager->WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(holding->IsDone());
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetLoadedBundle(), nullptr);
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
    www->Release();
    holding->Release();
}
}
