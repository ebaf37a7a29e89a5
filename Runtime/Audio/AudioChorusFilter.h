/*
 * Declares a chorus filter whose settings are public floats, so whoever writes them directly
 * relies on CheckConsistency for the ranges and on Update to pass them on.
 */
#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Chorus (class id 166, engine unit type 12): a dry mix, three wet taps, delay, rate and depth.
class AudioChorusFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioChorusFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override { Super::AddToManager(); }
    void Update() override;

    // These initial values match what Reset assigns.
    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f;   // ms
    float m_Rate = 0.8f;     // Hz
    float m_Depth = 0.03f;

protected:
    ~AudioChorusFilter() override;
};

template<class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    // The base's fields come first. Order and name strings form the serialized layout, so existing
    // data depends on both.
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}
