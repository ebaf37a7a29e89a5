/*
 * Implements a UTF-16 string that either owns a heap buffer or borrows the characters of a script
 * string under a pin. Construction, copying and borrowing all end in the same four fields, and
 * Clear is the one place that lets a stored buffer or pin go. Script strings are reached through
 * the global service table, whose entries may be null while no runtime is installed.
 */
#include "Runtime/Containers/UTF16String.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

UTF16String::UTF16String(const char* utf8) : text(nullptr), length(0), owns(false), pin(0)
{
    size_t byteCount = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (byteCount == 0)
        return;
    // One unit per byte always suffices: every sequence of n bytes becomes one unit.
    text = static_cast<UTF16*>(malloc_internal(byteCount * sizeof(UTF16), 16, kMemUTF16String, kAllocateOptionNone, __FILE__, __LINE__));
    owns = true;
    int units = 0;
    // Success with no units is possible too: a lone lead byte such as C3 is cut off at once. Clear
    // frees the buffer in both cases, so an empty string has null data.
    if (!ConvertUTF8toUTF16(utf8, (int)byteCount, text, units) || units == 0)
    {
        Clear();
        return;
    }
    length = units;
}

UTF16String::UTF16String(const UTF16String& other) : text(nullptr), length(0), owns(false), pin(0)
{
    CopyString(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    // Self-assignment leaves a borrowed string borrowed, whereas CopyString on itself would turn
    // it into an owned copy.
    if (this != &other)
        CopyString(other);
    return *this;
}

UTF16String::~UTF16String()
{
    Clear();
}

void UTF16String::CopyString(const UTF16String& other)
{
    if (this == &other)
    {
        if (owns || text == nullptr)
            return;
        // A borrowed string becomes an owned copy of itself.
    }
    UTF16* copy = nullptr;
    if (other.length > 0)
    {
        copy = static_cast<UTF16*>(malloc_internal((size_t)other.length * sizeof(UTF16), 16, kMemUTF16String, kAllocateOptionNone, __FILE__, __LINE__));
        std::memcpy(copy, other.text, (size_t)other.length * sizeof(UTF16));
    }
    int32_t copiedLength = other.length > 0 ? other.length : 0;
    // Clear comes after the copy because other may be this same string, and its characters are
    // gone once the pin is released.
    Clear();
    text = copy;
    length = copiedLength;
    owns = copy != nullptr;
}

void UTF16String::BorrowString(ScriptingString* string)
{
    Clear();
    const UTF16StringScriptingServices& services = gUTF16StringScriptingServices;
    if (string == nullptr || !services.IsInstalled())
        return;
    const UTF16* characters = nullptr;
    int32_t units = 0;
    const UTF16StringPin handle = services.pinCharacters(string, &characters, &units);
    if (handle == 0)
        return;
    // The handle isn't stored in pin yet, so Clear would not release it; it has to be given back
    // here.
    if (units <= 0 || characters == nullptr)
    {
        services.releasePin(handle);
        return;
    }
    // The cast only lets one field serve both kinds of text. With owns false, Clear releases the
    // pin and doesn't free these characters.
    text = const_cast<UTF16*>(characters);
    length = units;
    owns = false;
    pin = handle;
}

ScriptingString* UTF16String::GetScriptingString() const
{
    if (length <= 0 || text == nullptr || gUTF16StringScriptingServices.newString == nullptr)
        return nullptr;
    // Four bytes per unit always suffice (a surrogate pair, two units, makes four bytes).
    const size_t capacity = (size_t)length * 4;
    char* utf8 = static_cast<char*>(malloc_internal(capacity, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    int byteCount = 0;
    ScriptingString* result = nullptr;
    // The byte count is passed along because the buffer has no terminating NUL. It is freed right
    // after the call, whether or not the conversion succeeded.
    if (ConvertUTF16toUTF8(text, length, utf8, byteCount))
        result = gUTF16StringScriptingServices.newString(utf8, (unsigned)byteCount);
    free_alloc_internal(utf8, kMemTempAlloc);
    return result;
}

void UTF16String::Clear()
{
    if (owns && text != nullptr)
        free_alloc_internal(text, kMemUTF16String);
    // A runtime that has stopped took its handles with it.
    if (pin != 0 && gUTF16StringScriptingServices.releasePin != nullptr)
        gUTF16StringScriptingServices.releasePin(pin);
    // Resetting every field makes a second Clear, such as the destructor's, do nothing.
    pin = 0;
    text = nullptr;
    length = 0;
    owns = false;
}
