// Native bodies of the legacy network's views, view IDs, players and messages. A null or
// destroyed view raises NullReferenceException; without a network manager the queries answer as
// for a peer that never started. Main thread only.

#include <string>

#include "External/PeerNetwork/BitStream.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewScripting.h"
#include "Runtime/Networking/Sockets.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<NetworkView> ScriptNetworkView;
typedef ReadOnlyScriptingObjectOfType<Derud::Component> ScriptComponent;

ScriptingObject* WrapperOrNull(Object* object)
{
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

// ---- NetworkView ------------------------------------------------------------------------------

// The arguments are checked against the scripts' declarations only once the call may leave.
void NetworkView_CUSTOM_Internal_RPC(ScriptNetworkView self, ScriptingString* name, int mode, ScriptingArray* args)
{
    NetworkView* view = self.GetReference();
    if (view == nullptr)
        return;
    const std::string method = scripting_cpp_string_for(name);
    view->RPCCall(method, mode, [view, &method, args](PeerNetwork::BitStream& stream) {
        Derud::GameObject* go = view->GetGameObjectPtr();
        return go != nullptr && PackRPCParameters(*go, method.c_str(), stream, args);
    });
}

void NetworkView_CUSTOM_Internal_RPC_Target(ScriptNetworkView self, ScriptingString* name, int target,
                                            ScriptingArray* args)
{
    NetworkView* view = self.GetReference();
    if (view == nullptr)
        return;
    const std::string method = scripting_cpp_string_for(name);
    view->RPCCallSpecificTarget(method, target, [view, &method, args](PeerNetwork::BitStream& stream) {
        Derud::GameObject* go = view->GetGameObjectPtr();
        return go != nullptr && PackRPCParameters(*go, method.c_str(), stream, args);
    });
}

ScriptingObject* NetworkView_Get_Custom_PropObserved(ScriptNetworkView self)
{
    NetworkView* view = self.GetReference();
    return view != nullptr ? WrapperOrNull(view->GetObserved()) : nullptr;
}

void NetworkView_Set_Custom_PropObserved(ScriptNetworkView self, ScriptComponent component)
{
    if (NetworkView* view = self.GetReference())
        view->SetObserved(component.GetPtr());
}

int NetworkView_Get_Custom_PropStateSynchronization(ScriptNetworkView self)
{
    NetworkView* view = self.GetReference();
    return view != nullptr ? view->GetStateSynchronization() : 0;
}

void NetworkView_Set_Custom_PropStateSynchronization(ScriptNetworkView self, int mode)
{
    if (NetworkView* view = self.GetReference())
        view->SetStateSynchronization(mode);
}

void NetworkView_CUSTOM_Internal_GetViewID(ScriptNetworkView self, NetworkViewID* id)
{
    if (NetworkView* view = self.GetReference())
        *id = view->GetViewID();
}

void NetworkView_CUSTOM_INTERNAL_CALL_Internal_SetViewID(ScriptNetworkView self, const NetworkViewID* id)
{
    if (NetworkView* view = self.GetReference())
        view->SetViewID(*id);
}

int NetworkView_Get_Custom_PropGroup(ScriptNetworkView self)
{
    NetworkView* view = self.GetReference();
    return view != nullptr ? view->GetGroup() : 0;
}

void NetworkView_Set_Custom_PropGroup(ScriptNetworkView self, int group)
{
    if (NetworkView* view = self.GetReference())
        view->SetGroup(group);
}

bool NetworkView_CUSTOM_SetScope(ScriptNetworkView self, int player, unsigned char relevant)
{
    NetworkView* view = self.GetReference();
    return view != nullptr && view->SetPlayerScope(player, relevant != 0);
}

ScriptingObject* NetworkView_CUSTOM_INTERNAL_CALL_Find(const NetworkViewID* id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? WrapperOrNull(manager->ViewIDToNetworkView(*id)) : nullptr;
}

// ---- NetworkViewID ----------------------------------------------------------------------------

void NetworkViewID_CUSTOM_INTERNAL_get_unassigned(NetworkViewID* id)
{
    *id = NetworkViewID::Unassigned();
}

bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->WasViewIdAllocatedByMe(*id);
}

void NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* id, int* player)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        *player = manager->GetNetworkViewIDOwner(*id);
}

ScriptingString* NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString(const NetworkViewID* id)
{
    return scripting_string_new(id->ToString().c_str());
}

bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare(const NetworkViewID* lhs, const NetworkViewID* rhs)
{
    return *lhs == *rhs;
}

// ---- NetworkPlayer ----------------------------------------------------------------------------

ScriptingString* NetworkPlayer_CUSTOM_Internal_GetIPAddress(int player)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return scripting_string_new(manager != nullptr ? manager->GetIPAddress(player).c_str() : "");
}

int NetworkPlayer_CUSTOM_Internal_GetPort(int player)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPort(player) : 0;
}

ScriptingString* NetworkPlayer_CUSTOM_Internal_GetExternalIP()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return scripting_string_new(manager != nullptr ? manager->GetExternalIP().c_str() : "UNASSIGNED_SYSTEM_ADDRESS");
}

int NetworkPlayer_CUSTOM_Internal_GetExternalPort()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetExternalPort() : 0;
}

ScriptingString* NetworkPlayer_CUSTOM_Internal_GetLocalIP()
{
    return scripting_string_new(GetLocalIP().c_str());
}

int NetworkPlayer_CUSTOM_Internal_GetLocalPort()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPort() : 0;
}

int NetworkPlayer_CUSTOM_Internal_GetPlayerIndex()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerID() : -1;
}

ScriptingString* NetworkPlayer_CUSTOM_Internal_GetGUID(int player)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return scripting_string_new(manager != nullptr ? manager->GetGUID(player).c_str() : "0");
}

ScriptingString* NetworkPlayer_CUSTOM_Internal_GetLocalGUID()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return scripting_string_new(manager != nullptr ? manager->GetGUID().c_str() : "0");
}

// ---- NetworkMessageInfo -----------------------------------------------------------------------

// The view of a message that names none: null itself, so that every test for null sees it.
ScriptingObject* NetworkMessageInfo_CUSTOM_NullNetworkView()
{
    return nullptr;
}

#define DERUD_NETWORK_ICALL(name, function) \
    scripting_add_internal_call("VuzerAroved." name, reinterpret_cast<const void*>(&function))

void RegisterNetworkViewBindings()
{
    DERUD_NETWORK_ICALL("NetworkView::Internal_RPC", NetworkView_CUSTOM_Internal_RPC);
    DERUD_NETWORK_ICALL("NetworkView::Internal_RPC_Target", NetworkView_CUSTOM_Internal_RPC_Target);
    DERUD_NETWORK_ICALL("NetworkView::get_observed", NetworkView_Get_Custom_PropObserved);
    DERUD_NETWORK_ICALL("NetworkView::set_observed", NetworkView_Set_Custom_PropObserved);
    DERUD_NETWORK_ICALL("NetworkView::get_stateSynchronization", NetworkView_Get_Custom_PropStateSynchronization);
    DERUD_NETWORK_ICALL("NetworkView::set_stateSynchronization", NetworkView_Set_Custom_PropStateSynchronization);
    DERUD_NETWORK_ICALL("NetworkView::Internal_GetViewID", NetworkView_CUSTOM_Internal_GetViewID);
    DERUD_NETWORK_ICALL("NetworkView::INTERNAL_CALL_Internal_SetViewID", NetworkView_CUSTOM_INTERNAL_CALL_Internal_SetViewID);
    DERUD_NETWORK_ICALL("NetworkView::get_group", NetworkView_Get_Custom_PropGroup);
    DERUD_NETWORK_ICALL("NetworkView::set_group", NetworkView_Set_Custom_PropGroup);
    DERUD_NETWORK_ICALL("NetworkView::SetScope", NetworkView_CUSTOM_SetScope);
    DERUD_NETWORK_ICALL("NetworkView::INTERNAL_CALL_Find", NetworkView_CUSTOM_INTERNAL_CALL_Find);

    DERUD_NETWORK_ICALL("NetworkViewID::INTERNAL_get_unassigned", NetworkViewID_CUSTOM_INTERNAL_get_unassigned);
    DERUD_NETWORK_ICALL("NetworkViewID::INTERNAL_CALL_Internal_IsMine", NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine);
    DERUD_NETWORK_ICALL("NetworkViewID::INTERNAL_CALL_Internal_GetOwner", NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner);
    DERUD_NETWORK_ICALL("NetworkViewID::INTERNAL_CALL_Internal_GetString", NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString);
    DERUD_NETWORK_ICALL("NetworkViewID::INTERNAL_CALL_Internal_Compare", NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare);

    DERUD_NETWORK_ICALL("NetworkPlayer::Internal_GetIPAddress", NetworkPlayer_CUSTOM_Internal_GetIPAddress);
    DERUD_NETWORK_ICALL("NetworkPlayer::Internal_GetPort", NetworkPlayer_CUSTOM_Internal_GetPort);
    DERUD_NETWORK_ICALL("NetworkPlayer::Internal_GetExternalIP", NetworkPlayer_CUSTOM_Internal_GetExternalIP);
    DERUD_NETWORK_ICALL("NetworkPlayer::Internal_GetExternalPort", NetworkPlayer_CUSTOM_Internal_GetExternalPort);
    DERUD_NETWORK_ICALL("NetworkPlayer::Internal_GetLocalIP", NetworkPlayer_CUSTOM_Internal_GetLocalIP);
    DERUD_NETWORK_ICALL("NetworkPlayer::Internal_GetLocalPort", NetworkPlayer_CUSTOM_Internal_GetLocalPort);
    DERUD_NETWORK_ICALL("NetworkPlayer::Internal_GetPlayerIndex", NetworkPlayer_CUSTOM_Internal_GetPlayerIndex);
    DERUD_NETWORK_ICALL("NetworkPlayer::Internal_GetGUID", NetworkPlayer_CUSTOM_Internal_GetGUID);
    DERUD_NETWORK_ICALL("NetworkPlayer::Internal_GetLocalGUID", NetworkPlayer_CUSTOM_Internal_GetLocalGUID);

    DERUD_NETWORK_ICALL("NetworkMessageInfo::NullNetworkView", NetworkMessageInfo_CUSTOM_NullNetworkView);

    // The views reach the scripts from here on: every program that opens the script assemblies
    // registers its internal calls before the first script class is cached.
    InstallNetworkViewScripting();
}

InternalCallRegistration sNetworkViewBindingsRegistration(&RegisterNetworkViewBindings);
} // namespace
