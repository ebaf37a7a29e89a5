#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/Core/ActiveLights.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/SphericalHarmonics.h"

struct VisibleNode;

// How one object's lights are drawn in the forward loop: the main directional light in the base
// pass, additive per-pixel lights, up to four vertex lights, the rest folded into the object's
// spherical harmonics, with fades where a light changes category.

enum FindForwardLightsFlags : uint8_t
{
    kForwardLightsLightmapped = 1 << 0,
    kForwardLightsVertexLit = 1 << 1,
    kForwardLightsNoAddPass = 1 << 2,
    kForwardLightsHasProbeTetrahedra = 1 << 3,
    kForwardLightsProbesBaked = 1 << 4,
};

struct FindForwardLightsParams
{
    uint8_t flags = 0;
    int pixelLightCount = 0;
    SphericalHarmonicsL2 ambientSH;
    // The scene's light probes: cells to walk, probes baked.
    bool canInterpolateProbes = false;
    bool probesBaked = false;
};

constexpr int kMaxForwardVertexLights = 4;
constexpr int kMaxVertexLitLights = 8;

// One object's lights, at an offset of the camera's block buffer (aligned to the block), followed
// by addLightCount + vertexLightCount light pointers: the per-pixel lights, then the vertex
// lights. Address blocks by offset: the buffer moves as it grows.
struct ForwardLightsBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight;
    int addLightCount;
    int vertexLightCount;
    float lastAddLightBlend;
    float lastVertexLightBlend;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* const* GetVertexLights() const { return GetLights() + addLightCount; }
};
static_assert(sizeof(ForwardLightsBlock) % alignof(const ActiveLight*) == 0, "light pointers follow the block aligned");

// The block of buffer offset `offset`.
inline const ForwardLightsBlock& GetForwardLightsBlock(const dynamic_array<unsigned char>& buffer, size_t offset)
{
    return *reinterpret_cast<const ForwardLightsBlock*>(buffer.data() + offset);
}

// Appends the object's block; returns its offset. The culled lights are the object's, sorted
// most important first. Any thread that owns the buffer; the lights are read only.
size_t FindForwardLightsForObject(dynamic_array<unsigned char>& buffer, const CulledLight* lights, unsigned int count,
                                  const ActiveLights& activeLights, const VisibleNode& node, const FindForwardLightsParams& params);
void AddLightToSH(const VisibleNode& node, const SharedLightData& light, ForwardLightsBlock* block, float weight);
