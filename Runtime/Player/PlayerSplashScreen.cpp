/*
 * Times the splash against the start-up clock and calls the installed drawer while it lasts. The
 * start time is the only timing state, so ending the splash means moving it back.
 */
#include "Runtime/Player/PlayerSplashScreen.h"

#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
double gSplashStartTime = 0.0;
// Constant-initialised: the drawing module sets it during the library's static construction,
// whatever order that runs in.
constinit SplashScreenDrawer gDrawer = nullptr;
}

bool GetShouldShowSplashScreen()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->m_ShowDerudSplashScreen;
}

bool IsSplashScreenFadeComplete()
{
    return GetTimeSinceStartup() >= gSplashStartTime + kSplashScreenDuration;
}

void DrawSplashOverlay()
{
    if (gDrawer != nullptr && GetShouldShowSplashScreen() && !IsSplashScreenFadeComplete())
        gDrawer(true);
}

double GetSplashScreenStartTime()
{
    return gSplashStartTime;
}

void EndSplashScreenForVRSplash()
{
    // With the start at 0 the end moves from 4.5 to 0, so a clock reading of 1.2 already counts as
    // complete.
    gSplashStartTime -= kSplashScreenDuration;
}

void ResetSplashScreenStartTime()
{
    gSplashStartTime = 0.0;
}

void SetSplashScreenDrawer(SplashScreenDrawer drawer)
{
    gDrawer = drawer;
}
