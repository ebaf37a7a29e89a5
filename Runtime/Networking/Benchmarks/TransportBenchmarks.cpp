#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Networking/ZUVEConfig.h"
#include "Runtime/Networking/ZUVEManager.h"

// A game frame's networking: one server host sends each of 16 clients a 200-byte state update
// and four 100-byte reliable messages, and every host drains its events. What the frame costs
// the main thread (the reactor threads do the socket work) is set against a hand loop making
// the same sendto and recvfrom calls of the same sizes on loopback UDP sockets.

namespace
{
constexpr int kClients = 16;
constexpr int kStateBytes = 200;
constexpr int kReliableBytes = 100;
constexpr int kReliablePerFrame = 4;
constexpr auto kFrame = std::chrono::milliseconds(16);

ZUVEHostTopology Topology()
{
    ZUVEConnectionConfig config;
    config.AddChannel(kQosStateUpdateType);
    config.AddChannel(kQosReliableType);
    return ZUVEHostTopology(config, kClients + 1);
}

int Drain(ZUVE::NetLibraryManager& manager, std::vector<uint8_t>& buffer)
{
    int events = 0, host, connection, channel, size;
    uint8_t error = 0;
    while (manager.PopData(&host, &connection, &channel, buffer.data(), static_cast<int>(buffer.size()), &size, &error) !=
           kNetworkNoEvent)
        ++events;
    return events;
}

void BM_TransportFrame(benchmark::State& state)
{
    ZUVEGlobalProfile profile; // the reactor thread waits on the sockets
    ZUVE::NetLibraryManager serverSide(profile), clientSide(profile);
    const ZUVEHostTopology topology = Topology();
    const int server = serverSide.AddHost(&topology, "127.0.0.1", 0, 0, 0);
    std::vector<uint8_t> buffer(2048);
    std::vector<int> serverConnections;
    for (int i = 0; i < kClients; ++i)
    {
        const ZUVEHostTopology clientTopology = Topology();
        const int client = clientSide.AddHost(&clientTopology, "127.0.0.1", 0, 0, 0);
        uint8_t error = 0;
        Drain(clientSide, buffer); // lets the host open
        Drain(serverSide, buffer);
        for (int tries = 0; tries < 100000 && clientSide.GetHostPort(client) == 0; ++tries)
            std::this_thread::yield();
        for (int tries = 0; tries < 100000 && serverSide.GetHostPort(server) == 0; ++tries)
            std::this_thread::yield();
        clientSide.Connect(client, "127.0.0.1", serverSide.GetHostPort(server), 0, &error);
    }
    // Wait for the 16 connect events on the server side.
    for (int tries = 0; tries < 2000000 && static_cast<int>(serverConnections.size()) < kClients; ++tries)
    {
        int host, connection, channel, size;
        uint8_t error = 0;
        if (serverSide.PopData(&host, &connection, &channel, buffer.data(), 2048, &size, &error) == kNetworkConnected)
            serverConnections.push_back(connection);
        Drain(clientSide, buffer);
        std::this_thread::yield();
    }
    if (static_cast<int>(serverConnections.size()) < kClients)
    {
        state.SkipWithError("clients did not connect");
        return;
    }
    const std::vector<uint8_t> stateMessage(kStateBytes, 7), reliable(kReliableBytes, 9);
    int64_t received = 0, refused = 0;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        for (int connection : serverConnections)
        {
            uint8_t error = 0;
            refused += !serverSide.Send(server, connection, 0, stateMessage.data(), kStateBytes, &error);
            for (int r = 0; r < kReliablePerFrame; ++r)
                refused += !serverSide.Send(server, connection, 1, reliable.data(), kReliableBytes, &error);
        }
        received += Drain(clientSide, buffer);
        received += Drain(serverSide, buffer);
        // Frames keep their pace, so the transport sends as it would in a game; the sleep costs
        // the main thread no processor time.
        next += kFrame;
        state.PauseTiming();
        std::this_thread::sleep_until(next);
        state.ResumeTiming();
    }
    state.counters["events_per_frame"] = benchmark::Counter(static_cast<double>(received) / state.iterations());
    state.counters["refused_sends"] = static_cast<double>(refused);
}
BENCHMARK(BM_TransportFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The anchor: the same datagram sizes with plain sendto and recvfrom between loopback sockets.
int LoopbackSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    return fd;
}

sockaddr_in AddressOf(int fd)
{
    sockaddr_in a = {};
    socklen_t length = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    return a;
}

void BM_HandLoopSendtoRecvfrom(benchmark::State& state)
{
    const int server = LoopbackSocket();
    std::vector<int> clients;
    std::vector<sockaddr_in> addresses;
    for (int i = 0; i < kClients; ++i)
    {
        clients.push_back(LoopbackSocket());
        addresses.push_back(AddressOf(clients.back()));
    }
    std::vector<uint8_t> stateMessage(kStateBytes, 7), reliable(kReliableBytes, 9), buffer(2048);
    int64_t received = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kClients; ++i)
        {
            const sockaddr* to = reinterpret_cast<const sockaddr*>(&addresses[i]);
            ::sendto(server, stateMessage.data(), kStateBytes, 0, to, sizeof(sockaddr_in));
            for (int r = 0; r < kReliablePerFrame; ++r)
                ::sendto(server, reliable.data(), kReliableBytes, 0, to, sizeof(sockaddr_in));
        }
        for (int fd : clients)
        {
            sockaddr_in from;
            socklen_t length = sizeof(from);
            while (::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length) > 0)
                ++received;
        }
    }
    state.counters["datagrams_per_frame"] = benchmark::Counter(static_cast<double>(received) / state.iterations());
    for (int fd : clients)
        ::close(fd);
    ::close(server);
}
BENCHMARK(BM_HandLoopSendtoRecvfrom)->Unit(benchmark::kMicrosecond);
} // namespace
