#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "External/SoundSystem/SoundSystem.h"

// The native effect interface and its bridge to the audio engine. An effect (a native plug-in's,
// or one of the engine's own such as the mixer's faders) is described by a
// DerudAudioEffectDefinition; AudioEffectInternalDefinition wraps one in an engine DSP
// description and creates units whose callbacks run the definition's over a per-unit
// DerudAudioEffectState, adding the DSP clock, side-chain clearing and spatializer data.
//
// The records keep the field order of the interface plug-ins are compiled against; on this
// 64-bit build pointer fields are pointer-sized and sizes are sizeof (a plug-in reads the size
// words to know which layout it got).
//
// Threads: definitions, the registry and CreateDSP are main-thread; the process callback runs
// on the engine's mixer thread (the non-real-time output's: the caller of System::update).

struct DerudAudioEffectState;

typedef int (*DerudAudioEffect_CreateCallback)(DerudAudioEffectState* state);
typedef int (*DerudAudioEffect_ReleaseCallback)(DerudAudioEffectState* state);
typedef int (*DerudAudioEffect_ResetCallback)(DerudAudioEffectState* state);
typedef int (*DerudAudioEffect_ProcessCallback)(DerudAudioEffectState* state, float* inbuffer, float* outbuffer, unsigned int length,
                                                int inchannels, int outchannels);
typedef int (*DerudAudioEffect_SetPositionCallback)(DerudAudioEffectState* state, unsigned int pos);
typedef int (*DerudAudioEffect_SetFloatParameterCallback)(DerudAudioEffectState* state, int index, float value);
typedef int (*DerudAudioEffect_GetFloatParameterCallback)(DerudAudioEffectState* state, int index, float* value, char* valuestr);
typedef int (*DerudAudioEffect_GetFloatBufferCallback)(DerudAudioEffectState* state, const char* name, float* buffer, int numsamples);
typedef int (*DerudAudioEffect_DistanceAttenuationCallback)(DerudAudioEffectState* state, float distanceIn, float attenuationIn,
                                                            float* attenuationOut);

enum : uint32_t
{
    kDerudAudioEffectFlags_IsSideChainTarget = 1u << 0,
    kDerudAudioEffectFlags_IsSpatializer = 1u << 1,
};

enum : uint32_t
{
    kDerudAudioEffectStateFlags_IsPlaying = 1u << 0,
    kDerudAudioEffectStateFlags_IsPaused = 1u << 1,
    kDerudAudioEffectStateFlags_IsMuted = 1u << 2,
    kDerudAudioEffectStateFlags_IsSideChainTarget = 1u << 3,
};

constexpr uint32_t kDerudAudioEffectHostAPIVersion = 0x10300;

struct DerudAudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultval;
    float displayscale;
    float displayexponent;
};

struct DerudAudioEffectDefinition
{
    uint32_t structsize;        // sizeof(DerudAudioEffectDefinition)
    uint32_t paramstructsize;   // sizeof(DerudAudioEffectParameterDefinition)
    uint32_t apiversion;
    uint32_t pluginversion;
    uint32_t channels;
    uint32_t numparameters;
    uint64_t flags;   // kDerudAudioEffectFlags_*; only the low word is read
    char name[32];
    DerudAudioEffect_CreateCallback create;
    DerudAudioEffect_ReleaseCallback release;
    DerudAudioEffect_ResetCallback reset;
    DerudAudioEffect_ProcessCallback process;
    DerudAudioEffect_SetPositionCallback setposition;
    DerudAudioEffectParameterDefinition* paramdefs;
    DerudAudioEffect_SetFloatParameterCallback setfloatparameter;
    DerudAudioEffect_GetFloatParameterCallback getfloatparameter;
    DerudAudioEffect_GetFloatBufferCallback getfloatbuffer;
};
static_assert(offsetof(DerudAudioEffectDefinition, numparameters) == 20, "header words first");
static_assert(offsetof(DerudAudioEffectDefinition, name) == 32, "the name follows the flags");

struct DerudAudioSpatializerData
{
    float listenermatrix[16];
    float sourcematrix[16];
    float spatialblend;
    float reverbzonemix;
    float spread;
    float stereopan;
    DerudAudioEffect_DistanceAttenuationCallback distanceattenuationcallback;
};
static_assert(offsetof(DerudAudioSpatializerData, distanceattenuationcallback) == 144, "matrices then four floats");

struct AudioMasterDSPInternal;
class AudioEffectInternalDescription;

// What a plug-in sees of its unit (the leading part), then the bridge's own fields.
struct DerudAudioEffectState
{
    uint32_t structsize;   // offsetof(DerudAudioEffectState, bridge): the plug-in's part
    uint32_t samplerate;
    uint64_t currdsptick;
    uint64_t prevdsptick;
    float* sidechainbuffer;
    void* effectdata;
    uint32_t flags;   // kDerudAudioEffectStateFlags_*
    AudioMasterDSPInternal* internal;
    DerudAudioSpatializerData* spatializerdata;
    uint32_t dspbuffersize;
    uint32_t hostapiversion;
    uint8_t reserved[16];

    // Bridge only.
    struct Bridge
    {
        DerudAudioEffectState* prev;
        DerudAudioEffectState* next;
        AudioEffectInternalDescription* description;
        SoundSystem::DSP* dsp;
    } bridge;
};
static_assert(offsetof(DerudAudioEffectState, samplerate) == 4 && offsetof(DerudAudioEffectState, currdsptick) == 8 &&
                  offsetof(DerudAudioEffectState, prevdsptick) == 16 && offsetof(DerudAudioEffectState, sidechainbuffer) == 24,
              "the plug-in part keeps its order");
static_assert(offsetof(DerudAudioEffectState, bridge) % alignof(void*) == 0, "the bridge's fields follow at sizeof offsets");

// The engine DSP description made from a definition, with copies of the definition and its
// parameter table. Reference counted: every live unit holds one reference. It and its tables
// are charged to the audio label: make it with DERUD_NEW(AudioEffectInternalDescription,
// kMemAudio); the last Release frees it.
class AudioEffectInternalDescription
{
public:
    explicit AudioEffectInternalDescription(const DerudAudioEffectDefinition& definition);
    ~AudioEffectInternalDescription();
    AudioEffectInternalDescription(const AudioEffectInternalDescription&) = delete;
    AudioEffectInternalDescription& operator=(const AudioEffectInternalDescription&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    SoundSystem::DSPDescription dsp{};
    DerudAudioEffectDefinition definition{};

private:
    // count entries each (the definition's parameter count), or null for none.
    DerudAudioEffectParameterDefinition* m_Parameters = nullptr;
    SoundSystem::DSPParameterDesc* m_EngineParameters = nullptr;   // each with its own description text
    uint32_t m_ParameterCount = 0;
    std::atomic<int> m_RefCount{1};
};

class AudioEffectInternalDefinition
{
public:
    // Copies the definition; keepInstances links every unit it makes into a list that the
    // destructor releases.
    AudioEffectInternalDefinition(const DerudAudioEffectDefinition* definition, bool keepInstances);
    ~AudioEffectInternalDefinition();
    AudioEffectInternalDefinition(const AudioEffectInternalDefinition&) = delete;
    AudioEffectInternalDefinition& operator=(const AudioEffectInternalDefinition&) = delete;

    // A unit running the definition, with effect data and side-chain buffer in its state;
    // *spatializerData (when given) gets the unit's spatializer record. Null on failure.
    SoundSystem::DSP* CreateDSP(SoundSystem::System* system, void* effectData, float* sideChainBuffer,
                                DerudAudioSpatializerData** spatializerData = nullptr);

    const char* GetName() const { return m_Description->definition.name; }
    uint32_t GetFlags() const { return uint32_t(m_Description->definition.flags); }
    const DerudAudioEffectDefinition& GetDefinition() const { return m_Description->definition; }
    int GetLiveInstanceCount() const;

    bool m_Present = true;
    int m_BuiltinType = 0;   // an engine DSP type; 0 = a native definition

private:
    AudioEffectInternalDescription* m_Description = nullptr;
    DerudAudioEffectState* m_Instances = nullptr;   // sentinel of the live list, or null
};

// The registry of native effect definitions: the built-in ones and those the native plug-ins
// publish (each asked on every call; a definition no plug-in offers any more leaves), kept in the
// audio manager's array, so they go with the manager. Count 0 and null without a manager, with
// audio disabled or nothing registered.
AudioEffectInternalDefinition** GetAudioEffectDefinitions(int* count);
// Appends the registry's spatializer definitions (flag kDerudAudioEffectFlags_IsSpatializer) in
// registry order, after refreshing it.
void GetAudioSpatializerDefinitions(std::vector<AudioEffectInternalDefinition*>& out);
// The registered definition of that exact name, or null.
AudioEffectInternalDefinition* FindAudioEffectDefinitionByName(const char* name);
