// The shell's HTTP connections against a loopback server, through a transport that records the
// five reports.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "Classes/Derud/DerudWWWConnection.h"
#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "PlatformDependent/iPhonePlayer/WWWConnectionReports.h"

namespace
{
using host::test::HttpRequest;
using host::test::LoopbackConnection;
using host::test::LoopbackServer;

// The engine's transport as a list of report lines, any thread; tests wait on conditions.
class RecordingTransport : public WWWConnectionTransport
{
public:
    std::vector<std::string> events;
    std::string header, body;
    uint32_t lastSent = 0, lastExpected = 0;
    bool destroyed = false;   // set by the test after DerudDestroyWWWConnection returned
    int lateReports = 0;

    void ReceivedResponse(int status, uint32_t length, const char* text) override
    {
        Add("response " + std::to_string(status) + " " + std::to_string(length), [&] { header = text ? text : "(null)"; });
    }
    void ReceivedData(const void* bytes, uint32_t count, uint32_t estimated) override
    {
        Add("data " + std::to_string(estimated), [&] { body.append(static_cast<const char*>(bytes), count); }, true);
    }
    void FinishedLoadingData() override { Add("finished"); }
    void StatusError(int code, const char* message) override
    {
        Add("error " + std::to_string(code) + (code >= 400 ? std::string(" ") + (message ? message : "(null)") : std::string()));
    }
    void SentData(uint32_t written, uint32_t expected) override
    {
        Add("", [&] {
            lastSent = written;
            lastExpected = expected;
        });
    }

    // Blocks until `predicate` holds over the events (checked at each report).
    void WaitFor(const std::function<bool(const std::vector<std::string>&)>& predicate)
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [&] { return predicate(events); });
    }
    void WaitForEvent(const std::string& event)
    {
        WaitFor([&](const std::vector<std::string>& e) { return std::find(e.begin(), e.end(), event) != e.end(); });
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return events;
    }
    void MarkDestroyed()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        destroyed = true;
    }

private:
    void Add(const std::string& event, const std::function<void()>& also = nullptr, bool coalesce = false)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (destroyed)
            ++lateReports;
        if (also)
            also();
        // Data arrives in chunks of the network's choosing: consecutive data reports are one line.
        if (!event.empty() && !(coalesce && !events.empty() && events.back() == event))
            events.push_back(event);
        m_Changed.notify_all();
    }

    std::mutex m_Lock;
    std::condition_variable m_Changed;
};

// A one-shot switch a server handler waits on (the test flips it).
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Open = true;
        m_Changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [this] { return m_Open; });
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

typedef std::vector<std::string> Lines;

// Runs one request to the end (finished, or done after a blocking send) and destroys it.
Lines RunConnection(RecordingTransport& transport, const std::string& url, const char* method = "GET", bool block = false,
          const std::string& body = std::string(), const PlatformDictionary* headers = nullptr)
{
    void* connection = DerudStartWWWConnectionCustom(&transport, method, headers, url.c_str());
    DerudSendWWWConnection(connection, body.empty() ? nullptr : body.data(), (uint32_t)body.size(), block);
    DerudBlockWWWConnectionUntilDone(connection);
    EXPECT_TRUE(DerudBlockWWWConnectionIsDone(connection));
    DerudDestroyWWWConnection(connection);
    transport.MarkDestroyed();
    return transport.Events();
}

std::string Ok(const std::string& body) { return LoopbackServer::Response(200, "OK", {}, body); }
}

TEST(WWWConnection, CredentialsLeaveTheURLAndAnswerTheFirstChallengeOnly)
{
    std::mutex lock;
    std::vector<std::string> seen;   // target and Authorization of every request
    const std::string expected = "Basic dXNlcjpwYUBzcw==";   // "user:pa@ss"
    bool acceptCredentials = true;
    LoopbackServer server([&](const HttpRequest& r, LoopbackConnection& c) {
        bool accepted;
        {
            std::lock_guard<std::mutex> guard(lock);
            seen.push_back(r.target + " " + r.Header("Authorization"));
            accepted = acceptCredentials && r.Header("Authorization") == expected;
        }
        c.Write(accepted ? Ok("secret")
                         : LoopbackServer::Response(401, "Unauthorized", {{"WWW-Authenticate", "Basic realm=\"movies\""}}, "no"));
    });
    ASSERT_TRUE(server.IsRunning());
    const std::string url = "http://user:pa%40ss@127.0.0.1:" + std::to_string(server.Port()) + "/film?id=7#top";

    std::string user, password;
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(server.Port()) + "/film?id=7#top",
              DerudWWWConnectionDelegate::extractUserPassFromUrl(url, user, password));
    EXPECT_EQ("user", user);
    EXPECT_EQ("pa@ss", password);

    RecordingTransport ok;
    EXPECT_EQ((Lines{"response 200 6", "data 6", "finished"}), RunConnection(ok, url));
    EXPECT_EQ("secret", ok.body);
    EXPECT_EQ((std::vector<std::string>{"/film?id=7 ", "/film?id=7 " + expected}), seen);

    // A second challenge on the same connection is not answered: the server's 401 arrives.
    seen.clear();
    acceptCredentials = false;
    RecordingTransport refused;
    EXPECT_EQ((Lines{"error 401 Unauthorized", "response 401 2", "data 2", "finished"}), RunConnection(refused, url));
    EXPECT_EQ(2u, seen.size());
}

TEST(WWWConnection, PlainHttpInAnyCaseWritesTheWarningLine)
{
    for (const char* url : {"http://127.0.0.1:1/", "HTTP://127.0.0.1:1/", "https://127.0.0.1:1/"})
    {
        testing::internal::CaptureStderr();
        void* connection = DerudStartWWWConnectionCustom(nullptr, "GET", nullptr, url);
        DerudDestroyWWWConnection(connection);
        const std::string log = testing::internal::GetCapturedStderr();
        const bool http = std::strncmp(url, "https", 5) != 0;
        EXPECT_EQ(http ? std::string(DerudWWWConnectionDelegate::kHttpWarning) + "\n" : std::string(), log) << url;
    }
}

TEST(WWWConnection, BodiesNeedBothPointerAndLengthAndCarryTheirLengthUnsigned)
{
    std::mutex lock;
    std::vector<std::string> seen;
    LoopbackServer server([&](const HttpRequest& r, LoopbackConnection& c) {
        {
            std::lock_guard<std::mutex> guard(lock);
            seen.push_back(r.method + " [" + r.Header("Content-Length") + "] " + r.body + " " + r.Header("X-Movie"));
        }
        c.Write(Ok(""));
    });
    const std::string url = server.BaseURL() + "/upload";
    const char bytes[] = "frames";
    struct Case
    {
        const void* data;
        uint32_t length;
        bool hasBody;
    };
    for (const Case& k : {Case{bytes, 0, false}, Case{nullptr, 6, false}, Case{bytes, 6, true}})
    {
        void* connection = DerudStartWWWConnectionCustom(nullptr, "GET", nullptr, url.c_str());
        DerudSendWWWConnection(connection, k.data, k.length, true);
        const host::URLRequest& sent = static_cast<DerudWWWConnectionDelegate*>(connection)->request();
        bool lengthField = false;
        for (const auto& field : sent.headers)
            lengthField = lengthField || field.first == "Content-Length";
        EXPECT_EQ(k.hasBody, lengthField);
        EXPECT_EQ(k.hasBody ? 6u : 0u, sent.body.size());
        EXPECT_EQ(60, sent.timeoutSeconds);
        DerudDestroyWWWConnection(connection);
    }
    // The header dictionary goes out as it is, beside the body.
    PlatformDictionary headers = {{"X-Movie", "Zoriv3o"}};
    RecordingTransport posted;
    RunConnection(posted, url, "POST", false, "frames", &headers);
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ("GET [] ", seen[0].substr(0, 7));
    EXPECT_EQ("GET [] ", seen[1].substr(0, 7));
    EXPECT_EQ("GET [6] frames ", seen[2]);
    EXPECT_EQ("POST [6] frames Zoriv3o", seen[3]);
}

TEST(WWWConnection, ABlockingSendReportsTheRedirectAndANonBlockingOneFollowsIt)
{
    LoopbackServer server([&](const HttpRequest& r, LoopbackConnection& c) {
        if (r.target == "/old")
            c.Write(LoopbackServer::Response(302, "Found", {{"Location", "/new"}, {"X-Old", "1"}}, "moved"));
        else
            c.Write(Ok("new place"));
    });
    const std::string base = server.BaseURL();
    RecordingTransport blocking;
    EXPECT_EQ((Lines{"response 302 0"}), RunConnection(blocking, base + "/old", "GET", true));
    EXPECT_NE(std::string::npos, blocking.header.find("\nLocation: " + base + "/new\n")) << blocking.header;
    EXPECT_EQ(0u, blocking.header.find("Status: HTTP/1.1 302 Found\n")) << blocking.header;
    EXPECT_NE(std::string::npos, blocking.header.find("\nX-Old: 1\n")) << blocking.header;

    RecordingTransport following;
    EXPECT_EQ((Lines{"response 200 9", "data 9", "finished"}), RunConnection(following, base + "/old"));
    EXPECT_EQ("new place", following.body);
    EXPECT_EQ(std::string::npos, following.header.find("Location"));
}

TEST(WWWConnection, ErrorStatusesComeBeforeTheResponseAndTheBodyStillFollows)
{
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& c) {
        c.Write(LoopbackServer::Response(404, "Nope", {{"Set-Cookie", "a=1"}, {"X-Tag", "x"}, {"set-cookie", "b=2"}}, "missing"));
    });
    RecordingTransport transport;
    EXPECT_EQ((Lines{"error 404 Not Found", "response 404 7", "data 7", "finished"}), RunConnection(transport, server.BaseURL() + "/x"));
    EXPECT_EQ("missing", transport.body);
    // The reason phrase is the standard one, whatever the server wrote; repeated fields are one.
    EXPECT_EQ("Status: HTTP/1.1 404 Not Found\nSet-Cookie: a=1, b=2\nX-Tag: x\nContent-Length: 7\n", transport.header);
}

// The block's first line is the reply's status. A server's own "Status" field, in any case,
// would be read in its place (the later of two equal names wins), so it is left out.
TEST(WWWConnection, AServersStatusFieldDoesNotStandInForTheStatusLine)
{
    for (const char* name : {"Status", "status", "STATUS"})
    {
        SCOPED_TRACE(name);
        LoopbackServer server([&](const HttpRequest&, LoopbackConnection& c) {
            c.Write(std::string("HTTP/1.1 304 Not Modified\r\nETag: x\r\n") + name + ": 200 OK\r\nServer: s\r\n\r\n");
        });
        RecordingTransport transport;
        RunConnection(transport, server.BaseURL() + "/x");
        EXPECT_EQ("Status: HTTP/1.1 304 Not Modified\nETag: x\nServer: s\n", transport.header);
    }
}

TEST(WWWConnection, UnknownAndUnrepresentableLengthsAreEstimatedAsZero)
{
    LoopbackServer server([&](const HttpRequest& r, LoopbackConnection& c) {
        if (r.target == "/chunked")
            c.Write(LoopbackServer::Response(200, "OK", {{"Transfer-Encoding", "chunked"}}, "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"));
        else
        {
            // 4 GiB stated, a few bytes sent, then the connection closes.
            c.Write(LoopbackServer::Response(200, "OK", {{"Content-Length", "4294967296"}}, "0123456789"));
            c.Close();
        }
    });
    RecordingTransport chunked;
    EXPECT_EQ((Lines{"response 200 0", "data 0", "finished"}), RunConnection(chunked, server.BaseURL() + "/chunked"));
    EXPECT_EQ("abcde", chunked.body);
    RecordingTransport huge;
    EXPECT_EQ((Lines{"response 200 0", "data 0", "error -1005", "finished"}), RunConnection(huge, server.BaseURL() + "/huge"));
}

TEST(WWWConnection, ACancelAfterTheResponseDropsTheDataThatFollows)
{
    Gate gate;
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& c) {
        c.Write("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n");
        gate.Wait();
        c.Write("too late");
    });
    RecordingTransport transport;
    void* connection = DerudStartWWWConnectionCustom(&transport, "GET", nullptr, (server.BaseURL() + "/").c_str());
    DerudSendWWWConnection(connection, nullptr, 0, false);
    transport.WaitForEvent("response 200 8");
    DerudShouldCancelWWW(connection);
    EXPECT_TRUE(DerudBlockWWWConnectionIsDone(connection));
    gate.Open();
    DerudDestroyWWWConnection(connection);
    transport.MarkDestroyed();
    EXPECT_EQ((Lines{"response 200 8"}), transport.Events());
    EXPECT_EQ("", transport.body);
}

TEST(WWWConnection, DestroyingMidTransferWaitsForTheWorkerAndNothingReportsAfterIt)
{
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& c) {
        c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
        const std::string chunk(4096, 'z');
        while (c.Write(chunk))
        {
        }
        c.Close();
    });
    for (int round = 0; round < 3; ++round)
    {
        RecordingTransport transport;
        void* connection = DerudStartWWWConnectionCustom(&transport, "GET", nullptr, (server.BaseURL() + "/stream").c_str());
        DerudSendWWWConnection(connection, nullptr, 0, false);
        transport.WaitForEvent("data 100000000");
        DerudDestroyWWWConnection(connection);
        transport.MarkDestroyed();
        EXPECT_EQ(0, transport.lateReports);
        EXPECT_EQ((Lines{"response 200 100000000", "data 100000000"}), transport.Events());
    }
}

TEST(WWWConnection, UploadProgressReachesTheWholeBody)
{
    LoopbackServer server([&](const HttpRequest& r, LoopbackConnection& c) { c.Write(Ok(std::to_string(r.body.size()))); });
    RecordingTransport transport;
    const std::string body(3 << 20, 'm');
    EXPECT_EQ((Lines{"response 200 7", "data 7", "finished"}), RunConnection(transport, server.BaseURL() + "/", "PUT", false, body));
    EXPECT_EQ("3145728", transport.body);
    EXPECT_EQ(3145728u, transport.lastSent);
    EXPECT_EQ(3145728u, transport.lastExpected);
}

TEST(WWWConnection, CertificatesAreCheckedAndFailuresCarryURLLoadingNumbers)
{
    LoopbackServer trusted([&](const HttpRequest&, LoopbackConnection& c) { c.Write(Ok("sealed")); }, true);
    LoopbackServer stranger([&](const HttpRequest&, LoopbackConnection& c) { c.Write(Ok("never")); }, true);
    ASSERT_TRUE(trusted.IsRunning());
    ASSERT_TRUE(stranger.IsRunning());
    host::SetTrustedCertificatesFile(trusted.CertificatePath());
    RecordingTransport good;
    EXPECT_EQ((Lines{"response 200 6", "data 6", "finished"}), RunConnection(good, trusted.BaseURL() + "/"));
    RecordingTransport bad;
    EXPECT_EQ((Lines{"error -1202", "finished"}), RunConnection(bad, stranger.BaseURL() + "/"));
    host::SetTrustedCertificatesFile("");
    EXPECT_EQ(0, stranger.RequestCount());

    // Nothing listening.
    int port = 0;
    {
        LoopbackServer gone([](const HttpRequest&, LoopbackConnection&) {});
        port = gone.Port();
    }
    RecordingTransport refused;
    EXPECT_EQ((Lines{"error -1004", "finished"}), RunConnection(refused, "http://127.0.0.1:" + std::to_string(port) + "/"));
}

TEST(WWWConnection, MalformedAnswersEndInAStatusErrorThenFinished)
{
    LoopbackServer server([&](const HttpRequest& r, LoopbackConnection& c) {
        if (r.target == "/garbage")
            c.Write("this is no HTTP at all\r\n\r\n");
        else if (r.target == "/chunks")
            c.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n");
        else
            c.Write("HTTP/1.1 200 OK\r\nContent-Le");   // closed inside the header block
        c.Close();
    });
    for (const char* path : {"/garbage", "/early"})
    {
        RecordingTransport transport;
        const Lines events = RunConnection(transport, server.BaseURL() + path);
        ASSERT_EQ(2u, events.size()) << path << ": " << (events.empty() ? std::string() : events[0]);
        EXPECT_EQ("error -", events[0].substr(0, 7)) << path;
        EXPECT_EQ("finished", events[1]) << path;
    }
    // A whole header block is a response, whatever body follows it.
    RecordingTransport chunks;
    const Lines events = RunConnection(chunks, server.BaseURL() + "/chunks");
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("response 200 0", events[0]);
    EXPECT_EQ("error -", events[1].substr(0, 7));
    EXPECT_EQ("finished", events[2]);
}

TEST(WWWConnection, ACancelBeforeTheSendSendsNothingAndReleasesABlockingSend)
{
    std::atomic<int> requests{0};
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& c) {
        ++requests;
        c.Write(Ok("never asked for"));
    });
    RecordingTransport transport;
    void* connection = DerudStartWWWConnectionCustom(&transport, "GET", nullptr, (server.BaseURL() + "/").c_str());
    DerudShouldCancelWWW(connection);
    DerudSendWWWConnection(connection, nullptr, 0, true);   // returns at once: nothing to wait for
    EXPECT_TRUE(DerudBlockWWWConnectionIsDone(connection));
    DerudDestroyWWWConnection(connection);
    transport.MarkDestroyed();
    EXPECT_EQ(0, requests.load());
    EXPECT_TRUE(transport.Events().empty());
}

TEST(WWWConnection, AFileDownloadIsAnsweredAsAResponseThatIsNotHTTP)
{
    char folder[] = "/tmp/wwwconnection-file-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(folder));
    const std::string path = std::string(folder) + "/sound.wav";
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fputs("RIFF-local", file);
        std::fclose(file);
    }
    // The app's own files come through the downloads that do not wait: status 200, no header
    // text and no length of their own, then the bytes and the completion.
    RecordingTransport transport;
    EXPECT_EQ((Lines{"response 200 0", "data 0", "finished"}), RunConnection(transport, "file://" + path));
    EXPECT_EQ("(null)", transport.header);
    EXPECT_EQ("RIFF-local", transport.body);
    std::remove(path.c_str());
    ::rmdir(folder);
}

TEST(WWWConnection, AChallengeIsNotAnsweredWithoutBothUserAndPassword)
{
    std::mutex lock;
    std::vector<std::string> seen;   // Authorization of every request
    LoopbackServer server([&](const HttpRequest& r, LoopbackConnection& c) {
        {
            std::lock_guard<std::mutex> guard(lock);
            seen.push_back(r.Header("Authorization"));
        }
        c.Write(LoopbackServer::Response(401, "Unauthorized", {{"WWW-Authenticate", "Basic realm=\"movies\""}}, "no"));
    });
    ASSERT_TRUE(server.IsRunning());
    const std::string port = std::to_string(server.Port());
    for (const std::string& credentials : {std::string("user@"), std::string("user:@"), std::string(":secret@")})
    {
        SCOPED_TRACE(credentials);
        {
            std::lock_guard<std::mutex> guard(lock);
            seen.clear();
        }
        RecordingTransport transport;
        EXPECT_EQ((Lines{"error 401 Unauthorized", "response 401 2", "data 2", "finished"}),
                  RunConnection(transport, "http://" + credentials + "127.0.0.1:" + port + "/film"));
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ((std::vector<std::string>{""}), seen);
    }
}
