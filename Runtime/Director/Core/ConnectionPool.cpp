/*
 * Recycles connection lists through one atomic free stack per capacity bucket. Allocate pops a
 * list or creates one when the stack is empty, and in that case raises a flag; GrowEmptyBuckets
 * later acts on the flag and refills empty stacks. SwitchBucket moves a full list's connections to
 * the next size.
 */
#include "Runtime/Director/Core/ConnectionPool.h"

#include "Runtime/Allocator/MemoryMacros.h"

ConnectionPool::ConnectionPool(float growthFactor) : m_GrowthFactor(growthFactor)
{
    for (AtomicStack*& stack : m_Free)
        stack = CreateAtomicStack();
}

ConnectionPool::~ConnectionPool()
{
    for (AtomicStack* stack : m_Free)
    {
        // Reaches only lists that were given back; one still borrowed is not on any stack.
        while (AtomicNode* node = stack->Pop())
            DERUD_DELETE(static_cast<ConnectionList*>(node), kMemDirector);
        DestroyAtomicStack(stack);
    }
}

ConnectionList* ConnectionPool::CreateList(int bucket)
{
    m_Created[bucket].fetch_add(1, std::memory_order_relaxed);
    return DERUD_NEW(ConnectionList, kMemDirector)(bucket);
}

void ConnectionPool::SetGrowNeeded()
{
    int32_t expected = m_GrowNeeded.load(std::memory_order_relaxed);
    // A weak exchange may fail without cause, so it is retried until the flag is 1. If another
    // thread set it first, expected becomes 1 and the loop ends.
    while (expected == 0 && !m_GrowNeeded.compare_exchange_weak(expected, 1, std::memory_order_relaxed))
    {
    }
}

ConnectionList* ConnectionPool::Allocate(int bucket)
{
    ConnectionList* list = static_cast<ConnectionList*>(m_Free[bucket]->Pop());
    if (list == nullptr)
    {
        list = CreateList(bucket);
        SetGrowNeeded();
    }
    m_InUse[bucket].fetch_add(1, std::memory_order_relaxed);
    // Free does not clear a list, so a recycled one still holds its last user's entries.
    list->inputs.resize_uninitialized(0);
    list->outputs.resize_uninitialized(0);
    return list;
}

void ConnectionPool::Free(ConnectionList* list)
{
    m_InUse[list->bucket].fetch_sub(1, std::memory_order_relaxed);
    // Push comes last: once the list is on the stack another thread may pop it, so its bucket is
    // read before.
    m_Free[list->bucket]->Push(list);
}

ConnectionList* ConnectionPool::SwitchBucket(ConnectionList* list)
{
    // The top bucket, 4, has no larger neighbour, so the list doubles its own arrays and keeps its
    // bucket and address.
    if (list->bucket + 1 >= ConnectionList::kBucketCount)
    {
        list->inputs.reserve(list->inputs.capacity() * 2);
        list->outputs.reserve(list->outputs.capacity() * 2);
        return list;
    }
    // Taken before the old list is freed, because its entries must still be copied. The caller has
    // to go on with the returned pointer.
    ConnectionList* larger = Allocate(list->bucket + 1);
    larger->inputs = list->inputs;
    larger->outputs = list->outputs;
    Free(list);
    return larger;
}

void ConnectionPool::GrowEmptyBuckets()
{
    if (!IsGrowNeeded())
        return;
    for (int bucket = 0; bucket < ConnectionList::kBucketCount; ++bucket)
    {
        const int created = GetCreatedCount(bucket);
        // Skips sizes that were not used so far and those that still have a free list.
        if (created == 0 || !m_Free[bucket]->IsEmpty())
            continue;
        // Fixed before the loop, since CreateList raises the created count. With factor 1.0 and 8
        // lists created, 8 more are added; a fraction is dropped.
        const int count = (int)(m_GrowthFactor * (float)created);
        for (int i = 0; i < count; ++i)
        {
            // Counted in use by Free's decrement, so the in-use count is unchanged overall.
            m_InUse[bucket].fetch_add(1, std::memory_order_relaxed);
            Free(CreateList(bucket));
        }
    }
    m_GrowNeeded.store(0, std::memory_order_relaxed);
}

ConnectionPool& GetPlayableConnectionPool()
{
    // Only the pointer is static, so no destructor runs for the pool at exit.
    static ConnectionPool* pool = DERUD_NEW(ConnectionPool, kMemDirector)(1.0f);
    return *pool;
}
