// Native bodies of Runner/EngineDrawing.cs: the last Gizmos mesh call with the arguments the
// script overloads filled in, the lines and spheres seen while watching, the device's random-write targets and the test fonts. Main thread.

#include "Host/SystemFonts/SystemFonts.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/TextRendering/Font.h"
#include "bindings/GizmosBindings.h"

#include <vector>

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

std::vector<GizmoShapeCall> sShapes;

void RememberShape(const GizmoShapeCall& call)
{
    sShapes.push_back(call);
}

void WatchGizmoShapes(unsigned char watch)
{
    sShapes.clear();
    SetGizmoShapeWatcher(watch ? &RememberShape : nullptr);
}

int GizmoShapeCount()
{
    return static_cast<int>(sShapes.size());
}

bool GizmoShape(int index, int* kind, Vector3f* from, Vector3f* to, float* radius, ColorRGBAf* color)
{
    if (index < 0 || index >= GizmoShapeCount())
        return false;
    const GizmoShapeCall& call = sShapes[index];
    *kind = call.kind;
    *from = call.from;
    *to = call.to;
    *radius = call.radius;
    *color = call.color;
    return true;
}

bool HasRandomWriteTarget()
{
    return IsGfxDevice() && GetGfxDevice().HasActiveRandomWriteTarget();
}

// Dynamic fonts resolve their names over the build's own fontconfig set (Liberation Sans,
// DejaVu Sans), not the machine's.
bool UseTestFonts()
{
    return SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF);
}

// A bitmap font's own size, as its importer stores it (the script API only reads it).
bool SetFontSize(ReadOnlyScriptingObjectOfType<TextRenderingPrivate::Font> fontObject, int size)
{
    TextRenderingPrivate::Font* font = fontObject.GetPtr();
    if (font == nullptr)
        return false;
    font->SetFontSize(size);
    return true;
}

void RegisterDrawingHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::SetFontSize", (const void*)&SetFontSize);
    scripting_add_internal_call("DerudTesting.Engine::UseTestFonts", (const void*)&UseTestFonts);
    scripting_add_internal_call("DerudTesting.Engine::HasRandomWriteTarget", (const void*)&HasRandomWriteTarget);
    scripting_add_internal_call("DerudTesting.Engine::WatchGizmoMeshes", (const void*)&WatchGizmoMeshes);
    scripting_add_internal_call("DerudTesting.Engine::LastGizmoMesh", (const void*)&LastGizmoMesh);
    scripting_add_internal_call("DerudTesting.Engine::WatchGizmoShapes", (const void*)&WatchGizmoShapes);
    scripting_add_internal_call("DerudTesting.Engine::GizmoShapeCount", (const void*)&GizmoShapeCount);
    scripting_add_internal_call("DerudTesting.Engine::GizmoShape", (const void*)&GizmoShape);
}

InternalCallRegistration sDrawingHostCalls(&RegisterDrawingHostCalls);
}
