#pragma once

#include <cstdint>

#include "External/SoundSystem/SoundSystem.h"
#include "Runtime/Audio/StreamedResource.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GameCode/LinkedList.h"

// The base of audio clips (class id 271): the clip's sound handle and everything the import
// decided (load type, format facts, the slice of the resource file that holds the encoded
// sound), and the rules that turn these into an audio engine mode. Main thread, apart from the
// transfer and AudioClip's threaded awake on the loading thread.
class SampleClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(SampleClip, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    SampleClip(MemLabelIdentifier label, ObjectCreationMode mode);

    void MainThreadCleanup() override;

    // (Re)fetches the clip's sound handle from the sound manager.
    void LoadBaseSound();
    // True when the audio manager's "m_DisableAudio" is set: every clip operation then answers
    // without touching the audio engine.
    static bool IsAudioDisabled();
    bool LoadAudioData();
    bool UnloadAudioData();
    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    int GetLoadState() const;
    // A new playback for an audio source; startTime (DSP clock) 0 means no start delay. A clip
    // without a sound tries to make it first (LoadMissingSound).
    SoundChannel AllocateChannel(bool paused, unsigned long long startTime);
    // Makes the sound a playback needs when the clip has none: the imported resource's here.
    virtual void LoadMissingSound() { LoadBaseSound(); }

    SoundSystem::Mode CalculateFMODMode() const;
    unsigned CalculateFlags() const;
    int GetCompressionFormat() const { return m_CompressionFormat; }
    // Reloads the clip's data (the sound manager restores modified clips through it).
    virtual bool Reload() { return false; }
    virtual unsigned GetSampleCount() const;
    virtual int GetChannelCount() const { return m_Channels; }
    virtual unsigned GetFrequency() const { return unsigned(m_Frequency > 0 ? m_Frequency : 0); }
    virtual float GetLengthSec() const { return m_Length; }

    const SoundHandle& GetSoundHandle() const { return m_SoundHandle; }
    SoundHandle& GetSoundHandleRef() { return m_SoundHandle; }
    bool IsDynamicallyLoaded() const { return m_DynamicallyLoaded; }
    int GetLoadType() const { return m_LoadType; }
    // Whether the clip was imported as a 3D sound (old sources take 2D or 3D from it).
    bool GetLegacy3D() const { return m_Legacy3D; }
    const StreamedResource& GetResource() const { return m_Resource; }

    // Import values (tests and the data builder set them before saving).
    int m_Frequency = 0;
    int m_Channels = 0;
    int m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0;
    int m_LoadType = kDecompressOnLoad;
    int m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int m_CompressionFormat = 0;

    // Membership in the sound manager's list of clips changed at run time.
    ListNode<SampleClip> m_ModifiedNode{this};

protected:
    ~SampleClip() override;
    int EffectiveLoadType() const;

    SoundHandle m_SoundHandle;
    bool m_DynamicallyLoaded = false;
};

template<class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
