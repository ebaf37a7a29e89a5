#pragma once

#include <string>

#include "Runtime/Scripting/ScriptingHandles.h"

// The string parameter of an internal call: the script string as received (may be null),
// converted to UTF-8 on demand. Lives on the native stack of the internal call only.
struct ICallString
{
    ScriptingString* str = nullptr;

    int Length() const;
    bool IsNull() const { return str == nullptr; }
    // Empty text for null.
    std::string AsUTF8() const;
    operator std::string() const { return AsUTF8(); }
    ScriptingString* GetScriptingString() const { return str; }
    void SetScriptingString(ScriptingString* string) { str = string; }
};
