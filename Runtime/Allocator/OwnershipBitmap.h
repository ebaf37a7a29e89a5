#pragma once

#include <cstddef>
#include <cstdint>

// One bit per 16-byte granule of the 48-bit x86-64 user address space, set for every user
// pointer an allocator handed out: an exact ownership test in four table look-ups.
//
// Levels (address bits): root 47..38, level 2 37..28, level 3 27..18 (1024 entries each), leaf
// 17..4 (16384 bits in 256 words, one leaf per 256 KiB of address space). Tables are
// zero-filled from LowLevelCAllocate, created when a bit is first set below them and freed when
// their count of non-null entries (or set bits) reaches 0, up to the root.
//
// Not thread-safe: the owning allocator serialises every call. Addresses at or above 2^48 (only
// possible when a process opts into 57-bit mappings) cannot be represented: Set refuses them, so
// such a block is never handed out and Contains stays exact. Only 16-aligned addresses can be
// set; any other address tests false.
class OwnershipBitmap
{
public:
    static constexpr int kGranuleShift = 4;
    static constexpr int kAddressBits = 48;

    OwnershipBitmap() = default;
    ~OwnershipBitmap() { Clear(); }
    OwnershipBitmap(const OwnershipBitmap&) = delete;
    OwnershipBitmap& operator=(const OwnershipBitmap&) = delete;

    // False when the address cannot be represented or a table could not be allocated (the bit
    // is then not set). Setting a bit that is already set is allowed and changes nothing.
    bool Set(const void* ptr);
    // True when the bit was set (and is now clear).
    bool Reset(const void* ptr);
    bool Test(const void* ptr) const;

    bool IsEmpty() const { return m_SetBits == 0; }
    size_t GetSetBitCount() const { return m_SetBits; }
    // Bytes of tables currently allocated, charged to the owner's bookkeeping.
    size_t GetTableBytes() const { return m_TableBytes; }

    // Makes sure the tables that one Set may need can be had even if the system refuses memory
    // afterwards (a reallocation that has already moved its block must be able to record it).
    // False when the spare tables could not be allocated.
    bool EnsureSpareTables();

    // Takes over other's tables (other becomes empty).
    void TakeOver(OwnershipBitmap& other);
    // Frees every table.
    void Clear();

private:
    struct Node;
    struct Leaf;

    void* NewTable(size_t bytes, int spareIndex);
    void FreeTable(void* table, size_t bytes);
    void FreeSpareTables();

    // Spare tables for EnsureSpareTables: three nodes and one leaf, enough for any one Set.
    static constexpr int kSpareNodes = 3;
    void* m_SpareTables[kSpareNodes + 1] = {};

    Node* m_Root = nullptr;
    size_t m_SetBits = 0;
    size_t m_TableBytes = 0;
};
