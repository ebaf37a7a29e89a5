#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationStateForNetwork.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewScripting.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"

using PeerNetwork::BitStream;
using PeerNetwork::Packet;

namespace
{
// A networked box on one peer: a transform observed by a view that joins that peer's manager.
NetworkView& MakeBox(Node& node, const NetworkViewID& id, int mode = kNetworkStateSyncReliableDeltaCompressed)
{
    node.Use();
    Derud::GameObject& go = CreateGameObject("Box", "Transform", nullptr);
    std::string error;
    auto* view = static_cast<NetworkView*>(AddComponent(go, "NetworkView", &error));
    EXPECT_NE(view, nullptr) << error;
    view->SetObserved(go.QueryComponent<Transform>());
    // The list a view joins follows its mode at the next enable.
    view->SetStateSynchronization(mode);
    view->SetEnabled(false);
    view->SetEnabled(true);
    view->SetViewID(id);
    return *view;
}

// Adds a component of that class to the view's object and observes it.
Derud::Component* Observe(NetworkView& view, const char* className)
{
    std::string error;
    Derud::Component* component = AddComponent(view.GetGameObject(), className, &error);
    EXPECT_NE(component, nullptr) << error;
    view.SetObserved(component);
    return component;
}

Transform& TransformOf(NetworkView& view)
{
    return *view.GetGameObject().QueryComponent<Transform>();
}

bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

NetworkViewID SceneID(std::uint32_t id)
{
    NetworkViewID v;
    v.SetSceneID(id);
    return v;
}

struct Session
{
    Node server, a, b;

    void Connect(int clients)
    {
        for (Node* node : {&server, &a, &b})
            node->SendEveryFrame();
        const int port = StartServer(server, 8);
        ASSERT_GT(port, 0);
        std::vector<Node*> joining = {&a, &b};
        joining.resize(clients);
        for (Node* client : joining)
        {
            ASSERT_EQ(client->manager.Connect("127.0.0.1", port, 0, ""), 0);
            ASSERT_TRUE(PumpUntil({&server, client}, [&] { return client->manager.IsClient(); }));
        }
    }
    std::vector<Node*> All() { return {&server, &a, &b}; }
};

// A state message as a peer sends it: marker, time, identifier, view ID, then the values.
Packet StateMessage(const PeerNetwork::SystemAddress& from, std::uint8_t id, const NetworkViewID& view, int floats,
                    float value)
{
    BitStream stream;
    stream.Write(std::uint8_t(kNetworkTimestamp));
    stream.Write(std::uint64_t(1234));
    stream.Write(id);
    view.Write(stream);
    for (int i = 0; i < floats; ++i)
        stream.Write(value);
    Packet packet;
    packet.systemAddress = from;
    packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return packet;
}
} // namespace

TEST_F(NetworkManagerTest, DeltaViewSendsItsInitialStateThenOnlyChanges)
{
    ScopedLogCapture quiet;
    Session s;
    s.Connect(1);
    NetworkView& serverBox = MakeBox(s.server, SceneID(1));
    NetworkView& clientBox = MakeBox(s.a, SceneID(1));
    EXPECT_TRUE(s.server.manager.WasViewIdAllocatedByMe(SceneID(1)));
    EXPECT_EQ(clientBox.GetOwnerAddress(), PeerNetwork::SystemAddress());

    TransformOf(serverBox).SetLocalPosition(Vector3f(1, 2, 3));
    ASSERT_TRUE(PumpUntil(s.All(), [&] { return Near(TransformOf(clientBox).GetLocalPosition(), Vector3f(1, 2, 3)); }));
    EXPECT_TRUE(clientBox.HasReceivedInitialState());

    TransformOf(serverBox).SetLocalPosition(Vector3f(4, 5, 6));
    ASSERT_TRUE(PumpUntil(s.All(), [&] { return Near(TransformOf(clientBox).GetLocalPosition(), Vector3f(4, 5, 6)); }));

    // Still on the server: any update that reached the client would overwrite its local change.
    TransformOf(clientBox).SetLocalPosition(Vector3f(9, 9, 9));
    Pump(s.All(), 50);
    EXPECT_TRUE(Near(TransformOf(clientBox).GetLocalPosition(), Vector3f(9, 9, 9)));
}

TEST_F(NetworkManagerTest, UnreliableViewSendsFullStateAndNeedsNoInitialState)
{
    ScopedLogCapture log;
    Session s;
    s.Connect(1);
    NetworkView& delta = MakeBox(s.a, SceneID(2));
    NetworkView& full = MakeBox(s.a, SceneID(3), kNetworkStateSyncUnreliable);
    const PeerNetwork::SystemAddress server = s.a.manager.GetSystemAddressFromIndex(0);

    // Ten floats: position, rotation, scale.
    s.a.manager.ProcessPacket(StateMessage(server, kNetworkStateUpdate, SceneID(3), 10, 0.5f));
    EXPECT_TRUE(Near(TransformOf(full).GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Near(TransformOf(full).GetLocalScale(), Vector3f(0.5f, 0.5f, 0.5f)));

    s.a.manager.ProcessPacket(StateMessage(server, kNetworkStateUpdate, SceneID(2), 10, 0.5f));
    EXPECT_TRUE(log.Contains("Received state update for view ID SceneID: 2 Level Prefix: 0 but no initial state has "
                             "ever been sent. Ignoring message."));
    EXPECT_TRUE(Near(TransformOf(delta).GetLocalPosition(), Vector3f(0, 0, 0)));

    // Cut short: read as far as it goes, the transform unchanged.
    Packet cut = StateMessage(server, kNetworkStateUpdate, SceneID(3), 10, 7.0f);
    cut.data.resize(cut.data.size() - 5);
    s.a.manager.ProcessPacket(cut);
    EXPECT_TRUE(Near(TransformOf(full).GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f)));

    // Only the server speaks for a view on a client; a stranger is no player, so not even its group is open.
    PeerNetwork::SystemAddress stranger = server;
    stranger.port = static_cast<std::uint16_t>(server.port + 1);
    s.a.manager.ProcessPacket(StateMessage(stranger, kNetworkStateUpdate, SceneID(3), 10, 8.0f));
    EXPECT_TRUE(Near(TransformOf(full).GetLocalPosition(), Vector3f(0.5f, 0.5f, 0.5f)));

    s.a.manager.ProcessPacket(StateMessage(server, kNetworkStateUpdate, SceneID(99), 10, 8.0f));
    EXPECT_TRUE(log.Contains("Received state update for view id' SceneID: 99 Level Prefix: 0' but the NetworkView "
                             "doesn't exist"));
}

// State for a view whose observed component is gone is a plain log line, not an error: the object
// may have been destroyed on purpose while its state was on the way.
TEST_F(NetworkManagerTest, StateForAViewWithoutItsObservedComponentIsOnlyLogged)
{
    ScopedLogCapture log;
    Session s;
    s.Connect(1);
    NetworkView& full = MakeBox(s.a, SceneID(4), kNetworkStateSyncUnreliable);
    full.SetObserved(nullptr);
    const PeerNetwork::SystemAddress server = s.a.manager.GetSystemAddressFromIndex(0);
    s.a.manager.ProcessPacket(StateMessage(server, kNetworkStateUpdate, SceneID(4), 10, 0.5f));
    const std::string text =
        "Receiving state for an object whose network view exists but the observed object no longer exists";
    int found = 0;
    for (const ScopedLogCapture::Entry& entry : log.Entries())
        if (entry.text.find(text) != std::string::npos)
        {
            ++found;
            EXPECT_EQ(entry.type, LogType_Log);
        }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(Near(TransformOf(full).GetLocalPosition(), Vector3f(0, 0, 0)));
}

TEST_F(NetworkManagerTest, ClientOwnedViewReachesTheServerAndTheOtherClient)
{
    ScopedLogCapture quiet;
    Session s;
    s.Connect(2);
    const NetworkViewID id = s.a.manager.GetViewIDAllocator().AllocateViewID();
    ASSERT_NE(id, NetworkViewID::Unassigned());
    NetworkView& mine = MakeBox(s.a, id);
    NetworkView& onServer = MakeBox(s.server, id);
    NetworkView& onB = MakeBox(s.b, id);
    EXPECT_EQ(mine.GetOwnerAddress(), s.a.manager.GetPlayerAddress());
    EXPECT_EQ(onServer.GetOwnerAddress(), s.server.manager.GetSystemAddressFromIndex(s.a.manager.GetPlayerID()));

    TransformOf(mine).SetLocalPosition(Vector3f(3, 1, 4));
    ASSERT_TRUE(PumpUntil(s.All(), [&] {
        return Near(TransformOf(onServer).GetLocalPosition(), Vector3f(3, 1, 4)) &&
               Near(TransformOf(onB).GetLocalPosition(), Vector3f(3, 1, 4));
    }));

    // The owner never takes its own view's state from the wire.
    ScopedLogCapture log;
    const PeerNetwork::SystemAddress server = s.a.manager.GetSystemAddressFromIndex(0);
    s.a.manager.ProcessPacket(StateMessage(server, kNetworkStateUpdate, id, 10, 5.0f));
    EXPECT_TRUE(log.Contains("State update for an object this players owns has been received. Packet was ignored."));
    EXPECT_TRUE(Near(TransformOf(mine).GetLocalPosition(), Vector3f(3, 1, 4)));

    // A server takes a view's state only from its owner.
    TransformOf(onServer).SetLocalPosition(Vector3f(0, 0, 0));
    const PeerNetwork::SystemAddress bAddress = s.server.manager.GetSystemAddressFromIndex(s.b.manager.GetPlayerID());
    s.server.manager.ProcessPacket(StateMessage(bAddress, kNetworkStateUpdate, id, 10, 5.0f));
    EXPECT_TRUE(Near(TransformOf(onServer).GetLocalPosition(), Vector3f(0, 0, 0)));
}

TEST_F(NetworkManagerTest, ScopeAndGroupsDecideWhoReceives)
{
    ScopedLogCapture log;
    Session s;
    s.Connect(2);
    NetworkView& serverBox = MakeBox(s.server, SceneID(5));
    NetworkView& onA = MakeBox(s.a, SceneID(5));
    NetworkView& onB = MakeBox(s.b, SceneID(5));

    ASSERT_TRUE(serverBox.SetPlayerScope(s.a.manager.GetPlayerID(), false));
    TransformOf(serverBox).SetLocalPosition(Vector3f(2, 2, 2));
    ASSERT_TRUE(PumpUntil(s.All(), [&] { return Near(TransformOf(onB).GetLocalPosition(), Vector3f(2, 2, 2)); }));
    Pump(s.All(), 20);
    EXPECT_TRUE(Near(TransformOf(onA).GetLocalPosition(), Vector3f(0, 0, 0)));

    EXPECT_FALSE(serverBox.SetPlayerScope(77, true));
    EXPECT_TRUE(log.Contains("Player index 77 not found when setting scope in network view SceneID: 5 Level Prefix: 0"));

    for (int group : {32, -1})
    {
        serverBox.SetGroup(group);
        EXPECT_EQ(serverBox.GetGroup(), 0);
    }
    EXPECT_TRUE(log.Contains("Groups must be between 0 and 31."));

    // A group the server stops sending: nothing leaves, even when the object moves.
    serverBox.SetGroup(3);
    s.server.manager.SetSendingGroupEnabled(3, false);
    TransformOf(serverBox).SetLocalPosition(Vector3f(6, 6, 6));
    Pump(s.All(), 30);
    EXPECT_TRUE(Near(TransformOf(onB).GetLocalPosition(), Vector3f(2, 2, 2)));
}

TEST_F(NetworkManagerTest, ClassesAreRegisteredAsTheLegacyNetworkOnes)
{
    EXPECT_EQ(Object::StringToClassID("NetworkView"), 148);
    EXPECT_EQ(Object::StringToClassID("NetworkManager"), 149);
    EXPECT_TRUE(Object::IsDerivedFromClassID(148, CLASS_Behaviour));
    EXPECT_TRUE(Object::IsDerivedFromClassID(149, CLASS_GlobalGameManager));
    // The view is the deprecated legacy component; its manager is not.
    EXPECT_TRUE(Object::ClassIDToRTTI(148)->isDeprecated);
    EXPECT_FALSE(Object::ClassIDToRTTI(149)->isDeprecated);
}

TEST_F(NetworkManagerTest, UnsupportedObservedComponentIsReported)
{
    ScopedLogCapture log;
    Session s;
    s.Connect(1);
    NetworkView& box = MakeBox(s.server, SceneID(6));
    box.SetObserved(&box);
    Pump(s.All(), 5);
    EXPECT_TRUE(log.Contains("Network View synchronization of  NetworkView is not supported. Pack the state manually "
                             "from a script."));
}

namespace
{
// Bodies whose state lives here: what the server's body reports, what the client's was given.
struct RecordingPhysics : IPhysics
{
    std::map<Rigidbody*, RigidBodyState> states;
    void GetRigidBodyState(Rigidbody& body, RigidBodyState& state) override { state = states[&body]; }
    void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) override { states[&body] = state; }
};
} // namespace

TEST_F(NetworkManagerTest, ObservedBodyTravelsAsABodyNotAsItsTransform)
{
    ScopedLogCapture quiet;
    RecordingPhysics physics;
    IPhysics* previous = GetIPhysics();
    SetIPhysics(&physics);
    Session s;
    s.Connect(1);
    NetworkView& serverView = MakeBox(s.server, SceneID(7));
    NetworkView& clientView = MakeBox(s.a, SceneID(7));
    auto* serverBody = static_cast<Rigidbody*>(Observe(serverView, "Rigidbody"));
    auto* clientBody = static_cast<Rigidbody*>(Observe(clientView, "Rigidbody"));
    ASSERT_TRUE(serverBody != nullptr && clientBody != nullptr);

    IPhysics::RigidBodyState moving;
    moving.position = Vector3f(1, 2, 3);
    moving.rotation = Quaternionf(0, 0, 0, 1);
    moving.velocity = Vector3f(0, -9, 0);
    moving.angularVelocity = Vector3f(0, 1, 0);
    physics.states[serverBody] = moving;
    ASSERT_TRUE(PumpUntil(s.All(), [&] { return Near(physics.states[clientBody].velocity, Vector3f(0, -9, 0)); }));
    EXPECT_TRUE(Near(physics.states[clientBody].position, Vector3f(1, 2, 3)));
    EXPECT_TRUE(Near(physics.states[clientBody].angularVelocity, Vector3f(0, 1, 0)));
    // The transforms were not what travelled.
    TransformOf(serverView).SetLocalPosition(Vector3f(5, 5, 5));
    Pump(s.All(), 20);
    EXPECT_TRUE(Near(TransformOf(clientView).GetLocalPosition(), Vector3f(0, 0, 0)));
    SetIPhysics(previous);
}

namespace
{
// Two states per animation; what the server's animation plays, what the client's was given.
struct RecordingAnimations : IAnimationStateNetworkProvider
{
    std::map<AnimationManagerClient*, std::vector<AnimationStateForNetwork>> states;
    int GetNetworkAnimationStateCount(AnimationManagerClient&) override { return 2; }
    int GetNetworkAnimationState(AnimationManagerClient& animation, AnimationStateForNetwork* out, int count) override
    {
        states[&animation].resize(2);
        for (int i = 0; i < count; ++i)
            out[i] = states[&animation][i];
        return count;
    }
    int SetNetworkAnimationState(AnimationManagerClient& animation, const AnimationStateForNetwork* in,
                                 int count) override
    {
        states[&animation].assign(in, in + count);
        return count;
    }
};
} // namespace

TEST_F(NetworkManagerTest, ObservedAnimationSendsEveryStatesFlagWeightAndTime)
{
    ScopedLogCapture quiet;
    RecordingAnimations animations;
    IAnimationStateNetworkProvider* previous = GetIAnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(&animations);
    Session s;
    s.Connect(1);
    auto* serverAnimation = static_cast<Animation*>(Observe(MakeBox(s.server, SceneID(8)), "Animation"));
    auto* clientAnimation = static_cast<Animation*>(Observe(MakeBox(s.a, SceneID(8)), "Animation"));
    ASSERT_TRUE(serverAnimation != nullptr && clientAnimation != nullptr);

    animations.states[serverAnimation] = {{true, 0.75f, 1.5f}, {false, 0.25f, 3.0f}};
    const auto arrived = [&] {
        const auto& got = animations.states[clientAnimation];
        return got.size() == 2 && got[0].enabled && std::fabs(got[0].weight - 0.75f) < 1e-4f &&
               std::fabs(got[1].time - 3.0f) < 1e-4f && !got[1].enabled;
    };
    ASSERT_TRUE(PumpUntil(s.All(), arrived));
    SetIAnimationStateNetworkProvider(previous);
}

// An initialization index freed by a leaving player and taken by the next one names a new
// player: it gets the full state first, not an update against what the old one had.
// A manager's clean-up lets go of every view: none is found through it any more, and the views
// outlive it safely.
TEST_F(NetworkManagerTest, TheManagersCleanupUnlinksEveryView)
{
    ScopedLogCapture log;
    Node node;
    NetworkView& synced = MakeBox(node, SceneID(8));
    NetworkView& quiet = MakeBox(node, SceneID(9), kNetworkStateSyncOff);
    ASSERT_EQ(node.manager.ViewIDToNetworkView(SceneID(8)), &synced);
    ASSERT_EQ(node.manager.ViewIDToNetworkView(SceneID(9)), &quiet);
    node.manager.MainThreadCleanup();
    EXPECT_TRUE(node.manager.GetSyncViews().empty());
    EXPECT_TRUE(node.manager.GetNonSyncViews().empty());
    EXPECT_EQ(node.manager.ViewIDToNetworkView(SceneID(8)), nullptr);
    EXPECT_EQ(node.manager.ViewIDToNetworkView(SceneID(9)), nullptr);
    // A disconnect after the clean-up reaches no view either.
    node.manager.Disconnect(0);
    DestroyObjectHighLevel(&synced.GetGameObject());
    DestroyObjectHighLevel(&quiet.GetGameObject());
}

TEST_F(NetworkManagerTest, ReusedInitIndexGetsTheInitialStateAgain)
{
    ScopedLogCapture log;
    Session s;
    s.Connect(1);
    NetworkView& serverBox = MakeBox(s.server, SceneID(4));
    NetworkView& onA = MakeBox(s.a, SceneID(4));
    TransformOf(serverBox).SetLocalPosition(Vector3f(1, 1, 1));
    ASSERT_TRUE(PumpUntil(s.All(), [&] { return Near(TransformOf(onA).GetLocalPosition(), Vector3f(1, 1, 1)); }));
    const int indexOfA = s.server.manager.GetPlayerEntry(s.a.manager.GetPlayerID())->initIndex;
    EXPECT_TRUE(serverBox.GetInitState(indexOfA));

    s.a.manager.Disconnect(200);
    ASSERT_TRUE(PumpUntil(s.All(), [&] { return s.server.manager.GetConnectionCount() == 0; }));
    NetworkView& onB = MakeBox(s.b, SceneID(4));
    ASSERT_EQ(s.b.manager.Connect("127.0.0.1", s.server.manager.GetPort(), 0, ""), 0);
    ASSERT_TRUE(PumpUntil(s.All(), [&] { return s.b.manager.IsClient(); }));
    EXPECT_EQ(s.server.manager.GetPlayerEntry(s.b.manager.GetPlayerID())->initIndex, indexOfA);
    ASSERT_TRUE(PumpUntil(s.All(), [&] { return Near(TransformOf(onB).GetLocalPosition(), Vector3f(1, 1, 1)); }));
    EXPECT_TRUE(onB.HasReceivedInitialState());
    EXPECT_FALSE(log.Contains("but no initial state has ever been sent"));
}

namespace
{
// While a scene is edited rather than played.
struct ScopedEditing
{
    ScopedEditing() { SetIsWorldPlaying(false); }
    ~ScopedEditing() { SetIsWorldPlaying(true); }
};

// A view on a new, active object, as a scene's author adds one.
NetworkView& AddView(Node& node)
{
    node.Use();
    Derud::GameObject& go = CreateGameObject("Box", "Transform", nullptr);
    std::string error;
    auto* view = static_cast<NetworkView*>(AddComponent(go, "NetworkView", &error));
    EXPECT_NE(view, nullptr) << error;
    return *view;
}
} // namespace

TEST_F(NetworkManagerTest, ViewsAddedWhileEditingGetSceneIDsOfTheirOwn)
{
    Node node;
    {
        ScopedEditing editing;
        ScopedLogCapture log;
        NetworkView& first = AddView(node);
        NetworkView& second = AddView(node);
        EXPECT_EQ(first.GetViewID(), SceneID(1));
        EXPECT_EQ(second.GetViewID(), SceneID(2));
        EXPECT_FALSE(log.Contains("Fixing invalid scene view ID"));

        NetworkView& own = AddView(node);
        EXPECT_EQ(own.GetViewID(), SceneID(3));
        own.SetViewID(SceneID(7));
        own.SetupSceneViewID();
        EXPECT_EQ(own.GetViewID(), SceneID(7));
        EXPECT_FALSE(log.Contains("Fixing invalid scene view ID"));

        // Each is replaced by one above the highest scene ID in use (7).
        NetworkView& copy = AddView(node);
        NetworkViewID allocated;
        allocated.SetAllocatedID(9);
        for (const NetworkViewID& id : {SceneID(1), allocated, SceneID(0)})
        {
            SCOPED_TRACE(id.ToString());
            copy.SetViewID(id);
            ScopedLogCapture fixing;
            copy.SetupSceneViewID();
            EXPECT_EQ(copy.GetViewID(), SceneID(8));
            EXPECT_TRUE(fixing.Contains("Fixing invalid scene view ID " + id.ToString())) << fixing.Text();
        }
    }
    // The running player keeps what the scene stored.
    NetworkView& played = AddView(node);
    EXPECT_EQ(played.GetViewID(), NetworkViewID::Unassigned());
    played.SetViewID(SceneID(1));
    played.SetupSceneViewID();
    EXPECT_EQ(played.GetViewID(), SceneID(1));
}

// A client that stops receiving a group from the server drops the state for a view of that group
// and says so about that view.
TEST_F(NetworkManagerTest, AStateUpdateForADisabledGroupIsDroppedAndNamesItsView)
{
    ScopedLogCapture log;
    Session s;
    s.Connect(1);
    NetworkView& serverBox = MakeBox(s.server, SceneID(6));
    NetworkView& clientBox = MakeBox(s.a, SceneID(6));
    serverBox.SetGroup(4);
    clientBox.SetGroup(4);
    s.a.manager.SetDebugLevel(1);
    s.a.manager.SetReceivingGroupEnabled(0, 4, false);

    LoggedContexts contexts;
    const std::string note = "Received state update for view '" + SceneID(6).ToString() +
                             "' and ignored it because the channel 4 is disabled.";
    TransformOf(serverBox).SetLocalPosition(Vector3f(3, 3, 3));
    ASSERT_TRUE(PumpUntil(s.All(), [&] { return log.Contains(note); })) << log.Text();
    EXPECT_TRUE(Near(TransformOf(clientBox).GetLocalPosition(), Vector3f(0, 0, 0)));
    EXPECT_EQ(contexts.ContextOf(note), clientBox.GetInstanceID());
}

// Every entry of the networking's log helpers names the object it is about, and a warning is
// printed as an error.
TEST_F(NetworkManagerTest, LogEntriesNameTheirObjectAndWarningsPrintAsErrors)
{
    ScopedLogCapture log;
    LoggedContexts contexts;
    Node node;
    NetworkView& box = MakeBox(node, SceneID(3));
    Derud::GameObject& scripted = CreateGameObject("Scripted", "Transform", nullptr);
    std::string error;
    ASSERT_NE(AddComponent(scripted, "RezuZarozuzer", &error), nullptr) << error;
    const PeerNetwork::SystemAddress stranger{0x0100007f, 4000};
    struct Case
    {
        const char* what;
        std::function<void()> run;
        std::string fragment;
        int context;
    };
    const Case cases[] = {
        {"a view's own refusal", [&] { box.SetGroup(32); }, "Groups must be between 0 and 31.", box.GetInstanceID()},
        {"a script without its instance",
         [&] { RecursiveOnNetworkInstantiate(*scripted.QueryComponent<Transform>(), NetworkMessageInfo()); },
         "Network instantiated object, Scripted, has a missing script component attached", scripted.GetInstanceID()},
        {"a warning about a view nobody has",
         [&] { node.manager.ProcessPacket(StateMessage(stranger, kNetworkStateUpdate, SceneID(99), 10, 0.0f)); },
         "Received state update for view id' " + SceneID(99).ToString() + "' but the NetworkView doesn't exist", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.run();
        EXPECT_EQ(contexts.ContextOf(c.fragment), c.context) << log.Text();
        int found = 0;
        for (const ScopedLogCapture::Entry& entry : log.Entries())
            if (entry.text.find(c.fragment) != std::string::npos)
            {
                ++found;
                EXPECT_EQ(entry.type, LogType_Error);
            }
        EXPECT_EQ(found, 1);
    }
}
