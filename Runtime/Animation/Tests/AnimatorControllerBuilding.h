#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Tests/StoredClipSupport.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/generic/ValueArraySection.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

// Controllers for tests and benchmarks, made straight through the kernel's create functions.
namespace animatortest
{
using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;

inline uint32_t Hash(const char* name)
{
    return CRC32(name, std::strlen(name));
}

struct TestParameter
{
    const char* name;
    ValueType type;
    float defaultValue = 0.0f;
};

struct TestState
{
    const char* name;
    int clip;            // index in the controller's clip list; negative: the state plays nothing
    bool loop = true;
    float speed = 1.0f;
    // When named: a 1D blend tree over the float parameter instead of `clip`, its leaves
    // (clip index, threshold) in ascending thresholds.
    const char* blendParameter = nullptr;
    std::vector<std::pair<int, float>> blendLeaves = {};
    bool mirror = false;
    float cycleOffset = 0.0f;
    bool footIK = false;   // the state asks for IK on the feet
    // Off: what the clip does not animate stays where the layer last put it.
    bool writeDefaultValues = true;
    // When named: the float parameter the state's speed is multiplied by.
    const char* speedParameter = nullptr;
};

// A transition between states of one layer: on a trigger or bool parameter (when named), on exit
// time (when asked), or both.
struct TestTransition
{
    int from;
    int to;
    const char* parameter = nullptr;
    uint32_t mode = kConditionModeIf;
    float duration = 0.0f;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Which lists may interrupt it while it runs (0: none).
    int32_t interruptionSource = 0;
};

struct TestLayer
{
    const char* name;
    std::vector<TestState> states;
    std::vector<TestTransition> transitions;
    float defaultWeight = 1.0f;
    bool additive = false;
    // A skeleton mask: transform paths and their weights (none: the layer is not masked).
    std::vector<std::pair<const char*, float>> mask;
    // When set: the layer plays the state machine of that earlier, unsynchronized layer in a
    // motion set of its own. Its states then give only their motions (state i's clip or blend
    // tree plays in that machine's state i); names and transitions are the machine's.
    int syncedWith = -1;
};

// The blend tree a state plays in one motion set; null when it plays nothing.
inline BlendTreeConstant* MakeStateTree(const TestState& state, memory::Allocator& alloc)
{
    if (state.blendParameter != nullptr)
    {
        std::vector<uint32_t> leafClips;
        std::vector<float> thresholds;
        for (const auto& leaf : state.blendLeaves)
        {
            leafClips.push_back((uint32_t)leaf.first);
            thresholds.push_back(leaf.second);
        }
        return CreateBlendTree1DConstant(Hash(state.blendParameter), leafClips.data(), thresholds.data(), (uint32_t)leafClips.size(),
                                         alloc);
    }
    return state.clip >= 0 ? CreateBlendTreeConstant((uint32_t)state.clip, alloc) : nullptr;
}

// A controller blob made through the kernel's create functions in the controller's allocator:
// one state machine per layer (a synchronized layer plays its owner's), parameters in their
// order with their defaults, the names in the controller's string table. Its clips come as the
// content build stores them: each clip made in code is compiled into its muscle clip, looping
// as the first state that plays it loops.
inline AnimatorController* MakeController(const char* name, const std::vector<TestParameter>& parameters,
                                          const std::vector<TestLayer>& layers, const std::vector<AnimationClip*>& clips)
{
    for (size_t c = 0; c < clips.size(); ++c)
    {
        if (clips[c] == nullptr)
            continue;
        bool loop = true, found = false;
        for (const TestLayer& layer : layers)
            for (const TestState& state : layer.states)
            {
                bool plays = state.blendParameter == nullptr && state.clip == (int)c;
                for (const auto& leaf : state.blendLeaves)
                    plays = plays || (state.blendParameter != nullptr && leaf.first == (int)c);
                if (plays && !found)
                {
                    loop = state.loop;
                    found = true;
                }
            }
        StoreClip(*clips[c], loop);
    }
    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    controller->SetName(name);
    memory::Allocator& alloc = controller->GetAllocator();
    // Per state machine, the layer of each of its motion sets: an unsynchronized layer owns a
    // machine and its motion set 0, a synchronized one takes the next motion set of its owner's.
    std::vector<std::vector<size_t>> motionSetLayers;
    std::vector<uint32_t> machineOf(layers.size()), motionSetOf(layers.size());
    for (size_t l = 0; l < layers.size(); ++l)
        if (layers[l].syncedWith < 0)
        {
            machineOf[l] = (uint32_t)motionSetLayers.size();
            motionSetLayers.push_back({l});
        }
    for (size_t l = 0; l < layers.size(); ++l)
        if (layers[l].syncedWith >= 0)
        {
            std::vector<size_t>& sets = motionSetLayers[machineOf[(size_t)layers[l].syncedWith]];
            machineOf[l] = machineOf[(size_t)layers[l].syncedWith];
            motionSetOf[l] = (uint32_t)sets.size();
            sets.push_back(l);
        }
    std::vector<StateMachineConstant*> machines;
    for (const std::vector<size_t>& sets : motionSetLayers)
    {
        const TestLayer& layer = layers[sets[0]];
        std::vector<StateConstant*> states;
        for (size_t s = 0; s < layer.states.size(); ++s)
        {
            std::vector<TransitionConstant*> transitions;
            for (const TestTransition& t : layer.transitions)
            {
                if (t.from != (int)s)
                    continue;
                ConditionConstant* condition = t.parameter != nullptr ? CreateConditionConstant(t.mode, Hash(t.parameter), 0.0f, alloc) : nullptr;
                transitions.push_back(CreateTransitionConstant(condition != nullptr ? &condition : nullptr, condition != nullptr ? 1 : 0,
                                                               (uint32_t)t.to, t.duration, 0.0f, t.exitTime, t.hasExitTime, false,
                                                               t.interruptionSource, false, false, alloc));
            }
            const TestState& state = layer.states[s];
            std::vector<BlendTreeConstant*> trees;
            for (size_t set : sets)
                trees.push_back(s < layers[set].states.size() ? MakeStateTree(layers[set].states[s], alloc) : nullptr);
            const std::string path = std::string(layer.name) + "." + state.name;
            states.push_back(CreateStateConstant(transitions.data(), (uint32_t)transitions.size(), state.speed,
                                                 state.speedParameter != nullptr ? Hash(state.speedParameter) : 0, state.footIK,
                                                 state.writeDefaultValues, state.mirror, 0, state.cycleOffset, 0, trees.data(),
                                                 (uint32_t)trees.size(), Hash(state.name), Hash(path.c_str()), Hash(path.c_str()), 0,
                                                 state.loop, alloc));
            controller->GetTOS()[Hash(state.name)] = state.name;
            controller->GetTOS()[Hash(path.c_str())] = path;
        }
        machines.push_back(CreateStateMachineConstant(states.data(), (uint32_t)states.size(), 0, nullptr, 0, nullptr, 0,
                                                      (uint32_t)sets.size(), alloc));
    }
    std::vector<LayerConstant*> layerConstants;
    for (size_t l = 0; l < layers.size(); ++l)
    {
        const TestLayer& layer = layers[l];
        LayerConstant* constant = CreateLayerConstant(machineOf[l], motionSetOf[l], alloc);
        constant->m_Binding = Hash(layer.name);
        constant->m_DefaultWeight = layer.defaultWeight;
        constant->m_BodyMask = human::FullBodyMask();
        constant->m_LayerBlendingMode = layer.additive ? 1 : 0;
        if (!layer.mask.empty())
        {
            SkeletonMask* mask = alloc.Construct<SkeletonMask>();
            SkeletonMaskElement* elements = alloc.ConstructArray<SkeletonMaskElement>(layer.mask.size());
            for (size_t e = 0; e < layer.mask.size(); ++e)
            {
                elements[e].m_PathHash = Hash(layer.mask[e].first);
                elements[e].m_Weight = layer.mask[e].second;
            }
            mask->m_Count = (uint32_t)layer.mask.size();
            mask->m_Data.Set(elements);
            constant->m_SkeletonMask.Set(mask);
        }
        layerConstants.push_back(constant);
        controller->GetTOS()[Hash(layer.name)] = layer.name;
    }
    ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, (uint32_t)parameters.size(), alloc);
    uint32_t next[kSectionCount] = {};
    for (size_t p = 0; p < parameters.size(); ++p)
    {
        ValueConstant& entry = values->m_ValueArray[p];
        entry.m_ID = Hash(parameters[p].name);
        entry.m_Type = parameters[p].type;
        entry.m_Index = next[SectionOfType(parameters[p].type)]++;
        controller->GetTOS()[entry.m_ID] = parameters[p].name;
    }
    ValueArray* defaults = CreateValueArray(values, alloc);
    for (size_t p = 0; p < parameters.size(); ++p)
    {
        const ValueConstant& entry = values->m_ValueArray[p];
        if (entry.m_Type == kFloatType)
            defaults->m_FloatValues[entry.m_Index] = parameters[p].defaultValue;
        else if (entry.m_Type == kInt32Type)
            defaults->m_IntValues[entry.m_Index] = (int32_t)parameters[p].defaultValue;
        else
            defaults->m_BoolValues[entry.m_Index] = parameters[p].defaultValue != 0.0f;
    }
    controller->SetAsset(CreateControllerConstant((uint32_t)layerConstants.size(), layerConstants.data(), (uint32_t)machines.size(),
                                                  machines.data(), values, defaults, alloc));
    for (AnimationClip* clip : clips)
        controller->GetAnimationClipsForEditing().push_back(PPtr<AnimationClip>(clip));
    return controller;
}

}
