// The transport over real shell connections to a loopback server of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "PlatformDependent/iPhonePlayer/WebRequest/Transports/TransportiPhone.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"
#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"

namespace
{
using host::test::HttpRequest;
using host::test::LoopbackConnection;
using host::test::LoopbackServer;

// What the server saw of the last request, read after the attempt has ended.
struct Seen
{
    // Guards request: the server's handler writes it through Keep, and the tests take the same
    // lock before they read it.
    std::mutex lock;
    HttpRequest request;
    void Keep(const HttpRequest& r)
    {
        std::lock_guard<std::mutex> guard(lock);
        request = r;
    }
};

// Counts completions, so a test sees the transport complete the handler exactly once.
class CountingBuffer : public DownloadHandlerBuffer
{
public:
    // Counts first, then still runs the base completion, because the test also expects IsDone to
    // be true afterwards.
    void OnCompleteContent() override
    {
        ++completions;
        DownloadHandlerBuffer::OnCompleteContent();
    }
    // Atomic because the completion arrives on the connection's thread while the test reads the
    // count on its own.
    std::atomic<int> completions{0};
};

// A body source that fails on its first read.
class RefusingUpload : public UploadHandlerRaw
{
public:
    // The three bytes give the handler a length to announce. With nothing left to send,
    // CollectBody would never call TransmitBytes and the refusal would not be seen.
    RefusingUpload() : UploadHandlerRaw(reinterpret_cast<const uint8_t*>("abc"), 3) {}
    uint32_t TransmitBytes(void*, size_t, size_t) override { return SIGNAL_ABORT; }
};

// Keeps the transport together with the response record and the download handler it reports into,
// since the transport owns neither of them.
struct Attempt
{
    TransportiPhone transport;
    ResponseHelper response;
    DownloadHandlerBuffer* download = DERUD_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    ~Attempt() { download->Release(); }

    WebRequestErrorCode Run(const std::string& url, DerudWebRequestMethod method = kDerudWebRequestMethodGet,
                            UploadHandler* upload = nullptr, const HeaderHelper* headers = nullptr,
                            const std::string& custom = std::string())
    {
        // Completion mode 0 leaves completing the handler to the caller, and the last parameter
        // keeps its default, so the call waits. The transport ignores the two true flags.
        const WebRequestErrorCode code =
            transport.DoRequest(url, 0, method, custom, true, true, headers, upload, download, &response);
        // PostRequest blocks until the connection has ended, so the tests can read status, headers
        // and body as soon as Run returns.
        if (IsWebRequestSuccess(code))
            transport.PostRequest();
        return code;
    }
    std::string Body() const
    {
        // Takes the length explicitly, so the body needs no terminator and may contain zero bytes.
        return std::string(reinterpret_cast<const char*>(download->GetBytes()), download->GetLength());
    }
};

// The custom name counts for value 4 only. 7 and -1 match no case of the switch and come out as
// "unknown".
TEST(TransportiPhone, NamesEveryMethodAndUnknownValues)
{
    // Must outlive each comparison, because MethodName returns a pointer into this very string for
    // a custom method.
    const std::string custom = "PATCH";
    const struct
    {
        // A plain int, so the table can also hold values that the enum does not name.
        int method;
        const char* name;
    } cases[] = {{0, "GET"}, {1, "POST"}, {2, "PUT"}, {3, "HEAD"}, {4, "PATCH"}, {7, "unknown"}, {-1, "unknown"}};
    for (const auto& entry : cases)
        EXPECT_STREQ(TransportiPhone::MethodName(static_cast<DerudWebRequestMethod>(entry.method), custom), entry.name)
            << entry.method;
}

// The method, the header fields and the body reach the server; an empty body is sent as none.
TEST(TransportiPhone, SendsTheMethodTheHeadersAndTheWholeBody)
{
    Seen seen;
    // The reply repeats the request body, so a correct answer shows that the bytes travelled both
    // ways. The same server also takes the second request below.
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        seen.Keep(request);
        connection.Write(LoopbackServer::Response(200, "OK", {{"X-Answer", "42"}}, "reply:" + request.body));
    });
    ASSERT_TRUE(server.IsRunning());

    const std::string text = "0123456789";
    UploadHandlerRaw* upload =
        DERUD_NEW(UploadHandlerRaw, kMemWebRequest)(reinterpret_cast<const uint8_t*>(text.data()), 10);
    HeaderHelper headers;
    headers.SetUnvalidated("X-Probe", "yes");
    {
        Attempt attempt;
        EXPECT_EQ(attempt.Run(server.BaseURL() + "/echo", kDerudWebRequestMethodCustom, upload, &headers, "PATCH"), kWebErrorOK);
        EXPECT_EQ(attempt.transport.GetStatus(), 200);
        EXPECT_EQ(attempt.Body(), "reply:0123456789");
        // Asked for in another letter case than the server sent, so lookup must ignore case.
        // ASSERT leaves the test before the next line could dereference a null.
        ASSERT_NE(attempt.response.GetHeaders().Get("x-answer"), nullptr);
        EXPECT_EQ(*attempt.response.GetHeaders().Get("X-Answer"), "42");
        EXPECT_NE(attempt.response.GetHeaders().Get("Status"), nullptr);
        std::lock_guard<std::mutex> guard(seen.lock);
        EXPECT_EQ(seen.request.method, "PATCH");
        EXPECT_EQ(seen.request.target, "/echo");
        EXPECT_EQ(seen.request.Header("X-Probe"), "yes");
        // Ten bytes in the handler become a collected body of ten, and that count is what the
        // server is told.
        EXPECT_EQ(seen.request.Header("Content-Length"), "10");
        EXPECT_EQ(seen.request.body, text);
    }
    // Checked after the attempt is gone, which works because the transport only borrows the upload
    // handler.
    EXPECT_FLOAT_EQ(upload->GetProgress(), 1.0f);
    upload->Release();

    // A handler with nothing to send leaves CollectBody's vector empty, so the shell is given a
    // null pointer and a count of 0.
    UploadHandlerRaw* empty = DERUD_NEW(UploadHandlerRaw, kMemWebRequest)();
    {
        Attempt attempt;
        EXPECT_EQ(attempt.Run(server.BaseURL() + "/empty", kDerudWebRequestMethodPost, empty), kWebErrorOK);
        std::lock_guard<std::mutex> guard(seen.lock);
        EXPECT_EQ(seen.request.method, "POST");
        // No body handed over (the client may still state a length of 0 for a POST).
        const std::string length = seen.request.Header("Content-Length");
        EXPECT_TRUE(length.empty() || length == "0") << length;
        EXPECT_EQ(seen.request.body, "");
    }
    empty->Release();
}

// A waiting attempt reports a redirect instead of following it, and the redirect's own body
// never reaches the handler; an error status's body does.
TEST(TransportiPhone, ARedirectEndsTheAttemptWithoutItsBody)
{
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        // Both replies carry a body, so the only thing that decides whether the handler gets it is
        // the status.
        if (request.target == "/moved")
            connection.Write(LoopbackServer::Response(302, "Found", {{"Location", "/there"}}, "redirect body"));
        else
            connection.Write(LoopbackServer::Response(404, "Not Found", {}, "missing"));
    });
    ASSERT_TRUE(server.IsRunning());
    {
        Attempt attempt;
        // The return code tells only that the attempt was started and sent. How the server
        // answered is read from GetStatus.
        EXPECT_EQ(attempt.Run(server.BaseURL() + "/moved"), kWebErrorOK);
        EXPECT_EQ(attempt.transport.GetStatus(), 302);
        ASSERT_NE(attempt.response.GetHeaders().Get("location"), nullptr);
        // The server sent the relative "/there", and the response record holds it resolved against
        // the request's address.
        EXPECT_EQ(*attempt.response.GetHeaders().Get("Location"), server.BaseURL() + "/there");
        EXPECT_EQ(attempt.download->GetLength(), 0u);
        // Following the redirect would have asked for "/there" as well and made the count 2.
        EXPECT_EQ(server.RequestCount(), 1) << "the transport does not follow";
    }
    {
        Attempt attempt;
        EXPECT_EQ(attempt.Run(server.BaseURL() + "/gone"), kWebErrorOK);
        EXPECT_EQ(attempt.transport.GetStatus(), 404);
        EXPECT_EQ(attempt.Body(), "missing");
        EXPECT_EQ(attempt.download->IsDone(), false) << "a web request's handler is completed by the request";
    }
}

// A failed connection is not a failed DoRequest: the call still returns kWebErrorOK, and the
// failure arrives through StatusError as a number and a text.
TEST(TransportiPhone, AFailedConnectionLeavesItsErrorNumberAndText)
{
    int port = 0;
    {
        // Started only to obtain a port number. The scope ends the server, so nothing should be
        // listening there when the attempt connects.
        LoopbackServer closed([](const HttpRequest&, LoopbackConnection&) {});
        port = closed.Port();
    }
    Attempt attempt;
    EXPECT_EQ(attempt.Run("http://127.0.0.1:" + std::to_string(port) + "/"), kWebErrorOK);
    // StatusError stores the error number where the HTTP status would be, and the negative sign
    // tells the two apart.
    EXPECT_LT(attempt.transport.GetStatus(), 0);
    EXPECT_FALSE(attempt.transport.GetSystemError().empty());
    EXPECT_EQ(attempt.download->GetLength(), 0u);
}

// The order matters here: the body must be partly received before the abort, and the worker must
// have ended before the totals are compared.
TEST(TransportiPhone, AnAbortStopsTheBodyAndRefusesLaterAttempts)
{
    std::mutex lock;
    std::condition_variable changed;
    bool firstPartSent = false;
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        // Announces 100000 bytes but sends 1000, so the download cannot finish by itself and is
        // still running when Abort comes.
        connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        connection.Write(std::string(1000, 'a'));
        {
            // Set under the lock, so the waiting test cannot miss the change between checking the
            // flag and going to sleep.
            std::lock_guard<std::mutex> guard(lock);
            firstPartSent = true;
        }
        changed.notify_all();
        // Keeps the connection open until the client leaves. Returning here could end the download
        // before it is aborted.
        connection.WaitForPeerClose();
    });
    ASSERT_TRUE(server.IsRunning());

    TransportiPhone transport;
    // This refused Abort must not set the aborted mark, which the Prepare on the next line
    // confirms.
    EXPECT_FALSE(transport.Abort()) << "nothing to abort before a connection exists";
    EXPECT_EQ(transport.Prepare(), kWebErrorOK);

    ResponseHelper response;
    auto* download = DERUD_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    // DoRequest waits for the whole download, so it runs on its own thread while the test thread
    // plays the one that aborts.
    std::thread worker([&] {
        transport.DoRequest(server.BaseURL() + "/slow", 0, kDerudWebRequestMethodGet, "", true, true, nullptr, nullptr,
                            download, &response);
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate covers a flag set before the wait began as well as a spurious wake-up.
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(60), [&] { return firstPartSent; }))
            << "the server never sent its first part";
    }
    // Sent by the server does not yet mean received by the handler, so this second wait polls the
    // handler's own count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (download->GetReceivedBytes() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GT(download->GetReceivedBytes(), 0u) << "the first part never arrived";
    EXPECT_TRUE(transport.Abort());
    // The worker returns because the cancel ends the connection it is waiting on.
    worker.join();
    transport.PostRequest();
    const uint32_t received = download->GetReceivedBytes();
    const uint8_t late[] = {1, 2, 3};
    // Plays a late report from the connection by calling the transport directly.
    transport.ReceivedData(late, 3, 100000);
    EXPECT_EQ(download->GetReceivedBytes(), received) << "data after the abort is dropped";
    EXPECT_EQ(transport.Prepare(), kWebErrorAborted);
    // Refused at the first check, so no new connection is opened and the transport's handlers stay
    // as they were.
    EXPECT_EQ(transport.DoRequest(server.BaseURL(), 0, kDerudWebRequestMethodGet, "", true, true, nullptr, nullptr, download,
                                  &response),
              kWebErrorAborted);
    // Before the release of the handler: once the connection is destroyed, no report can reach it.
    transport.Cleanup();
    download->Release();
}

// The connection is opened before the body is collected, so a refusing handler leaves one that
// exists but was never sent.
TEST(TransportiPhone, AnUploadThatSignalsAbortIsNotSent)
{
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(200, "OK", {}, ""));
    });
    ASSERT_TRUE(server.IsRunning());
    auto* upload = DERUD_NEW(RefusingUpload, kMemWebRequest)();
    {
        Attempt attempt;
        EXPECT_EQ(attempt.Run(server.BaseURL(), kDerudWebRequestMethodPut, upload), kWebErrorAborted);
        // Returns at once, since m_Sent is still false. Waiting on an unsent connection would
        // never end.
        attempt.transport.PostRequest();
        EXPECT_TRUE(attempt.transport.IsDone()) << "an attempt never sent does not keep anyone waiting";
        attempt.transport.Cleanup();
    }
    EXPECT_EQ(server.RequestCount(), 0);
    upload->Release();
}

// The WWW mode: no waiting, and the transport completes the handler once when loading ends.
TEST(TransportiPhone, WithoutWaitingTheTransportCompletesItsHandlerOnce)
{
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(200, "OK", {}, std::string(5000, 'w')));
    });
    ASSERT_TRUE(server.IsRunning());
    TransportiPhone transport;
    ResponseHelper response;
    auto* download = DERUD_NEW(CountingBuffer, kMemWebRequest)();
    // The final false makes the call return without waiting, and kCompleteOnFinish lets
    // FinishedLoadingData complete the handler.
    EXPECT_EQ(transport.DoRequest(server.BaseURL(), TransportiPhone::kCompleteOnFinish, kDerudWebRequestMethodGet, "", true,
                                  true, nullptr, nullptr, download, &response, false),
              kWebErrorOK);
    transport.BlockUntilDone();
    EXPECT_TRUE(transport.IsDone());
    // Waits for the connection's thread, so the completion count read next is final.
    transport.Cleanup();
    EXPECT_EQ(download->completions.load(), 1);
    EXPECT_EQ(download->GetLength(), 5000u);
    EXPECT_TRUE(download->IsDone());
    download->Release();
}
}  // namespace
