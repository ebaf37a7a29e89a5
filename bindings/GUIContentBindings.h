#pragma once

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Scripting/ScriptingHandles.h"

// The script GUIContent as the GUI's native calls see it. Each call converts into a content of its
// own that lives for the call: its text and tooltip borrow the script strings' characters,
// pinned until that content goes (UTF16String::BorrowString). A null content logs
// "GUIContent is null. Use GUIContent.none." and gives empty text and tooltip and no image.
// Main thread.
GUIContent& MonoGUIContentToTempNative(ScriptingObject* content, GUIContent& temp);
