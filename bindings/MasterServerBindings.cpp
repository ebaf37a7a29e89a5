// Native bodies of the legacy networking's MasterServer class over the master-server client of
// the context, and the host records its host list becomes for scripts. Main thread only.

#include <string>
#include <vector>

#include "bindings/ScriptingFieldOffset.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkReport.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
MasterServerInterface& Master()
{
    return GetMasterServerInterface();
}

ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), static_cast<unsigned>(text.size()));
}

// The script HostData's field offsets as the runtime laid the class out, found again whenever
// the class is a new one (the assemblies were reloaded).
struct HostDataFields
{
    ScriptingClass* klass = nullptr;
    int nat = -1, gameType = -1, gameName = -1, connectedPlayers = -1, playerLimit = -1, ip = -1, port = -1,
        passwordProtected = -1, comment = -1, guid = -1;

    bool Complete() const
    {
        return klass != nullptr && nat >= 0 && gameType >= 0 && gameName >= 0 && connectedPlayers >= 0 &&
               playerLimit >= 0 && ip >= 0 && port >= 0 && passwordProtected >= 0 && comment >= 0 && guid >= 0;
    }
};

const HostDataFields& HostFields()
{
    static HostDataFields fields;
    ScriptingClass* klass = scripting_class_from_fullname("VuzerAroved", "VuzerAroved", "HostData");
    if (klass != fields.klass)
    {
        fields = HostDataFields();
        fields.klass = klass;
        if (klass != nullptr)
        {
            fields.nat = ScriptingFieldOffset(klass, "m_Nat");
            fields.gameType = ScriptingFieldOffset(klass, "m_GameType");
            fields.gameName = ScriptingFieldOffset(klass, "m_GameName");
            fields.connectedPlayers = ScriptingFieldOffset(klass, "m_ConnectedPlayers");
            fields.playerLimit = ScriptingFieldOffset(klass, "m_PlayerLimit");
            fields.ip = ScriptingFieldOffset(klass, "m_IP");
            fields.port = ScriptingFieldOffset(klass, "m_Port");
            fields.passwordProtected = ScriptingFieldOffset(klass, "m_PasswordProtected");
            fields.comment = ScriptingFieldOffset(klass, "m_Comment");
            fields.guid = ScriptingFieldOffset(klass, "m_GUID");
        }
    }
    return fields;
}

template <class T>
T* At(ScriptingObject* object, int offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
}

void SetRef(ScriptingObject* object, int offset, ScriptingObject* value)
{
    scripting_gc_wbarrier_set_ref(At<ScriptingObject*>(object, offset), value);
}

ScriptingArray* NewStringArray(const std::vector<std::string>& texts)
{
    ScriptingArray* array =
        scripting_array_new(GetScriptingManager().GetCommonClasses().string, sizeof(ScriptingString*), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        Scripting::SetScriptingArrayStringElementImpl(array, static_cast<int>(i), NewString(texts[i]));
    return array;
}

ScriptingObject* NewHostData(const HostDataFields& fields, const HostData& host)
{
    ScriptingObject* object = scripting_object_new(fields.klass);
    *At<int>(object, fields.nat) = host.useNat;
    SetRef(object, fields.gameType, reinterpret_cast<ScriptingObject*>(NewString(host.gameType)));
    SetRef(object, fields.gameName, reinterpret_cast<ScriptingObject*>(NewString(host.gameName)));
    *At<int>(object, fields.connectedPlayers) = host.connectedPlayers;
    *At<int>(object, fields.playerLimit) = host.playerLimit;
    SetRef(object, fields.ip, reinterpret_cast<ScriptingObject*>(NewStringArray(host.IP)));
    *At<int>(object, fields.port) = host.port;
    *At<int>(object, fields.passwordProtected) = host.passwordProtected ? 1 : 0;
    SetRef(object, fields.comment, reinterpret_cast<ScriptingObject*>(NewString(host.comment)));
    SetRef(object, fields.guid, reinterpret_cast<ScriptingObject*>(NewString(host.guid)));
    return object;
}

ScriptingString* MasterServer_GetIPAddress()
{
    return NewString(NetworkAddressText(Master().GetAddress()));
}

void MasterServer_SetIPAddress(ICallString ip)
{
    MasterServerInterface& master = Master();
    master.SetAddress(NetworkAddressFromText(ip.AsUTF8(), master.GetAddress().port));
}

int MasterServer_GetPort()
{
    return Master().GetAddress().port;
}

void MasterServer_SetPort(int port)
{
    MasterServerInterface& master = Master();
    master.SetAddress(NetworkAddressWithPort(master.GetAddress(), port));
}

void MasterServer_RequestHostList(ICallString gameType)
{
    Master().QueryHostList(gameType.AsUTF8());
}

ScriptingArray* MasterServer_PollHostList()
{
    const std::vector<HostData> hosts = Master().PollHostList();
    const HostDataFields& fields = HostFields();
    if (!fields.Complete())
        return nullptr;
    ScriptingArray* array = scripting_array_new(fields.klass, sizeof(ScriptingObject*), hosts.size());
    for (std::size_t i = 0; i < hosts.size(); ++i)
        scripting_array_set_ref(array, i, NewHostData(fields, hosts[i]));
    return array;
}

void MasterServer_RegisterHost(ICallString gameType, ICallString gameName, ICallString comment)
{
    Master().RegisterHost(gameType.AsUTF8(), gameName.AsUTF8(), comment.AsUTF8());
}

void MasterServer_UnregisterHost() { Master().UnregisterHost(); }
void MasterServer_ClearHostList() { Master().ClearHostList(); }
int MasterServer_GetUpdateRate() { return Master().GetUpdateRate(); }
void MasterServer_SetUpdateRate(int seconds) { Master().SetUpdateRate(seconds); }
unsigned char MasterServer_GetDedicatedServer() { return Master().GetDedicatedServer(); }
void MasterServer_SetDedicatedServer(unsigned char dedicated) { Master().SetDedicatedServer(dedicated != 0); }

void RegisterMasterServerBindings()
{
    const struct
    {
        const char* name;
        const void* function;
    } calls[] = {
        {"VuzerAroved.MasterServer::get_ipAddress", reinterpret_cast<const void*>(&MasterServer_GetIPAddress)},
        {"VuzerAroved.MasterServer::set_ipAddress", reinterpret_cast<const void*>(&MasterServer_SetIPAddress)},
        {"VuzerAroved.MasterServer::get_port", reinterpret_cast<const void*>(&MasterServer_GetPort)},
        {"VuzerAroved.MasterServer::set_port", reinterpret_cast<const void*>(&MasterServer_SetPort)},
        {"VuzerAroved.MasterServer::RequestHostList", reinterpret_cast<const void*>(&MasterServer_RequestHostList)},
        {"VuzerAroved.MasterServer::PollHostList", reinterpret_cast<const void*>(&MasterServer_PollHostList)},
        {"VuzerAroved.MasterServer::RegisterHost", reinterpret_cast<const void*>(&MasterServer_RegisterHost)},
        {"VuzerAroved.MasterServer::UnregisterHost", reinterpret_cast<const void*>(&MasterServer_UnregisterHost)},
        {"VuzerAroved.MasterServer::ClearHostList", reinterpret_cast<const void*>(&MasterServer_ClearHostList)},
        {"VuzerAroved.MasterServer::get_updateRate", reinterpret_cast<const void*>(&MasterServer_GetUpdateRate)},
        {"VuzerAroved.MasterServer::set_updateRate", reinterpret_cast<const void*>(&MasterServer_SetUpdateRate)},
        {"VuzerAroved.MasterServer::get_dedicatedServer", reinterpret_cast<const void*>(&MasterServer_GetDedicatedServer)},
        {"VuzerAroved.MasterServer::set_dedicatedServer", reinterpret_cast<const void*>(&MasterServer_SetDedicatedServer)},
    };
    for (const auto& call : calls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sMasterServerBindingsRegistration(&RegisterMasterServerBindings);
} // namespace
