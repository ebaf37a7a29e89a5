/*
 * Allocates ids from a free list threaded through the table itself: creating pops the head and
 * destroying pushes onto it, so the index freed last is reused first. A head equal to the table
 * size means no freed index is left, and the table grows by one entry. A negative head marks the
 * state after Cleanup.
 */
#include "Runtime/Utilities/UniqueIDGenerator.h"

#include "Runtime/Logging/LogAssert.h"

UniqueIDGenerator::UniqueIDGenerator(MemLabelIdentifier label)
    : m_Entries(label), m_FreeHead(1)
{
    ResetTable();
}

void UniqueIDGenerator::ResetTable()
{
    m_Entries.clear();
    m_Entries.push_back(kIndexMask); // reserved entry 0
    m_FreeHead = 1;
}

UniqueSmallID UniqueIDGenerator::CreateID()
{
    if (m_FreeHead < 0)
        ResetTable(); // used again after Cleanup

    const uint32_t head = static_cast<uint32_t>(m_FreeHead);
    if (head == m_Entries.size())
    {
        // The table holds indices up to kMaxIndexCount - 1; one more would wrap to the reserved
        // index 0 and hand it out.
        if (head >= kMaxIndexCount)
        {
            ErrorString("UniqueIDGenerator: all indices are in use");
            return kInvalidID;
        }
        // Links to the index that will equal the new table size, so the next creation grows the
        // table again.
        m_Entries.push_back((head + 1) & kIndexMask);
    }

    // Index 1 first yields 0x01000001, and 0x02000001 once freed and reused.
    const uint32_t entry = m_Entries[head];
    m_FreeHead = static_cast<int32_t>(entry & kIndexMask);
    const uint32_t generation = ((entry >> kGenerationShift) + 1) << kGenerationShift; // wraps in 8 bits
    const UniqueSmallID id = generation | head;
    m_Entries[head] = id;
    return id;
}

void UniqueIDGenerator::FreeIndex(uint32_t index)
{
    // The generation is kept for the next creation to raise. The link never equals the entry's own
    // index, which is how IsUsedEntry tells free from live.
    m_Entries[index] = (m_Entries[index] & kGenerationMask) | static_cast<uint32_t>(m_FreeHead);
    m_FreeHead = static_cast<int32_t>(index);
}

void UniqueIDGenerator::DestroyID(UniqueSmallID id)
{
    if (!Exists(id))
    {
        AssertMsg(false, "UniqueIDGenerator::DestroyID of an id that is not live");
        return;
    }
    FreeIndex(id & kIndexMask);
}

void UniqueIDGenerator::DestroyPureIndex(uint32_t index)
{
    if (index == 0 || index >= m_Entries.size() || !IsUsedEntry(index))
    {
        AssertMsg(false, "UniqueIDGenerator::DestroyPureIndex of an index that is not in use");
        return;
    }
    FreeIndex(index);
}

bool UniqueIDGenerator::Exists(UniqueSmallID id) const
{
    const uint32_t index = id & kIndexMask;
    if (index == 0 || index >= m_Entries.size())
        return false;
    return m_Entries[index] == id;
}

void UniqueIDGenerator::DestroyAllIndices()
{
    for (uint32_t index = 1; index < m_Entries.size(); ++index)
    {
        if (IsUsedEntry(index))
            FreeIndex(index);
    }
}

// Generations are lost too, so ids start over at 0x01000001.
void UniqueIDGenerator::Cleanup()
{
    m_Entries.clear();
    m_FreeHead = -1;
}
