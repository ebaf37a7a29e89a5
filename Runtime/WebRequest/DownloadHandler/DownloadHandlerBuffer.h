#pragma once

#include <atomic>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"

// Keeps every byte received. No lock: the bytes are appended on the connection thread and read
// by script code once the request is done.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    DownloadHandlerBuffer();

    uint32_t OnReceiveData(const uint8_t* bytes, uint32_t length) override;
    // The most room an announced length reserves ahead of the bytes.
    static constexpr uint32_t kMaxReservedBytes = 1u << 20;

    // Reserves the announced length (up to kMaxReservedBytes) once, so a download of known
    // size up to that bound never reallocates.
    void OnReceiveContentLength(uint32_t length) override;
    void OnCompleteContent() override { SetDone(); }
    const uint8_t* GetBytes() const override { return m_Data.data(); }
    uint32_t GetMemorySize() const override { return static_cast<uint32_t>(m_Data.capacity()); }
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_Data.size()); }
    // 1 when done; the fraction of the announced length received (at most 1); without one, 0.5
    // before any room is taken, else the share of the room filled.
    float GetProgress() override;

    ~DownloadHandlerBuffer() override = default;

private:
    dynamic_array<uint8_t> m_Data;
    std::atomic<uint32_t> m_ExpectedLength{0};
};
