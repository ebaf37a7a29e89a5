#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Threads/ThreadPriority.h"
#include "Runtime/Utilities/Hash128.h"

class AssetBundleLoadFromStreamAsyncOperation;

// A download that carries an asset-bundle archive: each piece is handed to a streaming bundle
// loader as it arrives, so decompression (on the loader's worker thread) and the write into the
// download cache overlap the transfer. The web request that finds an archive header at the start
// of its data makes one, retains it, feeds it every new piece (the last with isLast) and releases
// it when it goes.
//
// Every live stream sits in one process-wide list that the player loop polls once per frame
// (UpdateAllDerudWebStreams); a stream leaves it when finished, failed streams stay until
// released. The list and the reference count are guarded by one recursive mutex.
//
// Threads: made, fed and polled on one thread (the main thread); the completion flags are atomic
// so that WaitForThreadDecompression may wait on them while another thread feeds.
class DerudWebStream
{
public:
    // Listed, with a count of 0 (the web request retains it). With useCache the loader writes the
    // bundle into the current download cache under the URL and hash's name.
    static DerudWebStream* Create(const char* url, const Hash128& hash, uint32_t expectedCrc, bool useCache);

    void Retain();
    // The last reference (a count of 1 or less) unlists and destroys the stream.
    void Release();

    void FeedDownloadData(const void* bytes, size_t count, bool isLast);

    // Failed, or the whole download fed and seen by a progress update.
    bool IsFinished() const;
    bool IsCached() const { return m_Cached.load(); }
    bool IsFailed() const { return m_Failed.load(); }
    bool IsDownloadComplete() const { return m_DownloadComplete.load(); }
    // The loader's result text after a failure; empty otherwise.
    const std::string& GetError() const { return m_Error; }
    uint32_t GetBytesFed() const { return m_BytesFed; }
    int GetRefCount() const { return m_RefCount; }
    // The archive's size as its header gives it; 0 before the header or without a loader.
    uint64_t GetEstimatedDownloadSize() const;
    void SetDecompressionPriority(ThreadPriority priority);

    // Makes the loaded bundle of a finished stream (once; the loader is released then) and
    // answers its instance id; 0 when the stream failed or no bundle resulted.
    int GetAssetBundleInstanceId();

    // Blocks until the last piece has been fed or the stream failed, then updates progress.
    void WaitForThreadDecompression();

    static void UpdateAllDerudWebStreams();
    // How many streams are listed (tests and diagnostics).
    static size_t GetListedCount();

    // The runtime initialisation and clean-up of the list: clean-up releases every stream still
    // listed once.
    static void InitializeStreamList();
    static void CleanupStreamList();

    struct Link
    {
        Link* prev = nullptr;
        Link* next = nullptr;
        DerudWebStream* stream = nullptr;  // null on the head
    };

private:
    DerudWebStream(const char* url, const Hash128& hash, uint32_t expectedCrc, bool useCache);
    ~DerudWebStream();
    DerudWebStream(const DerudWebStream&) = delete;
    DerudWebStream& operator=(const DerudWebStream&) = delete;

    void UpdateProgress();
    void Unlink();
    void Fail();

    Link m_Link;
    int32_t m_RefCount = 0;
    uint32_t m_BytesFed = 0;
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_DownloadComplete{false};
    std::atomic<bool> m_Failed{false};
    std::atomic<bool> m_Cached{false};
    std::string m_Error;
    AssetBundleLoadFromStreamAsyncOperation* m_Loader = nullptr;
    int m_BundleInstanceId = 0;
};
