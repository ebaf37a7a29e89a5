/*
 * Ages and moves the live particles of a system once per update, and removes the object when its
 * particles are gone and its settings ask for that. UpdateAnimator handles the empty and stopped
 * cases, then has UpdateParticles rebuild the bounding box while it drops dead particles and
 * advances the rest. Random forces come from one generator shared by all animators and reseeded on
 * scene load.
 */
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"

#include <cmath>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
Rand gParticleAnimRand(2);

void OnSceneLoaded(int, AwakeFromLoadQueue&, int)
{
    ParticleAnimator::ResetRandSeed();
}

// The inverse of 0x7FFFFF, the mask used on the draws, so a masked draw maps to 0 through 1 with
// both ends included.
constexpr float kInvRandMax = 1.0f / 8388607.0f;
}

Rand& GetParticleAnimRand()
{
    return gParticleAnimRand;
}

ParticleAnimator::ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    const uint8_t alpha[5] = {10, 180, 255, 180, 10};
    for (int i = 0; i < 5; ++i)
        m_ColorAnimation[i] = ColorRGBA32(255, 255, 255, alpha[i]);
}

void ParticleAnimator::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Register(&OnSceneLoaded);
}

void ParticleAnimator::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Unregister(&OnSceneLoaded);
}

void ParticleAnimator::ResetRandSeed()
{
    gParticleAnimRand.SetSeed(2);
}

// A value of 2 means particles have been seen, so an empty system is enough; before that, the
// emitter must have been on and since stopped.
bool ParticleAnimator::WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const
{
    return m_AutoDestruct != 0 && IsWorldPlaying() &&
           (m_AutoDestruct == 2 || (info.hadEverEmitOn && !info.isEmitting));
}

// The output must have room for five colours.
void ParticleAnimator::GetColorAnimation(ColorRGBAf* out) const
{
    for (int i = 0; i < 5; ++i)
    {
        const ColorRGBA32& c = m_ColorAnimation[i];
        out[i] = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf* in)
{
    for (int i = 0; i < 5; ++i)
        m_ColorAnimation[i].Set(in[i]);
}

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime)
{
    if (particles.empty())
    {
        if (WillAutoDestructIfNoParticles(info))
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Arms the destruction: the next update that finds no particles may remove the object.
    if (m_AutoDestruct == 1)
        m_AutoDestruct = 2;
    // A stopped system does not age either, so its particles stay as they are.
    if (m_StopSimulation)
        return;
    info.aabb = MinMaxAABB();
    UpdateParticles(particles, info, deltaTime);
    // An upper bound for size: with growth 0.5 and a maximum energy of 2, the largest start size
    // is multiplied by 2.25. Under negative growth the start size is already the bound.
    info.maxParticleSize = m_SizeGrow >= 0.0f
                               ? info.maxEmitterParticleSize * powf(1.0f + m_SizeGrow, info.maxEnergy)
                               : info.maxEmitterParticleSize;
}

void ParticleAnimator::UpdateParticles(ParticleArray& particles, PrivateParticleInfo& info, float dt)
{
    const Transform& transform = *QueryComponent<Transform>();
    // Both axes are brought into the space the particles are simulated in before they are added.
    const Vector3f axis = info.useWorldSpace ? m_WorldRotationAxis + transform.TransformDirection(m_LocalRotationAxis)
                                             : transform.InverseTransformDirection(m_WorldRotationAxis) + m_LocalRotationAxis;
    // Powers of dt make the result independent of the frame rate: damping 0.5 over two half-second
    // steps still halves the velocity.
    const float grow = powf(1.0f + m_SizeGrow, dt);
    const float damp = powf(m_Damping, dt);
    const Vector3f force = m_Force * dt;
    const Vector3f rndForce = m_RndForce * dt;

    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        p.energy -= dt;
        // Written as a negation so that a NaN energy also counts as dead.
        if (!(p.energy > 0.0f))
        {
            // The last particle fills the gap, so order is not kept, and i stays put because the
            // moved particle has not been updated yet.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        if (m_DoesAnimateColor)
        {
            float u = 4.0f * p.energy / p.startEnergy;
            // Keeps k at 3 or below; at k = 4 the unsigned 3 - k would wrap far outside the array.
            u = std::min(u, 4.0f - Vector3f::epsilon);
            // A NaN or negative life fraction gives key 0's blend (k = 0, w = 0).
            const unsigned int k = u > 0.0f ? (unsigned int)u : 0u;
            const float wf = (u - (float)k) * 255.0f + 0.5f;
            const unsigned int w = wf > 0.0f ? std::min((unsigned int)wf, 255u) : 0u;
            // Keys run from birth (0) to death (4) while energy falls. With energy 3.5 of 4, k is
            // 3 and w is 128, so alphas 180 (key 1) and 10 (key 0) blend to 95.
            const ColorRGBA32& from = m_ColorAnimation[4 - k];
            const ColorRGBA32& to = m_ColorAnimation[3 - k];
            auto blend = [w](int a, int b) { return (uint8_t)(a + (int)std::floor((float)((b - a) * (int)w) / 256.0f)); };
            p.color = ColorRGBA32(blend(from.r, to.r), blend(from.g, to.g), blend(from.b, to.b), blend(from.a, to.a));
        }
        const float r1 = (float)(gParticleAnimRand.Get() & 0x7FFFFF) * kInvRandMax;
        const float r2 = (float)(gParticleAnimRand.Get() & 0x7FFFFF) * kInvRandMax;
        const float r3 = (float)(gParticleAnimRand.Get() & 0x7FFFFF) * kInvRandMax;
        Vector3f v = damp * p.velocity + force +
                     Vector3f(rndForce.x * (1.0f - 2.0f * r1), rndForce.y * (1.0f - 2.0f * r2), rndForce.z * (1.0f - 2.0f * r3));
        // Turns the velocity about the axis after damping and force; the position then moves by
        // this new velocity, not the old one.
        v = v + dt * Cross(axis, v);
        p.velocity = v;
        p.position += v * dt;
        p.size *= grow;
        info.aabb.Encapsulate(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
}

IMPLEMENT_CLASS_HAS_INIT(ParticleAnimator)
IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)
