/*
 * Opens an X11 window through SDL and drives the application's life cycle from it. Running
 * launches the application, then alternates event handling with one refresh of the main run loop
 * until a quit, a stop or the frame count ends it, and terminates the application last. Window
 * events become active and background transitions on the way.
 */
#include "Host/UI/SdlUIBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "Host/RunLoop/RunLoop.h"

namespace host
{
std::unique_ptr<SdlWindow> SdlWindow::Create(int pointWidth, int pointHeight, const char* title, std::string& why)
{
    // SDL counts initialisations of a subsystem, so each failure after this one gives its count
    // back; on success the destructor does.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        why = SDL_GetError();
        return nullptr;
    }
    // EGL makes the surface on the window; SDL must not put a GL context of its own on it.
    SDL_Window* sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pointWidth, pointHeight, SDL_WINDOW_SHOWN);
    if (!sdl)
    {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SysWMinfo info;
    // SDL reads the version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
    {
        why = "the window is not an X11 window";
        SDL_DestroyWindow(sdl);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->m_Sdl = sdl;
    window->m_Display = info.info.x11.display;
    window->m_Window = (unsigned long)info.info.x11.window;
    return window;
}

SdlWindow::~SdlWindow()
{
    SDL_DestroyWindow(static_cast<SDL_Window*>(m_Sdl));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlWindow::GetPointSize() const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(m_Sdl), &w, &h);
    return Size{(float)w, (float)h};
}

// Drains the queue. False means quit or close, and events behind that one stay queued. The hook
// sees each event first, the quit included.
bool SdlUIBackend::PumpEvents(Application& application)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (m_EventHook)
            m_EventHook(event);
        if (event.type == SDL_QUIT)
            return false;
        if (event.type != SDL_WINDOWEVENT)
            continue;
        switch (event.window.event)
        {
            case SDL_WINDOWEVENT_CLOSE: return false;
            case SDL_WINDOWEVENT_FOCUS_LOST: application.ResignActive(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: application.BecomeActive(); break;
            // Minimizing resigns active before entering the background; restoring undoes the two
            // in reverse order.
            case SDL_WINDOWEVENT_MINIMIZED:
                application.ResignActive();
                application.EnterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
                application.EnterForeground();
                application.BecomeActive();
                break;
            default: break;
        }
    }
    return true;
}

int SdlUIBackend::Run(Application& application)
{
    application.FinishLaunching();
    application.BecomeActive();
    RunLoop& loop = RunLoop::Main();
    loop.ClearStop();
    MonotonicRefreshClock paced;
    ManualRefreshClock unpaced;
    // A negative m_Frames means no frame limit, on the paced clock; a limited run uses the unpaced
    // one.
    RefreshClock& clock = m_Frames < 0 ? (RefreshClock&)paced : (RefreshClock&)unpaced;
    // Bounds a run whose counter stops advancing: with m_Frames at 10 it ends after 704 refreshes
    // at the latest. Without a counter the refreshes themselves are compared with m_Frames.
    const long long limit = m_Frames * 64 + 64;
    long long refreshes = 0;
    while (!loop.IsStopped())
    {
        if (!PumpEvents(application))
            break;
        application.CheckBackgroundTime();
        if (m_Frames >= 0 && ((m_Counter && m_Counter() >= m_Frames) || (!m_Counter && refreshes >= m_Frames) || refreshes >= limit))
            break;
        if (m_BeforeRefresh)
            m_BeforeRefresh();
        loop.RunRefresh(clock);
        ++refreshes;
    }
    application.Terminate();
    return 0;
}
}
