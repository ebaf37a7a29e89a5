#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Host/UI/Geometry.h"

// Platform touch objects: one per finger on the screen, alive from the finger's first event to
// its last. The engine keeps (shares) the objects of the touches it tracks and tells touches
// apart by identity, as it would the platform's.
//
// Main thread only.
namespace host
{
class View;

enum TouchPhase
{
    kTouchPhaseBegan = 0,
    kTouchPhaseMoved = 1,
    kTouchPhaseStationary = 2,
    kTouchPhaseEnded = 3,
    kTouchPhaseCancelled = 4,
};

enum TouchType
{
    kTouchTypeDirect = 0,
    kTouchTypeIndirect = 1,
    kTouchTypeStylus = 2,
};

class Touch
{
public:
    // The view the touch was delivered to; its locations are kept in that view's window.
    View* GetView() const { return m_View; }
    int GetPhase() const { return m_Phase; }
    int GetType() const { return kTouchTypeDirect; }
    // Seconds since process start of the touch's latest event.
    double GetTimestamp() const { return m_Timestamp; }
    int GetTapCount() const { return 1; }
    // No pressure is read on this machine: both forces are 1.
    float GetForce() const { return 1.0f; }
    float GetMaximumPossibleForce() const { return 1.0f; }
    float GetMajorRadius() const { return 0.0f; }
    float GetMajorRadiusTolerance() const { return 0.0f; }

    // Points, origin at the top left of `view` (the touch's own view when null). A null touch's
    // caller gets zeros; a view outside the touch's window is measured as if at the window's
    // origin.
    Point LocationInView(const View* view) const { return ToView(m_Location, view); }
    Point PreviousLocationInView(const View* view) const { return ToView(m_PreviousLocation, view); }
    Point GetWindowLocation() const { return m_Location; }

    // The tracker's: a new event of this touch at `windowPoint`.
    void Update(int phase, Point windowPoint, double timestamp);
    Touch(View* view, Point windowPoint, double timestamp);

private:
    Point ToView(Point windowPoint, const View* view) const;

    View* m_View;
    int m_Phase = kTouchPhaseBegan;
    Point m_Location;
    Point m_PreviousLocation;
    double m_Timestamp;
};

typedef std::vector<std::shared_ptr<Touch>> TouchSet;

// The event a batch of touches comes with: every touch alive at that moment (the ones of the
// batch included, even those ending).
struct TouchEvent
{
    TouchSet allTouches;
    double timestamp = 0.0;
};

bool TouchSetContains(const TouchSet& set, const Touch* touch);

// The window origin of `view` (its frame origins summed up to the root).
Point ViewOriginInWindow(const View* view);

// The deepest visible view of `root` (root included) under `windowPoint`, the subviews added last
// looked at first, as the window finds the view a finger lands on; null when the point is outside
// root or root is hidden. Frames only: the views' quarter turns are not applied.
View* HitTestView(View* root, Point windowPoint);

// Who receives touches: the view under the fingers (the game view on this machine).
class TouchResponder
{
public:
    virtual ~TouchResponder() = default;
    virtual void TouchesBegan(const TouchSet& touches, const TouchEvent& event) = 0;
    virtual void TouchesMoved(const TouchSet& touches, const TouchEvent& event) = 0;
    virtual void TouchesEnded(const TouchSet& touches, const TouchEvent& event) = 0;
    virtual void TouchesCancelled(const TouchSet& touches, const TouchEvent& event) = 0;
};

// Views shown over the game view that take the touches landing on them themselves (the bars
// above the keyboard): the finger tracker gives such a view's responder every finger that comes
// down on the view or its subviews, and the touch lands in that view. Registered while they are
// views of this kind; a view leaves before it goes away. Not owned.
void AddTouchTakingView(View* view, TouchResponder* responder);
void RemoveTouchTakingView(const View* view);
// The responder of a registered view, or null.
TouchResponder* TouchTakingResponder(const View* view);
bool IsTouchTakingResponder(const TouchResponder* responder);

// Seconds on the monotonic clock since the process started (its first call counts as the start
// at the latest); any thread.
double SecondsSinceProcessStart();
}
