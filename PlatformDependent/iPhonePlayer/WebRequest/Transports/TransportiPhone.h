#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "PlatformDependent/iPhonePlayer/WWWConnectionReports.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/Helpers/DerudWebRequestMethod.h"
#include "Runtime/WebRequest/Helpers/ResponseHelper.h"
#include "Runtime/WebRequest/Helpers/WebRequestErrorCode.h"

class DownloadHandler;
class HeaderHelper;
class UploadHandler;

// One HTTP attempt over the shell's connection: names the method, hands over the url and the
// request headers, collects the whole body from the upload handler, and turns the shell's reports
// into the current response record and calls on the download handler. A web request waits for
// each attempt and follows redirects itself; a WWW download starts without waiting and lets the
// transport complete its handler when loading finishes.
//
// Threads: DoRequest, PostRequest, Finalize and Cleanup on the request's worker; Abort on the main
// thread (or whichever releases the request last); the reports on the connection's thread, while
// the worker waits for that connection. The handlers and the response are not owned.
class TransportiPhone : public WWWConnectionTransport
{
public:
    // The completion mode of a WWW download: the transport completes its download handler itself.
    static constexpr uint32_t kCompleteOnFinish = 0xFFFFFFFFu;

    TransportiPhone() = default;
    ~TransportiPhone() override;
    TransportiPhone(const TransportiPhone&) = delete;
    TransportiPhone& operator=(const TransportiPhone&) = delete;

    // 17 once aborted, else 0.
    WebRequestErrorCode Prepare() const;
    WebRequestErrorCode DoRequest(const std::string& url, uint32_t completionMode, DerudWebRequestMethod method,
                                  const std::string& customMethod, bool chunkedTransfer, bool useHttpContinue,
                                  const HeaderHelper* headers, UploadHandler* uploadHandler,
                                  DownloadHandler* downloadHandler, ResponseHelper* response, bool wait = true);
    // The same with headers whose names are exact: names that differ in letter case only are
    // each sent (a WWW download's caller may send one beside the engine's).
    WebRequestErrorCode DoRequestWithExactHeaders(const std::string& url, uint32_t completionMode,
                                                  DerudWebRequestMethod method, const std::string& customMethod,
                                                  const std::map<std::string, std::string>* headers,
                                                  UploadHandler* uploadHandler, DownloadHandler* downloadHandler,
                                                  ResponseHelper* response, bool wait);
    // Waits until the attempt's connection has ended; 0.
    WebRequestErrorCode PostRequest();
    void BlockUntilDone();
    bool IsDone() const;
    // The status the shell left in the current response, -1 without one.
    int32_t GetStatus() const;
    // The connection's error text, "" for none. A copy: the connection's thread may write it
    // at any time, the download still running.
    std::string GetSystemError() const;
    bool IsAborted() const { return m_Aborted.load(); }
    // Cancels a running connection and refuses every later attempt and byte. False (and nothing
    // changes) when no connection exists yet.
    bool Abort();
    // The same whether or not a connection exists yet: an attempt that has not opened its
    // connection never sends it. For the engine's shutdown, where nothing may wait for a peer.
    void AbortForShutdown();
    // Stops the connection if it still runs; harmless after its end.
    void Finalize();
    // Releases the connection (waiting for its thread).
    void Cleanup();

    static const char* MethodName(DerudWebRequestMethod method, const std::string& customMethod);

    // WWWConnectionTransport, on the connection's thread.
    void ReceivedResponse(int status, uint32_t length, const char* header) override;
    void ReceivedData(const void* bytes, uint32_t count, uint32_t estimatedLength) override;
    void FinishedLoadingData() override;
    void StatusError(int code, const char* message) override;
    void SentData(uint32_t totalWritten, uint32_t totalExpected) override;

private:
    UploadHandler* m_UploadHandler = nullptr;
    DownloadHandler* m_DownloadHandler = nullptr;
    ResponseHelper* m_Response = nullptr;
    mutable Mutex m_SystemErrorMutex;
    std::string m_SystemError;
    // Changed on the worker, read by Abort on another thread: held while the connection is
    // cancelled, so Cleanup never destroys it under a cancel.
    Mutex m_ConnectionMutex;
    void* m_Connection = nullptr;
    // Written on the main thread, read on the worker and the connection's thread.
    std::atomic<bool> m_Aborted{false};
    // The current connection was handed its body (worker only).
    bool m_Sent = false;
    bool m_CompleteOnFinish = false;
};
