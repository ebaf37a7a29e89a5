// The Linux backend's route-table rule, over hand-made tables.

#include "Host/Reachability/Reachability.h"

#include <gtest/gtest.h>

namespace
{
// The newline at the end matters: the rule drops the first line, and routes appended without it
// would be dropped too.
const char kHeader[] = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

struct RouteCase
{
    const char* name;
    const char* routes;
    uint32_t flags;
};

TEST(ReachabilityTest, DefaultRouteOnAnUpNonLoopbackInterfaceIsReachable)
{
    // Flags 0003 include the up bit 0x1, while 0002 does not. In the garbage row the last line
    // looks like a default route but stops before the mask. The nine-digit destination is zero in
    // value, so only the length limit keeps it from counting as a default route.
    const RouteCase cases[] = {
        {"default route up", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", kReachabilityReachable},
        {"only a local network", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", 0},
        {"default route down", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", 0},
        {"default route on loopback", "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", 0},
        {"no routes", "", 0},
        {"second line", "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\nwlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         kReachabilityReachable},
        {"garbage and truncated lines", "eth0\tzz\t0\t3\nlo\neth0\t00000000\t010200C0\t0003\n", 0},
        {"hex past 32 bits", "eth0\t000000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", 0},
    };
    for (const RouteCase& c : cases)
        EXPECT_EQ(c.flags, ReachabilityFlagsFromRouteTable(std::string(kHeader) + c.routes)) << c.name;
}

TEST(ReachabilityTest, HeaderAloneOrNothingIsUnreachable)
{
    EXPECT_EQ(0u, ReachabilityFlagsFromRouteTable(""));
    EXPECT_EQ(0u, ReachabilityFlagsFromRouteTable(kHeader));
}

class FixedSource : public ReachabilitySource
{
public:
    FixedSource(bool readable, uint32_t flags) : m_Readable(readable), m_Flags(flags) {}
    // The flags are written even when the answer is false, so a caller has to go by the return
    // value.
    bool GetFlags(uint32_t& flags) override
    {
        flags = m_Flags;
        return m_Readable;
    }

private:
    bool m_Readable;
    uint32_t m_Flags;
};

TEST(ReachabilityTest, InstalledSourceAnswersInsteadOfTheRouteTable)
{
    // The WWAN bit is one the route table rule never gives, so seeing it below proves the answer
    // came from this source.
    FixedSource source(true, kReachabilityReachable | kReachabilityIsWWAN);
    SetReachabilitySource(&source);
    uint32_t flags = 0;
    EXPECT_TRUE(GetInternetReachabilityFlags(flags));
    EXPECT_EQ(kReachabilityReachable | kReachabilityIsWWAN, flags);
    FixedSource unreadable(false, 0);
    // A source that cannot be read gives false; there is no falling back to the route table.
    SetReachabilitySource(&unreadable);
    EXPECT_FALSE(GetInternetReachabilityFlags(flags));
    // Both sources live on this test's stack, so the pointer must be cleared before they go.
    SetReachabilitySource(nullptr);
    // The route table of this machine: readable, and only ever the reachable bit.
    if (GetInternetReachabilityFlags(flags))
    {
        EXPECT_EQ(0u, flags & ~(uint32_t)kReachabilityReachable);
    }
}
}
