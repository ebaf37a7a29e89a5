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
