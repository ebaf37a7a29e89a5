#pragma once

#include <cstddef>
#include <type_traits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/MemoryPool.h"

// The pool behind one owner's node-based containers (maps, sets, lists), made on the first node
// allocation with that node's size. Destroying the slot frees the pool with every block, so it
// must outlive the containers: declare it before them.
//
// Not thread-safe: the owner's containers change from one thread at a time.
struct NodePoolSlot
{
    NodePoolSlot(MemLabelIdentifier poolLabel, int poolBubbleSize) : label(poolLabel), bubbleSize(poolBubbleSize) {}
    ~NodePoolSlot() { DERUD_DELETE(pool, label); }
    NodePoolSlot(const NodePoolSlot&) = delete;
    NodePoolSlot& operator=(const NodePoolSlot&) = delete;

    MemoryPool* pool = nullptr;
    MemLabelIdentifier label;
    int bubbleSize;
};

// Node allocator over a NodePoolSlot: single nodes come from the slot's pool, whose block size
// is the node size of the first container that allocates (containers sharing a slot should have
// nodes of one size; a larger node, or a request for several elements, goes to the heap).
template<class T>
class NodePoolAllocator
{
public:
    typedef T value_type;
    typedef std::false_type is_always_equal;
    typedef std::true_type propagate_on_container_copy_assignment;
    typedef std::true_type propagate_on_container_move_assignment;
    typedef std::true_type propagate_on_container_swap;

    explicit NodePoolAllocator(NodePoolSlot* slot) noexcept : m_Slot(slot) {}
    template<class U>
    NodePoolAllocator(const NodePoolAllocator<U>& other) noexcept : m_Slot(other.GetSlot())
    {
    }

    T* allocate(size_t count)
    {
        if (count == 1 && alignof(T) <= 16)
        {
            MemoryPool* pool = GetPool();
            if (pool->GetBlockSize() >= sizeof(T))
                return static_cast<T*>(pool->Allocate());
        }
        return static_cast<T*>(malloc_internal(count * sizeof(T), 16, m_Slot->label, kAllocateOptionNone, __FILE__, __LINE__));
    }

    void deallocate(T* p, size_t count) noexcept
    {
        if (count == 1 && alignof(T) <= 16 && m_Slot->pool != nullptr && m_Slot->pool->GetBlockSize() >= sizeof(T))
            m_Slot->pool->Deallocate(p);
        else
            free_alloc_internal(p, m_Slot->label);
    }

    NodePoolSlot* GetSlot() const { return m_Slot; }

    friend bool operator==(const NodePoolAllocator& a, const NodePoolAllocator& b) { return a.m_Slot == b.m_Slot; }
    friend bool operator!=(const NodePoolAllocator& a, const NodePoolAllocator& b) { return a.m_Slot != b.m_Slot; }

private:
    MemoryPool* GetPool()
    {
        if (m_Slot->pool == nullptr)
            m_Slot->pool = DERUD_NEW(MemoryPool, m_Slot->label)(false, "Node pool", (int)sizeof(T), m_Slot->bubbleSize, m_Slot->label, 16);
        return m_Slot->pool;
    }

    NodePoolSlot* m_Slot;
};
