#pragma once

#include <cstdint>

#include "Runtime/dizozud/BlobTransfer.h"

namespace dizozud
{
// The kind of one value, which selects the section of a value array that holds it.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kInt32Type = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10   // not set: a freshly made value constant
};

// One described value: its id, a second id the binding code keeps, its kind, and its index in
// the section of that kind.
struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kLastType;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr size_t kMinimumStreamedByteSize = 16;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};
static_assert(sizeof(ValueConstant) == 16, "four 32-bit fields");

// The layout of a value array: which id sits at which index of which section.
struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_Count, m_ValueArray, "m_ValueArray", transfer);
    }
};
static_assert(sizeof(ValueArrayConstant) == 16, "a count and an 8-byte offset");
}
