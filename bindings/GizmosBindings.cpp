// Native bodies of the script Gizmos' internal calls. The player draws no gizmos: the draw calls
// and the setters do nothing, color reads white and matrix the identity. Any thread the script
// calls from; only a watcher (tests, main thread) reads the mesh calls and the shapes.

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "bindings/GizmosBindings.h"

namespace
{
// Both watchers are plain function pointers that start null, and every reporting path tests its
// own pointer first. With neither installed, the draw bodies do no more than that test.
GizmoMeshWatcher sMeshWatcher = nullptr;
GizmoShapeWatcher sShapeWatcher = nullptr;
// Copied into each shape record. It changes only while a shape watcher is installed, or when
// SetGizmoShapeWatcher puts it back to white.
ColorRGBAf sWatchedColor(1.0f, 1.0f, 1.0f, 1.0f);

// The record is a temporary that lives for the duration of the watcher call, so a watcher that
// wants to keep it must copy it rather than store its address.
void WatchShape(GizmoShapeKind kind, const Vector3f& from, const Vector3f& to, float radius)
{
    if (sShapeWatcher != nullptr)
        sShapeWatcher(GizmoShapeCall{kind, from, to, radius, sWatchedColor});
}

void DrawLine(const Vector3f* from, const Vector3f* to)
{
    WatchShape(kGizmoLine, *from, *to, 0.0f);
}

// The centre fills both `from` and `to`, so the record has no unset field; the same holds for the
// wire sphere.
void DrawSphere(const Vector3f* center, float radius)
{
    WatchShape(kGizmoSphere, *center, *center, radius);
}

void DrawWireSphere(const Vector3f* center, float radius)
{
    WatchShape(kGizmoWireSphere, *center, *center, radius);
}

// Only a watcher sees the colour: the script keeps reading white.
void SetColor(const ColorRGBAf* value)
{
    // Without a watcher the value is dropped, not remembered: if a script sets red and a watcher
    // is installed afterwards, its next line still arrives white.
    if (sShapeWatcher != nullptr)
        sWatchedColor = *value;
}

void Watch(bool wire, ReadOnlyScriptingObjectOfType<Mesh> mesh, int submeshIndex, const Vector3f* position, const Quaternionf* rotation,
           const Vector3f* scale)
{
    // Leaves before the mesh wrapper is resolved or the placement pointers are read, so unwatched
    // calls cost next to nothing.
    if (sMeshWatcher == nullptr)
        return;
    // GetPtr rather than a raising lookup: a missing mesh is still reported, with instance ID 0.
    const Mesh* engineMesh = mesh.GetPtr();
    sMeshWatcher(GizmoMeshCall{wire, engineMesh != nullptr ? engineMesh->GetInstanceID() : 0, submeshIndex, *position, *rotation, *scale});
}

void DrawMesh(ReadOnlyScriptingObjectOfType<Mesh> mesh, int submeshIndex, const Vector3f* position, const Quaternionf* rotation,
              const Vector3f* scale)
{
    Watch(false, mesh, submeshIndex, position, rotation, scale);
}

void DrawWireMesh(ReadOnlyScriptingObjectOfType<Mesh> mesh, int submeshIndex, const Vector3f* position, const Quaternionf* rotation,
                  const Vector3f* scale)
{
    Watch(true, mesh, submeshIndex, position, rotation, scale);
}

// One empty body serves every draw and setter: the arguments are never read.
void Ignore()
{
}

void GetColor(ColorRGBAf& out)
{
    out = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void GetMatrix(Matrix4x4f& out)
{
    out = Matrix4x4f::identity;
}

// These names all lead to the empty body, so cubes, icons, frustums and GUI textures reach no
// watcher either. Giving one of them a body means taking its name out of this list and registering
// it below.
const char* const kIgnoredGizmoCalls[] = {
    "VuzerAroved.Gizmos::INTERNAL_CALL_DrawWireCube",  "VuzerAroved.Gizmos::INTERNAL_CALL_DrawCube",
    "VuzerAroved.Gizmos::INTERNAL_CALL_DrawIcon",      "VuzerAroved.Gizmos::INTERNAL_set_matrix",
    "VuzerAroved.Gizmos::INTERNAL_CALL_DrawFrustum",   "VuzerAroved.Gizmos::INTERNAL_CALL_DrawGUITexture",
};

void RegisterGizmosBindings()
{
    for (const char* name : kIgnoredGizmoCalls)
        scripting_add_internal_call(name, reinterpret_cast<const void*>(&Ignore));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_get_color", reinterpret_cast<const void*>(&GetColor));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_get_matrix", reinterpret_cast<const void*>(&GetMatrix));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&DrawLine));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_CALL_DrawSphere", reinterpret_cast<const void*>(&DrawSphere));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_CALL_DrawWireSphere", reinterpret_cast<const void*>(&DrawWireSphere));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_set_color", reinterpret_cast<const void*>(&SetColor));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_CALL_DrawMesh", reinterpret_cast<const void*>(&DrawMesh));
    scripting_add_internal_call("VuzerAroved.Gizmos::INTERNAL_CALL_DrawWireMesh", reinterpret_cast<const void*>(&DrawWireMesh));
}

InternalCallRegistration sGizmosBindingsRegistration(&RegisterGizmosBindings);
}

void SetGizmoMeshWatcher(GizmoMeshWatcher watcher)
{
    sMeshWatcher = watcher;
}

// The colour is reset on removal (null) as well as on installation, so nothing carries over from
// one watcher to the next.
void SetGizmoShapeWatcher(GizmoShapeWatcher watcher)
{
    sShapeWatcher = watcher;
    sWatchedColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}
