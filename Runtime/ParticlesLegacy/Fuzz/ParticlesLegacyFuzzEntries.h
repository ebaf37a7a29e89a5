#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/Serialize/TransferFunctions.h"

// The legacy components' stored forms through both readers, with bytes from outside. The first
// byte picks the component (its two low bits modulo 3: emitter, animator, renderer) and the reader
// (bit 2 clear: the streamed reader, set: the tolerant reader over the current type tree); the
// rest is the record. Whatever the bytes, the read and one frame of the system after it end
// without a crash, with the settings within what the consistency checks allow and the particle
// count within the cap. Shared by the harness and the corpus replay test.
namespace legacyfuzz
{
// Read as an in-memory copy: the component's game object reference is not part of it.
constexpr TransferInstructionFlags kFlags = (TransferInstructionFlags)0x4000;

struct Objects
{
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleAnimator* animator = nullptr;
    ParticleRenderer* renderer = nullptr;
};

template<class T>
void Read(T& object, const char* typeName, bool tolerant, const uint8_t* data, size_t size)
{
    if (!tolerant)
    {
        transferfuzz::ReadStreamed<false>(data, size, object, kFlags);
        return;
    }
    TypeTree tree(kMemTempAlloc);
    transferfuzz::BuildTypeTree(object, typeName, tree, kFlags);
    transferfuzz::ReadTolerant(tree, data, size, object, typeName, kFlags);
}

inline const char* CheckSettings(const Objects& o)
{
    const ParticleAnimator& animator = *o.animator;
    if (!(animator.m_Damping >= 0.0f && animator.m_Damping <= 1.0f))
        return "the damping is outside [0, 1]";
    const ParticleRendererSettings& settings = o.renderer->GetSettings();
    if (settings.uv.xTile < 1 || settings.uv.yTile < 1 || !(settings.uv.cycles >= 0.0f) || !(settings.maxParticleSize >= 0.0f))
        return "a sheet without tiles, negative cycles or a negative size limit";
    const ParticleEmitter& emitter = *o.emitter;
    for (float v : {emitter.m_MinEmission, emitter.m_MaxEmission, emitter.m_MinEnergy, emitter.m_MaxEnergy})
        if (!std::isfinite(v))
            return "a non-finite emission or energy";
    if (emitter.GetParticleCount() > kMaxLegacyParticles || emitter.GetParticles().capacity() > (size_t)kMaxLegacyParticles + 1)
        return "more particles than the cap";
    return nullptr;
}

inline const char* FuzzLegacyRead(const Objects& o, const uint8_t* data, size_t size)
{
    if (size == 0)
        return nullptr;
    const uint8_t* record = data + 1;
    const size_t length = size - 1;
    const bool tolerant = (data[0] & 4) != 0;
    switch ((data[0] & 3) % 3)
    {
        case 0: Read(*o.emitter, "EllipsoidParticleEmitter", tolerant, record, length); o.emitter->CheckConsistency(); break;
        case 1: Read(*o.animator, "ParticleAnimator", tolerant, record, length); o.animator->CheckConsistency(); break;
        default: Read(*o.renderer, "ParticleRenderer", tolerant, record, length); o.renderer->CheckConsistency(); break;
    }
    o.renderer->GenerateUVFrames();
    // One frame and one draw's geometry with whatever was read.
    o.emitter->m_Enabled = true;
    o.emitter->UpdateParticleSystem(0.05f);
    if (const char* failure = CheckSettings(o))
        return failure;
    LegacyQuadView view;
    view.frames = o.renderer->GetUVFrames().data();
    view.frameCount = (int)o.renderer->GetUVFrames().size();
    std::vector<LegacyParticleVertex> out(4 * (size_t)o.emitter->GetParticleCount());
    const uint32_t written = BuildLegacyParticleQuads(o.renderer->GetSettings(), o.emitter->GetParticles(), view, out.data());
    if (written > out.size())
        return "more corners than the particles own";
    // The next input starts from the same population size.
    o.emitter->ClearParticles();
    return nullptr;
}
}
