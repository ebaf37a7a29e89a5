#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "External/PeerNetwork/LightweightDatabase.h"
#include "External/PeerNetwork/Peer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"

class NetworkManager;

// One server of a host-list reply, as scripts see it.
struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> IP;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// The client of the master server: keeps this host's row in the table of its game type up to date
// (through the game's own peer, whose message loop hands it the master server's packets) and asks
// for the hosts of a game type through a peer of its own. The global manager of its context slot;
// the network manager it registers through is the context's unless one is given.
class MasterServerInterface : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(MasterServerInterface, GlobalGameManager)

public:
    // Notifications to scripts: the message and its integer argument.
    using ScriptMessageHandler = std::function<void(const char* message, int argument)>;
    using Clock = std::function<double()>; // wall-clock seconds
    using AddressLister = std::function<std::vector<std::string>()>;

    static constexpr std::uint16_t kDefaultPort = 23466;
    static constexpr int kDefaultUpdateRate = 10;
    enum : std::uint8_t
    {
        kRowIdentifier = 200,
        kRedirect = 201,
        kTextMessage = 202,
    };

    MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode);
    void MainThreadCleanup() override;
    void SetNetworkManager(NetworkManager* manager) { m_Manager = manager; }

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void QueryHostList() { QueryHostList(m_GameType); }
    std::vector<HostData> PollHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    void SendHostUpdate();
    void NetworkUpdate() override;
    // True when the packet came from the master server and was handled here.
    bool ProcessPacket(const PeerNetwork::Packet& packet);
    void Disconnect();
    void NetworkOnApplicationQuit() override;

    // The master server's host name is a setting: resolved at first use while the address is 0.
    void SetHostName(const std::string& host) { m_HostName = host; }
    const std::string& GetHostName() const { return m_HostName; }
    void SetAddress(const PeerNetwork::SystemAddress& address) { m_MasterAddress = address; }
    const PeerNetwork::SystemAddress& GetAddress() const { return m_MasterAddress; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    int GetRowIdentifier() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    double GetLastUpdateTime() const { return m_LastUpdateTime; }
    const std::vector<PeerNetwork::CellUpdate>& GetRowCells() const { return m_RowCells; }

    void SetScriptMessageHandler(ScriptMessageHandler handler) { m_ScriptMessages = std::move(handler); }
    void SetClock(Clock clock) { m_Clock = std::move(clock); }
    // The local addresses registered in the "IP address" cell; the machine's own by default.
    void SetAddressLister(AddressLister lister) { m_ListAddresses = std::move(lister); }
    PeerNetwork::Peer& GetQueryPeer() { return *m_QueryPeer; }

protected:
    ~MasterServerInterface() override;

private:
    NetworkManager* Manager() const;
    // The network manager's log level: its information lines print from level 1.
    int DebugLevel() const;
    bool ResolveMasterAddress();
    void ClientConnect();
    bool CheckServerConnection();
    bool PopulateUpdate();
    void SendRowUpdate(PeerNetwork::Peer& peer, bool withRowId);
    void ReadHostList(PeerNetwork::BitStream& stream);
    void OnMasterConnected(const std::string& sender);
    void OnMasterConnectionLost();
    void ReadRowIdentifier(PeerNetwork::BitStream& stream);
    void ReadRedirect(PeerNetwork::BitStream& stream);
    void ReadTextMessage(PeerNetwork::BitStream& stream);
    void Notify(const char* message, int argument);
    double Now() const;

    NetworkManager* m_Manager = nullptr;
    std::unique_ptr<PeerNetwork::Peer> m_QueryPeer;
    bool m_PendingRegister = false;
    bool m_PendingQuery = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int m_RowID = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = -1e9;
    std::string m_HostName = "masterserver.invalid";
    PeerNetwork::SystemAddress m_MasterAddress{0, kDefaultPort};
    int m_UpdateRate = kDefaultUpdateRate;
    std::vector<PeerNetwork::CellUpdate> m_RowCells;
    bool m_DedicatedServer = false;
    double m_LastQueryTime = -1e9;
    ScriptMessageHandler m_ScriptMessages;
    Clock m_Clock;
    AddressLister m_ListAddresses;
};

DECLARE_MANAGER_ACCESSORS(MasterServerInterface)
