#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One HTTP(S) request over libcurl, run on a worker of the global queue, reporting to its
// delegate on that worker. The platform's URL connection on this machine.
//
// - Responses: only the final one is reported (interim 1xx answers, redirects that are followed
//   and challenges answered with the request's credentials are not), at the end of its header
//   block; a 3xx that may be followed or a 401/407 that may be answered waits until curl shows it
//   was final (its first body chunk, or the end).
// - Redirects: followed when the request says so; otherwise the delegate receives the redirect
//   response with its absolute target and the connection ends there.
// - Credentials: sent after the server's first challenge, once; a second challenge ends in the
//   server's answer (usually 401).
// - Certificates are checked; failures report the URL-loading error numbers.
//
// Threads: Start and Wait from any thread other than the worker; Cancel from any thread, the
// delegate's calls included. Delegate calls run on the worker, one at a time. Cancel does not
// wait: a call the worker had begun may still be running (or, raced, one more may begin); Wait
// blocks until the worker has left the connection, after which nothing more is called.
namespace host
{
// Error numbers of the platform's URL loading.
enum URLErrorCode : int
{
    kURLErrorUnknown = -1,
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorHTTPTooManyRedirects = -1007,
    kURLErrorBadServerResponse = -1011,
    kURLErrorSecureConnectionFailed = -1200,
    kURLErrorServerCertificateUntrusted = -1202,
};

typedef std::vector<std::pair<std::string, std::string>> HeaderFields;

struct URLRequest
{
    std::string method = "GET";
    std::string url;
    HeaderFields headers;
    std::vector<uint8_t> body;
    bool followRedirects = true;
    // Only http and https by default. Set, the request's own url may also be a file URL (the
    // app's local images and sounds); redirects stay http and https either way.
    bool allowFileScheme = false;
    // Both empty: no credentials.
    std::string user, password;
    // Seconds to connect, and seconds without a byte moving before the transfer is given up.
    long timeoutSeconds = 60;
};

struct URLResponse
{
    // False for an answer of another scheme (a local file): no status, fields or stated length.
    bool http = true;
    std::string url;
    int statusCode = 0;
    // From "Content-Length"; -1 when the response states none (or an unreadable one).
    int64_t expectedContentLength = -1;
    // In the order the fields first came; a field repeated is one entry, its values joined by ", ".
    HeaderFields headerFields;
};

// A failed request: its URL-loading error number and the description.
struct URLError
{
    int code = 0;
    std::string description;
};

class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;
    // Only when the request does not follow redirects: the 3xx response and its target; the
    // connection ends after this call (no data, no completion).
    virtual void WillRedirect(const URLResponse& redirect, const std::string& absoluteTarget)
    {
        (void)redirect, (void)absoluteTarget;
    }
    virtual void DidReceiveResponse(const URLResponse& response) = 0;
    virtual void DidReceiveData(const uint8_t* bytes, size_t count) = 0;
    virtual void DidSendBodyData(int64_t totalWritten, int64_t totalExpected) { (void)totalWritten, (void)totalExpected; }
    virtual void DidFail(int code, const std::string& description) = 0;
    virtual void DidFinishLoading() = 0;
};

class URLConnection
{
public:
    URLConnection(URLRequest request, URLConnectionDelegate* delegate);
    // Cancels and waits for the worker.
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Once; the request runs on a worker of the global queue.
    void Start();
    // Stops the transfer; nothing reports the cancellation.
    void Cancel();
    // Until the worker has left the connection (at once when never started).
    void Wait();
    bool IsCancelled() const { return m_Cancelled.load(); }

    // Runs the request on a connection of its own and blocks the calling thread until it ends
    // (its time-outs bound the wait). The body, or none when the request failed; into the
    // outputs (either may be null): the response when one came (a redirect not followed is
    // one, with no body), the error when it failed. An HTTP error status is an answer, not a
    // failure. Not from a worker of the global queue: the connection needs one of its own.
    static std::optional<std::vector<uint8_t>> SendSynchronousRequest(const URLRequest& request,
                                                                      std::optional<URLResponse>* response,
                                                                      std::optional<URLError>* error);

private:
    void Run();

    URLRequest m_Request;
    URLConnectionDelegate* m_Delegate;
    std::atomic<bool> m_Cancelled{false};
    std::mutex m_StateLock;
    std::condition_variable m_Finished;
    bool m_Started = false;
    bool m_Running = false;
};

// The reason phrase of a status code (RFC 9110 and the usual extensions); "" for unknown codes.
const char* HTTPReasonPhrase(int statusCode);
// The URL-loading error number for a curl result.
int URLErrorForCurlCode(int curlCode);
// Certificates trusted instead of the system's (tests: their own authority). Empty: the system's.
void SetTrustedCertificatesFile(const std::string& path);
}

namespace host
{
// The parts of a URL (curl's parser); `valid` false for text it cannot read. User and password
// are percent-decoded; the port is "" when the URL names none.
struct URLParts
{
    bool valid = false;
    std::string scheme, user, password, host, port, path, query, fragment;
};
URLParts ParseURL(const std::string& url);
}
