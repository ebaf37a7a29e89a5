/*
 * Drives the timing wheel with clock values passed in by hand, so nothing sleeps. A test arms a
 * TimerLink, then moves the wheel forward and notes when the slot holding the link comes due.
 * Firing times are checked as ranges, because an entry fires with its slot and not at its exact
 * expiry.
 */
#include <gtest/gtest.h>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Networking/ZUVETimingWheel.h"

using namespace ZUVE;

namespace
{
// Moves a test clock one millisecond at a time until the entry is taken out of a due slot;
// returns the time it fired at (or 0 when it did not within `limit`).
uint32_t FireTime(Timer& timer, TimerLink& link, uint32_t start, uint32_t limit)
{
    for (uint32_t step = 0; step < limit; ++step)
    {
        const uint32_t now = start + step;
        // More than one slot can be due at the same time, so the wheel is asked again until it
        // returns null.
        while (Slot* due = timer.MoveTimingWheel(now))
            for (TimerList* list : {&due->connecting, &due->ping, &due->resend})
                while (TimerLink* entry = list->PopFront())
                    if (entry == &link)
                        return now;
    }
    return 0;
}
} // namespace

TEST(NetworkingTimingWheel, SlotCountFromTimeoutAndTick)
{
    // The counts match timeout / tick + 1: 2010 / 10 + 1 = 202.
    EXPECT_EQ(202u, Timer(2010, 10, 0).SlotCount());
    EXPECT_EQ(2u, Timer(10, 10, 0).SlotCount());
    EXPECT_EQ(1u, Timer(0, 0, 0).Tick());
}

TEST(NetworkingTimingWheel, ZeroMillisecondsFiresInALaterHandling)
{
    Timer timer(2010, 10, 1000);
    TimerLink link;
    link.id = 3;
    ASSERT_TRUE(timer.AddPingTimer(link, 0, 1000));
    EXPECT_EQ(1000u, link.expiry);
    // The first due slot is the current one, which does not hold it.
    Slot* first = timer.MoveTimingWheel(1001);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->ping.Empty());
    const uint32_t fired = FireTime(timer, link, 1001, 100);
    EXPECT_GE(fired, 1010u);
    EXPECT_LE(fired, 1021u);
}

TEST(NetworkingTimingWheel, TooBigGoesToTheFarthestSlot)
{
    ScopedLogCapture capture;
    Timer timer(2010, 10, 0);
    TimerLink link;
    ASSERT_TRUE(timer.AddRTOTimer(link, 5000));
    EXPECT_TRUE(capture.Contains("Requested timeout for RTO timer is too big: {5000}"));
    // The wheel spans 202 slots of 10 ms, or 2020 ms. The search runs to 6000, so an entry wrongly
    // kept at 5000 would be found and fail the range.
    const uint32_t fired = FireTime(timer, link, 1, 6000);
    EXPECT_GE(fired, 2000u);
    EXPECT_LE(fired, 2020u);
}

TEST(NetworkingTimingWheel, ArmingTwiceIsRefused)
{
    ScopedLogCapture capture;
    Timer timer(2010, 10, 0);
    TimerLink connection;
    connection.id = 7;
    EXPECT_TRUE(timer.AddConnectingTimer(connection, 100, 0));
    EXPECT_FALSE(timer.AddConnectingTimer(connection, 100, 0));
    // A link can be in one list at a time, so a ping is refused while the connecting timer holds
    // it.
    EXPECT_FALSE(timer.AddPingTimer(connection, 100, 0));
    EXPECT_TRUE(capture.Contains("AddConnection: Connection {7} has already in the list"));
    EXPECT_TRUE(capture.Contains("AddPing: Connection {7} has already in the list"));
    TimerLink event;
    EXPECT_TRUE(timer.AddRTOTimer(event, 10));
    EXPECT_FALSE(timer.AddRTOTimer(event, 10));
    EXPECT_TRUE(capture.Contains("Event has already in the list"));
}

TEST(NetworkingTimingWheel, ClockWrapsAround)
{
    const uint32_t start = 0xFFFFFFF0u;
    Timer timer(100, 10, start);
    TimerLink link;
    ASSERT_TRUE(timer.AddPingTimer(link, 30, start));
    // The start is 16 ms before the wrap, so a 30 ms delay expires at 14.
    const uint32_t fired = FireTime(timer, link, start + 1, 100);
    EXPECT_NE(0u, fired);
    EXPECT_LT(fired, 0x40u); // past the wrap
}
