#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// A native thing that is not an engine Object but has a script wrapper (an animation state, for
// example). It holds its wrapper through one pinned GC handle, 0 when none; the wrapper's first
// field holds the native pointer. Main thread.
struct TrackedReferenceBase
{
    ScriptingGCHandle m_MonoObjectReference = 0;
};

namespace Scripting
{
// The live wrapper of the tracked reference, or a new object of the class (no constructor run)
// holding the native pointer in its first field. A handle whose target was collected is freed
// first. Null for null.
ScriptingObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* reference, ScriptingClass* klass);
// For the tracked thing's destruction: the live wrapper's native pointer becomes null, so that
// script code sees a dead object instead of freed memory, and the handle is freed (0 after).
// Nothing when there is no handle.
void DetachTrackedReference(TrackedReferenceBase& reference);
// Always null: the null value of any wrapper class.
inline ScriptingObject* ScriptingObjectNULL(ScriptingClass*) { return nullptr; }
}
