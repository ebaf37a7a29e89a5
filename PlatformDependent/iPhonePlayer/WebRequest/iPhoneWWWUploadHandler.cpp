/*
 * Passes the raw upload handler's sent-byte reports to the owning request.
 */
#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWWUploadHandler.h"

#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWW.h"

void iPhoneWWWUploadHandler::OnSentData(uint32_t byteCount)
{
    m_Owner.OnBodySent(byteCount);
}
