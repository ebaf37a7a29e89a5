/*
 * Folds a running time into a clip's range and numbers ping-pong cycles, keeping no state.
 * WrapTime sends Repeat and PingPong only ranges whose stop lies above their start, because both
 * divide by the length.
 */
#include "Runtime/Animation/AnimationWrapTime.h"

#include <algorithm>
#include <cmath>

namespace
{
float Clamp(float time, const std::pair<float, float>& range)
{
    // The upper bound is applied last, so an inverted range yields its stop.
    return std::min(std::max(time, range.first), range.second);
}

float Repeat(float time, const std::pair<float, float>& range)
{
    const float shifted = time - range.first;
    const float length = range.second - range.first;
    // floorf rounds downward, so times before the start also land inside: with range 1 to 3, time
    // 0 gives 2.
    return range.first + (shifted - length * floorf(shifted / length));
}

float PingPong(float time, const std::pair<float, float>& range)
{
    const float shifted = time - range.first;
    const float length = range.second - range.first;
    const float doubled = 2.0f * length;
    // The distance from the turning point is subtracted from the stop: with range 1 to 3, time 4
    // gives 2.
    return range.first + length - std::fabs((shifted - doubled * floorf(shifted / doubled)) - length);
}
}

float WrapTime(float time, const std::pair<float, float>& range, int wrapMode)
{
    if (range.first <= time && time < range.second)
        return time;
    switch (wrapMode)
    {
        case kWrapModeOnce:
        case kWrapModeClampForever:
            return Clamp(time, range);
        case kWrapModeLoop:
            return range.second > range.first ? Repeat(time, range) : Clamp(time, range);
        case kWrapModePingPong:
            return range.second > range.first ? PingPong(time, range) : Clamp(time, range);
        default:
            return time;
    }
}

int PingPongCycle(double time, const std::pair<float, float>& range)
{
    // The largest float below 1: a negative cycle fraction rounds away from zero, so the cycle
    // just before the start is -1, not 0.
    constexpr float kJustBelowOne = 0.99999994f;
    // Needs a range of nonzero length; the quotient is narrowed to float only after the division
    // in double.
    float cycle = (float)((time - range.first) / (range.second - range.first));
    if (cycle < 0.0f)
        cycle -= kJustBelowOne;
    return (int)cycle;
}
