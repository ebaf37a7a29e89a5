#pragma once

#include <vector>

#include "Runtime/Scripting/ScriptingHandles.h"

struct AnimationEvent;
class AnimationState;

// The script twins of animation events and states. The script AnimationEvent's fields are
// copied one by one at the runtime's offsets (references through the write barrier); its
// animator parts stay zero for events fired by legacy states. The classes are those of the
// animation's script class table, which follows every reload of the script classes. Main thread.
namespace animation_script
{
// Null before the engine's assembly is loaded.
ScriptingClass* GetAnimationEventClass();
ScriptingClass* GetAnimationStateClass();

// The state's one wrapper (made on first use), null for null.
ScriptingObject* AnimationStateToScript(AnimationState* state);

// A new script AnimationEvent holding the event (source 1 when the event carries a legacy state).
ScriptingObject* NewScriptAnimationEvent(const AnimationEvent& event);
// The script event's fields into `event` (object parameter by instance id, 0 when it is gone);
// the run-time pointers are not touched. False for null.
bool AnimationEventFromScript(ScriptingObject* object, AnimationEvent& event);
}
