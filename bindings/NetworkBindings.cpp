// Native bodies of the legacy networking's Network class: every member reaches the network manager
// of the context (GetNetworkManager reports an empty slot). Players cross as their index, view ids
// as their three words, addresses as text. Main thread only.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkReport.h"
#include "Runtime/Networking/Sockets.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

// Makes native functions callable as members of the script class Network: each one unpacks its
// script arguments, forwards to the network manager and packs the answer back into a script type.
// Nothing is cached between calls, so the networking state stays in the manager. A table pairs
// script member names with functions, and a static object at the end of the file hands that table
// to the script runtime. Flags cross as one byte and become a bool through a test against zero.
// The size check matters because view ids are read and written in place, through pointers and
// references into the caller's memory.
static_assert(sizeof(NetworkViewID) == 12, "the script NetworkViewID: three 32-bit words");

namespace
{
// Fetched again on every call rather than kept in a variable, so no body here can hold on to a
// manager that has since been replaced.
NetworkManager& Manager()
{
    return GetNetworkManager();
}

// The length goes along with the characters, taken from the std::string itself instead of being
// measured again at the first zero byte.
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), static_cast<unsigned>(text.size()));
}

// The manager's integer result goes back to the script unchanged; no error is turned into an
// exception here.
int Network_InitializeServer(int connections, int listenPort, unsigned char useNat)
{
    return Manager().InitializeServer(connections, listenPort, useNat != 0);
}

// The form without a NAT argument: it behaves as Network_InitializeServer called with useNat 0.
int Network_InitializeServerDeprecated(int connections, int listenPort)
{
    return Manager().InitializeServer(connections, listenPort, false);
}

ScriptingString* Network_GetIncomingPassword()
{
    return NewString(Manager().GetIncomingPassword());
}

// AsUTF8 converts the script string before the manager sees it, so the manager deals in UTF-8 text
// only.
void Network_SetIncomingPassword(ICallString password)
{
    Manager().SetIncomingPassword(password.AsUTF8());
}

int Network_GetLogLevel()
{
    return Manager().GetDebugLevel();
}

void Network_SetLogLevel(int level)
{
    Manager().SetDebugLevel(level);
}

void Network_InitializeSecurity()
{
    Manager().InitializeSecurity();
}

// One of three ways to connect. This one passes text, the next a 64-bit number and the last a
// list; the type of the first argument picks the Connect overload, so changing an argument type
// here can silently select another one.
int Network_ConnectToSingleIP(ICallString ip, int remotePort, int localPort, ICallString password)
{
    return Manager().Connect(ip.AsUTF8(), remotePort, localPort, password.AsUTF8());
}

int Network_ConnectToGuid(ICallString guid, ICallString password)
{
    // A GUID is the decimal text GetGUID gives; anything else names no server (0).
    const std::string text = guid.AsUTF8();
    // strtoull stores in end the place where it stopped reading, which is how trailing characters
    // are noticed.
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // The number counts only if the whole text was consumed. "12345" stops at the terminating zero
    // and gives 12345; "123x" stops at the x and gives 0, although strtoull itself returned 123.
    // An empty text is ruled out separately, because there end also points at a terminating zero.
    const std::uint64_t parsed = end != nullptr && *end == '\0' && !text.empty() ? value : 0;
    // The 64-bit type of the first argument selects the GUID overload; a plain int would not match
    // it exactly.
    return Manager().Connect(static_cast<std::uint64_t>(parsed), 0, password.AsUTF8());
}

// Copies the script array into native strings first, so the manager receives a list that does not
// depend on script memory.
int Network_ConnectToIPs(ScriptingArray* ips, int remotePort, int localPort, ICallString password)
{
    std::vector<std::string> list;
    const uintptr_t count = scripting_array_length_safe(ips);
    for (uintptr_t i = 0; i < count; ++i)
    {
        ScriptingString* element = static_cast<ScriptingString*>(scripting_array_get_ref(ips, i));
        // A null element becomes an empty string instead of being skipped, so the list keeps the
        // length and order of the script array: {"a", null, "b"} arrives as "a", "", "b".
        list.push_back(element != nullptr ? scripting_cpp_string_for(element) : std::string());
    }
    return Manager().Connect(list, remotePort, localPort, password.AsUTF8());
}

void Network_Disconnect(int timeout)
{
    Manager().Disconnect(timeout, true);
}

// Only the player named by the index is affected, in contrast to Network_Disconnect, which takes
// no player.
void Network_CloseConnection(int player, unsigned char sendNotification)
{
    Manager().CloseConnection(player, sendNotification != 0);
}

// The manager fills a native vector first, because the script array needs its final length when it
// is created. With no connections the result is an array of length 0, not null.
ScriptingArray* Network_GetConnections()
{
    std::vector<int> players;
    Manager().GetConnections(players);
    ScriptingClass* klass = scripting_class_from_fullname("VuzerAroved", "VuzerAroved", "NetworkPlayer");
    // The element size is that of one int, so the script NetworkPlayer has to stay a value type
    // holding exactly one 32-bit index. The loop below writes the indices straight into the
    // elements with the same stride; a field added on the script side would break both.
    ScriptingArray* array = scripting_array_new(klass, sizeof(int), players.size());
    for (std::size_t i = 0; i < players.size(); ++i)
        *static_cast<int*>(scripting_array_element_ptr(array, i, sizeof(int))) = players[i];
    return array;
}

int Network_GetPlayer()
{
    return Manager().GetPlayerID();
}

// The id is returned through the pointer, since a three-word struct is written into the caller's
// storage instead of coming back as a return value.
void Network_AllocateViewID(NetworkViewID* viewID)
{
    *viewID = Manager().AllocateViewID();
}

// Position and rotation arrive by reference to the script's structs, while the prefab arrives as
// an object handle that must first be resolved to its native object.
ScriptingObject* Network_Instantiate(ReadOnlyScriptingObjectOfType<Object> prefab, const Vector3f& position,
                                     const Quaternionf& rotation, int group)
{
    Object* object = prefab.GetReference();
    // A prefab that resolves to nothing ends the call before the manager is reached, because
    // Instantiate takes a reference and the pointer is dereferenced for it.
    if (object == nullptr)
        return nullptr;
    Object* clone = Manager().Instantiate(*object, position, rotation, group);
    // The script gets the wrapper of the new object; a failed instantiation is passed on as null
    // and never reaches the wrapper lookup.
    return clone != nullptr ? Scripting::ScriptingWrapperFor(clone) : nullptr;
}

// Forwards to the delayed form of destruction, so callers should not count on the object being
// gone when this returns.
void Network_Destroy(const NetworkViewID& viewID)
{
    Manager().DestroyDelayed(viewID);
}

void Network_DestroyPlayerObjects(int player)
{
    Manager().DestroyPlayerObjects(player);
}

// The mask is an unsigned 32-bit value, so all 32 bits can carry a group; a signed type would give
// the top bit a different meaning.
void Network_RemoveRPCs(int player, const NetworkViewID& viewID, std::uint32_t groupMask)
{
    Manager().RemoveRPCs(player, viewID, groupMask);
}

unsigned char Network_IsClient() { return Manager().IsClient(); }
unsigned char Network_IsServer() { return Manager().IsServer(); }
int Network_GetPeerType() { return Manager().GetPeerType(); }
void Network_SetLevelPrefix(int prefix) { Manager().SetLevelPrefix(prefix); }
int Network_GetLastPing(int player) { return Manager().GetLastPing(player); }
int Network_GetAveragePing(int player) { return Manager().GetAveragePing(player); }
float Network_GetSendRate() { return Manager().GetSendRate(); }
void Network_SetSendRate(float rate) { Manager().SetSendRate(rate); }
unsigned char Network_GetIsMessageQueueRunning() { return Manager().GetMessageQueueRunning(); }
void Network_SetIsMessageQueueRunning(unsigned char running) { Manager().SetMessageQueueRunning(running != 0); }

// Player and group together choose what is switched. The two sending functions below split the
// same idea: one takes a group alone, the other a player and a group, and the argument count picks
// the overload of SetSendingGroupEnabled.
void Network_SetReceivingEnabled(int player, int group, unsigned char enabled)
{
    Manager().SetReceivingGroupEnabled(player, group, enabled != 0);
}

void Network_SetSendingGlobal(int group, unsigned char enabled)
{
    Manager().SetSendingGroupEnabled(group, enabled != 0);
}

void Network_SetSendingSpecific(int player, int group, unsigned char enabled)
{
    Manager().SetSendingGroupEnabled(player, group, enabled != 0);
}

// GetTime is a static member, so this body does not need the manager from the context. The double
// goes out through the pointer.
void Network_GetTime(double* time)
{
    *time = NetworkManager::GetTime();
}

int Network_GetMinimumAllocatableViewIDs() { return Manager().GetMinimumAllocatableViewIDs(); }
void Network_SetMinimumAllocatableViewIDs(int count) { Manager().SetMinimumAllocatableViewIDs(count); }
unsigned char Network_GetUseNat() { return Manager().GetUseNat(); }
void Network_SetUseNat(unsigned char useNat) { Manager().SetUseNat(useNat != 0); }

// The facilitator's text carries its port; the tester's and the proxy's do not.
ScriptingString* Network_GetNatFacilitatorIP()
{
    // The address is copied into a local once, so that text and port come from the same reading. A
    // port of 5000 turns the text "host" into "host:5000".
    const PeerNetwork::SystemAddress address = Manager().GetFacilitatorAddress(true);
    return NewString(NetworkAddressText(address) + ":" + std::to_string(address.port));
}

// An address holds text and port together, but the script sets them one at a time. Each setter
// therefore reads the current address, replaces its own half and stores the whole again; here the
// old port is carried over. Both facilitator setters read with false, while the getters pass true,
// and the two setters must stay alike in this.
void Network_SetNatFacilitatorIP(ICallString ip)
{
    NetworkManager& manager = Manager();
    manager.SetFacilitatorAddress(NetworkAddressFromText(ip.AsUTF8(), manager.GetFacilitatorAddress(false).port));
}

int Network_GetNatFacilitatorPort()
{
    return Manager().GetFacilitatorAddress(true).port;
}

// The counterpart of the setter above: the host part is kept and only the port changes, so the two
// can be called in either order.
void Network_SetNatFacilitatorPort(int port)
{
    NetworkManager& manager = Manager();
    manager.SetFacilitatorAddress(NetworkAddressWithPort(manager.GetFacilitatorAddress(false), port));
}

int Network_TestConnection(unsigned char forceTest)
{
    return Manager().TestConnection(false, forceTest != 0);
}

// Shares the manager's TestConnection with the function above; only the first argument differs,
// true here and false there.
int Network_TestConnectionNAT(unsigned char forceTest)
{
    return Manager().TestConnection(true, forceTest != 0);
}

ScriptingString* Network_GetConnectionTesterIP()
{
    return NewString(NetworkAddressText(Manager().GetConnTesterAddress()));
}

// Keeps the port already stored, in the same read, change and store pattern as the facilitator
// address.
void Network_SetConnectionTesterIP(ICallString ip)
{
    NetworkManager& manager = Manager();
    manager.SetConnTesterAddress(NetworkAddressFromText(ip.AsUTF8(), manager.GetConnTesterAddress().port));
}

int Network_GetConnectionTesterPort()
{
    return Manager().GetConnTesterAddress().port;
}

void Network_SetConnectionTesterPort(int port)
{
    NetworkManager& manager = Manager();
    manager.SetConnTesterAddress(NetworkAddressWithPort(manager.GetConnTesterAddress(), port));
}

// Answered by a free function and not by the manager.
unsigned char Network_HavePublicAddress()
{
    return CheckForPublicAddress();
}

int Network_GetMaxConnections() { return Manager().GetMaxConnections(); }
void Network_SetMaxConnections(int count) { Manager().SetMaxConnections(count); }

ScriptingString* Network_GetProxyIP()
{
    return NewString(NetworkAddressText(Manager().GetProxyAddress()));
}

void Network_SetProxyIP(ICallString ip)
{
    NetworkManager& manager = Manager();
    manager.SetProxyAddress(NetworkAddressFromText(ip.AsUTF8(), manager.GetProxyAddress().port));
}

int Network_GetProxyPort()
{
    return Manager().GetProxyAddress().port;
}

// Replaces only the port. After setting port 8080 and then a new proxy text, the address holds the
// new text with 8080 still in place.
void Network_SetProxyPort(int port)
{
    NetworkManager& manager = Manager();
    manager.SetProxyAddress(NetworkAddressWithPort(manager.GetProxyAddress(), port));
}

unsigned char Network_GetUseProxy() { return Manager().GetUseProxy(); }
void Network_SetUseProxy(unsigned char useProxy) { Manager().SetUseProxy(useProxy != 0); }

ScriptingString* Network_GetProxyPassword()
{
    return NewString(Manager().GetProxyPassword());
}

void Network_SetProxyPassword(ICallString password)
{
    Manager().SetProxyPassword(password.AsUTF8());
}

// One row of the registration table: the full script name and the address of its body with the
// type erased.
struct NetworkInternalCall
{
    const char* name;
    const void* function;
};

// Adjacent string literals are joined by the compiler, so "Disconnect" becomes
// "VuzerAroved.Network::Disconnect". The cast drops the function's signature: nothing checks it
// against the script declaration, so a parameter changed on one side has to be changed on the
// other by hand.
#define DERUD_ICALL(member, body) {"VuzerAroved.Network::" member, reinterpret_cast<const void*>(&body)}
// A function that is not listed here cannot be called from script under its name. The names must
// match the script declarations exactly, including prefixes such as Internal_ and INTERNAL_CALL_,
// which differ from member to member.
const NetworkInternalCall kNetworkInternalCalls[] = {
    DERUD_ICALL("InitializeServer", Network_InitializeServer),
    DERUD_ICALL("Internal_InitializeServerDeprecated", Network_InitializeServerDeprecated),
    DERUD_ICALL("get_incomingPassword", Network_GetIncomingPassword),
    DERUD_ICALL("set_incomingPassword", Network_SetIncomingPassword),
    DERUD_ICALL("get_logLevel", Network_GetLogLevel),
    DERUD_ICALL("set_logLevel", Network_SetLogLevel),
    DERUD_ICALL("InitializeSecurity", Network_InitializeSecurity),
    DERUD_ICALL("Internal_ConnectToSingleIP", Network_ConnectToSingleIP),
    DERUD_ICALL("Internal_ConnectToGuid", Network_ConnectToGuid),
    DERUD_ICALL("Internal_ConnectToIPs", Network_ConnectToIPs),
    DERUD_ICALL("Disconnect", Network_Disconnect),
    DERUD_ICALL("CloseConnection", Network_CloseConnection),
    DERUD_ICALL("get_connections", Network_GetConnections),
    DERUD_ICALL("Internal_GetPlayer", Network_GetPlayer),
    DERUD_ICALL("Internal_AllocateViewID", Network_AllocateViewID),
    DERUD_ICALL("INTERNAL_CALL_Instantiate", Network_Instantiate),
    DERUD_ICALL("INTERNAL_CALL_Destroy", Network_Destroy),
    DERUD_ICALL("DestroyPlayerObjects", Network_DestroyPlayerObjects),
    DERUD_ICALL("INTERNAL_CALL_Internal_RemoveRPCs", Network_RemoveRPCs),
    DERUD_ICALL("get_isClient", Network_IsClient),
    DERUD_ICALL("get_isServer", Network_IsServer),
    DERUD_ICALL("get_peerType", Network_GetPeerType),
    DERUD_ICALL("SetLevelPrefix", Network_SetLevelPrefix),
    DERUD_ICALL("GetLastPing", Network_GetLastPing),
    DERUD_ICALL("GetAveragePing", Network_GetAveragePing),
    DERUD_ICALL("get_sendRate", Network_GetSendRate),
    DERUD_ICALL("set_sendRate", Network_SetSendRate),
    DERUD_ICALL("get_isMessageQueueRunning", Network_GetIsMessageQueueRunning),
    DERUD_ICALL("set_isMessageQueueRunning", Network_SetIsMessageQueueRunning),
    DERUD_ICALL("SetReceivingEnabled", Network_SetReceivingEnabled),
    DERUD_ICALL("Internal_SetSendingGlobal", Network_SetSendingGlobal),
    DERUD_ICALL("Internal_SetSendingSpecific", Network_SetSendingSpecific),
    DERUD_ICALL("Internal_GetTime", Network_GetTime),
    DERUD_ICALL("get_minimumAllocatableViewIDs", Network_GetMinimumAllocatableViewIDs),
    DERUD_ICALL("set_minimumAllocatableViewIDs", Network_SetMinimumAllocatableViewIDs),
    DERUD_ICALL("get_useNat", Network_GetUseNat),
    DERUD_ICALL("set_useNat", Network_SetUseNat),
    DERUD_ICALL("get_natFacilitatorIP", Network_GetNatFacilitatorIP),
    DERUD_ICALL("set_natFacilitatorIP", Network_SetNatFacilitatorIP),
    DERUD_ICALL("get_natFacilitatorPort", Network_GetNatFacilitatorPort),
    DERUD_ICALL("set_natFacilitatorPort", Network_SetNatFacilitatorPort),
    DERUD_ICALL("TestConnection", Network_TestConnection),
    DERUD_ICALL("TestConnectionNAT", Network_TestConnectionNAT),
    DERUD_ICALL("get_connectionTesterIP", Network_GetConnectionTesterIP),
    DERUD_ICALL("set_connectionTesterIP", Network_SetConnectionTesterIP),
    DERUD_ICALL("get_connectionTesterPort", Network_GetConnectionTesterPort),
    DERUD_ICALL("set_connectionTesterPort", Network_SetConnectionTesterPort),
    DERUD_ICALL("HavePublicAddress", Network_HavePublicAddress),
    DERUD_ICALL("get_maxConnections", Network_GetMaxConnections),
    DERUD_ICALL("set_maxConnections", Network_SetMaxConnections),
    DERUD_ICALL("get_proxyIP", Network_GetProxyIP),
    DERUD_ICALL("set_proxyIP", Network_SetProxyIP),
    DERUD_ICALL("get_proxyPort", Network_GetProxyPort),
    DERUD_ICALL("set_proxyPort", Network_SetProxyPort),
    DERUD_ICALL("get_useProxy", Network_GetUseProxy),
    DERUD_ICALL("set_useProxy", Network_SetUseProxy),
    DERUD_ICALL("get_proxyPassword", Network_GetProxyPassword),
    DERUD_ICALL("set_proxyPassword", Network_SetProxyPassword),
};
#undef DERUD_ICALL

// Runs over the whole table, so adding a member takes only a new row and no change here.
void RegisterNetworkBindings()
{
    for (const NetworkInternalCall& call : kNetworkInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// A static object whose construction hands over the function above. It stands after the table
// because objects in one source file are initialised in the order they are written.
InternalCallRegistration sNetworkBindingsRegistration(&RegisterNetworkBindings);
} // namespace
