#include "Runtime/Network/MasterServerInterface.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <climits>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkReport.h"
#include "Runtime/Networking/Sockets.h"

using PeerNetwork::BitStream;
using PeerNetwork::CellUpdate;
using PeerNetwork::ColumnType;
using PeerNetwork::Packet;
using PeerNetwork::SystemAddress;

namespace
{
const PeerNetwork::ProtocolVersion kProtocolVersion = {2, 0, 0};
constexpr std::size_t kIPCellEntry = 16;
const char* const kMalformedHostList = "Received malformed data in the host list from the master server\n";

// Cell indices of a reply row; the first four are the master server's own.
enum ReplyCell
{
    kReplyNat = 4,
    kReplyGameName,
    kReplyConnectedPlayers,
    kReplyPlayerLimit,
    kReplyPasswordProtected,
    kReplyIP,
    kReplyPort,
    kReplyComment,
    kReplyGUID,
    kReplyCellCount,
};

enum RowCell
{
    kRowNat,
    kRowGameName,
    kRowConnectedPlayers,
    kRowPlayerLimit,
    kRowPasswordProtected,
    kRowIP,
    kRowPort,
    kRowComment,
    kRowCellCount,
};

// Addresses of a redirect: IPv4 with every bit inverted, as the address is stored, then the port.
bool ReadRedirectAddress(BitStream& stream, SystemAddress& address)
{
    std::uint32_t inverted = 0;
    std::uint16_t port = 0;
    if (!stream.ReadBytes(&inverted, sizeof inverted) || !stream.Read(port))
        return false;
    address.host = ~inverted;
    address.port = port;
    return true;
}

std::vector<std::string> MachineAddresses()
{
    LocalIPList list;
    const int count = GetIPs(list);
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i)
        addresses.emplace_back(list[i], strnlen(list[i], kLocalIPLength));
    return addresses;
}

// A number cell as an int; false for NaN and values outside the range (the cast is undefined
// for them).
bool CellToInt(double value, int low, int high, int& out)
{
    if (!(value >= static_cast<double>(low) && value <= static_cast<double>(high)))
        return false;
    out = static_cast<int>(value);
    return true;
}
} // namespace

IMPLEMENT_CLASS(MasterServerInterface)
DEFINE_MANAGER_ACCESSORS(MasterServerInterface, ManagerContext::kMasterServerInterface)

MasterServerInterface::MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_QueryPeer(std::make_unique<PeerNetwork::Peer>()), m_ListAddresses(&MachineAddresses)
{
    m_RowCells.resize(kRowCellCount);
    m_ScriptMessages = [](const char* message, int argument) { SendNetworkScriptMessage(message, true, argument); };
}

MasterServerInterface::~MasterServerInterface() = default;

void MasterServerInterface::MainThreadCleanup()
{
    m_QueryPeer->Shutdown(false);
    Super::MainThreadCleanup();
}

NetworkManager* MasterServerInterface::Manager() const
{
    return m_Manager != nullptr ? m_Manager : GetNetworkManagerPtr();
}

int MasterServerInterface::DebugLevel() const
{
    const NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

double MasterServerInterface::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void MasterServerInterface::Notify(const char* message, int argument)
{
    if (m_ScriptMessages)
        m_ScriptMessages(message, argument);
}

bool MasterServerInterface::ResolveMasterAddress()
{
    return ResolveNetworkAddress(m_MasterAddress, m_HostName,
                                 "Cannot resolve master server address, you must be connected to the internet before "
                                 "using it or set the address to something accessible to you.");
}

void MasterServerInterface::ClientConnect()
{
    // An unresolved address is 0.0.0.0, which would reach this very machine: nothing is sent.
    if (!ResolveMasterAddress())
        return;
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 0))
        Notify("OnFailedToConnectToMasterServer", -2);
    const std::string host = NetworkHostText(m_MasterAddress);
    if (!m_QueryPeer->Connect(host.c_str(), m_MasterAddress.port, "", kNetworkConnectAttempts, kNetworkConnectIntervalMs))
    {
        if (m_QueryPeer->IsActive() && m_QueryPeer->NumberOfConnections() >= 1)
            NetworkReport(kLogModeError, "Internal error while connecting to master server. Too many connected peers.");
        else
        {
            NetworkReport(kLogModeError, "Internal error while attempting to connect to master server.");
            Notify("OnFailedToConnectToMasterServer", -3);
        }
    }
}

bool MasterServerInterface::CheckServerConnection()
{
    if (!ResolveMasterAddress())
        return false;
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return false;
    PeerNetwork::Peer& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnectedTo(m_MasterAddress))
        return true;
    const std::string host = NetworkHostText(m_MasterAddress);
    if (!peer.Connect(host.c_str(), m_MasterAddress.port, "", kNetworkConnectAttempts, kNetworkConnectIntervalMs))
    {
        NetworkReport(kLogModeError, "Internal error while attempting to connect to master server\n");
        Notify("OnFailedToConnectToMasterServer", -5);
    }
    NetworkInfoAt(DebugLevel(), "Attempting to connect to master server at %s:%d", host.c_str(), static_cast<int>(m_MasterAddress.port));
    m_PendingRegister = true;
    return false;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    if (m_PendingRegister || Now() - m_LastUpdateTime < 2.0)
        return;
    if (gameType.empty())
    {
        NetworkReport(kLogModeError, "Empty game type given during host registration, aborting");
        return Notify("OnMasterServerEvent", 0);
    }
    if (gameName.empty())
    {
        NetworkReport(kLogModeError, "Empty game name given during host registration, aborting");
        return Notify("OnMasterServerEvent", 1);
    }
    if (Manager() == nullptr || Manager()->GetPort() == 0)
    {
        NetworkReport(kLogModeError, "It's not possible to register a host until it is running.");
        return Notify("OnMasterServerEvent", 2);
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!CheckServerConnection())
        return;
    PopulateUpdate();
    m_LastUpdateTime = Now();
    SendRowUpdate(Manager()->GetPeer(), false);
    const auto& cells = m_RowCells;
    NetworkReport(kLogModeLog, "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, \"%s\"",
         cells[kRowNat].cell.number != 0 ? "" : "non-", m_GameName.c_str(),
         static_cast<int>(cells[kRowConnectedPlayers].cell.number), static_cast<int>(cells[kRowPlayerLimit].cell.number),
         cells[kRowPasswordProtected].cell.number != 0 ? "password protected" : "not password protected",
         m_Comment.c_str());
    m_Registered = true;
}

bool MasterServerInterface::PopulateUpdate()
{
    const std::vector<std::string> addresses = m_ListAddresses ? m_ListAddresses() : std::vector<std::string>{};
    if (addresses.empty())
        NetworkReport(kLogModeError, "Could not retrieve internal IP address. Host registration failed.");
    std::vector<std::uint8_t> ipBytes(addresses.size() * kIPCellEntry, 0);
    for (std::size_t i = 0; i < addresses.size(); ++i)
        std::memcpy(&ipBytes[i * kIPCellEntry], addresses[i].data(), std::min(addresses[i].size(), kIPCellEntry - 1));

    const NetworkManager& manager = *Manager();
    const int extra = m_DedicatedServer ? 0 : 1;
    const double nat = manager.GetUseNat() ? 1 : 0;
    const double connected = manager.GetConnectionCount() + extra;
    const double limit = manager.GetMaxConnections() + extra;
    const double password = manager.IsPasswordProtected() ? 1 : 0;
    const double port = manager.GetPort();
    const auto& c = m_RowCells;
    const bool unchanged = c[kRowNat].cell.number == nat && !c[kRowGameName].cell.isEmpty &&
                           c[kRowGameName].cell.Text() == m_GameName && !ipBytes.empty() &&
                           c[kRowIP].cell.bytes == ipBytes && c[kRowConnectedPlayers].cell.number == connected &&
                           c[kRowPlayerLimit].cell.number == limit && c[kRowPasswordProtected].cell.number == password &&
                           c[kRowPort].cell.number == port && !c[kRowComment].cell.isEmpty &&
                           c[kRowComment].cell.Text() == m_Comment;
    if (unchanged)
        return false;
    static const struct
    {
        const char* name;
        ColumnType type;
    } kColumns[kRowCellCount] = {
        {"NAT", ColumnType::Numeric},          {"Game name", ColumnType::String},
        {"Connected players", ColumnType::Numeric}, {"Player limit", ColumnType::Numeric},
        {"Password protected", ColumnType::Numeric}, {"IP address", ColumnType::Binary},
        {"Port", ColumnType::Numeric},         {"Comment", ColumnType::String},
    };
    for (int i = 0; i < kRowCellCount; ++i)
    {
        m_RowCells[i] = CellUpdate{};
        m_RowCells[i].columnName = kColumns[i].name;
        m_RowCells[i].columnType = kColumns[i].type;
    }
    m_RowCells[kRowNat].cell.SetNumber(nat);
    m_RowCells[kRowGameName].cell.SetBytes(m_GameName.data(), m_GameName.size());
    m_RowCells[kRowConnectedPlayers].cell.SetNumber(connected);
    m_RowCells[kRowPlayerLimit].cell.SetNumber(limit);
    m_RowCells[kRowPasswordProtected].cell.SetNumber(password);
    m_RowCells[kRowIP].cell.SetBytes(ipBytes.data(), ipBytes.size());
    m_RowCells[kRowPort].cell.SetNumber(port);
    m_RowCells[kRowComment].cell.SetBytes(m_Comment.data(), m_Comment.size());
    return true;
}

void MasterServerInterface::SendRowUpdate(PeerNetwork::Peer& peer, bool withRowId)
{
    BitStream stream;
    stream.Write(std::uint8_t{PeerNetwork::kDatabaseUpdateRow});
    PeerNetwork::WriteUpdateRow(stream, kProtocolVersion, m_GameType, 1, withRowId,
                                static_cast<std::uint32_t>(m_RowID), m_RowCells);
    peer.Send(stream, PeerNetwork::Reliability::ReliableOrdered, 0, m_MasterAddress, false);
}

void MasterServerInterface::SendHostUpdate()
{
    if (!CheckServerConnection() || !PopulateUpdate())
        return;
    m_LastUpdateTime = Now();
    const bool withRowId = m_RowID != -1;
    SendRowUpdate(Manager()->GetPeer(), withRowId);
    if (withRowId)
        NetworkReport(kLogModeLog, "Sent host update to master server with identifier %d", m_RowID);
    else
        NetworkReport(kLogModeLog, "Sent new host update to master server");
    m_Registered = true;
}

void MasterServerInterface::UnregisterHost()
{
    NetworkManager* manager = Manager();
    if (manager != nullptr && manager->GetPeer().IsActive() && manager->GetPeer().IsConnectedTo(m_MasterAddress))
    {
        PeerNetwork::Peer& peer = manager->GetPeer();
        BitStream stream;
        stream.Write(std::uint8_t{PeerNetwork::kDatabaseRemoveRow});
        PeerNetwork::WriteRemoveRow(stream, m_GameType, static_cast<std::uint32_t>(m_RowID));
        peer.Send(stream, PeerNetwork::Reliability::ReliableOrdered, 0, m_MasterAddress, false);
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = Now();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        NetworkReport(kLogModeError, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    if (!ResolveMasterAddress())
        return;
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnectedTo(m_MasterAddress))
    {
        BitStream stream;
        stream.Write(std::uint8_t{PeerNetwork::kDatabaseQuery});
        PeerNetwork::WriteQuery(stream, kProtocolVersion, m_GameType);
        m_QueryPeer->Send(stream, PeerNetwork::Reliability::ReliableOrdered, 0, m_MasterAddress, false);
        return;
    }
    ClientConnect();
    m_PendingQuery = true;
}

void MasterServerInterface::NetworkUpdate()
{
    if (!m_QueryPeer)
        return;
    if (m_UpdateRate > 0 && m_Registered && Now() - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_PendingRegister)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_PendingRegister && Now() - m_LastQueryTime > 20.0)
    {
        m_QueryPeer->Shutdown(true);
        return;
    }
    while (auto packet = m_QueryPeer->Receive())
        ProcessPacket(*packet);
}

void MasterServerInterface::Disconnect()
{
    m_QueryPeer->Shutdown(true);
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    m_QueryPeer->Shutdown(true);
    m_HostList.clear();
    m_MasterAddress = SystemAddress{0, kDefaultPort};
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegister = m_PendingQuery = m_Registered = false;
    m_RowID = -1;
    m_UpdateRate = kDefaultUpdateRate;
    m_DedicatedServer = false;
}

bool MasterServerInterface::ProcessPacket(const Packet& packet)
{
    if (packet.data.empty() || packet.systemAddress != m_MasterAddress)
        return false;
    const std::string sender = packet.systemAddress.ToString();
    BitStream stream(packet.data.data(), packet.data.size());
    std::uint8_t id = 0;
    stream.Read(id);
    switch (id)
    {
    case PeerNetwork::kConnectionRequestAccepted:
        OnMasterConnected(sender);
        break;
    case PeerNetwork::kConnectionAttemptFailed:
        NetworkReport(kLogModeError, "Failed to connect to master server at %s", sender.c_str());
        Notify("OnFailedToConnectToMasterServer", 15);
        m_PendingRegister = m_Registered = false;
        break;
    case PeerNetwork::kAlreadyConnected:
        NetworkReport(kLogModeError, "Already connected to the master server, the server probably hasn't cleaned up "
                                     "because of an abrupt disconnection.");
        Notify("OnFailedToConnectToMasterServer", 16);
        m_PendingQuery = false;
        break;
    case PeerNetwork::kConnectionBanned:
        NetworkReport(kLogModeError, "Temporarily banned from the master server");
        Notify("OnFailedToConnectToMasterServer", 22);
        break;
    case PeerNetwork::kDisconnectionNotification:
        NetworkInfoAt(DebugLevel(), "Disconnected from master server");
        Notify("OnDisconnectedFromMasterServer", 19);
        m_PendingQuery = false;
        break;
    case PeerNetwork::kConnectionLost:
        OnMasterConnectionLost();
        break;
    case PeerNetwork::kDatabaseQueryReply:
        NetworkInfoAt(DebugLevel(), "Incoming host list query response from master server.");
        ReadHostList(stream);
        Notify("OnMasterServerEvent", 4);
        break;
    case PeerNetwork::kDatabaseUnknownTable:
        NetworkReport(kLogModeError, "Unkown game type");
        break;
    case PeerNetwork::kDatabaseIncorrectPassword:
        NetworkReport(kLogModeError, "Incorrect master server password");
        break;
    case kRowIdentifier:
        ReadRowIdentifier(stream);
        break;
    case kRedirect:
        ReadRedirect(stream);
        break;
    case kTextMessage:
        ReadTextMessage(stream);
        break;
    default:
        NetworkReport(kLogModeError, "Unknown message from master server (%s) %d", sender.c_str(), static_cast<int>(id));
        break;
    }
    return true;
}

void MasterServerInterface::OnMasterConnected(const std::string& sender)
{
    NetworkInfoAt(DebugLevel(), "Connected to master server at %s", sender.c_str());
    if (m_PendingRegister)
    {
        m_PendingRegister = false;
        RegisterHost(m_GameType, m_GameName, m_Comment);
    }
    if (m_PendingQuery)
    {
        m_PendingQuery = false;
        QueryHostList(m_GameType);
    }
}

void MasterServerInterface::OnMasterConnectionLost()
{
    if ((Manager() != nullptr && Manager()->IsServer()))
    {
        NetworkInfoAt(DebugLevel(), "Lost connection to master server, reconnecting and resending host info");
        m_PendingRegister = m_Registered = false;
        SendHostUpdate();
    }
    else
    {
        NetworkReport(kLogModeError, "Connection with master server lost");
        Notify("OnDisconnectedFromMasterServer", 20);
        m_PendingQuery = false;
    }
}

void MasterServerInterface::ReadRowIdentifier(BitStream& stream)
{
    std::uint32_t identifier = 0;
    if (!stream.Read(identifier))
        return;
    NetworkInfoAt(DebugLevel(), "Received identifier %u from master server", identifier);
    Notify("OnMasterServerEvent", 3);
    m_RowID = static_cast<int>(identifier);
}

void MasterServerInterface::ReadRedirect(BitStream& stream)
{
    SystemAddress master, facilitator;
    if (!ReadRedirectAddress(stream, master) || !ReadRedirectAddress(stream, facilitator))
        return;
    const SystemAddress old = m_MasterAddress;
    NetworkManager* manager = Manager();
    if (manager != nullptr)
    {
        manager->SwapFacilitatorID(facilitator);
        manager->SetOldMasterServerAddress(old);
    }
    m_MasterAddress = master;
    m_PendingRegister = m_Registered = false;
    if (manager != nullptr && manager->IsServer())
    {
        manager->GetPeer().CloseConnection(old, true);
        NetworkReport(kLogModeLog, "Redirecting master server host updates to %s", master.ToString().c_str());
        NetworkReport(kLogModeLog, "Changing facilitator location to %s", facilitator.ToString().c_str());
        SendHostUpdate();
    }
    else
    {
        NetworkReport(kLogModeLog, "Redirecting master server host list queries to %s", master.ToString().c_str());
        NetworkReport(kLogModeLog, "Changing facilitator location to %s", facilitator.ToString().c_str());
        m_QueryPeer->Shutdown(true);
        QueryHostList();
    }
}

void MasterServerInterface::ReadTextMessage(BitStream& stream)
{
    std::int32_t length = 0;
    if (!stream.Read(length) || length <= 0 || static_cast<std::size_t>(length) > stream.GetNumberOfUnreadBits() / 8)
        return;
    std::string text(static_cast<std::size_t>(length), '\0');
    stream.ReadBytes(text.data(), text.size());
    NetworkReport(kLogModeLog, "Message from master server: %s", text.c_str());
}

void MasterServerInterface::ReadHostList(BitStream& stream)
{
    m_HostList.clear();
    PeerNetwork::Table table;
    if (!PeerNetwork::DeserializeTable(stream, table))
    {
        NetworkReport(kLogModeError, "%s", kMalformedHostList);
        return;
    }
    if (table.columns.size() < kReplyCellCount)
    {
        if (!table.rows.empty())
            NetworkReport(kLogModeError, "%s", kMalformedHostList);
        return;
    }
    for (const PeerNetwork::TableRow& row : table.rows)
    {
        const auto& cells = row.cells;
        const bool complete = !cells[kReplyGameName].isEmpty && !cells[kReplyIP].isEmpty &&
                              !cells[kReplyIP].bytes.empty() && !cells[kReplyPort].isEmpty &&
                              cells[kReplyPort].number != 0 && !cells[kReplyGUID].isEmpty;
        HostData host;
        const bool numbers = CellToInt(cells[kReplyNat].number, INT_MIN, INT_MAX, host.useNat) &&
                             CellToInt(cells[kReplyConnectedPlayers].number, INT_MIN, INT_MAX, host.connectedPlayers) &&
                             CellToInt(cells[kReplyPlayerLimit].number, INT_MIN, INT_MAX, host.playerLimit) &&
                             CellToInt(cells[kReplyPort].number, 1, 65535, host.port);
        if (!complete || !numbers)
        {
            NetworkReport(kLogModeError, "%s", kMalformedHostList);
            continue;
        }
        host.gameType = m_GameType;
        host.gameName = cells[kReplyGameName].Text();
        host.passwordProtected = cells[kReplyPasswordProtected].number != 0;
        host.comment = cells[kReplyComment].isEmpty ? std::string() : cells[kReplyComment].Text();
        host.guid = cells[kReplyGUID].Text();
        const std::vector<std::uint8_t>& ip = cells[kReplyIP].bytes;
        if (ip.size() % kIPCellEntry != 0)
            NetworkReport(kLogModeError, "Malformed data inside IP information packet. Size was %f", static_cast<double>(ip.size()));
        else
            for (std::size_t offset = 0; offset < ip.size() && ip[offset] != 0; offset += kIPCellEntry)
                host.IP.emplace_back(reinterpret_cast<const char*>(&ip[offset]),
                                     strnlen(reinterpret_cast<const char*>(&ip[offset]), kIPCellEntry));
        m_HostList.push_back(std::move(host));
    }
}
