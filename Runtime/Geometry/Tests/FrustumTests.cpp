/*
 * Checks the frustum corner, frustum slice, bounding sphere, spot light bound and triangle area
 * functions against values worked out by hand. Corner arrays share one order: indices 0 to 3 run
 * round the near face from the lower left, and 4 to 7 repeat that for the far face, so corners i
 * and i + 4 end the same side edge. Several sphere tests chain the functions: a projection is
 * inverted, GetFrustumPoints turns it into corners, GetFrustumPortion may cut a slice, and the
 * sphere is fitted to the result. That makes a change to the corner order show up in the sphere
 * tests as well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Geometry/Frustum.h"
#include "Runtime/Geometry/SpotLightBounds.h"
#include "Runtime/Geometry/TriangleArea.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
::testing::AssertionResult Near(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i)
    {
        // Written as a negated <= because a comparison with NaN is false: a NaN coordinate fails
        // here, where a plain > test would let it pass.
        if (!(std::fabs(expected[i] - actual[i]) <= tolerance))
            return ::testing::AssertionFailure() << "axis " << i << ": expected " << expected[i] << ", got " << actual[i];
    }
    return ::testing::AssertionSuccess();
}

// Fills a cube from -1 to 1 in frustum corner order, with z = -1 as the near face and z = 1 as the
// far face.
void CubeCorners(Vector3f corners[8])
{
    const Vector3f c[8] = {
        { -1, -1, -1 }, { 1, -1, -1 }, { 1, 1, -1 }, { -1, 1, -1 },
        { -1, -1, 1 }, { 1, -1, 1 }, { 1, 1, 1 }, { -1, 1, 1 },
    };
    for (int i = 0; i < 8; ++i)
        corners[i] = c[i];
}

TEST(GetFrustumPoints, InverseOrthographicGivesTheBoxNearLowerLeftFirst)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    // Invert_Full works in place, so the copy becomes the clip-to-view matrix that
    // GetFrustumPoints takes.
    Matrix4x4f clipToView = ortho;
    ASSERT_TRUE(clipToView.Invert_Full());
    Vector3f corners[8];
    GetFrustumPoints(clipToView, corners);
    // The camera looks down -z: the near face is at z = -0.5, the far face at z = -10.
    const Vector3f expected[8] = {
        { -2, -1, -0.5f }, { 2, -1, -0.5f }, { 2, 1, -0.5f }, { -2, 1, -0.5f },
        { -2, -1, -10 }, { 2, -1, -10 }, { 2, 1, -10 }, { -2, 1, -10 },
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(expected[i], corners[i])) << "corner " << i;
}

TEST(GetFrustumPoints, PerspectiveCornersLieOnTheNearAndFarPlanes)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 2.0f, 1.0f, 100.0f);
    ASSERT_TRUE(projection.Invert_Full());
    Vector3f corners[8];
    GetFrustumPoints(projection, corners);
    // 90 degrees vertically: half-height equals the distance; aspect 2 doubles the width.
    EXPECT_TRUE(Near(Vector3f(-2.0f, -1.0f, -1.0f), corners[0], 1e-3f));
    EXPECT_TRUE(Near(Vector3f(2.0f, 1.0f, -1.0f), corners[2], 1e-3f));
    // The far corners are 100 times as far out as the near ones, so rounding in the inverse grows
    // with them and the tolerance is wider.
    EXPECT_TRUE(Near(Vector3f(-200.0f, 100.0f, -100.0f), corners[7], 0.05f));
}

TEST(GetFrustumPoints, ACornerWithZeroWComesOutAsTheOrigin)
{
    // w = x + 1: the four corners at x = -1 have w = 0.
    Matrix4x4f m;
    // Only the w row is replaced; the expected values rely on the other rows being identity.
    // Corner 1 is then (1, -1, -1) with w = 2, which gives (0.5, -0.5, -0.5).
    m.SetRow(3, Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    Vector3f corners[8];
    GetFrustumPoints(m, corners);
    for (int i : { 0, 3, 4, 7 })
        EXPECT_EQ(corners[i], Vector3f::zero) << "corner " << i;
    EXPECT_EQ(corners[1], Vector3f(0.5f, -0.5f, -0.5f));
}

TEST(GetFrustumPortion, SlicesBetweenFractions)
{
    Vector3f corners[8];
    CubeCorners(corners);
    Vector3f out[8];
    // The full range must return the corners exactly, with no rounding from the interpolation.
    GetFrustumPortion(corners, 0.0f, 1.0f, out);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], corners[i]);

    // Fractions run along each edge from near to far. The edges go from z = -1 to 1, so 0.25 lands
    // at -1 + 0.25 * 2 = -0.5 and 0.5 lands at 0.
    GetFrustumPortion(corners, 0.25f, 0.5f, out);
    EXPECT_EQ(out[0], Vector3f(-1.0f, -1.0f, -0.5f));
    EXPECT_EQ(out[6], Vector3f(1.0f, 1.0f, 0.0f));

    // In place.
    GetFrustumPortion(corners, 0.25f, 0.5f, corners);
    // out still holds the slice of the unmodified cube. Had the near corner been overwritten
    // before the far one was computed, the far z would be -0.5 + 0.5 * 1.5 = 0.25 instead of 0.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], out[i]);
}

TEST(BoundingSphere, CubeFrustumGivesTheSphereThroughAllCorners)
{
    Vector3f corners[8];
    CubeCorners(corners);
    Vector3f center;
    float radius;
    CalculateBoundingSphereFromFrustumPoints(corners, center, radius);
    EXPECT_TRUE(Near(Vector3f::zero, center, 1e-5f));
    // Each corner is sqrt(1 + 1 + 1) from the origin. A sphere on the far face's diagonal has
    // radius sqrt 2 and would miss the near corners, which are sqrt 6 from that face's centre.
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);
}

TEST(BoundingSphere, LongFrustumUsesTheFarDiagonal)
{
    // A wide frustum: the far face's diagonal (half length 50 tan 60 sqrt 2 = 122) is longer
    // than the depth, so the sphere on diagonal 5-7 holds corners 0 and 3.
    Matrix4x4f projection;
    projection.SetPerspective(120.0f, 1.0f, 0.1f, 50.0f);
    ASSERT_TRUE(projection.Invert_Full());
    Vector3f corners[8];
    GetFrustumPoints(projection, corners);
    Vector3f center;
    float radius;
    CalculateBoundingSphereFromFrustumPoints(corners, center, radius);
    EXPECT_TRUE(Near((corners[5] + corners[7]) * 0.5f, center, 1e-3f));
    // Some corners lie on the sphere itself, so the factor absorbs rounding in the distance and
    // the radius.
    for (int i = 0; i < 8; ++i)
        EXPECT_LE(Magnitude(corners[i] - center), radius * 1.0001f) << "corner " << i;
}

TEST(BoundingSphere, NarrowFrustumFallsBackToFourPoints)
{
    Matrix4x4f projection;
    projection.SetPerspective(30.0f, 1.5f, 1.0f, 1000.0f);
    ASSERT_TRUE(projection.Invert_Full());
    Vector3f corners[8], slice[8];
    GetFrustumPoints(projection, corners);
    // The slice runs from z = -10.99 to z = -200.8. Its far face has a half diagonal of about 97,
    // less than the depth of about 190, so a sphere centred on that face cannot reach the near
    // corners.
    GetFrustumPortion(corners, 0.01f, 0.2f, slice);
    Vector3f center;
    float radius;
    CalculateBoundingSphereFromFrustumPoints(slice, center, radius);
    // Neither diagonal sphere fits: the centre lies on the axis between the two faces.
    EXPECT_NEAR(center.x, 0.0f, 1e-2f);
    // View z is negative, so the near face has the larger value and the centre must lie below it.
    EXPECT_LT(center.z, slice[0].z);
    EXPECT_GT(center.z, slice[4].z);
    for (int i = 0; i < 8; ++i)
        EXPECT_LE(Magnitude(slice[i] - center), radius * 1.0001f) << "corner " << i;
}

TEST(SphereFrom4Points, RecoversAKnownSphere)
{
    const Vector3f c(1.0f, -2.0f, 3.0f);
    const float r = 2.5f;
    // The fourth point lies on the opposite side from the other three, which keeps the four points
    // out of a common plane and the sphere unique.
    const Vector3f points[4] = {
        c + Vector3f(r, 0.0f, 0.0f), c + Vector3f(0.0f, r, 0.0f), c + Vector3f(0.0f, 0.0f, r),
        c + Normalize(Vector3f(-1.0f, -1.0f, -1.0f)) * r,
    };
    Vector3f center;
    float radius;
    ASSERT_TRUE(CalculateSphereFrom4Points(points, center, radius));
    EXPECT_TRUE(Near(c, center, 1e-4f));
    EXPECT_NEAR(radius, r, 1e-4f);
}

TEST(SphereFrom4Points, CoplanarPointsReportFalseWithAnEnclosingSphere)
{
    const Vector3f points[4] = { { 0, 0, 0 }, { 2, 0, 0 }, { 0, 2, 0 }, { 2, 2, 0 } };
    // The start values are impossible results, so the checks below also prove that both outputs
    // are written when the function returns false.
    Vector3f center(99.0f, 99.0f, 99.0f);
    float radius = -1.0f;
    EXPECT_FALSE(CalculateSphereFrom4Points(points, center, radius));
    EXPECT_EQ(center, Vector3f(1.0f, 1.0f, 0.0f));
    EXPECT_NEAR(radius, std::sqrt(2.0f), 1e-6f);
    EXPECT_TRUE(std::isfinite(radius));
}

TEST(SpotLightBounds, PointsOfTheConeEnd)
{
    SpotLightBounds bounds;
    // Half angle 45 degrees: cotangent 1, so the end square's half width equals the range.
    CalculateSpotLightBounds(10.0f, 1.0f, Matrix4x4f::identity, bounds);
    EXPECT_EQ(bounds.points[0], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(bounds.points[1], Vector3f(-10.0f, -10.0f, 10.0f));
    EXPECT_EQ(bounds.points[2], Vector3f(10.0f, -10.0f, 10.0f));
    EXPECT_EQ(bounds.points[3], Vector3f(10.0f, 10.0f, 10.0f));
    EXPECT_EQ(bounds.points[4], Vector3f(-10.0f, 10.0f, 10.0f));

    Matrix4x4f light;
    light.SetTR(Vector3f(5.0f, 6.0f, 7.0f), AxisAngleToQuaternion(Vector3f::yAxis, kHalfPI));
    CalculateSpotLightBounds(4.0f, 2.0f, light, bounds);
    EXPECT_EQ(bounds.points[0], Vector3f(5.0f, 6.0f, 7.0f));
    // Turned 90 degrees about y, local +z points along world +x; e = 2.
    EXPECT_TRUE(Near(Vector3f(9.0f, 4.0f, 9.0f), bounds.points[1]));
    // Local point 3 is (2, 2, 4). The turn sends z to +x and x to -z, giving (4, 2, -2), and the
    // translation makes it (9, 8, 5).
    EXPECT_TRUE(Near(Vector3f(9.0f, 8.0f, 5.0f), bounds.points[3]));
}

TEST(TriangleArea3D, Table)
{
    EXPECT_FLOAT_EQ(TriangleArea3D(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3.0f);
    EXPECT_FLOAT_EQ(TriangleArea3D(Vector3f(0, 0, 0), Vector3f(0, 3, 0), Vector3f(2, 0, 0)), 3.0f); // winding does not matter
    // Points on one line must give exactly zero, not a small remainder or NaN.
    EXPECT_EQ(TriangleArea3D(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);
}
}
