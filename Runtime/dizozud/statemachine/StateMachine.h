#pragma once

#include <cstdint>
#include <utility>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/AnimationSet.h"
#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"
#include "Runtime/dizozud/statemachine/StateMachinePlayables.h"

namespace dizozud
{
namespace statemachine
{
// Messages the animator turns into behaviour callbacks.
enum StateMachineMessage : uint32_t
{
    kStateEnter = 1,
    kStateExit = 2,
    kStateUpdate = 4,
    kStateMove = 8,
    kStateIK = 16,
    kStateMachineEnter = 32,
    kStateMachineExit = 64,
    kNoMessage = 128,
    kEnterMessages = kStateEnter | kStateMove | kStateIK,    // 25
    kExitMessages = kStateExit | kStateMove | kStateIK,      // 26
    kUpdateMessages = kStateUpdate | kStateMove | kStateIK   // 28
};

enum TransitionType : int32_t
{
    kTransitionNormal = 1,
    kTransitionEntry = 2,
    kTransitionExit = 4
};

// The per-machine run-time state; the field order is its stored form.
struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    int32_t m_CurrentStateIndex = 0;
    int32_t m_NextStateIndex = 0;
    int32_t m_ExitStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    int32_t m_TransitionType = kTransitionNormal;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    // Not stored: a transition completed last evaluation and its playables still swap.
    bool m_EndPending = false;

    static const char* GetTypeString() { return "StateMachineMemory"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_MotionSetCount, m_MotionSetAutoWeightArray, "m_MotionSetAutoWeightArray", transfer);
        transfer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
        transfer.Transfer(m_NextStateIndex, "m_NextStateIndex");
        transfer.Transfer(m_ExitStateIndex, "m_ExitStateIndex");
        transfer.Transfer(m_TransitionIndex, "m_TransitionIndex");
        transfer.Transfer(m_TransitionSourceStateIndex, "m_TransitionSourceStateIndex");
        transfer.Transfer(m_TransitionType, "m_TransitionType");
        transfer.Transfer(m_CurrentStatePreviousTime, "m_CurrentStatePreviousTime");
        transfer.Transfer(m_NextStatePreviousTime, "m_NextStatePreviousTime");
        transfer.Transfer(m_CurrentStateDuration, "m_CurrentStateDuration");
        transfer.Transfer(m_NextStateDuration, "m_NextStateDuration");
        transfer.Transfer(m_ExitStateDuration, "m_ExitStateDuration");
        transfer.Transfer(m_CurrentStateSpeedModifier, "m_CurrentStateSpeedModifier");
        transfer.Transfer(m_NextStateSpeedModifier, "m_NextStateSpeedModifier");
        transfer.Transfer(m_ExitStateSpeedModifier, "m_ExitStateSpeedModifier");
        transfer.Transfer(m_TransitionStartTime, "m_TransitionStartTime");
        transfer.Transfer(m_TransitionTime, "m_TransitionTime");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
        transfer.Transfer(m_InTransition, "m_InTransition");
        transfer.Transfer(m_InDynamicTransition, "m_InDynamicTransition");
        transfer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
        transfer.Transfer(m_FixedTransition, "m_FixedTransition");
        transfer.Align();
    }
};

static_assert(sizeof(StateMachineMemory) == 96, "the state machine memory at its 64-bit size");

// A jump requested from outside (play or cross-fade to a state); one per layer.
struct GotoStateInfo
{
    uint32_t m_StateID = 0;   // 0 once a transition consumed it
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TimeOffset = 0.0f;   // seconds
    bool m_FixedDuration = false;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const std::pair<AnimationClip*, AnimationClip*>* m_ClipOverrides = nullptr;
    uint32_t m_ClipOverrideCount = 0;
    const animation::AnimationSet* m_AnimationSet = nullptr;
    float m_Speed = 1.0f;
    const ValueArray* m_Values = nullptr;
    const float* m_MotionSetTimingWeightArray = nullptr;   // one per motion set
    GotoStateInfo* m_GotoStateInfo = nullptr;
    int32_t m_FirstEval = 0;
    IStateMachineBehaviourPlayer* m_BehaviourPlayer = nullptr;
    int32_t m_LayerIndex = 0;
    IStateMachinePlayableGraph* m_Graph = nullptr;
};

struct StateMachineOutput
{
    bool m_IKOnFeet = false;
    uint32_t m_CurrentStateMessage = kNoMessage;
    uint32_t m_NextStateMessage = kNoMessage;
    // One layer mixer per motion set, made by the controller playable.
    IStateMachinePlayable** m_MotionSetPlayableArray = nullptr;
    bool m_Interrupted = false;
};

struct StateWorkspace
{
    uint32_t m_MotionSetCount = 0;
    animation::BlendTreeInput** m_BlendTreeInputArray = nullptr;
    animation::BlendTreeOutput** m_BlendTreeOutputArray = nullptr;
    animation::BlendTreeWorkspace** m_BlendTreeWorkspaceArray = nullptr;
};

struct StateMachineWorkspace
{
    StateWorkspace* m_StateWorkspace = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    bool* m_TriggerResetFlags = nullptr;   // one per entry of the parameters' bool section
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& alloc);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc);
StateWorkspace* CreateStateWorkspace(uint32_t motionSetCount, uint32_t nodeCount, uint32_t leafCount, memory::Allocator& alloc);
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& alloc);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t maxLeafCount, memory::Allocator& alloc);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc);
StateMachineOutput* CreateStateMachineOutput(memory::Allocator& alloc);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc);

// One evaluation: advances the states, chooses and advances transitions and drives the playables.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace);
// True once a behaviour callback tore the controller down.
bool IsDisabled(const StateMachineInput& input);
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateMachineMemory& memory);
bool IsCurrentTransitionAnyState(const StateMachineMemory& memory);
// The position of a transition list of the given kind (0 any-state, 1 source, 2 destination)
// in an interruption order; −1 for none.
int GetTransitionSourceIndex(int32_t interruptionSource, int kind);

// --- evaluation steps -------------------------------------------------------------------------

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* constant, const ValueArray* values);
// Whether the transition fires between the normalized times before and now, and the overshoot.
bool EvaluateTransition(const TransitionConstant& transition, const ValueArrayConstant* constant, const ValueArray* values,
                        float timeBefore, float timeNow, float& overshoot);
void ResetTriggerConditions(const OffsetPtrElement<ConditionConstant>* conditions, uint32_t count,
                            const ValueArrayConstant* constant, StateMachineWorkspace& workspace);
// The state a destination leads to through the selectors it names; state 0 for none, for a
// torn-down controller, and for selectors that lead back to selectors more often than there are.
int32_t EvaluateSelectors(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, uint32_t destination);
}
}
