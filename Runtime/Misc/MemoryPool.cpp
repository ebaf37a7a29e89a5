#include "Runtime/Misc/MemoryPool.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"

namespace
{
// Block sizes need not be multiples of the pointer size, so the link word is read and written
// bytewise rather than through a possibly misaligned void**.
inline void* NextOf(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

inline void SetNext(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}

size_t RoundUp(size_t value, size_t granularity)
{
    return (value + granularity - 1) / granularity * granularity;
}
}

MemoryPool::MemoryPool(bool /*threadCheck*/, const char* /*name*/, int blockSize, int bubbleSize,
                       MemLabelIdentifier label, int alignment)
    : m_BlockSize(blockSize > (int)kMinBlockSize ? (size_t)blockSize : kMinBlockSize)
    , m_AllowGrowth(true)
    , m_Bubbles(label)
    , m_HeadOfFreeList(nullptr)
    , m_Alignment(alignment)
    , m_Label(label)
{
    // A bubble smaller than one block would yield no blocks at all and every Allocate would
    // report "out of memory!"; such a pool gets bubbles of at least one block.
    size_t requested = bubbleSize > 0 ? (size_t)bubbleSize : 0;
    if (requested < m_BlockSize)
        requested = m_BlockSize;
    m_BubbleSize = RoundUp(requested, kBubbleGranularity);
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d",
                      (int)size, (int)m_BlockSize);
        ErrorString(message);
        return nullptr;
    }
    if (m_HeadOfFreeList == nullptr)
        AllocNewBubble();
    void* block = m_HeadOfFreeList;
    if (block != nullptr)
        m_HeadOfFreeList = NextOf(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    SetNext(block, m_HeadOfFreeList);
    m_HeadOfFreeList = block;
}

void MemoryPool::DeallocateAll()
{
    for (size_t i = 0; i < m_Bubbles.size(); ++i)
        free_alloc_internal(m_Bubbles[i], m_Label);
    m_Bubbles.clear();
    m_HeadOfFreeList = nullptr;
}

void MemoryPool::AllocNewBubble()
{
    if (m_AllowGrowth)
    {
        char* bubble = static_cast<char*>(malloc_internal(m_BubbleSize, m_Alignment, m_Label,
                                                          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (bubble != nullptr)
        {
            m_Bubbles.push_back(bubble);
            // Address order within the bubble; the last block continues with the old free list.
            char* last = bubble + (m_BlocksPerBubble - 1) * m_BlockSize;
            for (char* block = bubble; block < last; block += m_BlockSize)
                SetNext(block, block + m_BlockSize);
            SetNext(last, m_HeadOfFreeList);
            m_HeadOfFreeList = bubble;
        }
    }
    if (m_HeadOfFreeList == nullptr)
        ErrorString("out of memory!");
}

// ---- Static pools ----

namespace
{
struct StaticPoolEntry
{
    MemoryPool* pool;
    MemoryPool** ownerSlot;
};

typedef std::vector<StaticPoolEntry, stl_allocator<StaticPoolEntry, kMemPoolAlloc>> StaticPoolList;

StaticPoolList* s_StaticPools = nullptr;

RegisterRuntimeInitializeAndCleanup s_StaticPoolsRegistration(StaticMemoryPoolsInitialize, StaticMemoryPoolsCleanup, 0);
}

void StaticMemoryPoolsInitialize(void*)
{
    if (s_StaticPools == nullptr)
        s_StaticPools = DERUD_NEW(StaticPoolList, kMemPoolAlloc)();
}

void StaticMemoryPoolsCleanup(void*)
{
    if (s_StaticPools == nullptr)
        return;
    for (const StaticPoolEntry& entry : *s_StaticPools)
    {
        DERUD_DELETE(entry.pool, kMemPoolAlloc);
        if (entry.ownerSlot != nullptr)
            *entry.ownerSlot = nullptr;
    }
    DERUD_DELETE(s_StaticPools, kMemPoolAlloc);
    s_StaticPools = nullptr;
}

void RegisterStaticMemoryPool(MemoryPool* pool, MemoryPool** ownerSlot)
{
    // Pools may be made before run-time initialisation (by static constructors); the list is
    // then created here rather than dereferenced while still missing.
    StaticMemoryPoolsInitialize();
    s_StaticPools->push_back(StaticPoolEntry{pool, ownerSlot});
}

int GetStaticMemoryPoolCount()
{
    return s_StaticPools != nullptr ? (int)s_StaticPools->size() : 0;
}
