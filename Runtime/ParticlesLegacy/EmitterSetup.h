#pragma once

#include <cmath>

#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

// The draws both concrete emitters share, in their fixed order on the emitter's own generator.
namespace legacyparticles
{
constexpr float kTwoPi = 6.28318530718f;

// The birth point (after the energy): one random part of the frame along the velocity and a
// random share of the emitter's own path.
inline void BeginPosition(Rand& rand, Particle& p, const Vector3f& velocityOffset, const Vector3f& previousPos,
                          const Vector3f& currentPos, float deltaTime)
{
    p.position = previousPos;
    const float t = (1.0f - rand.GetFloat()) * deltaTime;
    p.position += velocityOffset * t;
    p.position += (currentPos - previousPos) * rand.GetFloat();
}

// A random point of the unit ball with radius factor k (rand draws z, angle).
inline Vector3f UnitSphereDirection(Rand& rand, float& sinOut)
{
    const float z = 1.0f - 2.0f * rand.GetFloat();
    const float a = (1.0f - rand.GetFloat()) * kTwoPi;
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    sinOut = s;
    return Vector3f(s * std::cos(a), s * std::sin(a), z);
}

// Random velocity, rotation, angular velocity, white colour and size.
inline void FinishParticle(const ParticleEmitter& emitter, Rand& rand, Particle& p, const Matrix3x3f& rotation)
{
    float s;
    const Vector3f dir = UnitSphereDirection(rand, s);
    const float k = powf(rand.GetFloat(), 0.33333334f);
    const Vector3f rnd = emitter.m_RndVelocity * k;
    p.velocity += rotation.MultiplyVector3(Vector3f(dir.x * rnd.x, dir.y * rnd.y, dir.z * rnd.z));
    p.rotation = emitter.m_RndRotation ? (1.0f - rand.GetFloat()) * kTwoPi : 0.0f;
    p.angularVelocity = (emitter.m_AngularVelocity + emitter.m_RndAngularVelocity * (1.0f - 2.0f * rand.GetFloat())) / 360.0f * kTwoPi;
}

inline void FinishColorAndSize(const ParticleEmitter& emitter, Rand& rand, Particle& p)
{
    p.color = ColorRGBA32(255, 255, 255, 255);
    const float r = rand.GetFloat();
    p.size = emitter.m_MinSize * r + emitter.m_MaxSize * (1.0f - r);
}
}
