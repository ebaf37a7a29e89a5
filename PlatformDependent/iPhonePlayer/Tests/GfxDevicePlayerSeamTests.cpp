// The player loop's graphics seam over the current device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/GfxDevicePlayerSeam.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
struct ScopedCurrentDevice
{
    explicit ScopedCurrentDevice(GfxDevice& device) : previous(GetUncheckedGfxDevice()) { SetGfxDevice(&device); }
    ~ScopedCurrentDevice() { SetGfxDevice(previous); }
    GfxDevice* previous;
};
}

// Beginning the frame only opens the device's frame: what the frame shows is what its cameras
// and overlays draw, with nothing painted under them first.
TEST(GfxDevicePlayerSeamTest, BeginFrameOpensTheDevicesFrameWithoutDrawing)
{
    RecordingGfxDevice device;
    ScopedCurrentDevice current(device);
    GfxDevicePlayerSeam seam;
    seam.BeginFrame();
    EXPECT_EQ((std::vector<std::string>{"BeginFrame"}), device.GetCallNames());
    EXPECT_TRUE(seam.IsInsideFrame());
    seam.EndFrame();
    EXPECT_FALSE(seam.IsInsideFrame());
}
