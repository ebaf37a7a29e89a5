#pragma once

#include <string>

#include "Runtime/Audio/SampleClip.h"

// The concrete audio clip (class id 83) scenes and scripts use: the serialized layout, loading on
// the loading thread, and the data access of the script API. Main thread, apart from the
// transfer and AwakeFromLoadThreaded on the loading thread.
class AudioClip : public SampleClip
{
    REGISTER_DERIVED_CLASS(AudioClip, SampleClip)
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioClip(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoadThreaded() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    bool Reload() override;
    // Releases the sound handle (before the audio engine closes).
    void Cleanup();

    bool LoadSound();
    // Makes the clip play and read a sound made at run time (a recording): its queries then ask
    // the sound instead of the stored import values.
    void AdoptSound(const SoundHandle& sound);
    bool IsRunTimeSound() const { return m_RunTimeSound; }
    unsigned GetSampleCount() const override;
    int GetChannelCount() const override;
    unsigned GetFrequency() const override;
    float GetLengthSec() const override;
    SoundHandle CreateSound();
    bool ReadyToPlay();

    bool GetData(float* samples, uint32_t sampleCount, uint32_t offsetSamples);
    bool SetData(const float* samples, uint32_t sampleCount, uint32_t offsetSamples);

    static SoundSystem::SoundType GetFormatFromExtension(const std::string& extension);
    static bool IsFormatSupportedByPlatform(const std::string& extension);

    // Cleared for a clip made from a download whose security policy forbids reading it.
    bool m_ReadAllowed = true;

protected:
    ~AudioClip() override;

    // The instance made on the loading thread, integrated on the main thread.
    SoundHandle::Instance* m_PendingInstance = nullptr;
    bool m_RunTimeSound = false;
};

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}
