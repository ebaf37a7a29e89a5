// Native bodies of the legacy networking's Ping class. The script object's pointer field holds a
// reference on the native ping; the network manager's ping thread holds another while it
// measures, so either side may let go first. A destroyed ping (pointer 0) answers not done, time 0
// and no address rather than reach a released ping. Main thread only.

#include <string>

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Networking/Sockets.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<Ping> ScriptingPing;

void Ping_Ctor(ScriptingPing self, ICallString address)
{
    Ping* ping = new Ping(address.AsUTF8());
    self.SetPtr(ping);
    GetNetworkManager().PingWrapper(ping);
}

void Ping_DestroyPing(ScriptingPing self)
{
    Ping* ping = self.GetPtr();
    if (ping == nullptr)
        return;
    self.SetPtr(nullptr);
    ping->Release();
}

unsigned char Ping_GetIsDone(ScriptingPing self)
{
    Ping* ping = self.GetPtr();
    return ping != nullptr && ping->GetIsDone();
}

int Ping_GetTime(ScriptingPing self)
{
    Ping* ping = self.GetPtr();
    return ping != nullptr ? ping->GetTime() : 0;
}

ScriptingString* Ping_GetIP(ScriptingPing self)
{
    Ping* ping = self.GetPtr();
    if (ping == nullptr)
        return nullptr;
    const std::string ip = ping->GetIP();
    return scripting_string_new(ip.c_str(), static_cast<unsigned>(ip.size()));
}

void RegisterPingBindings()
{
    scripting_add_internal_call("VuzerAroved.Ping::.ctor", reinterpret_cast<const void*>(&Ping_Ctor));
    scripting_add_internal_call("VuzerAroved.Ping::DestroyPing", reinterpret_cast<const void*>(&Ping_DestroyPing));
    scripting_add_internal_call("VuzerAroved.Ping::get_isDone", reinterpret_cast<const void*>(&Ping_GetIsDone));
    scripting_add_internal_call("VuzerAroved.Ping::get_time", reinterpret_cast<const void*>(&Ping_GetTime));
    scripting_add_internal_call("VuzerAroved.Ping::get_ip", reinterpret_cast<const void*>(&Ping_GetIP));
}

InternalCallRegistration sPingBindingsRegistration(&RegisterPingBindings);
} // namespace
