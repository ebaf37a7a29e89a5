#pragma once

#include <cstdint>

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Utilities/Hash128.h"

// Native bodies of the script Hash128's internal calls over the engine's hash text
// (Runtime/Utilities/Hash128). The script Hash128 is four 32-bit words, 16 bytes, the layout of
// the engine's Hash128. Pure functions, any thread; neither reports an error.

// 32 lower-case hexadecimal digits: the 16 bytes of the words laid out in memory order.
ScriptingString* Hash128_CUSTOM_Internal_Hash128ToString(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3);
// Zero bytes, then one byte per pair of characters of the text's UTF-8 form, at most 16 (an odd
// last character is ignored; a character that is no hexadecimal digit counts as 0).
void Hash128_CUSTOM_INTERNAL_CALL_Parse(ICallString hashString, Hash128& value);
