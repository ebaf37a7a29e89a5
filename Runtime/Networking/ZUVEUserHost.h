#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/socket.h>

#include "Runtime/Networking/NetworkTypes.h"
#include "Runtime/Networking/ZUVEBuffers.h"
#include "Runtime/Networking/ZUVEConfig.h"
#include "Runtime/Networking/ZUVEConnection.h"
#include "Runtime/Networking/ZUVEHost.h"

// One transport host as the main thread sees it. It owns the topology copy, both halves of
// every connection slot and channel, the event pools and send queues, and the reactor-side
// `Host`. All calls run on the main thread; the reactor meets it only through the queues, the
// connection state words and the channel state slots.

namespace ZUVE
{
enum VirtualUserHostState : int32_t
{
    kHostWaitingToOpen = 0,
    kHostOpening = 1,
    kHostClosing = 2,
    kHostOpen = 3,
};

class VirtualUserHost
{
public:
    // `incomingCount` and `outgoingCount` are the manager's totals (either may be null).
    VirtualUserHost(const HostTopology& topology, CommunicationBuses& buses, std::atomic<int32_t>* incomingCount,
                    int32_t* outgoingCount);
    ~VirtualUserHost();
    VirtualUserHost(const VirtualUserHost&) = delete;
    VirtualUserHost& operator=(const VirtualUserHost&) = delete;

    bool Init(const char* address, uint16_t port);

    uint16_t Connect(const char* address, int port, int specialId, uint8_t* error);
    uint16_t ConnectSockAddr(const sockaddr* address, size_t length, int specialId, uint8_t* error);
    bool Disconnect(int connectionId, uint8_t* error);
    bool Send(int connectionId, int channelId, const uint8_t* data, int length, uint8_t* error);
    // Group sending: one message prepared once and queued to several connections of the default
    // configuration, sharing its buffers.
    bool StartSendMulticast(int channelId, const uint8_t* data, int length, uint8_t* error);
    bool SendMulticast(int connectionId, uint8_t* error);
    bool FinishSendMulticast(uint8_t* error);
    NetworkEventType PopData(int* connectionId, int* channelId, uint8_t* buffer, int bufferSize, int* receivedSize,
                             uint8_t* error);

    uint32_t GetCurrentRtt(int connectionId, uint8_t* error) const;
    uint32_t GetNetworkLostPacketNum(int connectionId, uint8_t* error) const;
    uint32_t GetPacketSentRate(int connectionId, uint8_t* error) const;
    uint32_t GetPacketReceivedRate(int connectionId, uint8_t* error) const;
    uint32_t GetRemotePacketReceivedRate(int connectionId, uint8_t* error) const;
    int32_t GetRemoteDelayTimeMS(int connectionId, uint32_t remoteTime, uint8_t* error) const;
    void GetConnectionInfo(int connectionId, char* address, int addressSize, int* port, uint64_t* network,
                           uint16_t* node, uint8_t* error) const;

    // Relay: this host registered under a network, and connections opened through the relay.
    void ConnectAsNetworkHost(const char* address, int port, uint64_t networkId, uint64_t sourceId, uint16_t nodeId,
                              uint8_t* error);
    void DisconnectNetworkHost(uint8_t* error);
    NetworkEventType PopRelayHostData(uint8_t* error);
    uint16_t ConnectToNetworkPeer(const char* address, int port, int specialId, int relaySlotId, uint64_t networkId,
                                  uint64_t sourceId, uint16_t nodeId, int bytesPerSecond, float bucketSizeFactor,
                                  uint8_t* error);

    void SetBroadcastCredentials(uint32_t key, uint32_t version, uint32_t subversion);
    void GetBroadcastConnectionInfo(char* address, int addressSize, int* port, uint8_t* error);
    int GetBroadcastConnectionMessage(uint8_t* buffer, int bufferSize, int* receivedSize, uint8_t* error);

    int32_t GetId() const { return m_HostId.load(std::memory_order_relaxed); }
    void SetId(int32_t id) { m_HostId.store(id, std::memory_order_relaxed); }
    int32_t GetIntState() const { return m_State.load(std::memory_order_acquire); }
    void SetIntState(int32_t state) { m_State.store(state, std::memory_order_seq_cst); }
    bool IsRemoved() const { return m_Removed; }
    void SetRemoved() { m_Removed = true; }
    Host* GetHost() { return m_Host.get(); }
    const HostTopology& GetTopology() const { return m_Topology; }
    uint32_t GetTag() const { return m_Tag; }

    TimerLink listLink; // the manager's host lists

private:
    const NetConnection* EstablishedConnection(int connectionId, uint8_t* error) const;
    uint16_t ClaimSlot(int specialId);
    // A claimed slot holding the peer's address, or 0 (logged, error written, slot given back).
    uint16_t ClaimSlotFor(const char* address, int port, int specialId, uint8_t* error);
    void QueueMessage(UsrConnection& connection, UsrChannel& channel, const uint8_t* data, int length);
    UserMessageEvent* NewSendEvent(const UsrConnection& connection, uint8_t channel, const uint8_t* data, size_t length);
    NetworkEventType ReadCurrent(int* connectionId, int* channelId, uint8_t* buffer, int bufferSize, int* receivedSize,
                                 uint8_t* error, bool* usedUp);
    void UserSideCleanup(UsrConnection& connection);
    void ReleaseReceived(UserMessageEvent* event);
    void ReleaseSent(UserMessageEvent* event);
    static void ReleaseFragmentBuffer(void* buffer, void* user);

    HostTopology m_Topology;
    CommunicationBuses& m_Buses;
    std::atomic<int32_t>* m_IncomingCount;
    int32_t* m_OutgoingCount;
    uint32_t m_Tag;
    std::unique_ptr<UsrConnection[]> m_Usr;
    std::unique_ptr<NetConnection[]> m_Net;
    std::unique_ptr<UsrChannel[]> m_UsrChannels;
    std::unique_ptr<NetChannel[]> m_NetChannels;
    std::atomic<int32_t> m_State{kHostWaitingToOpen};
    std::atomic<int32_t> m_HostId{-1};
    bool m_Removed = false;
    uint8_t m_MulticastFragments = 0; // 0: no group send prepared
    uint8_t m_MulticastChannel = 0;
    std::vector<ZuveMemoryBuffer*> m_MulticastBuffers;
    UserMessageEvent* m_Current = nullptr;
    EventBus m_ReceivedEvents;
    EventBus m_SentEvents;
    std::vector<std::unique_ptr<MessageQueue<UserMessageEvent>>> m_SendQueues;
    uint8_t m_Credentials[44] = {};
    RelayNetworkHost m_Relay; // key block (key BE + 32 zero bytes), version BE, subversion BE
    std::unique_ptr<Host> m_Host;
};
} // namespace ZUVE
