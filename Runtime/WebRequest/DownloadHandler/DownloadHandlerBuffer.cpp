#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"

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
    m_Data.reserve(length);
}

float DownloadHandlerBuffer::GetProgress()
{
    if (IsDone())
        return 1.0f;
    if (m_Data.capacity() == 0)
        return 0.5f;
    return static_cast<float>(m_Data.size()) / static_cast<float>(m_Data.capacity());
}
