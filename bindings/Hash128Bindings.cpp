#include "bindings/Hash128Bindings.h"

#include <string>

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

static_assert(sizeof(Hash128) == 16, "Hash128 must match the script Hash128");

ScriptingString* Hash128_CUSTOM_Internal_Hash128ToString(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3)
{
    const std::string text = Hash128ToString(d0, d1, d2, d3);
    return scripting_string_new(text.c_str(), (unsigned)text.size());
}

void Hash128_CUSTOM_INTERNAL_CALL_Parse(ICallString hashString, Hash128& value)
{
    // Pairs are counted over the script string's characters: one outside ASCII is a single
    // non-digit (value 0), not the two to four bytes of its UTF-8 form, which would shift the
    // pairs after it.
    ScriptingString* text = hashString.GetScriptingString();
    const int length = text != nullptr ? scripting_string_length(text) : 0;
    const uint16_t* units = length > 0 ? scripting_string_chars(text) : nullptr;
    std::string narrow(size_t(length > 0 ? length : 0), '\0');
    for (int i = 0; i < length; ++i)
        narrow[size_t(i)] = units[i] < 0x80 ? char(units[i]) : '\0';
    value = StringToHash128(narrow);
}

namespace
{
struct Hash128InternalCall
{
    const char* name;
    const void* function;
};

const Hash128InternalCall kHash128InternalCalls[] = {
    {"VuzerAroved.Hash128::Internal_Hash128ToString", reinterpret_cast<const void*>(&Hash128_CUSTOM_Internal_Hash128ToString)},
    {"VuzerAroved.Hash128::INTERNAL_CALL_Parse", reinterpret_cast<const void*>(&Hash128_CUSTOM_INTERNAL_CALL_Parse)},
};

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterHash128Bindings()
{
    for (const Hash128InternalCall& call : kHash128InternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sHash128BindingsRegistration(&RegisterHash128Bindings);
}
