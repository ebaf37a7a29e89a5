#pragma once

#include <cmath>

#include "Runtime/Math/AnimationCurve.h"

// Value rules the audio components share.

// The clamp of the filters' and zones' consistency checks: NaN (a corrupt or script value)
// takes the low end, so no engine parameter is ever NaN.
inline float AudioFilterClamp(float value, float lo, float hi)
{
    if (std::isnan(value))
        return lo;
    return value < lo ? lo : (value > hi ? hi : value);
}

// What a distance curve setter stores: `current` when `incoming` has the same keys, else a copy
// of `incoming` whose key times are scaled so that the last key sits at time 1 (curves over
// distance are kept as fractions of the source's MaxDistance).
AnimationCurve AudioCurveScaledToUnitTime(const AnimationCurve& current, const AnimationCurve& incoming);
