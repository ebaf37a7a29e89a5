#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestSupport.h"

using namespace pmtest;

namespace
{
class LoadOperationTest : public PersistentManagerTest
{
};

// A load's main-thread integration takes only its own objects. An object the loading thread has
// read meanwhile for the next load stays queued for that load, out of the object map: taken here,
// it was awakened before its own load ended, and while it was out of the queue and not yet in the
// map a reference read on the loading thread made a second object for its id (which the later
// registration then freed under the references to it).
TEST_F(LoadOperationTest, AFinishedLoadsIntegrationLeavesTheNextLoadsReadObjectsQueued)
{
    WriteNodes("next.assets", 2);
    const int ids[] = {IDOf("next.assets", 1)};
    LoadProgress progress;
    Manager().LoadObjectsThreaded(ids, 1, progress);  // what the loading thread has read for the next load
    Object* queued = Manager().GetPartiallyLoadedObject(ids[0]);
    ASSERT_NE(queued, nullptr);

    LoadOperation* finished = new LoadOperation();
    finished->IntegrateMainThread();
    finished->Release();

    EXPECT_EQ(Manager().GetFromActivationQueue(ids[0]), queued);
    EXPECT_EQ(Object::IDToPointer(ids[0]), nullptr);
    EXPECT_TRUE(static_cast<PMNode*>(queued)->m_AwakeModes.empty());
    // Its first read integrates it, once.
    EXPECT_EQ(Manager().ReadObject(ids[0]), queued);
    EXPECT_EQ(Object::IDToPointer(ids[0]), queued);
    EXPECT_EQ(static_cast<PMNode*>(queued)->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode});
}
}

namespace
{
// Two loads sharing an asset: while the first load's time-sliced integration takes the asset out
// of the activation queue, the second load (on another thread) asks for the same asset. It must
// find it queued or registered at every moment: found in neither, it is read again into a second
// object with the same id, which the second load's integration later refuses and frees, or which
// a reference read meanwhile points at.
struct SecondLoad
{
    int instanceID = 0;
    int calls = 0;
};

void RunSecondLoadOfTheSameAsset(int instanceID, void* userData)
{
    SecondLoad& second = *static_cast<SecondLoad*>(userData);
    ++second.calls;
    std::thread loading([instanceID] {
        LoadProgress progress;
        GetPersistentManager().LoadObjectsThreaded(&instanceID, 1, progress);
        GetPersistentManager().PreallocateObjectThreaded(instanceID);
    });
    loading.join();
}

TEST_F(LoadOperationTest, ASecondLoadOfAnAssetBeingIntegratedFindsItAndReadsNothing)
{
    WriteNodes("shared.assets", 1);
    const int instanceID = IDOf("shared.assets", 1);
    LoadProgress progress;
    Manager().LoadObjectsThreaded(&instanceID, 1, progress);
    Object* first = Manager().GetPartiallyLoadedObject(instanceID);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(NodeStats::reads, 1);

    TimeSliceAwakeFromLoadQueue slices;
    slices.Add(instanceID);
    SecondLoad second;
    TimeSliceAwakeFromLoadQueue::SetIntegrationObserver(RunSecondLoadOfTheSameAsset, &second);
    const bool done = slices.IntegrateTimeSliced(1 << 30);
    TimeSliceAwakeFromLoadQueue::SetIntegrationObserver(nullptr, nullptr);

    EXPECT_TRUE(done);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(NodeStats::reads, 1);
    EXPECT_EQ(Manager().GetFromActivationQueue(instanceID), nullptr);
    EXPECT_EQ(Object::IDToPointer(instanceID), first);
    EXPECT_EQ(static_cast<PMNode*>(first)->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode});
}
}

namespace
{
// A loading thread held inside a node's threaded awakening, that is inside the persistent
// manager's integration lock, until the test lets it go.
struct HeldLoad
{
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
};
HeldLoad* gHeldLoad = nullptr;

void HoldInsideTheIntegrationLock()
{
    std::unique_lock<std::mutex> lock(gHeldLoad->mutex);
    gHeldLoad->inside = true;
    gHeldLoad->changed.notify_all();
    gHeldLoad->changed.wait(lock, [] { return gHeldLoad->release; });
}

// The main thread never waits for the loading thread: while the loading thread holds the
// integration lock the slice stops, integrates nothing and keeps the object for the next frame.
TEST_F(LoadOperationTest, ASliceStopsWithoutWaitingWhileTheLoadingThreadHoldsTheIntegrationLock)
{
    WriteNodes("slices.assets", 2);
    const int queuedID = IDOf("slices.assets", 1);
    const int loadingID = IDOf("slices.assets", 2);
    LoadProgress progress;
    Manager().LoadObjectsThreaded(&queuedID, 1, progress);
    Object* queued = Manager().GetPartiallyLoadedObject(queuedID);
    ASSERT_NE(queued, nullptr);
    TimeSliceAwakeFromLoadQueue slices;
    slices.Add(queuedID);

    HeldLoad held;
    gHeldLoad = &held;
    NodeStats::threadedAwakeHook = HoldInsideTheIntegrationLock;
    std::thread loading([loadingID] {
        LoadProgress threadProgress;
        GetPersistentManager().LoadObjectsThreaded(&loadingID, 1, threadProgress);
    });
    {
        std::unique_lock<std::mutex> lock(held.mutex);
        held.changed.wait(lock, [&] { return held.inside; });
    }
    EXPECT_FALSE(slices.IntegrateTimeSliced(1 << 30));
    EXPECT_FALSE(slices.IsEmpty());
    EXPECT_EQ(Object::IDToPointer(queuedID), nullptr);
    {
        std::lock_guard<std::mutex> lock(held.mutex);
        held.release = true;
    }
    held.changed.notify_all();
    loading.join();
    NodeStats::threadedAwakeHook = nullptr;
    gHeldLoad = nullptr;

    EXPECT_TRUE(slices.IntegrateTimeSliced(1 << 30));
    EXPECT_EQ(Object::IDToPointer(queuedID), queued);
    EXPECT_EQ(static_cast<PMNode*>(queued)->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode});
    EXPECT_NE(Manager().GetPartiallyLoadedObject(loadingID), nullptr);
}
}

namespace
{
// An object's integration that integrates the same queue again (its awakening waiting for every
// load, say) takes the objects still queued once each; the outer integration then goes on after
// them instead of stepping past the end of the queue.
struct NestedSlice
{
    TimeSliceAwakeFromLoadQueue* slices = nullptr;
    int calls = 0;
    bool nestedDone = false;
};

void IntegrateTheSameQueueAgain(int, void* userData)
{
    NestedSlice& nested = *static_cast<NestedSlice*>(userData);
    if (nested.calls++ == 0)
        nested.nestedDone = nested.slices->IntegrateTimeSliced(1 << 30);
}

TEST_F(LoadOperationTest, AnIntegrationThatIntegratesItsQueueAgainTakesEachObjectOnce)
{
    WriteNodes("nested.assets", 3);
    const int ids[] = {IDOf("nested.assets", 1), IDOf("nested.assets", 2), IDOf("nested.assets", 3)};
    LoadProgress progress;
    Manager().LoadObjectsThreaded(ids, 3, progress);
    TimeSliceAwakeFromLoadQueue slices;
    for (int id : ids)
        slices.Add(id);
    NestedSlice nested;
    nested.slices = &slices;
    TimeSliceAwakeFromLoadQueue::SetIntegrationObserver(IntegrateTheSameQueueAgain, &nested);
    const bool done = slices.IntegrateTimeSliced(1 << 30);
    TimeSliceAwakeFromLoadQueue::SetIntegrationObserver(nullptr, nullptr);

    EXPECT_TRUE(done);
    EXPECT_TRUE(nested.nestedDone);
    EXPECT_TRUE(slices.IsEmpty());
    EXPECT_EQ(nested.calls, 3);
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(static_cast<PMNode*>(object)->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode});
    }
    // A queue emptied meanwhile is empty afterwards too.
    slices.Clear();
    EXPECT_TRUE(slices.IsEmpty());
}
}

namespace
{
// What a listed object pulls in from other files is integrated by the load itself, in its
// slices: the load is complete when the objects it reached are in the object map and awake.
TEST_F(LoadOperationTest, ALoadIntegratesWhatItsObjectsReachInOtherFiles)
{
    WriteChain();
    const int a = IDOf("a.assets", 1), b = IDOf("b.assets", 1), c = IDOf("c.assets", 1);
    LoadOperation* operation = new LoadOperation();
    operation->GetPreloadAssets().push_back(a);
    operation->Perform();
    EXPECT_TRUE(operation->GetPreloadAssets().empty());
    EXPECT_TRUE(operation->IntegrateTimeSliced(1 << 30));
    operation->IntegrateMainThread();
    operation->Release();

    for (int id : {a, b, c})
    {
        Object* object = Object::IDToPointer(id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(Manager().GetFromActivationQueue(id), nullptr) << id;
        EXPECT_EQ(static_cast<PMNode*>(object)->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode}) << id;
    }
    EXPECT_EQ(static_cast<PMNode*>(Object::IDToPointer(a))->m_Next.GetInstanceID(), b);
    EXPECT_EQ(Manager().GetActivationQueueSize(), 0u);
}
}

namespace
{
// A fake upload manager: the node whose id is set here has its upload pending while
// g_UploadLanded is false.
int g_UploadingID = 0;
bool g_UploadLanded = false;
bool PendingUpload(Object& object, PreloadUploadTicket& ticket)
{
    if (object.GetInstanceID() != g_UploadingID)
        return false;
    ticket.sequence = 1;
    return true;
}
bool UploadLanded(const PreloadUploadTicket&) { return g_UploadLanded; }
const PreloadUploadFences kFakeFences = {&PendingUpload, &UploadLanded};

// An object a resource load reads while its upload is under way is integrated only once the
// upload has landed: the main thread never waits for one.
TEST_F(LoadOperationTest, AResourceLoadIntegratesAnUploadingObjectOnlyOnceItsUploadLanded)
{
    WriteNodes("uploads.assets", 1);
    const int id = IDOf("uploads.assets", 1);
    g_UploadingID = id;
    g_UploadLanded = false;
    SetPreloadUploadFences(&kFakeFences);
    LoadOperation* operation = new LoadOperation();
    operation->GetPreloadAssets().push_back(id);
    operation->Perform();
    EXPECT_FALSE(operation->IntegrateTimeSliced(1 << 30));
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    g_UploadLanded = true;
    EXPECT_TRUE(operation->IntegrateTimeSliced(1 << 30));
    operation->IntegrateMainThread();
    operation->Release();
    SetPreloadUploadFences(nullptr);
    Object* object = Object::IDToPointer(id);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<PMNode*>(object)->m_AwakeModes, std::vector<int>{kPersistentManagerAwakeFromLoadMode});
}
}
