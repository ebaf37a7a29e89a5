/*
 * Compiles a controller description into the constants an animator controller runs on, and builds
 * a simple trigger-driven controller from state names and clips. CompileController empties the
 * controller, then compiles parameters, then layers with their states, motions and transitions,
 * and hands over the finished constant only when everything succeeded. The helpers share one
 * Compilation, which carries the allocator, the clip list, the parameter types and the error text.
 * The trigger-driven path makes a description, gives the clips their muscle clips, compiles the
 * description and stores the clips by index.
 */
#include "Tools/DataBuilder/ControllerBuilder.h"

#include <cstring>
#include <map>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/generic/ValueArraySection.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"

using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;

namespace
{
// Names are stored as CRC32 ids; an empty name, such as the tag of an untagged state, gets id 0.
uint32_t Hash(const std::string& name)
{
    return name.empty() ? 0u : CRC32(name.data(), name.size());
}

// The state of compiling one controller: its allocator, the parameters by name and the clips
// in order of first use.
struct Compilation
{
    const ControllerDescription& description;
    AnimatorController& controller;
    memory::Allocator& alloc;
    std::vector<std::string>& clipNames;
    std::string& error;
    // Filled by CompileParameters, so it must run before transitions and blend trees look their
    // parameters up here.
    std::map<std::string, uint32_t> parameterTypes;

    // Always returns false, so callers can write "return c.Fail(...)" or "pointer != nullptr ||
    // c.Fail(...)".
    bool Fail(const std::string& what)
    {
        error = "controller '" + description.name + "': " + what;
        return false;
    }

    // Returns the clip's place in the list and appends it on first use: states playing walk, run,
    // walk get 0, 1, 0. Blend trees store this number, so the controller's clip list must keep the
    // same order.
    uint32_t ClipIndex(const std::string& clip)
    {
        for (size_t i = 0; i < clipNames.size(); ++i)
            if (clipNames[i] == clip)
                return (uint32_t)i;
        clipNames.push_back(clip);
        return (uint32_t)(clipNames.size() - 1);
    }

    // Records the id's text in the controller's name table. Empty names are skipped, so id 0 gets
    // no entry from them.
    void Name(const std::string& name)
    {
        if (!name.empty())
            controller.GetTOS()[Hash(name)] = name;
    }
};

// Matches the exact lower-case word; for any other word it returns false and leaves the output
// unset.
bool ParameterType(const std::string& type, ValueType& out)
{
    static const std::pair<const char*, ValueType> kTypes[] = {
        {"float", kFloatType}, {"int", kInt32Type}, {"bool", kBoolType}, {"trigger", kTriggerType}};
    for (const auto& entry : kTypes)
        if (type == entry.first)
        {
            out = entry.second;
            return true;
        }
    return false;
}

// Which condition modes a parameter type takes: if/ifNot on bools and triggers, comparisons on
// numbers (equality only on integers).
bool ConditionModeOf(const std::string& mode, uint32_t parameterType, uint32_t& out)
{
    const bool boolean = parameterType == kBoolType || parameterType == kTriggerType;
    static const std::pair<const char*, statemachine::ConditionMode> kModes[] = {
        {"if", kConditionModeIf}, {"ifNot", kConditionModeIfNot}, {"greater", kConditionModeGreater},
        {"less", kConditionModeLess}, {"equals", kConditionModeEquals}, {"notEqual", kConditionModeNotEqual}};
    for (const auto& entry : kModes)
    {
        if (mode != entry.first)
            continue;
        const bool forBooleans = entry.second == kConditionModeIf || entry.second == kConditionModeIfNot;
        const bool forIntegersOnly = entry.second == kConditionModeEquals || entry.second == kConditionModeNotEqual;
        // "greater" on a bool fails the first test, since a comparison meets a boolean parameter.
        // "equals" on a float passes that one and fails the second, which admits integers only.
        if (forBooleans != boolean || (forIntegersOnly && parameterType != kInt32Type))
            return false;
        out = entry.second;
        return true;
    }
    return false;
}

// Works in two passes: the first gives each parameter its id, type and slot, the second writes the
// default values. The value array is created between them from the finished entries, so types and
// slots must be final by then.
bool CompileParameters(Compilation& c, ValueArrayConstant*& values, ValueArray*& defaults)
{
    const auto& parameters = c.description.parameters;
    values = CreateValueArrayConstant(kFloatType, (uint32_t)parameters.size(), c.alloc);
    // The next free slot of each section: the first float gets 0 and the second 1, whatever
    // parameters of other sections stand between them.
    uint32_t next[kSectionCount] = {};
    for (size_t p = 0; p < parameters.size(); ++p)
    {
        ValueType type;
        if (!ParameterType(parameters[p].type, type))
            return c.Fail("parameter '" + parameters[p].name + "' has no type \"" + parameters[p].type + "\"");
        // Does two jobs: it records the type for later lookups, and the failed insertion reveals a
        // repeated name.
        if (!c.parameterTypes.emplace(parameters[p].name, (uint32_t)type).second)
            return c.Fail("parameter '" + parameters[p].name + "' is named twice");
        ValueConstant& entry = values->m_ValueArray[p];
        entry.m_ID = Hash(parameters[p].name);
        entry.m_Type = type;
        entry.m_Index = next[SectionOfType(type)]++;
        c.Name(parameters[p].name);
    }
    defaults = CreateValueArray(values, c.alloc);
    for (size_t p = 0; p < parameters.size(); ++p)
    {
        const ValueConstant& entry = values->m_ValueArray[p];
        // Descriptions keep every default as a float. For an int the fraction is cut off, so 2.9
        // becomes 2; bools and triggers share the last branch, where any value but 0 is true.
        if (entry.m_Type == kFloatType)
            defaults->m_FloatValues[entry.m_Index] = parameters[p].defaultValue;
        else if (entry.m_Type == kInt32Type)
            defaults->m_IntValues[entry.m_Index] = (int32_t)parameters[p].defaultValue;
        else
            defaults->m_BoolValues[entry.m_Index] = parameters[p].defaultValue != 0.0f;
    }
    return true;
}

// Gives the first state of that name, or -1 when there is none. The index is also the state's
// number in the compiled state machine.
int StateIndex(const ControllerLayerDescription& layer, const std::string& name)
{
    for (size_t s = 0; s < layer.states.size(); ++s)
        if (layer.states[s].name == name)
            return (int)s;
    return -1;
}

// Resolves the destination to a state index and each condition to a mode and a parameter id. The
// destination is looked up in the description, not among compiled states, so a transition may lead
// to a state that comes later in the layer.
bool CompileTransition(Compilation& c, const ControllerLayerDescription& layer, const ControllerTransitionDescription& t,
                       TransitionConstant*& out)
{
    const int destination = StateIndex(layer, t.destination);
    if (destination < 0)
        return c.Fail("transition to '" + t.destination + "', which layer '" + layer.name + "' does not have");
    std::vector<ConditionConstant*> conditions;
    for (const ControllerConditionDescription& condition : t.conditions)
    {
        auto parameter = c.parameterTypes.find(condition.parameter);
        if (parameter == c.parameterTypes.end())
            return c.Fail("condition on '" + condition.parameter + "', which is no parameter");
        uint32_t mode;
        if (!ConditionModeOf(condition.mode, parameter->second, mode))
            return c.Fail("condition \"" + condition.mode + "\" does not fit parameter '" + condition.parameter + "'");
        conditions.push_back(CreateConditionConstant(mode, Hash(condition.parameter), condition.threshold, c.alloc));
    }
    // A transition without conditions is accepted and passes a null list with count 0.
    out = CreateTransitionConstant(conditions.empty() ? nullptr : conditions.data(), (uint32_t)conditions.size(),
                                   (uint32_t)destination, t.duration, t.offset, t.exitTime, t.hasExitTime, t.fixedDuration, 0,
                                   false, false, c.alloc);
    return out != nullptr || c.Fail("out of memory");
}

// Builds the state's blend tree: a single clip when it has no children, else a 1D blend. Children
// take precedence, so a clip named beside them is not read.
bool CompileMotion(Compilation& c, const ControllerStateDescription& state, BlendTreeConstant*& tree)
{
    if (state.children.empty())
    {
        if (state.clip.empty())
            return c.Fail("state '" + state.name + "' plays no clip");
        tree = CreateBlendTreeConstant(c.ClipIndex(state.clip), c.alloc);
        return tree != nullptr || c.Fail("out of memory");
    }
    auto parameter = c.parameterTypes.find(state.blendParameter);
    // The type is checked as well as the name, because a 1D blend compares the parameter with
    // float thresholds.
    if (parameter == c.parameterTypes.end() || parameter->second != kFloatType)
        return c.Fail("state '" + state.name + "' blends by '" + state.blendParameter + "', which is no float parameter");
    std::vector<uint32_t> clips;
    std::vector<float> thresholds;
    for (const ControllerBlendChildDescription& child : state.children)
    {
        if (child.clip.empty())
            return c.Fail("a child of state '" + state.name + "' plays no clip");
        clips.push_back(c.ClipIndex(child.clip));
        thresholds.push_back(child.threshold);
    }
    // Clips and thresholds are parallel arrays in child order. A null result is reported as a
    // threshold error: 0, 0.5, 1 ascends, while 0, 1, 0.5 does not.
    tree = CreateBlendTree1DConstant(Hash(state.blendParameter), clips.data(), thresholds.data(), (uint32_t)clips.size(), c.alloc);
    return tree != nullptr || c.Fail("the thresholds of state '" + state.name + "' do not ascend");
}

// Checks the layer as a whole first, then compiles its states in order, the any-state transitions,
// the state machine and the layer constant. Compiling in description order keeps state indexes
// equal to those StateIndex returns and clip numbers in order of first use.
bool CompileLayer(Compilation& c, const ControllerLayerDescription& layer, uint32_t index, StateMachineConstant*& machine,
                  LayerConstant*& layerConstant)
{
    if (layer.states.empty())
        return c.Fail("layer '" + layer.name + "' has no states");
    const int defaultState = layer.defaultState.empty() ? 0 : StateIndex(layer, layer.defaultState);
    if (defaultState < 0)
        return c.Fail("layer '" + layer.name + "' starts in '" + layer.defaultState + "', which it does not have");
    // StateIndex returns the first match, so a repeated name shows up as a smaller index: a second
    // "Run" at 3 finds the one at 1. Without this check, transitions could never reach the later
    // state.
    for (size_t s = 0; s < layer.states.size(); ++s)
        if (StateIndex(layer, layer.states[s].name) != (int)s)
            return c.Fail("state '" + layer.states[s].name + "' is named twice in layer '" + layer.name + "'");
    std::vector<StateConstant*> states;
    for (const ControllerStateDescription& state : layer.states)
    {
        std::vector<TransitionConstant*> transitions(state.transitions.size(), nullptr);
        for (size_t t = 0; t < state.transitions.size(); ++t)
            if (!CompileTransition(c, layer, state.transitions[t], transitions[t]))
                return false;
        BlendTreeConstant* tree = nullptr;
        if (!CompileMotion(c, state, tree))
            return false;
        // With layer "Base Layer" and state "Run" this is "Base Layer.Run". Both the short name
        // and the path are hashed into the state, and both go into the name table below.
        const std::string path = layer.name + "." + state.name;
        states.push_back(CreateStateConstant(transitions.empty() ? nullptr : transitions.data(), (uint32_t)transitions.size(),
                                             state.speed, 0, false, state.writeDefaultValues, false, 0, 0.0f, 0, &tree, 1, Hash(state.name), Hash(path),
                                             Hash(path), Hash(state.tag), state.loop, c.alloc));
        c.Name(state.name);
        c.Name(path);
        c.Name(state.tag);
    }
    std::vector<TransitionConstant*> anyState(layer.anyStateTransitions.size(), nullptr);
    for (size_t t = 0; t < anyState.size(); ++t)
        if (!CompileTransition(c, layer, layer.anyStateTransitions[t], anyState[t]))
            return false;
    machine = CreateStateMachineConstant(states.data(), (uint32_t)states.size(), (uint32_t)defaultState,
                                         anyState.empty() ? nullptr : anyState.data(), (uint32_t)anyState.size(), nullptr, 0, 1, c.alloc);
    layerConstant = CreateLayerConstant(index, 0, c.alloc);
    if (machine == nullptr || layerConstant == nullptr)
        return c.Fail("out of memory");
    layerConstant->m_Binding = Hash(layer.name);
    // The first layer gets full weight whatever the description says: a default weight of 0.3 is
    // ignored on layer 0 and kept on layer 1.
    layerConstant->m_DefaultWeight = index == 0 ? 1.0f : layer.defaultWeight;
    // The descriptions name no avatar mask: every layer reaches the whole body.
    layerConstant->m_BodyMask = human::FullBodyMask();
    c.Name(layer.name);
    return true;
}
}

// Whatever the controller held before is dropped at the start, even if the description is then
// refused.
bool CompileController(const ControllerDescription& description, AnimatorController& controller,
                       std::vector<std::string>& clipNames, std::string& error)
{
    // The asset is detached before the allocator that holds its memory is reset, so the controller
    // does not keep a pointer into released memory.
    controller.SetAsset(nullptr);
    controller.GetAllocator().Reset();
    controller.GetTOS().clear();
    clipNames.clear();
    Compilation c{description, controller, controller.GetAllocator(), clipNames, error, {}};
    if (description.layers.empty())
        return c.Fail("it has no layers");
    ValueArrayConstant* values = nullptr;
    ValueArray* defaults = nullptr;
    bool ok = CompileParameters(c, values, defaults);
    std::vector<StateMachineConstant*> machines(description.layers.size(), nullptr);
    std::vector<LayerConstant*> layers(description.layers.size(), nullptr);
    // Stops at the first layer that fails. Machine and layer constants are stored at the same
    // index, one pair for each described layer.
    for (size_t l = 0; ok && l < description.layers.size(); ++l)
        ok = CompileLayer(c, description.layers[l], (uint32_t)l, machines[l], layers[l]);
    ControllerConstant* constant = ok ? CreateControllerConstant((uint32_t)layers.size(), layers.data(), (uint32_t)machines.size(),
                                                                 machines.data(), values, defaults, c.alloc)
                                      : nullptr;
    // Reached either because a step failed, with its message already set, or because the final
    // creation returned null. Only the second case still needs a message, hence the test of ok
    // below.
    if (constant == nullptr)
    {
        controller.GetAllocator().Reset();
        controller.GetTOS().clear();
        clipNames.clear();
        if (ok)
            c.Fail("out of memory");
        return false;
    }
    // Attached last, so a half-built constant is never visible through the controller.
    controller.SetAsset(constant);
    // Makes one empty reference for each clip name; the caller fills slot i with the clip called
    // clipNames[i].
    controller.GetAnimationClipsForEditing().assign(clipNames.size(), PPtr<AnimationClip>());
    return true;
}

// Builds a star around state 0. For "Idle", "Jump", "Wave" it makes triggers "Jump" and "Wave", a
// transition from Idle to each of them, and one from each back to Idle. An empty list gives a
// layer without states, which CompileController refuses.
ControllerDescription DescribeTriggeredStates(const std::string& name, const std::vector<std::string>& states, float crossFade)
{
    ControllerDescription description;
    description.name = name;
    ControllerLayerDescription layer;
    layer.name = "Base Layer";
    for (size_t i = 0; i < states.size(); ++i)
    {
        // The state's name also serves as its clip name, so unique state names give unique clip
        // names.
        ControllerStateDescription state{states[i], states[i]};
        state.loop = i == 0;
        if (i == 0)
            for (size_t j = 1; j < states.size(); ++j)
            {
                description.parameters.push_back({states[j], "trigger"});
                ControllerTransitionDescription to{states[j], {{states[j], "if"}}, crossFade};
                // Makes the cross-fade count in seconds. Otherwise 0.2 would be a fraction of the
                // source state, or 0.6 seconds for a state of 3 seconds.
                to.fixedDuration = true;
                state.transitions.push_back(to);
            }
        else
        {
            ControllerTransitionDescription back{states[0], {}, crossFade};
            back.fixedDuration = true;
            // There are no conditions here, so the exit time alone starts the return; its default
            // of 1 is the end of the state.
            back.hasExitTime = true;
            state.transitions.push_back(back);
        }
        layer.states.push_back(state);
    }
    description.layers.push_back(layer);
    return description;
}

// A clip that already has a runtime asset is left alone and counts as success, so the loop
// argument has no effect on it and repeated calls do no further work.
std::string CompileStateClip(AnimationClip& clip, bool loop)
{
    if (clip.GetRuntimeAsset() != nullptr)
        return std::string();
    MuscleClipSettings settings;
    settings.loop = loop;
    settings.bakeIntoPose = false;
    return BuildMuscleClip(clip, settings);
}

// Checks the counts and the sharing of clips before compiling anything, then compiles in state
// order.
bool CompileTriggeredClips(const std::string& name, const std::vector<std::string>& states, const std::vector<AnimationClip*>& clips,
                           std::string& error)
{
    if (clips.size() != states.size())
    {
        error = "controller '" + name + "': " + std::to_string(states.size()) + " states for " + std::to_string(clips.size()) + " clips";
        return false;
    }
    // Only the loop flags are read from this description, so the cross-fade of 0 has no influence
    // on the clips.
    const ControllerDescription description = DescribeTriggeredStates(name, states, 0.0f);
    const std::vector<ControllerStateDescription>& described = description.layers.front().states;
    // A muscle clip loops or not for every state that plays it: a clip shared by a state that
    // loops and one that does not cannot play as both say.
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j)
            if (clips[i] != nullptr && clips[i] == clips[j] && clips[i]->GetRuntimeAsset() == nullptr &&
                described[i].loop != described[j].loop)
            {
                const size_t looping = described[i].loop ? i : j, once = described[i].loop ? j : i;
                error = "controller '" + name + "': clip '" + clips[i]->GetName() + "' plays in state '" + states[looping] +
                        "', which loops, and in state '" + states[once] + "', which does not: give each state a clip of its own";
                return false;
            }
    for (size_t i = 0; i < clips.size(); ++i)
    {
        if (clips[i] == nullptr)
            continue;
        const std::string why = CompileStateClip(*clips[i], described[i].loop);
        if (!why.empty())
        {
            error = "controller '" + name + "': " + why;
            return false;
        }
    }
    return true;
}

// Compiles only the controller and leaves the clips as they are, so their muscle clips must be
// made separately; BuildTriggeredController does both.
AnimatorController* MakeTriggeredController(const std::string& name, const std::vector<std::string>& states,
                                            const std::vector<AnimationClip*>& clips, float crossFade, std::string& error)
{
    if (states.empty() || clips.size() != states.size())
    {
        error = "controller '" + name + "': " + std::to_string(states.size()) + " states for " + std::to_string(clips.size()) + " clips";
        return nullptr;
    }
    const ControllerDescription description = DescribeTriggeredStates(name, states, crossFade);
    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    controller->SetName(name.c_str());
    std::vector<std::string> clipNames;
    if (!CompileController(description, *controller, clipNames, error))
    {
        // The controller was created here and has not been handed out, so a refusal must destroy
        // it.
        DestroySingleObject(controller);
        return nullptr;
    }
    // The compiler lists clips by first use, which is state order here.
    for (size_t i = 0; i < clipNames.size(); ++i)
        controller->GetAnimationClipsForEditing()[i] = PPtr<AnimationClip>(clips[i]);
    // Woken only after the constant and the clip references are in place.
    controller->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return controller;
}

// When the clips are refused, no controller is created. Two empty lists pass the clip step and are
// refused by MakeTriggeredController.
AnimatorController* BuildTriggeredController(const std::string& name, const std::vector<std::string>& states,
                                             const std::vector<AnimationClip*>& clips, float crossFade, std::string& error)
{
    return CompileTriggeredClips(name, states, clips, error) ? MakeTriggeredController(name, states, clips, crossFade, error) : nullptr;
}
