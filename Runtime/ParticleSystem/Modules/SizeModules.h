#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// Size over the particles' lifetime: a multiplier of the drawn size.
struct ParticleSystemParticles;

const uint32_t kSizeModuleSeedOffset = 0x8D2C8431u;
const uint32_t kSizeBySpeedModuleSeedOffset = 0xF3857F6Fu;

class SizeModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "SizeModule"; }
    SizeModule() : ParticleSystemModule(false) {}

    // Multiplies the drawn sizes of particles [from, to); a multiplier not above 0 gives 0.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const;

    MinMaxCurve curve;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
    }
};

// Size by speed: the curve over the speed mapped from "range" onto 0 to 1.
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    SizeBySpeedModule() : ParticleSystemModule(false) {}

    // As the size module's, over the speed mapped into "range" and clamped to [0, 1].
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const;

    // The range keeps a width of at least 0.001.
    void CheckConsistency();

    MinMaxCurve curve;
    Vector2f range = Vector2f(0.0f, 1.0f);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range");
    }
};
