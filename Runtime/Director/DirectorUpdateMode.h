#pragma once

#include <cstdint>

// The time step of a controller per frame. Any other value advances by 0. A controller prepared
// in the fixed-update stage is advanced in the fixed steps by the fixed delta, whatever its mode.
enum DirectorUpdateMode : int32_t
{
    kDspTimeMode = 0,      // the frame's delta time
    kScaledTimeMode = 1,   // the frame's delta time (after time scale)
    kUnscaledTimeMode = 2, // the frame's unscaled delta time
    kManualMode = 3        // never advanced by the manager: time moves only by explicit calls
};
