#pragma once

class Texture2D;

// One frame of the engine's splash screen (the rules of the start-up clock and the setting are
// Runtime/Player/PlayerSplashScreen.h's): the screen cleared to the dark background, the cube
// and the text images of the built-in resources ("DerudSplash-cube.png", "DerudSplash-text.png")
// laid out by ComputeSplashScreenLayout and faded by SplashScreenAlpha. A VR device showing its
// own splash ends this one instead. Missing images, a missing screen manager or an invalid
// device draw nothing. A frame the device was already inside stays open; otherwise the splash
// begins and ends its own. Installed as the player's splash drawer. Main thread.
void DrawSplashScreen(bool fromOverlay);

// Tests without built-in resources give their own images; (null, null) goes back to the built-in
// ones.
void SetSplashScreenTextures(Texture2D* cube, Texture2D* text);
