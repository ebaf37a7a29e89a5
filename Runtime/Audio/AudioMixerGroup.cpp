/*
 * Collects the groups of a mixer's tree whose GUIDs are listed, and gives groups created at run
 * time a GUID of their own. AudioMixer::FindGroupsWithPartialPath starts the walk at its master
 * group.
 */
#include "Runtime/Audio/AudioMixerGroup.h"

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Deeper than any group tree a mixer holds; a child list leading back up stops here.
constexpr int kMaxGroupDepth = 4096;
}

AudioMixerGroup::AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

AudioMixerGroup::~AudioMixerGroup() = default;

void AudioMixerGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Without a new GUID an instantiated copy would share that of its source, and a lookup by GUID
    // could not tell them apart.
    if (mode & kInstantiateOrCreateFromCodeAwakeFromLoad)
        m_GroupID.Init();
}

AudioMixer* AudioMixerGroup::GetAudioMixer() const
{
    return m_AudioMixer.Resolve();
}

void AudioMixerGroup::GetGroupInGUIDListRecursive(const std::vector<DerudGUID>& guids, std::vector<PPtr<AudioMixerGroup>>& groups,
                                                  int depth) const
{
    // This limits depth, not the number of groups visited; the starting group has depth 0.
    if (depth > kMaxGroupDepth)
        return;
    for (const DerudGUID& guid : guids)
        if (guid == m_GroupID)
            groups.push_back(PPtr<AudioMixerGroup>(this));
    for (const PPtr<AudioMixerGroup>& child : m_Children)
        if (AudioMixerGroup* group = child.Resolve())
            group->GetGroupInGUIDListRecursive(guids, groups, depth + 1);
}

IMPLEMENT_CLASS(AudioMixerGroup)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)
