#include "Runtime/WebRequest/DerudWebRequestAsyncOperation.h"

#include "Runtime/WebRequest/DerudWebRequest.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"

DerudWebRequestAsyncOperation::DerudWebRequestAsyncOperation(DerudWebRequest* request) : m_Request(request)
{
    m_Request->Retain();
    m_Request->AttachAsyncOperation(this);
}

DerudWebRequestAsyncOperation::~DerudWebRequestAsyncOperation()
{
    m_Request->DetachAsyncOperation(this);
    m_Request->Release();
}

bool DerudWebRequestAsyncOperation::IsDone() const
{
    return m_Request->IsDone();
}

float DerudWebRequestAsyncOperation::GetProgress() const
{
    if (DownloadHandler* handler = m_Request->GetDownloadHandler())
        return handler->GetProgress();
    return m_Request->IsDone() ? 1.0f : 0.0f;
}

void DerudWebRequestAsyncOperation::Job_InvokeCoroutine(void* operation)
{
    static_cast<DerudWebRequestAsyncOperation*>(operation)->InvokeCoroutine();
}
