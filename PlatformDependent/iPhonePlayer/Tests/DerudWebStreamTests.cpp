/*
 * Feeds archive bytes to DerudWebStream as a download would and checks what becomes of them: a
 * cached bundle, a bundle held in memory, or a failure with its error text. RecordingDownload cuts
 * a body into pieces and makes the stream with the first one. The fixture brings up the job queue
 * and the caching manager before a stream exists, and builds the small archive that the tests
 * send. A successful stream finishes in the update or in the wait call, and only then is it asked
 * for its bundle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudWebStream.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"

namespace
{
const char kUrl[] = "http://host/bundles/ui.bundle";
const Hash128 kVersion(7, 9);

// The transport's side of a download as the web request sees it: the body arrives in pieces, and
// each poll hands the stream what arrived since the previous one. The web request makes the
// stream when the first data starts with an archive signature, as its bundle handler does.
class RecordingDownload
{
public:
    RecordingDownload(std::string body, size_t pieceSize, bool useCache, uint32_t crc = 0)
        : m_Body(std::move(body)), m_PieceSize(pieceSize), m_UseCache(useCache), m_Crc(crc)
    {
    }
    ~RecordingDownload()
    {
        // Gives back the one reference taken in DeliverNextPiece. The stream may live on if
        // something else still holds it.
        if (m_Stream != nullptr)
            m_Stream->Release();
    }

    // Delivers the next piece; false once everything was delivered.
    bool DeliverNextPiece()
    {
        if (m_Delivered == m_Body.size())
            return false;
        // The last piece may be shorter. A 200-byte body in pieces of 97 goes out as 97, 97 and 6,
        // and isLast is true for the third alone.
        const size_t count = std::min(m_PieceSize, m_Body.size() - m_Delivered);
        const bool isLast = m_Delivered + count == m_Body.size();
        // The signature is looked for in the whole body and not in the piece, so a piece shorter
        // than the signature still makes the stream. A body without it leaves m_Stream null, and
        // its pieces are only counted.
        if (m_Stream == nullptr && m_Delivered == 0 && m_Body.compare(0, strlen(ArchiveStorageHeader::kSignature), ArchiveStorageHeader::kSignature) == 0)
        {
            m_Stream = DerudWebStream::Create(kUrl, kVersion, m_Crc, m_UseCache);
            m_Stream->SetDecompressionPriority(kNormalPriority);
            // A new stream has a count of 0: the first test reads 1 after this call. The reference
            // is taken before the first feed, so the stream is held for as long as data goes into
            // it.
            m_Stream->Retain();
        }
        if (m_Stream != nullptr)
            m_Stream->FeedDownloadData(m_Body.data() + m_Delivered, count, isLast);
        m_Pieces.push_back(count);
        m_Delivered += count;
        return true;
    }
    void DeliverAll()
    {
        while (DeliverNextPiece())
        {
        }
    }

    DerudWebStream* Stream() const { return m_Stream; }
    const std::vector<size_t>& Pieces() const { return m_Pieces; }

private:
    std::string m_Body;
    size_t m_PieceSize;
    bool m_UseCache;
    uint32_t m_Crc;
    size_t m_Delivered = 0;
    std::vector<size_t> m_Pieces;
    // Null until the first piece of a body with the signature is delivered; from then on this
    // object owns one reference.
    DerudWebStream* m_Stream = nullptr;
};

class DerudWebStreamTest : public BundleObjectTest
{
protected:
    DerudWebStreamTest()
    {
        GetBackgroundJobQueue().Initialize(2);
        // The directory is redirected before the caching manager is reset and polled, so the cache
        // of these tests lies under the fixture's own folder.
        SetCachingLibraryDirectoryForTests(PathOf("Library"));
        GetCachingManager().Reset();
        // Readiness is polled, and the deadline turns a cache that does not get ready into failing
        // expectations instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!GetCachingManager().GetIsReady() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        m_Archive = BuildArchive();
    }
    ~DerudWebStreamTest() override
    {
        // The test body's locals are gone by now, so each download has released its stream. The
        // count is read before the shutdown calls below take away the services that a stream works
        // with.
        EXPECT_EQ(DerudWebStream::GetListedCount(), 0u) << "a test left a stream listed";
        GetBackgroundJobQueue().Shutdown();
        ReleasePreloadManager();
        GetCachingManager().Dispose();
        SetCachingLibraryDirectoryForTests("");
    }

    // Node flags 4: a serialized file; 0 makes an archive that is no asset bundle.
    std::string BuildArchive(uint32_t nodeFlags = 4)
    {
        // Works in two stages: the bundle and its asset are written as one serialized file, then
        // that file's bytes are packed into an archive as a single block with a single node that
        // spans all of them.
        const std::string serialized = PathOf("cab.serialized");
        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        BTAsset* asset = CreateObjectFromCode<BTAsset>();
        asset->value = 42;
        bundle->m_AssetBundleName = "ui";
        AssetBundle::AssetInfo info;
        info.asset = PPtr<Object>(asset);
        bundle->m_Container.insert({"assets/ui.asset", info});
        WriteFile(serialized, {bundle, asset});
        // Both objects are destroyed once they are on disk, so a value of 42 read later has to
        // come out of the archive.
        DestroySingleObject(bundle);
        DestroySingleObject(asset);
        std::string data;
        EXPECT_TRUE(ReadStringFromFile(&data, serialized));
        const std::string path = PathOf("ui.bundle");
        ArchiveStorageCreator creator;
        EXPECT_TRUE(creator.Initialize(path, true, false));
        EXPECT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 4096));
        EXPECT_TRUE(creator.AppendData(data.data(), data.size()));
        EXPECT_TRUE(creator.AppendRawNode("CAB-00000000000000000000000000000001", nodeFlags, 0, data.size()));
        EXPECT_TRUE(creator.Finalize(nullptr));
        std::string bytes;
        EXPECT_TRUE(ReadStringFromFile(&bytes, path));
        return bytes;
    }

    // Covers the whole load path in one number: the id must resolve, the bundle must hold the
    // asset, and the asset must have its value. A missing bundle or asset gives -1, which cannot
    // be mistaken for 42. The container key is "assets/ui.asset", and the lookup finds it by the
    // bare name "ui".
    static int ValueOf(int bundleId)
    {
        AssetBundle* bundle = PPtr<AssetBundle>(bundleId).Resolve();
        if (bundle == nullptr)
            return -1;
        BTAsset* asset = dynamic_pptr_cast<BTAsset>(LoadNamedObjectFromAssetBundle(*bundle, "ui", CLASS_BTAsset));
        return asset != nullptr ? asset->value : -1;
    }
    // An id that does not resolve is ignored, so a test whose load failed can still run to its
    // end.
    static void Unload(int bundleId)
    {
        if (AssetBundle* bundle = PPtr<AssetBundle>(bundleId).Resolve())
            UnloadAssetBundle(bundle, true);
    }

    std::string m_Archive;
};

TEST_F(DerudWebStreamTest, PiecesBecomeACachedBundleFinishedAtThePlayerLoopsUpdate)
{
    RecordingDownload download(m_Archive, 97, true);
    // One piece goes first so that the stream exists and can be examined while most of the body is
    // still to come.
    ASSERT_TRUE(download.DeliverNextPiece());
    DerudWebStream* stream = download.Stream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetRefCount(), 1);
    EXPECT_EQ(DerudWebStream::GetListedCount(), 1u);
    while (download.DeliverNextPiece())
        EXPECT_FALSE(stream->IsFinished());
    EXPECT_GT(download.Pieces().size(), 2u);
    EXPECT_EQ(stream->GetBytesFed(), m_Archive.size());
    EXPECT_TRUE(stream->IsDownloadComplete());
    EXPECT_FALSE(stream->IsFinished()) << "finished only by the progress update";
    EXPECT_TRUE(stream->IsCached());

    DerudWebStream::UpdateAllDerudWebStreams();
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_EQ(DerudWebStream::GetListedCount(), 0u);
    EXPECT_TRUE(stream->GetError().empty());
    EXPECT_TRUE(GetCachingManager().IsCached(kUrl, kVersion));

    // The finished stream has left the list, but the download's reference keeps it alive, so it
    // can still be asked for its bundle.
    const int id = stream->GetAssetBundleInstanceId();
    ASSERT_NE(id, 0);
    EXPECT_EQ(stream->GetAssetBundleInstanceId(), id) << "the second call answers the stored id";
    EXPECT_EQ(stream->GetEstimatedDownloadSize(), 0u) << "the loader is released once the bundle is taken";
    EXPECT_EQ(ValueOf(id), 42);
    // Data after the bundle was taken changes nothing.
    stream->FeedDownloadData("x", 1, true);
    EXPECT_EQ(stream->GetAssetBundleInstanceId(), id);
    Unload(id);
}

TEST_F(DerudWebStreamTest, WithoutTheCacheFlagTheBundleLoadsFromMemoryAndIsNotCached)
{
    RecordingDownload download(m_Archive, 4096, false);
    download.DeliverAll();
    DerudWebStream* stream = download.Stream();
    ASSERT_NE(stream, nullptr);
    // No update is called in this test: the wait itself brings the stream to its finished state,
    // which it can do because the last piece has been fed.
    stream->WaitForThreadDecompression();
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_FALSE(stream->IsCached());
    EXPECT_FALSE(GetCachingManager().IsCached(kUrl, kVersion));
    const int id = stream->GetAssetBundleInstanceId();
    EXPECT_EQ(ValueOf(id), 42);
    Unload(id);
}

TEST_F(DerudWebStreamTest, ACorruptStreamFailsWithTheLoadersTextAndLeavesNoCacheEntry)
{
    // The + 1 steps over the NUL that ends the signature. Garbling starts behind it because
    // RecordingDownload makes a stream only for a body whose signature is intact.
    const size_t signatureLength = strlen(ArchiveStorageHeader::kSignature) + 1;
    struct Case
    {
        const char* name;
        std::string body;
        uint32_t crc;
    };
    std::string garbledHeader = m_Archive;
    // Overwrites at most 40 bytes, and std::min keeps the loop inside a shorter archive.
    for (size_t i = signatureLength; i < std::min<size_t>(garbledHeader.size(), signatureLength + 40); ++i)
        garbledHeader[i] = char(0xFF);
    // The cases fail for different reasons: a header that cannot be read, data that ends halfway,
    // and a complete archive whose node is not flagged as a serialized file. The truncated body
    // still marks its final piece as the last, so the stream is told that the download is
    // complete.
    const Case cases[] = {
        {"garbled header", garbledHeader, 0},
        {"truncated", m_Archive.substr(0, m_Archive.size() / 2), 0},
        {"no serialized file", BuildArchive(0), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture quiet;
        // Declared inside the loop, so its destructor releases the failed stream before the next
        // case. Without that the listed count at the end of the loop would grow past 1.
        RecordingDownload download(c.body, 64, true, c.crc);
        download.DeliverAll();
        DerudWebStream* stream = download.Stream();
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(stream->IsFailed());
        EXPECT_TRUE(stream->IsDownloadComplete());
        EXPECT_TRUE(stream->IsFinished()) << "a failure finishes at once";
        EXPECT_FALSE(stream->IsCached());
        EXPECT_FALSE(stream->GetError().empty());
        EXPECT_NE(stream->GetError().find(kUrl), std::string::npos) << stream->GetError();
        const std::string error = stream->GetError();
        // A whole, valid archive arriving after the failure must not revive the stream or replace
        // its error.
        stream->FeedDownloadData(m_Archive.data(), m_Archive.size(), true);
        EXPECT_EQ(stream->GetError(), error) << "later data changes nothing";
        stream->WaitForThreadDecompression();
        EXPECT_EQ(stream->GetAssetBundleInstanceId(), 0);
        EXPECT_FALSE(GetCachingManager().IsCached(kUrl, kVersion));
        // A failed stream stays listed until its web request releases it.
        EXPECT_EQ(DerudWebStream::GetListedCount(), 1u);
    }
}

TEST_F(DerudWebStreamTest, WaitingReturnsOnFailureBeforeTheLastPieceAndOnCompletionFromAnotherThread)
{
    {
        ScopedLogCapture quiet;
        // Pieces of half the size ensure that the first one is not the last, so the failure can be
        // seen while the download is still incomplete.
        const std::string notABundle = BuildArchive(0);
        RecordingDownload download(notABundle, notABundle.size() / 2, true);
        ASSERT_TRUE(download.DeliverNextPiece());
        DerudWebStream* stream = download.Stream();
        // The conversion thread reads the directory (blocks info comes first) and refuses it; the
        // next feed after that fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The empty feeds add no bytes and do not mark the end. They only give the stream a chance
        // to take up the other thread's refusal, and the deadline bounds the wait for it.
        while (!stream->IsFailed() && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            stream->FeedDownloadData(nullptr, 0, false);
        }
        ASSERT_TRUE(stream->IsFailed());
        ASSERT_FALSE(stream->IsDownloadComplete()) << "the failure must come before the last piece";
        stream->WaitForThreadDecompression();  // would block for ever on the last piece
        EXPECT_TRUE(stream->IsFinished());
    }

    RecordingDownload download(m_Archive, 256, true);
    // The first piece is delivered on this thread, so the stream exists before the sender starts
    // and Stream() is not read while another thread sets it.
    ASSERT_TRUE(download.DeliverNextPiece());
    DerudWebStream* stream = download.Stream();
    // The sender works on download by reference, so it has to be joined before download goes out
    // of scope.
    std::thread sender([&] { download.DeliverAll(); });
    stream->WaitForThreadDecompression();
    sender.join();
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_EQ(DerudWebStream::GetListedCount(), 0u);
    const int id = stream->GetAssetBundleInstanceId();
    EXPECT_EQ(ValueOf(id), 42);
    Unload(id);
}

TEST_F(DerudWebStreamTest, TheLastReleaseUnlistsAndCleanUpReleasesWhatIsListed)
{
    DerudWebStream* a = DerudWebStream::Create(kUrl, kVersion, 0, false);
    DerudWebStream* b = DerudWebStream::Create(kUrl, kVersion, 0, false);
    // Both counts go from 0 to 2. The two releases take a through 1 to 0; b falls to 1 in the
    // clean-up and to 0 at the test's last line.
    a->Retain();
    a->Retain();
    b->Retain();
    b->Retain();
    EXPECT_EQ(DerudWebStream::GetListedCount(), 2u);
    a->Release();
    EXPECT_EQ(DerudWebStream::GetListedCount(), 2u);
    a->Release();  // count 1 before: destroyed
    EXPECT_EQ(DerudWebStream::GetListedCount(), 1u);
    // Clean-up releases once: b keeps its other holder's reference, unlisted.
    DerudWebStream::CleanupStreamList();
    EXPECT_EQ(b->GetRefCount(), 1);
    // Sets the list up again after the clean-up, as the next line and the fixture's destructor
    // still ask for its count.
    DerudWebStream::InitializeStreamList();
    EXPECT_EQ(DerudWebStream::GetListedCount(), 0u);
    b->Release();
}
}
