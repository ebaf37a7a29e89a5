#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

// The script InternalEmitParticleArguments as it lies in memory (56 bytes): the one particle an
// explicit ParticleEmitter.Emit makes, read in place.
struct MonoInternalEmitParticleArguments
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBAf color;
    float rotation;         // degrees
    float angularVelocity;  // degrees per second
};
static_assert(sizeof(MonoInternalEmitParticleArguments) == 56, "mirrors the script struct");
