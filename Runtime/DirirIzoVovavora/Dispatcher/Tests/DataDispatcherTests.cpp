#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Runtime/DirirIzoVovavora/Dispatcher/DataDispatcher.h"
#include "Runtime/DirirIzoVovavora/Session/Tests/FailingLocalFiles.h"
#include "Runtime/DirirIzoVovavora/Session/Tests/ManualScheduler.h"
#include "Runtime/DirirIzoVovavora/WebRequest/WWW/Tests/ScriptedDownload.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
uint32_t gNow = 1700000000;
uint32_t FakeNow() { return gNow; }
double gSeconds = 0;
double FakeSeconds() { return gSeconds; }

// The value of one header line of a sent request, or "(none)".
std::string Header(const SentRequest& request, const std::string& name)
{
    std::string key = name + ": ";
    size_t at = request.headers.find(key);
    if (at == std::string::npos)
        return "(none)";
    size_t end = request.headers.find("\r\n", at);
    return request.headers.substr(at + key.size(), end - at - key.size());
}

class DataDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileSystem::Start();
        char pattern[] = "/tmp/derud-dispatch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        WWW::SetFactory(&MakeScripted);
        gSent.clear();
        gLast = nullptr;
        gSeconds = 0;
        SessionContainer::SetUnixTimeSource(&FakeNow);
        m_Config.eventsEndPoint = "http://127.0.0.1/events";
        m_Dispatcher.SetSecondsSource(&FakeSeconds);
        ASSERT_TRUE(m_Dispatcher.Initialize(m_Root, m_Buffer, sizeof(m_Buffer), &m_Scheduler));
    }
    void TearDown() override
    {
        m_Dispatcher.Close();
        m_Scheduler.RunAll();
        m_Client.Cleanup();
        WWW::SetFactory(nullptr);
        SessionContainer::SetUnixTimeSource(nullptr);
        DeleteFileOrDirectory(m_Root);
        FileSystem::Shutdown();
    }

    std::string Archive(const std::vector<std::string>& events, const std::string& header = "H")
    {
        SessionContainer c;
        c.SetArchiveRoot(m_Root);
        c.GetSessionHeader().SetText(header);
        for (const std::string& text : events)
        {
            CloudEventInfo* e = CloudEventInfo::Create(text, 0);
            c.AddEvent(e);
            e->Release();
        }
        EXPECT_TRUE(c.Archive());
        std::string name = c.GetFolderName();
        c.ResetData();
        return name;
    }

    // Answers the request in flight and lets the dispatcher handle the answer.
    void Respond(const char* statusLine)
    {
        ASSERT_NE(gLast, nullptr);
        gLast->headers = statusLine;
        gLast->done = true;
        m_Dispatcher.PlayerLoopHandler();
        m_Scheduler.RunAll();
    }

    std::vector<std::string> Bodies() const
    {
        std::vector<std::string> bodies;
        for (const SentRequest& r : gSent)
            bodies.push_back(r.data);
        return bodies;
    }

    std::string m_Root;
    char m_Buffer[2048];
    ManualScheduler m_Scheduler;
    WWWRestClient m_Client;
    CloudServiceConfig m_Config;
    DataDispatcher m_Dispatcher{m_Client};
};

TEST_F(DataDispatcherTest, DefaultsSendOneEventPerRequestThenDeleteTheFolder)
{
    std::string name = Archive({"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    for (int i = 0; i < 3; ++i)
        Respond("HTTP/1.1 200 OK\n");
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"{\"header\":H,\"events\":[{\"a\":1}]}", "{\"header\":H,\"events\":[{\"b\":2}]}",
                                                  "{\"header\":H,\"events\":[{\"c\":3}]}"}));
    for (const SentRequest& r : gSent)
    {
        EXPECT_EQ(r.url, "http://127.0.0.1/events");
        EXPECT_EQ(Header(r, "event_count"), "1");
        EXPECT_EQ(Header(r, "data_retry_count"), "1");
        EXPECT_EQ(Header(r, "Content-Type"), "application/json");
        EXPECT_EQ(Header(r, "Accept"), "*/*");
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(r.data.data(), r.data.size(), &h1, &h2);
        EXPECT_EQ(Header(r, "data_block_id"), Hash128ToString(Hash128(h1, h2)));
    }
    EXPECT_FALSE(IsPathCreated(m_Root + "/" + name));
    EXPECT_TRUE(m_Dispatcher.IsIdle());
}

TEST_F(DataDispatcherTest, GroupSizeZeroAndRawEvents)
{
    m_Config.maxNumberOfEventInGroup = 0;
    Archive({"a", "b", "c"});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    Respond("HTTP/1.1 200 OK\n");
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"{\"header\":H,\"events\":[a,b,c]}"}));
    EXPECT_EQ(Header(gSent[0], "event_count"), "3");

    gSent.clear();
    m_Config.maxNumberOfEventInGroup = 0;
    m_Config.eventsHeaderName = "";
    Archive({"{\"x\":1}", "y"});
    m_Scheduler.ScheduleJob([](void*) {}, nullptr);
    ASSERT_TRUE(m_Dispatcher.Stop());
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    Respond("HTTP/1.1 200 OK\n");
    Respond("HTTP/1.1 200 OK\n");
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"{\"x\":1}", "y"}));
}

TEST_F(DataDispatcherTest, ContinuousRunPausesBeforeTheThirdRequest)
{
    m_Config.maxContinuousRequest = 2;
    m_Config.maxContinuousRequestTimeoutInSec = 5;
    Archive({"a", "b", "c"});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    Respond("HTTP/1.1 200 OK\n");
    gSeconds = 1;
    Respond("HTTP/1.1 200 OK\n");
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(m_Dispatcher.GetWait(), 5u);
    gSeconds = 5.9;
    m_Dispatcher.PlayerLoopHandler();
    m_Scheduler.RunAll();
    EXPECT_EQ(gSent.size(), 2u);
    gSeconds = 6.0;
    m_Dispatcher.PlayerLoopHandler();
    m_Scheduler.RunAll();
    ASSERT_EQ(gSent.size(), 3u);
    EXPECT_EQ(Header(gSent[2], "continuous_request"), "1");
    EXPECT_EQ(Header(gSent[1], "continuous_request"), "2");
}

TEST_F(DataDispatcherTest, FailuresRetryWithTheWaitList)
{
    m_Config.networkFailureRetryTimeoutInSec = {5, 30};
    Archive({"a"});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(Header(gSent[0], "data_retry_count"), "1");
    gSeconds = 100;
    Respond("HTTP/1.1 500 Oops\n");
    EXPECT_EQ(m_Dispatcher.GetWait(), 30u);
    gSeconds = 129;
    m_Dispatcher.PlayerLoopHandler();
    m_Scheduler.RunAll();
    EXPECT_EQ(gSent.size(), 1u);
    gSeconds = 130;
    m_Dispatcher.PlayerLoopHandler();
    m_Scheduler.RunAll();
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(Header(gSent[1], "data_retry_count"), "2");
    EXPECT_EQ(gSent[1].data, gSent[0].data);

    // 304 and 404 are failures too; a reset during the wait shortens it to the first entry.
    for (const char* status : {"HTTP/1.1 304 Not Modified\n", "HTTP/1.1 404 Not Found\n"})
    {
        gSeconds = 200;
        Respond(status);
        EXPECT_EQ(m_Dispatcher.GetWait(), 30u) << status;
        m_Dispatcher.ResetNetworkRetryIndex();
        EXPECT_EQ(m_Dispatcher.GetWait(), 5u);
        size_t before = gSent.size();
        gSeconds = 205;
        m_Dispatcher.PlayerLoopHandler();
        m_Scheduler.RunAll();
        EXPECT_EQ(gSent.size(), before + 1) << status;
    }
    Respond("HTTP/1.1 200 OK\n");
    EXPECT_EQ(gSent.size(), 4u);
    EXPECT_EQ(Header(gSent[3], "data_retry_count"), "4");
    EXPECT_TRUE(m_Dispatcher.IsIdle());
}

// A negative or zero entry of the wait list still retries, after one second: the block is
// neither stalled for ever nor held back for a century.
// The service's handler starts the dispatcher again by replacing the client's headers with the
// script's: a block waiting for its retry still goes out with its own headers, whether the
// dispatcher ran on or was stopped before.
TEST_F(DataDispatcherTest, ARetryAfterARestartCarriesTheBlocksOwnHeaders)
{
    m_Config.networkFailureRetryTimeoutInSec = {5};
    for (bool stopped : {false, true})
    {
        SCOPED_TRACE(stopped ? "stopped first" : "running");
        gSent.clear();
        Archive({stopped ? "b" : "a"});
        ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
        m_Scheduler.RunAll();
        ASSERT_EQ(gSent.size(), 1u);
        gSeconds += 100;
        Respond("HTTP/1.1 500 Oops\n");
        if (stopped)
            ASSERT_TRUE(m_Dispatcher.Stop());
        m_Client.GetEditableHeaders().clear();
        m_Client.SetRequestHeader("X-Script", "2");
        ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
        m_Scheduler.RunAll();
        gSeconds += 5;
        m_Dispatcher.PlayerLoopHandler();
        m_Scheduler.RunAll();
        ASSERT_EQ(gSent.size(), 2u);
        EXPECT_EQ(gSent[1].data, gSent[0].data);
        for (const char* name : {"event_count", "data_block_id", "expired_session_dropped", "Content-Type", "Accept"})
        {
            EXPECT_NE(Header(gSent[1], name), "(none)") << name;
            EXPECT_EQ(Header(gSent[1], name), Header(gSent[0], name)) << name;
        }
        EXPECT_EQ(Header(gSent[1], "data_retry_count"), "2");
        EXPECT_EQ(Header(gSent[1], "X-Script"), "2");
        Respond("HTTP/1.1 200 OK\n");
        EXPECT_TRUE(m_Dispatcher.IsIdle());
        m_Dispatcher.Stop();
    }
}

TEST_F(DataDispatcherTest, NegativeAndZeroWaitsRetryAfterOneSecond)
{
    for (int32_t entry : {-5, 0})
    {
        SCOPED_TRACE(entry);
        m_Config.networkFailureRetryTimeoutInSec = {entry};
        Archive({"a"});
        ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
        m_Scheduler.RunAll();
        const size_t sent = gSent.size();
        ASSERT_GE(sent, 1u);
        gSeconds += 100;
        Respond("HTTP/1.1 500 Oops\n");
        EXPECT_EQ(m_Dispatcher.GetWait(), 1u);
        gSeconds += 1;
        m_Dispatcher.PlayerLoopHandler();
        m_Scheduler.RunAll();
        ASSERT_EQ(gSent.size(), sent + 1);
        EXPECT_EQ(gSent.back().data, gSent[sent - 1].data);
        Respond("HTTP/1.1 200 OK\n");
        EXPECT_TRUE(m_Dispatcher.IsIdle());
        m_Dispatcher.Stop();
    }
}

TEST_F(DataDispatcherTest, ExpiredAndDispatchedFoldersAreDeletedUnsent)
{
    gNow = 1700000000;
    std::string old = Archive({"old"});
    gNow = 1700000001;
    std::string sent = Archive({"sent"});
    gNow = 1700000002;
    std::string fresh = Archive({"fresh1", "fresh2"});
    // The old folder was last written 31 days ago.
    struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (m_Root + "/" + old).c_str(), times, 0), 0);
    SessionContainer marker;
    marker.SetArchiveRoot(m_Root);
    ASSERT_TRUE(marker.MarkAsDispatched(sent));

    gNow = 1700000100;
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    Respond("HTTP/1.1 200 OK\n");
    Respond("HTTP/1.1 200 OK\n");
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"{\"header\":H,\"events\":[fresh1]}", "{\"header\":H,\"events\":[fresh2]}"}));
    EXPECT_EQ(Header(gSent[0], "expired_session_dropped"), "1");
    EXPECT_EQ(Header(gSent[1], "expired_session_dropped"), "0");
    EXPECT_FALSE(IsPathCreated(m_Root + "/" + old));
    EXPECT_FALSE(IsPathCreated(m_Root + "/" + sent));
    EXPECT_FALSE(IsPathCreated(m_Root + "/" + fresh));
}

// A folder that cannot be deleted is reported with a "delete_failed" block. A container the
// event handler closes while that report is in flight waits for its answer (the client runs one
// request at a time), and goes out after it.
TEST_F(DataDispatcherTest, AContainerClosedDuringTheDeleteReportWaitsForIt)
{
    std::string stuck = Archive({"a"});
    UndeletableFiles undeletable(m_Root + "/" + stuck);
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    Respond("HTTP/1.1 200 OK\n");
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_NE(gSent[1].data.find("delete_failed"), std::string::npos) << gSent[1].data;
    EXPECT_FALSE(m_Dispatcher.IsIdle()) << "the report is in flight";

    gNow += 1;
    SessionContainer closed;
    closed.SetArchiveRoot(m_Root);
    closed.GetSessionHeader().SetText("H");
    CloudEventInfo* event = CloudEventInfo::Create("late", 0);
    closed.AddEvent(event);
    event->Release();
    ASSERT_TRUE(closed.Archive());
    const std::string later = closed.GetFolderName();
    m_Dispatcher.OnSessionContainerArchivedAndReady(closed);
    m_Scheduler.RunAll();
    ASSERT_EQ(gSent.size(), 2u) << "posted over the report";
    EXPECT_FALSE(closed.m_HeldByDispatcher);

    Respond("HTTP/1.1 200 OK\n");
    ASSERT_EQ(gSent.size(), 3u);
    EXPECT_EQ(gSent[2].data, "{\"header\":H,\"events\":[late]}");
    Respond("HTTP/1.1 200 OK\n");
    EXPECT_TRUE(m_Dispatcher.IsIdle());
    EXPECT_FALSE(IsPathCreated(m_Root + "/" + later));
    closed.ResetData();
    undeletable.Release();
}

TEST_F(DataDispatcherTest, PrettyPrintedEventsAreSentFromDiskAsQueued)
{
    m_Config.maxNumberOfEventInGroup = 0;
    Archive({"{\n  \"a\": \"x\\\\n\"\n}", "b"});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    Respond("HTTP/1.1 200 OK\n");
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"{\"header\":H,\"events\":[{\n  \"a\": \"x\\\\n\"\n},b]}"}));
    EXPECT_EQ(Header(gSent[0], "event_count"), "2");
}

TEST_F(DataDispatcherTest, FolderWhoseEventsCannotBeReadIsKeptAndSentLater)
{
    m_Config.maxNumberOfEventInGroup = 0;
    gNow = 1700000000;
    std::vector<std::string> many;
    std::string all;
    for (int i = 0; i < 400; ++i)
    {
        many.push_back("{\"n\":" + std::to_string(i) + "}");
        all += (i == 0 ? "" : ",") + many.back();
    }
    std::string unreadable = Archive(many);
    gNow = 1700000001;
    std::string fresh = Archive({"fresh"});

    {
        // The first piece of the older folder's events reads, the next one fails.
        ShortReadFiles failing(m_Root + "/" + unreadable, sizeof(m_Buffer));
        ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
        m_Scheduler.RunAll();
        ASSERT_EQ(Bodies(), (std::vector<std::string>{"{\"header\":H,\"events\":[fresh]}"}));
        EXPECT_TRUE(IsPathCreated(m_Root + "/" + unreadable + "/e"));
        EXPECT_TRUE(IsPathCreated(m_Root + "/" + unreadable + "/s"));
    }
    // The next search, once reads work, sends every event of the kept folder in one block.
    Respond("HTTP/1.1 200 OK\n");
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[1].data, "{\"header\":H,\"events\":[" + all + "]}");
    EXPECT_EQ(Header(gSent[1], "event_count"), "400");
    Respond("HTTP/1.1 200 OK\n");
    std::set<std::string> left;
    GetFolderContentsAtPath(m_Root, 0, left);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(m_Dispatcher.IsIdle());
}

TEST_F(DataDispatcherTest, ClosedContainersFromTheHandlerAreSentAndFreed)
{
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    EXPECT_TRUE(m_Dispatcher.IsIdle());
    SessionEventManager handler;
    ASSERT_TRUE(handler.Initialize(m_Root, &m_Scheduler));
    handler.SetListener(&m_Dispatcher);
    ASSERT_TRUE(handler.Start("H", 1, 60));
    CloudEventInfo* e = CloudEventInfo::Create("live", 0);
    handler.QueueEvent(e);
    e->Release();
    m_Scheduler.RunAll();
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_TRUE(handler.GetContainer(0).m_HeldByDispatcher);
    Respond("HTTP/1.1 200 OK\n");
    EXPECT_FALSE(handler.GetContainer(0).m_InUse);
    EXPECT_EQ(Bodies(), (std::vector<std::string>{"{\"header\":H,\"events\":[live]}"}));
    std::set<std::string> left;
    GetFolderContentsAtPath(m_Root, 0, left);
    EXPECT_TRUE(left.empty());
}

TEST_F(DataDispatcherTest, StoppedBetweenSuccessAndItsJobWritesTheRestBack)
{
    std::string name = Archive({"a", "b", "c"});
    ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
    m_Scheduler.RunAll();
    gLast->headers = "HTTP/1.1 200 OK\n";
    gLast->done = true;
    m_Dispatcher.PlayerLoopHandler();
    ASSERT_TRUE(m_Dispatcher.Stop());
    m_Scheduler.RunAll();
    EXPECT_EQ(gSent.size(), 1u);
    SessionContainer restored;
    restored.SetArchiveRoot(m_Root);
    ASSERT_TRUE(restored.Restore(name, m_Buffer, sizeof(m_Buffer)));
    ASSERT_EQ(restored.GetEventQueue().GetSize(), 2u);
    EXPECT_EQ(restored.GetEventQueue().GetEvent(0)->GetText(), "b");
    restored.ResetData();
}
}
