// Whole requests on the manager's queue over real shell connections, against loopback servers of
// each test's own; "localhost" and "127.0.0.1" serve as two hosts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Threads/Tests/Watchdog.h"
#include "Runtime/WebRequest/DerudWebRequest.h"
#include "Runtime/WebRequest/DerudWebRequestAsyncOperation.h"
#include "Runtime/WebRequest/DerudWebRequestManager.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScriptReceiver.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"

namespace
{
using host::test::HttpRequest;
using host::test::LoopbackConnection;
using host::test::LoopbackServer;
using host::test::RequestJournal;

// Records how the request ended its handler; Prepare may answer from a "cache".
class RecordingBuffer : public DownloadHandlerBuffer
{
public:
    explicit RecordingBuffer(WebRequestErrorCode prepared = kWebErrorOK) : m_Prepared(prepared) {}
    WebRequestErrorCode Prepare() override { return m_Prepared; }
    void OnCompleteContent() override
    {
        ++completions;
        DownloadHandlerBuffer::OnCompleteContent();
    }
    void OnAbort() override { ++aborts; }
    std::string Body() const { return std::string(reinterpret_cast<const char*>(GetBytes()), GetLength()); }
    std::atomic<int> completions{0}, aborts{0};

private:
    WebRequestErrorCode m_Prepared;
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class DerudWebRequestTest : public ::testing::Test
{
protected:
    DerudWebRequestTest()
    {
        DerudWebRequestManager::Initialize();
        DerudWebRequestManager::InitializationCallback();
    }
    ~DerudWebRequestTest() override
    {
        for (DerudWebRequest* request : m_Requests)
            request->Release();
        DerudWebRequestManager::Cleanup();
        EXPECT_EQ(DerudWebRequestManager::GetRequestCount(), 0u) << "a request outlived the test";
    }

    DerudWebRequest* Make(const std::string& url, DownloadHandler* handler = nullptr)
    {
        DerudWebRequest* request = DerudWebRequestManager::CreateDerudWebRequest();
        EXPECT_NE(request, nullptr);
        m_Requests.push_back(request);
        EXPECT_EQ(request->SetUrl(url), kWebErrorOK);
        if (handler != nullptr)
        {
            EXPECT_EQ(request->SetDownloadHandler(handler), kWebErrorOK);
            handler->Release();
        }
        return request;
    }
    static void WaitDone(DerudWebRequest* request)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(request->IsDone()) << "the request did not end within 60 seconds";
    }
    static void Send(DerudWebRequest* request)
    {
        ASSERT_EQ(request->Begin(), kWebErrorOK);
        WaitDone(request);
    }

    std::vector<DerudWebRequest*> m_Requests;
};

TEST_F(DerudWebRequestTest, AFreshRequestHasItsDefaults)
{
    DerudWebRequest* request = Make("http://127.0.0.1/");
    EXPECT_EQ(request->GetState(), DerudWebRequest::kStateCreated);
    EXPECT_EQ(request->GetResultCode(), kWebErrorOK);
    EXPECT_EQ(request->GetRedirectLimit(), 32u);
    EXPECT_TRUE(request->GetChunkedTransfer());
    EXPECT_TRUE(request->GetUseHttpContinue());
    EXPECT_EQ(request->GetMethod(), kDerudWebRequestMethodGet);
    EXPECT_EQ(request->GetUploadHandler(), nullptr);
    EXPECT_EQ(request->GetDownloadHandler(), nullptr);
    EXPECT_EQ(request->GetResponseHeader("Status"), nullptr);
    EXPECT_EQ(request->GetResponseCode(), 0);
    EXPECT_EQ(request->GetError(), nullptr);
}

TEST_F(DerudWebRequestTest, NothingIsCreatedBeforeTheSystemIsInitialized)
{
    DerudWebRequestManager::Cleanup();
    ScopedLogCapture capture;
    EXPECT_EQ(DerudWebRequestManager::CreateDerudWebRequest(), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("Cannot create web request without initializing the system"), std::string::npos);
    DerudWebRequestManager::Initialize();
}

TEST_F(DerudWebRequestTest, ASentRequestRefusesASecondSendAndEveryChange)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        connection.Write(LoopbackServer::Response(200, "OK", {}, "body"));
    });
    ASSERT_TRUE(server.IsRunning());
    auto* handler = DERUD_NEW(RecordingBuffer, kMemWebRequest)();
    DerudWebRequest* request = Make(server.BaseURL() + "/once", handler);
    ASSERT_EQ(request->Begin(), kWebErrorOK);
    EXPECT_EQ(request->Begin(), kWebErrorAlreadySent);
    auto* other = DERUD_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    EXPECT_EQ(request->SetDownloadHandler(other), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetUploadHandler(nullptr), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRequestHeader("X-Late", "1"), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetMethod(kDerudWebRequestMethodPost), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetUrl("http://127.0.0.1/else"), kWebErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRedirectLimit(3), kWebErrorCannotModifyRequest);
    other->Release();
    WaitDone(request);
    EXPECT_EQ(request->GetState(), DerudWebRequest::kStateDone);
    EXPECT_EQ(request->GetDownloadHandler(), handler);
    EXPECT_EQ(request->GetMethod(), kDerudWebRequestMethodGet);
    EXPECT_EQ(request->GetRequestHeader("X-Late"), nullptr);
    EXPECT_EQ(handler->Body(), "body");
    EXPECT_EQ(handler->completions.load(), 1);
    EXPECT_EQ(journal.Copy().size(), 1u) << "the first run is unaffected and runs once";
}

TEST_F(DerudWebRequestTest, TheSystemHeadersAndTheDefaultContentType)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        connection.Write(LoopbackServer::Response(200, "OK", {}, ""));
    });
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        const char* name;
        const char* handlerType;  // the upload handler's own type
        const char* scriptType;   // null: none set by script
        const char* sent;
    };
    const Case cases[] = {
        {"no type anywhere", "", nullptr, "application/octet-stream"},
        {"the handler's type", "application/json", nullptr, "application/json"},
        {"script code's type wins", "application/json", "text/plain", "text/plain"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        DerudWebRequest* request = Make(server.BaseURL() + "/post");
        auto* upload = DERUD_NEW(UploadHandlerRaw, kMemWebRequest)(reinterpret_cast<const uint8_t*>("{}"), 2);
        upload->SetContentType(entry.handlerType);
        ASSERT_EQ(request->SetUploadHandler(upload), kWebErrorOK);
        upload->Release();
        ASSERT_EQ(request->SetMethod(kDerudWebRequestMethodPost), kWebErrorOK);
        if (entry.scriptType != nullptr)
            ASSERT_EQ(request->SetRequestHeader("content-type", entry.scriptType), kWebErrorOK);
        EXPECT_EQ(request->SetRequestHeader("X-Derud-Version", "9"), kWebErrorCannotOverrideSystemHeaders);
        Send(request);
        const HttpRequest seen = journal.Copy().back();
        EXPECT_EQ(seen.Header("Content-Type"), entry.sent);
        EXPECT_EQ(seen.Header("X-Derud-Version"), "5.3.4v1");
        EXPECT_EQ(seen.body, "{}");
    }
}

// Each case a chain the server answers; the request follows what it may, the last response
// decides.
TEST_F(DerudWebRequestTest, RedirectsAndFinalStatuses)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        const std::string& t = request.target;
        if (t == "/301")
            connection.Write(LoopbackServer::Response(301, "Moved Permanently", {{"Location", "/final"}}, "old"));
        else if (t == "/302-nowhere")
            connection.Write(LoopbackServer::Response(302, "Found", {}, ""));
        else if (t.rfind("/chain/", 0) == 0)
        {
            const int n = std::stoi(t.substr(7));
            connection.Write(LoopbackServer::Response(302, "Found", {{"Location", "/chain/" + std::to_string(n + 1)}}, ""));
        }
        else if (t == "/304")
            connection.Write(LoopbackServer::Response(304, "Not Modified", {{"Location", "/final"}}, ""));
        else if (t == "/306")
            connection.Write(LoopbackServer::Response(306, "Switch Proxy", {{"Location", "/final"}}, ""));
        else if (t == "/to-file")
            connection.Write(LoopbackServer::Response(302, "Found", {{"Location", "file:///etc/hostname"}}, ""));
        else if (t == "/final")
            connection.Write(LoopbackServer::Response(200, "OK", {}, "final"));
        else
            connection.Write(LoopbackServer::Response(404, "Not Found", {}, "missing"));
    });
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        const char* path;
        DerudWebRequest::State state;
        WebRequestErrorCode code;
        int responseCode;
        size_t responses;
        size_t attempts;
        const char* body;  // null: no body check
    };
    const Case cases[] = {
        {"/301", DerudWebRequest::kStateDone, kWebErrorOK, 200, 2, 2, "final"},
        {"/302-nowhere", DerudWebRequest::kStateFailed, kWebErrorInvalidRedirect, 302, 1, 1, ""},
        {"/chain/1", DerudWebRequest::kStateFailed, kWebErrorTooManyRedirects, 302, 33, 33, ""},
        {"/304", DerudWebRequest::kStateDone, kWebErrorOK, 304, 1, 1, nullptr},
        {"/306", DerudWebRequest::kStateDone, kWebErrorOK, 306, 1, 1, nullptr},
        {"/to-file", DerudWebRequest::kStateFailed, kWebErrorUnsupportedProtocol, 302, 1, 1, ""},
        {"/missing", DerudWebRequest::kStateDone, kWebErrorOK, 404, 1, 1, "missing"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.path);
        const size_t before = journal.Copy().size();
        auto* handler = DERUD_NEW(RecordingBuffer, kMemWebRequest)();
        DerudWebRequest* request = Make(server.BaseURL() + entry.path, handler);
        Send(request);
        EXPECT_EQ(request->GetState(), entry.state);
        EXPECT_EQ(request->GetResultCode(), entry.code);
        EXPECT_EQ(request->GetResponseCode(), entry.responseCode);
        EXPECT_EQ(request->GetResponses().size(), entry.responses);
        EXPECT_EQ(journal.Copy().size() - before, entry.attempts);
        if (entry.body != nullptr)
            EXPECT_EQ(handler->Body(), entry.body);
        const bool success = entry.state == DerudWebRequest::kStateDone;
        EXPECT_EQ(handler->completions.load(), success ? 1 : 0);
        EXPECT_EQ(handler->aborts.load(), success ? 0 : 1);
        EXPECT_EQ(request->GetError() == nullptr, success);
    }
    // Both responses of the followed redirect are kept, in order.
    DerudWebRequest* followed = Make(server.BaseURL() + "/301");
    Send(followed);
    ASSERT_EQ(followed->GetResponses().size(), 2u);
    EXPECT_EQ(followed->GetResponses()[0].GetStatus().GetStatusCode(), 301);
    EXPECT_EQ(followed->GetResponses()[1].GetStatus().GetStatusCode(), 200);
}

TEST_F(DerudWebRequestTest, AHandlerThatHasTheContentSkipsTheTransfer)
{
    auto* cached = DERUD_NEW(RecordingBuffer, kMemWebRequest)(kWebErrorOKCached);
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(200, "OK", {}, ""));
    });
    DerudWebRequest* request = Make(server.BaseURL() + "/bundle", cached);
    Send(request);
    EXPECT_EQ(request->GetState(), DerudWebRequest::kStateDone);
    EXPECT_EQ(request->GetResultCode(), kWebErrorOKCached);
    EXPECT_EQ(request->GetResponseCode(), 0);
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(cached->completions.load(), 1);
}

TEST_F(DerudWebRequestTest, AConnectionThatFailsEndsWithTheCodeOfItsError)
{
    int port = 0;
    {
        LoopbackServer closed([](const HttpRequest&, LoopbackConnection&) {});
        port = closed.Port();
    }
    auto* handler = DERUD_NEW(RecordingBuffer, kMemWebRequest)();
    DerudWebRequest* refused = Make("http://127.0.0.1:" + std::to_string(port) + "/", handler);
    Send(refused);
    EXPECT_EQ(refused->GetState(), DerudWebRequest::kStateFailed);
    EXPECT_EQ(refused->GetResultCode(), kWebErrorCannotConnectToHost);
    EXPECT_EQ(refused->GetResponseCode(), 0) << "no HTTP status arrived";
    EXPECT_STREQ(refused->GetError(), GetWebRequestErrorString(kWebErrorCannotConnectToHost));
    EXPECT_EQ(handler->aborts.load(), 1);

    LoopbackServer tls([](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(200, "OK", {}, "secret"));
    }, true);
    ASSERT_TRUE(tls.IsRunning());
    DerudWebRequest* untrusted = Make(tls.BaseURL() + "/");
    Send(untrusted);
    EXPECT_EQ(untrusted->GetState(), DerudWebRequest::kStateFailed);
    EXPECT_EQ(untrusted->GetResultCode(), kWebErrorSSLCertificateError);
}

TEST_F(DerudWebRequestTest, AnAbortWhileTheBodyArrivesEndsWithCode17)
{
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
        connection.Write(std::string(2000, 'x'));
        {
            std::lock_guard<std::mutex> guard(lock);
            started = true;
        }
        changed.notify_all();
        connection.WaitForPeerClose();
    });
    ASSERT_TRUE(server.IsRunning());
    auto* handler = DERUD_NEW(RecordingBuffer, kMemWebRequest)();
    DerudWebRequest* request = Make(server.BaseURL() + "/endless", handler);
    ASSERT_EQ(request->Begin(), kWebErrorOK);
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(60), [&] { return started; }));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (handler->GetReceivedBytes() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(handler->GetReceivedBytes(), 0u);
    request->Abort();
    WaitDone(request);
    EXPECT_EQ(request->GetState(), DerudWebRequest::kStateFailed);
    EXPECT_EQ(request->GetResultCode(), kWebErrorAborted);
    EXPECT_STREQ(request->GetError(), "Request aborted");
    // The state is published before the handler is told: wait for that.
    while (handler->aborts.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(handler->aborts.load(), 1);
    EXPECT_EQ(handler->completions.load(), 0);
}

// Credentials stay with their server: across hosts "Authorization" and "Cookie" are dropped,
// within one host they go along.
TEST_F(DerudWebRequestTest, CredentialsDoNotFollowARedirectToAnotherHost)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        if (request.target == "/elsewhere")
            connection.Write(LoopbackServer::Response(302, "Found", {{"Location", request.Header("X-Other") + "/landing"}}, ""));
        else if (request.target == "/same")
            connection.Write(LoopbackServer::Response(302, "Found", {{"Location", "/landing"}}, ""));
        else
            connection.Write(LoopbackServer::Response(200, "OK", {}, "landed"));
    });
    ASSERT_TRUE(server.IsRunning());
    const std::string numeric = server.BaseURL();
    const std::string named = Replace(numeric, "127.0.0.1", "localhost");
    struct Case
    {
        const char* path;
        bool credentialsKept;
    };
    for (const Case& entry : {Case{"/elsewhere", false}, Case{"/same", true}})
    {
        SCOPED_TRACE(entry.path);
        const size_t before = journal.Copy().size();
        DerudWebRequest* request = Make(numeric + entry.path);
        ASSERT_EQ(request->SetRequestHeader("Authorization", "Bearer one"), kWebErrorOK);
        ASSERT_EQ(request->SetRequestHeader("Cookie", "session=1"), kWebErrorOK);
        ASSERT_EQ(request->SetRequestHeader("X-Other", named.c_str()), kWebErrorOK);
        Send(request);
        EXPECT_EQ(request->GetState(), DerudWebRequest::kStateDone);
        const std::vector<HttpRequest> seen = journal.Copy();
        ASSERT_EQ(seen.size() - before, 2u);
        EXPECT_EQ(seen[before].Header("Authorization"), "Bearer one");
        EXPECT_EQ(seen[before + 1].Header("Authorization").empty(), !entry.credentialsKept);
        EXPECT_EQ(seen[before + 1].Header("Cookie").empty(), !entry.credentialsKept);
        EXPECT_EQ(seen[before + 1].Header("X-Other"), named) << "other headers go along";
    }
}

TEST_F(DerudWebRequestTest, TheOperationIsDoneWithTheRequestAndReportsItsHandlersProgress)
{
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(200, "OK", {}, std::string(300, 'p')));
    });
    ASSERT_TRUE(server.IsRunning());
    DerudWebRequest* bare = Make(server.BaseURL() + "/");
    auto* operation = new DerudWebRequestAsyncOperation(bare);
    EXPECT_EQ(bare->GetAsyncOperation(), operation);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_EQ(operation->GetRefCount(), 2) << "the request holds the operation until its run ends";
    Send(bare);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    // Dropped as soon as it is seen done, as script code may: the run still resumes it safely.
    operation->Release();
    const auto detached = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((bare->GetAsyncOperation() != nullptr || bare->GetRefCount() != 1) && std::chrono::steady_clock::now() < detached)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(bare->GetAsyncOperation(), nullptr);
    EXPECT_EQ(bare->GetRefCount(), 1) << "the operation and the job gave their counts back";

    auto* handler = DERUD_NEW(RecordingBuffer, kMemWebRequest)();
    DerudWebRequest* buffered = Make(server.BaseURL() + "/", handler);
    auto* withHandler = new DerudWebRequestAsyncOperation(buffered);
    EXPECT_FLOAT_EQ(withHandler->GetProgress(), 0.5f) << "the buffer's progress before any data";
    Send(buffered);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (handler->completions.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FLOAT_EQ(withHandler->GetProgress(), 1.0f);
    withHandler->Release();
    while (buffered->GetRefCount() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace

namespace
{
bool AnyHeaderMentions(const HttpRequest& request, const std::string& word)
{
    for (const auto& field : request.headers)
        if (field.first.find(word) != std::string::npos || field.second.find(word) != std::string::npos)
            return true;
    return false;
}
}

// A content type that smuggles a line break after a backslash inside quotes is not sent, so
// the server sees no header of the attacker's.
TEST_F(DerudWebRequestTest, AContentTypeCannotAddAHeader)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        connection.Write(LoopbackServer::Response(200, "OK", {}, ""));
    });
    ASSERT_TRUE(server.IsRunning());
    for (const char* type : {"text/plain; x=\"a\\\nEvil: 1\"", "text/plain; x=\"a\\\r\nEvil: 1\""})
    {
        SCOPED_TRACE(type);
        DerudWebRequest* request = Make(server.BaseURL() + "/post");
        auto* upload = DERUD_NEW(UploadHandlerRaw, kMemWebRequest)(reinterpret_cast<const uint8_t*>("{}"), 2);
        upload->SetContentType(type);
        ASSERT_EQ(request->SetUploadHandler(upload), kWebErrorOK);
        upload->Release();
        ASSERT_EQ(request->SetMethod(kDerudWebRequestMethodPost), kWebErrorOK);
        EXPECT_EQ(request->SetRequestHeader("X-Type", type), kWebErrorHeaderValueContainsInvalidCharacters);
        Send(request);
        EXPECT_EQ(request->GetState(), DerudWebRequest::kStateDone);
        const HttpRequest seen = journal.Copy().back();
        EXPECT_FALSE(AnyHeaderMentions(seen, "Evil"));
        EXPECT_EQ(seen.body, "{}");
    }
}

// A custom method goes into the request line: only a token is taken.
TEST_F(DerudWebRequestTest, ACustomMethodMustBeAToken)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        connection.Write(LoopbackServer::Response(200, "OK", {}, ""));
    });
    ASSERT_TRUE(server.IsRunning());
    for (const char* refused : {"", "GET /evil HTTP/1.1\r\nEvil: 1\r\n\r\nGET", "PUT ME", "DEL\nETE", "M(1)", "P\xC3\x84T"})
    {
        SCOPED_TRACE(testing::PrintToString(refused));
        DerudWebRequest* request = Make(server.BaseURL() + "/m");
        EXPECT_EQ(request->SetCustomMethod(refused), kWebErrorInvalidMethod);
        EXPECT_EQ(request->GetMethod(), kDerudWebRequestMethodGet);
        EXPECT_EQ(request->GetCustomMethod(), "");
    }
    DerudWebRequest* request = Make(server.BaseURL() + "/m");
    ASSERT_EQ(request->SetCustomMethod("PROPFIND"), kWebErrorOK);
    Send(request);
    const std::vector<HttpRequest> seen = journal.Copy();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "PROPFIND");
}

// With no limit of its own (0, or script code's -1) a request still ends a redirect loop.
TEST_F(DerudWebRequestTest, NoRedirectLimitStillEndsALoop)
{
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(302, "Found", {{"Location", "/again"}}, ""));
    });
    ASSERT_TRUE(server.IsRunning());
    for (uint32_t limit : {0u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(limit);
        const int before = server.RequestCount();
        DerudWebRequest* request = Make(server.BaseURL() + "/loop");
        ASSERT_EQ(request->SetRedirectLimit(limit), kWebErrorOK);
        Send(request);
        EXPECT_EQ(request->GetState(), DerudWebRequest::kStateFailed);
        EXPECT_EQ(request->GetResultCode(), kWebErrorTooManyRedirects);
        EXPECT_EQ(server.RequestCount() - before, static_cast<int>(RedirectHelper::kMaxRedirectLimit) + 1);
    }
}

namespace
{
// Stands for the script object of a script handler: takes what it is given, then answers its
// first piece of data as told.
class StoppingReceiver : public DownloadHandlerScriptReceiver
{
public:
    explicit StoppingReceiver(Answer answer) : m_Answer(answer) {}
    Answer ReceiveContentLength(int32_t) override { return kContinue; }
    Answer ReceiveData(const uint8_t* bytes, uint32_t count) override
    {
        data.append(reinterpret_cast<const char*>(bytes), count);
        return m_Answer;
    }
    void CompleteContent() override { completed = true; }
    std::optional<float> GetProgress() override { return 0.0f; }
    uint32_t GetPreallocatedLength() const override { return 0; }
    std::string data;
    bool completed = false;

private:
    Answer m_Answer;
};
}

// A script handler that stops taking data (its callback returned false or threw, or its object
// went away) ends its own delivery only: the request completes as the exchange did, and the rest
// of the body goes undelivered.
TEST_F(DerudWebRequestTest, AStoppedScriptHandlerLeavesTheResultAsTheExchangeEnded)
{
    const std::string body(200000, 'x');
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(200, "OK", {}, body));
    });
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        const char* name;
        DownloadHandlerScriptReceiver::Answer answer;  // to ReceiveData
        bool unbind;  // the script object goes away before anything is read
        bool whole;   // the script receives the whole body
    };
    const Case cases[] = {
        {"takes everything", DownloadHandlerScriptReceiver::kContinue, false, true},
        {"returns false", DownloadHandlerScriptReceiver::kStop, false, false},
        {"object collected", DownloadHandlerScriptReceiver::kContinue, true, false},
        {"throws", DownloadHandlerScriptReceiver::kThrew, false, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        StoppingReceiver receiver(entry.answer);
        auto* handler = DERUD_NEW(DownloadHandlerScript, kMemWebRequest)();
        handler->Bind(&receiver);
        handler->Retain();
        DerudWebRequest* request = Make(server.BaseURL() + "/big", handler);
        if (entry.unbind)
            handler->Unbind();
        ASSERT_EQ(request->Begin(), kWebErrorOK);
        // The main thread's per-frame delivery, until the request is over.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            handler->InvokeScript();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->GetState(), DerudWebRequest::kStateDone);
        EXPECT_EQ(request->GetResultCode(), kWebErrorOK);
        EXPECT_EQ(request->GetError(), nullptr);
        if (entry.whole)
        {
            while (!receiver.completed && std::chrono::steady_clock::now() < deadline)
                handler->InvokeScript();
            EXPECT_EQ(receiver.data, body);
        }
        else
        {
            EXPECT_LT(receiver.data.size(), body.size());
            EXPECT_FALSE(receiver.completed);
        }
        handler->Unbind();
        handler->Release();
    }
}

// The request is done once its exchange is: a script handler's records reach the script on the
// main thread's next deliveries, then its completion, and only after that is the waiting
// coroutine resumed.
TEST_F(DerudWebRequestTest, TheRequestIsDoneBeforeItsScriptHandlerHasReadEverything)
{
    const std::string body(1000, 'y');
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(200, "OK", {}, body));
    });
    ASSERT_TRUE(server.IsRunning());
    StoppingReceiver receiver(DownloadHandlerScriptReceiver::kContinue);
    auto* handler = DERUD_NEW(DownloadHandlerScript, kMemWebRequest)();
    handler->Bind(&receiver);
    handler->Retain();
    DerudWebRequest* request = Make(server.BaseURL() + "/", handler);
    auto* operation = new DerudWebRequestAsyncOperation(request);
    // Nothing is delivered until the request is done.
    Send(request);
    EXPECT_EQ(request->GetState(), DerudWebRequest::kStateDone);
    EXPECT_TRUE(handler->HasPendingData());
    EXPECT_TRUE(receiver.data.empty());
    EXPECT_EQ(request->GetAsyncOperation(), operation) << "the waiter is resumed only after the handler's completion";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!receiver.completed && std::chrono::steady_clock::now() < deadline)
    {
        handler->InvokeScript();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(receiver.completed);
    EXPECT_EQ(receiver.data, body);
    while (request->GetAsyncOperation() != nullptr && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(request->GetAsyncOperation(), nullptr);
    operation->Release();
    handler->Unbind();
    handler->Release();
}

// Shutting down with requests on the queue returns: running ones, one still queued behind them
// and one whose script never read its data all end, and the coroutines waiting on them are
// resumed by the main thread's jobs, which only this thread runs (there is no player loop then).
TEST_F(DerudWebRequestTest, CleanupEndsEveryRequestOnTheQueueAndReturns)
{
    CreateJobQueue("Derud Job System", "Worker Thread", 2);
    struct JobSystemGuard
    {
        ~JobSystemGuard() { DestroyJobQueue(); }
    } jobSystem;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        if (request.target == "/fast")
            connection.Write(LoopbackServer::Response(200, "OK", {}, std::string(1000, 'f')));
        else
            connection.WaitForPeerClose();  // never answers
    });
    ASSERT_TRUE(server.IsRunning());
    std::vector<DerudWebRequestAsyncOperation*> operations;
    auto sendKeepingTheOperation = [&](const std::string& path, DownloadHandler* handler) {
        DerudWebRequest* request = Make(server.BaseURL() + path, handler);
        operations.push_back(new DerudWebRequestAsyncOperation(request));
        EXPECT_EQ(request->Begin(), kWebErrorOK);
        return request;
    };

    StoppingReceiver receiver(DownloadHandlerScriptReceiver::kContinue);
    auto* handler = DERUD_NEW(DownloadHandlerScript, kMemWebRequest)();
    handler->Bind(&receiver);
    handler->Retain();
    DerudWebRequestManager::RegisterDownloadScriptHandler(handler);
    DerudWebRequest* unread = sendKeepingTheOperation("/fast", handler);
    WaitDone(unread);
    std::vector<DerudWebRequest*> slow;
    for (int i = 1; i < DerudWebRequestManager::kWorkerCount; ++i)
        slow.push_back(sendKeepingTheOperation("/slow", nullptr));
    DerudWebRequest* queued = sendKeepingTheOperation("/slow", nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.RequestCount() < DerudWebRequestManager::kWorkerCount && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.RequestCount(), DerudWebRequestManager::kWorkerCount) << "every worker holds a request";

    {
        Watchdog watchdog("DerudWebRequestManager::Cleanup", std::chrono::seconds(60));
        DerudWebRequestManager::Cleanup();
    }
    for (DerudWebRequest* request : slow)
    {
        EXPECT_EQ(request->GetState(), DerudWebRequest::kStateFailed);
        EXPECT_EQ(request->GetResultCode(), kWebErrorAborted);
    }
    EXPECT_EQ(queued->GetState(), DerudWebRequest::kStateFailed);
    EXPECT_EQ(queued->GetResultCode(), kWebErrorAborted);
    EXPECT_EQ(server.RequestCount(), DerudWebRequestManager::kWorkerCount) << "the queued request opened no connection";
    EXPECT_EQ(unread->GetState(), DerudWebRequest::kStateDone);
    EXPECT_TRUE(handler->IsStopped());
    EXPECT_FALSE(receiver.completed);
    for (DerudWebRequestAsyncOperation* operation : operations)
    {
        EXPECT_EQ(operation->GetRequest()->GetAsyncOperation(), nullptr) << "the waiter was resumed";
        operation->Release();
    }
    DerudWebRequestManager::UnregisterDownloadScriptHandler(handler);
    handler->Unbind();
    handler->Release();
}
