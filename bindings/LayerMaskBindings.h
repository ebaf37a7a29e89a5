#pragma once

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// Native bodies of the script LayerMask's internal calls over the tag manager's layer names
// (Runtime/BaseClasses/TagManager). Main thread, like the tag manager. Without a loaded tag
// manager no layer has a name: LayerToName gives "" and NameToLayer -1.

// The layer's name as a new script string; "" for an unnamed layer, and for a number outside
// 0..31 (the tag manager logs "Layer index out of bounds").
ScriptingString* LayerMask_CUSTOM_LayerToName(int layer);
// The layer of that name; -1 for a name no layer has. The empty text (and null) names no layer,
// although the tag manager keeps the unnamed user layers under "".
int LayerMask_CUSTOM_NameToLayer(ICallString layerName);
