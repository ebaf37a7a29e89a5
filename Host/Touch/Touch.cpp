/*
 * Keeps a touch's locations in window points and converts them to a view's coordinates when asked,
 * by subtracting the view's origin in the window. The same origin sum lets the hit test start from
 * a view at any depth. A process-wide list pairs views with the responders that take their own
 * touches; the tracker consults it when a finger comes down and again at deliveries to such a
 * responder.
 */
#include "Host/Touch/Touch.h"

#include <algorithm>
#include <chrono>

#include "Host/UI/View.h"

namespace host
{
namespace
{
// Taken when the library loads, so timestamps count from process start, not from first use.
const std::chrono::steady_clock::time_point s_ProcessStart = std::chrono::steady_clock::now();
}

double SecondsSinceProcessStart()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_ProcessStart).count();
}

Touch::Touch(View* view, Point windowPoint, double timestamp)
    : m_View(view), m_Location(windowPoint), m_PreviousLocation(windowPoint), m_Timestamp(timestamp)
{
}

void Touch::Update(int phase, Point windowPoint, double timestamp)
{
    m_Phase = phase;
    // Has to come before the new location is stored, or both would be the same point.
    m_PreviousLocation = m_Location;
    m_Location = windowPoint;
    m_Timestamp = timestamp;
}

// Adds up frame origins through the superviews: a view at 5, 5 inside one at 20, 30 gives 25, 35.
// Null gives 0, 0.
Point ViewOriginInWindow(const View* view)
{
    Point origin{0.0f, 0.0f};
    for (const View* v = view; v != nullptr; v = v->GetSuperview())
    {
        origin.x += v->GetFrame().origin.x;
        origin.y += v->GetFrame().origin.y;
    }
    return origin;
}

namespace
{
View* HitTestIn(View* view, Point local)
{
    if (view->IsHidden())
        return nullptr;
    const Rect bounds = view->GetBounds();
    // The right and bottom edges are outside, so views side by side never share a point. Subviews
    // are tried after this check, so a part reaching beyond its parent is not hit.
    if (local.x < 0.0f || local.y < 0.0f || local.x >= bounds.size.width || local.y >= bounds.size.height)
        return nullptr;
    const std::vector<View*>& subviews = view->GetSubviews();
    // Later subviews lie on top, so they are asked first.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    {
        const Rect frame = (*it)->GetFrame();
        if (View* hit = HitTestIn(*it, Point{local.x - frame.origin.x, local.y - frame.origin.y}))
            return hit;
    }
    return view;
}
}

namespace
{
std::vector<std::pair<const View*, TouchResponder*>>& TouchTakingViews()
{
    static std::vector<std::pair<const View*, TouchResponder*>> views;
    return views;
}
}

void AddTouchTakingView(View* view, TouchResponder* responder)
{
    // Keeps one entry per view: adding again replaces the responder, and a null responder just
    // removes the view.
    RemoveTouchTakingView(view);
    if (view && responder)
        TouchTakingViews().emplace_back(view, responder);
}

void RemoveTouchTakingView(const View* view)
{
    auto& views = TouchTakingViews();
    views.erase(std::remove_if(views.begin(), views.end(), [view](const auto& entry) { return entry.first == view; }), views.end());
}

TouchResponder* TouchTakingResponder(const View* view)
{
    for (const auto& entry : TouchTakingViews())
        if (entry.first == view)
            return entry.second;
    return nullptr;
}

// Looks for the responder under any view, so one registered for two views still counts after one
// is removed.
bool IsTouchTakingResponder(const TouchResponder* responder)
{
    const auto& views = TouchTakingViews();
    return std::any_of(views.begin(), views.end(), [responder](const auto& entry) { return entry.second == responder; });
}

View* HitTestView(View* root, Point windowPoint)
{
    if (!root)
        return nullptr;
    const Point origin = ViewOriginInWindow(root);
    return HitTestIn(root, Point{windowPoint.x - origin.x, windowPoint.y - origin.y});
}

Point Touch::ToView(Point windowPoint, const View* view) const
{
    // Null stands for the view the touch landed in.
    const Point origin = ViewOriginInWindow(view ? view : m_View);
    return Point{windowPoint.x - origin.x, windowPoint.y - origin.y};
}

bool TouchSetContains(const TouchSet& set, const Touch* touch)
{
    return std::any_of(set.begin(), set.end(), [touch](const std::shared_ptr<Touch>& t) { return t.get() == touch; });
}
}
