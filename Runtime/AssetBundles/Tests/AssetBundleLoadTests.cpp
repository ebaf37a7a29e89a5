/*
 * Tests bundle loading end to end: from a file in place, from memory, from a stream and from the
 * cache, with their error codes and what each leaves behind. A helper serializes a small set of
 * objects and packs them into an archive, and the tests feed that archive file or its bytes to a
 * load operation. Asynchronous operations are polled while the preload manager is pumped; streams
 * are fed, finalized and then integrated on the spot. Each test must unload its bundles, since the
 * fixture's destructor checks that the global manager is empty.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

namespace
{
// Result of BuildBundle: the same archive as a path for file loads and as bytes for memory and
// stream loads.
struct BuiltBundle
{
    std::string archivePath;
    std::string bytes;         // the archive file
    // Taken before compression, so it depends on the serialized content and not on the compression
    // type.
    uint32_t crc = 0;          // of the uncompressed data stream
};

// Bundles as the data builder writes them: one serialized file "CAB-<hex>" (the AssetBundle at
// local id 1, a base and a derived asset under one key) in an archive.
class AssetBundleLoadTest : public BundleObjectTest
{
protected:
    AssetBundleLoadTest()
    {
        GetBackgroundJobQueue().Initialize(2);
        // The cache folder is redirected into the test's own directory before the caching manager
        // is reset, so that the cache it sets up lies there.
        SetCachingLibraryDirectoryForTests(PathOf("Library"));
        GetCachingManager().Reset();
    }
    ~AssetBundleLoadTest() override
    {
        // Checked first, while the managers are still up, so that a leaked bundle is reported by
        // the test that left it and not by a later one.
        EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u) << "a test left a bundle loaded";
        ReleasePreloadManager();
        GetCachingManager().Dispose();
        SetCachingLibraryDirectoryForTests("");
    }

    // Gives the raw bytes of one serialized file. The base asset carries value and the derived one
    // value + 1, so a test can tell from the number which of the two it got: BuildBundle passes
    // 10, which makes them 10 and 11. Failures are reported with EXPECT, since a function
    // returning a string cannot use ASSERT.
    std::string SerializedFileBytes(const std::string& cabName, bool withBundleObject, int value)
    {
        // One scratch file: node names may hold "/" or "..".
        const std::string path = PathOf("serialized.tmp");
        std::vector<Object*> objects;
        AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
        BTAsset* main = CreateObjectFromCode<BTAsset>();
        BTSpecialAsset* sub = CreateObjectFromCode<BTSpecialAsset>();
        main->value = value;
        sub->value = value + 1;
        bundle->m_AssetBundleName = cabName;
        bundle->m_PreloadTable.push_back(PPtr<Object>(main));
        bundle->m_PreloadTable.push_back(PPtr<Object>(sub));
        AssetBundle::AssetInfo info;
        // Both container entries share this slice of two, so each names both assets for
        // preloading.
        info.preloadSize = 2;
        info.asset = PPtr<Object>(main);
        bundle->m_Container.insert({"assets/thing.asset", info});
        info.asset = PPtr<Object>(sub);
        bundle->m_Container.insert({"assets/thing.asset", info});
        // At this point info refers to the derived asset, which makes that one the main asset
        // here.
        bundle->m_MainAsset = info;
        // Without it the file still holds the two assets but no AssetBundle, which the
        // compatibility test needs. The bundle object is created and destroyed in either case.
        if (withBundleObject)
            objects.push_back(bundle);
        objects.push_back(main);
        objects.push_back(sub);
        WriteFile(path, objects);
        DestroySingleObject(bundle);
        DestroySingleObject(main);
        DestroySingleObject(sub);
        std::string bytes;
        EXPECT_TRUE(ReadStringFromFile(&bytes, path));
        return bytes;
    }

    // Packs one serialized file into an archive as a single node that covers the whole data
    // stream, from offset 0 to its full size. The steps depend on their order: a block is begun
    // before data is appended, and Finalize comes before the file is read back into bytes.
    BuiltBundle BuildBundle(const std::string& name, const std::string& cabName, CompressionType type = kCompressionLz4,
                            bool withBundleObject = true, uint32_t nodeFlags = 4, bool streamed = false)
    {
        BuiltBundle built;
        const std::string data = SerializedFileBytes(cabName, withBundleObject, 10);
        built.archivePath = PathOf(name);
        ArchiveStorageCreator creator;
        EXPECT_TRUE(creator.Initialize(built.archivePath, true, false));
        if (streamed)
            EXPECT_TRUE(creator.BeginStreamBlock(type, kCompressionLevelNormal));
        else
            EXPECT_TRUE(creator.BeginBlock(type, kCompressionLevelNormal, 4096));
        EXPECT_TRUE(creator.AppendData(data.data(), data.size()));
        EXPECT_TRUE(creator.AppendRawNode(cabName, nodeFlags, 0, data.size()));
        EXPECT_TRUE(creator.Finalize(nullptr));
        // Computed over the uncompressed data, which is what a load compares with the CRC it is
        // given.
        built.crc = ComputeCRC32(data.data(), data.size());
        EXPECT_TRUE(ReadStringFromFile(&built.bytes, built.archivePath));
        return built;
    }

    // Polls done() until it is true or 60 seconds have passed. The condition is evaluated once
    // more at the end, so it must be free of side effects.
    template<class Done>
    static void PumpUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            // The preload manager may not exist; the loop then just waits for the background work
            // to finish.
            if (GetPreloadManager() != nullptr)
                GetPreloadManager()->UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_TRUE(done());
    }

    // Loads the asset named "thing" of the given class and returns its value, or -1 when nothing
    // suitable is found. With the bundles of BuildBundle the base class gives 10 and the derived
    // class 11. The call brings objects into memory, which some tests rely on before they unload.
    static int ValueOf(AssetBundle* bundle, int classID)
    {
        BTAsset* asset = dynamic_pptr_cast<BTAsset>(LoadNamedObjectFromAssetBundle(*bundle, "thing", classID));
        return asset != nullptr ? asset->value : -1;
    }
};

const char kCab[] = "CAB-0123456789abcdef0123456789abcdef";
const char kOtherCab[] = "CAB-fedcba9876543210fedcba9876543210";

// The same bundle takes two routes. In place, the archive file system is mounted for as long as
// the bundle is loaded and there is no data folder; from memory, a converted copy lives in a
// folder that goes away with the bundle.
TEST_F(AssetBundleLoadTest, FromFileInPlaceAndFromMemory)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab);
    AssetBundle* bundle = LoadAssetBundleFromFile(built.archivePath, 0);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(GetAssetBundleManager().FindAssetBundleByName(kCab), bundle);
    EXPECT_TRUE(bundle->m_DataFolder.empty());
    EXPECT_EQ(ValueOf(bundle, CLASS_BTAsset), 10);
    EXPECT_EQ(ValueOf(bundle, CLASS_BTSpecialAsset), 11);
    EXPECT_TRUE(GetAssetBundleFileSystem().IsMounted());
    UnloadAssetBundle(bundle, true);
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
    EXPECT_FALSE(GetAssetBundleFileSystem().IsMounted());

    // From memory the archive passes through the converter into a folder under "mem:/".
    bundle = LoadAssetBundleFromMemory(built.bytes.data(), built.bytes.size(), built.crc);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_DataFolder.compare(0, 5, "mem:/"), 0) << bundle->m_DataFolder;
    EXPECT_FALSE(bundle->m_DataFolderIsCached);
    EXPECT_EQ(ValueOf(bundle, CLASS_BTSpecialAsset), 11);
    // Copied, because the unload on the next line destroys the bundle that holds the string.
    const std::string folder = bundle->m_DataFolder;
    UnloadAssetBundle(bundle, true);
    EXPECT_FALSE(IsDirectoryCreated(folder));
}

// Unloading forgets every id of the bundle's files: a reference kept to an asset that was never
// loaded reads null afterwards, also once the same bundle is loaded again (the reload's own
// objects get ids of their own).
TEST_F(AssetBundleLoadTest, IdsOfAnUnloadedBundleResolveToNothingAfterAReload)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab);
    // Both ways of unloading are tried, since the ids have to be forgotten whether or not the
    // loaded objects are destroyed along with the bundle.
    for (bool unloadAll : {false, true})
    {
        SCOPED_TRACE(unloadAll);
        AssetBundle* bundle = LoadAssetBundleFromFile(built.archivePath, 0);
        ASSERT_NE(bundle, nullptr);
        const int neverLoaded = bundle->m_MainAsset.asset.GetInstanceID();
        ASSERT_NE(0, neverLoaded);
        // Makes sure that loading the bundle did not already bring in its main asset; otherwise
        // the reference would not be one to an asset that was never loaded.
        ASSERT_EQ(nullptr, Object::IDToPointer(neverLoaded));
        UnloadAssetBundle(bundle, unloadAll);

        AssetBundle* again = LoadAssetBundleFromFile(built.archivePath, 0);
        ASSERT_NE(again, nullptr);
        // Converting the PPtr may read the object on demand, unlike the IDToPointer lookup above,
        // so a null here shows that the id no longer leads to a place in the file.
        EXPECT_EQ(nullptr, static_cast<Object*>(PPtr<Object>(neverLoaded))) << "the old id reads nothing";
        EXPECT_NE(neverLoaded, again->m_MainAsset.asset.GetInstanceID());
        EXPECT_EQ(ValueOf(again, CLASS_BTSpecialAsset), 11);
        UnloadAssetBundle(again, true);
    }
}

// Destroying a bundle's loaded objects runs their destruction steps (script code among them)
// before each object is deleted; those steps find the creation lock free, so one that waits for
// the loading thread, which takes that lock to register what it read, does not wait for ever.
// The persistent manager's step of each destruction stands for them here: another thread tries
// the lock at that moment.
namespace
{
// State of the replaced callback table. The wrapper starts as a copy of the installed table and
// differs in one entry, which counts its calls and those that found the lock taken, then forwards
// to the installed function.
struct LockProbe
{
    const PersistentObjectCallbacks* installed = nullptr;
    PersistentObjectCallbacks wrapper;
    int calls = 0;
    int lockedOut = 0;
};
// The callback table holds plain function pointers, which can carry no captured state, so the
// callback reaches its probe through this pointer.
LockProbe* s_LockProbe = nullptr;
}

TEST_F(AssetBundleLoadTest, DestroyingABundlesObjectsLeavesTheCreationLockToTheLoadingThread)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab);
    AssetBundle* bundle = LoadAssetBundleFromFile(built.archivePath, 0);
    ASSERT_NE(bundle, nullptr);
    // Loads assets first, so that the unload has objects to destroy besides the bundle itself.
    ASSERT_EQ(ValueOf(bundle, CLASS_BTSpecialAsset), 11);

    LockProbe probe;
    probe.installed = GetPersistentObjectCallbacks();
    ASSERT_NE(nullptr, probe.installed);
    probe.wrapper = *probe.installed;
    // The unary plus turns the captureless lambda into the function pointer that the table needs.
    probe.wrapper.makeObjectUnpersistent = +[](int instanceID, int destroyFromFile) {
        ++s_LockProbe->calls;
        bool taken = false;
        // The attempt has to come from another thread, because a lock that its owner may take
        // again would let this thread in even while it holds it. TryLock is used so that a held
        // lock is counted; a blocking Lock followed by the join would hang instead.
        std::thread loader([&] {
            taken = gCreateObjectMutex.TryLock();
            if (taken)
                gCreateObjectMutex.Unlock();
        });
        // After the join the result can be read without further synchronization.
        loader.join();
        if (!taken)
            ++s_LockProbe->lockedOut;
        // Forwarded so that the destruction still does its real work on the persistent manager.
        s_LockProbe->installed->makeObjectUnpersistent(instanceID, destroyFromFile);
    };
    // Set before the wrapper is installed and cleared after the old table is back, since the
    // callback reads the pointer without a null check. Nothing in between may return early, or the
    // global table would keep pointing at a dead local.
    s_LockProbe = &probe;
    SetPersistentObjectCallbacks(&probe.wrapper);
    UnloadAssetBundle(bundle, true);
    SetPersistentObjectCallbacks(probe.installed);
    s_LockProbe = nullptr;

    // Without at least one call, a count of zero lockouts would prove nothing.
    EXPECT_GT(probe.calls, 0);
    EXPECT_EQ(0, probe.lockedOut);
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
}

// Runs over uncompressed and LZ4 data, since the CRC of the content must be checked in both cases.
// The matching load comes before the log capture begins, so the single captured line belongs to
// the refused one.
TEST_F(AssetBundleLoadTest, CrcCheckedAndMismatchRefused)
{
    for (CompressionType type : {kCompressionNone, kCompressionLz4})
    {
        const BuiltBundle built = BuildBundle("crc.bundle", kCab, type);
        AssetBundle* bundle = LoadAssetBundleFromFile(built.archivePath, built.crc);
        ASSERT_NE(bundle, nullptr);
        UnloadAssetBundle(bundle, true);

        ScopedLogCapture capture;
        EXPECT_EQ(LoadAssetBundleFromFile(built.archivePath, 0x1234abcd), nullptr);
        ASSERT_EQ(capture.Lines().size(), 1u);
        char expected[256];
        snprintf(expected, sizeof(expected),
                 "CRC Mismatch. Provided 1234abcd, calculated %x from data. Will not load AssetBundle '%s'", built.crc,
                 built.archivePath.c_str());
        EXPECT_NE(capture.Lines()[0].find(expected), std::string::npos) << capture.Lines()[0];
        EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
    }
}

// The refused load must not disturb the files it shares with the first bundle, so an asset is read
// through the first one afterwards.
TEST_F(AssetBundleLoadTest, SecondLoadOfTheSameFilesIsCodeSevenAndTheFirstStaysUsable)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab);
    AssetBundle* first = LoadAssetBundleFromFile(built.archivePath, 0);
    ASSERT_NE(first, nullptr);
    // Operations are created with new but given back through Release, never deleted directly. The
    // code and the bundle pointer are read before that.
    auto* second = new AssetBundleLoadFromFileAsyncOperation(built.archivePath);
    {
        ScopedLogCapture capture;
        second->ExecuteSynchronously();
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].find("The AssetBundle '" + built.archivePath +
                                          "' can't be loaded because another AssetBundle with the same files is already loaded."),
                  std::string::npos);
    }
    EXPECT_EQ(second->GetResultCode(), kAssetBundleResultAlreadyLoaded);
    EXPECT_EQ(second->GetLoadedBundle(), nullptr);
    second->Release();
    EXPECT_EQ(ValueOf(first, CLASS_BTSpecialAsset), 11);
    UnloadAssetBundle(first, true);
}

// The bundle outlives the operation that loaded it: in both halves the operation is released first
// and the bundle unloaded after it.
TEST_F(AssetBundleLoadTest, AsynchronousFileAndMemoryLoads)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab);
    auto* fromFile = new AssetBundleLoadFromFileAsyncOperation(built.archivePath);
    fromFile->Execute();
    PumpUntil([&] { return fromFile->IsDone(); });
    AssetBundle* bundle = fromFile->GetLoadedBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(fromFile->GetProgress(), 1.0f);
    fromFile->Release();
    UnloadAssetBundle(bundle, true);

    auto* fromMemory = new AssetBundleLoadFromMemoryAsyncOperation();
    // The buffer belongs to the test and stays alive until the operation is done.
    fromMemory->Execute(built.bytes.data(), built.bytes.size());
    PumpUntil([&] { return fromMemory->IsDone(); });
    bundle = fromMemory->GetLoadedBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(ValueOf(bundle, CLASS_BTAsset), 10);
    fromMemory->Release();
    UnloadAssetBundle(bundle, true);
}

// Every asynchronous load needs a background worker: with the queue stopped each one ends at
// once with an error, instead of staying in flight with its waiters.
TEST_F(AssetBundleLoadTest, AsynchronousLoadsEndWithAnErrorWhenTheBackgroundQueueIsNotRunning)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab);
    // The archive is built first, and the queue is stopped before any operation starts.
    GetBackgroundJobQueue().Shutdown();
    auto* fromFile = new AssetBundleLoadFromFileAsyncOperation(built.archivePath);
    auto* fromMemory = new AssetBundleLoadFromMemoryAsyncOperation();
    auto* fromCache = new AssetBundleLoadFromCacheAsyncOperation("http://host/a.bundle");
    std::vector<AssetBundleLoadFromAsyncOperation*> operations = {fromFile, fromMemory, fromCache};
    {
        ScopedLogCapture capture;
        fromFile->Execute();
        fromMemory->Execute(built.bytes.data(), built.bytes.size());
        fromCache->Execute();
        // Waiting happens inside the capture, so an error logged while the operations are being
        // pumped is caught as well.
        PumpUntil([&] { return fromFile->IsDone() && fromMemory->IsDone() && fromCache->IsDone(); });
        EXPECT_TRUE(capture.Contains("the background job queue is not running")) << capture.Text();
    }
    for (AssetBundleLoadFromAsyncOperation* operation : operations)
    {
        EXPECT_EQ(operation->GetResultCode(), kAssetBundleResultInternalError) << operation->GetSourceName();
        EXPECT_EQ(operation->GetLoadedBundle(), nullptr) << operation->GetSourceName();
        operation->Release();
    }
    // Puts the queue back as the fixture's constructor started it.
    GetBackgroundJobQueue().Initialize(2);
}

// Follows one archive through the cache: streamed in, written to a folder, loaded, unloaded, then
// loaded again from that folder without the stream. The content hash is part of the cache key, so
// both the writing and the reading operation must be given the same one.
TEST_F(AssetBundleLoadTest, StreamIntoTheCacheThenLoadFromIt)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab, kCompressionLz4, true, 4, false);
    const std::string url = "http://host/bundles/a.bundle?v=3";
    const Hash128 version(7, 9);
    auto* stream = new AssetBundleLoadFromStreamAsyncOperation(url);
    stream->m_CacheKey = Cache::URLToPath(url, version);
    stream->m_ExpectedCrc = built.crc;
    // Pieces of 1000 bytes fall at places that have nothing to do with the archive's layout, so
    // the stream must cope with headers and blocks cut in two. The last piece is shorter: 2500
    // bytes would go in as 1000, 1000 and 500.
    for (size_t at = 0; at < built.bytes.size(); at += 1000)
        ASSERT_TRUE(stream->FeedStream(built.bytes.data() + at, std::min<size_t>(1000, built.bytes.size() - at)));
    ASSERT_TRUE(stream->FinalizeStream());
    // Finalizing ends the input; the bundle itself appears with the integration, done here at once
    // instead of by pumping.
    stream->IntegrateImmediately();
    AssetBundle* bundle = stream->GetLoadedBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->m_DataFolderIsCached);
    EXPECT_TRUE(GetCachingManager().IsCached(url, version));
    const std::string folder = bundle->m_DataFolder;
    // Passing false asks for the path without creating the folder. The key is read from the
    // stream, so this must come before its release.
    EXPECT_EQ(folder, GetCachingManager().GetCurrentCache()->GetFolder(stream->m_CacheKey, false));
    EXPECT_TRUE(IsFileCreated(folder + "/__data"));
    // The data file is in place and no lock file remains once the entry is complete.
    EXPECT_FALSE(IsFileCreated(folder + "/__lock"));
    // Refused while the bundle is loaded from the cache.
    EXPECT_FALSE(GetCachingManager().GetCurrentCache()->CleanCache());
    stream->Release();
    UnloadAssetBundle(bundle, true);
    // Unlike a "mem:/" folder, a cached one stays when its bundle is unloaded.
    EXPECT_TRUE(IsDirectoryCreated(folder));

    auto* cached = new AssetBundleLoadFromCacheAsyncOperation(url);
    cached->m_ContentHash = version;
    cached->Execute();
    PumpUntil([&] { return cached->IsDone(); });
    bundle = cached->GetLoadedBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_DataFolder, folder);
    EXPECT_EQ(ValueOf(bundle, CLASS_BTSpecialAsset), 11);
    // A stream after a cache hit is refused and changes nothing.
    EXPECT_FALSE(cached->FeedStream(built.bytes.data(), 10));
    cached->Release();
    UnloadAssetBundle(bundle, true);

    // Not in the cache: no bundle and no result.
    auto* miss = new AssetBundleLoadFromCacheAsyncOperation("http://host/other.bundle");
    miss->Execute();
    PumpUntil([&] { return miss->IsDone(); });
    EXPECT_EQ(miss->GetLoadedBundle(), nullptr);
    // A miss is not an error: the caller sees no bundle together with the code None and can go on
    // to download.
    EXPECT_EQ(miss->GetResultCode(), kAssetBundleResultNone);
    miss->Release();
}

// The local files of one folder, where opening a file of one name waits, once it has said so,
// until the test lets it go. Unmounted when destroyed.
class HeldOpenFiles : public LocalFileSystemPosix
{
public:
    // The name is stored with a leading slash so that it matches a whole path component: "/__info"
    // fits "folder/__info" but not "folder/my__info". Mounting comes in the constructor body, when
    // the members that CanHandle reads are ready.
    HeldOpenFiles(std::string folder, std::string name) : m_Folder(std::move(folder)), m_Name("/" + std::move(name))
    {
        GetFileSystem()->MountHandler(this);
    }
    // Lets a waiting open go before the handler is unmounted, so that a test that ended early does
    // not leave a thread held.
    ~HeldOpenFiles() override
    {
        Let();
        GetFileSystem()->UnmountHandler(this);
    }
    // Accepts the folder itself and what lies below it. The character after the prefix is checked
    // so that "/a/bc" is not taken for a path in "/a/b"; it can be read because the comparison
    // before it matched the folder's full length.
    bool CanHandle(const char* path) override
    {
        return path != nullptr && std::strncmp(path, m_Folder.c_str(), m_Folder.size()) == 0
            && (path[m_Folder.size()] == '\0' || path[m_Folder.size()] == '/');
    }
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override
    {
        const size_t length = std::strlen(entry.path);
        // Compares the end of the path with the name. The length test comes first, so the pointer
        // never falls before the start: for "/c/__info" with 9 characters and "/__info" with 7,
        // the comparison begins at offset 2.
        if (length >= m_Name.size() && m_Name == entry.path + length - m_Name.size())
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Entered = true;
            m_Changed.notify_all();
            // Waiting releases the mutex, so Let can set its flag. The flag stays set, and later
            // opens pass straight through; the time limit keeps a failed test from blocking the
            // thread for good.
            m_Changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_Let; });
        }
        // The real open runs outside the locked scope.
        return LocalFileSystemPosix::Open(entry, permission, behavior);
    }
    // Returns false if no open of the held name came within 60 seconds. The predicate looks at the
    // flag, so an open that arrived before this call is not missed.
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_Entered; });
    }
    // May be called more than once: the test calls it and the destructor calls it again. One
    // condition variable serves both kinds of waiters, so all are woken.
    void Let()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Let = true;
        m_Changed.notify_all();
    }

private:
    std::string m_Folder;
    std::string m_Name;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Entered = false;
    bool m_Let = false;
};

// A load from the cache that is reading the bundle folder's info file when another cache becomes
// the current one finishes with the cache it began with, which outlives the swap until then.
// A download's progress reads the archive size declared in its header, converted here or on the
// converter's own thread, once it has come in one piece.
TEST_F(AssetBundleLoadTest, StreamSizesAreTheDeclaredArchiveSizeOnceParsed)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab, kCompressionLz4, true, 4, false);
    for (bool onThread : {false, true})
    {
        auto* stream = new AssetBundleLoadFromStreamAsyncOperation("http://host/size.bundle");
        stream->m_ConvertOnThread = onThread;
        EXPECT_EQ(stream->GetExpectedStreamSize(), 0u) << onThread;
        ASSERT_TRUE(stream->FeedStream(built.bytes.data(), built.bytes.size()));
        // Pumped rather than checked at once, because with conversion on a thread the header may
        // be parsed some time after FeedStream returns. The downloaded byte count is updated by
        // the feed itself and needs no such wait.
        PumpUntil([&] { return stream->GetExpectedStreamSize() == built.bytes.size(); });
        EXPECT_EQ(stream->GetDownloadedBytes(), built.bytes.size()) << onThread;
        ASSERT_TRUE(stream->FinalizeStream());
        // The size must still be known after the end of the stream, not just while the data is
        // coming in.
        EXPECT_EQ(stream->GetExpectedStreamSize(), built.bytes.size()) << onThread;
        stream->IntegrateImmediately();
        AssetBundle* bundle = stream->GetLoadedBundle();
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(ValueOf(bundle, CLASS_BTSpecialAsset), 11);
        stream->Release();
        UnloadAssetBundle(bundle, true);
    }
}

TEST_F(AssetBundleLoadTest, ACacheSwappedDuringALoadFromItStaysUntilTheLoadEnds)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab, kCompressionLz4, true, 4, false);
    const std::string url = "http://host/bundles/a.bundle";
    const Hash128 version(3, 4);
    auto* stream = new AssetBundleLoadFromStreamAsyncOperation(url);
    stream->m_CacheKey = Cache::URLToPath(url, version);
    ASSERT_TRUE(stream->FeedStream(built.bytes.data(), built.bytes.size()));
    ASSERT_TRUE(stream->FinalizeStream());
    stream->IntegrateImmediately();
    AssetBundle* bundle = stream->GetLoadedBundle();
    ASSERT_NE(bundle, nullptr);
    const std::string folder = bundle->m_DataFolder;
    stream->Release();
    UnloadAssetBundle(bundle, true);

    // Mounted once the folder has been written, so the caching above is not held up and the first
    // open of "__info" caught here belongs to the load below.
    HeldOpenFiles held(folder, "__info");
    auto* cached = new AssetBundleLoadFromCacheAsyncOperation(url);
    cached->m_ContentHash = version;
    cached->Execute();
    // Makes sure the load is in the middle of its work before the current cache is replaced;
    // swapping earlier or later would not test the overlap.
    ASSERT_TRUE(held.WaitEntered());
    GetCachingManager().SetCurrentCache("Other", INT64_MAX);
    held.Let();
    PumpUntil([&] { return cached->IsDone(); });
    bundle = cached->GetLoadedBundle();
    ASSERT_NE(bundle, nullptr);
    // The same folder as before shows that the load went on with the old cache and did not look in
    // "Other".
    EXPECT_EQ(bundle->m_DataFolder, folder);
    EXPECT_EQ(ValueOf(bundle, CLASS_BTSpecialAsset), 11);
    cached->Release();
    UnloadAssetBundle(bundle, true);
}

// With no current cache a versioned load from the cache ends with the cache error, and a stream
// given a cache name is loaded without being cached.
TEST_F(AssetBundleLoadTest, WithoutACurrentCacheCachedLoadsEndInTheCacheError)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab, kCompressionLz4, true, 4, false);
    const std::string url = "http://host/bundles/a.bundle";
    // Leaves the manager without a cache. The fixture's destructor disposes of it again, so a
    // second Dispose has to be harmless.
    GetCachingManager().Dispose();
    ASSERT_EQ(GetCachingManager().GetCurrentCache(), nullptr);

    auto* cached = new AssetBundleLoadFromCacheAsyncOperation(url);
    {
        ScopedLogCapture capture;
        cached->Execute();
        PumpUntil([&] { return cached->IsDone(); });
        EXPECT_EQ(capture.Count("Failed to initialize cache for the AssetBundle 'http://host/bundles/a.bundle'."), 1);
    }
    EXPECT_EQ(cached->GetLoadedBundle(), nullptr);
    EXPECT_EQ(cached->GetResultCode(), kAssetBundleResultCacheFailed);
    cached->Release();

    // For a stream the cache is an extra: the data is at hand, so the missing cache costs the
    // caching and not the load.
    auto* stream = new AssetBundleLoadFromStreamAsyncOperation(url);
    stream->m_CacheKey = Cache::URLToPath(url, Hash128(1, 2));
    ASSERT_TRUE(stream->FeedStream(built.bytes.data(), built.bytes.size()));
    ASSERT_TRUE(stream->FinalizeStream());
    stream->IntegrateImmediately();
    AssetBundle* bundle = stream->GetLoadedBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(bundle->m_DataFolderIsCached);
    EXPECT_EQ(ValueOf(bundle, CLASS_BTSpecialAsset), 11);
    stream->Release();
    UnloadAssetBundle(bundle, true);
}

// A stream whose CRC does not match is refused before anything reaches the cache: also when
// the archive is copied as it came (uncompressed), which gives the conversion no CRC to compare.
TEST_F(AssetBundleLoadTest, AStreamThatFailsItsCrcLeavesNothingInTheCache)
{
    for (CompressionType type : {kCompressionNone, kCompressionLz4})
    {
        const BuiltBundle built = BuildBundle("crc.bundle", kCab, type);
        // A URL of its own for each type, so the second round cannot meet a cache entry of the
        // first.
        const std::string url = "http://host/crc.bundle?type=" + std::to_string((int)type);
        auto* stream = new AssetBundleLoadFromStreamAsyncOperation(url);
        stream->m_CacheKey = Cache::URLToPath(url, Hash128());
        // XOR with a nonzero constant always changes the value, so this CRC is wrong whatever the
        // real one is.
        stream->m_ExpectedCrc = built.crc ^ 0x5A5A5A5Au;
        {
            ScopedLogCapture capture;
            ASSERT_TRUE(stream->FeedStream(built.bytes.data(), built.bytes.size())) << type;
            // Feeding succeeds and finalizing fails, because the CRC of the content can be judged
            // only once all of it has arrived.
            EXPECT_FALSE(stream->FinalizeStream()) << type;
        }
        EXPECT_EQ(stream->GetResultCode(), kAssetBundleResultInvalidCrc) << type;
        EXPECT_NE(stream->GetResultStr().find("CRC Mismatch."), std::string::npos) << stream->GetResultStr();
        // Integrated even after the failure, which must give no bundle and leave the operation
        // ready for release.
        stream->IntegrateImmediately();
        EXPECT_EQ(stream->GetLoadedBundle(), nullptr) << type;
        stream->Release();
        EXPECT_FALSE(GetCachingManager().IsCached(url, Hash128())) << type;
        EXPECT_FALSE(IsDirectoryCreated(GetCachingManager().GetCurrentCache()->GetFolder(Cache::URLToPath(url, Hash128()), false)))
            << type;
        std::set<std::string> temp;
        GetFolderContentsAtPath(GetCachingManagerPath("Temp", false), 0, temp);
        // Nothing half written may stay behind in the folder for temporary data either.
        EXPECT_TRUE(temp.empty()) << type;
        EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
    }
}

// An info file of a single byte stands for a damaged entry. The load treats it as a miss, with the
// code None, and removes the folder, so the broken entry is not met again the next time.
TEST_F(AssetBundleLoadTest, ACacheFolderWithAnUnreadableHeaderIsDropped)
{
    const std::string url = "http://host/broken.bundle";
    // Here true is passed, which creates the folder, so that the damaged file can be written into
    // it.
    const std::string folder = GetCachingManager().GetCurrentCache()->GetFolder(Cache::URLToPath(url, Hash128()), true);
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(WriteBytesToFile("x", 1, folder + "/__info"));
    auto* cached = new AssetBundleLoadFromCacheAsyncOperation(url);
    cached->Execute();
    PumpUntil([&] { return cached->IsDone(); });
    EXPECT_EQ(cached->GetLoadedBundle(), nullptr);
    EXPECT_EQ(cached->GetResultCode(), kAssetBundleResultNone);
    EXPECT_FALSE(IsDirectoryCreated(folder));
    cached->Release();
}

TEST_F(AssetBundleLoadTest, TruncatedStreamEndsInCodeNineAndLeavesNothing)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab, kCompressionLz4, true, 4, false);
    const std::string url = "http://host/a.bundle";
    auto* stream = new AssetBundleLoadFromStreamAsyncOperation(url);
    stream->m_CacheKey = Cache::URLToPath(url, Hash128());
    {
        ScopedLogCapture capture;
        // Half an archive is no error while more may still follow; that it is too short shows when
        // the stream is finalized.
        EXPECT_TRUE(stream->FeedStream(built.bytes.data(), built.bytes.size() / 2));
        EXPECT_FALSE(stream->FinalizeStream());
    }
    EXPECT_EQ(stream->GetResultCode(), kAssetBundleResultDecompressFailed);
    stream->IntegrateImmediately();
    stream->Release();
    EXPECT_FALSE(GetCachingManager().IsCached(url, Hash128()));
    std::set<std::string> temp;
    GetFolderContentsAtPath(GetCachingManagerPath("Temp", false), 0, temp);
    EXPECT_TRUE(temp.empty());

    // The same code for a stream that ends without having received a single byte.
    auto* nothing = new AssetBundleLoadFromMemoryAsyncOperation();
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(nothing->FinalizeStream());
    }
    EXPECT_EQ(nothing->GetResultCode(), kAssetBundleResultDecompressFailed);
    nothing->IntegrateImmediately();
    nothing->Release();
}

TEST_F(AssetBundleLoadTest, ArchivesWithoutSerializedFilesOrBundleObject)
{
    // The node is written with flags 0 instead of the 4 used elsewhere. The same archive then ends
    // in a different code on each route: no serialized data when loaded in place, not an asset
    // bundle when converted from memory.
    const BuiltBundle plain = BuildBundle("plain.bundle", kCab, kCompressionLz4, true, 0);
    {
        ScopedLogCapture capture;
        auto* inPlace = new AssetBundleLoadFromFileAsyncOperation(plain.archivePath);
        inPlace->ExecuteSynchronously();
        EXPECT_EQ(inPlace->GetResultCode(), kAssetBundleResultNoSerializedData);
        inPlace->Release();
        auto* converted = new AssetBundleLoadFromMemoryAsyncOperation();
        converted->ExecuteSynchronously(plain.bytes.data(), plain.bytes.size());
        EXPECT_EQ(converted->GetResultCode(), kAssetBundleResultNotAssetBundle);
        converted->Release();
    }

    // A serialized file with assets but no AssetBundle object. With the compatibility checks on
    // this is refused as incompatible.
    const BuiltBundle noObject = BuildBundle("noobject.bundle", kOtherCab, kCompressionLz4, false);
    {
        ScopedLogCapture capture;
        auto* checked = new AssetBundleLoadFromFileAsyncOperation(noObject.archivePath);
        checked->ExecuteSynchronously();
        EXPECT_EQ(checked->GetResultCode(), kAssetBundleResultIncompatible);
        EXPECT_NE(checked->GetResultStr().find("is not compatible with this newer version of the Derud runtime"), std::string::npos);
        checked->Release();
    }
    auto* unchecked = new AssetBundleLoadFromFileAsyncOperation(noObject.archivePath);
    // With the checks off the same file loads, as a bundle whose container is empty. It is
    // registered like any other and has to be unloaded.
    unchecked->m_PerformCompatibilityChecks = false;
    unchecked->ExecuteSynchronously();
    AssetBundle* empty = unchecked->GetLoadedBundle();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->m_Container.empty());
    unchecked->Release();
    UnloadAssetBundle(empty, true);
}

// Every prefix of a small bundle and byte flips all over it, through the file load (in place or
// converted) and the memory load (always converted): errors, never a crash, nothing left loaded
// or mounted, and the intact bundle loads again afterwards.
TEST_F(AssetBundleLoadTest, BrokenArchivesFailCleanly)
{
    const BuiltBundle built = BuildBundle("a.bundle", kCab);
    // The damaged copies go to a path of their own, so the intact archive is still there for the
    // last load.
    const std::string path = PathOf("broken.bundle");
    {
        ScopedLogCapture capture;
        // From the empty file up to one byte short of the whole, so each length is a true
        // truncation and must fail.
        for (size_t length = 0; length < built.bytes.size(); ++length)
        {
            ASSERT_TRUE(WriteBytesToFile(built.bytes.data(), length, path));
            EXPECT_EQ(LoadAssetBundleFromFile(path, 0), nullptr) << length;
            EXPECT_EQ(LoadAssetBundleFromMemory(built.bytes.data(), length, 0), nullptr) << length;
        }
        std::string flipped = built.bytes;
        // A fixed seed makes each run damage the same bytes in the same way, so a failure can be
        // repeated.
        uint32_t state = 7;
        for (size_t i = 0; i < flipped.size(); i += 3)
        {
            state = state * 1103515245u + 12345u;
            // The mask lies between 1 and 255 and is never 0, so the byte always changes. From the
            // seed 7 the first state is 3429651764; shifted right by 16 that is 52332, the
            // remainder by 255 is 57, and the first mask is 58.
            flipped[i] = (char)(flipped[i] ^ (char)(1 + (state >> 16) % 255));
            ASSERT_TRUE(WriteBytesToFile(flipped.data(), flipped.size(), path));
            // A flipped byte may go unnoticed, since the CRC passed is 0 and nothing is compared,
            // so a loaded bundle is allowed here and just has to be unloaded. Both loads run
            // before the loop body unloads either result.
            for (AssetBundle* bundle : {LoadAssetBundleFromFile(path, 0), LoadAssetBundleFromMemory(flipped.data(), flipped.size(), 0)})
                if (bundle != nullptr)
                    UnloadAssetBundle(bundle, true);
            // Restored, so that each round tests one damaged byte and the damage does not add up.
            flipped[i] = built.bytes[i];
        }
    }
    EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u);
    EXPECT_FALSE(GetAssetBundleFileSystem().IsMounted());
    AssetBundle* bundle = LoadAssetBundleFromFile(built.archivePath, built.crc);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(ValueOf(bundle, CLASS_BTSpecialAsset), 11);
    UnloadAssetBundle(bundle, true);
}
}

namespace
{
// Puts a scene bundle together by hand, without a load operation: an archive with two nodes, a
// reader opened on it and a bundle that names one scene. The manager must turn the plain scene
// name into the path of the file inside the archive, and an unknown scene gives an empty string.
TEST_F(AssetBundleLoadTest, SceneBundlesAnswerTheirScenePaths)
{
    const std::string path = PathOf("scenes.bundle");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, true, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, kCompressionLevelNormal, 4096));
    // Two bytes are enough, one for each node: the shared assets node covers offset 0 and the
    // scene node offset 1. Their content is not read as serialized data here.
    ASSERT_TRUE(creator.AppendData("ab", 2));
    ASSERT_TRUE(creator.AppendRawNode("BuildPlayer-Level1.sharedAssets", 4, 0, 1));
    ASSERT_TRUE(creator.AppendRawNode("BuildPlayer-Level1", 4, 1, 1));
    ASSERT_TRUE(creator.Finalize(nullptr));
    ArchiveStorageReader* reader = DERUD_NEW(ArchiveStorageReader, kMemFile)();
    // The reader returns 0 for success, unlike the creator, whose calls return true.
    ASSERT_EQ(reader->Initialize(path), 0);

    AssetBundle* bundle = CreateObjectFromCode<AssetBundle>();
    bundle->m_IsStreamedSceneAssetBundle = true;
    bundle->m_Container.insert({"Assets/Scenes/Level1.derud", AssetBundle::AssetInfo()});
    bundle->m_ArchiveReader = reader;
    AssetBundleManager& manager = GetAssetBundleManager();
    manager.RegisterAssetBundle(bundle);
    EXPECT_EQ(manager.GetAssetBundleScenePath("Level1"), "archive:/BuildPlayer-Level1/BuildPlayer-Level1");
    EXPECT_EQ(manager.GetAssetBundleScenePath("Level2"), "");
    std::vector<std::string> paths;
    GetAssetBundleSerializedFilePaths(*bundle, paths);
    // The paths come in the order of the archive's nodes, shared assets before the scene, and
    // their folder is the scene node's name.
    EXPECT_EQ(paths, (std::vector<std::string>{"archive:/BuildPlayer-Level1/BuildPlayer-Level1.sharedAssets",
                                               "archive:/BuildPlayer-Level1/BuildPlayer-Level1"}));
    manager.UnloadAssetBundle(bundle);
    // The test owns the reader. It is detached before the bundle is destroyed and then released
    // with the same memory label it was allocated with.
    bundle->m_ArchiveReader = nullptr;
    DestroySingleObject(bundle);
    reader->Release(kMemFile);
}
}

namespace
{
// The output folder of a converted archive is named after its first node only when that is one
// plain name: a downloaded archive naming "../x" gets "DerudAssetBundle" instead.
TEST_F(AssetBundleLoadTest, ConvertedArchivesFolderNames)
{
    // Each case pairs a node name with the start of the expected folder. All three archives must
    // load: an unsuitable name changes the folder and not the outcome.
    const struct
    {
        const char* node;
        const char* folderStart;
    } cases[] = {
        {kCab, "mem:/CAB-0123456789abcdef0123456789abcdef"},
        {"../../escape", "mem:/DerudAssetBundle"},
        {"a/b", "mem:/DerudAssetBundle"},
    };
    for (const auto& c : cases)
    {
        const BuiltBundle built = BuildBundle("named.bundle", c.node);
        ScopedLogCapture capture;
        AssetBundle* bundle = LoadAssetBundleFromMemory(built.bytes.data(), built.bytes.size(), 0);
        ASSERT_NE(bundle, nullptr) << c.node;
        // Just the beginning is compared, so the folder name may carry something after it.
        EXPECT_EQ(bundle->m_DataFolder.compare(0, strlen(c.folderStart), c.folderStart), 0)
            << c.node << " -> " << bundle->m_DataFolder;
        UnloadAssetBundle(bundle, true);
    }
}
}
