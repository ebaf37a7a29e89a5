#pragma once

#include <cstdint>

#include "Runtime/Containers/UnicodeConversion.h"

// A UTF-16 text of `length` units that either owns its buffer (label UTF16String) or borrows the
// characters of a script string (which then must outlive it). Not thread-safe.
class UTF16String
{
public:
    UTF16String() : text(nullptr), length(0), owns(false) {}
    // Converts NUL-terminated UTF-8 into an owned buffer; empty or illegal text gives an empty
    // string (null data, length 0).
    explicit UTF16String(const char* utf8);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // Replaces the contents with an owned deep copy of other.
    void CopyString(const UTF16String& other);
    // Frees owned data; the string becomes empty.
    void Clear();

    const UTF16* GetData() const { return text; }
    int GetLength() const { return length; }
    bool OwnsData() const { return owns; }
    bool IsEmpty() const { return length == 0; }
    UTF16 operator[](int index) const { return text[index]; }

    UTF16* text;
    int32_t length;
    bool owns;
};
