// A mesh's skin queries: the 2- and 1-bone forms derived from the 4-bone skin, the bone index
// check and the per-bone boxes of the bind-pose geometry. Main thread.

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kMeshBoneIndexOutOfRangeMessage = "Bone influences index is not within the number of bones.";

namespace
{
Vector3f Lower(const Vector3f& a, const Vector3f& b)
{
    // Works per component, so the result can mix both inputs: (1, 5, 0) and (2, 3, 4) give (1, 3,
    // 0).
    return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

Vector3f Upper(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}
}  // namespace

const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    // The result points into the mesh's shared data and is not the caller's to free. The 2- and
    // 1-bone forms are built on first request and stay until ClearSkinCache drops them.
    SharedMeshData& data = *m_SharedData;
    const dynamic_array<BoneInfluence>& skin = data.m_Skin;
    if (skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 4: return skin.data();
        case 2:
            if (data.m_Skin2.empty())
            {
                data.m_Skin2.resize_uninitialized(skin.size());
                for (size_t i = 0; i < skin.size(); ++i)
                {
                    const BoneInfluence& e = skin[i];
                    // Keeps the first two influences, whichever weigh most, and rescales them to
                    // sum to 1: weights 0.5 and 0.3 give a scale of 1.25 and become 0.625 and
                    // 0.375.
                    const float scale = 1.0f / (e.weight[0] + e.weight[1]);
                    data.m_Skin2[i] = { { e.weight[0] * scale, e.weight[1] * scale }, { e.boneIndex[0], e.boneIndex[1] } };
                }
            }
            return data.m_Skin2.data();
        case 1:
            if (data.m_Skin1.empty())
            {
                data.m_Skin1.resize_uninitialized(skin.size());
                // With one bone the weight is implied, so only the index is kept.
                for (size_t i = 0; i < skin.size(); ++i)
                    data.m_Skin1[i] = skin[i].boneIndex[0];
            }
            return data.m_Skin1.data();
        // Other counts, 3 included, have no form here.
        default: return nullptr;
    }
}

void Mesh::ClearSkinCache()
{
    // To be called when the skin, bind poses or vertices change, because the caches below do not
    // notice edits themselves. Swapping with empty arrays of the same label also frees their
    // memory.
    InvalidateGpuSkinSourceBuffers();
    dynamic_array<MinMaxAABB>(m_CachedBonesAABB.get_label()).swap(m_CachedBonesAABB);
    dynamic_array<BoneInfluence2>(m_SharedData->m_Skin2.get_label()).swap(m_SharedData->m_Skin2);
    dynamic_array<int>(m_SharedData->m_Skin1.get_label()).swap(m_SharedData->m_Skin1);
    m_MaxBoneIndex = -1;
}

bool Mesh::VerifyBoneIndices(uint32_t boneCount)
{
    // m_MaxBoneIndex has three states: -1 is not yet checked, -2 means a negative index was found,
    // and any other value is the highest index in the skin.
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex == -1)
    {
        // Set to failed before the scan, so the early return on a negative index leaves that
        // result cached.
        m_MaxBoneIndex = -2;
        int highest = 0;
        for (const BoneInfluence& e : m_SharedData->m_Skin)
            for (int index : e.boneIndex)
            {
                if (index < 0)
                    return false;
                highest = std::max(highest, index);
            }
        m_MaxBoneIndex = highest;
    }
    // The highest index is cached rather than the verdict, so other bone counts need no new scan:
    // with a highest index of 5, a count of 6 passes and 5 fails. Indices count even where their
    // weight is zero.
    return static_cast<uint32_t>(m_MaxBoneIndex) < boneCount;
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const size_t n = m_SharedData->m_BindPose.size();
    // The cache is judged by its size alone; edits that keep the number of bind poses show only
    // after ClearSkinCache. A mesh without bind poses returns the empty array here, with no error.
    if (m_CachedBonesAABB.size() == n)
        return m_CachedBonesAABB;
    if (!VerifyBoneIndices(static_cast<uint32_t>(n)))
    {
        ErrorStringObject(kMeshBoneIndexOutOfRangeMessage, GetInstanceID());
        m_CachedBonesAABB.clear();
        return m_CachedBonesAABB;
    }
    m_CachedBonesAABB.clear();
    // A bone that no weighted vertex refers to keeps this default box.
    m_CachedBonesAABB.resize_initialized(n, MinMaxAABB());
    const VertexData& vd = m_SharedData->m_VertexData;
    // The positions are read as Vector3f in place, which needs at least three float components;
    // with another format all boxes stay at their default.
    const bool floatPositions = vd.GetChannel(kVertexChannelPosition).format == kChannelFormatFloat &&
                                vd.GetChannel(kVertexChannelPosition).dimension >= 3;
    const size_t skinned = std::min<size_t>(m_SharedData->m_Skin.size(), GetVertexCount());
    if (floatPositions)
        ComputeBoneBindPoseAABB(m_SharedData->m_BindPose.data(), n, vd.MakeStrideIterator<Vector3f>(kVertexChannelPosition),
                                m_SharedData->m_Skin.data(), skinned, m_Shapes.vertices, m_CachedBonesAABB.data());
    return m_CachedBonesAABB;
}

void Mesh::ComputeBoneBindPoseAABB(const Matrix4x4f* bindPoses, size_t poseCount, StrideIterator<Vector3f> positions,
                                   const BoneInfluence* skin, size_t vertexCount,
                                   const dynamic_array<BlendShapeVertex>& shapeVertices, MinMaxAABB* out)
{
    // `out` needs one box per pose, already initialised, since the boxes are only widened here.
    if (positions.IsNull() || vertexCount == 0)
        return;
    // Influences with weight and a bone inside the poses (VerifyBoneIndices has checked the
    // mesh's own skin; a caller's array is held to the same bound here).
    auto forEachBone = [&](size_t v, auto&& widen) {
        for (int j = 0; j < 4; ++j)
        {
            const int bone = skin[v].boneIndex[j];
            if (skin[v].weight[j] > 0.0f && bone >= 0 && static_cast<size_t>(bone) < poseCount)
                widen(static_cast<size_t>(bone));
        }
    };
    if (shapeVertices.empty())
    {
        for (size_t v = 0; v < vertexCount; ++v)
            forEachBone(v, [&](size_t bone) { out[bone].Encapsulate(bindPoses[bone].MultiplyPoint3(positions[v])); });
        return;
    }
    // With blend shapes each vertex spans its rest position and every frame's full offset: the
    // two corners of that span are transformed, not its eight.
    std::vector<Vector3f> lower(vertexCount), upper(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
        lower[v] = upper[v] = positions[v];
    for (const BlendShapeVertex& e : shapeVertices)
    {
        // Offsets for vertices beyond the range considered are ignored; lower and upper have no
        // entry for them.
        if (e.index >= vertexCount)
            continue;
        // Each offset is applied to the rest position on its own, not on top of other shapes. A
        // vertex at (1, 0, 0) with offsets (2, 0, 0) and (0, -1, 0) spans (1, -1, 0) to (3, 0, 0).
        const Vector3f moved = positions[e.index] + e.vertex;
        lower[e.index] = Lower(lower[e.index], moved);
        upper[e.index] = Upper(upper[e.index], moved);
    }
    for (size_t v = 0; v < vertexCount; ++v)
        forEachBone(v, [&](size_t bone) {
            out[bone].Encapsulate(bindPoses[bone].MultiplyPoint3(lower[v]));
            out[bone].Encapsulate(bindPoses[bone].MultiplyPoint3(upper[v]));
        });
}

GfxBuffer* Mesh::QueryGpuSkinSourceBuffer(int bonesPerVertex)
{
    const void* skin = GetSkinInfluence(bonesPerVertex);
    if (!skin)
        return nullptr;
    MeshBuffers buffers;
    // Has to come before the slot is looked at: it may run CreateMesh, which discards the skin
    // source buffers, and a buffer fetched earlier would then be a deleted one.
    if (!GetMeshBuffers(buffers, GetAvailableChannels()) || !buffers.indexBuffer)
        return nullptr;
    const int slot = bonesPerVertex == 4 ? 0 : (bonesPerVertex == 2 ? 1 : 2);
    if (m_GpuSkinSourceBuffers[slot])
        return m_GpuSkinSourceBuffers[slot];
    GfxDevice* device = GetUncheckedGfxDevice();
    if (!device)
        return nullptr;
    const size_t perVertex = bonesPerVertex == 4 ? sizeof(BoneInfluence) : (bonesPerVertex == 2 ? sizeof(BoneInfluence2) : sizeof(int));
    GfxBuffer* buffer = device->CreateVertexBuffer();
    if (!buffer)
        return nullptr;
    // The mesh keeps the buffer in its slot and the caller only borrows it. Flags 0, as no
    // reference to the mesh data is handed over with this upload.
    device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, size_t(GetVertexCount()) * perVertex, skin, 0);
    m_GpuSkinSourceBuffers[slot] = buffer;
    return buffer;
}

void Mesh::InvalidateGpuSkinSourceBuffers()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    for (GfxBuffer*& buffer : m_GpuSkinSourceBuffers)
    {
        if (buffer && device)
            device->DeleteBuffer(buffer);
        // Cleared even without a device, so that no slot keeps a pointer to a buffer from a device
        // that is gone.
        buffer = nullptr;
    }
}
