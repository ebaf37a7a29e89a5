// The Matrix4x4 members that the math tests leave out: column and row access, the indexers'
// writes and checks, the constant matrices, Scale, the products with vectors and points,
// SetTRS, the inverse property, equality with its tolerance, the hash and the text form.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

using bindings_test::ExpectFloats;
using bindings_test::ProbeCase;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<float> Probe(const char* op, const std::vector<float>& inputs)
{
    return value_probe::Run("MatrixProbe", op, inputs);
}

std::string Text(const char* op, const std::vector<float>& inputs, const char* text = nullptr)
{
    return value_probe::Text("MatrixProbe", op, inputs, text);
}

std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fields 0..15 hold 1..16: column c is (4c + 1, 4c + 2, 4c + 3, 4c + 4).
std::vector<float> Counting()
{
    std::vector<float> m(16);
    for (int i = 0; i < 16; ++i)
        m[i] = (float)(i + 1);
    return m;
}

const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A translation (1, 2, 3) with scale (2, 3, 4) and a projective bottom row (0, 0, 0.5, 1).
const std::vector<float> kAffine = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0.5f, 1, 2, 3, 1};

class ScriptMatrixMembers : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ScriptMatrixMembers, GiveTheDocumentedResult)
{
    const ProbeCase& c = GetParam();
    ExpectFloats(c.expected, Probe(c.op, c.inputs), c.tolerance, c.op);
}

INSTANTIATE_TEST_SUITE_P(
    Access, ScriptMatrixMembers,
    testing::Values(
        ProbeCase{"GetColumn", Concat(Counting(), {2}), {9, 10, 11, 12}, 0},
        ProbeCase{"GetRow", Concat(Counting(), {3}), {4, 8, 12, 16}, 0},
        ProbeCase{"SetColumn", Concat(Counting(), {1, -1, -2, -3, -4}), {1, 2, 3, 4, -1, -2, -3, -4, 9, 10, 11, 12, 13, 14, 15, 16}, 0},
        ProbeCase{"SetRow", Concat(Counting(), {0, -1, -2, -3, -4}), {-1, 2, 3, 4, -2, 6, 7, 8, -3, 10, 11, 12, -4, 14, 15, 16}, 0},
        // The one-number indexer is the field number; the two-number one is row + 4 * column.
        ProbeCase{"Set1", Concat(Counting(), {7, 0}), {1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 16}, 0},
        ProbeCase{"Set2", Concat(Counting(), {3, 1, 0}), {1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 16}, 0},
        ProbeCase{"Get1", Concat(Counting(), {13}), {14}, 0},
        ProbeCase{"zero", {}, std::vector<float>(16, 0.0f), 0},
        ProbeCase{"identity", {}, kIdentity, 0},
        ProbeCase{"Scale", {2, -3, 0.5f}, {2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}, 0}));

INSTANTIATE_TEST_SUITE_P(
    Products, ScriptMatrixMembers,
    testing::Values(
        // M * v: row r of M dotted with v.
        ProbeCase{"*V4", Concat(Counting(), {1, 0, 0, 0}), {1, 2, 3, 4}, 0},
        ProbeCase{"*V4", Concat(Counting(), {1, 1, 1, 1}), {28, 32, 36, 40}, 0},
        // A point takes the translation and is divided by w = 0.5 z + 1.
        ProbeCase{"MultiplyPoint", Concat(kAffine, {1, 1, 2}), {1.5f, 2.5f, 5.5f}, 1e-6f},
        ProbeCase{"MultiplyPoint", Concat(kIdentity, {1, 2, 3}), {1, 2, 3}, 0},
        // The 3x4 form ignores the bottom row; a vector ignores the translation too.
        ProbeCase{"MultiplyPoint3x4", Concat(kAffine, {1, 1, 2}), {3, 5, 11}, 0},
        ProbeCase{"MultiplyVector", Concat(kAffine, {1, 1, 2}), {2, 3, 8}, 0},
        ProbeCase{"MultiplyVector", Concat(Counting(), {1, 0, 0}), {1, 2, 3}, 0}));

TEST(ScriptMatrixMembers, SetTRSAndTheInversePropertyMatchTheEngine)
{
    const Quaternionf rotation = EulerToQuaternion(Vector3f(0.4f, -0.3f, 1.2f), math::kRotationOrderZXY);
    Matrix4x4f trs;
    trs.SetTRS(Vector3f(4, 5, 6), rotation, Vector3f(1, 2, 0.5f));
    const std::vector<float> m(trs.m_Data, trs.m_Data + 16);
    ExpectFloats(m, Probe("SetTRS", {4, 5, 6, rotation.x, rotation.y, rotation.z, rotation.w, 1, 2, 0.5f}), 0, "SetTRS");

    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4_Full(trs.m_Data, inverse.m_Data));
    ExpectFloats(std::vector<float>(inverse.m_Data, inverse.m_Data + 16), Probe("inverse", m), 0, "inverse");
    // Invert of an invertible matrix reports success and gives the same inverse.
    ExpectFloats(Concat({1}, std::vector<float>(inverse.m_Data, inverse.m_Data + 16)), Probe("Invert", m), 0, "Invert");
    // The determinant of a scale is the product of its factors.
    EXPECT_FLOAT_EQ(-3, Probe("Determinant", {2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1})[0]);
    EXPECT_EQ(0, Probe("isIdentity", Counting())[0]);
}

TEST(ScriptMatrixMembers, EqualityToleratesTinyDifferencesPerColumn)
{
    // == != Equals(boxed) Equals(another type) Equals(null)
    ExpectFloats({1, 0, 1, 0, 0}, Probe("==", Concat(Counting(), Counting())), 0, "same");
    std::vector<float> nearly = Counting();
    nearly[5] += 1e-6f;
    // Within the vectors' tolerance for ==, but not bit-equal for Equals.
    ExpectFloats({1, 0, 0, 0, 0}, Probe("==", Concat(Counting(), nearly)), 0, "nearly");
    std::vector<float> other = Counting();
    other[15] = 0;
    ExpectFloats({0, 1, 0, 0, 0}, Probe("==", Concat(Counting(), other)), 0, "other");
    std::vector<float> withNaN = Counting();
    withNaN[0] = kNaN;
    // NaN is unequal under ==, but float.Equals takes NaN as equal to itself.
    ExpectFloats({0, 1, 1, 0, 0}, Probe("==", Concat(withNaN, withNaN)), 0, "NaN");
}

int32_t Bits(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

int32_t ColumnHash(const std::vector<float>& m, int c)
{
    return Bits(m[4 * c]) ^ (Bits(m[4 * c + 1]) << 2) ^ (Bits(m[4 * c + 2]) >> 2) ^ (Bits(m[4 * c + 3]) >> 1);
}

TEST(ScriptMatrixMembers, HashCombinesTheColumnHashes)
{
    for (const std::vector<float>& m : {Counting(), kIdentity, kAffine, std::vector<float>(16, -0.0f)})
    {
        const int32_t expected = ColumnHash(m, 0) ^ (ColumnHash(m, 1) << 2) ^ (ColumnHash(m, 2) >> 2) ^ (ColumnHash(m, 3) >> 1);
        EXPECT_EQ(std::to_string(expected), Text("hash", m));
    }
}

TEST(ScriptMatrixMembers, TextAndIndexChecks)
{
    // Five decimals, rows on lines, tabs between.
    EXPECT_EQ("1.00000\t5.00000\t9.00000\t13.00000\n2.00000\t6.00000\t10.00000\t14.00000\n"
              "3.00000\t7.00000\t11.00000\t15.00000\n4.00000\t8.00000\t12.00000\t16.00000\n",
        Text("ToString", Counting()));
    EXPECT_EQ("1.5\t0\t0\t0\n0\t1\t0\t0\n0\t0\t1\t0\n0\t0\t0\t1\n", Text("ToString", {1.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "G"));
    const std::string invalid = "IndexOutOfRangeException: Invalid matrix index!";
    EXPECT_EQ(invalid, Text("Set1", Concat(Counting(), {16})));
    EXPECT_EQ(invalid, Text("Set1", Concat(Counting(), {-1})));
    // Only row + 4 * column is checked: row 4 of column 3 is field 16.
    EXPECT_EQ(invalid, Text("Get2", Concat(Counting(), {4, 3})));
    EXPECT_EQ("5", Text("Get2", Concat(Counting(), {4, 0})));
    EXPECT_EQ(invalid, Text("GetColumn", Concat(Counting(), {4})));
    EXPECT_EQ(invalid, Text("SetRow", Concat(Counting(), {-1})));
}
}
