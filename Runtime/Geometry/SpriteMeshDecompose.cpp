/*
 * Turns the stored paths into an indexed triangle mesh, a cleaned copy of one path, or an overall
 * rectangle. Decompose and GetOptimizedPath both run ProcessVertices on a copy, so the stored
 * paths keep their straight points. Decompose then tessellates the cleaned contours together,
 * welds the resulting corners and rounds them last if asked.
 */
#include "Runtime/Geometry/SpriteMeshGenerator.h"

#include <cmath>
#include <limits>

#include "External/Tess2/Tess2.h"
#include "Runtime/Geometry/SpriteVertex.h"

// Reading the traced paths back: straight points dropped, triangulation, bounds.

bool SpriteMeshGenerator::IsStraightLine(const Vector2f& point, const Vector2f& a, const Vector2f& b)
{
    // Measures to the segment, not the endless line: for (0,0) to (4,0), point (2,0) has t 0.5 and
    // distance 0, but (5,0) has t 1.25 and distance 1, so a spike's tip is kept.
    const Vector2f ab = b - a;
    const float lengthSq = SqrMagnitude(ab);
    float distance;
    // Coinciding ends would make the division for t a division by zero.
    if (lengthSq <= 0.0f)
        distance = Magnitude(point - a);
    else
    {
        const float t = Dot(point - a, ab) / lengthSq;
        if (t <= 0.0f)
            distance = Magnitude(point - a);
        else if (t >= 1.0f)
            distance = Magnitude(point - b);
        else
            distance = Magnitude(point - (a + ab * t));
    }
    return distance <= 0.0001f;
}

void SpriteMeshGenerator::ProcessVertices(std::vector<vertex>& v)
{
    // After an erase the same p is tested again, because its next neighbour has changed.
    for (std::size_t p = 0; p + 2 < v.size(); ++p)
        while (p + 2 < v.size() && IsStraightLine(v[p + 1].p, v[p].p, v[p + 2].p))
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(p) + 1);
    // The path is closed, yet the loop never tests its first and last points as middles; these two
    // checks do.
    if (v.size() >= 3 && IsStraightLine(v.front().p, v.back().p, v[1].p))
        v.erase(v.begin());
    if (v.size() >= 3 && IsStraightLine(v.back().p, v[v.size() - 2].p, v.front().p))
        v.pop_back();
}

SpriteMeshGenerator::path SpriteMeshGenerator::GetOptimizedPath(int index) const
{
    // The index is not checked, so it must be below the path count.
    path copy = m_Paths[static_cast<std::size_t>(index)];
    ProcessVertices(copy.vertices());
    return copy;
}

bool SpriteMeshGenerator::FindBounds(Rectf& bounds) const
{
    // With no path, bounds keeps its old value.
    if (m_Paths.empty())
        return false;
    Vector2f lo = m_Paths[0].boundsMin(), hi = m_Paths[0].boundsMax();
    for (const path& p : m_Paths)
    {
        lo = ::min(lo, p.boundsMin());
        hi = ::max(hi, p.boundsMax());
    }
    bounds = Rectf(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    return true;
}

void SpriteMeshGenerator::Decompose(dynamic_array<Vector2f>* points, dynamic_array<std::uint16_t>* indices, bool snap) const
{
    if (m_Paths.empty())
        return;
    points->clear();
    indices->clear();

    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr)
        return;
    for (const path& p : m_Paths)
    {
        std::vector<vertex> contour = p.vertices();
        ProcessVertices(contour);
        if (!contour.empty())
            tessAddContour(tess, 2, contour.data(), static_cast<int>(sizeof(vertex)), static_cast<int>(contour.size()));
    }
    // Non-zero winding leaves a hole empty: its opposite direction cancels the outer contour, 1 -
    // 1 = 0. If this fails, both outputs stay empty.
    if (tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr))
    {
        const TESSreal* vertices = tessGetVertices(tess);
        const TESSindex* elements = tessGetElements(tess);
        const int corners = tessGetElementCount(tess) * 3;
        indices->reserve(static_cast<std::size_t>(corners));
        for (int i = 0; i < corners; ++i)
        {
            const Vector2f q(vertices[elements[i] * 2], vertices[elements[i] * 2 + 1]);
            std::size_t found = points->size();
            // Triangles share a point when both coordinates agree within epsilon; the linear
            // search grows costly with many points.
            for (std::size_t k = 0; k < points->size(); ++k)
            {
                const Vector2f& e = (*points)[k];
                if (std::fabs(e.x - q.x) <= Vector2f::epsilon && std::fabs(e.y - q.y) <= Vector2f::epsilon)
                {
                    found = k;
                    break;
                }
            }
            if (found == points->size())
            {
                // A sprite mesh is addressed by 16-bit indices: a shape that needs more points
                // gives no mesh rather than indices that wrap.
                if (points->size() >= static_cast<std::size_t>(kMaxSpriteVertexCount))
                {
                    points->clear();
                    indices->clear();
                    break;
                }
                points->push_back(q);
            }
            indices->push_back(static_cast<std::uint16_t>(found));
        }
    }
    // Rounding after welding leaves the indices valid; halves go up, so 2.5 becomes 3.
    if (snap)
        for (Vector2f& p : *points)
            p = Vector2f(std::floor(p.x + 0.5f), std::floor(p.y + 0.5f));
    tessDeleteTess(tess);
}
