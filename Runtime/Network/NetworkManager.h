#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "External/PeerNetwork/Peer.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"

// The manager's own messages, after the transport's identifiers.
enum NetworkMessageIdentifier : std::uint8_t
{
    kNetworkModifiedPacket = 26,
    kNetworkTimestamp = 27,
    kNetworkPong = 28,
    kNetworkStateUpdate = 127,
    kNetworkInitialState = 128,
    kNetworkClientInit = 129,
    kNetworkRemoveRPCs = 130,
    kNetworkClientInitRequest = 131,
    kNetworkProxiedConnectRequest = 132,
    kNetworkProxyClientMessage = 133,
    kNetworkProxyServerRelay = 134,
    kNetworkRelayedMessage = 135,
    kNetworkProxyServerInit = 136,
};

enum NetworkPeerType
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

struct PlayerTable
{
    int playerIndex = 0;
    int initIndex = 0;
    PeerNetwork::SystemAddress playerAddress;
    std::uint32_t mayReceiveGroups = ~0u;
    std::uint32_t maySendGroups = ~0u;
    bool isDisconnected = false;
    bool relayedThroughProxy = false;
    std::string guid;
};

// Groups are 0 to 31; a larger one names no bit, so it never matches and setting it changes nothing.
inline std::uint32_t NetworkGroupBit(int group)
{
    return group >= 0 && group < 32 ? (1u << group) : 0u;
}

// The legacy networking session: one server and its clients over the peer transport. It owns the
// peer, the player table and the view-id allocator, drains the peer once per frame and answers
// the connection handshake of its own messages. Script messages go to the handler given to
// SetScriptMessageHandler (the engine wires it to every networked object's scripts).
class ConnectionTester;

class NetworkManager
{
public:
    // message, whether a parameter goes with it, the parameter (a player index or an error code).
    using ScriptMessageHandler = std::function<void(const char* message, bool hasParameter, int parameter)>;
    using Clock = std::function<double()>;

    NetworkManager();
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    int InitializeServer(int connections, int listenPort, bool useNat);
    int Connect(const std::string& ip, int remotePort, int listenPort, const std::string& password);
    void Disconnect(int timeoutMs, bool resetParameters = true);
    void CloseConnection(int playerIndex, bool sendNotification);

    // Once per frame: every waiting packet (unless the queue is switched off), then the state send.
    void NetworkUpdate();
    void NetworkOnApplicationQuit();
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }

    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const { return m_IncomingPassword; }
    bool IsPasswordProtected() const { return !m_IncomingPassword.empty(); }
    void SetMaxConnections(int count);
    int GetMaxConnections() const { return m_MaxConnections; }

    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPeerType() const { return m_PeerType; }
    int GetPlayerID() const { return m_PlayerID; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumViewIDs; }
    void SetMinimumAllocatableViewIDs(int count) { m_MinimumViewIDs = count; }
    PeerNetwork::Peer& GetPeer() { return *m_Peer; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    // The transport's clock: milliseconds for timestamps, seconds for scripts.
    static std::uint64_t GetTimestamp();
    static double GetTime() { return static_cast<double>(GetTimestamp()) / 1000.0; }
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_NetworkViewIDAllocator; }

    int GetConnectionCount() const { return static_cast<int>(m_Players.size()); }
    void GetConnections(std::vector<int>& out) const;
    std::vector<PlayerTable> GetPlayerAddresses() const { return m_Players; }
    PlayerTable* GetPlayerEntry(int playerIndex);
    PlayerTable* GetPlayerEntry(const PeerNetwork::SystemAddress& address);
    int GetIndexFromSystemAddress(const PeerNetwork::SystemAddress& address);
    PeerNetwork::SystemAddress GetSystemAddressFromIndex(int playerIndex);
    std::string GetIPAddress(int playerIndex);
    int GetPort() const;
    int GetPort(int playerIndex);
    std::string GetGUID() const;
    std::string GetGUID(int playerIndex);

    void SetReceivingGroupEnabled(int playerIndex, int group, bool enabled);
    void SetSendingGroupEnabled(int group, bool enabled);
    void SetSendingGroupEnabled(int playerIndex, int group, bool enabled);
    bool MaySend(int group) const { return (m_SendingGroups & NetworkGroupBit(group)) != 0; }
    bool MayReceiveFromPlayer(const PeerNetwork::SystemAddress& address, int group);
    bool MaySendToPlayer(const PeerNetwork::SystemAddress& address, int group);

    // The initialization indices in use, one flag per index.
    const std::vector<bool>& GetUsedInitIndices() const { return m_UsedInitIndices; }

    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetProxyAddress(const PeerNetwork::SystemAddress& address) { m_ProxyAddress = address; }
    const PeerNetwork::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }

    void SetScriptMessageHandler(ScriptMessageHandler handler) { m_ScriptMessages = std::move(handler); }
    // Realtime in seconds, for the send rate and for the wait of a connect by several addresses.
    void SetClock(Clock clock) { m_Clock = std::move(clock); }

    // Packets from the master server go to its client before the manager looks at them; the
    // filter returns true for those it took.
    using PacketFilter = std::function<bool(const PeerNetwork::Packet&)>;
    // Applies to the next server start (connecting to one address switches it off again).
    void InitializeSecurity();
    // The connection tester: created on demand, polled every frame, its last result kept.
    int TestConnection(bool forceNAT, bool forceTest);
    void SetConnTesterAddress(const PeerNetwork::SystemAddress& address);
    const PeerNetwork::SystemAddress& GetConnTesterAddress() const { return m_ConnTesterAddress; }
    ConnectionTester* GetConnTester() { return m_ConnTester.get(); }
    void SetMasterServerFilter(PacketFilter filter) { m_MasterServerFilter = std::move(filter); }

    // Sent to every peer that asks; returns false when the send was refused.
    bool SendToAddress(PeerNetwork::BitStream& stream, const PeerNetwork::SystemAddress& target);

    // Dispatches one received packet; the message loop calls it for every packet it takes.
    void ProcessPacket(const PeerNetwork::Packet& packet);

private:
    void SendScriptMessage(const char* message, bool hasParameter = false, int parameter = 0);
    int AddressConnect(const std::string& ip, int remotePort, const std::string& password);
    void MsgConnectionAccepted(const PeerNetwork::Packet& packet);
    void MsgNewIncomingConnection(const PeerNetwork::Packet& packet);
    void MsgNewConnection(const PeerNetwork::Packet& packet, PeerNetwork::BitStream& request,
                          const PeerNetwork::SystemAddress* relayAddress);
    void MsgClientInit(const PeerNetwork::Packet& packet);
    void MsgConnectionEnded(const PeerNetwork::Packet& packet, std::uint8_t id);
    void MsgClientDidDisconnect(const PeerNetwork::SystemAddress& address);
    void MsgStateUpdate(const PeerNetwork::SystemAddress& sender, PeerNetwork::BitStream& stream);
    void MsgRelayed(const PeerNetwork::Packet& packet);
    void MsgProxyAnswer(const PeerNetwork::Packet& packet);
    int NextInitIndex();
    double Now() const;

    std::unique_ptr<PeerNetwork::Peer> m_Peer;
    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    int m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumViewIDs = 100;
    int m_LevelPrefix = 0;
    PeerNetwork::BitStream m_BitStream;
    PeerNetwork::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::string m_IncomingPassword;
    std::vector<PlayerTable> m_Players;
    int m_DebugLevel = 0;
    NetworkViewIDAllocator m_NetworkViewIDAllocator;
    std::uint32_t m_SendingGroups = 0;
    bool m_UseProxy = false;
    PeerNetwork::SystemAddress m_ProxyAddress;
    std::uint16_t m_RelayPort = 0;
    std::vector<bool> m_UsedInitIndices;
    int m_MaxConnections = 0;
    ScriptMessageHandler m_ScriptMessages;
    Clock m_Clock;
    std::unique_ptr<ConnectionTester> m_ConnTester;
    PeerNetwork::SystemAddress m_ConnTesterAddress{0, 10737};
    int m_ConnTestResult = -1;
    PacketFilter m_MasterServerFilter;
};
