#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Graphics/Mesh/Meshes/CollisionMeshData.h"
#include "Runtime/Graphics/Mesh/Meshes/IntermediateUsers.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFlags.h"

class GfxDevice;
class MessageIdentifier;
class SafeBinaryRead;

enum SetIndicesFlags : uint32_t
{
    kIndices16Bit = 1,
    kIndicesCollisionChanged = 4,
    kIndicesNoCopy = 8,
    kIndicesWholeMeshRange = 0x10,
    kIndicesKeepBounds = 0x20,
};

// The engine's geometry asset (class id 43): the bulk data lives in a reference-counted
// SharedMeshData that renderers, jobs and the device hold as snapshots; every write copies it
// first when another holder references it. The device buffers live likewise in a
// SharedMeshRenderingData.
//
// Main thread, apart from the transfer on the loading thread. The collision data keeps the
// shared collision meshes, loaded from the baked streams or cooked through the physics module.
class Mesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(Mesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    Mesh(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Loading thread, after the read: cooks the collision meshes the usage flags ask for, so
    // the first collider on the main thread finds them made.
    void AwakeFromLoadThreaded() override;
    // Nothing a mesh holds keeps other objects alive.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    // Meshes are also written in the other byte order (the data builder's big-endian files).
    void VirtualRedirectTransfer(StreamedBinaryWrite<true>& transfer) override;
    void MainThreadCleanup() override;

    // ---- shared data ----
    SharedMeshData* AcquireSharedMeshData() const;
    SharedMeshRenderingData* AcquireSharedMeshRenderingData() const;
    const SharedMeshData& GetSharedData() const { return *m_SharedData; }
    const SharedMeshRenderingData* GetRenderingData() const { return m_SharedRenderingData; }
    void UnshareMeshData();
    void UnshareMeshRenderingData();

    // ---- users ----
    typedef ListNode<Object> UserNode;
    void AddObjectUser(UserNode& node) { m_ObjectUsers.push_back(node); }
    void NotifyObjectUsers(const MessageIdentifier& message);
    // The one-frame renderers drawing this mesh (told of bounds changes and of its clean-up).
    IntermediateUsers& GetIntermediateUsers() { return m_IntermediateUsers; }
    void SetChannelsDirty(uint32_t channels, bool indices);

    // ---- layout ----
    void ResizeVertices(uint32_t count, uint32_t channels);
    // overwrite: the caller writes every channel of every vertex next, so memory made afresh
    // need not be zeroed first (VertexData::Resize).
    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t formatChannels, const VertexChannelsLayout& layout,
                        bool overwrite = false);
    void ResizeVertices(uint32_t count, uint32_t channels, uint32_t formatChannels, const VertexChannelsLayout& layout,
                        const VertexStreamsLayout& streams, bool overwrite = false);
    void CreateCustomFormatChannel(int channel, VertexChannelFormat format, int dimension);
    VertexStreamsLayout CalculateStreamsLayout() const;

    // ---- editing (messages are the script API's) ----
    void SetVertices(const Vector3f* data, size_t count);
    void SetNormals(const Vector3f* data, size_t count);
    void SetTangents(const Vector4f* data, size_t count);
    void SetUv(int set, const float* data, int dimension, size_t count);
    void SetUv(int set, const Vector2f* data, size_t count) { SetUv(set, reinterpret_cast<const float*>(data), 2, count); }
    void SetColors(const ColorRGBA32* data, size_t count);
    void SetColors(const ColorRGBAf* data, size_t count);
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractColorArray(ColorRGBA32* out) const;
    void ExtractColorArray(ColorRGBAf* out) const;
    void ExtractUvArray(int set, float* out, int dimension) const;

    bool SetIndices(const uint32_t* indices, uint32_t count, uint32_t submesh, GfxPrimitiveType topology);
    bool SetIndices(const uint16_t* indices, uint32_t count, uint32_t submesh, GfxPrimitiveType topology);
    bool SetIndicesComplex(const void* indices, uint32_t count, uint32_t submesh, GfxPrimitiveType topology, uint32_t flags);
    void GetIndices(std::vector<uint32_t>& out, uint32_t submesh) const;
    void GetTriangles(std::vector<uint32_t>& out) const;
    void GetTriangles(std::vector<uint32_t>& out, uint32_t submesh) const;
    void AppendTriangles(std::vector<uint32_t>& out, uint32_t submesh) const;
    uint32_t GetSubMeshCount() const { return static_cast<uint32_t>(m_SharedData->m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t i) const { return m_SharedData->m_SubMeshes[i]; }
    void SetSubMeshCount(uint32_t count, bool recalculateBounds = true);
    uint16_t* GetSubMeshBuffer16(uint32_t submesh);
    void UpdateSubMeshVertexRange(uint32_t submesh);
    int GetPrimitiveCount() const;
    CollisionMeshData& GetCollisionMeshData() { return m_CollisionMesh; }
    PhysicsModuleMesh* GetSharedPxMesh() { return m_CollisionMesh.GetSharedNxMesh(*this); }
    PhysicsModuleMesh* GetSharedPxConvexMesh() { return m_CollisionMesh.GetSharedNxConvexMesh(*this); }
    bool ExtractTriangle(uint32_t triangle, uint32_t out[3]) const;

    void SetBounds(const AABB& bounds);
    const AABB& GetBounds() const { return m_LocalAABB; }
    void RecalculateBounds();
    void RecalculateNormals();
    void Clear(bool keepVertexLayout);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    // The owner's own copy of a shared mesh (named "<name> Instance").
    static Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);

    // ---- device side ----
    void MarkDynamic();
    void UpdateVertexFormat();
    // Colour-by-four colours into the order the device wants (GraphicsCaps), the flag following;
    // colours of another format clear it. With convertData the bytes are rewritten in place.
    void SwizzleVertexColorsIfNeeded(bool convertData);
    // Back into stored (RGBA) order, the flag cleared.
    void UnswizzleVertexColors(bool convertData);
    // Uploads what is dirty into the rendering record's buffers.
    void CreateMesh();
    // Uploads; a mesh that is neither readable nor skinned then drops the CPU copy it does not keep.
    void UploadMeshData(bool markNoLongerReadable);
    bool GetMeshBuffers(MeshBuffers& out, uint32_t wantedChannels, Mesh* second = nullptr, bool streamsOnly = false);
    DrawBuffersRange GetSubMeshDrawBuffersRange(uint32_t submesh, bool tessellating) const;

    // ---- skin ----
    // False, with the skin unchanged, when the count is not the vertex count.
    bool SetBoneWeights(const BoneInfluence* weights, size_t count);
    void SetBindposes(const Matrix4x4f* poses, size_t count);
    const dynamic_array<BoneInfluence>& GetBoneWeights() const { return m_SharedData->m_Skin; }
    const dynamic_array<Matrix4x4f>& GetBindposes() const { return m_SharedData->m_BindPose; }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const uint32_t* hashes, size_t count) { m_BoneNameHashes.assign(hashes, hashes + (hashes ? count : 0)); }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    // The skin in the form for 1, 2 or 4 bones per vertex (int32 indices, BoneInfluence2 with the
    // two kept weights scaled to sum to 1, BoneInfluence), null without a skin or for another
    // count. The derived forms are built once into the current shared data (main thread).
    const void* GetSkinInfluence(int bonesPerVertex);
    // Forgets the derived forms, the highest bone index and the per-bone boxes.
    void ClearSkinCache();
    // Every bone index of the skin is below boneCount (and none is negative).
    bool VerifyBoneIndices(uint32_t boneCount);
    // One box per bind pose of the bind-pose geometry each bone moves (empty boxes for bones
    // nothing moves); empty, with an error, when the skin names a bone past the bind poses.
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();
    // The skin in the form for that many bones per vertex as a device vertex buffer, made on the
    // first request and kept until the skin cache is cleared or the vertices are uploaded again;
    // null without a skin or without an index buffer.
    GfxBuffer* QueryGpuSkinSourceBuffer(int bonesPerVertex);
    void InvalidateGpuSkinSourceBuffers();
    static void ComputeBoneBindPoseAABB(const Matrix4x4f* bindPoses, size_t poseCount, StrideIterator<Vector3f> positions,
                                        const BoneInfluence* skin, size_t vertexCount,
                                        const dynamic_array<BlendShapeVertex>& shapeVertices, MinMaxAABB* out);
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }

    // ---- queries ----
    uint32_t GetVertexCount() const { return m_SharedData->GetVertexCount(); }
    uint32_t GetAvailableChannels() const { return m_SharedData->m_VertexData.GetChannelMask(); }
    const VertexData& GetVertexData() const { return m_SharedData->m_VertexData; }
    // A channel as T at vertex 0 and at the vertex count, when it is stored in `format` with at
    // least `minDimension` components; otherwise both are the same empty view (null pointer,
    // stride 0), so that a loop between them reads nothing.
    template<class T>
    StrideIterator<T> GetChannelBegin(int channel, VertexChannelFormat format, int minDimension) const
    {
        return GetVertexData().MakeStrideIterator<T>(channel, format, minDimension);
    }
    template<class T>
    StrideIterator<T> GetChannelEnd(int channel, VertexChannelFormat format, int minDimension) const
    {
        return GetVertexData().MakeStrideIterator<T>(channel, format, minDimension, GetVertexCount());
    }
    // The vertex layout and block for code that reads the vertices directly (dynamic batching).
    void GetVertexBufferData(VertexBufferData& out) const { m_SharedData->m_VertexData.GetVertexBufferData(out); }
    // For code that fills channels in place (combining): unshared first. The caller marks what
    // it wrote dirty (SetChannelsDirty).
    VertexData& GetVertexDataForWrite()
    {
        UnshareMeshData();
        return m_SharedData->m_VertexData;
    }
    bool GetVertexColorsSwizzled() const { return m_StateBits & kVertexColorsSwizzledBit; }
    void SetVertexColorsSwizzled(bool swizzled) { SetStateBit(kVertexColorsSwizzledBit, swizzled); }
    bool CanAccessFromScript() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // Keeps the CPU copy of the indices when an upload of an unreadable mesh frees its data.
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    bool GetVerticesDirty() const { return m_StateBits & kVerticesDirtyBit; }
    bool GetIndicesDirty() const { return m_StateBits & kIndicesDirtyBit; }
    bool GetIsDynamic() const { return m_StateBits & kIsDynamicBit; }
    // The label the device is given with this mesh's buffers: engine-made meshes (text) are
    // counted apart from the scene's.
    GfxBufferLabel GetBufferLabel() const { return (m_StateBits & kBufferLabelBit) ? kGfxBufferLabelInternal : kGfxBufferLabelDefault; }
    void SetInternalBufferLabel(bool internal) { SetStateBit(kBufferLabelBit, internal); }
    int GetMaxBoneIndex() const { return m_MaxBoneIndex; }
    int32_t GetOwner() const { return m_Owner; }
    uint32_t GetMeshID() const { return m_MeshID; }
    // 2: cook the convex collision mesh while loading; 4: the triangle one.
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }

    // What the last load found wrong (null when the stored mesh was sound).
    const char* GetLoadError() const { return m_LoadError; }


protected:
    ~Mesh() override;

    enum StateBits : uint8_t
    {
        kVerticesDirtyBit = 1,
        kIndicesDirtyBit = 2,
        kIsDynamicBit = 4,
        kBufferLabelBit = 8,
        kVertexColorsSwizzledBit = 16,
    };
    void SetStateBit(uint8_t bit, bool on) { m_StateBits = on ? (m_StateBits | bit) : (m_StateBits & ~bit); }

    void RecalculateBoundsInternal();
    void RecalculateSubmeshBoundsInternal(uint32_t submesh);
    void NotifyBoundsChanged();
    void SetIndexData(uint32_t submesh, uint32_t count, const void* indices, GfxPrimitiveType topology, uint32_t flags);
    bool CheckVertexCountChange(size_t count) const;
    // Checks the stored mesh after a read: submeshes inside the index buffer, indices below the
    // vertex count, skin and blend shapes in range. On failure the mesh is emptied and reported.
    void ValidateLoadedData();
    // Stored meshes of version 5 and older: one array per channel instead of m_VertexData.
    void ReadSeparateVertexArrays(SafeBinaryRead& transfer);
    void MakeEmpty();

    SharedMeshData* m_SharedData;
    SharedMeshRenderingData* m_SharedRenderingData;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_StateBits = kVerticesDirtyBit | kIndicesDirtyBit;
    AABB m_LocalAABB = AABB::zero;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    int m_MaxBoneIndex = -1;  // -1 not computed, -2 a negative index was found
    dynamic_array<MinMaxAABB> m_CachedBonesAABB;
    GfxBuffer* m_GpuSkinSourceBuffers[3] = {};  // 4, 2 and 1 bones per vertex
    int m_MeshUsageFlags = 0;
    CollisionMeshData m_CollisionMesh;
    uint32_t m_MeshID = 0;
    List<UserNode> m_ObjectUsers;
    IntermediateUsers m_IntermediateUsers;
    int32_t m_Owner = 0;
    const char* m_LoadError = nullptr;

};

// Appends the triangle-list copies of strip and quad submeshes (read from `source`) to `indices`
// and records where each lies in the submesh (triangleFirstByte, triangleIndexCount).
void ConvertSubMeshesToTriangles(std::vector<SubMesh>& submeshes, dynamic_array<uint16_t>& indices,
                                 const std::vector<uint8_t>& source);

// The index range one submesh draws. Tessellation takes the triangle-list copy of a strip
// (patches are lists); otherwise quads draw their copy, since no device draws quads.
DrawBuffersRange SubMeshDrawBuffersRange(const SubMesh& sm, bool tessellating);
// The device's current program tessellates: a hull or a domain stage is bound, so the next draw
// is of patches.
bool IsTessellating(const GfxDevice& device);

extern const char* const kMeshVerticesTooLargeMessage;
extern const char* const kMeshVerticesTooSmallMessage;
extern const char* const kMeshArrayOutOfBoundsFormat;
extern const char* const kMeshIndicesNullMessage;
extern const char* const kMeshSetSubmeshOutOfBoundsMessage;
extern const char* const kMeshTriangleCountMessage;
extern const char* const kMeshIndicesOutOfBoundsFormat;
extern const char* const kMeshGetIndicesOutOfBoundsMessage;
extern const char* const kMeshGetTrianglesOutOfBoundsMessage;
extern const char* const kMeshTopologyLinesOrPointsMessage;
extern const char* const kMeshInstantiateInEditModeMessage;
extern const char* const kMeshBoneIndexOutOfRangeMessage;
