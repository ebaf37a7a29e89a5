/*
 * Gives a mixer snapshot its GUID when it is instantiated or created from code, and resolves the
 * stored reference to its mixer; a snapshot loaded in another mode keeps its serialized GUID.
 */
#include "Runtime/Audio/AudioMixerSnapshot.h"

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Serialize/TransferFunctions.h"

AudioMixerSnapshot::AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

AudioMixerSnapshot::~AudioMixerSnapshot() = default;

void AudioMixerSnapshot::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode & kInstantiateOrCreateFromCodeAwakeFromLoad)
        m_SnapshotID.Init();
}

AudioMixer* AudioMixerSnapshot::GetAudioMixer() const
{
    return m_AudioMixer.Resolve();
}

IMPLEMENT_CLASS(AudioMixerSnapshot)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixerSnapshot)
