/*
 * Sends one prepared datagram to a table of IPv4 broadcast addresses at a fixed interval. One
 * thread starts it and asks for a stop through the atomic state; the thread that calls Step sends
 * and turns the request into the stopped state.
 */
#include "Runtime/Networking/ZUVEDiscovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "Runtime/Networking/ZUVEReplay.h"

namespace ZUVE
{
void LocalBroadcastDiscoveryHost::Start(uint16_t broadcastPort, uint32_t now, uint32_t interval,
                                        std::vector<uint8_t> packet)
{
    m_BroadcastPort = htons(broadcastPort);
    m_LastSendTime = now;
    m_Interval = interval;
    m_Packet = std::move(packet);
    m_State.store(kRunning, std::memory_order_seq_cst);
}

void LocalBroadcastDiscoveryHost::RequestStop()
{
    uint32_t running = kRunning;
    m_State.compare_exchange_strong(running, kStopRequested, std::memory_order_seq_cst);
}

void LocalBroadcastDiscoveryHost::Step(uint32_t now, const uint32_t* addresses, int count)
{
    // With an empty table the step ends before it reads the state, so a stop request stays pending
    // until a later step has an address.
    if (count <= 0)
        return;
    const uint32_t state = m_State.load(std::memory_order_acquire);
    if (state == kStopRequested)
    {
        m_State.store(kStopped, std::memory_order_seq_cst);
        return;
    }
    if (state != kRunning || ZuveGtrThen32(m_LastSendTime + m_Interval, now))
        return;
    for (int i = 0; i < count; ++i)
    {
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = m_BroadcastPort;
        to.sin_addr.s_addr = addresses[i];
        m_Socket->Send(m_Packet.data(), m_Packet.size(), reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
    m_LastSendTime = now;
}
} // namespace ZUVE
