#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

// One particle as a plain record: the exchange format with script code (GetParticles,
// SetParticles, Emit with a record). Holds no pointers; its layout is the script struct's.
struct ParticleSystemParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f initialVelocity;
    Vector3f axisOfRotation;
    Vector3f rotation;          // x, y, z (z is the only rotation of 2D particles)
    Vector3f angularVelocity;   // x, y, z
    float size;
    ColorRGBA32 color;
    uint32_t randomSeed;
    float lifetime;             // remaining, seconds
    float startLifetime;        // seconds
    float emitAccumulator[2];
};

static_assert(sizeof(ParticleSystemParticle) == 112, "the script record is 112 bytes");
static_assert(offsetof(ParticleSystemParticle, size) == 84, "size follows the seven vectors");
static_assert(offsetof(ParticleSystemParticle, emitAccumulator) == 104, "accumulators end the record");

// Script emission parameters: a record and which of its values the caller gives (the rest the
// initial module fills). Holds no pointers; its layout is the script struct's.
struct ParticleSystemEmitParams
{
    ParticleSystemParticle particle;
    bool positionSet;
    bool velocitySet;
    bool axisOfRotationSet;
    bool rotationSet;
    bool angularVelocitySet;
    bool startSizeSet;
    bool startColorSet;
    bool randomSeedSet;
    bool startLifetimeSet;
};

static_assert(offsetof(ParticleSystemEmitParams, positionSet) == 112, "the flags follow the record");
static_assert(offsetof(ParticleSystemEmitParams, startLifetimeSet) == 120, "nine one-byte flags");
static_assert(sizeof(ParticleSystemEmitParams) == 124, "padded to the record's alignment");
