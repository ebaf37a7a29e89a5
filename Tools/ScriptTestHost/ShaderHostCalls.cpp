// Native bodies of DerudTesting.Engine's shader services (Runner/EngineShaders.cs): the global
// shader values of the shared pass context read back, which no script member reads, and the
// graphics settings a player loads with its data. Main thread.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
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

void RegisterShaderHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::EnsureGraphicsSettings", (const void*)&EnsureGraphicsSettings);
    scripting_add_internal_call("DerudTesting.Engine::GlobalShaderFloat", (const void*)&GlobalShaderFloat);
    scripting_add_internal_call("DerudTesting.Engine::GlobalShaderVector", (const void*)&GlobalShaderVector);
}

InternalCallRegistration sShaderHostCallsRegistration(&RegisterShaderHostCalls);
}
