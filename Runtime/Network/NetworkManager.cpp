/*
 * Runs a network session over one peer, which acts as server, as client or as neither.
 * NetworkUpdate is the pump: it drains the peer's packets into ProcessPacket, which offers them to
 * the master server first, then to the connection messages, then to the engine messages. A server
 * takes its role as soon as its peer has started, while a client becomes one only when
 * MsgClientInit arrives. The handlers keep the player table, which the address, group and
 * ownership checks read. Disconnect returns the session state to its idle values, and results
 * reach scripts as script messages.
 */
#include "Runtime/Network/NetworkManager.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "External/PeerNetwork/PeerClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkReport.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Networking/Sockets.h"
#include "Runtime/Serialize/TransferFunctions.h"

using PeerNetwork::BitStream;
using PeerNetwork::Packet;
using PeerNetwork::Reliability;
using PeerNetwork::SystemAddress;

namespace
{
std::string FormatV(const char* format, va_list args)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

// Compares the level before formatting, so a suppressed message costs no formatting. At debug
// level 0 an entry with minimum 1 is dropped, and at level 1 it prints. Text longer than 1023
// characters is cut by the buffer in FormatV.
void PrintAt(int level, int minimumLevel, int mode, const Object* context, const char* format, va_list args)
{
    if (level < minimumLevel)
        return;
    const std::string text = FormatV(format, args);
    DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, mode, context != nullptr ? context->GetInstanceID() : 0);
}

// The address without its port, as scripts see it.
std::string HostText(const SystemAddress& address)
{
    // The host goes into s_addr without conversion, so a SystemAddress holds it in network byte
    // order.
    char text[INET_ADDRSTRLEN] = {};
    in_addr raw{};
    raw.s_addr = address.host;
    inet_ntop(AF_INET, &raw, text, sizeof text);
    return text;
}

} // namespace

void WriteInvertedAddress(BitStream& stream, const SystemAddress& address)
{
    const auto* octets = reinterpret_cast<const std::uint8_t*>(&address.host);
    for (int i = 0; i < 4; ++i)
        stream.Write(static_cast<std::uint8_t>(~octets[i]));
    stream.Write(address.port);
}

// Reads all six bytes into locals before touching the output, so a stream that ends early returns
// false and leaves the address unchanged. Complementing a second time restores the original bytes.
bool ReadInvertedAddress(BitStream& stream, SystemAddress& address)
{
    std::uint8_t octets[4];
    std::uint16_t port = 0;
    for (auto& octet : octets)
        if (!stream.Read(octet))
            return false;
    if (!stream.Read(port))
        return false;
    auto* host = reinterpret_cast<std::uint8_t*>(&address.host);
    for (int i = 0; i < 4; ++i)
        host[i] = static_cast<std::uint8_t>(~octets[i]);
    address.port = port;
    return true;
}

// A warning prints as an error, like every other failure these helpers report.
#define NETWORK_PRINTER(name, minimumLevel, mode)                                                                      \
    void name(int level, const char* format, ...)                                                                      \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        PrintAt(level, minimumLevel, mode, nullptr, format, args);                                                     \
        va_end(args);                                                                                                  \
    }                                                                                                                  \
    void name(int level, const Object* context, const char* format, ...)                                               \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        PrintAt(level, minimumLevel, mode, context, format, args);                                                     \
        va_end(args);                                                                                                  \
    }
// The second argument is the lowest debug level that prints. The -1000 lets AlwaysLog through,
// which passes a level of 0.
NETWORK_PRINTER(NetworkErrorAt, 0, kLogModeError)
NETWORK_PRINTER(NetworkWarningAt, 0, kLogModeError)
NETWORK_PRINTER(NetworkInfoAt, 1, kLogModeLog)
NETWORK_PRINTER(NetworkLogAt, 2, kLogModeLog)
NETWORK_PRINTER(AlwaysLogAt, -1000, kLogModeLog)
#undef NETWORK_PRINTER


IMPLEMENT_CLASS(NetworkManager)
IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)
DEFINE_MANAGER_ACCESSORS(NetworkManager, ManagerContext::kNetworkManager)

NetworkManager::NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Peer(std::make_unique<PeerNetwork::Peer>())
{
    // Only the port has a default. A host of 0 means not resolved yet, and ConnectToProxy refuses
    // to connect while it stays so.
    m_ProxyAddress.port = 10746;
    RegisterInternalRPCs();
    // Running the ordinary teardown once gives the session fields their idle values, such as
    // player ID -1 and no sending groups, so these are written in one place.
    Disconnect(0, true);
    m_ScriptMessages = &SendNetworkScriptMessage;
}

NetworkManager::~NetworkManager()
{
    // Views outliving the manager keep unlinked nodes rather than links into freed lists.
    m_SyncViews.clear();
    m_NonSyncViews.clear();
    m_AllViews.clear();
    // A manager destroyed without its clean-up still may not leave the ping thread running.
    StopPingThread();
    // These are the references PingWrapper took for pings that were not started. The one the
    // worker ran is released by PingImpl, so it must not be released here too.
    for (Ping* ping : m_PingQueue)
        ping->Release();
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    // Both maps go together, since the second is the inverse of the first.
    m_AssetToPrefab.clear();
    m_PrefabToAsset.clear();
}

void NetworkManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    RebuildPrefabToAsset();
}

// Derives the prefab-to-GUID map from the GUID-to-prefab map after loading. If two GUIDs name the
// same prefab, the one visited last wins.
void NetworkManager::RebuildPrefabToAsset()
{
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset[prefab] = guid;
}

// Ends the session while the manager itself lives on. Joining the ping thread can block until the
// running ping has finished.
void NetworkManager::MainThreadCleanup()
{
    m_Peer->Shutdown(false);
    StopPingThread();
    for (Ping* ping : m_PingQueue)
        ping->Release();
    // Emptied because the destructor releases whatever is still queued, and would otherwise
    // release these references a second time.
    m_PingQueue.clear();
    // The session is over: no view is reached through this manager any more.
    m_SyncViews.clear();
    m_NonSyncViews.clear();
    m_AllViews.clear();
    Super::MainThreadCleanup();
}

// Describes this peer by its bound port alone and leaves the host at its default. NetworkUpdate
// compares the result with a view's owner address to find the views this client owns, so both must
// be built the same way.
SystemAddress NetworkManager::GetPlayerAddress() const
{
    SystemAddress own;
    own.port = m_Peer->IsActive() ? m_Peer->GetBoundPort() : 0;
    return own;
}

// Searches the synchronized views and then the others, one by one, so the cost grows with the
// number of views. An unknown ID is logged and gives null, which callers must check, as
// MsgStateUpdate does.
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id)
{
    for (ViewList* list : {&m_SyncViews, &m_NonSyncViews})
        for (ListNode<NetworkView>& node : *list)
            if (node->GetViewID() == id)
                return node.GetData();
    AlwaysLog("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str());
    return nullptr;
}

// Ownership comes from the allocator's record of who holds the ID, not from a view, so it can be
// asked for an ID that has no view yet.
bool NetworkManager::WasViewIdAllocatedByMe(const NetworkViewID& id) const
{
    return m_NetworkViewIDAllocator.FindOwner(id) == m_PlayerID;
}

int NetworkManager::GetNetworkViewIDOwner(const NetworkViewID& id) const
{
    return m_NetworkViewIDAllocator.FindOwner(id);
}

// Gives seconds from an arbitrary start, so only differences mean anything. A clock set in m_Clock
// takes precedence. The steady clock does not jump when the system time is changed, which the send
// interval and the ping wait rely on.
double NetworkManager::Now() const
{
    if (m_Clock)
        return m_Clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds on the peer's clock, a different time base from Now, so the two must not be mixed.
std::uint64_t NetworkManager::GetTimestamp()
{
    return PeerNetwork::GetTimeMS();
}

void NetworkManager::SendScriptMessage(const char* message, bool hasParameter, int parameter)
{
    if (m_ScriptMessages)
        m_ScriptMessages(message, hasParameter, parameter);
}

// Sends reliably and in order. MsgNewConnection's reply goes this way, and the client has to have
// it before it can act as a client.
bool NetworkManager::SendToAddress(BitStream& stream, const SystemAddress& target)
{
    return m_Peer->Send(stream, Reliability::ReliableOrdered, 0, target, false);
}

// Starts the peer, takes player ID 0 and then contacts the facilitator and the proxy as
// configured. Only a failed start of the peer returns -2. Trouble with the facilitator or the
// proxy is logged and still returns 0, because the server is running by then.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // False keeps the incoming password and the security setup, which scripts set before starting
    // the server. The password is handed to the freshly started peer below.
    Disconnect(200, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    // Two spare slots, as callers of the server start have always had.
    if (!m_Peer->Startup(connections + 2, static_cast<std::uint16_t>(listenPort)))
    {
        NetworkError("Failed to initialize network interface. Is the listen port already in use?");
        return -2;
    }
    // The limit on players is the requested number without the spare slots: for 32 connections the
    // peer starts with 34 slots and admits 32 incoming ones.
    m_Peer->SetMaximumIncomingConnections(connections);
    m_Peer->SetIncomingPassword(m_IncomingPassword);
    // The server is player 0. MsgNewConnection increments m_HighestPlayerID before using it, so
    // the first client becomes player 1.
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_SendingGroups = ~0u;
    // The allocator must be cleared before it is fed, or the new batch would be lost. The server
    // allocates a batch to itself, owner 0, so that it can hand out view IDs at once.
    m_NetworkViewIDAllocator.Clear(50, m_MinimumViewIDs, 0, -1);
    m_NetworkViewIDAllocator.FeedAvailableBatchOnServer(m_NetworkViewIDAllocator.AllocateBatch(0));
    m_PeerType = kServer;
    NetworkInfo("Running as server. Player ID is 0.");
    // Clients reach a NAT server through the facilitator, which must know it first.
    if (m_UseNat && !m_Peer->IsConnectedTo(m_FacilitatorAddress) && !ConnectToFacilitator())
        NetworkError("Failed to connect to NAT facilitator\n");
    // OnServerInitialized is not sent on this path. The proxy's acceptance makes
    // MsgConnectionAccepted ask for a relay, and MsgProxyAnswer sends the message with -2 or -1.
    if (m_UseProxy)
    {
        // The server counts as initialized once the proxy has given it a relay port.
        if (!ConnectToProxy())
            NetworkError("Failed to connect to proxy server at %s.", m_ProxyAddress.ToString().c_str());
        return 0;
    }
    SendScriptMessage("OnServerInitialized", true, m_PlayerID);
    return 0;
}

// Drops the old session and starts a connection to one address. A return of 0 means only that the
// request is under way: the outcome comes later through NetworkUpdate, as OnConnectedToServer or
// OnFailedToConnect. -2 means the peer could not start or the proxy could not be contacted, -3
// that the address was refused.
int NetworkManager::Connect(const std::string& ip, int remotePort, int listenPort, const std::string& password)
{
    Disconnect(200, true);
    if (!m_Peer->Startup(2, static_cast<std::uint16_t>(listenPort)))
    {
        NetworkError("Failed to initialize network connection before connecting.");
        return -2;
    }
    return AddressConnect(ip, remotePort, password);
}

// A peer that is already running is kept, and then listenPort has no effect. This lets the connect
// by several addresses call it before each ping.
bool NetworkManager::StartClientPeer(int listenPort)
{
    if (m_Peer->IsActive() || m_Peer->Startup(2, static_cast<std::uint16_t>(listenPort)))
        return true;
    NetworkError("Failed to initialize network connection before connecting.");
    return false;
}

// Finds out which of several addresses of a server answers. Each is pinged, and the first pong
// makes ProcessEngineMessage connect to its sender. If none answers in time, NetworkUpdate reports
// the failure to scripts.
int NetworkManager::Connect(const std::vector<std::string>& ips, int remotePort, int listenPort,
                            const std::string& password)
{
    if (ips.empty())
    {
        NetworkError("Empty host IP list given in Connect\n");
        return -4;
    }
    if (ips.size() == 1)
    {
        Connect(ips[0], remotePort, listenPort, password);
        return 0;
    }
    // Kept for later, because the connect that needs it is made only when a pong arrives.
    if (!password.empty())
        m_ServerPassword = password;
    for (const std::string& ip : ips)
    {
        if (ip.empty())
            continue;
        if (!StartClientPeer(listenPort))
            return -2;
        m_Peer->Ping(ip.c_str(), static_cast<std::uint16_t>(remotePort));
        // Set anew for each address, so the waiting time runs from the last ping sent.
        m_PingConnectPending = true;
        m_PingConnectStart = Now();
    }
    return 0;
}

void NetworkManager::SetUseNat(bool useNat)
{
    m_UseNat = useNat;
    m_Peer->SetNatPunchthrough(useNat);
}

// Resolves the facilitator, tells the peer about it and starts a connection. True means the
// request was started, and the acceptance is handled in MsgConnectionAccepted. An unresolved
// address, host 0, gives false without trying.
bool NetworkManager::ConnectToFacilitator()
{
    const SystemAddress facilitator = GetFacilitatorAddress(true);
    m_Peer->SetNatFacilitator(facilitator);
    return facilitator.host != 0 && m_Peer->Connect(HostText(facilitator).c_str(), facilitator.port, "",
                                                    kNetworkConnectAttempts, kNetworkConnectIntervalMs);
}

// Connects to a server known only by its GUID, in three steps spread over several updates. This
// call contacts the facilitator, MsgConnectionAccepted then asks it to open the way to
// m_NATTargetGUID, and MsgNatResult connects to the address that the punchthrough yields.
int NetworkManager::Connect(std::uint64_t guid, int listenPort, const std::string& password)
{
    SetUseNat(true);
    Disconnect(200, true);
    if (!StartClientPeer(listenPort))
        return -2;
    const bool connecting = ConnectToFacilitator();
    const std::string text = m_FacilitatorAddress.ToString();
    if (!connecting)
    {
        NetworkError("Failed to connect to NAT facilitator at %s\n", text.c_str());
        return -2;
    }
    NetworkInfo("Sent connect request to facilitator at %s\n", text.c_str());
    // Must stay after Disconnect, which clears m_ServerPassword. MsgNatResult uses the password
    // once the punchthrough has succeeded.
    if (!password.empty())
        m_ServerPassword = password;
    m_NATTargetGUID = guid;
    return 0;
}

// Without resolve the stored address is returned as it stands, and its host may still be 0.
SystemAddress NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve)
        ResolveNetworkAddress(m_FacilitatorAddress, m_FacilitatorHostName,
                              "Cannot resolve facilitator address, make sure you are connected to the internet before "
                              "connecting to a server with NAT punchthrough enabled");
    return m_FacilitatorAddress;
}

// Moves to another facilitator, reconnecting only if the old one was connected. The old address is
// remembered so that MsgConnectionEnded on a server can ignore the end of that connection, which
// would otherwise look like a client leaving.
void NetworkManager::SwapFacilitatorID(const SystemAddress& address)
{
    // Has to be read before the connection is closed on the next line.
    const bool wasConnected = m_Peer->IsConnectedTo(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    m_Peer->SetNatFacilitator(address);
    if (wasConnected && !m_Peer->Connect(HostText(address).c_str(), address.port, "", kNetworkConnectAttempts, kNetworkConnectIntervalMs))
        NetworkError("Internal problem connecting to new facilitator address");
}

// Takes a reference for the queue. It passes to the worker when the ping starts and is released
// there. For a ping that does not start, MainThreadCleanup or the destructor releases it.
void NetworkManager::PingWrapper(Ping* ping)
{
    ping->Retain();
    m_PingQueue.push_back(ping);
    StartQueuedPing();
}

// Runs at most one ping at a time. NetworkUpdate calls this on each update, so the next ping in
// the queue starts on an update after the previous one has finished.
void NetworkManager::StartQueuedPing()
{
    if (m_PingQueue.empty() || m_PingRunning->load())
        return;
    // Assigning to a std::thread that is still joinable terminates the program, so the finished
    // worker is joined first. The wait is short, as clearing the flag was the last thing the
    // worker did.
    if (m_PingThread.joinable())
        m_PingThread.join();
    Ping* ping = m_PingQueue.front();
    m_PingQueue.pop_front();
    // Set here and not in the worker: otherwise a second call could pass the check above before
    // the new thread had got that far.
    m_PingRunning->store(true);
    // PingImpl releases the worker's reference when it is done.
    m_PingThread = std::thread([ping, running = m_PingRunning] {
        PingImpl(ping);
        running->store(false);
    });
}

// There is no way to cancel a ping, so this waits until the running one is done. Queued pings are
// left alone.
void NetworkManager::StopPingThread()
{
    if (m_PingThread.joinable())
        m_PingThread.join();
}

int NetworkManager::GetLastPing(int playerIndex)
{
    return m_Peer->GetLastPing(GetSystemAddressFromIndex(playerIndex));
}

// Uses the proxy's own password, not the server's. As with the facilitator, true means only that
// the request was started.
bool NetworkManager::ConnectToProxy()
{
    ResolveNetworkAddress(m_ProxyAddress, m_ProxyHostName,
                          "Cannot resolve proxy address, make sure you are connected to the internet before "
                          "connecting to a server.");
    return m_ProxyAddress.host != 0 && m_Peer->Connect(HostText(m_ProxyAddress).c_str(), m_ProxyAddress.port, m_ProxyPassword);
}

// Connects to a known address, directly or through the proxy. Without a proxy the peer carries the
// password in its own request. With one, the server's address and password are stored, and
// MsgConnectionAccepted sends them on when the proxy has accepted the connection.
int NetworkManager::AddressConnect(const std::string& ip, int remotePort, const std::string& password)
{
    // An address is reached without the facilitator, so punchthrough left on by an earlier connect
    // by GUID is turned off.
    if (m_UseNat)
        SetUseNat(false);
    if (m_UseProxy)
    {
        // The proxied connect request names the server by its binary address: a host name is
        // looked up first, and one that does not resolve is refused as the peer refuses it.
        SystemAddress server{0, static_cast<std::uint16_t>(remotePort)};
        if (!ResolveNetworkAddress(server, ip, nullptr))
        {
            NetworkError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                         "existing connections.");
            return -3;
        }
        // The server is reached through the proxy's relay once the proxy has accepted us.
        if (!ConnectToProxy())
        {
            NetworkError("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NetworkInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        // Stored only once the proxy request is under way. MsgConnectionAccepted reads it to name
        // the server in the proxied connect request.
        m_ServerAddress = server;
        if (!password.empty())
            m_ServerPassword = password;
        NetworkInfo("Running as client. No player ID set yet.");
        return 0;
    }
    if (!m_Peer->Connect(ip.c_str(), static_cast<std::uint16_t>(remotePort), password, kNetworkConnectAttempts, kNetworkConnectIntervalMs))
    {
        NetworkError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                     "existing connections.");
        return -3;
    }
    NetworkInfo("Running as client. No player ID set yet.");
    return 0;
}

// True means the master server interface consumed the packet and nobody else may handle it. A
// manager that is not the context's own passes nothing on.
bool NetworkManager::PassToMasterServer(const Packet& packet)
{
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr && GetNetworkManagerPtr() == this && master->ProcessPacket(packet);
}

// Handles the outcomes of a punchthrough. The body after the identifier differs: a GUID when the
// target is missing or lost, and a flag for the initiating side when the attempt failed.
void NetworkManager::MsgNatResult(const Packet& packet, std::uint8_t id)
{
    const std::string sender = packet.systemAddress.ToString();
    BitStream stream(packet.data.data(), packet.data.size());
    stream.IgnoreBits(8);
    switch (id)
    {
    case PeerNetwork::kNatTargetNotConnected:
    case PeerNetwork::kNatTargetConnectionLost:
    {
        std::uint64_t guid = 0;
        stream.Read(guid);
        if (id == PeerNetwork::kNatTargetNotConnected)
            NetworkError("NAT target %s not connected to NAT facilitator %s\n", std::to_string(guid).c_str(),
                         sender.c_str());
        else
            NetworkError("Connection to target %s lost\n", std::to_string(guid).c_str());
        SendScriptMessage("OnFailedToConnect", true, id);
        break;
    }
    case PeerNetwork::kNatPunchthroughFailed:
    {
        // The target is named by its GUID: its address is what could not be reached.
        const std::string target = std::to_string(packet.guid);
        // Both ends learn of a failed attempt, but only the initiating one was trying to connect,
        // so only its scripts get OnFailedToConnect. A packet without the flag counts as the
        // receiving side.
        bool initiator = false;
        if (stream.Read(initiator) && initiator)
        {
            NetworkError("Initiating NAT punchthrough attempt to target %s failed\n", target.c_str());
            SendScriptMessage("OnFailedToConnect", true, id);
        }
        else
            NetworkError("Receiving NAT punchthrough attempt from target %s failed\n", target.c_str());
        break;
    }
    default: // succeeded
        // A nonzero second byte marks the side that initiated. That side now makes the real
        // connection with the password stored earlier, while the other side only logs and waits
        // for it to come in.
        if (packet.data.size() >= 2 && packet.data[1] != 0)
        {
            NetworkInfo("Successfully performed NAT punchthrough to %s\n", sender.c_str());
            m_ServerAddress = packet.systemAddress;
            if (!m_Peer->Connect(HostText(m_ServerAddress).c_str(), m_ServerAddress.port, m_ServerPassword,
                                 kNetworkConnectAttempts, kNetworkConnectIntervalMs))
                NetworkError("Failed to connect. This is caused by an incorrect parameters, internal error or too "
                             "many existing connections.");
        }
        else
            NetworkInfo("Successfully accepted NAT punchthrough connection from %s\n", sender.c_str());
        break;
    }
}

// Ends whatever session there is, and is also the way to a clean start before a new one.
// resetParameters additionally drops the incoming password and the security setup. The settings
// for NAT, proxy and connection limit survive, and so do the views, which lose only their
// per-session state.
void NetworkManager::Disconnect(int timeoutMs, bool resetParameters)
{
    // The registration ends with the session; only the context's manager registers.
    if (MasterServerInterface* master = GetMasterServerInterfacePtr(); master != nullptr && GetNetworkManagerPtr() == this)
    {
        master->UnregisterHost();
        master->Disconnect();
    }
    m_Peer->Shutdown(timeoutMs > 0);
    // Sent before the table, the player ID and the role are cleared, so a handler still finds the
    // old session's values. Without a role nothing is sent, which keeps a second Disconnect in a
    // row silent.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendScriptMessage("OnDisconnectedFromServer", true, PeerNetwork::kDisconnectionNotification);
    if (resetParameters)
        SetIncomingPassword("");
    if (resetParameters)
        m_Peer->DisableSecurity();
    m_Players.clear();
    m_PeerType = kDisconnected;
    // A queue paused by the old session would keep NetworkUpdate from reading any packet of the
    // next one.
    m_MessageQueueRunning = true;
    m_SendingGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = SystemAddress();
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0;
    // A pong still on its way must not start a connection after the session was ended.
    m_PingConnectPending = false;
    m_UsedInitIndices.clear();
    m_RPCBuffer.clear();
    // Init states and owners refer to players of the session that has ended, and the same numbers
    // will name others in the next.
    for (ListNode<NetworkView>& node : m_AllViews)
        node->ClearInitStateAndOwner();
}

// Closes the connection but leaves the table entry in place. The entry is removed when the end of
// the connection is processed in MsgClientDidDisconnect.
void NetworkManager::CloseConnection(int playerIndex, bool sendNotification)
{
    const PlayerTable* player = GetPlayerEntry(playerIndex);
    if (player == nullptr)
    {
        NetworkError("Couldn't close connection because the player is not connected.");
        return;
    }
    m_Peer->CloseConnection(player->playerAddress, sendNotification);
}

// The stored copy is needed because InitializeServer applies the password again to a newly started
// peer.
void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_IncomingPassword = password;
    m_Peer->SetIncomingPassword(password);
}

void NetworkManager::SetMaxConnections(int count)
{
    // -1 closes the door at the present number: with 5 players listed the limit becomes 5.
    if (count == -1)
        count = static_cast<int>(m_Players.size());
    m_Peer->SetMaximumIncomingConnections(count);
    m_MaxConnections = count;
}

void NetworkManager::GetConnections(std::vector<int>& out) const
{
    out.clear();
    for (const PlayerTable& player : m_Players)
        out.push_back(player.playerIndex);
}

// The pointer leads into m_Players, so it must not be kept across a change to the table or across
// a script message, whose handler may cause one.
PlayerTable* NetworkManager::GetPlayerEntry(int playerIndex)
{
    for (PlayerTable& player : m_Players)
        if (player.playerIndex == playerIndex)
            return &player;
    return nullptr;
}

PlayerTable* NetworkManager::GetPlayerEntry(const SystemAddress& address)
{
    for (PlayerTable& player : m_Players)
        if (player.playerAddress == address)
            return &player;
    return nullptr;
}

// -1 stands for an address that belongs to no listed player.
int NetworkManager::GetIndexFromSystemAddress(const SystemAddress& address)
{
    const PlayerTable* player = GetPlayerEntry(address);
    return player != nullptr ? player->playerIndex : -1;
}

SystemAddress NetworkManager::GetSystemAddressFromIndex(int playerIndex)
{
    const PlayerTable* player = GetPlayerEntry(playerIndex);
    return player != nullptr ? player->playerAddress : SystemAddress();
}

std::string NetworkManager::GetIPAddress(int playerIndex)
{
    // MsgProxyAnswer gives scripts the index -2, and it is resolved here to the proxy, which is
    // where clients of a proxied server connect.
    if (playerIndex == -2 && IsServer() && m_UseProxy)
        return HostText(m_ProxyAddress);
    const PlayerTable* player = GetPlayerEntry(playerIndex);
    return player != nullptr ? HostText(player->playerAddress) : std::string();
}

std::string NetworkManager::GetExternalIP() const
{
    SystemAddress seen;
    // Reset on failure, so that the text is that of an unset address and not of anything left
    // behind by the query.
    if (!m_Peer->IsActive() || !m_Peer->GetExternalAddress(seen))
        seen = SystemAddress();
    return NetworkAddressText(seen);
}

int NetworkManager::GetExternalPort() const
{
    SystemAddress seen;
    return m_Peer->IsActive() && m_Peer->GetExternalAddress(seen) ? seen.port : 0;
}

int NetworkManager::GetPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetBoundPort() : 0;
}

int NetworkManager::GetPort(int playerIndex)
{
    // The port the proxy reported, since the locally bound one is not where proxied clients enter.
    if (playerIndex == -2 && IsServer() && m_UseProxy)
        return m_RelayPort;
    const PlayerTable* player = GetPlayerEntry(playerIndex);
    return player != nullptr ? player->playerAddress.port : 0;
}

std::string NetworkManager::GetGUID() const
{
    return std::to_string(m_Peer->GetGuid());
}

std::string NetworkManager::GetGUID(int playerIndex)
{
    // -2 names the proxy's relay of a proxied server.
    if (playerIndex == -2 && IsServer() && m_UseProxy)
        return std::to_string(m_Peer->GetGuidFromAddress(m_ProxyAddress));
    const PlayerTable* player = GetPlayerEntry(playerIndex);
    return player != nullptr ? player->guid : std::string("0");
}

// Changes the mask of one player only. MsgStateUpdate consults it through MayReceiveFromPlayer and
// drops updates for a group that is off.
void NetworkManager::SetReceivingGroupEnabled(int playerIndex, int group, bool enabled)
{
    PlayerTable* player = GetPlayerEntry(playerIndex);
    if (player == nullptr)
    {
        NetworkError("SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    if (enabled)
        player->mayReceiveGroups |= NetworkGroupBit(group);
    else
        player->mayReceiveGroups &= ~NetworkGroupBit(group);
}

// Changes the mask for the whole session, next to the one each player has. Disconnect sets it to
// 0, and InitializeServer and MsgClientInit turn all groups on, so a change made before the
// session starts does not last.
void NetworkManager::SetSendingGroupEnabled(int group, bool enabled)
{
    if (enabled)
        m_SendingGroups |= NetworkGroupBit(group);
    else
        m_SendingGroups &= ~NetworkGroupBit(group);
}

void NetworkManager::SetSendingGroupEnabled(int playerIndex, int group, bool enabled)
{
    PlayerTable* player = GetPlayerEntry(playerIndex);
    if (player == nullptr)
    {
        NetworkError("SetSendingEnabled failed because the player is not connected.");
        return;
    }
    NetworkInfo(enabled ? "Enabling sending group %d for player %d" : "Disabling sending group %d for player %d",
                group, playerIndex);
    if (enabled)
        player->maySendGroups |= NetworkGroupBit(group);
    else
        player->maySendGroups &= ~NetworkGroupBit(group);
}

// An address without a table entry may send nothing, so updates from strangers stop here.
bool NetworkManager::MayReceiveFromPlayer(const SystemAddress& address, int group)
{
    const PlayerTable* player = GetPlayerEntry(address);
    return player != nullptr && (player->mayReceiveGroups & NetworkGroupBit(group)) != 0;
}

bool NetworkManager::MaySendToPlayer(const SystemAddress& address, int group)
{
    const PlayerTable* player = GetPlayerEntry(address);
    if (player == nullptr)
    {
        NetworkInfo("NetworkPlayer instance not found for address %s, probably not connected",
                    address.ToString().c_str());
        return false;
    }
    return (player->maySendGroups & NetworkGroupBit(group)) != 0;
}

// Runs the session for one frame: expire a pending connect, advance the connection test, start a
// waiting ping, handle incoming packets and then send view state if it is due. Packets come before
// sending, so the state sent reflects what has just arrived.
void NetworkManager::NetworkUpdate()
{
    // A connect by several addresses whose wait is over fails before this frame's packets are
    // looked at: a pong that comes too late connects nothing.
    if (m_PingConnectPending && Now() - m_PingConnectStart > 5.0)
    {
        // Cleared before the script message, so that a handler which starts another connect by
        // several addresses does not have its new wait cancelled. With the last ping at 100.0, the
        // first update after 105.0 gets here.
        m_PingConnectPending = false;
        NetworkError("Unable to connect internally to NAT target(s), no response.");
        SendScriptMessage("OnFailedToConnect", true, -5);
    }
    if (m_ConnTester)
        m_ConnTestResult = m_ConnTester->Update();
    StartQueuedPing();
    // The flag is tested before each packet, so a handler that pauses the queue stops the loop at
    // once and the remaining packets stay with the peer.
    while (m_MessageQueueRunning)
    {
        std::unique_ptr<Packet> packet = m_Peer->Receive();
        if (!packet)
            break;
        ProcessPacket(*packet);
    }
    if (!m_Peer->IsActive())
        return;
    // At the default rate of 15, sends are at least 1/15 second, about 67 ms, apart. A rate of 0
    // turns them off, and so does an empty player table. The time of sending is recorded as it
    // was, so a long frame is not made up for by extra sends.
    const double now = Now();
    if (m_Sendrate > 0.0f && now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
    {
        const SystemAddress own = GetPlayerAddress();
        // A view's send may destroy nothing, but a safe walk keeps that a non-issue.
        for (auto it = m_SyncViews.begin(); it != m_SyncViews.end();)
        {
            NetworkView& view = **it;
            ++it;
            if (!MaySend(view.GetGroup()))
                continue;
            // A client sends only the views it owns, and only to the server. The server sends each
            // permitted view to everyone except its owner, which is how one client's state reaches
            // the others.
            if (IsClient())
            {
                if (view.GetOwnerAddress() == own)
                    view.Send(m_ServerAddress, false);
            }
            else
                view.SendToAllButOwner();
        }
        m_LastSendTime = now;
    }
}

// Refused while the peer is active, so it belongs before InitializeServer or Connect. Disconnect
// with resetParameters undoes it.
void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
        NetworkError("You may not be connected when initializing security layer.");
    else
        m_Peer->InitializeSecurity();
}

// Returns the stored result of an earlier test unless a new one is forced. Otherwise it starts a
// test, whose result NetworkUpdate refreshes on each update, so callers ask again until it is no
// longer undetermined.
int NetworkManager::TestConnection(bool forceNAT, bool forceTest)
{
    if (m_ConnTestResult != ConnectionTester::kUndetermined && !forceTest)
        return m_ConnTestResult;
    if (!m_ConnTester)
        m_ConnTester = std::make_unique<ConnectionTester>(*this, m_ConnTesterAddress);
    m_ConnTestResult = m_ConnTester->RunTest(forceNAT);
    return m_ConnTestResult;
}

const SystemAddress& NetworkManager::ResolvedConnTesterAddress() const
{
    // The tester's copy is resolved from its host name while the manager's is still 0.
    return m_ConnTester ? m_ConnTester->GetAddress() : m_ConnTesterAddress;
}

void NetworkManager::SetConnTesterAddress(const SystemAddress& address)
{
    m_ConnTesterAddress = address;
    if (!m_ConnTester)
        m_ConnTester = std::make_unique<ConnectionTester>(*this, m_ConnTesterAddress);
    m_ConnTester->SetAddress(address);
    // A result obtained with the old address says nothing about the new one, and TestConnection
    // would go on returning it.
    m_ConnTestResult = ConnectionTester::kUndetermined;
}

// Ends the session and also restores the settings that Disconnect leaves alone, such as 100
// minimum view IDs, no proxy, no NAT and the default ports. The tester goes first, since it was
// built with a reference to this manager. The call may block until a running ping is done.
void NetworkManager::NetworkOnApplicationQuit()
{
    m_ConnTester.reset();
    m_ConnTesterAddress = SystemAddress{0, 10737};
    m_ConnTestResult = ConnectionTester::kUndetermined;
    Disconnect(100, true);
    m_MinimumViewIDs = 100;
    m_MaxConnections = 0;
    m_ProxyAddress = SystemAddress();
    m_ProxyAddress.port = 10746;
    m_UseProxy = false;
    m_ProxyPassword.clear();
    SetUseNat(false);
    m_NATTargetGUID = 0;
    m_FacilitatorAddress = SystemAddress{0, 50005};
    StopPingThread();
}

// Routes one packet. Whatever takes it first ends the search, and a packet that nobody takes is
// logged. An empty one is dropped before its identifier is read.
void NetworkManager::ProcessPacket(const Packet& packet)
{
    if (packet.data.empty())
        return;
    if (m_MasterServerFilter ? m_MasterServerFilter(packet) : PassToMasterServer(packet))
        return;
    // In a timestamped packet byte 0 is the marker, bytes 1 to 8 are the time and byte 9 is the
    // identifier, hence the minimum of 10 bytes. A shorter one keeps the marker as its identifier.
    std::uint8_t id = packet.data[0];
    // A timestamped message carries 8 bytes of time before its own identifier.
    if (id == kNetworkTimestamp && packet.data.size() >= 10)
        id = packet.data[9];
    if (!ProcessConnectionMessage(packet, id) && !ProcessEngineMessage(packet, id))
        NetworkError("Unhandled message %d from %s", packet.data[0], packet.systemAddress.ToString().c_str());
}

// Handles what the peer itself reports about connections. False means the identifier is not one of
// these and ProcessEngineMessage should look at it. A refused attempt reaches scripts as
// OnFailedToConnect with the identifier as the reason.
bool NetworkManager::ProcessConnectionMessage(const Packet& packet, std::uint8_t id)
{
    const std::string sender = packet.systemAddress.ToString();
    switch (id)
    {
    case PeerNetwork::kConnectionRequestAccepted:
        MsgConnectionAccepted(packet);
        return true;
    case PeerNetwork::kConnectionAttemptFailed:
        NetworkError("The connection request to %s failed. Are you sure the server can be connected to?",
                     sender.c_str());
        SendScriptMessage("OnFailedToConnect", true, id);
        return true;
    case PeerNetwork::kAlreadyConnected:
        NetworkError("Failed to connect to %s because this system is already connected. This can occur when the "
                     "network connection is disconnected too quickly for the remote system to receive the disconnect "
                     "notification, for example when using Network.Disconnect(0).",
                     sender.c_str());
        SendScriptMessage("OnFailedToConnect", true, id);
        return true;
    case PeerNetwork::kNewIncomingConnection:
        MsgNewIncomingConnection(packet);
        return true;
    case PeerNetwork::kNoFreeIncomingConnections:
        NetworkError("The system we attempted to connect to is not accepting new connections.");
        SendScriptMessage("OnFailedToConnect", true, id);
        return true;
    case PeerNetwork::kDisconnectionNotification:
    case PeerNetwork::kConnectionLost:
        MsgConnectionEnded(packet, id);
        return true;
    case PeerNetwork::kConnectionBanned:
        NetworkError("We are banned from the system we attempted to connect to.");
        SendScriptMessage("OnFailedToConnect", true, id);
        return true;
    case PeerNetwork::kInvalidPassword:
        if (packet.systemAddress == m_ProxyAddress)
            NetworkError("The proxy server is using a password and has refused our connection because we did not "
                         "set it correctly.");
        else
            NetworkError("The remote system is using a password and has refused our connection because we did not "
                         "set the correct password.");
        SendScriptMessage("OnFailedToConnect", true, id);
        return true;
    case PeerNetwork::kNatTargetNotConnected:
    case PeerNetwork::kNatTargetConnectionLost:
        // The facilitator's word only: anyone else's is a message nobody handles.
        if (packet.systemAddress != m_FacilitatorAddress)
        {
            NetworkError("Unhandled message %d from %s", id, sender.c_str());
            return true;
        }
        MsgNatResult(packet, id);
        return true;
    case PeerNetwork::kNatPunchthroughFailed:
    case PeerNetwork::kNatPunchthroughSucceeded:
        MsgNatResult(packet, id);
        return true;
    case PeerNetwork::kSecurityMismatch:
        NetworkError("We preset an RSA public key which does not match what the system we connected to is using.");
        SendScriptMessage("OnFailedToConnect", true, id);
        return true;
    default:
        return false;
    }
}

// Handles the messages that managers send each other. m_BitStream is a shared scratch stream which
// many handlers overwrite, so its contents must not be relied on after calling another handler.
bool NetworkManager::ProcessEngineMessage(const Packet& packet, std::uint8_t id)
{
    switch (id)
    {
    case kNetworkInternalPing:
        return true;
    case kNetworkPong:
        NetworkLog("Received pong from %s", packet.systemAddress.ToString().c_str());
        // The first address to answer of a connect by several; later answers find nothing pending.
        if (m_PingConnectPending)
        {
            m_PingConnectPending = false;
            AddressConnect(HostText(packet.systemAddress), packet.systemAddress.port, m_ServerPassword);
        }
        return true;
    case kNetworkModifiedPacket:
        NetworkError("A packet has been tampered with in transit.");
        return true;
    case kNetworkStateUpdate:
    case kNetworkInitialState:
        // Handed over from the first byte, because MsgStateUpdate reads the identifier and an
        // optional timestamp itself.
        m_BitStream = BitStream(packet.data.data(), packet.data.size());
        MsgStateUpdate(packet.systemAddress, m_BitStream);
        return true;
    case kNetworkClientInit:
        MsgClientInit(packet);
        return true;
    case kNetworkRemoteCall:
        MsgRemoteCall(packet, 0, packet.systemAddress);
        return true;
    case kNetworkRemoveRPCs:
        MsgRemoveRPCs(packet);
        return true;
    case kNetworkClientInitRequest:
        m_BitStream = BitStream(packet.data.data(), packet.data.size());
        // MsgNewConnection expects a stream already past the identifier, since a relayed request
        // reaches it with other bytes in front.
        m_BitStream.IgnoreBits(8);
        MsgNewConnection(packet, m_BitStream, nullptr);
        return true;
    case kNetworkRelayedMessage:
        MsgRelayed(packet);
        return true;
    case kNetworkProxyServerInit:
        // Only a server asks a proxy for a relay; a client told of one would call itself initialized.
        if (!IsServer())
            return false;
        MsgProxyAnswer(packet);
        return true;
    default:
        return false;
    }
}

// An outgoing connection was accepted, and the next step depends on by whom. The facilitator is
// asked to open the way to the target, the proxy to provide a relay for a server, and otherwise
// the client asks the server for its player ID and view IDs, directly or through the proxy.
void NetworkManager::MsgConnectionAccepted(const Packet& packet)
{
    const std::string sender = packet.systemAddress.ToString();
    if (packet.systemAddress == m_FacilitatorAddress && (IsServer() || m_UseNat))
    {
        NetworkInfo("Connected to facilitator at %s\n", sender.c_str());
        if (IsServer())
            return;
        NetworkInfo("Doing NAT punch through to %s using %s\n", std::to_string(m_NATTargetGUID).c_str(),
                    m_FacilitatorAddress.ToString().c_str());
        // Needs the target stored by the connect by GUID. The answer arrives in MsgNatResult.
        m_Peer->OpenNAT(m_NATTargetGUID, m_FacilitatorAddress);
        return;
    }
    if (packet.systemAddress == m_ProxyAddress && IsServer())
    {
        // A server is never anyone's client: without proxy support it asks the proxy for nothing.
        if (!m_UseProxy)
        {
            NetworkError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        // Asks for a relay port. The proxy replies with the same identifier, which ends up in
        // MsgProxyAnswer.
        m_BitStream.Reset();
        m_BitStream.Write(static_cast<std::uint8_t>(kNetworkProxyServerInit));
        m_BitStream.Write(std::int32_t(1));
        if (!SendToAddress(m_BitStream, m_ProxyAddress))
            NetworkError("Failed to send server init to proxy server.");
        else
            NetworkInfo("Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
        return;
    }
    m_BitStream.Reset();
    bool sent;
    if (m_UseProxy)
    {
        m_BitStream.Write(static_cast<std::uint8_t>(kNetworkProxiedConnectRequest));
        m_BitStream.Write(std::int32_t(1));
        WriteInvertedAddress(m_BitStream, m_ServerAddress);
        // The flag tells the proxy whether a length and the password bytes follow, so an empty
        // password takes no more than the flag.
        m_BitStream.Write(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_BitStream.Write(static_cast<std::uint32_t>(m_ServerPassword.size()));
            m_BitStream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_BitStream.Write(m_UseNat);
        m_BitStream.Write(std::int32_t(1));
        NetworkInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
        sent = SendToAddress(m_BitStream, m_ProxyAddress);
    }
    else
    {
        // The system that accepted is the server from now on, and MsgClientInit checks the sender
        // of the initialization against this address.
        m_ServerAddress = packet.systemAddress;
        m_BitStream.Write(static_cast<std::uint8_t>(kNetworkClientInitRequest));
        m_BitStream.Write(std::int32_t(1));
        sent = SendToAddress(m_BitStream, m_ServerAddress);
    }
    if (!sent)
        NetworkError("Failed to send client init to server.");
    NetworkInfo("Connected to %s\n", sender.c_str());
}

// A connection coming in is not yet a player: the table entry is made when the other side sends
// its initialization request. The tester's connection only proves that this port can be reached. A
// peer that is not a server closes any other.
void NetworkManager::MsgNewIncomingConnection(const Packet& packet)
{
    if (packet.systemAddress == ResolvedConnTesterAddress())
    {
        // The tester service reached our port: the public address test has its answer.
        if (m_ConnTester)
        {
            m_ConnTester->ReportConnectedBack();
            m_ConnTestResult = ConnectionTester::kPublicIPIsConnectable;
        }
        return;
    }
    if (IsServer())
    {
        NetworkInfo("New connection established (%s)", packet.systemAddress.ToString().c_str());
        return;
    }
    m_Peer->CloseConnection(packet.systemAddress, true);
    NetworkError("New incoming connection but not a server.");
}

// Returns the lowest free slot for per-view player state. With slots used, free, used it returns
// 1, and with two used slots it appends and returns 2. Slots are reused after a disconnect, unlike
// player IDs, which keeps the per-view state small.
int NetworkManager::NextInitIndex()
{
    for (std::size_t i = 0; i < m_UsedInitIndices.size(); ++i)
        if (!m_UsedInitIndices[i])
        {
            m_UsedInitIndices[i] = true;
            // A reused index names a new player: nothing was sent to it yet.
            for (ListNode<NetworkView>& node : m_AllViews)
            {
                node->SetInitState(static_cast<int>(i), false);
                node->SetScope(static_cast<int>(i), true);
            }
            return static_cast<int>(i);
        }
    // A new slot has no earlier player whose init state would have to be cleared, so only the
    // scope is set.
    m_UsedInitIndices.push_back(true);
    const int index = static_cast<int>(m_UsedInitIndices.size() - 1);
    for (ListNode<NetworkView>& node : m_AllViews)
        node->SetScope(index, true);
    return index;
}

// Admits a client: lists it, sends its player ID and view ID batches, then the buffered RPCs, and
// tells scripts last. For a proxied client relayAddress names the player, while the packet's
// sender is the proxy and receives the reply. The request must stand just before the version.
void NetworkManager::MsgNewConnection(const Packet& packet, BitStream& request, const SystemAddress* relayAddress)
{
    if (!IsServer())
    {
        NetworkError("Unhandled message %d from %s", packet.data[0], packet.systemAddress.ToString().c_str());
        return;
    }
    // A repeated request from a listed player would list it twice and hand it fresh batches.
    const SystemAddress& requester = relayAddress != nullptr ? *relayAddress : packet.systemAddress;
    if (GetPlayerEntry(requester) != nullptr)
    {
        NetworkError("Ignoring a repeated initialization request from connected player %s",
                     requester.ToString().c_str());
        return;
    }
    // Counts upwards for the whole session, so the ID of a player who left is not given to
    // another.
    const int index = ++m_HighestPlayerID;
    std::uint32_t version = 0;
    request.Read(version);
    AlwaysLog("Network protocol version %d connected", static_cast<int>(version));

    PlayerTable player;
    player.playerIndex = index;
    player.initIndex = NextInitIndex();
    player.guid = std::to_string(packet.guid);
    BitStream reply;
    if (relayAddress != nullptr)
    {
        player.playerAddress = *relayAddress;
        player.relayedThroughProxy = true;
        NetworkInfo("Registering new proxied client %s", relayAddress->ToString().c_str());
        // The packet goes to the proxy, so the client it is meant for is named in front of the
        // actual initialization.
        reply.Write(static_cast<std::uint8_t>(kNetworkProxyServerRelay));
        WriteInvertedAddress(reply, *relayAddress);
    }
    else
        player.playerAddress = packet.systemAddress;
    // Listed before anything is sent or announced, so that lookups by address or index already
    // find the player.
    m_Players.push_back(player);

    const int batchSize = m_NetworkViewIDAllocator.GetBatchSize();
    // Rounds up to whole batches: 100 IDs in batches of 50 give 99 / 50 + 1 = 2, and 101 give 3.
    const std::uint32_t batchCount = static_cast<std::uint32_t>((m_MinimumViewIDs - 1) / batchSize + 1);
    reply.Write(static_cast<std::uint8_t>(kNetworkClientInit));
    reply.Write(std::int32_t(1));
    reply.Write(std::int32_t(m_PlayerID));
    reply.Write(std::int32_t(index));
    reply.Write(static_cast<std::uint32_t>(batchSize));
    reply.Write(batchCount);
    int allocated = 0;
    for (std::uint32_t i = 0; i < batchCount; ++i)
    {
        const std::uint32_t batch = m_NetworkViewIDAllocator.AllocateBatch(index);
        // A failed allocation is written as well, because the client reads as many entries as
        // batchCount announced.
        reply.Write(batch);
        if (batch != NetworkViewIDAllocator::kNoBatch)
            ++allocated;
    }
    AlwaysLog("Allocated %d batches of size %d for player %d", allocated, batchSize, index);
    if (SendToAddress(reply, packet.systemAddress))
        NetworkInfo("Sent initalization to player %d", index);
    else
        NetworkError("Failed to send initialization message to new client");
    // Comes after the initialization, so the client knows its own ID before the buffered calls
    // reach it.
    SendRPCBuffer(player);
    SendScriptMessage("OnPlayerConnected", true, index);
}

// Turns this peer into a client from the server's initialization. The fields are read in the order
// MsgNewConnection writes them, and the header is checked as a whole before any session state
// changes.
void NetworkManager::MsgClientInit(const Packet& packet)
{
    // Only the server this client reached (or its proxy) may make it a client; a server never is one.
    const bool fromServer = m_ServerAddress == SystemAddress() || packet.systemAddress == m_ServerAddress ||
                            (m_UseProxy && packet.systemAddress == m_ProxyAddress);
    if (IsServer() || !fromServer)
    {
        NetworkError("Unhandled message %d from %s", packet.data[0], packet.systemAddress.ToString().c_str());
        return;
    }
    m_BitStream = BitStream(packet.data.data(), packet.data.size());
    m_BitStream.IgnoreBits(8);
    std::int32_t version = 0, serverIndex = 0, playerID = 0;
    std::uint32_t batchSize = 0, batchCount = 0;
    const bool header = m_BitStream.Read(version) && m_BitStream.Read(serverIndex) && m_BitStream.Read(playerID) &&
                        m_BitStream.Read(batchSize) && m_BitStream.Read(batchCount);
    // A batch size of 0 or beyond an int would leave the allocator dividing by it or wrapping.
    if (!header || batchSize == 0 || batchSize > 0x7fffffffu)
    {
        NetworkError("Received malformed client initialization from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    m_PlayerID = playerID;
    // Takes over the server's batch size, so that both sides map a batch to the same IDs. It must
    // come before the batches are fed in.
    m_NetworkViewIDAllocator.Clear(static_cast<int>(batchSize), m_MinimumViewIDs, serverIndex, m_PlayerID);
    // The count comes from the wire: the batches end where the packet does, whatever it claims.
    for (std::uint32_t i = 0; i < batchCount; ++i)
    {
        std::uint32_t batch = 0;
        if (!m_BitStream.Read(batch))
            break;
        m_NetworkViewIDAllocator.FeedAvailableBatchOnClient(batch);
    }
    // A client lists the server as a player, which lets the address and group checks work as on a
    // server. The address is the packet's sender, so behind a proxy it is the proxy's, and that is
    // where state updates come from.
    PlayerTable server;
    server.playerIndex = serverIndex;
    server.initIndex = 0;
    server.playerAddress = packet.systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendingGroups = ~0u;
    // From here on whatever this client sends to the server goes to the proxy. This is done before
    // OnConnectedToServer, whose handler may already send.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendScriptMessage("OnConnectedToServer");
    NetworkInfo("Set player ID to %d\n", m_PlayerID);
}

// Works out whose connection ended before treating it as the end of a player or a session. The
// services are ruled out first, because on a server everything left over is taken for a client.
void NetworkManager::MsgConnectionEnded(const Packet& packet, std::uint8_t id)
{
    const SystemAddress& sender = packet.systemAddress;
    // Services this peer let go of, and the tester, are no players.
    if (IsServer() && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress))
        return;
    if (sender == ResolvedConnTesterAddress())
        return;
    if (IsServer() && sender == m_FacilitatorAddress)
    {
        // The server needs the facilitator for as long as it runs, since clients behind NAT find
        // it there, so it reconnects at once.
        if (ConnectToFacilitator())
            NetworkLog("Connection lost to NAT facilitator, reconnecting.\n");
        else
            NetworkError("Failed to reconnect to NAT facilitator at %s\n", sender.ToString().c_str());
        return;
    }
    // The proxy's connection is the proxy's whether or not a script has switched proxy support
    // off since. An unset proxy address has host 0, which no connected sender has.
    if (sender == m_ProxyAddress)
    {
        NetworkLog("Lost connection to proxy server at %s", sender.ToString().c_str());
        if (IsClient())
            SendScriptMessage("OnDisconnectedFromServer", true, id);
        return;
    }
    if (IsServer())
    {
        NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s",
                    GetIndexFromSystemAddress(packet.systemAddress), packet.systemAddress.ToString().c_str());
        MsgClientDidDisconnect(packet.systemAddress);
    }
    else if (IsClient())
    {
        // The client's peer holds other connections too (the facilitator's, for one): their end
        // is their own, and only the server's ends the session.
        const bool fromServer = sender == m_ServerAddress ||
                                std::any_of(m_Players.begin(), m_Players.end(),
                                            [&](const PlayerTable& player) { return player.playerAddress == sender; });
        if (!fromServer)
        {
            NetworkLog("Connection to %s ended; the session with the server goes on.", sender.ToString().c_str());
            return;
        }
        AlwaysLog("The server has disconnected from the client. Most likely the server has shut down.");
        // The role and the table are cleared only after this, so a handler still sees the session
        // that is ending.
        SendScriptMessage("OnDisconnectedFromServer", true, id);
        m_PeerType = kDisconnected;
        m_Players.clear();
    }
}

// Removes a client, direct or proxied, from the table and frees its init slot. Scripts are told
// while the entry is still there, marked as disconnected, so they can still look the player up.
void NetworkManager::MsgClientDidDisconnect(const SystemAddress& address)
{
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (it->playerAddress != address)
            continue;
        it->isDisconnected = true;
        // Copied out because the script message below may change the table and leave the iterator
        // invalid.
        const int index = it->playerIndex;
        const int initIndex = it->initIndex;
        SendScriptMessage("OnPlayerDisconnected", true, index);
        if (initIndex >= 0 && static_cast<std::size_t>(initIndex) < m_UsedInitIndices.size())
            m_UsedInitIndices[initIndex] = false;
        // The script message may have changed the table; find the entry again.
        for (auto again = m_Players.begin(); again != m_Players.end(); ++again)
            if (again->playerIndex == index)
            {
                m_Players.erase(again);
                break;
            }
        // The erase above has changed the table, so the outer loop must not go on with its
        // iterator.
        return;
    }
    NetworkError("A client which was not in the connected player list disconnected. ???");
}

// Applies a state update to its view after checking the group, the sender and the ownership. The
// stream must start at the identifier. Relayed updates come here too, with the client as sender
// instead of the proxy.
void NetworkManager::MsgStateUpdate(const SystemAddress& sender, BitStream& stream)
{
    NetworkMessageInfo info;
    std::uint8_t id = 0;
    stream.Read(id);
    if (id == kNetworkTimestamp)
    {
        // The wire carries milliseconds and scripts get seconds, so 2500 becomes 2.5. The real
        // identifier follows the time.
        std::uint64_t time = 0;
        if (stream.Read(time))
            info.timestamp = static_cast<double>(time) / 1000.0;
        stream.Read(id);
    }
    NetworkViewID viewID;
    viewID.Read(stream);
    info.sender = GetIndexFromSystemAddress(sender);
    info.viewID = viewID;
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkWarning("Received state update for view id' %s' but the NetworkView doesn't exist",
                       viewID.ToString().c_str());
        return;
    }
    if (!MayReceiveFromPlayer(sender, view->GetGroup()))
    {
        NetworkInfo(view, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                    viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (IsClient())
    {
        // On a client a set owner address means the view is its own. Its local state is what
        // counts, and an update from outside would overwrite it.
        if (view->GetOwnerAddress() != SystemAddress())
        {
            NetworkError(view, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // Behind a proxy the updates are delivered by the proxy, so that is the sender to expect.
        const SystemAddress& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server)
        {
            NetworkError(view,
                         "State update was received from someone else than the server. Packet was ignored. Sender "
                         "was %s",
                         sender.ToString().c_str());
            return;
        }
    }
    else if (IsServer())
    {
        // Only the view's owner speaks for it.
        if (view->GetOwnerAddress() != sender)
            return;
    }
    else
        return;
    // The stream now stands at the view's data, and the identifier tells the view whether this is
    // an initial state or a regular update.
    view->Unpack(stream, info, id);
}

// Unwraps a client's message that came through the proxy and handles it as if the client had sent
// it. Byte 0 is the relay identifier, bytes 1 to 4 the inverted host, 5 and 6 the port, and byte 7
// begins the inner message. Only the inner kinds listed in the switch are accepted.
void NetworkManager::MsgRelayed(const Packet& packet)
{
    m_BitStream = BitStream(packet.data.data(), packet.data.size());
    m_BitStream.IgnoreBits(8);
    SystemAddress client;
    // Only a server that works through a proxy has one; anyone else sending this is forging it.
    if (!IsServer() || !m_UseProxy || !ReadInvertedAddress(m_BitStream, client) || packet.data.size() < 8)
    {
        NetworkError("Unhandled relayed message %d from %s", packet.data.size() > 7 ? packet.data[7] : 0,
                     packet.systemAddress.ToString().c_str());
        return;
    }
    m_ProxyAddress = packet.systemAddress;
    // The same timestamp rule as in ProcessPacket, shifted by 7: marker at 7, time at 8 to 15,
    // identifier at 16, hence 17 bytes.
    std::uint8_t inner = packet.data[7];
    if (inner == kNetworkTimestamp && packet.data.size() >= 17)
        inner = packet.data[16];
    switch (inner)
    {
    case kNetworkRemoteCall:
        // The 7 is where the inner message starts, and passing the client keeps the call from
        // being attributed to the proxy.
        MsgRemoteCall(packet, 7, client);
        break;
    case PeerNetwork::kDisconnectionNotification:
        NetworkInfo("A proxied client has disconnected from this server. Player ID %d, IP %s",
                    GetIndexFromSystemAddress(client), client.ToString().c_str());
        MsgClientDidDisconnect(client);
        break;
    case kNetworkStateUpdate:
    case kNetworkInitialState:
    {
        NetworkLog("State update from client %s, through proxy", client.ToString().c_str());
        // A stream of its own that starts at the inner identifier, as MsgStateUpdate expects.
        BitStream inside(packet.data.data() + 7, packet.data.size() - 7);
        MsgStateUpdate(client, inside);
        break;
    }
    case kNetworkClientInitRequest:
    {
        // The stream stands right behind the address, so this skips the inner identifier. The
        // proxy's version comes next, and after it the client's own, which MsgNewConnection reads.
        m_BitStream.IgnoreBits(8);
        std::uint32_t version = 0;
        m_BitStream.Read(version);
        NetworkLog("Proxy version %d", static_cast<int>(version));
        MsgNewConnection(packet, m_BitStream, &client);
        break;
    }
    default:
        NetworkError("Unhandled relayed message %d from %s", inner, packet.systemAddress.ToString().c_str());
        break;
    }
}

// Completes the start of a proxied server. Scripts get OnServerInitialized with -2 when a relay
// port was assigned, an index they can pass to GetIPAddress, GetPort or GetGUID, and with -1 when
// the proxy had no port.
void NetworkManager::MsgProxyAnswer(const Packet& packet)
{
    m_BitStream = BitStream(packet.data.data(), packet.data.size());
    m_BitStream.IgnoreBits(8);
    std::uint32_t version = 0;
    std::uint16_t port = 0;
    m_BitStream.Read(version);
    m_BitStream.Read(port);
    NetworkLog("Proxy version %d", static_cast<int>(version));
    if (port != 0)
    {
        // Stored before the message, so a handler that asks GetPort for -2 gets the new port.
        m_RelayPort = port;
        NetworkLog("Successfully initialized relay service from proxy server. Using port %u.", port);
        SendScriptMessage("OnServerInitialized", true, -2);
    }
    else
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendScriptMessage("OnServerInitialized", true, -1);
    }
}
