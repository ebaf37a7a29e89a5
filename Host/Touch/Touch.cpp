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
    m_PreviousLocation = m_Location;
    m_Location = windowPoint;
    m_Timestamp = timestamp;
}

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

Point Touch::ToView(Point windowPoint, const View* view) const
{
    const Point origin = ViewOriginInWindow(view ? view : m_View);
    return Point{windowPoint.x - origin.x, windowPoint.y - origin.y};
}

bool TouchSetContains(const TouchSet& set, const Touch* touch)
{
    return std::any_of(set.begin(), set.end(), [touch](const std::shared_ptr<Touch>& t) { return t.get() == touch; });
}
}
