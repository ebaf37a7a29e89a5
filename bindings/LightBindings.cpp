// Native bodies of the script classes Light (all but the command-buffer members, which live with
// the command buffers), LightProbeGroup and of Graphics.SetupVertexLights. Every setter goes
// through the light, which unshares its record before it writes. A null or destroyed light
// raises the null-reference exception and the body returns at once. Main thread.
#include <vector>

#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Camera/Lighting/ForwardLightSetup.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/LightProbeGroup.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Taken by value in the bodies below; GetReference is the step that raises for a null or destroyed
// light.
typedef ReadOnlyScriptingObjectOfType<Light> ScriptLight;
typedef ReadOnlyScriptingObjectOfType<LightProbeGroup> ScriptLightProbeGroup;

const char* const kInvalidShadows = "Invalid value for shadows";
const char* const kInvalidRenderMode = "Invalid value for renderMode";

// Both enumerations run 0 to 2.
bool IsThreeValueEnum(int value)
{
    // Shared by shadows and renderMode and asked before the cast to the enumeration, so -1 or 3
    // never reaches the light.
    return value >= 0 && value <= 2;
}

// The getters of a destroyed light answer the type's zero after the exception is raised.
template<class T, class Read>
T Get(ScriptLight& self, Read read)
{
    Light* light = self.GetReference();
    // The reader runs only on a light that was found, so the lambdas below take a reference and
    // need no null test. T() is 0, 0.0f or false. Callers name T themselves, and the reader's
    // result is converted to it on return.
    return light != nullptr ? read(*light) : T();
}
}

int Light_Get_Custom_PropType(ScriptLight self)
{
    return Get<int>(self, [](Light& l) { return (int)l.GetType(); });
}

void Light_Set_Custom_PropType(ScriptLight self, int value)
{
    if (Light* light = self.GetReference())
        light->SetType((LightType)value);
}

void Light_CUSTOM_INTERNAL_get_color(ScriptLight self, ColorRGBAf* value)
{
    // The colour goes out through a pointer, so this does not use Get; without a light the
    // caller's value stays as it was.
    if (Light* light = self.GetReference())
        *value = light->GetColor();
}

void Light_CUSTOM_INTERNAL_set_color(ScriptLight self, const ColorRGBAf* value)
{
    if (Light* light = self.GetReference())
        light->SetColor(*value);
}

float Light_Get_Custom_PropIntensity(ScriptLight self)
{
    return Get<float>(self, [](Light& l) { return l.GetIntensity(); });
}

void Light_Set_Custom_PropIntensity(ScriptLight self, float value)
{
    if (Light* light = self.GetReference())
        light->SetIntensity(value);
}

float Light_Get_Custom_PropBounceIntensity(ScriptLight self)
{
    return Get<float>(self, [](Light& l) { return l.GetBounceIntensity(); });
}

void Light_Set_Custom_PropBounceIntensity(ScriptLight self, float value)
{
    if (Light* light = self.GetReference())
        light->SetBounceIntensity(value);
}

int Light_Get_Custom_PropShadows(ScriptLight self)
{
    return Get<int>(self, [](Light& l) { return l.GetShadowType(); });
}

void Light_Set_Custom_PropShadows(ScriptLight self, int value)
{
    // The light is resolved before the value is checked, so a destroyed light given a bad value
    // raises the null-reference exception and not the argument one.
    Light* light = self.GetReference();
    if (light == nullptr)
        return;
    if (!IsThreeValueEnum(value))
    {
        // The text is passed as an argument to "%s" and not as the format itself.
        Scripting::RaiseArgumentException("%s", kInvalidShadows);
        return;
    }
    // Reached only with 0, 1 or 2, so the cast names an existing shadow type.
    light->SetShadowType((ShadowType)value);
}

float Light_Get_Custom_PropShadowStrength(ScriptLight self)
{
    return Get<float>(self, [](Light& l) { return l.GetShadowStrength(); });
}

void Light_Set_Custom_PropShadowStrength(ScriptLight self, float value)
{
    if (Light* light = self.GetReference())
        light->SetShadowStrength(value);
}

float Light_Get_Custom_PropShadowBias(ScriptLight self)
{
    return Get<float>(self, [](Light& l) { return l.GetShadowBias(); });
}

void Light_Set_Custom_PropShadowBias(ScriptLight self, float value)
{
    if (Light* light = self.GetReference())
        light->SetShadowBias(value);
}

float Light_Get_Custom_PropShadowNormalBias(ScriptLight self)
{
    return Get<float>(self, [](Light& l) { return l.GetShadowNormalBias(); });
}

void Light_Set_Custom_PropShadowNormalBias(ScriptLight self, float value)
{
    if (Light* light = self.GetReference())
        light->SetShadowNormalBias(value);
}

float Light_Get_Custom_PropShadowNearPlane(ScriptLight self)
{
    return Get<float>(self, [](Light& l) { return l.GetShadowNearPlane(); });
}

void Light_Set_Custom_PropShadowNearPlane(ScriptLight self, float value)
{
    if (Light* light = self.GetReference())
        light->SetShadowNearPlane(value);
}

// Soft shadows have no softness parameters any more: constants, writes ignored (the light is
// still resolved, so a destroyed one raises as every member does).
float Light_Get_Custom_PropShadowSoftness(ScriptLight self)
{
    // Goes through Get although the lambda ignores its light: a live light reads 4, a destroyed
    // one raises and reads 0.
    return Get<float>(self, [](Light&) { return 4.0f; });
}

void Light_Set_Custom_PropShadowSoftness(ScriptLight self, float)
{
    // The result is dropped on purpose; the call is made for its exception. Removing it would make
    // the write silent on a destroyed light.
    self.GetReference();
}

float Light_Get_Custom_PropShadowSoftnessFade(ScriptLight self)
{
    // Constant 1 for a live light, whatever was last written; 0 after the exception.
    return Get<float>(self, [](Light&) { return 1.0f; });
}

void Light_Set_Custom_PropShadowSoftnessFade(ScriptLight self, float)
{
    self.GetReference();
}

float Light_Get_Custom_PropRange(ScriptLight self)
{
    return Get<float>(self, [](Light& l) { return l.GetRange(); });
}

void Light_Set_Custom_PropRange(ScriptLight self, float value)
{
    if (Light* light = self.GetReference())
        light->SetRange(value);
}

float Light_Get_Custom_PropSpotAngle(ScriptLight self)
{
    return Get<float>(self, [](Light& l) { return l.GetSpotAngle(); });
}

void Light_Set_Custom_PropSpotAngle(ScriptLight self, float value)
{
    if (Light* light = self.GetReference())
        light->SetSpotAngle(value);
}

float Light_Get_Custom_PropCookieSize(ScriptLight self)
{
    return Get<float>(self, [](Light& l) { return l.GetCookieSize(); });
}

void Light_Set_Custom_PropCookieSize(ScriptLight self, float value)
{
    if (Light* light = self.GetReference())
        light->SetCookieSize(value);
}

ScriptingObject* Light_Get_Custom_PropCookie(ScriptLight self)
{
    Light* light = self.GetReference();
    // A wrapper is sought only for the cookie of a light that was found; otherwise the script gets
    // null.
    return light != nullptr ? Scripting::ScriptingWrapperFor(light->GetCookie()) : nullptr;
}

void Light_Set_Custom_PropCookie(ScriptLight self, ScriptingObject* value)
{
    // GetPtr is used for the value so that null can be assigned to take the cookie away; only self
    // goes through the raising GetReference. The handle is typed by the base class Texture, so
    // different kinds of texture are accepted.
    if (Light* light = self.GetReference())
        light->SetCookie(ReadOnlyScriptingObjectOfType<Texture>(value).GetPtr());
}

ScriptingObject* Light_Get_Custom_PropFlare(ScriptLight self)
{
    Light* light = self.GetReference();
    return light != nullptr ? Scripting::ScriptingWrapperFor(light->GetFlare()) : nullptr;
}

void Light_Set_Custom_PropFlare(ScriptLight self, ScriptingObject* value)
{
    // Same pattern as the cookie: a null flare is passed on to the light and raises nothing.
    if (Light* light = self.GetReference())
        light->SetFlare(ReadOnlyScriptingObjectOfType<Flare>(value).GetPtr());
}

int Light_Get_Custom_PropRenderMode(ScriptLight self)
{
    return Get<int>(self, [](Light& l) { return l.GetRenderMode(); });
}

void Light_Set_Custom_PropRenderMode(ScriptLight self, int value)
{
    Light* light = self.GetReference();
    if (light == nullptr)
        return;
    // Comes after the light was resolved, as in the shadows setter, so the order of the two
    // exceptions is the same for both properties.
    if (!IsThreeValueEnum(value))
    {
        Scripting::RaiseArgumentException("%s", kInvalidRenderMode);
        return;
    }
    light->SetRenderMode((LightRenderMode)value);
}

bool Light_Get_Custom_PropAlreadyLightmapped(ScriptLight self)
{
    return Get<bool>(self, [](Light& l) { return l.GetActuallyLightmapped(); });
}

void Light_Set_Custom_PropAlreadyLightmapped(ScriptLight self, unsigned char value)
{
    // A script bool comes in as a byte; any nonzero value sets the flag.
    if (Light* light = self.GetReference())
        light->SetActuallyLightmapped(value != 0);
}

int Light_Get_Custom_PropCullingMask(ScriptLight self)
{
    // The mask is unsigned in the engine but an int for scripts. All 32 layers set, 0xFFFFFFFF,
    // reads as -1.
    return Get<int>(self, [](Light& l) { return (int)l.GetCullingMask(); });
}

void Light_Set_Custom_PropCullingMask(ScriptLight self, int value)
{
    // The cast back keeps the bits, so -1 selects all 32 layers again and a mask with bit 31 set
    // survives the round trip although it is negative in the script.
    if (Light* light = self.GetReference())
        light->SetCullingMask((uint32_t)value);
}

int Light_Get_Custom_PropPixelLightCount()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    // Belongs to the current quality level and not to a light, so there is no self. Settings and
    // level can each be missing, and either case reads as 0.
    const QualitySettings::QualitySetting* level = settings != nullptr ? settings->GetCurrentPtr() : nullptr;
    return level != nullptr ? level->pixelLightCount : 0;
}

void Light_Set_Custom_PropPixelLightCount(int value)
{
    // The write goes through the settings object and not into the level the getter reads; without
    // settings it is dropped.
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetPixelLightCount(value);
}

ScriptingArray* Light_CUSTOM_GetLights(int type, int layer)
{
    // Stays empty when there is no light manager, so the script receives an empty array and never
    // null.
    std::vector<Light*> lights;
    if (LightManager* manager = GetLightManagerPtr())
        lights = manager->GetLights((LightType)type, layer);
    ScriptingClass* klass = GetScriptingManager().ClassIDToScriptingClass(Light::GetClassIDStatic());
    // The elements are references to script lights, hence the pointer size; the loop below keeps
    // the manager's order.
    ScriptingArray* array = scripting_array_new(klass, sizeof(ScriptingObject*), lights.size());
    for (size_t i = 0; i < lights.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, (int)i, Scripting::ScriptingWrapperFor(lights[i]));
    return array;
}

// One entry per element, by instance id: a destroyed light is a null entry, skipped there.
void Graphics_CUSTOM_SetupVertexLights(ScriptingArray* lights)
{
    const uintptr_t count = scripting_array_length_safe(lights);
    // Sized up front with null entries and filled by index, so each light keeps the position it
    // has in the script's array.
    std::vector<Light*> engineLights(count, nullptr);
    for (uintptr_t i = 0; i < count; ++i)
        engineLights[i] = ReadOnlyScriptingObjectOfType<Light>(Scripting::GetScriptingArrayObjectElementNoRefImpl(lights, (int)i)).GetPtr();
    // The shared pass context is dereferenced here, so it has to exist before a script makes this
    // call.
    SetupVertexLights(engineLights, *g_SharedPassContext);
}

// The player keeps no probe positions: the group is baked away.
ScriptingArray* LightProbeGroup_Get_Custom_PropProbePositions(ScriptLightProbeGroup self)
{
    if (self.GetReference() == nullptr)
        return nullptr;
    // A live group gives a new array of length 0, so a script can loop over it without a null
    // test; null is returned only along with the exception. The element size is that of the whole
    // vector, because vectors lie inline in the array.
    return scripting_array_new(GetCoreScriptingClasses().vector3, sizeof(Vector3f), 0);
}

void LightProbeGroup_Set_Custom_PropProbePositions(ScriptLightProbeGroup self, ScriptingArray*)
{
    // The array is ignored; the group is resolved only so that a null or destroyed one still
    // raises.
    self.GetReference();
}

namespace
{
// One row of the table below: the full script name and the body it is bound to. The pointer is
// untyped, so bodies with different parameters can share one table.
struct LightCall
{
    const char* name;
    const void* function;
};

// Takes the property name twice: as a string, joined to the prefix by literal concatenation, and
// as a token pasted onto the function name. ("range", Range) yields get_range with
// Light_Get_Custom_PropRange and set_range with Light_Set_Custom_PropRange. Both functions must
// exist, or the table does not compile.
#define DERUD_LIGHT_PROPERTY(name, Name) \
    {"VuzerAroved.Light::get_" name, (const void*)&Light_Get_Custom_Prop##Name}, \
    {"VuzerAroved.Light::set_" name, (const void*)&Light_Set_Custom_Prop##Name}

// A body added above can be called from script only once it has a row here. pixelLightCount fits
// the macro although its functions take no self, since the cast drops the signature. Colour is
// written out because its names carry the INTERNAL_ prefix.
const LightCall kLightCalls[] = {
    DERUD_LIGHT_PROPERTY("type", Type),
    {"VuzerAroved.Light::INTERNAL_get_color", (const void*)&Light_CUSTOM_INTERNAL_get_color},
    {"VuzerAroved.Light::INTERNAL_set_color", (const void*)&Light_CUSTOM_INTERNAL_set_color},
    DERUD_LIGHT_PROPERTY("intensity", Intensity),
    DERUD_LIGHT_PROPERTY("bounceIntensity", BounceIntensity),
    DERUD_LIGHT_PROPERTY("shadows", Shadows),
    DERUD_LIGHT_PROPERTY("shadowStrength", ShadowStrength),
    DERUD_LIGHT_PROPERTY("shadowBias", ShadowBias),
    DERUD_LIGHT_PROPERTY("shadowNormalBias", ShadowNormalBias),
    DERUD_LIGHT_PROPERTY("shadowNearPlane", ShadowNearPlane),
    DERUD_LIGHT_PROPERTY("shadowSoftness", ShadowSoftness),
    DERUD_LIGHT_PROPERTY("shadowSoftnessFade", ShadowSoftnessFade),
    DERUD_LIGHT_PROPERTY("range", Range),
    DERUD_LIGHT_PROPERTY("spotAngle", SpotAngle),
    DERUD_LIGHT_PROPERTY("cookieSize", CookieSize),
    DERUD_LIGHT_PROPERTY("cookie", Cookie),
    DERUD_LIGHT_PROPERTY("flare", Flare),
    DERUD_LIGHT_PROPERTY("renderMode", RenderMode),
    DERUD_LIGHT_PROPERTY("alreadyLightmapped", AlreadyLightmapped),
    DERUD_LIGHT_PROPERTY("cullingMask", CullingMask),
    DERUD_LIGHT_PROPERTY("pixelLightCount", PixelLightCount),
    {"VuzerAroved.Light::GetLights", (const void*)&Light_CUSTOM_GetLights},
    {"VuzerAroved.Graphics::SetupVertexLights", (const void*)&Graphics_CUSTOM_SetupVertexLights},
    {"VuzerAroved.LightProbeGroup::get_probePositions", (const void*)&LightProbeGroup_Get_Custom_PropProbePositions},
    {"VuzerAroved.LightProbeGroup::set_probePositions", (const void*)&LightProbeGroup_Set_Custom_PropProbePositions},
};

#undef DERUD_LIGHT_PROPERTY

void RegisterLightBindings()
{
    // Walks the table by its own length, so a new row needs no change here.
    for (const LightCall& call : kLightCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Built at start-up with the function above, which is how the table gets registered without a
// direct call here.
InternalCallRegistration sLightBindingsRegistration(&RegisterLightBindings);
}
