#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScriptReceiver.h"

// Passes what arrives to script code on the main thread. The connection thread writes records
// (a signed 32-bit byte count, the bytes, padding to 4) into a 64 KiB ring, waiting when it is
// full, so memory stays bounded and a slow script slows the transfer down; the main thread
// delivers them once per frame (InvokeScript).
//
// Once stopped (the script returned false or threw, or it was unbound) the handler stays
// stopped: later data is discarded, the records left are dropped and HasPendingData is false, so
// the request finishes instead of waiting for records nobody will read.
class DownloadHandlerScript : public DownloadHandler
{
public:
    static constexpr size_t kStreamSize = 0x10000;
    // The most bytes one record carries: a chunk above it is written as several records, so
    // every record fits the ring with room to spare whatever the transport's chunk size.
    static constexpr uint32_t kMaxRecordBytes = 0x4000;

    DownloadHandlerScript();

    // Main thread. The receiver stays the caller's and must outlive the binding. Null logs the
    // warning and unbinds.
    void Bind(DownloadHandlerScriptReceiver* receiver);
    // Main thread: stops the handler and forgets the receiver.
    void Unbind();
    // Main thread: stops the handler for good (its records dropped, later data discarded); the
    // receiver is kept but hears nothing more.
    void Stop();

    uint32_t OnReceiveData(const uint8_t* bytes, uint32_t length) override;
    void OnReceiveContentLength(uint32_t length) override;
    void OnCompleteContent() override;
    const uint8_t* GetBytes() const override { return nullptr; }
    uint32_t GetMemorySize() const override { return 0; }
    uint32_t GetLength() const override { return 0; }
    // The script's value clamped to [0, 1]; 0 for NaN, for anything not above 0 and for none.
    float GetProgress() override;
    bool HasPendingData() const override;

    // Main thread, once per frame: at most one length announcement, every record written so
    // far, then the completion once everything is consumed. True when the handler is finished.
    bool InvokeScript();

    bool IsStopped() const { return m_Aborted.load() != 0; }

    ~DownloadHandlerScript() override = default;

private:
    void WriteRecord(const uint8_t* bytes, uint32_t length);
    // The receiver's answer to the record's last piece; kContinue when all was taken.
    DownloadHandlerScriptReceiver::Answer DeliverRecord();
    // Stops for any answer but kContinue; true when stopped.
    bool StopUnlessContinuing(DownloadHandlerScriptReceiver::Answer answer);
    void DropRecords();

    DownloadHandlerScriptReceiver* m_Receiver = nullptr;
    ThreadedStreamBuffer m_Stream;
    // Records submitted and not yet released by the main thread: the stream's own read position
    // belongs to the main thread, while HasPendingData is asked on the request's worker.
    std::atomic<int32_t> m_PendingRecords{0};
    std::atomic<int32_t> m_ContentLength{0};
    std::atomic<int32_t> m_Complete{0};
    std::atomic<int32_t> m_Aborted{0};
};
