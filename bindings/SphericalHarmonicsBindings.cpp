#include "bindings/SphericalHarmonicsBindings.h"

#include "Runtime/Scripting/ScriptingInternalCalls.h"

static_assert(sizeof(SphericalHarmonicsL2) == 27 * sizeof(float), "SphericalHarmonicsL2 must match the script SphericalHarmonicsL2");

void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2& sh)
{
    sh.SetZero();
}

void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddAmbientLightInternal(const ColorRGBAf& color, SphericalHarmonicsL2& sh)
{
    sh.AddAmbientLight(color);
}

void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddDirectionalLightInternal(const Vector3f& direction, const ColorRGBAf& color,
    SphericalHarmonicsL2& sh)
{
    sh.AddDirectionalLight(direction, color);
}

namespace
{
#define DERUD_SH_ICALL(member, body) {"VuzerAroved.Rendering.SphericalHarmonicsL2::" member, reinterpret_cast<const void*>(&body)}

struct SphericalHarmonicsInternalCall
{
    const char* name;
    const void* function;
};

const SphericalHarmonicsInternalCall kSphericalHarmonicsInternalCalls[] = {
    DERUD_SH_ICALL("INTERNAL_CALL_ClearInternal", SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_ClearInternal),
    DERUD_SH_ICALL("INTERNAL_CALL_AddAmbientLightInternal", SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddAmbientLightInternal),
    DERUD_SH_ICALL("INTERNAL_CALL_AddDirectionalLightInternal", SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddDirectionalLightInternal),
};

#undef DERUD_SH_ICALL

// Registered under the plain names; the runtime's lookup by full signature falls back to them.
void RegisterSphericalHarmonicsBindings()
{
    for (const SphericalHarmonicsInternalCall& call : kSphericalHarmonicsInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

InternalCallRegistration sSphericalHarmonicsBindingsRegistration(&RegisterSphericalHarmonicsBindings);
}
