#pragma once

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeTraitsGUID.h"
#include "Runtime/Utilities/DerudGUID.h"

class AudioMixer;

// One node of a mixer's group tree (class id 273): what an audio source routes to. Its GUID
// matches the group's entry in the mixer constant. Main thread.
class AudioMixerGroup : public NamedObject
{
    REGISTER_DERIVED_CLASS(AudioMixerGroup, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    // Created from code: a fresh random GUID.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Appends this group once per entry of `guids` equal to its GUID, then its children in
    // order. `depth` bounds the walk by the number of groups a loaded tree can hold, so a
    // child list that leads back up (corrupt data) ends instead of recursing forever.
    void GetGroupInGUIDListRecursive(const std::vector<DerudGUID>& guids, std::vector<PPtr<AudioMixerGroup>>& groups,
                                     int depth = 0) const;

    AudioMixer* GetAudioMixer() const;

    PPtr<AudioMixer> m_AudioMixer;
    DerudGUID m_GroupID;
    std::vector<PPtr<AudioMixerGroup>> m_Children;

protected:
    ~AudioMixerGroup() override;
};

template<class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_GroupID, "m_GroupID");
    transfer.Transfer(m_Children, "m_Children");
}
