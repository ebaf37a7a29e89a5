#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ICallString.h"

// Native bodies of Handheld: the full-screen movie through the engine's movie entry, the player
// settings' display-buffer flag and spinner style, and the shell's spinner, vibration and the
// shader cache through the player platform (bindings never include the shell). Registered
// statically; declared for the tests. Main thread.

// Each channel to a byte: below 0 or not a number 0, above 1 255, else times 255 plus 0.5,
// truncated.
ColorRGBA32 HandheldMovieColorBytes(const ColorRGBAf& color);
bool Handheld_CUSTOM_INTERNAL_CALL_PlayFullScreenMovie(ICallString path, const ColorRGBAf* color, int controlMode, int scalingMode);
// False without player settings.
bool Handheld_Get_Custom_PropUse32BitDisplayBuffer();
// The setting is the build's: writes from script code have no effect.
void Handheld_Set_Custom_PropUse32BitDisplayBuffer(unsigned char value);
// Nothing is stored without player settings, where the style reads -1 (no spinner).
void Handheld_CUSTOM_SetActivityIndicatorStyleImpl(int style);
int Handheld_CUSTOM_GetActivityIndicatorStyle();
void Handheld_CUSTOM_StartActivityIndicator();
void Handheld_CUSTOM_StopActivityIndicator();
void Handheld_CUSTOM_Vibrate();
void Handheld_CUSTOM_ClearShaderCache();
