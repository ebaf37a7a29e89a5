// Native bodies of DerudTesting.Engine's shader services (Runner/EngineShaders.cs): the global
// shader values of the shared pass context read back, which no script member reads. Main thread.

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

void RegisterShaderHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::GlobalShaderFloat", (const void*)&GlobalShaderFloat);
    scripting_add_internal_call("DerudTesting.Engine::GlobalShaderVector", (const void*)&GlobalShaderVector);
}

InternalCallRegistration sShaderHostCallsRegistration(&RegisterShaderHostCalls);
}
