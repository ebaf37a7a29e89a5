// A terrain of 2 x 2 chunks under the realtime GI on the OpenGL ES device: its GI folder made
// through the records builder, each chunk's albedo rendered from the terrain's base map with the
// real inputs, the terrain shown as one debug texture, and a rectangle of the terrain refreshing
// only the chunks under it.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeInputs.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/GI/EnlightenRuntime/Tests/TerrainChunkScene.h"
#include "Runtime/GI/Tests/TerrainBaseMapSupport.h"
#include "Runtime/Terrain/Tests/TerrainSceneSupport.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"

namespace
{
// The fixture installs its own lightmap and render settings as the context's managers and
// registers a terrain of 2 x 2 chunks in the scene mapping, with the matching GI data in a
// temporary folder. Each test then builds its own runtime on that folder.
class TerrainChunksGI : public gles_scene_test::GLESSceneTest
{
protected:
    void SetUp() override
    {
        GLESSceneTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here. Returning early keeps m_Settings null, which TearDown reads as nothing installed.
        if (HasFatalFailure())
            return;
        m_Settings = CreateObjectFromCode<LightmapSettings>();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Settings);
        m_RenderSettings = CreateObjectFromCode<RenderSettings>();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_RenderSettings);
        m_RenderSettings->SetAmbientMode(RenderSettings::kAmbientFlat);
        m_RenderSettings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
        TerrainData& data = terrain_scene::MakeTerrainData(33, Vector3f(32, 4, 32), false);
        m_Terrain = &terrain_scene::MakeTerrain(data);
        // The 0x10 is the first byte from which Chunk builds the hashes, so the two have to change
        // together.
        terrainchunks::AddTerrain(m_Settings->GetEnlightenSceneMapping(), m_Folder.Path(), m_Terrain->GetInstanceID(), 2, 2, 0x10,
                                  [](int) { return 2; });
    }

    void TearDown() override
    {
        // The managers are taken out of the context only if SetUp got as far as putting them
        // there, and before the base class tears down.
        if (m_Settings != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        }
        GLESSceneTest::TearDown();
    }

    static Hash128 Chunk(int j) { return gidatatest::SequenceHash(static_cast<uint8_t>(0x10 + j)); }

    // The terrain's albedo as the debug views show it (4 x 4: 2 x 2 texels a chunk).
    static std::vector<ColorRGBA32> TerrainAlbedo(EnlightenRuntimeManager& runtime)
    {
        // Asking with the first chunk's hash yields a texture for the whole terrain, hence 4 x 4
        // and not 2 x 2. Failures come back as an empty vector, which the size check in
        // ExpectQuarters reports.
        Texture2D* texture = runtime.CreateRuntimeTexture(Chunk(0), kGIAlbedoTexture);
        if (texture == nullptr || texture->GetDataWidth() != 4 || texture->GetDataHeight() != 4)
            return {};
        std::vector<ColorRGBA32> texels(16);
        const bool read = texture->GetPixels32(0, texels.data(), 16);
        DestroySingleObject(texture);
        return read ? texels : std::vector<ColorRGBA32>();
    }

    static void ExpectQuarters(const std::vector<ColorRGBA32>& texels, const ColorRGBA32 (&quarters)[4], const char* when)
    {
        ASSERT_EQ(16u, texels.size()) << when;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Maps a texel to its quarter: x = 3, y = 1 gives 0 * 2 + 1, quarter 1, and x = 0,
                // y = 2 gives quarter 2. Quarters run left to right, then upwards in y.
                const ColorRGBA32 t = texels[size_t(y * 4 + x)], q = quarters[(y / 2) * 2 + x / 2];
                // Two steps of tolerance leave room for the rounding down in the dilation and the
                // box filter. Alpha has none, because a fully covered chunk must stay at 255.
                EXPECT_NEAR(q.r, t.r, 2) << when << " at " << x << ", " << y;
                EXPECT_NEAR(q.g, t.g, 2) << when << " at " << x << ", " << y;
                EXPECT_NEAR(q.b, t.b, 2) << when << " at " << x << ", " << y;
                EXPECT_EQ(255, t.a) << when;
            }
    }

    vfstest::TempFolder m_Folder;
    terrain_scene::ScopedTerrainManager m_Terrains;
    LightmapSettings* m_Settings = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
    Terrain* m_Terrain = nullptr;
};

TEST_F(TerrainChunksGI, EachChunkTakesItsPartOfTheBaseMapAndARectangleRefreshesOnlyItsChunks)
{
    const ColorRGBA32 first[4] = {ColorRGBA32(200, 40, 40, 255), ColorRGBA32(40, 200, 40, 255), ColorRGBA32(40, 40, 200, 255),
                                  ColorRGBA32(200, 200, 40, 255)};
    ASSERT_NE(nullptr, terrainbasemap::PaintQuarters(*m_Terrain, first));
    m_Settings->m_RuntimeCPUUsage = 100;
    EnlightenRuntimeManager runtime;
    EnlightenRuntimeInputs inputs(runtime);
    runtime.SetInputs(&inputs);
    runtime.SetProcessorCount(2);
    runtime.SyncRuntimeData(m_Folder.Path());
    // One system per chunk; the checks below mean nothing without all four.
    ASSERT_EQ(4u, runtime.GetSystems().size());
    runtime.m_SynchronousMode = true;
    runtime.Update();
    for (int j = 0; j < 4; ++j)
        EXPECT_NE(nullptr, inputs.GetAlbedoSystem(Chunk(j))) << "chunk " << j << " rendered";
    ExpectQuarters(TerrainAlbedo(runtime), first, "after the first update");
    const int version = runtime.GetInputTexturesVersion();

    // New colours everywhere, but only the upper right quarter asked for: only its chunk is
    // rendered again.
    const ColorRGBA32 second[4] = {ColorRGBA32(10, 10, 10, 255), ColorRGBA32(10, 10, 10, 255), ColorRGBA32(10, 10, 10, 255),
                                   ColorRGBA32(120, 60, 230, 255)};
    ASSERT_NE(nullptr, terrainbasemap::PaintQuarters(*m_Terrain, second));
    // The rectangle spans 0.6 to 0.9 both ways, wholly inside the quarter from 0.5 to 1, so
    // exactly one system may be queued.
    EXPECT_TRUE(runtime.ScheduleTerrainMaterialUpdate(m_Terrain->GetInstanceID(), RectT<float>(0.6f, 0.6f, 0.3f, 0.3f)));
    EXPECT_EQ(1u, runtime.GetMaterialUpdateSystems().size());
    runtime.Update();
    EXPECT_EQ(version + 1, runtime.GetInputTexturesVersion());
    // The first three quarters must keep their old colours although the base map now holds 10, 10,
    // 10 there; a chunk rendered needlessly would show up as nearly black.
    const ColorRGBA32 expected[4] = {first[0], first[1], first[2], second[3]};
    ExpectQuarters(TerrainAlbedo(runtime), expected, "after the rectangle's update");
}
}
