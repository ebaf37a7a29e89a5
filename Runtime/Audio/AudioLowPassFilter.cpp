/*
 * Keeps the resonance and the level curve that stand behind a low-pass unit, and passes values to
 * the unit with SetParameter. The script's cutoff lives in the curve's first key, so
 * SetCutoffFrequency changes stored data only; the unit gets a cutoff when
 * SetCutoffFrequencyInternal is called. Reset and CheckConsistency see to it that the curve has at
 * least one key, and AwakeFromLoad converts key times that came from older data.
 */
#include "Runtime/Audio/AudioLowPassFilter.h"

#include "Runtime/Audio/AudioParameters.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace SoundSystem;

namespace
{
// The level the curve holds when it has no key: about 1700 Hz of cutoff at every distance.
constexpr float kDefaultLowpassLevel = 0.77272725f;
}

AudioLowPassFilter::AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Type = DSP_TYPE_LOWPASS;
}

AudioLowPassFilter::~AudioLowPassFilter() = default;

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_LowpassResonanceQ = 1.0f;
    m_OlderVersion = false;
    // The curve is left empty for a moment: CheckConsistency, called next, puts the default key
    // back.
    m_LowpassLevelCustomCurve.RemoveKeys(m_LowpassLevelCustomCurve.GetKeys().begin(), m_LowpassLevelCustomCurve.GetKeys().end());
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowpassResonanceQ = AudioFilterClamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, kDefaultLowpassLevel));
}

void AudioLowPassFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!m_OlderVersion)
        return;
    // Older data kept key times in distance units: make them fractions of the source's range.
    Derud::GameObject* go = GetGameObjectPtr();
    AudioSource* source = go != nullptr ? go->QueryComponent<AudioSource>() : nullptr;
    // Without a source, or with a range of 0, the flag stays set and a later awake tries again. A
    // key at 50 with a MaxDistance of 200 moves to 0.25.
    if (source != nullptr && source->GetMaxDistance() > 0.0f)
    {
        ScaleCurveTime(m_LowpassLevelCustomCurve, 1.0f / source->GetMaxDistance());
        // The keys are fractions now: a later awake must not divide them again.
        m_OlderVersion = false;
    }
}

void AudioLowPassFilter::Update()
{
    SetParameter(LOWPASS_RESONANCE, m_LowpassResonanceQ);
}

void AudioLowPassFilter::SetCutoffFrequencyInternal(float hz)
{
    SetParameter(LOWPASS_CUTOFF, hz);
}

float AudioLowPassFilter::GetCutoffFrequency() const
{
    float level = m_LowpassLevelCustomCurve.GetKeyCount() > 0 ? m_LowpassLevelCustomCurve.GetKey(0).value : 0.0f;
    // A key of 0.5 reads as 22000 - 10995 = 11005 Hz; the default key reads as about 5008 Hz.
    return 22000.0f - AudioFilterClamp(level, 0.0f, 1.0f) * 21990.0f;
}

void AudioLowPassFilter::SetCutoffFrequency(float hz)
{
    // 11005 Hz gives 0.5. Requests above 22000 Hz are held at level 0, those below 10 Hz at level
    // 1.
    float level = AudioFilterClamp((22000.0f - hz) / 21990.0f, 0.0f, 1.0f);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, level));
    else
        m_LowpassLevelCustomCurve.GetKey(0).value = level;
    // The key was changed in place, so what the curve has cached from the old value must go.
    m_LowpassLevelCustomCurve.InvalidateCache();
}

AnimationCurve* AudioLowPassFilter::GetCustomLowpassLevelCurveCopy() const
{
    AnimationCurve* copy = new AnimationCurve(m_LowpassLevelCustomCurve);
    // Stripping works on the copy; the filter's own curve keeps its keys.
    copy->StripInvalidKeys();
    copy->InvalidateCache();
    return copy;
}

void AudioLowPassFilter::SetCustomLowpassLevelCurve(const AnimationCurve& curve)
{
    m_LowpassLevelCustomCurve = AudioCurveScaledToUnitTime(m_LowpassLevelCustomCurve, curve);
}

IMPLEMENT_CLASS(AudioLowPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
