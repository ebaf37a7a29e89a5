#include <gtest/gtest.h>

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Host/RunLoop/Tests/BoundedWait.h"
#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "Host/URLLoading/URLConnection.h"

namespace
{
using host::test::HttpRequest;
using host::test::LoopbackConnection;
using host::test::LoopbackServer;

// Collects what the connection reported; the test waits for the end.
class Collector : public host::URLConnectionDelegate
{
public:
    void DidReceiveResponse(const host::URLResponse& r) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        responses.push_back(r);
    }
    void DidReceiveData(const uint8_t* bytes, size_t count) override
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        body.append(reinterpret_cast<const char*>(bytes), count);
    }
    void DidFail(int c, const std::string& d) override { End(c, d); }
    void DidFinishLoading() override { End(0, ""); }
    [[nodiscard]] bool WaitForEnd()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        return hosttest::WaitUntil(m_Changed, lock, [this] { return ended; });
    }

    std::vector<host::URLResponse> responses;
    std::string body, description;
    int code = 0;
    bool ended = false;

private:
    void End(int c, const std::string& d)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        code = c;
        description = d;
        ended = true;
        m_Changed.notify_all();
    }
    std::mutex m_Lock;
    std::condition_variable m_Changed;
};

TEST(URLConnection, ASilentServerTimesOutWithADescription)
{
    LoopbackServer server([](const HttpRequest&, LoopbackConnection& c) { c.WaitForPeerClose(); });
    Collector collector;
    host::URLRequest request;
    request.url = server.BaseURL() + "/silent";
    request.timeoutSeconds = 1;
    host::URLConnection connection(request, &collector);
    connection.Start();
    ASSERT_TRUE(collector.WaitForEnd()) << "the connection neither finished nor failed";
    EXPECT_EQ(host::kURLErrorTimedOut, collector.code);
    EXPECT_FALSE(collector.description.empty());
    EXPECT_TRUE(collector.responses.empty());
}

TEST(URLConnection, FinalResponsesOnlyWithTheirFieldsAndLengths)
{
    LoopbackServer server([](const HttpRequest& r, LoopbackConnection& c) {
        if (r.target == "/a")
            c.Write(LoopbackServer::Response(307, "Temporary Redirect", {{"Location", "/b"}}, "skipped"));
        else if (r.target == "/b")
            c.Write("HTTP/1.1 100 Continue\r\n\r\n" +
                    LoopbackServer::Response(201, "Made", {{"X-A", "1"}, {"x-a", "2"}, {"X-Long", "one"}}, "body"));
    });
    Collector collector;
    host::URLRequest request;
    request.url = server.BaseURL() + "/a";
    host::URLConnection connection(request, &collector);
    connection.Start();
    ASSERT_TRUE(collector.WaitForEnd()) << "the connection neither finished nor failed";
    connection.Wait();
    EXPECT_EQ(0, collector.code);
    ASSERT_EQ(1u, collector.responses.size());
    const host::URLResponse& r = collector.responses[0];
    EXPECT_EQ(201, r.statusCode);
    EXPECT_EQ(4, r.expectedContentLength);
    EXPECT_EQ(server.BaseURL() + "/b", r.url);
    EXPECT_EQ((host::HeaderFields{{"X-A", "1, 2"}, {"X-Long", "one"}, {"Content-Length", "4"}}), r.headerFields);
    EXPECT_EQ("body", collector.body);
}

// A followed 301 or 302 keeps the POST and its body, so the final answer is the POST's; a 303
// fetches the answer it names with GET.
TEST(URLConnection, ARedirectedPostIsSentAgainWithItsBody)
{
    std::mutex lock;
    std::vector<HttpRequest> finals;
    LoopbackServer server([&](const HttpRequest& r, LoopbackConnection& c) {
        if (r.target == "/final")
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                finals.push_back(r);
            }
            c.Write(LoopbackServer::Response(200, "OK", {}, "taken"));
        }
        else
            c.Write(LoopbackServer::Response(std::atoi(r.target.c_str() + 1), "Moved", {{"Location", "/final"}}, ""));
    });
    struct Case
    {
        const char* path;
        const char* method;
        const char* body;
    };
    const Case cases[] = {
        {"/301", "POST", "events"},
        {"/302", "POST", "events"},
        {"/307", "POST", "events"},
        {"/303", "GET", ""},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.path);
        Collector collector;
        host::URLRequest request;
        request.method = "POST";
        request.url = server.BaseURL() + entry.path;
        const std::string body = "events";
        request.body.assign(body.begin(), body.end());
        host::URLConnection connection(request, &collector);
        connection.Start();
        ASSERT_TRUE(collector.WaitForEnd()) << "the connection neither finished nor failed";
        connection.Wait();
        EXPECT_EQ(0, collector.code);
        ASSERT_EQ(1u, collector.responses.size());
        EXPECT_EQ(200, collector.responses[0].statusCode);
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_FALSE(finals.empty());
        EXPECT_EQ(entry.method, finals.back().method);
        EXPECT_EQ(entry.body, finals.back().body);
    }
}

TEST(URLConnection, CancelledBeforeTheStartReportsNothingAndWaitReturns)
{
    Collector collector;
    host::URLRequest request;
    request.url = "http://127.0.0.1:1/";
    host::URLConnection connection(request, &collector);
    connection.Wait();   // never started
    connection.Cancel();
    connection.Start();
    connection.Wait();
    EXPECT_FALSE(collector.ended);
}

TEST(URLConnection, CurlResultsMapToURLLoadingNumbers)
{
    struct Case
    {
        CURLcode curl;
        int code;
    };
    for (const Case& c : {Case{CURLE_OPERATION_TIMEDOUT, -1001}, Case{CURLE_COULDNT_RESOLVE_HOST, -1003},
                          Case{CURLE_COULDNT_CONNECT, -1004}, Case{CURLE_RECV_ERROR, -1005}, Case{CURLE_GOT_NOTHING, -1005},
                          Case{CURLE_PARTIAL_FILE, -1005}, Case{CURLE_PEER_FAILED_VERIFICATION, -1202},
                          Case{CURLE_SSL_CONNECT_ERROR, -1200}, Case{CURLE_URL_MALFORMAT, -1000},
                          Case{CURLE_UNSUPPORTED_PROTOCOL, -1002}, Case{CURLE_TOO_MANY_REDIRECTS, -1007},
                          Case{CURLE_WEIRD_SERVER_REPLY, -1011}, Case{CURLE_OUT_OF_MEMORY, -1}})
        EXPECT_EQ(c.code, host::URLErrorForCurlCode(c.curl)) << c.curl;
    EXPECT_STREQ("OK", host::HTTPReasonPhrase(200));
    EXPECT_STREQ("Content Too Large", host::HTTPReasonPhrase(413));
    EXPECT_STREQ("Permanent Redirect", host::HTTPReasonPhrase(308));
    EXPECT_STREQ("Client Error", host::HTTPReasonPhrase(499));
    EXPECT_STREQ("", host::HTTPReasonPhrase(600));
}

TEST(URLConnection, URLsAreTakenApartWithDecodedCredentials)
{
    const host::URLParts p = host::ParseURL("https://a%20b:c%3Ad@example.org:8443/p/q.txt?x=1&y=2#frag");
    ASSERT_TRUE(p.valid);
    EXPECT_EQ("https", p.scheme);
    EXPECT_EQ("a b", p.user);
    EXPECT_EQ("c:d", p.password);
    EXPECT_EQ("example.org", p.host);
    EXPECT_EQ("8443", p.port);
    EXPECT_EQ("/p/q.txt", p.path);
    EXPECT_EQ("x=1&y=2", p.query);
    EXPECT_EQ("frag", p.fragment);
    EXPECT_FALSE(host::ParseURL("not a url").valid);
    EXPECT_EQ("", host::ParseURL("http://h/").port);
}
}

namespace
{
// A file URL is read only when the request allows it, and a redirect never reaches one.
TEST(URLConnection, FileURLsOnlyWhenAllowedAndNeverByRedirect)
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/url-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/local.txt";
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs("local bytes", file);
        fclose(file);
    }
    for (bool allowed : {false, true})
    {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        host::URLRequest request;
        request.url = "file://" + path;
        request.allowFileScheme = allowed;
        Collector collector;
        host::URLConnection connection(request, &collector);
        connection.Start();
        ASSERT_TRUE(collector.WaitForEnd());
        connection.Wait();
        if (allowed)
        {
            EXPECT_EQ(collector.code, 0);
            EXPECT_EQ(collector.body, "local bytes");
            // Answered once, as a response that is not HTTP: no status or fields.
            ASSERT_EQ(collector.responses.size(), 1u);
            EXPECT_FALSE(collector.responses[0].http);
            EXPECT_EQ(collector.responses[0].statusCode, 0);
            EXPECT_TRUE(collector.responses[0].headerFields.empty());
        }
        else
        {
            EXPECT_EQ(collector.code, host::kURLErrorUnsupportedURL);
            EXPECT_EQ(collector.body, "");
            EXPECT_TRUE(collector.responses.empty());
        }
    }

    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& c) {
        c.Write(LoopbackServer::Response(302, "Found", {{"Location", "file://" + path}}, ""));
    });
    ASSERT_TRUE(server.IsRunning());
    host::URLRequest redirected;
    redirected.url = server.BaseURL() + "/to-file";
    redirected.allowFileScheme = true;
    Collector collector;
    host::URLConnection connection(redirected, &collector);
    connection.Start();
    ASSERT_TRUE(collector.WaitForEnd());
    connection.Wait();
    EXPECT_NE(collector.code, 0);
    EXPECT_EQ(collector.body.find("local bytes"), std::string::npos);
    std::remove(path.c_str());
    rmdir(pattern.c_str());
}
}  // namespace
