#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeInputs.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/GI/EnlightenRuntime/Tests/BoxRoomScene.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
// What a solved room leaves for the renderers.
struct Solved
{
    std::vector<uint8_t> irradiance;   // the atlas, RGBM
    std::vector<uint8_t> directional;
    dynamic_array<SphericalHarmonicsL1> probes{kMemDynamicArray};
    size_t lights = 0;
    int inputTexturesVersion = 0;
};

std::vector<uint8_t> TextureBytes(Texture2D* texture)
{
    if (texture == nullptr || texture->GetTextureData() == nullptr || texture->GetTextureData()->GetData() == nullptr)
        return {};
    const uint8_t* data = texture->GetTextureData()->GetData();
    return std::vector<uint8_t>(data, data + static_cast<size_t>(boxroom::kAtlasSize) * boxroom::kAtlasSize * 4);
}

// The atlas's irradiance at texel (x, y), linear.
ColorRGBAf Irradiance(const std::vector<uint8_t>& atlas, int x, int y)
{
    const uint8_t* t = &atlas[(static_cast<size_t>(y) * boxroom::kAtlasSize + x) * 4];
    const float m = t[3] / 255.0f * Enlighten::kRgbmRange;
    return ColorRGBAf(t[0] / 255.0f * m, t[1] / 255.0f * m, t[2] / 255.0f * m, 1.0f);
}

// The system's part of the atlas, each texel drawn as an 8 x 8 block, the irradiance made
// displayable (Reinhard, no gamma: the bounced tints keep their full ratio): the walls' strips side by side, v up.
golden::Image AtlasImage(const std::vector<uint8_t>& atlas)
{
    constexpr int kScale = 8;
    golden::Image image;
    image.width = boxroom::kOutputWidth * kScale;
    image.height = boxroom::kOutputHeight * kScale;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const ColorRGBAf c = Irradiance(atlas, x / kScale, y / kScale);
            uint8_t* out = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            const float channels[3] = {c.r, c.g, c.b};
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<uint8_t>(std::lround(255.0f * channels[i] / (1.0f + channels[i])));
            out[3] = 255;
        }
    return image;
}

class BoxRoomGI : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Derud::GameObject::InitializeMessageHandlers();
        m_Settings = CreateObjectFromCode<LightmapSettings>();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Settings);
        m_RenderSettings = CreateObjectFromCode<RenderSettings>();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_RenderSettings);
        m_RenderSettings->SetAmbientMode(RenderSettings::kAmbientFlat);
        m_RenderSettings->m_AmbientSkyColor = ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f);
        m_RenderSettings->m_AmbientIntensity = 1.0f;
        m_Scene = boxroom::BuildScene(*m_Settings, [this](const ColorRGBAf& colour) { return MakeMaterial("Legacy Shaders/Diffuse", colour); });
        boxroom::WriteGIFolder(m_Folder.Path(), m_Scene.system, m_Scene.probeSet);
    }

    void TearDown() override
    {
        if (m_Settings != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        }
        GLESSceneTest::TearDown();
    }

    // Loads the room's GI folder through the store, renders its albedo, sends the scene's light
    // and environment and solves until the bounces settle, on `workers` worker threads.
    // `between` runs half-way (a change to the scene), the other half of the frames after it;
    // `solvedThen` runs at the end, while the runtime and its atlases still exist.
    Solved Solve(int workers, const std::function<void(EnlightenRuntimeManager&)>& between = {},
                 const std::function<void(EnlightenRuntimeManager&)>& solvedThen = {})
    {
        Solved solved;
        m_Settings->m_RuntimeCPUUsage = 100;
        EnlightenRuntimeManager runtime;
        EnlightenRuntimeInputs inputs(runtime);
        runtime.SetInputs(&inputs);
        runtime.SetProcessorCount(workers);
        runtime.SyncRuntimeData(m_Folder.Path());
        EXPECT_EQ(runtime.GetThreadCount(), workers);
        EXPECT_EQ(runtime.GetSystems().size(), 1u);
        EXPECT_EQ(runtime.GetProbeSets().size(), 1u);
        runtime.m_SynchronousMode = true;
        constexpr int kFrames = 12;  // one bounce a frame; the room's light settles well before
        for (int frame = 0; frame < kFrames; ++frame)
            runtime.Update();
        if (between)
        {
            between(runtime);
            for (int frame = 0; frame < kFrames; ++frame)
                runtime.Update();
        }
        solved.irradiance = TextureBytes(runtime.GetSystemTexture(m_Scene.system, kDynamicIrradiance));
        solved.directional = TextureBytes(runtime.GetSystemTexture(m_Scene.system, kDynamicDirectional));
        solved.probes = runtime.GetRealtimeCoefficients();
        solved.lights = runtime.GetLights().size();
        solved.inputTexturesVersion = runtime.GetInputTexturesVersion();
        EXPECT_NE(inputs.GetAlbedoSystem(m_Scene.system), nullptr);
        if (solvedThen)
            solvedThen(runtime);
        return solved;
    }

    vfstest::TempFolder m_Folder;
    LightmapSettings* m_Settings = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
    boxroom::Scene m_Scene;
};

// The floor texel of the floor's cluster row `b` (0 by the red wall, kClusters - 1 by the green
// one), half-way along the room.
ColorRGBAf FloorIrradiance(const std::vector<uint8_t>& atlas, int b)
{
    const int x = 2 * 2 * boxroom::kClusters + boxroom::kClusters;
    return Irradiance(atlas, x, 2 * b);
}
}

TEST_F(BoxRoomGI, TheWallsBleedTheirColourOntoTheFloorAndIntoTheProbes)
{
    ScopedLogCapture log;
    const Solved solved = Solve(2);
    ASSERT_FALSE(solved.irradiance.empty());
    EXPECT_EQ(solved.lights, 1u) << "the scene's realtime light reached the solver";
    EXPECT_GE(solved.inputTexturesVersion, 1) << "the walls' albedo was rendered and sent";

    // By the red wall the floor takes red light from it, by the green wall green.
    const ColorRGBAf byRed = FloorIrradiance(solved.irradiance, 0);
    const ColorRGBAf byGreen = FloorIrradiance(solved.irradiance, boxroom::kClusters - 1);
    EXPECT_GT(byRed.r, byRed.g * 1.05f) << byRed.r << " " << byRed.g;
    EXPECT_GT(byGreen.g, byGreen.r * 1.05f) << byGreen.r << " " << byGreen.g;
    EXPECT_GT(byRed.r, byGreen.r);
    EXPECT_GT(byGreen.g, byRed.g);

    // The probe by the red wall is tinted red: its constant band has more red than green or blue.
    ASSERT_EQ(solved.probes.size(), boxroom::ProbePositions().size());
    const SphericalHarmonicsL1& red = solved.probes[boxroom::kRedProbe];
    EXPECT_GT(red.GetCoefficient(0, 0), red.GetCoefficient(1, 0));
    EXPECT_GT(red.GetCoefficient(0, 0), red.GetCoefficient(2, 0));
    const SphericalHarmonicsL1& green = solved.probes[boxroom::kGreenProbe];
    EXPECT_GT(green.GetCoefficient(1, 0), green.GetCoefficient(0, 0));

    EXPECT_EQ("", Compare(AtlasImage(solved.irradiance), DERUD_GI_RUNTIME_GOLDEN_DIR, "box-room-realtime-lightmap"));
    for (const std::string& line : log.GetLines())
        EXPECT_TRUE(line.find("worker threads for Enlighten") != std::string::npos || line.find("Thread -> id") != std::string::npos)
            << line;
}

TEST_F(BoxRoomGI, AnyWorkerCountGivesTheSameAtlases)
{
    ScopedLogCapture log;
    const Solved one = Solve(1);
    ASSERT_FALSE(one.irradiance.empty());
    for (int workers : {2, 4})
    {
        const Solved other = Solve(workers);
        EXPECT_TRUE(one.irradiance == other.irradiance) << workers << " workers";
        EXPECT_TRUE(one.directional == other.directional) << workers << " workers";
        ASSERT_EQ(one.probes.size(), other.probes.size());
        EXPECT_EQ(0, std::memcmp(one.probes.data(), other.probes.data(), one.probes.size() * sizeof(SphericalHarmonicsL1))) << workers << " workers";
    }
}

// An animated emission colour reaches the solver without the materials being rendered again:
// the back wall starts to glow blue and lights the floor blue. The rendered emissive image
// stays as rendered: the colour is the wall's, not a repaint of its lightmap rectangle.
TEST_F(BoxRoomGI, AnEmissionChangeLightsTheRoomWithoutANewRender)
{
    ScopedLogCapture log;
    const Solved plain = Solve(1);
    int versionBefore = 0;
    bool updated = false;
    std::vector<uint8_t> rendered;
    const auto storedEmission = [this](EnlightenRuntimeManager& runtime) {
        const auto* inputs = dynamic_cast<const EnlightenRuntimeInputs*>(&runtime.GetInputs());
        const AlbedoSystem* system = inputs != nullptr ? inputs->GetAlbedoSystem(m_Scene.system) : nullptr;
        return system != nullptr ? system->emissiveTexels : std::vector<uint8_t>();
    };
    const Solved glowing = Solve(
        1,
        [&](EnlightenRuntimeManager& runtime) {
            versionBefore = runtime.GetInputTexturesVersion();
            rendered = storedEmission(runtime);
            updated = runtime.FastUpdateEmissive(m_Scene.walls[4], ColorRGBAf(0, 0, 1, 1));
            EXPECT_FALSE(runtime.FastUpdateEmissive(nullptr, ColorRGBAf(0, 0, 1, 1))) << "a renderer in no system";
            EXPECT_EQ(runtime.GetAlbedoUpdateSystems().size(), 1u);
        },
        [&](EnlightenRuntimeManager& runtime) {
            ASSERT_FALSE(rendered.empty());
            EXPECT_TRUE(rendered == storedEmission(runtime)) << "the rendered emissive image is left as rendered";
        });
    EXPECT_TRUE(updated);
    EXPECT_EQ(glowing.inputTexturesVersion, versionBefore + 1) << "sent in the next frame";
    const ColorRGBAf before = FloorIrradiance(plain.irradiance, 1), after = FloorIrradiance(glowing.irradiance, 1);
    EXPECT_GT(after.b, before.b * 1.2f) << before.b << " -> " << after.b;
    EXPECT_NEAR(after.r, before.r, 0.05f);
}

// A script's emission colour reaches the solver as the linear number it is, also when it is dim:
// every cluster of the back wall emits exactly the colour, nothing of an 8-bit encoding's steps,
// and the other walls' clusters go on emitting what they did (each wall's renderer covers the
// whole system's lightmap in its placement here: the colour goes by the clusters' own material
// instance, not by a rectangle).
TEST_F(BoxRoomGI, AnEmissionColourReachesTheSolverExactly)
{
    ScopedLogCapture log;
    const float levels[] = {0.01f, 0.1f};
    Solve(1, [&](EnlightenRuntimeManager& runtime) {
        SystemCoreData* data = runtime.GetDataManager().GetSystemData(m_Scene.system);
        ASSERT_NE(data, nullptr);
        const int clusters = Enlighten::GetClusterCount(data->inputWorkspace);
        ASSERT_EQ(clusters, boxroom::kWalls * boxroom::kClusters * boxroom::kClusters);
        std::vector<Geo::v128> before(static_cast<size_t>(clusters));
        for (int k = 0; k < clusters; ++k)
            ASSERT_TRUE(Enlighten::GetClusterEmission(data->GetEmissiveBuffer(), k, before[static_cast<size_t>(k)]));
        for (float level : levels)
        {
            SCOPED_TRACE(level);
            // A blue a tenth of the level beside it, so the channels are told apart.
            const ColorRGBAf gamma(LinearToGammaSpace(level), LinearToGammaSpace(level), LinearToGammaSpace(level * 0.1f), 1.0f);
            const float linear[3] = {GammaToLinearSpace(gamma.r), GammaToLinearSpace(gamma.g), GammaToLinearSpace(gamma.b)};
            ASSERT_NEAR(linear[0], level, level * 1e-4f);
            ASSERT_TRUE(runtime.FastUpdateEmissive(m_Scene.walls[4], gamma));
            for (int a = 0; a < boxroom::kClusters; ++a)
                for (int b = 0; b < boxroom::kClusters; ++b)
                {
                    const int cluster = (4 * boxroom::kClusters + a) * boxroom::kClusters + b;
                    Geo::v128 emission;
                    ASSERT_TRUE(Enlighten::GetClusterEmission(data->GetEmissiveBuffer(), cluster, emission));
                    const float got[3] = {emission.x, emission.y, emission.z};
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(got[c], linear[c], linear[c] * 1e-4f) << "cluster " << cluster << " channel " << c;
                }
            for (int k = 0; k < 4 * boxroom::kClusters * boxroom::kClusters; ++k)
            {
                Geo::v128 emission;
                ASSERT_TRUE(Enlighten::GetClusterEmission(data->GetEmissiveBuffer(), k, emission));
                const Geo::v128& was = before[static_cast<size_t>(k)];
                EXPECT_TRUE(emission.x == was.x && emission.y == was.y && emission.z == was.z) << "cluster " << k << " of another wall";
            }
        }
    });
}

// Material data the solver cannot use (its texel table cut short) is found out before anything
// is rendered: no image is kept for the system, its albedo and emissive texture data stay as they
// were, and an emission colour is refused.
TEST_F(BoxRoomGI, MaterialDataTheSolverCannotUseLeavesTheSystemsImagesAsTheyWere)
{
    Enlighten::SystemDescription room = boxroom::Description();
    std::memcpy(&room.id, &m_Scene.system, sizeof(room.id));
    solvertest::BuiltSystem built(room);
    built.materials->m_Blocks[2].m_Length -= 4;
    gidatatest::WriteFile<Enlighten::ClusterAlbedoWorkspaceMaterialData>(m_Folder.Path(), m_Scene.system, gidatatest::RecordBytes(*built.materials));
    ScopedLogCapture log;
    Solve(1, {}, [&](EnlightenRuntimeManager& runtime) {
        SystemCoreData* data = runtime.GetDataManager().GetSystemData(m_Scene.system);
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->materialData, nullptr);
        EXPECT_EQ(data->GetDynamicMaterialWorkspace(), nullptr);
        const auto* inputs = dynamic_cast<const EnlightenRuntimeInputs*>(&runtime.GetInputs());
        ASSERT_NE(inputs, nullptr);
        const AlbedoSystem* kept = inputs->GetAlbedoSystem(m_Scene.system);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->albedoTexels.empty()) << "no albedo rendered";
        EXPECT_TRUE(kept->emissiveTexels.empty());
        int width = 0, height = 0;
        ASSERT_TRUE(data->GetAlbedoSize(width, height));
        const size_t texels = static_cast<size_t>(width) * height;
        for (const uint32_t* image : {data->GetAlbedoTextureData(), data->GetEmissiveTextureData()})
        {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(std::vector<uint32_t>(texels, 0u), std::vector<uint32_t>(image, image + texels)) << "nothing rendered into it";
        }
        EXPECT_FALSE(runtime.FastUpdateEmissive(m_Scene.walls[4], ColorRGBAf(0, 0, 1, 1)));
    });
}

namespace
{
// The solved room drawn by a camera looking in through its open side, on every path that draws
// lit objects (the deferred ones switched on as their tests do).
class BoxRoomCamera : public BoxRoomGI
{
protected:
    void ConfigureDevice() override { m_SavedCaps = EnableDeferredPaths(); }
    void SetUp() override
    {
        BoxRoomGI::SetUp();
        if (HasFatalFailure())
            return;
        DeferredPrivate::LightMaterial() = Derud::Material::CreateMaterial(*m_ByName["Hidden/Internal-DeferredShading"], 61);
        DeferredPrivate::PrePassLightMaterial() = Derud::Material::CreateMaterial(*m_ByName["Hidden/Internal-PrePassLighting"], 61);
        m_Camera = &MakeCamera("Room camera", Vector3f(0.5f * boxroom::kSize, 0.6f * boxroom::kSize, 2.2f * boxroom::kSize),
                               ColorRGBAf(0, 0, 0, 1));
        Quaternionf look;
        ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0.0f, -0.35f, -1.0f), Vector3f(0, 1, 0), &look));
        m_Camera->GetGameObject().QueryComponent<Transform>()->SetRotation(look);
        m_Camera->SetFar(50.0f);
        // Dimmer than the atlas tests' lamp, so the frame keeps the bounced tints below white.
        m_Scene.light->SetIntensity(0.8f);
    }
    void TearDown() override
    {
        DeferredPrivate::LightMaterial() = nullptr;
        DeferredPrivate::PrePassLightMaterial() = nullptr;
        GetGraphicsCaps() = m_SavedCaps;
        BoxRoomGI::TearDown();
    }

    golden::Image Render(int path, bool hdr)
    {
        m_Camera->SetRenderingPath(path);
        m_Camera->SetHDR(hdr);
        return RenderFrame();
    }

    // The mean colour of the 5 x 5 pixels around where the floor point (x, z) lands, linear 0..1.
    ColorRGBAf FloorColour(const golden::Image& image, float x, float z) const
    {
        bool ok = false;
        const Vector3f p = m_Camera->WorldToScreenPoint(Vector3f(x, 0.0f, z), &ok);
        EXPECT_TRUE(ok);
        const int cx = static_cast<int>(p.x), cy = static_cast<int>(p.y);
        ColorRGBAf sum(0, 0, 0, 0);
        int n = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x2 = cx - 2; x2 <= cx + 2; ++x2)
            {
                if (x2 < 0 || y < 0 || x2 >= image.width || y >= image.height)
                    continue;
                const uint8_t* t = &image.rgba[(static_cast<size_t>(y) * image.width + x2) * 4];
                sum = sum + ColorRGBAf(t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, 0.0f);
                ++n;
            }
        EXPECT_GT(n, 0);
        return n > 0 ? sum * (1.0f / n) : sum;
    }

    // How much redder the floor is by the red wall than by the green one: the ratio of the
    // red-to-green balances of the two places (1 when the room is symmetric).
    float RedBias(const golden::Image& image) const
    {
        const float z = 0.55f * boxroom::kSize;
        const ColorRGBAf byRed = FloorColour(image, 0.12f * boxroom::kSize, z);
        const ColorRGBAf byGreen = FloorColour(image, 0.88f * boxroom::kSize, z);
        EXPECT_GT(byRed.r + byRed.g, 0.05f) << "the floor is lit";
        return ((byRed.r + 0.01f) / (byRed.g + 0.01f)) / ((byGreen.r + 0.01f) / (byGreen.g + 0.01f));
    }

    void TurnRealtimeLightmapsOff()
    {
        for (MeshRenderer* wall : m_Scene.walls)
            wall->SetLightmapIndexIntNoDirty(-1, kDynamicLightmap);
    }

    Camera* m_Camera = nullptr;
    GraphicsCaps m_SavedCaps;
};
}

// Every lit path of "Legacy Shaders/Diffuse" shows the bounced red by the red wall (the realtime
// lightmap bound and decoded through the object's lightmap variant); the same room without its
// realtime lightmaps (the ambient in their place) is as red on both sides.
TEST_F(BoxRoomCamera, TheSolvedBleedingReachesTheCamerasFrame)
{
    ScopedLogCapture log;
    struct Case
    {
        int path;
        bool hdr;
        const char* golden;  // null: checked by the floor's colours alone
    };
    const Case cases[] = {
        {kRenderPathForward, false, "box-room-camera-forward"},
        {kRenderPathDeferred, false, "box-room-camera-deferred"},
        {kRenderPathDeferred, true, nullptr},
        {kRenderPathPrePass, false, nullptr},
    };
    Solve(2, {}, [&](EnlightenRuntimeManager& runtime) {
        Texture2D* atlas = runtime.GetSystemTexture(m_Scene.system, kDynamicIrradiance);
        ASSERT_NE(atlas, nullptr);
        ASSERT_EQ(m_Settings->GetDynamicGILightmapTextures().size(), 1u);
        EXPECT_EQ(m_Settings->GetDynamicGILightmapTexture(0).irradiance, atlas->GetTextureID()) << "the settings hold the solved atlas";
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string("path ") + std::to_string(c.path) + (c.hdr ? " HDR" : ""));
            const golden::Image lit = Render(c.path, c.hdr);
            EXPECT_GT(RedBias(lit), 1.05f);
            if (c.golden != nullptr)
                EXPECT_EQ("", Compare(lit, DERUD_GI_RUNTIME_GOLDEN_DIR, c.golden));
        }
        TurnRealtimeLightmapsOff();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string("GI off, path ") + std::to_string(c.path) + (c.hdr ? " HDR" : ""));
            EXPECT_NEAR(RedBias(Render(c.path, c.hdr)), 1.0f, 0.02f);
        }
    });
}

// "Standard" samples its albedo texture, which falls back to the built-in white texture when the
// material has none: with the built-in textures made, as the player makes them at graphics start,
// its forward pass shows the bounced red too (without them the albedo samples nothing and the
// room is black).
TEST_F(BoxRoomCamera, TheStandardShaderShowsTheBleedingWithItsAlbedoFallingBackToWhite)
{
    builtintex::GenerateBuiltinTextures();
    Solve(2, {}, [&](EnlightenRuntimeManager&) {
        const std::vector<boxroom::Wall>& walls = boxroom::Walls();
        for (size_t i = 0; i < m_Scene.walls.size(); ++i)
            m_Scene.walls[i]->SetMaterial(MakeMaterial("Standard", walls[i].albedo), 0);
        EXPECT_GT(RedBias(Render(kRenderPathForward, false)), 1.05f);
        TurnRealtimeLightmapsOff();
        EXPECT_NEAR(RedBias(Render(kRenderPathForward, false)), 1.0f, 0.02f) << "the flat ambient in their place";
    });
    builtintex::ResetBuiltinTextures();
}

TEST(GIRuntimeInputs, SolverLightsTakeHalfConesAndTheFalloffTable)
{
    GISolverLight spot;
    spot.id = Hash128(7, 8);
    spot.kind = kGISolverSpotLight;
    spot.position = Vector4f(1, 2, 3, 1);
    spot.direction = Vector4f(0, -1, 0, 0);
    spot.color = ColorRGBAf(2, 1, 0.5f, 1);
    spot.range = 6.0f;
    spot.outerAngle = 1.0f;
    spot.innerAngle = 0.5f;
    float table[16];
    for (int i = 0; i < 16; ++i)
        table[i] = 1.0f - i / 15.0f;
    spot.falloffTable = table;
    const Enlighten::InputLight light = EnlightenRuntimeInputs::MakeInputLight(spot);
    EXPECT_EQ(light.m_Id, Hash128ToGuid(spot.id));
    EXPECT_EQ(light.m_Type, Enlighten::LIGHT_SPOT);
    EXPECT_FLOAT_EQ(light.m_CosOuterAngle, std::cos(0.5f));
    EXPECT_FLOAT_EQ(light.m_CosInnerAngle, std::cos(0.25f));
    EXPECT_FLOAT_EQ(light.m_Position.y, 2.0f);
    EXPECT_FLOAT_EQ(light.m_Direction.y, -1.0f);
    EXPECT_FLOAT_EQ(light.m_Colour.x, 2.0f);
    EXPECT_FLOAT_EQ(light.m_Range, 6.0f);
    EXPECT_FLOAT_EQ(light.m_Falloff.m_Samples[5], table[5]);

    GISolverLight point = spot;
    point.kind = kGISolverPointLight;
    point.falloffTable = nullptr;
    const Enlighten::InputLight bare = EnlightenRuntimeInputs::MakeInputLight(point);
    EXPECT_EQ(bare.m_Type, Enlighten::LIGHT_POINT);
    EXPECT_FLOAT_EQ(bare.m_CosOuterAngle, -1.0f) << "no cone";
    EXPECT_FLOAT_EQ(bare.m_Falloff.m_Samples[5], Enlighten::InputLightFalloffTable().m_Samples[5]) << "the solver's own table";
    point.kind = kGISolverDirectionalLight;
    EXPECT_EQ(EnlightenRuntimeInputs::MakeInputLight(point).m_Type, Enlighten::LIGHT_DIRECTIONAL);
}

TEST(GIRuntimeInputs, EmissionBecomesRgbmOfTheSameRange)
{
    // sqrt(e / 97) texels: 0, a dim blue, 1 in red, the brightest value, an uncovered texel.
    auto encode = [](float e) { return static_cast<uint8_t>(std::lround(255.0f * std::sqrt(e / kGIEmissiveRange))); };
    const uint8_t texels[] = {0, 0, 0, 255, 0, 0, encode(0.05f), 255, encode(1.0f), 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0};
    uint32_t out[5];
    EnlightenRuntimeInputs::EncodeEmissiveAsRgbm(texels, 5, kGIEmissiveRange, out);
    auto decode = [&](int i, int channel) {
        uint8_t t[4];
        std::memcpy(t, &out[i], 4);
        return t[channel] / 255.0f * (t[3] / 255.0f) * kGIEmissiveRange;
    };
    EXPECT_EQ(out[0], 0u);
    for (int i = 1; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
        {
            const float expected = DecodeGIEmissive(texels[i * 4 + c], kGIEmissiveRange);
            EXPECT_NEAR(decode(i, c), expected, 0.01f + expected * 0.02f) << "texel " << i << " channel " << c;
        }
    EXPECT_EQ(out[4], 0u) << "an uncovered texel emits nothing";
}

TEST(GIRuntimeStartUp, TheRuntimeTakesTheScenesInputs)
{
    // The run-time initialisation made the one runtime with the scene's inputs installed.
    ASSERT_TRUE(EnlightenRuntimeManager::IsAvailable());
    EXPECT_EQ(GetIEnlighten(), EnlightenRuntimeManager::Get());
    EXPECT_NE(dynamic_cast<EnlightenRuntimeInputs*>(&EnlightenRuntimeManager::Get()->GetInputs()), nullptr);
}
