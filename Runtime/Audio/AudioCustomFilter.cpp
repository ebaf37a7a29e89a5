/*
 * Runs a script component's filter method on the audio that passes through an engine DSP unit. The
 * unit carries the filter object as its user data, so the static read callback can get back to the
 * behaviour, and to the method and buffers that Init cached. A block goes from the engine's input
 * into a shared script array, through the script, and on to the output. A null m_DSP means there
 * is no unit, and lets Init make one again.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Scripting/Backend/ScriptingArguments.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Mutex.h"

#include <cstring>

using namespace SoundSystem;

AudioCustomFilter::AudioCustomFilter(RezuZarozuzer* behaviour)
    : m_Behaviour(behaviour)
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr || m_DSP != nullptr)
        return;
    const MonoScriptCache* cache = m_Behaviour != nullptr ? m_Behaviour->GetScriptCache() : nullptr;
    // Without a behaviour or a script cache the method is null; the unit is still made, but its
    // read callback returns before running anything.
    m_Method = cache != nullptr ? cache->GetMethod(kSlotAudioFilterRead) : ScriptingMethod::Null;
    m_Buffers = manager->GetScriptBufferManager();
    DSPDescription description;
    std::memset(&description, 0, sizeof description);
    description.read = &AudioCustomFilter::readCallback;
    description.userdata = this;
    AUDIO_CHECK_TEXT(manager->GetFMODSystem()->createDSP(&description, &m_DSP), "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)");
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

DSP* AudioCustomFilter::GetOrCreateDSP()
{
    // Tries again if the constructor's Init found no usable engine; the result can still be null.
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    // Playback through the unit ends first, then the unit leaves its chain and is released.
    // Clearing the pointer makes a second Cleanup return early.
    if (m_Source != nullptr)
        m_Source->Stop(true);
    m_DSP->remove();
    AUDIO_CHECK_TEXT(m_DSP->release(), "m_DSP->release()");
    m_DSP = nullptr;
}

Result AudioCustomFilter::readCallback(DSPState* state, float* inBuffer, float* outBuffer, unsigned int length, int inChannels, int)
{
    void* userData = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&userData) != OK || userData == nullptr)
        return OK;
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    RezuZarozuzer* behaviour = filter->m_Behaviour;
    if (behaviour == nullptr || !behaviour->GetEnabled() || filter->m_Method.IsNull())
        return OK;
    ScriptingObject* instance = behaviour->GetInstance();
    if (instance == nullptr || !scripting_thread_is_known())
        return OK;
    filter->m_InCallback = true;
    AudioScriptBufferManager* buffers = filter->m_Buffers;
    // The length counts frames: 1024 frames of 2 channels give 2048 floats. A negative channel
    // count becomes 0 and skips the script.
    unsigned count = length * unsigned(inChannels > 0 ? inChannels : 0);
    if (buffers != nullptr && count > 0)
    {
        // The array is shared, so the lock is held from filling it until the result has been
        // copied out.
        Mutex::AutoLock lock(buffers->GetDSPFilterMutex());
        if (ScriptingArray* array = buffers->GetDSPFilterArray(count))
        {
            AudioScriptBufferManager::ScopedPin pin(array);
            float* data = static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float)));
            std::memcpy(data, inBuffer, size_t(count) * sizeof(float));
            ScriptingArguments arguments;
            arguments.AddArray(array);
            arguments.AddInt(inChannels);
            ScriptingException* exception = nullptr;
            scripting_method_invoke(filter->m_Method, instance, arguments, &exception);
            if (exception != nullptr)
                Scripting::LogException(exception, behaviour->GetInstanceID(), "");
            else
                std::memcpy(outBuffer, scripting_array_element_ptr(array, 0, sizeof(float)), size_t(count) * sizeof(float));
        }
    }
    filter->m_InCallback = false;
    return OK;
}
