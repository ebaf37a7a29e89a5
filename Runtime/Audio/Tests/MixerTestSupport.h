#pragma once
// Mixer constants and assets built by hand: Master with Music and SFX below it; slots 0..5 are
// the three groups' volume (dB) and pitch; snapshots "Loud" (all 0 dB) and "Quiet" (Music at
// -6 dB); "MusicVolume" is exposed on Music's volume.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/BaseClasses/BaseObject.h"

namespace audio_test
{
using namespace audio::mixer;

inline void AppendName(std::vector<char>& buffer, const char* name)
{
    buffer.insert(buffer.end(), name, name + std::strlen(name) + 1);
}

enum MixerSlot : uint32_t
{
    kMasterVolume = 0,
    kMasterPitch,
    kMusicVolume,
    kMusicPitch,
    kSFXVolume,
    kSFXPitch,
    kBaseSlots
};

// The three groups and two snapshots; `extraSlots` more values (0) per snapshot for effects.
inline std::unique_ptr<AudioMixerConstant> MakeMixerConstant(uint32_t extraSlots = 0,
                                                              std::vector<DerudGUID> groupGUIDs = {DerudGUID(1, 0, 0, 0), DerudGUID(2, 0, 0, 0),
                                                                                                   DerudGUID(3, 0, 0, 0)})
{
    auto c = std::make_unique<AudioMixerConstant>();
    const char* names[] = {"Master", "Music", "SFX"};
    for (int g = 0; g < 3; ++g)
    {
        GroupConstant group;
        group.parentConstantIndex = g == 0 ? -1 : 0;
        group.volumeIndex = uint32_t(2 * g);
        group.pitchIndex = uint32_t(2 * g + 1);
        c->groups.push_back(group);
        c->groupGUIDs.push_back(groupGUIDs[size_t(g)]);
        AppendName(c->groupNameBuffer, names[g]);
    }
    const uint32_t slots = kBaseSlots + extraSlots;
    for (const char* name : {"Loud", "Quiet"})
    {
        SnapshotConstant snapshot;
        snapshot.nameHash = MixerNameHash(name);
        snapshot.values.assign(slots, 0.0f);
        snapshot.values[kMasterPitch] = snapshot.values[kMusicPitch] = snapshot.values[kSFXPitch] = 1.0f;
        if (std::string(name) == "Quiet")
            snapshot.values[kMusicVolume] = -6.0f;
        c->snapshots.push_back(snapshot);
        c->snapshotGUIDs.push_back(DerudGUID(uint32_t(c->snapshots.size()) + 100, 0, 0, 0));
        AppendName(c->snapshotNameBuffer, name);
    }
    c->exposedParameterNames.push_back(MixerNameHash("MusicVolume"));
    c->exposedParameterIndices.push_back(kMusicVolume);
    return c;
}

// An effect on group `group`; its parameters take the slots listed.
inline EffectConstant& AddEffect(AudioMixerConstant& c, int32_t type, uint32_t group, std::vector<uint32_t> parameterSlots = {},
                                 uint32_t wetSlot = kNoIndex)
{
    EffectConstant effect;
    effect.type = type;
    effect.groupConstantIndex = group;
    effect.wetMixLevelIndex = wetSlot;
    effect.parameterIndices = std::move(parameterSlots);
    c.effects.push_back(effect);
    c.effectGUIDs.push_back(DerudGUID(uint32_t(c.effects.size()) + 200, 0, 0, 0));
    return c.effects.back();
}

// The assets of one mixer over a constant like MakeMixerConstant's: the groups (master first)
// with the constant's GUIDs, the snapshots "Loud" and "Quiet", the start snapshot "Loud".
struct TestMixer
{
    AudioMixer* mixer = nullptr;
    std::vector<AudioMixerGroup*> groups;
    std::vector<AudioMixerSnapshot*> snapshots;

    AudioMixerGroup* Master() const { return groups[0]; }
    AudioMixerGroup* Music() const { return groups[1]; }
    AudioMixerSnapshot* Loud() const { return snapshots[0]; }
    AudioMixerSnapshot* Quiet() const { return snapshots[1]; }
};

inline TestMixer MakeTestMixer(const char* name, std::unique_ptr<AudioMixerConstant> constant)
{
    TestMixer t;
    t.mixer = CreateObjectFromCode<AudioMixer>();
    t.mixer->SetName(name);
    const char* groupNames[] = {"Master", "Music", "SFX"};
    for (size_t g = 0; g < constant->groups.size(); ++g)
    {
        AudioMixerGroup* group = CreateObjectFromCode<AudioMixerGroup>();
        group->SetName(g < 3 ? groupNames[g] : "Group");
        group->m_AudioMixer = t.mixer;
        group->m_GroupID = constant->groupGUIDs[g];
        t.groups.push_back(group);
    }
    for (size_t g = 1; g < t.groups.size(); ++g)
        if (constant->groups[g].parentConstantIndex >= 0)
            t.groups[size_t(constant->groups[g].parentConstantIndex)]->m_Children.push_back(t.groups[g]);
    for (const char* snapshotName : {"Loud", "Quiet"})
    {
        AudioMixerSnapshot* snapshot = CreateObjectFromCode<AudioMixerSnapshot>();
        snapshot->SetName(snapshotName);
        snapshot->m_AudioMixer = t.mixer;
        t.snapshots.push_back(snapshot);
        t.mixer->m_Snapshots.push_back(snapshot);
    }
    t.mixer->m_MasterGroup = t.groups[0];
    t.mixer->m_StartSnapshot = t.snapshots[0];
    t.mixer->SetMixerConstant(std::move(constant));
    return t;
}
}  // namespace audio_test
