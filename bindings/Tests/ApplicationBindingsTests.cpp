// Application bodies without a script side worth driving: the reachability mapping of the
// platform's flags, the forwarder's registration rule, and the splash screen's answer.

#include <gtest/gtest.h>

#include "Host/Reachability/Reachability.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerSplashScreen.h"
#include "bindings/ApplicationBindings.h"

namespace
{
// Drives three native Application bodies straight from C++, with no script call in between.
// Reachability and the splash screen are checked row by row against a local table, and the log
// forwarder by its effect on the shared callback list. The last two touch process-wide state, the
// log callback list and the start-up clock, so each test puts it back at its end for the tests
// that follow.
struct ReachabilityCase
{
    const char* name;
    bool readable;
    uint32_t flags;
    int expected;
};

TEST(ApplicationBindingsTest, InternetReachabilityMapsTheFlags)
{
    // A required connection cancels plain reachability (2 becomes 0) but not the cellular answer,
    // which stays 1. The cellular flag without the reachable flag still gives 0.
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
    // The count leaves out the forwarder itself, so the checks hold whether or not it was
    // registered before. With three entries including it, before is 2, then 3 is expected after
    // switching on and 2 after switching off.
    const int before = callbacks.GetNumRegistered() - (wasRegistered ? 1 : 0);
    Application_CUSTOM_SetLogCallbackDefined(1);
    // The repeated call must not add a second entry, or one message would reach scripts twice.
    Application_CUSTOM_SetLogCallbackDefined(1);
    EXPECT_EQ(before + 1, callbacks.GetNumRegistered());
    Application_CUSTOM_SetLogCallbackDefined(0);
    EXPECT_FALSE(callbacks.Contains(&ForwardLogMessageToScripts));
    EXPECT_EQ(before, callbacks.GetNumRegistered());
    if (wasRegistered)
        Application_CUSTOM_SetLogCallbackDefined(1);
}
}

namespace
{
// The clock source is a plain function pointer and cannot carry state, so the time to report is
// held here.
double gSplashClock = 0.0;
double SplashClock()
{
    return gSplashClock;
}
}

// isShowingSplashScreen follows the start-up clock alone: with no player settings (the setting
// reads as off, so nothing is drawn) the splash still shows until 4.5 s after start.
TEST(ApplicationBindingsTest, IsShowingSplashScreenUntilFourAndAHalfSecondsWithTheSettingOff)
{
    ResetSplashScreenStartTime();
    SetTimeSinceStartupSource(&SplashClock);
    ASSERT_FALSE(GetShouldShowSplashScreen());
    const struct
    {
        // The rows 4.4999 and 4.5 pin the limit from both sides: at exactly 4.5 s the splash no
        // longer shows.
        double seconds;
        bool showing;
    } cases[] = {{0.0, true}, {3.8, true}, {4.4999, true}, {4.5, false}, {60.0, false}};
    for (const auto& c : cases)
    {
        gSplashClock = c.seconds;
        EXPECT_EQ(c.showing, Application_Get_Custom_PropIsShowingSplashScreen()) << "at " << c.seconds << " s";
    }
    // Takes SplashClock out again, so that later tests do not run on a clock frozen at 60 s.
    SetTimeSinceStartupSource(nullptr);
}
