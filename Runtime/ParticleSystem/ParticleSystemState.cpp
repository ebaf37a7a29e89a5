/*
 * Clamps a system's authored settings and advances its loop clock against the duration, ageing the
 * recorded sub-emissions by the same step.
 */
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <algorithm>

void ParticleSystemReadOnlyState::CheckConsistency()
{
    // NaN fails every comparison; it takes the shortest duration rather than poisoning the clock.
    lengthInSec = lengthInSec >= 0.1f ? std::min(lengthInSec, 100000.0f) : 0.1f;
    // The negated test also catches NaN, which becomes 0.
    if (!(startDelay.GetScalar() >= 0.0f))
        startDelay.SetScalar(0.0f);
    if (!(speed >= 0.0f))
        speed = 0.0f;
}

void ParticleSystemState::Tick(const ParticleSystemReadOnlyState& readOnly, float dt)
{
    t += dt;
    for (SubEmitterEmitCommand& command : subEmitterCommands)
        command.age += dt;
    if (readOnly.looping)
    {
        if (t > readOnly.lengthInSec)
        {
            // Subtracting keeps the overshoot: 5.2 in a 5 second loop becomes 0.2, so no time is
            // lost.
            t -= readOnly.lengthInSec;
            numLoops += 1;
        }
    }
    else
    {
        t = std::min(t, readOnly.lengthInSec);
    }
}

void ParticleSystemState::ClearSubEmitterCommandBuffer()
{
    for (dynamic_array<ParticleSystemSubEmitterData>& table : subEmitters)
        table.clear();
    subEmitterCommands.clear();
    subEmitterCommandCapacity = 0;
}
