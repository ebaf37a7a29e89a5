/*
 * Carries the script calls of Handheld to the movie player, the player settings and the platform
 * layer, and keeps no state of its own. The settings are looked up afresh on each call because
 * they may be absent, and both the readers and the style writer have an answer for that case.
 * Spinner, vibration and shader cache requests go straight to the platform object. The table near
 * the end pairs script names with function addresses, and a static registration object hands the
 * function that walks it to the scripting layer.
 */
#include "bindings/HandheldBindings.h"

#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Video/FullScreenMovie.h"

ColorRGBA32 HandheldMovieColorBytes(const ColorRGBAf& color)
{
    // NormalizedToByte is this rule: its "greater than 0" test sends NaN to 0.
    return ColorRGBA32(color);
}

bool Handheld_CUSTOM_INTERNAL_CALL_PlayFullScreenMovie(ICallString path, const ColorRGBAf* color, int controlMode, int scalingMode)
{
    // A null colour becomes opaque black: (0, 0, 0, 1) converts to the bytes 0, 0, 0, 255.
    const ColorRGBA32 bytes = HandheldMovieColorBytes(color != nullptr ? *color : ColorRGBAf(0, 0, 0, 1));
    return PlayFullScreenMovie(path.AsUTF8(), bytes, unsigned(controlMode), unsigned(scalingMode));
}

bool Handheld_Get_Custom_PropUse32BitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->use32BitDisplayBuffer;
}

void Handheld_Set_Custom_PropUse32BitDisplayBuffer(unsigned char /*value*/) {}

void Handheld_CUSTOM_SetActivityIndicatorStyleImpl(int style)
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->iosShowActivityIndicatorOnLoading = style;
}

int Handheld_CUSTOM_GetActivityIndicatorStyle()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1;
}

void Handheld_CUSTOM_StartActivityIndicator() { GetPlayerPlatform().StartActivityIndicator(); }
void Handheld_CUSTOM_StopActivityIndicator() { GetPlayerPlatform().StopActivityIndicator(); }
void Handheld_CUSTOM_Vibrate() { GetPlayerPlatform().Vibrate(); }
void Handheld_CUSTOM_ClearShaderCache() { GetPlayerPlatform().ClearShaderCache(); }

namespace
{
struct HandheldInternalCall
{
    const char* name;
    const void* function;
};

// The class prefix is joined to the name by literal concatenation, so "Vibrate" becomes
// "VuzerAroved.Handheld::Vibrate"; the name must therefore be a string literal.
#define DERUD_HANDHELD_ICALL(name, function) {"VuzerAroved.Handheld::" name, reinterpret_cast<const void*>(&function)}

// The display-buffer setter needs its row although its body is empty, so that the script property
// still finds a native function.
const HandheldInternalCall kHandheldInternalCalls[] = {
    DERUD_HANDHELD_ICALL("INTERNAL_CALL_PlayFullScreenMovie", Handheld_CUSTOM_INTERNAL_CALL_PlayFullScreenMovie),
    DERUD_HANDHELD_ICALL("get_use32BitDisplayBuffer", Handheld_Get_Custom_PropUse32BitDisplayBuffer),
    DERUD_HANDHELD_ICALL("set_use32BitDisplayBuffer", Handheld_Set_Custom_PropUse32BitDisplayBuffer),
    DERUD_HANDHELD_ICALL("SetActivityIndicatorStyleImpl", Handheld_CUSTOM_SetActivityIndicatorStyleImpl),
    DERUD_HANDHELD_ICALL("GetActivityIndicatorStyle", Handheld_CUSTOM_GetActivityIndicatorStyle),
    DERUD_HANDHELD_ICALL("StartActivityIndicator", Handheld_CUSTOM_StartActivityIndicator),
    DERUD_HANDHELD_ICALL("StopActivityIndicator", Handheld_CUSTOM_StopActivityIndicator),
    DERUD_HANDHELD_ICALL("Vibrate", Handheld_CUSTOM_Vibrate),
    DERUD_HANDHELD_ICALL("ClearShaderCache", Handheld_CUSTOM_ClearShaderCache),
};

#undef DERUD_HANDHELD_ICALL

void RegisterHandheldBindings()
{
    for (const HandheldInternalCall& call : kHandheldInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sHandheldBindingsRegistration(&RegisterHandheldBindings);
}
