#pragma once

#include "Classes/UI/OrientationSupport.h"
#include "Host/UI/ViewController.h"

// The root view controllers of the rendering view: the base carries the appearance
// notifications for plug-ins and the rotation handling; the default controller auto-rotates
// within the orientations the engine enables; the four fixed ones allow one orientation each
// and tell the application controller theirs before they appear.
//
// Rotation handling is a slot per controller class (the platform gives a class its own method
// implementation): `AddViewControllerRotationHandling` fills the slot of a class, installed
// again it changes nothing. Main thread only.
class DerudViewControllerBase;

struct ViewControllerRotationHandlers
{
    void (*willRotate)(DerudViewControllerBase& controller, int toInterfaceOrientation);
    void (*didRotate)(DerudViewControllerBase& controller, int fromInterfaceOrientation);
    // The size transition of iOS 8 and later: when given there, it is the only one installed.
    void (*willTransition)(DerudViewControllerBase& controller, host::Size size, host::TransitionCoordinator* coordinator) = nullptr;
};

enum ViewControllerClass : int
{
    kViewControllerBaseClass = 0,
    kSplashScreenControllerClass = 1,
    kViewControllerClassCount = 2,
};
// A coordinator's target transform; all zero without one.
AffineTransform TransitionTargetTransform(const host::TransitionCoordinator* coordinator);
void AddViewControllerRotationHandling(ViewControllerClass cls, const ViewControllerRotationHandlers& handlers);
const ViewControllerRotationHandlers* GetViewControllerRotationHandling(ViewControllerClass cls);

class DerudViewControllerBase : public host::ViewController
{
public:
    DerudViewControllerBase();
    bool ShouldAutorotate() const override { return true; }
    bool prefersStatusBarHidden() const;
    int preferredStatusBarStyle() const;

    void ViewDidLayoutSubviews() override;
    void ViewDidDisappear() override;
    void ViewWillDisappear() override;
    void ViewDidAppear() override;
    void ViewWillAppear() override;
    void WillRotateToInterfaceOrientation(host::InterfaceOrientation to) override;
    void DidRotateFromInterfaceOrientation(host::InterfaceOrientation from) override;
    void ViewWillTransitionToSize(host::Size size, host::TransitionCoordinator* coordinator) override;

protected:
    virtual ViewControllerClass RotationClass() const { return kViewControllerBaseClass; }
};

class DerudDefaultViewController : public DerudViewControllerBase
{
public:
    unsigned GetSupportedInterfaceOrientations() const override;
};

// What the four fixed controllers share: one interface orientation (1-4), allowed alone and told
// to the application controller before the controller appears.
class DerudFixedOrientationViewController : public DerudViewControllerBase
{
public:
    unsigned GetSupportedInterfaceOrientations() const override { return 1u << m_Orientation; }
    host::InterfaceOrientation GetPreferredInterfaceOrientation() const override { return (host::InterfaceOrientation)m_Orientation; }
    void ViewWillAppear() override;
    int fixedOrientation() const { return m_Orientation; }

protected:
    explicit DerudFixedOrientationViewController(int interfaceOrientation) : m_Orientation(interfaceOrientation) {}

private:
    int m_Orientation;
};

class DerudPortraitOnlyViewController : public DerudFixedOrientationViewController
{
public:
    DerudPortraitOnlyViewController() : DerudFixedOrientationViewController(host::kInterfaceOrientationPortrait) {}
};

class DerudPortraitUpsideDownOnlyViewController : public DerudFixedOrientationViewController
{
public:
    DerudPortraitUpsideDownOnlyViewController() : DerudFixedOrientationViewController(host::kInterfaceOrientationPortraitUpsideDown) {}
};

class DerudLandscapeLeftOnlyViewController : public DerudFixedOrientationViewController
{
public:
    DerudLandscapeLeftOnlyViewController() : DerudFixedOrientationViewController(host::kInterfaceOrientationLandscapeLeft) {}
};

class DerudLandscapeRightOnlyViewController : public DerudFixedOrientationViewController
{
public:
    DerudLandscapeRightOnlyViewController() : DerudFixedOrientationViewController(host::kInterfaceOrientationLandscapeRight) {}
};

// The status bar settings of the information dictionary, read once.
struct StatusBarSettings
{
    bool hidden = true;
    bool lightStyle = false;
};
const StatusBarSettings& GetStatusBarSettings();
void ResetStatusBarSettingsForTests();
