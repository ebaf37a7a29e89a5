#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/PreloadManager/PreloadManager.h"

namespace
{
std::vector<int>& PerformOrder()
{
    static std::vector<int> order;
    return order;
}

// Records the order it is performed in; may hold back activation.
class RecordingOperation : public PreloadManagerOperation
{
public:
    explicit RecordingOperation(int tag) : m_Tag(tag) {}
    void Perform() override { PerformOrder().push_back(m_Tag); }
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
    PreloadManagerTest() { PerformOrder().clear(); }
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
    for (int frame = 0; frame < 200 && PerformOrder().size() < 2; ++frame)
    {
        manager.UpdatePreloading();
        Thread::Sleep(0.001);
    }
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

TEST_F(PreloadManagerTest, TheSweepKeepsTheLoadingThreadWaitingUntilItsMainThreadPartRan)
{
    static std::atomic<int> swept{0};
    swept = 0;
    UnloadUnusedAssetsOperation::SetSweepFunction(+[](bool) { ++swept; });
    UnloadUnusedAssetsOperation* sweep = CreateUnloadUnusedAssetsOperation(false);
    RecordingOperation* after = new RecordingOperation(7);
    GetPreloadManager()->AddToQueue(after);
    GetPreloadManager()->LaunchLoadingThreadIfNeeded(false);
    Thread::Sleep(0.05);
    // The sweep is performed but not integrated: the next operation was not taken up.
    EXPECT_TRUE(PerformOrder().empty());
    EXPECT_FLOAT_EQ(sweep->GetProgress(), 0.0f);
    GetPreloadManager()->WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(swept.load(), 1);
    EXPECT_EQ(PerformOrder(), (std::vector<int>{7}));
    EXPECT_FLOAT_EQ(sweep->GetProgress(), 1.0f);
    UnloadUnusedAssetsOperation::SetSweepFunction(nullptr);
    sweep->Release();
    after->Release();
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
}
