#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Native bodies of Gizmos (GizmosBindings.cpp). The player draws no gizmos; a watcher may see
// the mesh calls with the arguments the script overloads filled in (tests do). Main thread.

struct GizmoMeshCall
{
    bool wire;
    int meshInstanceID;  // 0 for a null or destroyed mesh
    int submeshIndex;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

typedef void (*GizmoMeshWatcher)(const GizmoMeshCall& call);
// Null (the default) watches nothing.
void SetGizmoMeshWatcher(GizmoMeshWatcher watcher);
