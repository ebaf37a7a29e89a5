#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/LineBuilder.h"

namespace
{
struct Built
{
    std::vector<LineVertex> vertices;
    MinMaxAABB bounds;
};

Built Build(LineParameters parameters, const std::vector<Vector3f>& points)
{
    Built built;
    built.vertices.assign(2 * points.size() + 1, LineVertex{Vector3f(7, 7, 7), ColorRGBA32(1, 2, 3, 4), -1, -1});
    parameters.vertexOutput = built.vertices.data();
    parameters.boundsOutput = &built.bounds;
    Build3DLine(parameters, points.data(), (int)points.size());
    return built;
}

TEST(LineBuilder, ARibbonFacingTheEyeHasHalfTheWidthOnEachSide)
{
    LineParameters parameters;
    parameters.startWidth = parameters.endWidth = 2.0f;
    const Built built = Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    EXPECT_EQ(Vector3f(0, 1, 5), built.vertices[0].position);
    EXPECT_EQ(1.0f, built.vertices[0].v);
    EXPECT_EQ(Vector3f(0, -1, 5), built.vertices[1].position);
    EXPECT_EQ(0.0f, built.vertices[1].v);
    EXPECT_EQ(0.0f, built.vertices[0].u);
    EXPECT_EQ(1.0f, built.vertices[2].u);
    // The last point reuses the last segment's direction.
    EXPECT_EQ(Vector3f(1, 1, 5), built.vertices[2].position);
    EXPECT_EQ(Vector3f(1, -1, 5), built.vertices[3].position);
    EXPECT_EQ(-1.0f, built.vertices[4].u) << "nothing written past 2 n vertices";
}

TEST(LineBuilder, ALinePointingAtTheEyeCollapsesWithoutDividingByZero)
{
    const Built built = Build(LineParameters(), {Vector3f(0, 0, 0), Vector3f(0, 0, 1)});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i < 2 ? Vector3f(0, 0, 0) : Vector3f(0, 0, 1), built.vertices[i].position) << i;
}

TEST(LineBuilder, TheMiddlePointTakesTheNextSegmentAndColoursInterpolateByIndex)
{
    LineParameters parameters;
    parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    parameters.endColor = ColorRGBA32(0, 0, 0, 255);
    parameters.startWidth = parameters.endWidth = 0.2f;
    const Built built = Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(1, 1, 5)});
    EXPECT_EQ(ColorRGBA32(128, 128, 128, 255).GetUInt32(), built.vertices[2].color.GetUInt32());
    EXPECT_EQ(0.5f, built.vertices[2].u);
    // The middle point's offset is across the segment to the third point (along x).
    EXPECT_NEAR(0.9f, built.vertices[2].position.x, 1e-6f);
    EXPECT_NEAR(0.0f, built.vertices[2].position.y, 1e-6f);
    EXPECT_NEAR(built.vertices[2].position.x, built.vertices[4].position.x, 1e-6f);
}

TEST(LineBuilder, GradientKeysSitAtQuartersAndTheLastStopsOneStepShort)
{
    LineParameters parameters;
    parameters.useGradient = true;
    for (int k = 0; k < 5; ++k)
        parameters.colors.keys[k] = ColorRGBA32((uint8_t)(k * 60), (uint8_t)(240 - k * 60), 0, 255);
    const Built built = Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(2, 0, 5), Vector3f(3, 0, 5), Vector3f(4, 0, 5)});
    struct Case
    {
        int point;
        ColorRGBA32 color;
    };
    // t = 0.25 gives x = 65535.75 -> 65535: key 0 at fraction 255, not key 1; a falling channel
    // rounds down (-60 x 255 >> 8 is -60).
    const Case cases[] = {{0, ColorRGBA32(0, 240, 0, 255)},
                          {1, ColorRGBA32(59, 180, 0, 255)},
                          {2, ColorRGBA32(119, 120, 0, 255)},
                          {4, ColorRGBA32(239, 0, 0, 255)}};
    for (const Case& c : cases)
        EXPECT_EQ(c.color.GetUInt32(), built.vertices[2 * c.point].color.GetUInt32()) << c.point;
}

TEST(LineBuilder, BoundsGrowWithTheRawPointsOnly)
{
    LineParameters parameters;
    parameters.startWidth = parameters.endWidth = 10.0f;
    const Built built = Build(parameters, {Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    EXPECT_EQ(Vector3f(0, 0, 5), built.bounds.GetMin());
    EXPECT_EQ(Vector3f(1, 0, 5), built.bounds.GetMax());
}

TEST(LineBuilder, FewerThanTwoPointsWriteNothing)
{
    const Built built = Build(LineParameters(), {Vector3f(1, 2, 3)});
    EXPECT_EQ(-1.0f, built.vertices[0].u);
    EXPECT_FALSE(built.bounds.IsValid());
}

TEST(LineBuilder, TheCameraMatricesPlaceTheRibbonInTheImagePlane)
{
    // A camera 10 units up the z axis looking back: the ribbon's sides stay in planes of equal z.
    LineParameters parameters;
    parameters.worldToCamera.SetTranslate(Vector3f(0, 0, 10));
    parameters.cameraToWorld.SetTranslate(Vector3f(0, 0, -10));
    parameters.startWidth = parameters.endWidth = 0.5f;
    const Built built = Build(parameters, {Vector3f(0, 0, 0), Vector3f(0, 3, 0)});
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(0.0f, built.vertices[i].position.z, 1e-5f) << i;
    EXPECT_NEAR(0.5f, std::abs(built.vertices[0].position.x - built.vertices[1].position.x), 1e-5f);
}
} // namespace
