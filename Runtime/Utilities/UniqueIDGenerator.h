#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"

// A small id: bits 0..23 the index, bits 24..31 the generation. A destroyed id's index is
// reused with the next generation, so a stale id no longer Exists. 0 is never a live id.
typedef uint32_t UniqueSmallID;

// Hands out small reusable ids with a generation byte (geometry job fences, flares, halos,
// sprites, mesh ids). Entry i of the table is the live id for index i, or, when index i is free,
// its last generation in bits 24..31 and the next free index in bits 0..23. Entry 0 is reserved
// so index 0 is never handed out.
//
// Not thread-safe: each generator is used by one thread at a time (its owner's).
class UniqueIDGenerator
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFFu;
    static constexpr uint32_t kGenerationMask = 0xFF000000u;
    static constexpr int kGenerationShift = 24;
    // Largest number of indices one generator manages (index 0 is reserved).
    static constexpr uint32_t kMaxIndexCount = kIndexMask;
    // Returned by CreateID and CreatePureIndex when all indices are in use.
    static constexpr UniqueSmallID kInvalidID = 0;

    explicit UniqueIDGenerator(MemLabelIdentifier label = kMemDefault);

    // A new id (generation | index); kInvalidID, with an error, when every index is taken.
    UniqueSmallID CreateID();
    // Frees the id's index. A stale or unknown id is reported and ignored: freeing it would
    // link a free entry into the free list twice and hand one index out to two owners.
    void DestroyID(UniqueSmallID id);

    // The same by bare index.
    uint32_t CreatePureIndex() { return CreateID() & kIndexMask; }
    void DestroyPureIndex(uint32_t index);

    // True when `id` is live (same index and generation).
    bool Exists(UniqueSmallID id) const;

    // Frees every live index, from index 1 upwards.
    void DestroyAllIndices();
    // Releases the table. A later CreateID starts over with a fresh table.
    void Cleanup();

private:
    bool IsUsedEntry(uint32_t index) const { return (m_Entries[index] & kIndexMask) == index; }
    void ResetTable();
    void FreeIndex(uint32_t index);

    dynamic_array<uint32_t> m_Entries;
    int32_t m_FreeHead;
};
