#pragma once

#include "Host/UI/Geometry.h"

// View controllers: one view each (not owned), the orientations they allow, and the appearance
// and rotation callbacks the window calls when it makes one its root or turns the interface.
//
// Main thread only.
namespace host
{
class View;

class ViewController
{
public:
    virtual ~ViewController() = default;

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

    ViewController* GetPresentedViewController() const { return m_Presented; }
    void PresentViewController(ViewController* controller) { m_Presented = controller; }
    void DismissViewController() { m_Presented = nullptr; }

private:
    friend class Window;
    View* m_View = nullptr;
    ViewController* m_Presented = nullptr;
    InterfaceOrientation m_Orientation = kInterfaceOrientationUnknown;
    bool m_FullScreenLayout = false;
};
}
