/*
 * Follows events through the manager, from queueing to written folders and listener calls, mostly
 * on a single thread. Jobs wait in ManualScheduler until a test calls RunAll, and time-outs see
 * only the seconds a test puts into gSeconds, so the order of steps is exact. The fixture gives
 * each test an initialized but stopped manager, and events are refused until Start. The last test
 * uses the real scheduler instead, to check order and shutdown with queued jobs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/DirirIzoVovavora/Session/CloudJobScheduler.h"
#include "Runtime/DirirIzoVovavora/Session/SessionEventManager.h"
#include "Runtime/DirirIzoVovavora/Session/Tests/ManualScheduler.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

namespace
{
uint32_t FixedNow() { return 1700000000; }
// Drives the time-outs only; the folder names come from the fixed Unix time above.
double gSeconds = 0;
double FakeSeconds() { return gSeconds; }

// Keeps the folder names in the order of the calls, which the sorted set from Folders cannot show.
class RecordingListener : public IDataProducerListener
{
public:
    void OnSessionContainerArchived(SessionContainer& c) override { archived.push_back(c.GetFolderName()); }
    void OnSessionContainerArchivedAndReady(SessionContainer& c) override
    {
        ready.push_back(c.GetFolderName());
        if (hold)
        {
            // Marks the container as taken by a dispatcher, so its slot stays occupied after the
            // callback until ResetData.
            c.m_InUse = true;
            c.m_HeldByDispatcher = true;
        }
    }
    std::vector<std::string> archived;
    std::vector<std::string> ready;
    bool hold = false;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SessionEventManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/derud-events-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        SessionContainer::SetUnixTimeSource(&FixedNow);
        SessionContainer::SetFolderCounterForTests(0);
        gSeconds = 0;
        m_Manager.SetSecondsSource(&FakeSeconds);
        ASSERT_TRUE(m_Manager.Initialize(m_Root, &m_Scheduler));
        m_Manager.SetListener(&m_Listener);
    }
    void TearDown() override
    {
        // Waiting jobs run before the containers are reset, since a job may still add to a
        // container or write it.
        m_Scheduler.RunAll();
        for (int i = 0; i < SessionEventManager::kContainerCount; ++i)
            m_Manager.GetContainer(i).ResetData();
        SessionContainer::SetUnixTimeSource(nullptr);
        DeleteFileOrDirectory(m_Root);
    }

    // The caller's reference goes back whether or not the event was accepted. An accepted event
    // has to live on through the manager's own reference until its job has run.
    bool Queue(const std::string& text, uint32_t flags = 0)
    {
        CloudEventInfo* event = CloudEventInfo::Create(text, flags);
        bool queued = m_Manager.QueueEvent(event);
        event->Release();
        return queued;
    }

    std::set<std::string> Folders() const
    {
        std::set<std::string> paths;
        GetFolderContentsAtPath(m_Root, 0, paths);
        std::set<std::string> names;
        // Keeps what follows the last slash. Without a slash, npos + 1 wraps to 0 and the whole
        // string stays.
        for (const std::string& p : paths)
            names.insert(p.substr(p.rfind('/') + 1));
        return names;
    }

    std::string m_Root;
    ManualScheduler m_Scheduler;
    RecordingListener m_Listener;
    SessionEventManager m_Manager;
};

TEST_F(SessionEventManagerTest, StatesAnswerAsTheirTransitionsAllow)
{
    // SetUp has already initialized the manager, and a second call is refused.
    EXPECT_FALSE(m_Manager.Initialize(m_Root, &m_Scheduler));
    EXPECT_FALSE(Queue("x"));  // stopped
    EXPECT_FALSE(m_Manager.Pause(false));
    EXPECT_FALSE(m_Manager.Stop());
    EXPECT_TRUE(m_Manager.Start("H", 10, 60));
    EXPECT_TRUE(m_Manager.Start("other", 1, 1));  // running: nothing changes
    EXPECT_TRUE(m_Manager.Pause(false));
    EXPECT_EQ(m_Manager.GetState(), kCloudServicePaused);
    EXPECT_TRUE(Queue("paused events are kept"));
    EXPECT_TRUE(m_Manager.Start("H", 10, 60));
    EXPECT_TRUE(m_Manager.Stop());
    EXPECT_EQ(m_Manager.GetState(), kCloudServiceStopped);
    EXPECT_TRUE(m_Manager.Close());
    EXPECT_FALSE(m_Manager.Close());
    EXPECT_FALSE(m_Manager.Start("H", 1, 1));
    // Runs what is still queued: the event taken while paused has to reach a folder even though
    // the service is stopped and closed by now.
    m_Scheduler.RunAll();
    ASSERT_EQ(Folders().size(), 1u);
    EXPECT_EQ(ReadAll(m_Root + "/" + *Folders().begin() + "/e"), "paused events are kept\n");
}

TEST_F(SessionEventManagerTest, MaximumOneGivesEachEventItsFolder)
{
    ASSERT_TRUE(m_Manager.Start("{\"h\":1}", 1, 60));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Queue("e" + std::to_string(i)));
    // One job per event, and none has run yet.
    EXPECT_EQ(m_Manager.GetPendingJobs(), 3u);
    m_Scheduler.RunAll();
    EXPECT_EQ(m_Manager.GetPendingJobs(), 0u);
    std::set<std::string> folders = Folders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(m_Listener.ready.size(), 3u);
    int i = 0;
    // The ready list is in the order the events were queued, so the folder at position i must hold
    // event "e" plus i.
    for (const std::string& name : m_Listener.ready)
    {
        EXPECT_TRUE(folders.count(name));
        EXPECT_EQ(ReadAll(m_Root + "/" + name + "/e"), "e" + std::to_string(i++) + "\n");
        EXPECT_EQ(ReadAll(m_Root + "/" + name + "/s"), "{\"h\":1}");
    }
    EXPECT_EQ(m_Manager.GetActiveIndex(), SessionEventManager::kNoActiveContainer);
}

// ArchiveNow writes the container but leaves it open for more events. DispatchNow closes it and
// reports it as ready, and with both flags set only the ready call is made. The prefixes in the
// file show the flag values: 2 for "a", and 3 for "b" with both.
TEST_F(SessionEventManagerTest, ArchiveNowWritesEarlyButDispatchNowSkipsIt)
{
    ASSERT_TRUE(m_Manager.Start("H", 10, 60));
    Queue("a", kCloudEventFlagArchiveNow);
    m_Scheduler.RunAll();
    ASSERT_EQ(m_Listener.archived.size(), 1u);
    EXPECT_TRUE(m_Listener.ready.empty());
    EXPECT_EQ(ReadAll(m_Root + "/" + m_Listener.archived[0] + "/e"), "(2)a\n");
    EXPECT_NE(m_Manager.GetActiveIndex(), SessionEventManager::kNoActiveContainer);

    Queue("b", kCloudEventFlagDispatchNow | kCloudEventFlagArchiveNow);
    m_Scheduler.RunAll();
    EXPECT_EQ(m_Listener.archived.size(), 1u);
    ASSERT_EQ(m_Listener.ready.size(), 1u);
    // The second write goes to the folder of the first and holds both events, so nothing is left
    // behind under another name.
    EXPECT_EQ(m_Listener.ready[0], m_Listener.archived[0]);
    EXPECT_EQ(ReadAll(m_Root + "/" + m_Listener.ready[0] + "/e"), "(2)a\n(3)b\n");
    EXPECT_EQ(m_Manager.GetActiveIndex(), SessionEventManager::kNoActiveContainer);
}

TEST_F(SessionEventManagerTest, TimeOutClosesAfterWholeSecondsOfTheInjectedClock)
{
    ASSERT_TRUE(m_Manager.Start("H", 10, 2));
    Queue("a");
    m_Scheduler.RunAll();
    gSeconds = 10.0;
    m_Manager.PlayerLoopHandler();  // the first frame that sees the container starts timing
    gSeconds = 11.99;
    m_Manager.PlayerLoopHandler();
    EXPECT_TRUE(m_Scheduler.m_Jobs.empty());
    Queue("b");  // later events do not restart the timer
    m_Scheduler.RunAll();
    gSeconds = 12.0;
    m_Manager.PlayerLoopHandler();
    EXPECT_EQ(m_Scheduler.RunAll(), 1u);
    ASSERT_EQ(m_Listener.ready.size(), 1u);
    EXPECT_EQ(ReadAll(m_Root + "/" + m_Listener.ready[0] + "/e"), "a\nb\n");
    // No container is open any more, so even a long wait must not schedule another close.
    gSeconds = 100.0;
    m_Manager.PlayerLoopHandler();
    EXPECT_TRUE(m_Scheduler.m_Jobs.empty());
}

TEST_F(SessionEventManagerTest, TimeOutDoesNotCloseAContainerSizeAlreadyClosed)
{
    ASSERT_TRUE(m_Manager.Start("H", 2, 2));
    Queue("a");
    m_Scheduler.RunAll();
    m_Manager.PlayerLoopHandler();
    // The maximum is 2, so the job for "b" closes the container. The timer's job, queued behind
    // it, then finds its container closed and must not report it again.
    Queue("b");  // fills the container; its job runs before the timer's
    gSeconds = 2.0;
    m_Manager.PlayerLoopHandler();
    EXPECT_EQ(m_Scheduler.RunAll(), 2u);
    EXPECT_EQ(m_Listener.ready.size(), 1u);
    // The next container times out on its own clock, not on the old one's start.
    Queue("c");
    m_Scheduler.RunAll();
    gSeconds = 3.0;
    // Timing for "c" starts here at 3.0, so it is due at 5.0. Measured from the old start at 0 it
    // would already be late.
    m_Manager.PlayerLoopHandler();
    EXPECT_TRUE(m_Scheduler.m_Jobs.empty());
    gSeconds = 5.0;
    m_Manager.PlayerLoopHandler();
    m_Scheduler.RunAll();
    EXPECT_EQ(m_Listener.ready.size(), 2u);
}

TEST_F(SessionEventManagerTest, StopWithQueuedJobsClosesAfterTheLast)
{
    ASSERT_TRUE(m_Manager.Start("H", 10, 60));
    Queue("a");
    Queue("b");
    Queue("c");
    // Three jobs are still pending, so the container may not be closed yet: the events would be
    // split or lost. The last job closes it.
    ASSERT_TRUE(m_Manager.Stop());
    m_Scheduler.RunAll();
    std::set<std::string> folders = Folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(ReadAll(m_Root + "/" + *folders.begin() + "/e"), "a\nb\nc\n");
    EXPECT_TRUE(m_Listener.ready.empty());  // stopped: nobody is told
    EXPECT_EQ(m_Manager.GetActiveIndex(), SessionEventManager::kNoActiveContainer);

    // Stop with nothing pending closes the open container itself; a flushing pause does too.
    ASSERT_TRUE(m_Manager.Start("H", 10, 60));
    Queue("d");
    m_Scheduler.RunAll();
    ASSERT_TRUE(m_Manager.Pause(true));
    m_Scheduler.RunAll();
    EXPECT_EQ(Folders().size(), 2u);
    // The flushing pause reports its folder, while the stop above reported none, which makes one
    // in total.
    EXPECT_EQ(m_Listener.ready.size(), 1u);
}

TEST_F(SessionEventManagerTest, AFifthContainerDropsTheEvent)
{
    m_Listener.hold = true;
    ASSERT_TRUE(m_Manager.Start("H", 1, 60));
    for (int i = 0; i < 5; ++i)
        Queue("e" + std::to_string(i));
    m_Scheduler.RunAll();
    // Each of the first four events fills a container that the listener then holds. The fifth
    // finds no free slot.
    EXPECT_EQ(m_Listener.ready.size(), 4u);
    EXPECT_EQ(Folders().size(), 4u);
    // Released by the dispatcher, a slot takes the next event.
    m_Manager.GetContainer(1).ResetData();
    Queue("again");
    m_Scheduler.RunAll();
    EXPECT_EQ(m_Listener.ready.size(), 5u);
    // The fifth report is for "again", so the event that found no slot was dropped and not kept
    // for later.
    EXPECT_EQ(ReadAll(m_Root + "/" + m_Listener.ready[4] + "/e"), "again\n");
}

// A stop that comes while the last event's job runs, after that job saw the service running,
// finds the job still pending and leaves the closing to it: the job closes the container when
// it ends, so the stop loses no event to an open container.
TEST_F(SessionEventManagerTest, AStopDuringTheLastEventsJobStillClosesTheContainer)
{
    struct StopOnArchive : RecordingListener
    {
        void OnSessionContainerArchived(SessionContainer& c) override
        {
            RecordingListener::OnSessionContainerArchived(c);
            // Runs inside the event's job, so the job still counts as pending when Stop looks.
            stopped = manager->Stop();
        }
        SessionEventManager* manager = nullptr;
        bool stopped = false;
    } listener;
    listener.manager = &m_Manager;
    m_Manager.SetListener(&listener);
    ASSERT_TRUE(m_Manager.Start("H", 10, 60));
    ASSERT_TRUE(Queue("last", kCloudEventFlagArchiveNow));
    m_Scheduler.RunAll();
    // The local listener dies with this test body, before TearDown uses the manager, so the
    // fixture's listener has to be put back.
    m_Manager.SetListener(&m_Listener);
    EXPECT_TRUE(listener.stopped);
    EXPECT_EQ(m_Manager.GetPendingJobs(), 0u);
    EXPECT_EQ(m_Manager.GetActiveIndex(), SessionEventManager::kNoActiveContainer);
    for (int i = 0; i < SessionEventManager::kContainerCount; ++i)
        EXPECT_FALSE(m_Manager.GetContainer(i).m_InUse) << i;
    ASSERT_EQ(Folders().size(), 1u);
    EXPECT_EQ(ReadAll(m_Root + "/" + *Folders().begin() + "/e"), "(2)last\n");
}

TEST(SessionEventManagerThreadTest, WorkerKeepsOrderAndCloseRunsQueuedJobs)
{
    char pattern[] = "/tmp/derud-events-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    {
        // Declared before the manager, so it is destroyed after it.
        CloudJobScheduler scheduler;
        ASSERT_TRUE(scheduler.Initialize());
        EXPECT_FALSE(scheduler.Initialize());
        SessionEventManager manager;
        ASSERT_TRUE(manager.Initialize(root, &scheduler));
        // A maximum of 1000 is well above the 200 events, so they all belong in one folder.
        ASSERT_TRUE(manager.Start("H", 1000, 60));
        std::string expected;
        for (int i = 0; i < 200; ++i)
        {
            CloudEventInfo* event = CloudEventInfo::Create(std::to_string(i), 0);
            ASSERT_TRUE(manager.QueueEvent(event));
            event->Release();
            expected += std::to_string(i) + "\n";
            // Calls the frame handler between events while the worker may be running jobs.
            manager.PlayerLoopHandler();
        }
        ASSERT_TRUE(manager.Stop());
        // Close returns only after the queued jobs have run, so the pending count and the file can
        // be checked right away.
        scheduler.Close();
        EXPECT_EQ(manager.GetPendingJobs(), 0u);
        std::set<std::string> paths;
        GetFolderContentsAtPath(root, 0, paths);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(ReadAll(*paths.begin() + "/e"), expected);
        // Once closed, the scheduler refuses new jobs.
        EXPECT_FALSE(scheduler.ScheduleJob([](void*) {}, nullptr));
    }
    DeleteFileOrDirectory(root);
}
}
