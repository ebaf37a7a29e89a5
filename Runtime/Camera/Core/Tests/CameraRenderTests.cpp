#include <gtest/gtest.h>

#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"

using camera_test::CameraTest;

TEST(CameraRender, ZBufferParamsForNear03AndFar1000)
{
    const Vector4f z = CalculateZBufferParams(0.3f, 1000.0f);
    EXPECT_NEAR(-3332.33333f, z.x, 0.01f);
    EXPECT_NEAR(3333.33333f, z.y, 0.01f);
    EXPECT_NEAR(-3.33233f, z.z, 1e-4f);
    EXPECT_NEAR(3.33333f, z.w, 1e-4f);
}

TEST_F(CameraTest, RenderingPathFallsBackToForward)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(3);
    camera.SetOrthographic(true);
    EXPECT_EQ(1, camera.CalculateRenderingPath()) << "orthographic deferred";
    camera.SetOrthographic(false);
    EXPECT_EQ(1, camera.CalculateRenderingPath()) << "the device lacks deferred shading";
    camera.SetRenderingPath(0);
    EXPECT_EQ(0, camera.CalculateRenderingPath());
}
