/*
 * Checks the loop's ordering rules and the display link's counting without real time: passes are
 * run by hand, and refreshes come from a manual clock that returns at once. The loop tests share
 * the process-wide loop, so the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Host/RunLoop/RunLoop.h"

namespace
{
using host::DisplayLink;
using host::ManualRefreshClock;
using host::RunLoop;

class RunLoopTest : public ::testing::Test
{
protected:
    // Emptied on both sides: queued lambdas and added links refer to locals of the test body,
    // which are gone once it returns.
    void SetUp() override { RunLoop::Main().Reset(); }
    void TearDown() override { RunLoop::Main().Reset(); }
};

TEST_F(RunLoopTest, PerformScheduledDuringAPassRunsOnTheNextPass)
{
    RunLoop& loop = RunLoop::Main();
    std::vector<std::string> order;
    loop.PerformAfterDelay0([&] {
        order.push_back("first");
        loop.PerformAfterDelay0([&] { order.push_back("scheduled by first"); });
    });
    order.push_back("callback returned");
    // Counts the outer perform alone; the one it schedules lands in the queue for the next pass.
    EXPECT_EQ(1, loop.RunOnce());
    EXPECT_EQ((std::vector<std::string>{"callback returned", "first"}), order);
    EXPECT_TRUE(loop.HasPendingWork());
    EXPECT_EQ(1, loop.RunOnce());
    EXPECT_EQ("scheduled by first", order.back());
    EXPECT_EQ(0, loop.RunOnce());
}

TEST_F(RunLoopTest, MainQueueTakesWorkFromOtherThreadsAndRunsItBeforePerforms)
{
    RunLoop& loop = RunLoop::Main();
    std::vector<int> order;
    loop.PerformAfterDelay0([&] { order.push_back(2); });
    std::atomic<int> queued{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
            {
                // The threads only queue this lambda. It runs in RunOnce on the test's thread, so
                // `order` needs no lock.
                loop.DispatchMain([&] { order.push_back(1); });
                ++queued;
            }
        });
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(400, queued.load());
    // Four threads times 100 items, plus the one perform, which comes last although it was queued
    // first.
    EXPECT_EQ(401, loop.RunOnce());
    ASSERT_EQ(401u, order.size());
    EXPECT_EQ(2, order.back());
}

TEST_F(RunLoopTest, DisplayLinkFiresEveryIntervalRefreshesAndNotWhilePaused)
{
    struct Case
    {
        int interval;
        int refreshes;
        int fires;
    };
    // An interval of 3 over 7 refreshes fires at the 3rd and 6th, and the 7th is left counted; 0
    // and -5 are raised to 1 and fire each time.
    const Case cases[] = {{1, 6, 6}, {2, 6, 3}, {3, 7, 2}, {0, 4, 4}, {-5, 4, 4}};
    for (const Case& c : cases)
    {
        int fired = 0;
        DisplayLink link([&] { ++fired; });
        link.SetFrameInterval(c.interval);
        for (int i = 0; i < c.refreshes; ++i)
            link.Refresh();
        EXPECT_EQ(c.fires, fired) << "interval " << c.interval;
        EXPECT_GE(link.GetFrameInterval(), 1);
    }
    int fired = 0;
    DisplayLink link([&] { ++fired; });
    link.SetPaused(true);
    EXPECT_FALSE(link.Refresh());
    link.SetPaused(false);
    EXPECT_TRUE(link.Refresh());
    EXPECT_EQ(1, fired);
}

TEST_F(RunLoopTest, ManualRefreshesDriveAddedLinksAndStopEndsTheRun)
{
    RunLoop& loop = RunLoop::Main();
    ManualRefreshClock clock;
    int polls = 0;
    loop.SetInputSource([&] { ++polls; });
    int fired = 0;
    DisplayLink link([&] {
        if (++fired == 5)
            loop.Stop();
    });
    loop.AddDisplayLink(&link);
    loop.AddDisplayLink(&link);  // added once
    // Stop() in the fifth fire ends the run far below the limit of 100, and the refresh it came
    // from still counts.
    EXPECT_EQ(5, loop.Run(clock, 100));
    EXPECT_EQ(5, fired);
    EXPECT_EQ(5, clock.GetTicks());
    EXPECT_EQ(10, polls);  // one before and one after each refresh
    loop.RemoveDisplayLink(&link);
    // Run clears the earlier stop, so three more refreshes happen, now without the link.
    EXPECT_EQ(3, loop.Run(clock, 3));
    EXPECT_EQ(5, fired);
}
}
