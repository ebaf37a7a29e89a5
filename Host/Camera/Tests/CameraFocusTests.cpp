/*
 * Checks the focus built on V4L2 controls against fake device nodes, and the file camera's focus,
 * which only stores values. The V4L2 tests describe a device by its control map, go through the
 * backend to its focus, and then judge it by the writes the fake recorded, the nodes left open and
 * the mode read back. The last test changes the backend in use for the whole process and puts the
 * default back before it ends.
 */
#include "Host/Camera/CameraFocus.h"

#include <gtest/gtest.h>

#include "Host/Camera/FileCamera.h"
#include "Host/Camera/Tests/FakeV4L2Device.h"
#include "Host/Camera/V4L2Focus.h"

namespace
{
// A control left out of the map is one the device lacks. The single YUYV format is the same for
// every node, so only the controls differ between tests.
FakeV4L2Node FocusNode(std::map<uint32_t, int> controls)
{
    FakeV4L2Node node;
    node.formats = {{V4L2_PIX_FMT_YUYV, {{640, 480, {{1, 30}}}}}};
    node.controls = std::move(controls);
    return node;
}

// What a device's controls make of each mode.
TEST(V4L2CameraFocus, SupportedModesFollowTheDevicesControls)
{
    struct Case
    {
        const char* what;
        std::map<uint32_t, int> controls;
        bool locked, once, continuous;
    };
    // The presence of a control decides, not its value: the second case supports continuous focus
    // although the control is 0. Locked is supported even with no controls at all.
    const Case cases[] = {
        {"fixed lens", {}, true, false, false},
        {"continuous only", {{V4L2_CID_FOCUS_AUTO, 0}}, true, false, true},
        {"button only", {{V4L2_CID_AUTO_FOCUS_START, 0}}, true, true, false},
        {"both", {{V4L2_CID_FOCUS_AUTO, 1}, {V4L2_CID_AUTO_FOCUS_START, 0}}, true, true, true},
    };
    for (const Case& c : cases)
    {
        FakeV4L2Io io;
        io.nodes = {FocusNode(c.controls)};
        host::V4L2CameraBackend backend(io);
        host::CameraFocus* focus = backend.Focus(0);
        // Stops the whole test, since the pointer is used right below.
        ASSERT_NE(nullptr, focus) << c.what;
        EXPECT_EQ(c.locked, focus->IsFocusModeSupported(host::kFocusModeLocked)) << c.what;
        EXPECT_EQ(c.once, focus->IsFocusModeSupported(host::kFocusModeAutoFocus)) << c.what;
        EXPECT_EQ(c.continuous, focus->IsFocusModeSupported(host::kFocusModeContinuousAutoFocus)) << c.what;
        // One past the highest known mode.
        EXPECT_FALSE(focus->IsFocusModeSupported(3)) << c.what;
        EXPECT_FALSE(focus->IsFocusPointOfInterestSupported()) << c.what;
        EXPECT_EQ(0, io.OpenCount()) << c.what << ": a query keeps no node open";
    }
}

TEST(V4L2CameraFocus, ModesWriteTheControlsAndReadBack)
{
    FakeV4L2Io io;
    io.nodes = {FocusNode({{V4L2_CID_FOCUS_AUTO, 1}, {V4L2_CID_AUTO_FOCUS_START, 0}})};
    host::V4L2CameraBackend backend(io);
    host::CameraFocus& focus = *backend.Focus(0);
    // Nothing has been set yet, so this mode comes from the device's own control being 1.
    EXPECT_EQ(host::kFocusModeContinuousAutoFocus, focus.GetFocusMode());

    ASSERT_TRUE(focus.LockForConfiguration());
    // The lock holds the node open, and unlocking gives it back.
    EXPECT_EQ(1, io.OpenCount());
    focus.SetFocusMode(host::kFocusModeAutoFocus);
    focus.UnlockForConfiguration();
    EXPECT_EQ(0, io.OpenCount());
    typedef std::vector<std::pair<uint32_t, int>> Writes;
    // Continuous focus goes off before the single run starts. The comparison covers order and
    // number, so an extra write fails too.
    EXPECT_EQ((Writes{{V4L2_CID_FOCUS_AUTO, 0}, {V4L2_CID_AUTO_FOCUS_START, 1}}), io.nodes[0].controlWrites);
    // The continuous control is 0 both here and in the locked case below, so that control alone
    // cannot tell the two modes apart.
    EXPECT_EQ(host::kFocusModeAutoFocus, focus.GetFocusMode());

    ASSERT_TRUE(focus.LockForConfiguration());
    focus.SetFocusMode(host::kFocusModeContinuousAutoFocus);
    focus.UnlockForConfiguration();
    EXPECT_EQ(host::kFocusModeContinuousAutoFocus, focus.GetFocusMode());

    ASSERT_TRUE(focus.LockForConfiguration());
    focus.SetFocusMode(host::kFocusModeLocked);
    focus.UnlockForConfiguration();
    EXPECT_EQ(host::kFocusModeLocked, focus.GetFocusMode());
    EXPECT_EQ(0, io.nodes[0].controls[V4L2_CID_FOCUS_AUTO]);
}

TEST(V4L2CameraFocus, ChangesOutsideALockOrUnsupportedOnesWriteNothing)
{
    FakeV4L2Io io;
    io.nodes = {FocusNode({{V4L2_CID_FOCUS_AUTO, 0}})};
    host::V4L2CameraBackend backend(io);
    host::CameraFocus& focus = *backend.Focus(0);
    // The device supports this mode, so the missing lock is the only reason to drop it.
    focus.SetFocusMode(host::kFocusModeContinuousAutoFocus);
    ASSERT_TRUE(focus.LockForConfiguration());
    focus.SetFocusMode(host::kFocusModeAutoFocus);   // no button on this device
    focus.SetFocusPointOfInterest(0.2f, 0.3f);
    focus.UnlockForConfiguration();
    EXPECT_TRUE(io.nodes[0].controlWrites.empty());
    EXPECT_EQ(host::kFocusModeLocked, focus.GetFocusMode());
}

TEST(V4L2CameraFocus, AGoneDeviceCannotBeLocked)
{
    FakeV4L2Io io;
    io.nodes = {FocusNode({{V4L2_CID_FOCUS_AUTO, 1}})};
    host::V4L2CameraBackend backend(io);
    host::CameraFocus& focus = *backend.Focus(0);
    // The node fails only after the focus was obtained, as when a camera is unplugged while in
    // use.
    io.nodes[0].openError = ENODEV;
    EXPECT_FALSE(focus.LockForConfiguration());
    EXPECT_FALSE(focus.IsFocusModeSupported(host::kFocusModeContinuousAutoFocus));
    // The control still holds 1 in the fake, so locked is the answer for a device that cannot be
    // opened, not a value read from it.
    EXPECT_EQ(host::kFocusModeLocked, focus.GetFocusMode());
    EXPECT_EQ(nullptr, backend.Focus(1));
}

TEST(FileCameraFocus, KeepsWhatIsSetUnderALock)
{
    host::FileCameraBackend backend;
    host::FileCameraFocus& focus = backend.GetFocus();
    EXPECT_EQ(&focus, backend.Focus(0));
    EXPECT_EQ(nullptr, backend.Focus(1));
    for (int mode = 0; mode <= 2; ++mode)
        EXPECT_TRUE(focus.IsFocusModeSupported(mode)) << mode;
    EXPECT_TRUE(focus.IsFocusPointOfInterestSupported());
    EXPECT_EQ(host::kFocusModeContinuousAutoFocus, focus.GetFocusMode());

    focus.SetFocusMode(host::kFocusModeLocked);   // without a lock: refused
    EXPECT_EQ(1, focus.UnlockedChangeCount());
    ASSERT_TRUE(focus.LockForConfiguration());
    focus.SetFocusPointOfInterest(0.25f, 0.75f);
    focus.SetFocusMode(host::kFocusModeAutoFocus);
    focus.UnlockForConfiguration();
    EXPECT_EQ(host::kFocusModeAutoFocus, focus.GetFocusMode());
    EXPECT_FLOAT_EQ(0.25f, focus.PointX());
    EXPECT_FLOAT_EQ(0.75f, focus.PointY());
    EXPECT_FALSE(focus.IsLocked());

    // Only bit 0 stays set, so mode 0 is the one mode left. The changes below are made under a
    // lock, which leaves missing support as the reason they are dropped.
    focus.SetSupportedModes(0x1);
    focus.SetPointSupported(false);
    ASSERT_TRUE(focus.LockForConfiguration());
    focus.SetFocusMode(host::kFocusModeContinuousAutoFocus);
    focus.SetFocusPointOfInterest(0.5f, 0.5f);
    focus.UnlockForConfiguration();
    // The values of the earlier lock survive the dropped changes.
    EXPECT_EQ(host::kFocusModeAutoFocus, focus.GetFocusMode());
    EXPECT_FLOAT_EQ(0.25f, focus.PointX());

    focus.SetLockGranted(false);
    EXPECT_FALSE(focus.LockForConfiguration());
    // Two locks were granted above; the refused one does not count.
    EXPECT_EQ(2, focus.LockCount());
}

TEST(CameraFocus, TheDefaultDeviceIsTheFirstCameraOfTheBackendInUse)
{
    host::FileCameraBackend file;
    FakeV4L2Io noNodes;
    host::V4L2CameraBackend none(noNodes);
    // The backend without devices comes first, so the list has to pass over it to reach the file
    // camera.
    host::CameraBackendList list({&none, &file});
    host::SetCameraBackend(&list);
    EXPECT_EQ(&file.GetFocus(), host::DefaultVideoDeviceFocus());
    host::SetCameraBackend(&none);
    EXPECT_EQ(nullptr, host::DefaultVideoDeviceFocus());
    // The list and its backends are locals, so they must not stay in use after the test.
    host::SetCameraBackend(nullptr);
    EXPECT_NE(nullptr, host::DefaultVideoDeviceFocus()) << "the generated file camera";
}
}
