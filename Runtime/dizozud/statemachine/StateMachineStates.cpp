/*
 * Advances one state per call of EvaluateState and looks after the playables that show it. In each
 * motion set's layer mixer, input 0 carries the current state's mixer and input 1 the next
 * state's; StartState builds a mixer there and EndTransition moves input 1 down to input 0.
 * EvaluateState weighs the blend tree leaves first, since the blended duration sets how far time
 * moves and the weights decide which clips get a message. State times are normalized, so 1.0 is
 * one pass of the state.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/dizozud/generic/ValueArraySection.h"
#include "Runtime/dizozud/statemachine/StateMachineSteps.h"

namespace dizozud
{
namespace statemachine
{
namespace
{
const StateConstant* StateOf(const Evaluation& e, bool current)
{
    return GetState(e.constant, (uint32_t)(current ? e.memory.m_CurrentStateIndex : e.memory.m_NextStateIndex));
}

int PortOf(bool current)
{
    return current ? 0 : 1;
}

float MotionSetWeight(const Evaluation& e, uint32_t motionSet)
{
    // Motion set 0 counts in full, whatever the weight array holds. For the others a missing array
    // means weight 0, so they add nothing to the duration and take no room from the sets below.
    if (motionSet == 0)
        return 1.0f;
    return e.input.m_MotionSetTimingWeightArray != nullptr ? e.input.m_MotionSetTimingWeightArray[motionSet] : 0.0f;
}

AnimationClip* ClipFor(const Evaluation& e, uint32_t clipID)
{
    const animation::AnimationSet* set = e.input.m_AnimationSet;
    if (set == nullptr || clipID >= set->m_ClipCount)
        return nullptr;
    AnimationClip* clip = set->m_ClipConstArray[clipID].m_Clip;
    // Replacements are not chained: with the pairs A to B and B to C, clip A gives B. A pair whose
    // replacement is null is passed over.
    for (uint32_t i = 0; clip != nullptr && i < e.input.m_ClipOverrideCount; ++i)
        if (e.input.m_ClipOverrides[i].first == clip && e.input.m_ClipOverrides[i].second != nullptr)
            return e.input.m_ClipOverrides[i].second;
    return clip;
}

// One clip playable per leaf in node order, so an input index is the leaf number.
IStateMachinePlayable* CreateStateMixer(Evaluation& e, const StateConstant* state, uint32_t motionSet)
{
    IStateMachinePlayableGraph& graph = *e.input.m_Graph;
    IStateMachinePlayable* mixer = graph.CreateMixer();
    const animation::BlendTreeConstant* tree = state != nullptr ? GetBlendTreeConstant(*state, motionSet) : nullptr;
    for (uint32_t i = 0; mixer != nullptr && tree != nullptr && i < tree->m_NodeCount; ++i)
    {
        const animation::BlendTreeNodeConstant* node = tree->m_NodeArray[i].Get();
        // Nodes without a clip take no number: with clips on nodes 1, 3 and 4 the inputs are 0, 1
        // and 2. DoBlendTreeEvaluation addresses the inputs by m_LeafIndex, so this order has to
        // match it.
        if (node == nullptr || node->m_ClipID == animation::kNoClip)
            continue;
        IStateMachineClipPlayable* clip = graph.CreateClipPlayable(ClipFor(e, node->m_ClipID));
        if (clip != nullptr)
            graph.Connect(clip, mixer, -1);
    }
    return mixer;
}

// The state's blend trees for the parameters: mixer input weights and the clips' speed,
// mirror and cycle offset; returns the blended duration in seconds.
float DoBlendTreeEvaluation(Evaluation& e, const StateConstant& state, bool current)
{
    bool mirror = state.m_Mirror;
    FindBoolParameter(e, state.m_MirrorParamID, mirror);
    float cycleOffset = state.m_CycleOffset;
    FindFloatParameter(e, state.m_CycleOffsetParamID, cycleOffset);
    // The clamp covers the state's own offset alone. The leaf's offset and the mirror shift come
    // on top, so the sum can pass 1: 0.8 + 0.3 + 0.5 gives 1.6.
    cycleOffset = std::min(std::max(cycleOffset, 0.0f), 1.0f);
    const float mirrorShift = mirror ? 0.5f : 0.0f;
    StateWorkspace* workspace = e.workspace.m_StateWorkspace;
    const uint32_t motionSets = MotionSetCount(e);
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const animation::BlendTreeConstant* tree = GetBlendTreeConstant(state, i);
        IStateMachinePlayable* mixer = StateMixer(e, i, current);
        if (tree == nullptr || workspace == nullptr || i >= workspace->m_MotionSetCount)
            continue;
        animation::BlendTreeInput& treeInput = *workspace->m_BlendTreeInputArray[i];
        animation::BlendTreeOutput& treeOutput = *workspace->m_BlendTreeOutputArray[i];
        treeInput.m_ValuesConstant = e.workspace.m_ValuesConstant;
        treeInput.m_Values = e.input.m_Values;
        animation::EvaluateBlendTree(*tree, treeInput, treeOutput, *workspace->m_BlendTreeWorkspaceArray[i], e.input.m_AnimationSet);
        if (mixer == nullptr)
            continue;
        // The tree's output lists the leaves that blend now, so a leaf that dropped out would keep
        // its old weight without this reset.
        for (int j = 0; j < mixer->GetInputCount(); ++j)
            mixer->SetInputWeight(j, 0.0f);
        for (uint32_t k = 0; k < treeOutput.m_MaxBlendCount && treeOutput.m_OutputBlendArray[k].m_ID != -1; ++k)
        {
            const animation::BlendTreeLeaf& leaf = treeOutput.m_OutputBlendArray[k];
            if (leaf.m_LeafIndex >= mixer->GetInputCount())
                continue;
            mixer->SetInputWeight(leaf.m_LeafIndex, leaf.m_Weight);
            IStateMachinePlayable* input = mixer->GetInput(leaf.m_LeafIndex);
            IStateMachineClipPlayable* clip = input != nullptr ? input->AsClipPlayable() : nullptr;
            if (clip == nullptr)
                continue;
            ClipPlayableState& s = clip->GetState();
            s.speed = state.m_Speed * leaf.m_Speed;
            // Two mirrors cancel out: a mirrored leaf in a mirrored state plays unmirrored.
            s.mirror = leaf.m_Mirror != mirror;
            s.cycleOffset = cycleOffset + leaf.m_CycleOffset + mirrorShift;
            s.stateNameID = state.m_NameID;
            s.statePathID = state.m_PathID;
            s.stateFullPathID = state.m_FullPathID;
            s.stateTagID = state.m_TagID;
            s.loop = state.m_Loop;
        }
    }
    // Each motion set's duration counts as far as the later ones with a tree leave room for it.
    float duration = 0.0f;
    // The walk goes from the last set down. With set 0 lasting 2 s and set 1 lasting 1 s at weight
    // 0.25, set 1 adds 0.25 and leaves room 0.75, set 0 adds 1.5, and the result is 1.75 s.
    float room = 1.0f;
    for (uint32_t i = motionSets; i-- > 0;)
    {
        if (GetBlendTreeConstant(state, i) == nullptr || workspace == nullptr || i >= workspace->m_MotionSetCount)
            continue;
        duration += room * workspace->m_BlendTreeOutputArray[i]->m_Duration * MotionSetWeight(e, i);
        room *= 1.0f - MotionSetWeight(e, i);
    }
    return duration;
}

uint32_t EnterOrUpdate(const Evaluation& e)
{
    return e.input.m_FirstEval == 1 ? kEnterMessages : kUpdateMessages;
}

void UpdateClipPlayables(Evaluation& e, const StateConstant& state, bool current, float timeNow, float timeBefore, float duration,
                         float speedParameter)
{
    // The walk over the state's clips that SetMessageOnChildStates makes too; kept apart because
    // the two part at a missing mixer: here that motion set is skipped, there the walk ends.
    for (uint32_t i = 0; i < MotionSetCount(e); ++i)
    {
        IStateMachinePlayable* mixer = StateMixer(e, i, current);
        if (mixer == nullptr)
            continue;
        for (int j = 0; j < mixer->GetInputCount(); ++j)
        {
            IStateMachinePlayable* input = mixer->GetInput(j);
            IStateMachineClipPlayable* clip = input != nullptr ? input->AsClipPlayable() : nullptr;
            if (clip == nullptr || clip->GetAsset() == nullptr)
                continue;
            // A message already held is kept, so an update does not replace one set through
            // SetMessageOnChildStates. A clip at weight 0 gets none, yet its times below still
            // move, which keeps it in step for when its weight rises.
            if (clip->GetStateMachineMessage() == kNoMessage && mixer->GetInputWeight(j) > 0.0f)
                clip->SetStateMachineMessage(EnterOrUpdate(e));
            const float average = e.input.m_Graph->GetAverageDuration(clip->GetAsset());
            ClipPlayableState& s = clip->GetState();
            // Each clip scales the shared normalized time by its own length, so clips of different
            // lengths stay in phase: at 1.25 a 2 s clip stands at 2.5 s and a 4 s clip at 5 s.
            s.time = (double)timeNow * average;
            s.previousTime = (double)timeBefore * average;
            // The playable gets a pointer, not a copy, so this memory must stay in place for as
            // long as the playable may use it.
            s.stateMachineMemory = &e.memory;
            s.writeDefaultValues = state.m_WriteDefaultValues;
            s.normalizedTime = timeNow;
            s.stateDuration = duration;
            s.stateSpeed = state.m_Speed;
            s.speedParameterValue = speedParameter;
        }
        // A state with no inputs here that also leaves default values alone holds the pose shown
        // now. The pose playable then counts as an input, so the next evaluation does not add
        // another.
        if (mixer->GetInputCount() == 0 && !state.m_WriteDefaultValues)
            e.input.m_Graph->Connect(e.input.m_Graph->CreatePosePlayable(LayerMixer(e, i)), mixer, -1);
    }
}
}

uint32_t MotionSetCount(const Evaluation& e)
{
    return e.constant.m_MotionSetCount;
}

IStateMachinePlayable* LayerMixer(const Evaluation& e, uint32_t motionSet)
{
    return e.output.m_MotionSetPlayableArray != nullptr ? e.output.m_MotionSetPlayableArray[motionSet] : nullptr;
}

IStateMachinePlayable* StateMixer(const Evaluation& e, uint32_t motionSet, bool current)
{
    IStateMachinePlayable* layer = LayerMixer(e, motionSet);
    const int port = PortOf(current);
    return layer != nullptr && layer->GetInputCount() > port ? layer->GetInput(port) : nullptr;
}

bool FindFloatParameter(const Evaluation& e, uint32_t id, float& value)
{
    // ID 0 means that no parameter is set. On a false return the value stays as it was, so callers
    // load their default into it beforehand.
    if (id == 0 || e.input.m_Values == nullptr)
        return false;
    const int32_t index = FindValueIndex(e.workspace.m_ValuesConstant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = e.workspace.m_ValuesConstant->m_ValueArray[index];
    if (entry.m_Type != kFloatType || entry.m_Index >= e.input.m_Values->m_FloatCount)
        return false;
    value = e.input.m_Values->m_FloatValues[entry.m_Index];
    return true;
}

bool FindBoolParameter(const Evaluation& e, uint32_t id, bool& value)
{
    if (id == 0 || e.input.m_Values == nullptr)
        return false;
    const int32_t index = FindValueIndex(e.workspace.m_ValuesConstant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = e.workspace.m_ValuesConstant->m_ValueArray[index];
    if (SectionOfType(entry.m_Type) != kBoolSection || entry.m_Index >= e.input.m_Values->m_BoolCount)
        return false;
    value = e.input.m_Values->m_BoolValues[entry.m_Index];
    return true;
}

void EvaluateState(Evaluation& e, bool current, bool dynamicStart)
{
    const StateConstant* state = StateOf(e, current);
    if (state == nullptr)
        return;
    StateMachineMemory& m = e.memory;
    float blended = DoBlendTreeEvaluation(e, *state, current);
    // A blend without length counts as one second, which keeps the division for the step defined.
    if (blended == 0.0f)
        blended = 1.0f;
    float speedParameter = 1.0f;
    FindFloatParameter(e, state->m_SpeedParamID, speedParameter);
    // The state's own speed enters by size alone; its sign reaches the clips through s.speed. The
    // speed parameter and the input speed keep their signs, so time can run backwards here.
    const float v = speedParameter * std::fabs(state->m_Speed) * e.input.m_Speed;
    // Standing still gives an infinite duration. Dividing a time offset by it yields 0, and
    // StartTransition tests for it before it multiplies.
    const float duration = v == 0.0f ? std::numeric_limits<float>::infinity() : blended / std::fabs(v);
    // Turns seconds into passes: a 2 s blend at v = 1 with a delta of 0.1 s moves on by 0.05.
    const float step = v * e.input.m_DeltaTime / blended;
    (current ? m.m_CurrentStateSpeedModifier : m.m_NextStateSpeedModifier) = speedParameter;
    (current ? m.m_CurrentStateDuration : m.m_NextStateDuration) = duration;
    float& storedTime = current ? m.m_CurrentStatePreviousTime : m.m_NextStatePreviousTime;
    GotoStateInfo* request = e.input.m_GotoStateInfo;
    float timeNow, timeBefore;
    if (m.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        // A pending request sets the start point: normalized time 0.25 with an offset of 0.5 s in
        // a 2 s state gives 0.5. The flag and the offset are then cleared, so the request is used
        // once, by whichever state is evaluated first.
        timeNow = request->m_NormalizedTime + request->m_TimeOffset / duration;
        timeBefore = timeNow - step;
        m.m_ActiveGotoState = false;
        request->m_TimeOffset = 0.0f;
    }
    else if (dynamicStart && request != nullptr)
    {
        timeNow = m.m_NextStatePreviousTime + request->m_TimeOffset / duration;
        timeBefore = timeNow - step;
        request->m_TimeOffset = 0.0f;
    }
    else
    {
        timeBefore = storedTime;
        timeNow = storedTime + step;
    }
    UpdateClipPlayables(e, *state, current, timeNow, timeBefore, duration, speedParameter);
    uint32_t& message = current ? e.output.m_CurrentStateMessage : e.output.m_NextStateMessage;
    if (message == kNoMessage)
        message = EnterOrUpdate(e);
    // ListOf reads this slot as the present end of the search interval, so the state has to be
    // evaluated before the search. A caller that needs the earlier time must save it beforehand.
    storedTime = timeNow;
}

int GetActiveChildCount(const Evaluation& e, uint32_t motionSet, bool current)
{
    // An interrupted transition counts as one active input, whatever the mixer holds.
    if (current && e.memory.m_InInterruptedTransition)
        return 1;
    IStateMachinePlayable* mixer = StateMixer(e, motionSet, current);
    if (mixer == nullptr)
        return 0;
    int active = 0;
    for (int j = 0; j < mixer->GetInputCount(); ++j)
        if (mixer->GetInputWeight(j) != 0.0f)
            ++active;
    return active;
}

void SetMessageOnChildStates(Evaluation& e, uint32_t message, bool current)
{
    // The walk over the state's clips that UpdateClipPlayables makes too; kept apart because the
    // two part at a missing mixer: here the walk ends, there that motion set is skipped.
    for (uint32_t i = 0; i < MotionSetCount(e); ++i)
    {
        IStateMachinePlayable* mixer = StateMixer(e, i, current);
        if (mixer == nullptr)
            return;
        for (int j = 0; j < mixer->GetInputCount(); ++j)
        {
            IStateMachinePlayable* input = mixer->GetInput(j);
            // This overwrites what the clip holds, unlike UpdateClipPlayables. Clearing the clips
            // at weight 0 lets that function give them a message once they gain weight.
            if (IStateMachineClipPlayable* clip = input != nullptr ? input->AsClipPlayable() : nullptr)
                clip->SetStateMachineMessage(mixer->GetInputWeight(j) > 0.0f ? message : kNoMessage);
        }
    }
}

void StartState(Evaluation& e, bool current)
{
    const StateConstant* state = StateOf(e, current);
    IStateMachinePlayableGraph& graph = *e.input.m_Graph;
    const int port = PortOf(current);
    for (uint32_t i = 0; i < MotionSetCount(e); ++i)
    {
        IStateMachinePlayable* layer = LayerMixer(e, i);
        if (layer == nullptr)
            continue;
        IStateMachinePlayable* mixer = CreateStateMixer(e, state, i);
        if (layer->GetInputCount() > port && layer->GetInput(port) != nullptr)
        {
            IStateMachinePlayable* previous = layer->GetInput(port);
            // Disconnecting leaves the slot in place, so the new mixer can take the same port.
            graph.Disconnect(layer, port);
            graph.DestroyRecursive(previous);
        }
        // The current state has to be started first: on a layer without inputs, appending would
        // put the next state's mixer at input 0.
        graph.Connect(mixer, layer, layer->GetInputCount() > port ? port : -1);
    }
}

void EndTransition(Evaluation& e)
{
    IStateMachinePlayableGraph& graph = *e.input.m_Graph;
    for (uint32_t i = 0; i < MotionSetCount(e); ++i)
    {
        IStateMachinePlayable* layer = LayerMixer(e, i);
        if (layer == nullptr || layer->GetInputCount() <= 1)
            continue;
        IStateMachinePlayable* old = layer->GetInput(0);
        IStateMachinePlayable* next = layer->GetInput(1);
        graph.Disconnect(layer, 0);
        if (old != nullptr)
            graph.DestroyRecursive(old);
        // Input 0 is free by now, so the next state's mixer moves over as it is and its clips keep
        // their times and weights. Slot 1 stays behind empty for StartState to fill.
        graph.Disconnect(layer, 1);
        if (next != nullptr)
            graph.Connect(next, layer, 0);
    }
    // The playables alone have moved; the state indices and stored times in memory are not touched
    // here.
    e.memory.m_EndPending = false;
}
}
}
