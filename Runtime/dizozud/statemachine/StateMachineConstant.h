/*
 * Describes a state machine's constant data as structs linked by offset pointers: a machine holds
 * states, any-state transitions and selectors, a state holds transitions and blend trees, and a
 * transition holds conditions. Each struct's templated Transfer hands its fields, in one fixed
 * order, to whatever transfer object is passed in, so readers and blob layouts share one
 * description. Array counts are kept beside their arrays and go through TransferOffsetPtrArray
 * together. The functions at the end build these structs with an allocator, destroy them, and
 * resolve an id, index or motion set to a state or tree.
 */
#pragma once

#include <cstdint>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/BlendTree.h"

namespace dizozud
{
namespace statemachine
{
// A destination below this is a state index; this plus s is selector s.
constexpr uint32_t kSelectorStateEncoding = 30000;
// This value also lies above kSelectorStateEncoding, so it has to be ruled out before a
// destination is decoded: subtracting 30000 from it would give selector 4294937295.
constexpr uint32_t kNoDestination = 0xFFFFFFFFu;

// The numbers are stored as a plain uint32_t in ConditionConstant::m_ConditionMode, so renumbering
// an entry changes the meaning of existing data. They start at 1, which leaves 0 as no mode.
enum ConditionMode : uint32_t
{
    kConditionModeIf = 1,
    kConditionModeIfNot = 2,
    kConditionModeGreater = 3,
    kConditionModeLess = 4,
    kConditionModeExitTime = 5,
    kConditionModeEquals = 6,
    kConditionModeNotEqual = 7
};

// One test of a transition. The mode is kept as uint32_t and not as the enum, so a value outside
// ConditionMode can be held and code that switches on it must expect that.
struct ConditionConstant
{
    uint32_t m_ConditionMode = 0;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;

    static const char* GetTypeString() { return "ConditionConstant"; }
    // This differs from the initializer on purpose of the stored form: 1 is kConditionModeIf,
    // while a freshly constructed condition holds 0, which matches no mode.
    void SetStoredDefaults() { m_ConditionMode = 1; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstant
{
    // Has to agree with the length of the array next to it; the two are transferred as a pair.
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtrElement<ConditionConstant>> m_ConditionConstantArray;
    // Either a state index or an encoded selector: 7 is state 7, and 30002 is selector 2. A new
    // transition starts with kNoDestination, so that one left unset is not mistaken for a way to
    // state 0.
    uint32_t m_DestinationState = kNoDestination;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.0f;
    bool m_HasExitTime = false;
    // Chooses the unit of m_TransitionDuration. When true, the evaluation advances by plain delta
    // time; otherwise it first divides by the current state's duration, which makes 0.25 a quarter
    // of that state.
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = false;
    bool m_CanTransitionToSelf = false;

    // A stored transition that lacks these fields was written with them at these values: one
    // without a destination leads to the first state.
    void SetStoredDefaults()
    {
        // Just the fields whose stored default differs from the initializer are assigned:
        // kNoDestination becomes 0, 0.0 becomes 0.9 and false becomes true. The others keep the
        // values they were constructed with.
        m_DestinationState = 0;
        m_ExitTime = 0.9f;
        m_OrderedInterruption = true;
    }

    static const char* GetTypeString() { return "TransitionConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
        // The two bools before this can leave the position off a four-byte boundary, and a 32-bit
        // integer follows.
        transfer.Align();
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        // Pads after the closing bools, so that whatever follows the transition, such as the next
        // array element, starts aligned.
        transfer.Align();
    }
};

// A transition out of a selector. It has conditions and a destination but no duration, offset or
// exit time, so it can only choose where to go and has no blend of its own.
struct SelectorTransitionConstant
{
    // Uses the same encoding as TransitionConstant::m_DestinationState, so a selector can lead on
    // to another selector as well as to a state.
    uint32_t m_Destination = kNoDestination;
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtrElement<ConditionConstant>> m_ConditionConstantArray;

    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    void SetStoredDefaults() { m_Destination = 0; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The destination goes before the conditions here, the reverse of TransitionConstant. The
        // order is part of the data layout and must not be evened out between the two.
        transfer.Transfer(m_Destination, "m_Destination");
        TransferOffsetPtrArray(m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray", transfer);
    }
};

// The entry or exit node of a sub-state machine.
struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtrElement<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;

    static const char* GetTypeString() { return "SelectorStateConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry");
        transfer.Align();
    }
};

// Only in states stored before version 3: the clip ids of a state's leaves were looked up here.
// A leaf's clip id that stands at position k of m_IDArray is clip k + m_IndexOffset.
struct LeafInfoConstant
{
    uint32_t m_IDCount = 0;
    OffsetPtr<uint32_t> m_IDArray;
    // With ids {11, 22, 33} and an offset of 4, a leaf holding id 22 stands at position 1 and
    // becomes clip 5.
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_IDCount, m_IDArray, "m_IDArray", transfer);
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

// ConvertOlderVersions inside the struct calls the function below, so that function must be
// declared first. It takes the state by reference, for which this incomplete type is enough.
struct StateConstant;
// The leaves of every blend tree of the state take their clip index from the leaf infos (a later
// match overrides an earlier one; a leaf that matches nothing keeps its id).
void ConvertLeafInfoClipIDs(StateConstant& state, const LeafInfoConstant* infos, uint32_t infoCount);

// A state keeps motion sets apart from trees: the index array has an entry per motion set and the
// tree array holds the trees themselves. The two counts are therefore independent, and a set
// without motion needs no tree.
struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtrElement<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;   // per motion set, −1 for no motion
    uint32_t m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtrElement<animation::BlendTreeConstant>> m_BlendTreeConstantArray;
    // GetStateIndex finds a state by its name, path or full path id; the tag id takes no part in
    // that lookup.
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    // The initializer is 1 and not 0, so a state whose data lacks a speed still plays at its
    // normal rate.
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    // A state a reader has to make (older data lacks the field) does both.
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static void InitializeClass();
    static const char* GetTypeString() { return "StateConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is declared before any field and only where the transfer is not a blob
        // layout. The same condition guards the conversion at the end, which asks for the version
        // that was read.
        if constexpr (!kIsBlobLayout<TransferFunction>)
            transfer.SetVersion(3);
        TransferOffsetPtrArray(m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray", transfer);
        TransferOffsetPtrArray(m_BlendTreeConstantIndexCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray", transfer);
        TransferOffsetPtrArray(m_BlendTreeConstantCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray", transfer);
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
        transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
        transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        // Has to come after all the fields above: the conversion overwrites m_CycleOffset, which a
        // later read would undo, and it rewrites leaves of blend trees that must be loaded by
        // then. The constexpr test also keeps the version queries from being instantiated for
        // writers and blob layouts.
        if constexpr (!kIsBlobLayout<TransferFunction> && TransferFunction::IsReading())
            ConvertOlderVersions(transfer);
    }

private:
    // The steps are cumulative and not exclusive: data of version 1 goes through both, version 2
    // through the second alone, and version 3 through neither.
    template<class TransferFunction>
    void ConvertOlderVersions(TransferFunction& transfer)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            m_CycleOffset = 0.0f;
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            // A count of its own: the index array above keeps the count it was stored with.
            uint32_t leafInfoCount = 0;
            // Local on purpose: the leaf infos are needed only while the ids are converted and are
            // no field of the current state.
            OffsetPtr<LeafInfoConstant> leafInfos;
            TransferOffsetPtrArray(leafInfoCount, leafInfos, "m_LeafInfoArray", transfer);
            // With a null array the count is passed as 0, whatever number was read, so the
            // conversion does not walk a missing array.
            ConvertLeafInfoClipIDs(*this, leafInfos.Get(), leafInfos.IsNull() ? 0 : leafInfoCount);
        }
    }
};

// The root of the data. Transitions refer to states and selectors by their position in these
// arrays, so reordering either array means rewriting the destinations.
struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtrElement<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtrElement<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtrElement<SelectorStateConstant>> m_SelectorStateConstantArray;
    // A state index, copied into the memory as the current state when CreateStateMachineMemory
    // runs.
    uint32_t m_DefaultState = 0;
    // Sizes the per-set weights and the state workspace. A constant built in code starts with one
    // set, while SetStoredDefaults puts 0 here.
    uint32_t m_MotionSetCount = 1;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    void SetStoredDefaults() { m_MotionSetCount = 0; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray", transfer);
        TransferOffsetPtrArray(m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray,
                               "m_AnyStateTransitionConstantArray", transfer);
        TransferOffsetPtrArray(m_SelectorStateConstantCount, m_SelectorStateConstantArray, "m_SelectorStateConstantArray", transfer);
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

// --- building (the controller builder and the animator controllers share these) ------------

ConditionConstant* CreateConditionConstant(uint32_t mode, uint32_t eventID, float threshold, memory::Allocator& alloc);
// Duration, offset and exit time are three floats in a row, and three of the flags are bools
// beside an integer, so swapped arguments compile without complaint. The destination is encoded as
// in m_DestinationState.
TransitionConstant* CreateTransitionConstant(ConditionConstant** conditions, uint32_t conditionCount, uint32_t destination,
                                             float duration, float offset, float exitTime, bool hasExitTime,
                                             bool hasFixedDuration, int32_t interruptionSource, bool orderedInterruption,
                                             bool canTransitionToSelf, memory::Allocator& alloc);
SelectorTransitionConstant* CreateSelectorTransitionConstant(uint32_t destination, ConditionConstant** conditions,
                                                             uint32_t conditionCount, memory::Allocator& alloc);
SelectorStateConstant* CreateSelectorStateConstant(SelectorTransitionConstant** transitions, uint32_t count, uint32_t fullPathID,
                                                   bool isEntry, memory::Allocator& alloc);
// No separate length is passed for blendTrees; motionSetCount is the only one given for it.
StateConstant* CreateStateConstant(TransitionConstant** transitions, uint32_t transitionCount, float speed, uint32_t speedParamID,
                                   bool ikOnFeet, bool writeDefaultValues, bool mirror, uint32_t mirrorParamID, float cycleOffset,
                                   uint32_t cycleOffsetParamID, animation::BlendTreeConstant** blendTrees, uint32_t motionSetCount,
                                   uint32_t nameID, uint32_t pathID, uint32_t fullPathID, uint32_t tagID, bool loop,
                                   memory::Allocator& alloc);
StateMachineConstant* CreateStateMachineConstant(StateConstant** states, uint32_t stateCount, uint32_t defaultState,
                                                 TransitionConstant** anyStateTransitions, uint32_t anyStateCount,
                                                 SelectorStateConstant** selectors, uint32_t selectorCount,
                                                 uint32_t motionSetCount, memory::Allocator& alloc);
void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& alloc);
void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& alloc);
void DestroySelectorStateConstant(SelectorStateConstant* selector, memory::Allocator& alloc);
void DestroyStateConstant(StateConstant* state, memory::Allocator& alloc);
// Pass the allocator that the constant was created with; the same goes for the other Destroy
// functions.
void DestroyStateMachineConstant(StateMachineConstant* constant, memory::Allocator& alloc);

// The first state whose full path, path or name id is `id`; −1 for none.
int32_t GetStateIndex(const StateMachineConstant& constant, uint32_t id);
// The state's tree for a motion set, or null.
const animation::BlendTreeConstant* GetBlendTreeConstant(const StateConstant& state, uint32_t motionSet);
// Callers cast signed indices, so −1 arrives here as 4294967295, and they test the result for null
// before using it.
const StateConstant* GetState(const StateMachineConstant& constant, uint32_t index);
}
}
