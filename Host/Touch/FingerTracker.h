#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "Host/Touch/Touch.h"

// Finger events (window points, origin top left) to platform touches: each finger down makes a
// touch object, its moves update it, its end or cancel retires it. Every event is delivered at
// once to the finger's responder as a batch of one touch, with all live touches as the event's
// set. A finger's responder is found where it comes down, as the window finds it: when the deepest
// visible view under it inside the target view, or the nearest of its superviews below the target
// view, takes its own touches (AddTouchTakingView: a bar shown over the game view), that view's
// responder gets the finger, which lands in that view; everywhere else the target's responder
// does. A touch-taking view that stops being one while a finger is down gets no more of it.
// "Stationary" delivers the touch through TouchesMoved with phase stationary (the device reports
// resting fingers among the moving ones).
//
// Fingers are the backend's ids (SDL finger ids, the touch script's numbers, kMouseFinger).
// Main thread only.
namespace host
{
class FingerTracker
{
public:
    // The id under which the mouse's left button is one finger.
    static constexpr int64_t kMouseFinger = INT64_MIN;

    // `view`: the view the touches land in (their locations are kept in its window). Neither is
    // owned; both outlive the tracker's use or are replaced first, and so do the responders among
    // the view's subviews while they are shown. Without a responder events still update the
    // touches but go nowhere.
    void SetTarget(TouchResponder* responder, View* view)
    {
        m_Responder = responder;
        m_View = view;
    }

    // False, and nothing delivered, for a finger already down (Began) or not down (the others).
    bool Began(int64_t finger, Point windowPoint, double timestamp);
    bool Moved(int64_t finger, Point windowPoint, double timestamp);
    bool Stationary(int64_t finger, double timestamp);
    bool Ended(int64_t finger, Point windowPoint, double timestamp);
    bool Cancelled(int64_t finger, double timestamp);
    // Cancels every live finger (focus lost, window gone).
    void CancelAll(double timestamp);

    View* GetView() const { return m_View; }
    bool IsDown(int64_t finger) const { return m_Fingers.count(finger) != 0; }
    size_t GetLiveCount() const { return m_Fingers.size(); }

private:
    bool Deliver(int64_t finger, int phase, const Point* windowPoint, double timestamp);

    TouchResponder* m_Responder = nullptr;
    View* m_View = nullptr;
    // The touch-taking responder a finger coming down at the point goes to (null: the target's),
    // and the view it lands in.
    std::pair<TouchResponder*, View*> ResponderAt(Point windowPoint) const;

    struct Finger
    {
        std::shared_ptr<Touch> touch;
        TouchResponder* taker = nullptr;
    };
    // Ordered by id, so the event's set enumerates in a repeatable order.
    std::map<int64_t, Finger> m_Fingers;
    // The event and batch of the outermost delivery, kept with their capacity: a frame of moving
    // fingers allocates nothing. The event's set is rebuilt only when a finger began or ended;
    // a delivery made from inside a responder builds its own, as the outer one is still read.
    TouchEvent m_Event;
    TouchSet m_Batch;
    bool m_LiveChanged = true;
    int m_Delivering = 0;
};
}
