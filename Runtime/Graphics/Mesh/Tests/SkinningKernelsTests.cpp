/*
 * Runs each SSE2 skinning kernel beside its scalar twin on the same input and demands the same
 * bits from both, then checks the SSE2 result against a blend worked out in double precision. A
 * table of cases feeds the parameterised tests, and the influence layout follows from the number
 * of bones: a bare index for one, weights with indices for two or four. The filler, the size
 * helper and the reference all branch on that number, so they have to change together with the
 * table.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/SkinningKernels.h"
#include "Runtime/Graphics/Mesh/Tests/GuardedBuffer.h"
#include "Runtime/Graphics/Mesh/Tests/KernelTestData.h"

namespace
{
constexpr int kBoneCount = 7;

// One of the nine kernels with its scalar twin, wrapped to take the influences untyped.
struct SkinCase
{
    const char* name;
    int bones;
    int vertexSize;
    void (*sse)(const Matrix4x4f*, const void*, const void*, const void*, void*);
    void (*scalar)(const Matrix4x4f*, const void*, const void*, const void*, void*);
};

// The kernel is a template argument, so each instantiation is a separate plain function with the
// common signature and can sit in a table. A wrong Entry fails to compile at the kernel call, but
// a caller's pointer to the wrong influence type goes unnoticed.
template<auto Kernel, class Entry>
void Untyped(const Matrix4x4f* bones, const void* begin, const void* end, const void* influences, void* out)
{
    Kernel(bones, begin, end, static_cast<const Entry*>(influences), out);
}

// The name is the stem shared by both kernels: pasting gives the _SSE2 and _Scalar functions, and
// the same text becomes the test's name.
#define SKIN_CASE(name, bones, size, Entry) \
    { #name, bones, size, &Untyped<&name##_SSE2, Entry>, &Untyped<&name##_Scalar, Entry> }

const SkinCase kSkinCases[] = {
    SKIN_CASE(s_SkinVertices_NoNormals, 1, kSkinVertexSizeNoNormals, std::int32_t),
    SKIN_CASE(s_SkinVertices, 1, kSkinVertexSizeNormals, std::int32_t),
    SKIN_CASE(s_SkinVertices_Tangents, 1, kSkinVertexSizeTangents, std::int32_t),
    SKIN_CASE(s_SkinVertices2Bones_NoNormals, 2, kSkinVertexSizeNoNormals, BoneInfluence2),
    SKIN_CASE(s_SkinVertices2Bones, 2, kSkinVertexSizeNormals, BoneInfluence2),
    SKIN_CASE(s_SkinVertices2Bones_Tangents, 2, kSkinVertexSizeTangents, BoneInfluence2),
    SKIN_CASE(s_SkinVertices4Bones_NoNormals, 4, kSkinVertexSizeNoNormals, BoneInfluence),
    SKIN_CASE(s_SkinVertices4Bones, 4, kSkinVertexSizeNormals, BoneInfluence),
    SKIN_CASE(s_SkinVertices4Bones_Tangents, 4, kSkinVertexSizeTangents, BoneInfluence),
};

#undef SKIN_CASE

// Must agree with the Entry types in the table, as it sizes the guarded buffer: too large a value
// would leave slack before the inaccessible page and hide an overread.
std::size_t InfluenceSize(int bones)
{
    return bones == 1 ? sizeof(std::int32_t) : bones == 2 ? sizeof(BoneInfluence2) : sizeof(BoneInfluence);
}

// Fills influences for count vertices: random bones, random (not normalised) weights.
void FillInfluences(KernelRandom& random, int bones, int count, void* out)
{
    for (int v = 0; v < count; ++v)
    {
        if (bones == 1)
        {
            static_cast<std::int32_t*>(out)[v] = random.Int(0, kBoneCount - 1);
        }
        else if (bones == 2)
        {
            BoneInfluence2& e = static_cast<BoneInfluence2*>(out)[v];
            for (int j = 0; j < 2; ++j)
            {
                // Two such weights may sum to anything from 0 to 2, so a kernel that normalised
                // them would disagree with the reference.
                e.weight[j] = random.Float(0.0f, 1.0f);
                e.boneIndex[j] = random.Int(0, kBoneCount - 1);
            }
        }
        else
        {
            BoneInfluence& e = static_cast<BoneInfluence*>(out)[v];
            for (int j = 0; j < 4; ++j)
            {
                e.weight[j] = random.Float(0.0f, 1.0f);
                e.boneIndex[j] = random.Int(0, kBoneCount - 1);
            }
        }
    }
}

// The blended matrix of vertex v in double precision.
void BlendReference(const Matrix4x4f* bones, int boneCount, const void* influences, int v, double* out)
{
    for (int e = 0; e < 16; ++e)
        out[e] = 0.0;
    for (int j = 0; j < boneCount; ++j)
    {
        // A single influence carries no weight, so it counts in full and the sum is just the
        // indexed matrix.
        float w = 1.0f;
        int index = 0;
        if (boneCount == 1)
            index = static_cast<const std::int32_t*>(influences)[v];
        else if (boneCount == 2)
        {
            w = static_cast<const BoneInfluence2*>(influences)[v].weight[j];
            index = static_cast<const BoneInfluence2*>(influences)[v].boneIndex[j];
        }
        else
        {
            w = static_cast<const BoneInfluence*>(influences)[v].weight[j];
            index = static_cast<const BoneInfluence*>(influences)[v].boneIndex[j];
        }
        for (int e = 0; e < 16; ++e)
            out[e] += static_cast<double>(w) * bones[index][e];
    }
}

// Matrices are stored by column, so row r of the product takes elements r, 4 + r and 8 + r, and
// the translation sits at 12 + r. Directions leave the translation out.
void ExpectTransformed(const double* b, const float* in, const float* out, bool point)
{
    for (int r = 0; r < 3; ++r)
    {
        double expected = b[r] * in[0] + b[4 + r] * in[1] + b[8 + r] * in[2] + (point ? b[12 + r] : 0.0);
        EXPECT_NEAR(expected, out[r], 1e-3) << "row " << r;
    }
}

class SkinningKernels : public ::testing::TestWithParam<SkinCase> {};

TEST_P(SkinningKernels, SSE2MatchesScalarAndReferenceWithEveryBufferAtAPageEnd)
{
    // Bones, source, influences and destination each end right before an inaccessible page,
    // so the kernels may not read the influence after the last vertex, a 16-byte group of the
    // last 12-byte position, or anything past the last bone.
    const SkinCase c = GetParam();
    KernelRandom random(400 + c.bones * 100 + c.vertexSize);
    const int count = 41;
    GuardedBuffer bones(sizeof(Matrix4x4f) * kBoneCount);
    for (int b = 0; b < kBoneCount; ++b)
        bones.Get<Matrix4x4f>()[b] = random.Matrix();
    GuardedBuffer source(static_cast<std::size_t>(c.vertexSize) * count);
    std::vector<float> values = random.Floats(source.Size() / 4);
    // Float 9 is the w of the first vertex's tangent, after three floats each of position, normal
    // and tangent direction. Arithmetic on a signalling NaN would turn it quiet and change its
    // bits, so a plain copy is needed to pass.
    if (c.vertexSize == kSkinVertexSizeTangents)
        values[9] = FloatFromBits(kSignallingNaNBits); // a tangent w: copied, not computed
    source.Fill(values.data());
    GuardedBuffer influences(InfluenceSize(c.bones) * count);
    FillInfluences(random, c.bones, count, influences.Get());
    GuardedBuffer destination(source.Size());
    std::vector<std::uint8_t> expected(destination.Size());

    c.sse(bones.Get<Matrix4x4f>(), source.Get(), source.End(), influences.Get(), destination.Get());
    c.scalar(bones.Get<Matrix4x4f>(), source.Get(), source.End(), influences.Get(), expected.data());
    EXPECT_TRUE(SameBits(destination.Get(), expected.data(), expected.size()));

    // Agreement between the twins would not reveal an error they share, hence the independent
    // check of each vertex.
    for (int v = 0; v < count; ++v)
    {
        double b[16];
        BlendReference(bones.Get<Matrix4x4f>(), c.bones, influences.Get(), v, b);
        // vertexSize is in bytes, so dividing by 4 gives a step in floats: with 24-byte vertices,
        // vertex 2 starts at float 12.
        const float* in = source.Get<float>() + v * c.vertexSize / 4;
        const float* out = destination.Get<float>() + v * c.vertexSize / 4;
        ExpectTransformed(b, in, out, true);
        if (c.vertexSize >= kSkinVertexSizeNormals)
            ExpectTransformed(b, in + 3, out + 3, false);
        if (c.vertexSize == kSkinVertexSizeTangents)
        {
            ExpectTransformed(b, in + 6, out + 6, false);
            EXPECT_EQ(BitsOf(out[9]), BitsOf(in[9]));
        }
    }
}

TEST_P(SkinningKernels, EmptyRangeWritesNothing)
{
    const SkinCase c = GetParam();
    const Matrix4x4f bones[1];
    BoneInfluence influences[1] = {};
    float source[10] = {};
    std::uint8_t out[64];
    std::memset(out, 0xAB, sizeof(out));
    // Begin equals end, so neither kernel may touch the output. Both share one buffer, and a stray
    // write of another value by either shows up in the check below.
    c.sse(bones, source, source, influences, out);
    c.scalar(bones, source, source, influences, out);
    for (std::uint8_t b : out)
        ASSERT_EQ(b, 0xAB);
}

INSTANTIATE_TEST_SUITE_P(AllKernels, SkinningKernels, ::testing::ValuesIn(kSkinCases),
    [](const ::testing::TestParamInfo<SkinCase>& info) { return std::string(info.param.name); });

TEST(SkinningKernelCases, TwoHalfWeightsOnTranslatedBonesMoveHalfOfEach)
{
    Matrix4x4f bones[2];
    bones[0].SetTranslate(Vector3f(2.0f, 0.0f, 0.0f));
    bones[1].SetTranslate(Vector3f(0.0f, 2.0f, 0.0f));
    const BoneInfluence2 influence = { { 0.5f, 0.5f }, { 0, 1 } };
    const float source[6] = { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f };
    for (auto kernel : { &s_SkinVertices2Bones_SSE2, &s_SkinVertices2Bones_Scalar })
    {
        float out[6];
        // The first bone takes (1, 1, 1) to (3, 1, 1) and the second takes it to (1, 3, 1); half
        // of each gives (2, 2, 1).
        kernel(bones, source, source + 6, &influence, out);
        EXPECT_EQ(Vector3f(out), Vector3f(2.0f, 2.0f, 1.0f));
        EXPECT_EQ(Vector3f(out + 3), Vector3f(0.0f, 0.0f, 1.0f)); // normals ignore translation
    }
}

TEST(SkinningKernelCases, WeightsAreUsedWithoutNormalising)
{
    // Four weights summing to 2 on identity bones double the position.
    const Matrix4x4f bones[4];
    // Each weight adds half the position, so the factor is 4 * 0.5 = 2; dividing by the sum would
    // return (1, -2, 3) unchanged.
    const BoneInfluence influence = { { 0.5f, 0.5f, 0.5f, 0.5f }, { 0, 1, 2, 3 } };
    const float source[3] = { 1.0f, -2.0f, 3.0f };
    for (auto kernel : { &s_SkinVertices4Bones_NoNormals_SSE2, &s_SkinVertices4Bones_NoNormals_Scalar })
    {
        float out[3];
        kernel(bones, source, source + 3, &influence, out);
        EXPECT_EQ(Vector3f(out), Vector3f(2.0f, -4.0f, 6.0f));
    }
}

TEST(SkinningKernelCases, OneBonePicksTheIndexedMatrix)
{
    Matrix4x4f bones[3];
    bones[2].SetScale(Vector3f(3.0f, 3.0f, 3.0f));
    bones[2].SetPosition(Vector3f(0.0f, 0.0f, 1.0f));
    // Vertex 0 uses bone 2, giving 1 * 3 = 3 per axis plus 1 on z, and vertex 1 uses bone 0, left
    // as the identity. The source positions are equal, so only the index can tell the results
    // apart.
    const std::int32_t indices[2] = { 2, 0 };
    const float source[6] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    for (auto kernel : { &s_SkinVertices_NoNormals_SSE2, &s_SkinVertices_NoNormals_Scalar })
    {
        float out[6];
        kernel(bones, source, source + 6, indices, out);
        EXPECT_EQ(Vector3f(out), Vector3f(3.0f, 3.0f, 4.0f));
        EXPECT_EQ(Vector3f(out + 3), Vector3f(1.0f, 1.0f, 1.0f));
    }
}
}
