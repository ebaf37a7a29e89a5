#pragma once

#include <vector>

#include "Runtime/Animation/AnimationEvent.h"

// The events of a clip's sorted event array that a played time range passes over, handed one by
// one to fire(index), in playing order:
//  - forward (fromTime < toTime): from < t <= to, ascending;
//  - forward past the end (fromTime > toTime): t > from ascending, then t < to ascending;
//  - backward (toTime < fromTime, reverse): to <= t < from, descending;
//  - backward past the start (toTime > fromTime, reverse): t < from descending, then t > to
//    descending.
// Equal times fire nothing.
//
// A receiver may add, replace or remove events while it is called: the array's size and the
// event at the reached index are read afresh at every step, so the walk never reads past the
// array's current end; a pass ends when its index leaves the array. fire must not keep a
// reference to the event across the receiver's call for the same reason.
template<class Fire>
void ForEachEventInPlayedRange(const std::vector<AnimationEvent>& events, float fromTime, float toTime, bool reverse, Fire&& fire)
{
    // Each pass walks from one end and tests every event with `take`; it stops at the first
    // event that `stop` names (after firing it when take holds too).
    auto ascending = [&](auto take, auto stop) {
        for (size_t i = 0; i < events.size(); ++i)
        {
            const float t = events[i].time;
            if (stop(t))
                return;
            if (take(t))
                fire(i);
        }
    };
    auto descending = [&](auto take, auto stopAfter) {
        for (size_t i = events.size(); i > 0 && i <= events.size(); --i)
        {
            const float t = events[i - 1].time;
            if (take(t))
                fire(i - 1);
            if (stopAfter(t))
                return;
        }
    };
    auto never = [](float) { return false; };

    if (fromTime == toTime)
        return;
    if (!reverse && fromTime < toTime)
    {
        ascending([&](float t) { return fromTime < t; }, [&](float t) { return t > toTime; });
    }
    else if (!reverse)
    {
        ascending([&](float t) { return t > fromTime; }, never);
        ascending([&](float t) { return t < toTime; }, [&](float t) { return t >= toTime; });
    }
    else if (toTime < fromTime)
    {
        descending([&](float t) { return toTime <= t && t < fromTime; }, [&](float t) { return t <= toTime; });
    }
    else
    {
        descending([&](float t) { return t < fromTime; }, never);
        descending([&](float t) { return t > toTime; }, [&](float t) { return t <= toTime; });
    }
}
