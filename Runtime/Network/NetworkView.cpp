#include "Runtime/Network/NetworkView.h"

#include <set>
#include <utility>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationStateForNetwork.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewScripting.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Serialize/TransferFunctions.h"

using PeerNetwork::BitStream;
using PeerNetwork::Reliability;
using PeerNetwork::SystemAddress;

IMPLEMENT_CLASS_HAS_INIT(NetworkView)
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

// In the view's own members: the view is the entry's context.
#define ViewError(...) NetworkErrorAt(DebugLevel(), this, __VA_ARGS__)
#define ViewWarning(...) NetworkWarningAt(DebugLevel(), this, __VA_ARGS__)
#define ViewInfo(...) NetworkInfoAt(DebugLevel(), this, __VA_ARGS__)
#define ViewLog(...) NetworkLogAt(DebugLevel(), this, __VA_ARGS__)

NetworkView::NetworkView(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Node(this), m_AllNode(this)
{
}

NetworkView::~NetworkView() = default;

// The legacy networking's component: kept for old content, its class is flagged as deprecated.
void NetworkView::InitializeClass()
{
    Object::MarkDeprecated(ClassID(NetworkView));
}

NetworkManager* NetworkView::Manager()
{
    if (m_Manager == nullptr)
        m_Manager = GetNetworkManagerPtr();
    return m_Manager;
}

static int DebugLevelOf(NetworkManager* manager)
{
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}
#define DebugLevel() DebugLevelOf(m_Manager)

void NetworkView::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (NetworkManager* manager = Manager())
    {
        manager->AddAllNetworkView(m_AllNode);
        if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
            SetupSceneViewID();
        // Scene IDs loaded with a level are qualified by the level the session is on.
        if ((mode & kInstantiateOrCreateFromCodeAwakeFromLoad) == 0 && m_ViewID.IsSceneID())
            m_ViewID.ReplaceLevelPrefix(static_cast<std::uint32_t>(manager->GetLevelPrefix()));
    }
}

// Scene IDs are handed out while a scene is edited, so that each view of it has its own; the
// running player keeps the stored ones, which every peer loading the scene shares.
void NetworkView::SetupSceneViewID()
{
    NetworkManager* manager = Manager();
    if (IsWorldPlaying() || manager == nullptr)
        return;
    if (m_ViewID == NetworkViewID::Unassigned())
    {
        NetworkInfoAt(manager->GetDebugLevel(), this, "Allocating scene view ID to new object");
        m_ViewID = manager->AllocateSceneViewID();
    }
    else
        m_ViewID = manager->ValidateSceneViewID(this, m_ViewID);
}

void NetworkView::MainThreadCleanup()
{
    m_AllNode.RemoveFromList();
    m_Node.RemoveFromList();
    Super::MainThreadCleanup();
}

void NetworkView::Reset()
{
    Super::Reset();
    if (m_Observed.GetInstanceID() == 0 && GetGameObjectPtr() != nullptr)
        m_Observed = GetGameObject().QueryComponent<Transform>();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    if (m_StateSynchronization != kNetworkStateSyncOff)
        manager->AddNetworkView(m_Node);
    else
        manager->AddNonSyncNetworkView(m_Node);
}

void NetworkView::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

void NetworkView::SetGroup(int group)
{
    if (group < 0 || group > 31)
    {
        ViewError("Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

void NetworkView::ClearInitStateAndOwner()
{
    std::vector<bool>().swap(m_InitState);
    m_OwnerAddress = SystemAddress();
}

void NetworkView::SetInitState(int index, bool sent)
{
    if (index < 0)
        return;
    if (index < static_cast<int>(m_InitState.size()))
    {
        m_InitState[index] = sent;
        ViewInfo("Initial state being sent to index %d", index);
    }
    else if (sent)
    {
        m_InitState.resize(index + 1, false);
        m_InitState[index] = true;
    }
}

bool NetworkView::CheckScope(int index)
{
    if (index < 0)
        return false;
    if (index < static_cast<int>(m_Scope.size()))
        return m_Scope[index];
    SetScope(index, true);
    return true;
}

void NetworkView::SetScope(int index, bool inScope)
{
    if (index < 0)
        return;
    const std::string id = m_ViewID.ToString();
    if (index < static_cast<int>(m_Scope.size()))
    {
        m_Scope[index] = inScope;
        ViewInfo("Scope index %d is now %s scope for %s", index, inScope ? "in" : "out of", id.c_str());
        return;
    }
    m_Scope.resize(index + 1, false);
    m_Scope[index] = inScope;
    ViewInfo("New scope index %d is now %s scope for %s", index, inScope ? "in" : "out of", id.c_str());
}

bool NetworkView::SetPlayerScope(int playerIndex, bool inScope)
{
    NetworkManager* manager = Manager();
    const PlayerTable* player = manager != nullptr ? manager->GetPlayerEntry(playerIndex) : nullptr;
    if (player == nullptr || player->initIndex == -1)
    {
        ViewError("Player index %d not found when setting scope in network view %s", playerIndex,
                  m_ViewID.ToString().c_str());
        return false;
    }
    SetScope(player->initIndex, inScope);
    return true;
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = Manager();
    ViewLog("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
            id.ToString().c_str());
    if (manager != nullptr)
    {
        if (manager->WasViewIdAllocatedByMe(id))
            m_OwnerAddress = manager->GetPlayerAddress();
        else if (manager->IsServer())
            m_OwnerAddress = manager->GetSystemAddressFromIndex(manager->GetNetworkViewIDOwner(id));
        else
            m_OwnerAddress = SystemAddress();
        // Every index the session already handed out starts in scope.
        m_Scope.resize(manager->GetUsedInitIndices().size(), true);
    }
    m_ViewID = id;
}

bool NetworkView::Serialize(BitstreamPacker& packer, NetworkMessageInfo& info, bool reading)
{
    Derud::Component* observed = m_Observed;
    if (observed == nullptr)
        return false;
    // A body is kept in step as a body, although its object has a transform too.
    if (Rigidbody* body = dynamic_pptr_cast<Rigidbody>(observed))
    {
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
            return false;
        IPhysics::RigidBodyState state;
        if (!reading)
            physics->GetRigidBodyState(*body, state);
        packer.Serialize(state.position, 0.00001f);
        packer.Serialize(state.rotation, 0.0001f);
        packer.Serialize(state.velocity, 0.00001f);
        packer.Serialize(state.angularVelocity, 0.00001f);
        if (reading && !packer.HasErrors())
            physics->SetRigidBodyState(*body, state);
        return packer.IsDifferent();
    }
    if (Transform* transform = dynamic_pptr_cast<Transform>(observed))
    {
        Vector3f position = transform->GetLocalPosition();
        Quaternionf rotation = transform->GetLocalRotation();
        Vector3f scale = transform->GetLocalScale();
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        if (reading && !packer.HasErrors())
            transform->SetLocalTRS(position, rotation, scale);
        return packer.IsDifferent();
    }
    if (Animation* animation = dynamic_pptr_cast<Animation>(observed))
    {
        IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
        if (provider == nullptr)
            return false;
        AnimationManagerClient& client = *animation;
        // The count is this peer's own; both sides hold the same states in the same order.
        const int count = provider->GetNetworkAnimationStateCount(client);
        if (count <= 0)
            return false;
        std::vector<AnimationStateForNetwork> states(static_cast<std::size_t>(count));
        if (!reading)
            provider->GetNetworkAnimationState(client, states.data(), count);
        for (AnimationStateForNetwork& state : states)
        {
            packer.Serialize(state.enabled);
            packer.Serialize(state.weight, 0.01f);
            packer.Serialize(state.time, 0.01f);
        }
        if (reading && !packer.HasErrors())
            provider->SetNetworkAnimationState(client, states.data(), count);
        return packer.IsDifferent();
    }
    if (RezuZarozuzer* script = dynamic_pptr_cast<RezuZarozuzer>(observed))
        return SerializeScriptObserved(*script, packer, info);
    if (reading)
        ViewError("Network View synchronization error. Received packet but the observed class is not supported as a "
                  "synchronization type");
    else
        ViewError("Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                  observed->GetClassName());
    return false;
}

bool NetworkView::Pack(BitStream& stream, std::vector<std::uint8_t>* newState, const std::uint8_t* baseline,
                       int baselineSize, std::uint8_t messageID)
{
    NetworkManager* manager = Manager();
    stream.Reset();
    if (manager != nullptr && manager->GetUseProxy() && manager->IsClient())
        stream.Write(static_cast<std::uint8_t>(kNetworkProxyClientMessage));
    stream.Write(static_cast<std::uint8_t>(kNetworkTimestamp));
    stream.Write(static_cast<std::uint64_t>(NetworkManager::GetTimestamp()));
    stream.Write(messageID);
    m_ViewID.Write(stream);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    if (newState != nullptr)
    {
        BitstreamPacker packer(stream, newState, baseline, baselineSize, false);
        return Serialize(packer, info, false);
    }
    BitstreamPacker packer(stream, false);
    return Serialize(packer, info, false);
}

void NetworkView::Send(const SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    const bool onClient = manager->IsClient();
    std::vector<const PlayerTable*> updates, initials;
    for (const PlayerTable& player : manager->GetPlayerTable())
    {
        bool qualifies = onClient;
        if (!qualifies && manager->MaySendToPlayer(player.playerAddress, m_Group))
            qualifies = broadcast ? player.playerAddress != target : player.playerAddress == target;
        if (!qualifies || !CheckScope(player.initIndex))
            continue;
        if (GetInitState(player.initIndex))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            SetInitState(player.initIndex, true);
        }
    }

    const auto sendTo = [&](const std::vector<const PlayerTable*>& players, BitStream& message, Reliability reliability,
                            bool initial) {
        for (const PlayerTable* player : players)
        {
            if (player->relayedThroughProxy)
            {
                BitStream relay;
                relay.Write(static_cast<std::uint8_t>(kNetworkProxyServerRelay));
                WriteInvertedAddress(relay, player->playerAddress);
                relay.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
                ViewLog(initial ? "Sending initial state relay message through proxy, destination is %s"
                                : "Sending state update relay message through proxy, destination is %s",
                        player->playerAddress.ToString().c_str());
                if (!manager->GetPeer().Send(relay, reliability, 0, manager->GetProxyAddress(), false))
                    ViewError(initial ? "Failed to send relayed initial update" : "Failed to send relayed state update");
            }
            else if (!manager->GetPeer().Send(message, reliability, 0, player->playerAddress, false))
                ViewError(initial ? "Failed to send initial update" : "Failed to send state update");
        }
    };

    const bool delta = m_StateSynchronization == kNetworkStateSyncReliableDeltaCompressed;
    BitStream& stream = manager->GetSendStream();
    if (!updates.empty())
    {
        std::vector<std::uint8_t> next;
        next.reserve(m_LastPackState.size());
        const bool any = delta ? Pack(stream, &next, m_LastPackState.data(), static_cast<int>(m_LastPackState.size()),
                                      kNetworkStateUpdate)
                               : Pack(stream, nullptr, nullptr, 0, kNetworkStateUpdate);
        if (any)
        {
            sendTo(updates, stream, delta ? Reliability::ReliableOrdered : Reliability::Unreliable, false);
            ViewLog("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                    m_ViewID.ToString().c_str());
            m_LastPackState.swap(next);
        }
    }
    if (!initials.empty())
    {
        std::vector<std::uint8_t> next;
        next.reserve(m_LastPackState.size());
        Pack(stream, delta ? &next : nullptr, nullptr, 0, kNetworkInitialState);
        sendTo(initials, stream, Reliability::ReliableOrdered, true);
        ViewLog("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                m_ViewID.ToString().c_str());
        m_LastPackState.swap(next);
    }
}

void NetworkView::Unpack(BitStream& stream, NetworkMessageInfo& info, std::uint8_t messageID)
{
    const bool delta = m_StateSynchronization == kNetworkStateSyncReliableDeltaCompressed;
    if (messageID == kNetworkInitialState)
    {
        m_HasReceivedInitialState = true;
        m_LastUnpackState.clear();
    }
    else if (!m_HasReceivedInitialState && delta)
    {
        ViewError("Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                  m_ViewID.ToString().c_str());
        return;
    }
    if (m_Observed.GetInstanceID() == 0 || static_cast<Derud::Component*>(m_Observed) == nullptr)
    {
        // A plain log line: the object may have been destroyed on purpose while its state was on the way.
        AlwaysLogAt(DebugLevel(), this,
                    "Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    }
    std::vector<std::uint8_t> next;
    if (delta)
    {
        next.reserve(m_LastUnpackState.size());
        BitstreamPacker packer(stream, &next, m_LastUnpackState.data(), static_cast<int>(m_LastUnpackState.size()),
                               true);
        Serialize(packer, info, true);
        if (packer.HasErrors())
            return;
    }
    else
    {
        BitstreamPacker packer(stream, true);
        Serialize(packer, info, true);
        if (packer.HasErrors())
            return;
    }
    ViewLog("Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    m_LastUnpackState.swap(next);
}

namespace
{
NetworkView::RPCInvoker& Invoker()
{
    static NetworkView::RPCInvoker invoker;
    return invoker;
}

constexpr unsigned kModeBits = 3;
} // namespace

void NetworkView::SetRPCInvoker(RPCInvoker invoker)
{
    Invoker() = std::move(invoker);
}

NetworkManager* NetworkView::CallingManager(const std::string& name)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr || (!manager->IsServer() && !manager->IsClient()))
    {
        ViewError("Can't send RPC function since no connection was started.");
        return nullptr;
    }
    if (!manager->MaySend(m_Group))
    {
        ViewInfo("RPC %s is ignored since the group of its network view is disabled.", name.c_str());
        return nullptr;
    }
    return manager;
}

void NetworkView::RPCCall(const std::string& name, int mode, const BitStream& arguments)
{
    RPCCall(name, mode, [&arguments](BitStream& stream) {
        AppendWrittenBits(arguments, stream);
        return true;
    });
}

void NetworkView::RPCCall(const std::string& name, int mode, const ArgumentPacker& pack)
{
    NetworkManager* manager = CallingManager(name);
    if (manager == nullptr)
        return;
    BitStream stream;
    m_ViewID.Write(stream);
    stream.WriteBits(static_cast<std::uint64_t>(mode & 7), kModeBits);
    const std::size_t argumentsStart = stream.GetNumberOfBitsUsed();
    if (!pack(stream))
        return;
    if ((mode & 3) == kRPCAll && Invoker())
    {
        // The caller is one of "all": it runs the call at once, from its own arguments.
        stream.SetReadOffset(argumentsStart);
        BitStream local;
        CopyRemainingBits(stream, local);
        NetworkMessageInfo info;
        info.timestamp = static_cast<double>(NetworkManager::GetTimestamp()) / 1000.0;
        // From this peer's own address, which names no player: the sender reads -1.
        info.sender = manager->GetIndexFromSystemAddress(manager->GetPlayerAddress());
        info.viewID = m_ViewID;
        Invoker()(*this, name, local, info);
    }
    manager->PerformRPC(name, mode, stream, m_ViewID, static_cast<std::uint32_t>(m_Group));
}

void NetworkView::RPCCallSpecificTarget(const std::string& name, int targetPlayer, const BitStream& arguments)
{
    RPCCallSpecificTarget(name, targetPlayer, [&arguments](BitStream& stream) {
        AppendWrittenBits(arguments, stream);
        return true;
    });
}

void NetworkView::RPCCallSpecificTarget(const std::string& name, int targetPlayer, const ArgumentPacker& pack)
{
    NetworkManager* manager = CallingManager(name);
    if (manager == nullptr)
        return;
    BitStream stream;
    m_ViewID.Write(stream);
    stream.WriteBits(kRPCSpecificTarget, kModeBits);
    const PlayerTable* target = manager->GetPlayerEntry(targetPlayer);
    if (target != nullptr)
        stream.Write0();
    else if (manager->IsClient() && manager->GetPlayerEntry(0) != nullptr)
    {
        // Another client: the server relays it.
        stream.Write1();
        stream.Write(static_cast<std::int32_t>(targetPlayer));
        target = manager->GetPlayerEntry(0);
    }
    else
    {
        ViewError("Can't send RPC function because the target is not connected to the server.");
        return;
    }
    if (!pack(stream))
        return;
    manager->PerformRPCSpecificTarget(name, *target, stream, static_cast<std::uint32_t>(m_Group));
}

namespace
{
std::set<std::string>& ScriptRPCNames()
{
    static std::set<std::string> names;
    return names;
}
} // namespace

void NetworkView::RegisterScriptRPC(const char* name)
{
    if (name != nullptr)
        ScriptRPCNames().insert(name);
}

bool NetworkView::IsScriptRPC(const std::string& name)
{
    return ScriptRPCNames().count(name) != 0;
}

void NetworkView::NetworkViewRPCCallScript(NetworkManager& manager, RPCParameters& call)
{
    BitStream& input = *call.input;
    const int level = manager.GetDebugLevel();
    NetworkViewID viewID;
    std::uint64_t mode = 0;
    if (!viewID.Read(input) || !input.ReadBits(mode, kModeBits))
    {
        NetworkErrorAt(level, "Received a malformed RPC '%s' from %s", call.name.c_str(), call.sender.ToString().c_str());
        return;
    }
    NetworkLogAt(level, "Received RPC '%s'- mode %d - sender %s", call.name.c_str(), static_cast<int>(mode & 3),
                 call.sender.ToString().c_str());
    const std::size_t argumentsStart = input.GetReadOffset();
    if ((mode & 3) == kRPCSpecificTarget)
    {
        bool relay = false;
        if (!input.ReadBit(relay))
            return;
        if (relay)
        {
            std::int32_t target = 0;
            // Only the server relays, and only for one of its players.
            if (!manager.IsServer() || !input.Read(target))
                return;
            BitStream forward;
            viewID.Write(forward);
            forward.WriteBits(mode, kModeBits);
            forward.Write0();
            CopyRemainingBits(input, forward);
            manager.PerformRPCRelaySpecific(call.name, forward, target);
            return;
        }
    }
    NetworkView* view = manager.ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkWarningAt(level, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                         call.name.c_str(), viewID.ToString().c_str());
        return;
    }
    if (!manager.MayReceiveFromPlayer(call.sender, view->GetGroup()))
    {
        NetworkInfoAt(level, view, "RPC %s is ignored since the group of the network view is disabled.",
                      call.name.c_str());
        return;
    }
    input.SetReadOffset(0);
    manager.PeformRPCRelayAll(call.name, static_cast<int>(mode), viewID, static_cast<std::uint32_t>(view->GetGroup()),
                              call.remoteTimestamp, call.sender, input);
    if (!Invoker())
        return;
    input.SetReadOffset(argumentsStart + ((mode & 3) == kRPCSpecificTarget ? 1 : 0));
    BitStream arguments;
    CopyRemainingBits(input, arguments);
    NetworkMessageInfo info;
    info.timestamp = static_cast<double>(call.remoteTimestamp) / 1000.0;
    info.sender = manager.GetIndexFromSystemAddress(call.sender);
    info.viewID = viewID;
    Invoker()(*view, call.name, arguments, info);
}
