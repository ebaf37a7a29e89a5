#pragma once

#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"

class iPhoneWWW;

// The WWW's body: the raw upload handler that reports the bytes sent to its owner.
class iPhoneWWWUploadHandler : public UploadHandlerRaw
{
public:
    iPhoneWWWUploadHandler(iPhoneWWW& owner, const uint8_t* bytes, uint32_t length)
        : UploadHandlerRaw(bytes, length), m_Owner(owner)
    {
    }
    void OnSentData(uint32_t byteCount) override;

private:
    iPhoneWWW& m_Owner;
};
