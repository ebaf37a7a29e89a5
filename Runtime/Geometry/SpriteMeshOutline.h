#pragma once

#include <cstdint>

#include "Runtime/Containers/dense_hash_map.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/SpriteVertex.h"
#include "Runtime/Math/Rect.h"

// Pixel bounds of a sprite rectangle and outlines derived from an existing sprite mesh. Pure
// functions over their arguments; any thread.

// minX = floor(x), minY = floor(y), maxX = ceil(x + width), maxY = ceil(y + height), the maxima
// then clamped to the texture size. Returns true when the rectangle is unusable: it starts left
// of or below the texture, ends more than one pixel past it or before it starts, or is not
// finite (NaN, infinite, or too large for an int), in which case the outputs are not written.
bool GetSpriteMeshRectPixelBounds(int textureWidth, int textureHeight, const Rectf& rect, int& minX, int& minY,
                                  int& maxX, int& maxY);

// An edge between two vertex indices, the same in either direction.
struct TriangleEdge
{
    std::uint16_t a = 0;
    std::uint16_t b = 0;

    TriangleEdge() = default;
    TriangleEdge(std::uint16_t inA, std::uint16_t inB) : a(inA), b(inB) {}
    bool operator==(const TriangleEdge& o) const { return (a == o.a && b == o.b) || (a == o.b && b == o.a); }
};

struct TriangleEdgeHash
{
    std::size_t operator()(const TriangleEdge& e) const
    {
        const std::uint32_t lo = e.a < e.b ? e.a : e.b, hi = e.a < e.b ? e.b : e.a;
        return hi | (lo << 16);
    }
};

typedef dense_hash_map<TriangleEdge, int, TriangleEdgeHash> TriangleEdgeCounts;

// Adds one to the count of edge a-b; an edge first seen keeps the direction a to b.
void AddOrIncrementEdgeCount(std::uint16_t a, std::uint16_t b, TriangleEdgeCounts& counts);

// The boundary of a mesh as one closed outline (the positions of the boundary edges' starts,
// chained end to start). Triangles naming a vertex past the array give an empty outline.
void GenerateOutlineFromMeshData(const dynamic_array<std::uint16_t>& indices, const dynamic_array<SpriteVertex>& vertices,
                                 dynamic_array<Vector2f>& outline);
