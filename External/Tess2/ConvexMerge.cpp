#include "External/Tess2/ConvexMerge.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace
{
typedef std::vector<TESSindex> Polygon;

// Twice the signed area of a, b, c in double precision: >= 0 for a left turn or a straight line.
double Turn(const std::vector<TESSreal>& v, TESSindex a, TESSindex b, TESSindex c)
{
    const double ax = v[2 * a], ay = v[2 * a + 1];
    return (double(v[2 * b]) - ax) * (double(v[2 * c + 1]) - ay) - (double(v[2 * b + 1]) - ay) * (double(v[2 * c]) - ax);
}

bool IsConvex(const std::vector<TESSreal>& v, const Polygon& p)
{
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        if (Turn(v, p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0.0)
            return false;
    return true;
}

// A polygon through one corner twice (two pieces touching at a point) is not a simple polygon.
bool HasRepeatedCorner(Polygon p)
{
    std::sort(p.begin(), p.end());
    return std::adjacent_find(p.begin(), p.end()) != p.end();
}

// `first` and `second` share the edge first[k] -> first[k + 1] (second runs it the other way):
// the polygon around both, from the edge's end around `first` to its start, then around `second`.
Polygon Join(const Polygon& first, size_t k, const Polygon& second)
{
    const size_t n = first.size();
    const TESSindex a = first[k];
    const TESSindex b = first[(k + 1) % n];
    Polygon joined;
    for (size_t i = 0; i < n; ++i)
        joined.push_back(first[(k + 1 + i) % n]);   // b ... a
    const size_t m = second.size();
    const size_t at = size_t(std::find(second.begin(), second.end(), a) - second.begin());
    for (size_t i = 1; i + 1 < m; ++i)
    {
        const TESSindex corner = second[(at + i) % m];
        if (corner != b)
            joined.push_back(corner);
    }
    return joined;
}

class ConvexMerger
{
public:
    ConvexMerger(const std::vector<TESSreal>& vertices, int maxVertices) : m_Vertices(vertices), m_MaxVertices(maxVertices) {}

    std::vector<Polygon> Run(const std::vector<TESSindex>& triangles)
    {
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            Add(Polygon{triangles[i], triangles[i + 1], triangles[i + 2]});
        bool merged = true;
        while (merged)
        {
            merged = false;
            for (size_t i = 0; i < m_Polygons.size(); ++i)
                merged = TryMergeNeighbours(i) || merged;
        }
        std::vector<Polygon> out;
        for (Polygon& p : m_Polygons)
            if (!p.empty())
                out.push_back(std::move(p));
        return out;
    }

private:
    void Add(const Polygon& p)
    {
        m_Polygons.push_back(p);
        Own(m_Polygons.size() - 1);
    }

    void Own(size_t index)
    {
        const Polygon& p = m_Polygons[index];
        for (size_t k = 0; k < p.size(); ++k)
            m_EdgeOwner[{p[k], p[(k + 1) % p.size()]}] = index;
    }

    void Disown(size_t index)
    {
        const Polygon& p = m_Polygons[index];
        for (size_t k = 0; k < p.size(); ++k)
        {
            auto it = m_EdgeOwner.find({p[k], p[(k + 1) % p.size()]});
            if (it != m_EdgeOwner.end() && it->second == index)
                m_EdgeOwner.erase(it);
        }
    }

    // Merges polygon `index` with the first neighbour across one of its edges whose union stays
    // convex and small enough.
    bool TryMergeNeighbours(size_t index)
    {
        const Polygon& p = m_Polygons[index];
        for (size_t k = 0; k < p.size(); ++k)
        {
            auto it = m_EdgeOwner.find({p[(k + 1) % p.size()], p[k]});
            if (it == m_EdgeOwner.end() || it->second == index)
                continue;
            const size_t other = it->second;
            const Polygon& q = m_Polygons[other];
            if (int(p.size() + q.size()) - 2 > m_MaxVertices)
                continue;
            Polygon joined = Join(p, k, q);
            if (HasRepeatedCorner(joined) || !IsConvex(m_Vertices, joined))
                continue;
            Disown(index);
            Disown(other);
            m_Polygons[other].clear();
            m_Polygons[index] = std::move(joined);
            Own(index);
            return true;
        }
        return false;
    }

    const std::vector<TESSreal>& m_Vertices;
    int m_MaxVertices;
    std::vector<Polygon> m_Polygons;
    std::map<std::pair<TESSindex, TESSindex>, size_t> m_EdgeOwner;
};
}

std::vector<std::vector<TESSindex>> MergeTrianglesIntoConvexPolygons(const std::vector<TESSreal>& vertices,
                                                                     const std::vector<TESSindex>& triangles, int maxVertices)
{
    ConvexMerger merger(vertices, std::max(maxVertices, 3));
    return merger.Run(triangles);
}
