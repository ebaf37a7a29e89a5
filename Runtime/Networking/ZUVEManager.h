#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/socket.h>

#include "Runtime/Interfaces/INetwork.h"
#include "Runtime/Networking/NetworkTypes.h"
#include "Runtime/Networking/ZUVEBuffers.h"
#include "Runtime/Networking/ZUVEConfig.h"

// The one object through which script code reaches the UDP transport: the table of hosts with
// their life cycle, the argument checks and error codes of every operation, and the round-robin
// receive. Everything here runs on the thread that runs script code.

namespace ZUVE
{
class LocalBroadcastDiscoveryHost;
class Reactor;
class VirtualUserHost;

constexpr int kMaxHosts = 16;
constexpr int kWebSocketHostId = 65534;
constexpr int kMaxMessageLength = 65527;

class NetLibraryManager : public INetwork
{
public:
    explicit NetLibraryManager(const ZUVEGlobalProfile& profile);
    ~NetLibraryManager() override;
    NetLibraryManager(const NetLibraryManager&) = delete;
    NetLibraryManager& operator=(const NetLibraryManager&) = delete;

    int AddHost(const ZUVEHostTopology* topology, const char* address, int port, int minTimeout, int maxTimeout);
    int AddWsHost(const ZUVEHostTopology* topology, const char* address, int port);
    bool RemoveHost(int hostId);

    int Connect(int hostId, const char* address, int port, int specialId, uint8_t* error);
    int ConnectSockAddr(int hostId, const sockaddr* address, int length, int specialId, uint8_t* error);
    int ConnectWithSimulator(int hostId, const char* address, int port, int specialId, uint8_t* error,
                             const ZUVEConnectionSimulatorConfig* config);
    bool Disconnect(int hostId, int connectionId, uint8_t* error);
    bool Send(int hostId, int connectionId, int channelId, const uint8_t* data, int length, uint8_t* error);
    bool StartSendMulticast(int hostId, int channelId, const uint8_t* data, int length, uint8_t* error);
    bool SendMulticast(int hostId, int connectionId, uint8_t* error);
    bool FinishSendMulticast(int hostId, uint8_t* error);
    NetworkEventType PopData(int* hostId, int* connectionId, int* channelId, uint8_t* buffer, int bufferSize,
                             int* receivedSize, uint8_t* error);
    NetworkEventType PopDataFromHost(int hostId, int* connectionId, int* channelId, uint8_t* buffer, int bufferSize,
                                     int* receivedSize, uint8_t* error);

    uint32_t GetCurrentRtt(int hostId, int connectionId, uint8_t* error);
    uint32_t GetNetworkLostPacketNum(int hostId, int connectionId, uint8_t* error);
    uint32_t GetPacketSentRate(int hostId, int connectionId, uint8_t* error);
    uint32_t GetPacketReceivedRate(int hostId, int connectionId, uint8_t* error);
    uint32_t GetRemotePacketReceivedRate(int hostId, int connectionId, uint8_t* error);
    int32_t GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, uint8_t* error);
    void GetConnectionInfo(int hostId, int connectionId, char* address, int addressSize, int* port, uint64_t* network,
                           uint16_t* node, uint8_t* error);
    int32_t GetCurrentIncomingMessageAmount() const { return m_IncomingCount.load(std::memory_order_relaxed); }
    int32_t GetCurrentOutgoingMessageAmount() const { return m_OutgoingCount; }
    uint32_t GetNetIOTimeuS() const;
    uint32_t GetNetworkTimestamp() const;
    void SetPacketStat(int direction, int statId, int value, int unused);
    int32_t GetPacketStat(int direction, int statId) const;

    bool StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion,
                                 const uint8_t* message, int length, int interval, uint8_t* error);
    void StopBroadcastDiscovery();
    bool IsBroadcastDiscoveryRunning() const;
    void SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t* error);
    void GetBroadcastConnectionInfo(int hostId, char* address, int addressSize, int* port, uint8_t* error);
    int GetBroadcastConnectionMessage(int hostId, uint8_t* buffer, int bufferSize, int* receivedSize, uint8_t* error);

    // The bound port of a host's socket (0 for an id that names no open socket).
    uint16_t GetHostPort(int hostId) const;
    void ConnectAsNetworkHost(int hostId, const char* address, int port, uint64_t networkId, uint64_t sourceId,
                              uint16_t nodeId, uint8_t* error);
    void DisconnectNetworkHost(int hostId, uint8_t* error);
    NetworkEventType PopRelayHostData(int hostId, uint8_t* error);
    int ConnectToNetworkPeer(int hostId, const char* address, int port, int specialId, int relaySlotId,
                             uint64_t networkId, uint64_t sourceId, uint16_t nodeId, int bytesPerSecond,
                             float bucketSizeFactor, uint8_t* error);

    const GlobalConfig& Global() const { return m_Global; }
    bool IsRunning() const { return m_Running; }
    int HostCount() const { return static_cast<int>(m_Hosts.size()); }
    // With ReactorModel 2 no thread serves the sockets: the caller steps the reactor here.
    void StepReactor();
    // Orders the reactor has finished whose results the manager has not taken yet.
    int FinishedHostOrders() const;
    // True once the reactor has taken the host's open order and the manager has seen it.
    bool IsHostOpen(int hostId) const;

private:
    VirtualUserHost* ValidHost(int hostId, uint8_t* error);
    typedef uint32_t (VirtualUserHost::*StatGetter)(int connectionId, uint8_t* error) const;
    uint32_t ConnectionStat(StatGetter getter, int hostId, int connectionId, uint8_t* error);
    bool DispatchHosts();
    // Hands an open or close order to the reactor and counts it until its result comes back.
    bool PlaceOrder(VirtualUserHost* host);
    static void Unlink(std::vector<VirtualUserHost*>& list, VirtualUserHost* host);

    std::vector<VirtualUserHost*> m_Hosts; // by host id; null entries are free ids
    bool m_Running = false;
    GlobalConfig m_Global;
    CommunicationBuses m_Buses;
    std::vector<VirtualUserHost*> m_WaitingToOpen;
    std::vector<VirtualUserHost*> m_WaitingToClose;
    std::vector<VirtualUserHost*> m_Open;
    std::unique_ptr<Reactor> m_Reactor;
    int m_OrdersInFlight = 0;
    VirtualUserHost* m_ReceiveCursor = nullptr;
    int32_t m_IncomingStats[255] = {};
    int32_t m_OutgoingStats[255] = {};
    std::atomic<int32_t> m_IncomingCount{0};
    int32_t m_OutgoingCount = 0;
    uint32_t m_BroadcastAddresses[16] = {};
    int m_BroadcastCount = 0;
    std::unique_ptr<LocalBroadcastDiscoveryHost> m_Discovery;
};

// The process-wide holder of the manager.
class ZUVEManager
{
public:
    static constexpr const char* kNotStartedMessage =
        "Before using the library you should call Init() and do not forget to call Shutdown() afterwards";

    // Creates the manager (defaults for a null profile) unless one exists, and fills the player
    // loop's transport slot with the scripting updater.
    static void InitializeClass(const ZUVEGlobalProfile* profile);
    // The scripting updater's work, given by the script bindings (this module has no script
    // runtime): each frame while the transport runs, the network identity's static update.
    using ScriptingUpdateFunction = void (*)();
    static void SetScriptingUpdate(ScriptingUpdateFunction update);
    static void Cleanup();
    // Null while the transport is not started; script bindings raise kNotStartedMessage then.
    static NetLibraryManager* Get();
    static bool IsStarted();
};
} // namespace ZUVE
