#pragma once

#include <string>

#include "External/PeerNetwork/Peer.h"

// The log lines and address texts of the master-server client and the connection tester.
void NetworkReport(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The IPv4 address without its port.
std::string NetworkHostText(const PeerNetwork::SystemAddress& address);
