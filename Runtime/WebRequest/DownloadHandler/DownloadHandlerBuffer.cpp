/*
 * Appends the received bytes to one growing array and works out progress from the announced length
 * or, without one, from how full the array's room is.
 */
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"

#include <algorithm>

DownloadHandlerBuffer::DownloadHandlerBuffer() : m_Data(kMemWebRequest)
{
}

uint32_t DownloadHandlerBuffer::OnReceiveData(const uint8_t* bytes, uint32_t length)
{
    m_Data.insert(m_Data.end(), bytes, bytes + length);
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerBuffer::OnReceiveContentLength(uint32_t length)
{
    m_ExpectedLength.store(length, std::memory_order_relaxed);
    // The length is the server's word: room beyond the bound is taken only as bytes arrive.
    m_Data.reserve(std::min(length, kMaxReservedBytes));
}

float DownloadHandlerBuffer::GetProgress()
{
    if (IsDone())
        return 1.0f;
    // Zero stands for no announced length, so it never divides below. With 100 announced and 50
    // held the result is 0.5.
    const uint32_t expected = m_ExpectedLength.load(std::memory_order_relaxed);
    const size_t size = m_Data.size();
    if (expected != 0)
        return std::min(1.0f, static_cast<float>(size) / static_cast<float>(expected));
    if (m_Data.capacity() == 0)
        return 0.5f;
    return static_cast<float>(size) / static_cast<float>(m_Data.capacity());
}
