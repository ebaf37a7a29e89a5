// Native bodies of DerudTesting.Engine's shader services (Runner/EngineShaders.cs): the global
// shader values of the shared pass context read back, which no script member reads, the buffers a
// material's programs are given, and the graphics settings a player loads with its data. Main thread.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Compute/ComputeShader.h"
#include "Runtime/Shaders/Compute/ComputeBuffer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// The global float of that property id, NaN when none is stored.
float GlobalShaderFloat(int nameID)
{
    const ShaderPropertySheet& globals = g_SharedPassContext->properties;
    const int offset = globals.FindPropertyOffset(DuvoraDod::FastPropertyName(nameID), ShaderPropertySheet::kFloat);
    return offset >= 0 ? globals.GetFloat(offset) : __builtin_nanf("");
}

// The global vector (colours are stored as vectors); false when none is stored.
bool GlobalShaderVector(int nameID, Vector4f* value)
{
    const ShaderPropertySheet& globals = g_SharedPassContext->properties;
    const int offset = globals.FindPropertyOffset(DuvoraDod::FastPropertyName(nameID), ShaderPropertySheet::kVector);
    if (offset < 0)
        return false;
    *value = globals.GetVector(offset);
    return true;
}

// The buffer a material's programs are given for a buffer parameter of that property id: the
// material's own, else the global one (the lookup their parameters are prepared with); 0 for none.
int MaterialComputeBuffer(ReadOnlyScriptingObjectOfType<Derud::Material> material, int nameID)
{
    const Derud::Material* engineMaterial = material.GetPtr();
    if (engineMaterial == nullptr)
        return 0;
    shaderprops::PropertyLocation location;
    return shaderprops::GetComputeBuffer(&engineMaterial->GetProperties(), &g_SharedPassContext->properties,
                                         DuvoraDod::FastPropertyName(nameID), location)
        .m_ID;
}

// The device buffer id of a script compute buffer, 0 once released.
int ComputeBufferDeviceID(ScriptingObjectWithIntPtrField<ComputeBuffer> buffer)
{
    const ComputeBuffer* engineBuffer = buffer.GetPtr();
    return engineBuffer != nullptr ? engineBuffer->GetBufferID().m_ID : 0;
}

// Fresh graphics settings (every slot mode 1, no custom shader) in their context slot, made
// once; later calls give every slot back its fresh values.
void EnsureGraphicsSettings()
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
    {
        settings = CreateObjectFromCode<GraphicsSettings>();
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
    }
    for (int type = GraphicsSettings::kDeferredShading; type <= GraphicsSettings::kLegacyDeferredLighting; ++type)
        settings->GetBuiltinShaderSettings(type) = BuiltinShaderSettings();
}

// A compute shader with no kernels, as a loaded one whose programs this device cannot run; script
// code cannot make one.
ScriptingObject* CreateComputeShader()
{
    return Scripting::ScriptingWrapperFor(CreateObjectFromCode<ComputeShader>());
}

void RegisterShaderHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::CreateComputeShader", (const void*)&CreateComputeShader);
    scripting_add_internal_call("DerudTesting.Engine::EnsureGraphicsSettings", (const void*)&EnsureGraphicsSettings);
    scripting_add_internal_call("DerudTesting.Engine::GlobalShaderFloat", (const void*)&GlobalShaderFloat);
    scripting_add_internal_call("DerudTesting.Engine::GlobalShaderVector", (const void*)&GlobalShaderVector);
    scripting_add_internal_call("DerudTesting.Engine::MaterialComputeBuffer", (const void*)&MaterialComputeBuffer);
    scripting_add_internal_call("DerudTesting.Engine::ComputeBufferDeviceID", (const void*)&ComputeBufferDeviceID);
}

InternalCallRegistration sShaderHostCallsRegistration(&RegisterShaderHostCalls);
}
