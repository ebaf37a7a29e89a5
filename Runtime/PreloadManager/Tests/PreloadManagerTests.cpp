#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"

namespace
{
// Written on the loading thread, read on the main thread: every access holds the lock.
std::mutex gPerformOrderMutex;
std::vector<int> gPerformOrder;

std::vector<int> PerformOrder()
{
    std::lock_guard<std::mutex> lock(gPerformOrderMutex);
    return gPerformOrder;
}

void ClearPerformOrder()
{
    std::lock_guard<std::mutex> lock(gPerformOrderMutex);
    gPerformOrder.clear();
}

// Runs `step` until `done` holds. The deadline only keeps a broken build from hanging the run:
// a passing run never comes near it, however slow the machine.
template<class Done, class Step>
bool WaitUntil(Done done, Step step)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        step();
        std::this_thread::yield();
    }
    return true;
}

// Records the order it is performed in; may hold back activation.
class RecordingOperation : public PreloadManagerOperation
{
public:
    explicit RecordingOperation(int tag) : m_Tag(tag) {}
    void Perform() override
    {
        std::lock_guard<std::mutex> lock(gPerformOrderMutex);
        gPerformOrder.push_back(m_Tag);
    }
    bool GetAllowSceneActivation() const override { return m_Allow; }
    void SetAllowSceneActivation(bool allow) override { m_Allow = allow; }
    bool m_Allow = true;

private:
    int m_Tag;
};

void CountCleanup(void* data)
{
    ++*static_cast<int*>(data);
}

class PreloadManagerTest : public ::testing::Test
{
protected:
    PreloadManagerTest() { ClearPerformOrder(); }
    ~PreloadManagerTest() override { ReleasePreloadManager(); }
};

TEST_F(PreloadManagerTest, HigherPriorityIsTakenUpFirstAndEqualPrioritiesKeepTheirOrder)
{
    PreloadManager manager;
    RecordingOperation* a = new RecordingOperation(1);
    RecordingOperation* b = new RecordingOperation(2);
    RecordingOperation* c = new RecordingOperation(3);
    c->SetPriority(5);
    manager.AddToQueue(a);
    manager.AddToQueue(b);
    manager.AddToQueue(c);
    // Taken up directly (no thread): the order is the queue's choice alone.
    EXPECT_EQ(manager.PrepareProcessingPreloadOperation(), c);
    EXPECT_EQ(manager.PrepareProcessingPreloadOperation(), a);
    EXPECT_EQ(manager.PrepareProcessingPreloadOperation(), b);
    EXPECT_EQ(manager.PrepareProcessingPreloadOperation(), nullptr);
    for (RecordingOperation* op : {a, b, c})
        op->SetStatus(PreloadManagerOperation::kPerformed);
    manager.WaitForAllAsyncOperationsToComplete();
    for (RecordingOperation* op : {a, b, c})
    {
        EXPECT_TRUE(op->IsDone());
        EXPECT_EQ(op->GetRefCount(), 1);
        op->Release();
    }
}

TEST_F(PreloadManagerTest, AHeldBackOperationBlocksThoseBehindItUntilReleased)
{
    PreloadManager manager;
    RecordingOperation* held = new RecordingOperation(1);
    RecordingOperation* behind = new RecordingOperation(2);
    held->SetAllowSceneActivation(false);
    manager.AddToQueue(held);
    manager.AddToQueue(behind);
    EXPECT_FALSE(manager.IsLoadingThreadRunning());
    // Both performed (the status, set after Perform, is what integration reads).
    ASSERT_TRUE(WaitUntil([&] { return behind->GetStatus() != PreloadManagerOperation::kQueued; },
                          [&] { manager.UpdatePreloading(); }));
    ASSERT_EQ(held->GetStatus(), PreloadManagerOperation::kPerformed);
    ASSERT_EQ(behind->GetStatus(), PreloadManagerOperation::kPerformed);
    ASSERT_EQ(PerformOrder(), (std::vector<int>{1, 2}));
    for (int frame = 0; frame < 5; ++frame)
        manager.UpdatePreloading();
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(behind->IsDone());
    EXPECT_EQ(manager.PeekIntegrateQueue(), held);

    held->SetAllowSceneActivation(true);
    manager.UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(behind->IsDone());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    held->Release();
    behind->Release();
}

// What the loading thread's temporary allocator looked like while it performed an operation.
class AllocatorProbeOperation : public PreloadManagerOperation
{
public:
    void Perform() override
    {
        StackAllocator* stack = GetMemoryManager().GetThreadTempAllocator();
        m_BlockSize.store(stack != nullptr ? stack->GetBlockSize() : 0);
    }
    std::atomic<size_t> m_BlockSize{0};
};

// The engine's allocators active, as in the player.
class PreloadManagerAllocatorTest : public ActiveMemoryManagerTest
{
};

TEST_F(PreloadManagerAllocatorTest, TheLoadingThreadHasATemporaryAllocatorOfItsOwnSize)
{
    PreloadManager manager;
    AllocatorProbeOperation* probe = new AllocatorProbeOperation();
    manager.AddToQueue(probe);
    manager.WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(probe->IsDone());
    EXPECT_EQ(probe->m_BlockSize.load(), PreloadManager::kLoadingThreadTempAllocatorSize);
    EXPECT_EQ(PreloadManager::kLoadingThreadTempAllocatorSize, 262144u);
    probe->Release();
}

TEST_F(PreloadManagerTest, WaitingForEverythingIgnoresTheActivationHold)
{
    PreloadManager manager;
    RecordingOperation* held = new RecordingOperation(1);
    held->SetAllowSceneActivation(false);
    manager.AddToQueue(held);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(held->IsDone());
    held->Release();
}

TEST_F(PreloadManagerTest, StoppingReleasesPendingOperationsOnceWithoutResumingTheirWaiters)
{
    PreloadManager manager;
    RecordingOperation* pending = new RecordingOperation(1);
    int cleanups = 0;
    pending->SetCoroutineCallback(+[](Object*, void*) { FAIL() << "resumed"; }, nullptr, &cleanups, &CountCleanup);
    manager.AddToQueue(pending);
    EXPECT_EQ(pending->GetRefCount(), 2);
    manager.Stop();
    EXPECT_EQ(pending->GetRefCount(), 1);
    EXPECT_EQ(cleanups, 1);
    EXPECT_FALSE(pending->IsDone());
    EXPECT_TRUE(PerformOrder().empty());
    pending->Release();
}

// Stopping while the thread performs an operation that waits for its integration: the
// operation is integrated, the thread is joined and nothing is left queued, whether the
// operation finishes before or during the stop.
TEST_F(PreloadManagerTest, StoppingIntegratesTheOperationInProgressAndJoinsTheThread)
{
    static std::atomic<bool> started{false};
    static std::atomic<bool> release{false};
    started = false;
    release = false;
    class Blocking : public RecordingOperation
    {
    public:
        Blocking() : RecordingOperation(1) {}
        bool GetAllowParallelExecution() const override { return false; }
        void Perform() override
        {
            started = true;
            while (!release.load())
                std::this_thread::yield();
            RecordingOperation::Perform();
        }
    };
    for (bool releaseDuringStop : {false, true})
    {
        started = false;
        release = false;
        PreloadManager manager;
        Blocking* operation = new Blocking();
        ASSERT_FALSE(operation->GetAllowParallelExecution());
        manager.AddToQueue(operation);
        ASSERT_TRUE(WaitUntil([&] { return started.load(); }, [&] { manager.LaunchLoadingThreadIfNeeded(false); }));
        std::thread releaser;
        if (releaseDuringStop)
            releaser = std::thread([] { release = true; });
        else
            release = true;
        manager.Stop();
        if (releaser.joinable())
            releaser.join();
        EXPECT_TRUE(operation->IsDone()) << releaseDuringStop;
        EXPECT_FALSE(manager.IsLoadingThreadRunning()) << releaseDuringStop;
        EXPECT_FALSE(manager.IsLoadingOrQueued()) << releaseDuringStop;
        EXPECT_EQ(operation->GetRefCount(), 1);
        operation->Release();
    }
    // A stopped manager starts its thread again for a new operation, and stops it again.
    PreloadManager manager;
    for (int round = 0; round < 2; ++round)
    {
        RecordingOperation* operation = new RecordingOperation(2);
        manager.AddToQueue(operation);
        manager.WaitForAllAsyncOperationsToComplete();
        EXPECT_TRUE(operation->IsDone());
        manager.Stop();
        EXPECT_FALSE(manager.IsLoadingThreadRunning());
        operation->Release();
    }
}

TEST_F(PreloadManagerTest, TheSweepKeepsTheLoadingThreadWaitingUntilItsMainThreadPartRan)
{
    static std::atomic<int> swept{0};
    static std::atomic<int> sweptBeforeAfter{-1};
    swept = 0;
    sweptBeforeAfter = -1;
    UnloadUnusedAssetsOperation::SweepFunction* previous = UnloadUnusedAssetsOperation::GetSweepFunction();
    UnloadUnusedAssetsOperation::SetSweepFunction(+[](bool) { ++swept; });

    // Notes how many sweeps had run when the loading thread took it up.
    class AfterSweep : public RecordingOperation
    {
    public:
        AfterSweep() : RecordingOperation(7) {}
        void Perform() override
        {
            sweptBeforeAfter = swept.load();
            RecordingOperation::Perform();
        }
    };

    PreloadManager& manager = *GetPreloadManager();
    UnloadUnusedAssetsOperation* sweep = CreateUnloadUnusedAssetsOperation(false);
    RecordingOperation* after = new AfterSweep();
    manager.AddToQueue(after);
    manager.LaunchLoadingThreadIfNeeded(false);
    // The thread reports its wait before the sweep counts as performed, so both are waited for;
    // from then on it takes nothing up until the main thread ran the sweep's part.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return manager.IsLoadingThreadWaitingForIntegration() &&
                   sweep->GetStatus() == PreloadManagerOperation::kPerformed;
        },
        [] {}));
    EXPECT_TRUE(PerformOrder().empty());
    EXPECT_EQ(after->GetStatus(), PreloadManagerOperation::kQueued);
    EXPECT_FLOAT_EQ(sweep->GetProgress(), 0.0f);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(swept.load(), 1);
    EXPECT_EQ(sweptBeforeAfter.load(), 1) << "the next operation was performed before the sweep ran";
    EXPECT_EQ(PerformOrder(), (std::vector<int>{7}));
    EXPECT_FLOAT_EQ(sweep->GetProgress(), 1.0f);
    UnloadUnusedAssetsOperation::SetSweepFunction(previous);
    sweep->Release();
    after->Release();
}

namespace
{
// A stand-in script runtime: which thread is attached to which domain, and when it let go.
struct FakeScriptRuntime
{
    std::mutex mutex;
    int domain = 0;
    int thread = 0;
    void* attachedTo = nullptr;
    std::thread::id attached, detached;
    int attaches = 0, detaches = 0;
};
FakeScriptRuntime gFakeRuntime;

void* FakeCurrentDomain() { return &gFakeRuntime.domain; }
void* FakeAttach(void* domain)
{
    std::lock_guard<std::mutex> lock(gFakeRuntime.mutex);
    gFakeRuntime.attachedTo = domain;
    gFakeRuntime.attached = std::this_thread::get_id();
    ++gFakeRuntime.attaches;
    return &gFakeRuntime.thread;
}
void FakeDetach(void* thread)
{
    std::lock_guard<std::mutex> lock(gFakeRuntime.mutex);
    EXPECT_EQ(&gFakeRuntime.thread, thread);
    gFakeRuntime.detached = std::this_thread::get_id();
    ++gFakeRuntime.detaches;
}
const PreloadScriptThreadHooks kFakeScriptHooks = {&FakeCurrentDomain, &FakeAttach, &FakeDetach};

// Notes whether the thread that performs it is the one attached to the runtime at that moment.
class ScriptReadingOperation : public PreloadManagerOperation
{
public:
    void Perform() override
    {
        std::lock_guard<std::mutex> lock(gFakeRuntime.mutex);
        performedAttached = gFakeRuntime.attaches == 1 && gFakeRuntime.detaches == 0 && gFakeRuntime.attached == std::this_thread::get_id();
    }
    std::atomic<bool> performedAttached{false};
};
}

// The loading thread joins the main thread's script domain as its run starts, performs its
// loads inside it, and leaves it when the manager stops the thread.
TEST_F(PreloadManagerTest, TheLoadingThreadIsAttachedToTheScriptDomainWhileItRuns)
{
    {
        std::lock_guard<std::mutex> lock(gFakeRuntime.mutex);
        gFakeRuntime.attaches = gFakeRuntime.detaches = 0;
        gFakeRuntime.attachedTo = nullptr;
    }
    SetPreloadScriptThreadHooks(&kFakeScriptHooks);
    {
        PreloadManager manager;
        ScriptReadingOperation* operation = new ScriptReadingOperation();
        manager.AddToQueue(operation);
        ASSERT_TRUE(WaitUntil([&] { return operation->IsDone(); }, [&] { manager.UpdatePreloading(); }));
        EXPECT_TRUE(operation->performedAttached) << "performed on the attached loading thread";
        {
            std::lock_guard<std::mutex> lock(gFakeRuntime.mutex);
            EXPECT_EQ(&gFakeRuntime.domain, gFakeRuntime.attachedTo);
            EXPECT_NE(std::this_thread::get_id(), gFakeRuntime.attached);
            EXPECT_EQ(0, gFakeRuntime.detaches) << "still attached while the thread waits for more";
        }
        manager.Stop();
        std::lock_guard<std::mutex> lock(gFakeRuntime.mutex);
        EXPECT_EQ(1, gFakeRuntime.attaches);
        EXPECT_EQ(1, gFakeRuntime.detaches);
        EXPECT_EQ(gFakeRuntime.attached, gFakeRuntime.detached) << "the loading thread detaches itself";
        operation->Release();
    }
    SetPreloadScriptThreadHooks(nullptr);
}

TEST(PreloadBudget, TableByPriority)
{
    const int expected[][2] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const auto& row : expected)
        EXPECT_EQ(PreloadManager::GetBudgetForPriority(row[0]), row[1]) << row[0];
}

TEST(LoadResourceOperationTest, AnEmptyListIsDoneAtOnceWithoutQueueing)
{
    dynamic_array<int> none(kMemTempAlloc);
    LoadOperation* operation = LoadResourceOperation::LoadInstanceIDs(none);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
    ReleasePreloadManager();
}

// A background worker hands its finished work to the manager while the main thread pumps it:
// threads asking for the manager first at the same moment must all get the one manager.
TEST(PreloadManagerCreation, ThreadsAskingFirstAtTheSameMomentAllGetTheOneManager)
{
    constexpr int kThreads = 8;
    for (int round = 0; round < 100; ++round)
    {
        ReleasePreloadManager();
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        PreloadManager* seen[kThreads] = {};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                ready.fetch_add(1);
                while (!go.load())
                {
                }
                seen[i] = GetPreloadManager();
            });
        while (ready.load() < kThreads)
            std::this_thread::yield();
        go.store(true);
        PreloadManager* mine = GetPreloadManager();
        for (std::thread& thread : threads)
            thread.join();
        for (int i = 0; i < kThreads; ++i)
            ASSERT_EQ(seen[i], mine) << "round " << round << ", thread " << i;
    }
    ReleasePreloadManager();
}
}
