#pragma once

// The engine's splash screen over the first seconds after start-up: a logo on a dark background,
// fully shown until 3.8 s on the start-up clock (GetTimeSinceStartup), fading out until 4.5 s.
// The overlay pass of every rendered frame (RenderOverlays) asks DrawSplashOverlay to draw it;
// the player settings' "m_ShowDerudSplashScreen" decides whether anything is drawn, while the
// script API's Application.isShowingSplashScreen (the negation of IsSplashScreenFadeComplete)
// follows the clock alone.
//
// The drawing (DrawSplashScreen, Runtime/Graphics/SplashScreen) stands on the GUI texture drawing
// above this module; it installs itself as the drawer when the engine library loads. Main thread.

constexpr double kSplashScreenDuration = 4.5;
constexpr double kSplashScreenFadeOutStart = 3.8;
constexpr double kSplashScreenFadeOutLength = 0.7;

// The player settings' "m_ShowDerudSplashScreen"; false without player settings.
bool GetShouldShowSplashScreen();
// True from 4.5 s after the splash's start on.
bool IsSplashScreenFadeComplete();
// One frame's splash: the drawer with true while the setting is on and the splash has not ended;
// nothing otherwise (or without a drawer).
void DrawSplashOverlay();

// Seconds on the start-up clock; 0 (the clock's origin) unless a VR device ended the splash.
double GetSplashScreenStartTime();
// A VR device that shows its own splash ends this one at once: the start moves 4.5 s earlier.
void EndSplashScreenForVRSplash();
// Back to the clock's origin (tests).
void ResetSplashScreenStartTime();

typedef void (*SplashScreenDrawer)(bool fromOverlay);
void SetSplashScreenDrawer(SplashScreenDrawer drawer);
