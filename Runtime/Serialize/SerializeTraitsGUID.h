#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/DerudGUID.h"

// DerudGUID as "GUID" with four "unsigned int" words "data[0]" .. "data[3]": one 16-byte block
// in native byte order, four swapped words in a byte-swapping transfer.
template<>
struct SerializeTraits<DerudGUID>
{
    typedef DerudGUID value_type;
    static const char* GetTypeString() { return "GUID"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr size_t GetMinimumByteSize() { return 16; }

    template<class TransferFunction>
    static void Transfer(DerudGUID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};
