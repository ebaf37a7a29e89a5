#pragma once

// Loopback helpers of the peer's tests: peers on system-chosen ports, pumped until a condition holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "External/PeerNetwork/Peer.h"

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
