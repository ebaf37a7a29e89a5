// The platform's WWW over real shell connections: loopback servers of each test's own and file
// URLs in each test's own folder.
#include <gtest/gtest.h>

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Host/URLLoading/Tests/LoopbackServer.h"
#include "PlatformDependent/iPhonePlayer/DerudWebStream.h"
#include "PlatformDependent/iPhonePlayer/WebRequest/iPhoneWWW.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/PreloadManager/PreloadManager.h"

namespace
{
using host::test::HttpRequest;
using host::test::LoopbackConnection;
using host::test::LoopbackServer;
using host::test::RequestJournal;

// Polls the download (and the web streams, as the player loop does) until it is done.
void WaitDone(WWW& www)
{
    // The limit turns a stalled download into a test failure instead of a run that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!www.IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        DerudWebStream::UpdateAllDerudWebStreams();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion returns from this helper only; the calling test goes on to its next line.
    ASSERT_TRUE(www.IsDone()) << "the download did not end within 60 seconds";
}

// Built from pointer and size, so zero bytes in the body are kept. No data at all gives an empty
// string.
std::string DataOf(WWW& www)
{
    return www.GetData() != nullptr ? std::string(reinterpret_cast<const char*>(www.GetData()), www.GetSize()) : std::string();
}

// With the defaults there is no body: null with a length of size_t(-1). The caller holds a
// reference to the result and gives it back with Release.
WWW* Start(const std::string& url, const void* body = nullptr, size_t length = size_t(-1), const char* headers = nullptr)
{
    return WWW::Create(url.c_str(), body, length, headers, true, false, Hash128(), 0);
}

// The server answers with the method and the body it received, so one comparison of the answer
// covers both directions: "a=1&b=2" must come back as "POST:a=1&b=2".
TEST(iPhoneWWW, AGetOrAPostWithTheEngineHeaderAndTheResponseKept)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        connection.Write(LoopbackServer::Response(200, "OK", {{"X-Answer", "yes"}}, request.method + ":" + request.body));
    });
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        const char* name;
        const char* body;  // null: none
        size_t length;
        const char* method;
    };
    // An empty body of length 0 is sent as a GET, just like no body at all; only the seven bytes
    // of the last case make a POST.
    const Case cases[] = {
        {"no body", nullptr, size_t(-1), "GET"},
        {"an empty body", "", 0, "GET"},
        {"a body", "a=1&b=2", 7, "POST"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        WWW* www = Start(server.BaseURL() + "/form", entry.body, entry.length, "X-Probe: 1\r\n");
        ASSERT_NE(www, nullptr);
        WaitDone(*www);
        EXPECT_EQ(www->GetError(), nullptr);
        EXPECT_EQ(DataOf(*www), std::string(entry.method) + ":" + (entry.body != nullptr ? entry.body : ""));
        EXPECT_FLOAT_EQ(www->GetProgress(), 1.0f);
        EXPECT_FLOAT_EQ(www->GetUploadProgress(), 1.0f);
        EXPECT_EQ(www->GetETA(), 0.0);
        EXPECT_NE(std::string(www->GetResponseHeaders()).find("X-Answer: yes\r\n"), std::string::npos);
        EXPECT_EQ(std::string(www->GetUrl()), server.BaseURL() + "/form");
        // Not a cached download: the bundle is built from the bytes, not read from the cache.
        EXPECT_EQ(www->GetType(), 1);
        // The handler records the request before it answers, so once the download is done the
        // newest entry is this case's request.
        const HttpRequest seen = journal.Copy().back();
        EXPECT_EQ(seen.method, entry.method);
        EXPECT_EQ(seen.Header("X-Derud-Version"), "5.3.4v1");
        EXPECT_EQ(seen.Header("X-Probe"), "1");
        www->Release();
    }
}

// A body length that is negative as a count (other than "no body") or past 32 bits is refused:
// the download ends at once with an error naming it, and no request reaches the server.
TEST(iPhoneWWW, ABodyLengthNoBodyCanHaveIsRefused)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        connection.Write(LoopbackServer::Response(200, "OK", {}, "answered"));
    });
    ASSERT_TRUE(server.IsRunning());
    struct Case
    {
        size_t length;
        const char* error;
    };
    // The length is printed as a signed number, so size_t(-2) shows as -2. The last case is the
    // first value that no longer fits 32 bits: 4294967295 + 1 = 4294967296.
    const Case cases[] = {
        {size_t(-2), "Invalid post data length -2 URL: "},
        {size_t(-1000), "Invalid post data length -1000 URL: "},
        {size_t(UINT32_MAX) + 1, "Invalid post data length 4294967296 URL: "},
    };
    const char body[] = "abc";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        WWW* www = Start(server.BaseURL() + "/form", body, c.length);
        ASSERT_NE(www, nullptr);
        WaitDone(*www);
        ASSERT_NE(www->GetError(), nullptr);
        // The whole text is compared, so the URL has to follow the prefix exactly.
        EXPECT_EQ(std::string(www->GetError()), c.error + server.BaseURL() + "/form");
        EXPECT_EQ(www->GetSize(), 0u);
        www->Release();
    }
    // The server still answers a proper request, and saw none of the refused ones.
    WWW* www = Start(server.BaseURL() + "/form", body, 3);
    ASSERT_NE(www, nullptr);
    WaitDone(*www);
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(DataOf(*www), "answered");
    www->Release();
    // One entry in all: the three refused downloads added none, and the proper one added its own.
    ASSERT_EQ(journal.Copy().size(), 1u);
    EXPECT_EQ(journal.Copy().back().body, "abc");
}

// The engine's version header replaces a caller's of the exact name only: one spelt in other
// letter case reaches the server beside it.
TEST(iPhoneWWW, ACallersVersionHeaderInOtherLetterCaseIsSentBesideTheEngines)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        connection.Write(LoopbackServer::Response(200, "OK", {}, "ok"));
    });
    ASSERT_TRUE(server.IsRunning());
    // Both spellings are given by the caller. "theirs" has the engine's exact name and is
    // replaced; "mine" differs in case and stays.
    WWW* www = Start(server.BaseURL() + "/v", nullptr, size_t(-1), "x-derud-version: mine\r\nX-Derud-Version: theirs\r\n");
    ASSERT_NE(www, nullptr);
    WaitDone(*www);
    EXPECT_EQ(www->GetError(), nullptr);
    www->Release();
    const HttpRequest seen = journal.Copy().back();
    std::vector<std::pair<std::string, std::string>> versions;
    // Compared without regard to case, so both spellings are collected, and a third field of that
    // name would show up as well.
    for (const auto& field : seen.headers)
        if (strcasecmp(field.first.c_str(), "X-Derud-Version") == 0)
            versions.push_back(field);
    // Sorting makes the check independent of the order in which the fields were sent. Upper case
    // sorts before lower case, so "X-Derud-Version" comes first.
    std::sort(versions.begin(), versions.end());
    const std::vector<std::pair<std::string, std::string>> expected = {{"X-Derud-Version", "5.3.4v1"},
                                                                       {"x-derud-version", "mine"}};
    EXPECT_EQ(versions, expected);
}

// The shell follows redirects for a WWW; credentials stay with their host ("localhost" and
// "127.0.0.1" being two).
TEST(iPhoneWWW, RedirectsAreFollowedWithoutCarryingCredentialsToAnotherHost)
{
    RequestJournal journal;
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        journal.Add(request);
        // The redirect target comes from the request's own X-Other header, so the handler needs no
        // reference to the server being built around it.
        if (request.target == "/away")
            connection.Write(LoopbackServer::Response(302, "Found", {{"Location", request.Header("X-Other") + "/landing"}}, ""));
        else
            connection.Write(LoopbackServer::Response(200, "OK", {}, "landed"));
    });
    ASSERT_TRUE(server.IsRunning());
    std::string other = server.BaseURL();
    other.replace(other.find("127.0.0.1"), 9, "localhost");
    const std::string headers = "Authorization: Bearer one\r\nCookie: session=1\r\nX-Other: " + other + "\r\n";
    WWW* www = Start(server.BaseURL() + "/away", nullptr, size_t(-1), headers.c_str());
    WaitDone(*www);
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(DataOf(*www), "landed");
    const std::vector<HttpRequest> seen = journal.Copy();
    // Fatal, because both entries are indexed below: the first is "/away", the second the landing
    // page.
    ASSERT_EQ(seen.size(), 2u);
    // Shows that the credential was sent to the first host, so its absence from the second request
    // means it was dropped at the redirect.
    EXPECT_EQ(seen[0].Header("Authorization"), "Bearer one");
    EXPECT_EQ(seen[1].Header("Authorization"), "");
    EXPECT_EQ(seen[1].Header("Cookie"), "");
    www->Release();
}

// Four different causes must all end in an error: an HTTP error status, a port nobody listens on,
// a missing file and an unsupported URL scheme.
TEST(iPhoneWWW, FailuresEndTheDownloadWithAnError)
{
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(404, "Not Found", {}, "missing"));
    });
    ASSERT_TRUE(server.IsRunning());
    int closedPort = 0;
    {
        // This server lives only long enough to be given a port. It is destroyed at the end of the
        // scope, which leaves a port number that should refuse connections.
        LoopbackServer closed([](const HttpRequest&, LoopbackConnection&) {});
        closedPort = closed.Port();
    }
    const std::string urls[] = {
        server.BaseURL() + "/missing",
        "http://127.0.0.1:" + std::to_string(closedPort) + "/",
        "file:///nonexistent/derud/none.png",
        "gopher://127.0.0.1/",
    };
    for (const std::string& url : urls)
    {
        SCOPED_TRACE(url);
        WWW* www = Start(url);
        ASSERT_NE(www, nullptr);
        WaitDone(*www);
        ASSERT_NE(www->GetError(), nullptr);
        // Only the presence of a text is checked, since the wording depends on the cause.
        EXPECT_STRNE(www->GetError(), "");
        www->Release();
    }
}

// An error status is the connection's failure as soon as its answer came: a script polling the
// download sees it while the error page still arrives, and the same text once it has ended.
TEST(iPhoneWWW, AnErrorStatusIsReportedWhileItsBodyStillArrives)
{
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    // The answer promises 2000 bytes, sends 1000 and then holds the rest until the test sets
    // `release`. The wait is bounded, so the handler also ends if the test returns early.
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write("HTTP/1.1 404 Not Found\r\nContent-Length: 2000\r\n\r\n");
        connection.Write(std::string(1000, 'e'));
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(60), [&] { return release; });
        guard.unlock();
        connection.Write(std::string(1000, 'e'));
    });
    ASSERT_TRUE(server.IsRunning());
    WWW* www = Start(server.BaseURL() + "/missing");
    ASSERT_NE(www, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for the error and for some of the body, so the checks below look at a download that
    // has failed and is still receiving.
    while ((www->GetError() == nullptr || www->GetPartialSize() == 0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(www->IsDone()) << "the server still holds half of the error page";
    ASSERT_NE(www->GetError(), nullptr) << "no error while the error page arrives";
    EXPECT_STREQ(www->GetError(), "Not Found");
    {
        // The flag changes under the mutex, so the handler cannot miss the notification between
        // testing the flag and going to sleep.
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    WaitDone(*www);
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_STREQ(www->GetError(), "Not Found");
    // The error does not cut the body short: both halves arrive, 1000 + 1000 bytes.
    EXPECT_EQ(www->GetSize(), 2000u);
    www->Release();
}

TEST(iPhoneWWW, AFileURLReadsALocalFile)
{
    const char* base = getenv("TMPDIR");
    std::string folder = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/www-file-XXXXXX";
    // mkdtemp replaces the X characters in place, so `folder` holds the real name afterwards.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/picture.png";
    // Filled with i * 7 cut to a byte, which runs through all 256 values, zero included, before it
    // repeats: index 37 gives 259, stored as 3. A reader that stopped at a zero byte would fail at
    // once.
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    WWW* www = Start("file://" + path);
    WaitDone(*www);
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(DataOf(*www), bytes);
    www->Release();
    // rmdir removes only an empty folder, so the file has to go first.
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

// A reader takes the partial-data lock while the body arrives, as a clip streaming from the
// download does: what it sees is always a prefix of the body.
TEST(iPhoneWWW, PartialDataReadsMidDownloadSeeAPrefix)
{
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    // One mebibyte, 1048576 bytes. The server sends the first 4096 and holds the rest until the
    // reader has looked at them.
    const std::string body(1 << 20, 'z');
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        connection.Write(body.substr(0, 4096));
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(60), [&] { return release; });
        guard.unlock();
        connection.Write(body.substr(4096));
    });
    ASSERT_TRUE(server.IsRunning());
    WWW* www = Start(server.BaseURL() + "/big");
    // The reader thread and the test thread share these three without a mutex, so they are atomic.
    std::atomic<bool> stop{false};
    std::atomic<bool> wrong{false};
    std::atomic<size_t> largest{0};
    std::thread reader([&] {
        while (!stop.load())
        {
            // Size, pointer and bytes are all read within one hold of the lock, so they belong to
            // the same moment of the download. The pointer is not used after the unlock.
            www->LockPartialData();
            const size_t size = www->GetPartialSize();
            const uint8_t* data = www->GetPartialData();
            // Samples the data rather than reading all of it: with 4096 bytes it looks at offsets
            // 0, 997, 1994, 2991 and 3988.
            for (size_t i = 0; i < size; i += 997)
                wrong = wrong || data[i] != 'z';
            www->UnlockPartialData();
            // The load and the store are separate steps, which is enough because only this thread
            // writes the value.
            largest = std::max(largest.load(), size);
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Without this wait the whole body could arrive before the reader's first look, and no partial
    // read would be tested.
    while (largest.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Not fatal on purpose of lifetime: leaving the test while the reader is still joinable would
    // destroy its std::thread and end the process.
    EXPECT_GT(largest.load(), 0u) << "the reader saw no data before the rest was sent";
    EXPECT_FALSE(www->IsDone());
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    WaitDone(*www);
    // The reader uses `www`, so it is stopped and joined before the reference is released.
    stop = true;
    reader.join();
    EXPECT_FALSE(wrong.load());
    EXPECT_EQ(www->GetSize(), body.size());
    www->Release();
}

TEST(iPhoneWWW, ACancelEndsARunningDownload)
{
    // Sends 100 of the 100000 bytes promised and then keeps the connection open, so the download
    // cannot complete by itself.
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        connection.Write(std::string(100, 'c'));
        connection.WaitForPeerClose();
    });
    ASSERT_TRUE(server.IsRunning());
    WWW* www = Start(server.BaseURL() + "/stall");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (www->GetPartialSize() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(www->IsDone());
    EXPECT_GT(www->GetETA(), 0.0);
    EXPECT_LT(www->GetProgress(), 1.0f);
    EXPECT_TRUE(www->Cancel());
    // Checked without waiting: the download must count as done by the time Cancel returns.
    EXPECT_TRUE(www->IsDone());
    www->Release();
}

TEST(iPhoneWWW, TheTimeLeftIsTheMissingBytesAtTheAverageRate)
{
    // The arguments are bytes received, bytes expected, start time and current time. Here 500
    // bytes came in 1 s and 500 are missing, which takes 1 s more.
    EXPECT_DOUBLE_EQ(iPhoneWWW::CalculateEta(500, 1000, 10.0, 11.0), 1.0);
    // Only 0.05 s have passed, but 0.1 s is used: 500 bytes in 0.1 s is 5000 a second, so the
    // missing 500 take 0.1 s. It also keeps the rate finite when no time has passed.
    EXPECT_DOUBLE_EQ(iPhoneWWW::CalculateEta(500, 1000, 10.0, 10.05), 0.1) << "elapsed counts as at least 0.1 s";
    EXPECT_DOUBLE_EQ(iPhoneWWW::CalculateEta(500, 0, 10.0, 11.0), 0.0) << "unknown total";
    // The missing count would be -200 here; the answer is zero, not a negative time.
    EXPECT_DOUBLE_EQ(iPhoneWWW::CalculateEta(1200, 1000, 10.0, 11.0), 0.0) << "more than announced";
}
}  // namespace

namespace
{
// A bundle served over loopback: the download finds the archive signature in its first piece
// and streams the body into a web stream, which builds the bundle.
class iPhoneWWWBundleTest : public BundleObjectTest
{
protected:
    // The library directory is set before the caching manager is reset, so the manager starts over
    // with the test's path already in place.
    iPhoneWWWBundleTest()
    {
        GetBackgroundJobQueue().Initialize(2);
        SetCachingLibraryDirectoryForTests(PathOf("Library"));
        GetCachingManager().Reset();
    }
    // Runs after the test body, so each test must have unloaded its own bundles by then. The job
    // queue is shut down before the bundles are counted and the managers go, and the directory is
    // put back only after the caching manager is disposed.
    ~iPhoneWWWBundleTest() override
    {
        GetBackgroundJobQueue().Shutdown();
        EXPECT_EQ(GetAssetBundleManager().GetRegisteredCount(), 0u) << "a test left a bundle loaded";
        ReleasePreloadManager();
        GetCachingManager().Dispose();
        SetCachingLibraryDirectoryForTests("");
    }
};

TEST_F(iPhoneWWWBundleTest, AnArchiveIsStreamedIntoItsBundle)
{
    const std::string archive = BuildArchiveBytes("materials", "CAB-00000000000000000000000000000064", 64);
    LoopbackServer server([&](const HttpRequest& request, LoopbackConnection& connection) {
        if (request.target == "/materials")
        {
            // In pieces, so the stream is fed while the body arrives.
            connection.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(archive.size()) + "\r\n\r\n");
            // substr shortens the last piece to what is left, so the pieces add up to the
            // announced length.
            for (size_t at = 0; at < archive.size(); at += 300)
                connection.Write(archive.substr(at, 300));
        }
        else
            connection.Write(LoopbackServer::Response(200, "OK", {}, "plain text, no archive"));
    });
    ASSERT_TRUE(server.IsRunning());

    WWW* www = Start(server.BaseURL() + "/materials");
    WaitDone(*www);
    ASSERT_NE(www->GetDerudWebStream(), nullptr);
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(www->GetSize(), archive.size());
    AssetBundle* bundle = www->GetDownloadedAssetBundle();
    ASSERT_NE(bundle, nullptr);
    // Asking again gives the same bundle; a second one is not built.
    EXPECT_EQ(www->GetDownloadedAssetBundle(), bundle);
    // The bundle outlives the download that made it. Releasing the download does not unload it, so
    // the test does that itself, or the fixture's count would not be zero.
    www->Release();
    UnloadAssetBundle(bundle, true);

    // The counterpart: a successful download whose body is no archive has neither a web stream nor
    // a bundle, and asking for the bundle gives null.
    WWW* plain = Start(server.BaseURL() + "/text");
    WaitDone(*plain);
    EXPECT_EQ(plain->GetDerudWebStream(), nullptr) << "a body without the signature stays a plain download";
    EXPECT_EQ(plain->GetDownloadedAssetBundle(), nullptr);
    plain->Release();
}

TEST_F(iPhoneWWWBundleTest, ADamagedArchiveEndsWithTheStreamsErrorAndTheUrl)
{
    std::string archive = BuildArchiveBytes("broken", "CAB-00000000000000000000000000000065", 65);
    // Cut before the server wraps it in a 200 answer, so the failure lies in the archive's content
    // and not in the HTTP status.
    archive.resize(archive.size() / 2);
    LoopbackServer server([&](const HttpRequest&, LoopbackConnection& connection) {
        connection.Write(LoopbackServer::Response(200, "OK", {}, archive));
    });
    ASSERT_TRUE(server.IsRunning());
    WWW* www = Start(server.BaseURL() + "/broken");
    WaitDone(*www);
    // The signature sits at the front and survives the cut, so a web stream is still started and
    // it is the stream that fails.
    ASSERT_NE(www->GetDerudWebStream(), nullptr);
    ASSERT_NE(www->GetError(), nullptr);
    // Copied into a string, so that the text of the first call can be compared with that of a
    // second one.
    const std::string error = www->GetError();
    EXPECT_NE(error.find(" URL: " + server.BaseURL() + "/broken"), std::string::npos) << error;
    EXPECT_EQ(std::string(www->GetError()), error) << "the text is built once";
    EXPECT_EQ(www->GetDownloadedAssetBundle(), nullptr);
    www->Release();
}
}  // namespace
