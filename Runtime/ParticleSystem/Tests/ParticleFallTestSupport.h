#pragma once
// Particles for world-collision tests: just under a floor at y = 0, having come down through it
// in their last 0.1 s step.

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

inline void FallenThroughTheFloor(ParticleSystemParticles& p, size_t n, float x0)
{
    p.array_resize(n);
    for (size_t q = 0; q < n; ++q)
    {
        p.position[q] = Vector3f(x0 + (float)q * 0.01f, -0.05f, 0);
        p.velocity[q] = Vector3f(0, -1, 0);
        p.animatedVelocity[q] = Vector3f::zero;
        p.size[q] = 0.1f;
        p.ageInPercent[q] = 10.0f;
        p.invStartLifetime[q] = 1.0f;
        p.randomSeed[q] = (uint32_t)q;
    }
}
