#include "Runtime/Misc/MonotonicClock.h"

#include <time.h>

uint64_t GetMonotonicTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000000ull + (uint64_t)now.tv_nsec;
}

MonotonicTimebase GetMonotonicTimebase()
{
    // The ticks of GetMonotonicTicks are nanoseconds. A function-local static: initialised once,
    // safely, whichever thread asks first.
    static const MonotonicTimebase timebase = {1, 1};
    return timebase;
}

uint64_t TimeToNanoseconds(uint64_t ticks, MonotonicTimebase timebase)
{
    if (timebase.denominator == 0)
        return 0;
    unsigned __int128 product = (unsigned __int128)ticks * timebase.numerator;
    return (uint64_t)(product / timebase.denominator);
}

uint64_t TimeToNanoseconds(uint64_t ticks)
{
    return TimeToNanoseconds(ticks, GetMonotonicTimebase());
}
