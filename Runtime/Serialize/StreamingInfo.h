#pragma once

#include <cstddef>

#include "Runtime/Containers/DerudString.h"

// Where a field's bulk data lives outside the object's bytes: a byte range of a resource file.
// Serialized as "offset", "size" (unsigned int) and "path" (string).
struct StreamingInfo
{
    unsigned int offset = 0;
    unsigned int size = 0;
    DerudStr path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 12;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }
};
