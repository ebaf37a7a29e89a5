#pragma once

#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicTaggedWord.h"

// Lock-free last-in first-out stack of AtomicNodes, safe for any number of pushing and
// popping threads. The tag of the top word grows with every successful change, so a node
// popped and pushed back between another thread's read and its compare-and-swap makes that
// compare-and-swap fail instead of linking a stale next pointer.
//
// Nodes are owned by the caller; a node must not be freed while any thread may still be
// inside Pop on this stack (recycle nodes instead).
class AtomicStack
{
public:
    AtomicStack() : m_Top{nullptr, 0} {}
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    bool IsEmpty() const { return atomic_tagged_word::LoadNode(&m_Top) == nullptr; }

    void Push(AtomicNode* node) { PushAll(node, node); }

    // Pushes the chain first..last (already linked through next) with one change.
    void PushAll(AtomicNode* first, AtomicNode* last)
    {
        AtomicTaggedWord top = atomic_tagged_word::Load(&m_Top);
        do
        {
            last->SetNext(top.node);
        } while (!atomic_tagged_word::CompareAndSwap(&m_Top, top, AtomicTaggedWord{first, top.tag + 1}));
    }

    // The top node, or null when the stack is empty.
    AtomicNode* Pop()
    {
        return PopInterleaved([] {});
    }

    // Pop with `between()` called after the top and its next were read and before the
    // compare-and-swap: tests use it to recycle nodes inside that window deterministically.
    template<typename Between>
    AtomicNode* PopInterleaved(Between between)
    {
        AtomicTaggedWord top = atomic_tagged_word::Load(&m_Top);
        while (top.node != nullptr)
        {
            AtomicNode* next = top.node->Next();
            between();
            if (atomic_tagged_word::CompareAndSwap(&m_Top, top, AtomicTaggedWord{next, top.tag + 1}))
                return top.node;
        }
        return nullptr;
    }

    // Takes the whole chain (linked through next, top first); null when empty.
    AtomicNode* PopAll()
    {
        AtomicTaggedWord top = atomic_tagged_word::Load(&m_Top);
        while (top.node != nullptr)
        {
            if (atomic_tagged_word::CompareAndSwap(&m_Top, top, AtomicTaggedWord{nullptr, top.tag + 1}))
                return top.node;
        }
        return nullptr;
    }

    // The number of successful changes so far (diagnostics and tests).
    uint64_t GetTag() const { return atomic_tagged_word::LoadTag(&m_Top); }

private:
    AtomicTaggedWord m_Top;
};

// Allocated under the "Thread" label with 16-byte alignment (the compare-and-swap needs it).
AtomicStack* CreateAtomicStack();
void DestroyAtomicStack(AtomicStack* stack);
