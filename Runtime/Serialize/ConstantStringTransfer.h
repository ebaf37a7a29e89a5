#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Serialize/TransferFlags.h"

// An immutable string field (an object's "m_Name"): transferred as a "string"; a reader fills a
// temporary string and assigns the text under `label` (shared when it is a common string).
// The remapping pass meets no reference here and does nothing.
template<class TransferFunction>
void TransferConstantString(ConstantString& text, const char* name, TransferMetaFlags metaFlags, MemLabelIdentifier label,
                            TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        return;
    }
    else
    {
        TempString temp;
        if constexpr (!TransferFunction::IsReading())
            temp = text.c_str();
        transfer.Transfer(temp, name, metaFlags);
        if constexpr (TransferFunction::IsReading())
            text.assign(temp.c_str(), label);
    }
}
