#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/WorldPlaying.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/GI/Debug/GIDebugOverlay.h"
#include "Runtime/GI/Enlighten/Tests/GIDataTestSupport.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"
#include "Runtime/Terrain/Terrain.h"

using namespace gidatatest;

namespace
{
const ::testing::Environment* const gFileSystem = ::testing::AddGlobalTestEnvironment(new vfstest::FileSystemEnvironment);

bool SameRect(const RectInt& a, int x, int y, int width, int height)
{
    return a.x == x && a.y == y && a.width == width && a.height == height;
}

bool SameColor(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}

TEST(GIDebugOverlayLayout, FitsTheScreenLessItsMarginOrShowsTexelForTexel)
{
    struct Case
    {
        int screenWidth, screenHeight, textureWidth, textureHeight;
        float scale;
        int width, height;
        bool pixelPerfect;
    };
    const Case cases[] = {
        {1024, 768, 256, 128, 1.0f, 1014, 507, false},  // as wide as the screen allows
        {1024, 768, 128, 256, 1.0f, 379, 758, false},   // as high as the screen allows
        {1024, 768, 256, 128, 0.5f, 506, 253, false},  // 507 wide, 253 high, 506 wide again
        {1024, 768, 256, 128, 0.0f, 256, 128, true},
        {1024, 768, 256, 128, -1.0f, 256, 128, true},
        {1024, 768, 0, 128, 1.0f, 0, 0, false},  // no texels: nothing to fit, no division by zero
        {8, 8, 16, 16, 1.0f, 0, 0, false},       // a screen smaller than its margin
    };
    for (const Case& c : cases)
    {
        const OverlayLayout layout = ComputeOverlayLayout(c.screenWidth, c.screenHeight, c.textureWidth, c.textureHeight, c.scale);
        EXPECT_TRUE(SameRect(layout.texture, 5, 5, c.width, c.height))
            << c.textureWidth << " x " << c.textureHeight << " at " << c.scale << ": " << layout.texture.width << " x " << layout.texture.height;
        EXPECT_TRUE(SameRect(layout.border, 4, 4, c.width + 2, c.height + 2)) << c.textureWidth << " x " << c.textureHeight << " at " << c.scale;
        EXPECT_TRUE(SameColor(layout.borderColor, c.pixelPerfect ? kPixelPerfectBoxColor : kBoxColor));
    }
}

namespace
{
// Objects of the scene mapping with their systems, and the overlay manager under test; no
// device is needed to choose.
class OverlaySelection : public TextureTest
{
protected:
    OverlaySelection()
    {
        settings = CreateObjectFromCode<LightmapSettings>();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
    }
    ~OverlaySelection() override { SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr); }

    // One listed object per letter; equal letters share a system.
    void List(const char* systems)
    {
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        for (const char* s = systems; *s != 0; ++s)
        {
            const int system = *s - 'A';
            while (mapping.m_Systems.size() <= static_cast<size_t>(system))
            {
                EnlightenSystemInformation info;
                info.inputSystemHash.hash = SequenceHash(static_cast<uint8_t>(0x40 + mapping.m_Systems.size()));
                info.radiositySystemHash.hash = info.inputSystemHash.hash;
                mapping.m_Systems.push_back(info);
            }
            Texture2D* object = CreateObjectFromCode<Texture2D>();
            objects.push_back(object);
            objectIDs.push_back(object->GetInstanceID());
            EnlightenRendererInformation entry;
            entry.renderer = PPtr<Object>(object);
            entry.systemId = system;
            mapping.m_Renderers.push_back(entry);
        }
        mapping.BuildRemapTables();
    }
    Hash128 SystemOf(char letter) const { return SequenceHash(static_cast<uint8_t>(0x40 + (letter - 'A'))); }
    int Selected() const
    {
        // By the ids kept at listing: a listed object may have been destroyed since.
        for (size_t i = 0; i < objectIDs.size(); ++i)
            if (objectIDs[i] == overlay.m_ObjectID)
                return static_cast<int>(i);
        return overlay.m_ObjectID == 0 ? -1 : -2;
    }

    LightmapSettings* settings = nullptr;
    std::vector<Object*> objects;
    std::vector<int> objectIDs;
    OverlayManager overlay;
};
}

TEST_F(OverlaySelection, StepsByObjectWrapBothWays)
{
    List("AABC");
    overlay.m_CycleIndex = 3;
    overlay.DoCycleSkipInstances(1);
    EXPECT_EQ(overlay.m_CycleIndex, 0);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(overlay.m_SystemHash, SystemOf('A'));
    overlay.m_CycleIndex = 3;
    overlay.DoCycleSkipInstances(-5);
    EXPECT_EQ(overlay.m_CycleIndex, 2);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(overlay.m_SystemHash, SystemOf('B'));
    overlay.DoCycleSkipInstances(9);  // one step further, whatever the count of rounds
    EXPECT_EQ(Selected(), 3);

    // A gone object moves the index but keeps the selection.
    DestroySingleObject(objects[0]);
    overlay.DoCycleSkipInstances(1);
    EXPECT_EQ(overlay.m_CycleIndex, 0);
    EXPECT_EQ(Selected(), 3);
}

TEST_F(OverlaySelection, StepsBySystemSkipTheCurrentSystem)
{
    List("AABC");
    overlay.DoCycleSkipInstances(0);
    ASSERT_EQ(Selected(), 0);
    overlay.DoCycleSkipSystems(1);
    EXPECT_EQ(Selected(), 2);
    overlay.m_CycleIndex = 0;
    overlay.m_SystemHash = SystemOf('A');
    overlay.DoCycleSkipSystems(2);
    EXPECT_EQ(Selected(), 3);
    EXPECT_EQ(overlay.m_SystemHash, SystemOf('C'));
    overlay.DoCycleSkipSystems(-1);  // back from C: B
    EXPECT_EQ(Selected(), 2);
    overlay.DoCycleSkipSystems(-1);  // back from B: the nearest of A, object 1
    EXPECT_EQ(Selected(), 1);
}

// Any int from script code: the walk goes round its loop instead of taking every step.
TEST_F(OverlaySelection, HugeSystemStepsEndWhereTheLoopDoes)
{
    List("AABCC");
    struct Case
    {
        int skip, selected;
    };
    // From object 0 forward the loop is 2, 3, 0; backward 4, 2, 1.
    const Case cases[] = {{3, 0}, {4, 2}, {2147483647, 2}, {-3, 1}, {-2147483647 - 1, 2}, {-2147483647, 4}};
    for (const Case& c : cases)
    {
        overlay.m_CycleIndex = 0;
        overlay.m_SystemHash = Hash128();
        overlay.DoCycleSkipInstances(0);
        overlay.DoCycleSkipSystems(c.skip);
        EXPECT_EQ(Selected(), c.selected) << c.skip;
    }
}

TEST_F(OverlaySelection, OneSystemOrNoObjectsChangesNothing)
{
    overlay.DoCycleSkipInstances(1);
    overlay.DoCycleSkipSystems(1);
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(overlay.m_CycleIndex, 0);

    List("AAA");
    overlay.DoCycleSkipInstances(1);
    ASSERT_EQ(Selected(), 1);
    overlay.DoCycleSkipSystems(1);
    overlay.DoCycleSkipSystems(-3);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(overlay.m_CycleIndex, 1);
}

TEST_F(OverlaySelection, PlayingTwiceKeepsTheObjectStoppingClearsIt)
{
    List("AABC");
    overlay.SetCycleMode(true);
    EXPECT_EQ(Selected(), 0);
    overlay.DoCycleSkipInstances(2);
    overlay.SetCycleMode(true);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(overlay.m_CycleIndex, 2);
    EXPECT_GT(overlay.m_NextCycleTime, 0.0);
    overlay.SetCycleMode(false);
    EXPECT_FALSE(overlay.m_CycleMode);
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(overlay.m_CycleIndex, 0);
    EXPECT_EQ(overlay.m_SystemHash, Hash128());
}

// A terrain has one entry per chunk in the mapping; only its main chunk is listed.
TEST_F(OverlaySelection, ATerrainIsListedByItsMainChunk)
{
    Terrain& terrain = *CreateGameObject("Ground", "Transform", "Terrain", nullptr).QueryComponent<Terrain>();
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    for (int i = 0; i < 3; ++i)
    {
        EnlightenSystemInformation info;
        info.inputSystemHash.hash = SequenceHash(static_cast<uint8_t>(0x60 + i));
        info.rendererIndex = static_cast<unsigned int>(i);
        info.rendererSize = 1;
        mapping.m_Systems.push_back(info);
        EnlightenRendererInformation entry;
        entry.renderer = i < 2 ? PPtr<Object>(&terrain) : PPtr<Object>(CreateObjectFromCode<Texture2D>());
        entry.systemId = i;
        mapping.m_Renderers.push_back(entry);
    }
    EnlightenTerrainChunksInformation chunks;
    chunks.numChunksInX = 2;
    mapping.m_TerrainChunks.push_back(chunks);
    mapping.BuildRemapTables();
    const std::vector<GIDebugInstance> list = OverlayManager::BuildInstanceList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].object, &terrain);
    EXPECT_EQ(list[0].systemHash, SequenceHash(0x60));
    EXPECT_EQ(list[1].systemHash, SequenceHash(0x62));
}

// Due steps run at the start of a camera's overlay, while playing and not paused; the texture
// of objects the runtime knows nothing of is none, so nothing is drawn.
TEST_F(OverlaySelection, CyclingStepsWhenDueUnlessPaused)
{
    ASSERT_TRUE(EnlightenRuntimeManager::IsAvailable()) << "made at the program's start-up";
    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    List("AABC");
    overlay.SetCycleMode(true);
    overlay.RenderOverlays();
    EXPECT_EQ(Selected(), 0) << "not due yet";
    overlay.m_NextCycleTime = -1.0;
    overlay.RenderOverlays();
    EXPECT_EQ(Selected(), 1);
    EXPECT_GT(overlay.m_NextCycleTime, 0.0);
    EXPECT_EQ(overlay.m_CachedTexture, nullptr);
    overlay.m_PauseCycleMode = true;
    overlay.m_NextCycleTime = -1.0;
    overlay.RenderOverlays();
    EXPECT_EQ(Selected(), 1) << "paused";
    overlay.m_PauseCycleMode = false;
    SetIsWorldPlaying(false);
    overlay.RenderOverlays();
    EXPECT_EQ(Selected(), 1) << "not playing";
    SetIsWorldPlaying(wasPlaying);
}

namespace
{
// What the material renderer and the environment would give: a bright sky and nothing else.
class SkyInputs : public IEnlightenInputs
{
public:
    Hash128 ComputeEnvironmentLightingHash() override { return Hash128(7, 7); }
    bool GenerateEnvironmentData(int resolution, Geo::v128* texels) override
    {
        for (int i = 0; i < resolution * resolution * 6; ++i)
            texels[i] = Geo::v128{0.25f, 0.2f, 0.15f, 1.0f};
        return true;
    }
};

// A GI box room (one system of 10 x 2 output texels) lit by the sky, one quad renderer listed
// in it, the runtime and overlay manager as the player makes them, and a camera looking at the
// quad: every frame ends with the overlay.
class GIDebugOverlayGolden : public gles_scene_test::GLESSceneTest
{
protected:
    GIDebugOverlayGolden() : GLESSceneTest(128, 96) {}

    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        settings = CreateObjectFromCode<LightmapSettings>();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
        // A fresh runtime and overlay manager for each test (the program's start-up made the first).
        if (OverlayManager::IsAvailable())
            OverlayManager::CleanupClass();
        if (EnlightenRuntimeManager::IsAvailable())
            EnlightenRuntimeManager::CleanupClass();
        EnlightenRuntimeManager::InitializeClass(nullptr);
        runtime = EnlightenRuntimeManager::Get();
        runtime->SetInputs(&inputs);
        runtime->SetProcessorCount(2);
        runtime->m_SynchronousMode = true;
        OverlayManager::InitializeClass(nullptr);

        renderer = NewQuad();
        const Hash128 system = SequenceHash(0x51);
        WriteSystemFiles(folder.Path(), system, solvertest::MakeBoxRoom(Geo::GeoGuid(), 2));
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        EnlightenSystemInformation info;
        info.inputSystemHash.hash = system;
        info.radiositySystemHash.hash = system;
        info.rendererIndex = 0;
        info.rendererSize = 1;
        mapping.m_Systems.push_back(info);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 16;
        atlas.atlasHash.hash = SequenceHash(0xa0);
        atlas.firstSystemId = 0;
        mapping.m_SystemAtlases.push_back(atlas);
        EnlightenRendererInformation entry;
        entry.renderer = PPtr<Object>(renderer);
        entry.systemId = 0;
        mapping.m_Renderers.push_back(entry);
        mapping.BuildRemapTables();
        runtime->SyncRuntimeData(folder.Path());
        for (int i = 0; i < 3; ++i)
            runtime->Update();
        MakeCamera("Camera", Vector3f(0, 0, -4), ColorRGBAf(0.2f, 0.2f, 0.25f, 1));
    }

    void TearDown() override
    {
        OverlayManager::CleanupClass();
        EnlightenRuntimeManager::CleanupClass();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
        GLESSceneTest::TearDown();
    }

    // A unit quad facing the camera whose dynamic lightmap UVs cover the left 0.6 of the
    // system's texture in two triangles.
    MeshRenderer* NewQuad()
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f v[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
        mesh->SetVertices(v, 4);
        const Vector2f uv[4] = {Vector2f(0.1f, 0.1f), Vector2f(0.6f, 0.1f), Vector2f(0.6f, 0.9f), Vector2f(0.1f, 0.9f)};
        mesh->SetUv(2, uv, 4);
        const uint16_t faces[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetIndices(faces, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        Derud::GameObject& go = CreateGameObject("Surface", "Transform", "MeshRenderer", nullptr);
        MeshRenderer* quad = go.QueryComponent<MeshRenderer>();
        quad->SetSharedMesh(mesh);
        quad->SetMaterialCount(1);
        quad->SetMaterial(MakeMaterial("Unlit/Color", ColorRGBAf(0.6f, 0.4f, 0.3f, 1)), 0);
        return quad;
    }

    // The back buffer's texel (bottom-up rows) as 8-bit channels.
    static const uint8_t* Texel(const golden::Image& image, int x, int y) { return &image.rgba[((size_t)y * image.width + x) * 4]; }

    vfstest::TempFolder folder;
    SkyInputs inputs;
    LightmapSettings* settings = nullptr;
    EnlightenRuntimeManager* runtime = nullptr;
    MeshRenderer* renderer = nullptr;
    bool m_WasPlaying = false;
};
}

TEST_F(GIDebugOverlayGolden, TheRealtimeLightmapOfTheSelectedRenderersSystem)
{
    OverlayManager& overlay = OverlayManager::Get();
    overlay.DoCycleSkipInstances(0);
    ASSERT_EQ(overlay.m_ObjectID, renderer->GetInstanceID());
    overlay.UpdateCachedTexture();
    ASSERT_NE(overlay.m_CachedTexture, nullptr);
    EXPECT_EQ(overlay.m_CachedTexture->GetDataWidth(), 10);
    overlay.m_CachedTexture->SetFilterMode(1);
    const golden::Image image = RenderFrame();
    EXPECT_EQ(Compare(image, DERUD_GI_DEBUG_GOLDEN_DIR, "GIDebugOverlayBoxRoom"), "");
    EXPECT_EQ(overlay.m_CachedTexture->GetFilterMode(), 1) << "its own filter mode back after the overlay";

    // A reset throws the texture away; the next frame makes it again.
    overlay.ResetTextures();
    EXPECT_EQ(overlay.m_CachedTexture, nullptr);
    EXPECT_EQ(overlay.m_CachedTextureHash, Hash128());
    EXPECT_EQ(RenderFrame().rgba, image.rgba);
    EXPECT_NE(overlay.m_CachedTexture, nullptr);

    // The border is white, one texel outside the texture: 115 x 23 at (5, 5) on 128 x 96.
    const uint8_t* corner = Texel(image, 4, 4);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 255);
    EXPECT_EQ(corner[2], 255);
    const uint8_t* outside = Texel(image, 3, 3);
    EXPECT_LT(outside[0], 100);
}

TEST_F(GIDebugOverlayGolden, NothingIsDrawnOnceStoppedOrWhileNotPlaying)
{
    const golden::Image plain = RenderFrame();
    OverlayManager& overlay = OverlayManager::Get();
    overlay.SetCycleMode(true);
    ASSERT_EQ(overlay.m_ObjectID, renderer->GetInstanceID());
    SetIsWorldPlaying(false);
    EXPECT_EQ(RenderFrame().rgba, plain.rgba);
    SetIsWorldPlaying(true);
    EXPECT_NE(RenderFrame().rgba, plain.rgba);
    EXPECT_NE(overlay.m_CachedTexture, nullptr);
    overlay.SetCycleMode(false);
    EXPECT_EQ(overlay.m_CachedTexture, nullptr);
    EXPECT_EQ(RenderFrame().rgba, plain.rgba);
}
