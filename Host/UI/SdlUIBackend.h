#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Host/UI/Application.h"
#include "Host/UI/Geometry.h"

union SDL_Event;

// The windowed backend: one SDL2 window (X11) and the lifecycle from its events. Focus lost and
// gained resign and re-activate the application, minimising enters the background and restoring
// comes back, closing the window (or SDL's quit) terminates. Every event also goes to the event
// hook (touches, text input), which the shell installs.
//
// Main thread only, like SDL's video and event functions.
namespace host
{
class SdlWindow
{
public:
    // A window of the main screen's size in points (its pixel size divided by the scale). Null,
    // with SDL's reason in `why`, when there is no video device or window.
    static std::unique_ptr<SdlWindow> Create(int pointWidth, int pointHeight, const char* title, std::string& why);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The X11 display and window the EGL surface is made on.
    void* NativeDisplay() const { return m_Display; }
    unsigned long NativeWindow() const { return m_Window; }
    Size GetPointSize() const;
    void* GetSdlWindow() const { return m_Sdl; }

private:
    SdlWindow() = default;
    void* m_Sdl = nullptr;
    void* m_Display = nullptr;
    unsigned long m_Window = 0;
};

class SdlUIBackend : public UIBackend
{
public:
    // `frames` < 0: runs until the window closes, paced at 60 Hz. Otherwise until `frameCounter`
    // counted that many frames (or 64 refreshes per frame passed), unpaced, as headless runs do.
    SdlUIBackend(SdlWindow& window, long long frames, std::function<long long()> frameCounter)
        : m_Window(window), m_Frames(frames), m_Counter(std::move(frameCounter))
    {
    }
    void SetEventHook(std::function<void(const SDL_Event&)> hook) { m_EventHook = std::move(hook); }
    void SetBeforeRefresh(std::function<void()> hook) { m_BeforeRefresh = std::move(hook); }
    int Run(Application& application) override;

private:
    // False when the window closed.
    bool PumpEvents(Application& application);

    SdlWindow& m_Window;
    long long m_Frames;
    std::function<long long()> m_Counter;
    std::function<void(const SDL_Event&)> m_EventHook;
    std::function<void()> m_BeforeRefresh;
};
}
