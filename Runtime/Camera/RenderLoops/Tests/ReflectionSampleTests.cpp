// Per-object reflection samples in the forward loop on llvmpipe (EGL surfaceless, 128 x 128):
// cubes on a test shader that shows the two reflection cube maps mixed by the sample's blend
// factor. Two baked probes over cube maps of one colour each (red on the left, green on the
// right) and a blue default reflection: a cube inside one box takes that probe, a cube across
// both boxes their mix, a cube in no box and a cube that does not use probes (inside a third
// box) the default. Then realtime probes rendered by the manager (see below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/BaseRenderer/RendererScene.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/RenderManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/ReflectionProbes/CubemapGPUUtility.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Camera/RenderLoops/Tests/SceneTestObjects.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

namespace
{
using scene_test::TestMeshRenderer;

const char* const kShaderText = R"(Shader "Hidden/Test/Reflection Sample" {
    SubShader {
        Pass {
            @PROGRAMS@
        }
    }
    Fallback Off
}
)";

const char* const kShaderGlsl = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform samplerCube derud_SpecCube0;
uniform samplerCube derud_SpecCube1;
uniform vec4 derud_SpecCube0_HDR;
uniform vec4 derud_SpecCube1_HDR;
uniform vec4 derud_SpecCube0_BoxMin;
in vec3 worldNormal;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 first = texture(derud_SpecCube0, n).rgb * derud_SpecCube0_HDR.x;
    vec3 second = texture(derud_SpecCube1, n).rgb * derud_SpecCube1_HDR.x;
    fragColor = vec4(mix(second, first, derud_SpecCube0_BoxMin.w), 1.0);
}
#endif
)";

// A folder of the test's own for the shader's sources, removed with them.
class SourceFolder
{
public:
    SourceFolder()
    {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/reflection-sample-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            m_Path = pattern;
    }
    ~SourceFolder()
    {
        for (const std::string& file : m_Files)
            std::remove(file.c_str());
        if (!m_Path.empty())
            rmdir(m_Path.c_str());
    }
    bool Write(const std::string& name, const char* text)
    {
        const std::string path = m_Path + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << text;
        m_Files.push_back(path);
        return bool(out);
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
    std::vector<std::string> m_Files;
};

class ReflectionSampleTest : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Cube = MakeBuiltinMesh("Cube.fbx");
        if (GetReflectionProbes() == nullptr)
        {
            ReflectionProbes::InitializeClass();
            m_OwnManager = true;
        }
        SourceFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        ASSERT_TRUE(folder.Write("ReflectionSample.shader", kShaderText));
        ASSERT_TRUE(folder.Write("ReflectionSample.glsl", kShaderGlsl));
        ShaderSource source;
        source.textFile = "ReflectionSample.shader";
        source.passes.push_back(ShaderPassSource{"ReflectionSample.glsl", {{}}, {}});
        std::vector<BuiltShader> built;
        std::string error;
        ShaderBuildOptions options;
        ASSERT_TRUE(BuildShaders(folder.Path(), {source}, options, built, error)) << error;
        ASSERT_EQ(1u, built.size());
        ASSERT_TRUE(built[0].shader->PrepareParseOfBuildBlock());
        ParseShaderIfNeeded(built[0].shader);
        m_ByName[built[0].declaredName] = built[0].shader;
    }
    void TearDown() override
    {
        if (m_OwnManager)
            ReflectionProbes::CleanupClass();
        else if (ReflectionProbes* probes = GetReflectionProbes())
            probes->SetDefaultTexture(PPtr<Texture>(), 1.0f);
        GLESSceneTest::TearDown();
    }
    void ReleaseRenderers() override { m_Renderers.clear(); }

    static Cubemap* OneColourCube(const ColorRGBA32& color)
    {
        constexpr int kFace = 4;
        Cubemap* cube = CreateObjectFromCode<Cubemap>();
        cube->InitTexture(kFace, kFace, kTexFormatRGBA32, 0, 6, -1, 0);
        std::vector<ColorRGBA32> pixels((size_t)kFace * kFace, color);
        for (int face = 0; face < 6; ++face)
        {
            ImageReference level;
            cube->GetWriteImageReference(&level, face, 0);
            level.BlitImage(ImageReference(kFace, kFace, kFace * 4, kTexFormatRGBA32, pixels.data()), ImageReference::kBlitCopy);
        }
        cube->Apply(false, false);
        return cube;
    }

    static void BakedProbe(const Vector3f& position, const Vector3f& size, Cubemap* texture)
    {
        Derud::GameObject& go = CreateGameObject("Probe", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(go, "ReflectionProbe", nullptr));
        probe.m_BoxSize = size;
        probe.m_BlendDistance = 0.0f;
        probe.SetMode(ReflectionProbe::kModeBaked);
        probe.SetBakedTexture(PPtr<Texture>(texture));
    }

    TestMeshRenderer& AddCube(const Vector3f& position, int reflectionProbeUsage)
    {
        Matrix4x4f world;
        world.SetTRS(position, Normalize(Quaternionf(0.3f, 0.4f, 0.1f, 1.0f)), Vector3f(0.9f, 0.9f, 0.9f));
        Derud::Material* material = Derud::Material::CreateMaterial(*m_ByName["Hidden/Test/Reflection Sample"], 0);
        m_Renderers.push_back(std::make_unique<TestMeshRenderer>(m_Cube, material, world));
        TestMeshRenderer& renderer = *m_Renderers.back();
        renderer.SetReflectionProbeUsage(reflectionProbeUsage);
        AABB bounds;
        renderer.GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(&renderer, bounds, 0);
        return renderer;
    }

    // The colour at a pixel, rows counted from the top of the picture (the capture's rows run
    // bottom-up).
    static ColorRGBA32 At(const golden::Image& image, int x, int y)
    {
        const uint8_t* p = &image.rgba[((size_t)(image.height - 1 - y) * image.width + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }

    Mesh* m_Cube = nullptr;
    bool m_OwnManager = false;
    std::vector<std::unique_ptr<TestMeshRenderer>> m_Renderers;
};

void ExpectColour(const ColorRGBA32& expected, const ColorRGBA32& actual, const char* what)
{
    EXPECT_NEAR(expected.r, actual.r, 3) << what;
    EXPECT_NEAR(expected.g, actual.g, 3) << what;
    EXPECT_NEAR(expected.b, actual.b, 3) << what;
}
}

TEST_F(ReflectionSampleTest, EachObjectTakesItsProbesOrTheDefaultReflection)
{
    GetReflectionProbes()->SetDefaultTexture(PPtr<Texture>(OneColourCube(ColorRGBA32(40, 60, 200, 255))), 1.0f);
    // Boxes 3 wide, meeting at x = 0; the middle cube lies across both, equally.
    BakedProbe(Vector3f(-1.5f, 1.0f, 0.0f), Vector3f(3.0f, 2.0f, 3.0f), OneColourCube(ColorRGBA32(220, 30, 30, 255)));
    BakedProbe(Vector3f(1.5f, 1.0f, 0.0f), Vector3f(3.0f, 2.0f, 3.0f), OneColourCube(ColorRGBA32(30, 220, 30, 255)));
    AddCube(Vector3f(-2.0f, 1.0f, 0.0f), kReflectionProbesBlendProbes);
    AddCube(Vector3f(0.0f, 1.0f, 0.0f), kReflectionProbesBlendProbes);
    AddCube(Vector3f(2.0f, 1.0f, 0.0f), kReflectionProbesBlendProbes);
    // Below: one using probes in no box, one not using them inside a third (red) box.
    BakedProbe(Vector3f(1.2f, -1.4f, 0.0f), Vector3f(2.0f, 2.0f, 3.0f), OneColourCube(ColorRGBA32(220, 30, 30, 255)));
    AddCube(Vector3f(-1.2f, -1.4f, 0.0f), kReflectionProbesBlendProbes);
    AddCube(Vector3f(1.2f, -1.4f, 0.0f), kReflectionProbesOff);

    Camera& camera = MakeCamera("Main", Vector3f(0, 0, -7), ColorRGBAf(0.05f, 0.05f, 0.05f, 1));
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetFar(50.0f);
    // The first frame makes the probes' lookup data after its cameras; the second draws with it.
    RenderFrame();
    const golden::Image image = RenderFrame();
    EXPECT_EQ("", Compare(image, DERUD_CAMERA_GOLDEN_DIR, "forward-reflection-samples"));

    ExpectColour(ColorRGBA32(220, 30, 30, 255), At(image, 32, 47), "the cube in the red box");
    ExpectColour(ColorRGBA32(30, 220, 30, 255), At(image, 96, 47), "the cube in the green box");
    ExpectColour(ColorRGBA32(40, 60, 200, 255), At(image, 44, 85), "the cube in no box");
    ExpectColour(ColorRGBA32(40, 60, 200, 255), At(image, 83, 85), "the cube not using probes");
    const ColorRGBA32 middle = At(image, 64, 47);
    // Across both boxes, equally: half of each.
    ExpectColour(ColorRGBA32(125, 125, 30, 255), middle, "the cube across both boxes");
}

// Realtime probes rendered by the manager's updates: the schedules of the time-slicing modes,
// the shared queue, bounces, a script's target, the quality setting, a renderer handed back
// when a probe drops its textures mid-render, and the cube filters (blend, blurred mips).
namespace
{
// Six cubes of one colour each around the origin, one on each axis (+X, -X, +Y, -Y, +Z, -Z).
const ColorRGBAf kAxisColours[6] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                    ColorRGBAf(1, 1, 0, 1), ColorRGBAf(1, 0, 1, 1), ColorRGBAf(0, 1, 1, 1)};
const Vector3f kAxes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                           Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};

// A red cube that, the first time a probe draws it, runs what a script's callback in that
// render would do.
class CallbackRenderer : public TestMeshRenderer
{
public:
    using TestMeshRenderer::TestMeshRenderer;
    void Render(int subset, const ChannelAssigns& channels) override
    {
        TestMeshRenderer::Render(subset, channels);
        if (callback)
            std::exchange(callback, nullptr)();
    }
    std::function<void()> callback;
};

class RealtimeProbeTest : public ReflectionSampleTest
{
protected:
    void SetUp() override
    {
        ReflectionSampleTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Quality = CreateObjectFromCode<QualitySettings>();
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        m_Quality->SetRealtimeReflectionProbes(true);
        GetReflectionProbes()->SetReflectionBounces(1);
    }
    void TearDown() override
    {
        if (ReflectionProbes* probes = GetReflectionProbes())
            probes->SetReflectionBounces(1);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        ReflectionSampleTest::TearDown();
    }

    void AddAxisCubes()
    {
        Mesh* cube = scene_test::MakeCube();
        for (int i = 0; i < 6; ++i)
        {
            Matrix4x4f world;
            world.SetTranslate(kAxes[i] * 3.0f);
            m_Renderers.push_back(std::make_unique<TestMeshRenderer>(cube, MakeMaterial("Unlit/Color", kAxisColours[i]), world));
            AABB bounds;
            m_Renderers.back()->GetWorldAABB(bounds);
            GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
        }
    }

    CallbackRenderer& AddCallbackCube(const Vector3f& position)
    {
        Matrix4x4f world;
        world.SetTranslate(position);
        auto cube = std::make_unique<CallbackRenderer>(scene_test::MakeCube(), MakeMaterial("Unlit/Color", ColorRGBAf(1, 0, 0, 1)), world);
        AABB bounds;
        cube->GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(cube.get(), bounds, 0);
        CallbackRenderer& added = *cube;
        m_Renderers.push_back(std::move(cube));
        return added;
    }

    static ReflectionProbe& RealtimeProbe(const Vector3f& position, int resolution = 16)
    {
        Derud::GameObject& go = CreateGameObject("Realtime Probe", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(go, "ReflectionProbe", nullptr));
        probe.m_RefreshMode = ReflectionProbe::kRefreshViaScripting;
        probe.m_Mode = ReflectionProbe::kModeRealtime;
        probe.m_Resolution = resolution;
        probe.m_BoxSize = Vector3f(20, 20, 20);
        probe.m_ClearFlags = kCameraClearSolidColor;
        probe.m_BackGroundColor = ColorRGBAf(0, 0, 0, 1);
        probe.m_FarClip = 50.0f;
        probe.m_HDR = false;  // the read-backs take 8 bits a channel
        return probe;
    }

    // One manager update inside a frame, as the render manager runs it.
    void Update()
    {
        m_Device->BeginFrame();
        GetReflectionProbes()->Update();
        m_Device->EndFrame();
    }

    // The update (counted from 1) in which the probe's render is presented; 0 when not within 12.
    int UpdatesUntilPresented(ReflectionProbe& probe)
    {
        for (int update = 1; update <= 12; ++update)
        {
            Update();
            if (!probe.m_RenderInProgress)
                return update;
        }
        return 0;
    }

    // The centre texel of a face at a mip level of a cube render texture (face -1 for a 2D one),
    // read back in 8 bits a channel or, for half-float targets, as floats.
    ColorRGBAf Texel(RenderTexture* cube, int face, int level, int x = -1, int y = -1, TextureFormat format = kTexFormatARGB32)
    {
        const int size = std::max(1, cube->GetDataWidth() >> level);
        m_Device->BeginFrame();
        Texture2D* pixels = CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(pixels->InitTexture(size, size, format, 0, 1, 1, 0));
        RenderTexture::SetActive(cube, level, (CubemapFace)face);
        pixels->ReadPixels(0, 0, 0, size, size, 0, 0, false, false);
        RenderTexture::SetActive(nullptr);
        m_Device->EndFrame();
        const ColorRGBAf c = pixels->GetPixel(0, x < 0 ? size / 2 : x, y < 0 ? size / 2 : y);
        DestroySingleObject(pixels);
        return c;
    }

    // Every texel of one level of a 2D render texture, row by row.
    std::vector<ColorRGBAf> LevelTexels(RenderTexture* texture, int level)
    {
        const int size = std::max(1, texture->GetDataWidth() >> level);
        m_Device->BeginFrame();
        Texture2D* pixels = CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(pixels->InitTexture(size, size, kTexFormatARGB32, 0, 1, 1, 0));
        RenderTexture::SetActive(texture, level, kCubeFaceUnknown);
        pixels->ReadPixels(0, 0, 0, size, size, 0, 0, false, false);
        RenderTexture::SetActive(nullptr);
        m_Device->EndFrame();
        std::vector<ColorRGBAf> texels;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                texels.push_back(pixels->GetPixel(0, x, y));
        DestroySingleObject(pixels);
        return texels;
    }

    static RenderTexture* CubeTarget(int size)
    {
        RenderTexture* cube = CreateObjectFromCode<RenderTexture>();
        cube->SetWidth(size);
        cube->SetHeight(size);
        cube->SetDimension(kTexDimCUBE);
        cube->SetDepthFormat(kDepthFormatNone);
        cube->SetMipMap(true);
        cube->SetGenerateMips(false);
        cube->Create();
        return cube;
    }

    QualitySettings* m_Quality = nullptr;
};

// Each channel above 0.3 where the expected colour has it, below 0.1 where it has not.
::testing::AssertionResult Shows(const ColorRGBAf& seen, const ColorRGBAf& expected)
{
    const float s[3] = {seen.r, seen.g, seen.b};
    const float e[3] = {expected.r, expected.g, expected.b};
    for (int c = 0; c < 3; ++c)
        if (e[c] > 0.5f ? s[c] < 0.3f : s[c] > 0.1f)
            return ::testing::AssertionFailure() << "saw (" << seen.r << ", " << seen.g << ", " << seen.b << ")";
    return ::testing::AssertionSuccess();
}
}

TEST_F(RealtimeProbeTest, EachTimeSlicingModePresentsOnItsUpdate)
{
    AddAxisCubes();
    struct Case
    {
        ReflectionProbe::TimeSlicingMode mode;
        int presentedAt;
    };
    const Case cases[] = {{ReflectionProbe::kAllFacesAtOnce, 3}, {ReflectionProbe::kIndividualFaces, 8}, {ReflectionProbe::kNoTimeSlicing, 1}};
    for (const Case& c : cases)
    {
        ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
        probe.ScheduleRender(c.mode, PPtr<RenderTexture>(), false);
        EXPECT_TRUE(probe.m_RenderInProgress);
        EXPECT_EQ(c.presentedAt, UpdatesUntilPresented(probe)) << "mode " << c.mode;
        EXPECT_EQ(nullptr, probe.m_CurrentRenderer) << "the renderer went back with the presentation";
        ASSERT_NE(nullptr, probe.m_RealtimeTexture);
        EXPECT_EQ(PPtr<Texture>(probe.m_RealtimeTexture), probe.GetTexture());
        for (int face = 0; face < 6; ++face)
            EXPECT_TRUE(Shows(Texel(probe.m_RealtimeTexture, face, 0), kAxisColours[face])) << "mode " << c.mode << " face " << face;
        DestroyObjectHighLevel(&probe.GetGameObject());
    }
    EXPECT_EQ(1u, GetReflectionProbes()->GetRenderers().size()) << "one configuration, one pooled renderer";
}

TEST_F(RealtimeProbeTest, IndividualFacesRenderOneFacePerUpdateInFaceOrder)
{
    AddAxisCubes();
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
    probe.ScheduleRender(ReflectionProbe::kIndividualFaces, PPtr<RenderTexture>(), false);
    for (int update = 0; update < 6; ++update)
    {
        int before[6];
        for (int i = 0; i < 6; ++i)
            before[i] = m_Renderers[(size_t)i]->renders;
        Update();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(i == update ? 1 : 0, m_Renderers[(size_t)i]->renders - before[i]) << "update " << update + 1 << ", cube " << i;
    }
}

TEST_F(RealtimeProbeTest, TwoProbesShareOneQueueAndImmediateRendersRunTogether)
{
    ReflectionProbe& first = RealtimeProbe(Vector3f(0, 0, 0));
    ReflectionProbe& second = RealtimeProbe(Vector3f(1, 0, 0));
    first.ScheduleRender(ReflectionProbe::kAllFacesAtOnce, PPtr<RenderTexture>(), false);
    second.ScheduleRender(ReflectionProbe::kAllFacesAtOnce, PPtr<RenderTexture>(), false);
    int presented[2] = {0, 0};
    for (int update = 1; update <= 8; ++update)
    {
        Update();
        if (presented[0] == 0 && !first.m_RenderInProgress)
            presented[0] = update;
        if (presented[1] == 0 && !second.m_RenderInProgress)
            presented[1] = update;
    }
    EXPECT_EQ(3, presented[0]) << "the first probe's three jobs first";
    EXPECT_EQ(6, presented[1]);

    first.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    second.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    second.SetProbeDirty();
    EXPECT_EQ(2u, GetReflectionProbes()->GetImmediateJobs().size()) << "one immediate render per probe";
    Update();
    EXPECT_FALSE(first.m_RenderInProgress);
    EXPECT_FALSE(second.m_RenderInProgress);
}

TEST_F(RealtimeProbeTest, TheOffscreenCallUpdatesTheProbesBeforeItAppliesTheCameraChanges)
{
    Camera& late = MakeCamera("Late", Vector3f(0, 0, -5), ColorRGBAf(0, 0, 0, 1));
    late.SetEnabled(false);
    // When the probe draws the cube, it turns the camera on and notes what the render manager
    // was doing at that moment.
    struct
    {
        bool seen = false;
        bool insideRenderingCall = false;
        bool listedAtOnce = false;
    } seen;
    AddCallbackCube(Vector3f(0, 0, 3)).callback = [&] {
        seen.seen = true;
        seen.insideRenderingCall = GetRenderManager().IsInsideRenderLoop();
        late.SetEnabled(true);
        const RenderManager::CameraContainer& listed = GetRenderManager().GetOnscreenCameras();
        seen.listedAtOnce = std::find(listed.begin(), listed.end(), PPtr<Camera>(&late)) != listed.end();
    };
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
    probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);

    m_Device->BeginFrame();
    GetRenderManager().RenderOffscreenCameras();
    m_Device->EndFrame();

    ASSERT_TRUE(seen.seen) << "the probe drew the cube during the off-screen call";
    EXPECT_FALSE(probe.m_RenderInProgress);
    EXPECT_TRUE(seen.insideRenderingCall) << "the probes update inside the off-screen rendering call";
    EXPECT_FALSE(seen.listedAtOnce) << "a camera turned on by a probe's draw waits for the end of the call";
    const RenderManager::CameraContainer& listed = GetRenderManager().GetOnscreenCameras();
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), PPtr<Camera>(&late))) << "and joins when it ends";
}

TEST_F(RealtimeProbeTest, JobsWaitWhileTheQualityLevelTurnsRealtimeProbesOff)
{
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
    m_Quality->SetRealtimeReflectionProbes(false);
    probe.ScheduleRender(ReflectionProbe::kAllFacesAtOnce, PPtr<RenderTexture>(), false);
    for (int update = 0; update < 4; ++update)
        Update();
    EXPECT_EQ(0, GetReflectionProbes()->GetLastSeenQualityFlag());
    EXPECT_EQ(3u, GetReflectionProbes()->GetTimeSlicedJobs().size());
    EXPECT_TRUE(probe.m_RenderInProgress);
    EXPECT_EQ(nullptr, probe.m_RealtimeTexture) << "still the black cube";
    m_Quality->SetRealtimeReflectionProbes(true);
    EXPECT_EQ(3, UpdatesUntilPresented(probe));
    EXPECT_EQ(1, GetReflectionProbes()->GetLastSeenQualityFlag());
}

TEST_F(RealtimeProbeTest, RenderProbeIntoATargetLeavesTheProbeOnTheBlackCube)
{
    AddAxisCubes();
    // Something white above and right of the middle of the +Z face, so that a flipped copy
    // would show.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.2f, 1.5f, 3.0f));
    m_Renderers.push_back(std::make_unique<TestMeshRenderer>(scene_test::MakeCube(), MakeMaterial("Unlit/Color", ColorRGBAf(1, 1, 1, 1)), world));
    AABB bounds;
    m_Renderers.back()->GetWorldAABB(bounds);
    GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
    probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    Update();
    ASSERT_NE(nullptr, probe.m_RealtimeTexture);
    RenderTexture* target = CubeTarget(16);
    const int id = probe.ScheduleRender(ReflectionProbe::kAllFacesAtOnce, PPtr<RenderTexture>(target), false);
    EXPECT_FALSE(probe.IsFinishedRendering(id + 1));
    EXPECT_EQ(3, UpdatesUntilPresented(probe));
    EXPECT_TRUE(probe.IsFinishedRendering(id));
    EXPECT_EQ(nullptr, probe.m_RealtimeTexture) << "the probe's own texture is destroyed";
    ASSERT_NE(nullptr, builtintex::GetBlackCube()) << "made with the classes";
    EXPECT_EQ(static_cast<Texture*>(builtintex::GetBlackCube()), probe.GetTexture().Resolve());
    for (int face = 0; face < 6; ++face)
        EXPECT_TRUE(Shows(Texel(target, face, 0), kAxisColours[face])) << "face " << face;
    // The copy keeps the faces' orientation: the rendered level 0 stays in the renderer.
    RenderTexture* rendered = GetReflectionProbes()->GetRenderers()[0]->texture;
    for (int y : {1, 4, 11, 14})
        for (int x : {1, 8, 14})
        {
            const ColorRGBAf a = Texel(rendered, 4, 0, x, y), b = Texel(target, 4, 0, x, y);
            EXPECT_NEAR(a.r, b.r, 0.02f) << x << ", " << y;
            EXPECT_NEAR(a.g, b.g, 0.02f) << x << ", " << y;
            EXPECT_NEAR(a.b, b.b, 0.02f) << x << ", " << y;
        }
}

// A script's target belongs to the request that named it: a later render nobody asked into a
// target (a mode change) presents into the probe's own texture and leaves the target alone.
TEST_F(RealtimeProbeTest, AModeChangeAfterRenderingIntoATargetRendersIntoTheProbesOwnTexture)
{
    AddAxisCubes();
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
    RenderTexture* target = CubeTarget(16);
    probe.ScheduleRender(ReflectionProbe::kAllFacesAtOnce, PPtr<RenderTexture>(target), false);
    ASSERT_EQ(3, UpdatesUntilPresented(probe));
    ASSERT_TRUE(Shows(Texel(target, 0, 0), kAxisColours[0]));
    // The target is painted over so that a second presentation into it would show.
    m_Device->BeginFrame();
    RenderTexture::SetActive(target, 0, (CubemapFace)0);
    GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    RenderTexture::SetActive(nullptr);
    m_Device->EndFrame();

    probe.SetMode(ReflectionProbe::kModeBaked);
    probe.SetMode(ReflectionProbe::kModeRealtime);
    ASSERT_TRUE(probe.m_RenderInProgress) << "back to realtime, the probe renders at once";
    Update();
    EXPECT_FALSE(probe.m_RenderInProgress);
    ASSERT_NE(nullptr, probe.m_RealtimeTexture) << "the probe has a texture of its own again";
    EXPECT_EQ(PPtr<Texture>(probe.m_RealtimeTexture), probe.GetTexture());
    for (int face = 0; face < 6; ++face)
        EXPECT_TRUE(Shows(Texel(probe.m_RealtimeTexture, face, 0), kAxisColours[face])) << "face " << face;
    EXPECT_TRUE(Shows(Texel(target, 0, 0), ColorRGBAf(1, 1, 1, 1))) << "the script's target is not written again";

    // A script render straight into the target still lands there.
    const int id = probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(target), false);
    Update();
    EXPECT_TRUE(probe.IsFinishedRendering(id));
    EXPECT_TRUE(Shows(Texel(target, 0, 0), kAxisColours[0]));
    EXPECT_EQ(nullptr, probe.m_RealtimeTexture);
}

TEST_F(RealtimeProbeTest, OneBounceSeesProbesBlackAndTwoSeeTheFirstBounce)
{
    // A reflecting cube in front of the probe on +Z, inside the probe's box; the probe's
    // background is green.
    AddCube(Vector3f(0, 0, 3), kReflectionProbesBlendProbes);
    for (int bounces = 1; bounces <= 2; ++bounces)
    {
        GetReflectionProbes()->SetReflectionBounces(bounces);
        ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
        probe.m_BackGroundColor = ColorRGBAf(0, 1, 0, 1);
        probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
        Update();
        ASSERT_NE(nullptr, probe.m_RealtimeTexture);
        EXPECT_TRUE(Shows(Texel(probe.m_RealtimeTexture, 0, 0), ColorRGBAf(0, 1, 0, 1))) << "the background, bounces " << bounces;
        const ColorRGBAf cube = Texel(probe.m_RealtimeTexture, 4, 0);
        if (bounces == 1)
            EXPECT_TRUE(Shows(cube, ColorRGBAf(0, 0, 0, 1))) << "the cube reflects the black cube";
        else
            EXPECT_TRUE(Shows(cube, ColorRGBAf(0, 1, 0, 1))) << "the cube reflects the first bounce";
        DestroyObjectHighLevel(&probe.GetGameObject());
    }
}

TEST_F(RealtimeProbeTest, AProbeDroppingItsTexturesMidRenderHandsItsRendererBack)
{
    ReflectionProbes& manager = *GetReflectionProbes();
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
    probe.ScheduleRender(ReflectionProbe::kAllFacesAtOnce, PPtr<RenderTexture>(), false);
    Update();
    ASSERT_NE(nullptr, probe.m_CurrentRenderer);
    ProbeRenderer* borrowed = probe.m_CurrentRenderer;
    EXPECT_FALSE(borrowed->available);
    probe.ClearRenderTextures();
    EXPECT_TRUE(borrowed->available);
    EXPECT_EQ(nullptr, probe.m_CurrentRenderer);

    // Leaving the manager mid-render does the same; the next probe of that configuration takes
    // the one renderer again.
    ReflectionProbe& other = RealtimeProbe(Vector3f(2, 0, 0));
    other.ScheduleRender(ReflectionProbe::kAllFacesAtOnce, PPtr<RenderTexture>(), false);
    while (other.m_CurrentRenderer == nullptr && !manager.GetTimeSlicedJobs().empty())
        Update();
    ASSERT_EQ(borrowed, other.m_CurrentRenderer);
    DestroyObjectHighLevel(&other.GetGameObject());
    EXPECT_TRUE(borrowed->available);
    ReflectionProbe& third = RealtimeProbe(Vector3f(4, 0, 0));
    third.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    Update();
    EXPECT_FALSE(third.m_RenderInProgress);
    EXPECT_EQ(1u, manager.GetRenderers().size());
}

// A probe that leaves the manager in the middle of a render loses the render's jobs, not its
// renders to come: back in the manager, an every-frame probe refreshes itself again, whether a
// time-sliced or an immediate render was under way.
TEST_F(RealtimeProbeTest, AProbeDisabledMidRenderRendersAgainOnceEnabled)
{
    AddAxisCubes();
    const struct
    {
        const char* what;
        bool immediate;
    } cases[] = {{"time-sliced", false}, {"immediate", true}};
    for (const auto& c : cases)
    {
        ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
        probe.m_RefreshMode = ReflectionProbe::kRefreshEveryFrame;
        if (c.immediate)
            probe.SetProbeDirty();
        else
            Update();  // the refresh queues the render, and its faces are drawn
        ASSERT_TRUE(probe.m_RenderInProgress) << c.what;
        probe.SetEnabled(false);
        probe.SetEnabled(true);
        EXPECT_EQ(3, UpdatesUntilPresented(probe)) << c.what;
        ASSERT_NE(nullptr, probe.m_RealtimeTexture) << c.what;
        EXPECT_EQ(PPtr<Texture>(probe.m_RealtimeTexture), probe.GetTexture());
        EXPECT_TRUE(Shows(Texel(probe.m_RealtimeTexture, 0, 0), kAxisColours[0])) << c.what;
        DestroyObjectHighLevel(&probe.GetGameObject());
    }
    EXPECT_EQ(1u, GetReflectionProbes()->GetRenderers().size()) << "the renderer a left probe held went back to the pool";
}

// An immediate render of a probe while its time-sliced render is half done borrows a renderer of
// its own: the time-sliced render stays in progress and still presents its own faces into the
// script's target, although another probe's render took a pooled renderer in between.
TEST_F(RealtimeProbeTest, AnImmediateRenderLeavesAHalfDoneTimeSlicedRenderItsRenderer)
{
    AddAxisCubes();
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
    ReflectionProbe& elsewhere = RealtimeProbe(Vector3f(200, 0, 0));  // sees its black background only
    RenderTexture* target = CubeTarget(16);
    probe.ScheduleRender(ReflectionProbe::kAllFacesAtOnce, PPtr<RenderTexture>(target), false);
    Update();  // the faces
    probe.SetMode(ReflectionProbe::kModeBaked);
    probe.SetMode(ReflectionProbe::kModeRealtime);  // an immediate render of the probe
    elsewhere.SetProbeDirty();
    Update();  // both immediate renders, then the blur of level 1
    EXPECT_TRUE(probe.m_RenderInProgress) << "the script's render is not presented yet";
    ASSERT_NE(nullptr, probe.m_RealtimeTexture);
    EXPECT_TRUE(Shows(Texel(probe.m_RealtimeTexture, 0, 0), kAxisColours[0])) << "the immediate render in the probe's texture";
    EXPECT_EQ(1u, GetReflectionProbes()->GetTimeSlicedJobs().size());
    Update();  // the rest blurred, then presented
    EXPECT_FALSE(probe.m_RenderInProgress);
    for (int face = 0; face < 6; ++face)
        EXPECT_TRUE(Shows(Texel(target, face, 0), kAxisColours[face])) << "face " << face;
}

// Immediate renders run in order in one update; a probe that a script takes out of the manager
// during an earlier one's render is not rendered, and one destroyed during its own render is
// left alone from then on (AddressSanitizer sees a freed probe used otherwise).
TEST_F(RealtimeProbeTest, AProbeThatLeavesDuringTheImmediateRendersIsLeftOut)
{
    CallbackRenderer& script = AddCallbackCube(Vector3f(0, 0, 3));
    const struct
    {
        const char* what;
        bool disableOther, destroyOther, destroySelf;
    } cases[] = {
        {"another probe disabled", true, false, false},
        {"another probe destroyed", false, true, false},
        {"the rendering probe destroyed", false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReflectionProbe& first = RealtimeProbe(Vector3f(0, 0, 0));  // draws the cube
        ReflectionProbe& second = RealtimeProbe(Vector3f(200, 0, 0));
        first.SetProbeDirty();
        second.SetProbeDirty();
        ASSERT_EQ(2u, GetReflectionProbes()->GetImmediateJobs().size());
        script.callback = [&] {
            if (c.disableOther)
                second.SetEnabled(false);
            if (c.destroyOther)
                DestroyObjectHighLevel(&second.GetGameObject());
            if (c.destroySelf)
                DestroyObjectHighLevel(&first.GetGameObject());
        };
        Update();
        EXPECT_FALSE(script.callback) << "the cube was drawn";
        if (!c.destroySelf)
        {
            EXPECT_FALSE(first.m_RenderInProgress);
            ASSERT_NE(nullptr, first.m_RealtimeTexture);
            EXPECT_TRUE(Shows(Texel(first.m_RealtimeTexture, 4, 0), ColorRGBAf(1, 0, 0, 1)));
            DestroyObjectHighLevel(&first.GetGameObject());
        }
        if (c.disableOther)
        {
            EXPECT_EQ(nullptr, second.m_RealtimeTexture) << "a probe out of the manager gets no texture";
            EXPECT_FALSE(second.m_RenderInProgress);
        }
        if (!c.destroyOther)
            DestroyObjectHighLevel(&second.GetGameObject());
        for (const ProbeRenderer* renderer : GetReflectionProbes()->GetRenderers())
            EXPECT_TRUE(renderer->available);
    }
}

TEST_F(RealtimeProbeTest, BlendLimitsItsFactorAndWritesEveryLevel)
{
    Cubemap* red = OneColourCube(ColorRGBA32(255, 0, 0, 255));
    Cubemap* green = OneColourCube(ColorRGBA32(0, 255, 0, 255));
    RenderTexture* target = CubeTarget(8);
    struct Case
    {
        float t;
        ColorRGBAf expected;
    };
    const Case cases[] = {{-0.5f, ColorRGBAf(1, 0, 0, 1)}, {1.5f, ColorRGBAf(0, 1, 0, 1)}, {0.25f, ColorRGBAf(0.75f, 0.25f, 0, 1)}};
    for (const Case& c : cases)
    {
        m_Device->BeginFrame();
        EXPECT_TRUE(CubemapGPUBlend(red, green, c.t, target));
        m_Device->EndFrame();
        for (int level = 0; level < 4; ++level)
            for (int face = 0; face < 6; ++face)
            {
                const ColorRGBAf seen = Texel(target, face, level);
                EXPECT_NEAR(c.expected.r, seen.r, 0.02f) << "t " << c.t << " level " << level << " face " << face;
                EXPECT_NEAR(c.expected.g, seen.g, 0.02f) << "t " << c.t << " level " << level << " face " << face;
            }
    }
}

TEST_F(RealtimeProbeTest, AProbeAndItsBlurredMipsGolden)
{
    AddAxisCubes();
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0), 32);
    probe.m_BackGroundColor = ColorRGBAf(0.1f, 0.1f, 0.1f, 1);
    probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    Update();
    ASSERT_NE(nullptr, probe.m_RealtimeTexture);
    ASSERT_TRUE(probe.m_RealtimeTexture->GetMipMap());
    // Six faces across, the levels 0 to 5 down: each texel of a level drawn as a block of cells
    // 16 pixels a side (level 0 at half size).
    constexpr int kCell = 16, kLevels = 6;
    golden::Image image;
    image.width = 6 * kCell;
    image.height = kLevels * kCell;
    image.rgba.assign((size_t)image.width * image.height * 4, 0);
    for (int level = 0; level < kLevels; ++level)
    {
        const int size = 32 >> level;
        for (int face = 0; face < 6; ++face)
        {
            m_Device->BeginFrame();
            Texture2D* pixels = CreateObjectFromCode<Texture2D>();
            ASSERT_TRUE(pixels->InitTexture(size, size, kTexFormatARGB32, 0, 1, 1, 0));
            RenderTexture::SetActive(probe.m_RealtimeTexture, level, (CubemapFace)face);
            pixels->ReadPixels(0, 0, 0, size, size, 0, 0, false, false);
            RenderTexture::SetActive(nullptr);
            m_Device->EndFrame();
            for (int py = 0; py < kCell; ++py)
                for (int px = 0; px < kCell; ++px)
                {
                    const ColorRGBA32 c = ColorRGBA32(pixels->GetPixel(0, px * size / kCell, py * size / kCell));
                    uint8_t* out = &image.rgba[((size_t)(image.height - 1 - (level * kCell + (kCell - 1 - py))) * image.width + face * kCell + px) * 4];
                    out[0] = c.r;
                    out[1] = c.g;
                    out[2] = c.b;
                    out[3] = 255;
                }
            DestroySingleObject(pixels);
        }
    }
    EXPECT_EQ("", Compare(image, DERUD_CAMERA_GOLDEN_DIR, "realtime-probe-blurred-mips"));
}

TEST_F(RealtimeProbeTest, AProbeWhoseResolutionChangedKeepsPresentingIntoItsFirstTexture)
{
    AddAxisCubes();
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0), 16);
    probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    Update();
    RenderTexture* first = probe.m_RealtimeTexture;
    ASSERT_NE(nullptr, first);
    probe.m_Resolution = 32;
    probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    Update();
    EXPECT_FALSE(probe.m_RenderInProgress);
    EXPECT_EQ(first, probe.m_RealtimeTexture) << "the probe's own texture is kept";
    EXPECT_EQ(16, probe.m_RealtimeTexture->GetDataWidth());
    for (int face = 0; face < 6; ++face)
        EXPECT_TRUE(Shows(Texel(first, face, 0), kAxisColours[face])) << "resampled face " << face;
    const dynamic_array<ProbeRenderer*>& renderers = GetReflectionProbes()->GetRenderers();
    ASSERT_EQ(2u, renderers.size()) << "a renderer of the new size joins the pool";
    EXPECT_EQ(32, renderers[1]->texture->GetDataWidth());
    EXPECT_TRUE(renderers[0]->available && renderers[1]->available);
}

TEST_F(RealtimeProbeTest, AQuadProbeRendersItsScaledViewOrthographicallyIntoA2DTexture)
{
    // A red cube straight in front of the quad (which looks along its -z), green ones beside it
    // at x +-3, just inside a view 2 x 1.5 wide (scale x 2, y 0.75) and outside a square one.
    Mesh* mesh = scene_test::MakeCube();
    const struct
    {
        Vector3f position;
        ColorRGBAf colour;
    } cubes[] = {{Vector3f(0, 0, -4), ColorRGBAf(1, 0, 0, 1)}, {Vector3f(1.7f, 0, -4), ColorRGBAf(0, 1, 0, 1)},
                 {Vector3f(-1.7f, 0, -4), ColorRGBAf(0, 1, 0, 1)}};
    for (const auto& c : cubes)
    {
        Matrix4x4f world;
        world.SetTRS(c.position, Quaternionf::identity, Vector3f(0.5f, 0.5f, 0.5f));
        m_Renderers.push_back(std::make_unique<TestMeshRenderer>(mesh, MakeMaterial("Unlit/Color", c.colour), world));
        AABB bounds;
        m_Renderers.back()->GetWorldAABB(bounds);
        GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
    }
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0), 32);
    probe.m_Type = ReflectionProbe::kTypeQuad;
    probe.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 0.75f, 1.0f));
    probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    Update();
    EXPECT_FALSE(probe.m_RenderInProgress);
    Camera& camera = *GetReflectionProbes()->GetCamera();
    EXPECT_TRUE(camera.GetOrthographic());
    EXPECT_FLOAT_EQ(0.75f, camera.GetOrthographicSize());
    EXPECT_FLOAT_EQ(2.0f / 0.75f, camera.GetAspect());
    ASSERT_NE(nullptr, probe.m_RealtimeTexture);
    EXPECT_EQ(kTexDim2D, probe.m_RealtimeTexture->GetDimension());
    ASSERT_EQ(1u, GetReflectionProbes()->GetRenderers().size());
    RenderTexture* rendered = GetReflectionProbes()->GetRenderers()[0]->texture;
    EXPECT_EQ(kTexDim2D, rendered->GetDimension());
    EXPECT_TRUE(Shows(Texel(rendered, -1, 0), ColorRGBAf(1, 0, 0, 1))) << "the cube in front, in the middle";
    // Across the width: the green cubes near the ends (16 +- 1.7 / 2 * 16 texels).
    EXPECT_TRUE(Shows(Texel(rendered, -1, 0, 2, 16), ColorRGBAf(0, 1, 0, 1)));
    EXPECT_TRUE(Shows(Texel(rendered, -1, 0, 29, 16), ColorRGBAf(0, 1, 0, 1)));
    EXPECT_TRUE(Shows(Texel(probe.m_RealtimeTexture, -1, 0), ColorRGBAf(1, 0, 0, 1))) << "presented";
    EXPECT_TRUE(Shows(Texel(probe.m_RealtimeTexture, -1, 0, 2, 16), ColorRGBAf(0, 1, 0, 1))) << "presented";
    // The lower levels are the 2D render filtered down (each texel the mean of the four above
    // it), not a cube filter's reading of a 2D texture: red and green meet in the 1 x 1 level.
    ASSERT_TRUE(rendered->GetMipMap());
    std::vector<ColorRGBAf> above = LevelTexels(rendered, 0);
    for (int level = 1, size = 16; size >= 1; ++level, size /= 2)
    {
        SCOPED_TRACE(level);
        const std::vector<ColorRGBAf> texels = LevelTexels(rendered, level);
        ASSERT_EQ((size_t)(size * size), texels.size());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const ColorRGBAf* quad[4] = {&above[(size_t)(2 * y * 2 * size + 2 * x)], &above[(size_t)(2 * y * 2 * size + 2 * x + 1)],
                                             &above[(size_t)((2 * y + 1) * 2 * size + 2 * x)], &above[(size_t)((2 * y + 1) * 2 * size + 2 * x + 1)]};
                const ColorRGBAf& t = texels[(size_t)(y * size + x)];
                EXPECT_NEAR((quad[0]->r + quad[1]->r + quad[2]->r + quad[3]->r) / 4, t.r, 2.5f / 255) << x << ", " << y;
                EXPECT_NEAR((quad[0]->g + quad[1]->g + quad[2]->g + quad[3]->g) / 4, t.g, 2.5f / 255) << x << ", " << y;
                EXPECT_NEAR((quad[0]->b + quad[1]->b + quad[2]->b + quad[3]->b) / 4, t.b, 2.5f / 255) << x << ", " << y;
            }
        above = texels;
    }
    EXPECT_GT(above[0].r, 0.02f);
    EXPECT_GT(above[0].g, 0.02f);

    // A degenerate scale keeps a view of at least 0.01.
    probe.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
    probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    Update();
    EXPECT_FLOAT_EQ(0.01f, camera.GetOrthographicSize());
    EXPECT_FLOAT_EQ(1.0f, camera.GetAspect());
}

TEST_F(RealtimeProbeTest, AnHDRProbeKeepsValuesAboveOne)
{
    if (!GetGraphicsCaps().supportsRenderTextureFormat[m_Device->GetDefaultHDRRTFormat()])
        GTEST_SKIP() << "no half-float render targets";
    // A cube filling the whole +Z face, so that the resampled copy's centre is all cube.
    Matrix4x4f world;
    world.SetTRS(Vector3f(0, 0, 2.5f), Quaternionf::identity, Vector3f(3, 3, 3));
    m_Renderers.push_back(
        std::make_unique<TestMeshRenderer>(scene_test::MakeCube(), MakeMaterial("Unlit/Color", ColorRGBAf(4.0f, 0.5f, 0.0f, 1)), world));
    AABB bounds;
    m_Renderers.back()->GetWorldAABB(bounds);
    GetRendererScene().AddRenderer(m_Renderers.back().get(), bounds, 0);
    ReflectionProbe& probe = RealtimeProbe(Vector3f(0, 0, 0));
    probe.m_HDR = true;
    probe.m_BackGroundColor = ColorRGBAf(0.25f, 0.0f, 0.0f, 1);
    probe.ScheduleRender(ReflectionProbe::kNoTimeSlicing, PPtr<RenderTexture>(), false);
    Update();
    ASSERT_NE(nullptr, probe.m_RealtimeTexture);
    EXPECT_EQ(m_Device->GetDefaultHDRRTFormat(), probe.m_RealtimeTexture->GetColorFormat());
    // The test cube's vertex colours shade the material's a little: what matters is that the
    // value stays far above one, in proportion, and that the presented copy keeps it.
    RenderTexture* rendered = GetReflectionProbes()->GetRenderers()[0]->texture;
    const ColorRGBAf drawn = Texel(rendered, 4, 0, -1, -1, kTexFormatRGBAFloat);
    EXPECT_GT(drawn.r, 3.0f) << "drawn above one, unclamped";
    EXPECT_NEAR(8.0f, drawn.r / std::max(drawn.g, 1e-3f), 0.1f);
    EXPECT_NEAR(0.0f, drawn.b, 0.01f);
    const ColorRGBAf bright = Texel(probe.m_RealtimeTexture, 4, 0, -1, -1, kTexFormatRGBAFloat);
    EXPECT_NEAR(drawn.r, bright.r, 0.02f) << "presented unclamped";
    EXPECT_NEAR(drawn.g, bright.g, 0.01f);
    const ColorRGBAf background = Texel(probe.m_RealtimeTexture, 0, 0, -1, -1, kTexFormatRGBAHalf);
    EXPECT_NEAR(0.25f, background.r, 0.01f) << "the background, read as half floats";
    EXPECT_NEAR(0.0f, background.g, 0.01f);
}
