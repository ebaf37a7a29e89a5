#pragma once

#include <cstddef>

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/TransferFlags.h"

struct ParticleSystemParticles;

// Seed offsets of the per-particle random bytes.
const uint32_t kColorModuleSeedOffset = 0x591BC05Cu;
const uint32_t kColorBySpeedModuleSeedOffset = 0x40EB95E4u;

// Bits 15 to 22 of the first value of a generator seeded with seed + offset.
uint32_t ParticleRandomByte(uint32_t seed, uint32_t offset);

// Tints the per-draw colours by a gradient over the particle's normalized age; the particles'
// own colours stay as they are.
class ColorModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ColorModule"; }
    ColorModule() : ParticleSystemModule(false) {}

    // colors[q] for q in [from, to) multiplied by the gradient's colour.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const;

    MinMaxGradient& GetGradient() { return m_Gradient; }
    const MinMaxGradient& GetGradient() const { return m_Gradient; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(m_Gradient, "gradient");
    }

private:
    MinMaxGradient m_Gradient;
};

// The same by speed: "range" maps speeds onto gradient time 0 to 1.
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    ColorBySpeedModule() : ParticleSystemModule(false), m_Range(0.0f, 1.0f) {}

    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const;
    // The range spans at least 0.001.
    void CheckConsistency();

    MinMaxGradient& GetGradient() { return m_Gradient; }
    const Vector2f& GetRange() const { return m_Range; }
    void SetRange(const Vector2f& range) { m_Range = range; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(m_Gradient, "gradient");
        transfer.Transfer(m_Range, "range", kRangeMetaFlag);
    }

private:
    // Recorded on the "range" node of the type tree.
    static constexpr TransferMetaFlags kRangeMetaFlag = (TransferMetaFlags)0x200000u;

    MinMaxGradient m_Gradient;
    Vector2f m_Range;
};
