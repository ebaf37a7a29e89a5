/*
 * Multiplies per-draw colours in place by a gradient, looked up by age in one module and by speed
 * in the other. Both Update methods pass Tint a functor that turns a particle index into a
 * gradient time, so the mode switch and the loops are shared. Where a gradient blends two colours,
 * the blend byte comes from the particle's seed plus the module's offset, so it stays the same
 * from call to call.
 */
#include "Runtime/ParticleSystem/Modules/ColorModule.h"

#include <algorithm>

#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

namespace
{
// One loop per evaluation mode, the mode chosen once per call; timeOf(q) gives the gradient
// time of particle q.
template<class TimeOf>
void Tint(const MinMaxGradient& gradient, const ParticleSystemParticles& particles, ColorRGBA32* colors,
          size_t from, size_t to, uint32_t seedOffset, TimeOf timeOf)
{
    OptimizedMinMaxGradient optimized;
    gradient.InitializeOptimized(optimized);
    switch (gradient.GetEvalMode())
    {
    case kGradientEvalOptimized:
        for (size_t q = from; q < to; ++q)
            colors[q] = MultiplyColors(optimized.max.Evaluate(timeOf(q)), colors[q]);
        break;
    case kGradientEvalOptimizedMinMax:
        for (size_t q = from; q < to; ++q)
        {
            const float t = timeOf(q);
            const uint32_t r = ParticleRandomByte(particles.randomSeed[q], seedOffset);
            colors[q] = MultiplyColors(BlendColors(optimized.min.Evaluate(t), optimized.max.Evaluate(t), r), colors[q]);
        }
        break;
    default:
        for (size_t q = from; q < to; ++q)
        {
            const uint32_t r = ParticleRandomByte(particles.randomSeed[q], seedOffset);
            colors[q] = MultiplyColors(Evaluate(gradient, timeOf(q), r), colors[q]);
        }
        break;
    }
}
}

uint32_t ParticleRandomByte(uint32_t seed, uint32_t offset)
{
    // The sum wraps as unsigned arithmetic, so a large seed is valid: 0xFFFFFFFF with offset
    // 0x591BC05C seeds with 0x591BC05B.
    Rand r(seed + offset);
    return Rand::GetByte(r.Get());
}

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const
{
    Tint(m_Gradient, particles, colors, from, to, kColorModuleSeedOffset,
         [&](size_t q) { return particles.ageInPercent[q] * 0.01f; });
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from,
                                size_t to) const
{
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(m_Range);
    Tint(m_Gradient, particles, colors, from, to, kColorBySpeedModuleSeedOffset, [&](size_t q) {
        const float speed = Magnitude(particles.velocity[q] + particles.animatedVelocity[q]);
        // For a range of 2 to 6 the scale is 0.25 and the offset -0.5, so speed 4 gives 0.5;
        // speeds outside the range take the gradient's end colours.
        return std::clamp(speed * scaleOffset.x + scaleOffset.y, 0.0f, 1.0f);
    });
}

void ColorBySpeedModule::CheckConsistency()
{
    KeepSpeedRangeWidth(m_Range);
}
