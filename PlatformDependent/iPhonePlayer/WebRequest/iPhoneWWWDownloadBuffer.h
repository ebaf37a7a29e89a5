#pragma once

#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"

class iPhoneWWW;

// The WWW's body: the buffer handler that tells its owner of every piece and of the end. Appends
// under the owner's partial-data lock (connection thread).
class iPhoneWWWDownloadBuffer : public DownloadHandlerBuffer
{
public:
    explicit iPhoneWWWDownloadBuffer(iPhoneWWW& owner) : m_Owner(owner) {}

    uint32_t OnReceiveData(const uint8_t* bytes, uint32_t length) override;
    // 0 keeps the length known so far.
    void OnReceiveContentLength(uint32_t length) override;
    void OnCompleteContent() override;
    uint32_t GetExpectedSize() const { return m_ExpectedSize.load(); }

private:
    iPhoneWWW& m_Owner;
    std::atomic<uint32_t> m_ExpectedSize{0};
};
