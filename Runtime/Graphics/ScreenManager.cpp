/*
 * Holds the state and default behaviour behind the engine's one global screen object, and creates
 * and destroys that object. Resolution changes run in two steps: a request fills four fields, and
 * a later SetRequestedResolution resolves the gaps and hands the result to the virtual
 * SetResolutionImmediate. Many of the virtual methods here are neutral answers or empty setters
 * that a platform subclass replaces. The hooks at file scope live apart from the manager, so they
 * survive its release and must be installed before the calls that use them.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
// Hidden, not saved, not editable: the texture exists only for the platform's blit.
const int kBlitTextureHideFlags = 61;

ScreenManager* gScreenManager = nullptr;
ScreenManagerFactory gScreenManagerFactory = nullptr;
AutoOrientationChangeCallback gAutoOrientationChangeCallback = nullptr;
BlitTextureFactory gBlitTextureFactory = nullptr;

// Fallback for InitScreenManager when no factory is installed. It allocates under kMemManager, the
// label ReleaseScreenManager deletes with.
ScreenManager* CreateDefaultScreenManager()
{
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(ScreenManagerHeadless::Display());
}
}

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1),
      m_RequestedHeight(-1),
      m_RequestedFullscreen(-1),
      m_RequestedRefreshRate(-1),
      m_AllowCursorLock(true),
      m_CursorInWindow(false),
      m_IsFullscreen(false),
      m_EnabledOrientations(0),
      m_ScreenOrientation(kPortrait),
      m_RequestedOrientation(kScreenOrientationUnknown),
      m_BlitTextureInstanceID(0)
{
}

ScreenManager::~ScreenManager() = default;

// Overwrites all four fields, so a second call before the next apply replaces the first, and
// passing -1 withdraws an earlier value.
void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

// Fills each field still at -1 from the current state. With a 1024 x 768 screen and only width 800
// requested, SetResolutionImmediate receives 800 x 768 with the present full-screen state and
// refresh rate. The getters are virtual, so the subclass supplies those current values.
bool ScreenManager::SetRequestedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 && m_RequestedRefreshRate == -1)
        return false;
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullScreen = m_RequestedFullscreen == -1 ? IsFullScreen() : m_RequestedFullscreen == 1;
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullScreen, refreshRate);
    // Back to -1 so that the next call finds nothing pending. This happens after the apply, so a
    // request recorded during SetResolutionImmediate is cleared as well.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    // True means a request was pending; the result of SetResolutionImmediate is not passed on.
    return true;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

void ScreenManager::SetupDisplay(int) {}

std::vector<Resolution> ScreenManager::GetResolutions(int, bool)
{
    return std::vector<Resolution>();
}

// Goes through the virtual call, so a subclass that overrides only GetCurrentResolution changes
// this answer too.
Resolution ScreenManager::GetSystemResolution()
{
    return GetCurrentResolution();
}

Resolution ScreenManager::GetCurrentResolution()
{
    Resolution resolution;
    resolution.width = GetWidth();
    resolution.height = GetHeight();
    // The base class has no refresh rate to report, and SetRequestedResolution passes this 0 on
    // when none was requested.
    resolution.refreshRate = 0;
    return resolution;
}

bool ScreenManager::GetShowCursor() const
{
    return true;
}

void ScreenManager::SetShowCursor(bool) {}

CursorLockMode ScreenManager::GetLockCursor() const
{
    return kCursorNotLocked;
}

void ScreenManager::SetLockCursor(CursorLockMode) {}

bool ScreenManager::GetAllowLayeredRendering() const
{
    return true;
}

void ScreenManager::SetAllowLayeredRendering(bool) {}

int ScreenManager::GetScreenTimeout() const
{
    return -1;
}

void ScreenManager::SetScreenTimeout(int) {}

bool ScreenManager::GetIsFocused() const
{
    return true;
}

void ScreenManager::SetIsFocused(bool) {}

bool ScreenManager::GetCursorInsideWindow() const
{
    return m_CursorInWindow;
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInWindow = inside;
    SetShowCursor(GetShowCursor() && GetLockCursor() != kCursorLocked);
}

float ScreenManager::GetDPI() const
{
    return 0.0f;
}

bool ScreenManager::IsFullScreen() const
{
    return m_IsFullscreen;
}

bool ScreenManager::IsStereoscopic() const
{
    return false;
}

bool ScreenManager::IsMultiDisplayEnabled() const
{
    return false;
}

void ScreenManager::RequestOrientation(ScreenOrientation orientation)
{
    m_RequestedOrientation = orientation;
}

ScreenOrientation ScreenManager::GetScreenOrientation() const
{
    return m_ScreenOrientation;
}

void ScreenManager::SetScreenOrientation(ScreenOrientation orientation)
{
    m_ScreenOrientation = orientation;
}

// Starting from 1, enabling 8 gives 9, and disabling 1 then leaves 8.
void ScreenManager::SetIsOrientationEnabled(int orientationBits, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= orientationBits;
    else
        m_EnabledOrientations &= ~orientationBits;
    // Runs after the update so the callback reads the new set. It fires even when the bits did not
    // change.
    if (gAutoOrientationChangeCallback != nullptr)
        gAutoOrientationChangeCallback();
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    // Allowing the lock again does not restore it; the cursor stays unlocked until something calls
    // SetLockCursor.
    if (!allow)
        SetLockCursor(kCursorNotLocked);
}

void ScreenManager::EnableOrientationsFromPlayerSettings()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
    {
        ErrorString("EnableOrientationsFromPlayerSettings called while no PlayerSettings is loaded");
        return;
    }
    // Each call also clears its bit when the setting is off, so earlier values for these four bits
    // do not linger. An installed callback runs four times and sees partly updated sets in
    // between.
    SetIsOrientationEnabled(kAutorotateToPortrait, settings->allowedAutorotateToPortrait);
    SetIsOrientationEnabled(kAutorotateToPortraitUpsideDown, settings->allowedAutorotateToPortraitUpsideDown);
    SetIsOrientationEnabled(kAutorotateToLandscapeRight, settings->allowedAutorotateToLandscapeRight);
    SetIsOrientationEnabled(kAutorotateToLandscapeLeft, settings->allowedAutorotateToLandscapeLeft);
}

void ScreenManager::RequestConcreteOrientationFromPlayerSettings(int defaultOrientation)
{
    static const ScreenOrientation kConcrete[4] = {kPortrait, kPortraitUpsideDown, kLandscapeLeft, kLandscapeRight};
    // The range check also guards the table index; outside 0 to 3 the previous request stays in
    // place.
    if (defaultOrientation >= 0 && defaultOrientation < 4)
        RequestOrientation(kConcrete[defaultOrientation]);
}

Object* ScreenManager::GetBlitTexture()
{
    // Kept by instance id: clean-up destroys every object, and a later call must not hand out
    // a destroyed texture.
    if (Object* existing = m_BlitTextureInstanceID != 0 ? Object::IDToPointer(m_BlitTextureInstanceID) : nullptr)
        return existing;
    // The old id no longer resolves to an object. Clearing it keeps the state at "no texture" if
    // creation fails below, and a later call tries again.
    m_BlitTextureInstanceID = 0;
    if (gBlitTextureFactory == nullptr)
        return nullptr;
    Object* texture = gBlitTextureFactory();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBlitTextureHideFlags);
    m_BlitTextureInstanceID = texture->GetInstanceID();
    return texture;
}

void InitScreenManager()
{
    // Makes a repeated call replace the manager instead of leaking the old one.
    ReleaseScreenManager();
    gScreenManager = gScreenManagerFactory != nullptr ? gScreenManagerFactory() : CreateDefaultScreenManager();
}

void ReleaseScreenManager()
{
    // Releasing twice, or before any Init, does nothing.
    if (gScreenManager == nullptr)
        return;
    ScreenManager* manager = gScreenManager;
    // Cleared before the delete, so code reached from the destructor sees null rather than a
    // half-destroyed manager.
    gScreenManager = nullptr;
    DERUD_DELETE(manager, kMemManager);
}

ScreenManager& GetScreenManager()
{
    // Callers that may run outside the manager's lifetime should use GetScreenManagerPtr and test
    // for null.
    AssertMsg(gScreenManager != nullptr, "GetScreenManager() called before InitScreenManager()");
    return *gScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}

// Takes effect at the next InitScreenManager; an existing manager is kept. ReleaseScreenManager
// deletes what the factory returns, so the factory must allocate it with DERUD_NEW under
// kMemManager.
void SetScreenManagerFactory(ScreenManagerFactory factory)
{
    gScreenManagerFactory = factory;
}

void SetAutoOrientationChangeCallback(AutoOrientationChangeCallback callback)
{
    gAutoOrientationChangeCallback = callback;
}

void SetBlitTextureFactory(BlitTextureFactory factory)
{
    gBlitTextureFactory = factory;
}
