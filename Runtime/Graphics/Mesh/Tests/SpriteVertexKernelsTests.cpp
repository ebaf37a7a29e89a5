/*
 * Checks the sprite kernels, each vector form against its scalar twin bit for bit and then field
 * by field against the matrix's own results. A sprite source vertex is five floats, a position and
 * a texture coordinate; normals and tangents are not read from it but come from the matrix. The
 * case table says which optional fields the output holds, and the main test steps through each
 * written vertex accordingly.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/SpriteVertexKernels.h"
#include "Runtime/Graphics/Mesh/Tests/GuardedBuffer.h"
#include "Runtime/Graphics/Mesh/Tests/KernelTestData.h"

namespace
{
struct SpriteCase
{
    const char* name;
    TransformSpriteVerticesFunc sse;
    TransformSpriteVerticesFunc scalar;
    int destinationSize;
    bool normal;
    bool tangent;
    bool avx2 = false;  // runs only where the processor has AVX2
};

const SpriteCase kSpriteCases[] = {
    { "XYZ", &s_TransformSpriteVertices_XYZ_SSE2, &s_TransformSpriteVertices_XYZ_Scalar, kSpriteVertexSizeXYZ, false, false },
    { "XYZN", &s_TransformSpriteVertices_XYZN_SSE2, &s_TransformSpriteVertices_XYZN_Scalar, kSpriteVertexSizeXYZN, true, false },
    { "XYZNT", &s_TransformSpriteVertices_XYZNT_SSE2, &s_TransformSpriteVertices_XYZNT_Scalar, kSpriteVertexSizeXYZNT, true, true },
#if defined(__x86_64__) || defined(__i386__)
    { "XYZ_AVX2", &s_TransformSpriteVertices_XYZ_AVX2, &s_TransformSpriteVertices_XYZ_Scalar, kSpriteVertexSizeXYZ, false, false,
      true },
#endif
};

class SpriteKernels : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteKernels, MatchScalarAndFillEveryFieldAtPageEnds)
{
    const SpriteCase c = GetParam();
    // Must come before the kernel is called: running AVX2 instructions on a processor without them
    // would kill the whole test program.
    if (c.avx2 && !SpriteVertexKernelsHaveAVX2())
        GTEST_SKIP() << "no AVX2 here";
    // The SSE2 and AVX2 position forms have the same destination size and so get the same input.
    KernelRandom random(300 + c.destinationSize);
    const int count = 23;
    GuardedBuffer source(kSpriteSourceVertexSize * count);
    std::vector<float> values = random.Floats(source.Size() / 4);
    values[3] = FloatFromBits(kSignallingNaNBits); // a texture coordinate is copied, not computed
    source.Fill(values.data());
    GuardedBuffer destination(static_cast<std::size_t>(c.destinationSize) * count);
    std::vector<std::uint8_t> expected(destination.Size());
    const Matrix4x4f m = random.Matrix();
    const std::uint32_t color = 0x80FF4020u;

    c.sse(source.Get(), source.End(), m, destination.Get(), color);
    c.scalar(source.Get(), source.End(), m, expected.data(), color);
    EXPECT_TRUE(SameBits(destination.Get(), expected.data(), expected.size()));

    for (int v = 0; v < count; ++v)
    {
        const float* in = source.Get<float>() + 5 * v;
        const float* out = reinterpret_cast<const float*>(destination.Get<std::uint8_t>() + c.destinationSize * v);
        EXPECT_TRUE(CompareApproximately(Vector3f(out), m.MultiplyPoint3(Vector3f(in)), 1e-4f));
        // From here out walks the packed vertex: position, optional normal, colour, texture
        // coordinate, optional tangent. The full form takes 3 + 3 + 1 + 2 + 4 = 13 floats, so each
        // step must match the field just checked.
        out += 3;
        if (c.normal)
        {
            // -c2, whatever the vertex position.
            EXPECT_EQ(Vector3f(out), -m.GetAxisZ());
            out += 3;
        }
        // The colour sits between floats, so its bits are copied out instead of being read as a
        // float.
        std::uint32_t writtenColor;
        std::memcpy(&writtenColor, out, 4);
        EXPECT_EQ(writtenColor, color);
        out += 1;
        EXPECT_EQ(BitsOf(out[0]), BitsOf(in[3]));
        EXPECT_EQ(BitsOf(out[1]), BitsOf(in[4]));
        out += 2;
        if (c.tangent)
        {
            EXPECT_EQ(Vector3f(out), m.GetAxisX());
            // The w is a constant, as the source has no tangent to take it from.
            EXPECT_EQ(out[3], -1.0f);
        }
    }
}

TEST_P(SpriteKernels, EmptyRangeWritesNothing)
{
    const SpriteCase c = GetParam();
    if (c.avx2 && !SpriteVertexKernelsHaveAVX2())
        GTEST_SKIP() << "no AVX2 here";
    float source[5] = {};
    std::uint8_t out[64];
    std::memset(out, 0xAB, sizeof(out));
    c.sse(source, source, Matrix4x4f(), out, 0u);
    c.scalar(source, source, Matrix4x4f(), out, 0u);
    for (std::uint8_t b : out)
        ASSERT_EQ(b, 0xAB);
}

INSTANTIATE_TEST_SUITE_P(AllForms, SpriteKernels, ::testing::ValuesIn(kSpriteCases),
    [](const ::testing::TestParamInfo<SpriteCase>& info) { return std::string(info.param.name); });
}
