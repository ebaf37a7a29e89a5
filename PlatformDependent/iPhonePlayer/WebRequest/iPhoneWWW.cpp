#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWW.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "PlatformDependent/iPhonePlayer/DerudWebStream.h"
#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWWDownloadBuffer.h"
#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWWUploadHandler.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"

namespace
{
// Whether the bytes start with an archive's signature: a C string of at most the longest
// signature's length, complete within the bytes.
bool StartsWithArchiveSignature(const uint8_t* bytes, size_t size)
{
    const size_t limit = std::min(size, ArchiveStorageHeader::kMaxSignatureLength);
    const void* end = bytes != nullptr ? std::memchr(bytes, '\0', limit) : nullptr;
    if (end == nullptr)
        return false;
    const std::string signature(reinterpret_cast<const char*>(bytes));
    return signature == ArchiveStorageHeader::kSignature || signature == ArchiveStorageHeader::kSignatureWeb ||
           signature == ArchiveStorageHeader::kSignatureRaw || signature == ArchiveStorageHeader::kSignatureArchive;
}

// Installed before main: every WWW::Create of this platform makes an iPhoneWWW.
[[maybe_unused]] const bool s_FactoryInstalled = [] {
    WWW::SetFactory(&iPhoneWWW::Create);
    return true;
}();
}

WWW* iPhoneWWW::Create(const char* url, const void* postData, size_t postLength, const char* headers, bool /*flag*/,
                       bool cached, const Hash128& hash, uint32_t crc)
{
    return new iPhoneWWW(url, postData, postLength, headers, cached, hash, crc);
}

iPhoneWWW::iPhoneWWW(const char* url, const void* postData, size_t postLength, const char* headers, bool cached,
                     const Hash128& hash, uint32_t crc)
    : WWW(cached), m_CacheHash(hash), m_CacheCRC(crc)
{
    m_StartTime = GetTimeSinceStartup();
    // No body and an empty one both make a GET; "no body" comes as the largest length. Any other
    // length that is negative as a count, or too long for the upload's 32-bit count, names bytes
    // the caller never had: the download ends at once with an error and nothing is read or sent.
    const bool noBody = postData == nullptr || postLength == 0 || postLength == size_t(-1);
    if (!noBody && postLength > UINT32_MAX)
    {
        const long long signedLength = static_cast<long long>(static_cast<std::make_signed_t<size_t>>(postLength));
        SetError("Invalid post data length " + std::to_string(signedLength) + " URL: " + (url != nullptr ? url : ""));
        m_Response.SetUrl(url != nullptr ? url : "");
        m_DownloadBuffer = DERUD_NEW(iPhoneWWWDownloadBuffer, kMemWebRequest)(*this);
        m_DownloadBuffer->OnCompleteContent();
        return;
    }
    const bool post = !noBody;
    if (post)
        m_UploadHandler = DERUD_NEW(iPhoneWWWUploadHandler, kMemWebRequest)(
            *this, static_cast<const uint8_t*>(postData), static_cast<uint32_t>(postLength));
    m_Response.SetUrl(url != nullptr ? url : "");
    // Exact names: a caller's header spelt as the engine's in other letter case goes beside it.
    m_RequestHeaders = ParseHeaderLines(headers);
    m_DownloadBuffer = DERUD_NEW(iPhoneWWWDownloadBuffer, kMemWebRequest)(*this);
    m_Transport.DoRequestWithExactHeaders(m_Response.GetUrl(), TransportiPhone::kCompleteOnFinish,
                                          post ? kDerudWebRequestMethodPost : kDerudWebRequestMethodGet, std::string(),
                                          &m_RequestHeaders, m_UploadHandler, m_DownloadBuffer, &m_Response, false);
}

iPhoneWWW::~iPhoneWWW()
{
    m_Transport.Finalize();
    // Waits for the connection's thread: no callback reaches this object afterwards.
    m_Transport.Cleanup();
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    m_DownloadBuffer->Release();
    if (DerudWebStream* stream = m_DerudWebStream.load())
        stream->Release();
}

const uint8_t* iPhoneWWW::GetPartialData() const
{
    return m_DownloadBuffer->GetBytes();
}

size_t iPhoneWWW::GetPartialSize() const
{
    // The buffer's own count is counted under the partial-data lock, after the bytes are in:
    // exact for a reader holding the lock, and safe to read without it (bytesDownloaded does).
    return m_DownloadBuffer->GetReceivedBytes();
}

double iPhoneWWW::GetETA()
{
    return m_DownloadBuffer->IsDone() ? 0.0 : m_TimeLeft.load();
}

bool iPhoneWWW::Cancel()
{
    return m_Transport.Abort();
}

bool iPhoneWWW::IsDone()
{
    if (DerudWebStream* stream = m_DerudWebStream.load())
        return stream->IsFinished();
    return IsDownloadingDone();
}

bool iPhoneWWW::IsDownloadingDone()
{
    return m_Transport.IsAborted() || (m_Transport.IsDone() && m_DownloadBuffer->IsDone());
}

float iPhoneWWW::GetProgress() const
{
    // The buffer's size and room change under the lock while the body arrives.
    Mutex::AutoLock lock(m_PartialDataMutex);
    return m_DownloadBuffer->GetProgress();
}

float iPhoneWWW::GetUploadProgress()
{
    return m_DownloadStarted.load() ? 1.0f : static_cast<float>(m_UploadProgress.load());
}

const char* iPhoneWWW::GetError()
{
    // The connection reports a failure (an error status, a lost connection) as soon as it knows
    // it, the body perhaps still arriving. The copy changes only with the text, so a text
    // handed out stays valid while the connection's stays the same.
    std::string transportError = m_Transport.GetSystemError();
    if (!transportError.empty())
    {
        if (transportError != m_TransportError)
            m_TransportError = std::move(transportError);
        return m_TransportError.c_str();
    }
    // Failures the connection never sees: a body length refused before any request, a streamed
    // bundle that cannot be built.
    if (!m_Error.empty())
        return m_Error.c_str();
    DerudWebStream* stream = m_DerudWebStream.load();
    if (stream != nullptr && stream->IsFailed())
    {
        // Built once and kept.
        m_Error = stream->GetError() + " URL: " + GetUrl();
        return m_Error.c_str();
    }
    return nullptr;
}

const char* iPhoneWWW::GetDerudWebStreamError()
{
    DerudWebStream* stream = m_DerudWebStream.load();
    return stream != nullptr && !stream->GetError().empty() ? stream->GetError().c_str() : nullptr;
}

const char* iPhoneWWW::GetResponseHeaders()
{
    if (!IsDownloadingDone())
        return "";
    m_ResponseHeaderText = m_Response.GetHeaders().GetAllHeaders();
    return m_ResponseHeaderText.c_str();
}

bool iPhoneWWW::HasDownloadedOrMayBlock()
{
    return m_DownloadBuffer->IsDone();
}

void iPhoneWWW::BlockUntilDone()
{
    m_Transport.BlockUntilDone();
    if (DerudWebStream* stream = m_DerudWebStream.load())
        stream->WaitForThreadDecompression();
}

bool iPhoneWWW::IsCached()
{
    if (DerudWebStream* stream = m_DerudWebStream.load())
        return stream->IsCached();
    return m_Cached;
}

void iPhoneWWW::SetThreadPriority(ThreadPriority priority)
{
    WWW::SetThreadPriority(priority);
    if (DerudWebStream* stream = m_DerudWebStream.load())
        stream->SetDecompressionPriority(priority);
}

AssetBundle* iPhoneWWW::GetDownloadedAssetBundle()
{
    DerudWebStream* stream = m_DerudWebStream.load();
    if (stream == nullptr)
        return nullptr;
    const int id = stream->GetAssetBundleInstanceId();
    return id != 0 ? dynamic_pptr_cast<AssetBundle>(Object::IDToPointer(id)) : nullptr;
}

uint32_t iPhoneWWW::GetEstimatedDownloadSize() const
{
    return m_DownloadBuffer->GetExpectedSize();
}

void iPhoneWWW::OnDataReceived()
{
    m_DownloadStarted.store(true);
    m_TimeLeft.store(CalculateEta(static_cast<int32_t>(m_DownloadBuffer->GetReceivedBytes()),
                                  static_cast<int32_t>(m_DownloadBuffer->GetExpectedSize()), m_StartTime,
                                  GetTimeSinceStartup()));
    FeedDerudWebStream(false);
}

void iPhoneWWW::OnDownloadComplete()
{
    FeedDerudWebStream(true);
}

void iPhoneWWW::OnBodySent(uint32_t bytesSent)
{
    const uint32_t total = m_UploadHandler != nullptr ? m_UploadHandler->GetNumBytesLeft() + m_UploadHandler->GetBytesSent() : 0;
    if (total != 0)
        m_UploadProgress.store(static_cast<float>(bytesSent) / static_cast<float>(total));
}

double iPhoneWWW::CalculateEta(int32_t downloaded, int32_t total, double startTime, double now)
{
    if (total <= 0 || downloaded <= 0)
        return 0.0;
    const double elapsed = std::max(now - startTime, 0.1);
    const double rate = downloaded / elapsed;
    const double remaining = std::max<double>(total - downloaded, 0.0);
    return remaining / rate;
}

void iPhoneWWW::FeedDerudWebStream(bool isDone)
{
    LockPartialData();
    if (!m_ArchiveChecked)
    {
        m_ArchiveChecked = true;
        if (StartsWithArchiveSignature(GetPartialData(), GetPartialSize()))
        {
            DerudWebStream* stream = DerudWebStream::Create(GetUrl(), m_CacheHash, m_CacheCRC, m_Cached);
            stream->SetDecompressionPriority(GetThreadPriority());
            stream->Retain();
            m_DerudWebStream.store(stream);
        }
    }
    if (DerudWebStream* stream = m_DerudWebStream.load())
    {
        const size_t size = GetPartialSize();
        stream->FeedDownloadData(GetPartialData() + m_StreamFedBytes, size - m_StreamFedBytes, isDone);
        m_StreamFedBytes = size;
    }
    UnlockPartialData();
}
