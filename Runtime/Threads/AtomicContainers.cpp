/*
 * Creates and destroys the lock-free containers under kMemThread, including the dummy node that
 * keeps a queue's head and tail non-null.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"

AtomicQueue::AtomicQueue()
{
    AtomicNode* dummy = DERUD_NEW(AtomicNode, kMemThread)();
    m_Head.node = dummy;
    m_Head.tag = 0;
    m_Tail.store(dummy, std::memory_order_relaxed);
}

AtomicQueue::~AtomicQueue()
{
    // The dummy may by now be a node that a caller enqueued.
    DERUD_DELETE(atomic_tagged_word::LoadNode(&m_Head), kMemThread);
}

AtomicStack* CreateAtomicStack()
{
    return DERUD_NEW_ALIGNED(AtomicStack, kMemThread, 16)();
}

void DestroyAtomicStack(AtomicStack* stack)
{
    DERUD_DELETE(stack, kMemThread);
}

AtomicQueue* CreateAtomicQueue()
{
    return DERUD_NEW_ALIGNED(AtomicQueue, kMemThread, 64)();
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    DERUD_DELETE(queue, kMemThread);
}
