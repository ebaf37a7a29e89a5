/*
 * Chooses the curve a distance setter keeps, bringing a changed one to unit time.
 */
#include "Runtime/Audio/AudioParameters.h"

AnimationCurve AudioCurveScaledToUnitTime(const AnimationCurve& current, const AnimationCurve& incoming)
{
    bool same = current.GetKeyCount() == incoming.GetKeyCount() && current.GetPreInfinityInternal() == incoming.GetPreInfinityInternal() &&
                current.GetPostInfinityInternal() == incoming.GetPostInfinityInternal() && current.GetRotationOrder() == incoming.GetRotationOrder();
    for (int i = 0; same && i < current.GetKeyCount(); ++i)
        same = current.GetKey(i) == incoming.GetKey(i);
    if (same)
        return current;
    AnimationCurve copy = incoming;
    if (copy.GetKeyCount() > 0)
    {
        float last = copy.GetKey(copy.GetKeyCount() - 1).time;
        // Keys at 0, 5 and 20 are scaled by 0.05 to 0, 0.25 and 1. A last key at zero, negative or
        // non-finite time gives no usable factor, so the copy stays unscaled.
        if (std::isfinite(last) && last > 0.0f && last != 1.0f)
            ScaleCurveTime(copy, 1.0f / last);
    }
    return copy;
}
