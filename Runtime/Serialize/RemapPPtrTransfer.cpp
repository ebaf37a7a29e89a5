#include "Runtime/Serialize/RemapPPtrTransfer.h"

#include "Runtime/Logging/LogAssert.h"

RemapPPtrTransfer::RemapPPtrTransfer(TransferInstructionFlags flags, bool readPPtrs)
    : m_GenerateIDFunctor(nullptr), m_ReadPPtrs(readPPtrs)
{
    m_Flags = flags;
    m_MetaFlags.reserve(8);
    m_MetaFlags.push_back(kNoTransferFlags);
}

void RemapPPtrTransfer::PopMetaFlag()
{
    // The bottom entry (0) stays: an unbalanced pop must not leave the stack empty.
    AssertMsg(m_MetaFlags.size() > 1, "RemapPPtrTransfer::PopMetaFlag without a matching PushMetaFlag");
    if (m_MetaFlags.size() > 1)
        m_MetaFlags.pop_back();
}
