#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Scripting/ScriptingHandles.h"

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

    // Turns the clip into a sound fed by its script reader: an audio-engine user sound of
    // lengthSamples frames of `channels` 32-bit floats, a stream (read while it plays, on the
    // engine's stream thread) or a sample (read whole inside this call, on this thread). False
    // with audio disabled and for sizes the engine cannot hold (1 to 8 channels, at most 4 GiB
    // of samples), which leave the clip as it was.
    bool CreateUserSound(const std::string& name, unsigned lengthSamples, int channels, int frequency, bool stream);
    bool IsUserSound() const { return m_UserSound; }
    // Looks up the script clip's reader and position methods (main thread).
    bool CreateScriptCallback();
    // The user sound's engine callbacks (the thread that reads the sound).
    static SoundSystem::Result ScriptPCMReadCallback(SoundSystem::Sound* sound, void* data, unsigned int lengthBytes);
    static SoundSystem::Result ScriptPCMSetPositionCallback(SoundSystem::Sound* sound, int subsound, unsigned int position, SoundSystem::TimeUnit postype);

    static SoundSystem::SoundType GetFormatFromExtension(const std::string& extension);
    static bool IsFormatSupportedByPlatform(const std::string& extension);

    // Cleared for a clip made from a download whose security policy forbids reading it.
    bool m_ReadAllowed = true;

protected:
    ~AudioClip() override;

    // The instance made on the loading thread, integrated on the main thread.
    SoundHandle::Instance* m_PendingInstance = nullptr;
    bool m_RunTimeSound = false;

private:
    SoundHandle CreateUserSoundHandle();

    // A clip fed by script (AudioClip.Create).
    bool m_UserSound = false;
    bool m_UserSoundStream = false;
    unsigned m_UserSoundLength = 0;
    ScriptingMethod m_PCMReaderMethod;
    ScriptingMethod m_PCMSetPositionMethod;
};

// Releases the reusable script array the PCM readers share (before the script runtime goes).
void ReleaseAudioScriptBuffers();
// Makes the engine's stream thread join the script runtime while it runs (set before the engine
// starts its threads; only with the runtime up).
void InstallAudioScriptThreadHooks();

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
