#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/WebRequest/Helpers/WebRequestRefCounted.h"

// Where a web request reads its body from. Counted: its script wrapper and each request holding
// it own one count. Reset, TransmitBytes and GetNumBytesLeft run on the request's worker;
// OnSentData on the shell's connection thread; GetProgress on the main thread.
class UploadHandler : public WebRequestRefCounted
{
public:
    // TransmitBytes' answer when the body cannot be sent: the transport ends the attempt with
    // "Request aborted".
    static constexpr uint32_t SIGNAL_ABORT = 0xFFFFFFFFu;

    virtual void Reset() = 0;
    // Copies up to elementSize * count bytes of the body into destination; the count copied,
    // 0 at the end of the body, or SIGNAL_ABORT.
    virtual uint32_t TransmitBytes(void* destination, size_t elementSize, size_t count) = 0;
    virtual uint32_t GetNumBytesLeft() const = 0;
    virtual const uint8_t* GetBytes() const = 0;
    virtual uint32_t GetBytesSent() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnSentData(uint32_t byteCount) { (void)byteCount; }

    // The value of the request's "Content-Type" header; empty for none.
    const std::string& GetContentType() const { return m_ContentType; }
    void SetContentType(const std::string& contentType) { m_ContentType = contentType; }

private:
    std::string m_ContentType;
};
