/*
 * Tests the tables of strided transform kernels, indexed by the number of extra words copied per
 * vertex, in position, normal and tangent forms. The parameterised tests run every form with every
 * count through one dispatcher, comparing SSE2 with scalar bits and, in the main test, with the
 * matrix's own transforms. Source streams are separate pointers that advance by one common stride,
 * while the output is packed at a stride worked out from the form and the word count. The last
 * tests fix exact layouts and the rules for odd strides and end pointers.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/Tests/GuardedBuffer.h"
#include "Runtime/Graphics/Mesh/Tests/KernelTestData.h"
#include "Runtime/Graphics/Mesh/VertexTransformKernels.h"

namespace
{
enum Form
{
    kXYZ,
    kXYZN,
    kXYZNT,
};

const char* FormName(Form form)
{
    return form == kXYZ ? "XYZ" : form == kXYZN ? "XYZN" : "XYZNT";
}

struct StridedCase
{
    Form form;
    int extraWords;
};

// One source stream with interleaved position, normal, extras and tangent, as meshes lay them
// out; the kernel gets three pointers into it with a common stride.
struct InterleavedSource
{
    // Position and normal take 12 bytes each, so extras start at 24. Room is kept for the largest
    // word count, so one layout serves every case, and a case with fewer words leaves a gap before
    // the tangent.
    static constexpr int kExtraOffset = 24;
    static constexpr int kTangentOffset = 24 + 4 * kTransformVerticesMaxExtraWords;
    static constexpr int kStride = kTangentOffset + 16 + 4; // 4 bytes of padding no one reads

    std::vector<std::uint8_t> bytes;
    int vertexCount;

    // Fills every word, padding included, with random floats; kStride is a multiple of 4, so the
    // last copy ends exactly at the end of the array.
    InterleavedSource(KernelRandom& random, int count) : bytes(kStride * count), vertexCount(count)
    {
        for (std::size_t i = 0; i < bytes.size(); i += 4)
        {
            const std::uint32_t bits = BitsOf(random.Float());
            std::memcpy(&bytes[i], &bits, 4);
        }
        // Extras and the tangent's w are copied, not computed: give some of them NaN payloads.
        for (int v = 0; v < count; v += 3)
        {
            // The NaN goes into the first extra word, the one that every case with extras copies.
            std::memcpy(&bytes[v * kStride + kExtraOffset], &kSignallingNaNBits, 4);
            std::memcpy(&bytes[v * kStride + kTangentOffset + 12], &kSignallingNaNBits, 4);
        }
    }
    const std::uint8_t* Begin() const { return bytes.data(); }
    const std::uint8_t* End() const { return bytes.data() + bytes.size(); }
    const std::uint8_t* Extras() const { return bytes.data() + kExtraOffset; }
    const std::uint8_t* Tangents() const { return bytes.data() + kTangentOffset; }
};

// Picks a table by form and instruction set, then the entry by word count, so extraWords must stay
// between 0 and kTransformVerticesMaxExtraWords. The tangent pointer is passed on in the last form
// alone.
void RunStrided(bool sse, const StridedCase& c, const void* begin, const void* end, const void* extras,
    const Matrix4x4f& m, void* out, int stride, const void* tangents)
{
    switch (c.form)
    {
        case kXYZ:
            (sse ? TransformSSE2::TransformXYZ : TransformScalar::TransformXYZ)[c.extraWords](begin, end, extras, m, out, stride);
            break;
        case kXYZN:
            (sse ? TransformSSE2::TransformXYZN : TransformScalar::TransformXYZN)[c.extraWords](begin, end, extras, m, out, stride);
            break;
        case kXYZNT:
            (sse ? TransformSSE2::TransformXYZNT : TransformScalar::TransformXYZNT)[c.extraWords](begin, end, extras, m, out, stride, tangents);
            break;
    }
}

int DestinationStride(const StridedCase& c)
{
    return GetTransformVerticesStridedDestinationStride(c.form != kXYZ, c.form == kXYZNT, c.extraWords);
}

std::vector<StridedCase> AllCases()
{
    std::vector<StridedCase> cases;
    for (Form form : { kXYZ, kXYZN, kXYZNT })
        for (int k = 0; k <= kTransformVerticesMaxExtraWords; ++k)
            cases.push_back({ form, k });
    return cases;
}

class StridedKernels : public ::testing::TestWithParam<StridedCase> {};

std::string CaseName(const ::testing::TestParamInfo<StridedCase>& info)
{
    return std::string(FormName(info.param.form)) + "_" + std::to_string(info.param.extraWords);
}

TEST_P(StridedKernels, SSE2MatchesScalarAndWritesExactlyTheDestinationStride)
{
    const StridedCase c = GetParam();
    KernelRandom random(100 + c.form * 10 + c.extraWords);
    const int count = 37;
    const InterleavedSource source(random, count);
    const Matrix4x4f m = random.Matrix();
    const int dstStride = DestinationStride(c);
    const std::size_t dstBytes = static_cast<std::size_t>(dstStride) * count;

    // A sentinel tail shows that nothing is written past the last destination vertex.
    std::vector<std::uint8_t> sse(dstBytes + 64, 0xCD), scalar(dstBytes + 64, 0xCD);
    RunStrided(true, c, source.Begin(), source.End(), source.Extras(), m, sse.data(), InterleavedSource::kStride, source.Tangents());
    RunStrided(false, c, source.Begin(), source.End(), source.Extras(), m, scalar.data(), InterleavedSource::kStride, source.Tangents());
    // Both buffers start as 0xCD and are compared whole, tail included, so the scan of the SSE2
    // tail that follows covers the scalar kernel too.
    EXPECT_TRUE(SameBits(sse.data(), scalar.data(), sse.size()));
    for (std::size_t i = dstBytes; i < sse.size(); ++i)
        ASSERT_EQ(sse[i], 0xCD) << "byte " << i << " past the destination was written";

    // Field by field against the matrix's own point and vector transforms.
    for (int v = 0; v < count; ++v)
    {
        const std::uint8_t* in = source.Begin() + v * InterleavedSource::kStride;
        const float* out = reinterpret_cast<const float*>(sse.data() + v * dstStride);
        const Vector3f p(reinterpret_cast<const float*>(in));
        EXPECT_TRUE(CompareApproximately(Vector3f(out), m.MultiplyPoint3(p), 1e-4f));
        out += 3;
        if (c.form != kXYZ)
        {
            const Vector3f n(reinterpret_cast<const float*>(in + 12));
            EXPECT_TRUE(CompareApproximately(Vector3f(out), m.MultiplyVector3(n), 1e-4f));
            out += 3;
        }
        // With no extras the length is 0 and the comparison passes. Bytes are compared because a
        // NaN is unequal to itself as a float.
        EXPECT_EQ(0, std::memcmp(out, in + InterleavedSource::kExtraOffset, 4 * c.extraWords));
        out += c.extraWords;
        if (c.form == kXYZNT)
        {
            const float* t = reinterpret_cast<const float*>(in + InterleavedSource::kTangentOffset);
            EXPECT_TRUE(CompareApproximately(Vector3f(out), m.MultiplyVector3(Vector3f(t)), 1e-4f));
            EXPECT_EQ(BitsOf(out[3]), BitsOf(t[3]));
        }
    }
}

TEST_P(StridedKernels, TightBuffersEndingAtAPageBoundaryAreNotOverrun)
{
    // Each stream holds exactly the bytes the kernel should read, the last of them right
    // before an inaccessible page: a 16-byte read of the last position (or an even-rounded
    // read of an odd number of extras) faults.
    const StridedCase c = GetParam();
    KernelRandom random(200 + c.form * 10 + c.extraWords);
    const int count = 9;
    // The position, with the normal where the form has one, fills the whole stride here, so no
    // padding can hide an overread.
    const int stride = c.form == kXYZ ? 12 : 24;
    GuardedBuffer positions(static_cast<std::size_t>(stride) * count);
    positions.Fill(random.Floats(positions.Size() / 4).data());
    // A side stream needs only its own bytes in the last vertex, not a full stride. With stride 24
    // and 9 vertices the last one starts at 192, so three extras end the buffer at 192 + 12 = 204.
    const std::size_t lastOffset = static_cast<std::size_t>(stride) * (count - 1);
    // With no extras one word is still added: for XYZ the size is 96 + 4 = 100 bytes.
    GuardedBuffer extras(lastOffset + 4 * c.extraWords + (c.extraWords == 0 ? 4 : 0));
    extras.Fill(random.Floats(extras.Size() / 4).data());
    GuardedBuffer tangents(lastOffset + 16);
    tangents.Fill(random.Floats(tangents.Size() / 4).data());
    GuardedBuffer destination(static_cast<std::size_t>(DestinationStride(c)) * count);
    std::vector<std::uint8_t> expected(destination.Size());

    const Matrix4x4f m = random.Matrix();
    RunStrided(true, c, positions.Get(), positions.End(), extras.Get(), m, destination.Get(), stride, tangents.Get());
    RunStrided(false, c, positions.Get(), positions.End(), extras.Get(), m, expected.data(), stride, tangents.Get());
    EXPECT_TRUE(SameBits(destination.Get(), expected.data(), expected.size()));
}

TEST_P(StridedKernels, EmptyRangeWritesNothing)
{
    const StridedCase c = GetParam();
    float source[10] = {};
    std::uint8_t out[64];
    std::memset(out, 0xAB, sizeof(out));
    const Matrix4x4f m;
    // The stride of 12 is valid, so it is the empty range and not the stride check that keeps the
    // kernels from writing.
    RunStrided(true, c, source, source, source, m, out, 12, source);
    RunStrided(false, c, source, source, source, m, out, 12, source);
    for (std::uint8_t b : out)
        ASSERT_EQ(b, 0xAB);
}

INSTANTIATE_TEST_SUITE_P(AllForms, StridedKernels, ::testing::ValuesIn(AllCases()), CaseName);

TEST(StridedKernelLayouts, XYZWithThreeExtrasWritesPositionThenTheWordsIn24Bytes)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(10.0f, 20.0f, 30.0f));
    // The array pointers step by whole vertices, so source + 2 is the end, 24 bytes on. The extras
    // form a stream of their own that shares the stride of 12.
    const float source[2][3] = { { 1.0f, 2.0f, 3.0f }, { 4.0f, 5.0f, 6.0f } };
    const std::uint32_t extras[2][3] = { { 0x11111111u, kSignallingNaNBits, 0x33333333u }, { 1u, 2u, 3u } };
    std::uint32_t out[12];
    EXPECT_EQ(GetTransformVerticesStridedDestinationStride(false, false, 3), 24);
    for (bool sse : { true, false })
    {
        std::memset(out, 0, sizeof(out));
        (sse ? TransformSSE2::TransformXYZ : TransformScalar::TransformXYZ)[3](source, source + 2, extras, m, out, 12);
        EXPECT_EQ(FloatFromBits(out[0]), 11.0f);
        EXPECT_EQ(FloatFromBits(out[1]), 22.0f);
        EXPECT_EQ(FloatFromBits(out[2]), 33.0f);
        EXPECT_EQ(out[3], 0x11111111u);
        EXPECT_EQ(out[4], kSignallingNaNBits);
        EXPECT_EQ(out[5], 0x33333333u);
        // The second vertex starts at word 6 because 24 bytes are six words, and its x is 4 + 10 =
        // 14.
        EXPECT_EQ(FloatFromBits(out[6]), 14.0f);
        EXPECT_EQ(out[9], 1u);
        EXPECT_EQ(out[11], 3u);
    }
}

TEST(StridedKernelLayouts, XYZNTWithOneExtraKeepsTangentWUnderAMirror)
{
    // 44 bytes per vertex: position, normal, the extra word, tangent. The mirror flips x of
    // the tangent but its w (the handedness) is copied as it is.
    Matrix4x4f m;
    m.SetScale(Vector3f(-1.0f, 1.0f, 1.0f));
    struct Vertex
    {
        float position[3];
        float normal[3];
    };
    const Vertex source[1] = { { { 1.0f, 2.0f, 3.0f }, { 1.0f, 0.0f, 0.0f } } };
    const std::uint32_t extra = 0xDEADBEEFu;
    const float tangent[4] = { 1.0f, 0.0f, 0.0f, 1.0f };
    EXPECT_EQ(GetTransformVerticesStridedDestinationStride(true, true, 1), 44);
    for (bool sse : { true, false })
    {
        // The 44 bytes fill 11 floats; the twelfth is a sentinel that must stay 99.
        float out[11 + 1];
        out[11] = 99.0f;
        (sse ? TransformSSE2::TransformXYZNT : TransformScalar::TransformXYZNT)[1](source, source + 1, &extra, m, out,
            sizeof(Vertex), tangent);
        EXPECT_EQ(Vector3f(out), Vector3f(-1.0f, 2.0f, 3.0f));
        EXPECT_EQ(Vector3f(out + 3), Vector3f(-1.0f, 0.0f, 0.0f));
        EXPECT_EQ(BitsOf(out[6]), 0xDEADBEEFu);
        EXPECT_EQ(Vector3f(out + 7), Vector3f(-1.0f, 0.0f, 0.0f));
        EXPECT_EQ(out[10], 1.0f);
        EXPECT_EQ(out[11], 99.0f);
    }
}

TEST(StridedKernelLayouts, NonPositiveStrideIsRefusedInsteadOfLoopingForever)
{
    const float source[6] = { 1.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f };
    float out[6] = { 7.0f, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f };
    const Matrix4x4f m;
    // A stride of 0 would never advance and -12 would move away from the end, so the kernels have
    // to return before the first write.
    for (int stride : { 0, -12 })
    {
        TransformSSE2::TransformXYZN[1](source, source + 6, source, m, out, stride);
        TransformScalar::TransformXYZ[0](source, source + 6, nullptr, m, out, stride);
    }
    for (float f : out)
        EXPECT_EQ(f, 7.0f);
}

TEST(StridedKernelLayouts, PartialLastStrideStillCountsAsAVertex)
{
    // Vertices are processed while the position pointer is below the end: an end pointer
    // inside the second vertex still takes that vertex.
    const float source[6] = { 1.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f };
    float out[7];
    out[6] = 99.0f;
    const Matrix4x4f m;
    // With a stride of 12 and the end at byte 16, starts 0 and 12 lie below the end and 24 does
    // not, so two vertices are written. The second position is read up to byte 24, past the end
    // pointer, so the caller's storage must cover it. Entry 0 copies no extras, hence the null
    // pointer.
    TransformSSE2::TransformXYZ[0](source, source + 4, nullptr, m, out, 12);
    EXPECT_EQ(out[3], 2.0f);
    EXPECT_EQ(out[6], 99.0f);
}
}
