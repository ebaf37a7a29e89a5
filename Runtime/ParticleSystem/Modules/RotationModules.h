#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/TransferFlags.h"

struct ParticleSystemParticles;

const uint32_t kRotationDirectionSeedOffset = 0xFF2BB1A4u;
const uint32_t kRotationSeedOffset = 0x6AED452Eu;
const uint32_t kRotationBySpeedSeedOffset = 0xDEC4AEA1u;

// +1, or -1 when the particle's start rotation was mirrored (the initial module's
// "randomizeRotationDirection" against the particle's own draw).
float RotationDirectionSign(uint32_t seed, float randomizeRotationDirection);

// The rotational speed curves of both rotation modules (z in "curve", and x and y with separate
// axes), stored alike at the head of each.
class RotationCurvesModule : public ParticleSystemModule
{
public:
    RotationCurvesModule() : ParticleSystemModule(false) {}

    MinMaxCurve x, y, curve;
    bool separateAxes = false;

protected:
    template<class TransferFunction>
    void TransferCurves(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
};

// Rotational speed over the particles' lifetime, added to the speed channels (z, and x and y
// with separate axes).
class RotationModule : public RotationCurvesModule
{
public:
    static const char* GetTypeString() { return "RotationModule"; }
    void Update(ParticleSystemParticles& particles, float randomizeRotationDirection, size_t from, size_t to) const;
    // The closed form: the integrated speed over the particle's age added to its rotation.
    void UpdateProcedural(ParticleSystemParticles& particles, float randomizeRotationDirection) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCurves(transfer);
    }
};

// The same over the particles' speed, "range" mapped onto 0 to 1.
class RotationBySpeedModule : public RotationCurvesModule
{
public:
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    RotationBySpeedModule() : range(0.0f, 1.0f) {}

    void Update(ParticleSystemParticles& particles, float randomizeRotationDirection, size_t from, size_t to) const;
    // The range spans at least 0.001.
    void CheckConsistency();

    Vector2f range;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferCurves(transfer);
        transfer.Transfer(range, "range", (TransferMetaFlags)0x200000u);
    }
};
