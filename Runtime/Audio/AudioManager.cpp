/*
 * Owns the audio engine's system object and takes it through creation, frame updates, rebuilds and
 * release. InitFMOD creates the system, lets InitNormal configure and start it, then builds the
 * channel groups and the sound manager on top; CloseFMOD takes those down again. Changed settings
 * or a failing device lead to ShutdownReinitializeAndReload, which closes, starts anew and gives
 * clips, sources, filters and zones their engine objects back. Update drives a frame: mixers
 * first, then scheduled sources, listeners, sources and reverb zones under one hold of the mixer
 * lock, then the engine itself. Sources also sit in a slot array with two bit sets, so a pass can
 * skip those with nothing to do.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

using namespace SoundSystem;

// Shared between threads: the mixer thread adds to the clock while the main thread stores the rate
// and the flags, which is why these go through atomic calls.
AudioMasterDSPInternal g_AudioMasterDSPInternal;

namespace
{
// Null means nobody is told of a configuration change; HandlePendingAudioConfigurationCallback
// tests for it.
AudioConfigurationChangedCallback gConfigurationChangedCallback = nullptr;

// ---- the engine's file requests, through the engine's own file system (any engine thread) ----
Result FMOD_FILE_Open(const char* name, int, unsigned int* filesize, void** handle, void**)
{
    // The accessor is either handed to the engine through *handle, and then freed by
    // FMOD_FILE_Close, or deleted here on failure.
    FileAccessor* file = DERUD_NEW(FileAccessor, kMemAudio)();
    if (file == nullptr)
        return ERR_MEMORY;
    // A clip's resource is named relative to the player's data folder, beside the scene assets.
    std::string path = name != nullptr ? name : "";
    // A relative name is tried under the data folder first: "a.resource" with the folder
    // "/game/Data" becomes "/game/Data/a.resource". When no such file exists, the name is used as
    // it was given.
    if (!path.empty() && path[0] != '/')
    {
        std::string inData = platformfolders::GetDataFolder() + "/" + path;
        if (!platformfolders::GetDataFolder().empty() && IsFileCreated(inData))
            path = inData;
    }
    path = PathToAbsolutePath(path);
    if (!file->Open(path.c_str(), kReadPermission))
    {
        DERUD_DELETE(file, kMemAudio);
        return ERR_FILE_NOTFOUND;
    }
    // The engine takes a 32-bit size. A 5 GiB file is reported as 0xFFFFFFFF bytes; a plain
    // conversion would wrap it to 1 GiB.
    uint64_t size = file->Size();
    *filesize = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : unsigned(size);
    *handle = file;
    return OK;
}

Result FMOD_FILE_Close(void* handle, void*)
{
    if (handle == nullptr)
        return ERR_FILE_BAD;
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    // The accessor is deleted even if closing fails, so the handle is dead after this call
    // whatever is returned.
    bool closed = file->Close();
    DERUD_DELETE(file, kMemAudio);
    return closed ? OK : ERR_FILE_BAD;
}

Result FMOD_FILE_Read(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void*)
{
    if (handle == nullptr)
        return ERR_INTERNAL;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(sizebytes, buffer, &read))
        return ERR_FILE_BAD;
    *bytesread = unsigned(read);
    // A short read stores its count first and then reports the end of the file: asked for 4096
    // bytes with 1000 left, the engine gets 1000 and ERR_FILE_EOF.
    return read == sizebytes ? OK : ERR_FILE_EOF;
}

Result FMOD_FILE_Seek(void* handle, unsigned int pos, void*)
{
    if (handle == nullptr)
        return ERR_INTERNAL;
    // The position is unsigned, so widening it to 64 bits keeps offsets above 2 GB positive.
    return static_cast<FileAccessor*>(handle)->Seek(int64_t(pos), kFileOriginBeginning) ? OK : ERR_FILE_BAD;
}

// The audio engine allocates through the engine's labelled allocator (thread-safe: these run on
// any engine thread). The label follows the low 16 bits of the engine's memory type.
MemLabelIdentifier FMODMemoryLabel(unsigned int type)
{
    switch (type & 0xFFFFu)
    {
        case MEMORY_STREAM_FILE:
        case MEMORY_STREAM_DECODE:
            return kMemFMODStream;
        case MEMORY_SAMPLEDATA:
            return kMemFMODSample;
        case MEMORY_DSP_BUFFER:
            return kMemFMODExtraDSP;
        default:
            return kMemFMOD;
    }
}

void* FMODMemoryAlloc(unsigned int size, unsigned int type)
{
    return DERUD_MALLOC_ALIGNED(FMODMemoryLabel(type), size, 16);
}

void* FMODMemoryRealloc(void* ptr, unsigned int size, unsigned int type)
{
    // Uses the same 16-byte alignment as FMODMemoryAlloc, so a block keeps it when it moves.
    return DERUD_REALLOC_ALIGNED(FMODMemoryLabel(type), ptr, size, 16);
}

void FMODMemoryFree(void* ptr, unsigned int type)
{
    // The label is worked out from the type again, so a block goes back to the label it came from
    // as long as the engine passes the type it allocated with.
    DERUD_FREE(FMODMemoryLabel(type), ptr);
}

// The master unit counts mixed frames (mixer thread) and passes its input through.
Result AudioMasterDSPProcessCallback(DSPState*, float* in, float* out, unsigned int length, int inchannels, int)
{
    // Counts frames, not samples: a block of 1024 frames adds 1024 for any channel count. The
    // relaxed add is atomic but orders no other data, so a reader learns a count and nothing about
    // the block itself.
    g_AudioMasterDSPInternal.clock.fetch_add(length, std::memory_order_relaxed);
    // 1024 stereo frames are 1024 x 2 x 4 = 8192 bytes. The copy is sized by the input's channel
    // count.
    std::memcpy(out, in, size_t(length) * size_t(inchannels) * sizeof(float));
    return OK;
}

// Every live object of a class, as that class.
template<class T>
std::vector<T*> FindAll()
{
    // The result is a snapshot, so a caller may run code that changes the manager's lists while it
    // walks. It holds plain pointers: an object destroyed during the walk would still be in it.
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(T::GetClassIDStatic(), objects);
    std::vector<T*> result;
    for (Object* object : objects)
        result.push_back(static_cast<T*>(object));
    return result;
}

template<class T>
T Clamp(T v, T lo, T hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
}

void SetAudioConfigurationChangedCallback(AudioConfigurationChangedCallback callback)
{
    gConfigurationChangedCallback = callback;
}

DEFINE_MANAGER_ACCESSORS(AudioManager, ManagerContext::kAudioManager)

AudioManager::AudioManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    RegisterAudioScriptingClassesReload();
}

AudioManager::~AudioManager()
{
    // Sources can outlive the manager, so their slot numbers are reset before the array goes. The
    // engine system is not released here; MainThreadCleanup does that and has to come first.
    ClearFrameSources();
    DestroyEffectDefinitions();
}

void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    // For the sample rate and the buffer size 0 means no wish: InitNormal then keeps the engine's
    // own rate and leaves the buffer size alone.
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
    m_DefaultMicrophoneGUID = SoundSystem::GUID{};
}

// SetConfiguration calls this after copying a script's values in, so they are brought into range
// before the engine is rebuilt with them.
void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN goes to the low end like a negative value.
    auto clampFloat = [](float v, float hi) { return !(v > 0.0f) ? 0.0f : std::min(v, hi); };
    // -0.5 and NaN become 0, 1.7 becomes 1.
    m_Volume = clampFloat(m_Volume, 1.0f);
    m_RolloffScale = clampFloat(m_RolloffScale, 10.0f);
    m_DopplerFactor = clampFloat(m_DopplerFactor, 10.0f);
    m_DefaultSpeakerMode = Clamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = Clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = Clamp(m_DSPBufferSize, 0, 8192);
    // At least one voice of each kind remains: a request for 0 becomes 1.
    m_VirtualVoiceCount = Clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = Clamp(m_RealVoiceCount, 1, 255);
}

// Returns true for OK. A failure is logged and its text and code are kept; a later success does
// not clear them, so they describe the last failure and not the last call.
bool AudioManager::ValidateFMODResult(Result result, const char* message)
{
    if (result == OK)
        return true;
    m_LastErrorString = AudioResultText(result);
    m_LastFMODErrorResult = result;
    ErrorString(std::string(message) + m_LastErrorString);
    return false;
}

// Runs in three stages: create the system, start it through InitNormal, build groups and sound
// manager. A stage that fails leaves m_FMODSystem null, and that pointer is what the callers test.
bool AudioManager::InitFMOD()
{
    if (m_DisableAudio)
        return false;
    // Without the argument, or with one that is not a number, the level is 0.
    std::string level = GetFirstValueForARGV("fmoddebuglevel");
    Debug_SetLevel(level.empty() ? 0u : unsigned(std::strtoul(level.c_str(), nullptr, 10)));
    // Script filters run on the engine's mixer thread and streamed script clips are read on its
    // stream thread: both must join the runtime as they start. The runtime is what counts, not
    // the script manager: the player loads the audio manager's slot before that manager's.
    if (IsScriptingRuntimeInitialized())
        InstallAudioScriptThreadHooks();

    // A rebuild skips this block: CloseFMOD closes the system without releasing it, so the same
    // object is configured and started again.
    if (m_FMODSystem == nullptr)
    {
        // The memory hooks must be in place before the system is created, because creating it
        // already allocates.
        Memory_Initialize(nullptr, 0, FMODMemoryAlloc, FMODMemoryRealloc, FMODMemoryFree, MEMORY_ALL);
        if (!ValidateFMODResult(System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        m_FMODSystem->setFileSystem(FMOD_FILE_Open, FMOD_FILE_Close, FMOD_FILE_Read, FMOD_FILE_Seek, -1);
    }

    if (!InitNormal())
    {
        // Unlike the failures further down, this one also switches audio off: while m_DisableAudio
        // is set, later calls of this method and of AwakeFromLoad return at once.
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }

    // From here a failure closes and releases what was built: later calls must never meet a
    // half-built engine (missing groups, no sound manager). Kept, such an engine would mostly stay:
    // the set-up above has already copied the settings to the active ones, so a later awake finds
    // no changed setting to rebuild for; without a system object the next awake starts anew.
    auto fail = [this]() {
        CloseFMOD();
        if (m_FMODSystem != nullptr)
            m_FMODSystem->release();
        m_FMODSystem = nullptr;
        return false;
    };
    // Counted in bytes as read from the file, not in time: a stream of 128 kbit/s uses 16000 bytes
    // a second, so this holds about 4 seconds of it.
    if (!ValidateFMODResult(m_FMODSystem->setStreamBufferSize(64000, TIMEUNIT_RAWBYTES), "FMOD failed to initialize ... "))
        return fail();
    if (!ValidateFMODResult(m_FMODSystem->setCallback(systemCallback), "FMOD failed to setup system callbacks ... "))
        return fail();
    if (!ValidateFMODResult(m_FMODSystem->set3DRolloffCallback(AudioSource::rolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return fail();
    if (!ValidateFMODResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), "FMOD failed to setup channel groups ... "))
        return fail();

    int rate = 0;
    // The rate the engine really runs at, which differs from m_SampleRate when that is 0 or was
    // refused.
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    g_AudioMasterDSPInternal.sampleRate.store(rate);
    g_AudioMasterDSPInternal.dspBufferLength = m_DSPBufferSize;
    unsigned hi = 0, lo = 0;
    // The clock comes in two 32-bit halves: hi = 1 and lo = 5 make 4294967301. The master unit
    // counts on from this start value.
    m_FMODSystem->getDSPClock(&hi, &lo);
    g_AudioMasterDSPInternal.clock.store((uint64_t(hi) << 32) | lo);

    DSPDescription master{};
    // The description was zeroed above and one byte is held back, so the name stays terminated
    // even if it were cut.
    std::strncpy(master.name, "MasterDSP", sizeof master.name - 1);
    master.read = AudioMasterDSPProcessCallback;
    master.userdata = &g_AudioMasterDSPInternal;
    // The master unit is optional: if it cannot be made, set-up goes on with a null pointer, and
    // ReleaseGroups allows for that.
    if (AUDIO_CHECK(m_FMODSystem->createDSP(&master, &m_MasterDSP)) == OK)
        AUDIO_CHECK(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));
    else
        m_MasterDSP = nullptr;

    const char* message = "FMOD failed to setup channel groups ... ";
    // Builds two branches under the master group, FX_IgnoreVol > FX_UseVol and NoFX_IgnoreVol >
    // NoFX_UseVol. The global volume is set on the two UseVol groups, so sounds placed directly in
    // an IgnoreVol group are not changed by it, while units on FX_IgnoreVol act on both FX groups.
    // The first call that fails stops the chain.
    if (!ValidateFMODResult(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVol), message) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVol), message) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVol), message) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVol), message) ||
        !ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVol), message) ||
        !ValidateFMODResult(m_ChannelGroup_FX_IgnoreVol->addGroup(m_ChannelGroup_FX_UseVol), message) ||
        !ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVol), message) ||
        !ValidateFMODResult(m_ChannelGroup_NoFX_IgnoreVol->addGroup(m_ChannelGroup_NoFX_UseVol), message))
        return fail();

    // Has to follow the addDSP and addGroup calls, because it walks the graph they have built.
    FixMasterGroupRouting();

    // The settings, not the device's lowered speaker mode: a device with fewer speakers than the
    // settings ask for would otherwise look like a changed configuration at every awake, and
    // each would rebuild the engine (stopping every source and reloading every clip).
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    m_SoundManager = std::make_unique<SoundManager>(m_FMODSystem);
    // Before any unit or sound can call back: the script arrays follow the engine's new sizes.
    InitScriptBufferManager();
    return true;
}

// Makes the buffer manager on first demand, even before the engine runs. InitFMOD later calls Init
// on that same object instead of replacing it.
AudioScriptBufferManager* AudioManager::GetScriptBufferManager()
{
    if (m_ScriptBufferManager == nullptr)
        InitScriptBufferManager();
    return m_ScriptBufferManager.get();
}

void AudioManager::InitScriptBufferManager()
{
    if (m_ScriptBufferManager == nullptr)
        m_ScriptBufferManager = std::make_unique<AudioScriptBufferManager>(*this);
    else
        m_ScriptBufferManager->Init();
}

void AudioManager::DidReloadDomain()
{
    if (m_ScriptBufferManager == nullptr)
        m_ScriptBufferManager = std::make_unique<AudioScriptBufferManager>(*this);
    else
        m_ScriptBufferManager->DidReloadDomain();
}

// Configures the system and starts it. The engine takes its speaker mode, buffer size, software
// format and channel count only before init, so these calls must stay above it, and changing one
// of them later needs a CloseFMOD first.
bool AudioManager::InitNormal()
{
    int numDrivers = 0;
    if (!ValidateFMODResult(m_FMODSystem->getNumDrivers(&numDrivers), "FMOD failed to get number of drivers ... "))
        return false;
    // A chosen output other than the device (tests, tools) is kept; no device means silence.
    OutputType output = m_OutputOverride;
    if ((numDrivers == 0 || m_DisableAudio) && (output == OUTPUT_AUTODETECT || output == OUTPUT_DEVICE))
        output = OUTPUT_NOSOUND;
    if (output != OUTPUT_AUTODETECT && !ValidateFMODResult(m_FMODSystem->setOutput(output), "FMOD failed to initialize nosound device ... "))
        return false;

    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    SpeakerMode driverMode = SPEAKERMODE_STEREO;
    // Without a driver there is nothing to ask, and the driver's mode stays stereo.
    if (numDrivers > 0 && !ValidateFMODResult(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, &driverMode), "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverSpeakerMode = driverMode;

    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    // Compares the modes by their numeric values: a setting of 5 on a driver of 2 gives 2.
    // Prologic is exempt because it encodes surround into a stereo signal, which a stereo device
    // can play. The lowered value serves the setSpeakerMode call below; InitFMOD afterwards stores
    // the plain setting again.
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != SPEAKERMODE_PROLOGIC)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;

    Result result = m_FMODSystem->setSpeakerMode(SpeakerMode(m_ActiveSpeakerMode));
    if (result != OK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        result = m_FMODSystem->setSpeakerMode(SPEAKERMODE_STEREO);
    }
    if (!ValidateFMODResult(result, "FMOD failed to set speaker mode ... "))
        return false;

    // Only the block length is a setting. The number of blocks is read first and handed back
    // unchanged, and it counts for the delay: 4 blocks of 1024 frames at 48000 Hz are about 85 ms.
    if (m_DSPBufferSize != 0)
    {
        unsigned length = 0;
        int count = 0;
        if (!ValidateFMODResult(m_FMODSystem->getDSPBufferSize(&length, &count), "FMOD failed to get DSP Buffer size ... "))
            return false;
        if (!ValidateFMODResult(m_FMODSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), count), "FMOD failed to set DSP Buffer size ... "))
            return false;
    }

    int rate = 0, resampler = 0;
    SoundFormat format = SOUND_FORMAT_PCMFLOAT;
    if (!ValidateFMODResult(m_FMODSystem->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr), "FMOD failed to get driver capabilities ... "))
        return false;
    // A rate of 0 means the engine's own. If the chosen rate is refused as invalid, the engine's
    // own is tried next, so a bad setting costs the rate and not the whole start.
    result = m_FMODSystem->setSoftwareFormat(m_ActiveSampleRate != 0 ? m_ActiveSampleRate : rate, format, 0, 8, resampler);
    if (result == ERR_INVALID_PARAM)
        result = m_FMODSystem->setSoftwareFormat(rate, format, 0, 8, resampler);
    if (!ValidateFMODResult(result, "FMOD failed to get driver capabilities ... "))
        return false;
    if (!ValidateFMODResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;

    // The virtual voices are the channels that may play at once, the software channels set above
    // are those really mixed: with the defaults, 512 may play while at most 32 are heard.
    result = m_FMODSystem->init(m_VirtualVoiceCount, 0, nullptr);
    if (result != OK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        // With the null output the game still has a working, silent engine. If this start fails as
        // well, the method returns false and InitFMOD disables audio.
        m_FMODSystem->setOutput(OUTPUT_NOSOUND);
        result = m_FMODSystem->init(m_VirtualVoiceCount, 0, nullptr);
    }
    if (!ValidateFMODResult(result, "FMOD failed to initialize ... "))
        return false;
    if (m_NonRealTimeFrames != 0)
        m_FMODSystem->setNonRealTimeFrames(m_NonRealTimeFrames);
    return true;
}

// Finds "SFX Reverb" units that feed the parent of the master group's head and connects them to a
// unit two inputs below the head instead. The reverb then passes through the master group rather
// than joining the signal behind it. If a link on the way is missing, the graph is left as it was.
void AudioManager::FixMasterGroupRouting()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    m_FMODSystem->update();
    DSP* dspMaster = nullptr;
    AUDIO_CHECK(m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster));
    if (dspMaster == nullptr)
        return;
    DSP* dspMasterParent = nullptr;
    AUDIO_CHECK(dspMaster->getOutput(0, &dspMasterParent, NULL));
    if (dspMasterParent == nullptr)
        return;
    DSP* dspTarget = nullptr;
    AUDIO_CHECK(dspMaster->getInput(0, &dspTarget, NULL));
    if (dspTarget == nullptr)
        return;
    AUDIO_CHECK(dspTarget->getInput(0, &dspTarget, NULL));
    if (dspTarget == nullptr)
        return;
    int numInputs = 0;
    AUDIO_CHECK(dspMasterParent->getNumInputs(&numInputs));
    for (int n = 0; n < numInputs; ++n)
    {
        DSP* dspToBeRerouted = nullptr;
        AUDIO_CHECK(dspMasterParent->getInput(n, &dspToBeRerouted, NULL));
        if (dspToBeRerouted == nullptr)
            continue;
        char namebuf[32] = {};
        AUDIO_CHECK(dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL));
        // Eleven bytes are the ten characters and the terminating zero, so the whole name must
        // match and not just its beginning.
        if (std::memcmp(namebuf, "SFX Reverb", 11) == 0)
        {
            // Cuts the outputs only; whatever feeds the reverb stays connected.
            AUDIO_CHECK(dspToBeRerouted->disconnectAll(false, true));
            AUDIO_CHECK(dspTarget->addInput(dspToBeRerouted, NULL));
            // The parent lost an input: the next one moved into this index.
            --n;
            --numInputs;
        }
    }
}

// Also runs after a set-up that failed midway, so each pointer may still be null. Clearing them
// keeps a second close from releasing a group twice.
void AudioManager::ReleaseGroups()
{
    ChannelGroup** groups[] = {&m_ChannelGroup_FX_IgnoreVol, &m_ChannelGroup_NoFX_IgnoreVol, &m_ChannelGroup_FX_UseVol, &m_ChannelGroup_NoFX_UseVol};
    for (ChannelGroup** group : groups)
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    // The master group was fetched from the engine, not created here, so its pointer is dropped
    // without a release.
    m_ChannelGroup_FMODMaster = nullptr;
}

// Makes the holders of engine objects let go, then closes the system but does not release it.
// Sources are cleaned before clips, so that none still plays a sound when its clip gives it up.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    // Script filters keep their bypass across the rebuild; their units go with the engine.
    for (RezuZarozuzer* behaviour : FindAll<RezuZarozuzer>())
        if (AudioCustomFilter* custom = behaviour->GetAudioCustomFilter())
            if (DSP* dsp = custom->GetDSP())
            {
                // Must be read while the unit still exists. ShutdownReinitializeAndReload writes
                // it to the new unit.
                AUDIO_CHECK_TEXT(dsp->getBypass(&custom->m_SavedBypassState), "result = dsp->getBypass(&customFilter->m_SavedBypassState)");
                custom->m_Source = nullptr;
                custom->m_Listener = nullptr;
                custom->Cleanup();
            }
    for (AudioSource* source : FindAll<AudioSource>())
        source->Cleanup();
    for (AudioListener* listener : FindAll<AudioListener>())
        listener->Cleanup();
    for (AudioReverbZone* zone : FindAll<AudioReverbZone>())
        zone->Cleanup();
    // Filters on game objects without a source or listener hold units of this engine too.
    for (AudioFilter* filter : FindAll<AudioFilter>())
        filter->Cleanup();
    // Mixer graphs hang under the manager's groups; they are rebuilt on next use.
    for (AudioMixerList::iterator it = m_Mixers.begin(); it != m_Mixers.end(); ++it)
        (*it)->CleanupMemory();
    ReleaseGroups();
    for (AudioClip* clip : FindAll<AudioClip>())
        clip->Cleanup();
    // Comes after the clips have dropped their sounds and before the system it was made with
    // closes.
    m_SoundManager.reset();
    m_FMODSystem->close();
    // Channels of the next engine know nothing of what the sources sent to the old ones, so the
    // next pass has to visit every source.
    m_AllFrameSourcesChanged = true;
}

// Does nothing without an engine. Clips load first, because the sources woken after them need the
// sounds; listeners then put their filters on the new groups. A failed restart leaves m_FMODSystem
// null, so callers have to test it afterwards.
void AudioManager::ShutdownReinitializeAndReload()
{
    if (m_FMODSystem == nullptr)
        return;
    CloseFMOD();
    InitFMOD();
    for (AudioClip* clip : FindAll<AudioClip>())
    {
        // A clip made at run time has no file to come back from: it loads its sound again.
        if (!clip->IsPersistent() || !clip->Reload())
            clip->LoadSound();
    }
    for (AudioSource* source : FindAll<AudioSource>())
        source->AwakeFromLoad(kDefaultAwakeFromLoad);
    for (AudioListenerList::iterator it = m_Listeners.begin(); it != m_Listeners.end(); ++it)
        (*it)->ApplyFilters();
    for (RezuZarozuzer* behaviour : FindAll<RezuZarozuzer>())
        if (AudioCustomFilter* custom = behaviour->GetAudioCustomFilter())
            if (DSP* dsp = custom->GetOrCreateDSP())
                AUDIO_CHECK_TEXT(dsp->setBypass(custom->m_SavedBypassState), "dsp->setBypass(customFilter->m_SavedBypassState)");
    for (AudioReverbZoneList::iterator it = m_ReverbZones.begin(); it != m_ReverbZones.end(); ++it)
        (*it)->Init();
    // Raised here so that a rebuild caused by settings is reported like a device change;
    // m_DeviceWasChanged tells the callback which of the two it was.
    m_ConfigurationChangedPending = true;
    HandlePendingAudioConfigurationCallback();
}

void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitFMOD();
        // Through the setter: a listener pause set before the engine existed ends here, and
        // its bookkeeping with it.
        SetListenerPause(false);
        if (m_FMODSystem == nullptr)
            return;
    }
    // These settings are fixed when the engine starts, so a difference means a rebuild. Right
    // after the InitFMOD above they are equal, and a new engine is not built twice.
    if (m_SampleRate != m_ActiveSampleRate || m_DSPBufferSize != m_ActiveDSPBufferSize || m_DefaultSpeakerMode != m_ActiveSpeakerMode ||
        m_VirtualVoiceCount != m_ActiveVirtualVoiceCount || m_RealVoiceCount != m_ActiveRealVoiceCount)
    {
        ShutdownReinitializeAndReload();
        if (m_FMODSystem == nullptr)
            return;
    }
    // Volume, Doppler factor and rolloff need no rebuild, but they have to be sent after one,
    // since new groups start at full volume.
    m_CurrentVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVol != nullptr)
        m_ChannelGroup_FX_UseVol->setVolume(m_CurrentVolume);
    if (m_ChannelGroup_NoFX_UseVol != nullptr)
        m_ChannelGroup_NoFX_UseVol->setVolume(m_CurrentVolume);
    // The middle value is the number of world units in a metre.
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::MainThreadCleanup()
{
    // These lists can go first because CloseFMOD finds sources, listeners and zones by their class
    // and not through the lists.
    m_ReverbZones.clear();
    m_Sources.clear();
    ClearFrameSources();
    m_Listeners.clear();
    m_ScheduledSources.clear();
    if (m_FMODSystem != nullptr)
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    // After the close, which gives each mixer's units back through this list.
    m_Mixers.clear();
    // Only now: no engine thread can call back into the arrays any more.
    m_ScriptBufferManager.reset();
    // The engine's release took every unit made from them.
    DestroyEffectDefinitions();
    Super::MainThreadCleanup();
}

// The manager owns the definitions added through this reference. The first call reserves 1024
// places, so adding up to that many does not move the array, and references to its elements stay
// valid.
std::vector<AudioEffectInternalDefinition*>& AudioManager::GetAudioEffectInternalDefinitions()
{
    if (m_EffectDefinitions.capacity() == 0)
        m_EffectDefinitions.reserve(1024);
    return m_EffectDefinitions;
}

void AudioManager::DestroyEffectDefinitions()
{
    for (AudioEffectInternalDefinition* definition : m_EffectDefinitions)
        delete definition;
    // Clearing makes a second call harmless: the destructor runs this again after
    // MainThreadCleanup.
    m_EffectDefinitions.clear();
}

// Mixes two sources of truth: the speaker mode and voice counts are the settings the engine was
// started with, the buffer size and sample rate are asked from the engine.
AudioConfigurationScripting AudioManager::GetConfiguration() const
{
    AudioConfigurationScripting config{};
    if (m_FMODSystem == nullptr)
        return config;
    config.speakerMode = m_ActiveSpeakerMode;
    config.sampleRate = m_ActiveSampleRate;
    AUDIO_CHECK(m_FMODSystem->getDSPBufferSize((unsigned int*)&config.dspBufferSize, NULL));
    // Replaces the setting, which may be 0, with the rate in use.
    AUDIO_CHECK(m_FMODSystem->getSoftwareFormat(&config.sampleRate, NULL, NULL, NULL, NULL, NULL));
    config.numRealVoices = m_ActiveRealVoiceCount;
    config.numVirtualVoices = m_ActiveVirtualVoiceCount;
    return config;
}

// Rebuilds the engine even if no value differs, which cleans up every source and clip on the way.
// The old settings are not kept: after a failure the new ones stay in place and no engine runs.
bool AudioManager::SetConfiguration(const AudioConfigurationScripting& configuration)
{
    if (m_FMODSystem == nullptr)
        return false;
    m_SampleRate = configuration.sampleRate;
    m_DSPBufferSize = configuration.dspBufferSize;
    m_DefaultSpeakerMode = configuration.speakerMode;
    m_VirtualVoiceCount = configuration.numVirtualVoices;
    m_RealVoiceCount = configuration.numRealVoices;
    CheckConsistency();
    ShutdownReinitializeAndReload();
    if (m_FMODSystem == nullptr)
        return false;
    // Any other error from the update still counts as success; only an engine that did not start
    // gives false.
    return m_FMODSystem->update() != ERR_UNINITIALIZED;
}

// The pending flag is cleared before the callback runs, so a change made inside the callback
// raises it anew and is not lost.
void AudioManager::HandlePendingAudioConfigurationCallback()
{
    if (!m_ConfigurationChangedPending.exchange(false))
        return;
    bool deviceWasChanged = m_DeviceWasChanged.exchange(false);
    // Compares the depth before the increment: a first call sees 0 and a nested one 1, and both go
    // through. A callback that calls SetConfiguration each time comes back here through the
    // rebuild, and at depth 2 the error ends the chain.
    if (m_ConfigurationCallbackDepth++ < 2)
    {
        if (gConfigurationChangedCallback != nullptr)
            gConfigurationChangedCallback(deviceWasChanged);
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes.");
    --m_ConfigurationCallbackDepth;
}

// Selects the new default device and otherwise only raises flags. A rebuild from here would close
// the system inside its own callback; Update does it once the engine's update has returned.
Result AudioManager::systemCallback(System* system, SystemCallbackType type, void*, void*)
{
    if (type != SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return OK;
    int numDrivers = 0;
    Result result = system->getNumDrivers(&numDrivers);
    // With no device left, the output stays as it is and no configuration change is signalled.
    if (result != OK || numDrivers == 0)
        return result;
    result = system->setDriver(0);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr)
    {
        manager->m_ConfigurationChangedPending = true;
        manager->m_DeviceWasChanged = true;
    }
    if (result != OK)
    {
        WarningString(Format("Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset sound system.", AudioResultText(result)));
        if (manager != nullptr)
            manager->m_RequestReinitialize = true;
    }
    return result;
}

// Looks the device up by its GUID and not by an index, which can shift when devices come and go.
// Gives false if no driver matches.
bool AudioManager::SetActiveOutputDriver(const GUID* id)
{
    if (m_FMODSystem == nullptr)
        return false;
    // The default device: a failure to select it is reported like any other.
    if (id == nullptr)
        return m_FMODSystem->setDriver(0) == OK;
    int numDrivers = 0;
    if (m_FMODSystem->getNumDrivers(&numDrivers) != OK)
        return false;
    for (int i = 0; i < numDrivers; ++i)
    {
        char name[64];
        GUID guid{};
        if (m_FMODSystem->getDriverInfo(i, name, sizeof name, &guid) != OK || std::memcmp(&guid, id, sizeof guid) != 0)
            continue;
        int previous = 0;
        // Remembered before the switch, so that a device that fails to open leaves the former one
        // selected.
        if (m_FMODSystem->getDriver(&previous) != OK)
            return false;
        Result result = m_FMODSystem->setDriver(i);
        if (result == OK)
            return true;
        if (result == ERR_OUTPUT_INIT)
        {
            m_FMODSystem->setDriver(previous);
            return false;
        }
    }
    return false;
}

// ---- registries -------------------------------------------------------------------------------

namespace
{
// Slot 70 is bit 6 of word 1.
bool TestBit(const std::vector<uint64_t>& bits, size_t i)
{
    return ((bits[i / 64] >> (i % 64)) & 1u) != 0;
}

// The word for slot i must already exist: AddAudioSource adds one at every 64th slot.
void PutBit(std::vector<uint64_t>& bits, size_t i, bool value)
{
    const uint64_t mask = uint64_t(1) << (i % 64);
    bits[i / 64] = value ? (bits[i / 64] | mask) : (bits[i / 64] & ~mask);
}

// Every bit of the first `count` set, none beyond.
void SetAllBits(std::vector<uint64_t>& bits, size_t count)
{
    // Expects exactly as many words as `count` needs. For 70 slots the second word becomes (1 <<
    // 6) - 1 = 63, six bits. A multiple of 64 needs no trimming, and that test also keeps back()
    // from being called on an empty set.
    for (uint64_t& word : bits)
        word = ~uint64_t(0);
    if (count % 64 != 0)
        bits.back() = (uint64_t(1) << (count % 64)) - 1;
}

// Calls `visit` for every source whose bit is set, in index (list) order, and keeps its bit
// as `visit` answers. A visit may add sources (at the end, with their bits set: they are
// reached in this walk, as the list walk reached them) and remove some (left null until the
// next compaction), so sizes and words are read again at every step.
template<class Visit>
void WalkMarkedSources(std::vector<AudioSource*>& sources, std::vector<uint64_t>& bits, Visit visit)
{
    for (size_t word = 0; word < bits.size(); ++word)
    {
        unsigned from = 0;
        while (from < 64)
        {
            // Hides the bits already passed: after bit 5, `from` is 6 and bits 6 to 63 remain. The
            // loop ends at 64 because a shift by the full width is undefined, and the test for 0
            // below is needed because counting the trailing zeros of 0 is undefined too.
            const uint64_t pending = bits[word] & (~uint64_t(0) << from);
            if (pending == 0)
                break;
            const unsigned bit = unsigned(__builtin_ctzll(pending));
            from = bit + 1;
            const size_t slot = word * 64 + bit;
            AudioSource* source = sources[slot];
            bool keep = false;
            // A source that left the list in its visit keeps its slot empty until compaction.
            if (source != nullptr)
                keep = visit(source) && sources[slot] == source;
            // Written after the visit, so the answer wins over a mark the source set for itself
            // while it was being visited. The slot is indexed anew because the visit may have
            // moved the arrays.
            PutBit(bits, slot, keep);
        }
    }
}
}  // namespace

// A source already in the list is left as it is, with its slot and its marks unchanged;
// ProcessScheduledSources relies on this for sources that are registered already.
void AudioManager::AddAudioSource(AudioSource* source)
{
    if (source->m_Node.IsInList())
        return;
    m_Sources.push_back(source->m_Node);
    const size_t slot = m_FrameSources.size();
    m_FrameSources.push_back(source);
    // Slots 0, 64, 128 and so on open a new word. Both sets grow together with the array, so the
    // bits set below have a place.
    if (slot % 64 == 0)
    {
        m_FrameSourcesToUpdate.push_back(0);
        m_FixedStepSources.push_back(0);
    }
    source->m_FrameSlot = int(slot);
    // Its update mode is not known yet: the fixed step asks it too until it answers 2.
    PutBit(m_FrameSourcesToUpdate, slot, true);
    PutBit(m_FixedStepSources, slot, true);
}

void AudioManager::RemoveAudioSource(AudioSource* source)
{
    source->m_Node.RemoveFromList();
    source->m_ScheduledNode.RemoveFromList();
    const int slot = source->m_FrameSlot;
    // The slot must still hold this very source. It is emptied and not erased, because a walk may
    // be under way and the other sources' slot numbers must hold until the next compaction.
    if (slot >= 0 && size_t(slot) < m_FrameSources.size() && m_FrameSources[size_t(slot)] == source)
    {
        m_FrameSources[size_t(slot)] = nullptr;
        m_FrameSourcesRemoved = true;
    }
    source->m_FrameSlot = -1;
}

// Marks the source for the next frame pass. One that is not registered has slot -1 and is ignored.
void AudioManager::SourceFrameStateChanged(const AudioSource* source)
{
    const int slot = source->m_FrameSlot;
    if (slot >= 0 && size_t(slot) < m_FrameSources.size() && m_FrameSources[size_t(slot)] == source)
        PutBit(m_FrameSourcesToUpdate, size_t(slot), true);
}

void AudioManager::SourceUpdateModeChanged(const AudioSource* source)
{
    const int slot = source->m_FrameSlot;
    if (slot >= 0 && size_t(slot) < m_FrameSources.size() && m_FrameSources[size_t(slot)] == source)
    {
        // Both sets are marked, since a new mode can move the source's work from the frame update
        // to the fixed step or back.
        PutBit(m_FrameSourcesToUpdate, size_t(slot), true);
        PutBit(m_FixedStepSources, size_t(slot), true);
    }
}

// Closes the gaps left by RemoveAudioSource and keeps the order: A, null, C becomes A in slot 0
// and C in slot 1. It changes slot numbers, so it must not run during a walk; both passes call it
// before theirs.
void AudioManager::DropRemovedFrameSources()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_FrameSources.size(); ++i)
    {
        AudioSource* source = m_FrameSources[i];
        if (source == nullptr)
            continue;
        // Both bits are read before any is written. `kept` never runs ahead of i, so no unread
        // slot is overwritten.
        const bool update = TestBit(m_FrameSourcesToUpdate, i), fixedStep = TestBit(m_FixedStepSources, i);
        m_FrameSources[kept] = source;
        source->m_FrameSlot = int(kept);
        PutBit(m_FrameSourcesToUpdate, kept, update);
        PutBit(m_FixedStepSources, kept, fixedStep);
        ++kept;
    }
    m_FrameSources.resize(kept);
    for (std::vector<uint64_t>* bits : {&m_FrameSourcesToUpdate, &m_FixedStepSources})
    {
        // 64 sources need one word, 65 need two, none need none.
        bits->resize((kept + 63) / 64);
        // A bit left beyond the last slot would make WalkMarkedSources read past the end of the
        // array.
        if (kept % 64 != 0)
            bits->back() &= (uint64_t(1) << (kept % 64)) - 1;
    }
    m_FrameSourcesRemoved = false;
}

// Sources still registered get slot -1, so a later state change from one of them does not mark a
// slot it no longer owns. The linked list of sources is not touched.
void AudioManager::ClearFrameSources()
{
    for (AudioSource* source : m_FrameSources)
        if (source != nullptr)
            source->m_FrameSlot = -1;
    m_FrameSources.clear();
    m_FrameSourcesToUpdate.clear();
    m_FixedStepSources.clear();
    m_FrameSourcesRemoved = false;
    m_AllFrameSourcesChanged = true;
}

// Compares what the sources share, namely the listener, its position and the rolloff scale, with
// the values of the last call. True means that each source has to be visited, even one that has
// not changed itself.
bool AudioManager::FrameInputsChanged(const AudioListener* listener, float invDeltaTime, bool framePass)
{
    const Vector3f listenerPosition = listener != nullptr ? listener->GetPosition() : Vector3f(0, 0, 0);
    bool changed = m_AllFrameSourcesChanged || listener != m_FrameListener || !SameBits(listenerPosition.x, m_FrameListenerPosition.x) ||
                   !SameBits(listenerPosition.y, m_FrameListenerPosition.y) || !SameBits(listenerPosition.z, m_FrameListenerPosition.z) ||
                   !SameBits(m_RolloffScale, m_FrameRolloffScale);
    // Stored whatever the outcome, so the next call compares with this one.
    m_FrameListener = listener;
    m_FrameListenerPosition = listenerPosition;
    m_FrameRolloffScale = m_RolloffScale;
    m_AllFrameSourcesChanged = false;
    // A source that stands still gets (0, 0, 0) x the inverse frame time as its velocity: zero
    // only for a finite, non-negative factor. Off the main thread the pass never skips.
    const bool zeroVelocity = invDeltaTime >= 0.0f && invDeltaTime <= std::numeric_limits<float>::max();
    return changed || !zeroVelocity || !framePass;
}

void AudioManager::UpdateSources()
{
    const AudioSource::FrameContext frame = AudioSource::GetFrameContext(true);
    // Compaction comes before the marking below, which needs the array and the bit sets to match
    // in size.
    if (m_FrameSourcesRemoved)
        DropRemovedFrameSources();
    // Read inside the pass's hold of the engine lock, which the mixer thread's callbacks run
    // under: a source set there may have changed anything, its update mode too.
    const bool changedElsewhere = m_FrameSourcesChangedElsewhere.exchange(false);
    if (changedElsewhere)
        SetAllBits(m_FixedStepSources, m_FrameSources.size());
    // FrameInputsChanged stands first in the condition on purpose: it also stores this frame's
    // values and must run even when changedElsewhere is already true.
    if (FrameInputsChanged(frame.listener, frame.invDeltaTime, frame.framePass) || changedElsewhere)
        SetAllBits(m_FrameSourcesToUpdate, m_FrameSources.size());
    // FrameUpdate answers true when the source needs no further visit. Its bit is then cleared,
    // and later frames skip it until something marks it again.
    WalkMarkedSources(m_FrameSources, m_FrameSourcesToUpdate, [&frame](AudioSource* source) { return !source->FrameUpdate(frame); });
}

void AudioManager::FixedUpdateSources()
{
    if (m_FrameSourcesRemoved)
        DropRemovedFrameSources();
    // A source that moves its channels in the frame update does nothing in the fixed step: it
    // is left out once it has decided so, until its mode is set again.
    WalkMarkedSources(m_FrameSources, m_FixedStepSources, [](AudioSource* source) {
        source->FixedUpdate();
        return source->GetVelocityUpdateMode() != 2;
    });
}

// New listeners go to the end, so the one that GetAudioListener reports stays the same until it is
// removed; then the next in line takes over.
void AudioManager::AddAudioListener(AudioListener* listener)
{
    if (!listener->m_Node.IsInList())
        m_Listeners.push_back(listener->m_Node);
    m_AllFrameSourcesChanged = true;
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    listener->m_Node.RemoveFromList();
    // A listener made later at the same address must not pass for this one.
    m_AllFrameSourcesChanged = true;
}

void AudioManager::AddAudioReverbZone(AudioReverbZone* zone)
{
    if (!zone->m_Node.IsInList())
        m_ReverbZones.push_back(zone->m_Node);
}

void AudioManager::RemoveAudioReverbZone(AudioReverbZone* zone)
{
    zone->m_Node.RemoveFromList();
}

// Being in this list is what gets a mixer its frame update and its clean-up when the engine
// closes.
void AudioManager::AddAudioMixer(AudioMixer* mixer)
{
    if (!mixer->m_Node.IsInList())
        m_Mixers.push_back(mixer->m_Node);
}

void AudioManager::RemoveAudioMixer(AudioMixer* mixer)
{
    mixer->m_Node.RemoveFromList();
}

// Cleans the mixers whose output group lies directly in `mixer`. With C routed into B and B into
// A, a call for A matches B; C is not matched, as its output lies in B.
void AudioManager::CleanupDependentMixers(AudioMixer* mixer)
{
    for (AudioMixerList::iterator it = m_Mixers.begin(); it != m_Mixers.end(); ++it)
    {
        AudioMixer* dependent = it->GetData();
        // A mixer already cleaned has nothing left to clean: this also ends the walk when
        // loaded routing goes round in a loop.
        if (dependent == mixer || (dependent->GetMixerConstant() == nullptr && dependent->GetMixerMemory() == nullptr))
            continue;
        AudioMixerGroup* output = dependent->m_OutputGroup.Resolve();
        if (output != nullptr && output->GetAudioMixer() == mixer)
            dependent->Cleanup();
    }
}

void AudioManager::OnMixerChanged()
{
    for (AudioSourceList::iterator it = m_Sources.begin(); it != m_Sources.end(); ++it)
        (*it)->ConfigureFMODGroups();
    for (AudioMixerList::iterator it = m_Mixers.begin(); it != m_Mixers.end(); ++it)
        (*it)->SetupGroups();
}

AudioListener* AudioManager::GetAudioListener() const
{
    // The cast is there only to get an iterator from a const method; the list is not changed.
    AudioListenerList& listeners = const_cast<AudioListenerList&>(m_Listeners);
    return listeners.empty() ? nullptr : listeners.begin()->GetData();
}

// Queues the source for the next Update; a source already waiting moves to the end with the new
// time. A time of 0 sets no start clock, a positive one is a moment on the GetDSPTime scale, and a
// negative one is a delay in seconds.
void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    source->m_ScheduledNode.RemoveFromList();
    source->m_ScheduledTime = time;
    m_ScheduledSources.push_back(source->m_ScheduledNode);
}

void AudioManager::UnScheduleSource(AudioSource* source)
{
    source->m_ScheduledNode.RemoveFromList();
}

// Gives 0 without an engine, so callers that divide by the rate have to test it.
int AudioManager::GetOutputSampleRate() const
{
    int rate = 0;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

namespace
{
// Seconds to DSP frames; negative, NaN and huge values must not reach an undefined conversion.
unsigned long long SecondsToFrames(double seconds, int rate)
{
    // Half a second at 48000 Hz gives 24000 frames; fractions of a frame are cut off.
    double frames = seconds * double(rate);
    // Written as a negated comparison so that NaN ends up here as well.
    if (!(frames > 0.0))
        return 0;
    // As a double this constant is 2 to the power of 64, the first value that no longer fits; it
    // and anything above give the largest count.
    if (frames >= 18446744073709551615.0)
        return ~0ull;
    return (unsigned long long)frames;
}
}

void AudioManager::ProcessScheduledSources()
{
    // Read once for the whole queue, so sources queued with the same delay get the same start
    // clock.
    unsigned long long now = GetRealDSPTime();
    while (!m_ScheduledSources.empty())
    {
        AudioSource* source = m_ScheduledSources.begin()->GetData();
        // Taken out before anything else is done with it; the loop ends only when the queue is
        // empty.
        source->m_ScheduledNode.RemoveFromList();
        double time = source->m_ScheduledTime;
        if (time != 0.0)
        {
            int rate = GetOutputSampleRate();
            // With 48000 paused samples, a time of 3.0 at 48000 Hz starts at 48000 + 144000 =
            // 192000: GetDSPTime leaves pauses out, so they are added back. A time of -0.5 with
            // the clock at 200000 starts at 224000.
            unsigned long long start = time > 0.0 ? m_PausedSamples + SecondsToFrames(time, rate) : now + SecondsToFrames(-time, rate);
            source->SetScheduledStartClock(start);
        }
        // A source that was not registered is added and marked here, so UpdateSources visits it
        // later in the same frame.
        AddAudioSource(source);
        source->UpdateParameters();
        source->UpdatePauseState();
    }
}

namespace
{
// The engine's mixer held off for a scope (System::lockDSP); main thread.
class ScopedDSPLock
{
public:
    explicit ScopedDSPLock(SoundSystem::System& system) : m_System(system) { m_System.lockDSP(); }
    ~ScopedDSPLock() { m_System.unlockDSP(); }
    // A copy would unlock the mixer a second time.
    ScopedDSPLock(const ScopedDSPLock&) = delete;
    ScopedDSPLock& operator=(const ScopedDSPLock&) = delete;

private:
    SoundSystem::System& m_System;
};
}  // namespace

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    // Without a time manager the mixers are updated with a step of 0.
    const float deltaTime = GetTimeManagerPtr() != nullptr ? GetTimeManagerPtr()->GetDeltaTime() : 0.0f;
    for (AudioMixerList::iterator it = m_Mixers.begin(); it != m_Mixers.end();)
    {
        AudioMixer* mixer = it->GetData();
        // Moved on before the update, so the walk goes on even if the mixer leaves the list during
        // its own update.
        ++it;
        mixer->Update(deltaTime);
    }
    {
        // Each source makes about ten engine calls a frame, each of which took the engine's
        // lock on its own; one hold for the whole pass makes them cheap re-entries and keeps a
        // mixed block from landing between a source's calls. Nothing in the pass waits for the
        // engine's other threads.
        ScopedDSPLock hold(*m_FMODSystem);
        ProcessScheduledSources();
        // Listeners come before sources, because UpdateSources reads the listener's position for
        // this frame.
        for (AudioListenerList::iterator it = m_Listeners.begin(); it != m_Listeners.end(); ++it)
            (*it)->Update();
        UpdateSources();
        for (AudioReverbZoneList::iterator it = m_ReverbZones.begin(); it != m_ReverbZones.end(); ++it)
            (*it)->Update();
    }
    g_AudioMasterDSPInternal.sampleRate.store(GetOutputSampleRate());
    uint32_t flags = g_AudioMasterDSPInternal.flags.load();
    // Replaces the two lowest bits and keeps the others: they read 1 while the application runs
    // and 3 while it is paused.
    flags = (flags & ~3u) | 1u | (m_IsApplicationPaused ? 2u : 0u);
    g_AudioMasterDSPInternal.flags.store(flags);
    m_FMODSystem->update();
    // Tested after the engine's update, where systemCallback may have raised it, and outside the
    // scope of `hold`: the rebuild can release the system that the lock refers to.
    if (m_RequestReinitialize.exchange(false))
        ShutdownReinitializeAndReload();
    // After a rebuild the flag has been dealt with and this does nothing; it serves device changes
    // that needed no rebuild.
    HandlePendingAudioConfigurationCallback();
}

// Keeps the order of Update, listeners before sources, but runs neither the mixers nor the engine.
void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    for (AudioListenerList::iterator it = m_Listeners.begin(); it != m_Listeners.end(); ++it)
        (*it)->FixedUpdate();
    FixedUpdateSources();
}

void AudioManager::SetApplicationPause(bool pause)
{
    if (m_IsApplicationPaused == pause)
        return;
    m_IsApplicationPaused = pause;
    UpdatePauseState();
}

void AudioManager::SetListenerPause(bool pause)
{
    if (m_IsListenerPaused == pause)
        return;
    m_IsListenerPaused = pause;
    UpdatePauseState();
}

bool AudioManager::ShouldSourcePause(bool ignoreListenerPause) const
{
    // The application's pause stops every source; the listener's pause spares those that ask to
    // ignore it.
    return m_IsApplicationPaused || (m_IsListenerPaused && !ignoreListenerPause);
}

// Keeps the count of paused samples and passes the change on to the sources. The two kinds of
// pause count as one span, from the first that begins to the last that ends.
void AudioManager::UpdatePauseState()
{
    const bool paused = m_IsApplicationPaused || m_IsListenerPaused;
    if (m_FMODSystem == nullptr)
    {
        // No clock yet: an engine made during this pause starts its clock inside it, at 0.
        m_PauseStarted = paused;
        m_PauseStartTicks = 0;
        return;
    }
    unsigned long long now = GetRealDSPTime();
    if (paused && !m_PauseStarted)
    {
        m_PauseStartTicks = now;
        m_PauseStarted = true;
    }
    else if (!paused && m_PauseStarted)
    {
        // A pause from clock 10000 to 58000 adds 48000 samples, which GetDSPTime then leaves out.
        m_PausedSamples += now - m_PauseStartTicks;
        m_PauseStartTicks = 0;
        m_PauseStarted = false;
    }
    // Runs even if the combined state did not change: when the application pauses during a
    // listener pause, the sources that ignored the listener's pause must still hear of it.
    for (AudioSourceList::iterator it = m_Sources.begin(); it != m_Sources.end(); ++it)
        (*it)->UpdatePauseState();
}

// The engine's own clock, which does not take pauses into account; GetDSPTime does that.
unsigned long long AudioManager::GetRealDSPTime() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned hi = 0, lo = 0;
    m_FMODSystem->getDSPClock(&hi, &lo);
    return ((unsigned long long)hi << 32) | lo;
}

double AudioManager::GetDSPTime() const
{
    if (m_FMODSystem == nullptr)
        return 0.0;
    int rate = GetOutputSampleRate();
    if (rate <= 0)
        return 0.0;
    // During a pause the clock is read as it stood when the pause began, so the time stands still.
    // On resuming, m_PausedSamples grows by the length of the pause and the time goes on without a
    // jump: a clock of 240000 less 48000 paused samples at 48000 Hz is 4.0 seconds.
    unsigned long long ticks = m_IsApplicationPaused || m_IsListenerPaused ? m_PauseStartTicks : GetRealDSPTime();
    return double(ticks - m_PausedSamples) / double(rate);
}

// Changes the running volume only. m_Volume keeps the project's value, and the next AwakeFromLoad
// goes back to it.
void AudioManager::SetVolume(float volume)
{
    if (m_FMODSystem == nullptr)
        return;
    if (m_ChannelGroup_FX_UseVol != nullptr)
        m_ChannelGroup_FX_UseVol->setVolume(volume);
    if (m_ChannelGroup_NoFX_UseVol != nullptr)
        m_ChannelGroup_NoFX_UseVol->setVolume(volume);
    m_CurrentVolume = volume;
}

// Sets the engine's listener 0. The engine expects forward and up to be of unit length and at
// right angles to each other, which the caller has to provide.
void AudioManager::UpdateListener(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward, const Vector3f& up)
{
    if (m_FMODSystem == nullptr)
        return;
    Vector pos{position.x, position.y, position.z}, vel{velocity.x, velocity.y, velocity.z};
    Vector fwd{forward.x, forward.y, forward.z}, upv{up.x, up.y, up.z};
    m_FMODSystem->set3DListenerAttributes(0, &pos, &vel, &fwd, &upv);
}

// Null when no plug-in is chosen or none has exactly that name. The definitions are gathered again
// at each call, and the first match wins.
AudioEffectInternalDefinition* AudioManager::GetCurrentSpatializerDefinition() const
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    std::vector<AudioEffectInternalDefinition*> spatializers;
    GetAudioSpatializerDefinitions(spatializers);
    for (AudioEffectInternalDefinition* definition : spatializers)
        if (m_SpatializerPlugin == definition->GetName())
            return definition;
    return nullptr;
}

// Answers 1 for updates in the fixed step and 2 for updates in the frame. FixedUpdateSources drops
// a source whose mode is 2.
int AudioManager::GetAutomaticUpdateMode(Derud::GameObject* go) const
{
    // A body moves its object (and everything under it) in the physics step: the 3D attributes
    // follow it there, or they would jump in frames that fall between two steps.
    if (go == nullptr)
        return 2;
    if (go->QueryComponentImplementation(CLASS_Rigidbody) != nullptr)
        return 1;
    Transform* transform = go->QueryComponent<Transform>();
    // Starts at the parent, as the object itself has been tested above, and climbs to the root, so
    // a body several levels up is found too.
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
    {
        Derud::GameObject* ancestor = parent->GetGameObjectPtr();
        if (ancestor != nullptr && ancestor->QueryComponentImplementation(CLASS_Rigidbody) != nullptr)
            return 1;
    }
    return 2;
}

// The share of the remaining distance a smoother has to cover per sample to reach `accuracy` of
// its target after numSamples steps: 1 - (1 - accuracy) ^ (1 / numSamples). For 0.75 in 2 samples,
// log2(0.25) = -2, halved is -1, 2 ^ -1 = 0.5, so the result is 0.5; two such steps leave a
// quarter.
float AudioMeasurement_GetTimeConstant(float accuracy, float numSamples)
{
    // With no samples to spread it over, the whole way is covered at once; this also avoids
    // dividing by zero.
    if (numSamples <= 0.0f)
        return 1.0f;
    // Approximates log2 from the float's bits: the exponent field gives the whole part and a cubic
    // in the mantissa the rest. Powers of two come out exact, and 0 gives -127 instead of minus
    // infinity, so an accuracy of 1 stays finite.
    auto fastLog2 = [](float x) {
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        int e = int((bits >> 23) & 0xFF);
        uint32_t mantissaBits = (bits & 0x7FFFFFu) | 0x3F800000u;
        float m;
        std::memcpy(&m, &mantissaBits, 4);
        float t = m - 1.0f;
        return float(e - 127) + 1.4379071f * t + t * t * (0.19438113f * t - 0.63228822f);
    };
    auto fastPow2 = [](float y) {
        // Keeps the exponent field built below from going negative; at -127 the field is 0 and the
        // scale becomes 0.
        if (y < -127.0f)
            y = -127.0f;
        float k = std::floor(y);
        float f = y - k;
        uint32_t bits = uint32_t(int(k) + 127) << 23;
        float scale;
        std::memcpy(&scale, &bits, 4);
        // The quadratic runs from 1 at f = 0 to about 2 at f = 1, so it meets the next power of
        // two without a visible step.
        return scale * (1.0f + 0.68227011f * f + 0.31772992f * f * f);
    };
    return 1.0f - fastPow2(fastLog2(1.0f - accuracy) / numSamples);
}

IMPLEMENT_CLASS(AudioManager)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)
