#pragma once

#include "Runtime/Serialize/TransferFlags.h"

// What every transfer function shares: the instruction flags and a user-data pointer, and the
// answers a class's Transfer may ask for. Transfer functions are used through templates, never
// through this base; each one hides the defaults below with its own answers, and the answers
// that decide how a field is visited are static constexpr so that a Transfer can branch on them
// at compile time (`if constexpr (TransferFunction::IsReading())`).
//
// Threading: a transfer function object is used by one thread for one pass.
class TransferBase
{
public:
    TransferBase() : m_Flags(kNoTransferInstructionFlags), m_UserData(nullptr) {}

    TransferInstructionFlags GetFlags() const { return m_Flags; }
    void SetFlags(TransferInstructionFlags flags) { m_Flags = flags; }
    bool HasFlag(TransferInstructionFlags flag) const { return (m_Flags & flag) != 0; }

    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    // References are stored file-local and converted while transferring.
    bool NeedsInstanceIDRemapping() const { return HasFlag(kReadWriteFromSerializedFile); }
    // An in-memory copy: a game object skips its component list.
    bool IsSerializingInMemoryCopy() const { return HasFlag(kSerializeInMemoryCopy); }
    // Reading on the loading thread.
    bool IsThreadedSerialization() const { return HasFlag(kThreadedSerialization); }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsReadingPPtr() { return false; }
    static constexpr bool IsWritingPPtr() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    // The stream is in the other byte order.
    static constexpr bool ConvertEndianess() { return false; }

    // The class's serialization version (streamed layouts always match the current one).
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsOldVersion(int) const { return false; }
    bool IsVersionSmallerOrEqual(int) const { return false; }
    // Whether the last field visited was present in the data.
    bool DidReadLastProperty() const { return false; }

    void Align() {}

protected:
    TransferInstructionFlags m_Flags;
    void* m_UserData;
};
