#include "Classes/Derud/DerudWWWConnection.h"

#include <cstdio>
#include <strings.h>

#include "PlatformDependent/iPhonePlayer/WWWConnectionFunctions.h"
#include "PlatformDependent/iPhonePlayer/WWWConnectionReports.h"

const char* const DerudWWWConnectionDelegate::kHttpWarning =
    "You are using download over http. Currently derud adds NSAllowsArbitraryLoads to Info.plist to simplify transition, "
    "but it will be removed soon. Please consider updating to https.";

DerudWWWConnectionDelegate::DerudWWWConnectionDelegate(const std::string& url, void* udata) : m_Udata(udata)
{
    const host::URLParts parts = host::ParseURL(url);
    // A password without a user name leaves the URL too: left in, the transport would send it
    // before any challenge.
    const bool credentials = parts.valid && (!parts.user.empty() || !parts.password.empty());
    m_Url = credentials ? extractUserPassFromUrl(url, m_User, m_Password) : url;
    if (parts.valid && strcasecmp(parts.scheme.c_str(), "http") == 0)
        std::fprintf(stderr, "%s\n", kHttpWarning);   // the system log
}

DerudWWWConnectionDelegate::~DerudWWWConnectionDelegate() { cleanup(); }

std::string DerudWWWConnectionDelegate::extractUserPassFromUrl(const std::string& url, std::string& user, std::string& password)
{
    const host::URLParts p = host::ParseURL(url);
    user = p.user;
    password = p.password;
    // The query is kept: dropping it would ask the server for another resource.
    return p.scheme + "://" + p.host + (p.port.empty() ? "" : ":") + p.port + p.path + (p.query.empty() ? "" : "?") + p.query +
           (p.fragment.empty() ? "" : "#") + p.fragment;
}

void DerudWWWConnectionDelegate::setRequest(const std::string& method, const PlatformDictionary* headers)
{
    // The default provider: URL, method, then every header field; no time-out of its own (the
    // connection's 60 seconds to connect and of silence apply).
    m_Request.url = m_Url;
    m_Request.method = method;
    if (headers)
    {
        for (const auto& field : *headers)
            m_Request.headers.emplace_back(field.first, field.second);
    }
    m_Request.user = m_User;
    m_Request.password = m_Password;
}

void DerudWWWConnectionDelegate::send(const void* data, uint32_t length, bool block)
{
    std::unique_lock<std::mutex> connectionLock(m_ConnectionLock);
    if (m_Connection)
        return;   // a connection is sent once
    if (m_ShouldAbort)
    {
        // Cancelled before it was sent: nothing goes out, and a waiter is released.
        connectionLock.unlock();
        SignalConnection();
        return;
    }
    if (data != nullptr && length != 0)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Request.body.assign(bytes, bytes + length);
        bool replaced = false;
        for (auto& field : m_Request.headers)
        {
            if (strcasecmp(field.first.c_str(), "Content-Length") == 0)
            {
                field.second = std::to_string(length);
                replaced = true;
            }
        }
        if (!replaced)
            m_Request.headers.emplace_back("Content-Length", std::to_string(length));
    }
    // Set before the worker starts, so it always sees the final value.
    m_ManuallyHandleRedirect = block;
    m_Request.followRedirects = !block;
    // A download that does not wait (the engine's WWW) may read the app's local files; a web
    // request (waiting, following redirects itself) stays on http and https.
    m_Request.allowFileScheme = !block;
    m_Connection = std::make_unique<host::URLConnection>(m_Request, this);
    m_Connection->Start();
    connectionLock.unlock();
    if (block)
        waitUntilDone();
}

void DerudWWWConnectionDelegate::CancelConnection()
{
    std::lock_guard<std::mutex> lock(m_ConnectionLock);
    if (m_Connection)
        m_Connection->Cancel();
}

void DerudWWWConnectionDelegate::SignalConnection()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Pending = false;
    m_Condition.notify_all();
}

bool DerudWWWConnectionDelegate::isDone()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return !m_Pending;
}

void DerudWWWConnectionDelegate::waitUntilDone()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Condition.wait(lock, [this] { return !m_Pending; });
}

void DerudWWWConnectionDelegate::cancel()
{
    // The flag first: a send that has not made its connection yet then makes none.
    m_ShouldAbort = true;
    CancelConnection();
    SignalConnection();
}

void DerudWWWConnectionDelegate::cleanup()
{
    std::unique_ptr<host::URLConnection> connection;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionLock);
        connection = std::move(m_Connection);
    }
    if (connection)
    {
        connection->Cancel();
        connection->Wait();
    }
    SignalConnection();
}

void DerudWWWConnectionDelegate::handleResponse(const host::URLResponse& response)
{
    if (m_ShouldAbort)
    {
        SignalConnection();
        CancelConnection();
        return;
    }
    m_Status = 200;
    if (!response.http)
    {
        // A local file: no status line, fields or length to pass on.
        DerudReportWWWReceivedResponse(m_Udata, m_Status, 0, nullptr);
        return;
    }
    m_Status = response.statusCode;
    const char* reason = host::HTTPReasonPhrase(m_Status);
    std::string header;
    header.reserve(1024);
    char status[64];
    std::snprintf(status, sizeof status, "Status: HTTP/1.1 %d ", m_Status);
    header += status;
    header += reason;
    header += "\n";
    for (const auto& field : response.headerFields)
    {
        // The reader keeps one value per name, the later one: a server's own "Status" field
        // would stand in for the reply's status line and could make a 304 read as a success.
        if (strcasecmp(field.first.c_str(), "Status") == 0)
            continue;
        header += field.first + ": " + field.second + "\n";
    }
    m_ResponseHeader = header;
    // No length stated, a redirect, or one past 32 bits (cut, it would announce a wrong size).
    const int64_t expected = response.expectedContentLength;
    const bool redirect = m_Status >= 300 && m_Status <= 399;
    m_EstimatedLength = expected <= 0 || redirect || expected > (int64_t)UINT32_MAX ? 0u : (uint32_t)expected;
    if (m_Status >= 400)
        DerudReportWWWStatusError(m_Udata, m_Status, reason);
    DerudReportWWWReceivedResponse(m_Udata, m_Status, m_EstimatedLength, m_ResponseHeader.c_str());
}

void DerudWWWConnectionDelegate::WillRedirect(const host::URLResponse& redirect, const std::string& absoluteTarget)
{
    host::URLResponse response = redirect;
    bool replaced = false;
    for (auto& field : response.headerFields)
    {
        if (strcasecmp(field.first.c_str(), "Location") == 0)
        {
            field.second = absoluteTarget;
            replaced = true;
        }
    }
    if (!replaced)
        response.headerFields.emplace_back("Location", absoluteTarget);
    handleResponse(response);
    SignalConnection();
    CancelConnection();
}

void DerudWWWConnectionDelegate::DidReceiveResponse(const host::URLResponse& response) { handleResponse(response); }

void DerudWWWConnectionDelegate::DidReceiveData(const uint8_t* bytes, size_t count)
{
    if (m_ShouldAbort)
    {
        SignalConnection();
        CancelConnection();
        return;
    }
    DerudReportWWWReceivedData(m_Udata, bytes, (uint32_t)count, m_EstimatedLength);
}

void DerudWWWConnectionDelegate::DidSendBodyData(int64_t totalWritten, int64_t totalExpected)
{
    DerudReportWWWSentData(m_Udata, (uint32_t)totalWritten, (uint32_t)totalExpected);
}

void DerudWWWConnectionDelegate::DidFail(int code, const std::string& description)
{
    DerudReportWWWStatusError(m_Udata, code, description.c_str());
    DerudReportWWWFinishedLoadingData(m_Udata);
    SignalConnection();
}

void DerudWWWConnectionDelegate::DidFinishLoading()
{
    DerudReportWWWFinishedLoadingData(m_Udata);
    SignalConnection();
}

namespace
{
DerudWWWConnectionDelegate* Delegate(void* connection) { return static_cast<DerudWWWConnectionDelegate*>(connection); }
}

void* DerudStartWWWConnectionCustom(void* udata, const char* method, const PlatformDictionary* headers, const char* url)
{
    auto* delegate = new DerudWWWConnectionDelegate(url ? url : "", udata);
    delegate->setRequest(method ? method : "GET", headers);
    return delegate;
}

void DerudSendWWWConnection(void* connection, const void* data, uint32_t length, bool block)
{
    if (connection)
        Delegate(connection)->send(data, length, block);
}

bool DerudBlockWWWConnectionIsDone(void* connection) { return !connection || Delegate(connection)->isDone(); }

void DerudBlockWWWConnectionUntilDone(void* connection)
{
    if (connection)
        Delegate(connection)->waitUntilDone();
}

void DerudShouldCancelWWW(void* connection)
{
    if (connection)
        Delegate(connection)->cancel();
}

void DerudDestroyWWWConnection(void* connection) { delete Delegate(connection); }

namespace
{
// The engine's transports reach these functions through the table (the engine cannot include
// the shell).
[[maybe_unused]] const bool s_WWWConnectionFunctionsInstalled = [] {
    SetWWWConnectionFunctions({&DerudStartWWWConnectionCustom, &DerudSendWWWConnection, &DerudBlockWWWConnectionIsDone,
                               &DerudBlockWWWConnectionUntilDone, &DerudShouldCancelWWW, &DerudDestroyWWWConnection});
    return true;
}();
}
