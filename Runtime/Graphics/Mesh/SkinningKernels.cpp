/*
 * Deforms packed vertices by a weighted blend of bone matrices, once with SSE2 and once in plain
 * scalar code. One loop template, SkinVertices, walks the source and destination in step with the
 * influence array. For each vertex it asks a skin policy (SSE2Skin or ScalarSkin) to blend one
 * matrix, then sends the position and, if present, the normal and tangent through it. The
 * influence count and vertex layout are template arguments, so the loop has no run-time branches
 * on them. A macro at the end stamps out the named kernels as plain functions. No state is kept
 * between calls.
 */
#include "Runtime/Graphics/Mesh/SkinningKernels.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/Float4SSE2.h"
#include "Runtime/Graphics/Mesh/KernelLoop.h"
#include "Runtime/Math/Matrix4x4.h"

using namespace kernelloop;

namespace
{
// How the influences of one vertex are read: weights and indices, in influence order.
template<int kBones>
struct Influences;

// With a single influence the entry is just the bone index, and its weight is implied to be one.
template<>
struct Influences<1>
{
    using Entry = std::int32_t;
    static float Weight(const Entry&, int) { return 1.0f; }
    static std::int32_t Index(const Entry& e, int) { return e; }
};

template<>
struct Influences<2>
{
    using Entry = BoneInfluence2;
    static float Weight(const Entry& e, int j) { return e.weight[j]; }
    static std::int32_t Index(const Entry& e, int j) { return e.boneIndex[j]; }
};

// For example, an entry of {{0.5, 0.5, 0, 0}, {0, 1, 0, 0}} reads as half of bone 0, half of bone
// 1, and two slots of weight zero that still name bone 0.
template<>
struct Influences<4>
{
    using Entry = BoneInfluence;
    static float Weight(const Entry& e, int j) { return e.weight[j]; }
    static std::int32_t Index(const Entry& e, int j) { return e.boneIndex[j]; }
};

// ---- SSE2 ----

struct SSE2Skin
{
    using Matrix = float4sse2::Columns;

    // Weights are used as given, not normalised: if they sum to 0.5, a vertex lands at half its
    // blended position. Indices are not range-checked, and a slot of weight zero still has its
    // matrix read, so every slot must name a valid bone.
    template<int kBones>
    static Matrix Blend(const Matrix4x4f* bones, const typename Influences<kBones>::Entry& entry)
    {
        using I = Influences<kBones>;
        const float* m0 = bones[I::Index(entry, 0)].GetPtr();
        if constexpr (kBones == 1)
        {
            // The weight is one, so the matrix is taken whole without any multiplication.
            return float4sse2::LoadColumns(m0);
        }
        else
        {
            const __m128 w0 = _mm_set1_ps(I::Weight(entry, 0));
            const __m128 w1 = _mm_set1_ps(I::Weight(entry, 1));
            const float* m1 = bones[I::Index(entry, 1)].GetPtr();
            // The offsets step by four floats because the matrix is stored column by column, with
            // the translation in the last column at 12. Two bones at x = 0 and x = 2, each
            // weighted 0.5, give an x translation of 0.5 * 0 + 0.5 * 2 = 1.
            Matrix b = {
                WeightedSum(w0, m0, w1, m1, 0),
                WeightedSum(w0, m0, w1, m1, 4),
                WeightedSum(w0, m0, w1, m1, 8),
                WeightedSum(w0, m0, w1, m1, 12),
            };
            // Dropped at compile time for two influences, so slots 2 and 3 of the smaller entry
            // are never touched.
            if constexpr (kBones == 4)
            {
                const __m128 w2 = _mm_set1_ps(I::Weight(entry, 2));
                const __m128 w3 = _mm_set1_ps(I::Weight(entry, 3));
                const float* m2 = bones[I::Index(entry, 2)].GetPtr();
                const float* m3 = bones[I::Index(entry, 3)].GetPtr();
                b.c0 = AddWeighted(AddWeighted(b.c0, w2, m2), w3, m3);
                b.c1 = AddWeighted(AddWeighted(b.c1, w2, m2 + 4), w3, m3 + 4);
                b.c2 = AddWeighted(AddWeighted(b.c2, w2, m2 + 8), w3, m3 + 8);
                b.c3 = AddWeighted(AddWeighted(b.c3, w2, m2 + 12), w3, m3 + 12);
            }
            return b;
        }
    }

    // w0 m0[column] + w1 m1[column], one column of four floats.
    static __m128 WeightedSum(__m128 w0, const float* m0, __m128 w1, const float* m1, int offset)
    {
        return _mm_add_ps(_mm_mul_ps(w0, float4sse2::Load4(m0 + offset)), _mm_mul_ps(w1, float4sse2::Load4(m1 + offset)));
    }

    // sum + w column.
    static __m128 AddWeighted(__m128 sum, __m128 w, const float* column)
    {
        return _mm_add_ps(sum, _mm_mul_ps(w, float4sse2::Load4(column)));
    }

    static void Position(const Matrix& m, const float* p, float* out)
    {
        float4sse2::Store3(out, float4sse2::MultiplyPoint3(m, float4sse2::Load3(p)));
    }
    static void Normal(const Matrix& m, const float* n, float* out)
    {
        float4sse2::Store3(out, float4sse2::MultiplyVector3(m, float4sse2::Load3(n)));
    }
    // Only x, y and z are turned by the matrix; w is carried over from the source tangent, since
    // it holds a sign for the bitangent and not a direction.
    static void Tangent(const Matrix& m, const float* t, float* out)
    {
        const __m128 tangent = float4sse2::Load4(t);
        float4sse2::Store4(out, float4sse2::WithW(float4sse2::MultiplyVector3(m, tangent), tangent));
    }
};

// ---- Scalar reference: every element in the order of the SSE2 lanes ----

struct ScalarSkin
{
    struct Matrix
    {
        float m[16];
    };

    // Both branches fill all 16 elements, so the matrix needs no initial value.
    template<int kBones>
    static Matrix Blend(const Matrix4x4f* bones, const typename Influences<kBones>::Entry& entry)
    {
        using I = Influences<kBones>;
        Matrix b;
        const float* m0 = bones[I::Index(entry, 0)].GetPtr();
        if constexpr (kBones == 1)
        {
            std::memcpy(b.m, m0, sizeof(b.m));
        }
        else
        {
            const float w0 = I::Weight(entry, 0), w1 = I::Weight(entry, 1);
            const float* m1 = bones[I::Index(entry, 1)].GetPtr();
            for (int e = 0; e < 16; ++e)
                b.m[e] = w0 * m0[e] + w1 * m1[e];
            if constexpr (kBones == 4)
            {
                const float w2 = I::Weight(entry, 2), w3 = I::Weight(entry, 3);
                const float* m2 = bones[I::Index(entry, 2)].GetPtr();
                const float* m3 = bones[I::Index(entry, 3)].GetPtr();
                // The brackets add influence 2 before influence 3, as the nested AddWeighted calls
                // of SSE2Skin do. Float addition is not associative, so another grouping could
                // round differently.
                for (int e = 0; e < 16; ++e)
                    b.m[e] = (b.m[e] + w2 * m2[e]) + w3 * m3[e];
            }
        }
        return b;
    }

    // Leaves out the translation at elements 12 to 14, and does not renormalise: a bone that
    // scales by 2 doubles the length. The inputs are copied first, so out may be the same pointer
    // as n.
    static void Normal(const Matrix& b, const float* n, float* out)
    {
        const float x = n[0], y = n[1], z = n[2];
        for (int r = 0; r < 3; ++r)
            out[r] = (b.m[r] * x + b.m[4 + r] * y) + b.m[8 + r] * z;
    }
    static void Position(const Matrix& b, const float* p, float* out)
    {
        const float x = p[0], y = p[1], z = p[2];
        for (int r = 0; r < 3; ++r)
            out[r] = ((b.m[r] * x + b.m[4 + r] * y) + b.m[8 + r] * z) + b.m[12 + r];
    }
    static void Tangent(const Matrix& b, const float* t, float* out)
    {
        // Moved as raw bits, so w arrives unchanged whatever its value.
        std::uint32_t w;
        std::memcpy(&w, t + 3, sizeof(w));
        Normal(b, t, out);
        std::memcpy(out + 3, &w, sizeof(w));
    }
};

// The destination has the same layout and stride as the source, and both it and the influence
// array must have room for every source vertex. An empty source range writes nothing.
template<class Skin, int kBones, bool kNormal, bool kTangent>
void SkinVertices(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd,
    const typename Influences<kBones>::Entry* influences, void* destination)
{
    // Strides are in bytes, hence the division by 4 to step float pointers. A tangent is read at
    // float 6, after position (0 to 2) and normal (3 to 5), so the tangent layout always includes
    // room for a normal.
    constexpr int kStride = kTangent ? kSkinVertexSizeTangents : (kNormal ? kSkinVertexSizeNormals : kSkinVertexSizeNoNormals);
    const std::size_t count = VertexCount(sourceBegin, sourceEnd, kStride);
    const float* in = static_cast<const float*>(sourceBegin);
    float* out = static_cast<float*>(destination);
    for (std::size_t i = 0; i < count; ++i, in += kStride / 4, out += kStride / 4)
    {
        const typename Skin::Matrix b = Skin::template Blend<kBones>(bones, influences[i]);
        Skin::Position(b, in, out);
        if constexpr (kNormal)
            Skin::Normal(b, in + 3, out + 3);
        if constexpr (kTangent)
            Skin::Tangent(b, in + 6, out + 6);
    }
}
}

// EntryType must be the Entry type of Influences<kBones>, or the call does not compile.
#define DERUD_DEFINE_SKIN_KERNEL(name, Skin, kBones, kNormal, kTangent, EntryType) \
    void name(const Matrix4x4f* bones, const void* sourceBegin, const void* sourceEnd, \
        const EntryType* influences, void* destination) \
    { \
        SkinVertices<Skin, kBones, kNormal, kTangent>(bones, sourceBegin, sourceEnd, influences, destination); \
    }

// Three influence counts by three layouts for each policy. The compiler catches a wrong entry type
// but not a wrong flag or policy, so keep each name in step with its arguments.
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices_NoNormals_SSE2, SSE2Skin, 1, false, false, std::int32_t)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices_SSE2, SSE2Skin, 1, true, false, std::int32_t)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices_Tangents_SSE2, SSE2Skin, 1, true, true, std::int32_t)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices2Bones_NoNormals_SSE2, SSE2Skin, 2, false, false, BoneInfluence2)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices2Bones_SSE2, SSE2Skin, 2, true, false, BoneInfluence2)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices2Bones_Tangents_SSE2, SSE2Skin, 2, true, true, BoneInfluence2)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices4Bones_NoNormals_SSE2, SSE2Skin, 4, false, false, BoneInfluence)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices4Bones_SSE2, SSE2Skin, 4, true, false, BoneInfluence)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices4Bones_Tangents_SSE2, SSE2Skin, 4, true, true, BoneInfluence)

DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices_NoNormals_Scalar, ScalarSkin, 1, false, false, std::int32_t)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices_Scalar, ScalarSkin, 1, true, false, std::int32_t)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices_Tangents_Scalar, ScalarSkin, 1, true, true, std::int32_t)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices2Bones_NoNormals_Scalar, ScalarSkin, 2, false, false, BoneInfluence2)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices2Bones_Scalar, ScalarSkin, 2, true, false, BoneInfluence2)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices2Bones_Tangents_Scalar, ScalarSkin, 2, true, true, BoneInfluence2)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices4Bones_NoNormals_Scalar, ScalarSkin, 4, false, false, BoneInfluence)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices4Bones_Scalar, ScalarSkin, 4, true, false, BoneInfluence)
DERUD_DEFINE_SKIN_KERNEL(s_SkinVertices4Bones_Tangents_Scalar, ScalarSkin, 4, true, true, BoneInfluence)

#undef DERUD_DEFINE_SKIN_KERNEL
