#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// Which engine objects the script heap still reaches, for the unused-asset sweep: a walk over
// script objects from the static fields of the project's assemblies and from given roots (a
// script behaviour, a coroutine's enumerator), reporting the instance id of every reached wrapper
// of the filter class (or a class derived from it). Nothing is reported twice within one walk.
// Main thread, with the runtime running; begin returns null without it.
//
// The walk itself is managed code (VuzerAroved.Internal.ScriptHeapLiveness): the collector may
// move objects whenever another thread allocates, and only managed references follow a move.
struct ScriptingLivenessState;

typedef void (*ScriptingLivenessReport)(const int* instanceIDs, int count, void* userData);
// The walk runs with the other threads going on; the two calls bracket it for callers that must
// know (nothing in this program does), and may be null.
typedef void (*ScriptingLivenessWorldCallback)();

ScriptingLivenessState* scripting_liveness_calculation_begin(ScriptingClass* filter, int reserveCount,
                                                             ScriptingLivenessReport report, void* userData,
                                                             ScriptingLivenessWorldCallback onWorldStarted,
                                                             ScriptingLivenessWorldCallback onWorldStopped);
void scripting_liveness_calculation_from_statics(ScriptingLivenessState* state);
void scripting_liveness_calculation_from_root(ScriptingObject* root, ScriptingLivenessState* state);
// Frees the state; null is ignored.
void scripting_liveness_calculation_end(ScriptingLivenessState* state);
