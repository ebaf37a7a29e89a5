#pragma once

#include <cstdint>
#include <string>

#include "External/PeerNetwork/Peer.h"

// The log lines and address texts of the master-server client and the connection tester.
void NetworkReport(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The IPv4 address without its port.
std::string NetworkHostText(const PeerNetwork::SystemAddress& address);
// Fills the IPv4 part of `address` from `hostName` while it is 0 (an address set by script stays);
// logs `errorText` and returns false when the name does not resolve.
bool ResolveNetworkAddress(PeerNetwork::SystemAddress& address, const std::string& hostName, const char* errorText);
// The engine's road for the networking's script notifications: the message to every active game
// object, with its integer argument when it has one. Names other than the networking's are ignored.
void SendNetworkScriptMessage(const char* message, bool hasParameter, int parameter);
// The address as scripts read it: dotted text without port, "UNASSIGNED_SYSTEM_ADDRESS" while the
// IPv4 part was never set.
std::string NetworkAddressText(const PeerNetwork::SystemAddress& address);
// The address with another port (a script's port setter).
inline PeerNetwork::SystemAddress NetworkAddressWithPort(PeerNetwork::SystemAddress address, int port)
{
    address.port = static_cast<std::uint16_t>(port);
    return address;
}
// The IPv4 part from dotted text, the port kept; text that is no address gives 255.255.255.255.
PeerNetwork::SystemAddress NetworkAddressFromText(const std::string& text, std::uint16_t port);
