#include "Runtime/Graphics/Mesh/Meshes/MeshCombiner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"

const char* const kCombineTargetNotReadableFormat = "Cannot combine into mesh that does not allow access: %s";
const char* const kCombineInstanceNullFormat = "Combine mesh instance %zu is null.";
const char* const kCombineTargetIsInputFormat = "Cannot combine into a mesh that is also in the CombineInstances input: %s";
const char* const kCombineSubmeshInvalidFormat = "Submesh index %d is invalid for mesh %s.";
const char* const kCombineMeshNotReadableFormat = "Cannot combine mesh that does not allow access: %s";
const char* const kCombineMeshFailedFormat = "Cannot combine mesh: %s";
const char* const kCombineTooManyVerticesFormat =
    "Cannot combine into mesh %s: the meshes have %llu vertices together, more than the 65535 a mesh with 16-bit "
    "indices holds.";

namespace
{
constexpr int kTexCoordSets = 4;
const Vector4f kNoScaleOffset(1, 1, 0, 0);

template<class... Args>
void Log(bool error, int instanceID, const char* format, Args... args)
{
    char text[512];
    std::snprintf(text, sizeof(text), format, args...);
    if (error)
        ErrorStringObject(text, instanceID);
    else
        WarningStringObject(text, instanceID);
}

bool IsIdentityScaleOffset(const Vector4f& v)
{
    return v.x == 1.0f && v.y == 1.0f && v.z == 0.0f && v.w == 0.0f;
}

int ChannelDimension(const Mesh* mesh, int channel)
{
    return mesh && mesh->GetVertexData().HasChannel(channel) ? mesh->GetVertexData().GetChannel(channel).dimension : 0;
}

// The mesh's own storage of a channel when it holds exactly `dimension` floats (the common
// case, read in place); null otherwise.
template<class T>
StrideIterator<T> FloatChannel(const Mesh& mesh, int channel, int dimension)
{
    const VertexData& vd = mesh.GetVertexData();
    if (!vd.HasChannel(channel) || vd.GetChannel(channel).format != kChannelFormatFloat ||
        vd.GetChannel(channel).dimension != dimension)
        return StrideIterator<T>();
    return vd.MakeStrideIterator<T>(channel);
}

// One channel of a mesh as plain floats (or colour bytes), converted from whatever it stores.
void ExtractChannel(const Mesh& mesh, int channel, ChannelFormatDimension format, void* out)
{
    VertexDataInfo view;
    view.SetAsSingleChannel(out, mesh.GetVertexCount(), channel, format);
    CopyVertexDataChannels(mesh.GetVertexCount(), 1u << channel, mesh.GetVertexData(), view);
}

std::uint64_t BatchableVertexCount(const CombineInstances& instances)
{
    std::uint64_t total = 0;
    for (const CombineInstance& instance : instances)
        if (IsMeshBatchable(instance))
            total += instance.mesh->GetVertexCount();
    return total;
}

// Normals: a non-uniform scale goes through the inverse transpose and is renormalised; a
// uniform one is divided out; no scale transforms by the 3x3 as it is.
struct DirectionTransform
{
    Matrix4x4f matrix;
    bool normalise = false;

    DirectionTransform(const Matrix4x4f& transform, bool inverseTransposeForNonUniform)
        : matrix(transform)
    {
        matrix[12] = matrix[13] = matrix[14] = 0.0f;
        const TransformType type = ComputeTransformType(transform, Vector3f::epsilon);
        if (type & kTransformTypeNonUniformScale)
        {
            normalise = true;
            if (inverseTransposeForNonUniform)
            {
                Matrix4x4f inverse;
                InvertMatrix4x4_General3D(matrix.GetPtr(), inverse.GetPtr());
                inverse.Transpose();
                matrix = inverse;
                matrix[3] = matrix[7] = matrix[11] = 0.0f;
            }
        }
        else if (type & kTransformTypeUniformScale)
        {
            const float scale = ComputeUniformScale(transform);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    matrix.Get(r, c) /= scale;
        }
    }

    Vector3f Apply(const Vector3f& v) const
    {
        const Vector3f r = matrix.MultiplyVector3(v);
        if (!normalise)
            return r;
        const float length = Magnitude(r);
        return length > Vector3f::epsilon ? r / length : Vector3f::zero;
    }
};

// The extremes of the combined positions, found as the mesh's own box finds them: per
// coordinate q < lo ? q : lo and q > hi ? q : hi, so NaN coordinates are passed over.
struct PositionExtremes
{
    float lo[3] = { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::infinity() };
    float hi[3] = { -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity() };

    void Add(const float* lo4, const float* hi4)
    {
        for (int c = 0; c < 3; ++c)
        {
            lo[c] = lo4[c] < lo[c] ? lo4[c] : lo[c];
            hi[c] = hi4[c] > hi[c] ? hi4[c] : hi[c];
        }
    }
    // The box RecalculateBounds finds for these extremes. Of two equal extremes only +0 and -0
    // differ, and the box depends on which zero it keeps only when both extremes of a
    // coordinate are zeros; such boxes, and ones with a coordinate that never had a number,
    // are left to RecalculateBounds.
    bool Box(AABB& box) const
    {
        for (int c = 0; c < 3; ++c)
            if (!(lo[c] <= hi[c]) || (lo[c] == 0.0f && hi[c] == 0.0f))
                return false;
        const Vector3f min(lo[0], lo[1], lo[2]), max(hi[0], hi[1], hi[2]);
        box = AABB((min + max) * 0.5f, (max - min) * 0.5f);
        return true;
    }
};

// The extremes of all combined positions and of each block of them as written (its first
// target vertex and count), so that a vertex holding an extreme of the whole is found by reading
// one block again, not every position.
struct CombinedPositions
{
    struct Block
    {
        std::uint32_t first, count;
        PositionExtremes extremes;
    };
    PositionExtremes all;
    std::vector<Block> blocks;
};

#if defined(__x86_64__) || defined(__i386__)
bool s_CombineMayUseAVX2 = true;

bool CombineUsesAVX2()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported && s_CombineMayUseAVX2;
}

// Two points a step, one in each 128-bit half, each computed exactly as the SSE2 loops compute
// it: ((m0 x + m4 y) + m8 z) (+ m12), no fused multiply-add; exactly the 12 bytes of each point
// read and written. With kExtremes, the running extremes (q < lo ? q : lo, q > hi ? q : hi).
// Returns how many points it wrote (an even count; the caller writes the last one).
template<bool kTranslate, bool kExtremes>
__attribute__((target("avx2"))) int TransformPairsAVX2(const float* m, const std::uint8_t* in, std::size_t inStride,
                                                        std::uint8_t* out, std::size_t outStride, int count, float* lo4,
                                                        float* hi4)
{
    const __m256 c0 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(m));
    const __m256 c1 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(m + 4));
    const __m256 c2 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(m + 8));
    const __m256 c3 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(m + 12));
    __m256 lo = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    __m256 hi = _mm256_set1_ps(-std::numeric_limits<float>::infinity());
    auto load3 = [](const std::uint8_t* p) {
        const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        return _mm_movelh_ps(xy, _mm_load_ss(reinterpret_cast<const float*>(p) + 2));
    };
    auto store3 = [](std::uint8_t* p, __m128 v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
        _mm_store_ss(reinterpret_cast<float*>(p) + 2, _mm_movehl_ps(v, v));
    };
    int i = 0;
    for (; i + 2 <= count; i += 2, in += 2 * inStride, out += 2 * outStride)
    {
        // The source comes from memory the cache has not seen (each instance its own mesh):
        // asked for 32 points ahead. A prefetch past the end faults nothing.
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(in) + 32 * inStride), _MM_HINT_T0);
        const __m256 p = _mm256_insertf128_ps(_mm256_castps128_ps256(load3(in)), load3(in + inStride), 1);
        __m256 r = _mm256_add_ps(_mm256_mul_ps(c0, _mm256_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0))),
                                 _mm256_mul_ps(c1, _mm256_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1))));
        r = _mm256_add_ps(r, _mm256_mul_ps(c2, _mm256_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2))));
        if constexpr (kTranslate)
            r = _mm256_add_ps(r, c3);
        store3(out, _mm256_castps256_ps128(r));
        store3(out + outStride, _mm256_extractf128_ps(r, 1));
        if constexpr (kExtremes)
        {
            lo = _mm256_min_ps(r, lo);
            hi = _mm256_max_ps(r, hi);
        }
    }
    if constexpr (kExtremes)
    {
        _mm_storeu_ps(lo4, _mm_min_ps(_mm256_extractf128_ps(lo, 1), _mm256_castps256_ps128(lo)));
        _mm_storeu_ps(hi4, _mm_max_ps(_mm256_extractf128_ps(hi, 1), _mm256_castps256_ps128(hi)));
    }
    return i;
}
#else
bool CombineUsesAVX2()
{
    return false;
}
#endif

// out[i] = the 3x4 transform of in[i] (useMatrix) or in[i], as TransformPoints3x4 and a copy
// write them, with the extremes of what is written.
void WritePositions(const Matrix4x4f& matrix, bool useMatrix, const Vector3f* in, std::size_t inStride, Vector3f* out,
                    std::size_t outStride, int count, PositionExtremes& extremes)
{
    auto advance = [](auto* p, std::size_t stride) {
        using Byte = std::conditional_t<std::is_const_v<std::remove_pointer_t<decltype(p)>>, const std::uint8_t, std::uint8_t>;
        return reinterpret_cast<decltype(p)>(reinterpret_cast<Byte*>(p) + stride);
    };
#if defined(__x86_64__) || defined(__i386__)
    if (useMatrix && count >= 2 && CombineUsesAVX2())
    {
        alignas(16) float lo4[4], hi4[4];
        const int done = TransformPairsAVX2<true, true>(matrix.GetPtr(), reinterpret_cast<const std::uint8_t*>(in), inStride,
                                                        reinterpret_cast<std::uint8_t*>(out), outStride, count, lo4, hi4);
        extremes.Add(lo4, hi4);
        in = advance(in, inStride * done);
        out = advance(out, outStride * done);
        count -= done;
    }
#endif
#if defined(__SSE2__)
    // ((m0 x + m4 y) + m8 z) + m12 in four lanes, as TransformPoints3x4 computes it; exactly the
    // 12 bytes of each point read and written.
    const float* m = matrix.GetPtr();
    const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8), c3 = _mm_loadu_ps(m + 12);
    __m128 lo = _mm_set1_ps(std::numeric_limits<float>::infinity()), hi = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    for (int i = 0; i < count; ++i)
    {
        const float* f = &in->x;
        const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(f)));
        const __m128 p = _mm_movelh_ps(xy, _mm_load_ss(f + 2));
        __m128 r = p;
        if (useMatrix)
        {
            const __m128 x = _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0));
            const __m128 y = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1));
            const __m128 z = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
            r = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, y)), _mm_mul_ps(c2, z)), c3);
        }
        float* o = &out->x;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_castps_si128(r));
        _mm_store_ss(o + 2, _mm_shuffle_ps(r, r, _MM_SHUFFLE(2, 2, 2, 2)));
        lo = _mm_min_ps(r, lo);
        hi = _mm_max_ps(r, hi);
        in = advance(in, inStride);
        out = advance(out, outStride);
    }
    alignas(16) float lo4[4], hi4[4];
    _mm_store_ps(lo4, lo);
    _mm_store_ps(hi4, hi);
    extremes.Add(lo4, hi4);
#else
    PositionExtremes local;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = *in;
        const Vector3f r = useMatrix ? matrix.MultiplyPoint3(p) : p;
        *out = r;
        local.Add(&r.x, &r.x);
        in = advance(in, inStride);
        out = advance(out, outStride);
    }
    extremes.Add(local.lo, local.hi);
#endif
}

// The vertices of one instance are written a block at a time, every channel of a block before
// the next block: the block's source vertices and its part of the target stay in the first-level
// cache from one channel to the next, instead of each channel walking the instance (or the whole
// target) again.
struct VertexCombiner
{
    static constexpr int kBlock = 256;

    const CombineInstances& instances;
    Mesh& target;
    bool useMatrices;
    VertexData* out = nullptr;
    // A channel converted from another format, once per instance (at its first block).
    std::vector<float> scratch[kVertexChannelCount];
    std::vector<ColorRGBA32> colors;
    CombinedPositions positions;

    template<class T>
    StrideIterator<T> Target(int channel) const
    {
        return out->MakeStrideIterator<T>(channel);
    }

    // The instance's own storage of a float channel, or its conversion in scratch (made when
    // `convert`, i.e. at the instance's first block).
    template<class T, class Extract>
    StrideIterator<T> Source(const Mesh& source, int channel, int dimension, int n, bool convert, Extract extract)
    {
        StrideIterator<T> values = FloatChannel<T>(source, channel, dimension);
        if (values.IsNull())
        {
            std::vector<float>& converted = scratch[channel];
            if (convert)
            {
                converted.resize(std::size_t(n) * dimension);
                extract(converted.data());
            }
            values.pointer = reinterpret_cast<std::uint8_t*>(converted.data());
            values.stride = sizeof(float) * dimension;
        }
        return values;
    }

    // Vertices [begin, begin + count) of the instance whose range starts at `first`.
    void Positions(const CombineInstance& instance, std::size_t first, int begin, int count)
    {
        StrideIterator<Vector3f> dst = Target<Vector3f>(kVertexChannelPosition);
        const Mesh& mesh = *instance.mesh;
        const int n = static_cast<int>(mesh.GetVertexCount());
        StrideIterator<Vector3f> p = Source<Vector3f>(mesh, kVertexChannelPosition, 3, n, begin == 0,
                                                      [&](float* to) { mesh.ExtractVertexArray(reinterpret_cast<Vector3f*>(to)); });
        PositionExtremes block;
        WritePositions(instance.transform, useMatrices, &p[begin], p.stride, &dst[first + begin], dst.stride, count, block);
        positions.all.Add(block.lo, block.hi);
        positions.blocks.push_back({static_cast<std::uint32_t>(first + begin), static_cast<std::uint32_t>(count), block});
    }

    // Normals (inverse transpose for non-uniform scale) or tangents (their xyz by the 3x3, w
    // copied), with the default where the source lacks them.
    template<class T>
    void Directions(const CombineInstance& instance, std::size_t first, int begin, int count, int channel,
                    const T& fallback, bool normals)
    {
        StrideIterator<T> dst = Target<T>(channel);
        const Mesh* source = IsBatchableAndGetMeshForChannel(instance, channel);
        const int n = static_cast<int>(instance.mesh->GetVertexCount());
        const std::size_t at = first + begin;
        if (!source->GetVertexData().HasChannel(channel))
        {
            for (int i = 0; i < count; ++i)
                dst[at + i] = fallback;
            return;
        }
        constexpr int kFloats = static_cast<int>(sizeof(T) / sizeof(float));
        StrideIterator<T> values = Source<T>(*source, channel, kFloats, n, begin == 0, [&](float* to) {
            ExtractChannel(*source, channel, {kChannelFormatFloat, static_cast<uint8_t>(kFloats)}, to);
        });
        if (!useMatrices)
        {
            for (int i = 0; i < count; ++i)
                dst[at + i] = values[begin + i];
            return;
        }
        const DirectionTransform transform(instance.transform, normals);
        if constexpr (std::is_same_v<T, Vector3f>)
            if (!transform.normalise)
            {
                // The 3x3 alone, as Apply computes it, in bulk.
                int done = 0;
#if defined(__x86_64__) || defined(__i386__)
                if (CombineUsesAVX2())
                    done = TransformPairsAVX2<false, false>(transform.matrix.GetPtr(),
                                                            reinterpret_cast<const std::uint8_t*>(&values[begin]), values.stride,
                                                            reinterpret_cast<std::uint8_t*>(&dst[at]), dst.stride, count, nullptr,
                                                            nullptr);
#endif
                TransformPoints3x3(transform.matrix, &values[begin + done], values.stride, &dst[at + done], dst.stride,
                                   count - done);
                return;
            }
        for (int i = 0; i < count; ++i)
            dst[at + i] = ApplyDirection(transform, values[begin + i]);
    }

    static Vector3f ApplyDirection(const DirectionTransform& t, const Vector3f& v) { return t.Apply(v); }
    static Vector4f ApplyDirection(const DirectionTransform& t, const Vector4f& v)
    {
        return Vector4f(t.Apply(Vector3f(v.x, v.y, v.z)), v.w);
    }

    void TexCoords(const CombineInstance& instance, std::size_t first, int begin, int count, int set, int width)
    {
        const int channel = kVertexChannelTexCoord0 + set;
        StrideIterator<float> dst = Target<float>(channel);
        if (dst.IsNull())
            return;
        const Mesh* source = IsBatchableAndGetMeshForChannel(instance, channel);
        const int n = static_cast<int>(instance.mesh->GetVertexCount());
        const std::size_t at = first + begin;
        // The highest set up to this one that the mesh has: lightmap coordinates fall back to
        // the first texture coordinates.
        int from = set;
        while (from >= 0 && ChannelDimension(source, kVertexChannelTexCoord0 + from) == 0)
            --from;
        std::uint8_t* to = reinterpret_cast<std::uint8_t*>(&dst[at]);
        if (from < 0)
        {
            for (int i = 0; i < count; ++i)
                std::memset(to + std::size_t(i) * dst.stride, 0, sizeof(float) * width);
        }
        else
        {
            const int dimension = std::min(ChannelDimension(source, kVertexChannelTexCoord0 + from), width);
            // Converted into this set's own scratch: the set it falls back to may be converted too.
            StrideIterator<float> uv = FloatChannel<float>(*source, kVertexChannelTexCoord0 + from, dimension);
            if (uv.IsNull())
            {
                std::vector<float>& converted = scratch[channel];
                if (begin == 0)
                {
                    converted.resize(std::size_t(n) * dimension);
                    source->ExtractUvArray(from, converted.data(), dimension);
                }
                uv.pointer = reinterpret_cast<std::uint8_t*>(converted.data());
                uv.stride = sizeof(float) * dimension;
            }
            const std::uint8_t* from0 = uv.pointer + std::size_t(begin) * uv.stride;
            strided_vector_copy_fill(from0, from0 + std::size_t(count) * uv.stride, uv.stride, to, dst.stride, dimension,
                                     0.0f, width);
        }
        const Vector4f& so = set == 1 ? instance.lightmapScaleOffset : instance.realtimeLightmapScaleOffset;
        if ((set == 1 || set == 2) && width == 2 && !IsIdentityScaleOffset(so))
            for (int i = 0; i < count; ++i)
            {
                float* uv = &dst[at + i];
                uv[0] = uv[0] * so.x + so.z;
                uv[1] = uv[1] * so.y + so.w;
            }
    }

    void Colors(const CombineInstance& instance, std::size_t first, int begin, int count)
    {
        StrideIterator<ColorRGBA32> dst = Target<ColorRGBA32>(kVertexChannelColor);
        const Mesh* source = IsBatchableAndGetMeshForChannel(instance, kVertexChannelColor);
        const int n = static_cast<int>(instance.mesh->GetVertexCount());
        const std::size_t at = first + begin;
        if (!source->GetVertexData().HasChannel(kVertexChannelColor))
        {
            for (int i = 0; i < count; ++i)
                dst[at + i] = ColorRGBA32(255, 255, 255, 255);
        }
        else if (source->GetVertexData().GetChannel(kVertexChannelColor).format == kChannelFormatColor)
        {
            const StrideIterator<ColorRGBA32> src =
                source->GetVertexData().MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
            for (int i = 0; i < count; ++i)
                dst[at + i] = src[begin + i];
        }
        else
        {
            if (begin == 0)
            {
                colors.resize(n);
                source->ExtractColorArray(colors.data());
            }
            for (int i = 0; i < count; ++i)
                dst[at + i] = colors[begin + i];
        }
    }

    // Each batchable instance's range in input order, every channel of the mask.
    void Vertices(std::uint32_t channels, const int* widths)
    {
        std::size_t first = 0;
        for (const CombineInstance& instance : instances)
        {
            if (!IsMeshBatchable(instance))
                continue;
            const int n = static_cast<int>(instance.mesh->GetVertexCount());
            for (int begin = 0; begin < n; begin += kBlock)
            {
                const int count = std::min(kBlock, n - begin);
                Positions(instance, first, begin, count);
                if (channels & (1u << kVertexChannelNormal))
                    Directions<Vector3f>(instance, first, begin, count, kVertexChannelNormal, Vector3f(0, 1, 0), true);
                if (channels & (1u << kVertexChannelTangent))
                    Directions<Vector4f>(instance, first, begin, count, kVertexChannelTangent, Vector4f(1, 0, 0, 1), false);
                for (int k = 0; k < kTexCoordSets; ++k)
                    if (channels & (1u << (kVertexChannelTexCoord0 + k)))
                        TexCoords(instance, first, begin, count, k, widths[k]);
                if (channels & (1u << kVertexChannelColor))
                    Colors(instance, first, begin, count);
            }
            first += n;
        }
    }

    void Skin(std::size_t bindPoseCount)
    {
        std::vector<BoneInfluence> weights;
        std::vector<Matrix4x4f> poses;
        std::vector<std::uint32_t> hashes;
        weights.reserve(out->GetVertexCount());
        poses.reserve(bindPoseCount);
        hashes.reserve(bindPoseCount);
        std::int32_t base = 0;
        for (const CombineInstance& instance : instances)
        {
            if (!IsMeshBatchable(instance))
                continue;
            const Mesh& mesh = *instance.mesh;
            const dynamic_array<BoneInfluence>& skin = mesh.GetBoneWeights();
            if (skin.size() != mesh.GetVertexCount())
            {
                weights.resize(weights.size() + mesh.GetVertexCount(), BoneInfluence{});
            }
            else
            {
                for (BoneInfluence e : skin)
                {
                    for (std::int32_t& index : e.boneIndex)
                        index += base;
                    weights.push_back(e);
                }
            }
            const dynamic_array<Matrix4x4f>& bind = mesh.GetBindposes();
            const dynamic_array<std::uint32_t>& names = mesh.GetBoneNameHashes();
            poses.insert(poses.end(), bind.begin(), bind.end());
            if (names.size() == bind.size())
                hashes.insert(hashes.end(), names.begin(), names.end());
            else
                hashes.resize(hashes.size() + bind.size(), 0u);
            base += static_cast<std::int32_t>(bind.size());
        }
        target.SetBoneWeights(weights.data(), weights.size());
        target.SetBindposes(poses.data(), poses.size());
        target.SetBoneNameHashes(hashes.data(), hashes.size());
    }
};
}  // namespace

void SetCombineMayUseAVX2(bool allowed)
{
#if defined(__x86_64__) || defined(__i386__)
    s_CombineMayUseAVX2 = allowed;
#else
    (void)allowed;
#endif
}

bool IsMeshBatchable(const CombineInstance& instance)
{
    const Mesh* mesh = instance.mesh;
    if (!mesh || !mesh->GetVertexData().GetDataPtr())
        return false;
    if (instance.subMeshIndex < 0 || static_cast<std::uint32_t>(instance.subMeshIndex) >= mesh->GetSubMeshCount())
        return false;
    const Mesh* streams = instance.additionalVertexStreams;
    return !streams || streams->GetVertexCount() == mesh->GetVertexCount();
}

const Mesh* IsBatchableAndGetMeshForChannel(const CombineInstance& instance, int channel)
{
    if (!IsMeshBatchable(instance))
        return nullptr;
    if (channel >= 0 && ChannelDimension(instance.additionalVertexStreams, channel) != 0)
        return instance.additionalVertexStreams;
    return instance.mesh;
}

void strided_vector_copy_fill(const std::uint8_t* source, const std::uint8_t* sourceEnd, std::size_t sourceStride,
                              std::uint8_t* destination, std::size_t destinationStride, int copyCount, float fill,
                              int destinationCount)
{
    // The copy of a fixed width is a few moves; of a width known only at run time, a library
    // call per vertex.
    auto rows = [&](auto width) {
        constexpr int kCopy = decltype(width)::value;
        if (destinationCount <= kCopy)
        {
            // Nothing to fill (the common case): the copy alone, each source asked for 32 rows
            // ahead (a prefetch past the end faults nothing).
            for (; source < sourceEnd; source += sourceStride, destination += destinationStride)
            {
                __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(source) + 32 * sourceStride));
                std::memcpy(destination, source, sizeof(float) * kCopy);
            }
            return;
        }
        for (; source < sourceEnd; source += sourceStride, destination += destinationStride)
        {
            std::memcpy(destination, source, sizeof(float) * kCopy);
            for (int k = kCopy; k < destinationCount; ++k)
                std::memcpy(destination + sizeof(float) * k, &fill, sizeof(float));
        }
    };
    switch (copyCount)
    {
        case 1: rows(std::integral_constant<int, 1>()); break;
        case 2: rows(std::integral_constant<int, 2>()); break;
        case 3: rows(std::integral_constant<int, 3>()); break;
        case 4: rows(std::integral_constant<int, 4>()); break;
        default:
            for (; source < sourceEnd; source += sourceStride, destination += destinationStride)
            {
                std::memcpy(destination, source, sizeof(float) * copyCount);
                for (int k = copyCount; k < destinationCount; ++k)
                    std::memcpy(destination + sizeof(float) * k, &fill, sizeof(float));
            }
            break;
    }
}

namespace
{
// The vertex half; `positions` (when not null) receives the extremes of the combined positions.
bool CombineVertices(const CombineInstances& instances, const char* name, Mesh& target, bool useMatrices,
                     CombinedPositions* positions)
{
    // 1. Totals, channels and skin.
    const std::uint64_t vertexCount = BatchableVertexCount(instances);
    if (vertexCount > kMaxCombinedVertices)
    {
        Log(true, target.GetInstanceID(), kCombineTooManyVerticesFormat, target.GetName(),
            static_cast<unsigned long long>(vertexCount));
        return false;
    }
    std::uint32_t channels = 1u << kVertexChannelPosition;
    std::size_t bindPoses = 0;
    bool skin = false;
    for (const CombineInstance& instance : instances)
    {
        if (!IsMeshBatchable(instance))
            continue;
        channels |= instance.mesh->GetAvailableChannels();
        if (instance.additionalVertexStreams)
            channels |= instance.additionalVertexStreams->GetAvailableChannels();
        bindPoses += instance.mesh->GetBindposes().size();
        skin |= !instance.mesh->GetBoneWeights().empty() && !instance.mesh->GetBindposes().empty();
    }

    // 2. Texture coordinate widths: the widest source of each set, never narrower than a lower
    //    set; a lightmap offset adds set 1 (or 2) from set 0 when the mesh has none of its own.
    int widths[kTexCoordSets];
    for (int k = 0; k < kTexCoordSets; ++k)
        widths[k] = VertexLayouts::kVertexChannelsDefault.channels[kVertexChannelTexCoord0 + k].dimension;
    for (const CombineInstance& instance : instances)
    {
        if (!IsMeshBatchable(instance))
            continue;
        int dimensions[kTexCoordSets];
        for (int k = 0; k < kTexCoordSets; ++k)
        {
            const int channel = kVertexChannelTexCoord0 + k;
            dimensions[k] = ChannelDimension(IsBatchableAndGetMeshForChannel(instance, channel), channel);
            widths[k] = std::max(widths[k], dimensions[k]);
        }
        if (dimensions[0] != 0)
        {
            const Vector4f* offsets[2] = { &instance.lightmapScaleOffset, &instance.realtimeLightmapScaleOffset };
            for (int set = 1; set <= 2; ++set)
                if (dimensions[set] == 0 && !IsIdentityScaleOffset(*offsets[set - 1]))
                {
                    channels |= 1u << (kVertexChannelTexCoord0 + set);
                    widths[set] = std::max(widths[set], dimensions[0]);
                }
        }
    }
    for (int k = 1; k < kTexCoordSets; ++k)
        widths[k] = std::max(widths[k], widths[k - 1]);

    // 3. The target, emptied with its layout kept, sized anew.
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    for (int k = 0; k < kTexCoordSets; ++k)
        layout.channels[kVertexChannelTexCoord0 + k] = {kChannelFormatFloat, static_cast<uint8_t>(widths[k])};
    target.Clear(true);
    // Every channel of every vertex is written below (positions always, each other channel of
    // the mask from its source or its default).
    target.ResizeVertices(static_cast<std::uint32_t>(vertexCount), channels, channels, layout, true);
    target.SetName(name);
    target.SetVertexColorsSwizzled(false);

    VertexCombiner combiner{instances, target, useMatrices, nullptr, {}, {}, {}};
    combiner.out = &target.GetVertexDataForWrite();
    combiner.positions.blocks.reserve(vertexCount / VertexCombiner::kBlock + instances.size());
    // 4 to 8. Positions, normals, tangents, texture coordinates and colours.
    if (vertexCount > 0)
        combiner.Vertices(channels, widths);
    // The colours were copied in stored order: into the device's, when it wants another.
    target.SwizzleVertexColorsIfNeeded(true);
    if (positions)
        *positions = std::move(combiner.positions);
    // 9. Skin, bones renumbered after the bind poses before them.
    if (skin)
        combiner.Skin(bindPoses);
    if (!instances.empty() && instances[0].mesh)
        target.SetRootBoneNameHash(instances[0].mesh->GetRootBoneNameHash());
    target.SetChannelsDirty(target.GetAvailableChannels(), false);
    return true;
}
}  // namespace

bool CombineMeshVerticesForStaticBatching(const CombineInstances& instances, const char* name, Mesh& target,
                                          bool useMatrices)
{
    return CombineVertices(instances, name, target, useMatrices, nullptr);
}

namespace
{
// A triangle-list sub-mesh's whole triangles as stored (16-bit), as GetTriangles takes them: the
// count, 0 when there are none.
std::size_t StoredTriangleList(const Mesh& mesh, const SubMesh& sub, const std::uint16_t*& indices)
{
    const std::vector<std::uint8_t>& stored = mesh.GetSharedData().m_IndexBuffer;
    std::size_t n = sub.firstByte < stored.size() ? std::min<std::size_t>(sub.indexCount, (stored.size() - sub.firstByte) / 2) : 0;
    n -= n % 3;
    indices = n ? reinterpret_cast<const std::uint16_t*>(stored.data() + sub.firstByte) : nullptr;
    return n;
}
}  // namespace

int ExtractMeshIndices(std::vector<std::uint32_t>& scratch, const CombineInstance& instance, bool useVertexOffsets,
                       std::uint32_t& runningVertexCount, std::uint16_t* destination)
{
    scratch.clear();
    const Mesh* mesh = instance.mesh;
    if (!mesh || instance.subMeshIndex < 0 || static_cast<std::uint32_t>(instance.subMeshIndex) >= mesh->GetSubMeshCount())
        return 0;
    const std::uint32_t base = useVertexOffsets ? static_cast<std::uint32_t>(instance.vertexOffset) : runningVertexCount;
    runningVertexCount += mesh->GetVertexCount();
    const Matrix4x4f& m = instance.transform;
    const float determinant = m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
                              m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
                              m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
    const SubMesh& sub = mesh->GetSubMesh(static_cast<std::uint32_t>(instance.subMeshIndex));
    if (sub.topology == kPrimitiveTriangles)
    {
        // A triangle list is its own triangles: rebased straight from the mesh's 16-bit indices
        // (the low 16 bits of base + index, as below).
        const std::uint16_t* s = nullptr;
        const std::size_t n = StoredTriangleList(*mesh, sub, s);
        if (n == 0)
            return 0;
        const std::uint16_t b = static_cast<std::uint16_t>(base);
        if (determinant >= 0.0f)
        {
            std::size_t i = 0;
#if defined(__SSE2__)
            const __m128i offset = _mm_set1_epi16(static_cast<short>(b));
            for (; i + 8 <= n; i += 8)
            {
                // As for the positions: the mesh's indices asked for 512 bytes ahead.
                _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(s + i) + 512), _MM_HINT_T0);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                                 _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), offset));
            }
#endif
            for (; i < n; ++i)
                destination[i] = static_cast<std::uint16_t>(b + s[i]);
        }
        else
            for (std::size_t i = 0; i < n; ++i)
                destination[i] = static_cast<std::uint16_t>(b + s[n - 1 - i]);
        return static_cast<int>(n);
    }
    mesh->GetTriangles(scratch, static_cast<std::uint32_t>(instance.subMeshIndex));
    const std::size_t n = scratch.size();
    if (determinant >= 0.0f)
    {
        std::size_t i = 0;
#if defined(__SSE2__)
        // Eight at a time: the low 16 bits of base + index, sign-extended so that the saturating
        // pack keeps them as they are.
        const __m128i offset = _mm_set1_epi32(static_cast<int>(base));
        auto low16 = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
        for (; i + 8 <= n; i += 8)
        {
            const __m128i a = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(scratch.data() + i)), offset);
            const __m128i b = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(scratch.data() + i + 4)), offset);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_packs_epi32(low16(a), low16(b)));
        }
#endif
        for (; i < n; ++i)
            destination[i] = static_cast<std::uint16_t>(base + scratch[i]);
    }
    else  // mirrored: the whole list reversed turns every triangle around
        for (std::size_t i = 0; i < n; ++i)
            destination[i] = static_cast<std::uint16_t>(base + scratch[n - 1 - i]);
    return static_cast<int>(n);
}

namespace
{
// At least as many indices as the sub-mesh gives as a triangle list: a quad or strip sub-mesh
// gives more than it stores (two quads, 8 indices, are 12), and its triangle-list count is only
// known once it has been uploaded.
std::size_t TriangleListBound(const SubMesh& sub)
{
    std::size_t n = std::max(sub.indexCount, sub.triangleIndexCount);
    if (sub.topology == kPrimitiveTriangles || sub.topology == kPrimitiveTriangleStrip || sub.topology == kPrimitiveQuads)
        n = std::max<std::size_t>(n, 3 * std::size_t(GetPrimitiveCount(static_cast<int>(sub.indexCount), sub.topology)));
    return n;
}

#if defined(__x86_64__) || defined(__i386__)
// The largest of count >= 16 16-bit values, 32 at a time in two running maxima; the last of them
// through the horizontal minimum of their complements.
__attribute__((target("avx2"))) std::uint16_t LargestIndexAVX2(const std::uint16_t* s, std::size_t count)
{
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    __m256i b = a;
    std::size_t i = 16;
    for (; i + 32 <= count; i += 32)
    {
        a = _mm256_max_epu16(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
        b = _mm256_max_epu16(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 16)));
    }
    if (i + 16 <= count)
    {
        a = _mm256_max_epu16(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
        i += 16;
    }
    a = _mm256_max_epu16(a, b);
    const __m128i m = _mm_max_epu16(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    const __m128i ones = _mm_set1_epi32(-1);
    std::uint16_t high = static_cast<std::uint16_t>(~_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(m, ones))));
    for (; i < count; ++i)
        high = std::max(high, s[i]);
    return high;
}
#endif

// The largest of count > 0 16-bit values, eight at a time (unsigned through the signed compare by
// flipping the top bit).
std::uint16_t LargestIndex(const std::uint16_t* s, std::size_t count)
{
#if defined(__x86_64__) || defined(__i386__)
    if (count >= 16 && CombineUsesAVX2())
        return LargestIndexAVX2(s, count);
#endif
    std::uint16_t high = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (count >= 8)
    {
        const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
        __m128i hi = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), flip);
        for (i = 8; i + 8 <= count; i += 8)
            hi = _mm_max_epi16(hi, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), flip));
        alignas(16) std::uint16_t lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_xor_si128(hi, flip));
        for (std::uint16_t lane : lanes)
            high = std::max(high, lane);
    }
#endif
    for (; i < count; ++i)
        high = std::max(high, s[i]);
    return high;
}

// Whether vertex v is among count 16-bit indices, eight at a time.
bool NamesVertex(const std::uint16_t* s, std::size_t count, std::uint16_t v)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi16(static_cast<short>(v));
    for (; i + 8 <= count; i += 8)
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), key)) != 0)
            return true;
#endif
    for (; i < count; ++i)
        if (s[i] == v)
            return true;
    return false;
}

// One instance's part of a merged list: its first target vertex, its vertex count, its stored
// triangle list and the largest index in it.
struct MergedList
{
    std::uint32_t first, vertexCount;
    const std::uint16_t* indices;
    std::size_t count;
    std::uint16_t largest;
};

// Whether the box over the vertices the merged lists name is the box over all combined vertices,
// and their range all of them. The range is the smallest to the largest index: all vertices when
// the first instance names its vertex 0 and the last its last vertex. The box over a subset of
// the vertices has the extremes of all of them when, for each coordinate and side, a vertex
// holding that extreme is named: then each named extreme is the extreme of all, and only the
// sign of a zero extreme can differ, which shows in no box that PositionExtremes::Box gives.
// One vertex is tried for each extreme (the first that holds it); false leaves the exact
// recalculation to the caller.
bool NamesWholeRangeAndEveryExtreme(const CombinedPositions& positions, const Mesh& target,
                                    const std::vector<MergedList>& lists)
{
    if (lists.empty() || lists.front().first != 0 || !NamesVertex(lists.front().indices, lists.front().count, 0))
        return false;
    const MergedList& last = lists.back();
    if (last.count == 0 || last.largest + 1u != last.vertexCount || last.first + last.vertexCount != target.GetVertexCount())
        return false;
    const StrideIterator<Vector3f> p = target.GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelPosition);
    for (int c = 0; c < 3; ++c)
        for (bool high : { false, true })
        {
            const float extreme = high ? positions.all.hi[c] : positions.all.lo[c];
            auto holds = [&](const PositionExtremes& e) { return (high ? e.hi[c] : e.lo[c]) == extreme; };
            auto block = std::find_if(positions.blocks.begin(), positions.blocks.end(),
                                      [&](const CombinedPositions::Block& b) { return holds(b.extremes); });
            if (block == positions.blocks.end())
                return false;
            std::uint32_t v = block->first;
            const std::uint32_t end = block->first + block->count;
            while (v < end && (&p[v].x)[c] != extreme)
                ++v;
            if (v == end)
                return false;
            // The instance whose range holds v: the last one starting at or before it.
            auto list = std::upper_bound(lists.begin(), lists.end(), v,
                                         [](std::uint32_t at, const MergedList& l) { return at < l.first; });
            --list;
            if (v - list->first >= list->vertexCount ||
                !NamesVertex(list->indices, list->count, static_cast<std::uint16_t>(v - list->first)))
                return false;
        }
    return true;
}

// Merging triangle lists without vertex offsets (CombineMeshes): the indices are written straight
// into the target's one sub-mesh, with no list of their own to copy in and check again. While
// they are written, each instance's list is checked to name only its own vertices (so every
// index is below the target's vertex count); when the caller has the positions' extremes and the
// lists name the whole range and a vertex holding each extreme, the sub-mesh's box is the mesh's
// box and its range the whole mesh. False (nothing changed) when an instance's sub-mesh is not a
// triangle list.
bool MergeTriangleListsInPlace(const CombineInstances& instances, Mesh& target, std::uint32_t extraFlags,
                               const CombinedPositions* positions, bool* boundsSet)
{
    std::size_t total = 0;
    for (const CombineInstance& instance : instances)
    {
        if (!IsMeshBatchable(instance))
            continue;
        const SubMesh& sub = instance.mesh->GetSubMesh(static_cast<std::uint32_t>(instance.subMeshIndex));
        if (sub.topology != kPrimitiveTriangles)
            return false;
        const std::uint16_t* s = nullptr;
        total += StoredTriangleList(*instance.mesh, sub, s);
    }
    if (total == 0)
        return false;
    const std::uint32_t count = static_cast<std::uint32_t>(total);
    const std::uint32_t room = kIndices16Bit | kIndicesNoCopy;
    target.SetIndicesComplex(nullptr, count, 0, kPrimitiveTriangles, room | kIndicesWholeMeshRange);
    std::uint16_t* const out = target.GetSubMeshBuffer16(0);
    std::vector<std::uint32_t> scratch;
    std::vector<MergedList> lists;
    lists.reserve(instances.size());
    std::uint32_t running = 0;
    std::size_t end = 0;
    bool own = true;
    for (const CombineInstance& instance : instances)
    {
        if (!IsMeshBatchable(instance))
            continue;
        const std::uint32_t n = instance.mesh->GetVertexCount(), first = running;
        const std::size_t written = ExtractMeshIndices(scratch, instance, false, running, out + end);
        end += written;
        const std::uint16_t* s = nullptr;
        StoredTriangleList(*instance.mesh, instance.mesh->GetSubMesh(static_cast<std::uint32_t>(instance.subMeshIndex)), s);
        const std::uint16_t largest = written > 0 ? LargestIndex(s, written) : 0;
        if (written > 0 && largest >= n)
        {
            own = false;
            break;
        }
        lists.push_back(MergedList{first, n, s, written, largest});
    }
    if (!own)
    {
        // An index past its own mesh: the indices are set the checked way, which refuses those
        // past the target's vertices as it always has.
        target.SetIndicesComplex(nullptr, 0, 0, kPrimitiveTriangles, room);
        return false;
    }
    AABB box;
    if (positions != nullptr && boundsSet != nullptr && positions->all.Box(box) &&
        NamesWholeRangeAndEveryExtreme(*positions, target, lists))
    {
        // What RecalculateBounds would find: the mesh's box over all vertices, and the sub-mesh's
        // over the vertices it names, whose extremes are those of all. Setting the same count
        // again changes no index and takes the box just set.
        target.SetBounds(box);
        target.SetIndicesComplex(nullptr, count, 0, kPrimitiveTriangles, room | kIndicesWholeMeshRange);
        *boundsSet = true;
        return true;
    }
    // The range (and, unless the caller recalculates them, the box) from the written indices.
    target.SetIndicesComplex(nullptr, count, 0, kPrimitiveTriangles, room | extraFlags);
    return true;
}

// extraFlags: kIndicesKeepBounds when the caller recalculates all bounds afterwards.
// positions: the combined positions' extremes (CombineMeshes); *boundsSet becomes true when the
// mesh's and the sub-mesh's boxes were set from them (MergeTriangleListsInPlace).
bool CombineMeshIndices(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes, bool useVertexOffsets,
                        std::uint32_t extraFlags, const CombinedPositions* positions = nullptr,
                        bool* boundsSet = nullptr)
{
    // 1. Room for the sum (merging) or the largest (not merging) of the instances' indices, and
    //    the check that every rebased index fits 16 bits before anything changes.
    std::size_t total = 0, largest = 0;
    std::uint64_t running = 0, highest = 0;
    bool negativeOffset = false;
    for (const CombineInstance& instance : instances)
    {
        if (!IsMeshBatchable(instance))
            continue;
        const SubMesh& sub = instance.mesh->GetSubMesh(static_cast<std::uint32_t>(instance.subMeshIndex));
        const std::size_t n = TriangleListBound(sub);
        total += n;
        largest = std::max(largest, n);
        negativeOffset |= useVertexOffsets && instance.vertexOffset < 0;
        const std::uint64_t base = useVertexOffsets ? std::uint64_t(std::max(instance.vertexOffset, 0)) : running;
        running += instance.mesh->GetVertexCount();
        if (instance.mesh->GetVertexCount() > 0)
            highest = std::max(highest, base + instance.mesh->GetVertexCount() - 1);
    }
    if (highest > 0xFFFF || negativeOffset)
    {
        Log(true, target.GetInstanceID(), kCombineTooManyVerticesFormat, target.GetName(),
            static_cast<unsigned long long>(highest + 1));
        return false;
    }
    if (mergeSubMeshes)
    {
        // 2. One sub-mesh of everything.
        target.SetSubMeshCount(1, false);
        if (!useVertexOffsets && MergeTriangleListsInPlace(instances, target, extraFlags, positions, boundsSet))
            return true;
    }
    // Every index is written before it is read: the room is not cleared first.
    const std::size_t room = (mergeSubMeshes ? total : largest) + 1;
    std::unique_ptr<std::uint16_t[]> buffer(new std::uint16_t[room]);
    std::vector<std::uint32_t> scratch;
    scratch.reserve(room);
    std::uint32_t runningVertexCount = 0;
    if (mergeSubMeshes)
    {
        std::size_t end = 0;
        for (const CombineInstance& instance : instances)
            if (IsMeshBatchable(instance))
                end += ExtractMeshIndices(scratch, instance, useVertexOffsets, runningVertexCount, buffer.get() + end);
        target.SetIndicesComplex(buffer.get(), static_cast<std::uint32_t>(end), 0, kPrimitiveTriangles,
                                 kIndices16Bit | extraFlags);
        return true;
    }
    // 3. One sub-mesh per instance (empty for one that is not batchable). Instances that are not
    //    batchable contribute no vertices in the vertex half, so none here either.
    target.SetSubMeshCount(static_cast<std::uint32_t>(instances.size()), false);
    for (std::size_t i = 0; i < instances.size(); ++i)
    {
        const int n = IsMeshBatchable(instances[i])
                          ? ExtractMeshIndices(scratch, instances[i], useVertexOffsets, runningVertexCount, buffer.get())
                          : 0;
        target.SetIndicesComplex(buffer.get(), static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i),
                                 kPrimitiveTriangles, kIndices16Bit | extraFlags);
    }
    return true;
}
}  // namespace

bool CombineMeshIndicesForStaticBatching(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes,
                                         bool useVertexOffsets)
{
    return CombineMeshIndices(instances, target, mergeSubMeshes, useVertexOffsets, 0);
}

void FinishStaticBatchMesh(const CombineInstances& instances, Mesh& combined)
{
    CombineMeshIndicesForStaticBatching(instances, combined, false, true);
    combined.SetIsReadable(false);
    combined.SetKeepIndices(true);
    combined.AwakeFromLoad(kDefaultAwakeFromLoad);
}

void CombineMeshes(const CombineInstances& instances, Mesh& target, bool mergeSubMeshes, bool useMatrices)
{
    // 1. The target must be readable.
    if (!target.CanAccessFromScript())
    {
        Log(true, target.GetInstanceID(), kCombineTargetNotReadableFormat, target.GetName());
        return;
    }
    // 2. The instances that can be combined, each refusal reported.
    CombineInstances kept;
    for (std::size_t i = 0; i < instances.size(); ++i)
    {
        const CombineInstance& instance = instances[i];
        Mesh* mesh = instance.mesh;
        if (!mesh)
        {
            Log(false, target.GetInstanceID(), kCombineInstanceNullFormat, i);
            continue;
        }
        if (mesh == &target)
        {
            Log(true, target.GetInstanceID(), kCombineTargetIsInputFormat, target.GetName());
            return;
        }
        if (instance.subMeshIndex < 0 || static_cast<std::uint32_t>(instance.subMeshIndex) >= mesh->GetSubMeshCount())
        {
            Log(false, mesh->GetInstanceID(), kCombineSubmeshInvalidFormat, instance.subMeshIndex, mesh->GetName());
            continue;
        }
        if (!mesh->CanAccessFromScript())
        {
            Log(false, mesh->GetInstanceID(), kCombineMeshNotReadableFormat, mesh->GetName());
            continue;
        }
        if (mesh->GetVertexCount() == 0)
            continue;
        if (!IsMeshBatchable(instance))
        {
            Log(false, mesh->GetInstanceID(), kCombineMeshFailedFormat, mesh->GetName());
            continue;
        }
        kept.push_back(instance);
    }
    // 3 and 4. Vertices, then indices; the vertex half refuses totals past 16 bits before it
    //    touches the target.
    const std::string name = target.GetName();
    CombinedPositions positions;
    if (!CombineVertices(kept, name.c_str(), target, useMatrices, &positions))
        return;
    // The sub-mesh bounds come with step 5's recalculation, not once more per sub-mesh here,
    // unless the merged indices show they are the mesh's own.
    bool boundsSet = false;
    CombineMeshIndices(kept, target, mergeSubMeshes, false, kIndicesKeepBounds, &positions, &boundsSet);
    // 5. Bounds and vertex format.
    if (!boundsSet)
        target.RecalculateBounds();
    target.UpdateVertexFormat();
}
