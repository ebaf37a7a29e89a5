/*
 * Maps one SDL event at a time onto the tracker's calls and keeps no state of its own. Finger
 * events arrive as fractions of the window and are scaled here, while mouse events already carry
 * window coordinates and are passed on unscaled. The tracker's own answer is ignored, so the
 * result tells the caller what kind of event it was, not whether a touch was delivered.
 */
#include "Host/Touch/SdlTouchInput.h"

#include <SDL.h>

namespace host
{
bool HandleSdlTouchEvent(const SDL_Event& event, FingerTracker& tracker, Size windowPoints, double timestamp)
{
    switch (event.type)
    {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            // Finger ids are unique per touch device only; the device id keeps two pads apart.
            const int64_t finger = (int64_t)((uint64_t)event.tfinger.fingerId * 31u + (uint64_t)event.tfinger.touchId);
            // In a window 200 by 100 points, a finger at 0.5, 0.25 lands at 100, 25.
            const Point at{event.tfinger.x * windowPoints.width, event.tfinger.y * windowPoints.height};
            if (event.type == SDL_FINGERDOWN)
                tracker.Began(finger, at, timestamp);
            else if (event.type == SDL_FINGERMOTION)
                tracker.Moved(finger, at, timestamp);
            else
                tracker.Ended(finger, at, timestamp);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            if (event.button.which == SDL_TOUCH_MOUSEID)
                return true;
            // The other buttons are dropped but still reported as handled, so the caller sees true
            // for them too.
            if (event.button.button != SDL_BUTTON_LEFT)
                return true;
            const Point at{(float)event.button.x, (float)event.button.y};
            // A release whose press never reached the tracker needs no check here: Ended refuses a
            // finger that is not down.
            if (event.type == SDL_MOUSEBUTTONDOWN)
                tracker.Began(FingerTracker::kMouseFinger, at, timestamp);
            else
                tracker.Ended(FingerTracker::kMouseFinger, at, timestamp);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return true;
            // Only a held left button drags the finger; a hovering mouse is no touch.
            if ((event.motion.state & SDL_BUTTON_LMASK) != 0)
                tracker.Moved(FingerTracker::kMouseFinger, Point{(float)event.motion.x, (float)event.motion.y}, timestamp);
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_CLOSE)
            {
                tracker.CancelAll(timestamp);
                return true;
            }
            // Resizes, moves and other window events are left to the caller and change no finger.
            return false;
        default:
            return false;
    }
}
}
