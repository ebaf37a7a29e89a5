#include "Runtime/Geometry/SpriteMeshOutline.h"

#include <cmath>
#include <vector>

bool GetSpriteMeshRectPixelBounds(int textureWidth, int textureHeight, const Rectf& rect, int& minX, int& minY,
                                  int& maxX, int& maxY)
{
    // Computed in double and checked before any conversion: a float outside the int range
    // converts undefined, so such a rectangle is unusable rather than garbage.
    const double x0 = std::floor(double(rect.x)), y0 = std::floor(double(rect.y));
    const double x1 = std::ceil(double(rect.x) + double(rect.width));
    const double y1 = std::ceil(double(rect.y) + double(rect.height));
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return true;
    if (x0 < 0.0 || y0 < 0.0 || y1 > double(textureHeight) + 1.0 || x1 > double(textureWidth) + 1.0)
        return true;
    // A negative size would give a traced image of negative width.
    if (x1 < x0 || y1 < y0)
        return true;
    minX = static_cast<int>(x0);
    minY = static_cast<int>(y0);
    maxX = static_cast<int>(x1) < textureWidth ? static_cast<int>(x1) : textureWidth;
    maxY = static_cast<int>(y1) < textureHeight ? static_cast<int>(y1) : textureHeight;
    return false;
}

void AddOrIncrementEdgeCount(std::uint16_t a, std::uint16_t b, TriangleEdgeCounts& counts)
{
    // The table's empty key: only a degenerate edge of vertex 65535 could name it.
    if (a == 0xFFFF && b == 0xFFFF)
        return;
    auto found = counts.find(TriangleEdge(a, b));
    if (found != counts.end())
        ++found->second;
    else
        counts.insert(std::make_pair(TriangleEdge(a, b), 1));
}

void GenerateOutlineFromMeshData(const dynamic_array<std::uint16_t>& indices, const dynamic_array<SpriteVertex>& vertices,
                                 dynamic_array<Vector2f>& outline)
{
    outline.clear();
    for (std::uint16_t index : indices)
        if (index >= vertices.size())
            return;

    TriangleEdgeCounts counts;
    // Both keys are edges no triangle has: a vertex joined to itself.
    counts.set_empty_key(TriangleEdge(0xFFFF, 0xFFFF));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        AddOrIncrementEdgeCount(indices[i], indices[i + 1], counts);
        AddOrIncrementEdgeCount(indices[i + 1], indices[i + 2], counts);
        AddOrIncrementEdgeCount(indices[i + 2], indices[i], counts);
    }
    std::vector<TriangleEdge> boundary;
    for (const auto& entry : counts)
        if (entry.second == 1)
            boundary.push_back(entry.first);

    for (std::size_t i = 1; i < boundary.size(); ++i)
        for (std::size_t k = i; k < boundary.size(); ++k)
            if (boundary[k].a == boundary[i - 1].b)
            {
                std::swap(boundary[i], boundary[k]);
                break;
            }
    outline.reserve(boundary.size());
    for (const TriangleEdge& e : boundary)
        outline.push_back(Vector2f(vertices[e.a].pos.x, vertices[e.a].pos.y));
}
