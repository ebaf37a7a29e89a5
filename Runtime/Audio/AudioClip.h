#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Scripting/ScriptingHandles.h"

class WWW;
class AudioScriptBufferManager;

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
    unsigned GetSampleCount() const override;
    int GetChannelCount() const override;
    unsigned GetFrequency() const override;
    float GetLengthSec() const override;
    SoundHandle CreateSound();
    bool ReadyToPlay();
    // A download's sound is made again from what has arrived; others as the base clip does.
    void LoadMissingSound() override;

    bool GetData(float* samples, uint32_t sampleCount, uint32_t offsetSamples);
    bool SetData(const float* samples, uint32_t sampleCount, uint32_t offsetSamples);

    // The record of a clip whose sound does not come from an imported asset: a user sound made
    // by script (AudioClip.Create), a sound fed by a download, or a sound made elsewhere and
    // adopted (a recording). Made on demand by EnableLegacyMode, owned by the clip.
    struct LegacyData
    {
        enum ReadyState
        {
            kSoundCreated = 0,
            kSoundNotCreated = 3,
        };
        SoundSystem::SoundType soundType = SoundSystem::SOUND_TYPE_UNKNOWN;
        SoundSystem::SoundFormat format = SoundSystem::SOUND_FORMAT_NONE;
        bool userSound = false;
        unsigned length = 0;   // a user sound's frames
        bool stream = true;    // a user sound is a stream (read while it plays) or a sample
        WWW* download = nullptr;   // the download feeding the clip; the clip holds one reference
        bool externalSource = false;
        int readyState = kSoundNotCreated;
        ScriptingMethod pcmReaderMethod;
        ScriptingMethod pcmSetPositionMethod;
        // The audio manager's script arrays, taken on the main thread for the reader's thread.
        AudioScriptBufferManager* scriptBuffers = nullptr;
        bool streamDownload = false;   // the download's sound plays while it downloads
        bool compressed = false;       // the download's sound is kept compressed
        // The sound came from elsewhere (InitWSound): there is nothing to make it again from,
        // so reloading keeps it.
        bool adopted = false;
    };
    LegacyData* EnableLegacyMode();
    const LegacyData* GetLegacyData() const { return m_Legacy; }

    // Turns the clip into a sound fed by its script reader: an audio-engine user sound of
    // lengthSamples frames of `channels` 32-bit floats, a stream (read while it plays, on the
    // engine's stream thread) or a sample (read whole inside this call, on this thread). False
    // with audio disabled and for sizes past 4 GiB of samples, which leave the clip as it was; a
    // channel count the sound layer does not mix leaves the clip without a sound, its refusal
    // logged.
    bool CreateUserSound(const std::string& name, unsigned lengthSamples, int channels, int frequency, bool stream);
    // Whether lengthSamples frames of channels floats fit the sound layer's 32-bit byte lengths.
    static bool UserSoundFits(unsigned lengthSamples, int channels);
    bool IsUserSound() const { return m_Legacy != nullptr && m_Legacy->userSound; }
    // Looks up the script clip's reader and position methods (main thread).
    bool CreateScriptCallback();
    // The user sound's engine callbacks (the thread that reads the sound).
    static SoundSystem::Result ScriptPCMReadCallback(SoundSystem::Sound* sound, void* data, unsigned int lengthBytes);
    static SoundSystem::Result ScriptPCMSetPositionCallback(SoundSystem::Sound* sound, int subsound, unsigned int position, SoundSystem::TimeUnit postype);

    // Makes the clip read its sound from a download, of `type` (0: from the URL's extension),
    // as a stream that plays while the body arrives or, once it is complete, as a compressed
    // sample or a sample. False, with the error logged, for a type the URL does not tell,
    // streamed tracker music and Ogg Vorbis. Main thread.
    bool InitStream(WWW* download, bool stream, bool compressed, SoundSystem::SoundType type);
    // Adopts a sound made elsewhere (a recording); false with audio disabled.
    bool InitWSound(SoundHandle::Instance* sound);
    // The download file callbacks: `name` is the WWW itself; each call holds the download's
    // partial-data lock while it runs. The thread that reads the sound (the engine's stream
    // thread for streams, the main thread for samples).
    static SoundSystem::Result WWWOpen(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
    static SoundSystem::Result WWWClose(void* handle, void* userData);
    static SoundSystem::Result WWWRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
    static SoundSystem::Result WWWSeek(void* handle, unsigned int position, void* userData);

    static SoundSystem::SoundType GetFormatFromExtension(const std::string& extension);
    static bool IsFormatSupportedByPlatform(const std::string& extension);

    // Cleared for a clip made from a download whose security policy forbids reading it.
    bool m_ReadAllowed = true;

protected:
    ~AudioClip() override;

    // The instance made on the loading thread, integrated on the main thread.
    SoundHandle::Instance* m_PendingInstance = nullptr;

private:
    SoundHandle CreateUserSoundHandle();
    SoundHandle CreateDownloadSoundHandle();

    LegacyData* m_Legacy = nullptr;
};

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
