#pragma once

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// An enum a file stores as its integer. A file from outside may hold any integer there; one that
// names none of the members 0 .. count - 1 is undefined once cast into the enum (a switch over it
// may jump anywhere, a table indexed by it reads past its end). It reads as `fallback`, the
// member the object starts with, after one warning naming the field, the value and the object.
template<class Enum>
Enum StoredEnumValue(int stored, int count, Enum fallback, const char* field, int instanceID)
{
    if (stored >= 0 && stored < count)
        return static_cast<Enum>(stored);
    WarningStringObject(Format("%s %d is none of its %d values; it reads as %d", field, stored, count, static_cast<int>(fallback)),
                        instanceID);
    return fallback;
}
