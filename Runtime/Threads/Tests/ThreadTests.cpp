#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadHelper.h"

namespace
{
struct Probe
{
    std::atomic<bool> ranOnOtherThread{false};
    std::atomic<bool> sawMainThread{true};
    char name[32] = {};
    int policy = -1;
    int nice = 0;
    Thread* self = nullptr;
    Semaphore started;
    Semaphore release;
};

void* RecordThreadState(void* data)
{
    Probe* probe = static_cast<Probe*>(data);
    probe->ranOnOtherThread = !Thread::EqualsCurrentThreadID(Thread::mainThreadId);
    probe->sawMainThread = Thread::CurrentThreadIsMainThread();
    pthread_getname_np(pthread_self(), probe->name, sizeof(probe->name));
    probe->policy = sched_getscheduler(0);
    probe->nice = getpriority(PRIO_PROCESS, (id_t)gettid());
    return nullptr;
}

void* WaitForRelease(void* data)
{
    Probe* probe = static_cast<Probe*>(data);
    probe->started.Signal();
    probe->release.WaitForSignal();
    RecordThreadState(data);
    return nullptr;
}

void* SpinUntilQuit(void* data)
{
    Thread* self = static_cast<Probe*>(data)->self;
    static_cast<Probe*>(data)->started.Signal();
    while (!self->IsQuitSignaled())
        Thread::Sleep(0.0001);
    return nullptr;
}

void* JoinSelf(void* data)
{
    Probe* probe = static_cast<Probe*>(data);
    probe->self->WaitForExit(false);
    probe->ranOnOtherThread = true;  // still alive after the refused join
    return nullptr;
}

TEST(Thread, MainThreadIsTheThreadThatRanStaticInitialisers)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
}

TEST(Thread, RunsFunctionOnItsOwnNamedThreadAndClearsRunningFlag)
{
    Probe probe;
    Thread thread;
    thread.SetName("Worker Thread");
    thread.Run(&RecordThreadState, &probe);
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(probe.ranOnOtherThread);
    EXPECT_FALSE(probe.sawMainThread);
    EXPECT_STREQ(probe.name, "Worker Thread");
}

TEST(Thread, LongNamesAreCutToFifteenCharacters)
{
    Probe probe;
    Thread thread;
    thread.SetName("BackgroundWorker");
    thread.Run(&RecordThreadState, &probe);
    thread.WaitForExit();
    EXPECT_STREQ(probe.name, "BackgroundWorke");
    EXPECT_EQ(std::strlen(probe.name), (size_t)ThreadHelper::kMaxThreadNameLength);
}

TEST(Thread, QuitSignalStopsPollingThreadAndRunClearsIt)
{
    Probe probe;
    Thread thread;
    probe.self = &thread;
    thread.Run(&SpinUntilQuit, &probe);
    probe.started.WaitForSignal();
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());

    // A second run starts with the quit flag cleared.
    thread.Run(&SpinUntilQuit, &probe);
    probe.started.WaitForSignal();
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
}

TEST(Thread, JoiningItselfLogsAndReturns)
{
    Probe probe;
    Thread thread;
    thread.SetName("SelfJoiner");
    probe.self = &thread;
    testing::internal::CaptureStdout();
    thread.Run(&JoinSelf, &probe);
    // Wait for the body to finish before joining from here, so the captured text is complete.
    while (thread.IsRunning())
        Thread::Sleep(0.0005);
    thread.WaitForExit(false);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(probe.ranOnOtherThread);
    EXPECT_NE(output.find("***Thread 'SelfJoiner' tried to join itself!***"), std::string::npos) << output;
}

TEST(Thread, PrioritySetBeforeRunIsAppliedWhenTheThreadStarts)
{
    Probe probe;
    Thread thread;
    thread.SetPriority(kLowPriority);
    EXPECT_EQ(thread.GetPriority(), kLowPriority);
    thread.Run(&RecordThreadState, &probe);
    thread.WaitForExit();
    EXPECT_EQ(probe.policy, SCHED_IDLE);
}

TEST(Thread, SetPriorityWhileRunningAppliesBelowNormal)
{
    Probe probe;
    Thread thread;
    thread.Run(&WaitForRelease, &probe);
    probe.started.WaitForSignal();
    thread.SetPriority(kBelowNormalPriority);
    probe.release.Signal();
    thread.WaitForExit();
    PlatformThread::Schedule expected =
        PlatformThread::ComputeSchedule(kBelowNormalPriority, thread.GetDefaultSchedule());
    EXPECT_EQ(probe.policy, SCHED_OTHER);
    EXPECT_EQ(probe.nice, expected.nice);
}

TEST(Thread, SetPriorityWithTheCurrentValueChangesNothing)
{
    Probe probe;
    Thread thread;
    thread.Run(&WaitForRelease, &probe);
    probe.started.WaitForSignal();
    thread.SetPriority(kNormalPriority);
    probe.release.Signal();
    thread.WaitForExit();
    EXPECT_EQ(probe.policy, thread.GetDefaultSchedule().policy);
    EXPECT_EQ(probe.nice, thread.GetDefaultSchedule().nice);
}

TEST(PlatformThread, ComputeScheduleMapsLevelsOntoNiceAndIdlePolicy)
{
    const PlatformThread::Schedule normal = {SCHED_OTHER, 0, 0};
    struct Case
    {
        int priority;
        int policy;
        int nice;
    } cases[] = {
        {kLowPriority, SCHED_IDLE, 0},
        {kBelowNormalPriority, SCHED_OTHER, 9},  // 0 + (19 - 0) / 2
        {kNormalPriority, SCHED_OTHER, 0},
        {kHighPriority, SCHED_OTHER, -20},
        {3, SCHED_IDLE, 0},                      // unknown values count as lowest
        {-7, SCHED_IDLE, 0},
    };
    for (const Case& c : cases)
    {
        PlatformThread::Schedule s = PlatformThread::ComputeSchedule((ThreadPriority)c.priority, normal);
        EXPECT_EQ(s.policy, c.policy) << "priority " << c.priority;
        EXPECT_EQ(s.nice, c.nice) << "priority " << c.priority;
    }
    // Below normal rounds toward the default.
    const PlatformThread::Schedule niced = {SCHED_OTHER, 0, 4};
    EXPECT_EQ(PlatformThread::ComputeSchedule(kBelowNormalPriority, niced).nice, 11);  // 4 + 15 / 2
}

TEST(PlatformThread, ComputeScheduleUsesTheRealTimeRangeForRealTimeThreads)
{
    int minimum = sched_get_priority_min(SCHED_FIFO);
    int maximum = sched_get_priority_max(SCHED_FIFO);
    const PlatformThread::Schedule fifo = {SCHED_FIFO, 41, 0};
    EXPECT_EQ(PlatformThread::ComputeSchedule(kLowPriority, fifo).priority, minimum);
    EXPECT_EQ(PlatformThread::ComputeSchedule(kBelowNormalPriority, fifo).priority, minimum + (41 - minimum) / 2);
    EXPECT_EQ(PlatformThread::ComputeSchedule(kNormalPriority, fifo).priority, 41);
    EXPECT_EQ(PlatformThread::ComputeSchedule(kHighPriority, fifo).priority, maximum);
    EXPECT_EQ(PlatformThread::ComputeSchedule(kHighPriority, fifo).policy, SCHED_FIFO);
}

TEST(Thread, SleepDurationSplitsWholeSecondsAndMicroseconds)
{
    struct Case
    {
        double seconds;
        long sec;
        long nsec;
    } cases[] = {
        {0.0015, 0, 1500000},   // 1 ms and 500 us
        {2.25, 2, 250000000},
        {1.0000004, 1, 0},      // below a microsecond is dropped
        {0.0, 0, 0},
        {-1.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        timespec t = ThreadHelper::SleepDuration(c.seconds);
        EXPECT_EQ((long)t.tv_sec, c.sec) << c.seconds;
        EXPECT_EQ(t.tv_nsec, c.nsec) << c.seconds;
    }
}

TEST(Thread, WaitForExitOnAThreadNeverRunDoesNothing)
{
    Thread thread;
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled() == false);
}
}
