// Native bodies of Runner/EngineDrawing.cs: the last Gizmos mesh call with the arguments the
// script overloads filled in, the device's random-write targets and the test fonts. Main thread.

#include "Host/SystemFonts/SystemFonts.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/TextRendering/Font.h"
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
}

InternalCallRegistration sDrawingHostCalls(&RegisterDrawingHostCalls);
}
