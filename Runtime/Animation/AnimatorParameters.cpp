// The animator's parameter, layer and state operations: forwarded to the controller playables of
// the graph it plays. Writes go to every playable, reads and triggers to the first. Refusals are
// answered by result bits and never logged here.
#include <cmath>

#include "Runtime/Animation/Animator.h"
#include "Runtime/dizozud/animation/ScalDamp.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// What a read answers without a controller playable: there is a graph, but nothing to ask.
constexpr int kNoControllerPlayable = kAnimatorHasNoGraph;
}

// The result bits of all playables are combined, so one playable that accepts the value and
// another that lacks the parameter both leave their mark in the answer.
int Animator::SetFloat(int id, float value)
{
    if (m_BoundPlayable == nullptr)
        return kAnimatorHasNoGraph;
    // The return value can be ignored: with no playables the loop does not run and the result is
    // 0, without the no-graph bit.
    EnsureControllerPlayables();
    int result = 0;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        result |= playable->SetFloat(id, value);
    return result;
}

int Animator::SetBool(int id, bool value)
{
    if (m_BoundPlayable == nullptr)
        return kAnimatorHasNoGraph;
    EnsureControllerPlayables();
    int result = 0;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        result |= playable->SetBool(id, value);
    return result;
}

int Animator::SetInteger(int id, int value)
{
    if (m_BoundPlayable == nullptr)
        return kAnimatorHasNoGraph;
    EnsureControllerPlayables();
    int result = 0;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        result |= playable->SetInteger(id, value);
    return result;
}

// Has two sources: the values in m_AutoDataSet when fromSampledClip is set, otherwise the first
// controller playable. The output is zeroed first, so it is defined on the early refusals too.
int Animator::GetFloat(int id, float& value, bool fromSampledClip)
{
    value = 0.0f;
    if (fromSampledClip)
    {
        // Must come before the test of bound and the reads from m_AutoDataSet below.
        Prepare();
        if (!m_AutoDataSet.bound)
            return kAnimatorNotInitialized;
        const dizozud::animation::ControllerConstant* controller = m_AutoDataSet.controller;
        const dizozud::ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
        const int32_t index = dizozud::FindValueIndex(parameters, (uint32_t)id);
        if (index < 0)
            return kParameterDoesNotExist;
        // Two different indices are at work: index finds the parameter's description, while its
        // m_Index finds the slot among the floats. A description at index 2 with m_Index 1 reads
        // m_FloatValues[1].
        const dizozud::ValueConstant& parameter = parameters->m_ValueArray[index];
        if (parameter.m_Type != dizozud::kFloatType)
            return kParameterMismatchesType;
        const dizozud::ValueArray* values = m_AutoDataSet.memory != nullptr ? m_AutoDataSet.memory->m_Values.Get() : nullptr;
        // When there is no value memory, or the slot is outside it, value stays 0 and the answer
        // is still kParameterMatchesType, since id and type were right.
        if (values != nullptr && parameter.m_Index < values->m_FloatCount)
            value = values->m_FloatValues[parameter.m_Index];
        return kParameterMatchesType;
    }
    // The graph is tested first, so playables are not looked for without one. Element 0 may be
    // read only after EnsureControllerPlayables has answered true.
    if (m_BoundPlayable == nullptr || !EnsureControllerPlayables())
        return kNoControllerPlayable;
    return m_ControllerPlayables[0]->GetFloat(id, value);
}

int Animator::GetBool(int id, bool& value)
{
    value = false;
    if (m_BoundPlayable == nullptr || !EnsureControllerPlayables())
        return kNoControllerPlayable;
    return m_ControllerPlayables[0]->GetBool(id, value);
}

// Value is 0 on the early refusal, the same as a parameter that holds 0; only the result tells
// them apart.
int Animator::GetInteger(int id, int& value)
{
    value = 0;
    if (m_BoundPlayable == nullptr || !EnsureControllerPlayables())
        return kNoControllerPlayable;
    return m_ControllerPlayables[0]->GetInteger(id, value);
}

int Animator::SetTrigger(int id)
{
    // A missing graph and a graph without controller playables give the same bits here, whereas
    // SetFloat, SetBool and SetInteger answer 0 for the latter.
    if (m_BoundPlayable == nullptr || !EnsureControllerPlayables())
        return kNoControllerPlayable;
    return m_ControllerPlayables[0]->SetTrigger(id);
}

int Animator::ResetTrigger(int id)
{
    if (m_BoundPlayable == nullptr || !EnsureControllerPlayables())
        return kNoControllerPlayable;
    return m_ControllerPlayables[0]->ResetTrigger(id);
}

// Moves toward the target by |dt| / (damp + |dt|) of the way; the last playable's value is the
// starting point.
int Animator::SetFloatDamp(int id, float value, float dampTime, float deltaTime)
{
    if (m_BoundPlayable == nullptr)
        return kAnimatorHasNoGraph;
    EnsureControllerPlayables();
    dizozud::dynamics::ScalDamp damp;
    damp.m_DampTime = dampTime;
    // Each read overwrites m_Value, so the order of the playables decides the starting point. The
    // results are dropped here; refusals show in the bits from the writes below.
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->GetFloat(id, damp.m_Value);
    // With playables at 2 and 4, a target of 10 and dampTime and deltaTime both 0.1, the start is
    // 4 and the step is 0.1 / 0.2, or half the way: both playables are set to 7.
    damp.Evaluate(value, deltaTime);
    int result = 0;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        result |= playable->SetFloat(id, damp.m_Value);
    return result;
}

int Animator::ParameterControlledByCurve(int id)
{
    if (m_BoundPlayable == nullptr || !EnsureControllerPlayables())
        return kNoControllerPlayable;
    return m_ControllerPlayables[0]->ParameterControlledByCurve(id);
}

// An empty list can mean that there is no controller playable, not only that the controller has no
// parameters.
std::vector<AnimatorControllerPlayable::ParameterDescription> Animator::GetParameters()
{
    if (!EnsureControllerPlayables())
        return {};
    return m_ControllerPlayables[0]->GetParameters();
}

int Animator::GetLayerCount()
{
    return EnsureControllerPlayables() ? m_ControllerPlayables[0]->GetLayerCount() : 0;
}

std::string Animator::GetLayerName(int index)
{
    return EnsureControllerPlayables() ? m_ControllerPlayables[0]->GetLayerName(index) : std::string();
}

// Without a playable the answer is -1, which is no valid index; test it before passing it on to
// the other layer calls.
int Animator::GetLayerIndex(const std::string& name)
{
    return EnsureControllerPlayables() ? m_ControllerPlayables[0]->GetLayerIndex(name) : -1;
}

// Answers -1 without a playable, so that case can be told from a layer whose weight is 0.
float Animator::GetLayerWeight(int index)
{
    return EnsureControllerPlayables() ? m_ControllerPlayables[0]->GetLayerWeight(index) : -1.0f;
}

// Applies to every playable while GetLayerWeight reads the first alone. Without playables the call
// does nothing and reports nothing.
void Animator::SetLayerWeight(int index, float weight)
{
    EnsureControllerPlayables();
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->SetLayerWeight(index, weight);
}

// False covers both a layer at rest and an animator without a controller playable.
bool Animator::IsInTransition(int layer)
{
    return EnsureControllerPlayables() && m_ControllerPlayables[0]->IsInTransition(layer);
}

bool Animator::HasState(int layer, int stateHash)
{
    return EnsureControllerPlayables() && m_ControllerPlayables[0]->HasState(layer, stateHash);
}

// Without a playable the call stops before info is touched, so the caller's structure keeps its
// old content and must not be read after false.
bool Animator::GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info)
{
    return EnsureControllerPlayables() && m_ControllerPlayables[0]->GetAnimatorStateInfo(layer, which, info);
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info)
{
    return EnsureControllerPlayables() && m_ControllerPlayables[0]->GetAnimatorTransitionInfo(layer, info);
}

// The list is passed on only when a playable exists; otherwise it is left as it came in, not
// emptied.
bool Animator::GetAnimatorClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips)
{
    return EnsureControllerPlayables() && m_ControllerPlayables[0]->GetAnimatorClipInfo(layer, current, clips);
}

void Animator::GotoState(int layer, int stateHash, float normalizedTime, float transitionDuration, float transitionTime)
{
    // Needs both the animator's own m_ControllerPlayable and a runtime controller, though the loop
    // then drives all of m_ControllerPlayables. If either is absent the request is dropped without
    // a result, not kept for later.
    if (m_ControllerPlayable == nullptr || GetRuntimeAnimatorController() == nullptr)
        return;
    EnsureControllerPlayables();
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->GotoState(layer, stateHash, normalizedTime, transitionDuration, transitionTime);
}

// Follows the same path and conditions as GotoState; the difference is left to the playable, which
// gets fixedTime in place of a normalized time.
void Animator::GotoStateInFixedTime(int layer, int stateHash, float fixedTime, float transitionDuration, float transitionTime)
{
    if (m_ControllerPlayable == nullptr || GetRuntimeAnimatorController() == nullptr)
        return;
    EnsureControllerPlayables();
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->GotoStateInFixedTime(layer, stateHash, fixedTime, transitionDuration, transitionTime);
}

std::vector<RezuZarozuzer*> Animator::GetBehaviours(ScriptingClass* klass)
{
    std::vector<AnimatorControllerPlayable*> playables;
    // Collects into a local list straight from the graph instead of using m_ControllerPlayables,
    // so this query neither needs nor changes the cached list.
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->CollectControllerPlayables(playables);
    std::vector<RezuZarozuzer*> behaviours;
    if (klass == nullptr)
        return behaviours;
    for (AnimatorControllerPlayable* playable : playables)
        for (const PPtr<RezuZarozuzer>& reference : playable->GetStateMachineBehaviourInstances())
        {
            RezuZarozuzer* behaviour = reference;
            // References that do not resolve, and behaviours without a scripting class, are
            // skipped. The result follows playable order, then instance order, and holds plain
            // pointers that the caller does not own.
            ScriptingClass* own = behaviour != nullptr ? behaviour->GetClass() : nullptr;
            if (own != nullptr && scripting_class_is_subclass_of(own, klass))
                behaviours.push_back(behaviour);
        }
    return behaviours;
}

// Asks m_ControllerPlayable alone, so hashes known only to other controller playables in the graph
// are not looked up there. An empty string is the answer when it or the runtime controller is
// absent.
std::string Animator::ResolveHash(int hash)
{
    return m_ControllerPlayable != nullptr && GetRuntimeAnimatorController() != nullptr ? m_ControllerPlayable->ResolveHash(hash)
                                                                                        : std::string();
}
