#pragma once

#include <cstdint>

// The per-pass flag set every transfer function carries (readable by every Transfer). Only the
// bits named here mean anything to the transfer functions; the others pass through untouched.
enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    // References are file-local: a PPtr is stored as a LocalSerializedObjectIdentifier and turned
    // into an instance id (and back) while transferring. Set for every object of a serialized file.
    kReadWriteFromSerializedFile = 1u << 0,
    // The type-tree builder numbers no node whose meta flags hold kDebugPropertyMask.
    kIgnoreDebugPropertiesForIndex = 1u << 5,
    // Present on the read options of every serialized file.
    kSerializedFileReadOptions = 1u << 8,
    // The data is in the other byte order: every value read is byte-swapped.
    kSwapEndianess = 1u << 9,
    // The type tree is generated only to compare it with a stored one.
    kTypeTreeForComparison = 1u << 13,
    // An in-memory copy of an object (instantiation, object copies): a game object's Transfer
    // skips its component list when writing, reading and remapping.
    kSerializeInMemoryCopy = 1u << 14,
    // The object is read on the loading thread: references to script objects go through the id
    // map under the creation lock or the persistent manager's threaded pre-allocation.
    kThreadedSerialization = 1u << 23,
    // A built-in resource file: no engine-version check, every object read gets all hide flags.
    kIsBuiltinResourcesFile = 1u << 24,
    // Set only while the bytes of a clone are read back during instantiation.
    kReadClonedState = 1u << 28,
};

constexpr TransferInstructionFlags operator|(TransferInstructionFlags a, TransferInstructionFlags b)
{
    return (TransferInstructionFlags)((uint32_t)a | (uint32_t)b);
}
constexpr TransferInstructionFlags operator&(TransferInstructionFlags a, TransferInstructionFlags b)
{
    return (TransferInstructionFlags)((uint32_t)a & (uint32_t)b);
}
constexpr TransferInstructionFlags operator~(TransferInstructionFlags a)
{
    return (TransferInstructionFlags)~(uint32_t)a;
}
inline TransferInstructionFlags& operator|=(TransferInstructionFlags& a, TransferInstructionFlags b)
{
    return a = a | b;
}

// The per-field flag set passed with each field visit and stored in type-tree nodes. Values not
// named here (classes pass some, 0x800 for example) are recorded and otherwise ignored, so the
// transfer functions take the set as a plain integer-backed enum and never reject a bit.
enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    // Recorded on "m_Name", "m_FileID", "m_PathID" and a string's "Array"; no transfer acts on it.
    kHideInEditorMask = 1u << 0,
    // The reference is followed when dependencies are collected.
    kStrongPPtrMask = 1u << 6,
    // The type-tree node gets index -1 under kIgnoreDebugPropertiesForIndex.
    kDebugPropertyMask = 1u << 12,
    // After this field the stream is aligned to a multiple of 4 bytes.
    kAlignBytesFlag = 1u << 14,
    // Set by the type-tree builder on every node with a descendant carrying kAlignBytesFlag.
    kAnyChildUsesAlignBytesFlag = 1u << 15,
};

constexpr TransferMetaFlags operator|(TransferMetaFlags a, TransferMetaFlags b)
{
    return (TransferMetaFlags)((uint32_t)a | (uint32_t)b);
}
constexpr TransferMetaFlags operator&(TransferMetaFlags a, TransferMetaFlags b)
{
    return (TransferMetaFlags)((uint32_t)a & (uint32_t)b);
}
inline TransferMetaFlags& operator|=(TransferMetaFlags& a, TransferMetaFlags b)
{
    return a = a | b;
}
