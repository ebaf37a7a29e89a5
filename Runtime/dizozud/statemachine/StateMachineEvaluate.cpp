/*
 * Advances a state machine by one evaluation. It first ends a transition left pending by the
 * previous call, evaluates the current state, then starts a requested or found transition and
 * blends the two states. In each motion set's layer mixer, input 0 is the current state and input
 * 1 the next one. StateMachineMemory carries progress between calls, while Evaluation bundles the
 * arguments with flags, such as transitionStarted, that one step sets for a later one. A
 * transition that reaches its end swaps the indices at once, but its cleanup waits for the next
 * call.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/dizozud/statemachine/StateMachineSteps.h"

namespace dizozud
{
namespace statemachine
{
namespace
{
// A port can exist and still be empty, so both are tested, the count first so that GetInput is not
// asked for a port out of range.
bool HasInput(IStateMachinePlayable* layer, int port)
{
    return layer != nullptr && layer->GetInputCount() > port && layer->GetInput(port) != nullptr;
}

void SetMotionSetWeight(Evaluation& e, uint32_t motionSet, float weight)
{
    if (motionSet < e.memory.m_MotionSetCount && !e.memory.m_MotionSetAutoWeightArray.IsNull())
        e.memory.m_MotionSetAutoWeightArray[motionSet] = weight;
}

// Needs a non-null m_GotoStateInfo and a valid state index. No TransitionConstant stands behind a
// goto, so the transition index is −1 and the timing comes from the request.
void StartGoto(Evaluation& e, int32_t state, bool wasInTransition)
{
    StateMachineMemory& m = e.memory;
    const GotoStateInfo& request = *e.input.m_GotoStateInfo;
    // Clears the request, so the next evaluation does not start it again.
    m.m_ActiveGotoState = false;
    m.m_InTransition = true;
    m.m_InDynamicTransition = true;
    m.m_NextStateIndex = state;
    m.m_TransitionIndex = -1;
    m.m_TransitionSourceStateIndex = -1;
    m.m_TransitionDuration = request.m_TransitionDuration;
    m.m_TransitionOffset = request.m_NormalizedTime;
    m.m_TransitionTime = request.m_TransitionTime;
    m.m_TransitionStartTime = m.m_CurrentStatePreviousTime;
    // A goto may begin partway through: a normalized time of 0.25 with a transition time of 0.1
    // puts the next state at 0.35.
    m.m_NextStatePreviousTime = request.m_NormalizedTime + request.m_TransitionTime;
    m.m_FixedTransition = request.m_FixedDuration;
    e.output.m_Interrupted = wasInTransition;
    e.output.m_NextStateMessage = kEnterMessages;
    e.transitionStarted = true;
}

// The interrupted transition's source keeps the pose blended so far: each motion set's layer as
// it was shown, its source beside its destination at the weights the running transition left
// them (this evaluation gave the source its whole weight back), taken before the source goes.
void FreezeInterruptedSource(Evaluation& e)
{
    IStateMachinePlayableGraph& graph = *e.input.m_Graph;
    for (uint32_t i = 0; i < MotionSetCount(e); ++i)
    {
        IStateMachinePlayable* layer = LayerMixer(e, i);
        if (layer == nullptr)
            continue;
        // If the next state was shown at 0.3, the source goes back to 0.7 before the pose is
        // taken.
        if (layer->GetInputCount() > 1)
            layer->SetInputWeight(0, 1.0f - layer->GetInputWeight(1));
        IStateMachinePlayable* pose = graph.CreatePosePlayable(layer);
        if (HasInput(layer, 0))
        {
            // Fetched before the disconnect, after which the port no longer leads to it.
            IStateMachinePlayable* old = layer->GetInput(0);
            graph.Disconnect(layer, 0);
            graph.DestroyRecursive(old);
        }
        graph.Connect(pose, layer, layer->GetInputCount() > 0 ? 0 : -1);
    }
    // From now on EvaluateStateMachine skips evaluating the current state, since the pose stands
    // in for it, until the transition completes.
    e.memory.m_InInterruptedTransition = true;
}

void CompleteTransition(Evaluation& e)
{
    StateMachineMemory& m = e.memory;
    // The exit fields and messages are written while the current fields still describe the state
    // being left; the assignments further down overwrite them.
    m.m_ExitStateIndex = m.m_CurrentStateIndex;
    m.m_ExitStateDuration = m.m_CurrentStateDuration;
    m.m_ExitStateSpeedModifier = m.m_CurrentStateSpeedModifier;
    e.output.m_CurrentStateMessage = kExitMessages;
    SetMessageOnChildStates(e, kExitMessages, true);
    m.m_InTransition = false;
    m.m_InInterruptedTransition = false;
    m.m_InDynamicTransition = false;
    m.m_TransitionTime = 0.0f;
    m.m_TransitionOffset = 0.0f;
    m.m_TransitionIndex = -1;
    m.m_TransitionSourceStateIndex = -1;
    m.m_CurrentStateIndex = m.m_NextStateIndex;
    m.m_CurrentStatePreviousTime = m.m_NextStatePreviousTime;
    m.m_CurrentStateDuration = m.m_NextStateDuration;
    m.m_CurrentStateSpeedModifier = m.m_NextStateSpeedModifier;
    // The graph still has both states connected. The next evaluation calls EndTransition before it
    // does anything with the inputs.
    m.m_EndPending = true;
}

void TransitionStep(Evaluation& e)
{
    StateMachineMemory& m = e.memory;
    if (e.transitionStarted || !HasInput(LayerMixer(e, 0), 1))
        StartState(e, false);
    const TransitionConstant* running = GetTransitionConstant(e.constant, m);
    const bool fixed = m.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
    // Progress is counted in fractions of the current state unless the duration is fixed. With a
    // delta of 0.1, speed 1, a state of 2 and a transition of 0.25, the step is 0.05 and progress
    // grows by 0.2; fixed, it grows by 0.4. A zero state duration counts as 1 to avoid dividing by
    // zero.
    const float scale = fixed ? 1.0f : (m.m_CurrentStateDuration != 0.0f ? m.m_CurrentStateDuration : 1.0f);
    const float step = e.transitionFired ? 0.0f : e.input.m_DeltaTime * e.input.m_Speed / scale;
    // For a fixed duration the overshoot is scaled by the state's duration: 0.1 of a state of 2 is
    // 0.2. An infinite duration counts as 1, since infinity times an overshoot of 0 would be NaN.
    const float overshootScale = fixed ? (std::isinf(m.m_CurrentStateDuration) ? 1.0f : m.m_CurrentStateDuration) : 1.0f;
    const float overshoot = e.transitionFired ? e.firedOvershoot : 0.0f;
    // A zero duration adds a whole 1, so the transition completes in this same call instead of
    // dividing by zero.
    m.m_TransitionTime += m.m_TransitionDuration == 0.0f ? 1.0f : (step + overshoot * overshootScale) / m.m_TransitionDuration;

    EvaluateState(e, false, m.m_InDynamicTransition && e.transitionStarted);
    if (const StateConstant* next = GetState(e.constant, (uint32_t)m.m_NextStateIndex))
        e.output.m_IKOnFeet = e.output.m_IKOnFeet || next->m_IKOnFeet;
    if (e.transitionStarted)
        SetMessageOnChildStates(e, kEnterMessages, false);

    // Only the blend weight is clamped; m_TransitionTime may pass 1 and is tested unclamped below.
    const float w = std::min(std::max(m.m_TransitionTime, 0.0f), 1.0f);
    for (uint32_t i = 0; i < MotionSetCount(e); ++i)
    {
        IStateMachinePlayable* layer = LayerMixer(e, i);
        const bool a = GetActiveChildCount(e, i, true) > 0;
        const bool b = GetActiveChildCount(e, i, false) > 0;
        float weights[2] = {1.0f - w, w};
        // With motion on one side only, the fade moves from the layer to the motion set. At w =
        // 0.25 and motion only in the next state, its input gets 1 and the set 0.25. With motion
        // on both sides, the inputs share 0.75 and 0.25.
        if (b && !a)
        {
            SetMotionSetWeight(e, i, w);
            weights[0] = 0.0f;
            weights[1] = 1.0f;
        }
        else if (a && !b)
        {
            SetMotionSetWeight(e, i, 1.0f - w);
            weights[0] = 1.0f;
            weights[1] = 0.0f;
        }
        for (int port = 0; layer != nullptr && port < 2 && port < layer->GetInputCount(); ++port)
            layer->SetInputWeight(port, weights[port]);
    }
    // Comes last, because the steps above rely on the indices that CompleteTransition swaps.
    if (m.m_TransitionTime >= 1.0f)
        CompleteTransition(e);
}
}

// Without a behaviour player the machine counts as enabled.
bool IsDisabled(const StateMachineInput& input)
{
    return input.m_BehaviourPlayer != nullptr && !input.m_BehaviourPlayer->IsSenderEnabled();
}

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    Evaluation e{constant, input, output, memory, workspace};
    output.m_Interrupted = false;
    // With no states or no graph, each motion set fades to weight 0 and the memory's transition
    // state is left as it is.
    if (constant.m_StateConstantCount == 0 || input.m_Graph == nullptr)
    {
        for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
            SetMotionSetWeight(e, i, 0.0f);
        return;
    }
    // Read before a goto or the search can set m_InTransition, so that a transition replacing a
    // running one is told from a first one.
    const bool wasInTransition = memory.m_InTransition;
    output.m_CurrentStateMessage = kNoMessage;
    output.m_NextStateMessage = kNoMessage;
    SetMessageOnChildStates(e, kNoMessage, true);
    SetMessageOnChildStates(e, kNoMessage, false);
    if (memory.m_EndPending)
        EndTransition(e);
    if (!HasInput(LayerMixer(e, 0), 0))
        StartState(e, true);
    // The source gets its full weight back here; TransitionStep lowers it again if a transition is
    // running.
    for (uint32_t i = 0; i < MotionSetCount(e); ++i)
        if (IStateMachinePlayable* layer = LayerMixer(e, i); layer != nullptr && layer->GetInputCount() > 0)
            layer->SetInputWeight(0, 1.0f);

    // Kept from before the current state is evaluated and handed to SearchTransitions.
    const float currentTimeBefore = memory.m_CurrentStatePreviousTime;
    if (!memory.m_InInterruptedTransition)
        EvaluateState(e, true, false);
    // Set afresh on every evaluation, an interrupted transition's too: the transition step adds
    // the next state's, and what an earlier next state asked for no longer holds.
    const StateConstant* current = GetState(constant, (uint32_t)memory.m_CurrentStateIndex);
    output.m_IKOnFeet = current != nullptr && current->m_IKOnFeet;
    for (uint32_t i = 0; i < MotionSetCount(e); ++i)
        SetMotionSetWeight(e, i, GetActiveChildCount(e, i, true) > 0 ? 1.0f : 0.0f);

    bool gotoStarted = false;
    // A state id of 0 means no request. An id that matches no state gives −1 and starts nothing.
    if (memory.m_ActiveGotoState && input.m_GotoStateInfo != nullptr && input.m_GotoStateInfo->m_StateID != 0)
    {
        const int32_t target = GetStateIndex(constant, input.m_GotoStateInfo->m_StateID);
        if (target >= 0)
        {
            StartGoto(e, target, wasInTransition);
            gotoStarted = true;
        }
    }
    if (input.m_BehaviourPlayer == nullptr)
        return;
    // Transitions are not searched while a goto is running, so their conditions cannot interrupt
    // it.
    if (!memory.m_InDynamicTransition && !gotoStarted)
    {
        if (!SearchTransitions(e, currentTimeBefore, wasInTransition))
            return;
    }
    // Must precede TransitionStep, which sets new input weights, while the pose needs those of the
    // interrupted blend.
    if (output.m_Interrupted)
        FreezeInterruptedSource(e);
    if (memory.m_InTransition)
        TransitionStep(e);
}
}
}
