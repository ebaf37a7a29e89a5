#pragma once

#include <cstdint>

#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

// One live legacy particle. The emitter keeps them contiguous; the animator, the world
// collider and the renderer read and change them in place.
struct Particle
{
    Vector3f position;      // world, or the emitter's local frame (PrivateParticleInfo::useWorldSpace)
    Vector3f velocity;      // same space as position, units per second
    float size;
    float rotation;         // radians
    float angularVelocity;  // radians per second
    float energy;           // seconds left; dead once not positive
    float startEnergy;
    ColorRGBA32 color;
};

// The script "Particle": angles in degrees, colour as four floats. Holds no pointers, so
// script arrays of it are copied in place.
struct SimpleParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};
static_assert(sizeof(SimpleParticle) == 60, "SimpleParticle mirrors the script struct");

// What the emitter hands its animator and collider every frame.
struct PrivateParticleInfo
{
    MinMaxAABB aabb;
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hadEverEmitOn = false;
    bool isEmitting = false;
};

// One emitter never holds more particles than this.
constexpr int kMaxLegacyParticles = 16250;
