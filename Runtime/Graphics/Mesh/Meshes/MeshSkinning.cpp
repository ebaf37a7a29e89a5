/*
 * Deforms mesh vertices on the CPU: blend shapes are applied first into a temporary buffer, then
 * bones read that buffer and write the output. DeformSkinnedMesh picks the route; for bones it
 * tries the SSE2 kernels through SkinMeshOptimizedMobile and runs the templated loops of
 * SkinMeshMathLib when that returns false. Bone count and vertex layout become template arguments
 * once per task, so the per-vertex code does not branch on them. All state travels in the
 * SkinMeshInfo, whose inVertices points at the blended buffer during skinning and is put back
 * afterwards.
 */
#include "Runtime/Graphics/Mesh/Meshes/MeshSkinning.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/SkinningKernels.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// ---- the portable kernel ----

template<int kBones>
struct Influence;

// A single-bone entry is a bare index with no weight. Entry also sets the step through
// compactSkin, so it has to agree with the casts in SkinMeshOptimizedMobile.
template<>
struct Influence<1>
{
    using Entry = std::int32_t;
};
template<>
struct Influence<2>
{
    using Entry = BoneInfluence2;
};
template<>
struct Influence<4>
{
    using Entry = BoneInfluence;
};

// The blended matrix, summed in the order of the vectorised kernels' lanes.
template<int kBones>
void BlendMatrix(const Matrix4x4f* bones, const typename Influence<kBones>::Entry& e, float* b)
{
    if constexpr (kBones == 1)
    {
        std::memcpy(b, bones[e].GetPtr(), 16 * sizeof(float));
    }
    else
    {
        const float* m0 = bones[e.boneIndex[0]].GetPtr();
        const float* m1 = bones[e.boneIndex[1]].GetPtr();
        // Weights 0.75 and 0.25 with x translations 4 and 8 give b[12] = 3 + 2 = 5. Float addition
        // is not associative, so regrouping these sums could change the last bits and break the
        // match with the vectorised path.
        for (int i = 0; i < 16; ++i)
            b[i] = e.weight[0] * m0[i] + e.weight[1] * m1[i];
        if constexpr (kBones == 4)
        {
            const float* m2 = bones[e.boneIndex[2]].GetPtr();
            const float* m3 = bones[e.boneIndex[3]].GetPtr();
            for (int i = 0; i < 16; ++i)
                b[i] = (b[i] + e.weight[2] * m2[i]) + e.weight[3] * m3[i];
        }
    }
}

// Writes 16 bytes at out: the three results, then the input's fourth float at the same place.
void StoreWithInputW(std::uint8_t* out, const float* xyz, const std::uint8_t* in)
{
    // The fourth float keeps a tangent's w. After a position or normal in a packed layout it
    // spills into the next field, so callers must store in ascending offset order to overwrite the
    // spill.
    std::memcpy(out, xyz, 12);
    std::memcpy(out + 12, in + 12, 4);
}

template<int kBones, bool kNormals, bool kTangents>
void SkinVerticesGenericMathLib(const Matrix4x4f* bones, const typename Influence<kBones>::Entry& influence,
                                const std::uint8_t* in, std::uint8_t* out, int normalOffset, int tangentOffset)
{
    float b[16];
    BlendMatrix<kBones>(bones, influence, b);
    float v[3], r[3];
    std::memcpy(v, in, sizeof(v));
    // The matrix is column-major: x reads b[0], b[4], b[8] and the translation b[12]. Normals and
    // tangents below leave the translation out, and their length is not restored after blending.
    for (int k = 0; k < 3; ++k)
        r[k] = ((b[k] * v[0] + b[4 + k] * v[1]) + b[8 + k] * v[2]) + b[12 + k];
    StoreWithInputW(out, r, in);
    if constexpr (kNormals)
    {
        std::memcpy(v, in + normalOffset, sizeof(v));
        for (int k = 0; k < 3; ++k)
            r[k] = (b[k] * v[0] + b[4 + k] * v[1]) + b[8 + k] * v[2];
        StoreWithInputW(out + normalOffset, r, in + normalOffset);
    }
    if constexpr (kTangents)
    {
        std::memcpy(v, in + tangentOffset, sizeof(v));
        for (int k = 0; k < 3; ++k)
            r[k] = (b[k] * v[0] + b[4 + k] * v[1]) + b[8 + k] * v[2];
        StoreWithInputW(out + tangentOffset, r, in + tangentOffset);
    }
}

template<int kBones, bool kNormals, bool kTangents>
void SkinGenericMathLib(SkinMeshInfo& task)
{
    const int count = task.vertexCount;
    // Also protects the last-vertex code below, where a count of 0 would turn count - 1 into a
    // huge index.
    if (count <= 0)
        return;
    using Entry = typename Influence<kBones>::Entry;
    const Entry* influences = static_cast<const Entry*>(task.compactSkin);
    const std::size_t inStride = std::size_t(task.inStride), outStride = std::size_t(task.outStride);
    // Vertices must go in ascending order: with stride 12, vertex 0 writes bytes 0 to 15 and
    // vertex 1 then rewrites bytes 12 to 15.
    for (int v = 0; v + 1 < count; ++v)
        SkinVerticesGenericMathLib<kBones, kNormals, kTangents>(task.cachedPose, influences[v],
            task.inVertices + v * inStride, task.outVertices + v * outStride, task.normalOffset, task.tangentOffset);

    // The last vertex through local copies: the 16-byte writes would pass the output's end.
    // The local output starts as the output's bytes, so fields the kernel does not write stay.
    std::size_t span = std::max<std::size_t>({ inStride, outStride, 16 });
    // The span has to cover the furthest 16-byte access, which can pass the stride: packed normals
    // have stride 24, but the normal at 12 reaches byte 28.
    if (kNormals)
        span = std::max<std::size_t>(span, std::size_t(task.normalOffset) + 16);
    if (kTangents)
        span = std::max<std::size_t>(span, std::size_t(task.tangentOffset) + 16);
    std::uint8_t stackIn[256], stackOut[256];
    std::vector<std::uint8_t> heap;
    std::uint8_t* localIn = stackIn;
    std::uint8_t* localOut = stackOut;
    if (span > sizeof(stackIn))
    {
        heap.assign(2 * span, 0);
        localIn = heap.data();
        localOut = heap.data() + span;
    }
    // Bytes past the stride are still read as the fourth float, so they are zeroed rather than
    // left uninitialised. The final copy of outStride bytes drops whatever lies beyond.
    std::memset(localIn, 0, span);
    std::memset(localOut, 0, span);
    const std::size_t last = std::size_t(count - 1);
    std::memcpy(localIn, task.inVertices + last * inStride, inStride);
    std::memcpy(localOut, task.outVertices + last * outStride, outStride);
    SkinVerticesGenericMathLib<kBones, kNormals, kTangents>(task.cachedPose, influences[last], localIn, localOut,
        task.normalOffset, task.tangentOffset);
    std::memcpy(task.outVertices + last * outStride, localOut, outStride);
}

template<int kBones>
void SkinForLayout(SkinMeshInfo& task)
{
    // Tangents without normals fall to the last branch, so no kernel with that combination is
    // instantiated.
    if (task.skinNormals && task.skinTangents)
        SkinGenericMathLib<kBones, true, true>(task);
    else if (task.skinNormals)
        SkinGenericMathLib<kBones, true, false>(task);
    else
        SkinGenericMathLib<kBones, false, false>(task);
}

// Brings the first bytes of a block towards the cache before the kernel streams over it.
void WarmCache(const void* begin, std::size_t bytes)
{
    const char* p = static_cast<const char*>(begin);
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        _mm_prefetch(p + offset, _MM_HINT_T0);
}

// With unequal strides only the shared leading bytes move: from 40 to 24, the first 24 of each
// vertex. A wider output keeps its remaining bytes. The vertex count must not be negative, because
// it is cast to an unsigned size.
void CopyVertices(const SkinMeshInfo& task, const std::uint8_t* from, std::uint8_t* to)
{
    if (task.inStride == task.outStride)
    {
        std::memcpy(to, from, std::size_t(task.inStride) * std::size_t(task.vertexCount));
        return;
    }
    const std::size_t bytes = std::size_t(std::min(task.inStride, task.outStride));
    for (int v = 0; v < task.vertexCount; ++v)
        std::memcpy(to + std::size_t(v) * task.outStride, from + std::size_t(v) * task.inStride, bytes);
}
}  // namespace

void SkinMeshMathLib(SkinMeshInfo& task)
{
    switch (task.bonesPerVertex)
    {
        case 1: SkinForLayout<1>(task); break;
        case 2: SkinForLayout<2>(task); break;
        case 4: SkinForLayout<4>(task); break;
        default: break;
    }
}

bool SkinMeshOptimizedMobile(SkinMeshInfo& task)
{
    if (task.skinTangents && !task.skinNormals)
        return false;
    const int size = task.skinTangents ? kSkinVertexSizeTangents
                     : task.skinNormals ? kSkinVertexSizeNormals
                                        : kSkinVertexSizeNoNormals;
    // The kernels receive no strides or offsets, only pointers, so the layout has to match theirs
    // exactly.
    if (task.inStride != size || task.outStride != size || (task.skinNormals && task.normalOffset != 12) ||
        (task.skinTangents && task.tangentOffset != 24))
        return false;
    if (task.bonesPerVertex != 1 && task.bonesPerVertex != 2 && task.bonesPerVertex != 4)
        return false;
    // An empty task counts as handled. Returning here also keeps bytes - size below from wrapping
    // around.
    if (task.vertexCount <= 0)
        return true;

    const std::size_t bytes = std::size_t(size) * std::size_t(task.vertexCount);
    WarmCache(task.cachedPose, std::min<std::size_t>(std::size_t(task.boneCount) * sizeof(Matrix4x4f), 4096));
    // Starts at the second vertex; with a single vertex the length is 0 and nothing is prefetched.
    WarmCache(task.inVertices + size, std::min<std::size_t>(bytes - size, 512));
    const void* begin = task.inVertices;
    const void* end = task.inVertices + bytes;
    void* out = task.outVertices;
    const Matrix4x4f* bones = task.cachedPose;
    switch (task.bonesPerVertex)
    {
        case 1:
        {
            const auto* skin = static_cast<const std::int32_t*>(task.compactSkin);
            if (task.skinTangents)
                s_SkinVertices_Tangents_SSE2(bones, begin, end, skin, out);
            else if (task.skinNormals)
                s_SkinVertices_SSE2(bones, begin, end, skin, out);
            else
                s_SkinVertices_NoNormals_SSE2(bones, begin, end, skin, out);
            break;
        }
        case 2:
        {
            const auto* skin = static_cast<const BoneInfluence2*>(task.compactSkin);
            if (task.skinTangents)
                s_SkinVertices2Bones_Tangents_SSE2(bones, begin, end, skin, out);
            else if (task.skinNormals)
                s_SkinVertices2Bones_SSE2(bones, begin, end, skin, out);
            else
                s_SkinVertices2Bones_NoNormals_SSE2(bones, begin, end, skin, out);
            break;
        }
        // Only 4 bones can arrive here, since other counts were refused above.
        default:
        {
            const auto* skin = static_cast<const BoneInfluence*>(task.compactSkin);
            if (task.skinTangents)
                s_SkinVertices4Bones_Tangents_SSE2(bones, begin, end, skin, out);
            else if (task.skinNormals)
                s_SkinVertices4Bones_SSE2(bones, begin, end, skin, out);
            else
                s_SkinVertices4Bones_NoNormals_SSE2(bones, begin, end, skin, out);
            break;
        }
    }
    return true;
}

void DeformSkinnedMesh(SkinMeshInfo& task)
{
    // The wait comes before the other fields are looked at, and happens even if there turns out to
    // be nothing to deform.
    if (!task.fence.IsClear())
        CompleteFenceInternal(task.fence);
    if (!task.outVertices || !task.inVertices || task.vertexCount <= 0)
        return;

    if (task.boneCount > 0 || task.blendshapeCount > 0)
    {
        std::uint8_t* blended = nullptr;
        const std::uint8_t* source = task.inVertices;
        if (task.blendshapeCount > 0)
        {
            // The blended copy keeps the input's stride, so the same offsets serve the skinning
            // step. It must outlive that step and is freed once at the end of this branch.
            blended = static_cast<std::uint8_t*>(
                DERUD_MALLOC_ALIGNED(kMemTempAlloc, std::size_t(task.inStride) * std::size_t(task.vertexCount), 16));
            ApplyBlendShapes(task, blended);
            source = blended;
            if (task.boneCount == 0)
                CopyVertices(task, blended, task.outVertices);
        }
        if (task.boneCount > 0)
        {
            const std::uint8_t* input = task.inVertices;
            // Both skinning paths read only task.inVertices, so the blended buffer is passed by
            // swapping the pointer. Without the restore, the task would keep a pointer to freed
            // memory.
            task.inVertices = source;
            if (!SkinMeshOptimizedMobile(task))
                SkinMeshMathLib(task);
            task.inVertices = input;
        }
        if (blended)
            DERUD_FREE(kMemTempAlloc, blended);
        return;
    }

    CopyVertices(task, task.inVertices, task.outVertices);
    if (task.cachedPose)
    {
        // Here cachedPose must hold at least one matrix even though boneCount is 0. Only positions
        // are changed, in the output after the copy; normals and tangents stay as copied.
        const Matrix4x4f& scale = task.cachedPose[0];
        for (int v = 0; v < task.vertexCount; ++v)
        {
            std::uint8_t* at = task.outVertices + std::size_t(v) * task.outStride;
            Vector3f p;
            std::memcpy(&p, at, sizeof(p));
            p = scale.MultiplyVector3(p);
            std::memcpy(at, &p, sizeof(p));
        }
    }
}

void DeformSkinnedMeshJob(void* data)
{
    SkinMeshInfo& task = *static_cast<SkinMeshInfo*>(data);
    // Has to precede the deform call, which returns early on a null output. A null job output
    // leaves the task's own pointer in place.
    if (task.jobData.outputVertices)
        task.outVertices = static_cast<std::uint8_t*>(task.jobData.outputVertices);
    DeformSkinnedMesh(task);
    // The task may be gone after this call, so nothing may touch it afterwards.
    if (task.freeAfterJob)
        SkinMeshInfo::Deallocate(&task);
}
