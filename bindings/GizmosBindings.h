#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Native bodies of Gizmos (GizmosBindings.cpp). The player draws no gizmos; a watcher may see
// the mesh calls with the arguments the script overloads filled in, and the lines and spheres
// with the colour last set (tests do). Main thread.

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

enum GizmoShapeKind
{
    kGizmoLine = 0,
    kGizmoSphere = 1,
    kGizmoWireSphere = 2,
};

// A line runs from `from` to `to`; a sphere is centred on `from` with `radius`. `color` is the
// last Gizmos.color set (white until one is), although the script still reads white.
struct GizmoShapeCall
{
    GizmoShapeKind kind;
    Vector3f from;
    Vector3f to;
    float radius;
    ColorRGBAf color;
};

typedef void (*GizmoShapeWatcher)(const GizmoShapeCall& call);
// Null (the default) watches nothing; setting a watcher starts again from white.
void SetGizmoShapeWatcher(GizmoShapeWatcher watcher);
