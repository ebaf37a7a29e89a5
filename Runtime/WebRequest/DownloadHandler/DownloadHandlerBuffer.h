#pragma once

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"

// Keeps every byte received. No lock: the bytes are appended on the connection thread and read
// by script code once the request is done.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    DownloadHandlerBuffer();

    uint32_t OnReceiveData(const uint8_t* bytes, uint32_t length) override;
    // Reserves the announced length once, so a download of known size never reallocates.
    void OnReceiveContentLength(uint32_t length) override;
    void OnCompleteContent() override { SetDone(); }
    const uint8_t* GetBytes() const override { return m_Data.data(); }
    uint32_t GetMemorySize() const override { return static_cast<uint32_t>(m_Data.capacity()); }
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_Data.size()); }
    // 1 when done; 0.5 before any room is reserved; else the share of the reserved room filled
    // (the fraction received when the length was announced).
    float GetProgress() override;

    ~DownloadHandlerBuffer() override = default;

private:
    dynamic_array<uint8_t> m_Data;
};
