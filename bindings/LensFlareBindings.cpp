// Native bodies of the script class LensFlare. Setters go through the component, which pushes
// its state to the flare manager while it holds a slot. A null or destroyed component raises the
// null-reference exception and the body returns at once. Main thread.
#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
// GetReference on this handle is the call that raises, so each body makes it first and works only
// on its result.
typedef ReadOnlyScriptingObjectOfType<LensFlare> ScriptLensFlare;

ScriptingObject* LensFlare_Get_Custom_PropFlare(ScriptLensFlare self)
{
    LensFlare* lens = self.GetReference();
    // The script gets the script object of the engine flare; a wrapper is sought only when the
    // component was found.
    return lens != nullptr ? Scripting::ScriptingWrapperFor(lens->GetFlare()) : nullptr;
}

void LensFlare_Set_Custom_PropFlare(ScriptLensFlare self, ScriptingObject* value)
{
    // The new flare is resolved with GetPtr, not with the GetReference used for self, so assigning
    // null is passed on as no flare while a null self still raises.
    if (LensFlare* lens = self.GetReference())
        lens->SetFlare(ReadOnlyScriptingObjectOfType<Flare>(value).GetPtr());
}

float LensFlare_Get_Custom_PropBrightness(ScriptLensFlare self)
{
    LensFlare* lens = self.GetReference();
    // The 0 is only a filler for the return value once the exception has been raised.
    return lens != nullptr ? lens->GetBrightness() : 0.0f;
}

void LensFlare_Set_Custom_PropBrightness(ScriptLensFlare self, float value)
{
    if (LensFlare* lens = self.GetReference())
        lens->SetBrightness(value);
}

float LensFlare_Get_Custom_PropFadeSpeed(ScriptLensFlare self)
{
    LensFlare* lens = self.GetReference();
    return lens != nullptr ? lens->GetFadeSpeed() : 0.0f;
}

void LensFlare_Set_Custom_PropFadeSpeed(ScriptLensFlare self, float value)
{
    if (LensFlare* lens = self.GetReference())
        lens->SetFadeSpeed(value);
}

void LensFlare_CUSTOM_INTERNAL_get_color(ScriptLensFlare self, ColorRGBAf* value)
{
    // The colour is written through the pointer; without a component the caller's value is left
    // untouched.
    if (LensFlare* lens = self.GetReference())
        *value = lens->GetColor();
}

void LensFlare_CUSTOM_INTERNAL_set_color(ScriptLensFlare self, const ColorRGBAf* value)
{
    if (LensFlare* lens = self.GetReference())
        lens->SetColor(*value);
}

void RegisterLensFlareBindings()
{
    // Names must match the script class exactly, and the casts hide the parameter lists from the
    // compiler, so a changed body needs its script declaration changed with it.
    scripting_add_internal_call("VuzerAroved.LensFlare::get_flare", (const void*)&LensFlare_Get_Custom_PropFlare);
    scripting_add_internal_call("VuzerAroved.LensFlare::set_flare", (const void*)&LensFlare_Set_Custom_PropFlare);
    scripting_add_internal_call("VuzerAroved.LensFlare::get_brightness", (const void*)&LensFlare_Get_Custom_PropBrightness);
    scripting_add_internal_call("VuzerAroved.LensFlare::set_brightness", (const void*)&LensFlare_Set_Custom_PropBrightness);
    scripting_add_internal_call("VuzerAroved.LensFlare::get_fadeSpeed", (const void*)&LensFlare_Get_Custom_PropFadeSpeed);
    scripting_add_internal_call("VuzerAroved.LensFlare::set_fadeSpeed", (const void*)&LensFlare_Set_Custom_PropFadeSpeed);
    scripting_add_internal_call("VuzerAroved.LensFlare::INTERNAL_get_color", (const void*)&LensFlare_CUSTOM_INTERNAL_get_color);
    scripting_add_internal_call("VuzerAroved.LensFlare::INTERNAL_set_color", (const void*)&LensFlare_CUSTOM_INTERNAL_set_color);
}

// Its construction at start-up passes on the function above, which no other code here calls.
InternalCallRegistration sLensFlareBindingsRegistration(&RegisterLensFlareBindings);
}
