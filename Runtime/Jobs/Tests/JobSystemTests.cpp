/*
 * Runs the job system with different worker counts and checks fences, for-each groups,
 * dependencies, main-thread work, job sets, batches and shutdown. The jobs write counters or step
 * numbers into structs on the test's stack, so the work must be finished before those structs go
 * out of scope. The fixtures create the process-wide queue before a test, destroy it afterwards
 * and then check that the job pools were given back; tests that build a JobQueue directly hold the
 * pools themselves. Without workers, queued work stays pending until a thread waits for it or asks
 * for a job, which makes order and recycling predictable.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// ---- Helpers ----

struct Counter
{
    // Atomic because jobs of one group can add to the same counter from several threads at once.
    std::atomic<int> runs{0};
    std::atomic<int> onMainThread{0};
    std::atomic<int> completions{0};
};

void CountJob(void* data)
{
    Counter* c = static_cast<Counter*>(data);
    c->runs.fetch_add(1);
    if (Thread::CurrentThreadIsMainThread())
        c->onMainThread.fetch_add(1);
}

// Drops the index so that single jobs and for-each jobs can be counted in the same Counter.
void CountForEach(void* data, unsigned)
{
    CountJob(data);
}

void CountCompletion(void* data)
{
    static_cast<Counter*>(data)->completions.fetch_add(1);
}

// Records the order in which steps ran: each step writes its number into the next slot.
struct Sequence
{
    // Number of steps recorded so far and the next free slot of order. A test may run at most 64
    // steps against one Sequence; the longest chain here has 12.
    std::atomic<int> next{0};
    int order[64] = {};
    std::atomic<int> violations{0};
};

struct Step
{
    Sequence* sequence;
    int number;
    int mustFollow;  // step number that must have run before, or -1
};

// Looks for the required step among the slots already taken, then takes a slot for itself. The
// slot is claimed before its number is written, so this suits steps that dependencies keep apart
// in time, not steps that run side by side.
void RunStep(void* data)
{
    Step* step = static_cast<Step*>(data);
    Sequence* s = step->sequence;
    if (step->mustFollow >= 0)
    {
        bool found = false;
        int upTo = s->next.load();
        for (int i = 0; i < upTo; ++i)
            found = found || s->order[i] == step->mustFollow;
        if (!found)
            s->violations.fetch_add(1);
    }
    int slot = s->next.fetch_add(1);
    s->order[slot] = step->number;
}

// Each test runs against a fresh process-wide queue with the given number of workers.
// Destroying the queue must give the pools back; once nobody holds them, every record ever
// allocated must be freed.
void ExpectPoolsReleased(int usersBefore)
{
    EXPECT_EQ(GetJobPoolUserCount(), usersBefore);
    // While someone else still holds the pools, their records may stay allocated, so the zero
    // counts are checked only when no user is left.
    if (GetJobPoolUserCount() == 0)
    {
        EXPECT_EQ(GetAllocatedJobGroupCount(), 0);
        EXPECT_EQ(GetAllocatedJobInfoCount(), 0);
    }
}

class JobSystemTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // Read before the queue is created, so that TearDown compares against the users that were
        // there without it.
        m_PoolUsers = GetJobPoolUserCount();
        CreateJobQueue("Derud Job System", "Worker Thread", GetParam());
    }
    void TearDown() override
    {
        // The queue must be gone before the check, since it counts as a user of the pools while it
        // exists.
        DestroyJobQueue();
        ExpectPoolsReleased(m_PoolUsers);
    }
    int m_PoolUsers = 0;
};

// Fixed worker counts for behaviour that only one of them can show deterministically.
template<int kWorkers>
class FixedWorkersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_PoolUsers = GetJobPoolUserCount();
        CreateJobQueue("Derud Job System", "Worker Thread", kWorkers);
    }
    void TearDown() override
    {
        DestroyJobQueue();
        ExpectPoolsReleased(m_PoolUsers);
    }
    int m_PoolUsers = 0;
};
typedef FixedWorkersTest<0> NoWorkersTest;
typedef FixedWorkersTest<2> TwoWorkersTest;

// Each TEST_P runs three times: without workers, where other threads have to run the jobs
// themselves, with one worker, and with three that can run jobs side by side. The lambda gives
// names such as 3Workers.
INSTANTIATE_TEST_SUITE_P(Workers, JobSystemTest, testing::Values(0, 1, 3),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Workers"; });

// ---- Worker counts ----

TEST(JobSystem, WorkerCountIsOneLessThanTheProcessorsAtMost128)
{
    // Processors and expected workers. 200 processors would give 199 and are cut to 128; 0
    // processors must give 0 and not -1.
    const int cases[][2] = {{1, 0}, {2, 1}, {8, 7}, {129, 128}, {200, 128}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(JobWorkerCountForProcessors(c[0]), c[1]) << c[0] << " processors";
}

TEST(JobSystem, CreateJobSystemStartsTheDefaultWorkersAndDestroyReleasesEverything)
{
    int poolUsers = GetJobPoolUserCount();
    CreateJobSystem();
    ASSERT_TRUE(JobQueueCreated());
    EXPECT_EQ(GetJobQueueThreadCount(), JobWorkerCountForProcessors((int)std::thread::hardware_concurrency()));
    EXPECT_STREQ(GetJobQueue()->GetName(), "Derud Job System");
    EXPECT_STREQ(GetJobQueue()->GetThreadName(), "Worker Thread");
    DestroyJobSystem();
    EXPECT_FALSE(JobQueueCreated());
    ExpectPoolsReleased(poolUsers);
}

TEST(JobSystem, WithoutAQueueWorkRunsAtOnceAndTheFenceStaysClear)
{
    // Needs a process without a queue, so every test that creates one has to destroy it again.
    ASSERT_FALSE(JobQueueCreated());
    Counter counter;
    JobFence fence;
    ScheduleJobInternal(fence, &CountJob, &counter);
    EXPECT_EQ(counter.runs.load(), 1);
    EXPECT_TRUE(fence.IsClear());
    // The four indices run inside this call and bring the count from 1 to 5. The fence stays
    // clear, so there is nothing to wait for before the checks.
    ScheduleJobForEachInternal(fence, &CountForEach, &counter, 4, &CountCompletion);
    EXPECT_EQ(counter.runs.load(), 5);
    EXPECT_EQ(counter.completions.load(), 1);
    ExecuteOneJobQueueJob();     // nothing to do, no queue
    ExecuteOneJobInMainThread();
}

// ---- Fences ----

TEST_P(JobSystemTest, ForEachOfTenCompletesInsideCompleteFence)
{
    Counter counter;
    JobFence fence;
    ScheduleJobForEachInternal(fence, &CountForEach, &counter, 10, &CountCompletion);
    // Holds even if the workers have already run all ten jobs: a fence keeps naming its group
    // until it is completed or cleared.
    EXPECT_FALSE(fence.IsClear());
    CompleteFenceInternal(fence);
    EXPECT_TRUE(fence.IsClear());
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_EQ(counter.runs.load(), 10);
    EXPECT_EQ(counter.completions.load(), 1);
    if (GetParam() == 0)
    {
        EXPECT_EQ(counter.onMainThread.load(), 10);  // the waiter ran everything
    }
}

struct IndexRecord
{
    std::atomic<int> hits[100] = {};
    std::atomic<int> completions{0};
    // Starts at -1 so that a completion that never ran can be told from one that saw no hits.
    std::atomic<int> hitsAtCompletion{-1};
};

void RecordIndex(void* data, unsigned index)
{
    static_cast<IndexRecord*>(data)->hits[index].fetch_add(1);
}

// Adds up the hits as they stand when the completion runs. A total equal to the number of jobs
// scheduled shows that none of them was still outstanding.
void RecordCompletion(void* data)
{
    IndexRecord* r = static_cast<IndexRecord*>(data);
    int total = 0;
    for (auto& h : r->hits)
        total += h.load();
    r->hitsAtCompletion.store(total);
    r->completions.fetch_add(1);
}

TEST_P(JobSystemTest, ForEachCallsEveryIndexOnceAndCompletionAfterTheLast)
{
    IndexRecord record;
    JobFence fence;
    ScheduleJobForEachInternal(fence, &RecordIndex, &record, 100, &RecordCompletion);
    CompleteFenceInternal(fence);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(record.hits[i].load(), 1) << i;
    EXPECT_EQ(record.completions.load(), 1);
    EXPECT_EQ(record.hitsAtCompletion.load(), 100);
}

TEST_P(JobSystemTest, ForEachOfZeroJobsStillCallsCompletionOnce)
{
    Counter counter;
    JobFence fence;
    ScheduleJobForEachInternal(fence, &CountForEach, &counter, 0, &CountCompletion);
    // Checked without completing the fence first: there is no last job to call the completion, so
    // it must already have run when the scheduling call returns, whatever the worker count.
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_EQ(counter.runs.load(), 0);
    EXPECT_EQ(counter.completions.load(), 1);
}

struct Gate
{
    std::atomic<bool> started{false};
    std::atomic<bool> open{false};
    std::atomic<bool> finished{false};
};

// Holds its thread until the gate opens. The yield lets the opening thread get on when processors
// are few.
void GatedJob(void* data)
{
    Gate* g = static_cast<Gate*>(data);
    g->started.store(true);
    while (!g->open.load())
        std::this_thread::yield();
    g->finished.store(true);
}

TEST_P(JobSystemTest, ReusingAFenceWaitsForTheWorkItStillNames)
{
    Gate gate;
    JobFence fence;
    ScheduleJobInternal(fence, &GatedJob, &gate);
    // The gate must be opened by a thread of its own. Without workers, the second scheduling call
    // below runs GatedJob on the test's thread, which cannot open anything while it spins in the
    // job.
    std::thread opener([&] {
        // Opens once the job has started, wherever it runs (a worker, or the waiter itself).
        while (!gate.started.load())
            std::this_thread::yield();
        gate.open.store(true);
    });
    Counter counter;
    ScheduleJobInternal(fence, &CountJob, &counter);
    // Checked before the fence is completed again, so only the second scheduling call can have
    // waited for the first job.
    EXPECT_TRUE(gate.finished.load());  // the first job was complete before the second was scheduled
    CompleteFenceInternal(fence);
    EXPECT_EQ(counter.runs.load(), 1);
    opener.join();
}

// Recycling is observed deterministically only without workers.
TEST_F(NoWorkersTest, OldFenceOfARecycledGroupStaysDone)
{
    Counter counter;
    JobFence first;
    ScheduleJobInternal(first, &CountJob, &counter);
    // The copy keeps the group and version, while completing the original clears it.
    JobFence old = first;
    CompleteFenceInternal(first);
    ASSERT_TRUE(IsFenceDone(old));
    // The waiter ran the job; the work queue still holds the group until it is dequeued,
    // which drops the queue's reference and returns the group to the pool.
    ExecuteOneJobQueueJob();

    JobFence reuse;
    ScheduleJobInternal(reuse, &CountJob, &counter);
    // The same record is in use again, so the version is all that separates the two fences. With a
    // different group, the checks below would show nothing about recycling.
    ASSERT_EQ(reuse.group, old.group);
    EXPECT_GT(reuse.version, old.version);
    EXPECT_FALSE(IsFenceDone(reuse));  // pending: nobody runs it yet
    EXPECT_TRUE(IsFenceDone(old));
    CompleteFenceInternal(reuse);
    EXPECT_TRUE(IsFenceDone(old));
    EXPECT_EQ(counter.runs.load(), 2);
}

TEST_P(JobSystemTest, DifferentJobsEachRunOnceAndZeroSchedulesNothing)
{
    Counter a, b, c;
    // The first counter appears twice and must end at 2, which shows that each entry of the array
    // is run, not each different target.
    JobDesc jobs[] = {{&CountJob, &a}, {&CountJob, &b}, {&CountJob, &c}, {&CountJob, &a}};
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs, 0);
    EXPECT_TRUE(fence.IsClear());
    ScheduleDifferentJobsConcurrent(fence, jobs, 4);
    CompleteFenceInternal(fence);
    EXPECT_EQ(a.runs.load(), 2);
    EXPECT_EQ(b.runs.load(), 1);
    EXPECT_EQ(c.runs.load(), 1);
}

void PoisonJob(void*)
{
    ADD_FAILURE() << "a job ran from a description rewritten after it was scheduled";
}

// Callers schedule from temporary arrays and free them before the jobs run (without workers
// nothing runs until the fence is completed): each job keeps the description it was given.
TEST_P(JobSystemTest, DifferentJobsKeepTheirDescriptionsAfterTheCallersArrayIsGone)
{
    Counter a, b;
    JobDesc* jobs = static_cast<JobDesc*>(std::malloc(3 * sizeof(JobDesc)));
    ASSERT_NE(nullptr, jobs);
    jobs[0] = JobDesc{&CountJob, &a};
    jobs[1] = JobDesc{&CountJob, &b};
    jobs[2] = JobDesc{&CountJob, &a};
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs, 3);
    // Overwritten before it is freed, so that a job still reading this array would call PoisonJob
    // instead of perhaps finding the old contents intact.
    for (int i = 0; i < 3; ++i)
        jobs[i] = JobDesc{&PoisonJob, nullptr};
    std::free(jobs);
    CompleteFenceInternal(fence);
    EXPECT_EQ(2, a.runs.load());
    EXPECT_EQ(1, b.runs.load());
}

// ---- Dependencies ----

TEST_P(JobSystemTest, ChainOfDependenciesRunsInOrder)
{
    Sequence sequence;
    constexpr int kSteps = 12;
    Step steps[kSteps];
    JobFence fences[kSteps];
    for (int i = 0; i < kSteps; ++i)
    {
        // Step i must find step i - 1 already recorded; for step 0 this gives -1, which means
        // there is nothing to check.
        steps[i] = Step{&sequence, i, i - 1};
        if (i == 0)
            ScheduleJobInternal(fences[i], &RunStep, &steps[i]);
        else
            ScheduleJobDependsInternal(fences[i], &RunStep, &steps[i], fences[i - 1]);
    }
    // Only the last fence is waited for. Each step depends on the one before, so all twelve must
    // be done when this returns.
    CompleteFenceInternal(fences[kSteps - 1]);
    for (JobFence& f : fences)
        EXPECT_TRUE(IsFenceDone(f));
    EXPECT_EQ(sequence.next.load(), kSteps);
    EXPECT_EQ(sequence.violations.load(), 0);
    for (int i = 0; i < kSteps; ++i)
        EXPECT_EQ(sequence.order[i], i);
    // IsFenceDone leaves a fence as it is, so the fences before the last still name their groups;
    // completing them clears them.
    for (JobFence& f : fences)
        CompleteFenceInternal(f);
}

TEST_P(JobSystemTest, HighPriorityWorkDependingOnPendingGroupRunsTheDependencyFirst)
{
    Sequence sequence;
    Step first{&sequence, 1, -1};
    Step second{&sequence, 2, 1};
    JobFence a, b;
    // With no workers `a` stays pending in the work queue until someone takes it.
    ScheduleJobInternal(a, &RunStep, &first);
    // High priority puts this job on the ready stack while its dependency may still sit in the
    // work queue. Completing b alone must therefore also get a run first.
    ScheduleJobDependsInternal(b, &RunStep, &second, a, kJobPriorityHigh);
    CompleteFenceInternal(b);
    EXPECT_TRUE(IsFenceDone(a));
    EXPECT_EQ(sequence.next.load(), 2);
    EXPECT_EQ(sequence.violations.load(), 0);
    CompleteFenceInternal(a);
}

TEST_P(JobSystemTest, DependencyOnACompletedGroupRunsAtOnce)
{
    Counter counter;
    JobFence a;
    ScheduleJobInternal(a, &CountJob, &counter);
    // Completing a clears it, and a clear fence would mean no dependency at all. The copy still
    // names the finished group, which is the case under test.
    JobFence done = a;
    CompleteFenceInternal(a);
    JobFence b;
    ScheduleJobDependsInternal(b, &CountJob, &counter, done, kJobPriorityHigh);
    CompleteFenceInternal(b);
    EXPECT_EQ(counter.runs.load(), 2);
}

TEST_P(JobSystemTest, ForEachDependingOnForEachSeesEveryIndexOfTheFirst)
{
    IndexRecord firstRecord;
    JobFence first, second;
    ScheduleJobForEachInternal(first, &RecordIndex, &firstRecord, 50, nullptr);
    struct Check
    {
        IndexRecord* first;
        // Counts the jobs of the second group that saw fewer than 50 hits, meaning they ran too
        // early.
        std::atomic<int> short_{0};
        std::atomic<int> runs{0};
    } check{&firstRecord};
    // Every one of the 20 jobs checks the whole first group, so a dependency that held back only
    // some of them would be noticed.
    auto verify = [](void* data, unsigned) {
        Check* c = static_cast<Check*>(data);
        int total = 0;
        for (int i = 0; i < 50; ++i)
            total += c->first->hits[i].load();
        if (total != 50)
            c->short_.fetch_add(1);
        c->runs.fetch_add(1);
    };
    ScheduleJobForEachDependsInternal(second, verify, &check, 20, first, nullptr);
    CompleteFenceInternal(second);
    EXPECT_EQ(check.runs.load(), 20);
    EXPECT_EQ(check.short_.load(), 0);
    CompleteFenceInternal(first);
}

// Several threads build dependency chains at once; every chain must run in its own order and
// every job exactly once. Bounded: 4 threads x 50 chains of 6.
TEST_P(JobSystemTest, ConcurrentSchedulersWithDependenciesLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kChains = 50;
    constexpr int kLength = 6;
    std::atomic<int> violations{0};
    std::atomic<int> runs{0};
    auto schedule = [&] {
        for (int c = 0; c < kChains; ++c)
        {
            struct Link
            {
                std::atomic<int>* progress;
                int position;
                std::atomic<int>* violations;
                std::atomic<int>* runs;
            };
            // The progress, links and fences of a chain live on the scheduling thread's stack for
            // one round, so every fence must be completed before the round ends.
            std::atomic<int> progress{0};
            Link links[kLength];
            JobFence fences[kLength];
            for (int i = 0; i < kLength; ++i)
            {
                links[i] = Link{&progress, i, &violations, &runs};
                auto body = [](void* data) {
                    Link* l = static_cast<Link*>(data);
                    // Link 0 expects 0 and leaves 1, link 1 expects 1 and leaves 2, and so on. A
                    // separate load and store are enough because only one link of a chain may run
                    // at a time; a link out of turn finds the wrong number.
                    if (l->progress->load() != l->position)
                        l->violations->fetch_add(1);
                    l->progress->store(l->position + 1);
                    l->runs->fetch_add(1);
                };
                // Mixes both priorities within a chain and shifts the pattern from chain to chain:
                // in chain 0 links 0 and 3 are high, in chain 1 links 2 and 5, in chain 2 links 1
                // and 4.
                int priority = (c + i) % 3 == 0 ? kJobPriorityHigh : kJobPriorityNormal;
                if (i == 0)
                    ScheduleJobInternal(fences[i], body, &links[i], priority);
                else
                    ScheduleJobDependsInternal(fences[i], body, &links[i], fences[i - 1], priority);
            }
            // From last to first: the first wait covers the whole chain, and the others find their
            // work done and just clear the fence. Without workers, the scheduling threads run the
            // jobs while they wait here.
            for (int i = kLength - 1; i >= 0; --i)
                CompleteFenceInternal(fences[i]);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(schedule);
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(violations.load(), 0);
    // 4 x 50 x 6 = 1200 runs. A smaller number means a lost job, a larger one a job that ran
    // twice.
    EXPECT_EQ(runs.load(), kThreads * kChains * kLength);
}

// One result whatever the worker count: a for-each fills slots, its completion folds them.
TEST_P(JobSystemTest, ForEachResultIsTheSameForEveryWorkerCount)
{
    struct Work
    {
        uint64_t slots[256];
        uint64_t hash = 0;
    } work;
    // Each index writes a slot of its own, so the jobs need no lock between them.
    auto fill = [](void* data, unsigned i) {
        uint64_t x = (uint64_t)i * 0x9E3779B97F4A7C15ull;
        x ^= x >> 29;
        static_cast<Work*>(data)->slots[i] = x * 0xBF58476D1CE4E5B9ull;
    };
    // Goes through the slots in index order and mixes each into the running value, so the result
    // depends on where a value stands as well as on the value. It may read all slots because a
    // completion runs after the last job.
    auto fold = [](void* data) {
        Work* w = static_cast<Work*>(data);
        uint64_t h = 1469598103934665603ull;
        for (uint64_t s : w->slots)
            h = (h ^ s) * 1099511628211ull;
        w->hash = h;
    };
    JobFence fence;
    ScheduleJobForEachInternal(fence, fill, &work, 256, fold);
    CompleteFenceInternal(fence);
    // The reference is computed serially.
    Work serial;
    // Calls the same two lambdas directly, so the only difference from the scheduled run is who
    // calls them and in what order.
    for (unsigned i = 0; i < 256; ++i)
        fill(&serial, i);
    fold(&serial);
    EXPECT_EQ(work.hash, serial.hash);
}

// ---- Main-thread work ----

TEST_P(JobSystemTest, MainThreadGroupRunsOnlyWhenTheMainThreadAsks)
{
    Counter mainWork;
    JobFence mainFence;
    ScheduleJobInternal(mainFence, &CountJob, &mainWork, kJobPriorityMainThread);

    // Give the workers plenty to do meanwhile; none of it may be the main-thread group.
    Counter other;
    JobFence otherFence;
    ScheduleJobForEachInternal(otherFence, &CountForEach, &other, 64, nullptr);
    // This wait happens on the main thread, which without workers runs all 64 jobs itself. Even
    // then it must not pick up the main-thread group on the way.
    CompleteFenceInternal(otherFence);
    EXPECT_EQ(mainWork.runs.load(), 0);
    EXPECT_FALSE(IsFenceDone(mainFence));

    ExecuteOneJobInMainThread();
    EXPECT_EQ(mainWork.runs.load(), 1);
    EXPECT_EQ(mainWork.onMainThread.load(), 1);
    EXPECT_TRUE(IsFenceDone(mainFence));
    ExecuteOneJobInMainThread();  // empty queue: nothing
    CompleteFenceInternal(mainFence);
}

TEST_P(JobSystemTest, WaitingForAMainThreadGroupOnTheMainThreadRunsIt)
{
    Counter mainWork;
    JobFence mainFence;
    ScheduleJobInternal(mainFence, &CountJob, &mainWork, kJobPriorityMainThread);
    // No other thread may run this group, so the waiting main thread has to run it itself; if it
    // merely slept, the wait would never end.
    CompleteFenceInternal(mainFence);
    EXPECT_EQ(mainWork.runs.load(), 1);
    EXPECT_EQ(mainWork.onMainThread.load(), 1);
}

// Runs in a child process of its own: a wait that never ends must fail the test, not hang the
// suite, so the child is killed by its alarm when the group does not complete.
int RunMainThreadForEachOfThree(int workers)
{
    // SIGALRM ends the process by default. The parent then sees a death by signal instead of exit
    // code 0, and the test fails.
    alarm(30);
    CreateJobQueue("Derud Job System", "Worker Thread", workers);
    Counter counter;
    JobFence fence;
    ScheduleJobForEachInternal(fence, &CountForEach, &counter, 3, nullptr, kJobPriorityMainThread);
    CompleteFenceInternal(fence);
    bool whole = counter.runs.load() == 3 && counter.onMainThread.load() == 3 && IsFenceDone(fence);
    DestroyJobQueue();
    return whole ? 0 : 1;
}

TEST(JobSystem, MainThreadGroupOfSeveralJobsRunsEveryJobOnTheMainThread)
{
    // In this style the child starts the test program anew and runs just this test, so it does not
    // inherit a process forked while other threads were running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int workers : {0, 1, 3})
        EXPECT_EXIT(std::_Exit(RunMainThreadForEachOfThree(workers)), testing::ExitedWithCode(0), "")
            << workers << " workers";
}

TEST_P(JobSystemTest, WorkDependingOnAMainThreadGroupWaitsForItAndNeverMovesIt)
{
    Sequence sequence;
    Step mainStep{&sequence, 1, -1};
    Step after{&sequence, 2, 1};
    Counter where;
    JobFence mainFence, afterFence;
    ScheduleJobInternal(mainFence, &RunStep, &mainStep, kJobPriorityMainThread);
    // High priority resolves the dependency at once: it must append, not take the job.
    ScheduleJobDependsInternal(afterFence, &RunStep, &after, mainFence, kJobPriorityHigh);
    EXPECT_FALSE(IsFenceDone(mainFence));
    // True with workers as well: the first step may not run on them, and the second may not run
    // before the first.
    EXPECT_EQ(sequence.next.load(), 0);
    // Runs the first step here on the main thread, which releases the second one for whoever takes
    // it next.
    ExecuteOneJobInMainThread();
    CompleteFenceInternal(afterFence);
    EXPECT_EQ(sequence.next.load(), 2);
    EXPECT_EQ(sequence.violations.load(), 0);
    EXPECT_EQ(sequence.order[0], 1);
    CompleteFenceInternal(mainFence);
}

// ---- Workers ----

struct NameProbe
{
    char name[32] = {};
    // Starts as true so that the check fails if the job never stored anything.
    std::atomic<bool> mainThread{true};
};

void RecordThreadName(void* data)
{
    NameProbe* p = static_cast<NameProbe*>(data);
    pthread_getname_np(pthread_self(), p->name, sizeof(p->name));
    p->mainThread.store(Thread::CurrentThreadIsMainThread());
}

TEST_F(TwoWorkersTest, WorkersAreNamedAndRunWorkNobodyWaitsFor)
{
    NameProbe probe;
    JobFence fence;
    ScheduleJobInternal(fence, &RecordThreadName, &probe);
    // Polling does not run jobs, so a worker must pick it up.
    while (!IsFenceDone(fence))
        Thread::Sleep(0.0002);
    EXPECT_STREQ(probe.name, "Worker Thread");
    EXPECT_FALSE(probe.mainThread.load());
    // The loop above has already seen the work done, so the fence can be dropped without waiting.
    ClearFenceWithoutSync(fence);
}

TEST_F(NoWorkersTest, ExecuteOneJobQueueJobRunsQueuedWork)
{
    Counter counter;
    JobFence fence;
    ScheduleJobInternal(fence, &CountJob, &counter);
    EXPECT_EQ(counter.runs.load(), 0);
    ExecuteOneJobQueueJob();
    EXPECT_EQ(counter.runs.load(), 1);
    EXPECT_TRUE(IsFenceDone(fence));
    CompleteFenceInternal(fence);
}

// ---- Job sets ----

TEST_P(JobSystemTest, JobSetCompletesAllItsGroupsUnderOneFence)
{
    Counter counter;
    IndexRecord records[3];
    JobFence set;
    // The set is opened for the three groups that the loop below adds.
    BeginJobSet(set, 3);
    ASSERT_NE(set.jobSet, nullptr);
    for (IndexRecord& r : records)
        ScheduleJobForEachJobSetInternal(set, &RecordIndex, &r, 30, JobFence(), &RecordCompletion);
    // Turns the open set into a single group. From here on the fence can be waited for like any
    // other, and it covers all three groups.
    EndJobSet(set);
    EXPECT_EQ(set.jobSet, nullptr);
    EXPECT_NE(set.group, nullptr);
    CompleteFenceInternal(set);
    for (IndexRecord& r : records)
    {
        EXPECT_EQ(r.completions.load(), 1);
        EXPECT_EQ(r.hitsAtCompletion.load(), 30);
    }
}

TEST_P(JobSystemTest, WorkDependingOnAnEndedJobSetRunsAfterEveryGroup)
{
    IndexRecord records[2];
    JobFence set;
    BeginJobSet(set, 2);
    for (IndexRecord& r : records)
        ScheduleJobForEachJobSetInternal(set, &RecordIndex, &r, 40, JobFence(), &RecordCompletion);
    EndJobSet(set);
    struct After
    {
        IndexRecord* records;
        // Stays at -1 if the job never runs. A value of 0 or 1 would mean that it ran before both
        // groups had called their completion.
        std::atomic<int> seen{-1};
    } after{records};
    JobFence afterFence;
    ScheduleJobDependsInternal(afterFence, [](void* data) {
        After* a = static_cast<After*>(data);
        a->seen.store(a->records[0].completions.load() + a->records[1].completions.load());
    }, &after, set);
    CompleteFenceInternal(afterFence);
    EXPECT_EQ(after.seen.load(), 2);
    CompleteFenceInternal(set);
}

// ---- Batches ----

TEST_P(JobSystemTest, BatchDispatcherKicksEverySecondJobAndTheDestructorKicksTheRest)
{
    Counter counter;
    JobFence fences[5];
    {
        // With a limit of 2, the second and fourth job each empty the batch, so the pending count
        // goes 1, 0, 1, 0, 1. The fifth job is left for the destructor, which is why the batch has
        // a scope of its own that ends before the fences are completed.
        JobBatchDispatcher batch(kJobPriorityNormal, 2);
        const int pendingAfter[5] = {1, 0, 1, 0, 1};
        for (int i = 0; i < 5; ++i)
        {
            batch.ScheduleJobDependsInternal(fences[i], &CountJob, &counter, JobFence());
            EXPECT_EQ(batch.GetPendingJobCount(), pendingAfter[i]) << i;
        }
    }
    for (JobFence& f : fences)
        CompleteFenceInternal(f);
    EXPECT_EQ(counter.runs.load(), 5);
}

TEST_P(JobSystemTest, BatchDefaultLimitIsTheWorkerCountOrOne)
{
    JobBatchDispatcher batch;
    // Without workers the limit is 1 and not 0, so a job is passed on as soon as it is added.
    EXPECT_EQ(batch.GetBatchLimit(), GetParam() == 0 ? 1 : GetParam());
}

TEST_P(JobSystemTest, BatchedJobsHonourTheirDependencies)
{
    Sequence sequence;
    Step steps[4] = {{&sequence, 0, -1}, {&sequence, 1, 0}, {&sequence, 2, 1}, {&sequence, 3, 2}};
    JobFence fences[4];
    {
        // Without a limit, all four jobs stay in the batch until KickJobs, so each of the last
        // three depends on a job that has not been passed on yet either.
        JobBatchDispatcher batch(kJobPriorityNormal, JobBatchDispatcher::kNoLimit);
        for (int i = 0; i < 4; ++i)
            batch.ScheduleJobDependsInternal(fences[i], &RunStep, &steps[i], i == 0 ? JobFence() : fences[i - 1]);
        batch.KickJobs();
        EXPECT_EQ(batch.GetPendingJobCount(), 0);
    }
    CompleteFenceInternal(fences[3]);
    EXPECT_EQ(sequence.next.load(), 4);
    EXPECT_EQ(sequence.violations.load(), 0);
    for (JobFence& f : fences)
        CompleteFenceInternal(f);
}

// ---- Shutdown ----

TEST(JobQueue, ShutdownRunsLeftoverMainThreadGroupsAndFreesDroppedWork)
{
    int poolUsers = GetJobPoolUserCount();
    // The pools are held from before the queue is built until after it is destroyed; the inner
    // scope ends the queue's life before ReleaseJobPools.
    AcquireJobPools();
    {
        JobQueue queue(0, -1, "Test Queue", "Test Worker");
        Counter mainWork, dropped;
        // One job for each place where work can wait: the main-thread queue, the shared work queue
        // and the ready stack. The queue has no workers, so all three are still pending at
        // shutdown.
        queue.ScheduleJob(&CountJob, &mainWork, queue.GetEmptyGroupID(), kJobPriorityMainThread);
        queue.ScheduleJob(&CountJob, &dropped, queue.GetEmptyGroupID(), kJobPriorityNormal);
        queue.ScheduleJob(&CountJob, &dropped, queue.GetEmptyGroupID(), kJobPriorityHigh);
        // The main-thread job is run during the shutdown and the other two are discarded. Their
        // records must still go back, which the pool check at the end confirms.
        queue.Shutdown(JobQueue::kShutdownImmediate);
        EXPECT_EQ(mainWork.runs.load(), 1);
        EXPECT_EQ(dropped.runs.load(), 0);
        queue.Shutdown(JobQueue::kShutdownImmediate);  // only once
    }
    ReleaseJobPools();
    ExpectPoolsReleased(poolUsers);
}

TEST(JobQueue, ShutdownWhenIdleLetsWorkersFinishQueuedWork)
{
    AcquireJobPools();
    Counter counter;
    {
        JobQueue queue(2, -1, "Test Queue", "Test Worker");
        for (int i = 0; i < 20; ++i)
            queue.ScheduleJob(&CountJob, &counter, queue.GetEmptyGroupID(), kJobPriorityNormal);
        // Must not return before the 20 jobs are done, and the calling thread leaves them to the
        // workers, hence the zero for the main thread below.
        queue.Shutdown(JobQueue::kShutdownWhenIdle);
    }
    EXPECT_EQ(counter.runs.load(), 20);
    EXPECT_EQ(counter.onMainThread.load(), 0);
    ReleaseJobPools();
}

// Idle workers keep looking for work only for a while: all of them end up asleep on the
// semaphore (however many poll the empty queue together), and a sleeper still wakes for new
// work that nobody else runs.
TEST(JobQueue, IdleWorkersFallAsleepAndWakeForNewWork)
{
    AcquireJobPools();
    {
        constexpr int kWorkers = 4;
        JobQueue queue(kWorkers, -1, "Test Queue", "Test Worker");
        // Several rounds show that workers go back to sleep after having been woken, not just
        // after their start.
        for (int round = 0; round < 3; ++round)
        {
            Counter counter;
            JobGroupID id = queue.ScheduleJobsForEach(&CountForEach, &counter, 40, nullptr, queue.GetEmptyGroupID(),
                                                      kJobPriorityNormal);
            queue.WaitForJobGroup(id, false);
            EXPECT_EQ(counter.runs.load(), 40);
            // A negative count is the number of threads blocked on the semaphore, so -4 means that
            // all four workers are asleep.
            while (queue.GetSemaphoreCount() != -kWorkers)
                std::this_thread::yield();
            // Polling runs nothing: a woken worker must take it.
            Counter late;
            JobGroupID lateId = queue.ScheduleJob(&CountJob, &late, queue.GetEmptyGroupID(), kJobPriorityNormal);
            while (!JobQueue::HasJobGroupCompleted(lateId))
                std::this_thread::yield();
            EXPECT_EQ(late.runs.load(), 1);
            EXPECT_EQ(late.onMainThread.load(), 0);
        }
        queue.Shutdown(JobQueue::kShutdownImmediate);
    }
    ReleaseJobPools();
}

TEST(JobQueue, PoolsOutliveTheJobSystemWhileAnotherQueueUsesThem)
{
    int poolUsers = GetJobPoolUserCount();
    CreateJobQueue("Derud Job System", "Worker Thread", 1);
    AcquireJobPools();
    JobQueue* second = new JobQueue(1, -1, "Second", "Second Worker");
    // Gives back the first queue's hold on the pools. The hold taken above must keep them alive,
    // because the second queue still takes its groups and jobs from them.
    DestroyJobQueue();
    EXPECT_GT(GetJobPoolUserCount(), 0);
    Counter counter;
    JobGroupID id = second->ScheduleJob(&CountJob, &counter, second->GetEmptyGroupID(), kJobPriorityNormal);
    second->WaitForJobGroup(id, false);
    EXPECT_EQ(counter.runs.load(), 1);
    // The second queue goes before the last hold on the pools is released, since it uses them for
    // as long as it lives.
    delete second;
    ReleaseJobPools();
    ExpectPoolsReleased(poolUsers);
}

TEST(CappedSemaphore, SignalsBeyondTheCapAreDropped)
{
    CappedSemaphore semaphore(2);
    // Five signals with a cap of 2 leave a count of 2; the other three are not saved up for later
    // waiters.
    for (int i = 0; i < 5; ++i)
        semaphore.Signal();
    EXPECT_EQ(semaphore.GetCount(), 2);
    // Both waits return at once by using up the two stored signals, so the third wait, in the
    // thread below, has to block.
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
    EXPECT_EQ(semaphore.GetCount(), 0);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        semaphore.WaitForSignal();
        woke.store(true);
    });
    // Waits until the thread is really blocked, which the count shows as -1. Without this, the
    // check that it has not woken could pass simply because it had not started yet.
    while (semaphore.GetCount() != -1)
        std::this_thread::yield();
    EXPECT_FALSE(woke.load());
    semaphore.Signal();
    sleeper.join();
    EXPECT_TRUE(woke.load());
    // The signal raised the count from -1 to 0: it went to the sleeper and nothing is left over.
    EXPECT_EQ(semaphore.GetCount(), 0);
}
}
