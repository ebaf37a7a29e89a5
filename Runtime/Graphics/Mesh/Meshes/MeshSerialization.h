/*
 * Defines how submeshes, blend shapes and bone influences are read and written. One Transfer
 * template per type serves both directions, with the transfer object deciding which, so a field is
 * listed only once. The order, names and widths of the fields make up the stored form, and
 * changing them affects data already written. The GetMinimumByteSize values follow from those
 * fields and have to be kept in step with them.
 */
#pragma once

#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Serialize/ConstantStringTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/SerializeTraitsMatrix.h"

// The stored forms of the mesh's element records. Streamed sizes are fixed whatever the memory
// layout: SubMesh 44 bytes, BlendShapeVertex 40, MeshBlendShape 12, BoneInfluence 32.

template<>
struct SerializeTraits<SubMesh>
{
    // The size is five 4-byte values (20 bytes) plus a box of six floats (24 bytes), which makes
    // 44. The triangle ranges are not stored, since CreateMesh derives them at upload.
    typedef SubMesh value_type;
    static const char* GetTypeString() { return "SubMesh"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    // The memory form has members the stream lacks, so the record has to go field by field.
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 44; }
    template<class TransferFunction>
    static void Transfer(SubMesh& sm, TransferFunction& transfer)
    {
        // Has to agree with the IsOldVersion(1) branch below; a further change of the stored form
        // needs a new number and a branch of its own.
        transfer.SetVersion(2);
        // Goes through a 32-bit integer so that the stored width does not depend on the enum's
        // underlying type.
        int32_t topology = sm.topology;
        transfer.Transfer(sm.firstByte, "firstByte");
        transfer.Transfer(sm.indexCount, "indexCount");
        transfer.Transfer(topology, "topology");
        transfer.Transfer(sm.firstVertex, "firstVertex");
        transfer.Transfer(sm.vertexCount, "vertexCount");
        transfer.Transfer(sm.localAABB, "localAABB");
        if constexpr (TransferFunction::IsReading())
        {
            // Only reading copies the value back. For version 1 data the flag read below then
            // replaces it: a nonzero isTriStrip gives a strip, zero gives plain triangles.
            sm.topology = static_cast<GfxPrimitiveType>(topology);
            // Version 1 marked strips with a flag of its own.
            if (transfer.IsOldVersion(1))
            {
                uint32_t isTriStrip = 0;
                transfer.Transfer(isTriStrip, "isTriStrip");
                sm.topology = isTriStrip ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
            }
        }
    }
};

template<>
struct SerializeTraits<BlendShapeVertex>
{
    typedef BlendShapeVertex value_type;
    static const char* GetTypeString() { return "BlendShapeVertex"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    // Three vectors of 12 bytes and a 4-byte index make 40. Padding in the struct would raise its
    // size, and this test then turns the block transfer off by itself.
    static constexpr bool AllowTransferOptimization() { return sizeof(BlendShapeVertex) == 40; }
    static constexpr size_t GetMinimumByteSize() { return 40; }
    template<class TransferFunction>
    static void Transfer(BlendShapeVertex& v, TransferFunction& transfer)
    {
        transfer.Transfer(v.vertex, "vertex", (TransferMetaFlags)0x200000);
        transfer.Transfer(v.normal, "normal", (TransferMetaFlags)0x200000);
        transfer.Transfer(v.tangent, "tangent", (TransferMetaFlags)0x200000);
        transfer.Transfer(v.index, "index");
    }
};

template<>
struct SerializeTraits<BlendShape>
{
    typedef BlendShape value_type;
    // The stored type name differs from the C++ name; it is part of the stored form and does not
    // follow a rename of the struct.
    static const char* GetTypeString() { return "MeshBlendShape"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 12; }
    template<class TransferFunction>
    static void Transfer(BlendShape& s, TransferFunction& transfer)
    {
        transfer.Transfer(s.firstVertex, "firstVertex");
        transfer.Transfer(s.vertexCount, "vertexCount");
        transfer.Transfer(s.hasNormals, "hasNormals");
        // Two 4-byte values and two one-byte flags make 10 bytes; the align flag pads them to 12,
        // so the next record starts on a 4-byte boundary.
        transfer.Transfer(s.hasTangents, "hasTangents", kAlignBytesFlag);
    }
};

template<>
struct SerializeTraits<BlendShapeChannel>
{
    typedef BlendShapeChannel value_type;
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // A lower bound: 4 bytes for the name's length and 4 each for the hash, the frame index and
    // the frame count. The characters of the name come on top.
    static constexpr size_t GetMinimumByteSize() { return 16; }
    template<class TransferFunction>
    static void Transfer(BlendShapeChannel& c, TransferFunction& transfer)
    {
        // The name is a constant string, so it has its own transfer function, which is also given
        // the memory label for the string.
        TransferConstantString(c.name, "name", kNoTransferFlags, kMemGeometry, transfer);
        transfer.Transfer(c.nameHash, "nameHash");
        transfer.Transfer(c.frameIndex, "frameIndex");
        transfer.Transfer(c.frameCount, "frameCount");
    }
};

template<>
struct SerializeTraits<BlendShapeData>
{
    typedef BlendShapeData value_type;
    static const char* GetTypeString() { return "BlendShapeData"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // Four arrays, each with at least its 4-byte element count, give 16 bytes even when there are
    // no blend shapes.
    static constexpr size_t GetMinimumByteSize() { return 16; }
    template<class TransferFunction>
    static void Transfer(BlendShapeData& d, TransferFunction& transfer)
    {
        // The ranges in shapes and channels are plain numbers, not pointers, so nothing has to be
        // relinked after a read.
        transfer.Transfer(d.vertices, "vertices");
        transfer.Transfer(d.shapes, "shapes");
        transfer.Transfer(d.channels, "channels");
        transfer.Transfer(d.fullWeights, "fullWeights");
    }
};

template<>
struct SerializeTraits<BoneInfluence>
{
    typedef BoneInfluence value_type;
    static const char* GetTypeString() { return "BoneInfluence"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    // Four float weights followed by four integer indices fill 32 bytes in the same order as they
    // are transferred, so memory and stream can match.
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr size_t GetMinimumByteSize() { return 32; }
    template<class TransferFunction>
    static void Transfer(BoneInfluence& b, TransferFunction& transfer)
    {
        // Each element is a named field of its own. Transferring the arrays as containers would
        // add element counts and change the stored form.
        transfer.Transfer(b.weight[0], "weight[0]");
        transfer.Transfer(b.weight[1], "weight[1]");
        transfer.Transfer(b.weight[2], "weight[2]");
        transfer.Transfer(b.weight[3], "weight[3]");
        transfer.Transfer(b.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(b.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(b.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(b.boneIndex[3], "boneIndex[3]");
    }
};
