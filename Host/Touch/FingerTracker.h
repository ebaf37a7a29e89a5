#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Host/Touch/Touch.h"

// Finger events (window points, origin top left) to platform touches: each finger down makes a
// touch object, its moves update it, its end or cancel retires it. Every event is delivered at
// once to the responder as a batch of one touch, with all live touches as the event's set.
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
    // owned; both outlive the tracker's use or are replaced first. Without a responder events
    // still update the touches but go nowhere.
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
    // Ordered by id, so the event's set enumerates in a repeatable order.
    std::map<int64_t, std::shared_ptr<Touch>> m_Fingers;
    // The event and batch of the outermost delivery, kept with their capacity: a frame of moving
    // fingers allocates nothing. The event's set is rebuilt only when a finger began or ended;
    // a delivery made from inside a responder builds its own, as the outer one is still read.
    TouchEvent m_Event;
    TouchSet m_Batch;
    bool m_LiveChanged = true;
    int m_Delivering = 0;
};
}
