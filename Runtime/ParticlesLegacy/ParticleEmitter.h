#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticlesLegacy/ParticleStruct.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// 16-byte aligned storage, so per-particle loops may work on whole vectors.
typedef dynamic_array<Particle, 16> ParticleArray;

// The flag the stored form gives most settings (recorded, not acted on).
constexpr TransferMetaFlags kLegacyParticleFieldFlag = (TransferMetaFlags)0x800;

// The owner of a legacy system's particles (class 88, abstract): it spawns them every frame and
// then hands them to the animator, the world collider and the renderer of its game object. The
// two concrete emitters decide where particles start (SetupParticles). Main thread only.
class ParticleEmitter : public Derud::Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(ParticleEmitter, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();
    static void ResetRandSeedForEmitter();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    // Puts the settings back within what the system can use (files, fuzzed data).
    void CheckConsistency() override;

    // The frame driver: every active emitter one step of the frame's delta time.
    static void UpdateAllParticleSystems();
    static int GetActiveEmitterCount();
    void UpdateParticleSystem(float deltaTime);
    void TimedEmit(float deltaTime);
    void Emit(unsigned int count, float invDeltaTime);
    // Script emission: a negative count emits nothing (it would wrap to a huge unsigned count).
    void EmitFromScript(int count);
    void Emit(const Vector3f& position, const Vector3f& velocity, float size, float energy, const ColorRGBA32& color,
              float rotationDegrees, float angularVelocityDegrees);
    void CalcOffsets(Vector3f* velocityOffset, Matrix3x3f* rotation, float invDeltaTime);
    void InitParticleEnergy(Rand& rand, Particle& p, float deltaTime);
    void ReadParticles(SimpleParticle* out, int first, int count) const;
    void WriteParticles(const SimpleParticle* in, int count);
    void ClearParticles();
    void SetEmit(bool emit);
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    void ResetEmitterPos();
    void UpdateManagerState(bool active);

    ParticleArray& GetParticles() { return m_Particles; }
    const ParticleArray& GetParticles() const { return m_Particles; }
    int GetParticleCount() const { return (int)m_Particles.size(); }
    PrivateParticleInfo& GetPrivateInfo() { return m_PrivateInfo; }
    const PrivateParticleInfo& GetPrivateInfo() const { return m_PrivateInfo; }
    bool IsInActiveList() const { return m_EmittersListNode.IsInList(); }
    float GetEmissionRemainder() const { return m_EmittersRemainder; }

    // Settings (stored form order).
    bool m_Enabled = true;
    bool m_Emit = true;
    float m_MinSize = 0.1f;
    float m_MaxSize = 0.1f;
    float m_MinEnergy = 3.0f;
    float m_MaxEnergy = 3.0f;
    float m_MinEmission = 50.0f;
    float m_MaxEmission = 50.0f;
    Vector3f m_WorldVelocity = Vector3f::zero;
    Vector3f m_LocalVelocity = Vector3f::zero;
    Vector3f m_RndVelocity = Vector3f::zero;
    float m_EmitterVelocityScale = 0.05f;
    Vector3f m_TangentVelocity = Vector3f::zero;
    float m_AngularVelocity = 0.0f;
    float m_RndAngularVelocity = 0.0f;
    bool m_RndRotation = false;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

protected:
    ~ParticleEmitter() override = default;
    // Sets up particles [firstIndex, end) and grows the bounds by each.
    virtual void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& rotation,
                                int firstIndex) = 0;

    Vector3f m_EmitterPos = Vector3f::zero;
    Vector3f m_PreviousEmitterPos = Vector3f::zero;

private:
    ParticleArray m_Particles;
    PrivateParticleInfo m_PrivateInfo;
    float m_EmittersRemainder = 0.0f;
    bool m_FirstFrame = true;
    ListNode<ParticleEmitter> m_EmittersListNode;
};

// The random stream of emission rates and energies, seeded 5 after each scene load.
Rand& GetEmitterRand();

// A stored float that a conversion to an unsigned count meets: NaN counts as 0 and the value is
// kept within [0, limit] first.
float ClampLegacyCount(float value, float limit);

template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", (TransferMetaFlags)1);
    transfer.Transfer(m_Emit, "m_Emit", kLegacyParticleFieldFlag);
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize", kLegacyParticleFieldFlag);
    transfer.Transfer(m_MaxSize, "maxSize", kLegacyParticleFieldFlag);
    transfer.Transfer(m_MinEnergy, "minEnergy", kLegacyParticleFieldFlag);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", kLegacyParticleFieldFlag);
    transfer.Transfer(m_MinEmission, "minEmission", kLegacyParticleFieldFlag);
    transfer.Transfer(m_MaxEmission, "maxEmission", kLegacyParticleFieldFlag);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", kLegacyParticleFieldFlag);
    transfer.Transfer(m_LocalVelocity, "localVelocity", kLegacyParticleFieldFlag);
    transfer.Transfer(m_RndVelocity, "rndVelocity", kLegacyParticleFieldFlag);
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsVersionSmallerOrEqual(1))
            m_EmitterVelocityScale /= 40.0f;
    transfer.Transfer(m_TangentVelocity, "tangentVelocity");
    transfer.Transfer(m_AngularVelocity, "angularVelocity", kLegacyParticleFieldFlag);
    transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity", kLegacyParticleFieldFlag);
    transfer.Transfer(m_RndRotation, "rndRotation", kLegacyParticleFieldFlag);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}
