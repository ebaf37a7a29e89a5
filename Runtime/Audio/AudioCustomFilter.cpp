#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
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

namespace
{
// The filter array the callbacks share: kept while a block asks for the same length, so the
// steady state allocates no script memory. The lock is held while a filter uses it.
struct FilterBuffer
{
    Mutex mutex;
    ScriptingGCHandle handle = 0;
    ScriptingArray* array = nullptr;
    uintptr_t length = 0;
};

FilterBuffer& GetFilterBuffer()
{
    static FilterBuffer buffer;
    return buffer;
}

ScriptingArray* GetDSPFilterArray(FilterBuffer& buffer, uintptr_t count)
{
    if (buffer.array != nullptr && buffer.length == count)
        return buffer.array;
    MonoManager* mono = GetMonoManagerPtr();
    ScriptingClass* floatClass = mono != nullptr ? mono->GetCommonClasses().floatSingle : nullptr;
    if (floatClass == nullptr)
        return nullptr;
    if (buffer.handle != 0)
        scripting_gchandle_free(buffer.handle);
    buffer.array = scripting_array_new(floatClass, sizeof(float), count);
    buffer.handle = scripting_gchandle_new(reinterpret_cast<ScriptingObject*>(buffer.array));
    buffer.length = count;
    return buffer.array;
}
}

void ReleaseAudioFilterBuffers()
{
    FilterBuffer& buffer = GetFilterBuffer();
    Mutex::AutoLock lock(buffer.mutex);
    if (buffer.handle != 0)
        scripting_gchandle_free(buffer.handle);
    buffer.handle = 0;
    buffer.array = nullptr;
    buffer.length = 0;
}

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
    m_Method = cache != nullptr ? cache->GetMethod(kSlotAudioFilterRead) : ScriptingMethod::Null;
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
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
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
    uintptr_t count = uintptr_t(length) * uintptr_t(inChannels > 0 ? inChannels : 0);
    FilterBuffer& buffer = GetFilterBuffer();
    {
        Mutex::AutoLock lock(buffer.mutex);
        ScriptingArray* array = count > 0 ? GetDSPFilterArray(buffer, count) : nullptr;
        if (array != nullptr)
        {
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
