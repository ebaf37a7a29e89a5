/*
 * Turns a clip's import values into an engine mode and handle flags, fetches the sound handle with
 * them, and creates playback channels from that handle. Two flags gate the fetch: preloading,
 * fixed by the import, and dynamic loading, which LoadAudioData sets and UnloadAudioData clears.
 * Clips loaded or unloaded at run time are also reported to the sound manager, whose list links
 * them through a node inside the clip.
 */
#include "Runtime/Audio/SampleClip.h"

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace SoundSystem;

// Without an audio manager the answer is false, so callers go on and test the sound manager for
// null themselves.
bool SampleClip::IsAudioDisabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->IsAudioDisabled();
}

SampleClip::SampleClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// The list node lives inside the clip, so it must be unlinked before the memory goes.
SampleClip::~SampleClip()
{
    m_ModifiedNode.RemoveFromList();
}

void SampleClip::MainThreadCleanup()
{
    m_ModifiedNode.RemoveFromList();
    Super::MainThreadCleanup();
}

// The stored type is kept and only the answer changes: a 0.4 s stereo stream becomes compressed in
// memory, while a six-channel compressed clip with a nonzero format becomes a stream.
int SampleClip::EffectiveLoadType() const
{
    int loadType = m_LoadType;
    if (m_Channels < 3)
    {
        // A stream this short costs more to stream than to keep compressed.
        if (loadType == kStreaming && m_Length < 0.5f)
            loadType = kCompressedInMemory;
    }
    else if (loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    return loadType;
}

Mode SampleClip::CalculateFMODMode() const
{
    Mode mode = (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8) ? 0x32u : 0x52u;
    if (m_IsTrackerFormat)
    {
        mode |= MODE_ACCURATETIME;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block the system. Consider changing the load type of the AudioClip such that it is loaded when the scene is initialized.", GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= MODE_NONBLOCKING;
    switch (EffectiveLoadType())
    {
    case kDecompressOnLoad: mode |= MODE_CREATESAMPLE; break;
    case kCompressedInMemory: mode |= MODE_CREATECOMPRESSEDSAMPLE; break;
    case kStreaming: mode |= MODE_CREATESTREAM; break;
    default: break;
    }
    return mode;
}

// Tests the computed mode rather than the stored load type, so a clip that EffectiveLoadType
// turned into a stream also gets an instance for each playback.
unsigned SampleClip::CalculateFlags() const
{
    if ((CalculateFMODMode() & MODE_CREATESTREAM) != 0 || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory))
        return SoundHandle::Instance::kInstancePerPlayback;
    return 0;
}

unsigned SampleClip::GetSampleCount() const
{
    // 44100 Hz for 0.5 s gives 22050. The product is formed in float and only then widened, so
    // large counts carry float rounding.
    double frames = double(float(m_Frequency) * m_Length);
    // Negative, NaN or huge imported values must not reach an undefined conversion.
    if (!(frames > 0.0))
        return 0;
    if (frames >= 4294967295.0)
        return 0xFFFFFFFFu;
    return unsigned(frames);
}

void SampleClip::LoadBaseSound()
{
    if (!(m_PreloadAudioData || m_DynamicallyLoaded) || m_Resource.IsEmpty())
        return;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return;
    m_SoundHandle = manager->GetHandle(m_Resource, m_SubsoundIndex, CalculateFMODMode(), CalculateFlags(), this, false);
}

bool SampleClip::LoadAudioData()
{
    // With audio switched off there is nothing to load: the call has done all it can.
    if (IsAudioDisabled())
        return true;
    if (m_PreloadAudioData || m_DynamicallyLoaded)
        return false;
    // Must be set before LoadBaseSound, which returns early for a clip that is neither preloaded
    // nor dynamically loaded. The true returned below means the load was requested, not that the
    // sound is ready.
    m_DynamicallyLoaded = true;
    LoadBaseSound();
    if (SoundManager* manager = GetSoundManager())
        manager->RegisterModifiedClip(this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (IsAudioDisabled())
        return true;
    if (m_PreloadAudioData)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", GetInstanceID());
        return false;
    }
    if (!m_DynamicallyLoaded)
        return false;
    SoundHandleShared::LoadState state = m_SoundHandle.GetLoadState();
    if (m_SoundHandle.IsValid() && state != SoundHandleShared::kLoaded && state != SoundHandleShared::kLoadFailed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be doing too many dynamic load/unload operations which will negatively affect performance.", GetInstanceID());
    // With the flag cleared, LoadBaseSound does nothing for this clip, so a later playback cannot
    // bring the sound back through it until LoadAudioData is called again.
    m_DynamicallyLoaded = false;
    if (SoundManager* manager = GetSoundManager())
        manager->UnloadDynamicClip(this);
    return true;
}

int SampleClip::GetLoadState() const
{
    if (IsAudioDisabled())
        return 0;
    return m_SoundHandle.GetLoadState();
}

SoundChannel SampleClip::AllocateChannel(bool paused, unsigned long long startTime)
{
    if (IsAudioDisabled())
        return SoundChannel();
    if (!m_SoundHandle.IsValid())
        LoadMissingSound();
    SoundChannel channel = m_SoundHandle.CreateChannel(paused);
    if (channel && startTime != 0)
    {
        // The 64-bit DSP clock time goes in as two 32-bit halves, high first: 0x100000005 is
        // passed as 1 and 5.
        AudioCheckResult(channel->setDelay(DELAYTYPE_DSPCLOCK_START, uint32_t(startTime >> 32), uint32_t(startTime)), __FILE__, __LINE__,
                         "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, Derud_HiWord(startTime), Derud_LoWord(startTime))");
    }
    return channel;
}

IMPLEMENT_CLASS(SampleClip)
IMPLEMENT_OBJECT_SERIALIZE(SampleClip)
