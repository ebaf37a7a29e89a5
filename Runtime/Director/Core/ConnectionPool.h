#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Director/Core/ConnectionList.h"
#include "Runtime/Threads/AtomicStack.h"

// The store of every playable's connection lists, recycled through one lock-free free stack per
// size bucket so that creating and connecting playables does not allocate in the steady state.
// Allocate, Free and SwitchBucket may be called from any thread; GrowEmptyBuckets runs once per
// frame start on the main thread and refills the buckets that ran dry in one batch.
class ConnectionPool
{
public:
    explicit ConnectionPool(float growthFactor = 1.0f);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // A list of the bucket with no inputs and no outputs.
    ConnectionList* Allocate(int bucket);
    void Free(ConnectionList* list);
    // The list to use from now on: one of the next bucket holding the same ports (the old list is
    // freed), or for the last bucket the same list with both arrays' capacity doubled.
    ConnectionList* SwitchBucket(ConnectionList* list);
    void GrowEmptyBuckets();

    int GetCreatedCount(int bucket) const { return m_Created[bucket].load(std::memory_order_relaxed); }
    int GetInUseCount(int bucket) const { return m_InUse[bucket].load(std::memory_order_relaxed); }
    bool IsGrowNeeded() const { return m_GrowNeeded.load(std::memory_order_relaxed) != 0; }

private:
    ConnectionList* CreateList(int bucket);
    void SetGrowNeeded();

    float m_GrowthFactor;
    std::atomic<int32_t> m_GrowNeeded{0};
    std::atomic<int32_t> m_Created[ConnectionList::kBucketCount] = {};
    std::atomic<int32_t> m_InUse[ConnectionList::kBucketCount] = {};
    AtomicStack* m_Free[ConnectionList::kBucketCount];
};

// The pool every playable takes its lists from. Lives for the whole process: nodes may outlive
// any one manager in tests, and their lists must go back to the pool that made them.
ConnectionPool& GetPlayableConnectionPool();
