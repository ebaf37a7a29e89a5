/*
 * Checks which animation events fire when playback moves from one time to another, in either
 * direction and across the clip's ends. Times become an event array, ForEachEventInPlayedRange
 * hands the callback an index per fired event, and the callback records that event's time, so each
 * expectation covers both selection and order. The later tests resize the array from inside the
 * callback, which requires the walk to respect its current size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEventWalk.h"

namespace
{
std::vector<AnimationEvent> EventsAt(std::vector<float> times)
{
    std::vector<AnimationEvent> events;
    for (float t : times)
    {
        AnimationEvent event;
        event.time = t;
        events.push_back(event);
    }
    return events;
}

// Reads each time back through the index the walk supplies, so the result keeps firing order and
// repeats events that share a time.
std::vector<float> FiredTimes(const std::vector<AnimationEvent>& events, float from, float to, bool reverse)
{
    std::vector<float> fired;
    ForEachEventInPlayedRange(events, from, to, reverse, [&](size_t i) { fired.push_back(events[i].time); });
    return fired;
}

TEST(AnimationEventWalkTest, WhichEventsAPlayedRangeFires)
{
    struct Case
    {
        const char* name;
        std::vector<float> events;
        float from, to;
        bool reverse;
        std::vector<float> fired;
    };
    // The direction flag and the order of from and to together select a wrap: forward with from >
    // to, or backward with from < to. Going forward from 0.9 to 0.1 fires 0.95, then 0.0, but not
    // the event at 0.1. Equal times fire nothing, even with an event exactly there.
    const Case cases[] = {
        {"forward: start exclusive, end inclusive", {0.2f, 0.5f, 0.6f}, 0.2f, 0.5f, false, {0.5f}},
        {"forward past the end: both ends exclusive", {0.0f, 0.1f, 0.95f}, 0.9f, 0.1f, false, {0.95f, 0.0f}},
        {"backward: end inclusive, start exclusive", {0.2f, 0.3f, 0.5f}, 0.5f, 0.2f, true, {0.3f, 0.2f}},
        {"backward past the start", {0.05f, 0.1f, 0.95f}, 0.1f, 0.9f, true, {0.05f, 0.95f}},
        {"equal times forward", {0.0f, 0.5f, 1.0f}, 0.5f, 0.5f, false, {}},
        {"equal times backward", {0.0f, 0.5f, 1.0f}, 0.5f, 0.5f, true, {}},
        {"no events", {}, 0.0f, 1.0f, false, {}},
        {"forward before every event", {2.0f, 3.0f}, 0.0f, 1.0f, false, {}},
        {"forward over equal times", {0.5f, 0.5f, 0.7f}, 0.0f, 0.6f, false, {0.5f, 0.5f}},
        {"backward over every event", {0.1f, 0.2f}, 1.0f, 0.0f, true, {0.2f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Exact float comparison works here because times are copied, never computed.
        EXPECT_EQ(c.fired, FiredTimes(EventsAt(c.events), c.from, c.to, c.reverse));
    }
}

// A receiver that empties or shortens the clip's event array while it is walked: no event past
// the array's current end is read (AddressSanitizer and the checked index below would catch it),
// and the walk goes on over what is left.
TEST(AnimationEventWalkTest, AReceiverShrinkingTheEventsEndsTheWalkInsideTheArray)
{
    struct Case
    {
        const char* name;
        float from, to;
        bool reverse;
        size_t keepAfterFirst;  // events left after the first receiver's call
        std::vector<float> fired;
    };
    const std::vector<float> times = {0.1f, 0.2f, 0.3f, 0.4f};
    // Going backward, index 3 fires first; keeping two events leaves the next index, 2, outside
    // the array, so only 0.4 is expected. In the shortened wrap from 0.25, index 1 fires and index
    // 0 still exists, so 0.1 follows.
    const Case cases[] = {
        {"forward, emptied", 0.0f, 1.0f, false, 0, {0.1f}},
        {"forward, shortened", 0.0f, 1.0f, false, 2, {0.1f, 0.2f}},
        {"forward past the end, emptied", 0.35f, 0.25f, false, 0, {0.4f}},
        {"forward past the end, shortened", 0.35f, 0.25f, false, 3, {0.4f, 0.1f, 0.2f}},
        {"backward, emptied", 1.0f, 0.0f, true, 0, {0.4f}},
        {"backward, shortened", 1.0f, 0.0f, true, 2, {0.4f}},
        {"backward past the start, emptied", 0.25f, 0.35f, true, 0, {0.2f}},
        {"backward past the start, shortened", 0.25f, 0.35f, true, 1, {0.2f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case because the callback shrinks it.
        std::vector<AnimationEvent> events = EventsAt(times);
        std::vector<float> fired;
        ForEachEventInPlayedRange(events, c.from, c.to, c.reverse, [&](size_t i) {
            fired.push_back(events.at(i).time);
            if (fired.size() == 1)
                events.resize(c.keepAfterFirst);
        });
        EXPECT_EQ(c.fired, fired);
    }
}

TEST(AnimationEventWalkTest, AnEventAddedAheadOfTheWalkIsReached)
{
    std::vector<AnimationEvent> events = EventsAt({0.1f, 0.2f});
    std::vector<float> fired;
    ForEachEventInPlayedRange(events, 0.0f, 1.0f, false, [&](size_t i) {
        fired.push_back(events.at(i).time);
        // Without this guard every call would append another event inside the range, and the walk
        // would keep finding more.
        if (fired.size() == 1)
            events.push_back(EventsAt({0.9f})[0]);  // may reallocate the array
    });
    EXPECT_EQ((std::vector<float>{0.1f, 0.2f, 0.9f}), fired);
}
}  // namespace
