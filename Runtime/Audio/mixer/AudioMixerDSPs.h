#pragma once

#include <atomic>
#include <cstdint>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/AudioEffectInternal.h"

// The mixer's own effects, written against the native effect interface so that the runtime
// creates them like plug-in effects: the fader ("EmbeddedFader" and "VUFader": group gain,
// meter, silence detector), the ducking compressor "Duck Volume", "Send" and "Receive".
//
// Threads: the callbacks run on the engine's mixer thread, once per block. The fields the main
// thread writes while they run (gains, flags, wet and send levels, the suspend countdown) are
// 32-bit atomics with relaxed order: each value stands alone, and a block reading the previous
// value is as good as one reading the new one. The countdown is written by both sides and moves
// only by compare-exchange.
namespace audio
{
namespace mixer
{
enum ChannelGroupDataFlags : uint32_t
{
    kChannelGroupApplyGain = 1,
    kChannelGroupMeter = 2,
    kChannelGroupDetectSilence = 4,
};

constexpr int kMaxMeteredChannels = 8;

struct ChannelMeter
{
    float peak, peakHold, rms, rmsHold;
    int32_t peakHoldCounter, rmsHoldCounter;
};

// The fader's record (user data of "EmbeddedFader" and "VUFader"). Zero-filled means all flags
// clear; SetupChannelGroupData fills the rate-dependent constants.
struct ChannelGroupData
{
    std::atomic<float> gain{0};          // target linear gain (main thread)
    std::atomic<float> currentGain{0};   // reached at the end of the last block (mixer thread)
    float rmsCoefficient = 0;
    float peakRelease = 0;
    float holdRelease = 0;
    std::atomic<float> suspendLevel{0};   // mean square of each frame's largest sample
    int32_t holdSamples = 0;
    std::atomic<uint32_t> flags{0};
    std::atomic<int32_t> suspendCountdown{0};   // samples before suspension may happen; -1 suspended
    ChannelMeter channelMeters[kMaxMeteredChannels]{};
    float maxPeak = 0, maxPeakHold = 0, maxRms = 0, maxRmsHold = 0;
};

// The runtime's record per effect (user data of "Send", "Receive", and of "Duck Volume" until its
// create callback replaces it).
struct EffectRuntime
{
    SoundSystem::DSP* dsp = nullptr;
    SoundSystem::DSPConnection* wetConnection = nullptr;
    SoundSystem::DSPConnection* dryConnection = nullptr;
    std::atomic<float> wetLevel{0};    // linear; a send's send level (main thread)
    std::atomic<float> sendLevel{0};   // a send's level at the end of the last block (mixer thread)
    float* sideChainBuffer = nullptr;
    uint32_t sideChainLength = 0;   // floats in the slice: no block writes past it
};

enum DuckingParameter
{
    kDuckThreshold,
    kDuckRatio,
    kDuckAttackTime,
    kDuckReleaseTime,
    kDuckMakeupGain,
    kDuckKnee,
    kDuckSidechainMix,
    kDuckParameterCount
};

// Made by the create callback with the definition's defaults (a zero ratio would give NaN
// before the runtime's first update has set the parameters).
struct DuckingState
{
    float envelope = 0;
    float gain = 0;
    std::atomic<float> parameters[kDuckParameterCount];   // written by the set-parameter callback
    uint32_t sideChainLength = 0;                         // taken from the EffectRuntime it replaces
};

// 10^x as 2^(3.322996 x), with 2^y from y's integer part and a quadratic in its fraction; y is
// clamped below at -127.
float FastPow10(float x);
// Gain of a level in dB: FastPow10(0.05 dB) above -80 dB, exactly 0 at or below.
float DecibelsToGain(float decibels);

void SetupChannelGroupData(ChannelGroupData& data, int sampleRate);

// The definitions of the five effects (built once, never freed).
const DerudAudioEffectDefinition& GetDuckingDefinition();
const DerudAudioEffectDefinition& GetReceiveDefinition();
const DerudAudioEffectDefinition& GetSendDefinition();
const DerudAudioEffectDefinition& GetEmbeddedFaderDefinition();
const DerudAudioEffectDefinition& GetVUFaderDefinition();

int AudioMixerFaderProcessCallback(DerudAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels,
                                   int outChannels);
int AudioMixerDuckingCreateCallback(DerudAudioEffectState* state);
int AudioMixerDuckingDestroyCallback(DerudAudioEffectState* state);
int AudioMixerDuckingProcessCallback(DerudAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels,
                                     int outChannels);
// Stores parameter 0..6, clamped to the definition's range (a ratio of 0 would divide by zero).
int AudioMixerDuckingSetParameterCallback(DerudAudioEffectState* state, int index, float value);
// Writes the detector level and the current gain in dB.
int AudioMixerDuckingGetFloatBufferCallback(DerudAudioEffectState* state, const char* name, float* buffer, int numSamples);
int AudioMixerSendProcessCallback(DerudAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels,
                                  int outChannels);
int AudioMixerReceiveProcessCallback(DerudAudioEffectState* state, float* in, float* out, unsigned int length, int inChannels,
                                     int outChannels);
}  // namespace mixer
}  // namespace audio
