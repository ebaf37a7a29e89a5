#pragma once

#include "Host/UI/View.h"
#include "Host/UI/ViewController.h"

// A window on one screen. Its root view controller decides the interface orientation: an
// auto-rotating controller follows the device orientation within its mask, a fixed one takes its
// preferred orientation. Turning between portrait and landscape swaps the screen's sides and the
// window's frame; the controller gets the rotation callbacks around it. No status bar is drawn.
//
// Main thread only.
namespace host
{
class Screen;

class Window : public View
{
public:
    explicit Window(const Rect& frame);

    Screen* GetScreen() const { return m_Screen; }
    void SetScreen(Screen* screen) { m_Screen = screen; }
    ViewController* GetRootViewController() const { return m_Root; }
    // The old root's view leaves the window (disappear callbacks), the new one's joins it
    // (appear callbacks) and the orientation is applied.
    void SetRootViewController(ViewController* controller);
    void MakeKeyAndVisible();
    bool IsKeyWindow() const { return m_Key; }
    InterfaceOrientation GetInterfaceOrientation() const { return m_Orientation; }
    // Re-evaluates the root controller's orientation (after a device rotation).
    void ApplyOrientation();
    // The orientation the window gives `controller` as its root: an auto-rotating one the
    // device's when it supports it, else the window's, else its first; a fixed one its preferred.
    InterfaceOrientation ChooseOrientation(const ViewController& controller) const;

private:
    // The window's layout pass, then the root controller hears its view was laid out.
    void LayOut();

    Screen* m_Screen = nullptr;
    ViewController* m_Root = nullptr;
    InterfaceOrientation m_Orientation = kInterfaceOrientationUnknown;
    bool m_Key = false;
};
}
