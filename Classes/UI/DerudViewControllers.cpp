/*
 * Passes the root view controllers' rotation, transition and appearance callbacks on to the
 * application controller, the keyboard and the plug-in notifications. A rotation or transition
 * callback finds its handlers through the controller's RotationClass in one static table, whose
 * base slot the base constructor fills. Both ways of turning share their second half: layout, then
 * the application controller, then the keyboard's return, then animations on again. The status bar
 * settings are read from the main bundle's dictionary at first use and kept for later calls.
 */
#include "Classes/UI/DerudViewControllers.h"

#include "Classes/DerudAppController.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrientationSupport.h"
#include "Host/Assert/HostAssert.h"
#include "Host/PropertyList/PropertyList.h"
#include "Host/UI/View.h"

namespace
{
ViewControllerRotationHandlers s_Handlers[kViewControllerClassCount];
bool s_HasHandlers[kViewControllerClassCount] = {};

bool s_StatusBarRead = false;
StatusBarSettings s_StatusBar;

// The half before a turn. DidRotateSteps has to follow: it switches animations back on, whatever
// was chosen here, and brings back the keyboard taken away here.
void WillRotateSteps(int to)
{
    host::View::SetAnimationsEnabled(DerudUseAnimatedAutorotation() != 0);
    if (DerudAppController* app = GetAppController())
        app->interfaceWillChangeOrientationTo(to);
    KeyboardDelegateStartReorientation();
}

void DidRotateSteps(DerudViewControllerBase& controller, int from)
{
    if (host::View* view = controller.GetView())
        view->LayoutSubviews();
    if (DerudAppController* app = GetAppController())
        app->interfaceDidChangeOrientationFrom(from);
    KeyboardDelegateFinishReorientation();
    host::View::SetAnimationsEnabled(true);
}

void DefaultWillRotate(DerudViewControllerBase&, int to)
{
    WillRotateSteps(to);
    AppController_SendDerudViewControllerNotification(kDerudInterfaceWillChangeOrientation);
}

void DefaultDidRotate(DerudViewControllerBase& controller, int from)
{
    DidRotateSteps(controller, from);
    AppController_SendDerudViewControllerNotification(kDerudInterfaceDidChangeOrientation);
}

}

AffineTransform TransitionTargetTransform(const host::TransitionCoordinator* coordinator)
{
    AffineTransform t{0, 0, 0, 0, 0, 0};
    if (coordinator)
    {
        // The translation stays zero even with a coordinator; the four linear terms are what a
        // turn changes.
        t.a = coordinator->a;
        t.b = coordinator->b;
        t.c = coordinator->c;
        t.d = coordinator->d;
    }
    return t;
}

namespace
{
void DefaultWillTransition(DerudViewControllerBase& controller, host::Size size, host::TransitionCoordinator* coordinator)
{
    const int current = UIViewControllerOrientation(controller);
    const int next = OrientationAfterTransform(current, TransitionTargetTransform(coordinator));
    // The mask has one bit per orientation number: with 3 and 4 allowed it is 0x18, so a next
    // orientation of 1 tests bit 0x2 and nothing is started.
    if (!(controller.GetSupportedInterfaceOrientations() & (1u << next)))
        return;
    host::View::SetAnimationsEnabled(DerudUseAnimatedAutorotation() != 0);
    KeyboardDelegateStartReorientation();
    if (DerudAppController* app = GetAppController())
        app->interfaceWillChangeOrientationTo(next);
    // The controller is held by reference and must live until the block runs; the old orientation
    // is copied, since by then the controller reports the new one.
    if (coordinator)
        coordinator->AnimateAlongsideTransition([&controller, current] { DidRotateSteps(controller, current); });
    // Qualified to reach the host's version: the virtual call would look up the slot again and
    // come back here without end.
    controller.host::ViewController::ViewWillTransitionToSize(size, coordinator);
}
}

void AddViewControllerRotationHandling(ViewControllerClass cls, const ViewControllerRotationHandlers& handlers)
{
    ViewControllerRotationHandlers installed = handlers;
    // One way of handling a turn stays installed, so no turn is handled twice. The base handlers
    // keep just willTransition on iOS 8 and later, and just the rotate pair before it; a set
    // without willTransition keeps its pair on both.
    if (handlers.willTransition && _ios80orNewer)
        installed.willRotate = installed.didRotate = nullptr;
    else
        installed.willTransition = nullptr;
    s_Handlers[cls] = installed;
    s_HasHandlers[cls] = true;
}

const ViewControllerRotationHandlers* GetViewControllerRotationHandling(ViewControllerClass cls)
{
    // Points into the static table, so a later installation for the same class changes what the
    // caller sees. The class must be below kViewControllerClassCount.
    return s_HasHandlers[cls] ? &s_Handlers[cls] : nullptr;
}

const StatusBarSettings& GetStatusBarSettings()
{
    if (!s_StatusBarRead)
    {
        s_StatusBarRead = true;
        const host::PlistValue& info = DerudMainBundleInfo();
        s_StatusBar.hidden = info.GetBool("UIStatusBarHidden", true);
        const std::string style = info.GetString("UIStatusBarStyle", "");
        // Both black styles ask for light content; a missing key reads as an empty string and
        // gives the dark default.
        s_StatusBar.lightStyle = style == "UIStatusBarStyleBlackOpaque" || style == "UIStatusBarStyleBlackTranslucent";
    }
    return s_StatusBar;
}

void ResetStatusBarSettingsForTests() { s_StatusBarRead = false; }

DerudViewControllerBase::DerudViewControllerBase()
{
    // Runs for each controller made, so other handlers put into the base slot earlier are replaced
    // by these.
    AddViewControllerRotationHandling(kViewControllerBaseClass, ViewControllerRotationHandlers{&DefaultWillRotate, &DefaultDidRotate, &DefaultWillTransition});
}

bool DerudViewControllerBase::prefersStatusBarHidden() const { return GetStatusBarSettings().hidden; }
int DerudViewControllerBase::preferredStatusBarStyle() const { return GetStatusBarSettings().lightStyle ? 1 : 0; }

void DerudViewControllerBase::ViewDidLayoutSubviews() { AppController_SendDerudViewControllerNotification(kDerudViewDidLayoutSubviews); }
void DerudViewControllerBase::ViewDidDisappear() { AppController_SendDerudViewControllerNotification(kDerudViewDidDisappear); }
void DerudViewControllerBase::ViewWillDisappear() { AppController_SendDerudViewControllerNotification(kDerudViewWillDisappear); }
void DerudViewControllerBase::ViewDidAppear() { AppController_SendDerudViewControllerNotification(kDerudViewDidAppear); }
void DerudViewControllerBase::ViewWillAppear() { AppController_SendDerudViewControllerNotification(kDerudViewWillAppear); }

void DerudViewControllerBase::WillRotateToInterfaceOrientation(host::InterfaceOrientation to)
{
    const ViewControllerRotationHandlers* h = GetViewControllerRotationHandling(RotationClass());
    if (h && h->willRotate)
        h->willRotate(*this, to);
}

void DerudViewControllerBase::DidRotateFromInterfaceOrientation(host::InterfaceOrientation from)
{
    const ViewControllerRotationHandlers* h = GetViewControllerRotationHandling(RotationClass());
    if (h && h->didRotate)
        h->didRotate(*this, from);
}

void DerudViewControllerBase::ViewWillTransitionToSize(host::Size size, host::TransitionCoordinator* coordinator)
{
    // The host's own handling is left to the installed handler, which calls it itself when it
    // accepts the transition.
    const ViewControllerRotationHandlers* h = GetViewControllerRotationHandling(RotationClass());
    if (h && h->willTransition)
        h->willTransition(*this, size, coordinator);
}

unsigned DerudDefaultViewController::GetSupportedInterfaceOrientations() const
{
    if (!DerudShouldAutorotate())
        HostReportAssertion("DerudDefaultViewController should be used only if derud is set to autorotate", __FILE__, __LINE__);
    unsigned mask = 0;
    for (unsigned o = 1; o <= 4; ++o)
        if (DerudIsOrientationEnabled(o))
            mask |= 1u << ConvertToIosScreenOrientation((int)o);
    return mask;
}

void DerudFixedOrientationViewController::ViewWillAppear()
{
    // Told before the base sends its notification, so plug-ins hear of the appearance after the
    // orientation is set.
    if (DerudAppController* app = GetAppController())
        app->updateAppOrientation(m_Orientation);
    DerudViewControllerBase::ViewWillAppear();
}
