#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    // Whole cycles only, at least one; NaN and infinities count as one.
    const float whole = std::isfinite(cycles) ? std::trunc(cycles) : 1.0f;
    cycles = whole > 1.0f ? whole : 1.0f;
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    ClampCurveScalar(frameOverTime, 0.0f, 1.0f);
}
