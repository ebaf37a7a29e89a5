#include <gtest/gtest.h>

#include "Runtime/Input/FrameManagers.h"
#include "Runtime/Input/Tests/InputTestSupport.h"

using namespace inputtest;

namespace
{
class FrameManagersTest : public ObjectModelTest
{
};
}

TEST_F(FrameManagersTest, MissingManagersAreReportedByNameAndCreated)
{
    EXPECT_EQ("InputManager, TimeManager, DelayedCallManager", FindMissingFrameManagers());
    EXPECT_EQ(nullptr, GetTimeManagerPtr());   // finding creates nothing

    m_Log.Clear();
    EXPECT_EQ("InputManager, TimeManager, DelayedCallManager", EnsureFrameManagersExist());
    EXPECT_EQ(1, m_Log.Count("no TimeManager (manager slot 7)"));
    EXPECT_EQ(1, m_Log.Count("no DelayedCallManager (manager slot 8)"));
    EXPECT_EQ(1, m_Log.Count("no InputManager (manager slot 1)"));

    // The first frame's calls now find their managers, with default settings.
    TimeManager* time = GetTimeManagerPtr();
    ASSERT_NE(nullptr, time);
    EXPECT_FLOAT_EQ(0.02f, time->GetFixedDeltaTime());
    ASSERT_NE(nullptr, GetDelayedCallManagerPtr());
    ASSERT_NE(nullptr, GetInputManagerPtr());
    time->Update();
    while (time->StepFixedTime())
    {
    }
    GetInputManagerPtr()->ProcessInput();
    GetDelayedCallManagerPtr()->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(18u, GetInputManagerPtr()->GetAxes().size());

    m_Log.Clear();
    EXPECT_EQ("", EnsureFrameManagersExist());
    EXPECT_TRUE(m_Log.Lines().empty());
    EXPECT_EQ("", FindMissingFrameManagers());
}

TEST_F(FrameManagersTest, LoadedManagersAreKept)
{
    TimeManager& loaded = MakeTimeManager();
    loaded.SetTimeScale(0.5f);
    MakeInputManager();
    m_Log.Clear();
    EXPECT_EQ("DelayedCallManager", EnsureFrameManagersExist());
    EXPECT_EQ(&loaded, GetTimeManagerPtr());
    EXPECT_EQ(0.5f, GetTimeManagerPtr()->GetTimeScale());
    EXPECT_EQ(1u, m_Log.Lines().size());
}

TEST_F(FrameManagersTest, ASlotHoldingAnotherClassCountsAsMissing)
{
    InputManager& input = MakeInputManager();
    // A damaged file put the input manager where the time manager belongs.
    SetManagerPtrInContext(ManagerContext::kTimeManager, &input);
    EXPECT_EQ("TimeManager, DelayedCallManager", FindMissingFrameManagers());
    EnsureFrameManagersExist();
    ASSERT_NE(nullptr, GetTimeManagerPtr());
    EXPECT_NE((Object*)&input, (Object*)GetTimeManagerPtr());
}
