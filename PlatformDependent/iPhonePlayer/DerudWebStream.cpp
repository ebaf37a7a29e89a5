/*
 * Feeds a downloaded asset-bundle archive piece by piece to a streaming loader and tracks the
 * outcome in atomic flags. A stream joins the shared list when constructed; feeding sets the
 * failed or complete flag, and a later progress update marks a complete stream finished and
 * unlists it. Taking the bundle gives up the loader, after which further feeding does nothing.
 * List changes and reference counts share one mutex, which several methods lock again while
 * already holding it.
 */
#include "PlatformDependent/iPhonePlayer/DerudWebStream.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// A circular list through a head node: an empty list is the head linked to itself.
DerudWebStream::Link* s_pDerudWebStreams = nullptr;
Mutex gDerudWebStreamsMutex;

// Call with the mutex held. The head is built on demand, so a stream made before the runtime
// initialisation, or after a clean-up, still finds a list.
DerudWebStream::Link* StreamList()
{
    if (s_pDerudWebStreams == nullptr)
    {
        s_pDerudWebStreams = new DerudWebStream::Link();
        s_pDerudWebStreams->prev = s_pDerudWebStreams->next = s_pDerudWebStreams;
    }
    return s_pDerudWebStreams;
}

RegisterRuntimeInitializeAndCleanup s_DerudWebStreamsCallbacks([](void*) { DerudWebStream::InitializeStreamList(); },
                                                                [](void*) { DerudWebStream::CleanupStreamList(); });
}

DerudWebStream* DerudWebStream::Create(const char* url, const Hash128& hash, uint32_t expectedCrc, bool useCache)
{
    // Allocated under kMemFile, so Release destroys by hand and frees under the same label.
    return DERUD_NEW(DerudWebStream, kMemFile)(url, hash, expectedCrc, useCache);
}

DerudWebStream::DerudWebStream(const char* url, const Hash128& hash, uint32_t expectedCrc, bool useCache)
{
    const std::string source = url != nullptr ? url : "";
    m_Loader = new AssetBundleLoadFromStreamAsyncOperation(source);
    if (useCache)
    {
        GetCachingManager().GetCurrentCache();
        m_Loader->m_CacheKey = Cache::URLToPath(source, hash);
    }
    m_Loader->m_ExpectedCrc = expectedCrc;
    m_Loader->m_ConvertOnThread = true;

    // The loader is fully set up before the stream becomes visible to the poll. It is added at the
    // tail, and head->prev changes last because the steps before it still need the old tail; in an
    // empty list that tail is the head itself.
    Mutex::AutoLock lock(gDerudWebStreamsMutex);
    Link* head = StreamList();
    m_Link.stream = this;
    m_Link.prev = head->prev;
    m_Link.next = head;
    head->prev->next = &m_Link;
    head->prev = &m_Link;
}

DerudWebStream::~DerudWebStream()
{
    // The loader starts with two references (ours and its work's); taking the bundle drops both.
    if (m_Loader != nullptr)
    {
        m_Loader->Release();
        m_Loader->Release();
        m_Loader = nullptr;
    }
}

void DerudWebStream::Retain()
{
    Mutex::AutoLock lock(gDerudWebStreamsMutex);
    ++m_RefCount;
}

void DerudWebStream::Release()
{
    gDerudWebStreamsMutex.Lock();
    // Tests the count before the decrement: 2 leaves 1 and returns, while 1, or the 0 of a stream
    // nobody retained, goes on to destruction.
    if (m_RefCount-- > 1)
    {
        gDerudWebStreamsMutex.Unlock();
        return;
    }
    Unlink();
    // Unlocked before the destructor, so the loader's release does not run under this lock, unless
    // the caller holds it as CleanupStreamList does.
    gDerudWebStreamsMutex.Unlock();
    this->~DerudWebStream();
    DERUD_FREE(kMemFile, this);
}

void DerudWebStream::Unlink()
{
    Mutex::AutoLock lock(gDerudWebStreamsMutex);
    // Null links mean already unlisted, which makes a second call harmless: a finished stream is
    // unlinked by its progress update and again by its last Release.
    if (m_Link.next == nullptr)
        return;
    m_Link.prev->next = m_Link.next;
    m_Link.next->prev = m_Link.prev;
    m_Link.prev = m_Link.next = nullptr;
}

void DerudWebStream::Fail()
{
    // The text is written before the flag, so a thread that sees the failure also finds its
    // reason.
    m_Error = m_Loader->GetResultStr();
    m_Failed.store(true);
}

void DerudWebStream::FeedDownloadData(const void* bytes, size_t count, bool isLast)
{
    if (m_Loader == nullptr)
        return;
    // Counts pieces that arrive after a failure as well.
    m_BytesFed += (uint32_t)count;
    // After a failure the loader refuses everything: the outcome and its text stay the first.
    if (!m_Failed.load() && !m_Loader->FeedStream(bytes, count))
        Fail();
    // Tested again because the feed just above may have failed on this very piece; the stream is
    // then not finalised.
    if (!m_Failed.load() && isLast)
    {
        if (m_Loader->FinalizeStream())
            m_Cached.store(!m_Loader->m_CacheKey.empty());
        else
            Fail();
    }
    // Set last, and after a failure too, so a thread woken by this flag finds the failed and
    // cached flags already settled.
    if (isLast)
        m_DownloadComplete.store(true);
}

bool DerudWebStream::IsFinished() const
{
    return m_Failed.load() || (m_DownloadComplete.load() && m_Finished.load());
}

uint64_t DerudWebStream::GetEstimatedDownloadSize() const
{
    return m_Loader != nullptr ? m_Loader->GetExpectedStreamSize() : 0;
}

void DerudWebStream::SetDecompressionPriority(ThreadPriority priority)
{
    if (m_Loader != nullptr)
        m_Loader->SetPriority(priority);
}

int DerudWebStream::GetAssetBundleInstanceId()
{
    if (m_BundleInstanceId != 0)
        return m_BundleInstanceId;
    if (m_Failed.load() || m_Loader == nullptr)
        return 0;
    // The bundle is read between the two reference drops, while our own reference still keeps the
    // loader alive. If no bundle resulted, the id stays 0 and later calls stop at the null loader.
    m_Loader->IntegrateImmediately();  // drops the work's reference
    if (AssetBundle* bundle = m_Loader->GetLoadedBundle())
        m_BundleInstanceId = bundle->GetInstanceID();
    m_Loader->Release();
    m_Loader = nullptr;
    return m_BundleInstanceId;
}

void DerudWebStream::WaitForThreadDecompression()
{
    // A failed stream is never completed by its web request's remaining data: waiting for the
    // last piece alone would block for ever.
    while (!m_DownloadComplete.load() && !m_Failed.load())
        Thread::Sleep(0.001);
    // Saves waiting for the next poll to mark the stream finished; a failed stream is left as it
    // is.
    UpdateProgress();
}

void DerudWebStream::UpdateProgress()
{
    if (m_Failed.load() || m_Loader == nullptr || !m_DownloadComplete.load())
        return;
    m_Finished.store(true);
    Unlink();
}

void DerudWebStream::UpdateAllDerudWebStreams()
{
    Mutex::AutoLock lock(gDerudWebStreamsMutex);
    Link* head = StreamList();
    for (Link* link = head->next; link != head;)
    {
        Link* next = link->next;  // the update may unlink the current stream
        link->stream->UpdateProgress();
        link = next;
    }
}

size_t DerudWebStream::GetListedCount()
{
    Mutex::AutoLock lock(gDerudWebStreamsMutex);
    Link* head = StreamList();
    size_t count = 0;
    for (Link* link = head->next; link != head; link = link->next)
        ++count;
    return count;
}

void DerudWebStream::InitializeStreamList()
{
    Mutex::AutoLock lock(gDerudWebStreamsMutex);
    StreamList();
}

void DerudWebStream::CleanupStreamList()
{
    Mutex::AutoLock lock(gDerudWebStreamsMutex);
    if (s_pDerudWebStreams == nullptr)
        return;
    Link* head = s_pDerudWebStreams;
    for (Link* link = head->next; link != head;)
    {
        Link* next = link->next;
        // Drops one reference: a count of 1 ends the stream, while a count of 2 leaves it alive
        // and still linked for the loop below.
        link->stream->Release();
        link = next;
    }
    // Streams still held elsewhere stay alive, unlisted.
    while (head->next != head)
    {
        // Only the head's forward link is kept up, as the head is about to go. The nulled links
        // make the survivor's later Unlink return early instead of writing to the deleted head.
        Link* link = head->next;
        head->next = link->next;
        link->prev = link->next = nullptr;
    }
    delete head;
    s_pDerudWebStreams = nullptr;
}
