#pragma once

#include "Runtime/dizozud/statemachine/StateMachine.h"

// The steps EvaluateStateMachine runs, shared by its files. One evaluation's context.
namespace dizozud
{
namespace statemachine
{
struct Evaluation
{
    const StateMachineConstant& constant;
    const StateMachineInput& input;
    StateMachineOutput& output;
    StateMachineMemory& memory;
    StateMachineWorkspace& workspace;
    bool transitionStarted = false;   // a transition or goto started this evaluation
    bool transitionFired = false;     // a transition fired this evaluation
    float firedOvershoot = 0.0f;
};

IStateMachinePlayable* LayerMixer(const Evaluation& e, uint32_t motionSet);
// The state mixer at input 0 (current) or 1 (next) of a motion set's layer mixer, or null.
IStateMachinePlayable* StateMixer(const Evaluation& e, uint32_t motionSet, bool current);
uint32_t MotionSetCount(const Evaluation& e);
bool FindFloatParameter(const Evaluation& e, uint32_t id, float& value);
bool FindBoolParameter(const Evaluation& e, uint32_t id, bool& value);

void EvaluateState(Evaluation& e, bool current, bool dynamicStart);
int GetActiveChildCount(const Evaluation& e, uint32_t motionSet, bool current);
void SetMessageOnChildStates(Evaluation& e, uint32_t message, bool current);
void StartState(Evaluation& e, bool current);
void EndTransition(Evaluation& e);
// Runs the transition search; false when the controller was torn down meanwhile.
bool SearchTransitions(Evaluation& e, float currentTimeBefore, bool wasInTransition);
}
}
