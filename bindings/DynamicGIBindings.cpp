// Native bodies of the script class DynamicGI: the two GI settings it writes directly, and the
// requests it forwards to the realtime GI runtime. Without the runtime every forwarded member
// does nothing and checks no argument; UpdateEnvironment still recomputes the ambient probe.
// Main thread.
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Terrain/Terrain.h"

namespace
{
// Both aliases offer GetPtr, which yields null quietly, and GetReference, used where a null or
// destroyed target must raise in the script.
typedef ReadOnlyScriptingObjectOfType<Renderer> ScriptRenderer;
typedef ReadOnlyScriptingObjectOfType<Terrain> ScriptTerrain;

// Returns a copy, with default-constructed settings when no LightmapSettings exists, so the
// getters have an answer either way. A write to the result would be lost, which is why the setters
// go to the LightmapSettings object instead.
GISettings ReadGISettings()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetGISettings() : GISettings();
}

// Null without a runtime.
EnlightenRuntimeManager* Runtime()
{
    return EnlightenRuntimeManager::IsAvailable() ? EnlightenRuntimeManager::Get() : nullptr;
}
}

float DynamicGI_Get_Custom_PropIndirectScale()
{
    return ReadGISettings().m_IndirectOutputScale;
}

// Without a LightmapSettings object the value is dropped, and the getter goes on reporting the
// default.
void DynamicGI_Set_Custom_PropIndirectScale(float value)
{
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->GetGISettings().m_IndirectOutputScale = value;
}

float DynamicGI_Get_Custom_PropUpdateThreshold()
{
    return ReadGISettings().m_TemporalCoherenceThreshold;
}

// Stores the value as given: no range check, and no call to the runtime to announce the change.
void DynamicGI_Set_Custom_PropUpdateThreshold(float value)
{
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->GetGISettings().m_TemporalCoherenceThreshold = value;
}

// A null or destroyed renderer reaches the runtime as null, which finds no system for it.
void DynamicGI_CUSTOM_INTERNAL_CALL_SetEmissive(ScriptRenderer renderer, const ColorRGBAf* color)
{
    // The colour is dereferenced only once a runtime is found; from there on the pointer must not
    // be null.
    if (EnlightenRuntimeManager* runtime = Runtime())
        runtime->FastUpdateEmissive(renderer.GetPtr(), *color);
}

void DynamicGI_CUSTOM_UpdateMaterialsForRenderer(ScriptRenderer renderer)
{
    // The runtime test has to come before GetReference: swapped, a null renderer would raise even
    // where no runtime exists.
    EnlightenRuntimeManager* runtime = Runtime();
    if (runtime == nullptr)
        return;
    // The request carries the instance ID, not the pointer, so what is scheduled does not hold the
    // renderer's address.
    if (Renderer* target = renderer.GetReference())
        runtime->ScheduleMaterialUpdate(target->GetInstanceID());
}

void DynamicGI_CUSTOM_INTERNAL_CALL_UpdateMaterialsForTerrain(ScriptTerrain terrain, const Rectf* rect)
{
    EnlightenRuntimeManager* runtime = Runtime();
    if (runtime == nullptr)
        return;
    // The rectangle is read only for a live terrain with a runtime present, and is passed on
    // without clamping to the terrain.
    if (Terrain* target = terrain.GetReference())
        runtime->ScheduleTerrainMaterialUpdate(target->GetInstanceID(), *rect);
}

void DynamicGI_CUSTOM_UpdateEnvironment()
{
    // The probe is recomputed during this call, before the runtime's own update is merely
    // scheduled. Each step has its own guard, so a missing RenderSettings does not hold back the
    // runtime request.
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->CalculateAmbientProbeFromSkybox();
    if (EnlightenRuntimeManager* runtime = Runtime())
        runtime->ScheduleEnvironmentUpdate();
}

bool DynamicGI_Get_Custom_PropSynchronousMode()
{
    EnlightenRuntimeManager* runtime = Runtime();
    // False can mean either that the mode is off or that there is no runtime to ask.
    return runtime != nullptr && runtime->m_SynchronousMode;
}

// Script booleans cross as one byte: any non-zero byte is true.
void DynamicGI_Set_Custom_PropSynchronousMode(unsigned char value)
{
    // Without a runtime the value is not remembered for one created later.
    if (EnlightenRuntimeManager* runtime = Runtime())
        runtime->m_SynchronousMode = value != 0;
}

namespace
{
// One row of the table: a script method's full name and the native body that answers it.
struct DynamicGICall
{
    const char* name;
    // The cast to a plain pointer drops the signature, so the compiler cannot check that
    // parameters agree with the script declaration.
    const void* function;
};

// The INTERNAL_CALL_ rows are the ones whose functions take a colour or rectangle by pointer; the
// other rows pass plain values and object references. A new binding needs a row here to be
// registered.
const DynamicGICall kDynamicGICalls[] = {
    {"VuzerAroved.DynamicGI::get_indirectScale", (const void*)&DynamicGI_Get_Custom_PropIndirectScale},
    {"VuzerAroved.DynamicGI::set_indirectScale", (const void*)&DynamicGI_Set_Custom_PropIndirectScale},
    {"VuzerAroved.DynamicGI::get_updateThreshold", (const void*)&DynamicGI_Get_Custom_PropUpdateThreshold},
    {"VuzerAroved.DynamicGI::set_updateThreshold", (const void*)&DynamicGI_Set_Custom_PropUpdateThreshold},
    {"VuzerAroved.DynamicGI::INTERNAL_CALL_SetEmissive", (const void*)&DynamicGI_CUSTOM_INTERNAL_CALL_SetEmissive},
    {"VuzerAroved.DynamicGI::UpdateMaterialsForRenderer", (const void*)&DynamicGI_CUSTOM_UpdateMaterialsForRenderer},
    {"VuzerAroved.DynamicGI::INTERNAL_CALL_UpdateMaterialsForTerrain", (const void*)&DynamicGI_CUSTOM_INTERNAL_CALL_UpdateMaterialsForTerrain},
    {"VuzerAroved.DynamicGI::UpdateEnvironment", (const void*)&DynamicGI_CUSTOM_UpdateEnvironment},
    {"VuzerAroved.DynamicGI::get_synchronousMode", (const void*)&DynamicGI_Get_Custom_PropSynchronousMode},
    {"VuzerAroved.DynamicGI::set_synchronousMode", (const void*)&DynamicGI_Set_Custom_PropSynchronousMode},
};

void RegisterDynamicGIBindings()
{
    for (const DynamicGICall& call : kDynamicGICalls)
        scripting_add_internal_call(call.name, call.function);
}

// Hands the register function to the scripting layer. That function sits in an unnamed namespace,
// so no other source file can call it by name, and this object is its way in.
InternalCallRegistration sDynamicGIBindingsRegistration(&RegisterDynamicGIBindings);
}
