#pragma once

#include "Runtime/Graphics/ScreenManager.h"

// The screen manager of a device without a window system: a display of a given size, density
// and refresh rate that behaves like the touch device's screen manager. It is the default of
// InitScreenManager until the platform layer installs its own factory, and the screen manager
// of tests and headless runs, which inject the display they need.
//
// Like the touch device: resolution requests are recorded (the requested size is kept as the
// view's next drawing size, with its sides matched to the view's orientation) and applying them
// changes nothing; the orientation is the view's, and a requested concrete orientation turns
// the view at once (swapping its sides between portrait and landscape); the idle timer gives a
// screen timeout of 15 seconds, or -1 while it is disabled.
//
// Threads: main thread only.
class ScreenManagerHeadless : public ScreenManager
{
public:
    struct Display
    {
        int width = 1024;
        int height = 768;
        float dpi = 96.0f;        // a common desktop density; the device's own on a real display
        int refreshRate = 60;
    };

    explicit ScreenManagerHeadless(const Display& display);

    int GetWidth() const override { return m_ViewWidth; }
    int GetHeight() const override { return m_ViewHeight; }
    float GetDPI() const override { return m_Display.dpi; }
    Resolution GetCurrentResolution() override;
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    void RequestOrientation(ScreenOrientation orientation) override;
    ScreenOrientation GetScreenOrientation() const override { return m_ViewOrientation; }
    // Only the platform turns the view: logs that it must not be called and changes nothing.
    void SetScreenOrientation(ScreenOrientation orientation) override;
    int GetScreenTimeout() const override { return m_IdleTimerDisabled ? -1 : kIdleTimeoutSeconds; }
    void SetScreenTimeout(int timeout) override { m_IdleTimerDisabled = timeout == -1; }

    // The size the view is to draw at next (the last request's, adjusted), or the view's size.
    int GetRequestedViewWidth() const { return m_RequestedViewWidth; }
    int GetRequestedViewHeight() const { return m_RequestedViewHeight; }

    static constexpr int kIdleTimeoutSeconds = 15;

private:
    static bool IsLandscape(ScreenOrientation orientation) { return orientation == kLandscapeLeft || orientation == kLandscapeRight; }

    Display m_Display;
    int m_ViewWidth;
    int m_ViewHeight;
    int m_RequestedViewWidth;
    int m_RequestedViewHeight;
    ScreenOrientation m_ViewOrientation;
    bool m_IdleTimerDisabled;
};
