#pragma once

#include <cstdint>

#include "Runtime/Audio/AudioFilter.h"

// Echo (class id 168, engine unit type 6): delay in whole milliseconds, decay, dry and wet mix.
// The stored form keeps the wet mix before the dry mix; the unit's parameter 2 is never set.
class AudioEchoFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioEchoFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override { Super::AddToManager(); }
    void Update() override;

    uint32_t m_Delay = 500;   // ms
    float m_DecayRatio = 0.5f;
    float m_DryMix = 1.0f;
    float m_WetMix = 1.0f;

protected:
    ~AudioEchoFilter() override;
};

template<class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}
