#pragma once

#include <cstdint>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"

// Hands a terrain's lightmap indices (65535: none, given as -1) and scale-offsets of both types to
// one of its one-frame renderers, without marking it dirty.
inline void ApplyTerrainLightmaps(BaseRenderer& renderer, const std::uint16_t indices[kLightmapTypeCount],
                                  const Vector4f scaleOffsets[kLightmapTypeCount])
{
    for (int t = 0; t < kLightmapTypeCount; ++t)
    {
        const LightmapType type = LightmapType(t);
        renderer.SetLightmapIndexIntNoDirty(indices[t] == BaseRenderer::kNoLightmap ? -1 : int(indices[t]), type);
        renderer.SetLightmapSTNoDirty(scaleOffsets[t], type);
    }
}
