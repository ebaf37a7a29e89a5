#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Bit-packed arrays as compressed meshes (and compressed rotation curves) store them. The bit
// stream is written from bit 0 of byte 0 upward, each value least significant bit first, and
// sized to ceil(bits / 8) bytes.
//
// Stored data is untrusted: IsConsistent says whether the bytes hold every item the header
// claims, and every unpack reads inside m_Data whatever the header says (missing bits read as 0)
// and writes no more items than the caller asked for. Value types; no locking.

// Floats quantised to m_BitSize bits over [m_Start, m_Start + m_Range].
class PackedFloatVector
{
public:
    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool kMightContainPPtr = false;

    // numChunks chunks of itemCountInChunk floats, chunk k at chunkStride * k bytes after data.
    // adjustBitSize adds ceil(log2(range)) bits so the step stays bitSize-fine for large ranges.
    void PackFloats(const float* data, int itemCountInChunk, int chunkStride, int numChunks, int bitSize, bool adjustBitSize);
    // numChunks chunks (-1: every whole chunk of m_NumItems) from packed item `start` onward;
    // stops at m_NumItems.
    void UnpackFloats(float* out, int itemCountInChunk, int chunkStride, int start = 0, int numChunks = -1) const;

    bool IsConsistent() const;
    uint32_t GetNumItems() const { return m_NumItems; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }
    int GetBitSize() const { return m_BitSize; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    void Clear() { *this = PackedFloatVector(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

    // Public for tests that build hostile packs.
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;
};

// Unsigned integers packed to the width of the largest one.
class PackedIntVector
{
public:
    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool kMightContainPPtr = false;

    void PackInts(const uint16_t* values, int count);
    void PackInts(const uint32_t* values, int count);
    // Writes at most maxCount values (all m_NumItems when maxCount is -1).
    void UnpackInts(uint16_t* out, int64_t maxCount = -1) const;
    void UnpackInts(uint32_t* out, int64_t maxCount = -1) const;

    bool IsConsistent() const;
    uint32_t GetNumItems() const { return m_NumItems; }
    int GetBitSize() const { return m_BitSize; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    void Clear() { *this = PackedIntVector(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;
};

// Unit quaternions in 32 bits each: the index and sign of the largest component, then the other
// three in 9, 10 and 10 bits (the largest is rebuilt from the unit length).
class PackedQuatVector
{
public:
    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool kMightContainPPtr = false;

    void PackQuats(const Quaternionf* quaternions, int count);
    // Writes m_NumItems quaternions; those whose bytes are missing come out as identity.
    void UnpackQuats(Quaternionf* out) const;

    bool IsConsistent() const { return m_Data.size() / 4 >= m_NumItems; }
    uint32_t GetNumItems() const { return m_NumItems; }
    const std::vector<uint8_t>& GetData() const { return m_Data; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }

    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
};

// True when `bytes` can hold `items` values of `bits` bits (bits at most 32).
bool PackedBitsFit(uint64_t items, unsigned bits, size_t bytes);
