/*
 * Keeps a four-level table tree that answers whether an address has been recorded. Set walks down
 * from the root and creates what is missing, Test walks the same path read-only, and Reset clears
 * a bit and then removes emptied tables from the leaf upwards. The counts in the tables decide
 * when one is freed, so they must change together with the entries and bits. Table memory passes
 * through NewTable and FreeTable, apart from the spares that EnsureSpareTables reserves, and each
 * path keeps m_TableBytes in step.
 */
#include "Runtime/Allocator/OwnershipBitmap.h"

#include "Runtime/Allocator/LowLevelDefaultAllocator.h"

namespace
{
constexpr int kNodeBits = 10;
constexpr size_t kNodeEntries = size_t(1) << kNodeBits;
constexpr int kLeafBits = 14;
constexpr size_t kLeafWords = (size_t(1) << kLeafBits) / 64;

constexpr int kLeafShift = OwnershipBitmap::kGranuleShift;  // 4
constexpr int kLevel3Shift = kLeafShift + kLeafBits;         // 18
constexpr int kLevel2Shift = kLevel3Shift + kNodeBits;       // 28
constexpr int kRootShift = kLevel2Shift + kNodeBits;         // 38
static_assert(kRootShift + kNodeBits == OwnershipBitmap::kAddressBits, "levels cover 48 bits");

// Only granule starts can be recorded: a pointer inside a granule is never one handed out.
bool IsRepresentable(uintptr_t address)
{
    // The range test matters because NodeIndex drops bits above the root's range, so a higher
    // address would alias a lower one. The low four bits must be zero: 0x1000 passes, 0x1008 does
    // not.
    return (address >> OwnershipBitmap::kAddressBits) == 0 && (address & ((uintptr_t(1) << OwnershipBitmap::kGranuleShift) - 1)) == 0;
}

// Example: 0x12345670 gives root index 0, level 2 index 1 and level 3 index 141 (0x12345670 >> 18
// is 1165, and 1165 & 1023 is 141).
size_t NodeIndex(uintptr_t address, int shift) { return (address >> shift) & (kNodeEntries - 1); }
}

struct OwnershipBitmap::Leaf
{
    // Number of set bits in this leaf. Reset frees the leaf when it reaches 0 without scanning the
    // words, so it must be exact.
    size_t count;
    uint64_t bits[kLeafWords];
};

struct OwnershipBitmap::Node
{
    size_t count;
    void* entries[kNodeEntries];
};

// spareIndex: the spare slot to fall back on (the nodes share slots 0..2, the leaf has slot 3).
void* OwnershipBitmap::NewTable(size_t bytes, int spareIndex)
{
    // The system is asked first, so the spares stay in reserve until an allocation really fails.
    void* table = LowLevelCAllocate(1, bytes);
    if (table == nullptr)
    {
        // A leaf request looks only at slot 3 and a node request only at slots 0 to 2. The two
        // table sizes differ, so the ranges must not mix.
        int first = spareIndex == kSpareNodes ? kSpareNodes : 0;
        int last = spareIndex == kSpareNodes ? kSpareNodes : kSpareNodes - 1;
        for (int i = first; i <= last && table == nullptr; ++i)
        {
            table = m_SpareTables[i];
            m_SpareTables[i] = nullptr;
        }
        if (table == nullptr)
            return nullptr;
        m_TableBytes -= bytes;  // a spare was already counted
    }
    m_TableBytes += bytes;
    return table;
}

void OwnershipBitmap::FreeTable(void* table, size_t bytes)
{
    LowLevelFree(table, bytes);
    m_TableBytes -= bytes;
}

// Fills only the empty slots, so repeated calls are cheap. After a failure the spares obtained so
// far stay in place and counted, and a later call continues from there.
bool OwnershipBitmap::EnsureSpareTables()
{
    for (int i = 0; i <= kSpareNodes; ++i)
    {
        if (m_SpareTables[i] != nullptr)
            continue;
        size_t bytes = i == kSpareNodes ? sizeof(Leaf) : sizeof(Node);
        m_SpareTables[i] = LowLevelCAllocate(1, bytes);
        if (m_SpareTables[i] == nullptr)
            return false;
        m_TableBytes += bytes;
    }
    return true;
}

void OwnershipBitmap::FreeSpareTables()
{
    for (int i = 0; i <= kSpareNodes; ++i)
    {
        if (m_SpareTables[i] != nullptr)
            FreeTable(m_SpareTables[i], i == kSpareNodes ? sizeof(Leaf) : sizeof(Node));
        m_SpareTables[i] = nullptr;
    }
}

bool OwnershipBitmap::Set(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    if (!IsRepresentable(address))
        return false;
    // Create missing tables first and link them only once all exist, so that a failed table
    // allocation leaves the map as it was.
    Node* root = m_Root;
    Node* newRoot = nullptr;
    Node* newLevel2 = nullptr;
    Node* newLevel3 = nullptr;
    Leaf* newLeaf = nullptr;
    bool failed = false;

    // A new table is zero-filled, so the look-up in it yields null and the next level is created
    // too. Once failed is set, the remaining look-ups and allocations are skipped.
    if (root == nullptr)
        failed |= (root = newRoot = (Node*)NewTable(sizeof(Node), 0)) == nullptr;
    Node* level2 = failed ? nullptr : (Node*)root->entries[NodeIndex(address, kRootShift)];
    if (!failed && level2 == nullptr)
        failed |= (level2 = newLevel2 = (Node*)NewTable(sizeof(Node), 0)) == nullptr;
    Node* level3 = failed ? nullptr : (Node*)level2->entries[NodeIndex(address, kLevel2Shift)];
    if (!failed && level3 == nullptr)
        failed |= (level3 = newLevel3 = (Node*)NewTable(sizeof(Node), 0)) == nullptr;
    Leaf* leaf = failed ? nullptr : (Leaf*)level3->entries[NodeIndex(address, kLevel3Shift)];
    if (!failed && leaf == nullptr)
        failed |= (leaf = newLeaf = (Leaf*)NewTable(sizeof(Leaf), kSpareNodes)) == nullptr;

    if (failed)
    {
        // None of these tables is linked yet, so freeing them is enough to undo the attempt.
        if (newLeaf != nullptr)
            FreeTable(newLeaf, sizeof(*newLeaf));
        if (newLevel3 != nullptr)
            FreeTable(newLevel3, sizeof(*newLevel3));
        if (newLevel2 != nullptr)
            FreeTable(newLevel2, sizeof(*newLevel2));
        if (newRoot != nullptr)
            FreeTable(newRoot, sizeof(*newRoot));
        return false;
    }

    if (newRoot != nullptr)
        m_Root = newRoot;
    if (newLevel2 != nullptr)
    {
        root->entries[NodeIndex(address, kRootShift)] = newLevel2;
        root->count++;
    }
    if (newLevel3 != nullptr)
    {
        level2->entries[NodeIndex(address, kLevel2Shift)] = newLevel3;
        level2->count++;
    }
    if (newLeaf != nullptr)
    {
        level3->entries[NodeIndex(address, kLevel3Shift)] = newLeaf;
        level3->count++;
    }

    // Example: for 0x12345670 the bit index is 0x1234567 & 0x3FFF = 1383, which is bit 39 of word
    // 21 (21 * 64 + 39).
    size_t bitIndex = (address >> kLeafShift) & ((size_t(1) << kLeafBits) - 1);
    uint64_t mask = uint64_t(1) << (bitIndex & 63);
    uint64_t& word = leaf->bits[bitIndex >> 6];
    // Counting only a change from 0 to 1 keeps a repeated Set from inflating the counts, which
    // would stop Reset from ever freeing the leaf.
    if ((word & mask) == 0)
    {
        word |= mask;
        leaf->count++;
        m_SetBits++;
    }
    return true;
}

bool OwnershipBitmap::Reset(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    if (!IsRepresentable(address) || m_Root == nullptr)
        return false;
    Node* root = m_Root;
    Node* level2 = (Node*)root->entries[NodeIndex(address, kRootShift)];
    if (level2 == nullptr)
        return false;
    Node* level3 = (Node*)level2->entries[NodeIndex(address, kLevel2Shift)];
    if (level3 == nullptr)
        return false;
    Leaf* leaf = (Leaf*)level3->entries[NodeIndex(address, kLevel3Shift)];
    if (leaf == nullptr)
        return false;
    size_t bitIndex = (address >> kLeafShift) & ((size_t(1) << kLeafBits) - 1);
    uint64_t mask = uint64_t(1) << (bitIndex & 63);
    uint64_t& word = leaf->bits[bitIndex >> 6];
    // A clear bit must leave the counts alone; the false result also tells the caller that this
    // map does not hold the address.
    if ((word & mask) == 0)
        return false;
    word &= ~mask;
    m_SetBits--;
    // A table that still has other entries keeps its ancestors alive, so the climb stops at the
    // first count that is not 0.
    if (--leaf->count != 0)
        return true;
    FreeTable(leaf, sizeof(*leaf));
    // The parent's slot must become null, or the next Set or Test in this range would follow a
    // pointer to freed memory.
    level3->entries[NodeIndex(address, kLevel3Shift)] = nullptr;
    if (--level3->count != 0)
        return true;
    FreeTable(level3, sizeof(*level3));
    level2->entries[NodeIndex(address, kLevel2Shift)] = nullptr;
    if (--level2->count != 0)
        return true;
    FreeTable(level2, sizeof(*level2));
    root->entries[NodeIndex(address, kRootShift)] = nullptr;
    if (--root->count != 0)
        return true;
    FreeTable(root, sizeof(*root));
    m_Root = nullptr;
    return true;
}

bool OwnershipBitmap::Test(const void* ptr) const
{
    uintptr_t address = (uintptr_t)ptr;
    if (!IsRepresentable(address) || m_Root == nullptr)
        return false;
    const Node* level2 = (const Node*)m_Root->entries[NodeIndex(address, kRootShift)];
    if (level2 == nullptr)
        return false;
    const Node* level3 = (const Node*)level2->entries[NodeIndex(address, kLevel2Shift)];
    if (level3 == nullptr)
        return false;
    const Leaf* leaf = (const Leaf*)level3->entries[NodeIndex(address, kLevel3Shift)];
    if (leaf == nullptr)
        return false;
    size_t bitIndex = (address >> kLeafShift) & ((size_t(1) << kLeafBits) - 1);
    return (leaf->bits[bitIndex >> 6] >> (bitIndex & 63)) & 1;
}

void OwnershipBitmap::TakeOver(OwnershipBitmap& other)
{
    Clear();
    // The spares go before m_TableBytes is copied, so the number taken over covers only the tables
    // of the tree.
    other.FreeSpareTables();
    m_Root = other.m_Root;
    m_SetBits = other.m_SetBits;
    m_TableBytes = other.m_TableBytes;
    other.m_Root = nullptr;
    other.m_SetBits = 0;
    other.m_TableBytes = 0;
}

void OwnershipBitmap::Clear()
{
    FreeSpareTables();
    // Without a root no bit is set, so m_SetBits is already 0.
    if (m_Root == nullptr)
        return;
    // Children are freed before the table that points to them, since its entries are still being
    // read. Parent slots need no clearing because the whole tree goes.
    for (void* e2 : m_Root->entries)
    {
        Node* level2 = (Node*)e2;
        if (level2 == nullptr)
            continue;
        for (void* e3 : level2->entries)
        {
            Node* level3 = (Node*)e3;
            if (level3 == nullptr)
                continue;
            for (void* e4 : level3->entries)
                if (e4 != nullptr)
                    FreeTable(e4, sizeof(Leaf));
            FreeTable(level3, sizeof(*level3));
        }
        FreeTable(level2, sizeof(*level2));
    }
    FreeTable(m_Root, sizeof(*m_Root));
    m_Root = nullptr;
    m_SetBits = 0;
}
