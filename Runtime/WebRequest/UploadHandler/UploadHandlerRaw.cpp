#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
// Transports may hand the body to vector copies.
constexpr size_t kBodyAlignment = 16;
}

UploadHandlerRaw::UploadHandlerRaw(const uint8_t* bytes, uint32_t length)
{
    if (bytes == nullptr || length == 0)
        return;
    m_Data = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemWebRequest, length, kBodyAlignment));
    std::memcpy(m_Data, bytes, length);
    m_Length = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    if (m_Data != nullptr)
        DERUD_FREE(kMemWebRequest, m_Data);
}

uint32_t UploadHandlerRaw::TransmitBytes(void* destination, size_t elementSize, size_t count)
{
    if (m_Data == nullptr || m_Length == 0)
        return SIGNAL_ABORT;
    if (m_BytesSent >= m_Length)
        return 0;
    // A product beyond size_t asks for everything that is left.
    size_t wanted = count != 0 && elementSize > SIZE_MAX / count ? SIZE_MAX : elementSize * count;
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(wanted, m_Length - m_BytesSent));
    std::memcpy(destination, m_Data + m_BytesSent, n);
    m_BytesSent += n;
    return n;
}

uint32_t UploadHandlerRaw::GetNumBytesLeft() const
{
    return m_BytesSent >= m_Length ? 0 : m_Length - m_BytesSent;
}

float UploadHandlerRaw::GetProgress() const
{
    if (m_Length == 0)
        return 1.0f;
    return static_cast<float>(m_BytesSent) / static_cast<float>(m_Length);
}
