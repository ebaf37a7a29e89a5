#pragma once

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"

// Low-pass (class id 169, engine unit type 3). Its cutoff is not a field: an AudioSource on the
// same game object sets it each update from the level curve over distance / MaxDistance
// (0 = 22000 Hz, no filtering; 1 = 10 Hz). Update pushes the resonance only.
class AudioLowPassFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioLowPassFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override { Super::AddToManager(); }
    void Update() override;

    void SetCutoffFrequencyInternal(float hz);
    // The script's cutoff, kept as the level curve's first key: the setter stores
    // clamp((22000 - hz) / 21990, 0, 1), the getter reads 22000 - key x 21990 (10 to 22000 Hz).
    float GetCutoffFrequency() const;
    void SetCutoffFrequency(float hz);
    const AnimationCurve& GetCustomLowpassLevelCurve() const { return m_LowpassLevelCustomCurve; }
    // A new curve owned by the caller: the keys without invalid ones.
    AnimationCurve* GetCustomLowpassLevelCurveCopy() const;
    // Nothing when equal; otherwise copied with the key times rescaled so the last is at 1.
    void SetCustomLowpassLevelCurve(const AnimationCurve& curve);

    // Data of version 2 or older kept key times in distance units: the awake divides them by
    // the source's MaxDistance once, then clear the flag. The flag is not stored.
    bool IsFromOlderVersion() const { return m_OlderVersion; }
    void SetFromOlderVersion(bool older) { m_OlderVersion = older; }

    float m_LowpassResonanceQ = 1.0f;

protected:
    ~AudioLowPassFilter() override;

private:
    AnimationCurve m_LowpassLevelCustomCurve;
    bool m_OlderVersion = false;
};

// Version 3. Data of version 2 or older kept the level curve's key times in distance units;
// the awake divides them by the source's MaxDistance.
template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    if constexpr (TransferFunction::IsReading())
        m_OlderVersion = transfer.IsVersionSmallerOrEqual(2);
}
