#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Networking/Sockets.h"

// The sending side of broadcast discovery: one per manager, with its own socket that has the
// broadcast option. The main thread fills the packet and starts or stops it; the reactor sends
// it to every broadcast address once per interval.

namespace ZUVE
{
class LocalBroadcastDiscoveryHost
{
public:
    enum State : uint32_t
    {
        kStopped = 0,
        kRunning = 1,
        kStopRequested = 2,
    };

    explicit LocalBroadcastDiscoveryHost(std::unique_ptr<UdpSocket> socket) : m_Socket(std::move(socket)) {}

    // Main thread: the packet is complete before the state that makes it visible is stored.
    void Start(uint16_t broadcastPort, uint32_t now, uint32_t interval, std::vector<uint8_t> packet);
    void RequestStop();
    uint32_t GetState() const { return m_State.load(std::memory_order_acquire); }

    // Reactor: one send step over the broadcast table.
    void Step(uint32_t now, const uint32_t* addresses, int count);

private:
    std::unique_ptr<UdpSocket> m_Socket;
    uint32_t m_LastSendTime = 0;
    uint32_t m_Interval = 0;
    uint16_t m_BroadcastPort = 0; // network order
    std::vector<uint8_t> m_Packet;
    std::atomic<uint32_t> m_State{kStopped};
};
} // namespace ZUVE
