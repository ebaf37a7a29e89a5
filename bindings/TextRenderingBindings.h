#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

namespace TextRenderingPrivate
{
class Font;
}

// The internal calls of the text script classes (Font, TextGenerator, TextMesh) and the call of
// the script Font's "InvokeTextureRebuilt_Internal" after an atlas rebuild. Main thread, except
// TextGenerator's release from the finaliser, which is applied on the main thread.
namespace TextRenderingBindings
{
// The script classes and the one script method the native side needs, looked up by name once
// after the assemblies are loaded (each class optional; the method required).
struct TextRenderingScriptingClasses
{
    ScriptingClass* characterInfo = nullptr;
    ScriptingClass* textGenerator = nullptr;
    ScriptingClass* uiCharInfo = nullptr;
    ScriptingClass* uiLineInfo = nullptr;
    ScriptingClass* uiVertex = nullptr;
    ScriptingMethod invokeTextureRebuilt;
};
TextRenderingScriptingClasses& GetTextRenderingScriptingClasses();

// The atlas's rebuilt callback: calls the script Font's static InvokeTextureRebuilt_Internal
// with the font's wrapper; a font without a wrapper is not announced. What the handlers throw is
// logged.
void InvokeFontTextureRebuilt(TextRenderingPrivate::Font& font);
}
