/*
 * Gives new particles a starting state inside an ellipsoid around the emitter. SetupParticles
 * walks the array from firstIndex on, shapes each entry through SetupParticle and grows the shared
 * bounding box around it. The random numbers come from one file-wide generator that the emitters
 * of this class share, and a scene load reseeds it, so the order and number of draws decide what a
 * scene shows.
 */
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"

#include <cmath>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/ParticlesLegacy/EmitterSetup.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
Rand gEllipsoidEmitterRand(3);

void OnSceneLoaded(int, AwakeFromLoadQueue&, int)
{
    EllipsoidParticleEmitter::ResetRandSeed();
}

// Takes the length from the caller; a vector close to zero yields zero instead of being divided by
// almost nothing.
Vector3f UnitOrZero(const Vector3f& v, float length)
{
    return length > Vector3f::epsilon ? v / length : Vector3f::zero;
}
}

Rand& GetEllipsoidEmitterRand()
{
    return gEllipsoidEmitterRand;
}

void EllipsoidParticleEmitter::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Register(&OnSceneLoaded);
}

void EllipsoidParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Unregister(&OnSceneLoaded);
}

void EllipsoidParticleEmitter::ResetRandSeed()
{
    gEllipsoidEmitterRand.SetSeed(3);
}

void EllipsoidParticleEmitter::CheckConsistency()
{
    Super::CheckConsistency();
}

void EllipsoidParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset,
                                              const Matrix3x3f& rotation, int firstIndex)
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (size_t i = (size_t)firstIndex; i < particles.size(); ++i)
    {
        SetupParticle(particles[i], velocityOffset, rotation, dt);
        GetPrivateInfo().aabb.Encapsulate(particles[i].position);
    }
}

void EllipsoidParticleEmitter::SetupParticle(Particle& p, const Vector3f& velocityOffset, const Matrix3x3f& rotation,
                                             float deltaTime)
{
    Rand& rand = gEllipsoidEmitterRand;
    InitParticleEnergy(rand, p, deltaTime);
    legacyparticles::BeginPosition(rand, p, velocityOffset, m_PreviousEmitterPos, m_EmitterPos, deltaTime);
    float s;
    const Vector3f dir = legacyparticles::UnitSphereDirection(rand, s);
    const float r5 = rand.GetFloat();
    // The cube root spreads points evenly by volume, so the range is a share of volume, not of
    // radius: 0 fills the whole body, while 0.125 gives k from 0.5 (r5 = 1) up to 1 (r5 = 0).
    const float k = powf(m_MinEmitterRange * r5 + (1.0f - r5), 0.33333334f);
    const Vector3f local(dir.x * m_Ellipsoid.x * k, dir.y * m_Ellipsoid.y * k, dir.z * m_Ellipsoid.z * k);
    p.position += rotation.MultiplyVector3(local);
    // Assigned before FinishParticle because that call and the lines after it add to the velocity.
    p.velocity = velocityOffset;
    legacyparticles::FinishParticle(*this, rand, p, rotation);

    // Lies in the local xz plane at right angles to the offset; for a point on the y axis it is
    // zero.
    const Vector3f a = UnitOrZero(Vector3f(local.z, 0.0f, -local.x), std::sqrt(local.x * local.x + local.z * local.z));
    const Vector3f b = UnitOrZero(Vector3f(local.x, 0.0f, -local.y), std::sqrt(local.x * local.x + local.y * local.y));
    const Vector3f c = UnitOrZero(local, Magnitude(local));
    p.velocity += rotation.MultiplyVector3(a * m_TangentVelocity.x);
    p.velocity += rotation.MultiplyVector3(b * m_TangentVelocity.y);
    p.velocity += rotation.MultiplyVector3(c * m_TangentVelocity.z);
    legacyparticles::FinishColorAndSize(*this, rand, p);
}

IMPLEMENT_CLASS_HAS_INIT(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)
