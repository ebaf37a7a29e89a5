#pragma once

#include <cstdint>

#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

enum ParticleSystemEmissionType
{
    kEmissionTypeTime = 0,      // rate per second of loop time
    kEmissionTypeDistance = 1   // rate per unit the emitter travels
};

// How many particles to emit: a rate and up to four bursts. Sub-emitters carry a copy.
struct ParticleSystemEmissionData
{
    enum { kMaxBursts = 4 };

    int32_t type = kEmissionTypeTime;
    MinMaxCurve rate;
    float burstTime[kMaxBursts] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint16_t burstParticleCount[kMaxBursts] = {30, 30, 30, 30};
    uint16_t burstParticleMaxCount[kMaxBursts] = {30, 30, 30, 30};
    uint8_t burstCount = 0;
};

// The fractional particle carried from one window to the next, and how the window's
// particles are spread over it.
struct ParticleSystemEmissionState
{
    float emitSpacing = 0.0f;
    float emitRemainder = 0.0f;

    ParticleSystemEmissionState() = default;
    ParticleSystemEmissionState(float spacing, float remainder) : emitSpacing(spacing), emitRemainder(remainder) {}
};

class EmissionModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "EmissionModule"; }
    EmissionModule() : ParticleSystemModule(true) {}

    // The particles owed in the loop window [fromT, toT) (toT < fromT: the loop wrapped inside
    // it): continuous gets the rate's share, total that plus the bursts. One draw of random
    // every call, whatever the type.
    static void Emit(ParticleSystemEmissionState& state, uint32_t& total, uint32_t& continuous, Rand& random,
                     const ParticleSystemEmissionData& data, const Vector3f& emitterVelocity, float fromT, float toT,
                     float dt, float length);

    // Run after every read: no negative rate or burst time, no maximum below the minimum, and
    // no more bursts than there are slots.
    void CheckConsistency();
    // seed = the system's stored seed, or the process counter's next one when that is 0.
    void ResetSeed(uint32_t systemSeed);

    const ParticleSystemEmissionData& GetEmissionData() const { return m_Data; }
    ParticleSystemEmissionData& GetEmissionData() { return m_Data; }
    Rand& GetRandom() { return m_Random; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Data.type, "m_Type");
        transfer.Transfer(m_Data.rate, "rate");
        static const char* const kCount[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kMax[] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
        static const char* const kTime[] = {"time0", "time1", "time2", "time3"};
        for (int i = 0; i < ParticleSystemEmissionData::kMaxBursts; ++i)
            transfer.Transfer(m_Data.burstParticleCount[i], kCount[i]);
        for (int i = 0; i < ParticleSystemEmissionData::kMaxBursts; ++i)
            transfer.Transfer(m_Data.burstParticleMaxCount[i], kMax[i]);
        for (int i = 0; i < ParticleSystemEmissionData::kMaxBursts; ++i)
            transfer.Transfer(m_Data.burstTime[i], kTime[i]);
        transfer.Transfer(m_Data.burstCount, "m_BurstCount");
        transfer.Align();
        // Before version 2 a burst had one count.
        if (transfer.IsVersionSmallerOrEqual(1))
            for (int i = 0; i < ParticleSystemEmissionData::kMaxBursts; ++i)
                m_Data.burstParticleMaxCount[i] = m_Data.burstParticleCount[i];
    }

private:
    ParticleSystemEmissionData m_Data;
    Rand m_Random;
};

// The summed counts of the used bursts whose time lies in [t0, t1); a burst's maximum is
// exclusive.
uint32_t AccumulateBursts(const ParticleSystemEmissionData& data, float t0, float t1, Rand& random);

// The most particles alive at once: ceil(maximum rate × maximum lifetime) plus the largest sum
// of a burst and the later bursts that fire within one lifetime of it (maximum counts).
uint32_t CalculateMaxActiveParticles(const ParticleSystemEmissionData& data, const MinMaxCurve& startLifetime);
