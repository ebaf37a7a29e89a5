#pragma once

#include "Runtime/PreloadManager/AsyncOperation.h"

class DerudWebRequest;

// What Send returns to script code: done when the request is, its progress the download
// handler's. Holds one count on the request; the request holds one on it until its run has
// resumed the waiter (an operation of a request that is never sent lives as long as it).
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
