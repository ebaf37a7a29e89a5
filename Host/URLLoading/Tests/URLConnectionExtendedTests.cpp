#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Host/RunLoop/OperationQueue.h"
#include "Host/RunLoop/Tests/BoundedWait.h"
#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "Host/URLLoading/URLConnection.h"
#include "Host/URLLoading/URLConnectionExtended.h"

namespace
{
using host::test::HttpRequest;
using host::test::LoopbackConnection;
using host::test::LoopbackServer;

// What a send handed back, in the handler's order.
struct Outcome
{
    std::optional<host::URLResponse> response;
    std::optional<std::string> data;
    std::optional<host::URLError> error;
};

std::optional<std::string> Text(const std::optional<std::vector<uint8_t>>& data)
{
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

// The handler's call, kept for the test's thread.
class Completion
{
public:
    host::URLConnectionExtended::CompletionHandler Handler()
    {
        return [this](const std::optional<host::URLResponse>& response, const std::optional<std::vector<uint8_t>>& data,
                      const std::optional<host::URLError>& error) {
            std::lock_guard<std::mutex> lock(m_Lock);
            outcome = Outcome{response, Text(data), error};
            thread = std::this_thread::get_id();
            ++calls;
            m_Changed.notify_all();
        };
    }
    [[nodiscard]] bool WaitForCall()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        return hosttest::WaitUntil(m_Changed, lock, [this] { return calls > 0; });
    }
    int Calls()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return calls;
    }

    Outcome outcome;
    std::thread::id thread;
    int calls = 0;

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
};

// Both sends give the platform's answers: an HTTP error status is an answer with its page, a
// redirect not followed is an answer without a body, a refused connection is an error only.
TEST(URLConnectionExtended, BothSendsHandBackTheResponseTheDataAndTheError)
{
    LoopbackServer server([](const HttpRequest& r, LoopbackConnection& c) {
        if (r.target == "/ok")
            c.Write(LoopbackServer::Response(200, "OK", {{"X-Kind", "ok"}}, "body"));
        else if (r.target == "/missing")
            c.Write(LoopbackServer::Response(404, "Not Found", {}, "page"));
        else if (r.target == "/moved")
            c.Write(LoopbackServer::Response(302, "Found", {{"Location", "/ok"}}, "skipped"));
    });
    ASSERT_TRUE(server.IsRunning());
    int closedPort = 0;
    {
        LoopbackServer closed([](const HttpRequest&, LoopbackConnection&) {});
        closedPort = closed.Port();
    }
    struct Case
    {
        std::string url;
        bool follow;
        int status;  // 0: no response
        std::optional<std::string> data;
        int error;  // 0: none
    };
    const Case cases[] = {
        {server.BaseURL() + "/ok", true, 200, std::string("body"), 0},
        {server.BaseURL() + "/missing", true, 404, std::string("page"), 0},
        {server.BaseURL() + "/moved", true, 200, std::string("body"), 0},
        {server.BaseURL() + "/moved", false, 302, std::string(), 0},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", true, 0, std::nullopt, host::kURLErrorCannotConnectToHost},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url + (c.follow ? " (followed)" : " (not followed)"));
        host::URLRequest request;
        request.url = c.url;
        request.followRedirects = c.follow;

        Outcome sync;
        sync.data = Text(host::URLConnection::SendSynchronousRequest(request, &sync.response, &sync.error));
        Completion completion;
        {
            // Gone before the completion: the queue waits for its send.
            host::OperationQueue queue;
            host::URLConnectionExtended::CustomSendAsynchronousRequest(request, queue, completion.Handler());
            ASSERT_TRUE(completion.WaitForCall()) << "the handler was not called";
        }

        for (const Outcome* outcome : {&sync, &completion.outcome})
        {
            EXPECT_EQ(outcome->response.has_value(), c.status != 0);
            if (outcome->response)
                EXPECT_EQ(outcome->response->statusCode, c.status);
            EXPECT_EQ(outcome->data, c.data);
            EXPECT_EQ(outcome->error.has_value(), c.error != 0);
            if (outcome->error)
            {
                EXPECT_EQ(outcome->error->code, c.error);
                EXPECT_FALSE(outcome->error->description.empty());
            }
        }
        EXPECT_NE(completion.thread, std::this_thread::get_id()) << "the handler runs on the queue's thread";
        EXPECT_EQ(completion.Calls(), 1);
    }
    // Either output may be left out.
    host::URLRequest request;
    request.url = server.BaseURL() + "/ok";
    EXPECT_EQ(Text(host::URLConnection::SendSynchronousRequest(request, nullptr, nullptr)), std::string("body"));
}

// The asynchronous send returns before the server answers, and sends on one queue run at the
// same time: the server answers none until all have arrived.
TEST(URLConnectionExtended, TheAsynchronousSendReturnsAtOnceAndSendsRunTogether)
{
    constexpr int kSends = 8;
    std::mutex lock;
    std::condition_variable changed;
    int arrived = 0;
    bool allArrived = true;
    LoopbackServer server([&](const HttpRequest& r, LoopbackConnection& c) {
        {
            std::unique_lock<std::mutex> guard(lock);
            ++arrived;
            changed.notify_all();
            if (!hosttest::WaitUntil(changed, guard, [&] { return arrived == kSends; }))
                allArrived = false;
        }
        c.Write(LoopbackServer::Response(200, "OK", {}, r.target));
    });
    ASSERT_TRUE(server.IsRunning());
    std::vector<Completion> completions(kSends);
    host::OperationQueue queue;   // gone before the completions: it waits for its sends
    for (int i = 0; i < kSends; ++i)
    {
        host::URLRequest request;
        request.url = server.BaseURL() + "/" + std::to_string(i);
        host::URLConnectionExtended::CustomSendAsynchronousRequest(request, queue, completions[i].Handler());
        EXPECT_EQ(completions[i].Calls(), 0) << "the send waited for the answer";
    }
    for (int i = 0; i < kSends; ++i)
    {
        ASSERT_TRUE(completions[i].WaitForCall()) << "send " << i << " was not answered";
        EXPECT_EQ(completions[i].outcome.data, "/" + std::to_string(i));
        EXPECT_FALSE(completions[i].outcome.error.has_value());
    }
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_TRUE(allArrived) << "the sends did not run at the same time";
}
}
