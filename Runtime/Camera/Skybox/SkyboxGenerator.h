#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"

class GfxBuffer;
class VertexDeclaration;

// The two generated sky meshes, made once in static device buffers on first use and kept until
// the release: a box of six faces (36 vertices: position, colour, 2D texture coordinate; face i
// drawn by pass i of a six-sided skybox material, in the order +Z, -Z, +X, -X, +Y, -Y) and a
// tessellated unit sphere (position, colour, direction texture coordinate) for every other
// skybox material. Main thread only.
namespace SkyboxGenerator
{
constexpr uint32_t kVertexChannelMask = 13;  // position, colour, first texture coordinate
constexpr uint32_t kSixFaceStride = 24;
constexpr uint32_t kSixFaceVertexCount = 36;
constexpr uint32_t kCubemapStride = 28;

struct SixFaceVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(SixFaceVertex) == kSixFaceStride, "the six-face vertex is the device layout");

struct CubemapSkyboxVertex
{
    Vector3f position;
    uint8_t color[4];
    Vector3f uvw;
};
static_assert(sizeof(CubemapSkyboxVertex) == kCubemapStride, "the sphere vertex is the device layout");

extern const SixFaceVertex kSkyboxVB[kSixFaceVertexCount];

// The sphere's vertices as the buffer holds them (three per triangle, no index buffer).
void GenerateCubemapSkyboxVertices(dynamic_array<CubemapSkyboxVertex>& out);

GfxBuffer* GetSixFaceSkyboxVB();
VertexDeclaration* GetSixFaceSkyboxVertexFormat();
GfxBuffer* GetCubemapSkyboxVB();
VertexDeclaration* GetCubemapSkyboxVertexFormat();
uint32_t GetCubemapSkyboxVertexCount();
// Deletes both buffers (only while a device exists); the next draw makes them again.
void ReleaseSkyboxVertexBuffers();
}  // namespace SkyboxGenerator
