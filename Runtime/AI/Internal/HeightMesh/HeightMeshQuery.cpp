/*
 * Finds the surface just below a raised probe point, from triangle meshes and terrains stored per
 * tile key. SetPositionHeight raises the point, asks both sources and keeps the answer nearer the
 * probe. Each source reports its highest surface strictly below the probe, so one overhead is
 * never picked. The geometry search narrows from mesh bounds to tree nodes to clipped triangles.
 * Changes to the tile data end in a recount, because a zero count lets queries return early.
 */
#include "HeightMeshQuery.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Interfaces/ITerrainManager.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
// A triangle clipped by four half-planes has at most 3 + 4 vertices.
const int kMaxClipVertices = 7;

// Keeps the part of the polygon where sign * (v[axis] - bound) >= 0. A vertex on the plane is
// kept and an edge is cut only where it crosses the plane strictly, so a triangle that only
// touches the plane at a vertex leaves that single vertex.
int ClipPolygon(const float* in, int n, float* out, int axis, float bound, float sign)
{
    int m = 0;
    // j trails i by one and starts at the last vertex, so the closing edge is handled too.
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const float* a = &in[j * 3];
        const float* b = &in[i * 3];
        const float da = sign * (a[axis] - bound), db = sign * (b[axis] - bound);
        if (da >= 0 && m < kMaxClipVertices)
        {
            for (int k = 0; k < 3; ++k)
                out[m * 3 + k] = a[k];
            ++m;
        }
        if (((da < 0 && db > 0) || (da > 0 && db < 0)) && m < kMaxClipVertices)
        {
            // The signed distances give the crossing point: da = -1 and db = 3 give t = 0.25, a
            // quarter of the way from a to b.
            const float t = da / (da - db);
            for (int k = 0; k < 3; ++k)
                out[m * 3 + k] = a[k] + (b[k] - a[k]) * t;
            // Set exactly to the bound, so rounding in the interpolation cannot leave the new
            // vertex off the plane.
            out[m * 3 + axis] = bound;
            ++m;
        }
    }
    return m;
}

bool Overlaps(const float* min, const float* max, const float* boxMin, const float* boxMax)
{
    // Boxes that merely touch count as overlapping.
    for (int k = 0; k < 3; ++k)
        if (min[k] > boxMax[k] || max[k] < boxMin[k])
            return false;
    return true;
}
} // namespace

bool ClosestHeightPointTriangle(const float* probe, float r, const float* a, const float* b, const float* c, float* h)
{
    // Each clip reads one buffer and writes the other, then the two swap roles.
    float bufferA[kMaxClipVertices * 3], bufferB[kMaxClipVertices * 3];
    for (int k = 0; k < 3; ++k)
    {
        bufferA[k] = a[k];
        bufferA[3 + k] = b[k];
        bufferA[6 + k] = c[k];
    }
    int n = 3;
    struct Plane
    {
        int axis;
        float bound, sign;
    } const planes[4] = {{0, probe[0] - r, 1}, {0, probe[0] + r, -1}, {2, probe[2] - r, 1}, {2, probe[2] + r, -1}};
    float* in = bufferA;
    float* out = bufferB;
    for (const Plane& p : planes)
    {
        n = ClipPolygon(in, n, out, p.axis, p.bound, p.sign);
        // Fewer than three vertices means the triangle misses the square or only touches it.
        if (n < 3)
            return false;
        std::swap(in, out);
    }
    // A flat polygon is highest at one of its vertices, so checking those is enough. This is the
    // top within the square, not the height at its centre: on a slope of 1 that covers a square
    // with r = 0.1, the result lies 0.1 above the centre.
    float top = in[1];
    for (int i = 1; i < n; ++i)
        top = std::max(top, in[i * 3 + 1]);
    *h = top;
    return true;
}

void HeightMeshQuery::SetTileHeightData(uint64_t tileKey, std::vector<HeightMesh> meshes, std::vector<HeightMeshTerrain> terrains)
{
    // Indexing creates the entry for a new key and reuses the one of a known key.
    Source& source = m_Sources[tileKey];
    source.meshes = std::move(meshes);
    source.terrains = std::move(terrains);
    Recount();
}

void HeightMeshQuery::RemoveTileHeightData(uint64_t tileKey)
{
    m_Sources.erase(tileKey);
    Recount();
}

void HeightMeshQuery::Recount()
{
    m_Count = 0;
    for (const auto& entry : m_Sources)
        m_Count += int(entry.second.meshes.size() + entry.second.terrains.size());
}

bool HeightMeshQuery::SetPositionHeight(float* pos) const
{
    if (m_Count == 0)
        return false;
    const float probe[3] = {pos[0], pos[1] + m_VerticalOffset, pos[2]};
    float geometry = 0, terrain = 0;
    const bool hasGeometry = GetGeometryHeight(probe, &geometry);
    const bool hasTerrain = GetTerrainHeight(probe, &terrain);
    // With the raised probe at 2.0, geometry at 1.5 and terrain at 1.2, geometry wins with 0.5
    // against 0.8. A tie goes to the terrain.
    if (hasGeometry && hasTerrain)
        pos[1] = std::fabs(probe[1] - geometry) < std::fabs(probe[1] - terrain) ? geometry : terrain;
    else if (hasGeometry)
        pos[1] = geometry;
    else if (hasTerrain)
        pos[1] = terrain;
    else
        return false;
    return true;
}

bool HeightMeshQuery::GetGeometryHeight(const float* probe, float* height) const
{
    const float r = m_SearchRadius;
    float best = -std::numeric_limits<float>::infinity();
    auto consider = [&](const HeightMesh& mesh, int triangle) {
        // Triangles with indices outside the arrays are skipped, so incomplete mesh data cannot
        // cause a read past the end.
        const size_t t = size_t(triangle) * 3;
        if (t + 2 >= mesh.indices.size())
            return;
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            const int index = mesh.indices[t + size_t(k)];
            if (index < 0 || size_t(index) * 3 + 2 >= mesh.vertices.size())
                return;
            v[k] = &mesh.vertices[size_t(index) * 3];
        }
        float h;
        if (ClosestHeightPointTriangle(probe, r, v[0], v[1], v[2], &h) && h > best && h < probe[1])
            best = h;
    };
    for (const auto& entry : m_Sources)
        for (const HeightMesh& mesh : entry.second.meshes)
        {
            // The box reaches from the best height so far up to the probe, so meshes entirely
            // below a surface already found are skipped. It is built once per mesh; a better
            // height found inside a mesh narrows the box from the next mesh on.
            const float boxMin[3] = {probe[0] - r, best, probe[2] - r};
            const float boxMax[3] = {probe[0] + r, probe[1], probe[2] + r};
            const Vector3f lo = mesh.boundsCenter - mesh.boundsExtents, hi = mesh.boundsCenter + mesh.boundsExtents;
            const float meshMin[3] = {lo.x, lo.y, lo.z}, meshMax[3] = {hi.x, hi.y, hi.z};
            if (!Overlaps(meshMin, meshMax, boxMin, boxMax))
                continue;
            // Without a tree, every triangle is tested.
            if (mesh.nodes.empty())
            {
                const int triangles = int(mesh.indices.size() / 3);
                for (int i = 0; i < triangles; ++i)
                    consider(mesh, i);
                continue;
            }
            // Nodes are stored parent first, so the walk needs no stack. An inner node that misses
            // the box jumps over its subtree: index -5 at n = 2 continues at 7. Everything else,
            // leaves included, moves on by one.
            for (size_t n = 0; n < mesh.nodes.size();)
            {
                const HeightMeshBVNode& node = mesh.nodes[n];
                const bool overlap = Overlaps(node.min, node.max, boxMin, boxMax);
                const bool leaf = node.index >= 0;
                if (leaf && overlap)
                    for (int i = 0; i < node.triangleCount; ++i)
                        consider(mesh, node.index + i);
                if (overlap || leaf)
                    ++n;
                else
                    n += size_t(-int64_t(node.index));
            }
        }
    // Still minus infinity when nothing qualified; the output then falls back to the probe height.
    if (best > -std::numeric_limits<float>::infinity())
    {
        *height = best;
        return true;
    }
    *height = probe[1];
    return false;
}

bool HeightMeshQuery::GetTerrainHeight(const float* probe, float* height) const
{
    *height = probe[1];
    ITerrainManager* terrains = GetITerrainManager();
    if (!terrains)
        return false;
    float best = -std::numeric_limits<float>::infinity();
    const Vector3f at(probe[0], probe[1], probe[2]);
    for (const auto& entry : m_Sources)
        for (const HeightMeshTerrain& terrain : entry.second.terrains)
        {
            float h;
            // h is read only after the call succeeds. Where terrains overlap, the highest one
            // below the probe is kept.
            if (terrains->GetInterpolatedHeight(Object::IDToPointer(terrain.terrainDataInstanceID), terrain.position, at, h) &&
                h > best && h < probe[1])
                best = h;
        }
    if (best > -std::numeric_limits<float>::infinity())
    {
        *height = best;
        return true;
    }
    return false;
}
