/*
 * Runs a server and two clients as separate network managers in one process and checks what
 * crosses between them: remote calls, view ID batches, destruction and prefab instantiation. The
 * fixture installs one RPC invoker that appends each call it can read to a shared list, along with
 * the manager it ran on. A test therefore sends an integer that marks the call, pumps the nodes
 * and counts which managers recorded it. Nothing arrives without pumping, so checks made before a
 * pump see only what happened locally. Some tests feed hand-built packets straight to a manager
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Network/NetworkInstantiation.h"
#include "Runtime/Serialize/CloneStateTransfer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"

using PeerNetwork::BitStream;
using PeerNetwork::Packet;

namespace
{
// The tolerance is absolute and applies to each axis: 1.00005 matches 1, 1.001 does not. A NaN
// matches nothing, because the comparison is then false.
bool Near(const Vector3f& p, const Vector3f& q)
{
    return std::fabs(p.x - q.x) < 1e-4f && std::fabs(p.y - q.y) < 1e-4f && std::fabs(p.z - q.z) < 1e-4f;
}

// One invocation as the scripts would have seen it.
struct Call
{
    // Identifies the node by address: it is compared with a node's manager and not dereferenced.
    NetworkManager* on;
    std::string name;
    // Doubles as the tag of a call. Tests give each call a value of its own, so counts for one are
    // not mixed up with those of an earlier one.
    int argument;
    // Player index of the sender, or -1 when the caller ran the call itself.
    int sender;
};

class NetworkRPCTest : public NetworkManagerTest
{
protected:
    void SetUp() override
    {
        // The invoker is static, so this single lambda serves the views of all three nodes, and
        // the view's manager is what tells them apart. An argument too short for 32 bits gives
        // false and leaves no record.
        NetworkView::SetRPCInvoker([this](NetworkView& view, const std::string& name, BitStream& arguments,
                                          const NetworkMessageInfo& info) {
            std::int32_t value = 0;
            if (!arguments.Read(value))
                return false;
            calls.push_back({view.GetManager(), name, value, info.sender});
            return true;
        });
    }
    // The lambda holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed and the next test makes its own.
    void TearDown() override { NetworkView::SetRPCInvoker(nullptr); }

    // Giving every node a view with the same scene ID is what makes those views counterparts of
    // each other: a call made on one is delivered to the others by this ID.
    static NetworkViewID Scene10()
    {
        NetworkViewID id;
        id.SetSceneID(10);
        return id;
    }
    // Puts the node in use before creating the object, so that the view ends up with that node's
    // manager, where calls and ID lookups expect it. "Hit" is registered per manager, hence again
    // for each node. The node remains the one in use after the return.
    NetworkView& MakeView(Node& node, const NetworkViewID& id = Scene10())
    {
        node.Use();
        node.manager.RegisterRPC("Hit", &NetworkView::NetworkViewRPCCallScript);
        Derud::GameObject& go = CreateGameObject("Box", "Transform", nullptr);
        std::string error;
        auto* view = static_cast<NetworkView*>(AddComponent(go, "NetworkView", &error));
        EXPECT_NE(view, nullptr) << error;
        view->SetViewID(id);
        return *view;
    }
    // A zero from Connect only means that the attempt has begun. The client counts as joined once
    // pumping has carried the handshake through, and the server has to be pumped along with it.
    void Join(Node& client, int port)
    {
        ASSERT_EQ(client.manager.Connect("127.0.0.1", port, 0, ""), 0);
        ASSERT_TRUE(PumpUntil(nodes, [&] { return client.manager.IsClient(); }));
    }
    static BitStream Argument(std::int32_t value)
    {
        BitStream stream;
        // The width must match the 32-bit read in the invoker.
        stream.Write(value);
        return stream;
    }
    int CountOn(Node& node, int argument) const
    {
        int count = 0;
        for (const Call& call : calls)
            count += call.on == &node.manager && call.argument == argument;
        return count;
    }
    // Waits until the calls with this argument reached exactly the nodes listed, then a little more
    // so that a call to a node not listed would show.
    bool Reached(int argument, std::vector<Node*> expected)
    {
        // First phase: wait until every expected node has at least one such call. This alone would
        // not notice duplicates or strays.
        const bool arrived = PumpUntil(nodes, [&] {
            for (Node* node : expected)
                if (CountOn(*node, argument) == 0)
                    return false;
            return true;
        });
        Pump(nodes, 20);
        // The sum runs over all nodes, not just the expected ones. With each expected node at one
        // or more, a total equal to their number means exactly one call each. For {server, b} that
        // is 2; a second run on b or a stray one on a makes 3 and fails.
        int total = 0;
        for (Node* node : nodes)
            total += CountOn(*node, argument);
        return arrived && total == static_cast<int>(expected.size());
    }

    Node server, a, b;
    // All three are pumped and counted in every test, including those that never join, so a call
    // landing on an idle node would be noticed too.
    std::vector<Node*> nodes{&server, &a, &b};
    std::vector<Call> calls;
};
} // namespace

// Sends one call for each mode and direction, numbered 1 to 6, and checks the exact set of
// receivers for each number.
TEST_F(NetworkRPCTest, ModesReachTheirPeersThroughTheServer)
{
    ScopedLogCapture quiet;
    const int port = StartServer(server, 4);
    Join(a, port);
    Join(b, port);
    NetworkView& onServer = MakeView(server);
    NetworkView& onA = MakeView(a);
    MakeView(b);

    onA.RPCCall("Hit", kRPCServer, Argument(1));
    EXPECT_TRUE(Reached(1, {&server}));
    onA.RPCCall("Hit", kRPCOthers, Argument(2));
    EXPECT_TRUE(Reached(2, {&server, &b}));
    // "All" runs on the caller at once, before anything is sent.
    onA.RPCCall("Hit", kRPCAll, Argument(3));
    // No pump has run since the call, so this one run can only be the local one.
    EXPECT_EQ(CountOn(a, 3), 1);
    // The total must be three, which also shows that the server does not send the call back to its
    // caller: that would make it four.
    EXPECT_TRUE(Reached(3, {&server, &a, &b}));
    onServer.RPCCall("Hit", kRPCOthers, Argument(4));
    EXPECT_TRUE(Reached(4, {&a, &b}));

    // A client's call to another client goes through the server, which only forwards it.
    onA.RPCCallSpecificTarget("Hit", b.manager.GetPlayerID(), Argument(5));
    // Had the server run the call on its own view while forwarding it, the total would be 2.
    EXPECT_TRUE(Reached(5, {&b}));
    onServer.RPCCallSpecificTarget("Hit", a.manager.GetPlayerID(), Argument(6));
    EXPECT_TRUE(Reached(6, {&a}));

    // Senders as the receivers know them; the caller's own run of "All" is from no player.
    for (const Call& call : calls)
    {
        if (call.argument == 2 && call.on == &server.manager)
            EXPECT_EQ(call.sender, a.manager.GetPlayerID());
        if (call.argument == 3 && call.on == &a.manager)
            EXPECT_EQ(call.sender, -1);
    }
}

// Follows the server's buffer of stored calls by its count: 2 after the server's own calls, 3 with
// one from a client, back to 2 and finally 0 as they are removed.
TEST_F(NetworkRPCTest, BufferedCallsReachLateJoinersInOrderUntilRemoved)
{
    ScopedLogCapture log;
    const int port = StartServer(server, 4);
    NetworkView& onServer = MakeView(server);
    // The buffered flag is combined with a mode. No client is connected yet, so 7 and 8 can reach
    // one only from the buffer, while 9 is not stored and is lost to later players.
    onServer.RPCCall("Hit", kRPCOthers | kRPCBuffered, Argument(7));
    onServer.RPCCall("Hit", kRPCAll | kRPCBuffered, Argument(8));
    onServer.RPCCall("Hit", kRPCOthers, Argument(9));
    EXPECT_EQ(server.manager.GetBufferedRPCCount(), 2);

    // The view and its "Hit" handler have to exist before joining, since the stored calls come in
    // as soon as the client is connected.
    MakeView(a);
    Join(a, port);
    // 8 was stored last, so once it has arrived 7 must already be there. Comparing the whole list
    // then proves both the order and the absence of 9.
    ASSERT_TRUE(PumpUntil(nodes, [&] { return CountOn(a, 8) == 1; }));
    std::vector<int> order;
    for (const Call& call : calls)
        if (call.on == &a.manager)
            order.push_back(call.argument);
    EXPECT_EQ(order, (std::vector<int>{7, 8}));

    // A client's buffered call is kept under its own player index; it may remove its own.
    NetworkView& onA = *a.manager.ViewIDToNetworkView(onServer.GetViewID());
    onA.RPCCall("Hit", kRPCOthers | kRPCBuffered, Argument(10));
    ASSERT_TRUE(PumpUntil(nodes, [&] { return server.manager.GetBufferedRPCCount() == 3; }));
    // An unassigned view ID matches calls of any view, and ~0u sets the bit of every group. Only
    // the player index narrows the removal, so 10 goes while the server's 7 and 8 stay.
    a.manager.RemoveRPCs(a.manager.GetPlayerID(), NetworkViewID::Unassigned(), ~0u);
    ASSERT_TRUE(PumpUntil(nodes, [&] { return server.manager.GetBufferedRPCCount() == 2; }));

    // A group outside the mask stays; then everything goes.
    server.manager.RemoveRPCs(-1, NetworkViewID::Unassigned(), 2u);
    // The mask has one bit per group and 2u is bit 1 alone, which does not cover the stored calls.
    // The player index -1 stands for all players.
    EXPECT_EQ(server.manager.GetBufferedRPCCount(), 2);
    server.manager.RemoveRPCs(-1, NetworkViewID::Unassigned(), ~0u);
    EXPECT_EQ(server.manager.GetBufferedRPCCount(), 0);

    Join(b, port);
    Pump(nodes, 20);
    EXPECT_EQ(CountOn(b, 7) + CountOn(b, 8), 0);
}

// Goes through the reasons for which a call is not carried out, each told apart by its log
// message.
TEST_F(NetworkRPCTest, CallsNeedAConnectionAnOpenGroupAndAKnownTarget)
{
    ScopedLogCapture log;
    // The view is made before the server starts, so its manager has no connection yet. In that
    // state even a call to everyone does not run locally.
    NetworkView& alone = MakeView(server);
    alone.RPCCall("Hit", kRPCAll, Argument(1));
    EXPECT_TRUE(log.Contains("Can't send RPC function since no connection was started."));
    EXPECT_TRUE(calls.empty());

    const int port = StartServer(server, 4);
    Join(a, port);
    // No player has index 42; the check is made on the server at once, without a pump.
    alone.RPCCallSpecificTarget("Hit", 42, Argument(2));
    EXPECT_TRUE(log.Contains("Can't send RPC function because the target is not connected to the server."));

    // Mode 2 on a server still runs the call where it was made.
    alone.RPCCall("Hit", kRPCAll, Argument(3));
    EXPECT_EQ(CountOn(server, 3), 1);

    // A call for a view the receiver lacks is reported, not invoked.
    alone.RPCCall("Hit", kRPCOthers, Argument(4));
    a.manager.RegisterRPC("Hit", &NetworkView::NetworkViewRPCCallScript);
    // The handler was registered on the client before this pump delivers the call. The name is
    // therefore known, and the missing view is what stops it.
    ASSERT_TRUE(PumpUntil(nodes, [&] { return log.Contains("because the networkView 'SceneID: 10 Level Prefix: 0' doesn't exist"); }));
}

// Hands frames directly to ProcessPacket, so their bytes and sender address can be chosen freely
// and no client is needed.
TEST_F(NetworkRPCTest, MalformedAndUnknownFramesAreRefused)
{
    ScopedLogCapture log;
    StartServer(server, 2);
    BitStream payload = Argument(5);
    BitStream frame;
    // The last parameter points to an optional timestamp; null writes the frame without one.
    WriteRemoteCallFrame(frame, "Nobody", payload, nullptr);
    Packet packet;
    packet.systemAddress.port = 4000;
    packet.data.assign(frame.GetData(), frame.GetData() + frame.GetNumberOfBytesUsed());
    server.manager.ProcessPacket(packet);
    EXPECT_TRUE(log.Contains("Remote call 'Nobody' from"));

    // The payload's claimed length runs past the packet: no handler sees it.
    server.manager.RegisterRPC("Nobody", [&](NetworkManager&, RPCParameters&) { calls.push_back({}); });
    // The name has just been registered, so the refusal now comes from the length and not from an
    // unknown name. The argument takes four bytes, of which two are left.
    packet.data.resize(packet.data.size() - 2);
    server.manager.ProcessPacket(packet);
    EXPECT_TRUE(log.Contains("Received a malformed remote call from"));
    // Tries every shorter prefix as well, beginning with an empty packet. The handler would add an
    // entry to the list, so an empty list proves that none of them got through.
    for (std::size_t cut = 0; cut < packet.data.size(); ++cut)
    {
        Packet shorter = packet;
        shorter.data.resize(cut);
        server.manager.ProcessPacket(shorter);
    }
    EXPECT_TRUE(calls.empty());
}

// Checks when a client asks the server for more view IDs and that the server can name the owner of
// each one handed out.
TEST_F(NetworkRPCTest, ClientsAskForViewIDBatchesBeforeTheyRunOut)
{
    ScopedLogCapture quiet;
    const int port = StartServer(server, 4);
    Join(a, port);
    NetworkViewIDAllocator& stock = a.manager.GetViewIDAllocator();
    // The stock is checked before an ID is taken: the first leaves it below the minimum, the
    // second asks for a batch.
    ASSERT_NE(a.manager.AllocateViewID(), NetworkViewID::Unassigned());
    EXPECT_EQ(stock.GetOutstandingRequests(), 0);
    ASSERT_NE(a.manager.AllocateViewID(), NetworkViewID::Unassigned());
    EXPECT_EQ(stock.GetOutstandingRequests(), 1);
    // The server's answer needs pumping to arrive; after it the stock is full enough that no
    // further batch is wanted.
    ASSERT_TRUE(PumpUntil(nodes, [&] { return stock.GetOutstandingRequests() == 0; }));
    EXPECT_EQ(stock.ShouldRequestMoreBatches(), 0);
    // Every ID the client hands out is traced back to it on the server.
    for (int i = 0; i < 120; ++i)
    {
        const NetworkViewID id = a.manager.AllocateViewID();
        ASSERT_NE(id, NetworkViewID::Unassigned()) << i;
        // No view with this ID exists anywhere: the server derives the owner from the ID alone.
        EXPECT_EQ(server.manager.GetNetworkViewIDOwner(id), a.manager.GetPlayerID()) << i;
        // Lets a batch asked for in this round arrive before the next ID is taken, so the stock is
        // refilled as the loop uses it up.
        PumpUntil(nodes, [&] { return stock.GetOutstandingRequests() == 0; });
    }
}

// A batch request that could not be sent is not waited for: the client asks again next time.
TEST_F(NetworkRPCTest, AViewIDBatchRequestThatCouldNotBeSentIsAskedForAgain)
{
    ScopedLogCapture log;
    const int port = StartServer(server, 4);
    Join(a, port);
    NetworkViewIDAllocator& stock = a.manager.GetViewIDAllocator();
    // Brings the stock below its minimum without a request, so that the next allocation is the one
    // that has to ask.
    ASSERT_NE(a.manager.AllocateViewID(), NetworkViewID::Unassigned());
    ASSERT_EQ(stock.GetOutstandingRequests(), 0);
    // The link goes before the client hears of it: it is still a client, but nothing leaves.
    a.manager.GetPeer().Shutdown(false);
    ASSERT_TRUE(a.manager.IsClient());
    a.manager.AllocateViewID();
    EXPECT_EQ(log.Count("Failed to request view id batch"), 1);
    // A failed request must not be counted as outstanding. Otherwise the allocator would believe a
    // batch was on its way and stop asking.
    EXPECT_EQ(stock.GetOutstandingRequests(), 0);
    EXPECT_GT(stock.ShouldRequestMoreBatches(), 0);
    a.manager.AllocateViewID();
    // A second failure in the log shows that the request really was repeated.
    EXPECT_EQ(log.Count("Failed to request view id batch"), 2);
    EXPECT_EQ(stock.GetOutstandingRequests(), 0);
}

// Every node holds two views, one with a scene ID and one with an ID allocated by client a. The
// test removes the second by its owner and the first by its ID.
TEST_F(NetworkRPCTest, DestroyReachesEveryPeerAndPlayerObjectsFollowTheirOwner)
{
    ScopedLogCapture log;
    // Set up for the DestroyDelayed call at the end of the test.
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, CreateObjectFromCode<DelayedCallManager>());
    const int port = StartServer(server, 4);
    Join(a, port);
    Join(b, port);
    const NetworkViewID mine = a.manager.AllocateViewID();
    for (Node* node : nodes)
    {
        MakeView(*node);
        MakeView(*node, mine);
    }
    // Pumps until no node can find the ID any more, and gives false if that does not happen in
    // time.
    const auto goneEverywhere = [&](const NetworkViewID& id) {
        return PumpUntil(nodes, [&] {
            for (Node* node : nodes)
                if (node->manager.ViewIDToNetworkView(id) != nullptr)
                    return false;
            return true;
        });
    };

    b.manager.DestroyPlayerObjects(a.manager.GetPlayerID());
    // Logged without a pump, so b refuses by itself instead of asking the server.
    EXPECT_TRUE(log.Contains("A client can only destroy his own player objects"));
    EXPECT_NE(b.manager.ViewIDToNetworkView(mine), nullptr);

    a.manager.DestroyPlayerObjects(a.manager.GetPlayerID());
    EXPECT_TRUE(goneEverywhere(mine));
    // The scene view belongs to no player and has to survive the removal of a's objects.
    EXPECT_NE(server.manager.ViewIDToNetworkView(Scene10()), nullptr);

    // Client b has allocated no ID, so there is nothing of its own to delete and the server
    // reports that.
    server.manager.DestroyPlayerObjects(b.manager.GetPlayerID());
    EXPECT_TRUE(log.Contains("No objects for the given player ID were deleted"));

    server.manager.DestroyDelayed(Scene10());
    EXPECT_TRUE(goneEverywhere(Scene10()));
}

// Follows one instantiation from client a to the server and, through the buffer, to client b,
// which joins later. Refused cases are checked along the way.
TEST_F(NetworkRPCTest, InstantiatedPrefabsCarryTheSameViewIDsOnEveryPeer)
{
    ScopedLogCapture log;
    // Has to be in place before the first clone is made, and is taken out again at the end of the
    // test.
    InstallCloneStateTransfer();
    // A prefab with a view on its root and one on a child, and one with none.
    Derud::GameObject& prefab = CreateGameObjectWithHideFlags("Ship", false, 0, "Transform", "NetworkView", nullptr);
    Derud::GameObject& turret = CreateGameObjectWithHideFlags("Turret", false, 0, "Transform", "NetworkView", nullptr);
    // Parenting the turret puts a second view below the root, so one instantiation needs two view
    // IDs.
    turret.QueryComponent<Transform>()->SetParent(prefab.QueryComponent<Transform>());
    Derud::GameObject& plain = CreateGameObjectWithHideFlags("Rock", false, 0, "Transform", nullptr);
    Derud::GameObject& stray = CreateGameObjectWithHideFlags("Stray", false, 0, "Transform", nullptr);
    // Prefabs are marked active but never take part in a scene; their clones do.
    for (Derud::GameObject* go : {&prefab, &turret, &plain})
        go->SetSelfActiveFlagInternal(true);
    DerudGUID shipGUID, rockGUID;
    shipGUID.data[0] = 1;
    rockGUID.data[0] = 2;
    // Peers name a prefab to each other by its GUID, so every node needs the same mapping. The
    // reverse table is rebuilt after both entries are in. "Stray" is left out on purpose and is
    // refused below.
    for (Node* node : nodes)
    {
        node->manager.GetAssetToPrefab()[shipGUID] = &prefab;
        node->manager.GetAssetToPrefab()[rockGUID] = &plain;
        node->manager.RebuildPrefabToAsset();
    }

    EXPECT_EQ(a.manager.Instantiate(prefab, Vector3f(0, 0, 0), Quaternionf::identity, 0), nullptr);
    EXPECT_TRUE(log.Contains("Failed Network.Instantiate because we are not connected."));

    const int port = StartServer(server, 4);
    Join(a, port);
    EXPECT_EQ(a.manager.Instantiate(stray, Vector3f(0, 0, 0), Quaternionf::identity, 0), nullptr);
    EXPECT_TRUE(log.Contains("The object Stray must be a prefab in the project view."));

    a.Use();
    Object* ship = a.manager.Instantiate(prefab, Vector3f(1, 2, 3), Quaternionf::identity, 0);
    ASSERT_NE(ship, nullptr);
    auto* root = static_cast<Derud::GameObject*>(ship)->QueryComponent<NetworkView>();
    ASSERT_NE(root, nullptr);
    const NetworkViewID shipID = root->GetViewID();
    EXPECT_NE(shipID, NetworkViewID::Unassigned());
    EXPECT_EQ(root->GetOwnerAddress(), a.manager.GetPlayerAddress());

    EXPECT_EQ(a.manager.ViewIDToNetworkView(shipID), root);
    // The server makes its copy and keeps the call for a later player.
    server.Use();
    // The server was put in use first because its copy is created while pumping, when the message
    // is handled.
    ASSERT_TRUE(PumpUntil(nodes, [&] { return server.manager.ViewIDToNetworkView(shipID) != nullptr; }));
    NetworkView* onServer = server.manager.ViewIDToNetworkView(shipID);
    EXPECT_TRUE(Near(onServer->GetGameObject().QueryComponent<Transform>()->GetPosition(), Vector3f(1, 2, 3)));
    // The owner is compared with the address under which the server knows a, not with the one a
    // has for itself.
    EXPECT_EQ(onServer->GetOwnerAddress(), server.manager.GetSystemAddressFromIndex(a.manager.GetPlayerID()));
    NetworkViewID turretID = shipID;
    // IDs are given out in sequence with the root first: if the root has n, the turret has n + 1.
    turretID.m_ID += 1;
    EXPECT_NE(server.manager.ViewIDToNetworkView(turretID), nullptr);
    EXPECT_EQ(server.manager.GetBufferedRPCCount(), 1);

    // Put in use before joining, since the stored instantiation may be carried out as soon as b is
    // connected.
    b.Use();
    Join(b, port);
    ASSERT_TRUE(PumpUntil(nodes, [&] { return b.manager.ViewIDToNetworkView(turretID) != nullptr; }));

    // A prefab without views travels with the zero ID.
    EXPECT_NE(server.manager.Instantiate(plain, Vector3f(0, 0, 0), Quaternionf::identity, 0), nullptr);

    // A component index from the wire beyond the prefab's components is refused.
    NetworkInstantiationMessage bad;
    // Matches the ship's GUID, so the prefab is found and the index is what gets refused: 200 is
    // far beyond its two components.
    bad.assetGUID[0] = 1;
    bad.componentIndex = 200;
    BitStream message;
    WriteNetworkInstantiation(message, bad);
    EXPECT_EQ(server.manager.NetworkInstantiateImpl(message, PeerNetwork::SystemAddress(), 0), nullptr);
    EXPECT_TRUE(log.Contains("Network.Instantiate component index is out of bounds."));
    UninstallCloneStateTransfer();
}

// Real messages for views that exist, cut and with bits flipped, from the peer that may send
// them: nothing crashes, reads stop at the packet's end, and the session goes on.
TEST_F(NetworkRPCTest, CutAndFlippedMessagesForLiveViewsNeverCrash)
{
    ScopedLogCapture quiet;
    InstallCloneStateTransfer();
    const int port = StartServer(server, 4);
    Join(a, port);
    NetworkView& onServer = MakeView(server);
    NetworkView& onA = MakeView(a);
    onA.SetObserved(onA.GetGameObject().QueryComponent<Transform>());
    // Index 0 is the server as a client sees it. Using the addresses of the real connection makes
    // the damaged packets count as coming from a known peer.
    const PeerNetwork::SystemAddress fromServer = a.manager.GetSystemAddressFromIndex(0);
    const PeerNetwork::SystemAddress fromA = server.manager.GetSystemAddressFromIndex(a.manager.GetPlayerID());

    std::vector<std::vector<std::uint8_t>> samples;
    BitStream state;
    onServer.SetObserved(onServer.GetGameObject().QueryComponent<Transform>());
    onServer.Pack(state, nullptr, nullptr, 0, kNetworkInitialState);
    samples.emplace_back(state.GetData(), state.GetData() + state.GetNumberOfBytesUsed());
    for (int mode : {kRPCServer, kRPCOthers, kRPCAll, kRPCSpecificTarget})
    {
        BitStream payload;
        onA.GetViewID().Write(payload);
        // The payload is built in the order of a real call: view ID, mode in 3 bits, then the
        // arguments. Only a call to a specific target has a set bit and a 32-bit player index in
        // between.
        payload.WriteBits(static_cast<std::uint64_t>(mode), 3);
        if (mode == kRPCSpecificTarget)
        {
            payload.Write1();
            payload.Write(std::int32_t(a.manager.GetPlayerID()));
        }
        payload.Write(std::int32_t(77));
        BitStream frame;
        const std::uint64_t time = 5;
        WriteRemoteCallFrame(frame, "Hit", payload, &time);
        samples.emplace_back(frame.GetData(), frame.GetData() + frame.GetNumberOfBytesUsed());
    }
    NetworkInstantiationMessage instantiate;
    instantiate.viewIDs.resize(3);
    BitStream body;
    WriteNetworkInstantiation(body, instantiate);
    BitStream frame;
    WriteRemoteCallFrame(frame, "__RPCNetworkInstantiate", body, nullptr);
    samples.emplace_back(frame.GetData(), frame.GetData() + frame.GetNumberOfBytesUsed());

    // The fixed seed gives the same sequence on every run, so a failure can be repeated. The low 8
    // bits are dropped because they repeat quickly in a generator that wraps at a power of two.
    std::uint32_t seed = 99;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 3000; ++i)
    {
        Packet packet;
        packet.data = samples[next() % samples.size()];
        // About half the packets are cut, to any length from 0 to the full size: 40 bytes may
        // become 0 to 40. The flips below need at least two bytes, as the remainder by size - 1
        // would otherwise divide by zero.
        if (next() % 2 == 0)
            packet.data.resize(next() % (packet.data.size() + 1));
        // The identifier stays: a flipped one names other messages (a disconnect among them).
        for (int flips = next() % 3; flips > 0 && packet.data.size() > 1; --flips)
            packet.data[1 + next() % (packet.data.size() - 1)] ^= static_cast<std::uint8_t>(1u << (next() % 8));
        // The same bytes go to both sides, so each also receives messages meant for the other
        // role.
        packet.systemAddress = fromServer;
        a.manager.ProcessPacket(packet);
        packet.systemAddress = fromA;
        server.manager.ProcessPacket(packet);
    }
    EXPECT_TRUE(server.manager.IsServer());
    EXPECT_TRUE(a.manager.IsClient());
    // Still a working session afterwards.
    onA.RPCCall("Hit", kRPCServer, Argument(1000));
    // The samples carry 77, so 1000 marks this call as the one sent after the damaged packets.
    EXPECT_TRUE(Reached(1000, {&server}));
    UninstallCloneStateTransfer();
}

// Uses a packing function that counts its runs and always refuses, which shows at what point a
// call gets as far as packing its arguments.
TEST_F(NetworkRPCTest, ArgumentsArePackedOnlyWhenTheCallMayLeaveAndARefusedPackingSendsNothing)
{
    ScopedLogCapture quiet;
    int packed = 0;
    auto refuse = [&](BitStream&) {
        ++packed;
        return false;
    };
    // Made before the server starts, so the first two calls find no connection.
    NetworkView& alone = MakeView(server);
    alone.RPCCall("Hit", kRPCAll, refuse);
    alone.RPCCallSpecificTarget("Hit", 1, refuse);
    EXPECT_EQ(packed, 0) << "no connection: nothing is checked or packed";

    const int port = StartServer(server, 4);
    Join(a, port);
    MakeView(a);
    alone.RPCCallSpecificTarget("Hit", 77, refuse);
    EXPECT_EQ(packed, 0) << "an unknown target is refused first";
    alone.RPCCall("Hit", kRPCAll, refuse);
    // Now the call may leave, so packing is tried once; its refusal stops both the sending and the
    // local run.
    EXPECT_EQ(packed, 1);
    Pump(nodes, 20);
    EXPECT_TRUE(calls.empty()) << "a refused call runs nowhere, not even on the caller";

    // A name known only as a script call reaches the views of any manager.
    NetworkView::RegisterScriptRPC("ScriptOnly");
    // The name was registered statically and not on a manager; a itself only registered "Hit". The
    // recorded 9 therefore shows that the shared table is consulted as well.
    alone.RPCCall("ScriptOnly", kRPCOthers, [](BitStream& stream) {
        stream.Write(static_cast<std::int32_t>(9));
        return true;
    });
    EXPECT_TRUE(Reached(9, {&a}));
}
