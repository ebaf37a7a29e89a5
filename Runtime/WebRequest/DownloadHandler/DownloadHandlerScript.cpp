#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScriptReceiver.h"

namespace
{
constexpr size_t kRecordAlignment = 4;
}

DownloadHandlerScript::DownloadHandlerScript() : m_Stream(ThreadedStreamBuffer::kModeThreaded, kStreamSize)
{
}

void DownloadHandlerScript::Bind(DownloadHandlerScriptReceiver* receiver)
{
    if (receiver == nullptr)
    {
        WarningString("DownloadHandlerScript::OnBindScriptingObject - bound to NULL scripting object");
        Unbind();
        return;
    }
    m_Receiver = receiver;
}

void DownloadHandlerScript::Unbind()
{
    m_Receiver = nullptr;
    Stop();
}

uint32_t DownloadHandlerScript::OnReceiveData(const uint8_t* bytes, uint32_t length)
{
    uint32_t written = 0;
    // Checked before every record: once stopped nothing reads the ring, so nothing may wait on it.
    while (written < length && !IsStopped())
    {
        uint32_t n = std::min(length - written, kMaxRecordBytes);
        WriteRecord(bytes + written, n);
        written += n;
    }
    return written;
}

void DownloadHandlerScript::WriteRecord(const uint8_t* bytes, uint32_t length)
{
    m_Stream.WriteValueType<int32_t>(static_cast<int32_t>(length));
    void* destination = m_Stream.GetWriteDataPointer(length, kRecordAlignment);
    std::memcpy(destination, bytes, length);
    m_PendingRecords.fetch_add(1, std::memory_order_seq_cst);
    m_Stream.WriteSubmitData();
}

void DownloadHandlerScript::OnReceiveContentLength(uint32_t length)
{
    m_ContentLength.exchange(static_cast<int32_t>(length), std::memory_order_seq_cst);
}

void DownloadHandlerScript::OnCompleteContent()
{
    m_Complete.exchange(1, std::memory_order_seq_cst);
}

float DownloadHandlerScript::GetProgress()
{
    if (m_Receiver == nullptr)
        return 0.0f;
    std::optional<float> progress = m_Receiver->GetProgress();
    // Written so that NaN fails the first test.
    if (!progress || !(*progress > 0.0f))
        return 0.0f;
    return std::min(*progress, 1.0f);
}

bool DownloadHandlerScript::HasPendingData() const
{
    return !IsStopped() && m_PendingRecords.load(std::memory_order_seq_cst) > 0;
}

bool DownloadHandlerScript::InvokeScript()
{
    if (IsStopped() || m_Receiver == nullptr)
    {
        Stop();
        return true;
    }
    int32_t length = m_ContentLength.exchange(0, std::memory_order_seq_cst);
    if (length != 0 && StopUnlessContinuing(m_Receiver->ReceiveContentLength(length)))
        return true;
    // The completion is looked at before the records: the connection thread marks it only
    // after submitting its last record, so every record is read before CompleteContent. Looked
    // at after, a record submitted between the last read and the mark would never be delivered.
    bool completeBeforeReading = m_Complete.load(std::memory_order_seq_cst) == 1;
    while (m_Stream.HasDataToRead())
        if (StopUnlessContinuing(DeliverRecord()))
            return true;
    int32_t complete = 1;
    if (completeBeforeReading && m_Complete.compare_exchange_strong(complete, 0, std::memory_order_seq_cst))
    {
        m_Receiver->CompleteContent();
        return true;
    }
    return false;
}

DownloadHandlerScriptReceiver::Answer DownloadHandlerScript::DeliverRecord()
{
    uint32_t remaining = static_cast<uint32_t>(m_Stream.ReadValueType<int32_t>());
    const uint8_t* bytes = static_cast<const uint8_t*>(m_Stream.GetReadDataPointer(remaining, kRecordAlignment));
    uint32_t pieceLength = m_Receiver->GetPreallocatedLength();
    DownloadHandlerScriptReceiver::Answer answer = DownloadHandlerScriptReceiver::kContinue;
    while (remaining > 0 && answer == DownloadHandlerScriptReceiver::kContinue)
    {
        uint32_t k = pieceLength != 0 ? std::min(pieceLength, remaining) : remaining;
        AddReceivedBytes(k);
        answer = m_Receiver->ReceiveData(bytes, k);
        bytes += k;
        remaining -= k;
    }
    m_Stream.ReadReleaseData();
    m_PendingRecords.fetch_sub(1, std::memory_order_seq_cst);
    return answer;
}

bool DownloadHandlerScript::StopUnlessContinuing(DownloadHandlerScriptReceiver::Answer answer)
{
    if (answer == DownloadHandlerScriptReceiver::kContinue)
        return false;
    Stop();
    return true;
}

void DownloadHandlerScript::Stop()
{
    m_Aborted.store(1, std::memory_order_seq_cst);
    DropRecords();
}

// Main thread (the ring's reader): frees the ring for a writer that may be waiting on it; that
// writer then sees the handler stopped and writes nothing more.
void DownloadHandlerScript::DropRecords()
{
    while (m_Stream.HasDataToRead())
    {
        uint32_t length = static_cast<uint32_t>(m_Stream.ReadValueType<int32_t>());
        m_Stream.GetReadDataPointer(length, kRecordAlignment);
        m_Stream.ReadReleaseData();
        m_PendingRecords.fetch_sub(1, std::memory_order_seq_cst);
    }
}
