#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Serialize/SerializeTraits.h"

// Where a clip's encoded data lies: a resource file beside the scene's assets and the slice of
// it (64-bit offset and size). Empty for sounds made from memory, downloads or script.
struct StreamedResource
{
    std::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool IsEmpty() const { return m_Source.empty(); }

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }

    DECLARE_SERIALIZE(StreamedResource)
};

template<class TransferFunction>
void StreamedResource::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Source, "m_Source");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Size, "m_Size");
}
