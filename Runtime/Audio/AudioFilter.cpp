#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace SoundSystem;

AudioFilter::AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// The unit goes in MainThreadCleanup (destruction) or Cleanup (engine close), both before this.
AudioFilter::~AudioFilter() = default;

void AudioFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || m_DSP != nullptr || m_Type == kNoUnitType)
        return;
    System* system = manager->GetFMODSystem();
    if (system == nullptr)
        return;
    // A failed creation leaves the unit null: every later operation then does nothing.
    system->createDSPByType(DSPType(m_Type), &m_DSP);
    if (m_DSP != nullptr)
        m_DSP->setBypass(!GetEnabled());
}

DSP* AudioFilter::GetDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP != nullptr)
    {
        // Releasing alone cuts the chain it sits in; removing first joins its neighbours, so the
        // source or listener goes on sounding without the filter.
        m_DSP->remove();
        m_DSP->release();
    }
    m_DSP = nullptr;
}

void AudioFilter::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void AudioFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Update();
}

void AudioFilter::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    if (m_DSP == nullptr)
        Init();
    Update();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

void AudioFilter::SetParameter(int index, float value)
{
    if (m_DSP != nullptr)
        m_DSP->setParameter(index, value);
}

IMPLEMENT_CLASS(AudioFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)
