// The script math types through the started runtime: script-side formulas and their guards,
// and the internal calls against the engine's own math routines.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
// Runs script math operations by name and compares their results with tables of expected values.
// An operation takes its operands as one flat list of floats and answers with another, so vectors,
// scalars and flags share one format: V3.MoveTowards with {0, 0, 0, 10, 0, 0, 3} is current,
// target and step, and gives {3, 0, 0}. Numeric rows go from ProbeCase through Probe to
// ExpectFloats, and rows about strings or exceptions go from TextCase through Text. Two tests
// stand outside the tables: one for comparisons of a NaN with itself, one for the shape of the
// noise.
std::vector<float> Probe(const char* op, const std::vector<float>& inputs)
{
    return bindings_test::Run(op, inputs);
}
}
using bindings_test::ExpectFloats;
using bindings_test::ProbeCase;
using bindings_test::Text;

namespace
{
// Serves as input and as expected value: V4.Project onto a zero vector expects four NaNs, so a NaN
// result has to count as a match there, although NaN == NaN is false.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Passed as maxSpeed in the damping rows, where it means no speed limit.
const float kInf = std::numeric_limits<float>::infinity();


// One fixture serves the Vectors, Damping and Mathf tables, so a new case is a new row and needs
// no new test body. Operations with several answers return them side by side: "V2.==" gives ==, !=
// and Equals. Points 5e-6 apart give {1, 0, 0}, equal for the operator but not for Equals, and
// points 1e-4 apart give {0, 1, 0}.
class ScriptMath : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ScriptMath, GivesTheDocumentedResult)
{
    const ProbeCase& c = GetParam();
    // The operation name goes along as the label of a failure. Tolerance 0 is for results that
    // must come out exactly; rows whose result is rounded, such as {0, 3, 4} normalised to {0,
    // 0.6, 0.8}, carry a small one.
    ExpectFloats(c.expected, Probe(c.op, c.inputs), c.tolerance, c.op);
}

// Normalisation, Angle and the comparison thresholds of the vectors.
INSTANTIATE_TEST_SUITE_P(
    Vectors, ScriptMath,
    testing::Values(
        ProbeCase{"V3.normalized", {1e-6f, 0, 0}, {0, 0, 0}, 0},
        ProbeCase{"V3.normalized", {2e-5f, 0, 0}, {1, 0, 0}, 0},
        ProbeCase{"V3.normalized", {0, 0, 0}, {0, 0, 0}, 0},
        ProbeCase{"V3.normalized", {kNaN, 0, 0}, {0, 0, 0}, 0},
        ProbeCase{"V3.Normalize", {0, 3, 4}, {0, 0.6f, 0.8f}, 1e-7f},
        ProbeCase{"V2.normalized", {9e-6f, 0}, {0, 0}, 0},
        ProbeCase{"V2.Normalize static", {3, 4}, {0.6f, 0.8f}, 1e-7f},
        ProbeCase{"V2.Normalize static", {9e-6f, 0}, {0, 0}, 0},
        ProbeCase{"V2.Normalize static", {kNaN, 0}, {0, 0}, 0},
        ProbeCase{"V2.Normalize", {0, -2e-5f}, {0, -1}, 0},
        ProbeCase{"V4.normalized", {0, 0, 0, 2e-5f}, {0, 0, 0, 1}, 0},
        ProbeCase{"V3.Angle", {0, 0, 0, 0, 1, 0}, {90}, 0},
        ProbeCase{"V3.Angle", {1, 0, 0, 0, 5, 0}, {90}, 1e-5f},
        ProbeCase{"V3.Angle", {1, 0, 0, -2, 0, 0}, {180}, 1e-4f},
        ProbeCase{"V3.Angle", {1, 1, 0, 1, 1, 0}, {0}, 0.05f},
        ProbeCase{"V2.Angle", {1, 0, 1, 1}, {45}, 1e-4f},
        ProbeCase{"V3.AngleBetween", {1, 0, 0, 0, 1, 0}, {1.57079637f}, 1e-6f},
        // ==, !=, Equals
        ProbeCase{"V2.==", {1, 1, 1.000005f, 1}, {1, 0, 0}, 0},
        ProbeCase{"V2.==", {1, 1, 1.0001f, 1}, {0, 1, 0}, 0},
        ProbeCase{"V3.==", {0, 0, 0, -0.0f, 0, 0}, {1, 0, 1}, 0},
        ProbeCase{"V3.==", {kNaN, 0, 0, kNaN, 0, 0}, {0, 0, 1}, 0},
        ProbeCase{"V4.==", {1, 2, 3, 4, 1, 2, 3, 4}, {1, 0, 1}, 0},
        ProbeCase{"V3.MoveTowards", {1, 2, 3, 1, 2, 3, 5}, {1, 2, 3}, 0},
        ProbeCase{"V3.MoveTowards", {0, 0, 0, 10, 0, 0, 3}, {3, 0, 0}, 0},
        ProbeCase{"V3.MoveTowards", {0, 0, 0, 10, 0, 0, 20}, {10, 0, 0}, 0},
        ProbeCase{"V3.MoveTowards", {0, 0, 0, 10, 0, 0, -2}, {-2, 0, 0}, 0},
        ProbeCase{"V2.MoveTowards", {0, 0, 0, 4, 1}, {0, 1}, 0},
        ProbeCase{"V4.MoveTowards", {0, 0, 0, 0, 0, 0, 0, 8, 2}, {0, 0, 0, 2}, 0},
        ProbeCase{"V2.ClampMagnitude", {3, 4, 5}, {3, 4}, 0},
        ProbeCase{"V2.ClampMagnitude", {3, 4, 2.5f}, {1.5f, 2}, 1e-6f},
        ProbeCase{"V3.ClampMagnitude", {0, 0, 10, 1}, {0, 0, 1}, 0},
        ProbeCase{"V3.Project", {1, 2, 3, 0, 0, 0}, {0, 0, 0}, 0},
        ProbeCase{"V3.Project", {1, 2, 3, 0, 2, 0}, {0, 2, 0}, 0},
        ProbeCase{"V3.ProjectOnPlane", {1, 2, 3, 0, 2, 0}, {1, 0, 3}, 0},
        ProbeCase{"V3.Exclude", {0, 2, 0, 1, 2, 3}, {1, 0, 3}, 0},
        ProbeCase{"V4.Project", {1, 2, 3, 4, 0, 0, 0, 0}, {kNaN, kNaN, kNaN, kNaN}, 0},
        ProbeCase{"V4.Project", {1, 2, 3, 4, 0, 0, 0, 2}, {0, 0, 0, 4}, 0},
        ProbeCase{"V3.Cross", {1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0},
        ProbeCase{"V3.Reflect", {1, -1, 0, 0, 2, 0}, {1, 7, 0}, 0},
        ProbeCase{"V3.Lerp", {0, 0, 0, 10, 20, 30, 2}, {10, 20, 30}, 0},
        ProbeCase{"V3.Lerp", {0, 0, 0, 10, 20, 30, -1}, {0, 0, 0}, 0},
        ProbeCase{"V3.LerpUnclamped", {0, 0, 0, 10, 20, 30, 2}, {20, 40, 60}, 0},
        ProbeCase{"V3.-", {0, kNaN, 1}, {-0.0f, kNaN, -1}, 0},
        ProbeCase{"V3.Min", {1, 5, kNaN, 2, 3, 4}, {1, 3, 4}, 0},
        ProbeCase{"V3.Max", {1, 5, kNaN, 2, 3, 4}, {2, 5, 4}, 0},
        ProbeCase{"V3toV2", {1, 2, 3}, {1, 2}, 0},
        ProbeCase{"V2toV4", {1, 2}, {1, 2, 0, 0}, 0},
        ProbeCase{"V2toV3", {1, 2}, {1, 2, 0}, 0},
        ProbeCase{"V4toV3", {1, 2, 3, 4}, {1, 2, 3}, 0},
        // Hashes: the float bits as signed integers (1.0 is 0x3F800000); -0 keeps its bits.
        ProbeCase{"V2.hash", {1, 0}, {static_cast<float>(0x3F800000)}, 0},
        ProbeCase{"V3.hash", {0, 0, -0.0f}, {static_cast<float>(static_cast<int>(0x80000000u) >> 2)}, 0}));

// SmoothDamp: the floor of smoothTime, the overshoot guard, and no movement without time.
INSTANTIATE_TEST_SUITE_P(
    Damping, ScriptMath,
    testing::Values(
        // current, target, velocity, smoothTime, maxSpeed, deltaTime -> result, velocity
        ProbeCase{"SmoothDamp", {0, 10, 0, 0.3f, kInf, 0}, {0, 0}, 0},
        // omega 2, k = 1 / 1.22108: output 10 - 12k, velocity 4k.
        ProbeCase{"SmoothDamp", {0, 10, 0, 1, kInf, 0.1f}, {0.172634f, 3.275789f}, 1e-5f},
        // maxSpeed 1 limits the change to 1: output 1 - 1.2k, velocity 0.4k.
        ProbeCase{"SmoothDamp", {0, 10, 0, 1, 1, 0.1f}, {0.0172634f, 0.3275789f}, 1e-6f},
        // A velocity that carries the step past the goal: the goal exactly, velocity zero.
        ProbeCase{"SmoothDamp", {0, 10, 1000, 1, kInf, 0.1f}, {10, 0}, 0},
        // smoothTime 0 is raised to 0.0001 (the same result as passing 0.0001).
        ProbeCase{"SmoothDamp", {0, 10, 1000, 0, kInf, 0.1f}, {9.99999f, 0.211486f}, 1e-5f},
        // Already at the goal in a frame of no time (a paused clock): the goal and velocity zero,
        // not the NaN of 0 / 0 that would poison every later step.
        ProbeCase{"SmoothDamp", {10, 10, 0, 0.3f, kInf, 0}, {10, 0}, 0},
        ProbeCase{"SmoothDamp", {10, 10, 5, 0.3f, kInf, 0}, {10, 0}, 0},
        ProbeCase{"SmoothDampAngle", {350, 10, 1000, 1, kInf, 0.1f}, {370, 0}, 0},
        ProbeCase{"V3.SmoothDamp", {0, 0, 0, 10, 0, 0, 1000, 0, 0, 1, kInf, 0.1f}, {10, 0, 0, 0, 0, 0}, 0},
        ProbeCase{"V3.SmoothDamp", {0, 0, 0, 10, 0, 0, 0, 0, 0, 1, kInf, 0.1f}, {0.172634f, 0, 0, 3.275789f, 0, 0}, 1e-5f},
        // smoothTime 0 behaves as 0.0001.
        ProbeCase{"V2.SmoothDamp", {0, 0, 0, 10, 0, 0, 0, kInf, 0.1f}, {0, 9.99999f, 0, 0.212549f}, 1e-5f},
        ProbeCase{"V2.SmoothDamp", {0, 0, 0, 10, 0, 1000, 1, kInf, 0.1f}, {0, 10, 0, 0}, 0}));

// Rows sit where a formula could go either way. DeltaAngle from 10 to 350 wraps 340 to -20, and a
// half turn is +180 from either side. LerpAngle does not wrap its result: 350 + 20 * 0.5 stays
// 360. Gamma keeps the sign, -(0.5^2) = -0.25, and returns values beyond its maximum unchanged.
// Round takes halves to the even neighbour, 2.5 to 2 and 3.5 to 4. ClosestPowerOfTwo sends 3,
// midway between 2 and 4, up. FloatToHalf cuts 65520 down to the largest finite half, 0x7BFF
// (65504), and 65536 becomes infinity.
INSTANTIATE_TEST_SUITE_P(
    Mathf, ScriptMath,
    testing::Values(
        ProbeCase{"Repeat", {-1, 360}, {359}, 0},
        ProbeCase{"DeltaAngle", {10, 350}, {-20}, 0},
        ProbeCase{"DeltaAngle", {0, 180}, {180}, 0},
        ProbeCase{"DeltaAngle", {0, -180}, {180}, 0},
        ProbeCase{"LerpAngle", {350, 10, 0.5f}, {360}, 0},
        ProbeCase{"PingPong", {3, 2}, {1}, 0},
        ProbeCase{"PingPong", {4, 2}, {0}, 0},
        ProbeCase{"MoveTowards", {0, 10, 3}, {3}, 0},
        ProbeCase{"MoveTowards", {0, -10, 30}, {-10}, 0},
        ProbeCase{"MoveTowardsAngle", {350, 10, 5}, {355}, 0},
        ProbeCase{"InverseLerp", {5, 5, 7}, {0}, 0},
        ProbeCase{"InverseLerp", {0, 10, 15}, {1}, 0},
        ProbeCase{"InverseLerp", {0, 10, -5}, {0}, 0},
        ProbeCase{"InverseLerp", {0, 10, 2.5f}, {0.25f}, 0},
        ProbeCase{"SmoothStep", {0, 10, 0.5f}, {5}, 0},
        ProbeCase{"Gamma", {-0.5f, 1, 2}, {-0.25f}, 0},
        ProbeCase{"Gamma", {-3, 1, 2}, {-3}, 0},
        ProbeCase{"Approximately", {1, 1.0000001f}, {1}, 0},
        ProbeCase{"Approximately", {0, 1e-40f}, {1}, 0},
        ProbeCase{"Approximately", {0, 1e-36f}, {0}, 0},
        ProbeCase{"Approximately", {0, -0.0f}, {1}, 0},
        ProbeCase{"Approximately", {kNaN, kNaN}, {0}, 0},
        ProbeCase{"Round", {2.5f}, {2}, 0},
        ProbeCase{"Round", {3.5f}, {4}, 0},
        ProbeCase{"Round", {-2.5f}, {-2}, 0},
        ProbeCase{"Round", {-2.6f}, {-3}, 0},
        ProbeCase{"RoundToInt", {0.5f}, {0}, 0},
        ProbeCase{"RoundToInt", {1.5f}, {2}, 0},
        // Out-of-range conversions saturate and NaN gives 0, on every processor.
        ProbeCase{"CeilToInt", {1e20f}, {2147483647.0f}, 0},
        ProbeCase{"FloorToInt", {-1e20f}, {-2147483648.0f}, 0},
        ProbeCase{"FloorToInt", {kNaN}, {0}, 0},
        ProbeCase{"CeilToInt", {-1.5f}, {-1}, 0},
        ProbeCase{"Sign", {0}, {1}, 0},
        ProbeCase{"Sign", {-0.0f}, {1}, 0},
        ProbeCase{"Sign", {kNaN}, {-1}, 0},
        ProbeCase{"Clamp", {5, 10, 0}, {10}, 0},
        ProbeCase{"Clamp01", {kNaN}, {kNaN}, 0},
        ProbeCase{"Clamp01", {-2}, {0}, 0},
        ProbeCase{"Lerp", {0, 10, 2}, {10}, 0},
        ProbeCase{"Min", {}, {0}, 0},
        ProbeCase{"Min", {3, 1, 2}, {1}, 0},
        ProbeCase{"Max", {3, 7, 2}, {7}, 0},
        ProbeCase{"Abs", {-0.0f}, {0}, 0},
        ProbeCase{"Epsilon", {}, {1.17549435e-38f}, 0},
        // p1, p2, p3, p4 -> hit, point (untouched -7, -7 on a miss)
        ProbeCase{"LineSegmentIntersection", {0, 0, 1, 1, 1, 1, 2, 0}, {1, 1, 1}, 0},
        ProbeCase{"LineSegmentIntersection", {0, 0, 1, 0, 0, 1, 1, 1}, {0, -7, -7}, 0},
        ProbeCase{"LineSegmentIntersection", {0, 0, 1, 1, 3, 0, 2, 1}, {0, -7, -7}, 0},
        ProbeCase{"LineIntersection", {0, 0, 1, 1, 3, 0, 2, 1}, {1, 1.5f, 1.5f}, 0},
        // Internal calls
        ProbeCase{"ClosestPowerOfTwo", {3}, {4}, 0},
        ProbeCase{"ClosestPowerOfTwo", {5}, {4}, 0},
        ProbeCase{"ClosestPowerOfTwo", {7}, {8}, 0},
        ProbeCase{"ClosestPowerOfTwo", {0}, {0}, 0},
        ProbeCase{"NextPowerOfTwo", {0}, {0}, 0},
        ProbeCase{"NextPowerOfTwo", {64}, {64}, 0},
        ProbeCase{"NextPowerOfTwo", {65}, {128}, 0},
        ProbeCase{"IsPowerOfTwo", {0}, {1}, 0},
        ProbeCase{"IsPowerOfTwo", {6}, {0}, 0},
        ProbeCase{"GammaToLinearSpace", {1}, {1}, 0},
        ProbeCase{"LinearToGammaSpace", {1}, {1}, 0},
        ProbeCase{"LinearToGammaSpace", {-1}, {0}, 0},
        ProbeCase{"GammaToLinearSpace", {2}, {4.59479342f}, 1e-5f},
        ProbeCase{"LinearToGammaSpace", {4}, {1.87786186f}, 1e-5f},
        ProbeCase{"GammaToLinearSpace", {0.5f}, {0.214041144f}, 1e-6f},
        ProbeCase{"FloatToHalf", {65520}, {static_cast<float>(0x7BFF)}, 0},
        ProbeCase{"FloatToHalf", {65536}, {static_cast<float>(0x7C00)}, 0},
        ProbeCase{"FloatToHalf", {1e-8f}, {0}, 0},
        ProbeCase{"FloatToHalf", {1}, {static_cast<float>(0x3C00)}, 0},
        ProbeCase{"HalfToFloat", {static_cast<float>(0x3C00)}, {1}, 0},
        ProbeCase{"HalfToFloat", {static_cast<float>(0x0001)}, {5.96046448e-08f}, 0},
        ProbeCase{"HalfToFloat", {static_cast<float>(0xFC00)}, {-kInf}, 0},
        // The noise is 0 at lattice points, so the mapped value is 0.69 / 1.483 there.
        ProbeCase{"PerlinNoise", {3, 7}, {0.69f / 1.483f}, 1e-6f}));

// The nine numbers are three triples, one per type. Vector3 and Quaternion give {0, 0, 1}: with a
// NaN both == and != are false, so != is not the negation of == and code must not swap one for the
// other. Matrix4x4 gives {0, 1, 1}, where != is the opposite of ==. Equals is true in all three,
// since float.Equals takes a NaN as equal to itself.
TEST(ScriptMathNaN, EqualityOperatorsAreOrderedComparisons)
{
    // v == v, v != v, v.Equals(v) for Vector3, Quaternion, Matrix4x4 holding a NaN.
    ExpectFloats({0, 0, 1, 0, 0, 1, 0, 1, 1}, bindings_test::NaNSelfComparisons(), 0, "NaN self");
}

// Checks properties of the noise instead of fixed values: neighbouring samples stay close, samples
// stay near 0..1, and the pattern differs from cell to cell.
TEST(ScriptMathNoise, IsSmoothAndStaysNearTheUnitRange)
{
    float previous = Probe("PerlinNoise", {0.5f, 0.25f})[0];
    // 200 steps of 0.01 take x from 0.5 to 2.5, across the lattice lines at 1 and 2, where a seam
    // between cells would show as a jump.
    for (int i = 1; i <= 200; ++i)
    {
        // x is computed from i and not summed up, so rounding errors do not build up along the
        // walk.
        const float v = Probe("PerlinNoise", {0.5f + i * 0.01f, 0.25f})[0];
        // The bounds leave 0.1 on both sides because the mapped noise is not clamped to exactly
        // 0..1 by this test's contract.
        EXPECT_GT(v, -0.1f);
        EXPECT_LT(v, 1.1f);
        // A change of 0.05 over a step of 0.01 allows a slope of up to 5; the step number is
        // printed to locate a jump.
        EXPECT_LT(std::fabs(v - previous), 0.05f) << i;
        previous = v;
    }
    // 0.3 and 1.3 lie at the same place within neighbouring cells, so equal values would mean that
    // the noise repeats with every unit of x.
    EXPECT_NE(Probe("PerlinNoise", {0.3f, 0.7f})[0], Probe("PerlinNoise", {1.3f, 0.7f})[0]);
}

// A row for operations that answer with a string: a formatted value, an element read by index, or
// the type and message of an exception.
struct TextCase
{
    const char* op;
    // For the indexer rows the index follows the fields: {1, 2, 3, 3} on V3.get asks a Vector3 for
    // element 3, which is past the end, and {1, 2, 3, 2} reads element 2, giving "3".
    std::vector<float> inputs;
    // Null where the row gives no format; the vectors and the quaternion then print one decimal.
    const char* format;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase; otherwise failures show the parameter's raw bytes. The expected text is printed too
// because several rows share an op.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.op << " " << c.expected;
}

// Needs a fixture of its own, since a parameterised fixture has one parameter type and
// ScriptMath's is ProbeCase.
class ScriptMathText : public testing::TestWithParam<TextCase>
{
};

TEST_P(ScriptMathText, ReadsAsDocumented)
{
    const TextCase& c = GetParam();
    // The whole string is compared, so separators, the matrix's closing newline and the wording of
    // exception messages are part of what is checked.
    EXPECT_EQ(c.expected, Text(c.op, c.inputs, c.format));
}

// Without a format 2.25 prints as 2.3, the half going away from zero, and 0.04 prints as 0.0. The
// matrix input is in field order, column by column, while the text runs row by row: 1, 5, 9, 13 is
// the first column and so begins the four printed lines. The indexers are tried just past the end
// and at -1, with Vector2 covering the write. For the matrix, 16 is the first index past its
// fields 0..15.
INSTANTIATE_TEST_SUITE_P(
    Formats, ScriptMathText,
    testing::Values(
        TextCase{"V2", {1, 2.25f}, nullptr, "(1.0, 2.3)"},
        TextCase{"V3", {1, -2, 0.04f}, nullptr, "(1.0, -2.0, 0.0)"},
        TextCase{"V4", {1, 2, 3, 4}, nullptr, "(1.0, 2.0, 3.0, 4.0)"},
        TextCase{"V3", {1, 2.5f, 3}, "F3", "(1.000, 2.500, 3.000)"},
        TextCase{"Q", {0, 0, 0, 1}, nullptr, "(0.0, 0.0, 0.0, 1.0)"},
        TextCase{"Q", {0.5f, 0, 0, 1}, "F2", "(0.50, 0.00, 0.00, 1.00)"},
        TextCase{"M", {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}, "F0",
                 "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12\n13\t14\t15\t16\n"},
        // Indexers: the one fixed message per type, on reading and on writing.
        TextCase{"V3.get", {1, 2, 3, 3}, nullptr, "System.IndexOutOfRangeException: Invalid Vector3 index!"},
        TextCase{"V3.get", {1, 2, 3, 2}, nullptr, "3"},
        TextCase{"V2.set", {1, 2, -1}, nullptr, "System.IndexOutOfRangeException: Invalid Vector2 index!"},
        TextCase{"V4.get", {1, 2, 3, 4, 4}, nullptr, "System.IndexOutOfRangeException: Invalid Vector4 index!"},
        TextCase{"Q.get", {1, 2, 3, 4, -1}, nullptr, "System.IndexOutOfRangeException: Invalid Quaternion index!"},
        TextCase{"M.get", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, nullptr,
                 "System.IndexOutOfRangeException: Invalid matrix index!"},
        TextCase{"MinNull", {}, nullptr, "System.NullReferenceException: Object reference not set to an instance of an object"},
        TextCase{"RandomToLong", {42}, nullptr, "non-negative"}));
}
