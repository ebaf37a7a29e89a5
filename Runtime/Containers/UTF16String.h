#pragma once

#include <cstdint>

#include "Runtime/Containers/UnicodeConversion.h"

struct ScriptingString;
// The script runtime's pinned GC handle (ScriptingGCHandle); 0 is none. The containers stand
// below the scripting layer's types, so they name the handle by its width.
typedef uint32_t UTF16StringPin;

// What a UTF16String asks of the script runtime to borrow a script string's characters and to
// make a script string. The containers stand below the scripting layer, so it calls these
// through this table; the scripting layer fills it when the runtime starts and empties it when
// the runtime stops (main thread). Without the runtime nothing is borrowed or made.
struct UTF16StringScriptingServices
{
    // A pinned handle on the string (0 when none can be had), with the address of its characters,
    // valid while the handle is held (the collector moves nothing pinned), and its length in units.
    UTF16StringPin (*pinCharacters)(ScriptingString* string, const UTF16** characters, int32_t* length) = nullptr;
    // Releases a handle of pinCharacters.
    void (*releasePin)(UTF16StringPin handle) = nullptr;
    // A new script string of the UTF-8 bytes.
    ScriptingString* (*newString)(const char* utf8, unsigned byteCount) = nullptr;

    bool IsInstalled() const { return pinCharacters != nullptr; }
};

inline constinit UTF16StringScriptingServices gUTF16StringScriptingServices{};

// A UTF-16 text of `length` units that either owns its buffer (label UTF16String) or borrows the
// characters of a script string through a pinned handle it holds and releases when it lets the
// characters go (a copy of a borrowed string owns its copy). Not thread-safe; a borrow is taken
// and let go on a thread the runtime knows.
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
    // Lets the current contents go, then borrows the script string's characters and length
    // without copying them, pinned until the string is cleared, replaced or destroyed. Null,
    // empty, or no runtime: an empty string.
    void BorrowString(ScriptingString* string);
    // A new script string of the text (converted to UTF-8 first); null when the text is empty.
    ScriptingString* GetScriptingString() const;
    // Frees owned data, or releases the pin of a borrow; the string becomes empty.
    void Clear();

    const UTF16* GetData() const { return text; }
    int GetLength() const { return length; }
    bool OwnsData() const { return owns; }
    bool IsEmpty() const { return length == 0; }
    UTF16 operator[](int index) const { return text[index]; }

    bool IsBorrowed() const { return pin != 0; }

    UTF16* text;
    int32_t length;
    bool owns;
    // The pinned handle of a borrowed script string; 0 otherwise.
    UTF16StringPin pin = 0;
};
