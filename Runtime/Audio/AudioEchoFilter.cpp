/*
 * Holds the settings of an echo effect and hands them to the engine's unit. Reset restores the
 * defaults, CheckConsistency clamps the ranges, and Update writes four unit parameters from the
 * fields without clamping them again.
 */
#include "Runtime/Audio/AudioEchoFilter.h"

#include "Runtime/Audio/AudioParameters.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace SoundSystem;

AudioEchoFilter::AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = DSP_TYPE_ECHO;
}

AudioEchoFilter::~AudioEchoFilter() = default;

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Limits the delay to 10 to 5000 ms: 3 becomes 10 and 9000 becomes 5000.
    m_Delay = m_Delay < 10u ? 10u : (m_Delay > 5000u ? 5000u : m_Delay);
    m_DecayRatio = AudioFilterClamp(m_DecayRatio, 0.0f, 1.0f);
    m_WetMix = AudioFilterClamp(m_WetMix, 0.0f, 1.0f);
    m_DryMix = AudioFilterClamp(m_DryMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Update()
{
    SetParameter(ECHO_DELAY, float(m_Delay));
    SetParameter(ECHO_DECAYRATIO, m_DecayRatio);
    SetParameter(ECHO_DRYMIX, m_DryMix);
    SetParameter(ECHO_WETMIX, m_WetMix);
}

IMPLEMENT_CLASS(AudioEchoFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
