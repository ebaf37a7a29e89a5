/*
 * Adds cutoff and resonance to the filter base, which owns the unit and calls the Update override
 * on load and on add.
 */
#pragma once

#include "Runtime/Audio/AudioFilter.h"

// High-pass (class id 165, engine unit type 5): cutoff in Hz and resonance.
class AudioHighPassFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioHighPassFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override { Super::AddToManager(); }
    void Update() override;

    // Writing either field leaves the unit unchanged until Update runs.
    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;

protected:
    ~AudioHighPassFilter() override;
};

template<class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The strings name the stored values, so they must stay stable for existing data to load.
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}
