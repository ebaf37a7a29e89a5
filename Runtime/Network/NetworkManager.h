#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "External/PeerNetwork/Peer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsGUID.h"
#include "Runtime/Utilities/DerudGUID.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"

// A connect to a server, facilitator, connection tester or master server: a silent address
// fails after 12 attempts half a second apart, not on the transport's much longer time-out.
constexpr int kNetworkConnectAttempts = 12;
constexpr std::uint32_t kNetworkConnectIntervalMs = 500;

// The manager's own messages, after the transport's identifiers.
enum NetworkMessageIdentifier : std::uint8_t
{
    kNetworkInternalPing = 1, // the old protocol's keep-alive: nothing to answer or report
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

// Low two bits of a remote call's mode; the third marks a call the server keeps for late joiners.
enum RPCMode
{
    kRPCServer = 0,
    kRPCOthers = 1,
    kRPCAll = 2,
    kRPCSpecificTarget = 3,
    kRPCBuffered = 4,
};

// One call as its receive handler sees it: the payload read from its start, who sent it and when.
struct RPCParameters
{
    std::string name;
    PeerNetwork::BitStream* input = nullptr;
    PeerNetwork::SystemAddress sender;
    std::uint64_t remoteTimestamp = 0;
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

class ConnectionTester;
class NetworkView;
class Ping;

// The proxy's address prefix: the four octets of the IPv4 address in order, each bit-inverted, then
// the port.
void WriteInvertedAddress(PeerNetwork::BitStream& stream, const PeerNetwork::SystemAddress& address);
bool ReadInvertedAddress(PeerNetwork::BitStream& stream, PeerNetwork::SystemAddress& address);

// The legacy networking session: one server and its clients over the peer transport. It owns the
// peer, the player table and the view-id allocator, drains the peer once per frame and answers
// the connection handshake of its own messages. Script messages go to the handler given to
// SetScriptMessageHandler (the engine wires it to every networked object's scripts).
class NetworkManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NetworkManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    using RPCHandler = std::function<void(NetworkManager& manager, RPCParameters& call)>;
    // message, whether a parameter goes with it, the parameter (a player index or an error code).
    using ScriptMessageHandler = std::function<void(const char* message, bool hasParameter, int parameter)>;
    using Clock = std::function<double()>;

    NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Debug level 0, send rate 15, no network-instantiable prefabs.
    void Reset() override;
    // Rebuilds the prefab-to-asset map from the serialized asset-to-prefab one.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // The prefabs it names are no reason to keep them loaded.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    int InitializeServer(int connections, int listenPort, bool useNat);
    int Connect(const std::string& ip, int remotePort, int listenPort, const std::string& password);
    // Pings every address; the first to answer is connected to. -5 reaches scripts when none
    // answers within 5 seconds of the manager's clock.
    int Connect(const std::vector<std::string>& ips, int remotePort, int listenPort, const std::string& password);
    // Through the NAT facilitator to the server with this GUID.
    int Connect(std::uint64_t guid, int listenPort, const std::string& password);
    void Disconnect(int timeoutMs, bool resetParameters = true);
    void CloseConnection(int playerIndex, bool sendNotification);

    // Once per frame: every waiting packet (unless the queue is switched off), then the state send.
    void NetworkUpdate() override;
    void NetworkOnApplicationQuit() override;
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
    // The allocator's running stock follows at once, not only from the next server start.
    void SetMinimumAllocatableViewIDs(int count)
    {
        m_MinimumViewIDs = count;
        m_NetworkViewIDAllocator.SetMinimumAvailable(count);
    }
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
    const std::vector<PlayerTable>& GetPlayerTable() const { return m_Players; }
    // This peer's own address as its views record an owner: no remote player ever has it.
    PeerNetwork::SystemAddress GetPlayerAddress() const;
    PlayerTable* GetPlayerEntry(int playerIndex);
    PlayerTable* GetPlayerEntry(const PeerNetwork::SystemAddress& address);
    int GetIndexFromSystemAddress(const PeerNetwork::SystemAddress& address);
    PeerNetwork::SystemAddress GetSystemAddressFromIndex(int playerIndex);
    std::string GetIPAddress(int playerIndex);
    // This peer's address as others see it (the first connection's report since the peer
    // started): "UNASSIGNED_SYSTEM_ADDRESS" and 0 while none has told.
    std::string GetExternalIP() const;
    int GetExternalPort() const;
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

    // Attaches the punch-through plug-in while NAT is in use.
    void SetUseNat(bool useNat);
    bool GetUseNat() const { return m_UseNat; }
    // The facilitator's built-in host is a setting: resolved (when asked) while the address is 0.
    void SetFacilitatorHostName(const std::string& host) { m_FacilitatorHostName = host; }
    PeerNetwork::SystemAddress GetFacilitatorAddress(bool resolve);
    void SetFacilitatorAddress(const PeerNetwork::SystemAddress& address)
    {
        m_FacilitatorAddress = address;
        m_Peer->SetNatFacilitator(address);
    }
    // The master server's redirect names a new facilitator: the old one is let go and, if this
    // peer was connected to it, the new one connected to.
    void SwapFacilitatorID(const PeerNetwork::SystemAddress& address);
    const PeerNetwork::SystemAddress& GetOldFacilitatorAddress() const { return m_OldFacilitatorAddress; }
    void SetOldMasterServerAddress(const PeerNetwork::SystemAddress& address) { m_OldMasterServerAddress = address; }
    const PeerNetwork::SystemAddress& GetOldMasterServerAddress() const { return m_OldMasterServerAddress; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    int GetLastPing(int playerIndex);
    int GetAveragePing(int playerIndex) { return GetLastPing(playerIndex); }
    // Takes a reference on the ping and measures it on the ping thread, one ping at a time: a
    // ping given while another is measured waits for a later frame.
    void PingWrapper(Ping* ping);
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetProxyAddress(const PeerNetwork::SystemAddress& address) { m_ProxyAddress = address; }
    // The proxy's built-in host is a setting, resolved at use while the address is 0.
    void SetProxyHostName(const std::string& host) { m_ProxyHostName = host; }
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
    // The tester service as its connections come from.
    const PeerNetwork::SystemAddress& ResolvedConnTesterAddress() const;
    void SetMasterServerFilter(PacketFilter filter) { m_MasterServerFilter = std::move(filter); }

    // Sent to every peer that asks; returns false when the send was refused.
    bool SendToAddress(PeerNetwork::BitStream& stream, const PeerNetwork::SystemAddress& target);

    // Dispatches one received packet; the message loop calls it for every packet it takes.
    void ProcessPacket(const PeerNetwork::Packet& packet);

    // The views of this session. Each add moves the node to the end of that list.
    using ViewList = List<ListNode<NetworkView>>;
    void AddNetworkView(ListNode<NetworkView>& node) { m_SyncViews.push_back(node); }
    void AddNonSyncNetworkView(ListNode<NetworkView>& node) { m_NonSyncViews.push_back(node); }
    void AddAllNetworkView(ListNode<NetworkView>& node) { m_AllViews.push_back(node); }
    ViewList& GetSyncViews() { return m_SyncViews; }
    ViewList& GetNonSyncViews() { return m_NonSyncViews; }
    NetworkView* ViewIDToNetworkView(const NetworkViewID& id);
    bool WasViewIdAllocatedByMe(const NetworkViewID& id) const;
    int GetNetworkViewIDOwner(const NetworkViewID& id) const;
    // The stream the views build their state messages in.
    PeerNetwork::BitStream& GetSendStream() { return m_SendStream; }

    // Remote calls by name. A registered name is dispatched to its handler when a call arrives.
    void RegisterRPC(const std::string& name, RPCHandler handler);
    // Sends to the mode's peers and, on a server, keeps a buffered mode's call for late joiners.
    void PerformRPC(const std::string& name, int mode, PeerNetwork::BitStream& stream, const NetworkViewID& viewID,
                    std::uint32_t group);
    void PerformRPCSpecificTarget(const std::string& name, const PlayerTable& player, PeerNetwork::BitStream& stream,
                                  std::uint32_t group);
    // The server's forwarding of a call it received, before it invokes it itself.
    void PeformRPCRelayAll(const std::string& name, int mode, const NetworkViewID& viewID, std::uint32_t group,
                           std::uint64_t timestamp, const PeerNetwork::SystemAddress& sender,
                           PeerNetwork::BitStream& stream);
    void PerformRPCRelaySpecific(const std::string& name, PeerNetwork::BitStream& stream, int targetPlayer);
    void BroadcastRPC(const std::string& name, const PeerNetwork::BitStream& stream,
                      const PeerNetwork::SystemAddress& except, const std::uint64_t* timestamp, std::uint32_t group);
    // player -1 is any player, the zero view ID any view.
    void RemoveRPCs(int player, const NetworkViewID& viewID, std::uint32_t groupMask);
    int GetBufferedRPCCount() const { return static_cast<int>(m_RPCBuffer.size()); }

    // Clones a registered prefab (a game object or one of its components) on every peer, its
    // network views numbered alike everywhere; null when refused.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    // Applies one instantiation message here; null when it cannot be.
    Object* NetworkInstantiateImpl(PeerNetwork::BitStream& message, const PeerNetwork::SystemAddress& sender,
                                   std::uint64_t timestamp);
    // Rebuilds the prefab-to-asset lookup after the asset-to-prefab map changed.
    void RebuildPrefabToAsset();

    // Destroys the view's game object here and tells the other peers (through the server).
    void DestroyDelayed(const NetworkViewID& viewID);
    // Every object whose view ID the player allocated; a client may name only itself.
    void DestroyPlayerObjects(int playerID);

    // A view ID from this peer's stock, asking the server for more batches before it runs low.
    NetworkViewID AllocateViewID();
    // While a scene is edited: the next scene ID, one above the highest of every view's.
    NetworkViewID AllocateSceneViewID();
    // id when it is a scene ID with a number that no other live view has; otherwise a new one.
    NetworkViewID ValidateSceneViewID(const NetworkView* view, const NetworkViewID& id);

    // Prefabs that may be instantiated over the network, by asset GUID.
    std::map<DerudGUID, PPtr<Derud::GameObject>>& GetAssetToPrefab() { return m_AssetToPrefab; }

protected:
    ~NetworkManager() override;

private:
    void SendScriptMessage(const char* message, bool hasParameter = false, int parameter = 0);
    int AddressConnect(const std::string& ip, int remotePort, const std::string& password);
    // Each returns false for an identifier it doesn't handle.
    bool ProcessConnectionMessage(const PeerNetwork::Packet& packet, std::uint8_t id);
    bool ProcessEngineMessage(const PeerNetwork::Packet& packet, std::uint8_t id);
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
    struct RPCMsg
    {
        std::string name;
        NetworkViewID viewID;
        int sender = 0;
        std::uint32_t group = 0;
        PeerNetwork::BitStream stream;
    };
    void MsgRemoteCall(const PeerNetwork::Packet& packet, std::size_t offset, const PeerNetwork::SystemAddress& sender);
    void MsgRemoveRPCs(const PeerNetwork::Packet& packet);
    void AddRPC(const std::string& name, int sender, const NetworkViewID& viewID, std::uint32_t group,
                const PeerNetwork::BitStream& stream);
    void SendRPCBuffer(const PlayerTable& player);
    bool SendRPC(const std::string& name, const PeerNetwork::BitStream& stream, const PeerNetwork::SystemAddress& target,
                 const std::uint64_t* timestamp);
    bool SendRPCThroughProxy(const std::string& name, const PeerNetwork::BitStream& stream, std::uint8_t proxyType,
                             const PeerNetwork::SystemAddress& finalTarget, const std::uint64_t* timestamp);
    void RegisterInternalRPCs();
    double Now() const;
    bool StartClientPeer(int listenPort);
    bool ConnectToProxy();
    bool ConnectToFacilitator();
    void MsgNatResult(const PeerNetwork::Packet& packet, std::uint8_t id);
    bool PassToMasterServer(const PeerNetwork::Packet& packet);
    void StartQueuedPing();
    void StopPingThread();

    std::unique_ptr<PeerNetwork::Peer> m_Peer;
    bool m_UseNat = false;
    std::string m_FacilitatorHostName = "facilitator.invalid";
    PeerNetwork::SystemAddress m_FacilitatorAddress{0, 50005};
    PeerNetwork::SystemAddress m_OldFacilitatorAddress;
    PeerNetwork::SystemAddress m_OldMasterServerAddress;
    std::uint64_t m_NATTargetGUID = 0;
    std::string m_ProxyPassword;
    std::string m_ProxyHostName = "proxy.invalid";
    bool m_PingConnectPending = false;
    double m_PingConnectStart = 0.0;
    std::thread m_PingThread;
    std::shared_ptr<std::atomic<bool>> m_PingRunning = std::make_shared<std::atomic<bool>>(false);
    std::deque<Ping*> m_PingQueue;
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
    ViewList m_SyncViews;
    ViewList m_NonSyncViews;
    ViewList m_AllViews;
    PeerNetwork::BitStream m_SendStream;
    std::map<DerudGUID, PPtr<Derud::GameObject>> m_AssetToPrefab;
    std::map<PPtr<Derud::GameObject>, DerudGUID> m_PrefabToAsset;
    std::map<std::string, RPCHandler> m_RPCHandlers;
    std::vector<std::unique_ptr<RPCMsg>> m_RPCBuffer;
};

// The identifier of a remote call by name on the wire.
constexpr std::uint8_t kNetworkRemoteCall = 11;
// Appends the remote call's frame: identifier, optional time, the name, then the payload's bits.
void WriteRemoteCallFrame(PeerNetwork::BitStream& out, const std::string& name, const PeerNetwork::BitStream& payload,
                          const std::uint64_t* timestamp);
// Moves `count` bits (or all the unread ones) from the read position of `from` to the end of `to`.
void CopyBits(PeerNetwork::BitStream& from, std::size_t count, PeerNetwork::BitStream& to);
void CopyRemainingBits(PeerNetwork::BitStream& from, PeerNetwork::BitStream& to);
// Appends exactly the bits `from` holds.
void AppendWrittenBits(const PeerNetwork::BitStream& from, PeerNetwork::BitStream& to);

DECLARE_MANAGER_ACCESSORS(NetworkManager)

template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}
