// Clips fed by script code: the user sound an AudioClip.Create makes, and the engine callbacks
// that hand its reader a script float array on the thread that reads the sound.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingArguments.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <cstring>

using namespace SoundSystem;

namespace
{
// A user sound is read in blocks of the kept array's length (as whole frames), so its reads
// reuse that array.
constexpr unsigned kPCMReadArrayLength = AudioScriptBufferManager::kPCMReadArrayLength;

// The clip whose sound the engine calls about, or null.
AudioClip* ClipOfSound(Sound* sound)
{
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != OK || userData == nullptr)
        return nullptr;
    SoundHandle::Instance* instance = SoundUserDataGeneric::Get<SoundHandle::Instance>(userData);
    return static_cast<AudioClip*>(GetParentSampleClipFromInstance(instance));
}
}

namespace
{
// The engine's stream thread runs the readers of streamed user sounds and its mixer thread the
// script filters: each joins the script runtime once when it starts and leaves it just before it
// ends. The loader thread never runs script code and stays unknown to the runtime.
// The domain the stream thread joins: read on the main thread (a new thread has none yet).
std::atomic<ScriptingDomain*> gAudioScriptDomain{nullptr};

bool RunsScriptCode(const char* name)
{
    return std::strcmp(name, "SoundStream") == 0 || std::strcmp(name, "SoundMixer") == 0;
}

// The record this thread's start attached. The end detaches that one: asking the runtime for the
// current thread there would run its state machine on a thread the attach left GC safe, which
// aborts the process when the runtime's lock is contended.
thread_local ScriptingThread* tAudioScriptThread = nullptr;

void AudioThreadStarted(const char* name)
{
    if (RunsScriptCode(name))
        if (ScriptingDomain* domain = gAudioScriptDomain.load())
            tAudioScriptThread = scripting_thread_attach(domain);
}

void AudioThreadEnding(const char*)
{
    if (tAudioScriptThread == nullptr)
        return;
    scripting_thread_detach(tAudioScriptThread);
    tAudioScriptThread = nullptr;
}
}

void InstallAudioScriptThreadHooks()
{
    gAudioScriptDomain.store(scripting_domain_get());
    SetThreadStartHook(&AudioThreadStarted);
    SetThreadEndHook(&AudioThreadEnding);
}

bool AudioClip::CreateUserSound(const std::string& name, unsigned lengthSamples, int channels, int frequency, bool stream)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return false;
    // The engine's byte lengths are 32-bit: a size past them is refused before the clip changes.
    // A channel count the sound layer cannot take reaches it and is refused there, logged.
    if (lengthSamples == 0 || frequency < 1 || !UserSoundFits(lengthSamples, channels))
        return false;
    LegacyData* legacy = EnableLegacyMode();
    Reset();
    m_SoundHandle.Release();
    m_Frequency = frequency;
    m_Channels = channels;
    m_BitsPerSample = 32;
    m_Length = float(double(lengthSamples) / double(frequency));
    legacy->userSound = true;
    legacy->length = lengthSamples;
    legacy->stream = stream;
    legacy->format = SOUND_FORMAT_PCMFLOAT;
    SetName(name.c_str());
    CreateScriptCallback();
    m_SoundHandle = CreateSound();
    return true;
}

bool AudioClip::UserSoundFits(unsigned lengthSamples, int channels)
{
    return uint64_t(lengthSamples) * uint64_t(channels > 0 ? channels : 0) * sizeof(float) <= 0xFFFFFFFFull;
}

SoundHandle AudioClip::CreateUserSoundHandle()
{
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return SoundHandle();
    // The arrays of the manager running now (a clip can outlive the manager it was made under).
    m_Legacy->scriptBuffers = GetAudioManager().GetScriptBufferManager();
    CreateSoundExInfo exinfo;
    std::memset(&exinfo, 0, sizeof exinfo);
    exinfo.cbsize = sizeof exinfo;
    exinfo.suggestedsoundtype = m_Legacy->soundType;
    exinfo.format = m_Legacy->format;
    exinfo.defaultfrequency = m_Frequency;
    exinfo.numchannels = m_Channels;
    exinfo.length = unsigned(uint64_t(m_Channels) * m_Legacy->length * sizeof(float));
    // No channels: the sound layer refuses the sound; nothing to divide the reads by.
    exinfo.decodebuffersize = m_Channels > 0 ? kPCMReadArrayLength / unsigned(m_Channels) : 0;
    exinfo.pcmreadcallback = &AudioClip::ScriptPCMReadCallback;
    exinfo.pcmsetposcallback = &AudioClip::ScriptPCMSetPositionCallback;
    // User-opened, software-mixed, 3D, looping: a stream or a sample read whole at creation.
    Mode mode = MODE_OPENUSER | MODE_SOFTWARE | MODE_3D | MODE_LOOP_NORMAL | (m_Legacy->stream ? MODE_CREATESTREAM : MODE_CREATESAMPLE);
    SoundHandle handle;
    AUDIO_CHECK_TEXT(manager->CreateSoundInternal(GetName(), mode, &exinfo, handle, 0, this), "GetSoundManager()->CreateSoundInternal (GetName(), mode, &exinfo, m_Sound, 0, this)");
    return handle;
}

bool AudioClip::CreateScriptCallback()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return false;
    LegacyData* legacy = EnableLegacyMode();
    if (GetCachedScriptingObject() == nullptr || GetMonoManagerPtr() == nullptr)
        return false;
    const AudioScriptingClasses& classes = GetAudioScriptingClasses();
    legacy->pcmReaderMethod = classes.invokePCMReaderCallback;
    legacy->pcmSetPositionMethod = classes.invokePCMSetPositionCallback;
    legacy->scriptBuffers = manager->GetScriptBufferManager();
    return true;
}

Result AudioClip::ScriptPCMReadCallback(Sound* sound, void* data, unsigned int lengthBytes)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return ERR_FILE_EOF;
    if (clip->m_Legacy == nullptr)
    {
        ErrorStringObject(Format("Trying to call %s on non-legacy AudioClip!", "static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, unsigned int)"), clip->GetInstanceID());
        return ERR_NOTREADY;
    }
    // The engine's threads are attached when they start; a thread the runtime does not know
    // cannot run script code, and the block keeps what the engine holds.
    ScriptingObject* wrapper = clip->GetCachedScriptingObject();
    const ScriptingMethod reader = clip->m_Legacy->pcmReaderMethod;
    if (wrapper == nullptr || reader.IsNull() || !scripting_thread_is_known())
        return OK;
    // Whole floats only: a trailing partial float of the engine's block is left as it is.
    unsigned count = lengthBytes / sizeof(float);
    AudioScriptBufferManager* buffers = clip->m_Legacy->scriptBuffers;
    if (buffers == nullptr)
        return OK;
    Mutex::AutoLock lock(buffers->GetPCMReadMutex());
    ScriptingArray* array = buffers->GetPCMReadArray(count);
    if (array == nullptr)
        return OK;
    AudioScriptBufferManager::ScopedPin pin(array);
    ScriptingArguments arguments;
    arguments.AddArray(array);
    ScriptingException* exception = nullptr;
    scripting_method_invoke(reader, wrapper, arguments, &exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, clip->GetInstanceID(), "");
        return OK;
    }
    if (count > 0)
        std::memcpy(data, scripting_array_element_ptr(array, 0, sizeof(float)), size_t(count) * sizeof(float));
    return OK;
}

Result AudioClip::ScriptPCMSetPositionCallback(Sound* sound, int, unsigned int position, TimeUnit)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return ERR_FILE_COULDNOTSEEK;
    if (clip->m_Legacy == nullptr)
    {
        ErrorStringObject(Format("Trying to call %s on non-legacy AudioClip!", "static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, unsigned int, FMOD_TIMEUNIT)"), clip->GetInstanceID());
        return ERR_NOTREADY;
    }
    ScriptingObject* wrapper = clip->GetCachedScriptingObject();
    const ScriptingMethod setPosition = clip->m_Legacy->pcmSetPositionMethod;
    if (wrapper == nullptr || setPosition.IsNull() || !scripting_thread_is_known())
        return OK;
    ScriptingArguments arguments;
    arguments.AddInt(int(position));
    ScriptingException* exception = nullptr;
    scripting_method_invoke(setPosition, wrapper, arguments, &exception);
    if (exception != nullptr)
        Scripting::LogException(exception, clip->GetInstanceID(), "");
    return OK;
}
