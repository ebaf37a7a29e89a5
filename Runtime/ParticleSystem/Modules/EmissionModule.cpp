#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

namespace
{
float RateAt(const ParticleSystemEmissionData& data, float t, float length, float random)
{
    return std::max(data.rate.Evaluate(t / length, random), 0.0f);
}
}

uint32_t AccumulateBursts(const ParticleSystemEmissionData& data, float t0, float t1, Rand& random)
{
    uint32_t sum = 0;
    const int used = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxBursts);
    for (int i = 0; i < used; ++i)
    {
        const float time = data.burstTime[i];
        if (!(t0 <= time && time < t1))
            continue;
        const uint32_t lo = data.burstParticleCount[i];
        const uint32_t hi = data.burstParticleMaxCount[i];
        if (lo < hi)
            sum += lo + random.Get() % (hi - lo);
        else if (lo > hi)
            sum += lo - random.Get() % (lo - hi);
        else
            sum += lo;
    }
    return sum;
}

void EmissionModule::Emit(ParticleSystemEmissionState& state, uint32_t& total, uint32_t& continuous, Rand& random,
                          const ParticleSystemEmissionData& data, const Vector3f& emitterVelocity, float fromT,
                          float toT, float dt, float length)
{
    const float f = random.GetFloat();
    float amount = 0.0f;
    bool wrapped = false;
    if (data.type == kEmissionTypeDistance)
    {
        amount = RateAt(data, toT, length, f) * dt * Magnitude(emitterVelocity);
    }
    else
    {
        fromT = std::max(fromT, 0.0f);
        toT = std::max(toT, 0.0f);
        float end = toT;
        if (toT < fromT)
        {
            wrapped = true;
            amount = toT * RateAt(data, toT, length, f);
            end = length;
        }
        amount += (end - fromT) * RateAt(data, end, length, f);
    }
    state.emitSpacing = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    const float accumulated = amount + state.emitRemainder;
    const uint32_t n = (uint32_t)accumulated;
    state.emitRemainder = accumulated - (float)n;
    continuous = total = n;
    if (data.type != kEmissionTypeTime)
        return;
    if (wrapped)
    {
        total += AccumulateBursts(data, 0.0f, toT, random);
        total += AccumulateBursts(data, fromT, length + 0.0001f, random);
    }
    else
    {
        total += AccumulateBursts(data, fromT, toT, random);
    }
}

void EmissionModule::CheckConsistency()
{
    if (!(m_Data.rate.GetScalar() > 0.0f))
        m_Data.rate.SetScalar(0.0f);  // rebuilds the optimized form
    // Four slots: a larger stored count would read past them.
    m_Data.burstCount = std::min<uint8_t>(m_Data.burstCount, ParticleSystemEmissionData::kMaxBursts);
    for (int i = 0; i < m_Data.burstCount; ++i)
    {
        if (!(m_Data.burstTime[i] > 0.0f))
            m_Data.burstTime[i] = 0.0f;
        m_Data.burstParticleMaxCount[i] = std::max(m_Data.burstParticleCount[i], m_Data.burstParticleMaxCount[i]);
    }
}

void EmissionModule::ResetSeed(uint32_t systemSeed)
{
    m_Random.SetSeed(systemSeed != 0 ? systemSeed : GetGlobalRandomSeed());
}

uint32_t CalculateMaxActiveParticles(const ParticleSystemEmissionData& data, const MinMaxCurve& startLifetime)
{
    const float lifetime = startLifetime.FindMinMax().y;
    const float rate = data.rate.FindMinMax().y;
    const uint32_t continuous = (uint32_t)std::max(std::ceil(rate * lifetime), 0.0f);
    const int used = std::min<int>(data.burstCount, ParticleSystemEmissionData::kMaxBursts);
    uint32_t largestBurst = 0;
    for (int i = 0; i < used; ++i)
    {
        uint32_t sum = data.burstParticleMaxCount[i];
        for (int j = i + 1; j < used; ++j)
            if (data.burstTime[j] <= data.burstTime[i] + lifetime)
                sum += data.burstParticleMaxCount[j];
        largestBurst = std::max(largestBurst, sum);
    }
    return continuous + largestBurst;
}
