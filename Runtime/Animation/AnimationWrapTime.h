#pragma once

#include <utility>

// How a legacy state maps its unwrapped time into its clip's range (the values are stored in
// clips and states and passed by scripts). Any other value is an unknown wrap mode.
enum WrapMode
{
    kWrapModeDefault = 0,       // time runs on unchanged; the state stops at the range's end
    kWrapModeOnce = 1,          // clamped to the range; the state stops at the range's end
    kWrapModeLoop = 2,          // repeats from the start
    kWrapModePingPong = 4,      // runs forth and back
    kWrapModeClampForever = 8,  // clamped to the range; the state never stops by itself
};

// `time` itself when start <= time < stop, whatever the mode (a time equal to stop counts as
// outside: a looping state at exactly its stop is at its start). Otherwise mapped by the mode in
// single precision; default and unknown modes leave it unchanged. Loop and ping-pong clamp a
// range of no length (or an inverted one), which has nothing to repeat.
float WrapTime(float time, const std::pair<float, float>& range, int wrapMode);

// The number of the ping-pong cycle that `time` lies in: even cycles run forward, odd ones
// backward. Negative times count down from -1 (cycle -1 is the one just before the start).
int PingPongCycle(double time, const std::pair<float, float>& range);
