/*
 * Declares an emitter whose particles start inside an ellipsoid, with the two settings that shape
 * it and their stored form.
 */
#pragma once

#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

// Spawns inside an ellipsoid, or a shell of it, around the emitter (class 15).
class EllipsoidParticleEmitter : public ParticleEmitter
{
    REGISTER_DERIVED_CLASS(EllipsoidParticleEmitter, ParticleEmitter)
    DECLARE_OBJECT_SERIALIZE()

public:
    EllipsoidParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    static void InitializeClass();
    static void CleanupClass();
    static void ResetRandSeed();

    void CheckConsistency() override;

    // Half-lengths of the axes in the emitter's local frame, applied before the rotation.
    Vector3f m_Ellipsoid = Vector3f(1.0f, 1.0f, 1.0f);
    // Share of the volume left empty in the middle: 0 spawns throughout the ellipsoid, 1 on its
    // surface alone.
    float m_MinEmitterRange = 0.0f;

protected:
    ~EllipsoidParticleEmitter() override = default;
    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& rotation,
                        int firstIndex) override;

private:
    void SetupParticle(Particle& p, const Vector3f& velocityOffset, const Matrix3x3f& rotation, float deltaTime);
};

Rand& GetEllipsoidEmitterRand();

template<class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    // The base fields come first; the order of these calls is the order of the stored record.
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", kLegacyParticleFieldFlag);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}
