/*
 * Declares the component that animates the particles of a legacy emitter and defines how its
 * settings are read and written. UpdateAnimator works in place on the array and the info the
 * emitter hands in, so the animator holds settings and the auto-destruct state but no particles of
 * its own. The emitter calls it after emission and before the collider and the renderer, which
 * therefore see the particles as the animator leaves them.
 */
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// Ages, colours, pushes, turns, grows and moves a legacy emitter's particles (class 12). It has
// no frame hook: the emitter on its game object calls UpdateAnimator once per frame.
class ParticleAnimator : public Derud::Component
{
    REGISTER_DERIVED_CLASS(ParticleAnimator, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    ParticleAnimator(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();
    static void ResetRandSeed();

    void UpdateAnimator(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime);
    // The emitter asks this before a one-shot emission into an empty array and emits nothing on
    // true, so a finished burst does not start again.
    bool WillAutoDestructIfNoParticles(const PrivateParticleInfo& info) const;
    void GetColorAnimation(ColorRGBAf* out) const;
    void SetColorAnimation(const ColorRGBAf* in);

    bool GetAutodestruct() const { return m_AutoDestruct != 0; }
    // Setting true while the state is 2 puts it back to 1, so the record that particles were seen
    // is lost.
    void SetAutodestruct(bool v) { m_AutoDestruct = v ? 1 : 0; }
    int GetAutodestructState() const { return m_AutoDestruct; }

    Vector3f m_WorldRotationAxis = Vector3f::zero;
    Vector3f m_LocalRotationAxis = Vector3f::zero;
    Vector3f m_RndForce = Vector3f::zero;
    Vector3f m_Force = Vector3f::zero;
    float m_Damping = 1.0f;
    float m_SizeGrow = 0.0f;
    ColorRGBA32 m_ColorAnimation[5];
    int m_AutoDestruct = 0;  // 0 off, 1 armed, 2 armed and particles seen
    bool m_DoesAnimateColor = true;
    bool m_StopSimulation = false;

protected:
    ~ParticleAnimator() override = default;

private:
    void UpdateParticles(ParticleArray& particles, PrivateParticleInfo& info, float deltaTime);
};

Rand& GetParticleAnimRand();

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    // The colours are stored as five separately named fields, not as an array. The names belong to
    // the stored form, so changing one breaks the match with existing data.
    static const char* const kColorNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                               "colorAnimation[3]", "colorAnimation[4]"};
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(m_ColorAnimation[i], kColorNames[i], kLegacyParticleFieldFlag);
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis");
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis");
    transfer.Transfer(m_SizeGrow, "sizeGrow", kLegacyParticleFieldFlag);
    transfer.Transfer(m_RndForce, "rndForce", kLegacyParticleFieldFlag);
    transfer.Transfer(m_Force, "force", kLegacyParticleFieldFlag);
    transfer.Transfer(m_Damping, "damping", kLegacyParticleFieldFlag);
    // In every direction: NaN and negatives give 0, above 1 gives 1.
    m_Damping = m_Damping > 0.0f ? (m_Damping < 1.0f ? m_Damping : 1.0f) : 0.0f;
    transfer.Transfer(m_StopSimulation, "stopSimulation", (TransferMetaFlags)1);
    bool autodestruct = m_AutoDestruct != 0;
    transfer.Transfer(autodestruct, "autodestruct");
    if constexpr (TransferFunction::IsReading())
    {
        // A stored true raises only state 0 to 1 and leaves 2 alone, so reading settings into a
        // live animator keeps the record that particles were seen.
        if (!autodestruct)
            m_AutoDestruct = 0;
        else if (m_AutoDestruct == 0)
            m_AutoDestruct = 1;
    }
}
