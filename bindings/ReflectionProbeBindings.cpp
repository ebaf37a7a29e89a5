// Native bodies of the script class ReflectionProbe and of Renderer.GetClosestReflectionProbes.
// A null or destroyed probe or renderer raises the null-reference exception and the body returns
// at once. Main thread.
#include <cstdint>

#include "Runtime/Camera/ReflectionProbes/CubemapGPUUtility.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "bindings/ReflectionProbeBindings.h"
#include "bindings/RendererBindings.h"

namespace
{
// Script reads and writes of a reflection probe arrive here as plain functions that unwrap the
// probe handle, then touch a field directly or go through a method of the component. Macros
// generate the accessors that need nothing special; the ones that call component methods, resolve
// textures or pick a fallback are written out. A second part fills a script list in place with the
// probes nearest a renderer, working on the list's private fields. At the end a table pairs script
// names with function addresses, and a static object hands the function that registers them to the
// scripting layer. An accessor needs both its body and its table row to be reachable from script.
typedef ReadOnlyScriptingObjectOfType<ReflectionProbe> ScriptProbe;

// Shared body of the simple getters. GetReference has raised the exception when it gives null, but
// native code still has to return something, so the answer is T(): 0, 0.0f or false for the types
// used here. T appears only in the return type, so each caller names it.
template<class T, class Read>
T Get(ScriptProbe& self, Read read)
{
    ReflectionProbe* probe = self.GetReference();
    return probe != nullptr ? read(*probe) : T();
}
}

// For a field that crosses by value. The getter casts to the script-side type, and the setter
// casts back with decltype, so one macro serves a float and a field whose C++ type differs from
// the int that script sends. The setter stores directly: the component is not told, so a field
// whose change must trigger work needs a written-out setter instead.
#define DERUD_PROBE_FIELD(Name, Type, field)                                               \
    Type ReflectionProbe_Get_Custom_Prop##Name(ScriptProbe self)                           \
    {                                                                                      \
        return Get<Type>(self, [](ReflectionProbe& p) { return (Type)p.field; });          \
    }                                                                                      \
    void ReflectionProbe_Set_Custom_Prop##Name(ScriptProbe self, Type value)               \
    {                                                                                      \
        if (ReflectionProbe* probe = self.GetReference())                                  \
            probe->field = (decltype(probe->field))value;                                  \
    }

// Script bools cross as one byte.
#define DERUD_PROBE_FLAG(Name, field)                                                      \
    bool ReflectionProbe_Get_Custom_Prop##Name(ScriptProbe self)                           \
    {                                                                                      \
        return Get<bool>(self, [](ReflectionProbe& p) { return p.field; });                \
    }                                                                                      \
    void ReflectionProbe_Set_Custom_Prop##Name(ScriptProbe self, unsigned char value)      \
    {                                                                                      \
        if (ReflectionProbe* probe = self.GetReference())                                  \
            probe->field = value != 0;                                                     \
    }

// For structs, which cross by pointer. With a dead probe the getter leaves *value as the caller
// had it, unlike the by-value getters, which answer T(). The name is pasted in as the script
// spells it, in lower case, to match the rows made by DERUD_VALUE.
#define DERUD_PROBE_VALUE(name, Type, field)                                               \
    void ReflectionProbe_CUSTOM_INTERNAL_get_##name(ScriptProbe self, Type* value)         \
    {                                                                                      \
        if (ReflectionProbe* probe = self.GetReference())                                  \
            *value = probe->field;                                                         \
    }                                                                                      \
    void ReflectionProbe_CUSTOM_INTERNAL_set_##name(ScriptProbe self, const Type* value)   \
    {                                                                                      \
        if (ReflectionProbe* probe = self.GetReference())                                  \
            probe->field = *value;                                                         \
    }

// This line defines ReflectionProbe_Get_Custom_PropType and ReflectionProbe_Set_Custom_PropType
// over m_Type. The first argument must match the second argument of the DERUD_PROPERTY row below,
// since both macros paste the same function name; a mismatch fails to compile.
DERUD_PROBE_FIELD(Type, int, m_Type)
DERUD_PROBE_FLAG(Hdr, m_HDR)
DERUD_PROBE_VALUE(size, Vector3f, m_BoxSize)
DERUD_PROBE_VALUE(center, Vector3f, m_BoxOffset)
DERUD_PROBE_FIELD(NearClipPlane, float, m_NearClip)
DERUD_PROBE_FIELD(FarClipPlane, float, m_FarClip)
DERUD_PROBE_FIELD(ShadowDistance, float, m_ShadowDistance)
DERUD_PROBE_FIELD(CullingMask, int, m_CullingMask)
DERUD_PROBE_FIELD(ClearFlags, int, m_ClearFlags)
DERUD_PROBE_VALUE(backgroundColor, ColorRGBAf, m_BackGroundColor)
DERUD_PROBE_FIELD(Intensity, float, m_IntensityMultiplier)
DERUD_PROBE_FLAG(BoxProjection, m_BoxProjection)
DERUD_PROBE_FIELD(Importance, int, m_Importance)

#undef DERUD_PROBE_FIELD
#undef DERUD_PROBE_FLAG
#undef DERUD_PROBE_VALUE

float ReflectionProbe_Get_Custom_PropBlendDistance(ScriptProbe self)
{
    return Get<float>(self, [](ReflectionProbe& p) { return p.m_BlendDistance; });
}

// A plain store with no component call; the comparison just skips writing an equal value.
void ReflectionProbe_Set_Custom_PropBlendDistance(ScriptProbe self, float value)
{
    ReflectionProbe* probe = self.GetReference();
    if (probe != nullptr && probe->m_BlendDistance != value)
        probe->m_BlendDistance = value;
}

int ReflectionProbe_Get_Custom_PropResolution(ScriptProbe self)
{
    return Get<int>(self, [](ReflectionProbe& p) { return p.m_Resolution; });
}

// SetResolution is called only for a different value, so script code may assign the same
// resolution every frame without reaching the component.
void ReflectionProbe_Set_Custom_PropResolution(ScriptProbe self, int value)
{
    ReflectionProbe* probe = self.GetReference();
    if (probe != nullptr && probe->m_Resolution != value)
        probe->SetResolution(value);
}

int ReflectionProbe_Get_Custom_PropMode(ScriptProbe self)
{
    return Get<int>(self, [](ReflectionProbe& p) { return p.m_Mode; });
}

// SetMode is called even when the mode is unchanged, unlike the resolution and time-slicing
// setters, which compare first.
void ReflectionProbe_Set_Custom_PropMode(ScriptProbe self, int value)
{
    if (ReflectionProbe* probe = self.GetReference())
        probe->SetMode((ReflectionProbe::Mode)value);
}

int ReflectionProbe_Get_Custom_PropRefreshMode(ScriptProbe self)
{
    return Get<int>(self, [](ReflectionProbe& p) { return p.m_RefreshMode; });
}

void ReflectionProbe_Set_Custom_PropRefreshMode(ScriptProbe self, int value)
{
    if (ReflectionProbe* probe = self.GetReference())
        probe->SetRefreshMode((ReflectionProbe::RefreshMode)value);
}

int ReflectionProbe_Get_Custom_PropTimeSlicingMode(ScriptProbe self)
{
    return Get<int>(self, [](ReflectionProbe& p) { return p.m_TimeSlicingMode; });
}

// The time-slicing mode kept here is also the one RenderProbe passes on when it schedules a
// render.
void ReflectionProbe_Set_Custom_PropTimeSlicingMode(ScriptProbe self, int value)
{
    ReflectionProbe* probe = self.GetReference();
    if (probe != nullptr && probe->m_TimeSlicingMode != value)
        probe->SetTimeSlicingMode((ReflectionProbe::TimeSlicingMode)value);
}

// Reads the baked reference whatever the probe's mode is; get_texture is the call that takes the
// mode into account. The field is a PPtr, so it has to be resolved to an object before a script
// wrapper can be found for it.
ScriptingObject* ReflectionProbe_Get_Custom_PropBakedTexture(ScriptProbe self)
{
    ReflectionProbe* probe = self.GetReference();
    return probe != nullptr ? Scripting::ScriptingWrapperFor(probe->m_BakedTexture.Resolve()) : nullptr;
}

// The two handles are treated differently: a dead probe raises, while a null or destroyed texture
// goes on to SetBakedTexture as a null reference.
void ReflectionProbe_Set_Custom_PropBakedTexture(ScriptProbe self, ScriptingObject* value)
{
    if (ReflectionProbe* probe = self.GetReference())
        probe->SetBakedTexture(PPtr<Texture>(ReadOnlyScriptingObjectOfType<Texture>(value).GetPtr()));
}

ScriptingObject* ReflectionProbe_Get_Custom_PropCustomBakedTexture(ScriptProbe self)
{
    ReflectionProbe* probe = self.GetReference();
    return probe != nullptr ? Scripting::ScriptingWrapperFor(probe->m_CustomBakedTexture.Resolve()) : nullptr;
}

// Same path as the baked texture setter, but for the separate custom texture, so setting one
// leaves the other's call untouched.
void ReflectionProbe_Set_Custom_PropCustomBakedTexture(ScriptProbe self, ScriptingObject* value)
{
    if (ReflectionProbe* probe = self.GetReference())
        probe->SetCustomBakedTexture(PPtr<Texture>(ReadOnlyScriptingObjectOfType<Texture>(value).GetPtr()));
}

// The component gives its realtime texture whether or not it is enabled; a disabled probe renders
// nothing new, so script code gets the black cube for it, as renderers would.
ScriptingObject* ReflectionProbe_Get_Custom_PropTexture(ScriptProbe self)
{
    // The null test comes first because both the mode and the enabled state are read from the
    // probe.
    ReflectionProbe* probe = self.GetReference();
    if (probe == nullptr)
        return nullptr;
    // Both conditions are needed: a disabled probe in another mode still gives its own texture
    // through GetTexture, and so does an enabled realtime one.
    if (probe->m_Mode == ReflectionProbe::kModeRealtime && !probe->GetEnabled())
        return Scripting::ScriptingWrapperFor(builtintex::GetBlackCube());
    return Scripting::ScriptingWrapperFor(probe->GetTexture().Resolve());
}

// The box is asked of the component at each call instead of being read from a field, and the table
// has no setter row for it.
void ReflectionProbe_CUSTOM_INTERNAL_get_bounds(ScriptProbe self, AABB* bounds)
{
    if (ReflectionProbe* probe = self.GetReference())
        *bounds = probe->GetGlobalAABB();
}

// Starts a render with the probe's own time-slicing mode. The int from ScheduleRender goes back to
// the script, which can later hand it to IsFinishedRendering. A dead probe answers 0 with the
// exception already raised.
int ReflectionProbe_CUSTOM_RenderProbe(ScriptProbe self, ScriptingObject* target)
{
    ReflectionProbe* probe = self.GetReference();
    if (probe == nullptr)
        return 0;
    // The target is optional as far as this function goes: a null or destroyed one becomes a null
    // reference and is passed on without an exception.
    PPtr<RenderTexture> texture(ReadOnlyScriptingObjectOfType<RenderTexture>(target).GetPtr());
    return probe->ScheduleRender((ReflectionProbe::TimeSlicingMode)probe->m_TimeSlicingMode, texture, false);
}

// The && keeps a dead probe from being dereferenced; the answer is then false, so a script that
// catches the exception does not take the render as done.
bool ReflectionProbe_CUSTOM_IsFinishedRendering(ScriptProbe self, int renderId)
{
    ReflectionProbe* probe = self.GetReference();
    return probe != nullptr && probe->IsFinishedRendering(renderId);
}

// False when the blend shader is missing or the target is none.
bool ReflectionProbe_CUSTOM_BlendCubemap(ScriptingObject* a, ScriptingObject* b, float t, ScriptingObject* target)
{
    // There is no self here, so nothing raises: all three textures are unwrapped with GetPtr and
    // may reach the blend as null.
    return CubemapGPUBlend(ReadOnlyScriptingObjectOfType<Texture>(a).GetPtr(), ReadOnlyScriptingObjectOfType<Texture>(b).GetPtr(), t,
                           ReadOnlyScriptingObjectOfType<RenderTexture>(target).GetPtr());
}

// ---- Renderer.GetClosestReflectionProbes --------------------------------------------------------

void FillClosestReflectionProbes(ScriptingObject* list, const AABB& bounds, Transform* anchor, int usage)
{
    // The return keeps the code below from asking for the class of a null list.
    if (list == nullptr)
    {
        Scripting::RaiseArgumentNullException("result");
        return;
    }
    // The list is a managed List<T>, so its private fields are looked up from the class of the
    // object that was passed in.
    ScriptingClass* listClass = scripting_object_get_class(list);
    ScriptingField* itemsField = Scripting::BackingArrayFieldForListOfT(listClass);
    ScriptingField* sizeField = Scripting::SizeFieldForListOfT(listClass);
    ScriptingField* versionField = Scripting::VersionFieldForListOfT(listClass);
    ScriptingClass* elementClass = Scripting::ElementClassForListOfT(listClass);
    // All four lookups must succeed before anything is written. Otherwise the function leaves with
    // the list exactly as it was, never half updated.
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr || elementClass == nullptr)
        return;

    // Stays empty when there is no probe manager, and the code below then gives the script a list
    // with a count of 0 instead of its old contents.
    dynamic_array<ReflectionProbeBlendInfo> found(kMemTempAlloc);
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->GetClosestProbes(bounds, anchor, (ReflectionProbeUsage)usage, found);

    ScriptingArray* items = scripting_cast_object_to_array(scripting_object_get_ref_field(list, itemsField));
    // A long enough array is reused to spare an allocation. With 3 probes found and an array of 4,
    // slots 0 to 2 are overwritten and slot 3 keeps its old element beyond the count. With 5
    // found, a new array of exactly 5 is made; old elements need no copying because every slot is
    // filled below.
    if (items == nullptr || scripting_array_length(items) < found.size())
    {
        items = scripting_array_new(elementClass, sizeof(ScriptReflectionProbeBlendInfo), found.size());
        // Stored in the list before the loop, so the list already holds a reference to the new
        // array while the wrappers for its elements are fetched.
        scripting_object_set_ref_field(list, itemsField, (ScriptingObject*)items);
    }
    for (size_t i = 0; i < found.size(); ++i)
    {
        ScriptReflectionProbeBlendInfo info{Scripting::ScriptingWrapperFor(found[i].probe), found[i].weight};
        // Goes through the runtime with the element class instead of a raw memory write, because
        // the struct holds an object reference that the garbage collector has to know about.
        scripting_array_set_value(items, i, elementClass, &info);
    }
    // The count is written after the elements, so it never covers a slot that has not been filled.
    int count = (int)found.size();
    scripting_field_set_value(list, sizeField, &count);
    // A List<T> enumerator compares this number with the one it started from. Stepping it, say
    // from 7 to 8, makes a foreach already running over the list throw instead of reading changed
    // contents. It is stepped even when no probe was found.
    int version = 0;
    scripting_field_get_value(list, versionField, &version);
    ++version;
    scripting_field_set_value(list, versionField, &version);
}

// The renderer is checked before the list, so a dead renderer raises its own exception even when
// the list is null too. Bounds, anchor and usage all come from the renderer; the rest is left to
// FillClosestReflectionProbes.
void Renderer_CUSTOM_GetClosestReflectionProbesInternal(ReadOnlyScriptingObjectOfType<Renderer> self, ScriptingObject* list)
{
    Renderer* renderer = self.GetReference();
    if (renderer == nullptr)
        return;
    AABB bounds;
    GetRendererBoundsForScripts(*renderer, bounds);
    FillClosestReflectionProbes(list, bounds, renderer->GetProbeAnchor().Resolve(), renderer->GetReflectionProbeUsage());
}

namespace
{
// One row of the registration table. The function's type is erased, so nothing checks it against
// the script declaration.
struct ReflectionProbeCall
{
    const char* name;
    const void* function;
};

// Makes a get and a set row. The first argument is a string literal that joins its neighbour, the
// second is pasted into the function name: ("hdr", Hdr) gives "get_hdr" with
// ReflectionProbe_Get_Custom_PropHdr.
#define DERUD_PROPERTY(name, Name) \
    {"VuzerAroved.ReflectionProbe::get_" name, (const void*)&ReflectionProbe_Get_Custom_Prop##Name}, \
    {"VuzerAroved.ReflectionProbe::set_" name, (const void*)&ReflectionProbe_Set_Custom_Prop##Name}
// Here a single token makes both the string and the function name, so it must be spelled as in the
// matching DERUD_PROBE_VALUE line.
#define DERUD_VALUE(name) \
    {"VuzerAroved.ReflectionProbe::INTERNAL_get_" #name, (const void*)&ReflectionProbe_CUSTOM_INTERNAL_get_##name}, \
    {"VuzerAroved.ReflectionProbe::INTERNAL_set_" #name, (const void*)&ReflectionProbe_CUSTOM_INTERNAL_set_##name}

// Read-only properties and ordinary methods have rows written by hand, since the macros always
// make a pair. The last row belongs to the Renderer class, not to ReflectionProbe.
const ReflectionProbeCall kReflectionProbeCalls[] = {
    DERUD_PROPERTY("type", Type),
    DERUD_PROPERTY("hdr", Hdr),
    DERUD_VALUE(size),
    DERUD_VALUE(center),
    DERUD_PROPERTY("nearClipPlane", NearClipPlane),
    DERUD_PROPERTY("farClipPlane", FarClipPlane),
    DERUD_PROPERTY("shadowDistance", ShadowDistance),
    DERUD_PROPERTY("resolution", Resolution),
    DERUD_PROPERTY("cullingMask", CullingMask),
    DERUD_PROPERTY("clearFlags", ClearFlags),
    DERUD_VALUE(backgroundColor),
    DERUD_PROPERTY("intensity", Intensity),
    DERUD_PROPERTY("blendDistance", BlendDistance),
    DERUD_PROPERTY("boxProjection", BoxProjection),
    {"VuzerAroved.ReflectionProbe::INTERNAL_get_bounds", (const void*)&ReflectionProbe_CUSTOM_INTERNAL_get_bounds},
    DERUD_PROPERTY("mode", Mode),
    DERUD_PROPERTY("importance", Importance),
    DERUD_PROPERTY("refreshMode", RefreshMode),
    DERUD_PROPERTY("timeSlicingMode", TimeSlicingMode),
    DERUD_PROPERTY("bakedTexture", BakedTexture),
    DERUD_PROPERTY("customBakedTexture", CustomBakedTexture),
    {"VuzerAroved.ReflectionProbe::get_texture", (const void*)&ReflectionProbe_Get_Custom_PropTexture},
    {"VuzerAroved.ReflectionProbe::RenderProbe", (const void*)&ReflectionProbe_CUSTOM_RenderProbe},
    {"VuzerAroved.ReflectionProbe::IsFinishedRendering", (const void*)&ReflectionProbe_CUSTOM_IsFinishedRendering},
    {"VuzerAroved.ReflectionProbe::BlendCubemap", (const void*)&ReflectionProbe_CUSTOM_BlendCubemap},
    {"VuzerAroved.Renderer::GetClosestReflectionProbesInternal", (const void*)&Renderer_CUSTOM_GetClosestReflectionProbesInternal},
};

#undef DERUD_PROPERTY
#undef DERUD_VALUE

void RegisterReflectionProbeBindings()
{
    for (const ReflectionProbeCall& call : kReflectionProbeCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Kept below the table: objects in one source file are initialised in order of definition, so the
// rows are ready before this constructor runs.
InternalCallRegistration sReflectionProbeBindingsRegistration(&RegisterReflectionProbeBindings);
}
