#pragma once

#include <atomic>
#include <cstdint>

// An unbounded lock-free queue of pointers for exactly one producer thread and one consumer
// thread. Nodes the consumer has passed are reused by the producer, so a queue in steady use
// allocates nothing. The consumer's position is a dummy node before the first element.

namespace ZUVE
{
template <typename T>
class MessageQueue
{
public:
    explicit MessageQueue(int spareNodes = 0)
    {
        Node* dummy = new Node();
        m_Tail = m_First = m_CachedConsumer = dummy;
        m_Consumer.store(dummy, std::memory_order_relaxed);
        m_NodesMade = 1;
        for (int i = 0; i < spareNodes; ++i)
        {
            // Spare nodes sit in the free chain ahead of the consumer's dummy.
            Node* spare = new Node();
            spare->next.store(m_First, std::memory_order_relaxed);
            m_First = spare;
            ++m_NodesMade;
        }
    }
    ~MessageQueue()
    {
        Node* node = m_First;
        while (node != nullptr)
        {
            Node* next = node->next.load(std::memory_order_relaxed);
            delete node;
            node = next;
        }
    }
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Producer thread.
    bool ProducerPushBack(T* reference)
    {
        Node* node = TakeNode();
        if (node == nullptr)
            return false;
        node->next.store(nullptr, std::memory_order_relaxed);
        node->reference = reference;
        m_Count.fetch_add(1, std::memory_order_relaxed);
        m_Tail->next.store(node, std::memory_order_release);
        m_Tail = node;
        return true;
    }

    // Consumer thread: the oldest reference, or null when empty.
    T* ConsumerPopFront()
    {
        Node* position = m_Consumer.load(std::memory_order_relaxed);
        Node* next = position->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return nullptr;
        T* reference = next->reference;
        m_Consumer.store(next, std::memory_order_release);
        m_Count.fetch_sub(1, std::memory_order_relaxed);
        return reference;
    }

    // Either thread; a snapshot.
    int32_t Count() const { return m_Count.load(std::memory_order_relaxed); }
    int NodesMade() const { return m_NodesMade; }

private:
    struct Node
    {
        std::atomic<Node*> next{nullptr};
        T* reference = nullptr;
    };

    Node* TakeNode()
    {
        if (m_First == m_CachedConsumer)
        {
            m_CachedConsumer = m_Consumer.load(std::memory_order_acquire);
            if (m_First == m_CachedConsumer)
            {
                ++m_NodesMade;
                return new Node();
            }
        }
        Node* node = m_First;
        m_First = m_First->next.load(std::memory_order_relaxed);
        return node;
    }

    // Producer side.
    Node* m_First;          // start of the chain of nodes free for reuse
    Node* m_CachedConsumer; // the producer's copy of the consumer position
    Node* m_Tail;           // the producer's last node
    int m_NodesMade = 0;
    // Consumer side.
    alignas(64) std::atomic<Node*> m_Consumer;
    std::atomic<int32_t> m_Count{0};
};
} // namespace ZUVE
