#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

namespace
{
// Keys whose times and values are finite and whose slopes are numbers (an infinite slope is a
// step, which is allowed).
bool KeysAreNumbers(const AnimationCurve& curve)
{
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        const AnimationCurve::Keyframe& key = curve.GetKey(i);
        if (!std::isfinite(key.time) || !std::isfinite(key.value) || std::isnan(key.inSlope) || std::isnan(key.outSlope))
            return false;
    }
    return true;
}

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
    if (!(m_Data.rate.GetScalar() > 0.0f) || !std::isfinite(m_Data.rate.GetScalar()))
        m_Data.rate.SetScalar(0.0f);  // rebuilds the optimized form
    // Keys that are no finite number (or none at all) make every count derived from the rate
    // undefined: the particle store is sized from its maximum, the emission counts from its
    // value. The curves are replaced by the default ones; a constant rate keeps its value, a
    // curve-driven one emits nothing.
    const Vector2f range = m_Data.rate.FindMinMax();
    if (!std::isfinite(range.x) || !std::isfinite(range.y) || !KeysAreNumbers(m_Data.rate.GetMaxCurve())
        || !KeysAreNumbers(m_Data.rate.GetMinCurve()))
    {
        const float constant = m_Data.rate.GetMode() == kMMCScalar ? m_Data.rate.GetScalar() : 0.0f;
        m_Data.rate = MinMaxCurve();
        m_Data.rate.SetScalar(constant);
    }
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
    // The product saturates: a lifetime or rate curve beyond the unsigned range (or no number at
    // all) must not reach the conversion, whose result would be undefined.
    const float owed = std::ceil(rate * lifetime);
    const uint32_t continuous = owed > 0.0f ? (owed < 4294967296.0f ? (uint32_t)owed : UINT32_MAX) : 0u;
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
    return largestBurst > UINT32_MAX - continuous ? UINT32_MAX : continuous + largestBurst;
}
