#include <cstdio>

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSerialization.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

// The stored mesh, class version 8. Every pass unshares the data first, so no pass reads or
// writes a snapshot another holder keeps. Compressed stored forms are not produced by this
// build: a compressed mesh is written with its plain data and an empty compressed block, and a
// stored compressed block is reported and leaves the mesh empty.
namespace
{
void SwapBlockByteOrder(SharedMeshData& data)
{
    uint8_t* bytes = data.m_IndexBuffer.data();
    for (size_t i = 0; i + 1 < data.m_IndexBuffer.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    data.m_VertexData.SwapEndianess();
}
}  // namespace

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        return;
    }
    else
    {
        transfer.Transfer(data.m_SubMeshes, "m_SubMeshes", kHideInEditorMask);
        transfer.Transfer(m_Shapes, "m_Shapes", kHideInEditorMask);
        transfer.Transfer(data.m_BindPose, "m_BindPose", kHideInEditorMask);
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kHideInEditorMask);
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kHideInEditorMask);
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", kHideInEditorMask);
        transfer.Transfer(m_IsReadable, "m_IsReadable", kHideInEditorMask);
        transfer.Transfer(m_KeepVertices, "m_KeepVertices", kHideInEditorMask);
        transfer.Transfer(m_KeepIndices, "m_KeepIndices", kHideInEditorMask);
        transfer.Align();
        // Index and vertex blocks are raw bytes to the transfer: a byte-swapping writer gets
        // them swapped here and put back after.
        // The tolerant reader learns the byte order from its flags only.
        const bool otherByteOrder = transfer.ConvertEndianess() || transfer.HasFlag(kSwapEndianess);
        const bool swapBlocks = !TransferFunction::IsReading() && otherByteOrder;
        if (swapBlocks)
            SwapBlockByteOrder(data);
        transfer.Transfer(data.m_IndexBuffer, "m_IndexBuffer", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(data.m_Skin, "m_Skin", kHideInEditorMask);
        transfer.Transfer(data.m_VertexData, "m_VertexData", kHideInEditorMask);
        transfer.Align();
        if (swapBlocks || (TransferFunction::IsReading() && otherByteOrder))
            SwapBlockByteOrder(data);
        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kHideInEditorMask);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kHideInEditorMask);
        // Without a physics service nothing is cooked: stored baked streams are read and dropped.
        std::vector<uint8_t> bakedConvex, bakedTriangles;
        transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh", kHideInEditorMask);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            ValidateLoadedData();
    }
}

void Mesh::VirtualRedirectTransfer(StreamedBinaryWrite<true>& transfer)
{
    Transfer(transfer);
}

IMPLEMENT_CLASS(Mesh)
IMPLEMENT_OBJECT_SERIALIZE(Mesh)
