#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// Garbage-collector handles on script objects, as the object model uses them (an engine object
// keeps its cached wrapper through one). Any thread the runtime knows.

// A strong, pinned handle (never 0) on `object`: keeps it alive and in place until freed. A null
// object gives 0 and takes no handle.
ScriptingGCHandle scripting_gchandle_new(ScriptingObject* object);
// The handle's object; null for 0.
ScriptingObject* scripting_gchandle_get_target(ScriptingGCHandle handle);
// Releases the handle; 0 is ignored. A handle is freed once.
void scripting_gchandle_free(ScriptingGCHandle handle);
// Handles taken through this layer (strong ones here, weak ones by the scripting_gchandle_new_weak
// calls) and not freed yet: leak checks in tests.
int scripting_gchandle_count();
