/*
 * Changes the inherited body buffer under the owner's partial-data lock and notifies the owner
 * once the lock is released.
 */
#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWWDownloadBuffer.h"

#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWW.h"

uint32_t iPhoneWWWDownloadBuffer::OnReceiveData(const uint8_t* bytes, uint32_t length)
{
    uint32_t accepted = 0;
    {
        m_Owner.LockPartialData();
        accepted = DownloadHandlerBuffer::OnReceiveData(bytes, length);
        m_Owner.UnlockPartialData();
    }
    m_Owner.OnDataReceived();
    return accepted;
}

void iPhoneWWWDownloadBuffer::OnReceiveContentLength(uint32_t length)
{
    // A zero or repeated length stops here, so the base handler hears only of a changed one.
    if (length == 0 || length == m_ExpectedSize.load())
        return;
    m_ExpectedSize.store(length);
    m_Owner.LockPartialData();
    DownloadHandlerBuffer::OnReceiveContentLength(length);
    m_Owner.UnlockPartialData();
}

void iPhoneWWWDownloadBuffer::OnCompleteContent()
{
    // The owner finishes its own work before the base handler completes.
    m_Owner.OnDownloadComplete();
    DownloadHandlerBuffer::OnCompleteContent();
}
