#pragma once

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// The script GUIContent as the GUI's native calls see it. Each call site keeps one static
// temporary content and converts into it on every call; the strings are copied (the moving
// collector may relocate a script string while the content is in use). A null content logs
// "GUIContent is null. Use GUIContent.none." and gives empty text and tooltip and no image.
// Main thread.
GUIContent& MonoGUIContentToTempNative(ScriptingObject* content, GUIContent& temp);
