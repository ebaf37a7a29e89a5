#pragma once

#include "Runtime/Animation/AnimationState.h"

// The order a legacy Animation samples its states in: higher layers first; within a layer the
// names run in descending byte-wise order (a name that is a prefix of another comes after it).
// A strict weak order; the component sorts with an unstable sort, so states of equal layer and
// name keep no particular order.
struct GreaterLayer
{
    bool operator()(const AnimationState* a, const AnimationState* b) const
    {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return b->GetName() < a->GetName();
    }
};
