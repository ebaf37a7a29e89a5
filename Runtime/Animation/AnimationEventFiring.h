#pragma once

struct AnimationEvent;
struct AnimatorStateInfo;
struct AnimatorClipInfo;
class AnimationState;
namespace Derud
{
class Component;
}

// Calls the event's method on every script component of the component's game object (enabled
// or not; those without the method are skipped silently). The method takes nothing, or one
// float, int, string, enum, engine object (of a fitting class) or AnimationEvent; any other
// signature logs "Failed to call AnimationEvent ..." with the behaviour as context and that
// behaviour is skipped. An exception a receiver throws is logged and the walk goes on; an
// enumerator it returns runs as a coroutine. Immediate destruction is off during each call.
// `state` is the firing legacy state (null for the animator); the event carries it only during
// the calls, as it carries the firing animator's state and clip info (null for a legacy state).
// False when the game object is inactive (nothing is called), else true.
//
// Main thread. Receivers may add components: the count is read afresh at every step.
bool FireEvent(AnimationEvent& event, Derud::Component& component, AnimationState* state,
               AnimatorStateInfo* stateInfo = nullptr, AnimatorClipInfo* clipInfo = nullptr);
