#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

namespace
{
// The fraction of the range (sheet or row) a particle has reached: the frame value times the
// cycles, its whole part dropped.
template<int kMode>
float CycleFraction(const MinMaxCurve& curve, float cycles, const ParticleSystemParticles& particles, size_t q)
{
    float r = 0.0f;
    if constexpr (kMode >= kEvalOptimizedMinMax)
        r = FirstRandomFloat(particles.randomSeed[q] + kUVModuleCurveSeedOffset);
    const float v = cycles * EvaluateCurveForParticle<kMode>(curve, particles.ageInPercent[q] * 0.01f, r);
    return v - std::floor(v);
}
}

void UVModule::Update(const ParticleSystemParticles& particles, float* sheetPositions, size_t from, size_t to) const
{
    if (animationType == 0)
    {
        DispatchCurveEvalMode(frameOverTime, [&](auto mode) {
            for (size_t q = from; q < to; ++q)
                sheetPositions[q] = CycleFraction<decltype(mode)::value>(frameOverTime, cycles, particles, q);
        });
        return;
    }
    if (animationType != 1)
        return;
    const float rowLength = (1.0f / (float)((int64_t)tilesX * tilesY)) * (float)tilesX;
    DispatchCurveEvalMode(frameOverTime, [&](auto mode) {
        for (size_t q = from; q < to; ++q)
        {
            float row = (float)rowIndex;
            if (randomRow)
            {
                // The draw reaches exactly 1 when all its bits are set: that would be the row
                // below the sheet, so the last row takes it.
                const float drawn = std::floor((float)tilesY * FirstRandomFloat(particles.randomSeed[q] + kUVModuleRowSeedOffset));
                row = std::min(drawn, (float)(tilesY - 1));
            }
            const float f = CycleFraction<decltype(mode)::value>(frameOverTime, cycles, particles, q);
            const float start = rowLength * row;
            sheetPositions[q] = (1.0f - f) * start + f * (start + rowLength);
        }
    });
}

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
