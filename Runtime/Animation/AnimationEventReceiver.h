#pragma once

struct AnimationEvent;
class AnimationState;

// Whom a legacy state hands the events it passes: the owning Animation component, which calls
// the event's method on the scripts of its game object. Main thread.
//
// The receiver may do anything to the firing state (set its time or speed, stop it) and to the
// clip (change or destroy its events, destroy the clip); the state finds out afterwards. `event`
// is the state's own copy, valid for the call only.
class AnimationEventReceiver
{
public:
    virtual void FireAnimationEvent(AnimationEvent& event, AnimationState& state) = 0;

protected:
    ~AnimationEventReceiver() = default;
};
