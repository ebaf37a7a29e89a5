// Native bodies of Runner/EngineDrawing.cs: the last Gizmos mesh call with the arguments the
// script overloads filled in, and the device's random-write targets. Main thread.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/GizmosBindings.h"

namespace
{
GizmoMeshCall sLast;
bool sSeen = false;

void Remember(const GizmoMeshCall& call)
{
    sLast = call;
    sSeen = true;
}

void WatchGizmoMeshes(unsigned char watch)
{
    sSeen = false;
    SetGizmoMeshWatcher(watch ? &Remember : nullptr);
}

bool LastGizmoMesh(unsigned char* wire, int* mesh, int* submesh, Vector3f* position, Quaternionf* rotation, Vector3f* scale)
{
    if (!sSeen)
        return false;
    *wire = sLast.wire ? 1 : 0;
    *mesh = sLast.meshInstanceID;
    *submesh = sLast.submeshIndex;
    *position = sLast.position;
    *rotation = sLast.rotation;
    *scale = sLast.scale;
    sSeen = false;
    return true;
}

bool HasRandomWriteTarget()
{
    return IsGfxDevice() && GetGfxDevice().HasActiveRandomWriteTarget();
}

void RegisterDrawingHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::HasRandomWriteTarget", (const void*)&HasRandomWriteTarget);
    scripting_add_internal_call("DerudTesting.Engine::WatchGizmoMeshes", (const void*)&WatchGizmoMeshes);
    scripting_add_internal_call("DerudTesting.Engine::LastGizmoMesh", (const void*)&LastGizmoMesh);
}

InternalCallRegistration sDrawingHostCalls(&RegisterDrawingHostCalls);
}
