/*
 * Simulates a device screen in memory, with a view whose size starts as the display's. Resolution
 * requests change only the requested view size, while orientation requests turn both the view and
 * that requested size, so the two keep matching shapes.
 */
#include "Runtime/Graphics/ScreenManagerHeadless.h"

#include <utility>

#include "Runtime/Logging/LogAssert.h"

// A 1024 x 768 display starts as kLandscapeLeft; a square one counts as portrait.
ScreenManagerHeadless::ScreenManagerHeadless(const Display& display)
    : m_Display(display),
      m_ViewWidth(display.width),
      m_ViewHeight(display.height),
      m_RequestedViewWidth(display.width),
      m_RequestedViewHeight(display.height),
      m_ViewOrientation(display.width > display.height ? kLandscapeLeft : kPortrait),
      m_IdleTimerDisabled(false)
{
    m_ScreenOrientation = m_ViewOrientation;
    m_IsFullscreen = true;   // a device screen is always full screen
}

Resolution ScreenManagerHeadless::GetCurrentResolution()
{
    Resolution resolution;
    resolution.width = m_ViewWidth;
    resolution.height = m_ViewHeight;
    resolution.refreshRate = m_Display.refreshRate;
    return resolution;
}

// Zero or negative sizes fall back to the view's. For a 1024 x 768 view, a request of 600 x 800 is
// recorded as 800 x 600. Square requests or views are never turned.
void ScreenManagerHeadless::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    int requestedWidth = width > 0 ? width : m_ViewWidth;
    int requestedHeight = height > 0 ? height : m_ViewHeight;
    // The view keeps its orientation: a portrait-shaped request for a landscape view (or the
    // reverse) is turned to match it.
    if ((requestedWidth > requestedHeight) != (m_ViewWidth > m_ViewHeight) && requestedWidth != requestedHeight &&
        m_ViewWidth != m_ViewHeight)
        std::swap(requestedWidth, requestedHeight);
    m_RequestedViewWidth = requestedWidth;
    m_RequestedViewHeight = requestedHeight;
}

bool ScreenManagerHeadless::SetResolutionImmediate(int, int, bool, int)
{
    return true;
}

void ScreenManagerHeadless::RequestOrientation(ScreenOrientation orientation)
{
    ScreenManager::RequestOrientation(orientation);
    // The base class has already recorded the value; one outside the four concrete orientations
    // leaves the view alone.
    if (orientation < kPortrait || orientation > kLandscapeLeft)
        return;
    // Only a change between portrait and landscape swaps the sides: 1024 x 768 becomes 768 x 1024,
    // while a half turn keeps the size.
    if (IsLandscape(orientation) != IsLandscape(m_ViewOrientation))
    {
        std::swap(m_ViewWidth, m_ViewHeight);
        std::swap(m_RequestedViewWidth, m_RequestedViewHeight);
    }
    m_ViewOrientation = orientation;
}

void ScreenManagerHeadless::SetScreenOrientation(ScreenOrientation)
{
    printf_console("ScreenManager::SetScreenOrientation must not be called on this platform: the view owns the orientation\n");
}
