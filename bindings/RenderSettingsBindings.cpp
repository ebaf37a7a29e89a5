// Native bodies of the script classes RenderSettings, LightmapSettings, LightProbes and Skybox
// over the scene's render settings and lightmap settings managers, a light-probe asset and the
// per-camera skybox. Without a manager getters answer zero and setters do nothing. Main thread.
#include <cstdint>

#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Skybox/Skybox.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// Script access to scene lighting goes through the managers fetched anew at each call, so no
// pointer to one is kept between calls. Two small templates hold the missing-manager rule for
// render settings, and macros build most of that class's accessors on them; the lightmap functions
// test their manager themselves. LightProbes and Skybox calls mostly work on an object handle
// instead, and those raise when the handle is dead. Arrays are copied in both directions between
// script objects and engine containers, with input checked before the engine's data is changed.
// The table at the end binds all of it to script names.
typedef ReadOnlyScriptingObjectOfType<LightProbes> ScriptLightProbes;
typedef ReadOnlyScriptingObjectOfType<Skybox> ScriptSkybox;

const char* const kInvalidLightmapsMode = "Invalid value for lightmaps mode";
// This one is a format string that takes the element index, while the two others are passed as
// text through "%s".
const char* const kNullLightmapElement = "Element %d is null";
const char* const kBakedProbeCount = "Coefficients array must have the same amount of elements as the probe count.";

// Coefficient arrays are read and written as raw memory with this size as the stride. It is 3
// colour channels times 9 coefficients times 4 bytes, 108 in all; any other size would make every
// element after the first land in the wrong place.
static_assert(sizeof(SphericalHarmonicsL2) == 108, "a script SphericalHarmonicsL2 array element");

// T has to be named by the caller because it appears only in the return type. No exception is
// raised without a manager, so a script cannot tell a missing manager from a setting that is
// really zero.
template<class T, class Read>
T FromRenderSettings(Read read)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? read(*settings) : T();
}

// Counterpart for writes: the callable runs at once or not at all, so a lambda may capture the
// caller's locals by reference.
template<class Write>
void ToRenderSettings(Write write)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        write(*settings);
}
}

// ---- RenderSettings -----------------------------------------------------------------------------

#define DERUD_RENDER_SETTING(Name, Type, field, setter)                              \
    Type RenderSettings_Get_Custom_Prop##Name()                                       \
    {                                                                                 \
        return FromRenderSettings<Type>([](RenderSettings& s) { return (Type)s.field; }); \
    }                                                                                 \
    void RenderSettings_Set_Custom_Prop##Name(Type value)                             \
    {                                                                                 \
        ToRenderSettings([value](RenderSettings& s) { setter; });                     \
    }

// The getter assigns *value in every case, with a default colour when there is no manager. The
// setter copies the colour first and captures the copy. Name is also the script property's name,
// which DERUD_COLOR relies on.
#define DERUD_RENDER_SETTING_COLOR(Name, field, setter)                               \
    void RenderSettings_CUSTOM_INTERNAL_get_##Name(ColorRGBAf* value)                 \
    {                                                                                 \
        *value = FromRenderSettings<ColorRGBAf>([](RenderSettings& s) { return s.field; }); \
    }                                                                                 \
    void RenderSettings_CUSTOM_INTERNAL_set_##Name(const ColorRGBAf* value)           \
    {                                                                                 \
        const ColorRGBAf color = *value;                                              \
        ToRenderSettings([color](RenderSettings& s) { s.setter(color); });            \
    }

// Script bools cross as one byte.
bool RenderSettings_Get_Custom_PropFog()
{
    return FromRenderSettings<bool>([](RenderSettings& s) { return s.m_Fog; });
}

// Any non-zero byte counts as true, so SetUseFog receives a proper bool.
void RenderSettings_Set_Custom_PropFog(unsigned char value)
{
    ToRenderSettings([value](RenderSettings& s) { s.SetUseFog(value != 0); });
}

// The last argument is a whole expression dropped into the generated lambda, so it must use the
// names s and value that the macro declares. This line gives a getter that casts m_FogMode to int
// and a setter that casts the int back to the enum. Reads take the field directly, writes go
// through the manager's setter.
DERUD_RENDER_SETTING(FogMode, int, m_FogMode, s.SetFogMode((RenderSettings::FogMode)value))
DERUD_RENDER_SETTING(FogDensity, float, m_FogDensity, s.SetFogDensity(value))
DERUD_RENDER_SETTING(FogStartDistance, float, m_LinearFogStart, s.SetLinearFogStart(value))
DERUD_RENDER_SETTING(FogEndDistance, float, m_LinearFogEnd, s.SetLinearFogEnd(value))
DERUD_RENDER_SETTING(AmbientMode, int, m_AmbientMode, s.SetAmbientMode((RenderSettings::AmbientMode)value))
DERUD_RENDER_SETTING(AmbientIntensity, float, m_AmbientIntensity, s.SetAmbientIntensity(value))
DERUD_RENDER_SETTING(ReflectionIntensity, float, m_ReflectionIntensity, s.SetReflectionIntensity(value))
DERUD_RENDER_SETTING(ReflectionBounces, int, m_ReflectionBounces, s.SetReflectionBounces(value))
DERUD_RENDER_SETTING(HaloStrength, float, m_HaloStrength, s.SetHaloStrength(value))
DERUD_RENDER_SETTING(FlareStrength, float, m_FlareStrength, s.SetFlareStrength(value))
DERUD_RENDER_SETTING(FlareFadeSpeed, float, m_FlareFadeSpeed, s.SetFlareFadeSpeed(value))
DERUD_RENDER_SETTING(DefaultReflectionMode, int, m_DefaultReflectionMode, s.SetDefaultReflectionMode(value))
DERUD_RENDER_SETTING(DefaultReflectionResolution, int, m_DefaultReflectionResolution, s.SetDefaultReflectionResolution(value))

DERUD_RENDER_SETTING_COLOR(fogColor, m_FogColor, SetFogColor)
DERUD_RENDER_SETTING_COLOR(ambientSkyColor, m_AmbientSkyColor, SetAmbientSkyColor)
DERUD_RENDER_SETTING_COLOR(ambientEquatorColor, m_AmbientEquatorColor, SetAmbientEquatorColor)
DERUD_RENDER_SETTING_COLOR(ambientGroundColor, m_AmbientGroundColor, SetAmbientGroundColor)
// The older name of the sky colour: the same field, the same setter.
DERUD_RENDER_SETTING_COLOR(ambientLight, m_AmbientSkyColor, SetAmbientSkyColor)

#undef DERUD_RENDER_SETTING
#undef DERUD_RENDER_SETTING_COLOR

void RenderSettings_CUSTOM_INTERNAL_get_ambientProbe(SphericalHarmonicsL2* value)
{
    *value = FromRenderSettings<SphericalHarmonicsL2>([](RenderSettings& s) { return s.GetAmbientProbe(); });
}

// The probe is captured by reference to avoid a second copy of 108 bytes; that works because
// ToRenderSettings calls the lambda before this function returns.
void RenderSettings_CUSTOM_INTERNAL_set_ambientProbe(const SphericalHarmonicsL2* value)
{
    const SphericalHarmonicsL2 probe = *value;
    ToRenderSettings([&probe](RenderSettings& s) { s.SetAmbientProbe(probe); });
}

ScriptingObject* RenderSettings_Get_Custom_PropSkybox()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? Scripting::ScriptingWrapperFor(settings->GetSkyboxMaterial()) : nullptr;
}

// A null or destroyed material reaches SetSkyboxMaterial as a null pointer, without an exception.
void RenderSettings_Set_Custom_PropSkybox(ScriptingObject* value)
{
    Derud::Material* material = ReadOnlyScriptingObjectOfType<Derud::Material>(value).GetPtr();
    ToRenderSettings([material](RenderSettings& s) { s.SetSkyboxMaterial(material); });
}

// Gives the custom cubemap whatever the default reflection mode is, as the mode is not looked at
// here.
ScriptingObject* RenderSettings_Get_Custom_PropCustomReflection()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? Scripting::ScriptingWrapperFor(settings->GetCustomReflection()) : nullptr;
}

// The handle is unwrapped as a Cubemap, so other kinds of texture are not what this setter works
// with.
void RenderSettings_Set_Custom_PropCustomReflection(ScriptingObject* value)
{
    Cubemap* cubemap = ReadOnlyScriptingObjectOfType<Cubemap>(value).GetPtr();
    ToRenderSettings([cubemap](RenderSettings& s) { s.SetCustomReflection(cubemap); });
}

// The order matters: AwakeFromLoad has to run over the values Reset has put in place, not over the
// old ones.
void RenderSettings_CUSTOM_Reset()
{
    ToRenderSettings([](RenderSettings& s) {
        s.Reset();
        s.AwakeFromLoad(kDefaultAwakeFromLoad);
    });
}

// Gives script code the manager object itself, where the other functions give its single settings.
ScriptingObject* RenderSettings_CUSTOM_GetRenderSettings()
{
    return Scripting::ScriptingWrapperFor(GetRenderSettingsPtr());
}

// ---- LightmapSettings ---------------------------------------------------------------------------

namespace
{
// The script LightmapData and its two texture fields, from the runtime; a missing class or field
// leaves the lightmaps alone (the array cannot be read or made).
struct LightmapDataClass
{
    // Doubles as the mark of a complete lookup: when it is set, both fields below are set too, so
    // callers test this one alone.
    ScriptingClass* klass = nullptr;
    ScriptingField* lightmap = nullptr;
    ScriptingField* indirect = nullptr;
};

// Looks the class up once and keeps the result for later calls. A lookup that fails is not
// remembered as final, so the next call tries again.
const LightmapDataClass& GetLightmapDataClass()
{
    static LightmapDataClass found;
    if (found.klass == nullptr)
    {
        ScriptingClass* klass = OptionalType(kEngineAssemblyName, "VuzerAroved", "LightmapData");
        if (klass == nullptr)
            return found;
        found.lightmap = scripting_class_get_field_from_name(klass, "m_Light");
        found.indirect = scripting_class_get_field_from_name(klass, "m_Dir");
        // Set last and only when both fields exist. If one were missing, the other might already
        // be stored, but klass stays null and callers still stop.
        if (found.lightmap != nullptr && found.indirect != nullptr)
            found.klass = klass;
    }
    return found;
}

// The instance id of the field's texture when it is a live Texture2D, else 0.
PPtr<Texture2D> TextureField(ScriptingObject* element, ScriptingField* field)
{
    // An empty field is no error: a lightmap entry may lack either texture.
    ScriptingObject* texture = scripting_object_get_ref_field(element, field);
    return PPtr<Texture2D>(ReadOnlyScriptingObjectOfType<Texture2D>(texture).GetPtr());
}
}

// Builds a new array with new elements at each call, so changing an element in script has no
// effect on the scene until the array is assigned back. A failed class lookup gives null, while a
// missing manager gives an empty array.
ScriptingArray* LightmapSettings_Get_Custom_PropLightmaps()
{
    const LightmapDataClass& data = GetLightmapDataClass();
    if (data.klass == nullptr)
        return nullptr;
    LightmapSettings* settings = GetLightmapSettingsPtr();
    // A count of 0 stands in for a missing manager, which also keeps the loop from touching the
    // null settings pointer.
    const size_t count = settings != nullptr ? settings->GetLightmaps().size() : 0;
    // LightmapData is a class on the script side, so the slots hold references and the element
    // size is that of a pointer.
    ScriptingArray* array = scripting_array_new(data.klass, sizeof(ScriptingObject*), count);
    for (size_t i = 0; i < count; ++i)
    {
        const LightmapData& entry = settings->GetLightmaps()[i];
        ScriptingObject* element = scripting_object_new(data.klass);
        scripting_object_set_ref_field(element, data.lightmap, Scripting::ScriptingWrapperFor(entry.m_Lightmap.Resolve()));
        scripting_object_set_ref_field(element, data.indirect, Scripting::ScriptingWrapperFor(entry.m_IndirectLightmap.Resolve()));
        // Goes through the runtime's reference call, as the slot holds an object the garbage
        // collector tracks.
        scripting_array_set_ref(array, i, element);
    }
    return array;
}

// The whole array or nothing: a null element raises before the manager sees any of it.
void LightmapSettings_Set_Custom_PropLightmaps(ScriptingArray* value)
{
    const LightmapDataClass& data = GetLightmapDataClass();
    if (data.klass == nullptr)
        return;
    const uintptr_t count = scripting_array_length_safe(value);
    // Everything is gathered in this local array first, which is what lets a bad element stop the
    // call with the scene unchanged.
    dynamic_array<LightmapData> lightmaps(count, kMemDefault);
    for (uintptr_t i = 0; i < count; ++i)
    {
        ScriptingObject* element = Scripting::GetScriptingArrayObjectElementNoRefImpl(value, (int)i);
        if (element == nullptr)
        {
            // For three elements with the second one null, the message reads "Element 1 is null";
            // the textures read from element 0 are dropped with the local array.
            Scripting::RaiseNullException(kNullLightmapElement, (int)i);
            return;
        }
        // Unlike a null element, a null or destroyed texture is accepted and leaves an empty
        // reference in the entry.
        lightmaps[i].m_Lightmap = TextureField(element, data.lightmap);
        lightmaps[i].m_IndirectLightmap = TextureField(element, data.indirect);
    }
    // The manager is looked up after the checks, so a null element raises even when there is no
    // manager to take the array.
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightmaps(lightmaps);
}

// Without a manager the answer is 0, which is also a mode the setter accepts.
int LightmapSettings_Get_Custom_PropLightmapsMode()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

void LightmapSettings_Set_Custom_PropLightmapsMode(int value)
{
    // The unsigned cast folds two tests into one: -1 becomes 4294967295 and fails just as 3 does,
    // so 0, 1 and 2 are what gets through. The test comes before the manager lookup, so a bad
    // value raises in any case.
    if ((uint32_t)value > 2u)
    {
        Scripting::RaiseArgumentException("%s", kInvalidLightmapsMode);
        return;
    }
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightmapsMode(value);
}

// Older scenes' modes: the engine reads none of them.
int LightmapSettings_Get_Custom_PropLightmapsModeLegacy()
{
    return 0;
}

// Accepts and drops any value. It has to exist because the table binds both halves of the
// property.
void LightmapSettings_Set_Custom_PropLightmapsModeLegacy(int)
{
}

ScriptingObject* LightmapSettings_Get_Custom_PropLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? Scripting::ScriptingWrapperFor(settings->GetLightProbes()) : nullptr;
}

// Assigns the reference field directly, with no manager method called. A null or destroyed asset
// stores a null reference, which takes the probes off the scene.
void LightmapSettings_Set_Custom_PropLightProbes(ScriptingObject* value)
{
    LightProbes* probes = ReadOnlyScriptingObjectOfType<LightProbes>(value).GetPtr();
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->m_LightProbes = PPtr<LightProbes>(probes);
}

// Same order as the render settings reset: values first, then AwakeFromLoad over them.
void LightmapSettings_CUSTOM_Reset()
{
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
    {
        settings->Reset();
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
}

// ---- LightProbes --------------------------------------------------------------------------------

namespace
{
// A new script array of plain values (no references), element i from at(i).
template<class T, class At>
ScriptingArray* NewValueArray(ScriptingClass* klass, size_t count, At at)
{
    // T must have exactly the size of the script element type, since it sets both the allocation
    // and the stride of the writes below.
    ScriptingArray* array = scripting_array_new(klass, sizeof(T), count);
    // Writes straight into the array's memory without telling the garbage collector, which is why
    // a type that holds references must not be used here. With a count of 0 the loop is skipped
    // and an empty array goes back.
    for (size_t i = 0; i < count; ++i)
        *static_cast<T*>(scripting_array_element_ptr(array, i, sizeof(T))) = at(i);
    return array;
}
}

// The scene's probe set at the position, walked from the renderer's last cell; without a probe
// set the caller's value is left as it was.
void LightProbes_CUSTOM_INTERNAL_CALL_GetInterpolatedProbe(const Vector3f* position, ReadOnlyScriptingObjectOfType<Renderer> renderer,
                                                           SphericalHarmonicsL2* probe)
{
    // Takes the probes from the scene's lightmap settings, not from a handle, so a missing set is
    // no error. The renderer may be null, as GetPtr does not raise.
    LightmapSettings* settings = GetLightmapSettingsPtr();
    const LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
    if (probes == nullptr)
        return;
    probes->GetInterpolatedLightProbe(*position, renderer.GetPtr(), *probe);
}

// A dead asset raises and gives null; a live one without probes gives an empty array. The lambda
// may hold positions by reference because NewValueArray has called it for every element before it
// returns.
ScriptingArray* LightProbes_Get_Custom_PropPositions(ScriptLightProbes self)
{
    LightProbes* probes = self.GetReference();
    if (probes == nullptr)
        return nullptr;
    const dynamic_array<Vector3f>& positions = probes->m_Data.m_Positions;
    return NewValueArray<Vector3f>(GetCoreScriptingClasses().vector3, positions.size(), [&](size_t i) { return positions[i]; });
}

// Copies only the sh member out of each stored BakedProbe, so the script array holds bare
// coefficients and changes to it need the setter to take effect.
ScriptingArray* LightProbes_Get_Custom_PropBakedProbes(ScriptLightProbes self)
{
    LightProbes* probes = self.GetReference();
    if (probes == nullptr)
        return nullptr;
    const dynamic_array<BakedProbe>& baked = probes->m_BakedCoefficients;
    return NewValueArray<SphericalHarmonicsL2>(GetCoreScriptingClasses().sphericalHarmonicsL2, baked.size(),
                                               [&](size_t i) { return baked[i].sh; });
}

// Replaces all coefficients together; there is no partial update.
void LightProbes_Set_Custom_PropBakedProbes(ScriptLightProbes self, ScriptingArray* value)
{
    LightProbes* probes = self.GetReference();
    if (probes == nullptr)
        return;
    const uintptr_t count = scripting_array_length_safe(value);
    // Compared with the number of probe positions, not with the coefficients stored so far. An
    // asset with 8 probes refuses 7 or 9 elements and stays as it was.
    if (count != (uintptr_t)probes->m_Data.GetNumProbes())
    {
        Scripting::RaiseArgumentException("%s", kBakedProbeCount);
        return;
    }
    // The address of element 0 is taken only when that element exists; an empty array is passed on
    // as a null pointer with a count of 0.
    const SphericalHarmonicsL2* data =
        count > 0 ? static_cast<const SphericalHarmonicsL2*>(scripting_array_element_ptr(value, 0, sizeof(SphericalHarmonicsL2))) : nullptr;
    // The pointer leads into the script array's own memory, with no copy made here, so it must not
    // be used once that array may be gone.
    probes->SetBakedCoefficients(data, (int)count);
}

int LightProbes_Get_Custom_PropCount(ScriptLightProbes self)
{
    LightProbes* probes = self.GetReference();
    return probes != nullptr ? probes->m_Data.GetNumProbes() : 0;
}

// Counts the tetrahedra of the probe mesh, which is a different number from the probe count above.
int LightProbes_Get_Custom_PropCellCount(ScriptLightProbes self)
{
    LightProbes* probes = self.GetReference();
    return probes != nullptr ? (int)probes->m_Data.m_Tetrahedralization.m_Tetrahedra.size() : 0;
}

// ---- Skybox -------------------------------------------------------------------------------------

ScriptingObject* Skybox_Get_Custom_PropMaterial(ScriptSkybox self)
{
    Skybox* skybox = self.GetReference();
    return skybox != nullptr ? Scripting::ScriptingWrapperFor(skybox->GetMaterial()) : nullptr;
}

// A dead skybox raises and nothing is set, while a null or destroyed material is passed on as
// null.
void Skybox_Set_Custom_PropMaterial(ScriptSkybox self, ScriptingObject* value)
{
    if (Skybox* skybox = self.GetReference())
        skybox->SetMaterial(ReadOnlyScriptingObjectOfType<Derud::Material>(value).GetPtr());
}

namespace
{
// A name and an untyped address, so a wrong signature in a row still compiles.
struct RenderSettingsCall
{
    const char* name;
    const void* function;
};

// klass serves both as text in the script name and as the start of the function name, so one macro
// covers all the classes: (Skybox, "material", Material) gives "Skybox::get_material" with
// Skybox_Get_Custom_PropMaterial.
#define DERUD_PROPERTY(klass, name, Name) \
    {"VuzerAroved." #klass "::get_" name, (const void*)&klass##_Get_Custom_Prop##Name}, \
    {"VuzerAroved." #klass "::set_" name, (const void*)&klass##_Set_Custom_Prop##Name}
// Fits any RenderSettings pair that passes its value by pointer, not just colours: the
// ambientProbe row uses it too.
#define DERUD_COLOR(name) \
    {"VuzerAroved.RenderSettings::INTERNAL_get_" #name, (const void*)&RenderSettings_CUSTOM_INTERNAL_get_##name}, \
    {"VuzerAroved.RenderSettings::INTERNAL_set_" #name, (const void*)&RenderSettings_CUSTOM_INTERNAL_set_##name}

// A property without a setter needs a single row by hand, as with positions, count and cellCount,
// since DERUD_PROPERTY would name a function that does not exist.
const RenderSettingsCall kRenderSettingsCalls[] = {
    DERUD_PROPERTY(RenderSettings, "fog", Fog),
    DERUD_PROPERTY(RenderSettings, "fogMode", FogMode),
    DERUD_COLOR(fogColor),
    DERUD_PROPERTY(RenderSettings, "fogDensity", FogDensity),
    DERUD_PROPERTY(RenderSettings, "fogStartDistance", FogStartDistance),
    DERUD_PROPERTY(RenderSettings, "fogEndDistance", FogEndDistance),
    DERUD_PROPERTY(RenderSettings, "ambientMode", AmbientMode),
    DERUD_COLOR(ambientSkyColor),
    DERUD_COLOR(ambientEquatorColor),
    DERUD_COLOR(ambientGroundColor),
    DERUD_COLOR(ambientLight),
    DERUD_PROPERTY(RenderSettings, "ambientIntensity", AmbientIntensity),
    DERUD_COLOR(ambientProbe),
    DERUD_PROPERTY(RenderSettings, "reflectionIntensity", ReflectionIntensity),
    DERUD_PROPERTY(RenderSettings, "reflectionBounces", ReflectionBounces),
    DERUD_PROPERTY(RenderSettings, "haloStrength", HaloStrength),
    DERUD_PROPERTY(RenderSettings, "flareStrength", FlareStrength),
    DERUD_PROPERTY(RenderSettings, "flareFadeSpeed", FlareFadeSpeed),
    DERUD_PROPERTY(RenderSettings, "skybox", Skybox),
    DERUD_PROPERTY(RenderSettings, "defaultReflectionMode", DefaultReflectionMode),
    DERUD_PROPERTY(RenderSettings, "defaultReflectionResolution", DefaultReflectionResolution),
    DERUD_PROPERTY(RenderSettings, "customReflection", CustomReflection),
    {"VuzerAroved.RenderSettings::Reset", (const void*)&RenderSettings_CUSTOM_Reset},
    {"VuzerAroved.RenderSettings::GetRenderSettings", (const void*)&RenderSettings_CUSTOM_GetRenderSettings},
    DERUD_PROPERTY(LightmapSettings, "lightmaps", Lightmaps),
    DERUD_PROPERTY(LightmapSettings, "lightmapsMode", LightmapsMode),
    DERUD_PROPERTY(LightmapSettings, "lightmapsModeLegacy", LightmapsModeLegacy),
    DERUD_PROPERTY(LightmapSettings, "lightProbes", LightProbes),
    {"VuzerAroved.LightmapSettings::Reset", (const void*)&LightmapSettings_CUSTOM_Reset},
    {"VuzerAroved.LightProbes::INTERNAL_CALL_GetInterpolatedProbe", (const void*)&LightProbes_CUSTOM_INTERNAL_CALL_GetInterpolatedProbe},
    {"VuzerAroved.LightProbes::get_positions", (const void*)&LightProbes_Get_Custom_PropPositions},
    DERUD_PROPERTY(LightProbes, "bakedProbes", BakedProbes),
    {"VuzerAroved.LightProbes::get_count", (const void*)&LightProbes_Get_Custom_PropCount},
    {"VuzerAroved.LightProbes::get_cellCount", (const void*)&LightProbes_Get_Custom_PropCellCount},
    DERUD_PROPERTY(Skybox, "material", Material),
};

#undef DERUD_PROPERTY
#undef DERUD_COLOR

// Walks the table, so adding a binding means adding a row and leaving this function alone.
void RegisterRenderSettingsBindings()
{
    for (const RenderSettingsCall& call : kRenderSettingsCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Stands after the table so that the rows are initialised before this object is constructed.
InternalCallRegistration sRenderSettingsBindingsRegistration(&RegisterRenderSettingsBindings);
}
