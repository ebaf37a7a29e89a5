/*
 * Resolves the sub-emitter slots into lists of live systems and drives the emission that living
 * particles cause. The lookups skip references that resolve to null, so an index in the output is
 * not a slot number. The update works from the birth records in the state instead of the slots,
 * and pairs record r with emit accumulator r of the particles.
 */
#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

int SubModule::GetSubEmitterPtrs(ParticleSystem** out) const
{
    int count = 0;
    // Clearing all six entries first leaves null in those past the returned count; the caller's
    // array must have room for six.
    for (int i = 0; i < kSlotCount; ++i)
        out[i] = nullptr;
    for (int i = 0; i < kSlotCount; ++i)
        if (ParticleSystem* system = m_Slots[i].Resolve())
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitterPtrsOfType(int type, ParticleSystem** out) const
{
    // Slot does no range check: type 3 would index entry 6, one past the array.
    if (type < 0 || type >= kParticleSystemSubTypeCount)
        return 0;
    int count = 0;
    for (int i = 0; i < kSlotsPerType; ++i)
        if (ParticleSystem* system = Slot(type, i).Resolve())
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitterTypeCount(int type) const
{
    ParticleSystem* unused[kSlotsPerType];
    return GetSubEmitterPtrsOfType(type, unused);
}

void SubModule::Update(ParticleSystem& system, const ParticleSystemReadOnlyState&, ParticleSystemState& state,
                       ParticleSystemParticles& particles, size_t from, size_t to, float dt) const
{
    dynamic_array<ParticleSystemSubEmitterData>& births = state.subEmitters[kParticleSystemSubTypeBirth];
    const size_t records = std::min<size_t>(births.size(), (size_t)ParticleSystemParticles::kMaxEmitAccumulators);
    if (records == 0)
        return;
    // The accumulator arrays must exist before the loop reads emitAccumulator[r], so they are
    // enabled here when too few are in use.
    if (particles.numEmitAccumulators < (int32_t)records)
        particles.SetUsesEmitAccumulator((int)records);
    for (size_t r = 0; r < records; ++r)
    {
        ParticleSystemSubEmitterData& birth = births[r];
        for (size_t j = from; j < to; ++j)
        {
            // Age in seconds: 25 percent with an inverse lifetime of 0.5 (2 s) gives 0.25 / 0.5 =
            // 0.5 s.
            const float age = particles.ageInPercent[j] * 0.01f / particles.invStartLifetime[j];
            const float g = age - birth.startDelay;
            // Written as a negated test so that a NaN age is skipped too; the end of the duration
            // is exclusive.
            if (!(g >= 0.0f && g < birth.duration))
                continue;
            ParticleSystemEmissionState emission;
            emission.emitRemainder = particles.emitAccumulator[r][j];
            system.RecordEmit(emission, birth, particles, kParticleSystemSubTypeBirth, (int)r, j, g, dt, birth.duration);
            particles.emitAccumulator[r][j] = emission.emitRemainder;
        }
    }
}
