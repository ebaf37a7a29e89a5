/*
 * Walks a controller from the outside in: the layer and state machine slots first, then the
 * machines the layers name, then the states, transitions, blend trees and selectors of each
 * machine. An array is tested for presence before its elements are dereferenced, so the order of
 * the checks matters: the walk itself may be running over damaged data. The helpers share nothing
 * but `error`, which the failing check sets to a string literal and its callers pass up untouched.
 * The first failure ends the walk, and on success `error` is left as it came.
 */
#include "Runtime/Animation/ControllerConstantCheck.h"

#include <algorithm>

#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

namespace
{
using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;

// A destination is one number with two ranges: below the state count it is a state's index, from
// kSelectorStateEncoding up it is that base plus a selector's index. With 2 selectors, the base
// and the base + 1 pass and the base + 2 fails. Only the counts are read, so this may be called
// before the machine's selector array has been checked.
bool IsValidDestination(uint32_t destination, const StateMachineConstant& machine)
{
    if (destination == kNoDestination || destination < machine.m_StateConstantCount)
        return true;
    // The first test keeps the unsigned subtraction from wrapping. Subtracting the base, rather
    // than adding it to the count, keeps a huge stored count from overflowing the sum.
    return destination >= kSelectorStateEncoding
        && destination - kSelectorStateEncoding < machine.m_SelectorStateConstantCount;
}

// Two things can be null here, the array and a slot in it, and callers dereference both once this
// returns true. A count of 0 passes even with a null array, since no slot is then read.
template<class T>
bool AllPresent(const OffsetPtr<OffsetPtrElement<T>>& array, uint32_t count)
{
    if (count != 0 && array.IsNull())
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (array[i].Get() == nullptr)
            return false;
    return true;
}

// Serves a state's own transitions and the machine's any-state transitions alike, as both number
// their destinations within `machine`.
bool CheckTransitions(const OffsetPtr<OffsetPtrElement<TransitionConstant>>& transitions, uint32_t count,
                      const StateMachineConstant& machine, const char*& error)
{
    // The comma expression sets `error` first and then yields false as the result.
    if (!AllPresent(transitions, count))
        return (error = "a transition is missing"), false;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = *transitions[i].Get();
        if (!IsValidDestination(transition.m_DestinationState, machine))
            return (error = "a transition leads to a state that does not exist"), false;
        if (!AllPresent(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount))
            return (error = "a transition condition is missing"), false;
    }
    return true;
}

// `clipCount` bounds the leaves' clip ids; child indices are bounded by the tree's own node count.
bool CheckBlendTree(const BlendTreeConstant& tree, uint32_t clipCount, const char*& error)
{
    if (!AllPresent(tree.m_NodeArray, tree.m_NodeCount))
        return (error = "a blend tree node is missing"), false;
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[n].Get();
        if (node.m_ChildCount != 0 && node.m_ChildIndices.IsNull())
            return (error = "a blend tree node's children are missing"), false;
        for (uint32_t c = 0; c < node.m_ChildCount; ++c)
        {
            // Children come later in the array, which also keeps the evaluation from cycling.
            const uint32_t child = node.m_ChildIndices[c];
            // In a tree of 5 nodes, node 2 may name 3 or 4; 0, 1, 2 and 5 fail. The last node can
            // therefore have no children.
            if (child <= n || child >= tree.m_NodeCount)
                return (error = "a blend tree node names a child that does not exist"), false;
        }
        // The clip id is held to the count only on a node without children. kNoClip passes as a
        // leaf without a clip, and with a clipCount of 0 it is the only id a leaf may have.
        if (node.m_ChildCount == 0 && node.m_ClipID != kNoClip && node.m_ClipID >= clipCount)
            return (error = "a blend tree leaf names a clip that does not exist"), false;
    }
    return true;
}

bool CheckState(const StateConstant& state, const StateMachineConstant& machine, uint32_t clipCount,
                const char*& error)
{
    if (!CheckTransitions(state.m_TransitionConstantArray, state.m_TransitionConstantCount, machine, error))
        return false;
    if (!AllPresent(state.m_BlendTreeConstantArray, state.m_BlendTreeConstantCount))
        return (error = "a state's blend tree is missing"), false;
    if (state.m_BlendTreeConstantIndexCount != 0 && state.m_BlendTreeConstantIndexArray.IsNull())
        return (error = "a state's blend tree indices are missing"), false;
    for (uint32_t i = 0; i < state.m_BlendTreeConstantIndexCount; ++i)
    {
        const int32_t index = state.m_BlendTreeConstantIndexArray[i];
        // The index is signed and -1 passes as naming no tree. The cast is reached only for values
        // from 0 up, because -1 cast to unsigned would be 4294967295 and fail against the count.
        // With 2 trees, -1, 0 and 1 pass while -2 and 2 fail.
        if (index < -1 || (index >= 0 && (uint32_t)index >= state.m_BlendTreeConstantCount))
            return (error = "a state names a blend tree that does not exist"), false;
    }
    // Runs after AllPresent has shown that each slot is filled, which is what allows the
    // dereference.
    for (uint32_t i = 0; i < state.m_BlendTreeConstantCount; ++i)
        if (!CheckBlendTree(*state.m_BlendTreeConstantArray[i].Get(), clipCount, error))
            return false;
    return true;
}

bool CheckStateMachine(const StateMachineConstant& machine, uint32_t clipCount, const char*& error)
{
    if (!AllPresent(machine.m_StateConstantArray, machine.m_StateConstantCount))
        return (error = "a state is missing"), false;
    // A machine without states may hold any default state. Otherwise the default follows the rule
    // for transitions, so a selector or kNoDestination passes too.
    if (machine.m_StateConstantCount != 0 && !IsValidDestination(machine.m_DefaultState, machine))
        return (error = "the default state does not exist"), false;
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
        if (!CheckState(*machine.m_StateConstantArray[i].Get(), machine, clipCount, error))
            return false;
    if (!CheckTransitions(machine.m_AnyStateTransitionConstantArray, machine.m_AnyStateTransitionConstantCount,
                          machine, error))
        return false;
    if (!AllPresent(machine.m_SelectorStateConstantArray, machine.m_SelectorStateConstantCount))
        return (error = "a selector state is missing"), false;
    for (uint32_t s = 0; s < machine.m_SelectorStateConstantCount; ++s)
    {
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[s].Get();
        if (!AllPresent(selector.m_TransitionConstantArray, selector.m_TransitionConstantCount))
            return (error = "a selector transition is missing"), false;
        // Selector transitions keep their destination in m_Destination, not m_DestinationState, so
        // they are tested here instead of in CheckTransitions. The rule is the same, and one
        // selector may lead to another.
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount; ++t)
            if (!IsValidDestination(selector.m_TransitionConstantArray[t].Get()->m_Destination, machine))
                return (error = "a selector transition leads to a state that does not exist"), false;
    }
    return true;
}
}

bool IsValidControllerConstant(const ControllerConstant& controller, uint32_t clipCount, const char*& error)
{
    if (!AllPresent(controller.m_LayerArray, controller.m_LayerCount))
        return (error = "a layer is missing"), false;
    if (!AllPresent(controller.m_StateMachineArray, controller.m_StateMachineCount))
        return (error = "a state machine is missing"), false;
    // Checked before the layers, which look into the machines they name.
    if (controller.m_Values.IsNull() || controller.m_DefaultValues.IsNull())
        return (error = "the parameter values are missing"), false;
    for (uint32_t i = 0; i < controller.m_LayerCount; ++i)
    {
        const LayerConstant& layer = *controller.m_LayerArray[i].Get();
        // Has to come before the machine is fetched, which uses this index unchecked.
        if (layer.m_StateMachineIndex >= controller.m_StateMachineCount)
            return (error = "a layer names a state machine that does not exist"), false;
        const StateMachineConstant& machine = *controller.m_StateMachineArray[layer.m_StateMachineIndex].Get();
        // No index is below 0, so a machine without motion sets fails as soon as a layer names it.
        if (layer.m_StateMachineMotionSetIndex >= machine.m_MotionSetCount)
            return (error = "a layer names a motion set that does not exist"), false;
    }
    // Goes over the machines rather than the layers, so one that no layer names is checked as
    // well, and one that several layers share is checked once.
    for (uint32_t i = 0; i < controller.m_StateMachineCount; ++i)
    {
        // Every motion set belongs to a layer that plays the machine (its own or a synced one), so
        // a machine has at most as many as the controller has layers (one, for a controller
        // without layers). A stored count beyond that is damage, and the memory and workspace
        // would allocate a weight per motion set of it.
        const StateMachineConstant& machine = *controller.m_StateMachineArray[i].Get();
        if (machine.m_MotionSetCount > std::max<uint32_t>(controller.m_LayerCount, 1))
            return (error = "a state machine has more motion sets than there are layers"), false;
        if (!CheckStateMachine(machine, clipCount, error))
            return false;
    }
    return true;
}
