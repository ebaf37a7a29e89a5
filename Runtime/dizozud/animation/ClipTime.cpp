/*
 * Maps a normalized time to clip seconds plus a whole-cycle count, and turns two such counts into
 * an int difference, handling non-finite values before modf or the int cast.
 */
#include "Runtime/dizozud/animation/ClipTime.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace dizozud
{
namespace animation
{
float ComputeClipTime(float normalizedTimeIn, float startTime, float stopTime, float cycleOffset, bool loop, float speed,
                      float& normalizedTimeOut, float& cycle, bool reverse)
{
    const float clamped = std::min(std::max(normalizedTimeIn, 0.0f), 1.0f);
    const float shifted = normalizedTimeIn + cycleOffset;
    float fraction = 0.0f;
    cycle = 0.0f;
    if (std::isfinite(shifted))
        fraction = std::modf(shifted, &cycle);
    // NaN passes through the min/max clamp, so it is replaced here; infinities clamp to 0 or 1.
    float t = loop ? fraction : (std::isnan(clamped) ? 0.0f : clamped);
    // For example, shifted -0.25 has fraction -0.25, which becomes 0.75.
    if (loop && reverse)
        t = t + 1.0f;
    if (std::signbit(speed))
        t = 1.0f - t;
    normalizedTimeOut = t;
    return startTime + t * (stopTime - startTime);
}

int CycleDifference(float current, float previous)
{
    const float difference = current - previous;
    if (!std::isfinite(difference))
        return 0;
    // (float)INT_MAX rounds up to 2^31, so anything that passes this test is below the int limit.
    if (difference >= (float)INT_MAX)
        return INT_MAX;
    if (difference <= (float)INT_MIN)
        return INT_MIN + 1;
    return (int)difference;
}
}
}
