/*
 * Holds a touch overlay registered from construction to destruction, so DerudView forwards touches
 * here while this view is the latest overlay, and layout updates resize it together with its
 * children.
 */
#include "Classes/UI/CancelOnTouchView.h"

#include "Classes/DerudAppController.h"
#include "Classes/UI/DerudView.h"

host::Rect DerudRootViewBounds()
{
    DerudAppController* app = GetAppController();
    host::View* root = app ? app->rootView() : nullptr;
    return root ? root->GetBounds() : host::Rect();
}

CancelOnTouchView::CancelOnTouchView(std::function<void()> onTouch) : host::View(DerudRootViewBounds()), m_OnTouch(std::move(onTouch))
{
    SetBackgroundColor(host::View::Color());
    DerudAddTouchOverlay(this);
}

CancelOnTouchView::~CancelOnTouchView() { DerudRemoveTouchOverlay(this); }

void CancelOnTouchView::TouchesEnded(const host::TouchSet&, const host::TouchEvent&)
{
    // A copy: the block may destroy this view and with it the member.
    std::function<void()> onTouch = m_OnTouch;
    // Calling an empty std::function throws, so a view built without a block just swallows the
    // touch.
    if (onTouch)
        onTouch();
}

void CancelOnTouchView::OnDerudUpdateViewLayout()
{
    const host::Rect bounds = DerudRootViewBounds();
    SetFrame(bounds);
    for (host::View* child : GetSubviews())
        child->SetFrame(bounds);
}
