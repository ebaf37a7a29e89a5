#pragma once

#include <cstdint>
#include <cstring>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/GameCode/LinkedList.h"

class SoundChannelInstance;

// Whether two values have the same bits: a value set again with the same bits changes nothing
// (unlike ==, which takes -0 for 0 and never takes NaN for itself).
inline bool SameBits(float a, float b)
{
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

inline bool SameBits(const SoundSystem::Vector& a, const SoundSystem::Vector& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Who owns a playback: the audio source, told when the playback ends or is stopped while it
// waits, so that it drops its reference (main thread).
class SoundChannelOwner
{
public:
    virtual void UnbindFromChannelInstance(const WeakPtrSharedData* channel) = 0;

protected:
    ~SoundChannelOwner() = default;
};

// One playback of a sound. It exists before the audio engine gives it a channel (while the sound
// loads): setters then buffer their values, applied in one fixed order when the channel arrives.
// Volume, pitch and pause are composed from the fields below each time they are pushed.
// Destroyed by the engine's end callback (the sound ended, or Stop). Main thread only.
class SoundChannelInstance
{
public:
    SoundChannelInstance(SoundHandle sound, bool paused);
    virtual ~SoundChannelInstance();

    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    // Setters: buffered without a channel (FMOD-style OK), applied at once with one.
    SoundSystem::Result set3DAttributes(const SoundSystem::Vector* pos, const SoundSystem::Vector* vel);
    // set3DAttributes, except that it leaves the channel alone when it already holds both
    // vectors: the engine then neither stores them again nor re-evaluates the channel's 3D state
    // (so the roll-off callback is not asked either; set3DAttributes makes it ask).
    SoundSystem::Result Update3DAttributes(const SoundSystem::Vector& pos, const SoundSystem::Vector& vel);
    SoundSystem::Result set3DConeOrientation(SoundSystem::Vector* orientation);
    SoundSystem::Result set3DDopplerLevel(float dopplerlevel);
    SoundSystem::Result set3DMinMaxDistance(float minDist, float maxDist);
    SoundSystem::Result set3DPanLevel(float panlevel);
    SoundSystem::Result set3DSpread(float spread);
    SoundSystem::Result setChannelGroup(SoundSystem::ChannelGroup* group);
    SoundSystem::Result setDelay(SoundSystem::DelayType delaytype, uint32_t delayhi, uint32_t delaylo);
    SoundSystem::Result setMute(bool mute);
    SoundSystem::Result setPan(float pan);
    SoundSystem::Result setPriority(int priority);
    SoundSystem::Result setReverbProperties(const SoundSystem::ReverbChannelProperties* reverbproperties);
    SoundSystem::Result SetPositionPCM(uint32_t position_pcm);
    SoundSystem::Result SetLoop(bool loop);

    // True when the channel holds every value a source's frame pass would set on it with these:
    // the 3D attributes, 3D pan level, spread, pan, a reverb record of this room level and the
    // volume; the pass then has nothing to send. Main thread.
    bool HoldsFrameValues(const SoundSystem::Vector& pos, const SoundSystem::Vector& vel, float panLevel, float spread, float pan, int room, float volume) const
    {
        constexpr uint32_t bits = ParameterBuffer::kPosition3D | ParameterBuffer::kVelocity3D | ParameterBuffer::kPanLevel | ParameterBuffer::kSpread |
                                  ParameterBuffer::kPan | kHeldReverb | kHeldVolume;
        return Holds(bits) && SameBits(m_Buffer.position3D, pos) && SameBits(m_Buffer.velocity3D, vel) && SameBits(m_Buffer.panLevel, panLevel) &&
               SameBits(m_Buffer.spread, spread) && SameBits(m_Buffer.pan, pan) && m_HeldReverb.Room == room &&
               SameBits(m_HeldVolume, m_IsOneShot ? volume * m_OneShotVolume : volume);
    }

    SoundSystem::Result getDelay(SoundSystem::DelayType delaytype, uint32_t* delayhi, uint32_t* delaylo) const;
    SoundSystem::Result isPlaying(bool* playing) const;
    // isPlaying for a caller that made sure it runs on the main thread.
    SoundSystem::Result IsPlayingOnMainThread(bool* playing) const;
    SoundSystem::Result get3DConeOrientation(SoundSystem::Vector* orientation) const;
    SoundSystem::Result getReverbProperties(SoundSystem::ReverbChannelProperties* reverbproperties) const;
    SoundSystem::Result GetPositionPCM(uint32_t* position_pcm) const;

    void SetFMODChannel(SoundSystem::Channel channel);
    void ApplyBufferedParameters();
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    // Ends the playback; its owner is told first. With a channel the end callback destroys this
    // object inside the call, and may destroy any other playback whose end was waiting: nothing
    // may touch this object, or a playback read before the call, after Stop returns.
    void Stop();
    void Update();

    static SoundSystem::Result FMODChannelCallback(SoundSystem::Channel channel, SoundSystem::ChannelCallbackType type, void* data1, void* data2);

    SoundSystem::Channel GetFMODChannel() const { return m_FMODChannel; }
    bool HasFMODChannel() const { return bool(m_FMODChannel); }
    bool IsStoppedWhilePending() const { return m_StoppedWhilePending; }
    bool IsPending() const { return m_PendingNode.IsInList(); }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    WeakPtrSharedData* GetWeakRecord() const { return m_WeakData; }

    // The gain the engine's roll-off callback last answered for the current channel, which the
    // engine holds until it asks again: a source whose gain has not changed need not make it ask.
    float m_RolloffGain = 0.0f;
    bool m_HasRolloffGain = false;

    // Written directly by the audio source, then pushed with the matching Update call.
    float m_Volume = 1.0f;
    float m_OneShotVolume = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused = false;
    bool m_StoppedWhilePending = false;
    SoundChannelOwner* m_AudioSource = nullptr;
    bool m_IsOneShot = false;

    // Memberships: the sound's channels and pending channels, the manager's channel instances.
    ListNode<SoundChannelInstance> m_SoundNode{this};
    ListNode<SoundChannelInstance> m_PendingNode{this};
    ListNode<SoundChannelInstance> m_ManagerNode{this};

    // Values set while there is no channel, applied in Apply's order.
    struct ParameterBuffer
    {
        enum Dirty : uint32_t
        {
            kPosition3D = 1u << 0,
            kVelocity3D = 1u << 1,
            kConeOrientation = 1u << 2,
            kDopplerLevel = 1u << 3,
            kMinMaxDistance = 1u << 4,
            kPanLevel = 1u << 5,
            kSpread = 1u << 6,
            kChannelGroup = 1u << 7,
            kDelayBase = 1u << 8,   // one bit per delay type 0 to 3
            kPan = 1u << 12,
            kPositionPCM = 1u << 13,
            kPriority = 1u << 14,
            kReverb = 1u << 15,
            kMute = 1u << 16,
            kLoop = 1u << 17,
            kAnyBuffered = 1u << 31,
        };
        SoundSystem::Vector position3D;
        SoundSystem::Vector velocity3D;
        SoundSystem::Vector coneOrientation;
        float dopplerLevel;
        float minDistance, maxDistance;
        float panLevel;
        float spread;
        SoundSystem::ChannelGroup* channelGroup;
        uint32_t delayHi[4];
        uint32_t delayLo[4];
        float pan;
        uint32_t positionPCM;
        int32_t priority;
        SoundSystem::ReverbChannelProperties reverb;
        bool mute;
        bool loop;
        uint32_t dirty;

        void Mark(uint32_t bits) { dirty |= bits | kAnyBuffered; }
        bool IsDirty(uint32_t bits) const { return (dirty & bits) != 0; }
        void Apply(SoundSystem::Channel channel);
    };
    // The composed volume and the reverb record as last set or read, values the channel can be
    // known to hold besides the buffer's.
    static constexpr uint32_t kHeldVolume = 1u << 30;
    static constexpr uint32_t kHeldReverb = 1u << 29;
    const ParameterBuffer& GetParameterBuffer() const { return m_Buffer; }

private:
    // Values the current channel is known to hold, the buffer's (or m_HeldVolume) as this
    // instance last set them: setting one again with the same bits would change nothing, so
    // the frame update's setters skip the engine call. Cleared with a new channel; a bit is
    // cleared when its call fails or when its buffered value changes without reaching the channel.
    bool Holds(uint32_t bits) const { return m_FMODChannel && (m_Held & bits) == bits; }
    SoundSystem::Result Held(uint32_t bits, SoundSystem::Result result)
    {
        m_Held = result == SoundSystem::OK ? m_Held | bits : m_Held & ~bits;
        return result;
    }

    ParameterBuffer m_Buffer;
    mutable uint32_t m_Held = 0;   // a getter learns what the channel holds, too
    float m_HeldVolume = 0.0f;
    mutable SoundSystem::ReverbChannelProperties m_HeldReverb{};
    SoundUserDataGeneric m_UserData;
    SoundSystem::Channel m_FMODChannel;
    SoundHandle m_Sound;
    WeakPtrSharedData* m_WeakData = nullptr;
};
