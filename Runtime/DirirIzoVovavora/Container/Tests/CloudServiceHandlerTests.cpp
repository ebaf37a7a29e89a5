/*
 * Drives a service handler from Initialize to CloseService on real files, with downloads that the
 * tests answer by hand. The fixture gives each test a fresh handler and a listener that records
 * what is reported. Downloads move on only when a test fills in gLast and ticks PlayerLoopHandler,
 * as the manager would do each frame. Restores and event posts run on the handler's worker, so
 * their results are read after CloseService, under a lock or after an atomic flag was seen.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/DirirIzoVovavora/Container/CloudServiceHandler.h"
#include "Runtime/DirirIzoVovavora/Container/Tests/ServiceTestRoot.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
// Reads a file past the handler, to see what is really on disk. A file that cannot be opened gives
// an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // For an empty file this sets the fail bit of the string stream, yet str() still answers an
    // empty string.
    s << in.rdbuf();
    return s.str();
}

// Puts a file in place without the handler, for content that must exist before Initialize or
// outside the service folder. The stream flushes and closes when the function returns.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// One reported download. The fields follow the parameter order of OnDownloadFinished, which the
// brace initializer in RecordingListener relies on.
struct Finished
{
    std::string fileName;
    std::string etag;
    bool changed;
    uint32_t status;
};

// Downloads arrive during a tick on the main thread, restores on the worker. The vectors have no
// lock, so a test may read the restores only after CloseService has waited for the queued jobs.
class RecordingListener : public ICloudServiceHandlerListener
{
public:
    void OnDownloadFinished(const std::string& fileName, const std::string& etag, bool changed, uint32_t status) override
    {
        downloads.push_back({fileName, etag, changed, status});
    }
    void OnRestoreFinished(FileRestore* request, const std::string& text, bool success) override
    {
        // Name and outcome become one string, so a restored file reads "x=1" and a refused one
        // "../x=(failed)".
        restores.push_back(request->GetFileName() + "=" + (success ? text : "(failed)"));
    }
    std::vector<Finished> downloads;
    std::vector<std::string> restores;
};

// The root starts before the handler is made and stops after it is released, so the handler has
// its folders for its whole life.
class CloudServiceHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ServiceRoot.Start());
        m_Root = m_ServiceRoot.Path();
        m_Handler = CloudServiceHandler::Create();
        m_Handler->SetServiceInfo(ICloudServiceHandler::kAnalytics);
        m_Handler->SetICloudServiceHandlerListener(&m_Listener);
    }
    void TearDown() override
    {
        // As the last reference this also closes a service that a test left open. It must happen
        // before the fixture's members are destroyed, because the handler holds a bare pointer to
        // m_Listener.
        m_Handler->Release();
        m_ServiceRoot.Stop();
    }

    ServiceTestRoot m_ServiceRoot;
    std::string m_Root;
    RecordingListener m_Listener;
    CloudServiceHandler* m_Handler = nullptr;
};

TEST_F(CloudServiceHandlerTest, FoldersAndInitializeOnce)
{
    EXPECT_EQ(m_Handler->GetServiceName(), "Analytics");
    EXPECT_TRUE(m_Handler->PlayerLoopHandler());  // not initialized: the manager drops it
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    // Initialize is refused until the service is closed again; the last line of this test shows
    // that it then works.
    EXPECT_FALSE(m_Handler->Initialize("proj"));
    EXPECT_EQ(m_Handler->GetServiceFolder(), m_Root + "/Derud/proj/Analytics");
    EXPECT_EQ(m_Handler->GetArchiveFolder(), m_Root + "/Derud/proj/Analytics/ArchivedEvents");
    EXPECT_TRUE(IsDirectoryCreated(m_Handler->GetArchiveFolder()));
    // Initialize starts neither the event handler nor the dispatcher: both rest as stopped until
    // their own start call.
    EXPECT_EQ(m_Handler->GetEventHandler().GetState(), kCloudServiceStopped);
    EXPECT_EQ(m_Handler->GetDispatcher().GetState(), kCloudServiceStopped);
    EXPECT_FALSE(m_Handler->PlayerLoopHandler());

    EXPECT_TRUE(m_Handler->CloseService());
    EXPECT_FALSE(m_Handler->CloseService());
    EXPECT_EQ(m_Handler->GetEventHandler().GetState(), kCloudServiceClosed);
    EXPECT_FALSE(m_Handler->SaveFile("a", "x"));
    EXPECT_TRUE(m_Handler->Initialize("proj"));  // a closed handler initializes again
}

// A service folder under Cloud is moved as a whole, archived events and plain files alike,
// provided that the new place has no ArchivedEvents folder yet.
TEST_F(CloudServiceHandlerTest, OldCloudLayoutIsMovedOnlyWithoutArchive)
{
    std::string old = m_Root + "/Derud/proj/Cloud/Analytics";
    ASSERT_TRUE(CreateDirectoryRecursive(old + "/ArchivedEvents/1.0000abcd"));
    WriteAll(old + "/ArchivedEvents/1.0000abcd/e", "kept\n");
    WriteAll(old + "/config", "c");
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    EXPECT_FALSE(IsDirectoryCreated(old));
    EXPECT_EQ(ReadAll(m_Root + "/Derud/proj/Analytics/ArchivedEvents/1.0000abcd/e"), "kept\n");
    std::string text;
    EXPECT_TRUE(m_Handler->RestoreDataFile("config", text));
    EXPECT_EQ(text, "c");
    // The second half uses the same handler with another project, which Initialize accepts only
    // after a close.
    m_Handler->CloseService();

    // With an archive folder in place an old folder is left alone.
    ASSERT_TRUE(CreateDirectoryRecursive(m_Root + "/Derud/p2/Cloud/Analytics"));
    ASSERT_TRUE(CreateDirectoryRecursive(m_Root + "/Derud/p2/Analytics/ArchivedEvents"));
    ASSERT_TRUE(m_Handler->Initialize("p2"));
    EXPECT_TRUE(IsDirectoryCreated(m_Root + "/Derud/p2/Cloud/Analytics"));
}

TEST_F(CloudServiceHandlerTest, SaveAndRestoreFiles)
{
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    const std::string folder = m_Handler->GetServiceFolder();
    // The longer text goes first on purpose: a second save that did not cut the file would leave
    // "shorth longer text".
    ASSERT_TRUE(m_Handler->SaveFile("config.json", "a much longer text"));
    ASSERT_TRUE(m_Handler->SaveFile("config.json", "short"));
    EXPECT_EQ(ReadAll(folder + "/config.json"), "short");  // replaced, not appended to
    // The zero byte in the middle shows that the given length counts and not a terminator;
    // stopping at it would restore one byte of three.
    const char bytes[] = {'a', '\0', 'b'};
    ASSERT_TRUE(m_Handler->SaveFile("bin", bytes, sizeof(bytes)));
    std::string text;
    ASSERT_TRUE(m_Handler->RestoreDataFile("bin", text));
    EXPECT_EQ(text, std::string(bytes, sizeof(bytes)));

    ASSERT_TRUE(m_Handler->SaveFile("config.json", ""));
    EXPECT_EQ(ReadAll(folder + "/config.json"), "");
    text = "untouched";
    EXPECT_FALSE(m_Handler->RestoreDataFile("config.json", text));  // empty restores as nothing
    EXPECT_FALSE(m_Handler->RestoreDataFile("missing", text));
    // Saving does not create missing folders on the way to the file.
    EXPECT_FALSE(m_Handler->SaveFile("no/such/folder", "x"));
}

// A save whose finished bytes cannot be moved into place is no save: the caller is told so.
TEST_F(CloudServiceHandlerTest, ASaveThatCannotReplaceItsFileFails)
{
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    const std::string taken = m_Handler->GetServiceFolder() + "/taken";
    // A folder with something in it, standing under the file's own name, is what makes the final
    // move fail. Its inner file must survive the attempt.
    ASSERT_TRUE(CreateDirectoryRecursive(taken));
    WriteAll(taken + "/inside", "kept");
    EXPECT_FALSE(m_Handler->SaveFile("taken", "new text"));
    EXPECT_EQ(ReadAll(taken + "/inside"), "kept");
}

// Every file the service saves stays out of device backups, an emptied one too.
TEST_F(CloudServiceHandlerTest, SavedFilesAreKeptOutOfBackups)
{
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    const std::string folder = m_Handler->GetServiceFolder();
    for (const char* text : {"some text", ""})
    {
        // Each text gets its own file, "saved-full" or "saved-empty", so the mark left on the
        // first cannot answer for the second.
        const std::string name = std::string("saved") + (*text != '\0' ? "-full" : "-empty");
        ASSERT_TRUE(m_Handler->SaveFile(name, text)) << name;
        EXPECT_EQ(ReadAll(folder + "/" + name), text) << name;
        EXPECT_TRUE(platformfolders::IsExcludedFromBackup((folder + "/" + name).c_str())) << name;
    }
}

// The blocks are posted from the service's worker: the factory keeps what was sent under a lock.
std::mutex gPostedMutex;
std::vector<std::string> gPostedHeaders;

// Takes the place of the transport for the test below: it notes the header lines of each request
// and hands back a scripted download.
WWW* RecordPosted(const char* url, const void*, size_t, const char* headers, bool, bool, const Hash128&, uint32_t)
{
    {
        std::lock_guard<std::mutex> lock(gPostedMutex);
        // A std::string cannot be built from a null pointer, so a request without headers is kept
        // as an empty entry.
        gPostedHeaders.push_back(headers != nullptr ? headers : "");
    }
    ScriptedDownload* download = new ScriptedDownload();
    download->url = url;
    return download;
}

// Starting the dispatcher again while it runs replaces the script's headers; the blocks still
// say they are JSON.
TEST_F(CloudServiceHandlerTest, BlocksStayJsonWhenTheDispatcherIsStartedAgain)
{
    {
        // The list is global and may hold entries from an earlier run of this test in the same
        // process.
        std::lock_guard<std::mutex> lock(gPostedMutex);
        gPostedHeaders.clear();
    }
    WWW::SetFactory(&RecordPosted);
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    // The maximum is one event, so the single event queued below is enough to fill a batch.
    ASSERT_TRUE(m_Handler->StartEventHandler("{\"s\":1}", 1, 0));
    CloudServiceConfig config;
    config.eventsEndPoint = "http://127.0.0.1/events";
    WWWRestHeaderMap first;
    first.set("X-First", "1");
    ASSERT_TRUE(m_Handler->StartEventDispatcher(config, &first));
    WWWRestHeaderMap second;
    second.set("X-Second", "2");
    ASSERT_TRUE(m_Handler->StartEventDispatcher(config, &second));
    CloudEventInfo* event = CloudEventInfo::Create("{\"e\":1}", 0);
    ASSERT_TRUE(m_Handler->QueueEvent(event));
    event->Release();

    std::string sent;
    // The post comes from another thread that gives no signal, so the test polls. The deadline
    // turns a block that never comes into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sent.empty() && std::chrono::steady_clock::now() < deadline)
    {
        {
            std::lock_guard<std::mutex> lock(gPostedMutex);
            if (!gPostedHeaders.empty())
                sent = gPostedHeaders.front();
        }
        // Sleeps outside the lock's scope, so the worker can get in to add its entry.
        if (sent.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Closing first ends the worker, so nothing more is posted while the result is checked.
    m_Handler->CloseService();
    ASSERT_FALSE(sent.empty()) << "no block was posted within 60 seconds";
    // The second start replaces the caller's headers as a set: X-Second is sent and X-First is
    // gone. The content type and accept lines, which neither map contained, must still be there.
    EXPECT_NE(sent.find("Content-Type: application/json\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("Accept: */*\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("X-Second: 2\r\n"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("X-First"), std::string::npos) << sent;
}

TEST_F(CloudServiceHandlerTest, NamesLeavingTheServiceFolderAreRefused)
{
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    const std::string outside = m_Root + "/Derud/proj/outside";
    // This is where "../outside" and "ArchivedEvents/../../outside" would lead if a name were
    // simply joined to the service folder.
    WriteAll(outside, "secret");
    // The name itself is judged, not the place it resolves to: "../Analytics/x" would come back
    // into the service folder and is refused all the same.
    const char* const refused[] = {"", "..", "../outside", "ArchivedEvents/../../outside", "a/..", "/etc/passwd",
                                   "//x", "../Analytics/x"};
    for (const char* name : refused)
    {
        std::string text;
        EXPECT_FALSE(CloudServiceHandler::IsServiceFileName(name)) << name;
        EXPECT_FALSE(m_Handler->SaveFile(name, "overwritten")) << name;
        EXPECT_FALSE(m_Handler->RestoreDataFile(name, text)) << name;
        EXPECT_FALSE(m_Handler->SaveFileFromServer(name, "http://127.0.0.1/f", nullptr)) << name;
    }
    EXPECT_EQ(ReadAll(outside), "secret");
    // Refusal comes before any request is made, so no download was sent for these names.
    EXPECT_TRUE(gSent.empty());
    // The length is given because a plain literal would end at the zero byte and be checked as the
    // valid name "a".
    EXPECT_FALSE(CloudServiceHandler::IsServiceFileName(std::string("a\0b", 3)));

    // Names that only look alike stay inside and work.
    for (const char* name : {"..config", "a..b", "...", "./x", "ArchivedEvents/..x"})
    {
        // Only a whole path part equal to ".." is refused. In "a..b" and "..config" the dots
        // belong to a longer part, and "..." is an ordinary name.
        EXPECT_TRUE(CloudServiceHandler::IsServiceFileName(name)) << name;
        ASSERT_TRUE(m_Handler->SaveFile(name, name)) << name;
        std::string text;
        ASSERT_TRUE(m_Handler->RestoreDataFile(name, text)) << name;
        EXPECT_EQ(text, name);
    }
}

TEST_F(CloudServiceHandlerTest, DownloadsRunOneAtATimeInOrder)
{
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    WWWRestHeaderMap headers;
    // The inner quotes are part of the entity tag and must reach the server with it.
    headers.set("If-None-Match", "\"v1\"");
    ASSERT_TRUE(m_Handler->SaveFileFromServer("a", "http://127.0.0.1/a", &headers));
    ASSERT_TRUE(m_Handler->SaveFileFromServer("b", "http://127.0.0.1/b", nullptr));
    ASSERT_TRUE(m_Handler->SaveFileFromServer("c", "http://127.0.0.1/c", nullptr));
    ASSERT_EQ(gSent.size(), 1u);  // only the first starts
    EXPECT_EQ(gSent[0].url, "http://127.0.0.1/a");
    EXPECT_NE(gSent[0].headers.find("If-None-Match: \"v1\"\r\n"), std::string::npos);
    EXPECT_TRUE(IsFileCreated(m_Handler->GetServiceFolder() + "/c"));  // made empty when queued

    struct Answer
    {
        const char* headers;
        const char* body;
    };
    // One answer for each outcome: 304 reports an unchanged file, 200 brings new content, and 404
    // is still reported, so a failed download also leaves the queue.
    const Answer answers[] = {
        {"HTTP/1.1 304 Not Modified\nETag: \"v1\"\n", ""},
        {"HTTP/1.1 200 OK\nETag: \"v2\"\n", "bee"},
        {"HTTP/1.1 404 Not Found\n", ""},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        m_Handler->PlayerLoopHandler();  // nothing is done yet
        ASSERT_EQ(m_Listener.downloads.size(), i);
        // Downloads run singly, so the latest one made is the one that is waiting for an answer.
        ASSERT_NE(gLast, nullptr);
        gLast->headers = answers[i].headers;
        gLast->body = answers[i].body;
        gLast->done = true;
        m_Handler->PlayerLoopHandler();
        ASSERT_EQ(m_Listener.downloads.size(), i + 1);
        // The number of requests after each answer is 2, 3 and 3, because nothing follows the
        // third download.
        EXPECT_EQ(gSent.size(), i < 2 ? i + 2 : 3u);  // the next starts in the same frame
    }
    EXPECT_EQ(m_Handler->GetPendingDownloads(), 0u);
    EXPECT_EQ(m_Listener.downloads[0].fileName, "a");
    EXPECT_EQ(m_Listener.downloads[0].etag, "\"v1\"");
    EXPECT_FALSE(m_Listener.downloads[0].changed);
    EXPECT_EQ(m_Listener.downloads[0].status, 304u);
    EXPECT_EQ(m_Listener.downloads[1].fileName, "b");
    EXPECT_EQ(m_Listener.downloads[1].etag, "\"v2\"");
    EXPECT_TRUE(m_Listener.downloads[1].changed);
    EXPECT_EQ(m_Listener.downloads[1].status, 200u);
    EXPECT_EQ(m_Listener.downloads[2].status, 404u);
    EXPECT_EQ(ReadAll(m_Handler->GetServiceFolder() + "/b"), "bee");
}

TEST_F(CloudServiceHandlerTest, CloseDropsPendingDownloadsAndRunsQueuedRestores)
{
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    ASSERT_TRUE(m_Handler->SaveFile("x", "1"));
    ASSERT_TRUE(m_Handler->SaveFileFromServer("a", "http://127.0.0.1/a", nullptr));
    ASSERT_TRUE(m_Handler->SaveFileFromServer("b", "http://127.0.0.1/b", nullptr));
    // Even rounds ask for the saved file and odd ones for a name outside the folder, ten of each.
    // The bad name is accepted into the queue and fails only in the job, through the listener.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(m_Handler->RestoreDataFileAsync(i % 2 == 0 ? "x" : "../x"));
    EXPECT_TRUE(m_Handler->CloseService());  // the worker ends after the queued jobs
    EXPECT_EQ(m_Handler->GetPendingDownloads(), 0u);
    // Reading the vector without a lock is fine here because CloseService returned after the
    // worker's last job.
    ASSERT_EQ(m_Listener.restores.size(), 20u);
    EXPECT_EQ(m_Listener.restores[0], "x=1");
    EXPECT_EQ(m_Listener.restores[1], "../x=(failed)");
    // Downloads that a close drops are not reported to the listener.
    EXPECT_TRUE(m_Listener.downloads.empty());
    EXPECT_FALSE(m_Handler->RestoreDataFileAsync("x"));
}

// What a post prepared on the worker would carry: the request headers and the configuration.
struct PostView
{
    WWWRestHeaderMap::Map headers;
    std::string endPoint;
    std::string eventsHeaderName;
    int32_t maxNumberOfEventInGroup;
};

// Copies the handler's live values without taking a lock. Call it only where no restart can be
// writing them: in a job on the worker, or on the main thread after the restart has returned.
PostView ViewPost(CloudServiceHandler& handler)
{
    const CloudServiceConfig& config = handler.GetDispatcherConfig();
    return {handler.GetRestClient().GetEditableHeaders().map(), config.eventsEndPoint, config.eventsHeaderName,
            config.maxNumberOfEventInGroup};
}

// A configuration with the headers it is started with. A post has to take both from the same set.
struct DispatchSet
{
    CloudServiceConfig config;
    WWWRestHeaderMap headers;
};

// Both sets carry X-Set with different values, and each has a header of its own, so a value not
// replaced and a header left behind both show up. For "a" the headers are X-Set: a and X-Only-a:
// aa.
DispatchSet MakeDispatchSet(const std::string& name, int32_t group)
{
    DispatchSet set;
    set.config.eventsEndPoint = "http://127.0.0.1/" + name;
    set.config.eventsHeaderName = "events_" + name;
    set.config.maxNumberOfEventInGroup = group;
    set.headers.set("X-Set", name);
    set.headers.set("X-Only-" + name, name + name);
    return set;
}

// Views a post on the worker twice: once before a restart on another thread begins, once when
// that restart has either finished (it did not wait for the job) or is held off by the job.
class RestartProbe : public ICloudServiceHandlerListener
{
public:
    void OnDownloadFinished(const std::string&, const std::string&, bool, uint32_t) override {}
    void OnRestoreFinished(FileRestore*, const std::string&, bool) override
    {
        before = ViewPost(*handler);
        firstPost = Post();
        // Set after the first view and post, because the test begins the restart as soon as it
        // sees this flag.
        started.store(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Ends when the restart has finished, when a thread is waiting in the scheduler for the
        // running job to end, or when the deadline passes.
        while (!restartDone.load() && handler->GetScheduler().GetWaitingBetweenJobs() == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // Taken before the second view, while this job still occupies the worker.
        heldOff = !restartDone.load();
        after = ViewPost(*handler);
        secondPost = Post();
        // Must stay the last store: a thread that reads true here also sees the plain members
        // written before it.
        finished.store(true);
    }
    // What the REST client sends, taken under its own lock.
    SentRequest Post()
    {
        handler->GetRestClient().PerformPost();
        // The last entry is the request that PerformPost just sent; an empty list gives a blank
        // request, since back() needs an element.
        return gSent.empty() ? SentRequest() : gSent.back();
    }
    CloudServiceHandler* handler = nullptr;
    PostView before;
    PostView after;
    SentRequest firstPost;
    SentRequest secondPost;
    bool heldOff = false;
    // These flags order three threads: the worker sets started and finished, and the restarting
    // thread sets restartDone. The other members have no protection of their own.
    std::atomic<bool> started{false};
    std::atomic<bool> restartDone{false};
    std::atomic<bool> finished{false};
};

// Answers the flag's final value, so false means that the 60 seconds ran out.
bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!flag.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return flag.load();
}

// The view must match one set completely and keep nothing that only the other has. For set "a"
// against "b", X-Set must be "a" and X-Only-b must be absent. Headers found in neither set are
// ignored.
void ExpectWholeSet(const PostView& view, const DispatchSet& set, const DispatchSet& other, const std::string& when)
{
    EXPECT_EQ(view.endPoint, set.config.eventsEndPoint) << when;
    EXPECT_EQ(view.eventsHeaderName, set.config.eventsHeaderName) << when;
    EXPECT_EQ(view.maxNumberOfEventInGroup, set.config.maxNumberOfEventInGroup) << when;
    for (const auto& header : set.headers.map())
    {
        auto found = view.headers.find(header.first);
        // Guards the dereference on the next line. A failure leaves only this helper, and the
        // calling test goes on.
        ASSERT_NE(found, view.headers.end()) << when << ": no " << header.first;
        EXPECT_EQ(found->second, header.second) << when;
    }
    for (const auto& header : other.headers.map())
        if (set.headers.get(header.first) == nullptr)
            EXPECT_EQ(view.headers.count(header.first), 0u) << when << ": stale " << header.first;
}

TEST_F(CloudServiceHandlerTest, RestartingTheDispatcherWaitsForTheWorkersJob)
{
    ASSERT_TRUE(m_Handler->Initialize("proj"));
    const DispatchSet sets[2] = {MakeDispatchSet("a", 3), MakeDispatchSet("b", 7)};
    ASSERT_TRUE(m_Handler->StartEventDispatcher(sets[0].config, &sets[0].headers));
    for (int round = 1; round <= 40; ++round)
    {
        // The sets alternate: round 1 goes from "a" to "b", round 2 back to "a", so each round
        // starts with what the previous one left running.
        const DispatchSet& oldSet = sets[(round - 1) % 2];
        const DispatchSet& newSet = sets[round % 2];
        // Restarted while it runs, and after a pause.
        if (round % 3 == 0)
            ASSERT_TRUE(m_Handler->PauseEventDispatcher());
        RestartProbe probe;
        probe.handler = m_Handler;
        m_Handler->SetICloudServiceHandlerListener(&probe);
        // The file does not exist and need not: the restore only serves to run the probe as a job
        // on the worker.
        ASSERT_TRUE(m_Handler->RestoreDataFileAsync("none"));
        // Without this wait the restart could slip in before the job begins and would have nothing
        // to wait for.
        ASSERT_TRUE(WaitFor(probe.started));
        // The restart needs its own thread because it blocks until the job ends. The main thread
        // sits in join meanwhile, so it makes no call on the handler at the same time.
        std::thread restart([&] {
            m_Handler->StartEventDispatcher(newSet.config, &newSet.headers);
            probe.restartDone.store(true);
        });
        restart.join();
        ASSERT_TRUE(WaitFor(probe.finished));
        // The probe lives only for this round, so the handler must stop pointing at it before it
        // is destroyed.
        m_Handler->SetICloudServiceHandlerListener(&m_Listener);
        const std::string when = "round " + std::to_string(round);
        EXPECT_TRUE(probe.heldOff) << when << ": the restart did not wait for the running job";
        // Both views must show the old set in full, since the new one may be written only once the
        // job is over.
        ExpectWholeSet(probe.before, oldSet, newSet, when + ", job start");
        ExpectWholeSet(probe.after, oldSet, newSet, when + ", job end");
        // Two posts of one job carry the same URL and header lines, those of the old set.
        EXPECT_EQ(probe.secondPost.url, probe.firstPost.url) << when;
        EXPECT_EQ(probe.secondPost.headers, probe.firstPost.headers) << when;
        for (const auto& header : oldSet.headers.map())
            EXPECT_NE(probe.secondPost.headers.find(header.first + ": " + header.second + "\r\n"), std::string::npos)
                << when << ": " << probe.secondPost.headers;
        // The job has finished and the thread is joined, so the values can be read here, and they
        // must be the new set alone.
        ExpectWholeSet(ViewPost(*m_Handler), newSet, oldSet, when + ", after the restart");
        EXPECT_EQ(m_Handler->GetDispatcher().GetState(), kCloudServiceRunning) << when;
        // One failed round tells enough; later rounds would start from a state that is already in
        // doubt.
        if (HasFailure())
            break;
    }
}

TEST_F(CloudServiceHandlerTest, EditorAnalyticsAsksToLeaveTheFrameList)
{
    CloudServiceHandler* editor = CloudServiceHandler::Create();
    editor->SetServiceInfo(ICloudServiceHandler::kEditorAnalytics);
    EXPECT_EQ(editor->GetServiceName(), "EditorAnalytics");
    ASSERT_TRUE(editor->Initialize("proj"));
    // An initialized analytics handler answers false here, while the editor's asks to be dropped
    // from the frame list although it is open.
    EXPECT_TRUE(editor->PlayerLoopHandler());
    // The count goes from 1 to 2 and back to 1, and the service must stay open through that first
    // Release. The last Release below brings it to 0.
    editor->Retain();
    editor->Release();
    EXPECT_TRUE(editor->IsInitialized());  // a reference remains
    editor->Release();
}
}
