#pragma once

#include <cstdint>

// The system's monotonic clock. Ticks are the clock's own unit; differences of ticks become
// nanoseconds through TimeToNanoseconds. On this platform a tick is one nanosecond of
// CLOCK_MONOTONIC (time base 1/1); the conversion is kept so that callers never assume it.
// Any thread.
uint64_t GetMonotonicTicks();

// ticks × numerator / denominator of the time base (read once on first use and cached),
// computed without intermediate overflow.
uint64_t TimeToNanoseconds(uint64_t ticks);

struct MonotonicTimebase
{
    uint32_t numerator;
    uint32_t denominator;
};
MonotonicTimebase GetMonotonicTimebase();

// The same conversion with an explicit time base (for tests and for clocks of other units).
uint64_t TimeToNanoseconds(uint64_t ticks, MonotonicTimebase timebase);
