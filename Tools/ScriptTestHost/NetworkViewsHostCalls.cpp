// Native bodies of Runner/EngineNetworkViews.cs: legacy network peers on loopback inside the
// host (a server and its clients in one process), the peer whose manager sits in the context
// slot, and frames pumped until a condition holds. Main thread.

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "External/PeerNetwork/BitStream.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
std::vector<NetworkManager*>& Peers()
{
    static std::vector<NetworkManager*> peers;
    return peers;
}

NetworkManager* Peer(int peer)
{
    return peer >= 0 && peer < static_cast<int>(Peers().size()) ? Peers()[peer] : nullptr;
}

// Every peer's frame until the condition holds; the bound only stops a broken run from hanging.
bool PumpUntil(const std::function<bool()>& done)
{
    for (int round = 0; round < 20000; ++round)
    {
        for (NetworkManager* peer : Peers())
            peer->NetworkUpdate();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A new peer whose every frame is a send round; it is not in the context slot yet.
int NetworkCreatePeer()
{
    NetworkManager* manager = CreateObjectFromCode<NetworkManager>(kDefaultAwakeFromLoad);
    manager->SetSendRate(1000.0f);
    manager->SetClock([t = 0.0]() mutable { return t += 1.0; });
    Peers().push_back(manager);
    return static_cast<int>(Peers().size()) - 1;
}

// Views made from now on join this peer; the script API's queries ask it.
void NetworkUsePeer(int peer)
{
    SetManagerPtrInContext(ManagerContext::kNetworkManager, Peer(peer));
}

// The port the server listens on (an unused one), or -1.
int NetworkStartServer(int peer, int connections)
{
    NetworkManager* manager = Peer(peer);
    if (manager == nullptr || manager->InitializeServer(connections, 0, false) != 0)
        return -1;
    return manager->GetPort();
}

// True once the client is connected and the server counts it.
bool NetworkConnect(int client, int server)
{
    NetworkManager* manager = Peer(client);
    NetworkManager* host = Peer(server);
    if (manager == nullptr || host == nullptr)
        return false;
    const int before = host->GetConnectionCount();
    if (manager->Connect("127.0.0.1", host->GetPort(), 0, "") != 0)
        return false;
    return PumpUntil([&] {
        return manager->IsClient() && manager->GetPlayerID() > 0 && host->GetConnectionCount() > before;
    });
}

void NetworkPump(int frames)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        for (NetworkManager* peer : Peers())
            peer->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int NetworkPlayerOf(int peer)
{
    NetworkManager* manager = Peer(peer);
    return manager != nullptr ? manager->GetPlayerID() : -1;
}

// The scene view ID of that number: the same on every peer, as a scene's views are.
void NetworkSceneViewID(int number, NetworkViewID* id)
{
    id->SetSceneID(static_cast<std::uint32_t>(number));
}

// Every peer may network-instantiate the game object, under the asset number given.
void NetworkRegisterPrefab(ReadOnlyScriptingObjectOfType<Derud::GameObject> prefab, int number)
{
    Derud::GameObject* go = prefab.GetReference();
    if (go == nullptr)
        return;
    DerudGUID guid;
    guid.data[0] = static_cast<std::uint32_t>(number);
    for (NetworkManager* peer : Peers())
    {
        peer->GetAssetToPrefab()[guid] = go;
        peer->RebuildPrefabToAsset();
    }
}

// The peer's network instantiation of a registered prefab at the origin (null when refused); the
// clone's views join that peer.
ScriptingObject* NetworkInstantiate(int peer, ReadOnlyScriptingObjectOfType<Derud::GameObject> prefab)
{
    NetworkManager* manager = Peer(peer);
    Derud::GameObject* go = prefab.GetReference();
    if (manager == nullptr || go == nullptr)
        return nullptr;
    SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
    Object* clone = manager->Instantiate(*go, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity, 0);
    return clone != nullptr ? Scripting::ScriptingWrapperFor(clone) : nullptr;
}

// A remote call as a broken or hostile peer might send it: the scene view ID, the 3-bit mode,
// then the first `bitCount` bits of `arguments` (none beyond the array), to the client's server.
bool NetworkSendRawCall(int client, ScriptingString* name, int sceneID, int mode, ScriptingArray* arguments,
                        int bitCount)
{
    NetworkManager* manager = Peer(client);
    if (manager == nullptr || !manager->IsClient())
        return false;
    PeerNetwork::BitStream payload;
    NetworkViewID id;
    id.SetSceneID(static_cast<std::uint32_t>(sceneID));
    id.Write(payload);
    payload.WriteBits(static_cast<std::uint64_t>(mode & 7), 3);
    const std::size_t bytes = scripting_array_length_safe(arguments);
    const auto* data = bytes > 0 ? static_cast<const std::uint8_t*>(scripting_array_element_ptr(arguments, 0, 1)) : nullptr;
    for (int bit = 0; bit < bitCount && static_cast<std::size_t>(bit / 8) < bytes; ++bit)
        payload.WriteBits((data[bit / 8] >> (7 - bit % 8)) & 1, 1);
    PeerNetwork::BitStream frame;
    WriteRemoteCallFrame(frame, scripting_cpp_string_for(name), payload, nullptr);
    return manager->GetPeer().Send(frame, PeerNetwork::Reliability::ReliableOrdered, 0,
                                   manager->GetSystemAddressFromIndex(0), false);
}

// Disconnects and destroys every peer; the context slot is left empty.
void NetworkDestroyPeers()
{
    SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
    for (NetworkManager* peer : Peers())
    {
        peer->Disconnect(0);
        DestroySingleObject(peer);
    }
    Peers().clear();
}

void RegisterNetworkViewsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::NetworkCreatePeer", (const void*)&NetworkCreatePeer);
    scripting_add_internal_call("DerudTesting.Engine::NetworkUsePeer", (const void*)&NetworkUsePeer);
    scripting_add_internal_call("DerudTesting.Engine::NetworkStartServer", (const void*)&NetworkStartServer);
    scripting_add_internal_call("DerudTesting.Engine::NetworkConnect", (const void*)&NetworkConnect);
    scripting_add_internal_call("DerudTesting.Engine::NetworkPump", (const void*)&NetworkPump);
    scripting_add_internal_call("DerudTesting.Engine::NetworkPlayerOf", (const void*)&NetworkPlayerOf);
    scripting_add_internal_call("DerudTesting.Engine::NetworkSceneViewID", (const void*)&NetworkSceneViewID);
    scripting_add_internal_call("DerudTesting.Engine::NetworkRegisterPrefab", (const void*)&NetworkRegisterPrefab);
    scripting_add_internal_call("DerudTesting.Engine::NetworkInstantiate", (const void*)&NetworkInstantiate);
    scripting_add_internal_call("DerudTesting.Engine::NetworkSendRawCall", (const void*)&NetworkSendRawCall);
    scripting_add_internal_call("DerudTesting.Engine::NetworkDestroyPeers", (const void*)&NetworkDestroyPeers);
}

InternalCallRegistration sNetworkViewsHostCalls(&RegisterNetworkViewsHostCalls);
} // namespace
