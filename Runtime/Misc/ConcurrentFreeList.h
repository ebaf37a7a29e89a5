#pragma once

#include <cstddef>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/AtomicStack.h"

// A lock-free supply of spare nodes (AtomicNode or a type derived from it), so that lock-free
// queues need not allocate for every element. Allocate and Deallocate may be called from any
// thread; nodes are made under the list's label with 16-byte alignment and freed when the list
// is destroyed (every node handed out must have come back by then, or is the caller's to free).
template<typename T>
class ConcurrentFreeList
{
public:
    static constexpr int kNodeAlignment = 16;

    ConcurrentFreeList(size_t initialCount, MemLabelIdentifier label) : m_Label(label)
    {
        for (size_t i = 0; i < initialCount; ++i)
            m_Stack.Push(NewNode());
    }

    ~ConcurrentFreeList()
    {
        while (AtomicNode* node = m_Stack.Pop())
            DERUD_DELETE(static_cast<T*>(node), m_Label);
    }

    ConcurrentFreeList(const ConcurrentFreeList&) = delete;
    ConcurrentFreeList& operator=(const ConcurrentFreeList&) = delete;

    // A spare node, or a new one when none is left.
    T* Allocate()
    {
        AtomicNode* node = m_Stack.Pop();
        return node != nullptr ? static_cast<T*>(node) : NewNode();
    }

    void Deallocate(T* node) { m_Stack.Push(node); }

    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    T* NewNode() { return DERUD_NEW_ALIGNED(T, m_Label, kNodeAlignment)(); }

    AtomicStack m_Stack;
    MemLabelIdentifier m_Label;
};
