#pragma once

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// The native side of JsonUtility: a script object's serialized fields to JSON text and back.
// The text is one JSON object, one member per serialized field. Main thread (script code calls
// it; constructors and serialization callbacks run here). Nothing is kept between calls.
namespace JSONUtility
{
// The object's JSON into `text` (replaced), indented when `prettyPrint`; a null object leaves
// `text` untouched.
void SerializeObject(ScriptingObject* object, DerudStr& text, bool prettyPrint);

// A new object of the class (its constructor run) filled from `json`, or null with `error` set.
// `json` is parsed in place: a private copy that the call changes.
ScriptingObject* DeserializeObject(DerudStr& json, ScriptingClass* klass, DerudStr& error);

// Fills `object` from `json`; false with `error` set (and the object untouched) when the text is
// not a JSON object.
bool DeserializeObjectOverwriting(DerudStr& json, ScriptingObject* object, DerudStr& error);
}
