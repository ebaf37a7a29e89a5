/*
 * Tests the mesh-level entry points: the strided transform against its reference loop, the sprite
 * transform against the scalar kernels, and normals computed from triangles. Where two routes
 * exist the test demands identical bytes, with the tested output held in a guarded buffer; the
 * remaining tests use small inputs with results that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/SpriteVertexKernels.h"
#include "Runtime/Graphics/Mesh/Tests/GuardedBuffer.h"
#include "Runtime/Graphics/Mesh/Tests/KernelTestData.h"
#include "Runtime/Graphics/Mesh/VertexTransforms.h"
#include "Runtime/Math/Vector3.h"

namespace
{
struct StridedCase
{
    const char* name;
    // An offset of -1 means that the channel is absent; offsets and sizes are in bytes.
    int stride, normalOffset, tangentOffset, copyOffset, copyBytes;
    std::uint32_t flags;
};

// Gives the packed bytes per vertex. Copied bytes count in whole words, rounded down, so the case
// with 20 copied bytes gives 12 + 12 + 20 + 16 = 60. It has to follow the entries' output rule, or
// the guarded buffer would be too long to catch an overrun or too short for a valid write.
int OutputSize(const StridedCase& c)
{
    return 12 + (c.normalOffset >= 0 ? 12 : 0) + ((c.flags & kTransformVerticesWhiteColor) ? 4 : 0) +
           ((c.flags & kTransformVerticesZeroUV) ? 8 : 0) + (c.copyOffset >= 0 ? c.copyBytes / 4 * 4 : 0) +
           (c.tangentOffset >= 0 ? 16 : 0);
}

// Both entries write the same bytes, whichever kernel the first one picks, and never past the
// packed output.
TEST(VertexTransforms, StridedEntriesAgreeOnEveryLayout)
{
    const StridedCase cases[] = {
        { "position", 12, -1, -1, -1, 0, 0 },
        { "position normal", 24, 12, -1, -1, 0, 0 },
        { "position normal tangent", 40, 12, 24, -1, 0, 0 },
        { "with 20 copied bytes", 60, 12, 40, 24, 20, 0 },
        { "24 copied bytes: portable", 60, 12, 40, 24, 24, 0 },
        { "normal not after the position: portable", 40, 16, -1, -1, 0, 0 },
        { "tangent without normal: portable", 28, -1, 12, -1, 0, 0 },
        { "white colour and zero uv: portable", 24, 12, -1, -1, 0, kTransformVerticesWhiteColor | kTransformVerticesZeroUV },
        { "inverse transpose: portable", 24, 12, -1, -1, 0, kTransformVerticesNormalInvTranspose },
    };
    KernelRandom random(3);
    for (const StridedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int count = 37;
        const std::vector<float> input = random.Floats(std::size_t(c.stride) / 4 * count);
        const Matrix4x4f m = random.Matrix();
        const std::size_t outBytes = std::size_t(OutputSize(c)) * count;
        GuardedBuffer fast(outBytes);
        std::vector<std::uint8_t> reference(outBytes);
        const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(input.data());
        const void* copy = c.copyOffset >= 0 ? in + c.copyOffset : nullptr;
        TransformVerticesStridedARM(fast.Get(), m, count, in, c.normalOffset, c.tangentOffset, c.stride, copy, c.stride,
                                    c.copyBytes, c.flags);
        TransformVerticesStridedREF(reference.data(), m, count, in, c.normalOffset, c.tangentOffset, c.stride, copy,
                                    c.stride, c.copyBytes, c.flags);
        EXPECT_TRUE(SameBits(fast.Get(), reference.data(), outBytes));
    }
}

TEST(VertexTransforms, PortableLoopWritesThePackedOrder)
{
    // One vertex: position (1, 2, 3), normal (0, 1, 0), a copied word, tangent (1, 0, 0, -1).
    const float in[11] = { 1, 2, 3, 0, 1, 0, 7.5f, 1, 0, 0, -1 };
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 4, 8));
    // Element 12 is the x translation, so the position becomes (1 * 2 + 10, 2 * 4, 3 * 8) = (12,
    // 8, 24).
    m[12] = 10.0f;
    // The order is position, normal, white colour, zero UV, copied word, tangent, which puts the
    // copied word at index 9.
    float out[3 + 3 + 1 + 2 + 1 + 4];
    TransformVerticesStridedREF(out, m, 1, in, 12, 28, 44, in + 6, 44, 4,
                                kTransformVerticesWhiteColor | kTransformVerticesZeroUV | kTransformVerticesNormalInvTranspose);
    EXPECT_FLOAT_EQ(out[0], 12.0f);
    EXPECT_FLOAT_EQ(out[1], 8.0f);
    EXPECT_FLOAT_EQ(out[2], 24.0f);
    // The scale of 4 on y is inverted, 1 / 4 = 0.25; the matrix itself would give 4.
    EXPECT_FLOAT_EQ(out[4], 0.25f);  // the normal through the inverse transpose
    EXPECT_EQ(BitsOf(out[6]), 0xFFFFFFFFu);
    EXPECT_EQ(out[7], 0.0f);
    EXPECT_EQ(out[8], 0.0f);
    EXPECT_EQ(out[9], 7.5f);
    EXPECT_FLOAT_EQ(out[10], 2.0f);  // the tangent through the matrix itself
    EXPECT_EQ(out[13], -1.0f);
}

TEST(VertexTransforms, SpriteEntryPicksTheVertexSizeFromTheWantedChannels)
{
    struct Case
    {
        bool normals, tangents;
        int size;
        TransformSpriteVerticesFunc kernel;
    };
    // Tangents wanted without normals give the position-only vertex, as the last row expects.
    const Case cases[] = {
        { false, false, kSpriteVertexSizeXYZ, &s_TransformSpriteVertices_XYZ_Scalar },
        { true, false, kSpriteVertexSizeXYZN, &s_TransformSpriteVertices_XYZN_Scalar },
        { true, true, kSpriteVertexSizeXYZNT, &s_TransformSpriteVertices_XYZNT_Scalar },
        { false, true, kSpriteVertexSizeXYZ, &s_TransformSpriteVertices_XYZ_Scalar },
    };
    KernelRandom random(4);
    const std::vector<float> sprite = random.Floats(5 * 9);
    const Matrix4x4f m = random.Matrix();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        GuardedBuffer out(std::size_t(c.size) * 9);
        std::vector<std::uint8_t> expected(out.Size());
        // The entry takes the source length in bytes, 20 * 9 = 180 for nine vertices of five
        // floats, where the kernel takes an end pointer.
        TransformSpriteVerticesNEON(out.Get(), m, 20 * 9, sprite.data(), 0x80FF4020u, c.normals, c.tangents);
        c.kernel(sprite.data(), sprite.data() + sprite.size(), m, expected.data(), 0x80FF4020u);
        EXPECT_TRUE(SameBits(out.Get(), expected.data(), expected.size()));
    }
}

TEST(VertexTransforms, NormalsFromTriangles)
{
    const Vector3f positions[5] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 5),
                                    Vector3f(0, 0, 1) };
    // The first triangle, plus one naming a vertex past the count (passed over).
    const std::uint32_t triangles[6] = { 0, 1, 2, 0, 1, 9 };
    Vector3f normals[5];
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1). Vertices 3 and 4 belong
    // to no accepted triangle and must come out as zero, not as the NaN that dividing by a zero
    // length would give.
    CalculateNormals(positions, triangles, 5, 2, normals);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(normals[i], Vector3f(0, 0, 1));
    EXPECT_EQ(normals[3], Vector3f::zero);
    EXPECT_EQ(normals[4], Vector3f::zero);
}

TEST(VertexTransforms, LargerTrianglesWeighMoreInASharedNormal)
{
    // Vertex 0 is shared by a unit triangle facing +z and a triangle of area 8 facing +x.
    const Vector3f positions[5] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 4, 0),
                                    Vector3f(0, 0, 4) };
    const std::uint32_t triangles[6] = { 0, 1, 2, 0, 3, 4 };
    Vector3f normals[5];
    CalculateNormals(positions, triangles, 5, 2, normals);
    // The expected value is the sum of the raw cross products, (0, 0, 1) and (16, 0, 0), divided
    // by its length sqrt(257). Normalising each one before adding would give about 0.707 on both
    // axes.
    EXPECT_NEAR(normals[0].x, 16.0f / std::sqrt(257.0f), 1e-6);
    EXPECT_NEAR(normals[0].z, 1.0f / std::sqrt(257.0f), 1e-6);
}
}  // namespace
