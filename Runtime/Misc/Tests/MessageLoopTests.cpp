/*
 * Exercises the job queue of MessageLoop, and at the end a free list of nodes. Jobs go in through
 * PostJob (heap objects) or Post (lambdas), and run when ExecuteQueuedJobs is called, on the
 * thread that calls it. RecordingJob writes its value to a log when run and bumps a counter when
 * destroyed, so a test can tell running from destruction. In the threaded test several threads
 * post while the main thread drains.
 */
#include "Runtime/Misc/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Threads/Thread.h"

namespace
{
struct RecordingJob : public MessageLoopJob
{
    // The job keeps references only, so the log and the counter must outlive the loop that owns
    // the job.
    RecordingJob(std::vector<int>& log, int value, int& destroyed) : m_Log(log), m_Value(value), m_Destroyed(destroyed) {}
    ~RecordingJob() override { ++m_Destroyed; }
    void Run() override { m_Log.push_back(m_Value); }

    std::vector<int>& m_Log;
    int m_Value;
    int& m_Destroyed;
};

TEST(MessageLoopTest, RunsJobsInPostingOrderAndDestroysThem)
{
    MessageLoop loop;
    std::vector<int> log;
    int destroyed = 0;
    for (int i = 0; i < 20; ++i)
        loop.PostJob(DERUD_NEW(RecordingJob, kMemMessageLoop)(log, i, destroyed));
    // A null job leaves no trace: the log still holds 20 entries and 20 jobs are destroyed.
    loop.PostJob(nullptr);
    loop.ExecuteQueuedJobs();
    ASSERT_EQ(20u, log.size());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(i, log[i]);
    EXPECT_EQ(20, destroyed);

    // An empty queue: nothing happens.
    loop.ExecuteQueuedJobs();
    EXPECT_EQ(20u, log.size());
}

TEST(MessageLoopTest, JobPostedByAJobRunsInTheSameCall)
{
    MessageLoop loop;
    std::vector<int> log;
    // The inner job is queued, not run on the spot, so 2 is logged before 3. The running call
    // picks it up before it returns.
    loop.Post([&]
    {
        log.push_back(1);
        loop.Post([&] { log.push_back(3); });
        log.push_back(2);
    });
    loop.ExecuteQueuedJobs();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), log);
}

TEST(MessageLoopTest, JobsLeftQueuedAreDestroyedWithoutRunning)
{
    std::vector<int> log;
    int destroyed = 0;
    {
        MessageLoop loop;
        loop.PostJob(DERUD_NEW(RecordingJob, kMemMessageLoop)(log, 1, destroyed));
        loop.PostJob(DERUD_NEW(RecordingJob, kMemMessageLoop)(log, 2, destroyed));
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(2, destroyed);
}

struct PosterArgs
{
    MessageLoop* loop;
    int thread;
    std::atomic<int>* started;
    std::vector<int>* perThreadRuns; // only touched on the main thread, by the jobs
};

constexpr int kPostsPerThread = 2000;
constexpr int kThreads = 4;

void* PostFromThread(void* data)
{
    PosterArgs* args = static_cast<PosterArgs*>(data);
    args->started->fetch_add(1);
    for (int i = 0; i < kPostsPerThread; ++i)
    {
        // The job captures copies. The loop counter above all must be copied, since it has moved
        // on by the time the job runs.
        std::vector<int>* runs = args->perThreadRuns;
        int thread = args->thread;
        // Each job checks that it is the next of its thread: posts from one thread keep their order.
        args->loop->Post([runs, thread, i]
        {
            EXPECT_EQ(i, (*runs)[thread]);
            (*runs)[thread] = i + 1;
        });
    }
    return nullptr;
}

TEST(MessageLoopTest, PostsFromManyThreadsAllRunOnTheCallingThreadInPerThreadOrder)
{
    MessageLoop loop;
    std::atomic<int> started{0};
    std::vector<int> runs(kThreads, 0);
    PosterArgs args[kThreads];
    Thread threads[kThreads];
    for (int t = 0; t < kThreads; ++t)
    {
        args[t] = PosterArgs{&loop, t, &started, &runs};
        threads[t].Run(PostFromThread, &args[t]);
    }
    // Drain while the posters run, then once more after they finished.
    while (started.load() < kThreads)
        loop.ExecuteQueuedJobs();
    // These rounds merely overlap with the posters; how many jobs each one finds depends on
    // timing.
    for (int i = 0; i < 50; ++i)
        loop.ExecuteQueuedJobs();
    // The join has to come before the last drain. After it no more posts can arrive, so one call
    // empties the queue and each count reaches 2000.
    for (Thread& thread : threads)
        thread.WaitForExit(false);
    loop.ExecuteQueuedJobs();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(kPostsPerThread, runs[t]);
}

TEST(MessageLoopTest, TheProcessLoopExistsAndRuns)
{
    MessageLoop& loop = GetMessageLoop();
    EXPECT_EQ(&loop, &GetMessageLoop());
    bool ran = false;
    loop.Post([&] { ran = true; });
    loop.ExecuteQueuedJobs();
    EXPECT_TRUE(ran);
}

TEST(ConcurrentFreeListTest, RecyclesNodesLastInFirstOut)
{
    ConcurrentFreeList<AtomicNode> list(2, kMemMessageLoop);
    AtomicNode* a = list.Allocate();
    AtomicNode* b = list.Allocate();
    AtomicNode* c = list.Allocate(); // beyond the initial two: a new node
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(c) % 16);
    list.Deallocate(a);
    list.Deallocate(c);
    // Node a was given back first and c second, so c comes out first.
    EXPECT_EQ(c, list.Allocate());
    EXPECT_EQ(a, list.Allocate());
    // All three nodes go back before the list is destroyed.
    list.Deallocate(a);
    list.Deallocate(b);
    list.Deallocate(c);
}
}
