#include <cstdio>

#include "Runtime/Graphics/Mesh/Meshes/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSerialization.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

// The stored mesh, class version 8. Every pass unshares the data first, so no pass reads or
// writes a snapshot another holder keeps. A mesh with a compression level stores its vertices,
// indices and skin only in m_CompressedMesh (the plain fields are written empty and read into
// temporaries that are dropped); in-memory copies always carry the plain data.
namespace
{
void SwapBlockByteOrder(std::vector<uint8_t>& indexBuffer, VertexData& vertexData)
{
    uint8_t* bytes = indexBuffer.data();
    for (size_t i = 0; i + 1 < indexBuffer.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    vertexData.SwapEndianess();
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
        // The level was read just above, so readers decide on the stored one.
        const bool plainData = m_MeshCompression == 0 || transfer.IsSerializingInMemoryCopy();
        std::vector<uint8_t> unusedIndices;
        dynamic_array<BoneInfluence> unusedSkin(kMemTempAlloc);
        VertexData unusedVertices;
        std::vector<uint8_t>& indexBuffer = plainData ? data.m_IndexBuffer : unusedIndices;
        dynamic_array<BoneInfluence>& skin = plainData ? data.m_Skin : unusedSkin;
        VertexData& vertexData = plainData ? data.m_VertexData : unusedVertices;
        if (swapBlocks)
            SwapBlockByteOrder(indexBuffer, vertexData);
        transfer.Transfer(indexBuffer, "m_IndexBuffer", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(skin, "m_Skin", kHideInEditorMask);
        transfer.Transfer(vertexData, "m_VertexData", kHideInEditorMask);
        transfer.Align();
        if (swapBlocks || (TransferFunction::IsReading() && otherByteOrder))
            SwapBlockByteOrder(indexBuffer, vertexData);
        CompressedMesh compressed;
        if (!TransferFunction::IsReading() && !plainData)
            compressed.Compress(*this, CompressedMesh::GetQuality(m_MeshCompression));
        transfer.Transfer(compressed, "m_CompressedMesh", kHideInEditorMask);
        [[maybe_unused]] bool compressedCorrupt = false;
        if (TransferFunction::IsReading() && !plainData && transfer.DidReadLastProperty())
            compressedCorrupt = !compressed.Decompress(*this);
        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kHideInEditorMask);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kHideInEditorMask);
        // Baked streams become the shared collision meshes; a mesh is written with the ones the
        // data builder baked for it (none unless the build asks for them).
        std::vector<uint8_t> bakedConvex, bakedTriangles;
        if constexpr (!TransferFunction::IsReading())
        {
            if (!transfer.IsSerializingInMemoryCopy())
            {
                bakedConvex = m_CollisionMesh.GetBakedStream(true);
                bakedTriangles = m_CollisionMesh.GetBakedStream(false);
            }
        }
        transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", kHideInEditorMask);
        transfer.Align();
        transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh", kHideInEditorMask);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            m_CollisionMesh.LoadBaked(true, bakedConvex);
            m_CollisionMesh.LoadBaked(false, bakedTriangles);
            ValidateLoadedData();
            if (compressedCorrupt && !m_LoadError)
                m_LoadError = kCorruptCompressedMeshMessage;
        }
    }
}

void Mesh::VirtualRedirectTransfer(StreamedBinaryWrite<true>& transfer)
{
    Transfer(transfer);
}

IMPLEMENT_CLASS(Mesh)
IMPLEMENT_OBJECT_SERIALIZE(Mesh)
