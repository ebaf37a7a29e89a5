#pragma once

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include "Runtime/Serialize/TransferFlags.h"

// References (PPtr, ImmediatePtr) in every transfer function: "m_FileID" (int) then "m_PathID"
// (SInt64), both with meta flag kHideInEditorMask.
//  - kReadWriteFromSerializedFile set: the pair is the file-local identifier; the instance id is
//    converted to it when writing and back when reading (through the persistent manager).
//  - clear: "m_FileID" carries the instance id itself, "m_PathID" is written 0 and ignored when
//    read.
// The remapping pass asks its functor for the replacement id instead; an ImmediatePtr that takes
// a new id points at the object pre-allocated for it.

namespace serialize_detail
{
template<class TransferFunction>
void TransferPPtrInstanceID(int& instanceID, TransferFunction& transfer)
{
    LocalSerializedObjectIdentifier local;
    if constexpr (TransferFunction::IsWritingPPtr())
    {
        if (transfer.NeedsInstanceIDRemapping())
            InstanceIDToLocalSerializedObjectIdentifier(instanceID, local);
        else
            local.localSerializedFileIndex = instanceID;
    }
    transfer.Transfer(local.localSerializedFileIndex, "m_FileID", kHideInEditorMask);
    transfer.Transfer(local.localIdentifierInFile, "m_PathID", kHideInEditorMask);
    if constexpr (TransferFunction::IsReadingPPtr())
    {
        if (transfer.NeedsInstanceIDRemapping())
            LocalSerializedObjectIdentifierToInstanceID(local, instanceID);
        else
            instanceID = local.localSerializedFileIndex;
    }
}

// "PPtr<" + class name + ">", made once per referenced class.
template<class T>
const char* PPtrTypeString()
{
    static const std::string name = std::string("PPtr<") + T::GetClassStringStatic() + ">";
    return name.c_str();
}

template<class Reference>
struct PPtrSerializeTraits
{
    typedef Reference value_type;
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 12; }

    template<class TransferFunction>
    static void Transfer(Reference& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
}

template<class T>
struct SerializeTraits<PPtr<T>> : serialize_detail::PPtrSerializeTraits<PPtr<T>>
{
    static const char* GetTypeString() { return serialize_detail::PPtrTypeString<T>(); }
};

template<class T>
struct SerializeTraits<ImmediatePtr<T>> : serialize_detail::PPtrSerializeTraits<ImmediatePtr<T>>
{
    static const char* GetTypeString() { return serialize_detail::PPtrTypeString<T>(); }
};

template<class T>
template<class TransferFunction>
void PPtr<T>::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        const int replacement = transfer.GenerateInstanceID(m_InstanceID);
        if (transfer.IsReadingPPtr())
            m_InstanceID = replacement;
    }
    else
    {
        serialize_detail::TransferPPtrInstanceID(m_InstanceID, transfer);
    }
}

template<class T>
template<class TransferFunction>
void ImmediatePtr<T>::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        const int replacement = transfer.GenerateInstanceID(GetInstanceID());
        if (transfer.IsReadingPPtr())
            SetInstanceIDChecked(replacement, false);
    }
    else
    {
        int instanceID = 0;
        if constexpr (TransferFunction::IsWritingPPtr())
            instanceID = GetInstanceID();
        serialize_detail::TransferPPtrInstanceID(instanceID, transfer);
        if constexpr (TransferFunction::IsReadingPPtr())
            SetInstanceIDChecked(instanceID, transfer.IsThreadedSerialization());
    }
}
