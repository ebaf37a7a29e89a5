#pragma once

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/LinkedList.h"

// A 3D reverb placed in the world (class id 167): one engine reverb object at the transform's
// position with a minimum and maximum distance and a set of reverb properties; the engine weighs
// the active zones by the listener's position. Disabling only deactivates the object; it is
// released by Cleanup (before the engine closes) and made again by the next Init. Main thread.
class AudioReverbZone : public Behaviour
{
    REGISTER_DERIVED_CLASS(AudioReverbZone, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode);

    void Init();
    void Cleanup();
    void SetFMODValues();
    void ChangeProperties();
    void VerifyValues();
    // Presets 0..26 give the table's record; the user preset (27 and above, and negative numbers)
    // gives preset 0's record with the zone's own thirteen values.
    SoundSystem::ReverbProperties GetReverbProperty(int preset) const;

    void Update() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void MainThreadCleanup() override;
    void Reset() override;
    void CheckConsistency() override;

    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetReverbPreset(int preset);
    int GetReverbPreset() const { return m_ReverbPreset; }
    SoundSystem::Reverb* GetFMODReverb() const { return m_FMODReverb; }

    ListNode<AudioReverbZone> m_Node{this};

    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int m_ReverbPreset = 1;
    int m_Room = 0;
    int m_RoomHF = 0;
    int m_RoomLF = 0;
    float m_DecayTime = 0.0f;
    float m_DecayHFRatio = 0.0f;
    int m_Reflections = 0;
    float m_ReflectionsDelay = 0.0f;
    int m_Reverb = 0;
    float m_ReverbDelay = 0.0f;
    float m_HFReference = 0.0f;
    float m_LFReference = 0.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 0.0f;
    float m_Density = 0.0f;

protected:
    ~AudioReverbZone() override;

private:
    void SetDefaults();
    // The zone's place and distances given to the live reverb (which must exist).
    void Set3DAttributes();
    SoundSystem::Reverb* m_FMODReverb = nullptr;
};

template<class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
