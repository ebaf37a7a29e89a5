#pragma once

#include <memory>
#include <string>
#include <vector>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GameCode/LinkedList.h"

namespace audio
{
namespace mixer
{
struct AudioMixerMemory;
}
}

// An audio mixer asset (class id 240): the compiled constant as loaded, the runtime built from
// it on first use (the engine graph of AudioMixerRuntime.h), the routing of its master into the
// audio manager's output or a group of another mixer, snapshot transitions, exposed parameters
// and group and snapshot lookups. Registered with the audio manager while awake, which updates
// it once per frame. With audio disabled every operation that needs the runtime answers its
// neutral result silently.
//
// A constant read from a file is checked after reading; one that fails is dropped with an error
// naming the mixer and the check, and the mixer then answers "Mixer is not initialized".
// Main thread.
class AudioMixer : public NamedObject
{
    REGISTER_DERIVED_CLASS(AudioMixer, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;

    // The mixer's own operations (virtual, in this order, after those of Object).
    virtual void UpdateCurrentSnapshot() {}
    virtual bool SetFloat(const char* name, float value);
    virtual bool ClearFloat(const char* name);
    virtual bool AllowSnapshotTransitionsFromAPI() const { return true; }
    virtual void OnEditingInPlayModeChanged() {}
    virtual int GetInitialSnapshotIndex() const;
    virtual void OnRuntimeChanged() {}
    virtual void OnEnterPlayModePreStart();
    virtual void OnExitPlayMode();
    // A constant exists only as loaded from a file.
    virtual audio::mixer::AudioMixerConstant* BuildMixerConstant() { return nullptr; }

    void Cleanup();
    void CleanupMemory();
    bool EnsureValidRuntime();
    void Update(float deltaTime);

    int GetSnapshotIndex(const AudioMixerSnapshot& snapshot) const;
    void TransitionToSnapshot(const PPtr<AudioMixerSnapshot>& snapshot, float timeToReach);
    void SetCurrentSnapshot(const PPtr<AudioMixerSnapshot>& snapshot);
    void SetWeightedMix(const std::vector<PPtr<AudioMixerSnapshot>>& snapshots, const float* weights, float timeToReach);
    bool GetFloat(const char* name, float* value);

    void UpdateMuteSolo();
    void UpdateBypass();
    void ReassignAllChannelGroups();
    void SetupGroups();
    SoundSystem::ChannelGroup* GetFMODChannelGroup(const DerudGUID& groupID);
    void ResumeProcessing();

    void FindGroupsWithPartialPath(const char* subPath, std::vector<PPtr<AudioMixerGroup>>& groups);
    PPtr<AudioMixerSnapshot> FindSnapshotFromName(const char* name) const;
    void SetOutputAudioMixerGroup(const PPtr<AudioMixerGroup>& group);
    const PPtr<AudioMixerGroup>& GetOutputAudioMixerGroup() const { return m_OutputGroup; }
    // True when routing `mixer` into `group` would close a loop. The walk is bounded by the
    // number of loaded mixers: routing already cyclic (corrupt data) ends as "cyclic".
    static bool CheckForCyclicReferences(AudioMixer* mixer, AudioMixerGroup* group);

    // Tests and tools: the constant (owned), replaced whole; the runtime goes with the old one.
    void SetMixerConstant(std::unique_ptr<audio::mixer::AudioMixerConstant> constant);
    const audio::mixer::AudioMixerConstant* GetMixerConstant() const { return m_MixerConstant.get(); }
    audio::mixer::AudioMixerMemory* GetMixerMemory() const { return m_MixerMemory; }

    PPtr<AudioMixerGroup> m_OutputGroup;
    PPtr<AudioMixerGroup> m_MasterGroup;
    std::vector<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;

    ListNode<AudioMixer> m_Node{this};

protected:
    ~AudioMixer() override;

private:
    bool AudioDisabled() const;
    // EnsureValidRuntime, logging "Mixer is not initialized" when it fails.
    bool EnsureValidRuntimeOrReport();
    void CheckLoadedConstant();
    void PrepareConstantForTransfer(bool writing);

    std::unique_ptr<audio::mixer::AudioMixerConstant> m_MixerConstant;
    audio::mixer::AudioMixerMemory* m_MixerMemory = nullptr;
};

template<class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_MasterGroup, "m_MasterGroup");
    transfer.Transfer(m_Snapshots, "m_Snapshots");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();
    PrepareConstantForTransfer(TransferFunction::IsWriting());
    transfer.Transfer(*m_MixerConstant, "m_MixerConstant");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        CheckLoadedConstant();
}
