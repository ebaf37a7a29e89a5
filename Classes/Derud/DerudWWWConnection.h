#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Classes/Derud/PlatformGlue.h"
#include "Host/URLLoading/URLConnection.h"

// The shell's HTTP transport: one connection object per web request of the engine, running a
// Host URL connection on a worker of the global queue and reporting the response, body bytes,
// upload progress, errors and completion to the engine's transport (the opaque `udata`) through
// the five DerudReportWWW* functions. A caller may block until the connection is done; a blocking
// send reports a redirect response (with its absolute "Location") instead of following it.
//
// Threads: the Derud*WWW* functions come from the engine's thread; every report runs on the
// connection's worker. DerudDestroyWWWConnection waits for the worker, so no report runs after it
// returns; it must not be called from inside a report.
class DerudWWWConnectionDelegate : public host::URLConnectionDelegate
{
public:
    static const char* const kHttpWarning;

    DerudWWWConnectionDelegate(const std::string& url, void* udata);
    ~DerudWWWConnectionDelegate() override;

    // The URL without user name and password ("%s://%s%s%s%s%s%s%s": scheme, host, ":" and port,
    // path, "?" and query, "#" and fragment); the credentials go to `user` and `password`.
    static std::string extractUserPassFromUrl(const std::string& url, std::string& user, std::string& password);

    void setRequest(const std::string& method, const PlatformDictionary* headers);
    void send(const void* data, uint32_t length, bool block);
    bool isDone();
    void waitUntilDone();
    void cancel();
    // Cancels and waits for the worker; then nothing more is reported.
    void cleanup();

    const std::string& url() const { return m_Url; }
    const std::string& user() const { return m_User; }
    const std::string& password() const { return m_Password; }
    const host::URLRequest& request() const { return m_Request; }
    bool manuallyHandleRedirect() const { return m_ManuallyHandleRedirect; }

    // host::URLConnectionDelegate, on the worker.
    void WillRedirect(const host::URLResponse& redirect, const std::string& absoluteTarget) override;
    void DidReceiveResponse(const host::URLResponse& response) override;
    void DidReceiveData(const uint8_t* bytes, size_t count) override;
    void DidSendBodyData(int64_t totalWritten, int64_t totalExpected) override;
    void DidFail(int code, const std::string& description) override;
    void DidFinishLoading() override;

private:
    void handleResponse(const host::URLResponse& response);
    void SignalConnection();
    // Cancels the connection if it has been made. Any thread: the transport cancels from the
    // main thread while a worker may be sending.
    void CancelConnection();

    void* m_Udata;
    std::string m_Url, m_User, m_Password;
    host::URLRequest m_Request;
    // Made once by send, on whichever thread sends; read by cancel and the worker's callbacks.
    // Assigned and read under m_ConnectionLock; reset only after the worker has finished.
    std::unique_ptr<host::URLConnection> m_Connection;
    std::mutex m_ConnectionLock;
    std::string m_ResponseHeader;
    int m_Status = 0;
    uint32_t m_EstimatedLength = 0;
    std::atomic<bool> m_ShouldAbort{false};
    bool m_ManuallyHandleRedirect = false;
    // "Done" is the request cleared: m_Pending false, changed only under the lock.
    std::mutex m_Lock;
    std::condition_variable m_Condition;
    bool m_Pending = true;
};

// The plain functions of the engine's transport; the connection pointer is the delegate.
void* DerudStartWWWConnectionCustom(void* udata, const char* method, const PlatformDictionary* headers, const char* url);
void DerudSendWWWConnection(void* connection, const void* data, uint32_t length, bool block);
bool DerudBlockWWWConnectionIsDone(void* connection);
void DerudBlockWWWConnectionUntilDone(void* connection);
void DerudShouldCancelWWW(void* connection);
void DerudDestroyWWWConnection(void* connection);
