/*
 * Multiplies an array of particle sizes in place by a curve, read at each particle's normalized
 * age or at its speed mapped onto 0 to 1. Both updates run the same templated loop and differ in
 * their seed offset and time function. Since the loop multiplies, the sizes must already hold
 * their base values, and running both updates combines the two factors.
 */
#include "Runtime/ParticleSystem/Modules/SizeModules.h"

#include <algorithm>

#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

namespace
{
// One loop per evaluation mode, the mode chosen once per call; timeOf(q) gives the curve time
// of particle q. A multiplier that is not positive (NaN included) draws the particle at size 0.
template<class TimeOf>
void Scale(const MinMaxCurve& curve, const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to,
           uint32_t seedOffset, TimeOf timeOf)
{
    DispatchCurveEvalMode(curve, [&](auto mode) {
        constexpr int kMode = decltype(mode)::value;
        for (size_t q = from; q < to; ++q)
        {
            float r = 0.0f;
            if constexpr (kMode >= kEvalOptimizedMinMax)
                r = FirstRandomFloat(particles.randomSeed[q] + seedOffset);
            // A scalar curve gets time 0 without calling timeOf, which spares the speed variant a
            // vector length per particle.
            const float m = EvaluateCurveForParticle<kMode>(curve, kMode == kEvalScalar ? 0.0f : timeOf(q), r);
            sizes[q] = m > 0.0f ? sizes[q] * m : 0.0f;
        }
    });
}
}

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const
{
    Scale(curve, particles, sizes, from, to, kSizeModuleSeedOffset,
          [&](size_t q) { return particles.ageInPercent[q] * 0.01f; });
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const
{
    // With a range of 2 to 6 the scale is 0.25 and the offset -0.5: speed 3 reads the curve at
    // 0.25, speed 10 is clamped to 1.
    const Vector2f scaleOffset = CalculateInverseLerpOffsetScale(range);
    Scale(curve, particles, sizes, from, to, kSizeBySpeedModuleSeedOffset, [&](size_t q) {
        const float speed = Magnitude(particles.velocity[q] + particles.animatedVelocity[q]);
        return std::clamp(speed * scaleOffset.x + scaleOffset.y, 0.0f, 1.0f);
    });
}

void SizeBySpeedModule::CheckConsistency()
{
    KeepSpeedRangeWidth(range);
}
