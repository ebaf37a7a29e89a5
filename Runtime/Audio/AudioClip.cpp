/*
 * Backs a clip with a sound handle and chooses where its sound comes from: the imported resource,
 * a script-fed user sound, a download or an adopted sound. Loading may prepare an instance off the
 * main thread, which AwakeFromLoad then turns into the handle; otherwise LoadSound calls
 * CreateSound, which picks the source. A null m_Legacy marks an ordinary clip, and the getters,
 * loading and readiness checks all branch on it.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cctype>

using namespace SoundSystem;


AudioClip::AudioClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// The pending instance is still set here only if AwakeFromLoad never took it over.
// MainThreadCleanup clears the download pointer after giving up the reference, so it is not
// released twice.
AudioClip::~AudioClip()
{
    DestroySoundHandleInstance(m_PendingInstance);
    if (m_Legacy != nullptr && m_Legacy->download != nullptr)
        m_Legacy->download->Release();
    DERUD_DELETE(m_Legacy, kMemAudio);
}

// Later calls return the same record. Creating it already changes behaviour, since the getters
// treat any clip with a record as a legacy one.
AudioClip::LegacyData* AudioClip::EnableLegacyMode()
{
    if (m_Legacy == nullptr)
        m_Legacy = DERUD_NEW(LegacyData, kMemAudio)();
    return m_Legacy;
}

void AudioClip::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    if (!m_PreloadAudioData || m_Resource.IsEmpty() || m_PendingInstance != nullptr)
        return;
    // The loader takes 32-bit values, and a cast would wrap: offset 0x100000010 would read from
    // 0x10. Such a clip leaves this step without a pending instance.
    if (m_Resource.m_Offset > 0xFFFFFFFFull || m_Resource.m_Size > 0xFFFFFFFFull)
        return;
    LoadFMODSound(&m_PendingInstance, m_Resource.m_Source.c_str(), CalculateFMODMode(), this, uint32_t(m_Resource.m_Size), uint32_t(m_Resource.m_Offset), nullptr);
}

void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A sound the loading thread made is taken over whatever the mode says; otherwise (bit 2
    // clear: not loaded on the loading thread) the sound is made here.
    if (m_PendingInstance == nullptr)
    {
        if ((int(mode) & 2) == 0)
            LoadSound();
        return;
    }
    {
        // The member is cleared before the hand-over so that the destructor cannot destroy the
        // same instance again. Without a sound manager nobody takes it, and it is destroyed here.
        SoundHandle::Instance* instance = m_PendingInstance;
        m_PendingInstance = nullptr;
        if (SoundManager* manager = GetSoundManager())
            m_SoundHandle = manager->IntegrateFMODSound(instance, m_Resource, CalculateFlags(), m_SubsoundIndex, SoundHandleShared::kLoadingBank);
        else
            DestroySoundHandleInstance(instance);
    }
}

void AudioClip::MainThreadCleanup()
{
    m_SoundHandle.Release();
    if (m_Legacy != nullptr && m_Legacy->download != nullptr)
    {
        WWW* download = m_Legacy->download;
        m_Legacy->download = nullptr;
        // The download may point to another clip by now, so its back pointer is cleared only if it
        // still names this one. This comes before Release, which may drop the last reference.
        if (download->GetAudioClip() == this)
            download->SetAudioClip(nullptr);
        download->Release();
    }
    Super::MainThreadCleanup();
}

bool AudioClip::Reload()
{
    m_ModifiedNode.RemoveFromList();
    return GetPersistentManager().ReloadFromDisk(*this);
}

void AudioClip::Cleanup()
{
    m_SoundHandle.Release();
}

bool AudioClip::InitWSound(SoundHandle::Instance* sound)
{
    SoundManager* sounds = GetSoundManager();
    // Refusing before the record is made leaves the clip and its present sound unchanged.
    if (IsAudioDisabled() || sounds == nullptr)
        return false;
    LegacyData* legacy = EnableLegacyMode();
    m_SoundHandle.Release();
    CreateScriptCallback();
    m_SoundHandle = sounds->GetHandleFromFMODSound(sound, 0, this);
    legacy->readyState = LegacyData::kSoundCreated;
    legacy->adopted = true;
    return true;
}

// Legacy clips answer from their sound; a user sound's length is its record's (a stream's
// length is what the script asked for), its channels and rate those it was made with.
unsigned AudioClip::GetSampleCount() const
{
    if (m_Legacy == nullptr)
        return Super::GetSampleCount();
    if (m_Legacy->userSound)
        return m_Legacy->length;
    if (IsAudioDisabled())
        return Super::GetSampleCount();
    SoundHandleAPI* sound = m_SoundHandle.operator->();
    return sound != nullptr ? sound->GetLengthPCM() : 0;
}

int AudioClip::GetChannelCount() const
{
    if (m_Legacy == nullptr || m_Legacy->userSound || IsAudioDisabled())
        return Super::GetChannelCount();
    SoundHandleAPI* sound = m_SoundHandle.operator->();
    return sound != nullptr ? sound->GetNumChannels() : 0;
}

// Only a positive rate is converted, because turning a negative or not-a-number float into
// unsigned is undefined. The fraction is dropped.
unsigned AudioClip::GetFrequency() const
{
    if (m_Legacy == nullptr || m_Legacy->userSound || IsAudioDisabled())
        return Super::GetFrequency();
    SoundHandleAPI* sound = m_SoundHandle.operator->();
    float frequency = sound != nullptr ? sound->GetFrequency() : 0.0f;
    return frequency > 0.0f ? unsigned(frequency) : 0u;
}

// Length in seconds. A user sound of 22050 frames at 44100 Hz gives 0.5, and a frequency of zero
// or less gives 0 instead of a division; other legacy sounds convert milliseconds, so 1500 gives
// 1.5.
float AudioClip::GetLengthSec() const
{
    if (m_Legacy == nullptr)
        return Super::GetLengthSec();
    if (m_Legacy->userSound)
        return m_Frequency > 0 ? float(double(m_Legacy->length) / double(m_Frequency)) : 0.0f;
    if (IsAudioDisabled())
        return Super::GetLengthSec();
    SoundHandleAPI* sound = m_SoundHandle.operator->();
    return sound != nullptr ? sound->GetLengthMS() * 0.001f : 0.0f;
}

bool AudioClip::LoadSound()
{
    if (IsAudioDisabled())
        return false;
    // An adopted sound has nothing to be made again from: the clip keeps it.
    if (m_Legacy != nullptr && m_Legacy->adopted)
        return m_SoundHandle.IsValid();
    // The old sound goes first, so a failed attempt leaves the clip with none. The ready state is
    // raised only on success and otherwise keeps its value.
    m_SoundHandle.Release();
    m_SoundHandle = CreateSound();
    if (m_SoundHandle.IsValid() && m_Legacy != nullptr)
        m_Legacy->readyState = LegacyData::kSoundCreated;
    return m_SoundHandle.IsValid();
}

SoundHandle AudioClip::CreateSound()
{
    if (IsAudioDisabled())
        return SoundHandle();
    // A download takes precedence over a user sound. A legacy record with neither falls through to
    // the base loader, which fills m_SoundHandle itself.
    if (m_Legacy != nullptr && m_Legacy->externalSource && m_Legacy->download != nullptr)
        m_SoundHandle = CreateDownloadSoundHandle();
    else if (m_Legacy != nullptr && m_Legacy->userSound)
        m_SoundHandle = CreateUserSoundHandle();
    else
        LoadBaseSound();
    return m_SoundHandle;
}

// A playback asked for before the download's data sufficed finds no sound: it tries again now,
// so a source played once the first bytes are in is heard without polling the clip first.
void AudioClip::LoadMissingSound()
{
    if (m_Legacy != nullptr && m_Legacy->externalSource && m_Legacy->download != nullptr)
        LoadSound();
    else
        SampleClip::LoadMissingSound();
}

// Asking can create the sound. For a non-streamed download at progress 0.5, LoadSound yields no
// sound and this returns false; a call after completion tries again, and once it succeeds later
// calls return true without reloading.
bool AudioClip::ReadyToPlay()
{
    if (IsAudioDisabled())
        return false;
    if (m_Legacy == nullptr)
        return m_SoundHandle.IsValid() && m_SoundHandle.GetLoadState() == SoundHandleShared::kLoaded;
    if (m_Legacy->download == nullptr || m_Legacy->userSound || m_Legacy->readyState == LegacyData::kSoundCreated)
        return true;
    // A download clip becomes playable once its data suffices.
    const bool created = LoadSound();
    m_Legacy->readyState = created ? LegacyData::kSoundCreated : LegacyData::kSoundNotCreated;
    return created;
}

bool AudioClip::GetData(float* samples, uint32_t sampleCount, uint32_t offsetSamples)
{
    if (IsAudioDisabled())
        return false;
    SoundHandleAPI* sound = m_SoundHandle.operator->();
    return sound != nullptr && sound->GetData(samples, sampleCount, offsetSamples);
}

bool AudioClip::SetData(const float* samples, uint32_t sampleCount, uint32_t offsetSamples)
{
    if (IsAudioDisabled())
        return false;
    SoundHandleAPI* sound = m_SoundHandle.operator->();
    if (sound == nullptr || !sound->SetData(samples, sampleCount, offsetSamples))
        return false;
    // Registered only after the write succeeded; a missing manager does not turn the result into a
    // failure.
    if (SoundManager* manager = GetSoundManager())
        manager->RegisterModifiedClip(this);
    return true;
}

// Expects the extension without its dot, in any case: "MP3" gives the MPEG type, ".mp3" is
// unknown.
SoundType AudioClip::GetFormatFromExtension(const std::string& extension)
{
    std::string ext = extension;
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "ogg")
        return SOUND_TYPE_OGGVORBIS;
    if (ext == "mp2" || ext == "mp3")
        return SOUND_TYPE_MPEG;
    if (ext == "wav")
        return SOUND_TYPE_WAV;
    if (ext == "it")
        return SOUND_TYPE_TRACKER_IT;
    if (ext == "xm")
        return SOUND_TYPE_TRACKER_XM;
    if (ext == "s3m")
        return SOUND_TYPE_TRACKER_S3M;
    if (ext == "mod")
        return SOUND_TYPE_TRACKER_MOD;
    return SOUND_TYPE_UNKNOWN;
}

bool AudioClip::IsFormatSupportedByPlatform(const std::string& extension)
{
    SoundType type = GetFormatFromExtension(extension);
    // Ogg Vorbis is recognised yet reported as unsupported, in line with InitStream, which refuses
    // it.
    return type != SOUND_TYPE_UNKNOWN && type != SOUND_TYPE_OGGVORBIS;
}

IMPLEMENT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)
