/*
 * Writes a cooked mesh to a stream and reads it back with checks. The layout is a five-word
 * header, the positions, the 16-bit indices, a pad when needed and one remap entry per triangle,
 * in the machine's own byte order. The reader tests the header and its counts before allocating,
 * then the contents, and stops at the first failure with a text in error. A layout change has to
 * be made in both functions.
 */
#include "External/PhysicsSDK/CookedMeshStream.h"

#include <cmath>
#include <cstring>

namespace PhysicsSDK {

namespace {
bool Put(OutputStream& stream, const void* data, size_t bytes)
{
    // Zero bytes succeed without a call, so an empty array's pointer, which may be null, never
    // reaches the stream.
    return bytes == 0 || stream.write(data, uint32_t(bytes)) == bytes;
}

bool Get(InputStream& stream, void* data, size_t bytes)
{
    return bytes == 0 || stream.read(data, uint32_t(bytes)) == bytes;
}

// A count the stream could never carry is refused before anything is allocated: ten million
// floats is far above any 16-bit-indexed mesh.
constexpr uint32_t kMaxCount = 1u << 22;
}

bool WriteCookedMesh(const CookedMeshData& data, OutputStream& stream)
{
    const uint32_t header[5] = {kCookedMeshMagic, kCookedMeshVersion, data.kind, uint32_t(data.vertices.size()),
                                uint32_t(data.indices.size() / 3)};
    // An odd index count ends 2 bytes off a multiple of 4: one triangle has 3 indices, 6 bytes,
    // and the pad makes 8, so the remap starts on a 4-byte boundary.
    const uint16_t pad = 0;
    return Put(stream, header, sizeof header) && Put(stream, data.vertices.data(), data.vertices.size() * sizeof(Vec3))
           && Put(stream, data.indices.data(), data.indices.size() * sizeof(uint16_t))
           && Put(stream, &pad, (data.indices.size() & 1) ? sizeof pad : 0)
           && Put(stream, data.remap.data(), data.remap.size() * sizeof(uint32_t));
}

bool ReadCookedMesh(InputStream& stream, uint32_t expectedKind, CookedMeshData& out, std::string& error)
{
    uint32_t header[5];
    if (!Get(stream, header, sizeof header))
    {
        error = "the stream ends inside its header";
        return false;
    }
    if (header[0] != kCookedMeshMagic)
    {
        error = "the stream is not a cooked mesh";
        return false;
    }
    if (header[1] != kCookedMeshVersion)
    {
        error = "the cooked mesh's version is not supported";
        return false;
    }
    if (header[2] != expectedKind)
    {
        error = expectedKind == kCookedConvex ? "the stream holds a triangle mesh, not a convex mesh"
                                              : "the stream holds a convex mesh, not a triangle mesh";
        return false;
    }
    const uint32_t vertexCount = header[3], triangleCount = header[4];
    // 16-bit indices reach 65535, so 65536 vertices are the most they can name.
    if (vertexCount > kMaxCount || triangleCount > kMaxCount || vertexCount > 65536
        || (expectedKind == kCookedConvex && vertexCount > 256))
    {
        error = "the cooked mesh's counts are out of range";
        return false;
    }
    // A closed solid needs at least 4 corners and 4 faces. A triangle mesh with triangles but no
    // vertices gets past here and fails the index check at the end.
    if ((expectedKind == kCookedConvex && (vertexCount < 4 || triangleCount < 4))
        || (expectedKind == kCookedTriangles && triangleCount == 0))
    {
        error = "the cooked mesh is empty";
        return false;
    }
    // The output is filled from here on, so after a later failure it holds partial data that the
    // caller must discard.
    out.kind = expectedKind;
    out.vertices.resize(vertexCount);
    out.indices.resize(size_t(triangleCount) * 3);
    out.remap.resize(triangleCount);
    uint16_t pad;
    if (!Get(stream, out.vertices.data(), out.vertices.size() * sizeof(Vec3))
        || !Get(stream, out.indices.data(), out.indices.size() * sizeof(uint16_t))
        || !Get(stream, &pad, (out.indices.size() & 1) ? sizeof pad : 0)
        || !Get(stream, out.remap.data(), out.remap.size() * sizeof(uint32_t)))
    {
        error = "the stream ends before the data its counts announce";
        return false;
    }
    for (const Vec3& v : out.vertices)
        if (!v.isFinite())
        {
            error = "the cooked mesh has a position that is not finite";
            return false;
        }
    for (uint16_t i : out.indices)
        if (i >= vertexCount)
        {
            error = "the cooked mesh has an index beyond its vertices";
            return false;
        }
    return true;
}

} // namespace PhysicsSDK
