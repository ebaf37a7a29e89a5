#pragma once

// Loopback helpers of the peer's tests: peers on system-chosen ports, pumped until a condition holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "External/PeerNetwork/Peer.h"
#include "External/PeerNetwork/PeerClock.h"

namespace PeerNetwork::Testing
{
// Everything each peer has received so far, pumped until a condition holds. The bound only stops
// a broken run from hanging; a working one meets the condition long before.
struct Loopback
{
    std::map<Peer*, std::vector<Packet>> received;

    bool PumpUntil(std::initializer_list<Peer*> peers, const std::function<bool()>& done)
    {
        for (int round = 0; round < 30000; ++round)
        {
            for (Peer* peer : peers)
                while (auto packet = peer->Receive())
                    received[peer].push_back(*packet);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool Got(Peer* peer, std::uint8_t id) const
    {
        auto found = received.find(peer);
        if (found == received.end())
            return false;
        return std::any_of(found->second.begin(), found->second.end(),
                           [id](const Packet& p) { return !p.data.empty() && p.data[0] == id; });
    }
    int Count(Peer* peer, std::uint8_t id) const
    {
        auto found = received.find(peer);
        if (found == received.end())
            return 0;
        return static_cast<int>(std::count_if(found->second.begin(), found->second.end(),
                                              [id](const Packet& p) { return !p.data.empty() && p.data[0] == id; }));
    }
};

struct Server
{
    Peer peer;
    explicit Server(int maxIncoming, const std::string& password = "")
    {
        EXPECT_TRUE(peer.Startup(maxIncoming, 0));
        peer.SetMaximumIncomingConnections(maxIncoming);
        peer.SetIncomingPassword(password);
    }
};

inline std::atomic<std::uint64_t> gSteppedNow{0};
inline std::uint64_t SteppedNow()
{
    return gSteppedNow.load();
}

// The peers' clock held by the test for the scope, so a schedule is stepped through, not waited.
struct SteppedClock
{
    explicit SteppedClock(std::uint64_t start)
    {
        gSteppedNow = start;
        SetTimeSource(&SteppedNow);
    }
    ~SteppedClock() { SetTimeSource(nullptr); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;
    void Set(std::uint64_t now) { gSteppedNow = now; }
};

// A loopback UDP socket that takes what is sent to it and never answers.
struct SilentSocket
{
    int fd = -1;
    std::uint16_t port = 0;
    SilentSocket()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;
};

inline std::unique_ptr<Peer> StartClient()
{
    auto client = std::make_unique<Peer>();
    EXPECT_TRUE(client->Startup(1, 0));
    return client;
}

inline SystemAddress ServerAddress(const Peer& server)
{
    SystemAddress address;
    address.host = 0x0100007F; // 127.0.0.1 in network order on this little-endian machine
    address.port = server.GetBoundPort();
    return address;
}
} // namespace PeerNetwork::Testing
