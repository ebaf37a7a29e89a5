#pragma once

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the script GUIStyle's internal calls. The style's address is the script
// object's first field: Init and InitCopy make it, Cleanup (the finaliser) frees it; every other
// body on a null object or pointer raises NullReferenceException "GetRef". The measuring and
// drawing calls take the address itself and work on the current display's GUI state. Main
// thread, but for GetFontInternalDuringLoadingThread (a file read's loading thread).

typedef ScriptingObjectWithIntPtrField<GUIStyle> ScriptingGUIStylePtr;

// The argument records of the two drawing calls, as the script structs lay them out.
struct MonoInternal_DrawArguments
{
    GUIStyle* target;
    Rectf position;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
};
struct MonoInternal_DrawWithTextSelectionArguments
{
    GUIStyle* target;
    Rectf position;
    int firstPos;
    int lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
    int drawSelectionAsComposition;
};

void GUIStyle_CUSTOM_Init(ScriptingGUIStylePtr self);
void GUIStyle_CUSTOM_InitCopy(ScriptingGUIStylePtr self, ScriptingGUIStylePtr other);
void GUIStyle_CUSTOM_Cleanup(ScriptingGUIStylePtr self);

// The native styles that script objects own, made by Init and InitCopy and not yet freed by
// Cleanup. The runtime runs no finalisers when it shuts down, so the styles of objects alive
// then (the fallback skin's, which a static field keeps) are never freed by them: they stay
// listed here for the life of the process, and ReleaseScriptHeldGUIStyles frees them once the
// runtime has stopped (CleanupScriptingRuntime), when no script object can reach them any more.
// Any thread (finalisers run on the runtime's own thread).
int GetScriptHeldGUIStyleCount();
void ReleaseScriptHeldGUIStyles();
