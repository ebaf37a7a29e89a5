#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

// Bounces a legacy emitter's particles off the physics world (class 76): one ray per moving
// particle along its step of the frame. The emitter calls UpdateParticleCollider after the
// animator. The module's class list leaves it out, so the player never makes one; its class
// registration is up to whoever builds it (the tests).
class WorldParticleCollider : public Derud::Component
{
    REGISTER_DERIVED_CLASS(WorldParticleCollider, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    WorldParticleCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    void UpdateParticleCollider(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime);

    float m_MinKillVelocity = 0.0f;
    float m_BounceFactor = 0.5f;
    float m_CollisionEnergyLoss = 0.0f;
    int m_CollidesWith = -1;
    bool m_SendCollisionMessage = false;

protected:
    ~WorldParticleCollider() override = default;
};

template<class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}
