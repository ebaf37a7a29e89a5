#pragma once

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script mixer classes (VuzerAroved.Audio). A null or destroyed target
// raises NullReferenceException before anything is done. Main thread.

// Null-array snapshots are an empty list; an unresolved or foreign snapshot and a weight count
// other than the snapshot count raise ArgumentException before the mixer is touched.
void AudioMixer_CUSTOM_TransitionToSnapshots(ReadOnlyScriptingObjectOfType<AudioMixer> self, ScriptingArray* snapshots,
                                             ScriptingArray* weights, float timeToReach);
// The out value is written only when the result is true.
bool AudioMixer_CUSTOM_GetFloat(ReadOnlyScriptingObjectOfType<AudioMixer> self, ICallString name, float* value);
