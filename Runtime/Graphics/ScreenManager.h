#pragma once

#include <vector>

class Object;

// One display mode.
struct Resolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;   // Hz

    friend bool operator==(const Resolution& a, const Resolution& b)
    {
        return a.width == b.width && a.height == b.height && a.refreshRate == b.refreshRate;
    }
};

// The platform's interface-orientation numbers, passed to the shell unchanged.
enum ScreenOrientation : int
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeRight = 3,
    kLandscapeLeft = 4,
};

// The orientations allowed for automatic rotation, as a bit set.
enum EnabledOrientation : int
{
    kAutorotateToPortrait = 1,
    kAutorotateToPortraitUpsideDown = 2,
    kAutorotateToLandscapeLeft = 4,
    kAutorotateToLandscapeRight = 8,
};

enum CursorLockMode : int
{
    kCursorNotLocked = 0,
    kCursorLocked = 1,
};

// The single object through which the engine and script code learn the screen's size, density,
// orientation and full-screen state and request changes. Not an engine Object, not serialized.
// The platform supplies the subclass (GetWidth and GetHeight are left to it); resolution
// requests are only recorded and applied once per frame by the player loop
// (SetRequestedResolution).
//
// Threads: main thread only, no locks.
class ScreenManager
{
public:
    ScreenManager();
    virtual ~ScreenManager();

    // --- virtual operations, in slot order -----------------------------------------------------
    // Stores the four requested values (-1: no request; full screen 1 means full screen).
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Applies pending requests once; false when there were none.
    virtual bool SetRequestedResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    virtual void SetupDisplay(int displayIndex);
    virtual std::vector<Resolution> GetResolutions(int displayIndex, bool includeAll);
    virtual Resolution GetSystemResolution();
    virtual Resolution GetCurrentResolution();
    virtual bool GetShowCursor() const;
    virtual void SetShowCursor(bool show);
    virtual CursorLockMode GetLockCursor() const;
    virtual void SetLockCursor(CursorLockMode mode);
    virtual bool GetAllowLayeredRendering() const;
    virtual void SetAllowLayeredRendering(bool allow);
    virtual int GetScreenTimeout() const;
    virtual void SetScreenTimeout(int timeout);
    virtual bool GetIsFocused() const;
    virtual void SetIsFocused(bool focused);
    virtual bool GetCursorInsideWindow() const;
    // Stores it, then shows the cursor exactly when it is to be shown and not locked.
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual float GetDPI() const;
    virtual bool IsFullScreen() const;
    virtual bool IsStereoscopic() const;
    virtual bool IsMultiDisplayEnabled() const;
    virtual void RequestOrientation(ScreenOrientation orientation);
    virtual ScreenOrientation GetScreenOrientation() const;
    virtual void SetScreenOrientation(ScreenOrientation orientation);
    // Adds (enabled exactly true) or removes the bits, then tells the shell.
    virtual void SetIsOrientationEnabled(int orientationBits, bool enabled);

    // --- non-virtual operations ----------------------------------------------------------------
    void RequestSetFullscreen(bool fullScreen) { m_RequestedFullscreen = fullScreen ? 1 : 0; }
    // False also unlocks the cursor (the player pauses or quits).
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // The player settings' four auto-rotation flags become the enabled orientations.
    void EnableOrientationsFromPlayerSettings();
    // Default orientation 0, 1, 2, 3 requests orientation 1, 2, 4, 3; any other value (automatic
    // rotation) requests nothing.
    void RequestConcreteOrientationFromPlayerSettings(int defaultOrientation);
    // The texture through which the platform draws a lower-resolution frame, made on first use
    // (by the factory the texture module installs) with hide flags 61; null without a factory.
    Object* GetBlitTexture();

    int GetEnabledOrientations() const { return m_EnabledOrientations; }
    ScreenOrientation GetRequestedOrientation() const { return m_RequestedOrientation; }

    // The pending requests, read directly by code that re-issues a request (the quality
    // settings' display reset); -1 when nothing is pending.
    int m_RequestedWidth;
    int m_RequestedHeight;
    int m_RequestedFullscreen;
    int m_RequestedRefreshRate;

protected:
    bool m_AllowCursorLock;
    bool m_CursorInWindow;
    bool m_IsFullscreen;
    int m_EnabledOrientations;
    ScreenOrientation m_ScreenOrientation;
    ScreenOrientation m_RequestedOrientation;
    int m_BlitTextureInstanceID;
};

// The global screen manager: InitScreenManager makes the platform's (through the installed
// factory; without one a headless manager over a 1024 x 768 display), ReleaseScreenManager
// destroys it. Null before InitScreenManager and after ReleaseScreenManager.
void InitScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();

// The platform layer's hooks. Main thread, at start-up.
typedef ScreenManager* (*ScreenManagerFactory)();
void SetScreenManagerFactory(ScreenManagerFactory factory);
// Called after the set of auto-rotation orientations changed; the shell re-reads it.
typedef void (*AutoOrientationChangeCallback)();
void SetAutoOrientationChangeCallback(AutoOrientationChangeCallback callback);
// Creates the lower-resolution blit texture (an engine object made from code).
typedef Object* (*BlitTextureFactory)();
void SetBlitTextureFactory(BlitTextureFactory factory);
