#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWW.h"
#include "Runtime/DirirIzoVovavora/WebRequest/WWW/RestFileDownloader.h"
#include "Runtime/DirirIzoVovavora/WebRequest/WWW/Tests/ScriptedDownload.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
using host::test::HttpRequest;
using host::test::LoopbackConnection;
using host::test::LoopbackServer;

class CountingListener : public IRestDownloaderListener
{
public:
    void OnRestDownloaderDone(RestDownloader*) override { ++calls; }
    int calls = 0;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RestClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WWW::SetFactory(&MakeScripted);
        gLast = nullptr;
    }
    void TearDown() override { WWW::SetFactory(nullptr); }
};

TEST(ParseHTTPHeaderString, StatusAndHeaders)
{
    struct Case
    {
        const char* headers;
        const char* error;
        uint32_t status;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\nContent-Type: text/plain\nETag: \"x\"\n", nullptr, 200},
        {"Content-Type: a\r\n", nullptr, 200},           // header lines only (the shell's transport)
        {"HTTP/1.1 200 OK\n", "404 Not Found", 404},     // the error decides
        {"HTTP/1.1 200 OK\n", "couldn't connect", 0},
        {"", nullptr, 200},
        {"HTTP/1.1 abc\n", nullptr, 0},                 // garbled status line: a failure
        {"HTTP/1.1 -200\n", nullptr, 0},
        {"HTTP/1.1 99999999999\n", nullptr, 0},
        {"HTTP/1.1 304 Not Modified\n", nullptr, 304},
        {"HTTP/1.0\nHTTP/1.1 201 Created\n", nullptr, 201},  // a one-part line is no status line
        // The shell's connection: its status line comes as a header among the others.
        {"ETag: \"v1\"\r\nStatus: HTTP/1.1 304 Not Modified\r\n", nullptr, 304},
        {"Status: HTTP/1.1 201 Created\r\n", nullptr, 201},
        {"Status: HTTP/1.1 404 Not Found\r\n", "Not Found", 0},
        {"Status: HTTP/1.1 abc\r\n", nullptr, 0},
        {"Status: later\r\n", nullptr, 200},
        // A field named like a status line, sorted before the shell's: the reply's status holds.
        {"HTTP-Cache: 200 hit\r\nServer: x\r\nStatus: HTTP/1.1 304 Not Modified\r\n", nullptr, 304},
        {"HTTPS: on\r\nServer: x\r\nStatus: HTTP/1.1 200 OK\r\n", nullptr, 200},
        {"HTTP 404 Not Found\n", nullptr, 200},  // no version: no status line
    };
    for (const Case& c : cases)
    {
        WWWRestHeaderMap headers;
        uint32_t status = 7;
        ParseHTTPHeaderString(c.headers, headers, status, c.error);
        EXPECT_EQ(status, c.status) << c.headers << " / " << (c.error ? c.error : "-");
    }

    WWWRestHeaderMap headers;
    uint32_t status;
    ParseHTTPHeaderString("HTTP/1.1 200 OK\nContent-Type: text/plain\nETag: \"x\"\r\nx\nHTTP-Late: yes\nHTTP/1.1 500 E\n"
                          "content-type: again\n",
                          headers, status, nullptr);
    EXPECT_EQ(status, 200u);
    ASSERT_NE(headers.get("ETAG"), nullptr);
    EXPECT_EQ(*headers.get("ETAG"), "\"x\"\r");  // the carriage return stays with the value
    EXPECT_EQ(*headers.get("CONTENT-TYPE"), "again");
    ASSERT_NE(headers.get("HTTP-LATE"), nullptr);  // after the first header, "HTTP" lines are headers
    EXPECT_EQ(headers.get("HTTP/1.1 500 E"), nullptr);
    EXPECT_EQ(headers.size(), 3u);
}

TEST_F(RestClientTest, PostsAndDeliversBodyOnSuccess)
{
    WWWRestClient client;
    RestDownloader downloader;
    CountingListener listener;
    downloader.SetListener(&listener);
    client.SetDownloader(&downloader);
    client.SetUrl("http://127.0.0.1/e");
    const std::string body = "{\"events\":[1]}";
    client.SetData(body.data(), body.size());
    client.SetRequestHeader("Content-Type", "application/json");
    client.SetRequestHeader("Content-Type", "text/json");
    ASSERT_TRUE(client.PerformPost());
    ASSERT_NE(gLast, nullptr);
    EXPECT_EQ(gLast->sentData, body);
    EXPECT_NE(gLast->sentHeaders.find("Content-Type: text/json\r\n"), std::string::npos) << gLast->sentHeaders;

    client.PlayerLoopHandler();  // not done yet
    EXPECT_EQ(listener.calls, 0);
    gLast->headers = "HTTP/1.1 204 No Content\ncontent-length: 0\n";
    gLast->done = true;
    client.PlayerLoopHandler();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_FALSE(downloader.IsAborted());
    EXPECT_FALSE(client.HasRequest());
    EXPECT_EQ(client.GetResponseStatus(), 204u);
    ASSERT_NE(client.GetResponseHeader("content-length"), nullptr);  // upper-case fallback
    EXPECT_EQ(client.GetRequestHeader("content-type"), nullptr);      // request names are exact

    // A header value of the service's that holds a line break is not sent: it would be read as
    // a header of its own.
    {
        ScopedLogCapture capture;
        client.SetRequestHeader("X-Service", "1\r\nEvil: 1");
        ASSERT_TRUE(client.PerformPost());
        ASSERT_NE(gLast, nullptr);
        EXPECT_EQ(gLast->sentHeaders.find("Evil"), std::string::npos) << gLast->sentHeaders;
        EXPECT_NE(gLast->sentHeaders.find("Content-Type: text/json\r\n"), std::string::npos) << gLast->sentHeaders;
        EXPECT_EQ(capture.Lines().size(), 1u);
        gLast->headers = "HTTP/1.1 204 No Content\n";
        gLast->done = true;
        client.PlayerLoopHandler();
        client.SetRequestHeader("X-Service", "1");
    }

    // Without data the next request is a GET; the flags of the last are cleared.
    client.SetData(nullptr, 0);
    ASSERT_TRUE(client.PerformGet());
    EXPECT_TRUE(gLast->sentData.empty());
    EXPECT_FALSE(downloader.IsDone());
}

TEST_F(RestClientTest, FailuresAndErrorsAbort)
{
    struct Case
    {
        const char* headers;
        const char* error;
        bool done;
        uint32_t status;
    };
    const Case cases[] = {
        {"HTTP/1.1 304 Not Modified\n", nullptr, true, 304},
        {"HTTP/1.1 404 Not Found\n", nullptr, true, 404},
        {"HTTP/1.1 200 OK\n", "500 Internal", true, 500},
        {"", "connection refused", false, 0},  // an error before done: abort, status 0
    };
    for (const Case& c : cases)
    {
        WWWRestClient client;
        RestDownloader downloader;
        client.SetDownloader(&downloader);
        client.SetUrl("http://127.0.0.1/");
        ASSERT_TRUE(client.PerformGet());
        gLast->headers = c.headers;
        if (c.error)
            gLast->SetError(c.error);
        gLast->done = c.done;
        client.PlayerLoopHandler();
        EXPECT_TRUE(downloader.IsAborted()) << c.headers;
        EXPECT_EQ(client.GetResponseStatus(), c.status) << c.headers;
    }
    WWW::SetFactory(nullptr);
    WWWRestClient client;
    EXPECT_FALSE(client.PerformGet());
}

class FileDownloaderTest : public RestClientTest
{
protected:
    void SetUp() override
    {
        RestClientTest::SetUp();
        FileSystem::Start();
        char pattern[] = "/tmp/derud-rest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
    }
    void TearDown() override
    {
        DeleteFileOrDirectory(m_Root);
        FileSystem::Shutdown();
        RestClientTest::TearDown();
    }
    std::string m_Root;
};

TEST_F(FileDownloaderTest, SuccessWritesBodyFailureKeepsOldFile)
{
    WebFileDownloader downloader;
    ASSERT_TRUE(downloader.Initialize(m_Root, "config.json", "http://127.0.0.1/config"));
    EXPECT_EQ(ReadAll(m_Root + "/config.json"), "");
    downloader.GetClient().SetRequestHeader("If-None-Match", "\"v1\"");
    ASSERT_TRUE(downloader.GetClient().PerformGet());
    gLast->headers = "HTTP/1.1 200 OK\nETag: \"v1\"\r\n";
    gLast->body = "new body";
    gLast->done = true;
    downloader.GetClient().PlayerLoopHandler();
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_EQ(ReadAll(m_Root + "/config.json"), "new body");
    EXPECT_EQ(downloader.GetBytesWritten(), 8u);
    downloader.ExtractResponseEtagValue();
    EXPECT_EQ(downloader.GetETag(), "\"v1\"\r");
    EXPECT_TRUE(downloader.IsChanged());  // only the carriage return differs

    downloader.GetClient().SetRequestHeader("If-None-Match", "\"v1\"\r");
    downloader.ExtractResponseEtagValue();
    EXPECT_FALSE(downloader.IsChanged());

    WebFileDownloader failing;
    ASSERT_TRUE(failing.Initialize(m_Root, "config.json", "http://127.0.0.1/config"));
    ASSERT_TRUE(failing.GetClient().PerformGet());
    gLast->headers = "HTTP/1.1 500 E\n";
    gLast->body = "error page";
    gLast->done = true;
    failing.GetClient().PlayerLoopHandler();
    EXPECT_TRUE(failing.IsAborted());
    EXPECT_EQ(ReadAll(m_Root + "/config.json"), "new body");
    failing.ExtractResponseEtagValue();
    EXPECT_TRUE(failing.IsChanged());  // no ETag: changed
}

// A reply without a body: not modified keeps the file's bytes, whichever way the transport
// gives its status; an empty success leaves exactly its empty body.
TEST_F(FileDownloaderTest, ABodilessReplyEmptiesTheFileOnlyOnSuccess)
{
    struct Case
    {
        const char* headers;
        const char* content;
    };
    const Case cases[] = {
        {"HTTP/1.1 304 Not Modified\nETag: \"v1\"\n", "kept"},
        {"ETag: \"v1\"\r\nStatus: HTTP/1.1 304 Not Modified\r\n", "kept"},
        {"HTTP/1.1 200 OK\n", ""},
        {"Status: HTTP/1.1 200 OK\r\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.headers);
        ASSERT_TRUE(WriteBytesToFile("kept", 4, m_Root + "/config.json"));
        WebFileDownloader downloader;
        ASSERT_TRUE(downloader.Initialize(m_Root, "config.json", "http://127.0.0.1/config"));
        ASSERT_TRUE(downloader.GetClient().PerformGet());
        gLast->headers = c.headers;
        gLast->body = "";
        gLast->done = true;
        downloader.GetClient().PlayerLoopHandler();
        EXPECT_TRUE(downloader.IsDone());
        EXPECT_EQ(ReadAll(m_Root + "/config.json"), c.content);
        EXPECT_EQ(downloader.GetBytesWritten(), 0u);
    }
}

TEST_F(FileDownloaderTest, UnwritableTargetDropsDataButCompletes)
{
    RestFileDownloader downloader;
    EXPECT_FALSE(downloader.Initialize(m_Root + "/missing/folder/file"));
    EXPECT_EQ(downloader.OnReceiveData("abc", 3), 0u);
    downloader.OnCompleteContent();
    EXPECT_TRUE(downloader.IsDone());
}
}

// A body that cannot be written (here: its partial file cannot be made) leaves the old file
// whole, the download failed and the file unchanged; a written one leaves no partial file.
TEST_F(FileDownloaderTest, ABodyThatCannotBeWrittenKeepsTheOldFile)
{
    const std::string target = m_Root + "/config.json";
    const std::string part = target + "." + RestFileDownloader::kPartExtension;
    {
        WebFileDownloader downloader;
        ASSERT_TRUE(downloader.Initialize(m_Root, "config.json", "http://127.0.0.1/config"));
        ASSERT_TRUE(downloader.GetClient().PerformGet());
        gLast->headers = "HTTP/1.1 200 OK\nETag: \"v1\"\n";
        gLast->body = "old body";
        gLast->done = true;
        downloader.GetClient().PlayerLoopHandler();
        EXPECT_FALSE(downloader.IsAborted());
        EXPECT_EQ(ReadAll(target), "old body");
        EXPECT_FALSE(IsFileCreated(part)) << "no partial file is left behind";
    }
    ASSERT_TRUE(CreateDirectory(part));
    ScopedLogCapture capture;
    WebFileDownloader downloader;
    ASSERT_TRUE(downloader.Initialize(m_Root, "config.json", "http://127.0.0.1/config"));
    ASSERT_TRUE(downloader.GetClient().PerformGet());
    gLast->headers = "HTTP/1.1 200 OK\nETag: \"v2\"\n";
    gLast->body = "new body, never written";
    gLast->done = true;
    downloader.GetClient().PlayerLoopHandler();
    EXPECT_TRUE(downloader.IsDone());
    EXPECT_TRUE(downloader.IsAborted());
    EXPECT_TRUE(downloader.HasWriteFailed());
    EXPECT_EQ(ReadAll(target), "old body");
    downloader.ExtractResponseEtagValue();
    EXPECT_FALSE(downloader.IsChanged());
    EXPECT_EQ(downloader.GetETag(), "");
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].find("could not be written"), std::string::npos);
}

namespace
{
// The platform's download over a real connection to a loopback server of the test's own: the
// status reaches the client the way the shell hands it on, among header lines sorted by name.
class LoopbackFileDownloaderTest : public FileDownloaderTest
{
protected:
    void SetUp() override
    {
        FileDownloaderTest::SetUp();
        WWW::SetFactory(&iPhoneWWW::Create);
    }
};

// Polls the client as the player loop does until its downloader is told the end.
bool PollUntilDone(WebFileDownloader& downloader)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!downloader.IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        downloader.GetClient().PlayerLoopHandler();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return downloader.IsDone();
}

// A field whose name starts with "HTTP" is a field like any other: the status is the reply's
// own, so a not-modified answer leaves the file alone and a good body is written. (No field of
// these replies sorts before the "HTTP" ones: a 304 states no length, the body comes chunked.)
// A server's own "Status" field, in any case, does not stand in for the reply's status line.
TEST_F(LoopbackFileDownloaderTest, FieldsNamedLikeAStatusLineLeaveTheRepliesStatus)
{
    struct Case
    {
        const char* target;
        const char* reply;
        uint32_t status;
        std::vector<std::pair<std::string, std::string>> fields;
        const char* content;  // the file afterwards
    };
    const Case cases[] = {
        {"/not-modified", "HTTP/1.1 304 Not Modified\r\nHTTP-Cache: 200 hit\r\nServer: x\r\n\r\n", 304,
         {{"HTTP-Cache", "200 hit"}, {"Server", "x"}}, "kept"},
        {"/fresh", "HTTP/1.1 200 OK\r\nHTTPS: on\r\nServer: x\r\nTransfer-Encoding: chunked\r\n\r\na\r\nfresh body\r\n0\r\n\r\n",
         200, {{"HTTPS", "on"}, {"Server", "x"}}, "fresh body"},
        {"/plain-not-modified", "HTTP/1.1 304 Not Modified\r\nServer: x\r\n\r\n", 304, {{"Server", "x"}}, "kept"},
        {"/status-field", "HTTP/1.1 304 Not Modified\r\nStatus: 200 OK\r\nETag: x\r\n\r\n", 304,
         {{"Status", "HTTP/1.1 304 Not Modified"}, {"ETag", "x"}}, "kept"},
        {"/small-status-field", "HTTP/1.1 304 Not Modified\r\nETag: x\r\nstatus: 200 OK\r\n\r\n", 304,
         {{"Status", "HTTP/1.1 304 Not Modified"}, {"ETag", "x"}}, "kept"},
    };
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        for (const Case& c : cases)
            if (request.target == c.target)
                connection.Write(c.reply);
    });
    ASSERT_TRUE(server.IsRunning());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        ASSERT_TRUE(WriteBytesToFile("kept", 4, m_Root + "/config.json"));
        WebFileDownloader downloader;
        ASSERT_TRUE(downloader.Initialize(m_Root, "config.json", server.BaseURL() + c.target));
        ASSERT_TRUE(downloader.GetClient().PerformGet());
        ASSERT_TRUE(PollUntilDone(downloader)) << "the download did not end within 60 seconds";
        EXPECT_EQ(downloader.GetClient().GetResponseStatus(), c.status);
        EXPECT_EQ(downloader.IsAborted(), c.status != 200);
        EXPECT_EQ(ReadAll(m_Root + "/config.json"), c.content);
        // The fields stay fields, under their names.
        for (const auto& field : c.fields)
        {
            const std::string* value = downloader.GetClient().GetResponseHeader(field.first);
            EXPECT_NE(value, nullptr) << field.first;
            if (value != nullptr)
                EXPECT_EQ(*value, field.second + "\r") << field.first;
        }
    }
}
}  // namespace
