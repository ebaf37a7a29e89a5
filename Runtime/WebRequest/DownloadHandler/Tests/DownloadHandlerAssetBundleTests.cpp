/*
 * Drives the asset bundle handler through the calls a request makes: Prepare, the archive in
 * pieces, then completion or an abort. The fixture builds one small archive in memory and sets up
 * the job queue and the cache, so no test touches a network. A test that obtains a bundle has to
 * see it unloaded before it ends, since the fixture's destructor counts the bundles still
 * registered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerAssetBundle.h"

namespace
{
const char kUrl[] = "http://localhost/bundles/materials";
const char kCab[] = "CAB-00000000000000000000000000000063";

class DownloadHandlerAssetBundleTest : public BundleObjectTest
{
protected:
    DownloadHandlerAssetBundleTest()
    {
        // The caching directory is set before Reset, and the destructor undoes the two in the
        // opposite order: Dispose first, then the directory.
        GetBackgroundJobQueue().Initialize(2);
        SetCachingLibraryDirectoryForTests(PathOf("Library"));
        GetCachingManager().Reset();
        m_Archive = BuildArchiveBytes("materials", kCab, 63);
    }
    ~DownloadHandlerAssetBundleTest() override
    {
        GetBackgroundJobQueue().Shutdown();
        // Checked after the job queue is shut down. Releasing a handler is not enough to pass: a
        // bundle it gave out has to be unloaded by the test or by OnAbort.
        EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u) << "a test left a bundle loaded";
        ReleasePreloadManager();
        GetCachingManager().Dispose();
        SetCachingLibraryDirectoryForTests("");
    }

    // Prepare, then the archive in pieces of `piece` bytes as a transport hands them on, then
    // the completion the request gives a successful exchange.
    static void Transfer(DownloadHandlerAssetBundle& handler, const std::string& bytes, size_t piece)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on, with a handler that
        // got neither data nor completion.
        ASSERT_EQ(handler.Prepare(), kWebErrorOK);
        for (size_t at = 0; at < bytes.size(); at += piece)
        {
            // The last piece is whatever remains: 2000 bytes in pieces of 777 go out as 777, 777
            // and 446. The handler's answer is not looked at, so a handler that has failed midway
            // is still fed to the end and completed.
            const uint32_t count = static_cast<uint32_t>(std::min(piece, bytes.size() - at));
            handler.OnReceiveData(reinterpret_cast<const uint8_t*>(bytes.data()) + at, count);
        }
        handler.OnCompleteContent();
    }

    static int ValueOf(AssetBundle* bundle)
    {
        BTAsset* asset = dynamic_pptr_cast<BTAsset>(LoadNamedObjectFromAssetBundle(*bundle, "materials", CLASS_BTAsset));
        // The fixture's archive is built with 63, so -1 cannot be mistaken for a loaded value.
        return asset != nullptr ? asset->value : -1;
    }

    std::string m_Archive;
};

TEST_F(DownloadHandlerAssetBundleTest, AStreamedArchiveBecomesTheBundleOnTheFirstRead)
{
    auto* handler = DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(kUrl, 0u);
    EXPECT_EQ(handler->GetPhase(), DownloadHandlerAssetBundle::kPhaseCreated);
    EXPECT_EQ(handler->GetBytes(), nullptr);
    // An odd piece size, so that piece borders do not line up with round offsets in the archive.
    Transfer(*handler, m_Archive, 777);
    EXPECT_TRUE(handler->IsDone());
    EXPECT_EQ(handler->GetPhase(), DownloadHandlerAssetBundle::kPhaseReady);
    EXPECT_EQ(handler->GetLength(), m_Archive.size());
    EXPECT_EQ(handler->GetReceivedBytes(), m_Archive.size());

    AssetBundle* bundle = handler->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(handler->GetPhase(), DownloadHandlerAssetBundle::kPhaseBundleObtained);
    EXPECT_EQ(handler->GetAssetBundle(), bundle) << "a second read gives the same bundle";
    EXPECT_EQ(ValueOf(bundle), 63);
    // The bundle is used after the handler is gone: once read it no longer depends on the handler,
    // and the test has to unload it.
    handler->Release();
    UnloadAssetBundle(bundle, true);
}

// Bytes that are not an archive, or an archive cut short: the reason is logged once,
// what follows is ignored and there is no bundle.
TEST_F(DownloadHandlerAssetBundleTest, ADamagedStreamLogsOnceAndGivesNoBundle)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Only the first 64 bytes are overwritten and the size stays the same, so this case fails on
    // content, while the other has a good beginning and fails for want of the rest.
    std::string garbled = m_Archive;
    for (size_t i = 0; i < 64 && i < garbled.size(); ++i)
        garbled[i] = static_cast<char>(0xA5);
    const Case cases[] = {
        {"not an archive", garbled},
        {"cut short", m_Archive.substr(0, m_Archive.size() / 3)},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        auto* handler = DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(kUrl, 0u);
        ScopedLogCapture capture;
        Transfer(*handler, entry.bytes, 500);
        EXPECT_EQ(handler->GetPhase(), DownloadHandlerAssetBundle::kPhaseFailed);
        const uint8_t more[] = {1, 2, 3};
        // Refused means an answer of 0 bytes taken, here after the completion has already been
        // given.
        EXPECT_EQ(handler->OnReceiveData(more, 3), 0u) << "data after a failure is refused";
        EXPECT_EQ(handler->GetAssetBundle(), nullptr);
        size_t errors = 0;
        // The comparison adds 1 for a line that holds the prefix. The reason after the prefix is
        // left open, because the two cases need not fail for the same one.
        for (const std::string& line : capture.Lines())
            errors += line.find("Error while downloading Asset Bundle: ") != std::string::npos;
        EXPECT_EQ(errors, 1u);
        handler->Release();
    }
}

TEST_F(DownloadHandlerAssetBundleTest, AVersionedBundleIsCachedAndTheNextOneNeedsNoTransfer)
{
    const Hash128 version(63, 1);
    auto* first = DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(kUrl, version, 0u);
    Transfer(*first, m_Archive, 4096);
    AssetBundle* bundle = first->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    // The first handler and its bundle are both gone before the cache is asked, so what follows
    // can only come from the cache.
    first->Release();
    UnloadAssetBundle(bundle, true);
    EXPECT_TRUE(GetCachingManager().IsCached(kUrl, version));

    auto* cached = DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(kUrl, version, 0u);
    // No data is handed over from here on: Prepare alone brings the handler to the ready phase,
    // and the completion still follows as it does after a transfer.
    EXPECT_EQ(cached->Prepare(), kWebErrorOKCached);
    EXPECT_EQ(cached->GetPhase(), DownloadHandlerAssetBundle::kPhaseReady);
    cached->OnCompleteContent();
    bundle = cached->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(ValueOf(bundle), 63);
    cached->Release();
    UnloadAssetBundle(bundle, true);

    auto* other = DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(kUrl, Hash128(63, 2), 0u);
    EXPECT_EQ(other->Prepare(), kWebErrorOK) << "another version is not in the cache";
    other->Release();
}

TEST_F(DownloadHandlerAssetBundleTest, AVersionedBundleWithoutACurrentCacheFailsWithTheCacheError)
{
    // The fixture's destructor disposes again, so Dispose is called twice in this test. Transfer
    // still expects Prepare to answer OK: the missing cache shows in the phase and the log, not in
    // Prepare's result.
    GetCachingManager().Dispose();
    auto* handler = DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(kUrl, Hash128(63, 1), 0u);
    ScopedLogCapture capture;
    Transfer(*handler, m_Archive, 4096);
    EXPECT_EQ(handler->GetPhase(), DownloadHandlerAssetBundle::kPhaseFailed);
    EXPECT_EQ(handler->GetAssetBundle(), nullptr);
    EXPECT_EQ(capture.Count("Error while downloading Asset Bundle: Failed to initialize cache for the AssetBundle "
                            "'http://localhost/bundles/materials'."),
              1);
    handler->Release();
}

TEST_F(DownloadHandlerAssetBundleTest, AnAbortDropsTheLoaderAndAnyBundle)
{
    auto* midway = DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(kUrl, 0u);
    ASSERT_EQ(midway->Prepare(), kWebErrorOK);
    midway->OnReceiveData(reinterpret_cast<const uint8_t*>(m_Archive.data()), 100);
    midway->OnAbort();
    EXPECT_EQ(midway->GetLength(), 0u);
    EXPECT_EQ(midway->GetProgress(), 0.0f);
    // These bytes continue exactly where the first 100 ended, so it is the abort that has them
    // refused and not a gap in the stream. The completion that follows must not bring a bundle
    // back either.
    EXPECT_EQ(midway->OnReceiveData(reinterpret_cast<const uint8_t*>(m_Archive.data()) + 100, 10), 0u);
    midway->OnCompleteContent();
    EXPECT_EQ(midway->GetAssetBundle(), nullptr);
    midway->Release();

    auto* loaded = DERUD_NEW(DownloadHandlerAssetBundle, kMemWebRequest)(kUrl, 0u);
    Transfer(*loaded, m_Archive, 4096);
    ASSERT_NE(loaded->GetAssetBundle(), nullptr);
    // No UnloadAssetBundle here, unlike in the other tests: the abort has unloaded the bundle, and
    // a pointer kept from the earlier read would no longer be valid.
    loaded->OnAbort();
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u) << "the obtained bundle is unloaded";
    EXPECT_EQ(loaded->GetAssetBundle(), nullptr);
    loaded->Release();
}
}  // namespace
