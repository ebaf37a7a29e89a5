#pragma once

#include <atomic>

// A link of the lock-free stacks, queues and lists: the next pointer and three pointer-sized
// data words. Nodes are never freed while a structure that has seen them is in use, only
// recycled; so a thread may read a node that another thread has just taken and is rewriting.
// Every field is therefore an atomic accessed relaxed (a plain move on x86): such a stale read
// is harmless because the compare-and-swap that follows it fails.
struct AtomicNode
{
    AtomicNode() = default;
    AtomicNode(const AtomicNode&) = delete;
    AtomicNode& operator=(const AtomicNode&) = delete;

    AtomicNode* Next() const { return m_Next.load(std::memory_order_relaxed); }
    void SetNext(AtomicNode* next) { m_Next.store(next, std::memory_order_relaxed); }

    // Stores next and returns the previous next.
    AtomicNode* Link(AtomicNode* next) { return m_Next.exchange(next, std::memory_order_relaxed); }

    void* GetData(int i) const { return m_Data[i].load(std::memory_order_relaxed); }
    void SetData(int i, void* value) { m_Data[i].store(value, std::memory_order_relaxed); }

    static constexpr int kDataWords = 3;

    std::atomic<AtomicNode*> m_Next{nullptr};
    std::atomic<void*> m_Data[kDataWords] = {};
};
