#include "Host/URLLoading/URLConnection.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <mutex>

#include "Host/RunLoop/GlobalQueue.h"
#include "Host/URLLoading/CurlLibrary.h"

namespace host
{
namespace
{
std::mutex s_TrustLock;
std::string s_TrustedCertificates;

std::string Trim(std::string s)
{
    const auto notSpace = [](unsigned char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

void AddField(HeaderFields& fields, const std::string& name, const std::string& value)
{
    for (auto& field : fields)
    {
        if (SameName(field.first, name))
        {
            field.second += ", " + value;
            return;
        }
    }
    fields.emplace_back(name, value);
}

bool IsHTTPURL(const std::string& url)
{
    return strncasecmp(url.c_str(), "http:", 5) == 0 || strncasecmp(url.c_str(), "https:", 6) == 0;
}

// What one transfer knows while curl runs it (the worker's alone).
struct Transfer
{
    URLConnection* connection = nullptr;
    const URLRequest* request = nullptr;
    URLConnectionDelegate* delegate = nullptr;
    const std::atomic<bool>* cancelled = nullptr;
    const CurlLibrary* api = nullptr;
    CURL* curl = nullptr;
    URLResponse response;      // the header block being read, or the last complete one
    bool headersComplete = false;
    bool reported = false;     // the final response went to the delegate
    bool handedOver = false;   // a redirect went to the delegate: the connection is over
    curl_off_t uploaded = 0;
    std::string lastField;     // for folded header lines

    bool Stopped() const { return cancelled->load() || handedOver; }

    void ReportResponse()
    {
        if (reported)
            return;
        if (!IsHTTPURL(request->url))
        {
            // A local file has no header block; its answer comes before its bytes all the same.
            response = URLResponse();
            response.http = false;
            response.url = request->url;
        }
        else if (!headersComplete)
            return;
        reported = true;
        delegate->DidReceiveResponse(response);
    }
};

// The absolute target of a redirect answer: its Location resolved against the answer's URL
// (curl knows it only once the transfer is over); empty without a usable Location.
std::string RedirectTarget(const CurlLibrary& api, const URLResponse& response)
{
    std::string location;
    for (const auto& field : response.headerFields)
    {
        if (SameName(field.first, "Location"))
            location = field.second;
    }
    if (location.empty())
        return std::string();
    std::string target;
    CURLU* url = api.curl_url();
    if (api.curl_url_set(url, CURLUPART_URL, response.url.c_str(), 0) == CURLUE_OK &&
        api.curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK)
    {
        char* text = nullptr;
        if (api.curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK && text)
        {
            target = text;
            api.curl_free(text);
        }
    }
    api.curl_url_cleanup(url);
    return target;
}

// The end of a header block: a redirect the request does not follow goes to the delegate.
bool HeadersDone(Transfer& t)
{
    t.headersComplete = true;
    curl_off_t length = -1;
    if (t.api->curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    t.response.expectedContentLength = length;
    char* url = nullptr;
    if (t.api->curl_easy_getinfo(t.curl, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
        t.response.url = url;
    const int status = t.response.statusCode;
    if (!t.request->followRedirects && status >= 300 && status < 400)
    {
        const std::string target = RedirectTarget(*t.api, t.response);
        if (!target.empty())
        {
            t.handedOver = true;
            t.delegate->WillRedirect(t.response, target);
            return false;
        }
    }
    // A redirect curl follows and a challenge it answers are not the final response; it tells
    // only by starting the next one, so those wait for their first body byte (curl skips the
    // bodies of both) or the end. Every other response is final: reported now.
    bool hasLocation = false;
    for (const auto& field : t.response.headerFields)
        hasLocation = hasLocation || SameName(field.first, "Location");
    const bool followed = t.request->followRedirects && status >= 300 && status < 400 && status != 304 && hasLocation;
    const bool answered = (status == 401 || status == 407) && !t.request->user.empty() && !t.request->password.empty();
    if (!followed && !answered)
        t.ReportResponse();
    return !t.Stopped();
}

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    Transfer& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.Stopped())
        return 0;
    const std::string line(data, n);
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        // A new response: interim answers, followed redirects and answered challenges come first.
        t.response = URLResponse();
        t.headersComplete = false;
        t.lastField.clear();
        const size_t space = line.find(' ');
        t.response.statusCode = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
        return n;
    }
    if (line == "\r\n" || line == "\n")
    {
        if (t.response.statusCode >= 100 && t.response.statusCode < 200)
            return n;   // 100 Continue and the like: the real answer follows
        return HeadersDone(t) ? n : 0;
    }
    if ((line[0] == ' ' || line[0] == '\t') && !t.lastField.empty())
    {
        for (auto& field : t.response.headerFields)
        {
            if (SameName(field.first, t.lastField))
                field.second += " " + Trim(line);
        }
        return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return n;   // no field: ignored, as the platform's parser does
    t.lastField = Trim(line.substr(0, colon));
    AddField(t.response.headerFields, t.lastField, Trim(line.substr(colon + 1)));
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    Transfer& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.Stopped())
        return 0;
    t.ReportResponse();
    if (t.Stopped())
        return 0;
    t.delegate->DidReceiveData(reinterpret_cast<const uint8_t*>(data), n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    Transfer& t = *static_cast<Transfer*>(user);
    if (t.Stopped())
        return 1;
    if (uploaded > t.uploaded)
    {
        t.uploaded = uploaded;
        t.delegate->DidSendBodyData((int64_t)uploaded, (int64_t)uploadTotal);
    }
    return 0;
}

}

int URLErrorForCurlCode(int code)
{
    switch ((CURLcode)code)
    {
        case CURLE_OPERATION_TIMEDOUT: return kURLErrorTimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return kURLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT: return kURLErrorCannotConnectToHost;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE: return kURLErrorNetworkConnectionLost;
        case CURLE_PEER_FAILED_VERIFICATION: return kURLErrorServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE: return kURLErrorSecureConnectionFailed;
        case CURLE_URL_MALFORMAT: return kURLErrorBadURL;
        case CURLE_UNSUPPORTED_PROTOCOL: return kURLErrorUnsupportedURL;
        case CURLE_TOO_MANY_REDIRECTS: return kURLErrorHTTPTooManyRedirects;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING: return kURLErrorBadServerResponse;
        case CURLE_ABORTED_BY_CALLBACK:
        case CURLE_WRITE_ERROR: return kURLErrorCancelled;
        default: return kURLErrorUnknown;
    }
}

URLParts ParseURL(const std::string& url)
{
    URLParts parts;
    // Without the library no text is read as a URL.
    const CurlLibrary* api = OpenCurlLibrary(nullptr);
    if (api == nullptr)
        return parts;
    CURLU* handle = api->curl_url();
    if (!handle)
        return parts;
    if (api->curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK)
    {
        parts.valid = true;
        const auto get = [api, handle](CURLUPart part, unsigned flags) {
            char* value = nullptr;
            std::string out;
            if (api->curl_url_get(handle, part, &value, flags) == CURLUE_OK && value)
                out = value;
            api->curl_free(value);
            return out;
        };
        parts.scheme = get(CURLUPART_SCHEME, 0);
        parts.user = get(CURLUPART_USER, CURLU_URLDECODE);
        parts.password = get(CURLUPART_PASSWORD, CURLU_URLDECODE);
        parts.host = get(CURLUPART_HOST, 0);
        parts.port = get(CURLUPART_PORT, 0);
        parts.path = get(CURLUPART_PATH, 0);
        parts.query = get(CURLUPART_QUERY, 0);
        parts.fragment = get(CURLUPART_FRAGMENT, 0);
    }
    api->curl_url_cleanup(handle);
    return parts;
}

void SetTrustedCertificatesFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_TrustLock);
    s_TrustedCertificates = path;
}

URLConnection::URLConnection(URLRequest request, URLConnectionDelegate* delegate)
    : m_Request(std::move(request)), m_Delegate(delegate)
{
}

URLConnection::~URLConnection()
{
    Cancel();
    Wait();
}

void URLConnection::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        if (m_Started)
            return;
        m_Started = true;
        m_Running = true;
    }
    DispatchGlobal([this] {
        Run();
        std::lock_guard<std::mutex> lock(m_StateLock);
        m_Running = false;
        m_Finished.notify_all();
    });
}

void URLConnection::Cancel() { m_Cancelled.store(true); }

void URLConnection::Wait()
{
    std::unique_lock<std::mutex> lock(m_StateLock);
    m_Finished.wait(lock, [this] { return !m_Running; });
}

namespace
{
// What a synchronous send hands back. The connection's worker writes it; the caller reads it
// only after Wait, once the worker has left the connection.
class SynchronousCollector : public URLConnectionDelegate
{
public:
    void WillRedirect(const URLResponse& redirect, const std::string&) override { response = redirect; }
    void DidReceiveResponse(const URLResponse& r) override { response = r; }
    void DidReceiveData(const uint8_t* bytes, size_t count) override { body.insert(body.end(), bytes, bytes + count); }
    void DidFail(int code, const std::string& description) override { error = URLError{code, description}; }
    void DidFinishLoading() override {}

    std::optional<URLResponse> response;
    std::vector<uint8_t> body;
    std::optional<URLError> error;
};
}

std::optional<std::vector<uint8_t>> URLConnection::SendSynchronousRequest(const URLRequest& request,
                                                                          std::optional<URLResponse>* response,
                                                                          std::optional<URLError>* error)
{
    SynchronousCollector collector;
    {
        URLConnection connection(request, &collector);
        connection.Start();
        connection.Wait();
    }
    if (response != nullptr)
        *response = collector.response;
    if (error != nullptr)
        *error = collector.error;
    if (collector.error)
        return std::nullopt;
    return std::move(collector.body);
}

namespace
{
constexpr long kMaxRedirects = 16;
constexpr long kDefaultTimeoutSeconds = 60;
// The peer's name must match its certificate (curl's 1 only checks that a name is there).
constexpr long kVerifyHostName = 2;
// Slower than a byte a second for the whole timeout counts as a stalled connection.
constexpr long kStalledBytesPerSecond = 1;

// Where the request may go and how long it may take: protocols, redirects, certificates, the
// proxy rule and the timeouts.
void SetTransportOptions(const CurlLibrary* api, CURL* curl, const URLRequest& request, char* error)
{
    api->curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    api->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    api->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.allowFileScheme ? "http,https,file" : "http,https");
    api->curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    api->curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A POST answered with 301 or 302 is sent again as it was, body included: asked again with
    // GET, the body would be lost while the GET's answer reads as the POST's (the usage events
    // would count as delivered and be deleted). A 303 says the POST was taken and names where
    // its answer is: that one is fetched with GET.
    api->curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_301 | CURL_REDIR_POST_302));
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, kVerifyHostName);
    {
        std::lock_guard<std::mutex> lock(s_TrustLock);
        if (!s_TrustedCertificates.empty())
            api->curl_easy_setopt(curl, CURLOPT_CAINFO, s_TrustedCertificates.c_str());
    }
    // Loopback is never reached through a proxy of the environment.
    api->curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    const long timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : kDefaultTimeoutSeconds;
    api->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    api->curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kStalledBytesPerSecond);
    api->curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
}

void SetTransferCallbacks(const CurlLibrary* api, CURL* curl, Transfer& t)
{
    api->curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    api->curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    api->curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    api->curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    api->curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    api->curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    api->curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

void SetMethodAndCredentials(const CurlLibrary* api, CURL* curl, const URLRequest& request)
{
    const std::string& method = request.method;
    if (method == "HEAD")
        api->curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else if (method == "GET" && request.body.empty())
        api->curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    else
    {
        if (method != "POST")
            api->curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        api->curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)request.body.size());
        api->curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.empty() ? "" : (const char*)request.body.data());
    }
    if (!request.user.empty() && !request.password.empty())
    {
        api->curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
        api->curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
        api->curl_easy_setopt(curl, CURLOPT_HTTPAUTH, (long)CURLAUTH_ANY);
    }
}

// The request's header fields as curl's list; the caller frees it after the transfer.
curl_slist* SetHeaderFields(const CurlLibrary* api, CURL* curl, const URLRequest& request)
{
    curl_slist* headers = nullptr;
    bool expectGiven = false;
    for (const auto& field : request.headers)
    {
        // curl's syntax for a field with an empty value is "Name;".
        const std::string line = field.second.empty() ? field.first + ";" : field.first + ": " + field.second;
        headers = api->curl_slist_append(headers, line.c_str());
        expectGiven = expectGiven || SameName(field.first, "Expect");
    }
    // No "Expect: 100-continue" wait before large bodies unless the caller asks for it.
    if (!expectGiven)
        headers = api->curl_slist_append(headers, "Expect:");
    api->curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    return headers;
}

// Tells the delegate how the transfer ended, unless it was cancelled or handed over.
void ReportOutcome(const CurlLibrary* api, Transfer& t, CURLcode result, const char* error)
{
    if (t.Stopped())
        return;
    if (result == CURLE_OK && IsHTTPURL(t.request->url) && !t.headersComplete)
    {
        // The server closed inside its header block: no response was ever whole.
        t.delegate->DidFail(kURLErrorBadServerResponse, "the server's answer ended inside its header");
    }
    else if (result == CURLE_OK)
    {
        t.ReportResponse();
        if (!t.Stopped())
            t.delegate->DidFinishLoading();
    }
    else
        t.delegate->DidFail(URLErrorForCurlCode(result), error[0] ? error : api->curl_easy_strerror(result));
}
}

void URLConnection::Run()
{
    if (m_Cancelled.load())
        return;
    std::string reason;
    const CurlLibrary* api = OpenCurlLibrary(&reason);
    if (api == nullptr)
    {
        m_Delegate->DidFail(kURLErrorUnknown, reason);
        return;
    }
    CURL* curl = api->curl_easy_init();
    if (!curl)
    {
        m_Delegate->DidFail(kURLErrorUnknown, "curl_easy_init failed");
        return;
    }
    Transfer t;
    t.connection = this;
    t.request = &m_Request;
    t.delegate = m_Delegate;
    t.cancelled = &m_Cancelled;
    t.api = api;
    t.curl = curl;
    char error[CURL_ERROR_SIZE] = {};

    SetTransportOptions(api, curl, m_Request, error);
    SetTransferCallbacks(api, curl, t);
    SetMethodAndCredentials(api, curl, m_Request);
    curl_slist* headers = SetHeaderFields(api, curl, m_Request);
    ReportOutcome(api, t, api->curl_easy_perform(curl), error);
    api->curl_slist_free_all(headers);
    api->curl_easy_cleanup(curl);
}
}
