#pragma once

#include "Host/Touch/FingerTracker.h"

union SDL_Event;

// The windowed backend's touches: SDL finger events (coordinates 0..1 of the window) and the
// mouse's left button as one more finger (FingerTracker::kMouseFinger, window coordinates taken
// as points). Mouse events SDL synthesises from touches are passed over, so a finger never counts
// twice. Losing focus or the window cancels every live finger.
//
// True when the event was one of those (used or dropped), false for any other event.
// Main thread only, like SDL's event queue.
namespace host
{
bool HandleSdlTouchEvent(const SDL_Event& event, FingerTracker& tracker, Size windowPoints, double timestamp);
}
