#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include <sys/socket.h>

#include "Runtime/Networking/ZUVEMessageQueue.h"
#include "Runtime/Networking/ZUVETimingWheel.h"

// The records that cross between the main thread and the reactor thread, and the pools they
// come from. Each pool has one owning thread (the one that acquires from it); the other thread
// gives elements back through the pool's return queue, so neither thread ever locks.

namespace ZUVE
{
// One packet buffer: a datagram read from a socket, a message queued for sending, or a packet
// being built. Buffers are shared by several events (the messages of one datagram, the pieces
// of a group send) and counted atomically.
struct ZuveMemoryBuffer
{
    ZuveMemoryBuffer* poolLink;
    sockaddr_storage address; // 128 bytes: the peer of a received datagram
    uint32_t addressLength;
    std::atomic<int32_t> refCount;
    uint32_t capacity;
    uint16_t length;
    // The rest of the pool element: a packet runs far past any fixed size here (its header alone
    // takes up to 16 bytes), so the data is declared as the element's open tail, and the pool
    // sizes elements by its offset.
    alignas(8) uint8_t data[];

    static size_t ElementSizeFor(size_t dataBytes) { return offsetof(ZuveMemoryBuffer, data) + dataBytes; }
};

// One message, connect/disconnect notification or discovery result on its way between the
// threads. The timer link comes first so a resend timer entry leads back to its event.
struct UserMessageEvent
{
    TimerLink timerLink;
    ZuveMemoryBuffer* buffer;
    uint8_t* message; // the payload inside the buffer
    uint16_t length;
    uint8_t fragmentGroup;
    uint8_t fragmentCount;
    uint8_t fragmentIndex;
    uint8_t combined;
    uint32_t hostTag;
    int32_t hostId;
    uint16_t connectionId;
    uint8_t channelId; // 255 for connect and disconnect notifications
    // Reactor side of a sent reliable message: the id it went out with (resends keep it).
    uint16_t reliableId;
    uint8_t sequence;
    uint32_t sentTime;
    // Main side of a combined message being read item by item: bytes already read.
    uint16_t readOffset;

    static UserMessageEvent* FromTimerLink(TimerLink* link) { return reinterpret_cast<UserMessageEvent*>(link); }
};
static_assert(std::is_standard_layout_v<UserMessageEvent>, "the timer link must lead back to its event");
static_assert(offsetof(UserMessageEvent, timerLink) == 0, "the timer link must come first");

constexpr uint8_t kNotificationChannel = 255;

// A pool of buffers or events with a return queue. "Producer" is the owning thread.
template <typename T>
class InterThreadCommunicationBus
{
public:
    static constexpr bool kIsBuffer = std::is_same_v<T, ZuveMemoryBuffer>;

    InterThreadCommunicationBus(const char* name, size_t elementSize, int32_t limit)
        : m_Name(name), m_ElementSize(RoundUp(elementSize < sizeof(T) ? sizeof(T) : elementSize, 16)),
          m_ChunkSize(m_ElementSize * 1024 / 4096 * 4096 + 4096), m_ReturnQueue(0), m_MainQueue(0), m_Limit(limit)
    {
    }
    ~InterThreadCommunicationBus() = default;
    InterThreadCommunicationBus(const InterThreadCommunicationBus&) = delete;
    InterThreadCommunicationBus& operator=(const InterThreadCommunicationBus&) = delete;

    // Owning thread: a fresh element (a buffer with one reference, length 0; an event zeroed).
    T* ProducerForceAcquire(uint32_t capacity = 0)
    {
        T* element = m_ReturnQueue.ConsumerPopFront();
        if (element == nullptr)
            element = TakeFree();
        if constexpr (kIsBuffer)
        {
            element->poolLink = nullptr;
            element->addressLength = 0;
            element->refCount.store(1, std::memory_order_relaxed);
            const uint32_t room = static_cast<uint32_t>(m_ElementSize - offsetof(ZuveMemoryBuffer, data));
            element->capacity = capacity == 0 || capacity > room ? room : capacity;
            element->length = 0;
        }
        else
        {
            std::memset(static_cast<void*>(element), 0, sizeof(T));
        }
        return element;
    }

    // Owning thread: drops one reference (buffers) or the event; the last goes back to the pool.
    void ProducerRelease(T* element)
    {
        if (element == nullptr)
            return;
        if constexpr (kIsBuffer)
            if (element->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
                return;
        m_Free.push_back(element);
    }

    // The other thread: as ProducerRelease, but the last reference goes onto the return queue.
    void ConsumerRelease(T* element)
    {
        if (element == nullptr)
            return;
        if constexpr (kIsBuffer)
            if (element->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
                return;
        m_ReturnQueue.ProducerPushBack(element);
    }

    static void AddReference(ZuveMemoryBuffer* buffer) { buffer->refCount.fetch_add(1, std::memory_order_relaxed); }

    // Events passed to the other thread (the received-event queue of a user host).
    MessageQueue<T>& MainQueue() { return m_MainQueue; }
    int32_t Limit() const { return m_Limit; }
    int32_t Count() const { return m_Count.load(std::memory_order_acquire); }
    void AddCount(int32_t delta) { m_Count.fetch_add(delta, std::memory_order_acq_rel); }
    size_t ElementSize() const { return m_ElementSize; }
    size_t ChunkCount() const { return m_Chunks.size(); }
    const char* Name() const { return m_Name; }

private:
    static size_t RoundUp(size_t v, size_t to) { return (v + to - 1) / to * to; }

    T* TakeFree()
    {
        if (m_Free.empty())
        {
            // Chunks of about 1024 elements; freed only with the pool.
            m_Chunks.emplace_back(new (std::align_val_t(16)) uint8_t[m_ChunkSize]);
            uint8_t* chunk = m_Chunks.back().get();
            for (size_t offset = 0; offset + m_ElementSize <= m_ChunkSize; offset += m_ElementSize)
                m_Free.push_back(new (chunk + offset) T());
        }
        T* element = m_Free.back();
        m_Free.pop_back();
        return element;
    }

    struct ChunkDelete
    {
        void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(16)); }
    };

    const char* m_Name;
    size_t m_ElementSize;
    size_t m_ChunkSize;
    std::vector<std::unique_ptr<uint8_t[], ChunkDelete>> m_Chunks;
    std::vector<T*> m_Free;               // owning thread only
    MessageQueue<T> m_ReturnQueue;        // produced by the other thread
    MessageQueue<T> m_MainQueue;          // produced by the owning thread
    int32_t m_Limit;
    std::atomic<int32_t> m_Count{0};
};

typedef InterThreadCommunicationBus<ZuveMemoryBuffer> BufferBus;
typedef InterThreadCommunicationBus<UserMessageEvent> EventBus;

// The manager's three buffer pools, shared by all hosts.
struct CommunicationBuses
{
    CommunicationBuses(uint16_t maxPacketSize, int32_t receivedLimit, int32_t sentLimit)
        : received("ReceivedMessagesBus", ZuveMemoryBuffer::ElementSizeFor(maxPacketSize), receivedLimit),
          sentMessages("SentMessagesBus", ZuveMemoryBuffer::ElementSizeFor(maxPacketSize), sentLimit),
          sentPackets("SentPacketBus", ZuveMemoryBuffer::ElementSizeFor(maxPacketSize), sentLimit)
    {
    }
    BufferBus received;     // reactor acquires; main thread gives back
    BufferBus sentMessages; // main thread acquires; reactor gives back
    BufferBus sentPackets;  // reactor only
};
} // namespace ZUVE
