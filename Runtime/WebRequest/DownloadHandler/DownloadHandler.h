#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/WebRequest/Helpers/WebRequestErrorCode.h"
#include "Runtime/WebRequest/Helpers/WebRequestRefCounted.h"

// Where a web request writes what it receives. Counted: its script wrapper and each request
// holding it own one count.
//
// Threads: OnReceiveData and OnReceiveContentLength run on the shell's connection thread;
// Prepare, OnCompleteContent, OnAbort and HasPendingData on the request's worker; GetProgress,
// GetBytes and GetLength on the main thread.
class DownloadHandler : public WebRequestRefCounted
{
public:
    // The count of bytes accepted (the rest of a chunk is dropped).
    virtual uint32_t OnReceiveData(const uint8_t* bytes, uint32_t length) = 0;
    virtual void OnReceiveContentLength(uint32_t length) = 0;
    // After a successful exchange only; a failed one gets OnAbort instead.
    virtual void OnCompleteContent() = 0;
    virtual const uint8_t* GetBytes() const = 0;
    virtual uint32_t GetMemorySize() const = 0;
    virtual uint32_t GetLength() const = 0;
    virtual float GetProgress() = 0;
    // Before the transfer: kWebErrorOKCached when the content is there without one.
    virtual WebRequestErrorCode Prepare() { return kWebErrorOK; }
    virtual void OnAbort() {}
    // True while received data still waits to be delivered; the request finishes only after.
    virtual bool HasPendingData() const { return false; }

    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    // The request's `downloadedBytes`.
    uint32_t GetReceivedBytes() const { return m_ReceivedBytes.load(std::memory_order_relaxed); }

protected:
    void SetDone() { m_Done.store(true, std::memory_order_release); }
    void AddReceivedBytes(uint32_t count) { m_ReceivedBytes.fetch_add(count, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_Done{false};
    std::atomic<uint32_t> m_ReceivedBytes{0};
};
