/*
 * Runs an engine high-pass unit from two serialized values, which CheckConsistency bounds and
 * Update hands to the unit.
 */
#include "Runtime/Audio/AudioHighPassFilter.h"

#include "Runtime/Audio/AudioParameters.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace SoundSystem;

AudioHighPassFilter::AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // Has to be set before Init runs, which creates no unit while the type is still kNoUnitType.
    m_Type = DSP_TYPE_HIGHPASS;
}

AudioHighPassFilter::~AudioHighPassFilter() = default;

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = AudioFilterClamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = AudioFilterClamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Update()
{
    // Without a unit both calls do nothing; AddToManager repeats Update once Init has made one.
    SetParameter(HIGHPASS_CUTOFF, m_CutoffFrequency);
    SetParameter(HIGHPASS_RESONANCE, m_HighpassResonanceQ);
}

IMPLEMENT_CLASS(AudioHighPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
