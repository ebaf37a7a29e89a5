#include "Host/UI/Window.h"

#include <cmath>

#include "Host/UI/Application.h"
#include "Host/UI/Screen.h"

namespace host
{
namespace
{
InterfaceOrientation FirstInMask(unsigned mask, InterfaceOrientation fallback)
{
    for (int o = 1; o <= 4; ++o)
        if (mask & (1u << o))
            return (InterfaceOrientation)o;
    return fallback;
}

// The turn of the interface for an orientation, in radians (portrait upright).
double InterfaceTurn(InterfaceOrientation o)
{
    switch (o)
    {
        case kInterfaceOrientationPortraitUpsideDown: return M_PI;
        case kInterfaceOrientationLandscapeRight: return M_PI_2;
        case kInterfaceOrientationLandscapeLeft: return -M_PI_2;
        default: return 0.0;
    }
}
}

Window::Window(const Rect& frame) : View(frame) {}

InterfaceOrientation Window::ChooseOrientation(const ViewController& controller) const
{
    const unsigned mask = controller.GetSupportedInterfaceOrientations();
    if (controller.ShouldAutorotate())
    {
        const int device = Application::Shared().GetDeviceOrientation();
        if (device >= 1 && device <= 4 && (mask & (1u << device)))
            return (InterfaceOrientation)device;
        if (m_Orientation != kInterfaceOrientationUnknown && (mask & (1u << m_Orientation)))
            return m_Orientation;
        return FirstInMask(mask, kInterfaceOrientationPortrait);
    }
    const InterfaceOrientation preferred = controller.GetPreferredInterfaceOrientation();
    if (mask & (1u << preferred))
        return preferred;
    return FirstInMask(mask, preferred);
}

void Window::ApplyOrientation()
{
    if (!m_Root)
        return;
    const InterfaceOrientation to = ChooseOrientation(*m_Root);
    const InterfaceOrientation from = m_Orientation;
    if (to == from)
    {
        m_Root->m_Orientation = to;
        return;
    }
    // A turn between two known orientations is a size transition: the controller hears of it
    // first and its completions run once the new frame is laid out. The first orientation a
    // window takes is no transition.
    ViewController* root = m_Root;
    TransitionCoordinator coordinator;
    const bool transition = from != kInterfaceOrientationUnknown;
    if (transition)
    {
        const double turn = InterfaceTurn(to) - InterfaceTurn(from);
        coordinator.a = std::cos(turn);
        coordinator.b = std::sin(turn);
        coordinator.c = -coordinator.b;
        coordinator.d = coordinator.a;
        Size size = GetBounds().size;
        if (IsLandscape(to) != IsLandscape(from))
            size = Size{size.height, size.width};
        root->ViewWillTransitionToSize(size, &coordinator);
        if (root != m_Root)
            return;
    }
    m_Root->WillRotateToInterfaceOrientation(to);
    // The screen's current sides follow the interface: its initial mode is landscape when its
    // pixel width is the larger.
    if (m_Screen)
    {
        const Size mode = m_Screen->GetCurrentModeSize();
        const bool screenLandscape = mode.width > mode.height;
        if (screenLandscape != IsLandscape(to) && mode.width != mode.height)
            m_Screen->SwapSides();
        SetFrame(m_Screen->GetBounds());
    }
    m_Orientation = to;
    m_Root->m_Orientation = to;
    if (View* view = m_Root->GetView())
        view->SetFrame(GetBounds());
    m_Root->DidRotateFromInterfaceOrientation(from);
    LayOut();
    if (transition)
        coordinator.RunCompletions();
}

void Window::SetRootViewController(ViewController* controller)
{
    if (controller == m_Root)
        return;
    if (m_Root)
    {
        m_Root->ViewWillDisappear();
        if (View* old = m_Root->GetView(); old && old->GetSuperview() == this)
            old->RemoveFromSuperview();
        m_Root->ViewDidDisappear();
    }
    m_Root = controller;
    if (!controller)
        return;
    // A new root starts in the interface's present orientation; a turn from there is its
    // transition.
    controller->m_Orientation = m_Orientation;
    controller->ViewWillAppear();
    if (View* view = controller->GetView())
    {
        AddSubview(view);
        view->SetFrame(GetBounds());
    }
    ApplyOrientation();
    LayOut();
    controller->ViewDidAppear();
}

void Window::LayOut()
{
    LayoutIfNeeded();
    if (m_Root)
        m_Root->ViewDidLayoutSubviews();
}

void Window::MakeKeyAndVisible()
{
    m_Key = true;
    SetHidden(false);
    Application::Shared().SetKeyWindow(this);
}
}
