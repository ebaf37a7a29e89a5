#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script Behaviour's internal calls. A null or destroyed behaviour raises
// NullReferenceException with an empty message (pending: the body returns at once, its result
// unused). Main thread.

bool Behaviour_Get_Custom_PropEnabled(ReadOnlyScriptingObjectOfType<Behaviour> self);
// OnEnable / OnDisable of a script component run inside this call when the state changes.
void Behaviour_Set_Custom_PropEnabled(ReadOnlyScriptingObjectOfType<Behaviour> self, unsigned char value);
// The added-to-manager flag: enabled on a game object active in the hierarchy.
bool Behaviour_Get_Custom_PropIsActiveAndEnabled(ReadOnlyScriptingObjectOfType<Behaviour> self);
