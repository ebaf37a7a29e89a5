#pragma once

#include <cstdint>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/StreamedResource.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/GameCode/LinkedList.h"

// The instance behind every handle: owns the audio engine's sound, knows how far loading came and
// lists the channels that play it. Created by LoadFMODSound (possibly on the loading thread),
// registered and destroyed on the main thread by the sound manager.
class SoundHandle::Instance : public SoundHandleAPI
{
public:
    // A second simultaneous playback needs its own instance (streams).
    enum Flags : uint32_t { kInstancePerPlayback = 2 };

    Instance();
    virtual ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    SoundHandleShared::LoadState GetLoadState() const override;
    uint32_t GetLengthPCM() const override;
    float GetLengthMS() const override;
    int32_t GetNumChannels() const override;
    float GetFrequency() const override;
    bool SetData(const float* samples, uint32_t frames, uint32_t offset) override;
    bool GetData(float* samples, uint32_t frames, uint32_t offset) override;

    void UpdateLoadState();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void ReleaseIfNotReferenced();
    void Dispose();
    // Starts a pending channel on the loaded sound: true when it no longer waits.
    bool StartPendingChannel(SoundChannelInstance& channel);

    void InsertSiblingAfter(Instance* sibling);
    void LeaveSiblingRing();
    int GetReferenceCount() const;

    ListNode<Instance> m_Node{this};
    SoundUserDataGeneric m_UserData;
    int32_t m_SubsoundIndex = -1;
    List<ListNode<SoundChannelInstance>> m_Channels;
    SoundSystem::Sound* m_FSB = nullptr;
    SoundSystem::Sound* m_Sound = nullptr;
    SoundHandleShared::LoadState m_LoadState = SoundHandleShared::kUnloaded;
    SoundSystem::Mode m_Mode = 0;
    SampleClip* m_SampleClip = nullptr;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    List<ListNode<SoundChannelInstance>> m_PendingChannels;
    Instance* m_PrevSibling = this;
    Instance* m_NextSibling = this;
    bool m_Disposed = false;
    WeakPtrSharedData* m_WeakData = nullptr;
};

// Registers every sound instance, drives non-blocking loads once per frame, starts the channels
// asked for while their sound loaded, and releases sounds nobody references. One per audio
// manager, made when the audio engine starts and destroyed when it closes. Main thread.
class SoundManager
{
public:
    typedef List<ListNode<SoundHandle::Instance>> InstanceList;
    typedef List<ListNode<SoundChannelInstance>> ChannelList;

    explicit SoundManager(SoundSystem::System* system);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundSystem::System* GetSystem() const { return m_System; }

    SoundHandle GetHandle(const StreamedResource& resource, int subsoundIndex, SoundSystem::Mode mode, uint32_t flags, SampleClip* clip, bool forceNew);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags, int subsoundIndex, SoundHandleShared::LoadState state);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip* clip);
    SoundSystem::Result CreateSoundInternal(const char* name, SoundSystem::Mode mode, SoundSystem::CreateSoundExInfo* exinfo, SoundHandle& out, uint32_t flags, SampleClip* clip);

    void Update();
    void UpdateChannels();
    void DisposeSound(SoundHandle::Instance* instance);
    // Updates until every queued instance is gone; an instance that stays loading past the time
    // limit is warned about and released anyway.
    void FlushDisposedSounds();
    void RegisterModifiedClip(SampleClip* clip);
    void UnloadDynamicClip(SampleClip* clip);
    void DynamicUnload(SoundHandle::Instance* instance);
    void OnExitPlayMode();
    static void OnExitPlayModeStatic();
    static void SetLoopPointsForClip(SampleClip* clip, SoundSystem::Sound* sound);

    // Seconds FlushDisposedSounds waits for loading instances (tests shorten it).
    void SetFlushTimeLimit(double seconds) { m_FlushTimeLimit = seconds; }

    ChannelList m_ChannelInstances;
    InstanceList m_LoadingSounds;
    InstanceList m_LoadedSounds;
    InstanceList m_DisposedSounds;
    List<ListNode<SampleClip>> m_ModifiedClips;

private:
    void DestroyDisposed(bool includeLoading);
    void StartPendingChannels(SoundHandle::Instance& instance);

    SoundSystem::System* m_System;
    double m_FlushTimeLimit = 5.0;
};

// The sound manager of the running audio engine, or null (main thread).
SoundManager* GetSoundManager();
// The system the current sound manager creates sounds on; readable from the loading thread.
SoundSystem::System* GetSoundManagerSystem();

SoundSystem::Result LoadFMODSound(SoundHandle::Instance** out, const char* path, SoundSystem::Mode mode, SampleClip* clip, uint32_t length, uint32_t offset, SoundSystem::CreateSoundExInfo* exinfo);
SoundSystem::Sound* GetFMODSubSound(SoundSystem::Sound* sound, int index);
SoundSystem::Result StartFMODRecord(SoundSystem::System* system, int recordDriver, SoundHandle::Instance* instance, bool loop);
void DestroySoundHandleInstance(SoundHandle::Instance* instance);
SampleClip* GetParentSampleClipFromInstance(SoundHandle::Instance* instance);
