/*
 * Answers time queries from the installed source when there is one, and otherwise from monotonic
 * ticks counted since the first fallback read.
 */
#include "Runtime/Input/TimeSinceStartup.h"

#include <cstdint>

#include "Runtime/Misc/MonotonicClock.h"

namespace
{
StartupClockSource* g_StartupClockSource = nullptr;

double MonotonicSecondsSinceFirstCall()
{
    // Function-local static: the origin is taken exactly once, even with concurrent first calls.
    static const uint64_t s_OriginTicks = GetMonotonicTicks();
    const uint64_t elapsed = GetMonotonicTicks() - s_OriginTicks;
    return (double)TimeToNanoseconds(elapsed) * 1e-9;
}
}

double GetTimeSinceStartup()
{
    // One read into a local, so the null test and the call use the same pointer.
    StartupClockSource* source = g_StartupClockSource;
    return source != nullptr ? source() : MonotonicSecondsSinceFirstCall();
}

void SetTimeSinceStartupSource(StartupClockSource* source)
{
    g_StartupClockSource = source;
}

StartupClockSource* GetTimeSinceStartupSource()
{
    return g_StartupClockSource;
}
