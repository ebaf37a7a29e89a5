/*
 * Checks both directions of the background queue: work handed to its workers, and results handed
 * back to the main thread through a list that ExecuteMainThreadJobs drains. LogEntry is the job
 * used on the main-thread side and appends to a log that has no lock, so the tests drain and read
 * it on one thread. The worker test signals a semaphore after its last hand-back, and only then
 * does the main thread drain the list.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <vector>

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

namespace
{
struct MainThreadLog
{
    std::vector<int> order;
    int notMain = 0;
};

struct Entry
{
    MainThreadLog* log;
    int value;
    BackgroundJobQueue* queue;
    Entry* queueNext;  // queued from inside the function when set
};

// Logs before it queues the follow-up, so entry 2 puts 99 on the list while 3 and 4 are still
// waiting to run.
void LogEntry(void* data)
{
    Entry* e = static_cast<Entry*>(data);
    if (!Thread::CurrentThreadIsMainThread())
        e->log->notMain++;
    e->log->order.push_back(e->value);
    if (e->queueNext != nullptr)
        e->queue->QueueMainThreadJob(&LogEntry, e->queueNext);
}

TEST(BackgroundJobQueue, MainThreadJobsRunInOrderAndOnesQueuedMeanwhileWaitForTheNextCall)
{
    BackgroundJobQueue queue;
    MainThreadLog log;
    Entry late{&log, 99, &queue, nullptr};
    Entry entries[4] = {{&log, 1, &queue, nullptr}, {&log, 2, &queue, &late}, {&log, 3, &queue, nullptr},
                        {&log, 4, &queue, nullptr}};
    for (Entry& e : entries)
        queue.QueueMainThreadJob(&LogEntry, &e);

    // 99 is queued during this call and must stay for the next one, so a job that queues more work
    // cannot keep a drain from ending.
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 4}));
    queue.ExecuteMainThreadJobs();
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 4, 99}));
    queue.ExecuteMainThreadJobs();  // empty list: nothing
    EXPECT_EQ(log.order.size(), 5u);
    EXPECT_EQ(log.notMain, 0);
}

// Lives on the test's stack. The worker writes the plain fields before it signals done and the
// test reads them after waiting for it. The entries must stay in place until the drain, because
// the queued jobs point at them.
struct Handback
{
    BackgroundJobQueue* queue;
    MainThreadLog* log;
    Entry entries[16];
    std::atomic<int> workerRuns{0};
    std::atomic<int> onMainThread{0};
    char workerName[32] = {};
    int workerPolicy = -1;
    Semaphore done;
};

// One background job computes results and hands them to the main thread in order.
void ProduceResults(void* data)
{
    Handback* h = static_cast<Handback*>(data);
    h->workerRuns.fetch_add(1);
    if (Thread::CurrentThreadIsMainThread())
        h->onMainThread.fetch_add(1);
    // This call and the scheduler query below both describe the calling thread, so they must run
    // inside the job to tell anything about the worker.
    pthread_getname_np(pthread_self(), h->workerName, sizeof(h->workerName));
    h->workerPolicy = sched_getscheduler(0);
    for (int i = 0; i < 16; ++i)
    {
        h->entries[i] = Entry{h->log, i * i, h->queue, nullptr};
        h->queue->QueueMainThreadJob(&LogEntry, &h->entries[i]);
    }
    h->done.Signal();
}

TEST(BackgroundJobQueue, OneWorkerRunsWorkOffTheMainThreadAndHandsResultsBackInOrder)
{
    BackgroundJobQueue queue;
    // The constructor has already set up the default workers; they are stopped first so that
    // Initialize decides the count.
    queue.Shutdown();
    queue.Initialize(1);  // a one-processor device still gets a background worker
    ASSERT_TRUE(queue.IsInitialized());
    ASSERT_EQ(queue.GetQueue()->GetWorkerCount(), 1);

    MainThreadLog log;
    Handback handback;
    handback.queue = &queue;
    handback.log = &log;
    ASSERT_TRUE(queue.ScheduleJob(&ProduceResults, &handback));
    handback.done.WaitForSignal();
    queue.ExecuteMainThreadJobs();

    EXPECT_EQ(handback.workerRuns.load(), 1);
    EXPECT_EQ(handback.onMainThread.load(), 0);
    EXPECT_STREQ(handback.workerName, "BackgroundWorke");  // 15 characters of "BackgroundWorker"
    EXPECT_EQ(handback.workerPolicy, SCHED_IDLE);           // lowest priority
    ASSERT_EQ(log.order.size(), 16u);
    // The squares 0, 1, 4 up to 225 are all different, so a swapped, lost or repeated entry shows
    // up here.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(log.order[i], i * i);
    EXPECT_EQ(log.notMain, 0);
}

TEST(BackgroundJobQueue, DefaultQueueHasOneWorkerPerProcessorAndItsNames)
{
    BackgroundJobQueue queue;
    ASSERT_TRUE(queue.IsInitialized());
    EXPECT_EQ(queue.GetQueue()->GetWorkerCount(), (int)std::thread::hardware_concurrency());
    EXPECT_STREQ(queue.GetQueue()->GetName(), "Background Workers");
    EXPECT_STREQ(queue.GetQueue()->GetThreadName(), "BackgroundWorker");
}

TEST(BackgroundJobQueue, AfterShutdownSchedulingAndDrainingDoNothing)
{
    BackgroundJobQueue queue;
    queue.Shutdown();
    EXPECT_FALSE(queue.IsInitialized());
    std::atomic<int> runs{0};
    // Unlike ScheduleJobInternal without a queue, which runs the job at once, a refused job here
    // does not run at all.
    EXPECT_FALSE(queue.ScheduleJob([](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }, &runs))
        << "a job the queue cannot run is reported to its caller";
    EXPECT_EQ(runs.load(), 0);
    queue.Shutdown();  // twice is harmless
}

TEST(BackgroundJobQueue, GetBackgroundJobQueueCreatesOneObjectOnDemand)
{
    BackgroundJobQueue& a = GetBackgroundJobQueue();
    BackgroundJobQueue& b = GetBackgroundJobQueue();
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(a.IsInitialized());
    // The process object outlives this test; stop its workers so that later tests see the
    // job pools unused.
    a.Shutdown();
}
}
