#pragma once

#include <functional>
#include <vector>

#include "Host/UI/Geometry.h"

// View controllers: one view each (not owned), the orientations they allow, and the appearance
// and rotation callbacks the window calls when it makes one its root or turns the interface.
//
// Main thread only.
namespace host
{
class View;

// What a controller learns of a size transition: the rotation it brings, as an affine transform's
// {a, b, c, d} (all zero when the transition has no coordinator), and completions the window runs
// once the new size and orientation are in place.
class TransitionCoordinator
{
public:
    double a = 0, b = 0, c = 0, d = 0;

    void AnimateAlongsideTransition(std::function<void()> completion)
    {
        if (completion)
            m_Completions.push_back(std::move(completion));
    }
    void RunCompletions()
    {
        std::vector<std::function<void()>> pending;
        pending.swap(m_Completions);
        for (auto& completion : pending)
            completion();
    }

private:
    std::vector<std::function<void()>> m_Completions;
};

class ViewController
{
public:
    // A controller that goes away leaves its presentation: neither side keeps a dangling link.
    virtual ~ViewController()
    {
        if (m_Presenting)
            m_Presenting->m_Presented = nullptr;
        if (m_Presented)
            m_Presented->m_Presenting = nullptr;
    }

    View* GetView() const { return m_View; }
    void SetView(View* view) { m_View = view; }
    void SetWantsFullScreenLayout(bool on) { m_FullScreenLayout = on; }
    bool WantsFullScreenLayout() const { return m_FullScreenLayout; }

    // Mask of 1 << interface orientation.
    virtual unsigned GetSupportedInterfaceOrientations() const { return kInterfaceOrientationMaskAll; }
    virtual bool ShouldAutorotate() const { return true; }
    virtual InterfaceOrientation GetPreferredInterfaceOrientation() const { return kInterfaceOrientationPortrait; }
    // The orientation the window last applied with this controller as root (0 before).
    InterfaceOrientation GetInterfaceOrientation() const { return m_Orientation; }

    virtual void ViewWillAppear() {}
    virtual void ViewDidAppear() {}
    virtual void ViewWillDisappear() {}
    virtual void ViewDidDisappear() {}
    virtual void ViewDidLayoutSubviews() {}
    virtual void WillRotateToInterfaceOrientation(InterfaceOrientation /*to*/) {}
    virtual void DidRotateFromInterfaceOrientation(InterfaceOrientation /*from*/) {}
    // Raised before the rotation callbacks when the window turns between two known orientations.
    virtual void ViewWillTransitionToSize(Size /*size*/, TransitionCoordinator* /*coordinator*/) {}
    // The escape key of desktop runs (Application::DeliverEscapeKey): true when it was used.
    // A controller may be destroyed by what it does; the caller touches it no more.
    virtual bool HandleEscapeKey() { return false; }

    ViewController* GetPresentedViewController() const { return m_Presented; }
    // The controller that presents this one, or null.
    ViewController* GetPresentingViewController() const { return m_Presenting; }
    void PresentViewController(ViewController* controller)
    {
        DismissViewController();
        m_Presented = controller;
        if (controller)
            controller->m_Presenting = this;
    }
    void DismissViewController()
    {
        if (m_Presented)
            m_Presented->m_Presenting = nullptr;
        m_Presented = nullptr;
    }

private:
    friend class Window;
    View* m_View = nullptr;
    ViewController* m_Presented = nullptr;
    ViewController* m_Presenting = nullptr;
    InterfaceOrientation m_Orientation = kInterfaceOrientationUnknown;
    bool m_FullScreenLayout = false;
};
}
