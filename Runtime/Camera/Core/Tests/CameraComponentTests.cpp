/*
 * Exercises the camera component through its public calls: defaults and repairs, pixel rectangles
 * on textures and displays, validity, projection matrices, coordinate conversion, copying and
 * serialization. Most tests take a camera from the CameraTest fixture, change a few fields and
 * compare the answers with numbers worked out by hand; the expected sizes rest on a main screen of
 * 1024 x 768. Some tests replace process-wide state such as the player screen, the graphics
 * device, the screen manager or the headset, and they put it back before they end, since later
 * tests share it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerScreen.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using camera_test::CameraTest;

namespace
{
// Only the size matters to these tests, as the camera derives its pixel rectangle and aspect from
// it.
RenderTexture* MakeTarget(int width, int height)
{
    RenderTexture* rt = CreateObjectFromCode<RenderTexture>();
    rt->SetWidth(width);
    rt->SetHeight(height);
    return rt;
}

// The label is printed with each failing component, which tells apart several checks made in one
// test.
void ExpectRect(const Rectf& expected, const Rectf& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.width, actual.width) << what;
    EXPECT_FLOAT_EQ(expected.height, actual.height) << what;
}
}

// The expected values are written out as literals, so a changed default fails here instead of
// passing unnoticed into newly made cameras.
TEST_F(CameraTest, ResetGivesTheDefaults)
{
    Camera& camera = MakeCamera();
    camera.Reset();
    EXPECT_EQ(1u, camera.GetClearFlags());
    const ColorRGBAf& c = camera.GetBackgroundColor();
    EXPECT_FLOAT_EQ(49.0f / 255.0f, c.r);
    EXPECT_FLOAT_EQ(77.0f / 255.0f, c.g);
    EXPECT_FLOAT_EQ(121.0f / 255.0f, c.b);
    EXPECT_FLOAT_EQ(5.0f / 255.0f, c.a);
    ExpectRect(Rectf(0, 0, 1, 1), camera.GetNormalizedViewportRect(), "rect");
    EXPECT_FLOAT_EQ(0.3f, camera.GetNear());
    EXPECT_FLOAT_EQ(1000.0f, camera.GetFar());
    EXPECT_FLOAT_EQ(60.0f, camera.GetFov());
    EXPECT_FLOAT_EQ(5.0f, camera.GetOrthographicSize());
    EXPECT_FLOAT_EQ(0.0f, camera.GetDepth());
    EXPECT_EQ(-1, camera.GetRenderingPath());
    EXPECT_EQ(3, camera.GetTargetEye());
    EXPECT_EQ(0xFFFFFFFFu, camera.GetCullingMask());
    EXPECT_TRUE(camera.GetUseOcclusionCulling());
    EXPECT_FALSE(camera.GetHDR());
    EXPECT_FLOAT_EQ(0.022f, camera.GetStereoSeparation());
    EXPECT_FLOAT_EQ(10.0f, camera.GetStereoConvergence());
}

// Near is raised to 0.01 only in perspective, and a far plane that is not beyond near moves to
// near + 0.01: -5 and -10 become -5 and -4.99 for an orthographic camera. Rendering paths are held
// to -1 to 3, so 7 gives 3 and -4 gives -1.
TEST_F(CameraTest, CheckConsistencyRepairsPathAndPlanes)
{
    struct Case
    {
        bool orthographic;
        float nearIn, farIn;
        int pathIn;
        float nearOut, farOut;
        int pathOut;
    };
    const Case cases[] = {
        {false, 0.0f, 0.0f, 1, 0.01f, 0.02f, 1},
        {true, -5.0f, -10.0f, 1, -5.0f, -4.99f, 1},
        {false, 0.3f, 1000.0f, 7, 0.3f, 1000.0f, 3},
        {false, 0.3f, 1000.0f, -4, 0.3f, 1000.0f, -1},
    };
    for (const Case& c : cases)
    {
        // A new camera for each case, so no repaired value carries over into the next one.
        Camera& camera = MakeCamera();
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearIn);
        camera.SetFar(c.farIn);
        camera.SetRenderingPath(c.pathIn);
        camera.CheckConsistency();
        EXPECT_FLOAT_EQ(c.nearOut, camera.GetNear());
        EXPECT_FLOAT_EQ(c.farOut, camera.GetFar());
        EXPECT_EQ(c.pathOut, camera.GetRenderingPath());
    }
}

TEST_F(CameraTest, PixelRectsInsideTheTarget)
{
    Camera& camera = MakeCamera();
    camera.SetTargetTexture(MakeTarget(1280, 720));
    ExpectRect(Rectf(0, 0, 1280, 720), camera.GetCameraRect(), "full");
    EXPECT_NEAR(1280.0f / 720.0f, camera.GetAspect(), 1e-6f);
    // The rectangle reaches to 1.5 and is cut at 1, which leaves half of each side: 640 x 360
    // pixels starting at (640, 360).
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 1, 1));
    ExpectRect(Rectf(640, 360, 640, 360), camera.GetCameraRect(), "clamped at the top right");

    camera.SetTargetTexture(MakeTarget(100, 100));
    // From -0.25 with a width of 0.5 the right edge lies at 0.25, so the cut takes away width as
    // well: 25 pixels remain of 100, not 50.
    camera.SetNormalizedViewportRect(Rectf(-0.25f, 0, 0.5f, 1));
    ExpectRect(Rectf(0, 0, 25, 100), camera.GetCameraRect(), "clamped at the left");
}

namespace
{
// Display 1 is a second monitor of 640 x 480; there is no display 2.
class SecondMonitorScreen : public PlayerScreen
{
public:
    // Three displays are counted although display 2 has no size. The fallback for display 2
    // therefore rests on GetDisplaySize returning false, not on the index being beyond the count.
    int DisplayCount() override { return 3; }
    bool GetDisplaySize(int display, int& width, int& height) override
    {
        if (display != 1)
            return false;
        width = 640;
        height = 480;
        return true;
    }
};
}

TEST_F(CameraTest, ACameraOnAnotherDisplayIsSizedByThatDisplay)
{
    SecondMonitorScreen screen;
    SetPlayerScreen(&screen);
    Camera& camera = MakeCamera();
    // Half the width makes the source of the size visible: 1024 x 768 gives 512 x 768, and 640 x
    // 480 gives 320 x 480.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    const struct
    {
        int display;
        Rectf rect;
    } cases[] = {
        {0, Rectf(0, 0, 512, 768)},  // the main screen
        {1, Rectf(0, 0, 320, 480)},  // the second monitor
        {2, Rectf(0, 0, 512, 768)},  // no such display: the main screen
    };
    for (const auto& c : cases)
    {
        camera.SetTargetDisplay(c.display);
        ExpectRect(c.rect, camera.GetCameraRect(), ("display " + std::to_string(c.display)).c_str());
    }
    // The display has to be chosen before the pixel rectangle is set, because the pixels are
    // divided by that display's size: 160 / 640 = 0.25 and 240 / 480 = 0.5. On the main screen 160
    // pixels would be 0.15625.
    camera.SetTargetDisplay(1);
    camera.SetScreenViewportRect(Rectf(0, 0, 160, 240));
    ExpectRect(Rectf(0, 0, 0.25f, 0.5f), camera.GetNormalizedViewportRect(), "pixel rect on display 1");
    // A target texture still comes first.
    camera.SetTargetTexture(MakeTarget(100, 50));
    // The normalized rectangle set through display 1 now applies to the texture: 0.25 x 100 and
    // 0.5 x 50 are both 25.
    ExpectRect(Rectf(0, 0, 25, 25), camera.GetCameraRect(), "target texture");
    // The screen is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetPlayerScreen(nullptr);
}

TEST_F(CameraTest, ScreenViewportRectOnAScreenOfWidthZeroInvalidatesTheCamera)
{
    Camera& camera = MakeCamera();
    camera.SetScreenViewportRect(Rectf(0, 0, 512, 384));
    ExpectRect(Rectf(0, 0, 0.5f, 0.5f), camera.GetNormalizedViewportRect(), "1024 x 768 screen");
    EXPECT_TRUE(camera.IsValidToRender());
    ReleaseScreenManager();  // no screen: a target of 0 x 0
    camera.SetScreenViewportRect(Rectf(0, 0, 512, 384));
    // With a size of 0 the answer must be an empty rectangle; a plain division would give
    // infinity. The empty rectangle is also what makes the camera invalid below.
    ExpectRect(Rectf(0, 0, 0, 0), camera.GetNormalizedViewportRect(), "no screen");
    EXPECT_FALSE(camera.IsValidToRender());
    // Brings the screen back for the tests that run after this one.
    InitScreenManager();
}

// At quit the device stops (taking its back buffer, the target surface of a camera drawing to
// the screen) and then the screen goes; script code reading Camera.pixelWidth after that gets the
// size last answered, never the freed surface.
TEST_F(CameraTest, APixelSizeReadAfterTheDeviceStoppedIsTheLastOne)
{
    // The test owns this device so that it can destroy it halfway through, with the fixture's
    // device kept aside.
    auto device = std::make_unique<NullGfxDevice>();
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(device.get());
    Camera& camera = MakeCamera();
    camera.SetTargetTexture(nullptr);
    ASSERT_TRUE(camera.GetTargetColorBuffer(0).IsValid()) << "the camera draws to the device's back buffer";
    // This read gives the camera a last answer to fall back on. The check for a width above 0
    // keeps the comparison at the end from passing on two zeros.
    const RectInt before = camera.GetScreenViewportRectInt();
    ASSERT_GT(before.width, 0);
    // The previous device goes back in first, so the global pointer never refers to a destroyed
    // device. Only then does the back buffer's owner go, followed by the screen, in the order of a
    // real quit.
    SetGfxDevice(previous);
    device.reset();
    ReleaseScreenManager();
    const RectInt after = camera.GetScreenViewportRectInt();
    EXPECT_EQ(before.width, after.width);
    EXPECT_EQ(before.height, after.height);
    InitScreenManager();
}

// Each step undoes the fault of the step before it, so a refusal has a single cause. The camera
// stays orthographic from the second check on, which keeps the near plane of 0 from being the
// reason for later refusals.
TEST_F(CameraTest, ValidityToRender)
{
    Camera& camera = MakeCamera();
    camera.SetNear(0.0f);
    EXPECT_FALSE(camera.IsValidToRender()) << "perspective with near 0";
    camera.SetOrthographic(true);
    EXPECT_TRUE(camera.IsValidToRender()) << "orthographic with near 0";
    camera.SetOrthographicSize(0.0f);
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetOrthographicSize(5.0f);
    camera.SetFar(-1.0f);
    EXPECT_FALSE(camera.IsValidToRender()) << "far below near";
    camera.SetFar(100.0f);
    // The rectangle starts at the right border, so nothing of it is left inside the target; the
    // next one ends at the left border in the same way.
    camera.SetNormalizedViewportRect(Rectf(1.0f, 0, 1, 1));
    EXPECT_FALSE(camera.IsValidToRender()) << "x at 1";
    camera.SetNormalizedViewportRect(Rectf(-1.0f, 0, 1, 1));
    EXPECT_FALSE(camera.IsValidToRender()) << "right edge at 0";
    // A width above zero can still be too small: this one covers about a thousandth of a pixel on
    // a screen 1024 wide.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.000001f, 1));
    EXPECT_FALSE(camera.IsValidToRender()) << "no width";
}

// Edges are rounded, not sizes: in the first case the right edge 9.7 becomes 10 and the bottom
// 10.6 becomes 11, so equal float sizes give 10 and 11. Halves go up, 639.5 to 640 and -0.5 to 0,
// and rectangles that touch therefore still touch after rounding.
TEST(CameraUtil, RectfToRectInt)
{
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    // Where the right edge is negative, the expected sizes count it as 0: x = -3 with width 1 ends
    // at -2, and the width is 0 - (-3) = 3. The second case gives 0 - (-2) = 2 likewise.
    const Case cases[] = {
        {Rectf(-0.5f, 0.4f, 10.2f, 10.2f), RectInt(0, 0, 10, 11)},
        {Rectf(-1.6f, 0, 1, 1), RectInt(-2, 0, 2, 1)},
        {Rectf(0, 0, 1280, 720), RectInt(0, 0, 1280, 720)},
        {Rectf(639.5f, 359.5f, 640, 360), RectInt(640, 360, 640, 360)},
        {Rectf(-3.0f, -3.0f, 1, 1), RectInt(-3, -3, 3, 3)},
        // A camera read with no screen in batch mode: a NaN viewport is no rectangle.
        {Rectf(NAN, NAN, NAN, NAN), RectInt(0, 0, 0, 0)},
        {Rectf(0, 0, NAN, NAN), RectInt(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        const RectInt r = RectfToRectInt(c.in);
        EXPECT_EQ(c.out.x, r.x);
        EXPECT_EQ(c.out.y, r.y);
        EXPECT_EQ(c.out.width, r.width);
        EXPECT_EQ(c.out.height, r.height);
    }
}

TEST_F(CameraTest, SkyboxProjectionFollowsTheFieldsAfterAnObliqueMatrix)
{
    Camera& camera = MakeCamera();
    camera.SetAspect(2.0f);
    Matrix4x4f oblique = camera.GetProjectionMatrix();
    oblique[2] = 0.25f;  // an oblique near plane
    camera.SetProjectionMatrix(oblique);
    Matrix4x4f skybox, expected;
    // The near plane asked for, 0.5, differs from the camera's own 0.3, which proves that the
    // argument is used. The field of view of 60 and the far plane of 1000 are the camera's
    // defaults.
    camera.GetSkyboxProjectionMatrix(0.5f, skybox);
    expected.SetPerspective(60.0f, 2.0f, 0.5f, 1000.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected[i], skybox[i]) << i;

    // A plain script matrix is followed with the given near plane instead.
    Matrix4x4f offCentre;
    // The sides are uneven, -0.2 and 0.4, so no field of view and aspect could rebuild this
    // matrix; a match shows that the script's matrix itself was followed.
    offCentre.SetPerspective(-0.2f, 0.4f, 0.3f, -0.1f, 0.3f, 1000.0f);
    camera.SetProjectionMatrix(offCentre);
    // Asking for the matrix's own near plane should give back the same matrix, apart from
    // rounding, hence the tolerance.
    camera.GetSkyboxProjectionMatrix(0.3f, skybox);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(offCentre[i], skybox[i], 1e-4f) << i;
}

namespace
{
// A headset that is on and asks for its own aspect (a tall one, 0.5).
class AspectOverridingVRDevice : public IVRDevice
{
public:
    bool GetEnabled() const override { return true; }
    bool GetActive() const override { return true; }
    bool GetOverrideAspect() const override { return true; }
    float GetAspect() const override { return 0.5f; }
    bool GetHasLostFocus() const override { return false; }
    bool GetApplicationHasVRFocus() const override { return true; }
    void VRFocusLoop() override {}
};
}

TEST_F(CameraTest, AStereoSkyboxTakesTheHeadsetsAspectOnlyInPerspective)
{
    Camera& camera = MakeCamera();
    // Drops any fixed aspect, so that the camera's aspect can follow the headset or the rectangle.
    camera.ResetAspect();
    const Rectf rect = camera.GetCameraRect();
    const float own = rect.width / rect.height;
    // If the camera's own aspect were also 0.5, the two cases below could not be told apart.
    ASSERT_NE(0.5f, own);
    AspectOverridingVRDevice headset;
    // Restores the state in its destructor, also when an ASSERT leaves the test early. It is
    // declared after the headset and so destroyed before it, which clears the global pointer while
    // the headset still exists.
    struct PlayingWithHeadset
    {
        explicit PlayingWithHeadset(IVRDevice* device) : wasPlaying(IsWorldPlaying())
        {
            SetIsWorldPlaying(true);
            SetIVRDevice(device);
        }
        ~PlayingWithHeadset()
        {
            SetIVRDevice(nullptr);
            SetIsWorldPlaying(wasPlaying);
        }
        bool wasPlaying;
    } playing(&headset);
    ASSERT_TRUE(camera.GetStereoEnabled());
    EXPECT_FLOAT_EQ(0.5f, camera.GetAspect());

    struct Case
    {
        bool orthographic;
        float aspect;
    };
    // With a size of 3 the orthographic half width is 3 x 1024 / 768 = 4; the headset's aspect
    // would make it 1.5.
    const Case cases[] = {{false, 0.5f}, {true, own}};
    for (const Case& c : cases)
    {
        camera.SetOrthographic(c.orthographic);
        camera.SetOrthographicSize(3.0f);
        Matrix4x4f skybox, expected;
        camera.GetSkyboxProjectionMatrix(0.5f, skybox);
        if (c.orthographic)
            expected.SetOrtho(-3.0f * c.aspect, 3.0f * c.aspect, -3.0f, 3.0f, 0.5f, camera.GetFar());
        else
            expected.SetPerspective(camera.GetFov(), c.aspect, 0.5f, camera.GetFar());
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected[i], skybox[i], 1e-5f) << (c.orthographic ? "orthographic " : "perspective ") << i;
        // The orthographic camera's own projection has the same width.
        if (c.orthographic)
            EXPECT_NEAR(camera.GetProjectionMatrix()[0], skybox[0], 1e-5f);
    }
}

TEST_F(CameraTest, ProjectionNearAndFarOfScriptMatrices)
{
    Camera& camera = MakeCamera();
    // The fields differ from the planes of the matrix, 2 and 300, so each answer shows whether it
    // came from the matrix or from the fields.
    camera.SetNear(0.7f);
    camera.SetFar(50.0f);
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.5f, 2.0f, 300.0f);
    camera.SetProjectionMatrix(m);
    EXPECT_NEAR(2.0f, camera.GetProjectionNear(), 1e-3f);
    // The far plane gets a wider tolerance because a perspective matrix holds it in a small
    // difference: 302 / 298 is only 0.0134 away from 1, and float rounding there grows in the
    // result.
    EXPECT_NEAR(300.0f, camera.GetProjectionFar(), 0.1f);
    // With this term the matrix no longer has the plain form the planes are read from, and the
    // camera's fields answer instead.
    m[4] = 0.2f;  // a shear term
    camera.SetProjectionMatrix(m);
    EXPECT_FLOAT_EQ(0.7f, camera.GetProjectionNear());
    EXPECT_FLOAT_EQ(50.0f, camera.GetProjectionFar());
}

TEST_F(CameraTest, WorldToScreenAndBack)
{
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, -10));
    const Vector3f world(1, 2, 5);
    bool ok = false;
    const Vector3f screen = camera.WorldToScreenPoint(world, &ok);
    EXPECT_TRUE(ok);
    // The screen point's z is the distance in front of the camera in world units, 5 - (-10) = 15,
    // not a depth between 0 and 1. ScreenToWorldPoint needs it to find the way back.
    EXPECT_NEAR(15.0f, screen.z, 1e-4f);
    const Vector3f back = camera.ScreenToWorldPoint(screen);
    EXPECT_NEAR(world.x, back.x, 1e-3f);
    EXPECT_NEAR(world.y, back.y, 1e-3f);
    EXPECT_NEAR(world.z, back.z, 1e-3f);
    // The origin lies straight ahead of the camera, so it must fall on the middle of the viewport.
    const Vector3f centre = camera.WorldToViewportPoint(Vector3f(0, 0, 0));
    EXPECT_NEAR(0.5f, centre.x, 1e-5f);
    EXPECT_NEAR(0.5f, centre.y, 1e-5f);
}

TEST_F(CameraTest, CopyFromKeepsTheDestinationsHDR)
{
    Camera& source = MakeCamera("A");
    Camera& destination = MakeCamera("B");
    // All three values differ from the defaults, so the destination shows which of them were
    // copied.
    source.SetHDR(true);
    source.SetFov(30.0f);
    source.SetDepth(4.0f);
    destination.CopyFrom(source);
    EXPECT_FALSE(destination.GetHDR());
    EXPECT_FLOAT_EQ(30.0f, destination.GetFov());
    EXPECT_FLOAT_EQ(4.0f, destination.GetDepth());
}

namespace
{
// The stored layout of an older camera: "orthographic" under its old name.
struct OldCameraLayout
{
    uint8_t enabled = 1;
    PPtr<Object> gameObject;
    unsigned clearFlags = 2;
    script_serialization::ColorValue color{0.1f, 0.2f, 0.3f, 0.4f};
    script_serialization::RectValue rect{0, 0, 1, 1};
    float nearPlane = 0.5f, farPlane = 20.0f, fov = 45.0f;
    bool orthographic = true;
    float orthographicSize = 3.0f;

    // The names are what the safe reader matches on, so they must stay as the old files spell
    // them. Align follows the one-byte fields to pad the stream before the next value.
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(clearFlags, "m_ClearFlags");
        transfer.Transfer(color, "m_BackGroundColor");
        transfer.Transfer(rect, "m_NormalizedViewPortRect");
        transfer.Transfer(nearPlane, "near clip plane");
        transfer.Transfer(farPlane, "far clip plane");
        transfer.Transfer(fov, "field of view");
        transfer.Transfer(orthographic, "is ortho graphic");
        transfer.Align();
        transfer.Transfer(orthographicSize, "orthographic size");
    }
};
}

// The values are chosen away from the defaults, so a field that is skipped in writing or reading
// shows up as a wrong value.
TEST_F(CameraTest, StoredFieldsRoundTripAndAnOldOrthographicNameIsRead)
{
    Camera& source = MakeCamera("A");
    source.SetClearFlags(3);
    source.SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    source.SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    source.SetOrthographic(true);
    source.SetOrthographicSize(7.0f);
    source.SetCullingMask(0x55u);
    source.SetTargetEye(1);
    source.SetStereoMirrorMode(true);
    const sertest::Stored stored = sertest::Store(source, "Camera");

    Camera& read = MakeCamera("B");
    sertest::ReadSafe(stored.tree, stored.bytes, read, "Camera");
    EXPECT_EQ(3u, read.GetClearFlags());
    EXPECT_FLOAT_EQ(0.75f, read.GetBackgroundColor().b);
    ExpectRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f), read.GetNormalizedViewportRect(), "rect");
    EXPECT_TRUE(read.GetOrthographic());
    EXPECT_FLOAT_EQ(7.0f, read.GetOrthographicSize());
    EXPECT_EQ(0x55u, read.GetCullingMask());
    EXPECT_EQ(1, read.GetTargetEye());
    EXPECT_TRUE(read.GetStereoMirrorMode());

    // The fast reader reads exactly what the writer wrote.
    Camera& fast = MakeCamera("C");
    // The returned count must equal the stored size: a smaller or larger one means that the reader
    // and the writer disagree about the fields or their padding.
    EXPECT_EQ(stored.bytes.size(), sertest::ReadFromBytes(stored.bytes, fast));
    EXPECT_EQ(0x55u, fast.GetCullingMask());

    OldCameraLayout old;
    const sertest::Stored oldStored = sertest::Store(old, "Camera");
    Camera& fromOld = MakeCamera("D");
    // The orthographic flag is found only if the reader also accepts "is ortho graphic"; otherwise
    // the camera would remain in perspective.
    sertest::ReadSafe(oldStored.tree, oldStored.bytes, fromOld, "Camera");
    EXPECT_TRUE(fromOld.GetOrthographic());
    EXPECT_FLOAT_EQ(3.0f, fromOld.GetOrthographicSize());
    EXPECT_FLOAT_EQ(45.0f, fromOld.GetFov());
    EXPECT_FLOAT_EQ(20.0f, fromOld.GetFar());
}
