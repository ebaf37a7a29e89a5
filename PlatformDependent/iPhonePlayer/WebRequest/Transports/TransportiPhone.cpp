/*
 * Drives one HTTP attempt through the shell's function table and passes the connection's reports
 * on to the response record and the handlers. DoRequest turns its headers into a plain map for
 * DoRequestWithExactHeaders, which releases the previous connection, opens a new one, collects the
 * body and sends it. Reports then come back through ReceivedResponse, ReceivedData and
 * FinishedLoadingData, or StatusError. m_Aborted is never cleared and is checked before opening,
 * after opening and for each piece of data. m_Sent keeps waiting calls away from a connection that
 * was opened but not sent.
 */
#include "PlatformDependent/iPhonePlayer/WebRequest/Transports/TransportiPhone.h"

#include <map>
#include <vector>

#include "PlatformDependent/iPhonePlayer/WWWConnectionFunctions.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"
#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandler.h"

namespace
{
typedef std::map<std::string, std::string> ConnectionHeaders;

// The map compares names byte by byte, so it holds one value for each exact spelling.
ConnectionHeaders HeaderDictionary(const HeaderHelper& headers)
{
    ConnectionHeaders dictionary;
    for (const auto& entry : headers.GetMap())
        dictionary[entry.first] = entry.second;
    return dictionary;
}

enum BodyResult
{
    kBodyCollected,
    kBodyAborted,
};

// The whole body in memory: there is no streaming upload. A handler that ends early gives what
// it sent.
BodyResult CollectBody(UploadHandler* handler, std::vector<uint8_t>& body)
{
    // No handler means an empty body, not a failure, so a plain GET goes on to be sent.
    if (handler == nullptr)
        return kBodyCollected;
    uint32_t total = handler->GetNumBytesLeft();
    // Sized up front to the announced length, so the handler writes straight into place behind the
    // bytes already there.
    body.resize(total);
    uint32_t sent = 0;
    while (sent < total)
    {
        const uint32_t count = handler->TransmitBytes(body.data() + sent, 1, total - sent);
        // Tested before the addition below, because the value is a signal and not a number of
        // bytes.
        if (count == UploadHandler::SIGNAL_ABORT)
            return kBodyAborted;
        // Lowering the total ends the loop. With 10 bytes announced, 4 delivered and then 0, total
        // becomes 4 and the final resize cuts the body to 4.
        if (count == 0)
            total = sent;
        sent += count;
    }
    body.resize(total);
    return kBodyCollected;
}
}

TransportiPhone::~TransportiPhone()
{
    // Destroying the connection waits for its thread, so no report reaches the object once its
    // members are gone.
    Cleanup();
}

// For a custom method the result points into customMethod and is valid only while that string
// lives unchanged.
const char* TransportiPhone::MethodName(DerudWebRequestMethod method, const std::string& customMethod)
{
    switch (method)
    {
        case kDerudWebRequestMethodGet: return "GET";
        case kDerudWebRequestMethodPost: return "POST";
        case kDerudWebRequestMethodPut: return "PUT";
        case kDerudWebRequestMethodHead: return "HEAD";
        case kDerudWebRequestMethodCustom: return customMethod.c_str();
    }
    return "unknown";
}

WebRequestErrorCode TransportiPhone::Prepare() const
{
    return m_Aborted.load() ? kWebErrorAborted : kWebErrorOK;
}

WebRequestErrorCode TransportiPhone::DoRequest(const std::string& url, uint32_t completionMode, DerudWebRequestMethod method,
                                               const std::string& customMethod, bool /*chunkedTransfer*/,
                                               bool /*useHttpContinue*/, const HeaderHelper* headers,
                                               UploadHandler* uploadHandler, DownloadHandler* downloadHandler,
                                               ResponseHelper* response, bool wait)
{
    ConnectionHeaders dictionary;
    if (headers != nullptr)
        dictionary = HeaderDictionary(*headers);
    // Null headers stay null here and do not turn into an empty map.
    return DoRequestWithExactHeaders(url, completionMode, method, customMethod, headers != nullptr ? &dictionary : nullptr,
                                     uploadHandler, downloadHandler, response, wait);
}

WebRequestErrorCode TransportiPhone::DoRequestWithExactHeaders(const std::string& url, uint32_t completionMode,
                                                               DerudWebRequestMethod method, const std::string& customMethod,
                                                               const std::map<std::string, std::string>* headers,
                                                               UploadHandler* uploadHandler, DownloadHandler* downloadHandler,
                                                               ResponseHelper* response, bool wait)
{
    // Comes before any member is changed, so a refused attempt leaves the previous connection and
    // handlers alone.
    if (m_Aborted.load())
        return kWebErrorAborted;
    const WWWConnectionFunctions& shell = GetWWWConnectionFunctions();
    if (shell.start == nullptr)
        return kWebErrorBackendInitialization;
    const char* methodName = MethodName(method, customMethod);

    m_UploadHandler = uploadHandler;
    m_DownloadHandler = downloadHandler;
    m_Response = response;
    // Requires a handler, which is why FinishedLoadingData can call it without a null check.
    m_CompleteOnFinish = completionMode == kCompleteOnFinish && downloadHandler != nullptr;
    // Releases the connection of an earlier attempt, so one transport can serve several in turn,
    // and resets m_Sent.
    Cleanup();
    void* connection = shell.start(this, methodName, headers, url.c_str());
    {
        // Until this assignment Abort finds no connection and returns false. AbortForShutdown sets
        // its mark anyway, and the check below picks it up.
        Mutex::AutoLock lock(m_ConnectionMutex);
        m_Connection = connection;
    }
    // Aborted for good while it opened: the connection is released unsent.
    if (m_Aborted.load())
        return kWebErrorAborted;

    std::vector<uint8_t> body;
    // The opened connection stays in m_Connection unsent, and the next Cleanup releases it.
    if (CollectBody(uploadHandler, body) == kBodyAborted)
        return kWebErrorAborted;
    // From here on BlockUntilDone and IsDone ask the shell about this connection.
    m_Sent = true;
    // The size fits 32 bits because the body was sized from a 32-bit count.
    shell.send(m_Connection, body.empty() ? nullptr : body.data(), static_cast<uint32_t>(body.size()), wait);
    return kWebErrorOK;
}

// The result is kWebErrorOK even after a failed transfer. Callers learn of that from GetStatus and
// GetSystemError.
WebRequestErrorCode TransportiPhone::PostRequest()
{
    BlockUntilDone();
    return kWebErrorOK;
}

void TransportiPhone::BlockUntilDone()
{
    // A connection never sent would never end.
    if (m_Connection != nullptr && m_Sent && GetWWWConnectionFunctions().blockUntilDone != nullptr)
        GetWWWConnectionFunctions().blockUntilDone(m_Connection);
}

bool TransportiPhone::IsDone() const
{
    // The null test comes first so the shell is never asked about a missing connection. An unsent
    // one counts as done, since it has nothing to wait for.
    return m_Connection == nullptr || !m_Sent || GetWWWConnectionFunctions().isDone == nullptr ||
           GetWWWConnectionFunctions().isDone(m_Connection);
}

int32_t TransportiPhone::GetStatus() const
{
    return m_Response != nullptr ? m_Response->GetStatus().GetStatusCode() : -1;
}

bool TransportiPhone::Abort()
{
    Mutex::AutoLock lock(m_ConnectionMutex);
    if (m_Connection == nullptr)
        return false;
    // Marked first, so no byte the connection still reports passes while it is cancelled.
    m_Aborted.store(true);
    GetWWWConnectionFunctions().cancel(m_Connection);
    return true;
}

void TransportiPhone::AbortForShutdown()
{
    Mutex::AutoLock lock(m_ConnectionMutex);
    // Set without looking for a connection, so an attempt that is just opening one stops before
    // its send.
    m_Aborted.store(true);
    if (m_Connection != nullptr)
        GetWWWConnectionFunctions().cancel(m_Connection);
}

void TransportiPhone::Finalize()
{
    // Leaves m_Aborted alone, so unlike Abort it does not refuse later attempts.
    Mutex::AutoLock lock(m_ConnectionMutex);
    if (m_Connection != nullptr)
        GetWWWConnectionFunctions().cancel(m_Connection);
}

void TransportiPhone::Cleanup()
{
    void* connection = nullptr;
    {
        // Taken and cleared in one locked step: Abort sees either a live connection or none, and a
        // second Cleanup finds nothing to destroy.
        Mutex::AutoLock lock(m_ConnectionMutex);
        connection = m_Connection;
        m_Connection = nullptr;
        m_Sent = false;
    }
    // Outside the lock: destroying waits for the connection's thread.
    if (connection != nullptr)
        GetWWWConnectionFunctions().destroy(connection);
}

void TransportiPhone::ReceivedResponse(int status, uint32_t length, const char* header)
{
    if (m_Response != nullptr)
    {
        // ReceivedData reads this status to recognise a redirect, so it has to be stored before
        // body bytes arrive.
        m_Response->GetStatus().SetStatusCode(status);
        if (header != nullptr)
            m_Response->GetHeaders().SetAllHeaders(header);
    }
    // A length of 0 is not passed on, and the handler is told nothing.
    if (length != 0 && m_DownloadHandler != nullptr)
        m_DownloadHandler->OnReceiveContentLength(length);
}

void TransportiPhone::ReceivedData(const void* bytes, uint32_t count, uint32_t estimatedLength)
{
    // A 302 drops its bytes here, while the body of a 404 goes through to the handler.
    if (m_Aborted.load() || StatusHelper::IsRedirectStatus(GetStatus()) || m_DownloadHandler == nullptr)
        return;
    m_DownloadHandler->OnReceiveContentLength(estimatedLength);
    m_DownloadHandler->OnReceiveData(static_cast<const uint8_t*>(bytes), count);
}

void TransportiPhone::FinishedLoadingData()
{
    if (m_CompleteOnFinish)
    {
        // Cleared before the call, so a repeated report cannot complete the handler twice.
        m_CompleteOnFinish = false;
        m_DownloadHandler->OnCompleteContent();
    }
    // Any data reported after the end now meets a null handler and is dropped.
    m_DownloadHandler = nullptr;
}

void TransportiPhone::StatusError(int code, const char* message)
{
    // Replaces a status stored earlier, so GetStatus returns the error number from now on.
    if (m_Response != nullptr)
        m_Response->GetStatus().SetStatusCode(code);
    if (message != nullptr)
    {
        // A lock of its own, since GetSystemError may copy the text while the download runs. A
        // null message keeps the earlier text.
        Mutex::AutoLock lock(m_SystemErrorMutex);
        m_SystemError = message;
    }
}

std::string TransportiPhone::GetSystemError() const
{
    Mutex::AutoLock lock(m_SystemErrorMutex);
    return m_SystemError;
}

// Passes on the running total, not the size of the latest piece.
void TransportiPhone::SentData(uint32_t totalWritten, uint32_t /*totalExpected*/)
{
    if (m_UploadHandler != nullptr)
        m_UploadHandler->OnSentData(totalWritten);
}
