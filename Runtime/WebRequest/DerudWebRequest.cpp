/*
 * Carries one web request from setup to completion on a job thread. Setters work only while the
 * request is modifiable; Begin marks it sent and queues Run, which prepares the handlers and then
 * sends, following redirects, until a response is complete or a code ends the loop. Finalize
 * publishes the final state, informs the download handler and then wakes the waiting coroutine.
 * Handlers, queued job and attached operation are kept alive by reference counts.
 */
#include "Runtime/WebRequest/DerudWebRequest.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/WebRequest/DerudWebRequestAsyncOperation.h"
#include "Runtime/WebRequest/DerudWebRequestManager.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"
#include "Runtime/WebRequest/Helpers/URLLoadingErrors.h"
#include "Runtime/WebRequest/RedirectPolicy.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandler.h"

namespace
{
template<class Handler>
WebRequestErrorCode ReplaceHandler(Handler*& slot, Handler* handler)
{
    // The new handler is retained before the old one is released. Setting the same handler again
    // while the slot holds its last count would otherwise destroy it in between.
    if (handler != nullptr)
        handler->Retain();
    if (slot != nullptr)
        slot->Release();
    slot = handler;
    return kWebErrorOK;
}

// How long Finalize sleeps between looks at a handler's undelivered data.
constexpr double kPendingDataPollSeconds = 0.01;
}

DerudWebRequest::DerudWebRequest()
{
    DerudWebRequestManager::Register(this);
}

DerudWebRequest::~DerudWebRequest()
{
    // No operation is attached here: an attached one holds a count on this request.
    ReplaceHandler<UploadHandler>(m_UploadHandler, nullptr);
    ReplaceHandler<DownloadHandler>(m_DownloadHandler, nullptr);
    DerudWebRequestManager::Unregister(this);
}

void DerudWebRequest::Retain()
{
    m_RefCount.fetch_add(1);
}

void DerudWebRequest::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means that this call dropped the
    // last one.
    if (m_RefCount.fetch_sub(1) != 1)
        return;
    m_Transport.Abort();
    DERUD_DELETE(this, kMemWebRequest);
}

// The state changes before the job is queued, so no setter can alter the request once a worker may
// be reading it. The count taken here belongs to the job, which lets the caller release its own
// right after Begin.
WebRequestErrorCode DerudWebRequest::Begin()
{
    if (!IsModifiable())
        return kWebErrorAlreadySent;
    m_State.store(kStateSent, std::memory_order_release);
    Retain();
    DerudWebRequestManager::ScheduleJob(&Job_Execute, this);
    return kWebErrorOK;
}

void DerudWebRequest::Job_Execute(void* data)
{
    auto* request = static_cast<DerudWebRequest*>(data);
    request->Run();
    // This may be the last count, so nothing may touch the request afterwards.
    request->Release();
}

WebRequestErrorCode DerudWebRequest::SetUploadHandler(UploadHandler* handler)
{
    return IsModifiable() ? ReplaceHandler(m_UploadHandler, handler) : kWebErrorCannotModifyRequest;
}

WebRequestErrorCode DerudWebRequest::SetDownloadHandler(DownloadHandler* handler)
{
    return IsModifiable() ? ReplaceHandler(m_DownloadHandler, handler) : kWebErrorCannotModifyRequest;
}

WebRequestErrorCode DerudWebRequest::SetRequestHeader(const char* name, const char* value)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    // Null becomes an empty string, and the header rules decide whether that is acceptable.
    return m_RequestHeaders.Set(name != nullptr ? name : "", value != nullptr ? value : "");
}

WebRequestErrorCode DerudWebRequest::SetUrl(const std::string& url)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_Url = url;
    return kWebErrorOK;
}

WebRequestErrorCode DerudWebRequest::SetMethod(DerudWebRequestMethod method)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    // The range check catches numbers cast to the enum.
    if (method < kDerudWebRequestMethodGet || method > kDerudWebRequestMethodCustom)
        return kWebErrorInvalidMethod;
    m_Method = method;
    // A name set before must not outlive the method it named.
    m_CustomMethod.clear();
    return kWebErrorOK;
}

WebRequestErrorCode DerudWebRequest::SetCustomMethod(const std::string& method)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    // The name goes into the request line as it is: anything but a token would rewrite it.
    if (!HttpHelper::IsMethodNameValid(method))
        return kWebErrorInvalidMethod;
    m_Method = kDerudWebRequestMethodCustom;
    m_CustomMethod = method;
    return kWebErrorOK;
}

WebRequestErrorCode DerudWebRequest::SetRedirectLimit(uint32_t limit)
{
    return IsModifiable() ? m_Redirects.SetRedirectLimit(limit) : kWebErrorCannotModifyRequest;
}

WebRequestErrorCode DerudWebRequest::SetChunkedTransfer(bool chunked)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_ChunkedTransfer = chunked;
    return kWebErrorOK;
}

WebRequestErrorCode DerudWebRequest::SetUseHttpContinue(bool use)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_UseHttpContinue = use;
    return kWebErrorOK;
}

// Only the newest response is consulted: after a redirect the headers of earlier hops are no
// longer visible here. The pointer leads into that response's own storage.
const std::string* DerudWebRequest::GetResponseHeader(const char* name) const
{
    if (m_Responses.empty() || name == nullptr)
        return nullptr;
    return m_Responses.back().GetHeaders().Get(name);
}

// 0 stands for no response yet and also for a connection that failed before any HTTP status
// arrived.
int32_t DerudWebRequest::GetResponseCode() const
{
    return m_Responses.empty() ? 0 : m_Responses.back().GetStatus().GetStatusCode();
}

// Each turn sends one request. After a followed redirect PostRequest returns kWebErrorOK with
// m_Url changed; the newest response is not complete, so the loop sends again. Each code is stored
// before the loop can end, because Finalize decides between success and failure from the stored
// one.
void DerudWebRequest::Run()
{
    WebRequestErrorCode code = Prepare();
    for (;;)
    {
        SetResultCode(code);
        if (code != kWebErrorOK)
            break;
        if (!m_Responses.empty() && m_Responses.back().GetStatus().IsComplete())
            break;
        code = DoRequest();
        SetResultCode(code);
        // A cached success passes here and still goes through PostRequest, whereas at the top of
        // the loop any code but kWebErrorOK ends the run.
        if (code > kWebErrorOKCached)
            break;
        code = PostRequest();
    }
    Finalize();
}

WebRequestErrorCode DerudWebRequest::Prepare()
{
    if (m_UploadHandler != nullptr)
    {
        m_UploadHandler->Reset();
        // A Content-Type set by the caller wins over the handler's own.
        if (m_RequestHeaders.Get("Content-Type") == nullptr)
        {
            const std::string& type = m_UploadHandler->GetContentType();
            // A type the header rules refuse is not sent (and not reported).
            m_RequestHeaders.Set("Content-Type", type.empty() ? "application/octet-stream" : type);
        }
    }
    m_RequestHeaders.SetUnvalidated(kVersionHeader, kVersion);
    if (m_DownloadHandler != nullptr)
    {
        const WebRequestErrorCode code = m_DownloadHandler->Prepare();
        SetResultCode(code);
        if (code != kWebErrorOK)
            return code;
    }
    return m_Transport.Prepare();
}

WebRequestErrorCode DerudWebRequest::DoRequest()
{
    // A redirect may send the body again, so the upload handler starts from the beginning for
    // every attempt.
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Reset();
    // One record per attempt. Adding another can move the records, so the pointer passed below is
    // good only until the next turn.
    m_Responses.emplace_back();
    return m_Transport.DoRequest(m_Url, m_CompletionMode, m_Method, m_CustomMethod, m_ChunkedTransfer, m_UseHttpContinue,
                                 &m_RequestHeaders, m_UploadHandler, m_DownloadHandler, &m_Responses.back());
}

WebRequestErrorCode DerudWebRequest::PostRequest()
{
    // Asked first, so that an abort is reported as such and not as whatever status the transport
    // was left with.
    if (m_Transport.IsAborted())
        return kWebErrorAborted;
    ResponseHelper& response = m_Responses.back();
    const int32_t status = m_Transport.GetStatus();
    response.GetStatus().SetStatusCode(status);
    // A connection that failed before any answer leaves the URL-loading error number: the run
    // fails with its code, and the record says no HTTP status arrived.
    if (status < 0)
    {
        response.GetStatus().SetStatusCode(0);
        return WebRequestErrorFromURLError(status);
    }
    if (response.GetStatus().IsRedirect())
    {
        // The hop is counted before Location is read, so with the limit used up the limit error
        // wins over a missing header.
        const WebRequestErrorCode limit = m_Redirects.OnRedirect(status);
        if (limit > kWebErrorOKCached)
            return limit;
        const std::string* location = response.GetHeaders().Get("Location");
        if (location == nullptr)
            return kWebErrorInvalidRedirect;
        // A copy, because m_Url also receives the new address and must not change while the old
        // one is being read.
        const std::string from = m_Url;
        const WebRequestErrorCode followed = FollowRedirect(from, *location, m_Url, m_RequestHeaders);
        if (followed != kWebErrorOK)
            return followed;
    }
    return m_Transport.PostRequest();
}

void DerudWebRequest::Finalize()
{
    const bool success = IsWebRequestSuccess(GetResultCode());
    if (success)
        m_Transport.Finalize();
    // Runs after failures too, and before the state is published, so whoever sees the request
    // finished finds the transport already cleaned up.
    m_Transport.Cleanup();
    // Published before the handler's completion: a script handler's records still reach its
    // script after script code has seen the request done.
    m_State.store(success ? kStateDone : kStateFailed, std::memory_order_release);
    if (m_DownloadHandler != nullptr)
    {
        // A stopped script handler drops what it holds, so this ends.
        while (m_DownloadHandler->HasPendingData())
            Thread::Sleep(kPendingDataPollSeconds);
        if (success)
            m_DownloadHandler->OnCompleteContent();
        else
            m_DownloadHandler->OnAbort();
    }
    // The exchange empties the slot in one step, so an operation taken here cannot also be
    // released by an attach on another thread.
    if (DerudWebRequestAsyncOperation* operation = m_AsyncOperation.exchange(nullptr))
    {
        // The waiting coroutine resumes on the main thread once state and handler are final.
        JobFence fence;
        ScheduleJobInternal(fence, &DerudWebRequestAsyncOperation::Job_InvokeCoroutine, operation, kJobPriorityMainThread);
        // Holds this thread until the main thread has run the job. The operation is passed as a
        // bare pointer, so its count may only be dropped afterwards; the main thread must not be
        // waiting for this request meanwhile.
        CompleteFenceInternal(fence);
        operation->Release();
    }
}

void DerudWebRequest::AttachAsyncOperation(DerudWebRequestAsyncOperation* operation)
{
    // Retained before it is stored: once in the slot, Finalize on another thread may take and
    // release it at once.
    operation->Retain();
    if (DerudWebRequestAsyncOperation* previous = m_AsyncOperation.exchange(operation))
        previous->Release();
}

void DerudWebRequest::DetachAsyncOperation(DerudWebRequestAsyncOperation* operation)
{
    // Clears the slot only if it still holds this operation, leaving a newer one in place. A
    // failed exchange overwrites its first argument, hence the separate variable.
    DerudWebRequestAsyncOperation* expected = operation;
    m_AsyncOperation.compare_exchange_strong(expected, nullptr);
}
