#pragma once

#include <cstdint>

// How a reference names an object inside one serialized file: the index into that file's list of
// external references (0 = the file itself) and the object's 64-bit local identifier there.
// The object model forward-declares this struct; these are its only fields.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;

    friend bool operator==(const LocalSerializedObjectIdentifier& a, const LocalSerializedObjectIdentifier& b)
    {
        return a.localSerializedFileIndex == b.localSerializedFileIndex && a.localIdentifierInFile == b.localIdentifierInFile;
    }
};

// The same with the persistent manager's global file index instead of the file-local one.
struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;

    friend bool operator==(const SerializedObjectIdentifier& a, const SerializedObjectIdentifier& b)
    {
        return a.serializedFileIndex == b.serializedFileIndex && a.localIdentifierInFile == b.localIdentifierInFile;
    }
    friend bool operator<(const SerializedObjectIdentifier& a, const SerializedObjectIdentifier& b)
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.localIdentifierInFile < b.localIdentifierInFile;
    }
};
