// Application bodies without a script side worth driving: the reachability mapping of the
// platform's flags, and the forwarder's registration rule.

#include <gtest/gtest.h>

#include "Host/Reachability/Reachability.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "bindings/ApplicationBindings.h"

namespace
{
struct ReachabilityCase
{
    const char* name;
    bool readable;
    uint32_t flags;
    int expected;
};

TEST(ApplicationBindingsTest, InternetReachabilityMapsTheFlags)
{
    const ReachabilityCase cases[] = {
        {"unreadable", false, kReachabilityReachable, 0},
        {"not reachable", true, 0, 0},
        {"reachable", true, kReachabilityReachable, 2},
        {"reachable, connection required", true, kReachabilityReachable | kReachabilityConnectionRequired, 0},
        {"cellular", true, kReachabilityReachable | kReachabilityIsWWAN, 1},
        {"cellular, connection required", true,
         kReachabilityReachable | kReachabilityIsWWAN | kReachabilityConnectionRequired, 1},
        {"cellular but not reachable", true, kReachabilityIsWWAN, 0},
    };
    for (const ReachabilityCase& c : cases)
        EXPECT_EQ(c.expected, NetworkReachabilityFromFlags(c.readable, c.flags)) << c.name;
}

TEST(ApplicationBindingsTest, LogCallbackDefinedRegistersTheForwarderOnceAndRemovesIt)
{
    GlobalCallbacks::LogCallbackArray& callbacks = GlobalCallbacks::Get().logCallbacks;
    const bool wasRegistered = callbacks.Contains(&ForwardLogMessageToScripts);
    const int before = callbacks.GetNumRegistered() - (wasRegistered ? 1 : 0);
    Application_CUSTOM_SetLogCallbackDefined(1);
    Application_CUSTOM_SetLogCallbackDefined(1);
    EXPECT_EQ(before + 1, callbacks.GetNumRegistered());
    Application_CUSTOM_SetLogCallbackDefined(0);
    EXPECT_FALSE(callbacks.Contains(&ForwardLogMessageToScripts));
    EXPECT_EQ(before, callbacks.GetNumRegistered());
    if (wasRegistered)
        Application_CUSTOM_SetLogCallbackDefined(1);
}
}
