#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"

int SubModule::GetSubEmitterPtrs(ParticleSystem** out) const
{
    int count = 0;
    for (int i = 0; i < kSlotCount; ++i)
        out[i] = nullptr;
    for (int i = 0; i < kSlotCount; ++i)
        if (ParticleSystem* system = m_Slots[i].Resolve())
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitterPtrsOfType(int type, ParticleSystem** out) const
{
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
