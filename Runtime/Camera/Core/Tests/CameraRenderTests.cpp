/*
 * Checks how a Camera decides on and carries out a render: its path, HDR, shadows, depth textures,
 * stereo eyes and culling, and the device and shader state it leaves behind. Fixtures with a
 * device use a null one or a subclass of it, so outcomes are read from state, counters and
 * recording stubs, not pixels. Much of that state is global (graphics caps, manager pointers,
 * hooks, the shared pass context), so fixtures set it after the base SetUp and put it back before
 * the base TearDown. Table-driven tests reuse one camera, so a row writes its inputs before the
 * outcome is checked.
 */
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <vector>

#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/ImageFilters.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

using camera_test::CameraTest;

TEST(CameraRender, ZBufferParamsForNear03AndFar1000)
{
    // With r = far / near the expected vector is (1 - r, r, (1 - r) / far, r / far). Here r = 1000
    // / 0.3 = 3333.33, so x = -3332.33, z = -3332.33 / 1000 = -3.33233 and w = 3.33333, which is
    // also 1 / near.
    const Vector4f z = CalculateZBufferParams(0.3f, 1000.0f);
    EXPECT_NEAR(-3332.33333f, z.x, 0.01f);
    EXPECT_NEAR(3333.33333f, z.y, 0.01f);
    EXPECT_NEAR(-3.33233f, z.z, 1e-4f);
    EXPECT_NEAR(3.33333f, z.w, 1e-4f);
}

// A plane at 0 (an orthographic camera may have one) has its reciprocal taken as 1.
TEST(CameraRender, ZBufferParamsWithAPlaneAtZero)
{
    struct Case
    {
        float nearPlane, farPlane;
        Vector4f expected;
    };
    // For near -5 and far 0, far / near is 0, giving x = 1 and y = 0; 1 / far counts as 1, so z
    // and w repeat x and y. For near 0 and far 10, 1 / near counts as 1, so y = 10 and x = 1 - 10
    // = -9, and dividing by the real far plane gives z = -0.9 and w = 1.
    for (const Case& c : {Case{-5.0f, 0.0f, Vector4f(1.0f, 0.0f, 1.0f, 0.0f)}, Case{0.0f, 10.0f, Vector4f(-9.0f, 10.0f, -0.9f, 1.0f)}})
    {
        const Vector4f z = CalculateZBufferParams(c.nearPlane, c.farPlane);
        EXPECT_NEAR(c.expected.x, z.x, 1e-5f) << c.nearPlane << " " << c.farPlane;
        EXPECT_NEAR(c.expected.y, z.y, 1e-5f) << c.nearPlane << " " << c.farPlane;
        EXPECT_NEAR(c.expected.z, z.z, 1e-5f) << c.nearPlane << " " << c.farPlane;
        EXPECT_NEAR(c.expected.w, z.w, 1e-5f) << c.nearPlane << " " << c.farPlane;
    }
}

TEST_F(CameraTest, RenderingPathFallsBackToForward)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(3);
    camera.SetOrthographic(true);
    EXPECT_EQ(1, camera.CalculateRenderingPath()) << "orthographic deferred";
    // The orthographic flag is cleared so that the second refusal of path 3 can come only from the
    // device's abilities.
    camera.SetOrthographic(false);
    EXPECT_EQ(1, camera.CalculateRenderingPath()) << "the device lacks deferred shading";
    // A path that needs no fallback is returned as asked, which shows that the 1 above is not a
    // fixed answer.
    camera.SetRenderingPath(0);
    EXPECT_EQ(0, camera.CalculateRenderingPath());
}

namespace
{
// Gives a test control over the inputs of the HDR decision: the anti-aliasing of the quality
// level, support for the device's default HDR format, and mixed bit depth targets. Caps are
// global, so the values found in SetUp are kept and put back. Other caps a test changes are its
// own to restore.
class HDRChoiceTest : public camera_test::NullDeviceCameraTest
{
protected:
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        m_Quality = CreateObjectFromCode<QualitySettings>();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        // Level 0 is made current because SetAntiAliasing edits level 0; with another level
        // current its changes would not reach the camera.
        m_Quality->SetCurrentIndex(0, false);
        m_Format = GetGfxDevice().GetDefaultHDRRTFormat();
        m_Supported = GetGraphicsCaps().supportsRenderTextureFormat[m_Format];
        m_Mixed = GetGraphicsCaps().hasMixedBitDepthMRT;
    }
    void TearDown() override
    {
        GetGraphicsCaps().supportsRenderTextureFormat[m_Format] = m_Supported;
        GetGraphicsCaps().hasMixedBitDepthMRT = m_Mixed;
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        NullDeviceCameraTest::TearDown();
    }
    void SetAntiAliasing(int samples) { m_Quality->GetLevelsForEditing()[0].antiAliasing = samples; }

    QualitySettings* m_Quality = nullptr;
    RenderTextureFormat m_Format = kRTFormatARGB32;
    bool m_Supported = false, m_Mixed = false;
};
}

TEST_F(HDRChoiceTest, HDRNeedsTheFlagAFormatAndNoForwardMultisampling)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathForward);
    GetGraphicsCaps().supportsRenderTextureFormat[m_Format] = true;
    struct Row
    {
        bool hdr;
        bool formatSupported;
        int antiAliasing;
        bool expected;
    };
    // The first row lacks only the request and the last only the format. The rows between differ
    // just in the sample count: 0 allows HDR, 2 and 4 refuse it. A row that expects false
    // therefore has a single cause.
    const Row rows[] = {
        {false, true, 0, false}, // not asked for
        {true, true, 0, true},   // forward without multisampling
        {true, true, 4, false},  // forward with 4 samples renders without HDR
        {true, true, 2, false},
        {true, false, 0, false}, // no HDR render texture format
    };
    for (const Row& row : rows)
    {
        camera.SetHDR(row.hdr);
        GetGraphicsCaps().supportsRenderTextureFormat[m_Format] = row.formatSupported;
        SetAntiAliasing(row.antiAliasing);
        EXPECT_EQ(row.expected, camera.CalculateUsingHDR())
            << "hdr " << row.hdr << " format " << row.formatSupported << " aa " << row.antiAliasing;
    }
}

TEST_F(HDRChoiceTest, DeferredShadingIgnoresMultisamplingButNeedsMixedBitDepthTargets)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The fixture does not restore these two caps, so they are kept here. They are forced on so
    // that the deferred request holds, and the assertion below keeps the test from checking
    // another path's rule.
    const bool hadPath3 = caps.hasRenderingPath3, hadRT = caps.hasRenderToTexture;
    caps.hasRenderingPath3 = true;
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[m_Format] = true;
    Camera& camera = MakeCamera();
    camera.SetHDR(true);
    camera.SetRenderingPath(kRenderPathDeferred);
    SetAntiAliasing(4);
    ASSERT_EQ(kRenderPathDeferred, camera.CalculateRenderingPath());
    // Only this cap changes between the two checks. The 4 samples set above stay in force and
    // would rule out HDR on the forward path.
    caps.hasMixedBitDepthMRT = true;
    EXPECT_TRUE(camera.CalculateUsingHDR());
    caps.hasMixedBitDepthMRT = false;
    EXPECT_FALSE(camera.CalculateUsingHDR());
    caps.hasRenderingPath3 = hadPath3;
    caps.hasRenderToTexture = hadRT;
}

TEST_F(HDRChoiceTest, EachReasonToRenderWithoutHDRGivesItsWarningInOrder)
{
    // The texts are compared whole, so a change to a warning's wording has to be made here too.
    const std::string multisample =
        "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without HDR "
        "buffers. Disable Antialiasing in the Quality settings if you want to use HDR.";
    const std::string format = "HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.";
    const std::string mixed =
        "HDR in combination with Deferred Shading Rendering Path requires mixed bit depth MRTs, which are not available on this "
        "platform. This camera will render without HDR buffers.";
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool hadPath2 = caps.hasRenderingPath2, hadPath3 = caps.hasRenderingPath3, hadRT = caps.hasRenderToTexture;
    caps.hasRenderingPath2 = caps.hasRenderingPath3 = true;
    caps.hasRenderToTexture = true;
    Camera& camera = MakeCamera();
    camera.SetHDR(true);
    struct Row
    {
        int path;
        int antiAliasing;
        bool formatSupported;
        bool mixedTargets;
        std::vector<std::string> expected;
    };
    // The order is multisampling, format, mixed targets, and a warning is left out where it does
    // not concern the path. With neither cap available, forward with 4 samples gives the first
    // two, since it does not need mixed targets; deferred with 2 samples gives the last two, since
    // it ignores samples. The pre-pass path gets no warning about missing mixed targets.
    const Row rows[] = {
        {kRenderPathForward, 0, true, true, {}},
        {kRenderPathForward, 4, true, true, {multisample}},
        {kRenderPathForward, 4, false, false, {multisample, format}},
        {kRenderPathVertex, 4, true, true, {}},  // the warning names the forward path only
        {kRenderPathDeferred, 4, true, true, {}},
        {kRenderPathDeferred, 0, true, false, {mixed}},
        {kRenderPathDeferred, 2, false, false, {format, mixed}},
        {kRenderPathPrePass, 0, true, false, {}},
    };
    for (const Row& row : rows)
    {
        camera.SetRenderingPath(row.path);
        SetAntiAliasing(row.antiAliasing);
        caps.supportsRenderTextureFormat[m_Format] = row.formatSupported;
        caps.hasMixedBitDepthMRT = row.mixedTargets;
        EXPECT_EQ(row.expected, camera.GetHDRWarnings()) << "path " << row.path << " aa " << row.antiAliasing << " format "
                                                         << row.formatSupported << " mixed " << row.mixedTargets;
        // A warning is given exactly when the camera renders without HDR.
        EXPECT_EQ(row.expected.empty() && row.path != kRenderPathVertex, camera.CalculateUsingHDR()) << "path " << row.path;
    }
    caps.hasRenderingPath2 = hadPath2;
    caps.hasRenderingPath3 = hadPath3;
    caps.hasRenderToTexture = hadRT;
}

TEST_F(HDRChoiceTest, AMultisampledCameraHandsItsFiltersTheScreenUnlessTheDeviceResolvesForThem)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool hadMultiSample = caps.hasMultiSample, hadResolve = caps.hasMultiSampledImageFilterResolve;
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathForward);
    // The filter gives the camera a reason to render into a texture. Its function does nothing
    // because no image is rendered; only the decision is asked for.
    ImageFilter filter;
    filter.component = &camera;
    filter.renderFunction = [](Object*, RenderTexture*, RenderTexture*) {};
    camera.AddImageFilter(filter);
    struct Row
    {
        bool multiSample;
        int antiAliasing;
        bool resolves;
        bool expected;
    };
    // The texture is refused only when the device multisamples, the quality level asks for 2 or
    // more samples and the device cannot resolve for the filters. Counts 0 and 1 both mean no
    // multisampling. In the last row the 4 samples have no effect, because the device cannot
    // multisample.
    const Row rows[] = {
        {true, 0, false, true},  {true, 1, false, true},  {true, 2, false, false},
        {true, 4, false, false}, {true, 4, true, true},   {false, 4, false, true},
    };
    for (const Row& row : rows)
    {
        caps.hasMultiSample = row.multiSample;
        caps.hasMultiSampledImageFilterResolve = row.resolves;
        SetAntiAliasing(row.antiAliasing);
        EXPECT_EQ(row.expected, camera.CalculateNeedsToRenderIntoRT())
            << "multisample " << row.multiSample << " aa " << row.antiAliasing << " resolves " << row.resolves;
    }
    caps.hasMultiSample = hadMultiSample;
    caps.hasMultiSampledImageFilterResolve = hadResolve;
}

namespace
{
// Answers yes whatever it is asked, so that a no from the camera comes from the camera's own
// checks.
bool ShadowsAlwaysPossible(bool)
{
    return true;
}
}

TEST_F(HDRChoiceTest, AProjectionWhoseDepthReadsXOrYCastsNoShadows)
{
    SetCameraShadowsQuery(&ShadowsAlwaysPossible);
    Camera& camera = MakeCamera();
    EXPECT_TRUE(camera.CalculateCanDoShadows()) << "the camera's own perspective projection";
    // The matrix is stored by column, so elements 2 and 6 are the x and y factors of the row that
    // yields clip depth. Both are zero in an ordinary perspective projection; 0.25 makes depth
    // vary with x or y. The reset at the end of the loop keeps the first change out of the second
    // pass.
    for (int element : {2, 6})
    {
        Matrix4x4f projection = camera.GetProjectionMatrix();
        projection[element] = 0.25f;
        camera.SetProjectionMatrix(projection);
        EXPECT_FALSE(camera.CalculateCanDoShadows()) << "element " << element;
        camera.ResetProjectionMatrix();
    }
    EXPECT_TRUE(camera.CalculateCanDoShadows());
    // With no query installed the answer is no, even for the projection accepted just before. This
    // also leaves the global hook empty for later tests.
    SetCameraShadowsQuery(nullptr);
    EXPECT_FALSE(camera.CalculateCanDoShadows()) << "no lighting to cast shadows";
}

namespace
{
// The handlers are plain functions with no access to the test object, so the counts live in
// globals and are zeroed before each render that is checked.
int gPreRenders = 0, gPostRenders = 0;
void CountPreRender(void*, int, MessageData&)
{
    ++gPreRenders;
}
void CountPostRender(void*, int, MessageData&)
{
    ++gPostRenders;
}
class ScriptRenderTest : public camera_test::NullDeviceCameraTest
{
};
}

TEST_F(ScriptRenderTest, AReplacementShaderRenderSendsNeitherPreNorPostRender)
{
    Derud::GameObject::RegisterMessageHandler(CLASS_Camera, kPreRender, &CountPreRender, kMessageParameterNone);
    Derud::GameObject::RegisterMessageHandler(CLASS_Camera, kPostRender, &CountPostRender, kMessageParameterNone);
    Derud::GameObject::InitializeMessageHandlers();
    Camera& camera = MakeCamera("Script", Vector3f(0, 0, -3));
    camera.SetEnabled(false);
    gPreRenders = gPostRenders = 0;
    // This render proves that the handlers are wired up; without its counts of 1 the zeros
    // expected below would mean nothing. It also shows that a disabled camera still sends both
    // messages when rendered on request.
    camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_EQ(1, gPreRenders);
    EXPECT_EQ(1, gPostRenders);

    Shader* replacement = CreateObjectFromCode<Shader>();
    gPreRenders = gPostRenders = 0;
    camera.StandaloneRender(kRenderFlagSetRenderTarget, replacement, "RenderType");
    EXPECT_EQ(0, gPreRenders);
    EXPECT_EQ(0, gPostRenders);
    EXPECT_EQ(nullptr, GetRenderManager().GetCurrentCameraPtr()) << "the caller had no current camera";
}

TEST_F(ScriptRenderTest, AShaderThatFailedWhileDrawingIsHandledByTheCamerasRender)
{
    Camera& camera = MakeCamera("Script", Vector3f(0, 0, -3));
    camera.SetEnabled(false);
    Shader* shader = CreateObjectFromCode<Shader>();
    // The pass has both a vertex and a fragment program so that the shader starts out supported.
    // The assertion below confirms it, since losing support later proves nothing otherwise.
    ASSERT_TRUE(shader->SetScript(TextAsset::ScriptString("Shader \"Test/FailsWhileDrawing\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } "
                                                          "Program \"fp\" { SubProgram { \"f\" } } } } }"), false));
    ASSERT_TRUE(shader->IsSupported());
    // Handled by the render itself, before any frame step runs.
    Shader::MarkShaderHasErrors(shader);
    // No object in the test uses the shader, yet the render picks up the mark: afterwards the
    // shader counts as unsupported and its place is taken by the shared default shader.
    camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(Shader::GetDefaultDuvoraDodShader(), shader->GetShaderLabShader());
    DestroySingleObject(shader);
}

namespace
{
std::vector<Camera*> gHookCameras;
void RecordHookCamera(Camera* camera)
{
    gHookCameras.push_back(camera);
}
}

// The before-render hooks learn which camera is about to draw.
TEST_F(ScriptRenderTest, TheBeforeRenderHooksGetTheCameraAboutToRender)
{
    Camera& first = MakeCamera("First", Vector3f(0, 0, -3));
    Camera& second = MakeCamera("Second", Vector3f(0, 0, 3));
    first.SetEnabled(false);
    second.SetEnabled(false);
    gHookCameras.clear();
    ASSERT_TRUE(GlobalCallbacks::Get().cameraRender.Register(&RecordHookCamera));
    first.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    second.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    // Unregistered before the comparison, so that later renders in the same process do not append
    // to the list. The expected list is in render order, with one call per render.
    GlobalCallbacks::Get().cameraRender.Unregister(&RecordHookCamera);
    EXPECT_EQ((std::vector<Camera*>{&first, &second}), gHookCameras);
}

TEST_F(ScriptRenderTest, ARenderOutsideTheFrameIsAFrameOfItsOwnAndOneInsideLeavesTheFrameOpen)
{
    Camera& camera = MakeCamera("Script", Vector3f(0, 0, -3));
    camera.SetEnabled(false);
    // The device has to start outside a frame, so that StandaloneRender must open one and close it
    // again. In the second half the test opens the frame itself, and a render that closed it would
    // cut off the caller's remaining drawing.
    ASSERT_FALSE(m_Device.IsInsideFrame());
    camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_FALSE(m_Device.IsInsideFrame());

    m_Device.BeginFrame();
    camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_TRUE(m_Device.IsInsideFrame());
    m_Device.EndFrame();
}

TEST_F(ScriptRenderTest, TheCallersCameraGetsItsShaderValuesBack)
{
    Camera& caller = MakeCamera("Caller", Vector3f(1, 2, 3));
    Camera& script = MakeCamera("Script", Vector3f(0, 0, -3));
    script.SetEnabled(false);
    m_Device.BeginFrame();
    // Making the caller current and running its SetupRender publishes its position to the device
    // as (1, 2, 3, 0). That gives the script camera's render something to put back. The current
    // camera and the device value are checked separately, because restoring just the pointer would
    // leave shaders reading (0, 0, -3).
    GetRenderManager().SetCurrentCamera(&caller);
    caller.SetupRender(*g_SharedPassContext, 0);
    const Vector4f before = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecWorldSpaceCameraPos);
    EXPECT_EQ(Vector4f(1, 2, 3, 0), before);

    script.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_EQ(&caller, GetRenderManager().GetCurrentCameraPtr());
    EXPECT_EQ(before, m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecWorldSpaceCameraPos));

    // Without the restore the script camera's values stay.
    script.StandaloneRender(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreRenderState, nullptr, "");
    EXPECT_EQ(Vector4f(0, 0, -3, 0), m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecWorldSpaceCameraPos));
    m_Device.EndFrame();
}

// A render that keeps its state keeps its camera current, for the drawing that follows it.
TEST_F(ScriptRenderTest, ARenderKeepingItsStateLeavesItsCameraCurrent)
{
    Camera& caller = MakeCamera("Caller", Vector3f(1, 2, 3));
    Camera& script = MakeCamera("Script", Vector3f(0, 0, -3));
    script.SetEnabled(false);
    GetRenderManager().SetCurrentCamera(&caller);
    script.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_EQ(&caller, GetRenderManager().GetCurrentCameraPtr());
    // The render above shows the default, in which the caller is current again. A caller that adds
    // this flag has to set the current camera itself if it wants its own back.
    script.StandaloneRender(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreRenderState, nullptr, "");
    EXPECT_EQ(&script, GetRenderManager().GetCurrentCameraPtr());
}

namespace
{
// A device whose clear lasts until the monotonic clock has moved on, noting the ticks it took.
class TimedClearDevice : public NullGfxDevice
{
public:
    // Spinning until the tick count changes makes a clear cost at least one tick. A null clear
    // could otherwise start and end on the same tick, and a measured zero could not be told from
    // no measuring at all.
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        const uint64_t start = GetMonotonicTicks();
        uint64_t now = start;
        while (now == start)
            now = GetMonotonicTicks();
        spent += now - start;
        ++clears;
        NullGfxDevice::Clear(flags, color, depth, stencil);
    }
    uint64_t spent = 0;
    int clears = 0;
};
class ClearTimeTest : public camera_test::DeviceCameraTest<TimedClearDevice>
{
};
}

// The camera's clears are the device's clears, and the time they take (the device's clear
// within it) is added to the device's clear-time statistic; a camera that clears nothing adds none.
TEST_F(ClearTimeTest, TheCamerasClearsAddTheirTimeToTheDevicesClearTime)
{
    struct Case
    {
        const char* name;
        unsigned clearFlags;
        bool loopsClear;  // the render loops' ClearNoSkybox, else Clear
        int clears;
    };
    const Case cases[] = {
        {"solid colour", kCameraClearSolidColor, false, 1},
        {"depth only, from a loop", kCameraClearDepth, true, 1},
        {"nothing", kCameraClearNothing, false, 0},
        {"nothing, from a loop", kCameraClearNothing, true, 0},
    };
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        camera.SetClearFlags(c.clearFlags);
        // The statistic and the device's own counters are zeroed together because they are
        // compared below; ticks left from an earlier row would make the rows that clear nothing
        // look timed.
        m_Device.GetFrameStats().ResetFrame();
        EXPECT_EQ(0u, m_Device.GetFrameStats().GetClientStats().clearTicks);
        m_Device.spent = 0;
        m_Device.clears = 0;
        // Clearing twice shows that the statistic adds up: a row with one clear per call expects 2
        // device clears, and a statistic holding only the last call's time could fall below the
        // sum in spent.
        for (int i = 0; i < 2; ++i)
        {
            if (c.loopsClear)
                camera.ClearNoSkybox(false);
            else
                camera.Clear();
        }
        EXPECT_EQ(2 * c.clears, m_Device.clears);
        const uint64_t counted = m_Device.GetFrameStats().GetClientStats().clearTicks;
        // The camera's measurement encloses the device's, so it can be longer but not shorter. The
        // check after it relies on the busy wait in Clear for a non-zero time.
        EXPECT_GE(counted, m_Device.spent);
        EXPECT_EQ(c.clears != 0, counted > 0);
    }
}

namespace
{
// A device that can be told it cannot draw (a lost context).
class LosableDevice : public NullGfxDevice
{
public:
    bool IsValidState() override { return valid; }
    // Starts as true so that the fixture sets up with a working device. The test switches it off
    // for the render and back on before the tear-down.
    bool valid = true;
};
class LostDeviceRenderTest : public camera_test::DeviceCameraTest<LosableDevice>
{
};
}

// Nothing is drawn on a device that cannot draw: the frame begun for the render is ended, nothing
// is put back, and the camera asked to render stays current.
TEST_F(LostDeviceRenderTest, ARenderOnADeviceThatCannotDrawEndsItsFrameAndLeavesItsCameraCurrent)
{
    Camera& caller = MakeCamera("Caller", Vector3f(1, 2, 3));
    Camera& script = MakeCamera("Script", Vector3f(0, 0, -3));
    script.SetEnabled(false);
    GetRenderManager().SetCurrentCamera(&caller);
    m_Device.valid = false;
    // On a working device the same flags bring the caller's camera back. Here the render stops
    // after making its own camera current and before the step that restores.
    script.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_FALSE(m_Device.IsInsideFrame());
    EXPECT_EQ(&script, GetRenderManager().GetCurrentCameraPtr());
    m_Device.valid = true;
}

namespace
{
// The texture the shared pass context names _CameraDepthTexture; 0 when it names none.
int ContextDepthTextureID()
{
    const ShaderPropertySheet& sheet = g_SharedPassContext->properties;
    const int offset = sheet.FindPropertyOffset(kSLPropCameraDepthTexture, ShaderPropertySheet::kTexture);
    if (offset < 0)
        return 0;
    const int id = sheet.GetTexture(offset).texEnv.textureID.m_ID;
    // A cleared slot can still exist in the sheet, holding the ID of a default TextureID. IDs that
    // are not positive are reported as 0 too, so a test has one value for a missing slot and an
    // empty one.
    return id > 0 ? id : 0;
}

// Renders to textures with depth targets while a test runs.
class DepthTextureCaps
{
public:
    // The members are initialised before the body runs, so they hold the old caps by the time the
    // body overwrites them.
    DepthTextureCaps()
        : m_RenderToTexture(GetGraphicsCaps().hasRenderToTexture),
          m_Depth(GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth]), m_MaxSize(GetGraphicsCaps().maxRenderTextureSize)
    {
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = true;
        GetGraphicsCaps().maxRenderTextureSize = 4096;
    }
    // Restoring in the destructor also covers a test that returns early through a failed ASSERT.
    // As a local of the test, the object goes before the fixture's TearDown runs.
    ~DepthTextureCaps()
    {
        GetGraphicsCaps().hasRenderToTexture = m_RenderToTexture;
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = m_Depth;
        GetGraphicsCaps().maxRenderTextureSize = m_MaxSize;
    }

private:
    bool m_RenderToTexture, m_Depth;
    int m_MaxSize;
};
}

// The depth texture of a render on request goes back to the pool when it ends: afterwards the
// context names what it named before (here nothing), unless the caller asked to keep the state.
TEST_F(ScriptRenderTest, TheContextNamesTheCallersDepthTextureAgainAfterARender)
{
    DepthTextureCaps caps;
    Camera& script = MakeCamera("Script", Vector3f(0, 0, -3));
    script.SetEnabled(false);
    script.SetDepthTextureMode(1);
    g_SharedPassContext->properties.SetTextureWithNoAuxiliaryProperties(kSLPropCameraDepthTexture, TextureID(), kTexDim2D);
    ASSERT_EQ(0, ContextDepthTextureID());
    // This render keeps its state so that the published texture can be seen. Without it, the 0
    // expected after the next render could just as well mean that no depth texture was made.
    script.StandaloneRender(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreRenderState, nullptr, "");
    EXPECT_NE(0, ContextDepthTextureID()) << "the render published its depth texture";
    // The slot is emptied by hand because the render above was told to leave its state; the next
    // one has to start from a caller that names nothing.
    g_SharedPassContext->properties.SetTextureWithNoAuxiliaryProperties(kSLPropCameraDepthTexture, TextureID(), kTexDim2D);
    ASSERT_EQ(0, ContextDepthTextureID());

    script.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_EQ(0, ContextDepthTextureID()) << "the released depth texture is no longer named";
}

namespace
{
// The records handed out by AddSuns are static ints, so the destroy callback must not free
// anything.
void ForgetShadowRecord(void*) {}

// Depth textures decided for one camera render, with quality and graphics settings of its own.
class DepthTextureChoiceTest : public HDRChoiceTest
{
protected:
    void SetUp() override
    {
        HDRChoiceTest::SetUp();
        m_Graphics = CreateObjectFromCode<GraphicsSettings>();
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_Graphics);
        SetCameraShadowsQuery(&ShadowsAlwaysPossible);
        m_NpotRT = GetGraphicsCaps().npotRT;
        GetGraphicsCaps().npotRT = 2;
    }
    void TearDown() override
    {
        // The pool would otherwise hand the next test textures of an object model that is gone.
        GetRenderBufferManager().Cleanup();
        // The tests make their camera current and leave it so; the pointer is cleared before the
        // base fixture is torn down.
        GetRenderManager().SetCurrentCamera(nullptr);
        GetGraphicsCaps().npotRT = m_NpotRT;
        SetCameraShadowsQuery(nullptr);
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        HDRChoiceTest::TearDown();
    }
    // A cull's lights: a main directional light and a second one, either casting shadows.
    static void AddSuns(CullResults& results, bool mainCasts, bool secondCasts)
    {
        static int records[2];
        ActiveLights& lights = results.activeLights;
        lights.hasMainLight = true;
        for (int i = 0; i < 2; ++i)
        {
            // The reference is used within its own iteration only, since adding the next light may
            // move the list's storage.
            ActiveLight& light = lights.lights.emplace_back();
            light.lightType = kLightDirectional;
            if (i == 0 ? mainCasts : secondCasts)
            {
                light.shadowedLight = &records[i];
                results.shadowedLights.push_back(&records[i]);
                // Set for either light, so when only the second casts, the flag is on while the
                // main light has no shadow record. That case tells a check of the main light from
                // a check of this flag alone.
                lights.hasShadowedDirectionalLight = true;
            }
        }
        lights.numDirLights = 2;
        results.destroyShadowedLight = &ForgetShadowRecord;
    }
    static Shader* MakeShader(const char* text)
    {
        // The result of SetScript is checked with EXPECT and not ASSERT, because a fatal assertion
        // returns without a value and this function must return one. The caller destroys the
        // shader when done.
        Shader* shader = CreateObjectFromCode<Shader>();
        EXPECT_TRUE(shader->SetScript(TextAsset::ScriptString(text), false));
        return shader;
    }

    GraphicsSettings* m_Graphics = nullptr;
    int m_NpotRT = 0;
};
}

TEST_F(DepthTextureChoiceTest, SoftParticlesNeedAPerspectiveCameraAndTheDepthTexture)
{
    DepthTextureCaps caps;
    struct Row
    {
        bool softParticles, orthographic;
        int path, depthMode;
        bool depthFormat, expected;
        const char* what;
    };
    // Besides the quality setting, forward needs a perspective camera, a requested depth texture
    // and a supported depth format. Deferred shading needs neither the request nor the format, so
    // mode 0 without the format still expects true; an orthographic camera or a level without soft
    // particles turns the keyword off there too.
    const Row rows[] = {
        {true, false, kRenderPathForward, 1, true, true, "forward with a depth texture"},
        {true, false, kRenderPathForward, 0, true, false, "forward without a depth texture"},
        {true, false, kRenderPathForward, 1, false, false, "the depth texture cannot be made"},
        {true, true, kRenderPathForward, 1, true, false, "orthographic"},
        {false, false, kRenderPathForward, 1, true, false, "the quality level has no soft particles"},
        {true, false, kRenderPathDeferred, 0, false, true, "deferred shading fills depth itself"},
        {true, false, kRenderPathPrePass, 0, true, true, "deferred lighting"},
        {true, true, kRenderPathDeferred, 0, true, false, "orthographic deferred"},
        {false, false, kRenderPathDeferred, 0, true, false, "deferred without soft particles"},
    };
    Camera& camera = MakeCamera("Soft", Vector3f(0, 0, -3));
    GetRenderManager().SetCurrentCamera(&camera);
    for (const Row& row : rows)
    {
        m_Quality->GetLevelsForEditing()[0].softParticles = row.softParticles;
        camera.SetOrthographic(row.orthographic);
        camera.SetDepthTextureMode(row.depthMode);
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = row.depthFormat;
        // No cull is run. The row's path is written straight into fresh results, so the device's
        // support for that path does not come into it.
        CullResults results;
        results.renderPath = row.path;
        // The keyword starts on, so a row expecting false passes only if UpdateDepthTextures turns
        // it off and does not merely leave it alone.
        g_SharedPassContext->keywords.Enable(kKeywordSoftParticles);
        camera.UpdateDepthTextures(results, *g_SharedPassContext);
        EXPECT_EQ(row.expected, g_SharedPassContext->keywords.IsEnabled(kKeywordSoftParticles)) << row.what;
        camera.CleanupDepthTextures();
    }
    g_SharedPassContext->keywords.Disable(kKeywordSoftParticles);
}

// A deferred camera renders the scene's depth into a texture of its own, unless the device makes
// that depth itself: then not even a depth texture asked for is rendered.
TEST_F(DepthTextureChoiceTest, ADeferredCameraLeavesTheDepthToADeviceThatMakesIt)
{
    DepthTextureCaps caps;
    Camera& camera = MakeCamera("Deferred", Vector3f(0, 0, -3));
    GetRenderManager().SetCurrentCamera(&camera);
    for (const bool devicesOwn : {false, true})
    {
        GetGraphicsCaps().providesDeferredDepth = devicesOwn;
        for (const int depthMode : {0, 1})
        {
            camera.SetDepthTextureMode(depthMode);
            CullResults results;
            results.renderPath = kRenderPathPrePass;
            // The slot is emptied for each combination, so a texture named after the update was
            // put there by that update and is not left from an earlier pass.
            g_SharedPassContext->properties.SetTextureWithNoAuxiliaryProperties(kSLPropCameraDepthTexture, TextureID(), kTexDim2D);
            camera.UpdateDepthTextures(results, *g_SharedPassContext);
            EXPECT_EQ(!devicesOwn, ContextDepthTextureID() != 0) << devicesOwn << " " << depthMode;
            camera.CleanupDepthTextures();
        }
    }
    GetGraphicsCaps().providesDeferredDepth = false;
}

// The screen-space shadows of a forward camera's main light read the camera's depth texture.
TEST_F(DepthTextureChoiceTest, AShadowedMainLightOnTheForwardPathGetsTheDepthTexture)
{
    DepthTextureCaps caps;
    // The LightMode tag separates the two shaders: the ForwardBase pass counts as lit, the
    // untagged pass does not. The assertions below confirm this, because the replacement rows rest
    // on m_HasLitPasses.
    Shader* lit = MakeShader("Shader \"Test/LitReplacement\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } "
                             "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }");
    Shader* unlit = MakeShader("Shader \"Test/UnlitReplacement\" { SubShader { Pass { "
                               "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }");
    ASSERT_NE(nullptr, lit->GetShaderLabShader());
    ASSERT_NE(nullptr, unlit->GetShaderLabShader());
    ASSERT_TRUE(lit->GetShaderLabShader()->m_HasLitPasses);
    ASSERT_FALSE(unlit->GetShaderLabShader()->m_HasLitPasses);
    struct Row
    {
        bool screenSpace;
        Shader* replacement;
        bool mainCasts, secondCasts, expected;
        const char* what;
    };
    // The camera's depth texture mode is 0, so a texture named after the update was asked for by
    // the shadows. That takes screen-space shadows and a casting main light, and with a
    // replacement shader also a lit pass. In the third row a light does cast shadows, but not the
    // main one, and no texture is made.
    const Row rows[] = {
        {true, nullptr, true, false, true, "a shadowed main light"},
        {false, nullptr, true, false, false, "shadows sampled without the screen-space collect"},
        {true, nullptr, false, true, false, "only a second light casts shadows"},
        {true, nullptr, false, false, false, "no light casts shadows"},
        {true, lit, true, false, true, "a replacement with lit passes"},
        {true, unlit, true, false, false, "a replacement without lit passes"},
    };
    Camera& camera = MakeCamera("Shadowed", Vector3f(0, 0, -3));
    camera.SetDepthTextureMode(0);
    // The depth texture takes the size of the camera being rendered.
    GetRenderManager().SetCurrentCamera(&camera);
    for (const Row& row : rows)
    {
        m_Graphics->m_ShaderSettings.useScreenSpaceShadows = row.screenSpace;
        CullResults results;
        results.renderPath = kRenderPathForward;
        results.shaderReplaceData.replacementShader = row.replacement;
        AddSuns(results, row.mainCasts, row.secondCasts);
        g_SharedPassContext->properties.SetTextureWithNoAuxiliaryProperties(kSLPropCameraDepthTexture, TextureID(), kTexDim2D);
        camera.UpdateDepthTextures(results, *g_SharedPassContext);
        EXPECT_EQ(row.expected, ContextDepthTextureID() != 0) << row.what;
        camera.CleanupDepthTextures();
    }
    DestroySingleObject(lit);
    DestroySingleObject(unlit);
}

namespace
{
int gOverlayDraws = 0;
void CountOverlayDraw()
{
    ++gOverlayDraws;
}
}

// The debug overlays belong to what a camera shows: an enabled camera's render and any render on
// request draw them, a disabled camera rendered by its frame does not.
TEST_F(ScriptRenderTest, OverlaysFollowTheCameraOrARenderOnRequest)
{
    SetCameraGIDebugOverlayRenderer(&CountOverlayDraw);
    Camera& camera = MakeCamera("Overlays", Vector3f(0, 0, -3));
    struct Row
    {
        bool enabled;
        int flags;
        int draws;
    };
    const Row rows[] = {
        {true, kRenderFlagSetRenderTarget, 1},
        {false, kRenderFlagSetRenderTarget, 0},
        {false, kRenderFlagSetRenderTarget | kRenderFlagStandalone, 1},
    };
    for (const Row& row : rows)
    {
        // The camera is enabled for the cull whatever the row says and switched to the row's state
        // afterwards, so that only the render sees it disabled. The assertion makes sure that a
        // count of 0 does not come from invalid results.
        camera.SetEnabled(true);
        CullResults results;
        camera.Cull(results);
        ASSERT_TRUE(results.isValid);
        camera.SetEnabled(row.enabled);
        gOverlayDraws = 0;
        camera.Render(results, *g_SharedPassContext, row.flags);
        EXPECT_EQ(row.draws, gOverlayDraws) << "enabled " << row.enabled << " flags " << row.flags;
    }
    SetCameraGIDebugOverlayRenderer(nullptr);
}

// Without a camera of its own the caller's clip planes are those of its restored matrices.
TEST_F(ScriptRenderTest, TheClipPlanesFollowTheRestoredMatrices)
{
    Camera& script = MakeCamera("Script", Vector3f(0, 0, -3));
    script.SetEnabled(false);
    Matrix4x4f projection, view;
    projection.SetOrtho(-2, 2, -1, 1, 0.5f, 20);
    view.SetTranslate(Vector3f(0, 0, -5));
    // The matrices go straight onto the device and no current camera is set, so they are the only
    // source for the caller's planes once the render has finished.
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetViewMatrix(view);
    Plane expected[6];
    // Worked out before the render and from the device's own form of the projection, which need
    // not equal the matrix that was passed in.
    ExtractProjectionPlanes(m_Device.GetDeviceProjectionMatrix() * m_Device.GetViewMatrix(), expected);

    script.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    for (int i = 0; i < 6; ++i)
    {
        // The six planes sit in consecutive parameters, with the normal in xyz and the distance in
        // w.
        const Vector4f plane = m_Device.GetBuiltinParamValues().GetVectorParam(kShaderVecCameraWorldClipPlanes0 + i);
        EXPECT_NEAR(expected[i].normal.x, plane.x, 1e-5f) << "plane " << i;
        EXPECT_NEAR(expected[i].normal.y, plane.y, 1e-5f) << "plane " << i;
        EXPECT_NEAR(expected[i].normal.z, plane.z, 1e-5f) << "plane " << i;
        EXPECT_NEAR(expected[i].distance, plane.w, 1e-5f) << "plane " << i;
    }
}

// A target resized since the camera last worked out its aspect: the render on request works
// it out again.
TEST_F(ScriptRenderTest, ARenderOnRequestResetsAnImplicitAspect)
{
    Camera& script = MakeCamera("Script", Vector3f(0, 0, -3));
    script.SetEnabled(false);
    RenderTexture* target = CreateObjectFromCode<RenderTexture>();
    target->SetWidth(100);
    target->SetHeight(100);
    script.SetTargetTexture(target);
    // Reading the aspect gives 100 / 100 = 1. After the width changes the camera still answers 1,
    // which shows that the value is kept; the render drops it, and 200 / 100 = 2 follows. Without
    // the second assertion a camera that recomputed on each read would pass too.
    ASSERT_FLOAT_EQ(1.0f, script.GetAspect());
    target->SetWidth(200);
    ASSERT_FLOAT_EQ(1.0f, script.GetAspect());
    script.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_FLOAT_EQ(2.0f, script.GetAspect());
}

namespace
{
// A VR device that answers with one view per eye (the eye sits at x = -1 or +1) and records the
// eyes it was asked to draw, with the device's view matrix when each ended.
class TestVRDevice : public IVRDevice
{
public:
    bool GetEnabled() const override { return true; }
    bool GetHasLostFocus() const override { return false; }
    bool GetApplicationHasVRFocus() const override { return true; }
    void VRFocusLoop() override {}
    bool GetActive() const override { return true; }
    // A view matrix moves the world opposite to the eye, so the eye at x = -1 gets a translation
    // of +1 and the other one -1. The sign lets the record made in EndEye tell whose matrix was on
    // the device.
    Matrix4x4f GetViewMatrix(int eye) const override
    {
        Matrix4x4f view;
        view.SetTranslate(Vector3f(eye == 0 ? 1.0f : -1.0f, 0, 0));
        return view;
    }
    Matrix4x4f GetProjectionMatrix(int) const override
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        return projection;
    }
    void SetActiveCameraPreRender(Camera*) override { ++announced; }
    void GetCullingParameters(Matrix4x4f&, Matrix4x4f&, float&) override { ++combinedCulls; }
    void SetStereoRenderTarget(int eye) override { targets.push_back(eye); }
    void EndEye(int eye) override
    {
        ended.push_back(eye);
        // Element 12 is the x translation of a matrix stored by column, read here while the ending
        // eye's view is expected to be on the device.
        viewX.push_back(GetGfxDevice().GetViewMatrix()[12]);
    }
    void PostRender() override { ++postRenders; }

    int announced = 0, combinedCulls = 0, postRenders = 0;
    std::vector<int> targets, ended;
    std::vector<float> viewX;
};

class StereoCameraTest : public camera_test::NullDeviceCameraTest
{
protected:
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        SetIVRDevice(&m_VR);
    }
    void TearDown() override
    {
        // The VR device is a member of the fixture, so the global pointer is dropped before the
        // fixture is destroyed.
        SetIVRDevice(nullptr);
        NullDeviceCameraTest::TearDown();
    }
    TestVRDevice m_VR;
};
}

TEST_F(StereoCameraTest, TargetEyesAndMirrorModeChooseTheEyesDrawn)
{
    Camera& camera = MakeCamera("Stereo", Vector3f(0, 0, -3));
    ASSERT_TRUE(camera.GetStereoEnabled());
    // A copy taken before any stereo render and compared element by element after each case, to
    // show that an eye's matrix does not stick to the camera.
    const Matrix4x4f ownView = camera.GetWorldToCameraMatrix();
    struct Case
    {
        int targetEye;
        bool mirror;
        std::vector<int> eyes;
        std::vector<float> viewX;
    };
    const Case cases[] = {
        {2, false, {1}, {-1.0f}},          // the right eye alone
        {1, false, {0}, {1.0f}},           // the left eye alone
        {3, false, {0, 1}, {1.0f, -1.0f}}, // both, culled once through the combined view
        {2, true, {0}, {1.0f}},            // mirror mode: the left eye whatever the target eye
    };
    for (const Case& c : cases)
    {
        m_VR.targets.clear();
        m_VR.ended.clear();
        m_VR.viewX.clear();
        m_VR.combinedCulls = 0;
        camera.SetTargetEye(c.targetEye);
        camera.SetStereoMirrorMode(c.mirror);
        camera.RenderStereo(kRenderFlagSetRenderTarget);
        EXPECT_EQ(c.eyes, m_VR.ended) << "target eye " << c.targetEye << (c.mirror ? " mirrored" : "");
        std::vector<int> targets = c.eyes;
        // After the last eye the render selects the target of eye 0 once more, so one extra 0 is
        // expected: both eyes give {0, 1, 0}, the right eye alone {1, 0}.
        targets.push_back(0);
        EXPECT_EQ(targets, m_VR.targets) << "target eye " << c.targetEye;
        EXPECT_EQ(c.viewX, m_VR.viewX) << "target eye " << c.targetEye;
        // The combined cull is asked for once with both eyes or in mirror mode, and not at all for
        // a single eye.
        EXPECT_EQ(c.targetEye == 3 || c.mirror ? 1 : 0, m_VR.combinedCulls) << "target eye " << c.targetEye;
        // The camera's own matrices again, implicit.
        EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
        EXPECT_TRUE(camera.IsImplicitProjectionMatrix());
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(ownView[i], camera.GetWorldToCameraMatrix()[i]) << i;
    }
    // These counters are not reset in the loop. Four cases give four announcements and four
    // PostRender calls, so drawing two eyes still counts as one render.
    EXPECT_EQ(4, m_VR.announced);
    EXPECT_EQ(4, m_VR.postRenders);
}

namespace
{
// A camera's render sets the time values its shaders read from the time manager: the time since
// the scene finished loading and the frame's clamped deltas.
class ShaderTimeTest : public camera_test::NullDeviceCameraTest
{
protected:
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        m_Time = CreateObjectFromCode<TimeManager>();
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        NullDeviceCameraTest::TearDown();
    }
    // Frames of a quarter second (exact in binary) until the game time reaches `seconds`.
    void AdvanceTo(double seconds)
    {
        // The loop watches the manager's time and does not count frames, because the manager may
        // move on by less than the clock: a quarter-second frame comes out as a delta of 0.2. The
        // time reached can lie somewhat past the goal.
        while (m_Time->GetCurTime() < seconds)
        {
            m_Clock.Advance(0.25);
            m_Time->Update();
        }
    }
    Vector4f Builtin(int index) const { return m_Device.GetBuiltinParamValues().GetVectorParam(index); }

    inputtest::ManualClock m_Clock;
    TimeManager* m_Time = nullptr;
};
}

TEST_F(ShaderTimeTest, ACameraRenderGivesItsShadersTheTimeSinceTheSceneLoaded)
{
    Camera& camera = MakeCamera("Timed", Vector3f(0, 0, -3));
    camera.SetEnabled(false);
    AdvanceTo(2.0);
    // Loading ends at about 2 s and not at 0, so that the time since the load differs from the
    // time since the start.
    m_Time->DidFinishLoadingScene();
    AdvanceTo(3.5);
    const float t = static_cast<float>(m_Time->GetTimeSinceLevelLoad());
    // The bounds tell the two times apart: roughly 1.5 s since the load against at least 3.5 s
    // since the start. They are loose because AdvanceTo stops at the first frame at or past its
    // goal.
    ASSERT_GT(t, 1.0f);
    ASSERT_LT(t, 2.0f);

    camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_EQ(Vector4f(t / 20.0f, t, t * 2.0f, t * 3.0f), Builtin(kShaderVecTime));
    EXPECT_FLOAT_EQ(std::sin(t), Builtin(kShaderVecSinTime).w);
    EXPECT_FLOAT_EQ(std::cos(t / 8.0f), Builtin(kShaderVecCosTime).x);
    const Vector4f delta = Builtin(kShaderVecDeltaTime);
    EXPECT_FLOAT_EQ(0.2f, delta.x) << "a quarter-second frame is capped";
    // The y component is the reciprocal of the capped delta, 1 / 0.2 = 5.
    EXPECT_FLOAT_EQ(5.0f, delta.y);

    // The next frame's render moves the values on.
    AdvanceTo(4.0);
    camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    EXPECT_FLOAT_EQ(static_cast<float>(m_Time->GetTimeSinceLevelLoad()), Builtin(kShaderVecTime).y);
    EXPECT_GT(Builtin(kShaderVecTime).y, t);
}

TEST_F(ShaderTimeTest, TheGraphicsStartWritesTheValuesBeforeAnyCamera)
{
    AdvanceTo(1.5);
    // The step is looked up by its registered name, so a renamed or missing step shows up as null.
    // No camera is created in this test, so the values come from the step itself.
    void (*step)() = FindProvidedPlayerStep("DuvoraDod::UpdateGlobalShaderProperties");
    ASSERT_NE(nullptr, step);
    step();
    const float t = static_cast<float>(m_Time->GetTimeSinceLevelLoad());
    ASSERT_GT(t, 0.0f);
    EXPECT_EQ(Vector4f(t / 20.0f, t, t * 2.0f, t * 3.0f), Builtin(kShaderVecTime));
}

namespace
{
class RenderBufferStepsTest : public camera_test::NullDeviceCameraTest
{
protected:
    static void Run(const char* step)
    {
        // The fatal assertion below returns from this helper alone; a calling test goes on to its
        // next line even when the step was not found.
        void (*run)() = FindProvidedPlayerStep(step);
        ASSERT_NE(nullptr, run) << step;
        run();
    }
    // Returns an instance ID and not the pointer, because the tests ask about the texture after
    // the pool may have destroyed it: IDToPointer then answers null, where the pointer would
    // dangle. 0 means that no buffer was obtained.
    static int TakeAndRelease()
    {
        RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(48, 16, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
        EXPECT_NE(nullptr, texture);
        if (texture == nullptr)
            return 0;
        const int id = texture->GetInstanceID();
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return id;
    }
};
}

TEST_F(RenderBufferStepsTest, TheFramesCollectATemporaryTextureFifteenFramesAfterItsRelease)
{
    const int id = TakeAndRelease();
    ASSERT_NE(0, id);
    // Fifteen collects leave the released texture in the pool, and the sixteenth, run after the
    // check, destroys it.
    for (int frame = 0; frame < 15; ++frame)
        Run("RenderBufferManager::GarbageCollect");
    EXPECT_NE(nullptr, Object::IDToPointer(id)) << "still pooled for reuse";
    Run("RenderBufferManager::GarbageCollect");
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
}

TEST_F(RenderBufferStepsTest, TheObjectCleanupEmptiesThePoolFirst)
{
    const int released = TakeAndRelease();
    // The size differs from the 48 by 16 of the released texture, so the pool cannot answer with
    // that one and the test holds two separate textures. This one is not released: the full
    // cleanup destroys textures in use as well, unlike the cleanup after a scene load.
    RenderTexture* taken = GetRenderBufferManager().GetTempBuffer(32, 32, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, taken);
    const int takenID = taken->GetInstanceID();
    Run("RenderBufferManager::Cleanup");
    EXPECT_EQ(nullptr, Object::IDToPointer(released));
    EXPECT_EQ(nullptr, Object::IDToPointer(takenID));
    // The lookup in Run is the check here: the step has to be provided and has to run with the
    // pool already emptied.
    Run("DuvoraDod::Pass::DidClearAllTempRenderTextures");
}

TEST_F(RenderBufferStepsTest, TheCleanupAfterASceneLoadDestroysTheReleasedTemporaryTextures)
{
    const int released = TakeAndRelease();
    ASSERT_NE(0, released);
    RenderTexture* taken = GetRenderBufferManager().GetTempBuffer(32, 32, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    ASSERT_NE(nullptr, taken);
    const int takenID = taken->GetInstanceID();
    CleanupAfterLoad();
    EXPECT_EQ(nullptr, Object::IDToPointer(released));
    EXPECT_NE(nullptr, Object::IDToPointer(takenID)) << "a texture still in use stays";
    // The pointer may be used again because the check above found the object alive. Releasing it
    // and running the full cleanup leaves nothing of this test in the pool.
    GetRenderBufferManager().ReleaseTempBuffer(taken);
    Run("RenderBufferManager::Cleanup");
}

namespace
{
// A terrain manager that counts what each camera's cull asks of it.
class CountingTerrainManager : public ITerrainManager
{
public:
    void CullAllTerrains(Camera*, const CullingParameters&) override
    {
        ++culls;
        // Calling an empty std::function throws, and tests that only count leave onCull unset.
        if (onCull)
            onCull();
    }
    std::function<void()> onCull;
    void CollectTreeRenderers(Camera*, dynamic_array<RendererSceneNode>&, dynamic_array<AABB>&) override { ++collections; }
    int culls = 0, collections = 0;
};

class TerrainCullTest : public camera_test::NullDeviceCameraTest
{
protected:
    void SetUp() override
    {
        NullDeviceCameraTest::SetUp();
        m_PreviousTerrains = GetITerrainManager();
        SetITerrainManager(&terrains);
    }
    void TearDown() override
    {
        // The stub is a member of the fixture, so the global pointer goes back to the earlier
        // manager before the stub is destroyed.
        SetITerrainManager(m_PreviousTerrains);
        NullDeviceCameraTest::TearDown();
    }
    CountingTerrainManager terrains;
    ITerrainManager* m_PreviousTerrains = nullptr;
};
}

namespace
{
// A group that counts the event batches the manager sends it.
class CountingGroup : public CullingGroup
{
public:
    int batches = 0;

protected:
    // Counts calls whatever events they carry, since the test asks when the group first hears from
    // the manager and not what it hears.
    void SendEvents(const CullingGroupEvent*, size_t) override { ++batches; }
};
}

// The terrains add their one-frame renderers first; the culling groups hear of the camera after.
TEST_F(TerrainCullTest, TerrainsAreCulledBeforeTheCullingGroupsHearOfTheCamera)
{
    Camera& camera = MakeCamera();
    // Read before InitializeClass, so that the test later removes the manager only if there was
    // none before. The inner scope below destroys the group ahead of that removal.
    const bool madeManager = CullingGroupManager::s_CullingGroupManager == nullptr;
    CullingGroupManager::InitializeClass();
    {
        CountingGroup group;
        Vector4f spheres[1] = {Vector4f(0, 0, 5, 1)};
        group.SetBoundingSphereMemory(spheres, 1);
        group.SetTargetCamera(camera.GetInstanceID());
        // -1 marks that the terrain hook never ran, while 0 is a real answer: no batch had been
        // sent by the time the terrains were culled.
        int batchesWhenTerrainsCulled = -1;
        terrains.onCull = [&] { batchesWhenTerrainsCulled = group.batches; };
        {
            CullResults results;
            camera.Cull(results);
            // The results are a local, so the cull's outstanding work is waited for before they go
            // out of scope.
            SyncFenceCullResults(results);
        }
        // The lambda refers to locals of this scope while terrains belongs to the fixture;
        // dropping it keeps a later cull from writing through dead references.
        terrains.onCull = nullptr;
        EXPECT_EQ(1, terrains.culls);
        EXPECT_EQ(0, batchesWhenTerrainsCulled) << "the group had heard nothing yet";
        EXPECT_GT(group.batches, 0) << "the group heard of the camera in this cull";
    }
    if (madeManager)
        CullingGroupManager::CleanupClass();
}

// The shadow cull data belongs to a cull of lights: a cull without them leaves it unset.
TEST_F(TerrainCullTest, OnlyACullOfLightsSetsUpTheShadowCullData)
{
    Camera& camera = MakeCamera();
    for (const int flag : {0, int(kCullFlagNeedsLighting)})
    {
        CameraCullingParameters request;
        request.camera = &camera;
        request.cullFlag = flag;
        CullResults results;
        camera.CustomCull(request, results);
        SyncFenceCullResults(results);
        EXPECT_TRUE(results.isValid) << flag;
        // The camera pointer inside the shadow data serves as the sign that it was filled in. With
        // flag 0 it stays null, although the results are valid all the same.
        EXPECT_EQ(flag != 0 ? &camera : nullptr, results.shadowCullData.camera) << flag;
    }
}

TEST_F(TerrainCullTest, ACameraThatSeesNoLayerLeavesTheTerrainsUnculled)
{
    Camera& camera = MakeCamera();
    struct Case
    {
        uint32_t mask;
        int culls;
    };
    // Mask 0 selects no layer and skips the terrain cull; a single layer bit already brings it
    // about, just as the full mask does.
    const Case cases[] = {{0u, 0}, {1u, 1}, {0xFFFFFFFFu, 1}};
    for (const Case& c : cases)
    {
        terrains.culls = terrains.collections = 0;
        camera.SetCullingMask(c.mask);
        {
            CullResults results;
            camera.Cull(results);
            SyncFenceCullResults(results);
        }
        EXPECT_EQ(c.culls, terrains.culls) << "mask " << c.mask;
        // The tree renderers are gathered whatever the mask (their layers cull them).
        EXPECT_EQ(1, terrains.collections) << "mask " << c.mask;
    }
}
