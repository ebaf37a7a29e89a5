#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

// The authored main settings of a system; the update jobs only read them. Stored directly in
// the system's record (no nested record), see Transfer.
struct ParticleSystemReadOnlyState
{
    MinMaxCurve startDelay;         // constant 0
    float lengthInSec = 5.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    // True: the particles live in the system's local space and move with it (script value 0).
    bool moveWithTransform = true;
    int32_t scalingMode = 1;        // 0 hierarchy, 1 local, 2 shape

    ParticleSystemReadOnlyState() { startDelay.SetScalar(0.0f); }

    // Duration in [0.1, 100000], no negative start delay or speed.
    void CheckConsistency();

    // Before version 2 the start delay was a float and there was no scaling mode (shape).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            float delay = startDelay.GetScalar();
            transfer.Transfer(delay, "startDelay");
            startDelay.SetMode(kMMCScalar);
            startDelay.SetScalar(delay);
        }
        else
        {
            transfer.Transfer(startDelay, "startDelay");
        }
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        if (transfer.IsVersionSmallerOrEqual(1))
            scalingMode = 2;
        else
            transfer.Transfer(scalingMode, "scalingMode");
    }
};

// One wind zone as the external forces module sees it during one update.
struct CachedWindZone
{
    Vector3f position;
    Vector3f direction;     // the zone's z axis, not normalized
    int32_t mode;           // 0 directional, 1 spherical
    float radius;
    float strength;         // the main wind with its pulse at the frame's time
};

class ParticleSystem;

// One sub-emitter of a parent for one update, taken on the main thread before the parent's job:
// what the job needs of the sub-system, so that the job never reads the sub-system itself.
struct ParticleSystemSubEmitterData
{
    ParticleSystemEmissionData emissionData;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;    // birth sub-emitters only
    float duration = 0.0f;      // birth sub-emitters only; the largest float when it loops
    ParticleSystem* system = nullptr;
    // The parent's own copy of the sub-system's emission generator: several parents may share a
    // sub-system and run at once, so none of them draws from the sub-system's. Copied back in
    // the order of the manager's list after the jobs.
    Rand random;
    bool drawn = false;     // whether this update drew from the copy
};

// A sub-emission recorded in a job, played back on the main thread.
struct SubEmitterEmitCommand
{
    ParticleSystemEmissionState emissionState;
    Vector3f position;      // world space
    Vector3f velocity;      // world space
    int32_t subEmitterType = 0;
    int32_t subEmitterIndex = 0;
    int32_t particleCount = 0;
    int32_t continuousCount = 0;
    float dt = 0.0f;
    float time = 0.0f;      // the sub-system's loop time of the emission
    float age = 0.0f;       // since recording; advanced by Tick
};

// One emitting step of a procedural system: enough to regenerate the step's particles that
// still live.
struct ParticleSystemEmitReplay
{
    float emissionTime = 0.0f;  // loop time of the step's end
    float age = 0.0f;           // since the step
    float emitRemainder = 0.0f; // the carried fraction at that step
    float spacingTime = 0.0f;   // the emission spacing times the step length
    uint32_t particleCount = 0;
    uint32_t continuousCount = 0;
    uint32_t reserved = 0;
    // The initial module's generator as the step found it: every regeneration draws the same
    // start values again, so the particles do not change from one update to the next.
    Rand random;
    // The shape module's likewise.
    Rand shapeRandom;
};

// What changes while a system runs; never stored.
struct ParticleSystemState
{
    float accumulatedDt = 0.0f;
    float delayT = 0.0f;
    bool playing = false;
    bool stopped = true;
    bool stopEmitting = false;
    uint32_t rayBudget = 0;
    // Where the next update's world-collision rays start (the budget rotates through the
    // particles from update to update).
    size_t rayNextStart = 0;
    // The collision module's plane transforms as world-space planes, filled on the main thread
    // before the job (in the system's space after Cache), freed after it.
    dynamic_array<Plane> collisionPlanes;
    bool isSubEmitter = false;
    bool threaded = false;
    bool supportsProcedural = true;
    bool invalidateProcedural = false;
    bool transformChangeRequested = false;
    bool culled = false;
    bool needRestart = true;
    double cullTime = 0.0;
    int32_t numLoops = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f oldPosition = Vector3f::zero;
    Vector3f emitterVelocity = Vector3f::zero;
    Vector3f emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f particleScale = Vector3f(1.0f, 1.0f, 1.0f);
    MinMaxAABB bounds = MinMaxAABB(Vector3f::zero, Vector3f::zero);   // of the particles, simulation space
    float maxSize = 0.0f;
    float t = 0.0f;
    ParticleSystemEmissionState emissionState;
    // The wind zones of this update, filled on the main thread before the job (the external
    // forces module), freed after it.
    dynamic_array<CachedWindZone, 16> windZoneCache;
    // The sub-emitters of this update by type (birth, collision, death), and the recorded
    // sub-emissions with the most this update may hold. Both live from Update0 to Update2 on the
    // main thread (the jobs only read the tables and append into reserved room): temporary memory.
    dynamic_array<ParticleSystemSubEmitterData> subEmitters[3] = {dynamic_array<ParticleSystemSubEmitterData>(kMemTempAlloc),
                                                                  dynamic_array<ParticleSystemSubEmitterData>(kMemTempAlloc),
                                                                  dynamic_array<ParticleSystemSubEmitterData>(kMemTempAlloc)};
    dynamic_array<SubEmitterEmitCommand> subEmitterCommands{kMemTempAlloc};
    size_t subEmitterCommandCapacity = 0;
    // Procedural mode: the emitting steps whose particles may still live.
    dynamic_array<ParticleSystemEmitReplay> emitReplays;

    void ClearSubEmitterCommandBuffer();

    // Advances the loop clock; a looping system wraps once per tick at most.
    void Tick(const ParticleSystemReadOnlyState& readOnly, float dt);
};
