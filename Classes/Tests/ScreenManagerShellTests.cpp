// The player's screen manager as the shell installs it: back-buffer changes reach the cameras,
// the density is the device's, and a change of the allowed orientations turns the interface.

#include "Classes/Derud/DeviceSettings.h"
#include "Classes/Derud/ScreenManagerIPhone.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"

namespace
{
class ShellScreenCameraTest : public camera_test::CameraTest
{
protected:
    void SetUp() override
    {
        ResetViewInfo();
        InstallShellScreenManager(true);
        camera_test::CameraTest::SetUp();
    }
    void TearDown() override
    {
        camera_test::CameraTest::TearDown();
        InstallShellScreenManager(false);
        ResetViewInfo();
    }
};

TEST_F(ShellScreenCameraTest, ABackBufferOfAnotherShapeResetsTheCamerasImplicitAspect)
{
    ASSERT_NE(nullptr, dynamic_cast<ScreenManagerIPhone*>(&GetScreenManager()));
    ViewInfo_OnViewResized(1334, 750, 3);
    Camera& follows = MakeCamera("Follows");
    Camera& fixed = MakeCamera("Fixed");
    fixed.SetAspect(2.0f);
    EXPECT_NEAR(1334.0f / 750.0f, follows.GetAspect(), 1e-5f);
    // The interface turned to portrait: the shell reports the new back buffer.
    ViewInfo_OnBackbufferResized(750, 1334);
    EXPECT_EQ(750, GetScreenManager().GetWidth());
    EXPECT_NEAR(750.0f / 1334.0f, follows.GetAspect(), 1e-5f);
    EXPECT_FLOAT_EQ(2.0f, fixed.GetAspect());
}

TEST_F(ShellScreenCameraTest, TheDensityIsTheDevicesAsScriptsReadIt)
{
    EXPECT_FLOAT_EQ(DerudDeviceDPI(), GetScreenManager().GetDPI());
}

// The allowed orientations change while the interface shows one of those taken away: the
// view controllers are asked again and the interface turns to one still allowed.
TEST_F(ShellTest, TakingAwayTheShownOrientationTurnsTheInterface)
{
    InstallShellScreenManager(true);
    InitScreenManager();
    engine.autorotate = true;
    DerudAppController controller;
    host::Application::Shared().SetDeviceOrientation(host::kInterfaceOrientationLandscapeRight);
    Start(controller);
    ASSERT_EQ(3, controller.interfaceOrientation());
    engine.disabledOrientations = (1u << 3) | (1u << 4);
    GetScreenManager().SetIsOrientationEnabled(kAutorotateToLandscapeLeft | kAutorotateToLandscapeRight, false);
    EXPECT_EQ(1, controller.interfaceOrientation());
    host::Application::Shared().SetDelegate(nullptr);
    ReleaseScreenManager();
    InstallShellScreenManager(false);
}
}
