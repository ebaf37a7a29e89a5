#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>

namespace
{
// NaN reads as the low end: a comparison with it is always false.
float AtLeast(float value, float low)
{
    return value > low ? value : low;
}

float Within(float value, float low, float high)
{
    return std::min(AtLeast(value, low), high);
}
}

void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, 0, (int32_t)kShapeTypeCount - 1);
    placementMode = std::clamp(placementMode, 0, 2);
    angle = Within(angle, 0.0f, 90.0f);
    radius = AtLeast(radius, 0.01f);
    length = AtLeast(length, 0.0f);
    boxX = AtLeast(boxX, 0.0f);
    boxY = AtLeast(boxY, 0.0f);
    boxZ = AtLeast(boxZ, 0.0f);
    arc = Within(arc, 0.0f, 360.0f);
}
