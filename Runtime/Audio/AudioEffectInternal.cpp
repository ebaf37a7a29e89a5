/*
 * Bridges audio effects published by native plug-ins to the sound engine's DSP units.
 * GetAudioEffectDefinitions collects what the plug-ins offer and matches it by name with what is
 * already kept; CreateDSP then makes a unit whose user data is a DerudAudioEffectState. The engine
 * calls the static callbacks, which fetch that state and forward to the plug-in's function
 * pointers. A state holds a reference on its shared description, so the callbacks and parameter
 * tables stay alive as long as the unit does. The release callback frees the state, or CreateDSP
 * does when no unit results.
 */
#include "Runtime/Audio/AudioEffectInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/PluginInterface/Plugins.h"

using namespace SoundSystem;

namespace
{
constexpr Result kInvalidHandle = ERR_INVALID_HANDLE;   // "An invalid object handle was used."
constexpr Result kPluginFailed = ERR_UNSUPPORTED;

// The bridge's records are charged to the audio label, zeroed as the plug-ins expect them.
template<typename T>
T* NewZeroed(size_t count = 1)
{
    // Zeroed bytes stand in for construction and no destructor runs later, so T must be a plain
    // record.
    void* block = DERUD_MALLOC(kMemAudio, sizeof(T) * count);
    std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

char* CopyText(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(DERUD_MALLOC(kMemAudio, length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void LinkSelf(DerudAudioEffectState* state)
{
    // A node linked to itself is a ring of one: for a list head that means an empty list, for a
    // state that it is in no list.
    state->bridge.prev = state->bridge.next = state;
}

void Unlink(DerudAudioEffectState* state)
{
    state->bridge.prev->bridge.next = state->bridge.next;
    state->bridge.next->bridge.prev = state->bridge.prev;
    // Pointing the state at itself makes a second Unlink harmless, and lets a state that never
    // joined a list take the same release path.
    LinkSelf(state);
}

// The master effect state's timing into a unit's state (create and every block).
void CopyTiming(DerudAudioEffectState* state)
{
    const uint32_t master = g_AudioMasterDSPInternal.flags.load(std::memory_order_relaxed);
    // The lowest two bits follow the master and the state's higher bits stay. State flags of
    // binary 1101 with a master of 0010 give 1110.
    state->flags = (state->flags & ~3u) | (master & 3u);
    state->currdsptick = g_AudioMasterDSPInternal.clock.load(std::memory_order_relaxed);
    state->samplerate = uint32_t(g_AudioMasterDSPInternal.sampleRate.load(std::memory_order_relaxed));
    state->dspbuffersize = uint32_t(g_AudioMasterDSPInternal.dspBufferLength);
}

Result StateOf(DSPState* dspState, DerudAudioEffectState** state)
{
    void* userData = nullptr;
    if (dspState == nullptr || dspState->instance == nullptr)
        return kInvalidHandle;
    const Result result = dspState->instance->getUserData(&userData);
    if (result != OK)
        return result;
    *state = static_cast<DerudAudioEffectState*>(userData);
    // Null user data is an error, not a no-op: the release callback clears it, so a later call
    // stops here instead of reaching a freed state.
    return *state != nullptr ? OK : kInvalidHandle;
}

Result PluginResult(int result)
{
    return result == 0 ? OK : kPluginFailed;
}

const DerudAudioEffectDefinition& DefinitionOf(const DerudAudioEffectState* state)
{
    return state->bridge.description->definition;
}

Result DerudAudioEffect_InternalCreateCallback(DSPState* dspState)
{
    DerudAudioEffectState* state = nullptr;
    if (Result result = StateOf(dspState, &state); result != OK)
        return result;
    // The timing is filled in before the plug-in's create function runs, so that function can
    // already read the sample rate and buffer size.
    CopyTiming(state);
    const DerudAudioEffectDefinition& definition = DefinitionOf(state);
    if (definition.flags & kDerudAudioEffectFlags_IsSpatializer)
    {
        auto* data = NewZeroed<DerudAudioSpatializerData>();
        // Steps of 5 reach elements 0, 5, 10 and 15, the diagonal of a 4x4 matrix, so both
        // matrices start as identity.
        for (int i = 0; i < 4; ++i)
            data->listenermatrix[i * 5] = data->sourcematrix[i * 5] = 1.0f;
        state->spatializerdata = data;
    }
    Result result = OK;
    if (definition.create != nullptr)
        result = PluginResult(definition.create(state));
    dspState->plugindata = state;
    return result;
}

Result DerudAudioEffect_InternalReleaseCallback(DSPState* dspState)
{
    DerudAudioEffectState* state = nullptr;
    if (Result result = StateOf(dspState, &state); result != OK)
        return result;
    dspState->instance->setUserData(nullptr);
    const DerudAudioEffectDefinition& definition = DefinitionOf(state);
    Result result = OK;
    // The plug-in cleans up while its state and spatializer data still exist. The definition lives
    // inside the description, so that reference is dropped only after this call, and the state,
    // which holds the pointer to it, is freed last.
    if (definition.release != nullptr)
        result = PluginResult(definition.release(state));
    DERUD_FREE(kMemAudio, state->spatializerdata);
    Unlink(state);
    state->bridge.description->Release();
    DERUD_FREE(kMemAudio, state);
    return result;
}

Result DerudAudioEffect_InternalResetCallback(DSPState* dspState)
{
    DerudAudioEffectState* state = nullptr;
    if (Result result = StateOf(dspState, &state); result != OK)
        return result;
    // A plug-in that lacks this optional function counts as successful.
    return DefinitionOf(state).reset != nullptr ? PluginResult(DefinitionOf(state).reset(state)) : OK;
}

Result DerudAudioEffect_InternalSetPositionCallback(DSPState* dspState, unsigned int position)
{
    DerudAudioEffectState* state = nullptr;
    if (Result result = StateOf(dspState, &state); result != OK)
        return result;
    return DefinitionOf(state).setposition != nullptr ? PluginResult(DefinitionOf(state).setposition(state, position)) : OK;
}

Result DerudAudioEffect_InternalSetFloatParameterCallback(DSPState* dspState, int index, float value)
{
    DerudAudioEffectState* state = nullptr;
    if (Result result = StateOf(dspState, &state); result != OK)
        return result;
    const DerudAudioEffectDefinition& definition = DefinitionOf(state);
    return definition.setfloatparameter != nullptr ? PluginResult(definition.setfloatparameter(state, index, value)) : OK;
}

Result DerudAudioEffect_InternalGetFloatParameterCallback(DSPState* dspState, int index, float* value, char* valueText)
{
    DerudAudioEffectState* state = nullptr;
    if (Result result = StateOf(dspState, &state); result != OK)
        return result;
    const DerudAudioEffectDefinition& definition = DefinitionOf(state);
    // Without a getter the result is still OK, with value and valueText left unwritten.
    return definition.getfloatparameter != nullptr ? PluginResult(definition.getfloatparameter(state, index, value, valueText)) : OK;
}

// Mixer thread.
Result DerudAudioEffect_InternalReadCallback(DSPState* dspState, float* in, float* out, unsigned int length, int inChannels,
                                             int outChannels)
{
    DerudAudioEffectState* state = nullptr;
    if (Result result = StateOf(dspState, &state); result != OK)
        return result;
    // Must come before the side-chain test, which compares the fresh tick with that of the
    // previous block.
    CopyTiming(state);
    bool clearAfter = false;
    if (state->sidechainbuffer != nullptr && (state->flags & kDerudAudioEffectStateFlags_IsSideChainTarget))
    {
        // Sends fill the buffer for the block about to be processed; a block that does not
        // follow the previous one directly would read stale data, so it reads silence instead.
        if (state->currdsptick - state->prevdsptick == length)
            clearAfter = true;
        else
            std::memset(state->sidechainbuffer, 0, size_t(length) * size_t(inChannels) * sizeof(float));
    }
    Result result = OK;
    if (DefinitionOf(state).process != nullptr)
        result = PluginResult(DefinitionOf(state).process(state, in, out, length, inChannels, outChannels));
    state->prevdsptick = state->currdsptick;
    // This block has consumed the buffer; clearing it lets the sends for the next block start from
    // silence.
    if (clearAfter)
        std::memset(state->sidechainbuffer, 0, size_t(length) * size_t(inChannels) * sizeof(float));
    return result;
}

// The definition's name as the registry compares it: the 32 bytes up to the first NUL (a
// plug-in's record need not be terminated).
bool SameName(const char* a, const char* b)
{
    return std::strncmp(a, b, sizeof(DerudAudioEffectDefinition::name)) == 0;
}
}  // namespace

AudioEffectInternalDescription::AudioEffectInternalDescription(const DerudAudioEffectDefinition& source)
{
    // This copies the plug-in's pointers too; the one to the parameter table is replaced below by
    // a table this object owns.
    definition = source;
    // The name is the definition's identity; a plug-in's record need not hold its NUL.
    definition.name[sizeof definition.name - 1] = 0;
    std::memcpy(dsp.name, source.name, sizeof dsp.name);
    dsp.name[sizeof dsp.name - 1] = 0;
    dsp.create = DerudAudioEffect_InternalCreateCallback;
    dsp.release = DerudAudioEffect_InternalReleaseCallback;
    dsp.reset = DerudAudioEffect_InternalResetCallback;
    dsp.read = DerudAudioEffect_InternalReadCallback;
    dsp.setposition = DerudAudioEffect_InternalSetPositionCallback;
    dsp.setparameter = DerudAudioEffect_InternalSetFloatParameterCallback;
    dsp.getparameter = DerudAudioEffect_InternalGetFloatParameterCallback;
    // A count that comes without a table is taken as zero, so nothing indexes a null table.
    const uint32_t count = source.paramdefs != nullptr ? source.numparameters : 0;
    m_ParameterCount = count;
    if (count > 0)
    {
        m_Parameters = NewZeroed<DerudAudioEffectParameterDefinition>(count);
        std::memcpy(m_Parameters, source.paramdefs, sizeof(DerudAudioEffectParameterDefinition) * count);
        m_EngineParameters = NewZeroed<SoundSystem::DSPParameterDesc>(count);
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const DerudAudioEffectParameterDefinition& p = m_Parameters[i];
        SoundSystem::DSPParameterDesc& e = m_EngineParameters[i];
        e.min = p.min;
        e.max = p.max;
        e.defaultval = p.defaultval;
        // These copies fill the whole width of the engine's fields and may cut a text short, hence
        // the terminators forced in below.
        std::memcpy(e.name, p.name, sizeof e.name);
        std::memcpy(e.label, p.unit, sizeof e.label);
        e.name[sizeof e.name - 1] = e.label[sizeof e.label - 1] = 0;
        // Even an empty text gets its own allocation, so the destructor can free the entries all
        // alike.
        e.description = CopyText(p.description != nullptr ? p.description : "");
    }
    definition.numparameters = count;
    definition.paramdefs = m_Parameters;
    dsp.numparameters = int(count);
    dsp.paramdesc = m_EngineParameters;
}

AudioEffectInternalDescription::~AudioEffectInternalDescription()
{
    // The texts are reached through the engine's parameter records, so they must be freed before
    // those records.
    for (uint32_t i = 0; i < m_ParameterCount; ++i)
        DERUD_FREE(kMemAudio, const_cast<char*>(m_EngineParameters[i].description));
    DERUD_FREE(kMemAudio, m_EngineParameters);
    DERUD_FREE(kMemAudio, m_Parameters);
}

void AudioEffectInternalDescription::Release()
{
    // The value returned is the one before the decrement, so 1 marks the last holder.
    // Acquire-release ordering makes the other holders' earlier writes visible before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DERUD_DELETE(this, kMemAudio);
}

AudioEffectInternalDefinition::AudioEffectInternalDefinition(const DerudAudioEffectDefinition* definition, bool keepInstances)
{
    DerudAudioEffectDefinition empty{};
    // A null definition is replaced by a zeroed record with no name, callbacks or parameters.
    m_Description = DERUD_NEW(AudioEffectInternalDescription, kMemAudio)(definition != nullptr ? *definition : empty);
    if (keepInstances)
    {
        // The list head is a whole state record used for its links alone; it has no unit, and a
        // walk round the ring ends on it.
        m_Instances = NewZeroed<DerudAudioEffectState>();
        LinkSelf(m_Instances);
    }
}

AudioEffectInternalDefinition::~AudioEffectInternalDefinition()
{
    if (m_Instances != nullptr)
    {
        // Releasing a unit runs its release callback, which unlinks and frees the state.
        while (m_Instances->bridge.next != m_Instances)
        {
            DerudAudioEffectState* state = m_Instances->bridge.next;
            SoundSystem::DSP* dsp = state->bridge.dsp;
            if (dsp == nullptr || dsp->release() != OK)
                Unlink(state);   // not ours to free any more: at least leave the list whole
        }
        DERUD_FREE(kMemAudio, m_Instances);
    }
    // Gives up this object's own hold; a unit that was not tracked in a list may still be using
    // the description.
    m_Description->Release();
}

int AudioEffectInternalDefinition::GetLiveInstanceCount() const
{
    int count = 0;
    // Without a list the answer is 0, even while units made from this definition are alive.
    if (m_Instances != nullptr)
        for (DerudAudioEffectState* s = m_Instances->bridge.next; s != m_Instances; s = s->bridge.next)
            ++count;
    return count;
}

SoundSystem::DSP* AudioEffectInternalDefinition::CreateDSP(SoundSystem::System* system, void* effectData, float* sideChainBuffer,
                                                           DerudAudioSpatializerData** spatializerData)
{
    if (system == nullptr)
        return nullptr;
    // The engine makes built-in units itself. They get no state, so the other arguments go unused
    // and the unit does not appear in the live count.
    if (m_BuiltinType != 0)
    {
        SoundSystem::DSP* dsp = nullptr;
        return system->createDSPByType(SoundSystem::DSPType(m_BuiltinType), &dsp) == OK ? dsp : nullptr;
    }
    auto* state = NewZeroed<DerudAudioEffectState>();
    // The size told to the plug-in ends where the bridge fields begin, which leaves the host's own
    // links out of it.
    state->structsize = uint32_t(offsetof(DerudAudioEffectState, bridge));
    state->effectdata = effectData;
    state->sidechainbuffer = sideChainBuffer;
    state->internal = &g_AudioMasterDSPInternal;
    state->hostapiversion = kDerudAudioEffectHostAPIVersion;
    if (GetFlags() & kDerudAudioEffectFlags_IsSideChainTarget)
        state->flags |= kDerudAudioEffectStateFlags_IsSideChainTarget;
    // This reference belongs to the state and is dropped by the release callback, or below when
    // creation fails.
    m_Description->AddRef();
    state->bridge.description = m_Description;
    if (m_Instances != nullptr)
    {
        // Adds the state at the tail, just before the head. The old tail is reached through the
        // head's prev, so it must be linked to the state before prev is overwritten.
        state->bridge.next = m_Instances;
        state->bridge.prev = m_Instances->bridge.prev;
        m_Instances->bridge.prev->bridge.next = state;
        m_Instances->bridge.prev = state;
    }
    else
        LinkSelf(state);

    // The description is shared by the units of this definition, so it carries the state just for
    // this call, in which the create callback reads it back through the instance. Two calls on one
    // definition must not overlap, or a unit could receive the other's state.
    m_Description->dsp.userdata = state;
    SoundSystem::DSP* dsp = nullptr;
    const Result result = system->createDSP(&m_Description->dsp, &dsp);
    m_Description->dsp.userdata = nullptr;
    if (result == OK && dsp != nullptr)
    {
        state->bridge.dsp = dsp;
        // Written for spatializers only; otherwise the caller's pointer keeps its value. The state
        // still owns the data, which is freed with the unit.
        if (spatializerData != nullptr && state->spatializerdata != nullptr)
            *spatializerData = state->spatializerdata;
        return dsp;
    }
    // The engine did not keep the unit (its create failed): the state is still ours.
    DERUD_FREE(kMemAudio, state->spatializerdata);
    Unlink(state);
    m_Description->Release();
    DERUD_FREE(kMemAudio, state);
    return nullptr;
}

AudioEffectInternalDefinition** GetAudioEffectDefinitions(int* count)
{
    // The definitions belong to the audio manager: without one there is no engine to make units
    // on, and none are kept.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
    {
        *count = 0;
        return nullptr;
    }
    std::vector<AudioEffectInternalDefinition*>& definitions = manager->GetAudioEffectInternalDefinitions();
    // Clears the marks for a sweep: a plug-in's definition must turn up again in the loop below to
    // survive, while a built-in one is marked at once.
    for (AudioEffectInternalDefinition* definition : definitions)
        definition->m_Present = definition->m_BuiltinType != 0;
    // What each native plug-in publishes now; a definition seen again keeps its instances.
    for (int plugin = 0; plugin < PluginsGetCount(); ++plugin)
    {
        void** published = nullptr;
        const int publishedCount = ::GetAudioEffectDefinitions(plugin, &published);
        for (int i = 0; i < publishedCount && published != nullptr; ++i)
        {
            const auto* offered = static_cast<const DerudAudioEffectDefinition*>(published[i]);
            if (offered == nullptr)
                continue;
            AudioEffectInternalDefinition* found = nullptr;
            // Entries added earlier in this pass are searched too, so a second plug-in offering
            // the same name maps to the existing definition.
            for (AudioEffectInternalDefinition* definition : definitions)
                if (SameName(definition->GetDefinition().name, offered->name))
                    found = definition;
            if (found != nullptr)
                found->m_Present = true;
            else
                definitions.push_back(new AudioEffectInternalDefinition(offered, true));
        }
    }
    for (size_t i = 0; i < definitions.size();)
    {
        if (definitions[i]->m_Present)
        {
            ++i;
            continue;
        }
        // Deleting a tracked definition also releases its live units. The last entry fills the gap
        // and i stays put, so that entry is tested next: dropping B from A, B, C, D leaves A, D, C
        // and goes on with D. The order of the list is therefore not stable.
        delete definitions[i];
        definitions[i] = definitions.back();
        definitions.pop_back();
    }
    *count = int(definitions.size());
    // Points into the manager's own vector, so a later call that adds or drops entries can
    // invalidate it.
    return definitions.empty() ? nullptr : definitions.data();
}

// Appends to out without clearing it, and refreshes the whole registry on the way.
void GetAudioSpatializerDefinitions(std::vector<AudioEffectInternalDefinition*>& out)
{
    int count = 0;
    AudioEffectInternalDefinition** definitions = GetAudioEffectDefinitions(&count);
    for (int i = 0; i < count; ++i)
        if (definitions[i]->GetFlags() & kDerudAudioEffectFlags_IsSpatializer)
            out.push_back(definitions[i]);
}

// Returns the first match, or null. The lookup refreshes the registry, so a pointer from an
// earlier lookup holds only while a plug-in still publishes that effect or it is built in.
AudioEffectInternalDefinition* FindAudioEffectDefinitionByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    int count = 0;
    AudioEffectInternalDefinition** definitions = GetAudioEffectDefinitions(&count);
    for (int i = 0; i < count; ++i)
        if (std::strncmp(definitions[i]->GetName(), name, 32) == 0)
            return definitions[i];
    return nullptr;
}
