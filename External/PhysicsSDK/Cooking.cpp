/*
 * Turns caller-supplied points and triangles into a checked CookedMeshData and hands it to
 * WriteCookedMesh. Both cooking paths first copy the points through ReadPoints, so the later
 * geometry works on finite values. The convex path then builds a hull, rebuilds it from fewer
 * points if it exceeds the vertex limit, and rejects a flat result. The triangle path keeps the
 * caller's vertices and filters the triangles. Bad input is reported and answered with false
 * before the stream is touched, and a stream that refuses bytes also gives false.
 */
#include "External/PhysicsSDK/Cooking.h"

#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/CookedMeshStream.h"
#include "External/PhysicsSDK/Foundation.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace PhysicsSDK {

namespace {
// Callers rely on success meaning at least one point. On failure `out` may already hold part of
// the data and must not be used.
bool ReadPoints(const BoundedData& points, std::vector<Vec3>& out, const char* operation)
{
    if (!points.data || points.count == 0 || points.stride < sizeof(Vec3))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: the description has no points.", operation);
        return false;
    }
    out.resize(points.count);
    const unsigned char* base = static_cast<const unsigned char*>(points.data);
    for (uint32_t i = 0; i < points.count; ++i)
    {
        // Copied bytewise because the caller's stride may leave a point unaligned. The offset is
        // widened to size_t first, so a large count times stride does not wrap at 32 bits.
        std::memcpy(&out[i], base + size_t(i) * points.stride, sizeof(Vec3));
        if (!out[i].isFinite())
        {
            PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: point %u is not finite.", operation, i);
            return false;
        }
    }
    return true;
}

struct Hull
{
    std::vector<Vec3> vertices;
    std::vector<uint16_t> indices;
};

// `points` must not be empty, since the address of its first element is taken.
Hull ComputeHull(const std::vector<Vec3>& points)
{
    btConvexHullComputer computer;
    computer.compute(&points[0].x, sizeof(Vec3), int(points.size()), 0, 0);
    Hull hull;
    for (int i = 0; i < computer.vertices.size(); ++i)
        hull.vertices.push_back(Vec3(float(computer.vertices[i].x()), float(computer.vertices[i].y()),
                                     float(computer.vertices[i].z())));
    // Each face is a loop of edges; fan it into triangles.
    for (int f = 0; f < computer.faces.size(); ++f)
    {
        // The first edge's source corner is shared by the whole fan. For a face v0 v1 v2 v3 the
        // walk starts at edge v1-v2 and gives (v0,v1,v2), then (v0,v2,v3), and stops at edge
        // v3-v0, whose successor is the first edge.
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const int a = first->getSourceVertex();
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        // The guard bounds the walk by the total edge count, so a loop that never returns to
        // `first` still ends.
        for (int guard = 0; e->getNextEdgeOfFace() != first && guard < computer.edges.size(); ++guard)
        {
            const int b = e->getSourceVertex();
            const int c = e->getTargetVertex();
            hull.indices.insert(hull.indices.end(), {uint16_t(a), uint16_t(b), uint16_t(c)});
            e = e->getNextEdgeOfFace();
        }
    }
    return hull;
}

// Flat or collinear points give a hull of two faces back to back.
bool HasVolume(const Hull& hull)
{
    // Sums the signed volumes of the tetrahedra between the origin and each triangle. With
    // consistent winding the parts outside the hull cancel, and two faces back to back sum to
    // about zero.
    double volume = 0;
    for (size_t t = 0; t + 2 < hull.indices.size(); t += 3)
    {
        const Vec3& a = hull.vertices[hull.indices[t]];
        volume += a.dot(hull.vertices[hull.indices[t + 1]].cross(hull.vertices[hull.indices[t + 2]])) / 6.0;
    }
    Vec3 lo = hull.vertices[0], hi = lo;
    for (const Vec3& v : hull.vertices)
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    // The threshold scales with the cube of the bounding box's diagonal, so the test does not
    // depend on the mesh's units. A unit cube has volume 1 against a threshold of about 5.2e-6.
    const double size = (hi - lo).magnitude();
    return std::fabs(volume) > 1e-6 * size * size * size;
}

// Keeps the limit's worth of points spread farthest apart, starting from the extreme ones.
std::vector<Vec3> SpreadSubset(const std::vector<Vec3>& points, uint32_t limit)
{
    // Holds each point's squared distance to the closest point kept so far; FLT_MAX stands for
    // nothing kept yet.
    std::vector<float> nearest(points.size(), FLT_MAX);
    std::vector<Vec3> kept;
    size_t next = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].x < points[next].x)
            next = i;
    while (kept.size() < limit)
    {
        const Vec3 added = points[next];
        kept.push_back(added);
        // One pass updates the distances for the point just added and picks the farthest remaining
        // one. Points at x = 0, 1 and 10 with a limit of 2 keep 0 first, then see squared
        // distances 0, 1 and 100 and keep 10.
        float best = -1;
        for (size_t i = 0; i < points.size(); ++i)
        {
            nearest[i] = std::min(nearest[i], (points[i] - added).magnitudeSquared());
            if (nearest[i] > best)
            {
                best = nearest[i];
                next = i;
            }
        }
        // Zero means each point left coincides with a kept one, so the result may be smaller than
        // the limit.
        if (best <= 0)
            break;
    }
    return kept;
}
}

Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params)
{
    if (version != kVersion)
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "CreateCooking: version mismatch.");
        return nullptr;
    }
    // The caller owns the object and ends it with release().
    return new Cooking(foundation, params);
}

void Cooking::release()
{
    // Valid only for an object made with new, as CreateCooking does; the pointer is dead
    // afterwards.
    delete this;
}

bool Cooking::cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream, void*) const
{
    if (!(desc.flags & ConvexFlag::eCOMPUTE_CONVEX) || desc.vertexLimit < 4 || desc.vertexLimit > kMaxConvexVertices)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER,
                          "Cooking::cookConvexMesh: the hull is computed from points, with a vertex limit of 4 to 256.");
        return false;
    }
    CookedMeshData data;
    data.kind = kCookedConvex;
    std::vector<Vec3> points;
    if (!ReadPoints(desc.points, points, "Cooking::cookConvexMesh"))
        return false;
    Hull hull = ComputeHull(points);
    // Thinning the first hull's corners rather than the raw points avoids spending the limit on
    // interior points. The hull is then computed again, because dropping corners changes the
    // faces.
    if (hull.vertices.size() > desc.vertexLimit)
        hull = ComputeHull(SpreadSubset(hull.vertices, desc.vertexLimit));
    // A tetrahedron is the smallest solid: 4 corners and 4 triangles, so 12 indices. These counts
    // are tested first because HasVolume reads vertex 0.
    if (hull.vertices.size() < 4 || hull.indices.size() < 12 || !HasVolume(hull))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER,
                          "Cooking::cookConvexMesh: the points are flat; a hull needs volume.");
        return false;
    }
    data.vertices = std::move(hull.vertices);
    data.indices = std::move(hull.indices);
    // Hull triangles have no source faces to refer to, so the remap is the identity, one entry per
    // triangle.
    data.remap.resize(data.indices.size() / 3);
    for (uint32_t i = 0; i < data.remap.size(); ++i)
        data.remap[i] = i;
    if (!WriteCookedMesh(data, stream))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eOUT_OF_MEMORY, "Cooking::cookConvexMesh: the stream refused the cooked mesh.");
        return false;
    }
    return true;
}

bool Cooking::cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const
{
    const char* op = "Cooking::cookTriangleMesh";
    if (!(desc.flags & MeshFlag::e16_BIT_INDICES) || !desc.triangles.data || desc.triangles.stride < 6)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: triangles of 16-bit indices are needed.", op);
        return false;
    }
    CookedMeshData data;
    data.kind = kCookedTriangles;
    if (!ReadPoints(desc.points, data.vertices, op))
        return false;
    // A 16-bit index reaches 0 to 65535, hence 65536 vertices at most.
    if (data.vertices.size() > 65536)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: more vertices than 16-bit indices reach.", op);
        return false;
    }
    const bool flip = (desc.flags & MeshFlag::eFLIPNORMALS) != 0;
    const unsigned char* base = static_cast<const unsigned char*>(desc.triangles.data);
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        uint16_t i[3];
        std::memcpy(i, base + size_t(t) * desc.triangles.stride, sizeof i);
        // Must come before the cross product below, which reads the vertices through these
        // indices. One bad index refuses the whole mesh, while a degenerate triangle is merely
        // skipped.
        if (i[0] >= data.vertices.size() || i[1] >= data.vertices.size() || i[2] >= data.vertices.size())
        {
            PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: triangle %u has an index beyond the points.", op, t);
            return false;
        }
        // Degenerate triangles give no contact; the remap keeps the faces' original numbers.
        const Vec3 n = (data.vertices[i[1]] - data.vertices[i[0]]).cross(data.vertices[i[2]] - data.vertices[i[0]]);
        if (i[0] == i[1] || i[1] == i[2] || i[0] == i[2] || n.magnitudeSquared() == 0)
            continue;
        // Swapping two corners reverses the winding and with it the normal.
        if (flip)
            std::swap(i[1], i[2]);
        data.indices.insert(data.indices.end(), i, i + 3);
        // Pushed together with the three indices, so remap[k] belongs to output triangle k. If
        // input triangle 1 of 0, 1, 2 is degenerate, the remap is {0, 2}.
        data.remap.push_back(t);
    }
    // Catches both an empty triangle list and one whose triangles were all skipped.
    if (data.remap.empty())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "%s: the mesh has no triangle with an area.", op);
        return false;
    }
    if (!WriteCookedMesh(data, stream))
    {
        PHYSICS_SDK_ERROR(ErrorCode::eOUT_OF_MEMORY, "%s: the stream refused the cooked mesh.", op);
        return false;
    }
    return true;
}

} // namespace PhysicsSDK
