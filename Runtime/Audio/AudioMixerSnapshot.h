#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeTraitsGUID.h"
#include "Runtime/Utilities/DerudGUID.h"

class AudioMixer;

// A named set of a mixer's parameter values (class id 272); the CRC-32 of its name finds it in
// the mixer constant. Main thread.
class AudioMixerSnapshot : public NamedObject
{
    REGISTER_DERIVED_CLASS(AudioMixerSnapshot, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode);

    // Created from code: a fresh random GUID.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    AudioMixer* GetAudioMixer() const;

    PPtr<AudioMixer> m_AudioMixer;
    DerudGUID m_SnapshotID;

protected:
    ~AudioMixerSnapshot() override;
};

template<class TransferFunction>
void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_SnapshotID, "m_SnapshotID");
}
