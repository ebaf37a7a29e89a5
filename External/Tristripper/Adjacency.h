#pragma once

#include <cstdint>

namespace Derud
{
// A link of an AdjTriangle: the neighbour's face index in bits 0..29 and the neighbour's own
// edge number in bits 30..31; all bits set for an edge no other face shares.
inline constexpr std::uint32_t kBoundaryLink = 0xFFFFFFFFu;
inline constexpr std::uint32_t kLinkFaceMask = 0x3FFFFFFFu;
// Faces are addressed by 30 bits, so a mesh may have at most this many.
inline constexpr std::uint32_t kMaxAdjacencyFaces = kLinkFaceMask;
inline constexpr std::uint8_t kNoEdge = 255;

inline std::uint32_t MakeLink(std::uint32_t face, std::uint32_t edge) { return face | (edge << 30); }
inline std::uint32_t LinkFace(std::uint32_t link) { return link & kLinkFaceMask; }
inline std::uint32_t LinkEdge(std::uint32_t link) { return link >> 30; }
inline bool IsBoundary(std::uint32_t link) { return link == kBoundaryLink; }

// One face: its vertices and one link per edge. Edge 0 joins i0 and i1, edge 1 i0 and i2,
// edge 2 i1 and i2.
struct AdjTriangle
{
    std::uint32_t vref[3];
    std::uint32_t atri[3];

    // The edge joining a and b in either direction, or kNoEdge.
    std::uint8_t FindEdge(std::uint32_t a, std::uint32_t b) const;
    // The directed edge a -> b (b -> a when reversed) among the winding-order edges
    // i0 -> i1 (0), i2 -> i0 (1), i1 -> i2 (2), or kNoEdge.
    std::uint8_t FindEdgeDirectional(std::uint32_t a, std::uint32_t b, bool reversed) const;
    // The vertex not on edge {a, b}; all bits set when {a, b} is not an edge of this face.
    std::uint32_t OppositeVertex(std::uint32_t a, std::uint32_t b) const;
};

// Edge adjacency of an indexed triangle list. Edges are matched by three stable radix sorts of
// (smaller vertex, larger vertex, face) records rather than by hashing, so building is linear.
// A mesh in which an edge has three or more faces is not manifold and fails to build.
class Adjacencies
{
public:
    Adjacencies() = default;
    ~Adjacencies();
    Adjacencies(const Adjacencies&) = delete;
    Adjacencies& operator=(const Adjacencies&) = delete;

    // faces16 is used when given, else faces32; three indices per face. False (and no links)
    // for a mesh that is not manifold, no index list, or more faces than 30 bits address.
    bool Init(const std::uint16_t* faces16, const std::uint32_t* faces32, std::uint32_t faceCount);
    void AddTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2);
    bool CreateDatabase();
    // Links face0 and face1 across their shared edge {va, vb}; false when either lacks it.
    bool UpdateLink(std::uint32_t face0, std::uint32_t face1, std::uint32_t va, std::uint32_t vb);

    std::uint32_t GetFaceCount() const { return m_FaceCount; }
    std::uint32_t GetEdgeCount() const { return m_EdgeCount; }
    const AdjTriangle* GetFaces() const { return m_Faces; }

private:
    void Free();

    std::uint32_t m_FaceCount = 0;
    std::uint32_t m_EdgeCount = 0;
    AdjTriangle* m_Faces = nullptr;
    // The edges while the links are built, three per face in face order (so edge e belongs to
    // face e / 3): smaller and larger vertex index, kept as two arrays the sorts read as keys.
    std::uint32_t* m_EdgeRef0 = nullptr;
    std::uint32_t* m_EdgeRef1 = nullptr;
};
}  // namespace Derud
