#pragma once

#include "Runtime/WebRequest/UploadHandler/UploadHandler.h"

// A body held in memory: a private copy of the bytes it was made from.
class UploadHandlerRaw : public UploadHandler
{
public:
    UploadHandlerRaw() = default;
    // Copies length bytes; null bytes or a length of 0 make an empty handler.
    UploadHandlerRaw(const uint8_t* bytes, uint32_t length);

    void Reset() override { m_BytesSent = 0; }
    // Without a body SIGNAL_ABORT (an empty body is sent as none: the transport does not ask).
    uint32_t TransmitBytes(void* destination, size_t elementSize, size_t count) override;
    uint32_t GetNumBytesLeft() const override;
    const uint8_t* GetBytes() const override { return m_Data; }
    uint32_t GetBytesSent() const override { return m_BytesSent; }
    // 1 for an empty body, else the fraction sent.
    float GetProgress() const override;

    uint32_t GetLength() const { return m_Length; }

    ~UploadHandlerRaw() override;

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Length = 0;
    uint32_t m_BytesSent = 0;
};
