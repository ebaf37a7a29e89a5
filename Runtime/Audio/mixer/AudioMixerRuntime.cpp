/*
 * Builds and drives one mixer's graph of channel groups, effects and faders inside the sound
 * system, from a read-only constant. CreateAudioMixerMemory makes the groups, side-chain slices,
 * effects, meters and dry paths in a fixed order, because later steps use what earlier ones
 * stored. From then on UpdateAudioMixerMemory turns the snapshot transition or weighted mix into
 * one value per parameter, lays exposed overrides on top and pushes just the slots that changed.
 * The transition and property setters merely edit AudioMixerMemory, so their effect is heard at
 * the next update. Muting, bypass and suspension act on the same memory, and a null DSP or group
 * in it marks something that could not be made.
 */
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using namespace SoundSystem;

// Resolves a type number to its definition by way of its name; a type the constant has no name for
// gives null.
AudioEffectInternalDefinition* FindAudioEffectDefinition(const audio::mixer::AudioMixerConstant& constant, unsigned type)
{
    const char* name = audio::mixer::GetEffectName(constant, type);
    return name != nullptr ? FindAudioEffectDefinitionByName(name) : nullptr;
}

namespace audio
{
namespace mixer
{
namespace
{
// Serves as the "nothing here" mark: a slot never applied, an exposed parameter without an
// override, and the answer for an index out of range. Minus infinity can therefore not be used as
// a real override value.
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();

// `gone` is the one answer that says the object asked has ended rather than that the call failed;
// it is returned like any failure but not printed.
Result CheckMixerResult(Result result, const char* file, int line, Result gone = OK)
{
    if (result != OK && result != gone)
        printf_console("FMOD error in %s line %d: code=%s (%d)\n", file, line, AudioResultText(result), int(result));
    return result;
}
// A macro, so that the file and line printed are those of the failing call. The call is evaluated
// once and its result handed back, which lets it stand inside a condition.
#define MIXER_CHECK(call) CheckMixerResult((call), __FILE__, __LINE__)
#define MIXER_CHECK_UNLESS_GONE(call, gone) CheckMixerResult((call), __FILE__, __LINE__, (gone))

// Null means the type is not one of the mixer's own effects, which sends CreateEffect on to its
// engine and plug-in branches.
const DerudAudioEffectDefinition* InternalDefinitionFor(int32_t type)
{
    switch (type)
    {
        case kEffectDucking: return &GetDuckingDefinition();
        case kEffectReceive: return &GetReceiveDefinition();
        case kEffectSend: return &GetSendDefinition();
        case kEffectEmbeddedFader: return &GetEmbeddedFaderDefinition();
        default: return nullptr;
    }
}

// The bypass rule: effects of the engine's types and plug-ins follow wet level and the bypass
// flags; the mixer's own effects never bypass, except a send whose level is off.
bool ShouldBypass(const AudioMixerConstant& constant, const EffectConstant& effect, float wetLevel)
{
    const bool off = wetLevel == 0.0f || constant.groups[effect.groupConstantIndex].bypassEffects || effect.bypass;
    // Example: a send with its bypass flag set and a wet level of 0.5 keeps running, since its
    // type is negative and the level is not 0; at level 0 it is bypassed. An effect of type 0 or
    // above is bypassed in both cases.
    return off && (effect.type >= 0 || (wetLevel == 0.0f && effect.type == kEffectSend));
}

// Requires a non-null DSP, which the callers check. The wet level comes from the runtime, so a new
// level must be stored there before this is called. The present state is read first and written
// only if it differs.
void ApplyBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory, uint32_t e)
{
    EffectRuntime& runtime = memory.effectRuntimes[e];
    const bool bypass = ShouldBypass(constant, constant.effects[e], runtime.wetLevel.load(std::memory_order_relaxed));
    bool current = false;
    if (MIXER_CHECK(runtime.dsp->getBypass(&current)) == OK && current != bypass)
        MIXER_CHECK(runtime.dsp->setBypass(bypass));
}

// Makes the DSP of effect e and adds it to its group. The groups and the side-chain slices must
// exist by now. On failure runtime.dsp stays null, and later passes skip such an effect rather
// than abandon the mixer.
void CreateEffect(const AudioMixerConstant& constant, AudioMixerMemory& memory, System* system, uint32_t e, int sampleRate)
{
    const EffectConstant& effect = constant.effects[e];
    EffectRuntime& runtime = memory.effectRuntimes[e];
    ChannelGroup* group = memory.channelGroups[effect.groupConstantIndex];
    runtime.dsp = nullptr;
    int reportedType = 1;
    if (const DerudAudioEffectDefinition* internal = InternalDefinitionFor(effect.type))
    {
        // The DSP is given a pointer into effectRuntimes, so that array must not be resized while
        // the DSP lives. The embedded fader gets its group's fader data instead, under the same
        // condition.
        void* userData = &runtime;
        if (effect.type == kEffectSend)
        {
            const uint32_t target = effect.sendTargetEffectIndex;
            // The range test has to come before the array access. A target can also lack a buffer
            // because its type takes none or because the slices ran out.
            if (target == kNoIndex || target >= constant.NumEffects() || memory.effectRuntimes[target].sideChainBuffer == nullptr)
                return;   // a send without a target makes nothing and says nothing
            // The send borrows its target's slice and owns nothing; several sends aimed at one
            // target share the same memory.
            runtime.sideChainBuffer = memory.effectRuntimes[target].sideChainBuffer;
            runtime.sideChainLength = memory.effectRuntimes[target].sideChainLength;
        }
        else if (effect.type == kEffectEmbeddedFader)
            userData = &memory.embeddedFaderData[effect.groupConstantIndex];
        AudioEffectInternalDefinition definition(internal, false);
        runtime.dsp = definition.CreateDSP(system, userData, runtime.sideChainBuffer);
        if (runtime.dsp != nullptr)
        {
            // Held in bypass until StartProcessing, so that it does not run in a half-built graph.
            MIXER_CHECK(runtime.dsp->setBypass(true));
            if (group != nullptr)
                MIXER_CHECK(group->addDSP(runtime.dsp, nullptr));
        }
        if (effect.type == kEffectEmbeddedFader)
        {
            // The gain duty moves from the group's end-of-chain fader to this embedded one. Were
            // both flags left set, the volume would be applied twice: a gain of 0.5 would come out
            // as 0.25. AddChainEndMeters later reads the cleared flag and makes no meter for the
            // group unless it is the master.
            ChannelGroupData& fader = memory.embeddedFaderData[effect.groupConstantIndex];
            SetupChannelGroupData(fader, sampleRate);
            fader.flags.fetch_or(kChannelGroupApplyGain, std::memory_order_relaxed);
            memory.vuFaderData[effect.groupConstantIndex].flags.fetch_and(~uint32_t(kChannelGroupApplyGain), std::memory_order_relaxed);
        }
    }
    else if (effect.type < kEffectFirstPlugin)
    {
        // Engine DSP types; any other negative kind becomes type 1 (a pass-through).
        const DSPType type = effect.type >= 1 ? DSPType(effect.type) : DSP_TYPE_MIXER;
        // Used only in the failure message at the end: the engine type here, 0 for a plug-in, 1
        // for the mixer's own effects.
        reportedType = int(type);
        if (MIXER_CHECK(system->createDSPByType(type, &runtime.dsp)) == OK && runtime.dsp != nullptr)
        {
            if (group != nullptr)
                MIXER_CHECK(group->addDSP(runtime.dsp, nullptr));
        }
        else
        {
            runtime.dsp = nullptr;
            ErrorString("Could not initialise internal audio effect");
        }
    }
    else
    {
        reportedType = 0;
        AudioEffectInternalDefinition* definition = FindAudioEffectDefinition(constant, unsigned(effect.type));
        const char* name = GetEffectName(constant, uint32_t(effect.type));
        static const char* kNotFound =
            "Audio effect %s could not be found. Check that the project contains the correct native audio plugin libraries and that the "
            "importer settings are set up correctly.";
        if (definition == nullptr)
        {
            ErrorString(Format(kNotFound, name != nullptr ? name : "<unnamed>"));
            // Leaves before the general message below, so a missing definition is reported once. A
            // definition that was found but made no DSP falls through and prints both messages.
            return;
        }
        // The buffer is non-null only when AllocateSideChainBuffers gave this effect a slice as a
        // side-chain target.
        runtime.dsp = definition->CreateDSP(system, nullptr, runtime.sideChainBuffer);
        if (runtime.dsp != nullptr)
        {
            if (group != nullptr)
                MIXER_CHECK(group->addDSP(runtime.dsp, nullptr));
        }
        else
            ErrorString(Format(kNotFound, definition->GetName()));
    }
    if (runtime.dsp == nullptr)
        ErrorString(Format("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support it.\n",
                           reportedType));
}
}  // namespace

// Blends from a to b at progress t by the given curve. Going from 0 to -80 at t = 0.5, linear
// gives -40, squared -20 and square root about -56.6.
float InterpolateTransition(uint32_t type, float a, float b, float t)
{
    // Besides saving work, this keeps two equal infinities from turning into NaN through b - a.
    if (a == b)
        return b;
    switch (type)
    {
        case kTransitionLinear: return a + (b - a) * t;
        case kTransitionSmoothStep:
        {
            // Clamped because the cubic leaves the range 0 to 1 outside it. At t = 0.25 the factor
            // is 0.1875 - 0.03125 = 0.15625.
            const float c = std::clamp(t, 0.0f, 1.0f);
            return a + (b - a) * (3.0f * c * c - 2.0f * c * c * c);
        }
        case kTransitionSquared: return a + (b - a) * t * t;
        case kTransitionSquareRoot: return a + (b - a) * std::sqrt(std::max(t, 0.0f));
        // At progress 0 the old value still holds; the smallest real advance jumps to the new one.
        case kTransitionStepAtStart: return t > 1e-9f ? b : a;
        // Switches only when t reaches 1, which AdvanceTransition guarantees by capping the
        // progress at exactly 1.
        case kTransitionStepAtEnd: return t < 1.0f ? a : b;
        // An unknown type gives 0, neither end of the blend, unless both ends were equal.
        default: return 0.0f;
    }
}

namespace
{
// What the output falls back to when the sound system cannot tell its format.
constexpr int kFallbackSampleRate = 48000;
constexpr int kFallbackOutputChannels = 8;
constexpr unsigned kFallbackBlockLength = 1024;
// A suspend threshold no level reaches: the first update of a silent mixer suspends it.
constexpr float kSuspendAtOnce = 10000.0f;

// The block length and channel count also fix the size of a side-chain slice: with the fallbacks
// it is 1024 * 8 = 8192 floats.
struct OutputFormat
{
    int sampleRate = kFallbackSampleRate;
    int outputChannels = kFallbackOutputChannels;
    unsigned blockLength = kFallbackBlockLength;
};

// On failure the pointer is set to null, and the master then stays where the sound system put it
// until it is routed.
void CreateMuteGroup(AudioMixerMemory& memory, System* system)
{
    if (MIXER_CHECK(system->createChannelGroup("MuteGroup", &memory.muteGroup)) == OK)
        MIXER_CHECK(memory.muteGroup->setMute(true));
    else
        memory.muteGroup = nullptr;
}

OutputFormat ReadOutputFormat(System* system)
{
    OutputFormat format;
    // On failure both values are written again, since the call may have changed one of them before
    // it failed.
    if (MIXER_CHECK(system->getSoftwareFormat(&format.sampleRate, nullptr, &format.outputChannels, nullptr, nullptr, nullptr)) != OK)
    {
        format.sampleRate = kFallbackSampleRate;
        format.outputChannels = kFallbackOutputChannels;
    }
    int numBuffers = 0;
    MIXER_CHECK(system->getDSPBufferSize(&format.blockLength, &numBuffers));
    return format;
}

// Must run before CreateEffect, which adds DSPs to these groups and takes the gain flag away from
// some of them.
void CreateGroups(const AudioMixerConstant& constant, AudioMixerMemory& memory, System* system, int sampleRate)
{
    for (uint32_t g = 0; g < constant.NumGroups(); ++g)
    {
        if (g == 0)
        {
            // The setup comes before the flags are raised, so that it cannot undo them. Only the
            // master's end-of-chain fader is set up here and given the meter flag.
            SetupChannelGroupData(memory.vuFaderData[0], sampleRate);
            memory.vuFaderData[0].flags.fetch_or(kChannelGroupMeter, std::memory_order_relaxed);
        }
        // Each group starts with its end-of-chain fader applying the gain; an embedded fader may
        // take that over later.
        memory.vuFaderData[g].flags.fetch_or(kChannelGroupApplyGain, std::memory_order_relaxed);
        // A group that could not be made is kept as null, and its effects are still created but
        // attached to nothing.
        if (MIXER_CHECK(system->createChannelGroup(constant.GetGroupName(g), &memory.channelGroups[g])) != OK)
            memory.channelGroups[g] = nullptr;
    }
}

// The master goes under the mute group until the owner routes it.
void ConnectGroupTree(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    if (memory.muteGroup != nullptr && memory.channelGroups[0] != nullptr)
        MIXER_CHECK(memory.muteGroup->addGroup(memory.channelGroups[0]));
    // Starts at 1 because group 0 is the master, which was connected above.
    for (uint32_t g = 1; g < constant.NumGroups(); ++g)
    {
        // Another root stays where the sound system made it, under its master.
        if (constant.groups[g].parentConstantIndex < 0)
            continue;
        // The index is used without an upper bound check, so the constant must hold only parents
        // below the group count.
        ChannelGroup* parent = memory.channelGroups[size_t(constant.groups[g].parentConstantIndex)];
        if (parent != nullptr && memory.channelGroups[g] != nullptr)
            MIXER_CHECK(parent->addGroup(memory.channelGroups[g]));
    }
}

// One slice per target in effect order (targets past the stored buffer count get none). The
// stored count comes from the file and the check only bounds it from below: slices no target
// takes are never made.
void AllocateSideChainBuffers(const AudioMixerConstant& constant, AudioMixerMemory& memory, const OutputFormat& format)
{
    const uint32_t numEffects = constant.NumEffects();
    // At least one channel is assumed, so that a count of 0 cannot make slices of length 0. A
    // block of 1024 with 2 channels gives 2048 floats.
    memory.sideChainSliceLength = format.blockLength * uint32_t(std::max(format.outputChannels, 1));
    uint32_t targets = 0;
    for (uint32_t e = 0; e < numEffects; ++e)
        targets += IsSideChainTargetType(constant, constant.effects[e]) ? 1 : 0;
    // Example: with 3 targets and a stored count of 2, two slices are made; the third target gets
    // none, and a send aimed at it creates no DSP.
    const uint32_t slices = std::min(targets, constant.numSideChainBuffers);
    // All slices live in this one vector and effects keep raw pointers into it, so it must not be
    // resized after this.
    memory.sideChainBuffers.assign(size_t(slices) * memory.sideChainSliceLength, 0.0f);
    uint32_t nextSlice = 0;
    for (uint32_t e = 0; e < numEffects; ++e)
        if (IsSideChainTargetType(constant, constant.effects[e]) && nextSlice < slices)
        {
            memory.effectRuntimes[e].sideChainBuffer = memory.sideChainBuffers.data() + size_t(nextSlice++) * memory.sideChainSliceLength;
            memory.effectRuntimes[e].sideChainLength = memory.sideChainSliceLength;
        }
}

// Groups whose gain an embedded fader applies get none, except the master, which always meters.
void AddChainEndMeters(const AudioMixerConstant& constant, AudioMixerMemory& memory, System* system)
{
    for (uint32_t g = 0; g < constant.NumGroups(); ++g)
    {
        ChannelGroupData& data = memory.vuFaderData[g];
        // Reads the flags as CreateEffect left them, which is why the meters come after the
        // effects. Being added last also puts them behind those effects in the chain.
        if (!(data.flags.load(std::memory_order_relaxed) & (kChannelGroupApplyGain | kChannelGroupMeter)))
            continue;
        AudioEffectInternalDefinition definition(&GetVUFaderDefinition(), false);
        DSP* dsp = definition.CreateDSP(system, &data, nullptr);
        // Stored even when null, so that StartProcessing and the destroy path can tell which
        // groups have a meter.
        memory.vuFaderDSPs[g] = dsp;
        if (dsp == nullptr)
            continue;
        MIXER_CHECK(dsp->setBypass(true));
        if (memory.channelGroups[g] != nullptr)
            MIXER_CHECK(memory.channelGroups[g]->addDSP(dsp, nullptr));
    }
}

// Gives each effect that has a wet level a second path around itself, from the DSP feeding it
// straight to the DSP it feeds. It looks up the neighbours in the finished chain, so it must run
// after the last addDSP; a DSP inserted later would change who the neighbours are.
void ConnectWetAndDry(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (uint32_t e = 0; e < constant.NumEffects(); ++e)
    {
        EffectRuntime& runtime = memory.effectRuntimes[e];
        const EffectConstant& effect = constant.effects[e];
        runtime.wetConnection = runtime.dryConnection = nullptr;
        // Full level until the first update applies the real one; an effect without a DSP counts
        // as silent.
        runtime.wetLevel.store(runtime.dsp != nullptr ? 1.0f : 0.0f, std::memory_order_relaxed);
        // Ducking, receive and send get no dry path; they handle the wet level themselves, through
        // the runtime passed to them as user data.
        if (runtime.dsp == nullptr || effect.type == kEffectDucking || effect.type == kEffectReceive || effect.type == kEffectSend ||
            effect.wetMixLevelIndex == kNoIndex)
            continue;
        DSP* input = nullptr;
        DSP* output = nullptr;
        if (MIXER_CHECK(runtime.dsp->getInput(0, &input, nullptr)) != OK || MIXER_CHECK(runtime.dsp->getOutput(0, &output, &runtime.wetConnection)) != OK ||
            input == nullptr || output == nullptr)
        {
            // The output lookup may have filled this in even though the input was missing.
            // Clearing it lets ApplyWetLevel rely on the pointer alone.
            runtime.wetConnection = nullptr;
            continue;
        }
        // If the dry path cannot be made, the wet connection stays and its mix is still set.
        if (MIXER_CHECK(output->addInput(input, &runtime.dryConnection)) != OK)
            runtime.dryConnection = nullptr;
    }
}

// Prepares the state so that the first update lands on the initial snapshot and applies it. The
// progress is already 1, and the applied values are minus infinity, which differs from any finite
// value and so marks each such slot as changed.
void ResetParameterState(const AudioMixerConstant& constant, AudioMixerMemory& memory, int initialSnapshot)
{
    memory.targetSnapshot = initialSnapshot;
    const uint32_t n = memory.numParameters;
    memory.startValues = constant.snapshots[0].values;
    // A snapshot with fewer values than there are parameters is padded with zeros.
    memory.startValues.resize(n);
    memory.currentValues.assign(n, 0.0f);
    memory.appliedValues.assign(n, kMinusInfinity);
    memory.changed.assign(n, 0);
    memory.weightedTarget.assign(n, 0.0f);
    memory.exposedOverrides.assign(constant.NumExposedParameters(), kMinusInfinity);
    memory.transitionProgress = 1;
    memory.transitionDuration = 0;
    memory.weightedMixActive = false;
}

// Nothing processes before the graph is complete.
void StartProcessing(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    // This lifts the bypass from each DSP regardless of flags; the first update follows and sets
    // it again where a wet level calls for it.
    for (uint32_t e = 0; e < constant.NumEffects(); ++e)
        if (memory.effectRuntimes[e].dsp != nullptr)
            MIXER_CHECK(memory.effectRuntimes[e].dsp->setBypass(false));
    for (uint32_t g = 0; g < constant.NumGroups(); ++g)
        if (memory.vuFaderDSPs[g] != nullptr)
            MIXER_CHECK(memory.vuFaderDSPs[g]->setBypass(false));
}

// The transition's progress after `deltaTime`, 1 once it is reached (or has no duration).
float AdvanceTransition(AudioMixerMemory& memory, float deltaTime)
{
    // Example: a duration of 0.5 and steps of 0.1 add 0.2 per update. A duration of zero or less
    // would break the division and means "arrive now".
    if (memory.transitionDuration > 0)
        memory.transitionProgress += deltaTime / memory.transitionDuration;
    else
        memory.transitionProgress = 1;
    memory.transitionProgress = std::min(memory.transitionProgress, 1.0f);
    return memory.transitionProgress;
}

void InterpolateValues(const AudioMixerConstant& constant, AudioMixerMemory& memory, float t)
{
    const uint32_t n = memory.numParameters;
    // A weighted mix has no single snapshot to take curves from, so it is always linear and
    // targetSnapshot is left out of it.
    if (memory.weightedMixActive)
    {
        for (uint32_t p = 0; p < n; ++p)
            memory.currentValues[p] = InterpolateTransition(kTransitionLinear, memory.startValues[p], memory.weightedTarget[p], t);
        return;
    }
    // The index needs no check here, because creation and TransitionToSnapshot both clamp it.
    const SnapshotConstant& snapshot = constant.snapshots[size_t(memory.targetSnapshot)];
    // The default curve fills each slot first; the loop after it redoes the slots that have a
    // curve of their own. If a slot is listed twice, the last entry wins.
    for (uint32_t p = 0; p < n; ++p)
        memory.currentValues[p] = InterpolateTransition(snapshot.defaultTransitionType, memory.startValues[p], snapshot.values[p], t);
    // The two lists run in parallel, and entries without a partner are ignored.
    const size_t listed = std::min(snapshot.transitionIndices.size(), snapshot.transitionTypes.size());
    for (size_t k = 0; k < listed; ++k)
    {
        const uint32_t slot = snapshot.transitionIndices[k];
        if (slot < n)
            memory.currentValues[slot] = InterpolateTransition(snapshot.transitionTypes[k], memory.startValues[slot], snapshot.values[slot], t);
    }
}

// Runs after the interpolation, so an override replaces the snapshot's value. Since it ends up in
// currentValues, a transition begun later starts from the overridden value. Once cleared, the slot
// returns at the next update to wherever the transition stands.
void ApplyExposedOverrides(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (size_t i = 0; i < memory.exposedOverrides.size(); ++i)
        if (memory.exposedOverrides[i] != kMinusInfinity)
            memory.currentValues[constant.exposedParameterIndices[i]] = memory.exposedOverrides[i];
}

void MarkChangedValues(AudioMixerMemory& memory)
{
    // An exact comparison is enough: a settled transition produces the same value each time, and
    // then nothing is sent to the sound system.
    for (uint32_t p = 0; p < memory.numParameters; ++p)
        memory.changed[p] = memory.appliedValues[p] != memory.currentValues[p];
}

// The volume goes to a fader, the channel group's audibility follows it.
void ApplyGroupValues(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (uint32_t g = 0; g < constant.NumGroups(); ++g)
    {
        const GroupConstant& group = constant.groups[g];
        ChannelGroup* channelGroup = memory.channelGroups[g];
        if (memory.changed[group.volumeIndex])
        {
            const float gain = DecibelsToGain(memory.currentValues[group.volumeIndex]);
            // Both faders are tried, and the gain flag picks the one in charge of the volume. Its
            // gain is atomic because the fader's DSP has a pointer to the same data.
            for (ChannelGroupData* fader : {&memory.vuFaderData[g], &memory.embeddedFaderData[g]})
                if (fader->flags.load(std::memory_order_relaxed) & kChannelGroupApplyGain)
                {
                    fader->gain.store(gain, std::memory_order_relaxed);
                    if (channelGroup != nullptr)
                        MIXER_CHECK(channelGroup->setAudibilityFactor(gain));
                }
        }
        // Unlike the volume, the pitch is passed on as stored, without conversion from decibels.
        if (memory.changed[group.pitchIndex] && channelGroup != nullptr)
            channelGroup->setPitch(memory.currentValues[group.pitchIndex]);
    }
}

// The wet level, its dry complement (times the previous effect's wet level when that one has a
// dry path) and the bypass that follows the level.
void ApplyWetLevel(const AudioMixerConstant& constant, AudioMixerMemory& memory, uint32_t e)
{
    EffectRuntime& runtime = memory.effectRuntimes[e];
    const EffectConstant& effect = constant.effects[e];
    const float wet = DecibelsToGain(memory.currentValues[effect.wetMixLevelIndex]);
    // Stored first, because ApplyBypass below and the next effect in the chain read it from here.
    runtime.wetLevel.store(wet, std::memory_order_relaxed);
    if (runtime.wetConnection != nullptr)
    {
        runtime.wetConnection->setMix(wet);
        if (runtime.dryConnection != nullptr)
        {
            float previous = 1.0f;
            if (effect.prevEffectIndex != kNoIndex && memory.effectRuntimes[effect.prevEffectIndex].dryConnection != nullptr)
                previous = memory.effectRuntimes[effect.prevEffectIndex].wetLevel.load(std::memory_order_relaxed);
            // Example: a wet level of 0.25 after an effect with a wet level of 0.5 gives a dry mix
            // of 0.75 * 0.5 = 0.375.
            runtime.dryConnection->setMix((1.0f - wet) * previous);
        }
    }
    ApplyBypass(constant, memory, e);
}

void ApplyEffectValues(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (uint32_t e = 0; e < constant.NumEffects(); ++e)
    {
        EffectRuntime& runtime = memory.effectRuntimes[e];
        const EffectConstant& effect = constant.effects[e];
        if (runtime.dsp == nullptr)
            continue;
        // Comes before the parameters and applies to effects without a dry path too, since their
        // level and bypass still have to follow.
        if (effect.wetMixLevelIndex != kNoIndex && memory.changed[effect.wetMixLevelIndex])
            ApplyWetLevel(constant, memory, e);
        for (size_t k = 0; k < effect.parameterIndices.size(); ++k)
        {
            // The position in the list is the DSP's parameter number and the entry is the mixer's
            // slot. With indices {7, 12}, a change in slot 12 becomes setParameter(1, value).
            const uint32_t slot = effect.parameterIndices[k];
            if (memory.changed[slot])
                MIXER_CHECK(runtime.dsp->setParameter(int(k), memory.currentValues[slot]));
        }
    }
}

// A playing mixer wakes; a silent one whose master level fell below the threshold suspends once
// its countdown has run out.
void UpdateSuspension(AudioMixerMemory& memory, float suspendThreshold)
{
    if (IsAnyChannelPlaying(memory.channelGroups[0]))
    {
        // Called on each update while something plays, which keeps refilling the countdown, so
        // silence is measured from the last playing update.
        SetSuspended(memory, false);
        return;
    }
    ChannelGroupData& master = memory.vuFaderData[0];
    int32_t expected = 0;
    // The exchange stands last, so the countdown is used up only when the other conditions hold.
    // Moving it from 0 to -1 makes the suspension happen once; it cannot repeat until SetSuspended
    // has filled the countdown again.
    if ((master.flags.load(std::memory_order_relaxed) & kChannelGroupDetectSilence) &&
        master.suspendLevel.load(std::memory_order_relaxed) < suspendThreshold &&
        master.suspendCountdown.compare_exchange_strong(expected, -1, std::memory_order_relaxed))
        SetSuspended(memory, true);
}
}  // namespace

// Returns null without a system, a group or a snapshot. Otherwise the caller owns the result and
// hands it to DestroyAudioMixerMemory. The memory keeps a pointer to the constant, which must
// outlive it.
AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant, System* system, int initialSnapshot, bool enableSuspend)
{
    if (system == nullptr || constant.groups.empty() || constant.snapshots.empty())
        return nullptr;
    const int lastSnapshot = int(constant.NumSnapshots()) - 1;
    initialSnapshot = std::clamp(initialSnapshot, 0, lastSnapshot);

    // Zero-filled.
    auto* memory = new AudioMixerMemory(constant.NumGroups(), constant.NumEffects());
    memory->constant = &constant;
    memory->numParameters = constant.NumParameters();

    CreateMuteGroup(*memory, system);
    const OutputFormat format = ReadOutputFormat(system);
    CreateGroups(constant, *memory, system, format.sampleRate);
    ConnectGroupTree(constant, *memory);
    // Has to precede the effects: a send may come before its target in the list, yet needs the
    // target's slice when it is created.
    AllocateSideChainBuffers(constant, *memory, format);
    for (uint32_t e = 0; e < constant.NumEffects(); ++e)
        CreateEffect(constant, *memory, system, e, format.sampleRate);
    AddChainEndMeters(constant, *memory, system);
    ConnectWetAndDry(constant, *memory);
    ResetParameterState(constant, *memory, initialSnapshot);
    StartProcessing(constant, *memory);
    // Set before the update below, so that a silent mixer can already be suspended by it.
    if (enableSuspend)
        memory->vuFaderData[0].flags.fetch_or(kChannelGroupDetectSilence, std::memory_order_relaxed);

    // Land on the initial snapshot and apply everything.
    UpdateAudioMixerMemory(constant, *memory, 0.0f, system, kSuspendAtOnce);
    return memory;
}

// The order matters: overrides go in before the comparison so that they count as changes, and the
// values are recorded as applied only after groups and effects have read the change marks.
void UpdateAudioMixerMemory(const AudioMixerConstant& constant, AudioMixerMemory& memory, float deltaTime, System* system, float suspendThreshold)
{
    (void)system;
    const float t = AdvanceTransition(memory, deltaTime);
    InterpolateValues(constant, memory, t);
    ApplyExposedOverrides(constant, memory);
    MarkChangedValues(memory);
    ApplyGroupValues(constant, memory);
    ApplyEffectValues(constant, memory);
    // Recorded whether or not the sound system accepted each value, so a refused one is sent again
    // only after its slot changes.
    memory.appliedValues = memory.currentValues;
    UpdateSuspension(memory, suspendThreshold);
}

// Accepts null. The constant given at creation must still be alive, since its effect count is read
// here.
void DestroyAudioMixerMemory(AudioMixerMemory* memory, const AudioMixerConstant& constant, System* system)
{
    if (memory == nullptr)
        return;
    // Bounded by both constants, so a different one passed in cannot lead past the effects this
    // memory was made for.
    for (uint32_t e = 0; e < constant.NumEffects() && e < memory->constant->NumEffects(); ++e)
        if (memory->effectRuntimes[e].dsp != nullptr)
            MIXER_CHECK(memory->effectRuntimes[e].dsp->release());
    for (size_t g = 0; g < memory->channelGroups.size(); ++g)
    {
        if (memory->vuFaderDSPs[g] != nullptr)
            MIXER_CHECK(memory->vuFaderDSPs[g]->release());
        if (memory->channelGroups[g] != nullptr)
            MIXER_CHECK(memory->channelGroups[g]->release());
    }
    if (memory->muteGroup != nullptr)
        MIXER_CHECK(memory->muteGroup->release());
    if (system != nullptr)
        MIXER_CHECK(system->update());
    // Comes last because the DSPs released above were given pointers into this memory.
    delete memory;
}

// The index is clamped into range. Asking again for the snapshot already being approached changes
// only the duration and keeps the progress: halfway through, going from 4 seconds to 2 leaves 1
// second instead of 2.
void TransitionToSnapshot(AudioMixerMemory& memory, int snapshotIndex, float timeToReach)
{
    const int last = memory.constant != nullptr ? int(memory.constant->NumSnapshots()) - 1 : 0;
    snapshotIndex = std::clamp(snapshotIndex, 0, std::max(last, 0));
    // Leaving a weighted mix always starts a new transition, even towards the snapshot that was
    // the target before it.
    if (snapshotIndex != memory.targetSnapshot || memory.weightedMixActive)
    {
        // Starts from what is heard now, so interrupting a running transition makes no jump.
        memory.startValues = memory.currentValues;
        memory.transitionProgress = 0;
        memory.weightedMixActive = false;
        memory.targetSnapshot = snapshotIndex;
    }
    memory.transitionDuration = timeToReach;
}

// Blends several snapshots into one target, with the weights scaled to a sum of 1. Weights 1 and 3
// become 0.25 and 0.75, so a slot holding -20 and 0 aims at -5. Negative weights count as 0.
void SetWeightedMix(const AudioMixerConstant& constant, AudioMixerMemory& memory, const int* snapshotIndices, const float* weights, int count,
                    float timeToReach)
{
    std::fill(memory.weightedTarget.begin(), memory.weightedTarget.end(), 0.0f);
    float sum = 0;
    for (int i = 0; i < count; ++i)
        sum += std::max(weights[i], 0.0f);
    // Without a positive weight the scale is 0 rather than a division by zero, and the target
    // stays at 0 in each slot.
    const float scale = sum > 0 ? 1.0f / sum : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const int s = snapshotIndices[i];
        if (s < 0 || s >= int(constant.NumSnapshots()))
            continue;
        const float w = scale * std::max(weights[i], 0.0f);
        const std::vector<float>& values = constant.snapshots[size_t(s)].values;
        for (uint32_t p = 0; p < memory.numParameters && p < values.size(); ++p)
            memory.weightedTarget[p] += w * values[p];
    }
    // Always restarts from the current values, even when the same mix is requested again; calling
    // this each frame would keep setting the progress back to 0.
    memory.startValues = memory.currentValues;
    memory.transitionProgress = 0;
    memory.weightedMixActive = true;
    memory.transitionDuration = timeToReach;
}

// Only notes the override; the next update applies it. An index out of range is ignored.
void SetExposedProperty(AudioMixerMemory& memory, int index, float value)
{
    if (index >= 0 && size_t(index) < memory.exposedOverrides.size())
        memory.exposedOverrides[size_t(index)] = value;
}

void ClearExposedProperty(AudioMixerMemory& memory, int index)
{
    SetExposedProperty(memory, index, kMinusInfinity);
}

// Reports the value as of the last update, so an override set since then does not show yet. An
// unknown index gives minus infinity.
float GetExposedPropertyValue(const AudioMixerConstant& constant, const AudioMixerMemory& memory, int index)
{
    if (index < 0 || size_t(index) >= constant.exposedParameterIndices.size())
        return kMinusInfinity;
    const uint32_t slot = constant.exposedParameterIndices[size_t(index)];
    return slot < memory.currentValues.size() ? memory.currentValues[slot] : kMinusInfinity;
}

void ClearExposedParameterValues(const AudioMixerConstant&, AudioMixerMemory& memory)
{
    std::fill(memory.exposedOverrides.begin(), memory.exposedOverrides.end(), kMinusInfinity);
}

// Gives the group that sounds should be routed to: for a muted group that is the mute group, so
// the answer changes with the mute state and should not be kept across such a change. An unknown
// guid gives null.
ChannelGroup* FindChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const DerudGUID& guid)
{
    const int g = FindGroupIndex(constant, guid);
    if (g < 0)
        return nullptr;
    return memory.groupMuted[size_t(g)] ? memory.muteGroup : memory.channelGroups[size_t(g)];
}

void AssignOutputGroup(const AudioMixerConstant&, AudioMixerMemory& memory, ChannelGroup* output)
{
    // Attaching the master to the output takes it out of the mute group. With a null output the
    // routing stays as it is.
    if (output != nullptr && memory.channelGroups[0] != nullptr)
        MIXER_CHECK(output->addGroup(memory.channelGroups[0]));
}

// Works out per group whether it ends up muted. A single solo anywhere switches to solo mode, in
// which mute flags are ignored. Example: with a master, a soloed child A, A's child B and another
// child C of the master, A and B stay audible while the master and C are marked muted.
std::vector<uint8_t> ResolveMuteSolo(const AudioMixerConstant& constant)
{
    const size_t n = constant.groups.size();
    bool soloMode = false;
    for (const GroupConstant& group : constant.groups)
        soloMode |= group.solo;
    std::vector<uint8_t> muted(n, 0);
    for (size_t g = 0; g < n; ++g)
    {
        bool flagged = false;
        // Up the parents; the walk is bounded by the group count (a checked constant has no
        // loop, but the bound also holds for one that was not checked).
        int32_t at = int32_t(g);
        for (size_t steps = 0; at >= 0 && size_t(at) < n && steps <= n; ++steps)
        {
            const GroupConstant& group = constant.groups[size_t(at)];
            // Both flags are inherited, so the nearest flagged group on the way up settles it, the
            // group itself included.
            if (soloMode ? group.solo : group.mute)
            {
                flagged = true;
                break;
            }
            at = group.parentConstantIndex;
        }
        muted[g] = soloMode ? !flagged : flagged;
    }
    return muted;
}

// Touches only the given group; children need calls of their own, with the inherited results from
// ResolveMuteSolo.
void SetResultingMuteState(const AudioMixerConstant& constant, AudioMixerMemory& memory, int group, bool mute)
{
    if (group < 0 || size_t(group) >= memory.groupMuted.size())
        return;
    memory.groupMuted[size_t(group)] = mute;
    for (uint32_t e = 0; e < constant.NumEffects(); ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        DSP* dsp = memory.effectRuntimes[e].dsp;
        // Negative types must be left out: CreateEffect gave those DSPs other structures as user
        // data, and the cast below would misread them.
        if (int(effect.groupConstantIndex) != group || effect.type < 0 || dsp == nullptr)
            continue;
        void* userData = nullptr;
        // DSPs without user data have no state to flag and are passed over.
        if (dsp->getUserData(&userData) != OK || userData == nullptr)
            continue;
        auto* state = static_cast<DerudAudioEffectState*>(userData);
        if (mute)
            state->flags |= kDerudAudioEffectStateFlags_IsMuted;
        else
            state->flags &= ~kDerudAudioEffectStateFlags_IsMuted;
    }
}

// Applies the bypass rule again without waiting for a wet level to change, for use after a bypass
// flag in the constant was altered.
void UpdateBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (uint32_t e = 0; e < constant.NumEffects(); ++e)
        if (memory.effectRuntimes[e].dsp != nullptr)
            ApplyBypass(constant, memory, e);
}

// Switches the master group's head DSP on or off. Without a master or a head it does nothing.
void SetSuspended(AudioMixerMemory& memory, bool suspend)
{
    ChannelGroup* master = memory.channelGroups.empty() ? nullptr : memory.channelGroups[0];
    DSP* head = nullptr;
    if (master == nullptr || MIXER_CHECK(master->getDSPHead(&head)) != OK || head == nullptr)
        return;
    bool active = false;
    // Only a mixer that is already awake gets its countdown refilled, with the output sample rate
    // as the count. One being woken gets it on the next update that still finds something playing.
    if (MIXER_CHECK(head->getActive(&active)) == OK && active && !suspend)
    {
        System* system = nullptr;
        int rate = 0;
        if (MIXER_CHECK(head->getSystemObject(&system)) == OK && system != nullptr &&
            MIXER_CHECK(system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr)) == OK)
            memory.vuFaderData[0].suspendCountdown.store(rate, std::memory_order_relaxed);
    }
    MIXER_CHECK(head->setActive(!suspend));
}

// Searches the group's own channels, then its child groups recursively, and stops at the first one
// playing. A null group or a failed call counts as silence.
bool IsAnyChannelPlaying(ChannelGroup* group)
{
    if (group == nullptr)
        return false;
    int channels = 0;
    if (MIXER_CHECK(group->getNumChannels(&channels)) == OK)
        for (int i = 0; i < channels; ++i)
        {
            // The mixer thread ends channels while this walks them, and a channel that ended
            // after the count was read is no fault: its look-up runs past the shortened list
            // (invalid parameter for an index that was in range) or its handle answers invalid.
            // Printing those would put a line on the console for sounds that merely stopped,
            // frame after frame while a handle outlives its channel.
            Channel channel;
            bool playing = false;
            if (MIXER_CHECK_UNLESS_GONE(group->getChannel(i, &channel), ERR_INVALID_PARAM) == OK &&
                MIXER_CHECK_UNLESS_GONE(channel.isPlaying(&playing), ERR_INVALID_HANDLE) == OK && playing)
                return true;
        }
    int groups = 0;
    if (MIXER_CHECK(group->getNumGroups(&groups)) == OK)
        for (int i = 0; i < groups; ++i)
        {
            ChannelGroup* child = nullptr;
            if (MIXER_CHECK(group->getGroup(i, &child)) == OK && IsAnyChannelPlaying(child))
                return true;
        }
    return false;
}
}  // namespace mixer
}  // namespace audio
