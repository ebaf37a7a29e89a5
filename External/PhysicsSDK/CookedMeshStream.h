#pragma once
// The cooked-mesh stream, internal to the layer. Little-endian:
//   uint32 magic "DCMS", uint32 version (1), uint32 kind (0 convex, 1 triangles),
//   uint32 vertex count, uint32 triangle count,
//   vertex count × 3 floats, triangle count × 3 uint16 indices (padded to 4 bytes),
//   triangle count × uint32 face remap.
// Reading checks every field: a stream from a file may be anything.

#include "External/PhysicsSDK/Cooking.h"

#include <string>
#include <vector>

namespace PhysicsSDK {

struct CookedMeshData
{
    uint32_t kind = 0;
    std::vector<Vec3> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> remap;
};

constexpr uint32_t kCookedMeshMagic = 0x534D4344u; // "DCMS"
constexpr uint32_t kCookedMeshVersion = 1;
constexpr uint32_t kCookedConvex = 0;
constexpr uint32_t kCookedTriangles = 1;

bool WriteCookedMesh(const CookedMeshData& data, OutputStream& stream);
// False with the reason in `error` for anything but a whole, consistent stream of that kind.
bool ReadCookedMesh(InputStream& stream, uint32_t expectedKind, CookedMeshData& out, std::string& error);

} // namespace PhysicsSDK
