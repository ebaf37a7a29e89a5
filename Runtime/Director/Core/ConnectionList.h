#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Director/Core/PortConnection.h"
#include "Runtime/Threads/AtomicNode.h"

// A playable's inputs and outputs. Owned by the ConnectionPool, never by the node: the node
// borrows it from construction to destruction. The AtomicNode base is the link of the pool's
// free stack.
struct ConnectionList : AtomicNode
{
    static constexpr int kBucketCount = 5;
    // A list of bucket b has room for 4 << b entries in each array (4 to 64).
    static constexpr uint32_t CapacityOfBucket(int bucket) { return 4u << bucket; }

    explicit ConnectionList(int bucketNumber);

    dynamic_array<PortConnection, 8> inputs;
    dynamic_array<PortConnection, 8> outputs;
    int32_t bucket;
};
