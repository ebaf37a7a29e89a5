#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "Runtime/Graphics/Mesh/Meshes/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSerialization.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/TransferFunctions.h"

// The stored mesh, class version 8. Every pass unshares the data first, so no pass reads or
// writes a snapshot another holder keeps. A mesh with a compression level stores its vertices,
// indices and skin only in m_CompressedMesh (the plain fields are written empty and read into
// temporaries that are dropped); in-memory copies always carry the plain data.
namespace
{
void SwapIndexByteOrder(std::vector<uint8_t>& indexBuffer)
{
    uint8_t* bytes = indexBuffer.data();
    for (size_t i = 0; i + 1 < indexBuffer.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

void SwapBlockByteOrder(std::vector<uint8_t>& indexBuffer, VertexData& vertexData)
{
    SwapIndexByteOrder(indexBuffer);
    vertexData.SwapEndianess();
}

// Copies up to `count` values into a channel stored in the default float layout.
template<class T>
void FillChannel(VertexData& vd, int channel, const dynamic_array<T>& values, uint32_t count)
{
    StrideIterator<T> it = vd.MakeStrideIterator<T>(channel);
    const size_t n = std::min<size_t>(count, values.size());
    for (size_t i = 0; !it.IsNull() && i < n; ++i)
        it[i] = values[i];
}
}  // namespace

// Data of version 5 and older keeps one array per channel where m_VertexData now stands. The
// arrays' own readers put their values in machine order, so nothing is swapped afterwards.
void Mesh::ReadSeparateVertexArrays(SafeBinaryRead& transfer)
{
    dynamic_array<Vector3f> vertices(kMemDynamicArray), normals(kMemDynamicArray);
    dynamic_array<Vector2f> uv(kMemDynamicArray), uv1(kMemDynamicArray);
    dynamic_array<Vector4f> tangents(kMemDynamicArray);
    dynamic_array<ColorRGBA32> colors(kMemDynamicArray);
    transfer.Transfer(vertices, "m_Vertices", kHideInEditorMask);
    transfer.Transfer(uv, "m_UV", kHideInEditorMask);
    transfer.Transfer(uv1, "m_UV1", kHideInEditorMask);
    transfer.Transfer(tangents, "m_Tangents", kHideInEditorMask);
    transfer.Transfer(normals, "m_Normals", kHideInEditorMask);
    transfer.Transfer(colors, "m_Colors", kHideInEditorMask);
    uint32_t mask = 0;
    if (!vertices.empty())
        mask |= 1u << kVertexChannelPosition;
    if (!normals.empty())
        mask |= 1u << kVertexChannelNormal;
    if (!colors.empty())
        mask |= 1u << kVertexChannelColor;
    if (!uv.empty())
        mask |= 1u << kVertexChannelTexCoord0;
    if (!uv1.empty())
        mask |= 1u << (kVertexChannelTexCoord0 + 1);
    if (!tangents.empty())
        mask |= 1u << kVertexChannelTangent;
    // More vertices than a 16-bit index reaches are left to the stored-mesh check (an empty mesh).
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    if (count != GetVertexCount() || mask != GetAvailableChannels())
        ResizeVertices(count, mask, 0, VertexLayouts::kVertexChannelsDefault, CalculateStreamsLayout());
    VertexData& vd = m_SharedData->m_VertexData;
    FillChannel(vd, kVertexChannelPosition, vertices, count);
    FillChannel(vd, kVertexChannelNormal, normals, count);
    FillChannel(vd, kVertexChannelColor, colors, count);
    FillChannel(vd, kVertexChannelTexCoord0, uv, count);
    FillChannel(vd, kVertexChannelTexCoord0 + 1, uv1, count);
    FillChannel(vd, kVertexChannelTangent, tangents, count);
}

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
        // Stored data always holds colours in stored order: a swizzled mesh is written (or read
        // over) unswizzled and swizzled again when the pass is done.
        struct SwizzleAround
        {
            Mesh& mesh;
            const bool swizzled;
            explicit SwizzleAround(Mesh& m) : mesh(m), swizzled(m.GetVertexColorsSwizzled()) { mesh.UnswizzleVertexColors(true); }
            ~SwizzleAround()
            {
                if (swizzled)
                    mesh.SwizzleVertexColorsIfNeeded(true);
            }
        } swizzleAround(*this);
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
        bool separateArrays = false;
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
            separateArrays = plainData && transfer.IsVersionSmallerOrEqual(5);
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
            if (separateArrays)
                ReadSeparateVertexArrays(transfer);
        if (!separateArrays)
            transfer.Transfer(vertexData, "m_VertexData", kHideInEditorMask);
        transfer.Align();
        if (separateArrays && otherByteOrder)
            SwapIndexByteOrder(indexBuffer);
        else if (swapBlocks || (TransferFunction::IsReading() && otherByteOrder))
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
