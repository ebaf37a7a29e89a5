#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

class AsyncOperation;

// The script objects of engine operations (AsyncOperation and its request classes) and their
// release. A script request owns one reference of its operation, dropped by its finaliser.

// A new script object of `klass` (an AsyncOperation class of the core table) whose native field
// holds `operation`, taking over the caller's reference. A null operation gives null (and
// releases nothing).
ScriptingObject* NewScriptAsyncOperation(ScriptingClass* klass, AsyncOperation* operation);

// Drops one reference. On the main thread at once; on any other thread (the runtime's finaliser
// thread) it is queued, because the last release deletes the operation, whose destructor touches
// main-thread state. A null operation does nothing.
void ReleaseAsyncOperationFromScript(AsyncOperation* operation);

// Applies the queued releases. Main thread; every operation, resource and scene body calls it.
void DrainPendingAsyncOperationReleases();
size_t GetPendingAsyncOperationReleaseCount();
