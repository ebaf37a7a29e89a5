#pragma once

#include <functional>

#include "Host/Touch/Touch.h"
#include "Host/UI/View.h"

// A transparent view over the root view's bounds that runs its block when a touch ends on it
// (touches beginning, moving or cancelled do nothing). While it lives it takes the game view's
// touches (a touch overlay). The block may destroy the view: nothing of it is touched after.
//
// Main thread only.
class CancelOnTouchView : public host::View, public host::TouchResponder, public host::ViewLayoutListener
{
public:
    explicit CancelOnTouchView(std::function<void()> onTouch);
    ~CancelOnTouchView() override;

    void TouchesBegan(const host::TouchSet&, const host::TouchEvent&) override {}
    void TouchesMoved(const host::TouchSet&, const host::TouchEvent&) override {}
    void TouchesEnded(const host::TouchSet& touches, const host::TouchEvent& event) override;
    void TouchesCancelled(const host::TouchSet&, const host::TouchEvent&) override {}

    // Its frame and each subview's become the root view's bounds.
    void OnDerudUpdateViewLayout() override;

private:
    std::function<void()> m_OnTouch;
};

// The application's root view bounds (empty without a root view).
host::Rect DerudRootViewBounds();
