#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeInputs.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/GI/EnlightenRuntime/Tests/BoxRoomScene.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Logging/ScopedLogCapture.h"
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
    // `between` runs half-way (a change to the scene), the other half of the frames after it.
    Solved Solve(int workers, const std::function<void(EnlightenRuntimeManager&)>& between = {})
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
// the back wall starts to glow blue and lights the floor blue.
TEST_F(BoxRoomGI, AnEmissionChangeLightsTheRoomWithoutANewRender)
{
    ScopedLogCapture log;
    const Solved plain = Solve(1);
    int versionBefore = 0;
    bool updated = false;
    const Solved glowing = Solve(1, [&](EnlightenRuntimeManager& runtime) {
        versionBefore = runtime.GetInputTexturesVersion();
        updated = runtime.FastUpdateEmissive(m_Scene.walls[4], ColorRGBAf(0, 0, 1, 1));
        EXPECT_FALSE(runtime.FastUpdateEmissive(nullptr, ColorRGBAf(0, 0, 1, 1))) << "a renderer in no system";
        EXPECT_EQ(runtime.GetAlbedoUpdateSystems().size(), 1u);
    });
    EXPECT_TRUE(updated);
    EXPECT_EQ(glowing.inputTexturesVersion, versionBefore + 1) << "sent in the next frame";
    const ColorRGBAf before = FloorIrradiance(plain.irradiance, 1), after = FloorIrradiance(glowing.irradiance, 1);
    EXPECT_GT(after.b, before.b * 1.2f) << before.b << " -> " << after.b;
    EXPECT_NEAR(after.r, before.r, 0.05f);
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
