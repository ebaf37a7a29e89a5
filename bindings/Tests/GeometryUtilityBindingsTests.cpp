// The script GeometryUtility through the started runtime: frustum planes of projection
// matrices (worked out by hand for a 90 degree perspective and an orthographic box), plane
// tests of boxes, and the checks of the plane arrays.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/GeometryUtilityBindings.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

using bindings_test::ExpectFloats;
using bindings_test::ProbeCase;

namespace
{
const float kHalfRoot2 = 0.707106781f;

std::vector<float> Probe(const char* op, const std::vector<float>& inputs)
{
    return value_probe::Run("GeometryUtilityProbe", op, inputs);
}

std::vector<float> Fields(const Matrix4x4f& m)
{
    return std::vector<float>(m.m_Data, m.m_Data + 16);
}

TEST(ScriptFrustumPlanes, OfAPerspectiveMatrixFaceInwards)
{
    // 90 degrees, aspect 1, near 1, far 100: the side planes lean 45 degrees, near is z = -1
    // and far z = -100 (the camera looks down -z).
    Matrix4x4f perspective;
    perspective.SetPerspective(90, 1, 1, 100);
    const std::vector<float> expected = {
        kHalfRoot2, 0, -kHalfRoot2, 0,   // left
        -kHalfRoot2, 0, -kHalfRoot2, 0,  // right
        0, kHalfRoot2, -kHalfRoot2, 0,   // bottom
        0, -kHalfRoot2, -kHalfRoot2, 0,  // top
        0, 0, -1, -1,                    // near
        0, 0, 1, 100};                   // far
    // The far distance carries the rounding of (far + near) / (near - far).
    ExpectFloats(expected, Probe("CalculateFrustumPlanes", Fields(perspective)), 2e-4f, "perspective");
}

TEST(ScriptFrustumPlanes, OfAnOrthographicMatrixAreTheBoxFaces)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2, 4, -1, 3, 0.5f, 10);
    const std::vector<float> expected = {
        1, 0, 0, 2,      // x >= -2
        -1, 0, 0, 4,     // x <= 4
        0, 1, 0, 1,      // y >= -1
        0, -1, 0, 3,     // y <= 3
        0, 0, -1, -0.5f, // z <= -0.5
        0, 0, 1, 10};    // z >= -10
    ExpectFloats(expected, Probe("CalculateFrustumPlanes", Fields(ortho)), 1e-5f, "ortho");
}

TEST(ScriptFrustumPlanes, AZeroMatrixGivesZeroPlanesNotNaN)
{
    ExpectFloats(std::vector<float>(24, 0.0f), Probe("CalculateFrustumPlanes", std::vector<float>(16, 0.0f)), 0, "zero");
}

class ScriptPlanesAABB : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ScriptPlanesAABB, TestsTheBoxAgainstEveryPlane)
{
    const ProbeCase& c = GetParam();
    ExpectFloats(c.expected, Probe(c.op, c.inputs), c.tolerance, c.op);
}

// One plane x >= 0 (normal (1, 0, 0), distance 0), then boxes as (centre, extents).
#define X_POSITIVE 1, 1, 0, 0, 0

INSTANTIATE_TEST_SUITE_P(
    Planes, ScriptPlanesAABB,
    testing::Values(
        // In front, straddling, just touching from behind (passes), wholly behind.
        ProbeCase{"TestPlanesAABB", {X_POSITIVE, 5, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, -1, 0, 0, 1, 1, 1, -5, 0, 0, 1, 1, 1}, {1, 1, 1, 0}, 0},
        // No planes: every box passes.
        ProbeCase{"TestPlanesAABB", {0, -5, 0, 0, 1, 1, 1}, {1}, 0},
        // Two planes 0 <= x <= 10: a box between them, beyond the second.
        ProbeCase{"TestPlanesAABB", {2, 1, 0, 0, 0, -1, 0, 0, 10, 5, 5, 5, 1, 1, 1, 20, 0, 0, 1, 1, 1}, {1, 0}, 0},
        // The planes of a 90 degree perspective (near 1, far 100): boxes inside, beyond the far
        // plane, before the near plane, touching the near plane, off to the side.
        ProbeCase{"PerspectiveCull",
                  {90, 1, 1, 100, 0, 0, -50, 1, 1, 1, 0, 0, -150, 1, 1, 1, 0, 0, -0.5f, 0.25f, 0.25f, 0.25f, 0, 0, -0.75f, 0.25f, 0.25f, 0.25f,
                   1000, 0, -50, 1, 1, 1},
                  {1, 0, 0, 1, 0}, 0}));

#undef X_POSITIVE

TEST(ScriptPlanesAABB, MorePlanesThanAMaskHoldsAreAllTested)
{
    // 39 planes x >= 0, then x <= 3 as plane 40.
    std::vector<float> inputs = {40};
    for (int i = 0; i < 39; ++i)
        inputs.insert(inputs.end(), {1, 0, 0, 0});
    inputs.insert(inputs.end(), {-1, 0, 0, 3});
    inputs.insert(inputs.end(), {2, 0, 0, 0.5f, 0.5f, 0.5f, 10, 0, 0, 0.5f, 0.5f, 0.5f, -5, 0, 0, 0.5f, 0.5f, 0.5f});
    ExpectFloats({1, 0, 0}, Probe("TestPlanesAABB", inputs), 0, "40 planes");
}

TEST(ScriptPlanesAABB, MissingOrShortArraysAreRefused)
{
    EXPECT_EQ("ArgumentNullException: Value cannot be null.\nParameter name: planes", value_probe::Text("GeometryUtilityProbe", "TestNull"));
    EXPECT_EQ("ArgumentNullException: Value cannot be null.\nParameter name: planes", value_probe::Text("GeometryUtilityProbe", "ExtractInto", {-1}));
    EXPECT_EQ("ArgumentException: Planes array must be of length 6", value_probe::Text("GeometryUtilityProbe", "ExtractInto", {3}));
    EXPECT_EQ("none", value_probe::Text("GeometryUtilityProbe", "ExtractInto", {8}));
}

TEST(ScriptPlanesAABB, BothMembersHaveBodies)
{
    EXPECT_TRUE(IsInternalCallRegistered("VuzerAroved.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes"));
    EXPECT_TRUE(IsInternalCallRegistered("VuzerAroved.GeometryUtility::INTERNAL_CALL_TestPlanesAABB"));
}
}
