#include <gtest/gtest.h>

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
