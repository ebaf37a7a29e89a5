#pragma once

#include <vector>

#include "Runtime/Animation/AnimatorClipInfo.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Scripting/ScriptingApi.h"

// The script records the Animator and the AnimatorControllerPlayable hand out, made here once
// for both: the two classes answer the same questions about one controller and give their
// callers the same arrays.

// A new array of new AnimatorControllerParameter objects, one per parameter in the given order
// (empty, not null, for none). Float, integer and boolean parameters carry their default; a
// trigger only its name and type.
ScriptingArray* NewScriptControllerParameters(const std::vector<AnimatorControllerPlayable::ParameterDescription>& parameters);

// A new array of AnimatorClipInfo records holding the clips as given.
ScriptingArray* NewScriptClipInfos(const std::vector<AnimatorClipInfo>& clips);
