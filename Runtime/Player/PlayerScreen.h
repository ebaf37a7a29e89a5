#pragma once

struct RenderSurfaceBase;

// The screen seam: the platform's screen manager, its cursors and the display manager, as the
// player's start-up, frame, pause and quit drive them. The shell fills it with its screen
// manager and display list; the defaults answer as a build without a shell answers: one active
// 0 x 0 display, no resolution request, no cursor.
//
// Main thread only.
class PlayerScreen
{
public:
    virtual ~PlayerScreen() = default;

    // Creates the platform's screen manager (engine start-up) and releases it (clean-up).
    virtual void InitScreenManager() {}
    virtual void ReleaseScreenManager() {}
    virtual int GetScreenWidth() { return 0; }
    virtual int GetScreenHeight() { return 0; }
    // The current resolution's refresh rate; 0 or less when unknown.
    virtual int GetRefreshRate() { return 0; }
    virtual void SetCursorInsideWindow(bool /*inside*/) {}
    // On pause: the cursor counts as outside the window and may not be locked.
    virtual void OnPlayerPaused() {}
    // On quit: the cursor is shown, outside the window, unlocked, and may not be locked.
    virtual void OnPlayerQuit() {}
    // Applies a requested resolution; true when one was applied this call.
    virtual bool SetRequestedResolution() { return false; }
    virtual void SetupDisplay(int /*display*/) {}
    virtual bool IsStereoscopic() { return false; }
    virtual void CleanupCursors() {}

    // The shell's display manager: made at engine start-up, asked every rendered frame.
    virtual void DisplayManagerInitialize() {}
    virtual int DisplayCount() { return 1; }
    virtual bool DisplayActive(int display) { return display == 0; }
    // The rendering size of the display device at that index; false when there is none.
    virtual bool GetDisplaySize(int /*display*/, int& /*width*/, int& /*height*/) { return false; }

    // Script displays by their native handle. The two queries answer false when the display
    // manager does not know the handle (none without a shell, or the placeholder display made
    // before the first list): the caller then answers for the one screen.
    virtual bool GetDisplaySystemResolution(void* /*display*/, int& /*width*/, int& /*height*/) { return false; }
    virtual bool GetDisplayRenderingBuffers(void* /*display*/, RenderSurfaceBase*& /*color*/, RenderSurfaceBase*& /*depth*/)
    {
        return false;
    }
    virtual void SetDisplayRenderingResolution(void* /*display*/, int /*width*/, int /*height*/) {}
};
