/*
 * Keeps a distortion level between 0 and 1 and passes it to the engine's unit. Update sends the
 * field as it stands, so the clamping rests on CheckConsistency.
 */
#include "Runtime/Audio/AudioDistortionFilter.h"

#include "Runtime/Audio/AudioParameters.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace SoundSystem;

AudioDistortionFilter::AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = DSP_TYPE_DISTORTION;
}

AudioDistortionFilter::~AudioDistortionFilter() = default;

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A level of 1.4 becomes 1.0, and -0.2 becomes 0.0.
    m_DistortionLevel = AudioFilterClamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Update()
{
    SetParameter(DISTORTION_LEVEL, m_DistortionLevel);
}

IMPLEMENT_CLASS(AudioDistortionFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
