#pragma once

#include <cstdint>

// The values every layer of the UDP transport shares with script code. Both are passed to
// scripts unchanged, so the numbers are fixed.

// The byte each transport operation writes into its error out-parameter.
enum NetworkError : uint8_t
{
    kNetworkNoError = 0,
    kNetworkBadHostId = 1,          // host id out of range or no such host
    kNetworkBadConnectionId = 2,    // connection id out of range or not in the needed state
    kNetworkBadChannelId = 3,       // channel id out of range
    kNetworkNoFreeResources = 4,    // no free slot, buffer or queue room
    kNetworkBadMessage = 5,         // empty or malformed message
    kNetworkTimedOut = 6,           // the peer stopped answering
    kNetworkMessageTooLong = 7,     // message larger than allowed, or receive buffer too small
    kNetworkBadOperation = 8,       // not allowed in this state, or a bad argument
    kNetworkVersionMismatch = 9,    // the peer runs another transport version
    kNetworkConfigMismatch = 10,    // the peer's configuration checksum differs
};

// The result of the receive operations.
enum NetworkEventType : int32_t
{
    kNetworkDataReceived = 0,
    kNetworkConnected = 1,
    kNetworkDisconnected = 2,
    kNetworkNoEvent = 3,            // nothing waiting; not an error
    kNetworkBroadcastReceived = 4,  // a discovery message arrived
};
