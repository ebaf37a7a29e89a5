/*
 * Holds a chorus effect's settings and passes them to its engine unit. Reset restores defaults,
 * CheckConsistency limits each setting to its range, and Update sends all seven; changing a field
 * sends nothing until Update runs.
 */
#include "Runtime/Audio/AudioChorusFilter.h"

#include "Runtime/Audio/AudioParameters.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace SoundSystem;

AudioChorusFilter::AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = DSP_TYPE_CHORUS;
}

AudioChorusFilter::~AudioChorusFilter() = default;

void AudioChorusFilter::Reset()
{
    Super::Reset();
    // These defaults repeat the header's member initializers, so change both together.
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    for (float* mix : {&m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3})
        *mix = AudioFilterClamp(*mix, 0.0f, 1.0f);
    // The delay's lower bound is 0.1, unlike the zero used for the other settings.
    m_Delay = AudioFilterClamp(m_Delay, 0.1f, 100.0f);
    m_Rate = AudioFilterClamp(m_Rate, 0.0f, 20.0f);
    m_Depth = AudioFilterClamp(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::Update()
{
    SetParameter(CHORUS_DRYMIX, m_DryMix);
    SetParameter(CHORUS_WETMIX1, m_WetMix1);
    SetParameter(CHORUS_WETMIX2, m_WetMix2);
    SetParameter(CHORUS_WETMIX3, m_WetMix3);
    SetParameter(CHORUS_DELAY, m_Delay);
    SetParameter(CHORUS_RATE, m_Rate);
    SetParameter(CHORUS_DEPTH, m_Depth);
}

IMPLEMENT_CLASS(AudioChorusFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
