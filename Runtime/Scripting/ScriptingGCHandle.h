#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// Garbage-collector handles on script objects. Any thread.
//
// Placeholder until the managed runtime is embedded: a handle is a slot in a native table that
// records the object; there is no collector, so "keeping alive" is only the record.

// A new handle (never 0) on `object`; a null object gives 0.
ScriptingGCHandle scripting_gchandle_new(ScriptingObject* object);
// The handle's object, or null for 0, a freed or an unknown handle.
ScriptingObject* scripting_gchandle_get_target(ScriptingGCHandle handle);
// Releases the handle; 0 and unknown handles are ignored.
void scripting_gchandle_free(ScriptingGCHandle handle);
// Number of handles currently held (tests).
int scripting_gchandle_count();
