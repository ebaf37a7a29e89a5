#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

struct ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

const uint32_t kClampVelocitySeedOffset = 0x13371337u;
const uint32_t kInheritVelocitySeedOffset = 0x33E627u;

// Limits the speed, or each axis, over the particles' lifetime; the excess is removed by
// "dampen" per 1/30 s whatever the step length.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    ClampVelocityModule() : ParticleSystemModule(false) {}

    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to, float dt) const;
    // "dampen" in [0, 1]; no negative limit.
    void CheckConsistency();

    MinMaxCurve x, y, z, magnitude;
    bool inWorldSpace = false;
    bool separateAxis = false;
    float dampen = 1.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        TransferAxisCurves(transfer, x, y, z);
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
};

const uint32_t kVelocitySeedOffset = 0xE0FBD834u;

// Velocity over lifetime: an extra velocity per axis over the particles' normalized age, in the
// system's space or in world space. It adds to the animated velocity, never to the particle's
// own, so it stops acting the moment the module is switched off.
class VelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "VelocityModule"; }
    VelocityModule() : ParticleSystemModule(false) {}

    // The curve velocity of particles [from, to) into their animated velocity.
    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to) const;
    // Procedural mode: every live particle moved by the integral of the curves over its age so
    // far, and the current curve velocity into its animated velocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    // The box the displacement of any particle stays in over maxLifetime; world-space curves
    // are turned (never moved) by the matrix.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const;

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        TransferAxisCurves(transfer, x, y, z);
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
};

enum InheritVelocityMode
{
    kInheritVelocityInitial = 0,    // each particle's emitter velocity at birth
    kInheritVelocityCurrent = 1     // the emitter's velocity this step
};

// Adds a share of the emitter's motion to world-space particles as animated velocity.
class InheritVelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "InheritVelocityModule"; }
    InheritVelocityModule() : ParticleSystemModule(false) {}

    void Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t from, size_t to) const;

    int32_t mode = kInheritVelocityInitial;
    MinMaxCurve curve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(curve, "m_Curve");
    }
};
