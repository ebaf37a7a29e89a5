#pragma once

#include <atomic>

#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicTaggedWord.h"

// Lock-free first-in first-out queue of AtomicNodes for any number of producers and consumers.
//
// The queue always holds one dummy node. Enqueue swaps the tail and links the previous tail to
// the new node. Dequeue moves the head one node on; the node that was the dummy is handed to
// the caller carrying the dequeued node's three data words, and the dequeued node stays behind
// as the new dummy. So a caller gets back a node that is not, in general, the node it enqueued:
// only the data words travel. The caller owns every node Dequeue returns; the queue owns its
// current dummy and frees it when destroyed.
//
// An Enqueue that has swapped the tail but not yet linked the previous tail is not visible to
// consumers until it links; until then the queue may look empty (IsEmpty is a snapshot).
class AtomicQueue
{
public:
    AtomicQueue();
    ~AtomicQueue();
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    void Enqueue(AtomicNode* node) { EnqueueAll(node, node); }

    // Enqueues the chain first..last (already linked through next) with one tail swap.
    void EnqueueAll(AtomicNode* first, AtomicNode* last)
    {
        last->SetNext(nullptr);
        AtomicNode* previous = m_Tail.exchange(last, std::memory_order_seq_cst);
        previous->m_Next.store(first, std::memory_order_release);
    }

    // A node carrying the data words of the oldest element, or null when the queue is empty.
    AtomicNode* Dequeue()
    {
        return DequeueInterleaved([] {});
    }

    // Dequeue with `between()` called after the data words were copied and before the
    // compare-and-swap (for tests that recycle nodes inside that window).
    template<typename Between>
    AtomicNode* DequeueInterleaved(Between between)
    {
        AtomicTaggedWord head = atomic_tagged_word::Load(&m_Head);
        for (;;)
        {
            AtomicNode* next = head.node->m_Next.load(std::memory_order_acquire);
            if (next == nullptr)
                return nullptr;
            void* data[AtomicNode::kDataWords];
            for (int i = 0; i < AtomicNode::kDataWords; ++i)
                data[i] = next->GetData(i);
            between();
            if (atomic_tagged_word::CompareAndSwap(&m_Head, head, AtomicTaggedWord{next, head.tag + 1}))
            {
                AtomicNode* result = head.node;
                for (int i = 0; i < AtomicNode::kDataWords; ++i)
                    result->SetData(i, data[i]);
                result->SetNext(nullptr);
                return result;
            }
        }
    }

    bool IsEmpty() const
    {
        return atomic_tagged_word::LoadNode(&m_Head)->m_Next.load(std::memory_order_acquire) == nullptr;
    }

private:
    // Head and tail on their own cache lines: consumers write one, producers the other.
    alignas(64) AtomicTaggedWord m_Head;
    alignas(64) std::atomic<AtomicNode*> m_Tail;
};

// Allocated under the "Thread" label (64-byte alignment, see the member layout).
AtomicQueue* CreateAtomicQueue();
void DestroyAtomicQueue(AtomicQueue* queue);
