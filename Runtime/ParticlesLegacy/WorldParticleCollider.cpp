/*
 * Moves particles back to the surface they ran into during the frame and reflects their velocity.
 * The emitter's particles may be simulated in world or local space, so the ray and the bounce are
 * worked out in world space and the results converted back. UpdateParticleCollider expects
 * positions already advanced by this frame's step. It shrinks the array when a hit kills a
 * particle and widens the bounds in info for those that bounce and live.
 */
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Serialize/TransferFunctions.h"

void WorldParticleCollider::UpdateParticleCollider(ParticleArray& particles, PrivateParticleInfo& info, float dt)
{
    const float kill2 = m_MinKillVelocity * m_MinKillVelocity;
    const bool world = info.useWorldSpace;
    Matrix4x4f m = Matrix4x4f::identity;
    if (!world)
        m = QueryComponent<Transform>()->GetLocalToWorldMatrixNoScale();
    const Vector3f t = m.GetPosition();

    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        const Vector3f step = p.velocity * dt;
        const Vector3f d = world ? step : m.MultiplyVector3(step);
        // The position is already advanced, so stepping back by d gives the place where the frame
        // began.
        const Vector3f origin = world ? p.position - step : m.MultiplyPoint3(p.position) - d;
        const float length = Magnitude(d);
        // A near-zero step skips the cast, which also keeps d / length below from dividing by
        // zero.
        IRaycast* raycast = length < Vector3f::epsilon ? nullptr : GetRaycastInterface();
        RaycastHit hit;
        if (raycast == nullptr || !raycast->Raycast(Ray(origin, d / length), p.size * 0.5f + length, m_CollidesWith, 0, hit))
        {
            ++i;
            continue;
        }
        const Vector3f u = world ? p.velocity : m.MultiplyVector3(p.velocity);
        // The factor scales the whole velocity, not just its normal part: at 0.5, (4, -2, 0) on a
        // floor becomes (2, 1, 0).
        const Vector3f scaled = m_BounceFactor * u;
        const Vector3f reflected = scaled - 2.0f * Dot(scaled, hit.normal) * hit.normal;
        // Slightly more than half the size off the surface, so the next ray starts outside it.
        const Vector3f position = hit.point + hit.normal * (0.51f * p.size);
        if (world)
        {
            p.velocity = reflected;
            p.position = position;
        }
        else
        {
            p.velocity = m.InverseMultiplyVector3Affine(reflected);
            // The inverse handles directions alone, so the translation is taken off first.
            p.position = m.InverseMultiplyVector3Affine(position - t);
        }
        if (m_SendCollisionMessage && GetGameObjectPtr() != nullptr)
        {
            // Sent before the particle's fate is decided: a particle this hit kills is still reported.
            if (Derud::GameObject* other = raycast->GetGameObjectForRaycastHit(hit))
            {
                MessageData toSelf;
                toSelf.SetPointer(other, CLASS_GameObject);
                GetGameObject().SendMessageAny(kParticleCollisionEvent, toSelf);
                MessageData toOther;
                toOther.SetPointer(&GetGameObject(), CLASS_GameObject);
                other->SendMessageAny(kParticleCollisionEvent, toOther);
            }
        }
        p.energy -= m_CollisionEnergyLoss;
        // Written as a negation so that a NaN energy also kills.
        if (!(p.energy > 0.0f) || SqrMagnitude(p.velocity) < kill2)
        {
            // The last particle fills the gap and i stays put, so that one is tested next.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        info.aabb.Encapsulate(p.position);
        ++i;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)
