/*
 * Keeps two pinned script arrays ready for audio callbacks and hands out the kept one when the
 * size asked for matches. Init builds both at the engine's sizes through Make, ReleaseArrays frees
 * them, also on destruction, and Get serves both public getters. Init and ReleaseArrays take the
 * filter lock before the read lock; code that needs both must keep that order or risk deadlock.
 */
#include "Runtime/Audio/AudioScriptBufferManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

using namespace SoundSystem;

namespace
{
ScriptingClass* FloatClass()
{
    if (!IsScriptingRuntimeInitialized())
        return nullptr;
    ScriptingImage* corlib = scripting_get_corlib();
    return corlib != nullptr ? scripting_class_from_name(corlib, "System", "Single") : nullptr;
}
}

AudioScriptBufferManager::ScopedPin::ScopedPin(ScriptingArray* array)
    : m_Handle(scripting_gchandle_new(array))
{
}

AudioScriptBufferManager::ScopedPin::~ScopedPin()
{
    scripting_gchandle_free(m_Handle);
}

AudioScriptBufferManager::AudioScriptBufferManager(AudioManager& owner)
    : m_Owner(owner)
{
    Init();
}

AudioScriptBufferManager::~AudioScriptBufferManager()
{
    ReleaseArrays();
}

void AudioScriptBufferManager::Release(KeptArray& kept)
{
    // Zero stands for no handle. Array and handle are cleared together, so Get cannot return an
    // array whose handle has been freed.
    if (kept.handle != 0)
        scripting_gchandle_free(kept.handle);
    kept = KeptArray();
}

void AudioScriptBufferManager::Make(KeptArray& kept, ScriptingClass* floatClass, unsigned length)
{
    Release(kept);
    if (floatClass == nullptr || length == 0)
        return;
    kept.array = scripting_array_new(floatClass, sizeof(float), length);
    // The handle is pinned: the callbacks copy through a raw element pointer.
    kept.handle = scripting_gchandle_new(kept.array);
}

void AudioScriptBufferManager::Init()
{
    // The engine's sizes are asked before the arrays' locks are taken: the engine's stream thread
    // takes those locks (in the script reader) while it holds one of the engine's own, so taking
    // the engine's locks under them could deadlock.
    System* system = !m_Owner.IsAudioDisabled() ? m_Owner.GetFMODSystem() : nullptr;
    // The zeros cover an engine query that fills nothing in: the filter length is then 0 and Make
    // leaves that array absent.
    unsigned bufferLength = 0;
    int outputChannels = 0, maxInputChannels = 0;
    if (system != nullptr)
    {
        system->getDSPBufferSize(&bufferLength, nullptr);
        system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    }
    Mutex::AutoLock filterLock(m_FilterMutex);
    Mutex::AutoLock readLock(m_PCMReadMutex);
    if (system == nullptr)
    {
        Release(m_PCMRead);
        Release(m_Filter);
        m_PCMReadLength = m_FilterLength = 0;
        m_FloatClass = nullptr;
        return;
    }
    m_FloatClass = FloatClass();
    m_PCMReadLength = kPCMReadArrayLength;
    // With a buffer length of 1024, 2 output and 6 input channels this is 6144 floats. The floor
    // of 0 keeps negative counts from turning into a huge unsigned length.
    m_FilterLength = bufferLength * unsigned(std::max(std::max(outputChannels, maxInputChannels), 0));
    Make(m_PCMRead, m_FloatClass, m_PCMReadLength);
    Make(m_Filter, m_FloatClass, m_FilterLength);
}

void AudioScriptBufferManager::ReleaseArrays()
{
    Mutex::AutoLock filterLock(m_FilterMutex);
    Mutex::AutoLock readLock(m_PCMReadMutex);
    // The lengths are left as they were; Get tests the array pointer first, so it returns null
    // from here on until Init makes new arrays.
    Release(m_PCMRead);
    Release(m_Filter);
}

ScriptingArray* AudioScriptBufferManager::Get(const KeptArray& kept, unsigned keptLength, unsigned count) const
{
    if (kept.array == nullptr)
        return nullptr;
    if (count == keptLength)
        return kept.array;
    ScriptingArray* fresh = scripting_array_new(m_FloatClass, sizeof(float), count);
    // For 1000 of 4096 floats the first 1000 are copied; for 5000 the copy stops at 4096 to stay
    // inside the kept array.
    unsigned shared = std::min(count, keptLength);
    if (fresh != nullptr && shared > 0)
        std::memcpy(scripting_array_element_ptr(fresh, 0, sizeof(float)), scripting_array_element_ptr(kept.array, 0, sizeof(float)), size_t(shared) * sizeof(float));
    return fresh;
}

ScriptingArray* AudioScriptBufferManager::GetPCMReadArray(unsigned count)
{
    return Get(m_PCMRead, m_PCMReadLength, count);
}

ScriptingArray* AudioScriptBufferManager::GetDSPFilterArray(unsigned count)
{
    return Get(m_Filter, m_FilterLength, count);
}
