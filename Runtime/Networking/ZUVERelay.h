#pragma once

#include <atomic>
#include <cstdint>

#include <sys/socket.h>

// A host's registration with a relay server, which lets peers that cannot reach it directly
// connect through the relay. The main thread starts and ends it; the reactor registers, keeps
// it alive and hears the relay's answers.

namespace ZUVE
{
enum RelayHostState : uint32_t
{
    kRelayIdle = 1,
    kRelayLeaveRequested = 2,
    kRelayDropped = 3,        // failed, left or dropped; the program has not been told
    kRelayRegistering = 4,
    kRelayRegistered = 8,     // the program has not been told
    kRelayRegisteredTold = 12,
};

enum RelayConnectionState : uint32_t
{
    kRelayConnectionNone = 1,
    kRelayConnectionRegistering = 4,
    kRelayConnectionRegistered = 12,
};

struct RelayNetworkHost
{
    uint64_t networkId = ~0ull;
    uint64_t sourceId = ~0ull;
    uint16_t nodeId = 0;
    std::atomic<uint32_t> state{kRelayIdle};
    uint8_t registrationsLeft = 0;
    uint16_t assignedNodeId = 0;
    uint32_t lastSendTime = 0;
    sockaddr_storage address{};
    uint32_t addressLength = 0;

    void Reset(uint8_t attempts)
    {
        networkId = sourceId = ~0ull;
        nodeId = assignedNodeId = 0;
        registrationsLeft = attempts;
        state.store(kRelayIdle, std::memory_order_seq_cst);
    }
};
} // namespace ZUVE
