#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/WebRequest/Transports/TransportiPhone.h"
#include "Runtime/WebRequest/Helpers/DerudWebRequestMethod.h"
#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/RedirectHelper.h"
#include "Runtime/WebRequest/Helpers/ResponseHelper.h"
#include "Runtime/WebRequest/Helpers/WebRequestErrorCode.h"

class DerudWebRequestAsyncOperation;
class DownloadHandler;
class UploadHandler;

// One HTTP exchange that script code configures, starts once and then polls or awaits. The
// exchange runs on a worker of the manager's queue: it prepares headers and handlers, performs
// one attempt at a time through the transport and follows redirects itself, then hands the result
// to the download handler.
//
// States: 1 created (settings may change), 2 sent, 3 done (code 0 or 1), 4 done with an error.
// A connection that fails without a response ends in state 4 with the code of its error number;
// HTTP error statuses are answers, not failures (state 3, code 0).
//
// Counted: made with one count for the script wrapper; Begin adds one for the job, an async
// operation holds one while it exists. The last Release aborts the transport and destroys the
// request, on whichever thread it happens.
//
// Threads: settings, Begin and reads on the main thread; Run on the worker. Settings are written
// only in state 1, before a worker exists; state and result code are published with release
// stores (the code first) and read with acquire loads.
class DerudWebRequest
{
public:
    enum State : int32_t
    {
        kStateCreated = 1,
        kStateSent = 2,
        kStateDone = 3,
        kStateFailed = 4,
    };

    // The engine version every request announces in "X-Derud-Version".
    static constexpr const char* kVersionHeader = "X-Derud-Version";
    static constexpr const char* kVersion = "5.3.4v1";

    // Registers with the manager; use DerudWebRequestManager::CreateDerudWebRequest.
    DerudWebRequest();

    void Retain();
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(); }

    // 35 unless in state 1.
    WebRequestErrorCode Begin();
    // 31 (nothing changes) unless in state 1.
    WebRequestErrorCode SetUploadHandler(UploadHandler* handler);
    WebRequestErrorCode SetDownloadHandler(DownloadHandler* handler);
    WebRequestErrorCode SetRequestHeader(const char* name, const char* value);
    WebRequestErrorCode SetUrl(const std::string& url);
    WebRequestErrorCode SetMethod(DerudWebRequestMethod method);
    WebRequestErrorCode SetCustomMethod(const std::string& method);
    WebRequestErrorCode SetRedirectLimit(uint32_t limit);
    WebRequestErrorCode SetChunkedTransfer(bool chunked);
    WebRequestErrorCode SetUseHttpContinue(bool use);

    const std::string* GetRequestHeader(const char* name) const { return m_RequestHeaders.Get(name); }
    // Null without a response yet, else the lookup in the last response.
    const std::string* GetResponseHeader(const char* name) const;
    void AddResponse(const ResponseHelper& response) { m_Responses.push_back(response); }
    const std::vector<ResponseHelper>& GetResponses() const { return m_Responses; }
    // The last response's status; 0 without one.
    int32_t GetResponseCode() const;

    UploadHandler* GetUploadHandler() const { return m_UploadHandler; }
    DownloadHandler* GetDownloadHandler() const { return m_DownloadHandler; }
    const std::string& GetUrl() const { return m_Url; }
    DerudWebRequestMethod GetMethod() const { return m_Method; }
    const std::string& GetCustomMethod() const { return m_CustomMethod; }
    uint32_t GetRedirectLimit() const { return m_Redirects.GetRedirectLimit(); }
    bool GetChunkedTransfer() const { return m_ChunkedTransfer; }
    bool GetUseHttpContinue() const { return m_UseHttpContinue; }
    State GetState() const { return m_State.load(std::memory_order_acquire); }
    bool IsDone() const { return GetState() == kStateDone || GetState() == kStateFailed; }
    WebRequestErrorCode GetResultCode() const { return m_ResultCode.load(std::memory_order_acquire); }
    // The fixed text of a failure, null for a success.
    const char* GetError() const { return GetWebRequestErrorString(GetResultCode()); }
    TransportiPhone& GetTransport() { return m_Transport; }
    // The script binding's Abort: only a running connection is stopped (state 4, code 17).
    void Abort() { m_Transport.Abort(); }
    // The engine's shutdown: also a request still waiting on the queue, or between two
    // attempts, ends with code 17 without opening a connection.
    void AbortForShutdown() { m_Transport.AbortForShutdown(); }

    // The operation Send returns. The request holds a count on it from here until Finalize has
    // resumed its waiter, so the main thread dropping the operation once it sees the request done
    // never frees it under the worker.
    void AttachAsyncOperation(DerudWebRequestAsyncOperation* operation);
    // The operation's destructor: forgets it when it is still the attached one.
    void DetachAsyncOperation(DerudWebRequestAsyncOperation* operation);
    DerudWebRequestAsyncOperation* GetAsyncOperation() const { return m_AsyncOperation.load(); }

    // The worker's whole exchange (public for the job and the tests).
    void Run();

    // Public only for the allocator's delete: owners release, they never delete.
    ~DerudWebRequest();

private:
    DerudWebRequest(const DerudWebRequest&) = delete;
    DerudWebRequest& operator=(const DerudWebRequest&) = delete;

    bool IsModifiable() const { return GetState() == kStateCreated; }
    WebRequestErrorCode Prepare();
    WebRequestErrorCode DoRequest();
    WebRequestErrorCode PostRequest();
    void Finalize();
    void SetResultCode(WebRequestErrorCode code) { m_ResultCode.store(code, std::memory_order_release); }
    static void Job_Execute(void* request);

    std::atomic<int32_t> m_RefCount{1};
    TransportiPhone m_Transport;
    RedirectHelper m_Redirects;
    HeaderHelper m_RequestHeaders;
    std::vector<ResponseHelper> m_Responses;
    DownloadHandler* m_DownloadHandler = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    std::string m_Url;
    DerudWebRequestMethod m_Method = kDerudWebRequestMethodGet;
    std::string m_CustomMethod;
    std::atomic<WebRequestErrorCode> m_ResultCode{kWebErrorOK};
    std::atomic<State> m_State{kStateCreated};
    std::atomic<DerudWebRequestAsyncOperation*> m_AsyncOperation{nullptr};
    // Handed to the transport; a web request never changes it.
    uint32_t m_CompletionMode = 0;
    bool m_ChunkedTransfer = true;
    bool m_UseHttpContinue = true;
};
