/*
 * Tests the order and grouping in which the render manager keeps and renders cameras, and where
 * the player's frame begins and which target it draws into. The first tests read the manager's
 * camera and renderable lists directly, while the later fixtures run whole renders and observe
 * them through hooks or recorded device calls. Those hooks are plain function pointers, so what
 * they see goes into file-level variables that must be reset before each measurement. Each fixture
 * installs its screen, device seam or callback after the base SetUp and takes it out before the
 * base TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerGfxDevice.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerRender.h"

using camera_test::CameraTest;

namespace
{
std::vector<Camera*> Listed(const RenderManager::CameraContainer& list)
{
    std::vector<Camera*> cameras;
    // Each PPtr is converted to a raw pointer, so a test can compare the whole list, order
    // included, with the addresses of its own cameras.
    for (const PPtr<Camera>& camera : list)
        cameras.push_back(camera);
    return cameras;
}

class CountingRenderable : public Renderable
{
public:
    void RenderRenderable(const CullResults&, ShaderPassContext&) override {}
    int AddAsRenderNode(RenderNodeQueue&, int) override { return -1; }
};
}

TEST_F(CameraTest, CamerasRenderByDepthAndEqualDepthsInTheOrderAdded)
{
    Camera& a = MakeCamera("A");
    Camera& b = MakeCamera("B");
    Camera& c = MakeCamera("C");
    RenderManager& manager = GetRenderManager();
    EXPECT_EQ((std::vector<Camera*>{&a, &b, &c}), Listed(manager.GetOnscreenCameras()));
    // -1 sorts before the depth the other two still share, so b moves to the front while a and c
    // keep the order in which they were added.
    b.SetDepth(-1.0f);
    EXPECT_EQ((std::vector<Camera*>{&b, &a, &c}), Listed(manager.GetOnscreenCameras()));
    a.SetDepth(0.0f);  // moved behind the cameras already listed with the same depth
    EXPECT_EQ((std::vector<Camera*>{&b, &c, &a}), Listed(manager.GetOnscreenCameras()));
}

TEST_F(CameraTest, CamerasWithATargetTextureAreOffscreen)
{
    Camera& a = MakeCamera("A");
    RenderTexture* rt = CreateObjectFromCode<RenderTexture>();
    rt->SetWidth(64);
    rt->SetHeight(64);
    // Giving the camera a target moves it from one list to the other, which is why the on-screen
    // list must also be empty. Setting null below moves it back without the camera being added
    // again.
    a.SetTargetTexture(rt);
    RenderManager& manager = GetRenderManager();
    EXPECT_EQ((std::vector<Camera*>{&a}), Listed(manager.GetOffscreenCameras()));
    EXPECT_TRUE(manager.GetOnscreenCameras().empty());
    a.SetTargetTexture(nullptr);
    EXPECT_EQ((std::vector<Camera*>{&a}), Listed(manager.GetOnscreenCameras()));
}

TEST_F(CameraTest, ChangesWhileRenderingAreDelayedRemovalsFirst)
{
    Camera& a = MakeCamera("A");
    RenderManager& manager = GetRenderManager();
    // From here until EndRenderingCall, adding b and removing a are only queued. The list a render
    // loop may be walking therefore still holds just a.
    manager.BeginRenderingCall();
    Camera& b = MakeCamera("B");
    manager.RemoveCamera(&a);
    EXPECT_EQ((std::vector<Camera*>{&a}), Listed(manager.GetOnscreenCameras())) << "until the call ends";
    manager.EndRenderingCall();
    EXPECT_EQ((std::vector<Camera*>{&b}), Listed(manager.GetOnscreenCameras()));
}

TEST_F(CameraTest, CameraRenderablesKeepInsertionOrderWithinAQueue)
{
    CountingRenderable first, second, third;
    RenderManager& manager = GetRenderManager();
    // The highest queue is added first, so the expected order can only come from sorting by queue.
    // The two renderables at 2000 then show that equal queues keep their insertion order.
    manager.AddCameraRenderable(&second, 3000);
    manager.AddCameraRenderable(&first, 2000);
    manager.AddCameraRenderable(&third, 2000);
    // Only this test's renderables: the engine registers its own (the halo manager) as well.
    auto ours = [&]() {
        std::vector<Renderable*> order;
        for (const auto& entry : manager.GetRenderables())
            if (entry.second == &first || entry.second == &second || entry.second == &third)
                order.push_back(entry.second);
        return order;
    };
    EXPECT_EQ((std::vector<Renderable*>{&first, &third, &second}), ours());
    // Counts the entries that are not this test's own, by taking its three off the total. The last
    // check compares against it to show that the removals left the others in place.
    const size_t others = manager.GetRenderables().size() - 3;
    manager.RemoveCameraRenderable(&first);
    manager.RemoveCameraRenderable(&second);
    manager.RemoveCameraRenderable(&third);
    EXPECT_TRUE(ours().empty());
    EXPECT_EQ(others, manager.GetRenderables().size());
}

namespace
{
// Filled by the camera callback, which carries no user data and so needs a variable outside the
// fixture.
std::vector<Camera*> gRendered;
void RecordRenderedCamera(Camera* camera)
{
    gRendered.push_back(camera);
}

// Displays 0 and 2 are connected, display 1 is not.
class TwoDisplayScreen : public PlayerScreen
{
public:
    // Three displays are reported so that index 1 lies within the count and is refused for being
    // inactive, not for being out of range.
    int DisplayCount() override { return 3; }
    bool DisplayActive(int display) override { return display == 0 || display == 2; }
};

class DisplayFilterTest : public camera_test::NullDeviceCameraTest
{
protected:
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        // The screen is handed over as a pointer to a fixture member, so it must be taken out
        // again in TearDown before the fixture is destroyed.
        SetPlayerScreen(&m_Screen);
        GlobalCallbacks::Get().cameraRender.Register(&RecordRenderedCamera);
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().cameraRender.Unregister(&RecordRenderedCamera);
        SetPlayerScreen(nullptr);
        NullDeviceCameraTest::TearDown();
    }
    // Clears the record first, so the result holds only the cameras rendered by this one call, in
    // render order. It is returned by value and so survives the next call's clear.
    std::vector<Camera*> RenderDisplay(int display)
    {
        gRendered.clear();
        GetRenderManager().RenderCameras(display);
        return gRendered;
    }
    TwoDisplayScreen m_Screen;
};
}

TEST_F(DisplayFilterTest, EachDisplayRendersItsOwnCamerasAndAnInactiveDisplayNone)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    second.SetTargetDisplay(1);
    Camera& third = MakeCamera("Third");
    third.SetTargetDisplay(2);
    // Shares display 2 with the third camera, so the check on that display also shows that a
    // disabled camera is left out.
    Camera& disabled = MakeCamera("Disabled");
    disabled.SetTargetDisplay(2);
    disabled.SetEnabled(false);
    // RenderCameras is called directly here and not through PlayerRender, so the test opens and
    // closes the device frame itself.
    m_Device.BeginFrame();
    EXPECT_EQ((std::vector<Camera*>{&first}), RenderDisplay(0));
    EXPECT_EQ((std::vector<Camera*>{}), RenderDisplay(1)) << "display 1 is not connected";
    EXPECT_EQ((std::vector<Camera*>{&third}), RenderDisplay(2));
    m_Device.EndFrame();
}

namespace
{
RenderTexture* gActiveAtOverlays = nullptr;
int gOverlayCalls = 0;
// Notes the active render texture at the moment the overlays are drawn; null stands for the back
// buffer.
void RecordActiveTargetAtOverlays(int)
{
    ++gOverlayCalls;
    gActiveAtOverlays = RenderTexture::GetActive();
}

// The player's frame over the render manager: only an off-screen camera, then the displays'
// overlays, on the null device.
class PlayerFrameTest : public camera_test::NullDeviceCameraTest
{
protected:
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        SetPlayerGfxDevice(&m_Seam);
        // The overlay hook is a single global slot, not a list of callbacks, so the earlier value
        // is kept and put back in TearDown.
        m_PreviousOverlays = gPlayerLoopCallbacks.IMGUIRenderOverlays;
        gPlayerLoopCallbacks.IMGUIRenderOverlays = &RecordActiveTargetAtOverlays;
        gOverlayCalls = 0;
        gActiveAtOverlays = nullptr;
    }
    void TearDown() override
    {
        gPlayerLoopCallbacks.IMGUIRenderOverlays = m_PreviousOverlays;
        SetPlayerGfxDevice(nullptr);
        // The active texture is global state, so it is reset here to keep a test's target from
        // staying active in the next one.
        RenderTexture::SetActive(nullptr);
        NullDeviceCameraTest::TearDown();
    }
    PlayerGfxDevice m_Seam;
    void (*m_PreviousOverlays)(int) = nullptr;
};
}

TEST_F(PlayerFrameTest, OverlaysAfterAnOffscreenCameraDrawIntoTheBackBuffer)
{
    Camera& camera = MakeCamera("Offscreen");
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(64);
    target->SetHeight(64);
    camera.SetTargetTexture(target);
    ASSERT_EQ((std::vector<Camera*>{&camera}), Listed(GetRenderManager().GetOffscreenCameras()));
    // Starting with the texture active means that a null seen by the overlays must come from the
    // frame itself and not from the state before it.
    ASSERT_TRUE(RenderTexture::SetActive(target));
    PlayerRender(true);
    // Null is also the starting value of gActiveAtOverlays, so the call count is what proves that
    // the hook ran and stored it.
    EXPECT_EQ(1, gOverlayCalls);
    EXPECT_EQ(nullptr, gActiveAtOverlays) << "the overlays draw on the back buffer";
    EXPECT_EQ(nullptr, RenderTexture::GetActive()) << "and the frame ends on it";
}

namespace
{
// The player's frame calls reaching the engine's device.
class DeviceFrameSeam : public PlayerGfxDevice
{
public:
    bool IsInsideFrame() override { return GetGfxDevice().IsInsideFrame(); }
    void BeginFrame() override { GetGfxDevice().BeginFrame(); }
    void EndFrame() override { GetGfxDevice().EndFrame(); }
    void PresentFrame() override { GetGfxDevice().PresentFrame(); }
};

// The player's frame on a device that notes its calls.
class PlayerFrameOrderTest : public camera_test::DeviceCameraTest<RecordingGfxDevice>
{
protected:
    void SetUp() override
    {
        DeviceCameraTest::SetUp();
        SetPlayerGfxDevice(&m_Seam);
    }
    void TearDown() override
    {
        SetPlayerGfxDevice(nullptr);
        RenderTexture::SetActive(nullptr);
        DeviceCameraTest::TearDown();
    }
    // Returns the index of the first matching call at or after `from`, or calls.size() when there
    // is none. A missing call thus compares as later than every recorded one, so a test of order
    // needs a separate check that the call took place, such as CountCalls.
    static size_t IndexOf(const std::vector<std::string>& calls, const std::string& name, size_t from = 0)
    {
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i] == name)
                return i;
        return calls.size();
    }
    DeviceFrameSeam m_Seam;
};
}

// The off-screen cameras render and the back buffer is made active before the frame begins on
// the back buffer; a camera drawing into a texture still draws inside a begun frame, which its
// own render begins.
TEST_F(PlayerFrameOrderTest, TheFrameBeginsAfterTheOffscreenCamerasAndTheBackBuffer)
{
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    texture->SetWidth(32);
    texture->SetHeight(32);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // A frame left open would keep the next render from having to begin one. Closing it before
    // ClearCalls also keeps this EndFrame out of the record.
    if (m_Device.IsInsideFrame())
        m_Device.EndFrame();
    m_Device.ClearCalls();
    PlayerRender(true);
    std::vector<std::string> calls = m_Device.GetCallNames();
    const size_t backBuffer = IndexOf(calls, "SetRenderTargets");
    ASSERT_LT(backBuffer, calls.size()) << "the back buffer was made active";
    EXPECT_LT(backBuffer, IndexOf(calls, "BeginFrame")) << "before the frame begins";
    EXPECT_EQ(1u, m_Device.CountCalls("BeginFrame"));

    // The second half repeats the frame with a camera that draws into the texture. The count of
    // one below means that PlayerRender goes on with the frame begun by the camera's render and
    // does not begin another.
    Camera& camera = MakeCamera("Offscreen");
    camera.SetTargetTexture(texture);
    if (m_Device.IsInsideFrame())
        m_Device.EndFrame();
    m_Device.ClearCalls();
    PlayerRender(true);
    calls = m_Device.GetCallNames();
    const size_t begin = IndexOf(calls, "BeginFrame");
    EXPECT_LT(begin, IndexOf(calls, "Clear")) << "the camera clears its texture inside the frame";
    EXPECT_EQ(1u, m_Device.CountCalls("BeginFrame"));
    // The camera goes before the texture, so it is not left holding a destroyed target.
    DestroyObjectHighLevel(camera.GetGameObjectPtr());
    DestroySingleObject(texture);
}
