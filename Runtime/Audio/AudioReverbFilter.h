#pragma once

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/ReverbPresets.h"

// Reverb as an effect filter (class id 164, engine unit type 17) on a source or listener. A
// preset below the user preset overwrites the preset's fields at every Update, whatever a script
// set them to; dry level, room roll-off and reflections delay are never taken from a preset.
class AudioReverbFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioReverbFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override { Super::AddToManager(); }
    void Update() override;

    void ChangeProperties();
    void SetReverbPreset(int preset);
    int GetReverbPreset() const { return m_ReverbPreset; }

    float m_DryLevel = 0.0f;
    float m_Room = 0.0f;
    float m_RoomHF = 0.0f;
    float m_RoomRolloff = 10.0f;   // not sent to the unit
    float m_DecayTime = 1.0f;
    float m_DecayHFRatio = 0.5f;
    float m_ReflectionsLevel = -10000.0f;
    float m_ReflectionsDelay = 0.0f;
    float m_ReverbLevel = 0.0f;
    float m_ReverbDelay = 0.04f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;
    float m_HFReference = 5000.0f;
    float m_RoomLF = 0.0f;
    float m_LFReference = 250.0f;
    int m_ReverbPreset = kReverbUserPreset;

protected:
    ~AudioReverbFilter() override;

private:
    void SetDefaults();
};

template<class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}
