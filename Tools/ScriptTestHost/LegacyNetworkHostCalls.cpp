// Native bodies of DerudTesting.Engine's legacy networking services (Runner/EngineLegacyNetwork.cs):
// the network manager and the master-server client in their context slots, and their frames as
// the player loop runs them.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "External/PeerNetwork/LightweightDatabase.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void EnsureLegacyNetworkManagers()
{
    if (GetNetworkManagerPtr() == nullptr)
        SetManagerPtrInContext(ManagerContext::kNetworkManager, CreateObjectFromCode<NetworkManager>());
    if (GetMasterServerInterfacePtr() == nullptr)
        SetManagerPtrInContext(ManagerContext::kMasterServerInterface, CreateObjectFromCode<MasterServerInterface>());
}

// Each frame gives the CPU away for a millisecond, so loopback packets arrive between frames.
void PumpLegacyNetwork(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->NetworkUpdate();
        if (MasterServerInterface* master = GetMasterServerInterfacePtr())
            master->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Back to the state of a fresh start: disconnected, every setting at its default.
void ResetLegacyNetwork()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkOnApplicationQuit();
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->NetworkOnApplicationQuit();
}

// A host-list reply of the master server with one host, handed to the master-server client as if
// it had arrived from the master server: the master server's four columns of its own, then the
// host's. Addresses take 16 bytes each; an empty GUID or comment leaves the cell empty.
void DeliverHostListReply(ICallString gameName, ScriptingArray* ips, int port, ICallString guid, ICallString comment,
                          int useNat)
{
    using namespace PeerNetwork;
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    if (master == nullptr)
        return;
    Table table;
    const char* const names[] = {"id", "time", "address", "owner", "NAT", "Game name", "Connected players",
                                 "Player limit", "Password protected", "IP address", "Port", "Comment", "GUID"};
    const ColumnType types[] = {ColumnType::Numeric, ColumnType::Numeric, ColumnType::Numeric, ColumnType::Numeric,
                                ColumnType::Numeric, ColumnType::String,  ColumnType::Numeric, ColumnType::Numeric,
                                ColumnType::Numeric, ColumnType::Binary,  ColumnType::Numeric, ColumnType::String,
                                ColumnType::String};
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({names[i], types[i]});
    TableRow row;
    row.cells.resize(13);
    const std::string name = gameName.AsUTF8(), guidText = guid.AsUTF8(), commentText = comment.AsUTF8();
    row.cells[4].SetNumber(useNat);
    row.cells[5].SetBytes(name.data(), name.size());
    row.cells[6].SetNumber(3);
    row.cells[7].SetNumber(8);
    row.cells[8].SetNumber(1);
    std::vector<std::uint8_t> ipBytes;
    for (uintptr_t i = 0; i < scripting_array_length_safe(ips); ++i)
    {
        const std::string ip = scripting_cpp_string_for(static_cast<ScriptingString*>(scripting_array_get_ref(ips, i)));
        std::vector<std::uint8_t> entry(16, 0);
        std::memcpy(entry.data(), ip.data(), std::min<std::size_t>(ip.size(), 15));
        ipBytes.insert(ipBytes.end(), entry.begin(), entry.end());
    }
    row.cells[9].SetBytes(ipBytes.data(), ipBytes.size());
    row.cells[10].SetNumber(port);
    if (!commentText.empty())
        row.cells[11].SetBytes(commentText.data(), commentText.size());
    if (!guidText.empty())
        row.cells[12].SetBytes(guidText.data(), guidText.size());
    table.rows.push_back(row);
    BitStream stream;
    stream.Write(std::uint8_t{kDatabaseQueryReply});
    SerializeTable(table, stream);
    Packet packet;
    packet.systemAddress = master->GetAddress();
    packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    master->ProcessPacket(packet);
}

void RegisterLegacyNetworkHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::DeliverHostListReply", (const void*)&DeliverHostListReply);
    scripting_add_internal_call("DerudTesting.Engine::EnsureLegacyNetworkManagers",
                                (const void*)&EnsureLegacyNetworkManagers);
    scripting_add_internal_call("DerudTesting.Engine::PumpLegacyNetwork", (const void*)&PumpLegacyNetwork);
    scripting_add_internal_call("DerudTesting.Engine::ResetLegacyNetwork", (const void*)&ResetLegacyNetwork);
}
InternalCallRegistration sLegacyNetworkHostCalls(&RegisterLegacyNetworkHostCalls);
}
