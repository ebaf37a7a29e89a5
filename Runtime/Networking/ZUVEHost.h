#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Networking/Sockets.h"
#include "Runtime/Networking/ZUVEBuffers.h"
#include "Runtime/Networking/ZUVEConnection.h"
#include "Runtime/Networking/ZUVERelay.h"
#include "Runtime/Networking/ZUVETimingWheel.h"
#include "Runtime/Networking/ZUVEWire.h"

// The reactor-side half of a transport host: its socket, its connection slots as the wire sees
// them, its timers, and the receive and send passes. Everything here runs on the reactor thread
// except construction and destruction.

namespace ZUVE
{
// What the user host lends its reactor half.
struct HostSetup
{
    CommunicationBuses* buses = nullptr;
    EventBus* receivedEvents = nullptr; // owned by the reactor side; its main queue is the receive queue
    EventBus* sentEvents = nullptr;     // owned by the main thread; the reactor gives events back
    const HostTopology* topology = nullptr;
    UsrConnection* usr = nullptr;
    NetConnection* net = nullptr;
    uint32_t hostTag = 0;
    const std::atomic<int32_t>* hostId = nullptr;
    std::atomic<int32_t>* incomingCount = nullptr; // the manager's total; may be null
    const uint8_t* broadcastCredentials = nullptr; // 44 bytes: key block, version, subversion
    RelayNetworkHost* relay = nullptr;
};

class Host
{
public:
    static constexpr uint16_t kMaxHeaderSize = 28;
    static constexpr size_t kConnectQueueSize = 50;
    static constexpr size_t kDisconnectQueueSize = 50;
    static constexpr size_t kPingQueueSize = 200;

    Host(const HostSetup& setup, const char* address, uint16_t port);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool IsOpen() const { return m_Socket != nullptr && m_Socket->IsReady(); }
    void CloseSocket();
    // Closes every connection still open (the program hears each end) and gives the datagrams
    // still queued back to their pool. The reactor thread calls it when it takes the host's close
    // order: the shared pools are its own there. The destructor calls it again, for a host the
    // reactor never served; a closed host has nothing left to give back.
    void CloseAll();
    int GetDescriptor() const { return IsOpen() ? m_Socket->GetDescriptor() : -1; }
    int GetFamily() const { return m_Family; }
    uint16_t GetPort() const;

    // Reads datagrams while `budget` lasts (lowering it), then handles what they queued.
    void UpdateReceive(int& budget);
    // Timers, then the send pass over all slots.
    void UpdateSend();

    // Resets a slot's reactor half (also used by the user host at set-up).
    static void ResetConnection(NetConnection& connection);

    TimerLink hostLink; // the reactor's host list
    void* owner = nullptr; // the user host

private:
    struct SortedPacket
    {
        NetConnection* connection;
        ZuveMemoryBuffer* buffer;
    };

    void Accept(ZuveMemoryBuffer* buffer);
    void AcceptData(NetConnection& connection, ZuveMemoryBuffer* buffer);
    void AcceptPingArrival(NetConnection& connection, ZuveMemoryBuffer* buffer);
    // False (logged) for a replay; otherwise counts the ids skipped as lost.
    bool PassReplayFilter(NetConnection& connection, uint16_t packetId);
    void AcceptDiscovery(ZuveMemoryBuffer* buffer);
    void AcceptRelayAnswer(ZuveMemoryBuffer* buffer);
    void AcceptRelayNotice(ZuveMemoryBuffer* buffer);
    bool FromRelayServer(const ZuveMemoryBuffer* buffer) const;
    void RelayHostStep(uint32_t now);
    void SendRelayRegistration(NetConnection& connection, uint32_t now);
    void Queue(std::vector<SortedPacket>& queue, size_t capacity, NetConnection* connection, ZuveMemoryBuffer* buffer);

    void HandleConnectRequest(ZuveMemoryBuffer* buffer);
    void HandleDisconnect(NetConnection& connection, ZuveMemoryBuffer* buffer);
    void HandlePing(NetConnection& connection, ZuveMemoryBuffer* buffer);
    NetConnection* ClaimFreeDefaultSlot();
    // The live incoming connection a repeated connect request belongs to, if any.
    NetConnection* FindIncomingConnection(const ConnectRequest& request, const ZuveMemoryBuffer* buffer);

    // Delivery of one received message to its channel.
    void Deliver(NetConnection& connection, ZuveMemoryBuffer* buffer, const MessageView& view);
    bool ReliableWindowTest(NetConnection& connection, uint16_t id);
    void QueueReceived(UserMessageEvent* event);
    UserMessageEvent* NewReceivedEvent(const NetConnection& connection, uint8_t channel);
    void QueueNotification(NetConnection& connection);
    void ApplyAcknowledgements(NetConnection& connection, uint16_t ackId, uint64_t bits);

    void HandleTimers(uint32_t now);
    void SendPass();
    void SendStep(NetConnection& connection, uint32_t now);
    // False when the event waits; `heldBack` then tells that the sent-message window or the
    // bandwidth regulator holds it, which a fresh packet would not change, rather than the room.
    bool AddToPacket(NetConnection& connection, UserMessageEvent*& event, uint32_t now, bool& heldBack);
    void Combine(NetConnection& connection, UserMessageEvent* first, uint32_t room);
    bool AckOnlyDue(NetConnection& connection, uint32_t now);
    void SendPacket(NetConnection& connection);
    void AppendResend(NetConnection& connection, UserMessageEvent* event, uint32_t now);
    uint32_t ResendTimeout(const NetConnection& connection, uint8_t channel) const;
    void SendConnectRequest(NetConnection& connection, uint32_t now);
    void SendPing(NetConnection& connection, uint32_t now);
    void SendDisconnect(NetConnection& connection);
    void SendSystem(const NetConnection* connection, const sockaddr* address, socklen_t length);
    void UpdateDropRates(NetConnection& connection);

    // `packetChecked`: the completing packet has been through the replay filter already (a ping).
    void CompleteConnection(NetConnection& connection, uint16_t packetId, bool packetChecked = true);
    void CloseConnection(NetConnection& connection);
    void ReleaseSentEvent(UserMessageEvent* event);
    void ReleaseReceivedEvent(UserMessageEvent* event);
    void EmptySendQueue(NetConnection& connection);

    HostSetup m_Setup;
    const HostTopology& m_Topology;
    uint16_t m_SlotCount;
    uint32_t m_ReceiveBufferSize;
    std::unique_ptr<UdpSocket> m_Socket;
    int m_Family = 0;
    Timer m_Timer;
    std::vector<SortedPacket> m_ConnectRequests;
    std::vector<SortedPacket> m_Disconnects;
    std::vector<SortedPacket> m_Pings;
    uint16_t m_SendCursor = 0;
    std::vector<uint8_t> m_Scratch; // system packets being written (keeps its capacity)
};
} // namespace ZUVE
