#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

namespace
{
// Constant-initialised: usable from any static initialiser.
constinit Mutex g_StaticMutex;

TEST(Mutex, RelocksOnTheOwningThreadAndExcludesOthers)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());  // recursive
    mutex.Unlock();

    bool otherGotIt = true;
    std::thread other([&] { otherGotIt = mutex.TryLock(); });
    other.join();
    EXPECT_FALSE(otherGotIt);

    mutex.Unlock();
    std::thread after([&] {
        otherGotIt = mutex.TryLock();
        if (otherGotIt)
            mutex.Unlock();
    });
    after.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Mutex, AutoLockSerialisesUnprotectedCounter)
{
    constexpr int kThreads = 4;
    constexpr int kIterations = 20000;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kIterations; ++i)
            {
                Mutex::AutoLock outer(g_StaticMutex);
                Mutex::AutoLock inner(g_StaticMutex);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, (long)kThreads * kIterations);
}

TEST(Semaphore, CountsSignalsAndResetsToZero)
{
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.TryWait());
    semaphore.Signal();
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryWait());
    semaphore.Signal();
    semaphore.Reset();
    EXPECT_FALSE(semaphore.TryWait());
}

TEST(PlatformSemaphoreTest, ResetDropsPendingSignals)
{
    PlatformSemaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    EXPECT_FALSE(semaphore.TryWait());
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryWait());
    EXPECT_FALSE(semaphore.TryWait());
}

TEST(PlatformSemaphoreTest, DestroyingTwiceOrRecreatingReleasesEachSemaphoreOnce)
{
    PlatformSemaphore semaphore;
    semaphore.Signal();
    semaphore.Destroy();
    semaphore.Destroy();   // and the destructor once more
    semaphore.Create();
    EXPECT_FALSE(semaphore.TryWait()) << "a new semaphore starts at 0";
    semaphore.Signal();
    semaphore.Create();
    EXPECT_FALSE(semaphore.TryWait());
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryWait());
    semaphore.Destroy();
}

TEST(Semaphore, WaitForSignalReturnsOncePerSignalAcrossThreads)
{
    Semaphore request;
    Semaphore reply;
    std::atomic<int> served{0};
    std::thread server([&] {
        for (int i = 0; i < 100; ++i)
        {
            request.WaitForSignal();
            served.fetch_add(1);
            reply.Signal();
        }
    });
    for (int i = 0; i < 100; ++i)
    {
        request.Signal();
        reply.WaitForSignal();
        EXPECT_EQ(served.load(), i + 1);
    }
    server.join();
}
}
