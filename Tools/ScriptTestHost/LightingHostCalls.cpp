// Native bodies of Runner/EngineLighting.cs: the scene's render and lightmap settings managers,
// light-probe assets with given positions, a render-side hold on a light's record, and the
// device's built-in vector values. Main thread.

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Made on first use; every call returns both to their defaults (lightmaps and probes gone).
void ResetLightingManagers()
{
    RenderSettings* render = GetRenderSettingsPtr();
    if (render == nullptr)
    {
        render = CreateObjectFromCode<RenderSettings>();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, render);
    }
    render->Reset();
    LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    if (lightmaps == nullptr)
    {
        lightmaps = CreateObjectFromCode<LightmapSettings>();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, lightmaps);
    }
    lightmaps->Reset();
    lightmaps->SetLightmaps(dynamic_array<LightmapData>(kMemDefault));
    lightmaps->m_LightProbes = PPtr<LightProbes>();
}

// A probe set with these positions, no cells, and zero coefficients for each probe.
ScriptingObject* MakeLightProbes(ScriptingArray* positions)
{
    LightProbes* probes = CreateObjectFromCode<LightProbes>();
    const uintptr_t count = scripting_array_length_safe(positions);
    std::vector<SphericalHarmonicsL2> zero(count);
    for (uintptr_t i = 0; i < count; ++i)
    {
        probes->m_Data.m_Positions.push_back(*static_cast<Vector3f*>(scripting_array_element_ptr(positions, i, sizeof(Vector3f))));
        zero[i].SetZero();
    }
    probes->SetBakedCoefficients(zero.data(), (int)count);
    return Scripting::ScriptingWrapperFor(probes);
}

// Holds one more reference on the light's current record, as a render job would, and hands out
// the colour that record keeps (the light must copy before it changes).
std::vector<SharedLightData*> gHeldRecords;

int HoldLightRecord(ReadOnlyScriptingObjectOfType<Light> light)
{
    Light* target = light.GetReference();
    if (target == nullptr)
        return -1;
    SharedLightData& record = target->GetLightData();
    record.AddRef();
    gHeldRecords.push_back(&record);
    return (int)gHeldRecords.size() - 1;
}

void HeldLightRecordColor(int index, ColorRGBAf* color)
{
    if (index >= 0 && index < (int)gHeldRecords.size() && gHeldRecords[index] != nullptr)
        *color = gHeldRecords[index]->m_Color;
}

void ReleaseLightRecords()
{
    for (SharedLightData* record : gHeldRecords)
        record->Release();
    gHeldRecords.clear();
}

// A built-in vector shader value as the device holds it, by its table name; false (and the
// vector left as it is) for a name that is no built-in vector.
bool BuiltinVector(ScriptingString* name, Vector4f* value)
{
    int index = -1;
    if (!IsVectorBuiltinParam(scripting_cpp_string_for(name).c_str(), &index))
        return false;
    *value = GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index);
    return true;
}

void RegisterLightingHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::ResetLightingManagers", (const void*)&ResetLightingManagers);
    scripting_add_internal_call("DerudTesting.Engine::MakeLightProbes", (const void*)&MakeLightProbes);
    scripting_add_internal_call("DerudTesting.Engine::HoldLightRecord", (const void*)&HoldLightRecord);
    scripting_add_internal_call("DerudTesting.Engine::INTERNAL_HeldLightRecordColor", (const void*)&HeldLightRecordColor);
    scripting_add_internal_call("DerudTesting.Engine::ReleaseLightRecords", (const void*)&ReleaseLightRecords);
    scripting_add_internal_call("DerudTesting.Engine::INTERNAL_BuiltinVector", (const void*)&BuiltinVector);
}

InternalCallRegistration sLightingHostCalls(&RegisterLightingHostCalls);
}
