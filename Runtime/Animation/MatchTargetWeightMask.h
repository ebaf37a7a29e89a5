#pragma once

#include "Runtime/Math/Vector3.h"

// How much of a target match applies: a weight per position axis and one for the rotation;
// passed from script code by reference (16 bytes).
struct MatchTargetWeightMask
{
    Vector3f positionXYZWeight;
    float rotationWeight;
};
static_assert(sizeof(MatchTargetWeightMask) == 16, "the script struct is 16 bytes");
