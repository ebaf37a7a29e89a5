// The manager's remote calls: the frame on the wire, sends by mode and to one player, the
// server's relays and its buffer for late joiners, and the view-id batch calls.
#include <utility>

#include "External/PeerNetwork/StringCompressor.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkInstantiation.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewScripting.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"

using PeerNetwork::BitStream;
using PeerNetwork::Packet;
using PeerNetwork::Reliability;
using PeerNetwork::SystemAddress;

namespace
{
// Limit handed to the string compressor when a name is encoded, and the size of the buffer it is
// decoded into, so sender and receiver have to agree on it.
constexpr std::size_t kMaxRPCName = 256;
// Bit in the frame's flags byte. When it is set, a 64-bit timestamp follows the flags; when it is
// clear, the name follows at once.
constexpr std::uint8_t kFrameHasTimestamp = 1;
// Default address passed as `except` to BroadcastRPC when no player is to be left out.
const SystemAddress kNoAddress;
} // namespace

// Moves bits in chunks of up to 64, so a count of 130 goes as 64, 64 and 2. The result of ReadBits
// is not looked at, so the caller must make sure that `from` still holds `count` unread bits.
void CopyBits(BitStream& from, std::size_t count, BitStream& to)
{
    while (count > 0)
    {
        const unsigned chunk = count >= 64 ? 64u : static_cast<unsigned>(count);
        std::uint64_t bits = 0;
        from.ReadBits(bits, chunk);
        to.WriteBits(bits, chunk);
        count -= chunk;
    }
}

void CopyRemainingBits(BitStream& from, BitStream& to)
{
    CopyBits(from, from.GetNumberOfUnreadBits(), to);
}

// Copies what was written to `from`, from its first bit, wherever its read pointer stands. A
// second stream over the same bytes does the reading, which leaves `from` untouched and lets one
// payload be framed again for several players. The length is taken in bits: of a 13-bit stream
// held in two bytes, 13 bits are copied and the 3 bits of padding are not.
void AppendWrittenBits(const BitStream& from, BitStream& to)
{
    BitStream reader(from.GetData(), from.GetNumberOfBytesUsed());
    CopyBits(reader, from.GetNumberOfBitsUsed(), to);
}

// Layout: message id, flags byte, optional timestamp, compressed name, payload length in bits as
// 32 bits, then the payload. MsgRemoteCall reads the fields back in this order, so a change here
// needs the same change there.
void WriteRemoteCallFrame(BitStream& out, const std::string& name, const BitStream& payload,
                          const std::uint64_t* timestamp)
{
    out.Write(kNetworkRemoteCall);
    out.Write(static_cast<std::uint8_t>(timestamp != nullptr ? kFrameHasTimestamp : 0));
    if (timestamp != nullptr)
        out.Write(*timestamp);
    PeerNetwork::StringCompressor::Instance().EncodeString(name.c_str(), kMaxRPCName, out);
    // The length has to be sent because the packet arrives in whole bytes: without it the receiver
    // could not tell the last payload bits from padding.
    out.Write(static_cast<std::uint32_t>(payload.GetNumberOfBitsUsed()));
    AppendWrittenBits(payload, out);
}

// Registering a name a second time replaces the earlier handler.
void NetworkManager::RegisterRPC(const std::string& name, RPCHandler handler)
{
    m_RPCHandlers[name] = std::move(handler);
}

// A null `timestamp` leaves the time out of the frame, and the receiver then uses its own clock.
// The reliable ordered mode matters to callers that depend on sequence, such as the replay of the
// buffer.
bool NetworkManager::SendRPC(const std::string& name, const BitStream& stream, const SystemAddress& target,
                             const std::uint64_t* timestamp)
{
    BitStream frame;
    WriteRemoteCallFrame(frame, name, stream, timestamp);
    return m_Peer->Send(frame, Reliability::ReliableOrdered, 0, target, false);
}

// Puts the proxy type and the final target in front of an ordinary frame and sends the whole to
// the proxy. Clients pass kNetworkProxyClientMessage for calls going out through the proxy, the
// server passes kNetworkProxyServerRelay for calls to a relayed player.
bool NetworkManager::SendRPCThroughProxy(const std::string& name, const BitStream& stream, std::uint8_t proxyType,
                                         const SystemAddress& finalTarget, const std::uint64_t* timestamp)
{
    BitStream frame;
    frame.Write(proxyType);
    WriteInvertedAddress(frame, finalTarget);
    WriteRemoteCallFrame(frame, name, stream, timestamp);
    return m_Peer->Send(frame, Reliability::ReliableOrdered, 0, m_ProxyAddress, false);
}

// The frame starts at `offset` of the packet (after a proxy's prefix, when relayed).
void NetworkManager::MsgRemoteCall(const Packet& packet, std::size_t offset, const SystemAddress& sender)
{
    // Must come before the subtraction below: the sizes are unsigned, so an offset beyond the end
    // would wrap around to a huge length.
    if (offset >= packet.data.size())
        return;
    BitStream frame(packet.data.data() + offset, packet.data.size() - offset);
    // Skips the message id, which is one byte.
    frame.IgnoreBits(8);
    std::uint8_t flags = 0;
    std::uint64_t timestamp = 0;
    char name[kMaxRPCName];
    std::uint32_t bits = 0;
    // The reads run left to right and stop at the first failure. With the timestamp flag clear,
    // the second term is true without reading, so the name is taken directly after the flags.
    const bool header = frame.Read(flags) && ((flags & kFrameHasTimestamp) == 0 || frame.Read(timestamp)) &&
                        PeerNetwork::StringCompressor::Instance().DecodeString(name, sizeof name, frame) &&
                        frame.Read(bits);
    // A call the dispatcher refuses is reported as such; one the proxy relayed says so.
    const auto refuse = [&](const std::string& reason) {
        // A non-zero offset means that a proxy's prefix stood before the frame.
        if (offset == 0)
            NetworkError("%s", reason.c_str());
        else
            NetworkError("Error receiving proxy RPC: %s", reason.c_str());
    };
    // The payload's length comes from the wire: it must lie within the packet.
    if (!header || bits > frame.GetNumberOfUnreadBits())
    {
        refuse("Received a malformed remote call from " + sender.ToString());
        return;
    }
    // Registered handlers are looked up first, so a script call of the same name is not reached.
    const auto handler = m_RPCHandlers.find(name);
    const bool scriptCall = handler == m_RPCHandlers.end() && NetworkView::IsScriptRPC(name);
    if (handler == m_RPCHandlers.end() && !scriptCall)
    {
        refuse(std::string("Remote call '") + name + "' from " + sender.ToString() + " is not registered");
        return;
    }
    // The handler gets a stream of its own holding just the arguments. ResetReadPointer therefore
    // returns to the first argument and not to the frame's header, and reads cannot run on into
    // the packet's padding.
    BitStream payload;
    CopyBits(frame, bits, payload);
    RPCParameters call;
    call.name = name;
    call.input = &payload;
    call.sender = sender;
    // A frame without a timestamp counts as sent at the moment it is handled here.
    call.remoteTimestamp = (flags & kFrameHasTimestamp) != 0 ? timestamp : GetTimestamp();
    if (scriptCall)
    {
        NetworkView::NetworkViewRPCCallScript(*this, call);
        return;
    }
    // Copied: a handler may register or replace handlers.
    RPCHandler run = handler->second;
    run(*this, call);
}

// On the server the call goes straight to the players and, with kRPCBuffered, into the buffer. On
// a client it goes to the server, and `mode` is not put into the frame: relaying and buffering are
// up to the handler there, as in __RPCNetworkInstantiate. Nothing here runs the call locally;
// Instantiate, for one, does that itself. A peer that is neither server nor client sends nothing.
void NetworkManager::PerformRPC(const std::string& name, int mode, BitStream& stream, const NetworkViewID& viewID,
                                std::uint32_t group)
{
    // Taken once, so that the players reached by one broadcast see the same time for the call.
    const std::uint64_t now = GetTimestamp();
    if (IsServer())
    {
        BroadcastRPC(name, stream, kNoAddress, &now, group);
        NetworkInfo("Sent RPC call '%s' to all connected clients\n", name.c_str());
        if ((mode & kRPCBuffered) != 0)
            AddRPC(name, m_PlayerID, viewID, group, stream);
    }
    else if (IsClient())
    {
        // On a client, the first entry of the player table is the server.
        const PlayerTable* server = m_Players.empty() ? nullptr : &m_Players.front();
        if (m_UseProxy && server != nullptr && (server->maySendGroups & NetworkGroupBit(static_cast<int>(group))) != 0)
        {
            NetworkLog("Performing proxied RPC '%s' to server %s", name.c_str(), m_ServerAddress.ToString().c_str());
            if (!SendRPCThroughProxy(name, stream, kNetworkProxyClientMessage, m_ServerAddress, &now))
                NetworkError("Couldn't send proxied RPC function '%s' to proxy server\n", name.c_str());
        }
        else if (!SendRPC(name, stream, m_ServerAddress, &now))
            NetworkError("Couldn't send RPC function '%s' to server\n", name.c_str());
    }
}

// Sends one frame per player, skipping `except`, players marked as disconnected and those whose
// maySendGroups lacks the group's bit. A failed send is logged and the loop goes on, so one bad
// connection does not keep the call from the others.
void NetworkManager::BroadcastRPC(const std::string& name, const BitStream& stream, const SystemAddress& except,
                                  const std::uint64_t* timestamp, std::uint32_t group)
{
    for (const PlayerTable& player : m_Players)
    {
        if (player.playerAddress == except || player.isDisconnected ||
            (player.maySendGroups & NetworkGroupBit(static_cast<int>(group))) == 0)
            continue;
        if (player.relayedThroughProxy)
        {
            if (!SendRPCThroughProxy(name, stream, kNetworkProxyServerRelay, player.playerAddress, timestamp))
                NetworkError("Couldn't send RPC function '%s' through proxy\n", name.c_str());
        }
        else if (!SendRPC(name, stream, player.playerAddress, timestamp))
            NetworkError("Couldn't send RPC function '%s'\n", name.c_str());
    }
}

void NetworkManager::PerformRPCSpecificTarget(const std::string& name, const PlayerTable& player, BitStream& stream,
                                              std::uint32_t group)
{
    const std::uint64_t now = GetTimestamp();
    // A group switched off for this player drops the call without a message; it does not count as
    // a failed send.
    if ((player.maySendGroups & NetworkGroupBit(static_cast<int>(group))) == 0)
        return;
    bool sent;
    // The server decides by player, since some may be relayed and others not. A client decides by
    // its own m_UseProxy, since it is the client itself that sits behind the proxy.
    if (IsServer() && player.relayedThroughProxy)
    {
        NetworkLog("Server sending specific target RPC '%s' to %s", name.c_str(),
                   player.playerAddress.ToString().c_str());
        sent = SendRPCThroughProxy(name, stream, kNetworkProxyServerRelay, player.playerAddress, &now);
    }
    else if (IsClient() && m_UseProxy)
    {
        NetworkLog("Client sending specific target RPC '%s' to %s", name.c_str(),
                   player.playerAddress.ToString().c_str());
        sent = SendRPCThroughProxy(name, stream, kNetworkProxyClientMessage, player.playerAddress, &now);
    }
    else
        sent = SendRPC(name, stream, player.playerAddress, &now);
    if (!sent)
        NetworkError("Couldn't send RPC function '%s'\n", name.c_str());
}

// Second half of a client's call: the server passes it on to the other players and buffers it if
// asked. Sending and buffering are decided separately, so a buffered call is stored whatever its
// target mode is.
void NetworkManager::PeformRPCRelayAll(const std::string& name, int mode, const NetworkViewID& viewID,
                                       std::uint32_t group, std::uint64_t timestamp, const SystemAddress& sender,
                                       BitStream& stream)
{
    NetworkLog("Relay RPC - name: %s - mode %d - sender %s", name.c_str(), mode & 3, sender.ToString().c_str());
    if (!IsServer())
        return;
    // The low two bits of `mode` hold the target, so they are masked out before comparing;
    // kRPCBuffered is tested on its own. For both targets the sender is left out of the broadcast,
    // and the timestamp it came with is passed on in place of a new one.
    if ((mode & 3) == kRPCOthers || (mode & 3) == kRPCAll)
        BroadcastRPC(name, stream, sender, &timestamp, group);
    if ((mode & kRPCBuffered) != 0)
        AddRPC(name, GetIndexFromSystemAddress(sender), viewID, group, stream);
}

// Passes a call to one player given by index. Unlike the relay to all, it stamps the call with the
// server's current time.
void NetworkManager::PerformRPCRelaySpecific(const std::string& name, BitStream& stream, int targetPlayer)
{
    const PlayerTable* player = GetPlayerEntry(targetPlayer);
    if (player == nullptr)
    {
        NetworkError("Couldn't relay RPC call '%s' because the player %d is not connected", name.c_str(), targetPlayer);
        return;
    }
    const std::uint64_t now = GetTimestamp();
    bool sent;
    if (player->relayedThroughProxy)
    {
        NetworkLog("Server sending proxied relay specific target RPC '%s' to %s", name.c_str(),
                   player->playerAddress.ToString().c_str());
        sent = SendRPCThroughProxy(name, stream, kNetworkProxyServerRelay, player->playerAddress, &now);
    }
    else
        sent = SendRPC(name, stream, player->playerAddress, &now);
    if (!sent)
        NetworkError("Couldn't relay RPC call '%s'", name.c_str());
}

// Appends to the end of the buffer, and SendRPCBuffer replays from the front, so late joiners get
// the calls in the order they were added. The bits are copied because the caller's stream may be a
// local one that ends with the call. `viewID`, `sender` and `group` are kept for RemoveRPCs to
// match on.
void NetworkManager::AddRPC(const std::string& name, int sender, const NetworkViewID& viewID, std::uint32_t group,
                            const BitStream& stream)
{
    auto msg = std::make_unique<RPCMsg>();
    msg->name = name;
    msg->viewID = viewID;
    msg->sender = sender;
    msg->group = group;
    // The bits exactly as written, so the replay carries no padding of its own.
    AppendWrittenBits(stream, msg->stream);
    m_RPCBuffer.push_back(std::move(msg));
    NetworkInfo("Added RPC '%s' to buffer.", name.c_str());
}

void NetworkManager::SendRPCBuffer(const PlayerTable& player)
{
    for (const std::unique_ptr<RPCMsg>& msg : m_RPCBuffer)
    {
        // Buffered calls go out with the time of the replay, as AddRPC stores no time with them.
        const std::uint64_t now = GetTimestamp();
        if (player.relayedThroughProxy)
        {
            if (!SendRPCThroughProxy(msg->name, msg->stream, kNetworkProxyServerRelay, player.playerAddress, &now))
                NetworkError("Couldn't send buffered RPCs to proxied client");
        }
        else if (!SendRPC(msg->name, msg->stream, player.playerAddress, &now))
            NetworkError("Couldn't send buffered RPCs to client");
    }
}

// A client sends the request to the server; any other peer filters its own buffer. A call goes
// when all three conditions hold: its group is in the mask, the view matches or `viewID` is
// Unassigned, and the sender matches or `player` is -1. For example, player 2 with an Unassigned
// view and a mask of NetworkGroupBit(1) removes the calls player 2 made in group 1, for whatever
// view.
void NetworkManager::RemoveRPCs(int player, const NetworkViewID& viewID, std::uint32_t groupMask)
{
    if (IsClient())
    {
        m_BitStream.Reset();
        // MsgRemoveRPCs reads the same fields in the same order: id byte, 32-bit player, view id,
        // 32-bit mask.
        m_BitStream.Write(static_cast<std::uint8_t>(kNetworkRemoveRPCs));
        m_BitStream.Write(static_cast<std::int32_t>(player));
        viewID.Write(m_BitStream);
        m_BitStream.Write(groupMask);
        if (SendToAddress(m_BitStream, m_ServerAddress))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            NetworkError("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        const RPCMsg& msg = **it;
        const bool match = (NetworkGroupBit(static_cast<int>(msg.group)) & groupMask) != 0 &&
                           (viewID == NetworkViewID::Unassigned() || msg.viewID == viewID) &&
                           (player == -1 || msg.sender == player);
        if (!match)
        {
            ++it;
            continue;
        }
        // Logged before the erase, because `msg` refers to the object that the erase destroys.
        NetworkInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", msg.name.c_str(),
                    msg.viewID.ToString().c_str(), msg.sender, static_cast<int>(msg.group));
        // Takes the next position from erase, since the old iterator is no longer valid.
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    NetworkInfo("%d RPC function were removed with RemoveRPC", removed);
}

// Accepts the command on the server alone, and from a sender found in the player table. The three
// values are read completely before anything is removed, so a truncated packet leaves the buffer
// as it was.
void NetworkManager::MsgRemoveRPCs(const Packet& packet)
{
    if (!IsServer() || GetPlayerEntry(packet.systemAddress) == nullptr)
    {
        NetworkError("Unhandled message %d from %s", packet.data[0], packet.systemAddress.ToString().c_str());
        return;
    }
    m_BitStream = BitStream(packet.data.data(), packet.data.size());
    m_BitStream.IgnoreBits(8);
    std::int32_t player = 0;
    NetworkViewID viewID;
    std::uint32_t mask = 0;
    if (!m_BitStream.Read(player) || !viewID.Read(m_BitStream) || !m_BitStream.Read(mask))
    {
        NetworkError("Received a malformed remove RPCs command from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    RemoveRPCs(player, viewID, mask);
}

// Returns one more than the highest scene id in use: with scene ids 3 and 7 present the result is
// 8, and with none it is 1. Zero is therefore not handed out, in line with ValidateSceneViewID,
// which rejects it. Gaps such as 4 to 6 are not filled.
NetworkViewID NetworkManager::AllocateSceneViewID()
{
    std::uint32_t highest = 0;
    for (ListNode<NetworkView>& node : m_AllViews)
    {
        const NetworkViewID& id = node->GetViewID();
        if (id.IsSceneID() && id.m_ID > highest)
            highest = id.m_ID;
    }
    NetworkViewID next;
    next.SetSceneID(highest + 1);
    return next;
}

// Keeps `id` if it is a non-zero scene id that no other view in the two lists holds, and otherwise
// returns a fresh one. `view` itself is passed over, or an id it already carries would look like a
// duplicate. The view is not changed; using the result is up to the caller.
NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkView* view, const NetworkViewID& id)
{
    bool valid = id.IsSceneID() && id.m_ID != 0;
    for (ViewList* list : {&m_SyncViews, &m_NonSyncViews})
        for (ListNode<NetworkView>& node : *list)
            if (valid && &*node != view && node->GetViewID() == id)
                valid = false;
    if (valid)
        return id;
    AlwaysLog("Fixing invalid scene view ID %s", id.ToString().c_str());
    return AllocateSceneViewID();
}

NetworkViewID NetworkManager::AllocateViewID()
{
    // Stock is topped up before an id is taken. The server adds its batches at once and can draw
    // on them in this same call, whereas a client's request is answered later through
    // __RPCReceiveViewIDBatch, so this call has to live on the ids already there.
    const int batches = m_NetworkViewIDAllocator.ShouldRequestMoreBatches();
    if (IsClient() && batches > 0)
    {
        // Counted before sending, then taken back one at a time for requests that fail: with 3
        // batches wanted and 1 failed send, 2 stay outstanding.
        m_NetworkViewIDAllocator.AddOutstandingRequests(batches);
        const BitStream empty;
        // A request that never left gets no answer: the client must not wait for its batch.
        for (int i = 0; i < batches; ++i)
            if (!SendRPC("__RPCRequestViewIDBatch", empty, m_ServerAddress, nullptr))
            {
                m_NetworkViewIDAllocator.AddOutstandingRequests(-1);
                NetworkError("Failed to request view id batch");
            }
    }
    else if (IsServer() && batches > 0)
    {
        for (int i = 0; i < batches; ++i)
            m_NetworkViewIDAllocator.FeedAvailableBatchOnServer(m_NetworkViewIDAllocator.AllocateBatch(m_PlayerID));
    }
    const NetworkViewID id = m_NetworkViewIDAllocator.AllocateViewID();
    // An empty stock is reported, but Unassigned is still returned, so callers have to expect it.
    if (id == NetworkViewID::Unassigned())
        NetworkError("Failed to allocate view id because no NetworkView's were available to allocate from. You should "
                     "increase the minimum client NetworkViewID count.");
    NetworkInfo("Allocating view ID %s.\n", id.ToString().c_str());
    return id;
}

// Destroys the object here first and then tells the others: a client tells the server, whose
// handler relays it, and the server broadcasts. If the view is unknown here, nothing is sent.
void NetworkManager::DestroyDelayed(const NetworkViewID& viewID)
{
    if (m_DebugLevel > 0)
        AlwaysLog("Destroying object with view ID '%s'", viewID.ToString().c_str());
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError("Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read before the destruction, since the view should not be used afterwards and the group is
    // still needed for sending.
    const std::uint32_t group = static_cast<std::uint32_t>(view->GetGroup());
    Scripting::DestroyObjectFromScripting(PPtr<Object>(view->GetGameObjectPtr()), -1.0f);
    BitStream stream;
    viewID.Write(stream);
    if (IsClient())
    {
        // Index 0 is the server in a client's player table. Without that entry the object is
        // destroyed on this peer alone.
        if (const PlayerTable* server = GetPlayerEntry(0))
            PerformRPCSpecificTarget("__RPCNetworkDestroy", *server, stream, group);
    }
    else if (IsServer())
        BroadcastRPC("__RPCNetworkDestroy", stream, SystemAddress(), nullptr, group);
}

void NetworkManager::DestroyPlayerObjects(int playerID)
{
    // A client may do this just for its own index; the server may do it for any player.
    if (IsClient() && playerID != m_PlayerID)
    {
        NetworkError("A client can only destroy his own player objects, %d is a remote player", playerID);
        return;
    }
    NetworkInfo("Destroying objects belonging to player %d", playerID);
    // Collected first: destroying a view takes it out of its list.
    std::vector<NetworkViewID> owned;
    // Ownership is derived from the view id through the allocator, not stored on the view.
    for (ViewList* list : {&m_SyncViews, &m_NonSyncViews})
        for (ListNode<NetworkView>& node : *list)
            if (m_NetworkViewIDAllocator.FindOwner(node->GetViewID()) == playerID)
                owned.push_back(node->GetViewID());
    for (const NetworkViewID& id : owned)
        DestroyDelayed(id);
    if (owned.empty())
        AlwaysLog("No objects for the given player ID were deleted %d", playerID);
}

namespace
{
// The network views of a hierarchy in order: the game object's own, then each child's. Counting
// adds them up; assigning hands out `ids` and leaves in `count` what was not used (-1 when the
// hierarchy holds more views than ids).
void GetSetNetworkViewIDs(Transform& transform, const NetworkViewID*& ids, int& count, bool assign)
{
    // The walk is depth-first and its order is part of the protocol: sender and receiver go
    // through the same prefab, so the nth id must land on the nth view on both sides.
    Derud::GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        auto* view = dynamic_pptr_cast<NetworkView>(go.GetComponentPtrAtIndex(i));
        if (view == nullptr)
            continue;
        if (!assign)
        {
            ++count;
            continue;
        }
        // Out of ids with a view still to serve. Given 2 ids for 3 views, the third view sets -1,
        // and the check after the recursive call ends the walk at each level above. Given 3 ids
        // for 2 views, 1 is left over.
        if (count <= 0)
        {
            count = -1;
            return;
        }
        // `ids` is a reference to the pointer, so the step forward carries over to the children
        // and siblings visited later.
        view->SetViewID(*ids++);
        --count;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        GetSetNetworkViewIDs(transform.GetChild(i), ids, count, assign);
        if (count < 0)
            return;
    }
}
} // namespace

// Builds one message, sends it as a buffered call and then runs the same message through
// NetworkInstantiateImpl, so the local copy is made by the same code as the remote ones. Returns
// null when not connected, when the argument is not a game object or component, or when its prefab
// is not in m_PrefabToAsset.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (!IsServer() && !IsClient())
    {
        NetworkError("Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    // The argument may be the game object or one of its components. For a component, both pointers
    // end up set, and `component` later decides which part of the clone is returned.
    Derud::GameObject* go = dynamic_pptr_cast<Derud::GameObject>(&prefab);
    auto* component = dynamic_pptr_cast<Derud::Component>(&prefab);
    if (go == nullptr && component != nullptr)
        go = component->GetGameObjectPtr();
    if (go == nullptr)
    {
        NetworkError(&prefab, "The prefab '%s' reference must be a component or game object.", prefab.GetName());
        return nullptr;
    }
    // What travels is the asset's GUID, so an object that is not a known prefab cannot be
    // described to the other peers.
    const auto asset = m_PrefabToAsset.find(PPtr<Derud::GameObject>(go));
    if (asset == m_PrefabToAsset.end())
    {
        NetworkError(go, "The object %s must be a prefab in the project view.", go->GetName());
        return nullptr;
    }
    NetworkInstantiationMessage message;
    message.group = static_cast<std::uint32_t>(group);
    for (int i = 0; i < 4; ++i)
        message.assetGUID[i] = asset->second.data[i];
    // Records the component by its position, which the receiver uses to find the same one in its
    // copy of the prefab.
    if (component != nullptr)
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (go->GetComponentPtrAtIndex(i) == component)
                message.componentIndex = static_cast<std::uint8_t>(i);
    message.position = position;
    message.rotation = rotation;
    // First pass counts the views without changing the prefab; `none` is not read in this mode.
    // One id per view is then allocated, and the ids are assigned to the clone, not to the prefab.
    int count = 0;
    const NetworkViewID* none = nullptr;
    if (Transform* transform = go->QueryComponent<Transform>())
        GetSetNetworkViewIDs(*transform, none, count, false);
    for (int i = 0; i < count; ++i)
        message.viewIDs.push_back(AllocateViewID());

    BitStream stream;
    WriteNetworkInstantiation(stream, message);
    // The first view id labels the buffered entry, so that RemoveRPCs can find it by view.
    PerformRPC("__RPCNetworkInstantiate", kRPCAll | kRPCBuffered, stream,
               message.viewIDs.empty() ? NetworkViewID::Unassigned() : message.viewIDs.front(),
               message.group);
    stream.ResetReadPointer();
    return NetworkInstantiateImpl(stream, GetPlayerAddress(), GetTimestamp());
}

// Shared by the local call and the remote handler. The steps depend on their order: clone, assign
// the view ids, awaken, then notify. Ids set after the awakening would come too late for code that
// runs during it.
Object* NetworkManager::NetworkInstantiateImpl(BitStream& stream, const SystemAddress& sender,
                                               std::uint64_t timestamp)
{
    NetworkInstantiationMessage message;
    if (!ReadNetworkInstantiation(stream, message))
    {
        NetworkError("Received a malformed Network.Instantiate");
        return nullptr;
    }
    DerudGUID guid;
    for (int i = 0; i < 4; ++i)
        guid.data[i] = message.assetGUID[i];
    const auto entry = m_AssetToPrefab.find(guid);
    if (entry == m_AssetToPrefab.end())
    {
        NetworkError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                     "project");
        return nullptr;
    }
    Derud::GameObject* go = entry->second;
    if (go == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = go;
    // 255 stands for the game object itself. Other values come from the message and are checked
    // against the component count before use.
    if (message.componentIndex != 255)
    {
        if (message.componentIndex >= go->GetComponentCount())
        {
            NetworkError(go, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = go->GetComponentPtrAtIndex(message.componentIndex);
    }
    TempRemapTable remap;
    Object* clone = InstantiateObject(*source, message.position, message.rotation, remap);
    if (clone == nullptr)
        return nullptr;
    // The clone is of the same kind as `source`, so if it is not a game object it is a component,
    // and the static cast relies on that.
    Derud::GameObject* cloneObject = dynamic_pptr_cast<Derud::GameObject>(clone);
    if (cloneObject == nullptr)
        cloneObject = static_cast<Derud::Component*>(clone)->GetGameObjectPtr();
    if (Transform* transform = cloneObject != nullptr ? cloneObject->QueryComponent<Transform>() : nullptr)
    {
        const NetworkViewID* ids = message.viewIDs.data();
        int count = static_cast<int>(message.viewIDs.size());
        GetSetNetworkViewIDs(*transform, ids, count, true);
        // Left-over ids and too few ids both end up here (a positive count or -1). The mismatch is
        // reported, but the object stays and is still awakened.
        if (count != 0)
            NetworkError(cloneObject,
                         "Network.Instantiate received non-matching number of view id's as contained in prefab");
    }
    AwakeAndActivateClonedObjects(remap);
    if (Transform* transform = cloneObject != nullptr ? cloneObject->QueryComponent<Transform>() : nullptr)
    {
        NetworkMessageInfo info;
        // Scripts get seconds: a timestamp of 2500 becomes 2.5.
        info.timestamp = static_cast<double>(timestamp) / 1000.0;
        // This peer's own address names no player: a local instantiation comes from -1.
        info.sender = GetIndexFromSystemAddress(sender);
        RecursiveOnNetworkInstantiate(*transform, info);
    }
    return clone;
}

// Installs the handlers behind the manager's own calls. They run from MsgRemoteCall like any other
// handler, and a peer needs them before such calls arrive, or these are refused as not registered.
void NetworkManager::RegisterInternalRPCs()
{
    RegisterRPC("__RPCNetworkInstantiate", [](NetworkManager& self, RPCParameters& call) {
        std::uint32_t group = 0;
        // The group is the first field of the message, so it can be checked before the rest is
        // decoded.
        if (!call.input->Read(group))
            return;
        const PlayerTable* sender = self.GetPlayerEntry(call.sender);
        // An unknown sender or a group switched off for receiving ends the call here: nothing is
        // created, relayed or buffered.
        if (sender == nullptr || (sender->mayReceiveGroups & NetworkGroupBit(static_cast<int>(group))) == 0)
        {
            NetworkInfoAt(self.m_DebugLevel, "Network.Instantiate was ignored since the group of the network view is "
                                             "disabled.");
            return;
        }
        // Back to the start, because NetworkInstantiateImpl reads the whole message, group
        // included.
        call.input->ResetReadPointer();
        self.NetworkInstantiateImpl(*call.input, call.sender, call.remoteTimestamp);
        call.input->ResetReadPointer();
        // Has no effect on a client, where the relay returns at once. On the server it keeps the
        // original sender and time.
        self.PeformRPCRelayAll(call.name, kRPCAll | kRPCBuffered, NetworkViewID::Unassigned(), group,
                               call.remoteTimestamp, call.sender, *call.input);
    });
    RegisterRPC("__RPCNetworkDestroy", [](NetworkManager& self, RPCParameters& call) {
        NetworkViewID viewID;
        if (!viewID.Read(*call.input))
            return;
        NetworkLogAt(self.m_DebugLevel, "Network destroying view ID '%s'", viewID.ToString().c_str());
        std::uint32_t group = 0;
        if (NetworkView* view = self.ViewIDToNetworkView(viewID))
        {
            group = static_cast<std::uint32_t>(view->GetGroup());
            Scripting::DestroyObjectFromScripting(PPtr<Object>(view->GetGameObjectPtr()), -1.0f);
        }
        else
            NetworkErrorAt(self.m_DebugLevel,
                           "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                           viewID.ToString().c_str());
        // The input goes out complete although the id has been read from it, because framing
        // copies from the first written bit. The sender is left out, having destroyed its own
        // object before calling.
        if (self.IsServer())
            self.BroadcastRPC("__RPCNetworkDestroy", *call.input, call.sender, nullptr, group);
    });
    RegisterRPC("__RPCRequestViewIDBatch", [](NetworkManager& self, RPCParameters& call) {
        if (!self.IsServer())
            return;
        const int player = self.GetIndexFromSystemAddress(call.sender);
        // Batches are allocated to a player index, so a sender without one cannot be given any.
        if (player == -1)
        {
            NetworkErrorAt(self.m_DebugLevel, "Failed to send RPC batch to because he is not in the player list!");
            return;
        }
        // Refused, the client still hears an answer, so that it stops waiting for the batch.
        const std::uint32_t batch = self.m_NetworkViewIDAllocator.AllocateBatch(player);
        if (batch == NetworkViewIDAllocator::kNoBatch)
            NetworkErrorAt(self.m_DebugLevel, "Refused a view ID batch to player %d: its view IDs would pass the largest one",
                           player);
        BitStream answer;
        // A refusal travels as kNoBatch in the same field; the client recognises it when BatchFits
        // turns it down.
        answer.Write(batch);
        if (!self.SendRPC("__RPCReceiveViewIDBatch", answer, call.sender, nullptr))
            NetworkErrorAt(self.m_DebugLevel, "Failed to send RPC batch to client!");
        else if (batch != NetworkViewIDAllocator::kNoBatch)
            NetworkLogAt(self.m_DebugLevel, "Sent batch %d of size %d to %d\n", static_cast<int>(batch),
                         self.m_NetworkViewIDAllocator.GetBatchSize(), player);
    });
    RegisterRPC("__RPCReceiveViewIDBatch", [](NetworkManager& self, RPCParameters& call) {
        std::uint32_t batch = 0;
        // A batch is accepted on a client and from the server's address only; from anyone else it
        // could clash with ids the server has given out.
        if (!call.input->Read(batch) || !self.IsClient() || call.sender != self.m_ServerAddress)
        {
            NetworkErrorAt(self.m_DebugLevel, "Failed receiving RPC batch index");
            return;
        }
        // Lowered before the batch is examined, because a refusal is an answer too. It pairs with
        // the count that AllocateViewID raised for this request; left standing, it would make the
        // client count on a batch that is not coming.
        self.m_NetworkViewIDAllocator.AddOutstandingRequests(-1);
        if (!self.m_NetworkViewIDAllocator.BatchFits(batch))
        {
            NetworkErrorAt(self.m_DebugLevel, "The server has no view ID batch left to give");
            return;
        }
        self.m_NetworkViewIDAllocator.FeedAvailableBatchOnClient(batch);
    });
}
