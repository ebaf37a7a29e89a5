#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <sys/socket.h>

#include "Runtime/Networking/NetworkTypes.h"
#include "Runtime/Networking/ZUVEBuffers.h"
#include "Runtime/Networking/ZUVEConfig.h"
#include "Runtime/Networking/ZUVEFragments.h"
#include "Runtime/Networking/ZUVEReplay.h"
#include "Runtime/Networking/ZUVEUtilities.h"

// The two halves of a connection slot and of its channels. The main-thread halves (`Usr...`)
// hold what the program sees; the reactor halves (`Net...`) what the wire needs. They share
// only the state and error words, the send queue, and each channel's two state slots.

namespace ZUVE
{
enum ConnectionState : uint32_t
{
    kSlotReserved = 0,
    kSlotFree = 1,
    kDisconnectRequested = 2,
    kClosed = 3,
    kConnecting = 4,
    kConnectedPending = 8,
    kEstablished = 12,
    kAccepted = 20,
};
inline bool IsClosingOrFree(uint32_t state) { return (state & 0x3) != 0; }
inline bool IsConnectingOrConnected(uint32_t state) { return (state & 0xC) != 0; }
inline bool IsConnectedOrAccepted(uint32_t state) { return (state & 0x18) != 0; }

// Reliable sequenced channels hold early arrivals here until the gap before them fills.
struct SequencedArray
{
    static constexpr uint8_t kSize = 64;
    uint8_t head = 0;
    uint8_t expected = 0; // 0: not started
    uint8_t size = kSize;
    UserMessageEvent* events[kSize] = {};
};

struct UsrChannel
{
    uint8_t channelId = 0;
    std::atomic<UserMessageEvent*> receivedState{nullptr};
    std::atomic<UserMessageEvent*> outgoingState{nullptr};
    QosInfo qos{};
    std::unique_ptr<FragmentedMessageContext> fragments;
};

struct NetChannel
{
    uint8_t channelId = 0;
    std::atomic<UserMessageEvent*>* receivedState = nullptr;
    std::atomic<UserMessageEvent*>* outgoingState = nullptr;
    std::unique_ptr<SequencedArray> ring;
    uint8_t outgoingSequence = 0;
    uint8_t newestReceivedSequence = 0;
    QosInfo qos{};
};

struct UsrConnection
{
    uint16_t connectionId = 0;
    std::atomic<uint32_t> state{kSlotFree};
    std::atomic<uint8_t> error{kNetworkNoError}; // written before the state that publishes it
    UsrChannel* channels = nullptr;
    const ConnectionConfig* config = nullptr;
    MessageQueue<UserMessageEvent>* sendQueue = nullptr;
    // Main side of the queued-event count, for MaxSentMessageQueueSize.
    EventBus* sentEvents = nullptr;

    uint32_t GetState() const { return state.load(std::memory_order_acquire); }
    void SetState(uint32_t value) { state.store(value, std::memory_order_seq_cst); }
};

struct ConnectionStats
{
    uint32_t rtt = 0;
    uint32_t smallestRtt = 0xFFFFFFFFu;
    uint32_t peerClock = 0;
    uint32_t peerClockArrival = 0;
    uint32_t clockOffset = 0;
    uint32_t timerExpiry = 0;
    uint8_t overflowDropRate = 0;
    uint8_t networkDropRate = 0;
    uint8_t peerOverflowDropRate = 0;
    uint8_t peerNetworkDropRate = 0;
    uint32_t bytesReceived = 0;
    uint32_t bytesDropped = 0;
    uint8_t packetsSentSincePing = 0;
    uint32_t packetsSentLatched = 0;
    uint32_t packetsExpected = 0;
    uint32_t packetsLost = 0;
    uint32_t packetsLostTotal = 0;
    uint8_t packetsReceivedSincePing = 0;
    uint32_t packetsReceivedLatched = 0;
    uint32_t nextSendTime = 0;
    uint32_t sendInterval = 0;
    uint8_t reducedPingCountdown = 32;
};

// Reliable messages in flight, newest at the head.
struct AckWindowArray
{
    uint8_t count = 0;
    uint8_t head = 0;
    uint8_t capacity = 32;
    UserMessageEvent* messages[64] = {};
    bool acknowledged[64] = {};

    uint8_t IndexBehindNewest(uint32_t places) const { return static_cast<uint8_t>((head + capacity - places) % capacity); }
};

struct RelayNetworkUser
{
    uint64_t networkId = ~0ull;
    uint64_t sourceId = ~0ull;
    uint16_t nodeId = 0;
    uint32_t state = 1; // 1 none, 4 registering, 12 registered
    uint8_t attemptsLeft = 0;
    uint16_t peerSlotId = 0;
    uint16_t ownSlotId = 0;
};

struct NetConnection
{
    TimerLink timerLink; // first: a timer entry leads back to its connection
    uint16_t connectionId = 0;
    std::atomic<uint32_t>* state = nullptr;
    std::atomic<uint8_t>* error = nullptr;
    uint16_t peerConnectionId = 0;
    uint16_t peerSession = 0;
    NetChannel* channels = nullptr;
    sockaddr_storage peerAddress{};
    uint32_t peerAddressLength = 0;
    uint32_t lastReceiveTime = 0;
    ConnectionStats stats;
    uint16_t packetId = 0;
    uint16_t session = 0;
    uint16_t newestReliableReceived = 0;
    uint16_t newestReliableSent = 0;
    uint32_t lastAckTime = 0;
    uint8_t ackOnlyCountdown = 0;
    ReplayProtector replay;
    uint32_t attemptsLeft = 0;
    ZuveMemoryBuffer* packet = nullptr;
    uint16_t packetHeaderSize = 6;
    uint16_t relayPrefixSize = 0;
    UserMessageEvent* pendingEvent = nullptr;
    RelayNetworkUser relay;
    uint8_t lastChannel = 0;
    const ConnectionConfig* config = nullptr;
    MessageQueue<UserMessageEvent>* sendQueue = nullptr;
    AckWindowArray window;
    uint64_t receivedBits = ~0ull;
    BandwidthRegulator regulator;

    uint32_t GetState() const { return state->load(std::memory_order_acquire); }
    void SetState(uint32_t value) { state->store(value, std::memory_order_seq_cst); }
    void SetError(NetworkError value) { error->store(value, std::memory_order_release); }
    static NetConnection* FromTimerLink(TimerLink* link) { return reinterpret_cast<NetConnection*>(link); }
};
static_assert(offsetof(NetConnection, timerLink) == 0, "the timer link must come first");

// The next send interval after a ping reported the peer's drop rates: an eighth longer (double
// when an eighth adds nothing) over either threshold, else an eighth shorter down to the minimum.
uint32_t NextSendInterval(uint32_t interval, uint8_t peerOverflowRate, uint8_t peerNetworkRate,
                          const ZUVEConnectionProfile& profile);
} // namespace ZUVE
