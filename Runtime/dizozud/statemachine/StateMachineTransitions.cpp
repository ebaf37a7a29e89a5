/*
 * Decides whether a transition starts in this evaluation and records the one that does.
 * SearchTransitions picks which lists may be searched and how far, EvaluateTransitions takes the
 * first entry that fires, and StartTransition writes it into memory and the goto request, from
 * which EvaluateState takes the start time. Following a destination through selectors can run
 * behaviour callbacks that disable the controller, so SenderEnabled is asked again afterwards and
 * a false answer ends the search. Triggers are not cleared here, just flagged for reset in the
 * workspace.
 */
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
const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id)
{
    const int32_t index = FindValueIndex(constant, id);
    return index < 0 ? nullptr : &constant->m_ValueArray[index];
}

bool ReadBool(const ValueConstant& entry, const ValueArray& values, bool& value)
{
    if (SectionOfType(entry.m_Type) != kBoolSection || entry.m_Index >= values.m_BoolCount)
        return false;
    value = values.m_BoolValues[entry.m_Index];
    return true;
}

// A float or integer parameter as a float.
bool ReadNumber(const ValueConstant& entry, const ValueArray& values, bool integersOnly, float& value)
{
    if (entry.m_Type == kInt32Type && entry.m_Index < values.m_IntCount)
    {
        value = (float)values.m_IntValues[entry.m_Index];
        return true;
    }
    if (!integersOnly && entry.m_Type == kFloatType && entry.m_Index < values.m_FloatCount)
    {
        value = values.m_FloatValues[entry.m_Index];
        return true;
    }
    return false;
}

bool ConditionsHold(const OffsetPtrElement<ConditionConstant>* conditions, uint32_t count, const ValueArrayConstant* constant,
                    const ValueArray* values)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        if (condition == nullptr || !EvaluateCondition(*condition, constant, values))
            return false;
    }
    return true;
}

float Fraction(float x)
{
    // Truncating keeps the sign, unlike a floor: 2.75 gives 0.75 and −1.25 gives −0.25.
    return x - std::trunc(x);
}

bool SenderEnabled(const StateMachineInput& input)
{
    return input.m_BehaviourPlayer == nullptr || input.m_BehaviourPlayer->IsSenderEnabled();
}

// The transition lists a search examines, in order: −1 the any-state list, 0 the current
// state's, 1 the next state's.
int Lists(const TransitionConstant* running, int lists[3])
{
    if (running == nullptr)
    {
        lists[0] = -1;
        lists[1] = 0;
        return 2;
    }
    // Sources 3 and 4 search the same lists but swap the current and next state's; an unlisted
    // value means that the transition cannot be interrupted. Entries of `lists` past the returned
    // count are not set. GetTransitionSourceIndex mirrors this order and must change with it.
    switch (running->m_InterruptionSource)
    {
        case 1: lists[0] = -1; lists[1] = 0; return 2;
        case 2: lists[0] = -1; lists[1] = 1; return 2;
        case 3: lists[0] = -1; lists[1] = 0; lists[2] = 1; return 3;
        case 4: lists[0] = -1; lists[1] = 1; lists[2] = 0; return 3;
        default: return 0;
    }
}

// One list with the interval of normalized time it is tested on. The start is exclusive and the
// end inclusive, so an exit time on the border of two evaluations fires in the first of them and
// not again in the second.
struct TransitionList
{
    const OffsetPtrElement<TransitionConstant>* transitions = nullptr;
    uint32_t count = 0;
    int32_t sourceIndex = -1;
    float timeBefore = 0.0f;
    float timeNow = 0.0f;
};

// Starts a firing transition; false when the controller was torn down meanwhile.
bool StartTransition(Evaluation& e, const TransitionConstant& t, const TransitionList& list, uint32_t index, float overshoot)
{
    StateMachineMemory& m = e.memory;
    ResetTriggerConditions(t.m_ConditionConstantArray.Get(), t.m_ConditionConstantCount, e.workspace.m_ValuesConstant, e.workspace);
    // Copied before m_InTransition is set, or a first transition would count as interrupted.
    m.m_InInterruptedTransition = m.m_InTransition;
    m.m_InTransition = true;
    // Set before the selectors run, because they add their entry and exit bits to it.
    m.m_TransitionType = kTransitionNormal;
    m.m_NextStateIndex = EvaluateSelectors(e.constant, e.input, m, e.workspace, t.m_DestinationState);
    if (!SenderEnabled(e.input))
        return false;
    m.m_TransitionIndex = (int32_t)index;
    m.m_TransitionSourceStateIndex = list.sourceIndex;
    m.m_TransitionDuration = t.m_TransitionDuration;
    m.m_TransitionOffset = t.m_TransitionOffset;
    m.m_TransitionTime = 0.0f;
    m.m_TransitionStartTime = t.m_HasExitTime ? t.m_ExitTime : list.timeNow;
    m.m_ActiveGotoState = true;
    m.m_FixedTransition = t.m_HasFixedDuration;
    if (GotoStateInfo* request = e.input.m_GotoStateInfo)
    {
        request->m_StateID = 0;
        request->m_NormalizedTime = m.m_TransitionOffset;
        // The overshoot becomes seconds so that the next state can divide it by its own duration:
        // 0.1 of a 2 s state is 0.2 s, which is 0.05 of a 4 s state. The infinite case is split
        // off because 0 times infinity is not a number.
        request->m_TimeOffset = std::isinf(m.m_CurrentStateDuration) ? 0.0f : overshoot * m.m_CurrentStateDuration;
    }
    e.output.m_NextStateMessage = kEnterMessages;
    e.transitionStarted = true;
    e.transitionFired = true;
    e.firedOvershoot = overshoot;
    return true;
}

// The first transition of the list (below `limit`) that fires, started; true when one did.
bool EvaluateTransitions(Evaluation& e, const TransitionList& list, uint32_t limit)
{
    for (uint32_t i = 0; i < list.count && i < limit; ++i)
    {
        const TransitionConstant* t = list.transitions[i].Get();
        float overshoot = 0.0f;
        if (t == nullptr || !EvaluateTransition(*t, e.workspace.m_ValuesConstant, e.input.m_Values, list.timeBefore, list.timeNow, overshoot))
            continue;
        // This compares the raw destination, so one that leads through a selector is not followed
        // here. While a transition runs the test does not apply.
        if (!t->m_CanTransitionToSelf && !e.memory.m_InTransition && t->m_DestinationState == (uint32_t)e.memory.m_CurrentStateIndex)
            continue;
        // List order is priority, since the first entry that fires ends the walk. False can also
        // mean that the sender was disabled, which is why SearchTransitions asks SenderEnabled
        // before it uses the result.
        return StartTransition(e, *t, list, i, overshoot);
    }
    return false;
}

TransitionList ListOf(const Evaluation& e, int which, float currentTimeBefore)
{
    TransitionList list;
    if (which < 0)
    {
        list.transitions = e.constant.m_AnyStateTransitionConstantArray.Get();
        list.count = e.constant.m_AnyStateTransitionConstantCount;
        list.sourceIndex = -1;
    }
    else
    {
        list.sourceIndex = which == 0 ? e.memory.m_CurrentStateIndex : e.memory.m_NextStateIndex;
        if (const StateConstant* state = GetState(e.constant, (uint32_t)list.sourceIndex))
        {
            list.transitions = state->m_TransitionConstantArray.Get();
            list.count = state->m_TransitionConstantCount;
        }
    }
    if (which == 1)
    {
        list.timeNow = e.memory.m_NextStatePreviousTime;
        // The next state's earlier time is worked back from its stored one, as the caller passes
        // in the current state's alone. An infinite duration makes both ends equal, and such an
        // empty interval meets no exit time.
        list.timeBefore = list.timeNow - e.input.m_DeltaTime * e.input.m_Speed / e.memory.m_NextStateDuration;
    }
    else
    {
        list.timeNow = e.memory.m_CurrentStatePreviousTime;
        list.timeBefore = currentTimeBefore;
    }
    return list;
}
}

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* constant, const ValueArray* values)
{
    const ValueConstant* entry = FindParameter(constant, condition.m_EventID);
    // An unknown parameter fails the negative modes too, so a missing bool does not count as
    // false.
    if (entry == nullptr || values == nullptr)
        return false;
    bool flag = false;
    float number = 0.0f;
    switch (condition.m_ConditionMode)
    {
        case kConditionModeIf:
            return ReadBool(*entry, *values, flag) && flag;
        case kConditionModeIfNot:
            return ReadBool(*entry, *values, flag) && !flag;
        case kConditionModeGreater:
            return ReadNumber(*entry, *values, false, number) && number > condition.m_EventThreshold;
        case kConditionModeLess:
            return ReadNumber(*entry, *values, false, number) && number < condition.m_EventThreshold;
        // Equals and NotEqual read integers alone, so a float parameter fails both, while Greater
        // and Less take either type.
        case kConditionModeEquals:
            return ReadNumber(*entry, *values, true, number) && number == condition.m_EventThreshold;
        case kConditionModeNotEqual:
            return ReadNumber(*entry, *values, true, number) && number != condition.m_EventThreshold;
        default:
            return false;
    }
}

bool EvaluateTransition(const TransitionConstant& t, const ValueArrayConstant* constant, const ValueArray* values, float timeBefore,
                        float timeNow, float& overshoot)
{
    const bool hasConditions = t.m_ConditionConstantCount > 0;
    // With neither conditions nor an exit time a transition does not fire.
    bool fire = hasConditions;
    overshoot = 0.0f;
    if (t.m_HasExitTime)
    {
        fire = false;
        const float e = t.m_ExitTime;
        // Above 1 the exit time is a point in the state's whole run: 2.5 is met between 2.4 and
        // 2.6 and not in later passes. Up to 1 it comes round again in each pass.
        if (e > 1.0f)
        {
            fire = timeBefore < e && e <= timeNow;
            overshoot = timeNow - e;
        }
        else
        {
            const float fb = Fraction(timeBefore);
            const float fn = Fraction(timeNow);
            const bool wrapped = fb > fn;
            // A step over the end of a pass is tested on both sides. From 0.9 to 1.05 the
            // fractions are 0.9 and 0.05, which widen to −0.1 and 1.05. An exit time of 0.02 then
            // meets the first test with overshoot 0.03, and one of 0.95 meets the second with 0.1.
            const float fbWrapped = wrapped ? fb - 1.0f : fb;
            const float fnWrapped = wrapped ? fn + 1.0f : fn;
            if (fbWrapped < e && e <= fn)
            {
                fire = true;
                overshoot = fn - e;
            }
            else if (fb < e && e <= fnWrapped)
            {
                fire = true;
                overshoot = fnWrapped - e;
            }
        }
        // The overshoot may already hold a value here, so it means something after a true result
        // only.
        if (!fire)
            return false;
    }
    // The exit time, if there is one, has been met by now, so the result of the conditions can
    // replace `fire`.
    if (hasConditions)
        fire = ConditionsHold(t.m_ConditionConstantArray.Get(), t.m_ConditionConstantCount, constant, values);
    return fire;
}

void ResetTriggerConditions(const OffsetPtrElement<ConditionConstant>* conditions, uint32_t count, const ValueArrayConstant* constant,
                            StateMachineWorkspace& workspace)
{
    for (uint32_t i = 0; conditions != nullptr && i < count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        // Mode IfNot does not use up a trigger.
        if (condition == nullptr || condition->m_ConditionMode != kConditionModeIf)
            continue;
        const ValueConstant* entry = FindParameter(constant, condition->m_EventID);
        // The stored value is not changed here, so a condition read later from the same values
        // still sees the trigger set. The flag array must reach as far as m_Index.
        if (entry != nullptr && entry->m_Type == kTriggerType && workspace.m_TriggerResetFlags != nullptr)
            workspace.m_TriggerResetFlags[entry->m_Index] = true;
    }
}

// Follows a destination through selectors to a plain state index. A path that fails also ends at
// state 0, so the result does not show failure and the caller has to ask about the sender itself.
int32_t EvaluateSelectors(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, uint32_t destination)
{
    // Each step passes one selector; more steps than selectors means the selectors lead in a circle.
    for (uint32_t steps = 0;; ++steps)
    {
        if (destination == kNoDestination || !SenderEnabled(input))
            return 0;
        if (destination < kSelectorStateEncoding)
            return destination < constant.m_StateConstantCount ? (int32_t)destination : 0;
        // Values from kSelectorStateEncoding up name a selector: kSelectorStateEncoding + 2 is
        // selector 2.
        const uint32_t s = destination - kSelectorStateEncoding;
        // With 3 selectors, steps 0 to 2 may pass one each, and a fourth ends the path at state 0.
        if (s >= constant.m_SelectorStateConstantCount || steps >= constant.m_SelectorStateConstantCount)
            return 0;
        const SelectorStateConstant* selector = constant.m_SelectorStateConstantArray[s].Get();
        if (selector == nullptr)
            return 0;
        // Added rather than assigned, so a path through both an exit and an entry selector keeps
        // both bits.
        memory.m_TransitionType |= selector->m_IsEntry ? kTransitionEntry : kTransitionExit;
        if (input.m_BehaviourPlayer != nullptr && input.m_BehaviourPlayer->HasStateMachineBehaviour())
        {
            input.m_BehaviourPlayer->FireStateMachineBehaviour(selector->m_FullPathID, input.m_LayerIndex,
                                                               selector->m_IsEntry ? kStateMachineEnter : kStateMachineExit);
            if (!SenderEnabled(input))
                return 0;
        }
        bool found = false;
        for (uint32_t i = 0; i < selector->m_TransitionConstantCount && !found; ++i)
        {
            const SelectorTransitionConstant* t = selector->m_TransitionConstantArray[i].Get();
            if (t == nullptr || !ConditionsHold(t->m_ConditionConstantArray.Get(), t->m_ConditionConstantCount,
                                                workspace.m_ValuesConstant, input.m_Values))
                continue;
            ResetTriggerConditions(t->m_ConditionConstantArray.Get(), t->m_ConditionConstantCount, workspace.m_ValuesConstant, workspace);
            destination = t->m_Destination;
            found = true;
        }
        if (!found)
            return 0;
    }
}

// Finds the running transition from the two indices that StartTransition stored: the source picks
// the list, with −1 for the any-state list, and the other index is the place in it. The result is
// null when they lead to no entry.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = (uint32_t)memory.m_TransitionIndex;
    if (memory.m_TransitionSourceStateIndex == -1)
        return index < constant.m_AnyStateTransitionConstantCount ? constant.m_AnyStateTransitionConstantArray[index].Get() : nullptr;
    const StateConstant* state = GetState(constant, (uint32_t)memory.m_TransitionSourceStateIndex);
    if (state == nullptr || index >= state->m_TransitionConstantCount)
        return nullptr;
    return state->m_TransitionConstantArray[index].Get();
}

bool IsCurrentTransitionAnyState(const StateMachineMemory& memory)
{
    return memory.m_TransitionSourceStateIndex == -1;
}

int GetTransitionSourceIndex(int32_t interruptionSource, int kind)
{
    // The answer is a position in the order of Lists, not a list number: source 4 searches
    // any-state, next, current, so kind 1 is at position 2. The any-state list is at 0 in each
    // order, and −1 means that the list is not searched.
    if (kind == 0)
        return 0;
    switch (interruptionSource)
    {
        case 1: return kind == 1 ? 1 : -1;
        case 2: return kind == 2 ? 1 : -1;
        case 3: return kind == 1 ? 1 : kind == 2 ? 2 : -1;
        case 4: return kind == 2 ? 1 : kind == 1 ? 2 : -1;
        default: return -1;
    }
}

bool SearchTransitions(Evaluation& e, float currentTimeBefore, bool wasInTransition)
{
    const TransitionConstant* running = e.memory.m_InTransition ? GetTransitionConstant(e.constant, e.memory) : nullptr;
    int lists[3];
    // A running transition without a constant cannot be interrupted. Lists would take the null for
    // no transition and search as if idle.
    const int listCount = e.memory.m_InTransition && running == nullptr ? 0 : Lists(running, lists);
    int restrictAt = -1;
    int kind = 0;
    if (running != nullptr && running->m_OrderedInterruption && wasInTransition)
    {
        kind = IsCurrentTransitionAnyState(e.memory) ? 0 : e.memory.m_TransitionSourceStateIndex == e.memory.m_CurrentStateIndex ? 1 : 2;
        restrictAt = GetTransitionSourceIndex(running->m_InterruptionSource, kind);
    }
    const int32_t runningIndex = e.memory.m_TransitionIndex;
    for (int position = 0; position < listCount; ++position)
    {
        if (restrictAt >= 0 && position > restrictAt)
            break;
        // Ordered interruption lets in what ranks above the running transition: if that is at
        // index 2 of its list, entries 0 and 1 are tried, and at index 0 none. For kind 2, a
        // source other than the current state, the list is searched whole.
        const uint32_t limit = restrictAt == position && kind != 2 ? (uint32_t)std::max(runningIndex, 0) : UINT32_MAX;
        const bool fired = EvaluateTransitions(e, ListOf(e, lists[position], currentTimeBefore), limit);
        if (!SenderEnabled(e.input))
            return false;
        if (fired)
        {
            // The caller's flag is used because StartTransition has already set m_InTransition.
            e.output.m_Interrupted = wasInTransition;
            break;
        }
    }
    return true;
}
}
}
