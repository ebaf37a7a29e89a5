#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/PPtrTransfer.h"

#include <cstddef>

class ParticleSystem;
struct ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

enum ParticleSystemSubType
{
    kParticleSystemSubTypeBirth = 0,
    kParticleSystemSubTypeCollision = 1,
    kParticleSystemSubTypeDeath = 2,
    kParticleSystemSubTypeCount = 3
};

// Up to two other systems per event that this system's particles set off: while alive
// (birth), on a collision and at death. A reference to a deleted system counts as unset.
class SubModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "SubModule"; }
    static const int kSlotsPerType = 2;
    static const int kSlotCount = kSlotsPerType * kParticleSystemSubTypeCount;

    SubModule() : ParticleSystemModule(false) {}

    // The live systems of all six slots, packed from 0 in slot order; the rest null. The count.
    int GetSubEmitterPtrs(ParticleSystem** out) const;
    // The live systems of one type's pair, packed from 0 (the rest untouched). The count.
    int GetSubEmitterPtrsBirth(ParticleSystem** out) const { return GetSubEmitterPtrsOfType(kParticleSystemSubTypeBirth, out); }
    int GetSubEmitterPtrsCollision(ParticleSystem** out) const { return GetSubEmitterPtrsOfType(kParticleSystemSubTypeCollision, out); }
    int GetSubEmitterPtrsDeath(ParticleSystem** out) const { return GetSubEmitterPtrsOfType(kParticleSystemSubTypeDeath, out); }
    int GetSubEmitterPtrsOfType(int type, ParticleSystem** out) const;
    // Live references of a type; 0 for a value that is no type.
    int GetSubEmitterTypeCount(int type) const;

    // Birth emission of particles [from, to) over a step of dt: each birth sub-emitter emits for
    // a particle while the particle's age, less the sub-system's start delay, lies within the
    // sub-system's duration. The emit remainders carry in the particles' accumulators.
    void Update(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnly, ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to, float dt) const;

    // Slot `index` (0 or 1) of a type.
    PPtr<ParticleSystem>& Slot(int type, int index) { return m_Slots[type * kSlotsPerType + index]; }
    const PPtr<ParticleSystem>& Slot(int type, int index) const { return m_Slots[type * kSlotsPerType + index]; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        static const char* const kNames[kSlotCount] = {"subEmitterBirth", "subEmitterBirth1", "subEmitterCollision",
                                                       "subEmitterCollision1", "subEmitterDeath", "subEmitterDeath1"};
        for (int i = 0; i < kSlotCount; ++i)
            transfer.Transfer(m_Slots[i], kNames[i]);
    }

private:
    PPtr<ParticleSystem> m_Slots[kSlotCount];
};
