#pragma once

#include <cstdint>

#include "Runtime/Graphics/Mesh/Meshes/PackedBitVector.h"

class Mesh;

// Bits per value of each kind of channel at one compression level.
struct CompressedMeshQuality
{
    int vertexBits;
    int normalBits;  // normals and tangents
    int uvBits;
    int colorBits;
};

// Levels 1 to 3 (level 0 is no compression and has no row).
extern const CompressedMeshQuality s_CompressedMeshQualities[3];

extern const char* const kCorruptCompressedMeshMessage;

// A mesh's vertices, indices and skin, quantised and bit-packed: the stored form of a mesh whose
// compression level is not 0. Compress reads a mesh, Decompress rebuilds one; both run on the
// thread that transfers the mesh (the mesh is not shared while it is transferred).
class CompressedMesh
{
public:
    static const char* GetTypeString() { return "CompressedMesh"; }
    static constexpr bool kMightContainPPtr = false;

    // The row of `level`; levels past the table take its last row, level 0 its first.
    static const CompressedMeshQuality& GetQuality(int level);

    void Compress(const Mesh& mesh, const CompressedMeshQuality& quality);
    // Rebuilds the mesh's vertex data, index buffer and skin. Stored data that does not hold
    // together (Validate) is reported as "Corrupt compressed mesh" and the mesh is not touched;
    // returns whether the mesh was rebuilt.
    bool Decompress(Mesh& mesh) const;
    // The counts agree with each other and with the bytes present, and the skin stream describes
    // exactly the vertices: nothing Decompress does can then read or write past an array, and
    // nothing it allocates is sized by a count the data cannot back.
    bool Validate() const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }

    // Public for tests and tools that inspect or build stored packs.
    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    PackedIntVector m_Weights;
    PackedIntVector m_NormalSigns;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    // 4 bits per texture-coordinate set t at bits 4t..4t+3: bit 2 present, bits 0-1 dimension - 1.
    // 0 in data from before the field existed (sets 0 and 1, two floats each).
    uint32_t m_UVInfo = 0;
};
