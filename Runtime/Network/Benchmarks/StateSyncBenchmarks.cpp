/*
 * Measures the cost of delivering one round of transform updates through the network managers, and
 * through ENet alone as a yardstick. Both benchmarks connect their clients before the timed loop
 * and step the server and clients in turn from one function, so a round ends when the polling loop
 * sees that the data has arrived. The first judges arrival by the x position of the clients'
 * transforms, the second by counting received packets. Both report views times clients as items,
 * which makes their per-item figures comparable.
 */
#include <benchmark/benchmark.h>

#include <enet/enet.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "External/PeerNetwork/BitStream.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"

// One send round of 200 moving networked transforms (reliable delta mode) from a server to four
// loopback clients, until every client has applied every one of them; against bare ENet sending
// the same packets (the bytes of one view's update, one reliable packet per view and client, a
// flush per send as the peer does) to four clients that drain them.

namespace
{
constexpr int kViews = 200;
constexpr int kClients = 4;
// Upper limit on polling passes. A lost connection or an update that never arrives ends the wait
// here instead of hanging the benchmark.
constexpr int kRoundBound = 200000;

struct Model
{
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }
    // The scope is built in the initialiser list, so the handlers are set up once the object model
    // exists; the identifiers go in earlier, through the hook in Options.
    Model() : scope(Options()) { Derud::GameObject::InitializeMessageHandlers(); }
    ScopedObjectModel scope;
};

// Makes a transform on the given node, observed by a network view. Calling it with the same id on
// the server and on a client gives both views the same scene ID, which pairs them up.
Transform& Box(Node& node, std::uint32_t id)
{
    // Comes first because the creation calls below take no node argument.
    node.Use();
    Derud::GameObject& go = CreateGameObject("Box", "Transform", nullptr);
    std::string error;
    auto* view = static_cast<NetworkView*>(AddComponent(go, "NetworkView", &error));
    view->SetObserved(go.QueryComponent<Transform>());
    NetworkViewID viewID;
    viewID.SetSceneID(id);
    view->SetViewID(viewID);
    return *go.QueryComponent<Transform>();
}

void StateSyncRound(benchmark::State& state)
{
    ScopedLogCapture quiet;
    // Declared ahead of the nodes, so it is destroyed after them: locals go in reverse order.
    Model model;
    Node server;
    // Held by pointer so that each node keeps its address while the vector grows; the list of all
    // nodes stores raw pointers to them.
    std::vector<std::unique_ptr<Node>> clients;
    std::vector<Node*> all = {&server};
    server.SendEveryFrame();
    server.manager.InitializeServer(kClients, 0, false);
    const int port = server.manager.GetPort();
    for (int i = 0; i < kClients; ++i)
    {
        clients.push_back(std::make_unique<Node>());
        Node& client = *clients.back();
        all.push_back(&client);
        client.manager.Connect("127.0.0.1", port, 0, "");
        // SkipWithError does not leave the function. It marks the run as failed, and the timed
        // loop further down then makes no iterations.
        if (!PumpUntil(all, [&] { return client.manager.IsClient(); }))
            state.SkipWithError("a client did not connect");
    }
    std::vector<Transform*> sent;
    std::vector<std::vector<Transform*>> received(kClients);
    for (std::uint32_t id = 1; id <= kViews; ++id)
    {
        sent.push_back(&Box(server, id));
        for (int c = 0; c < kClients; ++c)
            received[c].push_back(&Box(*clients[c], id));
    }
    // Shared by both lambdas below and raised by 1 each round. Whole numbers are exact in a float
    // up to 16777216, so comparing positions for equality works.
    float x = 0.0f;
    // True once no client box is behind. In the round where x is 3, a single box still at 2 makes
    // it false.
    const auto applied = [&] {
        for (const auto& boxes : received)
            for (Transform* box : boxes)
                if (box->GetLocalPosition().x != x)
                    return false;
        return true;
    };
    // Moves the server's boxes, then gives each node one update per pass until the clients have
    // caught up or the bound is reached.
    const auto round = [&] {
        x += 1.0f;
        for (Transform* box : sent)
            box->SetLocalPosition(Vector3f(x, 0, 0));
        // The server's later frames take the acknowledgements; with nothing moving they send nothing.
        for (int r = 0; r < kRoundBound && !applied(); ++r)
            for (Node* node : all)
                node->manager.NetworkUpdate();
    };
    // Kept outside the timed loop, so the timed rounds start from an established baseline.
    round(); // the initial states
    for (auto _ : state)
        round();
    // A round that hits the bound returns silently, so the outcome is tested here.
    if (!applied())
        state.SkipWithError("the clients did not apply the round");
    // 200 views times 4 clients gives 800 items per iteration.
    state.SetItemsProcessed(state.iterations() * kViews * kClients);
}
BENCHMARK(StateSyncRound)->Unit(benchmark::kMillisecond);

// The anchor: the same number and size of reliable packets over bare ENet hosts.
void BareENetRound(benchmark::State& state)
{
    // One view's delta update as the round sends it: marker, time, id, view ID, one changed float
    // and the unchanged bits.
    std::size_t packetBytes = 0;
    {
        ScopedLogCapture quiet;
        Model model;
        Node node;
        node.Use();
        Derud::GameObject& go = CreateGameObject("Box", "Transform", nullptr);
        std::string error;
        auto* view = static_cast<NetworkView*>(AddComponent(go, "NetworkView", &error));
        view->SetObserved(go.QueryComponent<Transform>());
        PeerNetwork::BitStream stream;
        std::vector<std::uint8_t> baseline, next;
        // Run for the baseline it fills, which the second Pack takes as its previous state.
        view->Pack(stream, &baseline, nullptr, 0, kNetworkInitialState);
        go.QueryComponent<Transform>()->SetLocalPosition(Vector3f(1, 0, 0));
        view->Pack(stream, &next, baseline.data(), static_cast<int>(baseline.size()), kNetworkStateUpdate);
        packetBytes = stream.GetNumberOfBytesUsed();
    }
    enet_initialize();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = 0;
    ENetHost* server = enet_host_create(&address, kClients, 2, 0, 0);
    ENetAddress bound{};
    // Port 0 lets the system choose a free port; the socket is asked which one it got, and the
    // clients connect to that.
    enet_socket_get_address(server->socket, &bound);
    std::vector<ENetHost*> clients;
    std::vector<ENetPeer*> toClients;
    for (int i = 0; i < kClients; ++i)
    {
        ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress target{};
        enet_address_set_host(&target, "127.0.0.1");
        target.port = bound.port;
        // Only starts the handshake. It completes while both ends are serviced in the loop below.
        enet_host_connect(client, &target, 2, 0);
        clients.push_back(client);
    }
    ENetEvent event;
    for (int r = 0; r < kRoundBound && static_cast<int>(toClients.size()) < kClients; ++r)
    {
        while (enet_host_service(server, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                toClients.push_back(event.peer);
        // Client events are ignored here: sending needs just the server's peer for each client,
        // collected above.
        for (ENetHost* client : clients)
            enet_host_service(client, &event, 0);
    }
    if (static_cast<int>(toClients.size()) < kClients)
        state.SkipWithError("a client did not connect");
    // ENet does not interpret the payload, so only its size matters.
    std::vector<std::uint8_t> bytes(packetBytes, 0x5A);
    for (auto _ : state)
    {
        for (int v = 0; v < kViews; ++v)
            for (ENetPeer* peer : toClients)
            {
                ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
                // A successful send hands the packet to ENet, so a new one is created for each
                // peer. Channel 1 exists because the hosts were created with two channels.
                enet_peer_send(peer, 1, packet);
                enet_host_flush(server);
            }
        std::vector<int> got(kClients, 0);
        int total = 0;
        for (int r = 0; r < kRoundBound && total < kViews * kClients; ++r)
        {
            // Lets the server take in acknowledgements and resend what was lost; its events are
            // not needed.
            enet_host_service(server, &event, 0);
            for (int c = 0; c < kClients; ++c)
                while (enet_host_service(clients[c], &event, 0) > 0)
                    if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    {
                        ++got[c];
                        ++total;
                        // A received packet belongs to the receiver, which must free it.
                        enet_packet_destroy(event.packet);
                    }
        }
        if (total < kViews * kClients)
            state.SkipWithError("the clients did not receive the round");
    }
    state.SetItemsProcessed(state.iterations() * kViews * kClients);
    for (ENetHost* client : clients)
        enet_host_destroy(client);
    enet_host_destroy(server);
}
BENCHMARK(BareENetRound)->Unit(benchmark::kMillisecond);
} // namespace
