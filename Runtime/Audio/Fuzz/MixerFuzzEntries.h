#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"

// The entry of the mixer constant fuzz harness (Fuzz/MixerConstantFuzzer.cpp, `make fuzz`), also
// called by the corpus replay test: the stored constant read by each reader (streamed in both
// byte orders, tolerant under its own type tree), checked as a loaded mixer checks it, and a
// constant the check passes driven through the runtime the way a playing mixer drives it
// (routing, snapshots, weighted mixes, exposed parameters, mute, solo, bypass, suspension,
// lookups) on the caller's system. Main thread; the system is on OUTPUT_NOSOUND_NRT. Null when
// what must hold on any input held: the check is the only guard the runtime has, so anything
// it passes must run without reading or writing outside the runtime's records.
namespace mixerfuzz
{
using namespace audio::mixer;

inline void Step(const AudioMixerConstant& constant, AudioMixerMemory& memory, SoundSystem::System& system, float threshold = 0.0f)
{
    UpdateAudioMixerMemory(constant, memory, 0.02f, &system, threshold);
    system.update();
}

inline const char* RunMixer(const AudioMixerConstant& constant, SoundSystem::System& system)
{
    AudioMixerMemory* memory = CreateAudioMixerMemory(constant, &system, 0, true);
    if (memory == nullptr)
        return "a constant the check passed built no runtime";
    SoundSystem::ChannelGroup* master = nullptr;
    system.getMasterChannelGroup(&master);
    AssignOutputGroup(constant, *memory, master);
    Step(constant, *memory, system);

    // A few of each kind: the loops are the runtime's, not the number of records.
    const int snapshots = int(std::min<uint32_t>(constant.NumSnapshots(), 4));
    std::vector<int> indices;
    std::vector<float> weights;
    for (int s = 0; s < snapshots; ++s)
    {
        TransitionToSnapshot(*memory, s, 0.01f);
        Step(constant, *memory, system);
        indices.push_back(s);
        weights.push_back(1.0f / float(s + 1));
    }
    SetWeightedMix(constant, *memory, indices.data(), weights.data(), snapshots, 0.0f);
    Step(constant, *memory, system);

    const int exposed = int(std::min<uint32_t>(constant.NumExposedParameters(), 8));
    for (int e = 0; e < exposed; ++e)
    {
        SetExposedProperty(*memory, e, -3.0f);
        GetExposedPropertyValue(constant, *memory, e);
        Step(constant, *memory, system);
        ClearExposedProperty(*memory, e);
    }
    ClearExposedParameterValues(constant, *memory);

    ResolveMuteSolo(constant);
    const int groups = int(std::min<uint32_t>(constant.NumGroups(), 8));
    for (int g = 0; g < groups; ++g)
    {
        SetResultingMuteState(constant, *memory, g, g % 2 == 0);
        FindChannelGroup(constant, *memory, constant.groupGUIDs[size_t(g)]);
        constant.GetGroupName(uint32_t(g));
    }
    UpdateBypass(constant, *memory);
    Step(constant, *memory, system, 1.0f);
    SetSuspended(*memory, false);
    Step(constant, *memory, system);

    std::vector<DerudGUID> found;
    GetGroupGUIDsContainingSubString(constant, "", found);
    GetGroupGUIDsContainingSubString(constant, "Master/", found);
    for (const EffectConstant& effect : constant.effects)
        GetEffectName(constant, uint32_t(effect.type));
    GetSnapshotIndex(constant, "Snapshot");
    GetExposedPropertyIndex(constant, "Volume");

    DestroyAudioMixerMemory(memory, constant, &system);
    return nullptr;
}

inline const TypeTree& StoredTree()
{
    static TypeTree* tree = [] {
        TypeTree* made = new TypeTree(kMemTempAlloc);
        AudioMixerConstant sample;
        transferfuzz::BuildTypeTree(sample, "AudioMixerConstant", *made);
        return made;
    }();
    return *tree;
}

inline const char* FuzzMixerConstant(SoundSystem::System& system, const uint8_t* data, size_t size)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        AudioMixerConstant constant;
        size_t end = 0;
        if (reader == 0)
            end = transferfuzz::ReadStreamed<false>(data, size, constant);
        else if (reader == 1)
            end = transferfuzz::ReadStreamed<true>(data, size, constant);
        else
            end = transferfuzz::ReadTolerant(StoredTree(), data, size, constant, "AudioMixerConstant");
        if (end > size)
            return "a reader ended past the input";
        if (!CheckAudioMixerConstant(constant).empty())
            continue;
        if (const char* failure = RunMixer(constant, system))
            return failure;
    }
    return nullptr;
}
} // namespace mixerfuzz
