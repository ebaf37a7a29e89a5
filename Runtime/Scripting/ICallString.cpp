/*
 * Forwards length and UTF-8 conversion to the scripting API, caching nothing between calls.
 */
#include "Runtime/Scripting/ICallString.h"

#include "Runtime/Scripting/ScriptingApi.h"

int ICallString::Length() const
{
    return scripting_string_length(str);
}

std::string ICallString::AsUTF8() const
{
    return scripting_cpp_string_for(str);
}
