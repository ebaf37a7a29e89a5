// The script geometry value types through the started runtime: the script-side rectangle,
// box, plane and ray formulas, and the box queries that cross into the engine.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
// Runs the script geometry types by sending an operation name and a flat list of floats to a
// script probe class, then comparing the floats or text that come back. Four tables of cases, for
// rectangles, boxes, planes and rays, share one parameterised test body. The rectangle hash is
// tested apart because its expected value is computed here from the fields' bits, and the text
// forms are tested apart because they return strings. The tests share no changing state of their
// own, so their order does not matter.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Finds a probe entry point by name and argument count. The checks are the non-fatal kind because
// gtest's ASSERT macros need a function that returns void, so a failed lookup is recorded and the
// function still returns.
ScriptingMethod GeometryProbeMethod(const char* name, int argumentCount)
{
    ScriptingClass* klass = scripting_class_from_fullname("MathBindingsTests.dll", "DerudTests", "GeometryProbe");
    EXPECT_NE(nullptr, klass);
    ScriptingMethod method = scripting_class_get_method_from_name(klass, name, argumentCount);
    EXPECT_TRUE(method) << name;
    return method;
}



// Run takes two arguments, the operation name and its inputs. Truth values come back as floats
// too, 1 for true and 0 for false, which lets one result list mix them with distances, as in {1,
// 4, 1} for a ray hit.
std::vector<float> Probe(const char* op, const std::vector<float>& inputs)
{
    return bindings_test::RunProbe(GeometryProbeMethod("Run", 2), op, inputs);
}

// The third argument of Text is the format. Leaving it null asks for the type's default digits,
// which differ: two decimals for Rect, one for Bounds and the rays.
std::string ProbeText(const char* op, const std::vector<float>& inputs, const char* format = nullptr)
{
    return bindings_test::TextProbe(GeometryProbeMethod("Text", 3), op, inputs, format);
}

// One row of a table. The inputs are the fields of the operands laid end to end, and their order
// must match what the probe reads for that operation. Boxes go in as centre and size but come back
// as centre and extents, so Bounds.new with size (2, 4, 6) expects (1, 2, 3) in the last three
// places. Encapsulating the point x = 3 in a box spanning -1 to 1 gives -1 to 3, hence centre 1
// and extent 2.
struct GeometryCase
{
    const char* op;
    std::vector<float> inputs;
    std::vector<float> expected;
    float tolerance; // 0: exact float equality (NaN matches NaN)
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of GeometryCase.
// Without it a parameter would be printed as raw bytes instead of its operation name.
void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << c.op;
}

// Empty, but TEST_P needs a fixture class that carries the parameter type. Each table below is
// instantiated on it, so a new row needs no new test code.
class ScriptGeometry : public testing::TestWithParam<GeometryCase>
{
};

TEST_P(ScriptGeometry, GivesTheDocumentedResult)
{
    const GeometryCase& c = GetParam();
    const std::vector<float> actual = Probe(c.op, c.inputs);
    // Fatal on purpose: the loop indexes the actual values by the expected count, so a shorter
    // result would be read past its end.
    ASSERT_EQ(c.expected.size(), actual.size()) << c.op;
    for (size_t i = 0; i < c.expected.size(); ++i)
    {
        // NaN has to be handled first, since it equals nothing and would fail both comparisons
        // below. The exact branch uses float equality, under which 0 and -0 match, so a row cannot
        // tell those two apart in a result.
        if (std::isnan(c.expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << c.op << " [" << i << "] = " << actual[i];
        else if (c.tolerance == 0.0f)
            EXPECT_EQ(c.expected[i], actual[i]) << c.op << " [" << i << "]";
        else
            EXPECT_NEAR(c.expected[i], actual[i], c.tolerance) << c.op << " [" << i << "]";
    }
}

// Containment excludes the maximum edges; the allow-inverse forms accept a negative size.
INSTANTIATE_TEST_SUITE_P(
    Rects, ScriptGeometry,
    testing::Values(
        GeometryCase{"Rect.Contains2", {0, 0, 10, 10, 0, 0}, {1}, 0},
        GeometryCase{"Rect.Contains2", {0, 0, 10, 10, 9.99f, 5}, {1}, 0},
        GeometryCase{"Rect.Contains2", {0, 0, 10, 10, 10, 5}, {0}, 0},
        GeometryCase{"Rect.Contains2", {0, 0, 10, 10, 5, 10}, {0}, 0},
        GeometryCase{"Rect.Contains2", {0, 0, 10, 10, kNaN, 5}, {0}, 0},
        GeometryCase{"Rect.Contains3", {0, 0, 10, 10, 5, 5, 1000}, {1}, 0},
        GeometryCase{"Rect.Contains3", {0, 0, 10, 10, -0.001f, 5, 0}, {0}, 0},
        // plain, then allow-inverse
        GeometryCase{"Rect.ContainsInverse", {10, 0, -10, 10, 5, 5, 0}, {0, 1}, 0},
        GeometryCase{"Rect.ContainsInverse", {10, 0, -10, 10, 10, 5, 0}, {0, 1}, 0},
        GeometryCase{"Rect.ContainsInverse", {10, 0, -10, 10, 0, 5, 0}, {0, 0}, 0},
        GeometryCase{"Rect.ContainsInverse", {0, 10, 10, -10, 5, 5, 0}, {0, 1}, 0},
        GeometryCase{"Rect.ContainsInverse", {0, 0, 10, 10, 0, 5, 0}, {1, 1}, 0},
        GeometryCase{"Rect.ContainsInverse", {0, 0, 10, 10, 10, 5, 0}, {0, 0}, 0},
        // Overlaps(other), Overlaps(other, false), Overlaps(other, true)
        GeometryCase{"Rect.Overlaps", {0, 0, 10, 10, 10, 0, 5, 5}, {0, 0, 0}, 0},
        GeometryCase{"Rect.Overlaps", {0, 0, 10, 10, 9, 9, 5, 5}, {1, 1, 1}, 0},
        GeometryCase{"Rect.Overlaps", {0, 0, 10, 10, 0, 10, 10, 10}, {0, 0, 0}, 0},
        GeometryCase{"Rect.Overlaps", {10, 0, -10, 10, 2, 2, 2, 2}, {0, 0, 1}, 0},
        GeometryCase{"Rect.Overlaps", {2, 2, 2, 2, 10, 10, -10, -10}, {0, 0, 1}, 0},
        // Setting an edge keeps the opposite one.
        GeometryCase{"Rect.set_xMin", {0, 0, 10, 10, 4}, {4, 0, 6, 10}, 0},
        GeometryCase{"Rect.set_xMax", {0, 0, 10, 10, 4}, {0, 0, 4, 10}, 0},
        GeometryCase{"Rect.set_yMin", {0, 0, 10, 10, 3}, {0, 3, 10, 7}, 0},
        GeometryCase{"Rect.set_yMax", {0, 0, 10, 10, 3}, {0, 0, 10, 3}, 0},
        GeometryCase{"Rect.set_xMin", {0, 0, 10, 10, 12}, {12, 0, -2, 10}, 0},
        GeometryCase{"Rect.set_min", {0, 0, 10, 10, 2, 3}, {2, 3, 8, 7}, 0},
        GeometryCase{"Rect.set_max", {0, 0, 10, 10, 2, 3}, {0, 0, 2, 3}, 0},
        GeometryCase{"Rect.set_center", {0, 0, 10, 4, 0, 0}, {-5, -2, 10, 4}, 0},
        GeometryCase{"Rect.set_position", {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4}, 0},
        GeometryCase{"Rect.set_size", {1, 2, 3, 4, 5, 6}, {1, 2, 5, 6}, 0},
        // left, top, right, bottom, xMin, yMin, xMax, yMax, center
        GeometryCase{"Rect.edges", {1, 2, 3, 4}, {1, 2, 4, 6, 1, 2, 4, 6, 2.5f, 4}, 0},
        GeometryCase{"Rect.edges", {1, 2, -3, -4}, {1, 2, -2, -2, 1, 2, -2, -2, -0.5f, 0}, 0},
        GeometryCase{"Rect.MinMaxRect", {1, 2, 4, 7}, {1, 2, 3, 5}, 0},
        GeometryCase{"Rect.FromVectors", {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
        GeometryCase{"Rect.Copy", {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
        GeometryCase{"Rect.Set", {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
        // Lerp is clamped, InverseLerp of an empty span is 0.
        GeometryCase{"Rect.NormalizedToPoint", {0, 0, 10, 20, 0.5f, 2}, {5, 20}, 0},
        GeometryCase{"Rect.NormalizedToPoint", {0, 0, 10, 20, -1, 0.25f}, {0, 5}, 0},
        GeometryCase{"Rect.PointToNormalized", {0, 0, 10, 20, 5, -5}, {0.5f, 0}, 0},
        GeometryCase{"Rect.PointToNormalized", {3, 0, 0, 10, 3, 5}, {0, 0.5f}, 0},
        // ==, !=, Equals: exact fields for ==, float Equals (NaN equals NaN) for Equals
        GeometryCase{"Rect.==", {1, 2, 3, 4, 1, 2, 3, 4}, {1, 0, 1}, 0},
        GeometryCase{"Rect.==", {1, 2, 3, 4, 1, 2, 3, 4.00001f}, {0, 1, 0}, 0},
        GeometryCase{"Rect.==", {kNaN, 0, 1, 1, kNaN, 0, 1, 1}, {0, 1, 1}, 0},
        GeometryCase{"Rect.==", {0, 0, 1, 1, -0.0f, 0, 1, 1}, {1, 0, 1}, 0},
        // The hash sees the bits: 0 and -0 hash apart.
        GeometryCase{"Rect.HashesEqual", {1, 2, 3, 4, 1, 2, 3, 4}, {1}, 0},
        GeometryCase{"Rect.HashesEqual", {0, 0, 1, 1, -0.0f, 0, 1, 1}, {0}, 0}));

// Box arithmetic on the script side; Contains, SqrDistance, ClosestPoint and IntersectRay
// through the engine.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ScriptGeometry,
    testing::Values(
        GeometryCase{"Bounds.new", {1, 2, 3, 2, 4, 6}, {1, 2, 3, 1, 2, 3}, 0},
        // min, max, size
        GeometryCase{"Bounds.minmax", {0, 0, 0, 2, 2, 2}, {-1, -1, -1, 1, 1, 1, 2, 2, 2}, 0},
        GeometryCase{"Bounds.SetMinMax", {-1, 0, 2, 3, 4, 6}, {1, 2, 4, 2, 2, 2}, 0},
        GeometryCase{"Bounds.set_min", {0, 0, 0, 2, 2, 2, -3, -1, -1}, {-1, 0, 0, 2, 1, 1}, 0},
        GeometryCase{"Bounds.set_max", {0, 0, 0, 2, 2, 2, 3, 1, 1}, {1, 0, 0, 2, 1, 1}, 0},
        GeometryCase{"Bounds.set_size", {0, 0, 0, 2, 2, 2, 4, 6, 8}, {0, 0, 0, 2, 3, 4}, 0},
        GeometryCase{"Bounds.EncapsulatePoint", {0, 0, 0, 2, 2, 2, 3, 0, 0}, {1, 0, 0, 2, 1, 1}, 0},
        GeometryCase{"Bounds.EncapsulatePoint", {0, 0, 0, 2, 2, 2, 0.5f, 0, 0}, {0, 0, 0, 1, 1, 1}, 0},
        GeometryCase{"Bounds.EncapsulateBounds", {0, 0, 0, 2, 2, 2, 5, 0, 0, 2, 2, 2}, {2.5f, 0, 0, 3.5f, 1, 1}, 0},
        GeometryCase{"Bounds.ExpandFloat", {0, 0, 0, 2, 2, 2, 2}, {0, 0, 0, 2, 2, 2}, 0},
        GeometryCase{"Bounds.ExpandVector", {0, 0, 0, 2, 2, 2, 2, 4, 6}, {0, 0, 0, 2, 3, 4}, 0},
        // Shared faces intersect; NaN never does.
        GeometryCase{"Bounds.Intersects", {0, 0, 0, 2, 2, 2, 2, 0, 0, 2, 2, 2}, {1}, 0},
        GeometryCase{"Bounds.Intersects", {0, 0, 0, 2, 2, 2, 2.01f, 0, 0, 2, 2, 2}, {0}, 0},
        GeometryCase{"Bounds.Intersects", {0, 0, 0, 2, 2, 2, 0, 0, 2, 2, 2, 2}, {1}, 0},
        GeometryCase{"Bounds.Intersects", {0, 0, 0, 2, 2, 2, kNaN, 0, 0, 2, 2, 2}, {0}, 0},
        GeometryCase{"Bounds.Contains", {0, 0, 0, 2, 2, 2, 1, 0, 0}, {1}, 0},
        GeometryCase{"Bounds.Contains", {0, 0, 0, 2, 2, 2, 1.01f, 0, 0}, {0}, 0},
        GeometryCase{"Bounds.Contains", {0, 0, 0, 2, 2, 2, 0, -1, 1}, {1}, 0},
        GeometryCase{"Bounds.Contains", {0, 0, 0, 2, 2, 2, kNaN, 0, 0}, {0}, 0},
        GeometryCase{"Bounds.SqrDistance", {0, 0, 0, 2, 2, 2, 3, 0, 0}, {4}, 0},
        GeometryCase{"Bounds.SqrDistance", {0, 0, 0, 2, 2, 2, 3, 3, 0}, {8}, 0},
        GeometryCase{"Bounds.SqrDistance", {0, 0, 0, 2, 2, 2, 0.5f, 0.5f, 0.5f}, {0}, 0},
        GeometryCase{"Bounds.ClosestPoint", {0, 0, 0, 2, 2, 2, 3, 0.5f, -5}, {1, 0.5f, -1}, 0},
        GeometryCase{"Bounds.ClosestPoint", {0, 0, 0, 2, 2, 2, 0.2f, 0.3f, 0.4f}, {0.2f, 0.3f, 0.4f}, 0},
        // hit, distance, hit of the form without distance; a miss writes 0 whatever the
        // caller's variable held
        GeometryCase{"Bounds.IntersectRay", {0, 0, 0, 2, 2, 2, -5, 0, 0, 10, 0, 0}, {1, 4, 1}, 0},
        GeometryCase{"Bounds.IntersectRay", {0, 0, 0, 2, 2, 2, 0, 0, 0, 1, 0, 0}, {1, -1, 1}, 0},
        GeometryCase{"Bounds.IntersectRay", {0, 0, 0, 2, 2, 2, -5, 0, 0, -1, 0, 0}, {0, 0, 0}, 0},
        GeometryCase{"Bounds.IntersectRay", {0, 0, 0, 2, 2, 2, -5, 2, 0, 1, 0, 0}, {0, 0, 0}, 0},
        GeometryCase{"Bounds.IntersectRay", {0, 0, 0, 2, 2, 2, -5, 1, 0, 1, 0, 0}, {1, 4, 1}, 0},
        // ==, !=, Equals: the vector tolerance for ==, exact fields for Equals
        GeometryCase{"Bounds.==", {0, 0, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2}, {1, 0, 1}, 0},
        GeometryCase{"Bounds.==", {0, 0, 0, 2, 2, 2, 0, 0, 1e-6f, 2, 2, 2}, {1, 0, 0}, 0},
        GeometryCase{"Bounds.==", {0, 0, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2.01f}, {0, 1, 0}, 0},
        GeometryCase{"Bounds.HashesEqual", {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}, {1}, 0}));

// Planes keep a normalised normal (zero below 1e-5) from every constructor and setter.
INSTANTIATE_TEST_SUITE_P(
    Planes, ScriptGeometry,
    testing::Values(
        GeometryCase{"Plane.NormalPoint", {0, 2, 0, 0, 5, 0}, {0, 1, 0, -5}, 0},
        GeometryCase{"Plane.NormalPoint", {0, 0, 0, 0, 5, 0}, {0, 0, 0, 0}, 0},
        GeometryCase{"Plane.NormalDistance", {0, 0, 3, 7}, {0, 0, 1, 7}, 0},
        GeometryCase{"Plane.NormalDistance", {1e-6f, 0, 0, 3}, {0, 0, 0, 3}, 0},
        GeometryCase{"Plane.ThreePoints", {0, 0, 2, 1, 0, 2, 0, 1, 2}, {0, 0, 1, -2}, 0},
        GeometryCase{"Plane.ThreePoints", {0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, -1, 0}, 0},
        GeometryCase{"Plane.ThreePoints", {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 0, 0, 0}, 0},
        GeometryCase{"Plane.SetNormalAndPosition", {0, 2, 0, 0, 5, 0}, {0, 1, 0, -5}, 0},
        GeometryCase{"Plane.Set3Points", {0, 0, 2, 1, 0, 2, 0, 1, 2}, {0, 0, 1, -2}, 0},
        GeometryCase{"Plane.set_normal", {0, 2, 0, 7}, {0, 2, 0, 7}, 0},
        // signed distance, GetSide
        GeometryCase{"Plane.Sides", {0, 1, 0, -5, 0, 5, 0}, {0, 0}, 0},
        GeometryCase{"Plane.Sides", {0, 1, 0, -5, 3, 7, 0}, {2, 1}, 0},
        GeometryCase{"Plane.Sides", {0, 1, 0, -5, 0, 3, 9}, {-2, 0}, 0},
        GeometryCase{"Plane.SameSide", {0, 1, 0, -5, 0, 7, 0, 1, 8, 0}, {1}, 0},
        GeometryCase{"Plane.SameSide", {0, 1, 0, -5, 0, 7, 0, 0, 3, 0}, {0}, 0},
        GeometryCase{"Plane.SameSide", {0, 1, 0, -5, 0, 5, 0, 0, 3, 0}, {1}, 0},
        GeometryCase{"Plane.SameSide", {0, 1, 0, -5, kNaN, 0, 0, 0, 3, 0}, {0}, 0},
        GeometryCase{"Plane.SameSide", {0, 1, 0, -5, kNaN, 0, 0, 0, 7, 0}, {0}, 0},
        // hit, enter: ahead, behind (negative enter), parallel and a zero normal (enter 0)
        GeometryCase{"Plane.Raycast", {0, 1, 0, -5, 0, 0, 0, 0, 2, 0}, {1, 5}, 0},
        GeometryCase{"Plane.Raycast", {0, 1, 0, -5, 0, 0, 0, 0, -1, 0}, {0, -5}, 0},
        GeometryCase{"Plane.Raycast", {0, 1, 0, -5, 0, 0, 0, 1, 0, 0}, {0, 0}, 0},
        GeometryCase{"Plane.Raycast", {0, 0, 0, -5, 0, 0, 0, 0, 1, 0}, {0, 0}, 0},
        GeometryCase{"Plane.Raycast", {0, 1, 0, -5, 0, 0, 0, 0, 1, 1}, {1, 7.07106781f}, 1e-5f}));

// Rays store a normalised direction (zero below 1e-5).
INSTANTIATE_TEST_SUITE_P(
    Rays, ScriptGeometry,
    testing::Values(
        GeometryCase{"Ray.new", {1, 2, 3, 0, 0, 10}, {1, 2, 3, 0, 0, 1}, 0},
        GeometryCase{"Ray.new", {1, 2, 3, 0, 0, 0}, {1, 2, 3, 0, 0, 0}, 0},
        GeometryCase{"Ray.set_direction", {3, 4, 0}, {0.6f, 0.8f, 0}, 1e-7f},
        GeometryCase{"Ray.set_direction", {1e-6f, 0, 0}, {0, 0, 0}, 0},
        GeometryCase{"Ray.GetPoint", {1, 2, 3, 0, 0, 10, 2}, {1, 2, 5}, 0},
        GeometryCase{"Ray.GetPoint", {1, 2, 3, 0, 0, 10, -2}, {1, 2, 1}, 0},
        GeometryCase{"Ray2D.new", {1, 2, 0, 10}, {1, 2, 0, 1}, 0},
        GeometryCase{"Ray2D.set_direction", {3, 4}, {0.6f, 0.8f}, 1e-7f},
        GeometryCase{"Ray2D.set_direction", {1e-6f, 0}, {0, 0}, 0},
        GeometryCase{"Ray2D.GetPoint", {1, 2, 0, 10, 2}, {1, 4}, 0},
        GeometryCase{"BoundingSphere.new", {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
        GeometryCase{"BoundingSphere.packed", {1, 2, 3, 4}, {1, 2, 3, 4}, 0}));

// Copies the bits rather than converting the value, and memcpy does so without breaking the
// aliasing rules. 1.0f gives 0x3F800000, while 0 and -0 differ in the sign bit.
int32_t FloatBits(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// The hash mixes the four fields' bits with arithmetic right shifts; negative fields show
// whether the shifts keep their sign.
TEST(ScriptGeometryHash, RectMixesTheFieldBits)
{
    // The second row isolates the right shifts, as its x and width are zero. The bits of -2
    // shifted by 2 give 0xF0000000 and those of -4 shifted by 1 give 0xE0400000, so the hash is
    // 0x10400000. Shifts that filled with zeros would give 0x50400000 instead.
    const float cases[][4] = {{1, 2, 3, 4}, {0, -2, 0, -4}, {-1.5f, 7, 1e-3f, -8}};
    for (const auto& c : cases)
    {
        // Shifted as unsigned so that bits pushed off the top are simply dropped; a signed shift
        // that overflows is undefined before C++20. For a width of 3, 0x40400000 becomes
        // 0x01000000.
        const uint32_t wrapped = static_cast<uint32_t>(FloatBits(c[2])) << 2;
        // The right shifts stay on signed values so that the sign bit is copied down. For (1, 2,
        // 3, 4) the terms are 0x3F800000, 0x01000000, 0x10000000 and 0x20400000, which combine to
        // 0x0EC00000.
        const int32_t expected = FloatBits(c[0]) ^ static_cast<int32_t>(wrapped) ^ (FloatBits(c[1]) >> 2) ^ (FloatBits(c[3]) >> 1);
        const std::vector<float> actual = Probe("Rect.GetHashCode", {c[0], c[1], c[2], c[3]});
        ASSERT_EQ(1u, actual.size());
        // The hash travels back in the list of floats, whose significand holds 24 bits. The
        // expected integer is converted the same way, so both sides carry the same rounding and
        // can be compared exactly.
        EXPECT_EQ(static_cast<float>(expected), actual[0]) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
    }
}

// Expected strings are matched whole, so labels, spacing and bracket style are fixed along with
// the digits.
TEST(ScriptGeometryText, FormatsTheFieldsWithAndWithoutAFormat)
{
    EXPECT_EQ("(x:1.00, y:2.00, width:3.00, height:4.00)", ProbeText("Rect", {1, 2, 3, 4}));
    // F0 rounds to whole numbers, so the x of 1.2 prints as 1.
    EXPECT_EQ("(x:1, y:2, width:3, height:4)", ProbeText("Rect", {1.2f, 2, 3, 4}, "F0"));
    // The input size of 2 is printed as extents of 1, half the size on each axis.
    EXPECT_EQ("Center: (0.0, 0.0, 0.0), Extents: (1.0, 1.0, 1.0)", ProbeText("Bounds", {0, 0, 0, 2, 2, 2}));
    EXPECT_EQ("Center: (0.00, 0.00, 0.00), Extents: (1.00, 1.00, 1.00)", ProbeText("Bounds", {0, 0, 0, 2, 2, 2}, "F2"));
    // The direction goes in with length 5 and prints with length 1, because the ray normalises it
    // when it is built.
    EXPECT_EQ("Origin: (1.0, 2.0, 3.0), Dir: (0.0, 0.0, 1.0)", ProbeText("Ray", {1, 2, 3, 0, 0, 5}));
    EXPECT_EQ("Origin: (1, 2, 3), Dir: (0, 0, 1)", ProbeText("Ray", {1, 2, 3, 0, 0, 5}, "F0"));
    EXPECT_EQ("Origin: (1.0, 2.0), Dir: (0.0, 1.0)", ProbeText("Ray2D", {1, 2, 0, 5}));
}
}
