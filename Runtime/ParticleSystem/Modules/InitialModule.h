#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

struct ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct ParticleSystemEmitReplay;
struct ParticleSystemEmitParams;
struct ParticleSystemParticle;

// Start values of new particles, gravity every step, and the cap on live particles. Used by
// every system whatever its enabled flag. Its own generator makes the start values one
// reproducible stream per seed: every started particle takes exactly five draws.
class InitialModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "InitialModule"; }
    InitialModule();

    // Start values of the particles from `from` to the store's end, emitted at loop time t with
    // the emission matrix.
    void Start(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t from, float t);
    // Appends the particles of one procedural step that still live, with the start values
    // Start would have given them (the same draws) and their ages; with `indices`, the place of
    // each within its step.
    void GenerateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, const ParticleSystemEmitReplay& replay,
                            dynamic_array<uint32_t>* indices = nullptr);
    // Start values for script-made records: each group of values the parameters do not give,
    // over all records in turn, at normalized time 0 with the emission matrix.
    void StartExternal(const ParticleSystemParticles& particles, const ParticleSystemEmitParams& params,
                       const Matrix4x4f& matrix, ParticleSystemParticle* records, size_t count);
    // Advances the generator past the draws Start takes for that many particles (a procedural
    // step records the particles instead of starting them).
    void SkipStartDraws(uint32_t particles);
    // Gravity into velocity, animated velocity cleared, rotational speed cleared when the
    // rotation modules rebuild it.
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to, float dt, bool clearRotationalSpeed) const;
    // In simulation space. Without a physics module, (0, -9.81, 0) and a warning once per process.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state) const;

    void CheckConsistency();
    // The system's stored seed, or the process counter's next one when that is 0.
    void ResetSeed(const ParticleSystemReadOnlyState& readOnly);
    Rand& GetRandom() { return m_Random; }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection = 0.0f;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;   // read from old data only; the system moves it to its module
    int32_t maxNumParticles = 1000;
    bool rotation3D = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotationX, "startRotationX");
        transfer.Transfer(startRotationY, "startRotationY");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
        transfer.Transfer(gravityModifier, "gravityModifier");
        if (transfer.IsVersionSmallerOrEqual(1))
            transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
        transfer.Transfer(rotation3D, "rotation3D");
        transfer.Align();
    }

private:
    // The values every started particle gets alike: speeds cleared, initial velocity, colour,
    // axis, accumulators.
    void FinishStartValues(const ParticleSystemState& state, ParticleSystemParticles& particles, size_t q,
                           ColorRGBA32 color) const;

    Rand m_Random;
};

// The exact warning text, for callers and tests that look for it.
extern const char* const kParticleGravityWarning;
// The warning is given once per process; a test that counts it starts from before the first.
void ResetParticleGravityWarningForTests();
