/*
 * Builds, for an indexed triangle list, the links that lead from each face across its edges to the
 * neighbouring faces. Init allocates the arrays and feeds the faces to AddTriangle, which also
 * records three edges per face with their vertices in ascending order. CreateDatabase then sorts
 * the edges so that equal ones stand side by side, and UpdateLink joins the two faces of each
 * pair. The edge arrays live just for the build, and a failed build leaves the object empty.
 */
#include "External/Tristripper/Adjacency.h"

#include <algorithm>

#include "External/Tristripper/RadixSorter.h"

namespace Derud
{
std::uint8_t AdjTriangle::FindEdge(std::uint32_t a, std::uint32_t b) const
{
    if ((vref[0] == a && vref[1] == b) || (vref[0] == b && vref[1] == a))
        return 0;
    if ((vref[0] == a && vref[2] == b) || (vref[0] == b && vref[2] == a))
        return 1;
    if ((vref[1] == a && vref[2] == b) || (vref[1] == b && vref[2] == a))
        return 2;
    return kNoEdge;
}

// Edge 1 runs from vref[2] to vref[0] in winding order. In face (5, 7, 9), 9 -> 5 is edge 1, while
// 5 -> 9 is found only when reversed is set.
std::uint8_t AdjTriangle::FindEdgeDirectional(std::uint32_t a, std::uint32_t b, bool reversed) const
{
    if (reversed)
        std::swap(a, b);
    if (vref[0] == a && vref[1] == b)
        return 0;
    if (vref[2] == a && vref[0] == b)
        return 1;
    if (vref[1] == a && vref[2] == b)
        return 2;
    return kNoEdge;
}

// In face (5, 7, 9) the pair 9, 5 is edge 1, so the answer is vref[1] = 7.
std::uint32_t AdjTriangle::OppositeVertex(std::uint32_t a, std::uint32_t b) const
{
    switch (FindEdge(a, b))
    {
        case 0: return vref[2];
        case 1: return vref[1];
        case 2: return vref[0];
        default: return 0xFFFFFFFFu;
    }
}

Adjacencies::~Adjacencies()
{
    Free();
}

// The counts must return to zero with the pointers, because AddTriangle uses them as write
// positions on the next Init.
void Adjacencies::Free()
{
    delete[] m_Faces;
    delete[] m_EdgeRef0;
    delete[] m_EdgeRef1;
    m_Faces = nullptr;
    m_EdgeRef0 = m_EdgeRef1 = nullptr;
    m_FaceCount = 0;
    m_EdgeCount = 0;
}

bool Adjacencies::Init(const std::uint16_t* faces16, const std::uint32_t* faces32, std::uint32_t faceCount)
{
    Free();
    if ((!faces16 && !faces32) || faceCount == 0 || faceCount > kMaxAdjacencyFaces)
        return false;
    m_Faces = new AdjTriangle[faceCount];
    m_EdgeRef0 = new std::uint32_t[std::size_t(faceCount) * 3];
    m_EdgeRef1 = new std::uint32_t[std::size_t(faceCount) * 3];
    for (std::uint32_t f = 0; f < faceCount; ++f)
    {
        const std::size_t i = std::size_t(f) * 3;
        if (faces16)
            AddTriangle(faces16[i], faces16[i + 1], faces16[i + 2]);
        else
            AddTriangle(faces32[i], faces32[i + 1], faces32[i + 2]);
    }
    const bool built = CreateDatabase();
    delete[] m_EdgeRef0;
    delete[] m_EdgeRef1;
    m_EdgeRef0 = m_EdgeRef1 = nullptr;
    // Some links may already be set when the build fails, so the faces are dropped too and no
    // half-linked mesh can be read.
    if (!built)
        Free();
    return built;
}

// Appends at the current counts, so the arrays must already have room for the face.
void Adjacencies::AddTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2)
{
    AdjTriangle& t = m_Faces[m_FaceCount];
    t.vref[0] = i0;
    t.vref[1] = i1;
    t.vref[2] = i2;
    // Edges start as boundaries; UpdateLink overwrites those that turn out to be shared.
    t.atri[0] = t.atri[1] = t.atri[2] = kBoundaryLink;
    // Edges in the face's numbering: (i0, i1), (i0, i2), (i1, i2).
    const std::uint32_t e = m_EdgeCount;
    // Neighbours usually run along a shared edge in opposite directions. Ordering the ends makes 7
    // -> 5 and 5 -> 7 the same key (5, 7).
    m_EdgeRef0[e] = std::min(i0, i1);
    m_EdgeRef1[e] = std::max(i0, i1);
    m_EdgeRef0[e + 1] = std::min(i0, i2);
    m_EdgeRef1[e + 1] = std::max(i0, i2);
    m_EdgeRef0[e + 2] = std::min(i1, i2);
    m_EdgeRef1[e + 2] = std::max(i1, i2);
    m_EdgeCount = e + 3;
    ++m_FaceCount;
}

bool Adjacencies::CreateDatabase()
{
    const std::uint32_t n = m_EdgeCount;
    if (n == 0)
        return true;
    // Stable sorts, least important key first, so that the ranks end up ordered by larger
    // vertex, then smaller vertex, then face. The edges were recorded in face order, which is
    // the order a sort by face gives: the ranks start there.
    RadixSorter sorter;
    sorter.Sort(m_EdgeRef0, n, false);
    sorter.Sort(m_EdgeRef1, n, false);
    const std::uint32_t* ranks = sorter.GetRanks();

    // Walk groups of equal (smaller, larger) pairs: two faces are linked, one is a boundary,
    // a third fails the build.
    std::uint32_t groupFaces[2];
    std::uint32_t groupSize = 0;
    std::uint32_t last0 = 0, last1 = 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const std::uint32_t edge = ranks[i];
        const std::uint32_t ref0 = m_EdgeRef0[edge], ref1 = m_EdgeRef1[edge];
        // groupSize 0 marks the start, so the initial zeros in last0 and last1 are not taken for a
        // real edge.
        if (groupSize == 0 || ref0 != last0 || ref1 != last1)
        {
            if (groupSize == 2 && !UpdateLink(groupFaces[0], groupFaces[1], last0, last1))
                return false;
            groupSize = 0;
            last0 = ref0;
            last1 = ref1;
        }
        // Checked before the store, which also keeps the index within groupFaces.
        if (groupSize == 2)
            return false;
        // Edge 7, for example, belongs to face 7 / 3 = 2, whose edges are 6, 7 and 8.
        groupFaces[groupSize++] = edge / 3;
    }
    // No later edge closes the last group, so it is linked here.
    if (groupSize == 2 && !UpdateLink(groupFaces[0], groupFaces[1], last0, last1))
        return false;
    return true;
}

bool Adjacencies::UpdateLink(std::uint32_t face0, std::uint32_t face1, std::uint32_t va, std::uint32_t vb)
{
    AdjTriangle& t0 = m_Faces[face0];
    AdjTriangle& t1 = m_Faces[face1];
    const std::uint8_t e0 = t0.FindEdge(va, vb);
    const std::uint8_t e1 = t1.FindEdge(va, vb);
    if (e0 == kNoEdge || e1 == kNoEdge)
        return false;
    // Each side stores the other's face and edge number. If faces 0 = (0, 1, 2) and 1 = (2, 1, 3)
    // share edge 1-2, then e0 is 2 and e1 is 0. Edge numbers stop at 2, so a link never equals
    // kBoundaryLink.
    t0.atri[e0] = MakeLink(face1, e1);
    t1.atri[e1] = MakeLink(face0, e0);
    return true;
}
}  // namespace Derud
