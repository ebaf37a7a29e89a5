/*
 * Declares a thin layer over AudioFilter that adds one serialized float.
 */
#pragma once

#include "Runtime/Audio/AudioFilter.h"

// Distortion (class id 170, engine unit type 8): one level from 0 to 1.
class AudioDistortionFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioDistortionFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override { Super::AddToManager(); }
    void Update() override;

    float m_DistortionLevel = 0.5f;

protected:
    ~AudioDistortionFilter() override;
};

template<class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The level comes after the base class's data, and the string is the name it is stored under,
    // so changing it would cut the link to saved values.
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}
