#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerDSPs.h"

// The mixer runtime: one AudioMixerConstant turned into a live engine graph (a channel group per
// mixer group under a muted "MuteGroup" until the owner routes the master, each group's effects
// in constant order, a "VUFader" meter, wet/dry connections, side-chain buffers), kept in step
// with snapshots, exposed parameters, mute, solo and bypass, and suspended while silent.
//
// Threads: every function is main-thread. The effect callbacks of AudioMixerDSPs.h run on the
// engine's mixer thread and read the records this memory holds (their shared fields are
// atomics).
namespace audio
{
namespace mixer
{
enum SnapshotTransitionType : uint32_t
{
    kTransitionLinear = 0,
    kTransitionSmoothStep = 1,
    kTransitionSquared = 2,
    kTransitionSquareRoot = 3,
    kTransitionStepAtStart = 4,
    kTransitionStepAtEnd = 5,
};

struct AudioMixerMemory
{
    AudioMixerMemory(uint32_t groups, uint32_t effects)
        : channelGroups(groups, nullptr), vuFaderDSPs(groups, nullptr), embeddedFaderData(new ChannelGroupData[groups]()),
          vuFaderData(new ChannelGroupData[groups]()), effectRuntimes(new EffectRuntime[effects]()), groupMuted(groups, 0)
    {
    }
    AudioMixerMemory(const AudioMixerMemory&) = delete;
    AudioMixerMemory& operator=(const AudioMixerMemory&) = delete;

    std::vector<SoundSystem::ChannelGroup*> channelGroups;   // entry 0 is the master
    std::vector<SoundSystem::DSP*> vuFaderDSPs;
    // Element addresses are handed to the mixer thread as effect data: never resized.
    std::unique_ptr<ChannelGroupData[]> embeddedFaderData;
    std::unique_ptr<ChannelGroupData[]> vuFaderData;
    std::unique_ptr<EffectRuntime[]> effectRuntimes;
    uint32_t numParameters = 0;
    std::vector<float> startValues;
    std::vector<float> currentValues;
    std::vector<float> appliedValues;   // minus infinity at first: the first update applies all
    std::vector<uint8_t> changed;
    std::vector<float> exposedOverrides;   // minus infinity = not set
    float transitionProgress = 1;
    float transitionDuration = 0;
    std::vector<float> weightedTarget;
    bool weightedMixActive = false;
    int32_t targetSnapshot = 0;
    std::vector<uint8_t> groupMuted;
    SoundSystem::ChannelGroup* muteGroup = nullptr;
    std::vector<float> sideChainBuffers;
    uint32_t sideChainSliceLength = 0;   // floats per side-chain target
    const AudioMixerConstant* constant = nullptr;
};

// Builds the graph for a constant that passed CheckAudioMixerConstant; the initial snapshot index
// is clamped into range. FMOD failures are printed and leave holes (null DSPs).
AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant, SoundSystem::System* system, int initialSnapshot,
                                         bool enableSuspend);
// One frame: transition progress, interpolation, overrides, changed values applied, suspension
// (suspendThreshold is a power ratio; 0 disables it).
void UpdateAudioMixerMemory(const AudioMixerConstant& constant, AudioMixerMemory& memory, float deltaTime, SoundSystem::System* system,
                            float suspendThreshold);
// Tears the graph down and frees the memory; null does nothing.
void DestroyAudioMixerMemory(AudioMixerMemory* memory, const AudioMixerConstant& constant, SoundSystem::System* system);

void TransitionToSnapshot(AudioMixerMemory& memory, int snapshotIndex, float timeToReach);
void SetWeightedMix(const AudioMixerConstant& constant, AudioMixerMemory& memory, const int* snapshotIndices, const float* weights,
                    int count, float timeToReach);
void SetExposedProperty(AudioMixerMemory& memory, int index, float value);
void ClearExposedProperty(AudioMixerMemory& memory, int index);
float GetExposedPropertyValue(const AudioMixerConstant& constant, const AudioMixerMemory& memory, int index);
void ClearExposedParameterValues(const AudioMixerConstant& constant, AudioMixerMemory& memory);

SoundSystem::ChannelGroup* FindChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const DerudGUID& group);
void AssignOutputGroup(const AudioMixerConstant& constant, AudioMixerMemory& memory, SoundSystem::ChannelGroup* output);
void SetResultingMuteState(const AudioMixerConstant& constant, AudioMixerMemory& memory, int group, bool mute);
// The resulting mute state of every group from the constant's mute and solo flags.
std::vector<uint8_t> ResolveMuteSolo(const AudioMixerConstant& constant);
void UpdateBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory);
void SetSuspended(AudioMixerMemory& memory, bool suspend);
bool IsAnyChannelPlaying(SoundSystem::ChannelGroup* group);

// The interpolation of one slot (table of the transition types).
float InterpolateTransition(uint32_t type, float from, float to, float t);
}  // namespace mixer
}  // namespace audio

// The registered plug-in definition named by a type of 1000 and above, or null.
AudioEffectInternalDefinition* FindAudioEffectDefinition(const audio::mixer::AudioMixerConstant& constant, unsigned type);
