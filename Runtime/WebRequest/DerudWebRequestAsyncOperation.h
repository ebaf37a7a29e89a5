#pragma once

#include "Runtime/PreloadManager/AsyncOperation.h"

class DerudWebRequest;

// What Send returns to script code: done when the request is, its progress the download
// handler's. Holds one count on the request and is its back pointer while it lives.
class DerudWebRequestAsyncOperation : public AsyncOperation
{
public:
    explicit DerudWebRequestAsyncOperation(DerudWebRequest* request);

    bool IsDone() const override;
    float GetProgress() const override;
    DerudWebRequest* GetRequest() const { return m_Request; }

    // The request's worker schedules this on the main thread when the request is final.
    static void Job_InvokeCoroutine(void* operation);

protected:
    ~DerudWebRequestAsyncOperation() override;

private:
    DerudWebRequest* m_Request;
};
