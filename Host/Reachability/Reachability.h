#pragma once

#include <cstdint>
#include <string>

// The network reachability facility: the flags the platform's reachability service gives for the
// all-zero IPv4 address (any route to the internet). Only these bits are ever set here.
enum ReachabilityFlag : uint32_t
{
    kReachabilityReachable = 0x2,
    kReachabilityConnectionRequired = 0x4,
    kReachabilityIsWWAN = 0x40000,
};

// Where the flags come from: the Linux backend (the kernel's route table), or a test's source.
class ReachabilitySource
{
public:
    virtual ~ReachabilitySource() = default;
    // False when no flags can be read.
    virtual bool GetFlags(uint32_t& flags) = 0;
};

// The flags of the installed source, else of the Linux backend: reachable when a non-loopback
// interface is up with a default route; never a cellular (WWAN) network, never a connection
// required. False when the route table cannot be read. Any thread.
bool GetInternetReachabilityFlags(uint32_t& flags);

// The caller keeps ownership and keeps it alive until another (or null, the Linux backend) is
// installed. Main thread, before any reader runs.
void SetReachabilitySource(ReachabilitySource* source);

// The Linux backend's rule over the text of /proc/net/route (header line, then one route per
// line: interface, destination, gateway, flags in hex, ..., mask): reachable when a line whose
// interface is not "lo" has destination and mask 0 and the up flag (0x1). Lines that do not
// parse are skipped.
uint32_t ReachabilityFlagsFromRouteTable(const std::string& table);
