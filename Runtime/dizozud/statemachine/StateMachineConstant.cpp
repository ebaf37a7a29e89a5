/*
 * Builds, searches and destroys the constant data of a state machine: states, transitions,
 * conditions, selectors and blend trees. Creation runs from the bottom up, with finished children
 * passed to their parent as pointer arrays. The parent then owns them, so destroying a machine
 * walks down the same tree and frees its states, transitions, conditions and blend trees. The
 * lookup functions return null or −1 for a missing entry, which lets callers loop over plain index
 * ranges.
 */
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

#include "Runtime/Serialize/SafeBinaryRead.h"

namespace dizozud
{
namespace statemachine
{
namespace
{
// Stores the given pointers without copying their targets. Single entries may be null, but items
// itself must be valid when count is above 0. storedCount becomes 0 if the allocation fails, so
// owner and array agree.
template<class T>
OffsetPtrElement<T>* MakePointerArray(T** items, uint32_t count, uint32_t& storedCount, memory::Allocator& alloc)
{
    OffsetPtrElement<T>* array = alloc.ConstructArray<OffsetPtrElement<T>>(count);
    for (uint32_t i = 0; array != nullptr && i < count; ++i)
        array[i].Set(items[i]);
    storedCount = array != nullptr ? count : 0;
    return array;
}

// Destroys the elements first and then the array that leads to them. Null elements are handed on
// too, so the destroy function has to accept null. The offset pointer is not cleared, so the owner
// must be freed, or the pointer replaced, afterwards.
template<class T, class Destroy>
void DestroyPointerArray(uint32_t count, OffsetPtr<OffsetPtrElement<T>>& array, memory::Allocator& alloc, Destroy destroy)
{
    for (uint32_t i = 0; !array.IsNull() && i < count; ++i)
        destroy(array[i].Get(), alloc);
    alloc.Deallocate(array.Get());
}
}

// Rewrites clip ids in the state's blend trees as clip indices. An id found at position k of an
// info becomes k plus that info's index offset: with ids {40, 70} and offset 5, a node holding 70
// ends up with 6. Nodes whose id appears in no info keep it. The infos are searched in full for
// each tree, not paired with trees by position. The result looks just like an id, so a second run
// could convert it again.
void ConvertLeafInfoClipIDs(StateConstant& state, const LeafInfoConstant* infos, uint32_t infoCount)
{
    for (uint32_t t = 0; !state.m_BlendTreeConstantArray.IsNull() && t < state.m_BlendTreeConstantCount; ++t)
    {
        const animation::BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        for (uint32_t n = 0; tree != nullptr && !tree->m_NodeArray.IsNull() && n < tree->m_NodeCount; ++n)
        {
            animation::BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            // Saved before the search because m_ClipID is overwritten during it. Without the copy,
            // a fresh index could be mistaken for another id in the lists.
            const uint32_t oldID = node->m_ClipID;
            for (uint32_t i = 0; infos != nullptr && i < infoCount; ++i)
                for (uint32_t k = 0; !infos[i].m_IDArray.IsNull() && k < infos[i].m_IDCount; ++k)
                    if (infos[i].m_IDArray[k] == oldID)
                        node->m_ClipID = k + infos[i].m_IndexOffset;
        }
    }
}

// Data stored with the single id loads it as the path id, one of the three ids that GetStateIndex
// accepts.
void StateConstant::InitializeClass()
{
    RegisterAllowNameConversion("StateConstant", "m_ID", "m_PathID");
}

ConditionConstant* CreateConditionConstant(uint32_t mode, uint32_t eventID, float threshold, memory::Allocator& alloc)
{
    ConditionConstant* condition = alloc.Construct<ConditionConstant>();
    // The fourth value has no parameter and starts at zero.
    if (condition != nullptr)
        *condition = ConditionConstant{mode, eventID, threshold, 0.0f};
    return condition;
}

// Takes over the conditions: DestroyTransitionConstant frees them along with the transition. When
// null is returned nothing was taken over, and the caller still has to free them.
TransitionConstant* CreateTransitionConstant(ConditionConstant** conditions, uint32_t conditionCount, uint32_t destination,
                                             float duration, float offset, float exitTime, bool hasExitTime,
                                             bool hasFixedDuration, int32_t interruptionSource, bool orderedInterruption,
                                             bool canTransitionToSelf, memory::Allocator& alloc)
{
    TransitionConstant* transition = alloc.Construct<TransitionConstant>();
    if (transition == nullptr)
        return nullptr;
    // The count is filled in by reference during the call, so it must not be set separately
    // afterwards; a failed allocation has to leave it at 0.
    transition->m_ConditionConstantArray.Set(MakePointerArray(conditions, conditionCount, transition->m_ConditionConstantCount, alloc));
    transition->m_DestinationState = destination;
    transition->m_TransitionDuration = duration;
    transition->m_TransitionOffset = offset;
    transition->m_ExitTime = exitTime;
    transition->m_HasExitTime = hasExitTime;
    transition->m_HasFixedDuration = hasFixedDuration;
    transition->m_InterruptionSource = interruptionSource;
    transition->m_OrderedInterruption = orderedInterruption;
    transition->m_CanTransitionToSelf = canTransitionToSelf;
    return transition;
}

// A selector transition is chosen on conditions alone, so it carries no duration, offset or exit
// time.
SelectorTransitionConstant* CreateSelectorTransitionConstant(uint32_t destination, ConditionConstant** conditions,
                                                             uint32_t conditionCount, memory::Allocator& alloc)
{
    SelectorTransitionConstant* transition = alloc.Construct<SelectorTransitionConstant>();
    if (transition == nullptr)
        return nullptr;
    transition->m_Destination = destination;
    transition->m_ConditionConstantArray.Set(MakePointerArray(conditions, conditionCount, transition->m_ConditionConstantCount, alloc));
    return transition;
}

// Takes over the transitions, and through them their conditions, in the order given.
SelectorStateConstant* CreateSelectorStateConstant(SelectorTransitionConstant** transitions, uint32_t count, uint32_t fullPathID,
                                                   bool isEntry, memory::Allocator& alloc)
{
    SelectorStateConstant* selector = alloc.Construct<SelectorStateConstant>();
    if (selector == nullptr)
        return nullptr;
    selector->m_TransitionConstantArray.Set(MakePointerArray(transitions, count, selector->m_TransitionConstantCount, alloc));
    selector->m_FullPathID = fullPathID;
    selector->m_IsEntry = isEntry;
    return selector;
}

// Builds a state with one optional blend tree per motion set. Missing trees are squeezed out of
// the tree array, and an index array keeps the link from motion set to tree. Trees A, none, B give
// indices 0, −1, 1 and a tree array of A, B. The state owns the trees, so the same tree must not
// be passed for two motion sets or two states, or it would be destroyed twice.
StateConstant* CreateStateConstant(TransitionConstant** transitions, uint32_t transitionCount, float speed, uint32_t speedParamID,
                                   bool ikOnFeet, bool writeDefaultValues, bool mirror, uint32_t mirrorParamID, float cycleOffset,
                                   uint32_t cycleOffsetParamID, animation::BlendTreeConstant** blendTrees, uint32_t motionSetCount,
                                   uint32_t nameID, uint32_t pathID, uint32_t fullPathID, uint32_t tagID, bool loop,
                                   memory::Allocator& alloc)
{
    StateConstant* state = alloc.Construct<StateConstant>();
    if (state == nullptr)
        return nullptr;
    state->m_TransitionConstantArray.Set(MakePointerArray(transitions, transitionCount, state->m_TransitionConstantCount, alloc));
    int32_t* indices = alloc.ConstructArray<int32_t>(motionSetCount);
    uint32_t treeCount = 0;
    // Numbers the trees and counts them in one pass. If the index array could not be allocated,
    // the count stays 0 and no trees are stored, since nothing could find them.
    for (uint32_t i = 0; indices != nullptr && i < motionSetCount; ++i)
        indices[i] = blendTrees[i] != nullptr ? (int32_t)treeCount++ : -1;
    state->m_BlendTreeConstantIndexArray.Set(indices);
    state->m_BlendTreeConstantIndexCount = indices != nullptr ? motionSetCount : 0;
    // This has to follow the numbering loop, because treeCount is not final before it.
    OffsetPtrElement<animation::BlendTreeConstant>* trees = alloc.ConstructArray<OffsetPtrElement<animation::BlendTreeConstant>>(treeCount);
    uint32_t next = 0;
    // Walks the motion sets in the same order as the numbering loop, so the position given by next
    // equals the index stored for that motion set.
    for (uint32_t i = 0; trees != nullptr && i < motionSetCount; ++i)
        if (blendTrees[i] != nullptr)
            trees[next++].Set(blendTrees[i]);
    state->m_BlendTreeConstantArray.Set(trees);
    state->m_BlendTreeConstantCount = trees != nullptr ? treeCount : 0;
    state->m_Speed = speed;
    state->m_SpeedParamID = speedParamID;
    state->m_IKOnFeet = ikOnFeet;
    state->m_WriteDefaultValues = writeDefaultValues;
    state->m_Mirror = mirror;
    state->m_MirrorParamID = mirrorParamID;
    state->m_CycleOffset = cycleOffset;
    state->m_CycleOffsetParamID = cycleOffsetParamID;
    state->m_NameID = nameID;
    state->m_PathID = pathID;
    state->m_FullPathID = fullPathID;
    state->m_TagID = tagID;
    state->m_Loop = loop;
    return state;
}

// Ties the parts together and takes ownership of states, any-state transitions and selectors.
// motionSetCount is the range callers loop over; a state built with fewer sets answers null for
// the rest.
StateMachineConstant* CreateStateMachineConstant(StateConstant** states, uint32_t stateCount, uint32_t defaultState,
                                                 TransitionConstant** anyStateTransitions, uint32_t anyStateCount,
                                                 SelectorStateConstant** selectors, uint32_t selectorCount,
                                                 uint32_t motionSetCount, memory::Allocator& alloc)
{
    StateMachineConstant* constant = alloc.Construct<StateMachineConstant>();
    if (constant == nullptr)
        return nullptr;
    constant->m_StateConstantArray.Set(MakePointerArray(states, stateCount, constant->m_StateConstantCount, alloc));
    constant->m_AnyStateTransitionConstantArray.Set(
        MakePointerArray(anyStateTransitions, anyStateCount, constant->m_AnyStateTransitionConstantCount, alloc));
    constant->m_SelectorStateConstantArray.Set(MakePointerArray(selectors, selectorCount, constant->m_SelectorStateConstantCount, alloc));
    constant->m_DefaultState = defaultState;
    constant->m_MotionSetCount = motionSetCount;
    return constant;
}

void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& alloc)
{
    alloc.Deallocate(condition);
}

// The conditions go first because they are reached through the transition's own array.
void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& alloc)
{
    if (transition == nullptr)
        return;
    DestroyPointerArray(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, alloc, DestroyConditionConstant);
    alloc.Deallocate(transition);
}

void DestroySelectorStateConstant(SelectorStateConstant* selector, memory::Allocator& alloc)
{
    if (selector == nullptr)
        return;
    // Selector transitions have no destroy function of their own, so the lambda does the work:
    // conditions first, then the transition. It captures nothing and receives the allocator as its
    // parameter a.
    DestroyPointerArray(selector->m_TransitionConstantCount, selector->m_TransitionConstantArray, alloc,
                        [](SelectorTransitionConstant* transition, memory::Allocator& a) {
                            if (transition == nullptr)
                                return;
                            DestroyPointerArray(transition->m_ConditionConstantCount, transition->m_ConditionConstantArray, a,
                                                DestroyConditionConstant);
                            a.Deallocate(transition);
                        });
    alloc.Deallocate(selector);
}

// The index array holds plain integers and is released directly, while transitions and blend trees
// own further data and need their own destroy functions.
void DestroyStateConstant(StateConstant* state, memory::Allocator& alloc)
{
    if (state == nullptr)
        return;
    DestroyPointerArray(state->m_TransitionConstantCount, state->m_TransitionConstantArray, alloc, DestroyTransitionConstant);
    alloc.Deallocate(state->m_BlendTreeConstantIndexArray.Get());
    DestroyPointerArray(state->m_BlendTreeConstantCount, state->m_BlendTreeConstantArray, alloc, animation::DestroyBlendTreeConstant);
    alloc.Deallocate(state);
}

// Frees the whole machine, so pointers obtained earlier from GetState or GetBlendTreeConstant are
// dangling after this call.
void DestroyStateMachineConstant(StateMachineConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    DestroyPointerArray(constant->m_StateConstantCount, constant->m_StateConstantArray, alloc, DestroyStateConstant);
    DestroyPointerArray(constant->m_AnyStateTransitionConstantCount, constant->m_AnyStateTransitionConstantArray, alloc,
                        DestroyTransitionConstant);
    DestroyPointerArray(constant->m_SelectorStateConstantCount, constant->m_SelectorStateConstantArray, alloc,
                        DestroySelectorStateConstant);
    alloc.Deallocate(constant);
}

// A negative state index converted to uint32_t becomes very large, fails the range test and gives
// null, so −1 can be passed as no state. An entry inside the range may be null as well.
const StateConstant* GetState(const StateMachineConstant& constant, uint32_t index)
{
    return index < constant.m_StateConstantCount && !constant.m_StateConstantArray.IsNull() ? constant.m_StateConstantArray[index].Get()
                                                                                             : nullptr;
}

// Accepts a full path id, a path id or a name id, and returns the first state for which one of
// them matches. State order counts for more than the kind of id: if state 0 has the name id 7 and
// state 3 the full path id 7, looking up 7 returns 0. States with equal names are therefore told
// apart only by a path id.
int32_t GetStateIndex(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
    {
        const StateConstant* state = GetState(constant, i);
        if (state != nullptr && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return (int32_t)i;
    }
    return -1;
}

// Reads the mapping made by CreateStateConstant: motion set to index, then index to tree. With
// indices 0, −1, 1, motion set 2 gives the second tree, motion set 1 gives null and motion set 3
// is out of range, also null.
const animation::BlendTreeConstant* GetBlendTreeConstant(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexCount || state.m_BlendTreeConstantIndexArray.IsNull())
        return nullptr;
    // The index comes from stored data, so it is checked against the tree count as well as for the
    // −1 that marks a motion set without a tree.
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || (uint32_t)index >= state.m_BlendTreeConstantCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[index].Get();
}
}
}
