#include "Host/Touch/FingerTracker.h"

#include <vector>

#include "Host/UI/View.h"

namespace host
{
bool FingerTracker::Began(int64_t finger, Point windowPoint, double timestamp)
{
    if (IsDown(finger))
        return false;
    const std::pair<TouchResponder*, View*> target = ResponderAt(windowPoint);
    m_Fingers[finger] = Finger{std::make_shared<Touch>(target.second, windowPoint, timestamp), target.first};
    m_LiveChanged = true;
    return Deliver(finger, kTouchPhaseBegan, &windowPoint, timestamp);
}

std::pair<TouchResponder*, View*> FingerTracker::ResponderAt(Point windowPoint) const
{
    // Views over the target in its window (a page a plug-in shows in the key window) take their
    // touches as well as those inside it.
    View* top = m_View;
    while (top && top->GetSuperview())
        top = top->GetSuperview();
    for (View* v = HitTestView(top, windowPoint); v != nullptr && v != m_View; v = v->GetSuperview())
    {
        if (TouchResponder* responder = TouchTakingResponder(v))
            return {responder, v};
    }
    return {nullptr, m_View};
}

bool FingerTracker::Moved(int64_t finger, Point windowPoint, double timestamp)
{
    return Deliver(finger, kTouchPhaseMoved, &windowPoint, timestamp);
}

bool FingerTracker::Stationary(int64_t finger, double timestamp)
{
    return Deliver(finger, kTouchPhaseStationary, nullptr, timestamp);
}

bool FingerTracker::Ended(int64_t finger, Point windowPoint, double timestamp)
{
    return Deliver(finger, kTouchPhaseEnded, &windowPoint, timestamp);
}

bool FingerTracker::Cancelled(int64_t finger, double timestamp)
{
    return Deliver(finger, kTouchPhaseCancelled, nullptr, timestamp);
}

void FingerTracker::CancelAll(double timestamp)
{
    std::vector<int64_t> fingers;
    for (const auto& entry : m_Fingers)
        fingers.push_back(entry.first);
    for (int64_t finger : fingers)
        Cancelled(finger, timestamp);
}

bool FingerTracker::Deliver(int64_t finger, int phase, const Point* windowPoint, double timestamp)
{
    auto it = m_Fingers.find(finger);
    if (it == m_Fingers.end())
        return false;
    std::shared_ptr<Touch> touch = it->second.touch;
    TouchResponder* const taker = it->second.taker;
    TouchResponder* const responder = !taker ? m_Responder : IsTouchTakingResponder(taker) ? taker : nullptr;
    if (phase != kTouchPhaseBegan)
        touch->Update(phase, windowPoint ? *windowPoint : touch->GetWindowLocation(), timestamp);

    const bool nested = m_Delivering > 0;
    TouchEvent nestedEvent;
    TouchSet nestedBatch;
    TouchEvent& event = nested ? nestedEvent : m_Event;
    TouchSet& touches = nested ? nestedBatch : m_Batch;
    event.timestamp = timestamp;
    if (nested || m_LiveChanged)
    {
        event.allTouches.clear();
        for (const auto& entry : m_Fingers)
            event.allTouches.push_back(entry.second.touch);
        if (!nested)
            m_LiveChanged = false;
    }
    // A finger that ends leaves the live set only after its last delivery.
    if (phase == kTouchPhaseEnded || phase == kTouchPhaseCancelled)
    {
        m_Fingers.erase(it);
        m_LiveChanged = true;
    }

    if (responder)
    {
        touches.assign(1, touch);
        ++m_Delivering;
        switch (phase)
        {
            case kTouchPhaseBegan: responder->TouchesBegan(touches, event); break;
            case kTouchPhaseEnded: responder->TouchesEnded(touches, event); break;
            case kTouchPhaseCancelled: responder->TouchesCancelled(touches, event); break;
            default: responder->TouchesMoved(touches, event); break;
        }
        --m_Delivering;
        touches.clear();
    }
    // A retired touch is not kept alive by the tracker's own set (the responder may still hold
    // it): once the live set changed, the kept one goes until the next delivery rebuilds it.
    if (!nested && m_LiveChanged)
        m_Event.allTouches.clear();
    return true;
}
}
