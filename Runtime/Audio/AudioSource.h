#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"

struct DerudAudioSpatializerData;
class AudioListener;
class AudioLowPassFilter;
class AudioManager;

// The component that makes sound (class id 82): plays its clip on a channel, now, after a delay
// or at an exact DSP time, pauses with the global pause, plays extra one-shots, and routes its
// output into one of the audio manager's four groups through its own dry and wet groups. Every
// frame it hands the engine its position and velocity and recomputes blend, spread and gain.
// Main thread; the roll-off callback runs inside the engine's update on the main thread too.
class AudioSource : public AudioBehaviour, public SoundChannelOwner
{
    REGISTER_DERIVED_CLASS(AudioSource, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    AudioSource(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Playback.
    void Play(double time = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    void UnPause();
    void UpdatePauseState();
    bool IsPlaying() const;
    bool IsPlayingScripting() const { return IsPlaying(); }
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    void CorrectScheduledTimeAfterUnpause(unsigned long long pausedTicks);
    // The start the audio manager computed for a scheduled play (DSP clock frames).
    void SetScheduledStartClock(unsigned long long clock);

    float GetSecPosition() const;
    void SetSecPosition(float seconds);
    unsigned GetSamplePosition() const;
    void SetSamplePosition(unsigned frames);

    void CreateFMODGroups();
    void ConfigureFMODGroups();
    void ApplyFilters();
    // Runs ApplyFilters when a component is added to a source's game object.
    static void InitializeClass();
    static void CleanupClass() {}
    // The effect units of the game object's filters in component order; creates missing units
    // when `create`. False when there is none (or no game object).
    bool GetFilterComponents(std::vector<SoundSystem::DSP*>& dsps, bool create) const;
    void AssignProps();
    void Cleanup();

    // Properties.
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    float GetStereoPan() const { return m_StereoPan; }
    void SetStereoPan(float pan);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode);
    float GetSpatialBlendMix() const;
    void SetSpatialBlendMix(float blend);
    float GetSpread() const;
    float GetReverbZoneMix() const;
    void SetReverbZoneMix(float mix);
    bool GetSpatialize() const { return m_Spatialize; }
    // Makes or releases the spatializer unit (CreateFMODGroups) when the setting and the unit
    // disagree.
    void SetSpatialize(bool spatialize);
    // Parameter `index` of the spatializer unit; false without a unit or when the unit refuses.
    bool SetSpatializerFloat(int index, float value);
    bool GetSpatializerFloat(int index, float* value) const;
    SoundSystem::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    const DerudAudioSpatializerData* GetSpatializerData() const { return m_SpatializerData; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode);
    // The most recent output of the source's dry group (zeros before the source made its groups).
    void GetOutputData(float* samples, int numSamples, int channelOffset);
    void GetSpectrumData(float* samples, int numSamples, int channelOffset, SoundSystem::FFTWindow windowType);
    void SetSpread(float degrees);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip);
    // The mixer group the source plays into; null plays into the manager's groups.
    const PPtr<AudioMixerGroup>& GetOutputAudioMixerGroup() const { return m_OutputAudioMixerGroup; }
    void SetOutputAudioMixerGroup(const PPtr<AudioMixerGroup>& group);

    // Distance model.
    float EvaluateAttenuationCurve(float distance) const;
    float CalculateDistanceAttenuation() const;
    static float rolloffCallback(SoundSystem::Channel channel, float distance);
    void UpdateParameters();
    void UpdateParameters(SoundChannel& channel);
    // What the manager reads once for all sources of an update.
    struct FrameContext
    {
        AudioManager* manager = nullptr;
        AudioListener* listener = nullptr;   // the first listener
        float invDeltaTime = 0.0f;
        // The manager's frame pass on the main thread: the engine's update follows it before
        // anything the roll-off callback reads can change, so a channel whose gain the engine
        // already holds is not made to ask again, and a channel holding every value the pass
        // would set is left alone.
        bool framePass = false;
    };
    static FrameContext GetFrameContext(bool framePass);
    // The manager's frame pass: UpdateParameters when the source moves its channels in the frame
    // update. True when the pass sent nothing and a pass with the same frame inputs would send
    // nothing either while nothing of the source changes (what the manager is told of through
    // FrameStateChanged): the manager then leaves the source out until something changes.
    bool FrameUpdate(const FrameContext& frame);
    // Tells the manager that something the frame pass reads changed.
    void FrameStateChanged() const;
    const AnimationCurve& GetCustomRolloffCurve() const { return m_RolloffCustomCurve; }
    const AnimationCurve& GetCustomSpatialBlendCurve() const { return m_PanLevelCustomCurve; }
    const AnimationCurve& GetCustomSpreadCurve() const { return m_SpreadCustomCurve; }
    const AnimationCurve& GetCustomReverbZoneMixCurve() const { return m_ReverbZoneMixCustomCurve; }
    // New curves the caller owns: the stored keys without the invalid ones, default wrap modes.
    // They are charged to the audio label; free them with DERUD_DELETE(copy, kMemAudio).
    AnimationCurve* GetCustomRolloffCurveCopy() const;
    AnimationCurve* GetCustomSpatialBlendCurveCopy() const;
    AnimationCurve* GetCustomSpreadCurveCopy() const;
    AnimationCurve* GetCustomReverbZoneMixCurveCopy() const;
    // Each stores a curve ending at time 1 (nothing when equal to the stored one); the roll-off
    // setter then makes the engine ask for every channel's gain again.
    void SetCustomRolloffCurve(const AnimationCurve& curve);
    void SetCustomSpatialBlendCurve(const AnimationCurve& curve);
    void SetCustomSpreadCurve(const AnimationCurve& curve);
    void SetCustomReverbZoneMixCurve(const AnimationCurve& curve);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetBypassReverbZones(bool bypass);
    void UpdateLowpassFilter(float distance);
    void UpdateSpatializer(SoundChannel& channel, float distance);
    // Sets every live channel's cone orientation back unchanged, which makes the engine compute
    // its 3D state again and call the roll-off callback.
    void ForceRolloffCurveEvaluation();
    // The custom roll-off that replaces the inverse-distance law of the oldest stored sources:
    // gain volume / (1 + rolloffFactor (d - 1)) held within [minVolume, maxVolume], keyed at
    // doubling distances from 0.1 up to MaxDistance; roll-off mode custom.
    void CreateOpenALRolloff(float rolloffFactor, float minVolume, float maxVolume);
    bool IsReadFromOlderData() const { return m_ReadFromOlderData; }
    void UpdateReverbZoneMix(SoundChannel& channel, float distance);

    void UnbindFromChannelInstance(const WeakPtrSharedData* channel) override;

    const SoundChannel& GetChannel() const { return m_Channel; }
    SoundSystem::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    SoundSystem::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    size_t GetOneShotCount() const;

    ListNode<AudioSource> m_Node{this};
    ListNode<AudioSource> m_ScheduledNode{this};
    int m_FrameSlot = -1;   // the source's place in the manager's frame records; -1 outside the list
    double m_ScheduledTime = 0.0;

protected:
    ~AudioSource() override;

private:
    struct OneShot
    {
        ListNode<OneShot> node{this};
        SoundChannel channel;
    };
    template<class F> void ForEachChannel(F f);
    // The stored volume as the channels play it: with a spatializer, times its distance gain.
    float ChannelVolume() const;
    // A setting the inspector edits as one number, stored as the only key of its curve.
    void SetSingleKeySetting(AnimationCurve& curve, float value);
    // What every channel of the source is updated from, read once per update of the source.
    struct ChannelInputs
    {
        Vector3f position;
        float distance = 0.0f;   // to the first listener; 0 without one
        float invDeltaTime = 0.0f;
        AudioLowPassFilter* lowPass = nullptr;
        // The engine's update follows before the roll-off inputs can change: then `gain` is
        // what the roll-off callback would answer.
        bool gainChecked = false;
        float gain = 0.0f;
        // The only channel is the main one and its update touches nothing but the channel:
        // no low-pass filter, no spatializer.
        bool channelOnly = false;
    };
    ChannelInputs GetChannelInputs(const FrameContext& frame) const;
    // Both true when the source settled (FrameUpdate).
    bool UpdateChannels(const FrameContext& frame);
    bool UpdateParameters(SoundChannel& channel, const ChannelInputs& inputs);
    float EvaluateAttenuation(float distance, const AudioManager* manager) const;
    int RoomLevel(float reverbZoneMix);
    void UpdateLowpassFilter(AudioLowPassFilter* filter, float distance);
    float CurveValueAtDistance(const AnimationCurve& curve, float distance) const;
    Vector3f GetWorldPosition() const;
    void Update3DPanParameters(SoundChannel& channel, float distance);
    bool DoUpdate(int mode, const FrameContext& frame);
    // Play without a clip: the first script filter of the game object plays as a generator on a
    // free channel. False (with the reason logged) when there is none to play.
    bool PlayFilterAsGenerator();
    void ReleaseSpatializer();
    template<class TransferFunction> void TransferVersion1(TransferFunction& transfer);

    // Wakes the output group's mixer (and those downstream) when the source starts.
    void ResumeOutputMixer();

    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    int m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_StereoPan = 0.0f;
    int m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

    SoundChannel m_Channel;
    List<ListNode<OneShot>> m_OneShots;
    SoundSystem::ChannelGroup* m_dryGroup = nullptr;
    SoundSystem::ChannelGroup* m_wetGroup = nullptr;
    bool m_IgnoreListenerVolume = false;
    bool m_IgnoreListenerPause = false;
    bool m_HasScheduledStartDelay = false;
    bool m_HasScheduledEndDelay = false;
    int m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition{0, 0, 0};
    float m_RoomLevelMix = 0.0f;   // the reverb zone mix m_RoomLevel was computed from
    int m_RoomLevel = 0;
    bool m_HasRoomLevel = false;
    unsigned long long m_PauseStartTicks = 0;
    unsigned m_SamplePosition = 0;
    bool m_Paused = true;
    SoundSystem::DSP* m_PlayingDSP = nullptr;        // the script filter a clipless source plays
    SoundSystem::DSP* m_SpatializerDSP = nullptr;    // owned; on m_dryGroup
    DerudAudioSpatializerData* m_SpatializerData = nullptr;   // the unit's record (the unit owns it)
    bool m_ReadFromOlderData = false;
};

// Version 4 (the tolerant reader also reads older data). Version 1 stored a minimum and maximum
// volume and a roll-off factor instead of the curves and most settings; version 2 keyed the
// roll-off, spatial blend and spread curves by distance instead of distance / MaxDistance.
template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if constexpr (TransferFunction::IsReading())
    {
        m_ReadFromOlderData = !transfer.IsCurrentVersion();
        if (transfer.IsOldVersion(1))
        {
            TransferVersion1(transfer);
            return;
        }
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", (TransferMetaFlags)2048);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_StereoPan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if constexpr (TransferFunction::IsReading())
    {
        // A MaxDistance that is not a positive number leaves the curves as stored (the scale
        // would reorder or merge the keys).
        if (transfer.IsOldVersion(2) && m_MaxDistance > 0.0f && std::isfinite(m_MaxDistance))
            for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
                ScaleCurveTime(*curve, 1.0f / m_MaxDistance);
    }
}

template<class TransferFunction>
void AudioSource::TransferVersion1(TransferFunction& transfer)
{
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    // A missing value takes the one that changes nothing: no lower or upper clamp of the gain,
    // and the plain inverse-distance law.
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    transfer.Transfer(m_Loop, "Loop");
    CreateOpenALRolloff(rolloffFactor, minVolume, maxVolume);
}
