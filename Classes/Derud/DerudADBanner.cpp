/*
 * Shows an ad banner inside the game view and reports its events to the engine. The position
 * depends on a layout code, a user-set centre and whether the banner is showing; changes to these
 * end in layoutBannerImpl, which recomputes the frame from the parent's current size. Hiding a
 * banner normally means placing it below the parent's bottom edge, while the view's hidden flag
 * serves for rotation. The DerudAD functions wrap this for the engine, with positions and sizes as
 * fractions of the parent.
 */
#include "Classes/Derud/DerudADBanner.h"

#include <cstdio>

#include "Classes/Derud/DerudInterface.h"
#include "Classes/Derud/PlatformEvents.h"
#include "Classes/DerudAppController.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/UI/Screen.h"
#include "Classes/UI/DerudView.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

namespace
{
// Flexible width and flexible height.
constexpr int kFlexibleSize = 0x12;

// The place along one axis for a two-bit code: 0 start, 1 end, 2 centre, 3 the user's.
float PlaceOnAxis(int code, float parent, float view, float user)
{
    // The result is the view's centre, not its edge. With a parent of 480 and a view of 50, code 0
    // gives 25, code 1 gives 455 and code 2 gives 240.
    switch (code & 3)
    {
        case 0: return view / 2.0f;
        case 1: return parent - view / 2.0f;
        case 2: return parent / 2.0f;
        default: return user;
    }
}
}

DerudADBanner::DerudADBanner(host::View* parent, int layout, int type)
{
    DerudRegisterViewControllerListener(this);
    m_View = host::GetAdService().MakeBannerView(type);
    if (const host::Screen* screen = host::ScreenList::Get().MainScreen())
        m_View->SetContentScaleFactor(screen->GetScale());
    m_View->SetFrame(parent ? parent->GetBounds() : host::Rect());
    m_View->SetAutoresizingMask(kFlexibleSize);
    m_View->SetDelegate(this);

    m_BannerLayout = layout;
    m_ShowingBanner = false;
    if (parent)
        parent->AddSubview(m_View.get());
    // This needs the superview set just above, because the parent's size is read through it. As
    // the banner is not showing yet, it starts out of sight.
    layoutBannerImpl();
    DerudSetViewTouchProcessing(m_View.get(), iphone::kTouchPolicyTransformToRenderingView);
}

DerudADBanner::~DerudADBanner()
{
    // The listener, touch and delegate links are cut first, so that no event reaches this object
    // while its view lives on for the deferred removal.
    DerudUnregisterViewControllerListener(this);
    DerudDropViewTouchProcessing(m_View.get());
    m_View->SetDelegate(nullptr);
    // The view leaves its superview on the next pass of the main loop, as the platform's
    // deferred removal does; it is destroyed with it.
    std::shared_ptr<host::AdBannerView> view(std::move(m_View));
    host::RunLoop::Main().DispatchMain([view] { view->RemoveFromSuperview(); });
}

host::Size DerudADBanner::ParentSize() const
{
    const host::View* parent = m_View->GetSuperview();
    return parent ? parent->GetBounds().size : host::Size();
}

float DerudADBanner::layoutXImpl(host::Size parent, host::Size view) const
{
    if (IsStandardBanner())
        return parent.width / 2.0f;
    if (m_BannerLayout == -1)
        return m_UserLayoutCenter.x;
    // The horizontal code sits in bits 2 and 3 and the vertical one in bits 0 and 1. Layout 9 is
    // binary 1001: horizontal 2, centre, and vertical 1, end.
    return PlaceOnAxis(m_BannerLayout >> 2, parent.width, view.width, m_UserLayoutCenter.x);
}

float DerudADBanner::layoutYImpl(host::Size parent, host::Size view) const
{
    // A parent height of 480 and a view of 50 put the centre at 530 and the top edge at 505, fully
    // below the parent.
    if (!m_ShowingBanner)
        return parent.height + view.height;
    // This test has to come before the masks: for a standard banner, -1 & 1 is 1 and would place
    // it at the end instead of at the user's centre.
    if (m_BannerLayout == -1)
        return m_UserLayoutCenter.y;
    const int code = IsStandardBanner() ? (m_BannerLayout & 1) : (m_BannerLayout & 3);
    return PlaceOnAxis(code, parent.height, view.height, m_UserLayoutCenter.y);
}

void DerudADBanner::layoutBannerImpl()
{
    const host::Size parent = ParentSize();
    const host::Size size = m_View->SizeThatFits(parent);
    const float x = layoutXImpl(parent, size);
    const float y = layoutYImpl(parent, size);
    // Centre first, then the new size about it: the frame's origin is the centre less half.
    m_View->SetFrame(host::MakeRect(x - size.width / 2.0f, y - size.height / 2.0f, size.width, size.height));
    if (host::View* superview = m_View->GetSuperview())
        superview->LayoutSubviews();
}

void DerudADBanner::layoutBanner(int layout)
{
    m_BannerLayout = layout;
    layoutBannerImpl();
}

void DerudADBanner::positionForUserLayout(host::Point center)
{
    // The layout code stays, so the new centre shows only on an axis whose code is 3, or when the
    // layout is already -1. moveToUserLayout switches both to the user's centre, except that a
    // standard banner stays centred horizontally.
    m_UserLayoutCenter = center;
    layoutBannerImpl();
}

void DerudADBanner::moveToUserLayout(host::Point center)
{
    m_UserLayoutCenter = center;
    m_BannerLayout = -1;
    layoutBannerImpl();
}

void DerudADBanner::showBanner(bool show)
{
    // The flag is cleared even when show is false, since the layout then moves the view out of
    // sight.
    m_View->SetHidden(false);
    m_ShowingBanner = show;
    layoutBannerImpl();
}

bool DerudADBanner::BannerViewActionShouldBegin(host::AdBannerView&, bool willLeaveApplication)
{
    // The engine is paused only for an ad that runs over the application without leaving it.
    if (!willLeaveApplication)
        DerudPause(1);
    return true;
}

void DerudADBanner::BannerViewActionDidFinish(host::AdBannerView&)
{
    DerudPause(0);
    DerudADBannerViewWasClicked();
}

void DerudADBanner::BannerViewDidLoadAd(host::AdBannerView&) { DerudADBannerViewWasLoaded(); }

void DerudADBanner::BannerViewDidFailToReceiveAd(host::AdBannerView&, const std::string& error)
{
    std::printf("ADBannerView error: %s\n", error.c_str());
    // Cleared before the layout so that the failed banner moves out of sight. A later successful
    // load only raises its event; showBanner(true) is needed to bring the banner back.
    m_ShowingBanner = false;
    DerudADBannerViewFailedToLoad();
    layoutBannerImpl();
}

void DerudADBanner::interfaceWillChangeOrientation(const host::Notification&) { m_View->SetHidden(true); }

void DerudADBanner::interfaceDidChangeOrientation(const host::Notification&)
{
    // A banner that is not showing stays hidden after the rotation, but is still laid out for the
    // new parent size.
    if (m_ShowingBanner)
        m_View->SetHidden(false);
    layoutBannerImpl();
}

bool DerudAD_BannerTypeAvailable(int type) { return type == host::kAdTypeBanner || type == host::kAdTypeMediumRectangle; }

DerudADBanner* DerudAD_CreateBanner(int type, int layout) { return new DerudADBanner(DerudGetGLView(), layout, type); }

void DerudAD_DestroyBanner(DerudADBanner* banner) { delete banner; }

void DerudAD_ShowBanner(DerudADBanner* banner, bool show) { banner->showBanner(show); }

void DerudAD_MoveBanner(DerudADBanner* banner, float x, float y)
{
    (void)x;
    host::AdBannerView* view = banner->view();
    const host::View* parent = view->GetSuperview();
    const host::Size p = parent ? parent->GetBounds().size : host::Size();
    const host::Size v = view->GetFrame().size;
    // y is the top edge as a fraction of the parent's height. For 0.5 with a parent of 480 and a
    // view of 50, the centre is 265 and the top edge 240, which DerudAD_BannerPosition reports as
    // 0.5 again while the banner is showing.
    banner->moveToUserLayout(host::Point{p.width / 2.0f, v.height / 2.0f + p.height * y});
}

void DerudAD_LayoutBanner(DerudADBanner* banner, int layout) { banner->layoutBanner(layout); }

void DerudAD_BannerPosition(DerudADBanner* banner, float* x, float* y)
{
    const host::AdBannerView* view = banner->view();
    const host::View* parent = view->GetSuperview();
    // Without a superview the size is taken as zero, and the checks below then answer 0 instead of
    // dividing by it.
    const host::Size p = parent ? parent->GetBounds().size : host::Size();
    const host::Rect frame = view->GetFrame();
    // The frame's origin is the centre less half the size.
    *x = p.width > 0.0f ? frame.origin.x / p.width : 0.0f;
    *y = p.height > 0.0f ? frame.origin.y / p.height : 0.0f;
}

void DerudAD_BannerSize(DerudADBanner* banner, float* width, float* height)
{
    const host::AdBannerView* view = banner->view();
    const host::View* parent = view->GetSuperview();
    const host::Size p = parent ? parent->GetBounds().size : host::Size();
    const host::Size v = view->GetFrame().size;
    *width = p.width > 0.0f ? v.width / p.width : 0.0f;
    *height = p.height > 0.0f ? v.height / p.height : 0.0f;
}

bool DerudAD_BannerAdLoaded(DerudADBanner* banner) { return banner->view()->IsBannerLoaded(); }

bool DerudAD_BannerAdVisible(DerudADBanner* banner) { return banner->adVisible(); }
