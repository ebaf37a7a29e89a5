/*
 * Chooses the probe lighting for one renderer from its usage values, its lightmap indices, and the
 * global lightmap settings and reflection probes. The light probe decision is a separate step
 * whose answer arrives as useProbes; when it is set, coefficients are fetched, and the given
 * ambient is the fallback. Fetching blended light probes also writes the renderer's probe index,
 * so that path changes the renderer.
 */
#include "Runtime/Camera/Lighting/RendererProbes.h"

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
bool HasLightmap(const BaseRenderer& renderer, LightmapType type)
{
    // 0xFFFE and 0xFFFF both mean none.
    const int index = renderer.GetLightmapIndexInt(type);
    return index >= 0 && index < 0xFFFE;
}
}

bool IsUsingLightProbesForRendering(const BaseRenderer* renderer, bool canInterpolate, bool probesBaked)
{
    if (renderer == nullptr)
        return false;
    const int usage = renderer->GetLightProbeUsage();
    const bool probes = (usage == 1 && canInterpolate) || (usage == 2 && probesBaked);
    return probes && !HasLightmap(*renderer, kStaticLightmap) && !HasLightmap(*renderer, kDynamicLightmap);
}

bool GetLightProbeCoefficients(BaseRenderer* renderer, const AABB& worldBounds, SphericalHarmonicsL2& out)
{
    if (renderer == nullptr)
        return false;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const int usage = renderer->GetLightProbeUsage();
    if (usage == 2)
    {
        if (settings != nullptr)
            settings->GetNonInterpolatedLightProbe(renderer->GetLightProbeIndex(), out);
        else
            out.SetZero();
        // Without lightmap settings the answer is still true, with zero coefficients, so the
        // caller gets black probes and no ambient fallback.
        return true;
    }
    if (usage != 1)
        return false;
    const Transform* anchor = renderer->GetProbeAnchor().Resolve();
    const Vector3f position = anchor != nullptr ? anchor->GetPosition() : worldBounds.GetCenter();
    // The stored index is a cell here, while usage 2 reads the same field as the index of the
    // probe itself.
    int cell = renderer->GetLightProbeIndex();
    if (settings != nullptr)
        settings->GetInterpolatedLightProbe(position, cell, out);
    else
        out.SetZero();
    renderer->SetLightProbeIndex(cell);
    return true;
}

void GetAmbientAndLightProbeSHConstants(const VisibleNode& node, const SphericalHarmonicsL2& ambient, bool useProbes,
                                        SphericalHarmonicsL2& out)
{
    if (useProbes && GetLightProbeCoefficients(node.renderer, node.worldAABB, out))
        return;
    out = ambient;
}

void GetReflectionSample(const BaseRenderer* renderer, const AABB& worldBounds, const ReflectionSample& defaultSample,
                         ReflectionSample* out)
{
    if (out == nullptr)
        return;
    const ReflectionProbes* probes = GetReflectionProbes();
    const int usage = renderer != nullptr ? renderer->GetReflectionProbeUsage() : 0;
    // A null renderer has usage 0 here, so the dereference relies on the blend value being above
    // 0.
    if (usage >= kReflectionProbesBlendProbes && probes != nullptr)
        probes->GetSample(worldBounds, renderer->GetProbeAnchor(), (ReflectionProbeUsage)usage, *out);
    else
        *out = defaultSample;
}
