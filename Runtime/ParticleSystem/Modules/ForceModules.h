#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

struct ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct CachedWindZone;

const uint32_t kForceSeedOffset = 0x12460F3Bu;

// A force over the particles' lifetime from three curves, in local or world axes.
class ForceModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ForceModule"; }
    ForceModule() : ParticleSystemModule(false) {}

    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to, float dt);
    // Closed form: position and velocity from the twice and once integrated curves over the age.
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    // How far the force can move a particle within maxLifetime.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const;

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        TransferAxisCurves(transfer, x, y, z);
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

private:
    Rand m_Random;  // only with randomizePerFrame; never reseeded
};

// The scene's wind zones acting on the particles.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    ExternalForcesModule() : ParticleSystemModule(false) {}

    // Main thread, before the job: the whole cache is filled here from the zones given (a
    // snapshot, so scripts changing the zone list during the job cannot make it disagree with
    // the cache's size, and the job never reads a transform).
    static void Allocate(ParticleSystemState& state, const CachedWindZone* zones, size_t count);
    // The same from the scene's enabled wind zones, in the wind manager's order, pulsing at the
    // game time `time`.
    static void AllocateFromScene(ParticleSystemState& state, float time);
    static void FreeCache(ParticleSystemState& state);
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to, float dt) const;

    float multiplier = 1.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
};

// strength = main × (1 + pulse magnitude × (cos θ + cos 0.375θ + cos 0.05θ) × 0.333), θ = time × π × frequency.
float WindZoneStrength(float main, float pulseMagnitude, float pulseFrequency, float time);

void ApplyDirectionalForce(ParticleSystemParticles& particles, size_t from, size_t to, const Vector3f& direction,
                           float strength, float dt);
// Pulls towards the centre with (1 - (distance / radius)^2); nothing at and beyond the radius.
void ApplyRadialForce(ParticleSystemParticles& particles, size_t from, size_t to, const Vector3f& centre, float radius,
                      float strength, float dt);
