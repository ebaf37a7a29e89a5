/*
 * Drives terrain components, their manager and their per-camera renderers over a recording device,
 * and checks the state they leave behind. A fixture registers small shaders by name, and helpers
 * then build data, terrains and cameras that the tests connect. Changes go in through the terrain
 * data, the manager or the component, and their results are read from renderer entries, materials,
 * patch caches, cull results and the log. The scene's queue of intermediate renderers and the
 * manager context are shared by the tests, so what a test puts there has to be cleared again.
 * Later parts cover stored data of older versions and level-of-detail trees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/IntermediateRenderers.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbes.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/MemoryPool.h"
#include "Runtime/Misc/Tests/NodePoolProbe.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/TerrainSceneSupport.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
// Wraps a property string in the key type that the material getters take. The name is usable only
// after Init, so the helper does both steps in one expression for the checks on materials.
DuvoraDod::FastPropertyName Name(const char* text)
{
    DuvoraDod::FastPropertyName name;
    name.Init(text);
    return name;
}

// Gives the smallest vertex and fragment program pair that a pass in these tests carries. The
// texts "v" and "f" only fill the slot, as the tests look at names, properties and queues and not
// at shader output.
std::string Programs()
{
    return "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";
}

// Builds a shader with the control texture and four sets of layer properties. The extra text lands
// after the SubShader block and inside the Shader block, which is where a Dependency line belongs.
// The defaults matter to the checks: metallic and smoothness start at 0.5, so a value of 0 or 1
// read later must have been set by the terrain.
std::string SplatShaderText(const std::string& name, const std::string& extra)
{
    std::string properties = "_Control (\"C\", 2D) = \"red\" {} _MainTex (\"B\", 2D) = \"white\" {} ";
    // Four layers per pass, one for each channel of the control texture. Layer 5 of a terrain is
    // therefore slot 1 of the second pass.
    for (int k = 0; k < 4; ++k)
    {
        const std::string n = std::to_string(k);
        properties += "_Splat" + n + " (\"S\", 2D) = \"white\" {} _Normal" + n + " (\"N\", 2D) = \"bump\" {} _Metallic" + n +
                      " (\"M\", Float) = 0.5 _Smoothness" + n + " (\"G\", Float) = 0.5 ";
    }
    return "Shader \"" + name + "\" { Properties { " + properties + "} SubShader { Tags { \"Queue\" = \"Geometry\" } Pass { " +
           Programs() + " } } " + extra + " Fallback Off }";
}

// Terrains over the recording device with the terrain's shaders (minimal programs) found by
// name, the module's manager in place, and a camera.
class TerrainComponentTest : public TerrainDataTest
{
protected:
    // The mapper has to exist and be in the manager context before the first AddShader, which
    // registers through it. No shader for the legacy specular type is added, and the fallback test
    // depends on that gap.
    TerrainComponentTest()
    {
        m_Mapper = CreateObjectFromCode<ScriptMapper>();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        AddShader(SplatShaderText("Nature/Terrain/Diffuse", "Dependency \"AddPassShader\" = \"Test/AddPass\""));
        // This add-pass shader and the hidden one below are both registered, so the splat pass
        // test can tell a choice made through the first pass's dependency from a choice made by
        // the built-in name.
        AddShader(SplatShaderText("Test/AddPass", ""));
        AddShader(SplatShaderText("Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", ""));
        AddShader("Shader \"Legacy Shaders/Diffuse\" { Properties { _MainTex (\"B\", 2D) = \"white\" {} _SpecularTex (\"S\", 2D) = \"white\" {} } "
                  "SubShader { Pass { " + Programs() + " } } }");
        for (const char* detail : {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
                                   "Hidden/TerrainEngine/Details/WavingDoublePass"})
            AddShader("Shader \"" + std::string(detail) + "\" { Properties { _MainTex (\"B\", 2D) = \"white\" {} _Cutoff (\"C\", Float) = 0.5 } "
                      "SubShader { Pass { " + Programs() + " } } }");
    }
    // Empties the scene's shared queue and takes the mapper out of the context, so a later test
    // finds neither renderers nor a pointer from this one. The body runs before the members are
    // destroyed, so the terrain manager still exists while the queue is cleared.
    ~TerrainComponentTest() override
    {
        GetSceneIntermediateRenderers().Clear(0);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
    }

    // Registers the shader under the name its own text declares. SetScript must come first, since
    // the class name is read from the shader after the text has been given to it.
    void AddShader(const std::string& text)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(text.c_str()), false);
        m_Mapper->AddShader(shader, shader->GetScriptClassName().c_str());
    }

    Camera& MakeCamera()
    {
        Derud::GameObject& go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        return *go.QueryComponent<Camera>();
    }

    // Makes an enabled terrain that has joined the manager and become a user of the data. Several
    // terrains may be given the same data, which some tests do. The material type is one whose
    // shaders the fixture registers, so no missing shader message is expected from the setup. The
    // null pointer ends the list of component names.
    Terrain& MakeTerrain(TerrainData* data)
    {
        Derud::GameObject& go = CreateGameObject("Terrain", "Transform", "Terrain", nullptr);
        Terrain& terrain = *go.QueryComponent<Terrain>();
        terrain.SetMaterialType(Terrain::kMaterialTypeLegacyDiffuse);
        terrain.SetTerrainData(PPtr<TerrainData>(data));
        return terrain;
    }

    // Data of 128 x 128 metres with one grass prototype and no detail layer yet.
    TerrainData& MakeGrassData()
    {
        // 129 samples make 128 intervals, so over 128 metres the height samples lie one metre
        // apart.
        TerrainData& data = MakeData(129, Vector3f(128, 10, 128));
        std::vector<DetailPrototype> prototypes(1);
        prototypes[0].prototypeTexture = &terrain_scene::MakeGrassTexture();
        data.GetDetailDatabase().SetDetailPrototypes(prototypes);
        return data;
    }

    ScriptMapper* m_Mapper = nullptr;
    // Built before the constructor body runs and destroyed after the destructor body, so the
    // manager is in place for the whole life of the terrains a test makes.
    terrain_scene::ScopedTerrainManager m_Terrains;
};

// Both terrains share one data object, which separates the two kinds of bookkeeping. The manager
// lists terrains, while the data lists the game objects that use it. Disabling the first terrain
// must remove its own entry from both and leave the second terrain's entries alone.
TEST_F(TerrainComponentTest, ManagerListsEnabledTerrainsOnceInOrder)
{
    TerrainData& data = MakeData();
    Terrain& first = MakeTerrain(&data);
    Terrain& second = MakeTerrain(&data);
    TerrainManager& manager = m_Terrains.manager;
    // The first terrain is already listed from its creation, so this is the second addition. The
    // expected size of 2 stands for the two terrains, not for three calls.
    manager.AddTerrain(&first);
    EXPECT_EQ(2u, manager.GetActiveTerrains().size()) << "adding twice keeps one entry";
    EXPECT_EQ(&first, manager.GetActiveTerrain());
    first.SetEnabled(false);
    EXPECT_EQ(&second, manager.GetActiveTerrain());
    EXPECT_FALSE(first.IsAddedToManager());
    EXPECT_EQ(nullptr, first.GetSplatMaterials());
    EXPECT_TRUE(data.HasUser(second.GetGameObjectPtr()));
    EXPECT_FALSE(data.HasUser(first.GetGameObjectPtr()));
}

// The entry is requested with true first, so that the following call with false has something to
// find. The renderers live as long as the terrain keeps the same data: setting that data again
// changes nothing, while other data empties the list and moves the terrain from one user list to
// the other.
TEST_F(TerrainComponentTest, RenderersPerCameraFollowTheDataAndTheLayer)
{
    TerrainData& data = MakeData();
    TerrainData& other = MakeData();
    Terrain& terrain = MakeTerrain(&data);
    Camera& camera = MakeCamera();
    ASSERT_NE(nullptr, terrain.GetRenderer(&camera, true));
    EXPECT_EQ(terrain.GetRenderer(&camera, true), terrain.GetRenderer(&camera, false)) << "one entry per camera";
    terrain.SetTerrainData(PPtr<TerrainData>(&data));
    EXPECT_EQ(1u, terrain.GetRenderers().size()) << "the same data keeps the renderers";
    terrain.SetTerrainData(PPtr<TerrainData>(&other));
    EXPECT_EQ(0u, terrain.GetRenderers().size()) << "other data flushes them";
    EXPECT_TRUE(other.HasUser(terrain.GetGameObjectPtr()));
    EXPECT_FALSE(data.HasUser(terrain.GetGameObjectPtr()));

    // Clears just the terrain's own layer bit from the camera's mask, so that the layer is the
    // only reason for the null result. The mask is opened again before the last check, which
    // leaves the absent data as the only reason there.
    camera.SetCullingMask(~terrain.GetGameObjectPtr()->GetLayerMask());
    EXPECT_EQ(nullptr, terrain.GetRenderer(&camera, true)) << "a camera that culls the layer gets none";
    terrain.SetTerrainData(PPtr<TerrainData>());
    camera.SetCullingMask(~0u);
    EXPECT_EQ(nullptr, terrain.GetRenderer(&camera, true)) << "no data, no renderer";
}

// The height-field patches are lit by the terrain's rectangle of the realtime lightmap: its
// dynamic scale-offset through "m_DynamicUVST". The chunk placement is the realtime GI's own
// (its albedo draws), never the patches'.
TEST_F(TerrainComponentTest, PatchesTakeTheDynamicLightmapRectangleNotTheChunks)
{
    TerrainData& data = MakeData();
    Terrain& terrain = MakeTerrain(&data);
    Camera& camera = MakeCamera();
    // The entry is made before the rectangles and indices are set. The values checked below
    // therefore have to reach a renderer that already exists, which a copy taken at creation would
    // not do.
    Terrain::RendererEntry* entry = terrain.GetRenderer(&camera, true);
    ASSERT_NE(nullptr, entry);
    terrain.m_DynamicUVST = Vector4f(0.5f, 0.5f, 0.5f, 0.0f);
    terrain.m_ChunkDynamicUVST = Vector4f(0.25f, 0.25f, 0.75f, 0.75f);
    terrain.SetLightmapIndices(BaseRenderer::kNoLightmap, 2);
    terrain.SetLightmapST(Vector4f(2, 2, 0, 0), 1);
    // The lightmap transform is applied to the dynamic rectangle: the scale is 2 * 0.5 = 1, and
    // the offsets are 2 * 0.5 + 0 = 1 and 2 * 0 + 0 = 0. The chunk rectangle would give (0.5, 0.5,
    // 1.5, 1.5) instead, so the two cannot be confused.
    const Vector4f expected(1.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(expected, entry->terrain->GetLightmapST(kDynamicLightmap));

    // The loop below treats each queued renderer as a patch of this terrain, so anything queued
    // earlier has to go first.
    GetSceneIntermediateRenderers().Clear(0);
    TerrainLodView view;
    view.position = Vector3f(16, 20, 16);
    view.pixelHeight = 768.0f;
    // One pass with a null material is enough to queue the patches here, because the checks read
    // only their lightmap state. The three render steps run in order, and the queue is inspected
    // after the last one.
    dynamic_array<Derud::Material*> passes(1, nullptr, kMemTempAlloc);
    entry->terrain->RenderStep1(view, 0, 1e6f, 1e30f);
    entry->terrain->RenderStep2();
    entry->terrain->RenderStep3(nullptr, 0, true, 1, nullptr, passes, nullptr);
    IntermediateRenderers& queued = GetSceneIntermediateRenderers();
    // Without this the loop would pass on an empty queue and prove nothing about the patches.
    ASSERT_GT(queued.GetRendererCount(), 0u);
    for (size_t i = 0; i < queued.GetRendererCount(); ++i)
    {
        const BaseRenderer& patch = *queued.GetSceneNodes()[i].renderer;
        EXPECT_EQ(2, patch.GetLightmapIndexInt(kDynamicLightmap));
        // The static slot was set to kNoLightmap, which the integer getter reports as -1.
        EXPECT_EQ(-1, patch.GetLightmapIndexInt(kStaticLightmap));
        EXPECT_EQ(expected, patch.GetLightmapST(kDynamicLightmap));
    }
    queued.Clear(0);
}

// Two ways of reacting to a change are told apart. Height and tree flags are collected as pending
// bits until FlushDirty handles them, and the renderers survive that. The flush-all flag does not
// wait for FlushDirty: the renderers are gone when NotifyUsers returns.
TEST_F(TerrainComponentTest, DataChangesReachTheTerrainThroughItsUsers)
{
    TerrainData& data = MakeData();
    Terrain& terrain = MakeTerrain(&data);
    Camera& camera = MakeCamera();
    ASSERT_NE(nullptr, terrain.GetRenderer(&camera, true));
    data.NotifyUsers(TerrainData::kHeightsChanged | TerrainData::kTreesChanged);
    EXPECT_EQ(TerrainData::kHeightsChanged | TerrainData::kTreesChanged, terrain.GetPendingChanges());
    terrain.FlushDirty();
    EXPECT_EQ(0, terrain.GetPendingChanges());
    EXPECT_EQ(1u, terrain.GetRenderers().size());
    data.NotifyUsers(TerrainData::kFlushAll);
    EXPECT_EQ(0u, terrain.GetRenderers().size()) << "flush all drops the renderers at once";
}

TEST_F(TerrainComponentTest, SettingsClampAndReport)
{
    TerrainData& data = MakeData(33, Vector3f(32, 10, 32));
    Terrain& terrain = MakeTerrain(&data);
    // One value above the range 0 to 1, one below it and one inside it, so both ends clamp and an
    // ordinary value is shown to pass through unchanged.
    const struct { float in, stored; } densities[] = {{2.0f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& d : densities)
    {
        terrain.SetDetailObjectDensity(d.in);
        EXPECT_EQ(d.stored, terrain.GetDetailObjectDensity()) << d.in;
    }
    // The message counts below start from zero here, so nothing logged while the terrain was set
    // up is included.
    log.Clear();
    // 65535 is the value for no lightmap, so it is accepted without a message. 65536 is the first
    // value that does not fit: it is stored as 65535 and reported, which makes the single message
    // counted at the end of this block.
    terrain.SetLightmapIndex(65535, 0);
    EXPECT_EQ(65535, terrain.GetLightmapIndex(0));
    EXPECT_EQ(0, Count("Lightmap index must be less than 65535"));
    terrain.SetLightmapIndex(7, 1);
    EXPECT_EQ(7, terrain.GetLightmapIndex(1));
    terrain.SetLightmapIndex(65536, 1);
    EXPECT_EQ(65535, terrain.GetLightmapIndex(1));
    EXPECT_EQ(1, Count("Lightmap index must be less than 65535"));

    terrain.m_DynamicUVST = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    terrain.SetLightmapST(Vector4f(2, 4, 1, 1), 1);
    // The scale is the product of both scales, 2 * 0.5 and 4 * 0.25, which is 1 each way. The
    // offset of the dynamic rectangle is scaled by the lightmap transform before its own offset is
    // added: 2 * 0.1 + 1 = 1.2 and 4 * 0.2 + 1 = 1.8. Unequal numbers per axis reveal swapped
    // components.
    const Vector4f st = terrain.GetLightmapSTConsideringDynamicUVRect(1);
    EXPECT_FLOAT_EQ(1.0f, st.x);
    EXPECT_FLOAT_EQ(1.0f, st.y);
    EXPECT_FLOAT_EQ(1.2f, st.z);
    EXPECT_FLOAT_EQ(1.8f, st.w);

    // Heights are relative to the terrain's origin.
    std::vector<float> heights(33 * 33, 0.5f);
    // Stored heights are fractions of the terrain's height, so 0.5 on a terrain 10 high is sampled
    // as 5.
    data.GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
    const float atZero = terrain.SampleHeight(Vector3f(10, 0, 10));
    terrain.GetGameObjectPtr()->QueryComponent<Transform>()->SetPosition(Vector3f(0, 10, 0));
    EXPECT_FLOAT_EQ(atZero, terrain.SampleHeight(Vector3f(10, 0, 10)));
    EXPECT_NEAR(5.0f, atZero, 0.01f);
    // Without data the sample is 0 and the error is logged, so callers get a usable number and not
    // a failure.
    terrain.SetTerrainData(PPtr<TerrainData>());
    EXPECT_EQ(0.0f, terrain.SampleHeight(Vector3f(10, 0, 10)));
    EXPECT_EQ(1, Count("Terrain has no valid TerrainData!"));
}

TEST_F(TerrainComponentTest, InterpolatedHeightAndLightmapOffsets)
{
    TerrainData& data = MakeData(33, Vector3f(32, 10, 32));
    std::vector<float> heights(33 * 33, 0.5f);
    data.GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
    TerrainManager& manager = m_Terrains.manager;
    float h = 0.0f;
    // The result includes the height of the position passed in: 0.5 * 10 + 2 = 7. The terrain
    // covers 100 to 132 on both axes with the end included, so 132 succeeds and 132.5 is refused.
    EXPECT_TRUE(manager.GetInterpolatedHeight(&data, Vector3f(100, 2, 100), Vector3f(132, 0, 132), h)) << "the far corner";
    EXPECT_NEAR(7.0f, h, 0.01f);
    EXPECT_FALSE(manager.GetInterpolatedHeight(&data, Vector3f(100, 2, 100), Vector3f(132.5f, 0, 110), h));
    // Any object can be handed in, so the manager has to check the type. The script mapper stands
    // for an object that exists but holds no terrain data.
    EXPECT_FALSE(manager.GetInterpolatedHeight(m_Mapper, Vector3f(0, 0, 0), Vector3f(1, 0, 1), h)) << "not terrain data";

    Terrain& a = MakeTerrain(&data);
    Terrain& b = MakeTerrain(&data);
    a.SetLightmapIndices(3, 65534);
    b.SetLightmapIndices(65535, 1);
    // The arguments are a first index and an offset for slot 0, then the same pair for slot 1. In
    // slot 0 index 3 is at or above 2 and becomes 3 + 10 = 13, and in slot 1 index 1 becomes 1 + 5
    // = 6. The reserved values 65534 and 65535 stay as they are, although both lie above the first
    // index.
    manager.OffsetLightmapIndices(2, 10, 0, 5);
    EXPECT_EQ(13, a.GetLightmapIndex(0));
    EXPECT_EQ(65534, a.GetLightmapIndex(1));
    EXPECT_EQ(65535, b.GetLightmapIndex(0));
    EXPECT_EQ(6, b.GetLightmapIndex(1));
    manager.ClearLightmapsOnAllTerrains();
    EXPECT_EQ(65535, a.GetLightmapIndex(0));
    EXPECT_EQ(65535, b.GetLightmapIndex(1));
}

// A terrain keeps its own lightmap indices: an additive load and the unload of the scene
// before it move them with the lightmaps, as they move the renderers'.
TEST_F(TerrainComponentTest, AdditiveLoadsAndUnloadsMoveTheTerrainsLightmapIndices)
{
    // The current settings hold three lightmaps for scene 1 and the loaded settings bring two
    // more. Three terrains cover the cases: one from the first scene, one that came with the
    // second, and one whose indices are both reserved values.
    TerrainData& data = MakeData(33, Vector3f(32, 10, 32));
    LightmapSettings& current = *CreateObjectFromCode<LightmapSettings>();
    current.SetLightmaps(dynamic_array<LightmapData>(3));
    current.SetSceneHandle(1);
    LightmapSettings& loaded = *CreateObjectFromCode<LightmapSettings>();
    loaded.SetLightmaps(dynamic_array<LightmapData>(2));

    Terrain& early = MakeTerrain(&data);
    early.SetLightmapIndices(1, 65535);
    Terrain& brought = MakeTerrain(&data);
    brought.SetLightmapIndices(1, 65535);
    Terrain& unlit = MakeTerrain(&data);
    unlit.SetLightmapIndices(65535, 65534);
    // Only the terrains passed in this list are shifted. The first 2 is the handle under which the
    // new range is recorded, and DidUnloadScene uses it below. Index 1 moves behind the three
    // existing lightmaps and becomes 1 + 3 = 4.
    current.MergeLightmapData(2, loaded, {}, {&brought, &unlit});
    EXPECT_EQ(1, early.GetLightmapIndex(0)) << "the first scene's terrain keeps its lightmap";
    EXPECT_EQ(4, brought.GetLightmapIndex(0)) << "behind the three lightmaps already there";
    EXPECT_EQ(65535, brought.GetLightmapIndex(1));
    EXPECT_EQ(65535, unlit.GetLightmapIndex(0));
    EXPECT_EQ(65534, unlit.GetLightmapIndex(1));

    // Removing scene 1 takes out the three lightmaps at 0 to 2. Index 4 lies behind them and drops
    // to 4 - 3 = 1, while the reserved values are left out of the arithmetic.
    current.DidUnloadScene(1, {});
    EXPECT_EQ(1, brought.GetLightmapIndex(0)) << "the second scene's lightmaps moved to the front";
    EXPECT_EQ(1, early.GetLightmapIndex(0)) << "below the removed block's end: not moved";
    EXPECT_EQ(65535, unlit.GetLightmapIndex(0));

    current.DidUnloadScene(2, {});
    EXPECT_EQ(1, brought.GetLightmapIndex(0)) << "the last range: nothing after it moves";
}

// Renderers anchored to a terrain (its trees, details and patches) share the probes around the
// whole terrain, not those at its corner.
TEST_F(TerrainComponentTest, ATerrainAsAProbeAnchorGivesItsWorldBounds)
{
    // The probe system may already be running in this process. The test starts it only when it is
    // absent and later shuts down only what it started, so other tests keep the instance they rely
    // on.
    const bool ownManager = GetReflectionProbes() == nullptr;
    if (ownManager)
        ReflectionProbes::InitializeClass();
    TerrainData& data = MakeData(33, Vector3f(32, 10, 32));
    Terrain& terrain = MakeTerrain(&data);
    Transform* anchor = terrain.GetGameObjectPtr()->QueryComponent<Transform>();
    anchor->SetPosition(Vector3f(100, 2, 100));
    const AABB world = terrain.GetWorldAABB();
    // The anchor's origin is a corner of the terrain, and the middle lies half the size further
    // on: 100 + 32 / 2 = 116.
    ASSERT_EQ(116.0f, world.GetCenter().x);
    ASSERT_EQ(116.0f, world.GetCenter().z);

    // A probe in the middle of the terrain, far from its corner.
    Derud::GameObject& go = CreateGameObject("Probe", "Transform", nullptr);
    go.QueryComponent<Transform>()->SetPosition(world.GetCenter());
    ReflectionProbe& probe = *static_cast<ReflectionProbe*>(AddComponent(go, "ReflectionProbe", nullptr));
    // A box this small around 116 does not reach the corner at 100. Finding the probe therefore
    // shows that the terrain's whole box was used and not the anchor's position.
    probe.m_BoxSize = Vector3f(4, 4, 4);
    ReflectionProbes& probes = *GetReflectionProbes();
    // Brings the new probe into the data that the lookups below read, so it has to run after the
    // probe is placed and sized.
    probes.UpdateSampleData();

    // The object's own box sits at the world origin, away from both the terrain and the probe, so
    // it cannot find the probe by itself.
    const AABB object(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    AABB lookup = object;
    // The null result means that no probe was settled by the anchor directly. The useful output is
    // the second argument, which is overwritten with the terrain's box and serves for the search
    // that follows.
    EXPECT_EQ(nullptr, probes.FindProbeFromAnchor(anchor, lookup));
    EXPECT_EQ(world.GetCenter(), lookup.GetCenter());
    EXPECT_EQ(world.GetExtent(), lookup.GetExtent()) << "the terrain's box replaces the renderer's";

    ReflectionSample sample;
    probes.GetSample(object, PPtr<Transform>(anchor), kReflectionProbesBlendProbes, sample);
    EXPECT_EQ(world.GetCenter(), sample.entries[0].bounds.GetCenter()) << "the probe inside the terrain";
    EXPECT_EQ(1.0f, sample.blendFactor);

    // The probe goes while the probe system still exists, before the cleanup below may remove it.
    DestroyObjectHighLevel(&go);
    if (ownManager)
        ReflectionProbes::CleanupClass();
}

TEST_F(TerrainComponentTest, CullingLinksOnlyNeighboursTheCameraDraws)
{
    TerrainData& left = MakeData(33, Vector3f(32, 10, 32));
    TerrainData& right = MakeData(33, Vector3f(32, 10, 32));
    Terrain& a = MakeTerrain(&left);
    Terrain& b = MakeTerrain(&right);
    b.GetGameObjectPtr()->QueryComponent<Transform>()->SetPosition(Vector3f(32, 0, 0));
    // The third neighbour is the one on the +x side and the first the one on the -x side. The
    // links are set on both terrains, matching the second terrain's place at x = 32, where the
    // first one ends.
    a.SetNeighbors(nullptr, nullptr, &b, nullptr);
    b.SetNeighbors(&a, nullptr, nullptr, nullptr);
    Camera& camera = MakeCamera();
    CullingParameters parameters;
    parameters.cullingMask = ~0u;
    // One pass over all terrains makes the renderer entries and links them, so the pointers can be
    // taken only after it.
    m_Terrains.manager.CullAllTerrains(&camera, parameters);
    ASSERT_EQ(1u, a.GetRenderers().size());
    ASSERT_EQ(1u, b.GetRenderers().size());
    TerrainRenderer* ra = a.GetRenderers()[0].terrain;
    TerrainRenderer* rb = b.GetRenderers()[0].terrain;
    QuadTreeNode* root = ra->GetRoot();
    TerrainRenderer* found = nullptr;
    ASSERT_NE(nullptr, ra->FindNeighborAndRenderer(*root, 1, found));
    EXPECT_EQ(rb, found) << "linked across the +x border";
    int submitted = 0;
    // The comparison yields 0 or 1, so the sum counts the nodes left in the drawn state.
    for (const QuadTreeNode& node : ra->GetNodes())
        submitted += node.previousState == QuadTreeNode::kDrawn;
    EXPECT_GT(submitted, 0) << "the patches went through submission";

    // A neighbour on a layer this camera culls is not linked.
    b.GetGameObjectPtr()->SetLayer(5);
    // The mask goes to the parameters and to the camera, because GetRenderer judges a terrain's
    // layer by the camera's own mask. The first terrain keeps its renderer through this pass,
    // which is why ra may still be used afterwards.
    parameters.cullingMask = ~(1u << 5);
    camera.SetCullingMask(parameters.cullingMask);
    m_Terrains.manager.CullAllTerrains(&camera, parameters);
    EXPECT_EQ(nullptr, ra->FindNeighborAndRenderer(*ra->GetRoot(), 1, found));

    // Moving a terrain rebuilds its renderers at the next pass.
    a.GetGameObjectPtr()->QueryComponent<Transform>()->SetPosition(Vector3f(0, 1, 0));
    m_Terrains.manager.CullAllTerrains(&camera, parameters);
    // The entry is read afresh because the move replaced the renderer, and the pointer taken
    // earlier must not be used any more.
    ASSERT_EQ(1u, a.GetRenderers().size());
    EXPECT_EQ(1.0f, a.GetRenderers()[0].terrain->GetPosition().y);
}

TEST_F(TerrainComponentTest, SplatPassesFollowTheAlphaTexturesAndLayers)
{
    TerrainData& data = MakeData(33, Vector3f(32, 10, 32));
    // Six layers at four per alpha texture need two textures and so two passes. Layers 4 and 5
    // become slots 0 and 1 of the second pass, which leaves its slots 2 and 3 empty.
    std::vector<SplatPrototype> layers(6);
    for (SplatPrototype& layer : layers)
        layer.texture = &terrain_scene::MakeLayerTexture(ColorRGBA32(100, 100, 100, 255), 1);
    layers[1].tileSize = Vector2f(4, 8);
    layers[1].tileOffset = Vector2f(2, 4);
    layers[4].specularMetallic = Vector4f(0.25f, 0.5f, 0.75f, 0.125f);
    data.GetSplatDatabase().SetSplatPrototypes(layers);
    ASSERT_EQ(2, data.GetSplatDatabase().GetAlphaTextureCount());
    Terrain& terrain = MakeTerrain(&data);
    SplatMaterials& splats = *terrain.GetSplatMaterials();
    splats.UpdateMaterials();
    dynamic_array<Derud::Material*> passes(kMemTempAlloc);
    splats.GetMaterials(passes);
    ASSERT_EQ(2u, passes.size());
    EXPECT_EQ("Test/AddPass", std::string(splats.GetAddPassShader()->GetScriptClassName().c_str())) << "the first pass's dependency wins";
    // The add pass is queued one step later, so it is drawn on top of the first pass whose result
    // it adds to.
    EXPECT_EQ(passes[0]->GetActualRenderQueue() + 1, passes[1]->GetActualRenderQueue());
    EXPECT_EQ(data.GetSplatDatabase().GetAlphaTexture(1), passes[1]->GetTexture(Name("_Control")));
    // Tiling is the terrain's size over the tile size, 32 / 4 = 8 and 32 / 8 = 4. The offset is
    // measured in tiles, 2 / 4 and 4 / 8, both 0.5.
    const Vector4f st = passes[0]->GetTextureScaleAndOffset(Name("_Splat1"));
    EXPECT_FLOAT_EQ(8.0f, st.x);
    EXPECT_FLOAT_EQ(4.0f, st.y);
    EXPECT_FLOAT_EQ(0.5f, st.z);
    EXPECT_FLOAT_EQ(0.5f, st.w);
    // Metallic comes from the fourth component of the layer's vector, 0.125. Layer 4 is slot 0 of
    // the second pass.
    EXPECT_FLOAT_EQ(0.125f, passes[1]->GetFloat(Name("_Metallic0")));
    // Unused slots are cleared, not left at the shader's defaults: no texture, and a metallic
    // value of 0 where the property starts at 0.5.
    for (const char* slot : {"_Splat2", "_Splat3"})
        EXPECT_EQ(nullptr, passes[1]->GetTexture(Name(slot))) << slot;
    EXPECT_FLOAT_EQ(0.0f, passes[1]->GetFloat(Name("_Metallic3")));
    EXPECT_FLOAT_EQ(1.0f, passes[0]->GetFloat(Name("_Smoothness0"))) << "an alpha channel gives smoothness 1";
    ASSERT_NE(nullptr, splats.GetSplatBaseMaterial());
    EXPECT_EQ(data.GetSplatDatabase().GetBasemap(), splats.GetSplatBaseMaterial()->GetTexture(Name("_MainTex")));

    // Back to one layer: one pass remains.
    data.GetSplatDatabase().SetSplatPrototypes(std::vector<SplatPrototype>(1));
    splats.UpdateMaterials();
    // The list still holds the two earlier passes, and emptying it makes the count below speak for
    // the second call alone.
    passes.clear();
    splats.GetMaterials(passes);
    EXPECT_EQ(1u, passes.size());
}

TEST_F(TerrainComponentTest, MissingShadersFallBackToDiffuseWithTheMessage)
{
    TerrainData& data = MakeData();
    Terrain& terrain = MakeTerrain(&data);
    log.Clear();
    // The fixture registers no specular terrain shader, so the switch has to fall back. The log is
    // cleared just before it, which ties the single message to this call.
    terrain.SetMaterialType(Terrain::kMaterialTypeLegacySpecular);
    EXPECT_EQ(1, Count(SplatMaterials::kMissingShadersMessage));
    dynamic_array<Derud::Material*> passes(kMemTempAlloc);
    terrain.GetSplatMaterials()->GetMaterials(passes);
    ASSERT_EQ(1u, passes.size());
    EXPECT_EQ("Legacy Shaders/Diffuse", std::string(passes[0]->GetShader()->GetScriptClassName().c_str()));
}

TEST_F(TerrainComponentTest, DetailPatchesAreCachedWindowedAndEvicted)
{
    TerrainData& data = MakeData(129, Vector3f(128, 10, 128));
    DetailDatabase& details = data.GetDetailDatabase();
    std::vector<DetailPrototype> prototypes(1);
    prototypes[0].prototypeTexture = &terrain_scene::MakeGrassTexture();
    details.SetDetailPrototypes(prototypes);
    details.SetDetailResolution(128, 16);  // 8 x 8 patches of 16 metres
    std::vector<int> map(128 * 128, 1);
    details.SetLayer(0, 0, 128, 128, 0, map.data());
    DetailRenderer renderer(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    DetailView view;
    view.position = Vector3f(8, 2, 8);
    view.worldToClip.SetIdentity();
    // An identity world-to-clip sees the box -1..1: widen it to see the whole map.
    view.worldToClip.SetScale(Vector3f(1.0f / 200, 1.0f / 200, 1.0f / 200));

    // The camera stands in patch column 0, but 8 / 16 = 0.5 puts the centre at 1. Two patches each
    // way give -1 to 3, clamped to 0 to 3, so the cache holds 4 x 4 = 16 patches.
    renderer.Render(view, nullptr, 8.0f, 0, 1.0f, true);
    const size_t near = renderer.GetCache(DetailTerrainLit).size();
    EXPECT_EQ(16u, near) << "half a patch of view distance: the centre patch (1, 1) and two more each way, clamped at 0";
    const int built = renderer.GetBuiltMeshCount();
    renderer.Render(view, nullptr, 8.0f, 0, 2.0f, true);
    EXPECT_EQ(built, renderer.GetBuiltMeshCount()) << "cached meshes are reused (density 2 is 1)";
    // Near the opposite corner the window starts at patch 6 and the grid ends at 7, which leaves 2
    // x 2 = 4 patches. None of them was in the first window, so the cache has been replaced
    // completely.
    view.position = Vector3f(120, 2, 120);
    renderer.Render(view, nullptr, 8.0f, 0, 1.0f, true);
    EXPECT_EQ(4u, renderer.GetCache(DetailTerrainLit).size()) << "patches that left the window are evicted (6..7 each way)";
    EXPECT_EQ(0u, renderer.GetCache(DetailTerrainLit).count(0)) << "patch (0, 0) went";

    // Without collection every patch is built once and kept.
    DetailRenderer keeping(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    keeping.Render(view, nullptr, 8.0f, 0, 1.0f, false);
    view.position = Vector3f(8, 2, 8);
    // Renders from the other corner with the cache already full. A count of 64 built meshes, the
    // same as the 8 x 8 patches, shows that moving the camera builds nothing again.
    keeping.Render(view, nullptr, 8.0f, 0, 1.0f, false);
    EXPECT_EQ(64u, keeping.GetCache(DetailTerrainLit).size());
    EXPECT_EQ(64, keeping.GetBuiltMeshCount()) << "every grass patch built once, none twice";
    EXPECT_EQ(0.0f, keeping.GetWaveTime()) << "the wave does not advance while the world is not playing";
    GetSceneIntermediateRenderers().Clear(0);
}

// Grass on every cell of patch (px, py).
void FillDetailPatch(DetailDatabase& details, int px, int py)
{
    // Patch coordinates turn into sample coordinates by the number of samples per patch. With 16
    // samples, patch (1, 1) covers samples 16 to 31 on both axes. Only layer 0 is written, and the
    // resolution has to be set beforehand because it decides the patch layout.
    const int S = details.GetPatchSamples();
    std::vector<int> map(size_t(S * S), 1);
    details.SetLayer(px * S, py * S, S, S, 0, map.data());
}

// A camera at (8, 2, 8) whose world-to-clip sees the whole map.
DetailView WholeMapView()
{
    DetailView view;
    view.position = Vector3f(8, 2, 8);
    view.worldToClip.SetIdentity();
    // The far edge at 128 maps to 128 / 200 = 0.64, well inside the clip range, so a patch absent
    // from the cache was not dropped by frustum culling.
    view.worldToClip.SetScale(Vector3f(1.0f / 200, 1.0f / 200, 1.0f / 200));
    return view;
}

// The cached patches take their map nodes from the shared pool of their node size, and the
// nodes go back to it when the caches empty.
TEST_F(TerrainComponentTest, DetailPatchCachesTakeTheirNodesFromTheSharedPool)
{
    TerrainData& data = MakeGrassData();
    data.GetDetailDatabase().SetDetailResolution(128, 16);
    FillDetailPatch(data.GetDetailDatabase(), 1, 1);
    MemoryPool& pool = NodePoolOf<DetailPatchCache>();
    EXPECT_EQ(32768u, pool.GetBubbleSize());
    // Takes a block and gives it straight back to learn which block the pool will hand out next.
    // The first node allocated by the renderer is then expected at that address.
    void* next = pool.Allocate();
    ASSERT_NE(nullptr, next);
    pool.Deallocate(next);

    DetailRenderer renderer(PPtr<TerrainData>(&data), Vector3f(0, 0, 0));
    renderer.Render(WholeMapView(), nullptr, 8.0f, 0, 1.0f, true);
    // The nodes are kept as plain addresses. After ReloadAllDetails they no longer belong to the
    // caches, so they may only be compared and never read.
    std::vector<const char*> nodes;
    for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
        for (const auto& entry : renderer.GetCache(mode))
            nodes.push_back(reinterpret_cast<const char*>(&entry));
    ASSERT_FALSE(nodes.empty());
    // A map node stores its own links beside the entry, so the entry's address is not the start of
    // the block. The test is therefore whether the address lies within the block.
    auto inBlock = [&pool](const void* block, const char* at) {
        return at >= static_cast<const char*>(block) && at < static_cast<const char*>(block) + pool.GetBlockSize();
    };
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [&](const char* at) { return inBlock(next, at); }))
        << "the first patch's node took the pool's free block";

    renderer.ReloadAllDetails();
    // The pool now hands out a block that one of the cached entries occupied, which is possible
    // only if that node was returned. The block itself is given back once the comparison is done.
    void* back = pool.Allocate();
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [&](const char* at) { return inBlock(back, at); }))
        << "the emptied caches gave their nodes back";
    pool.Deallocate(back);
    GetSceneIntermediateRenderers().Clear(0);
}

// A new detail resolution numbers the patches afresh. What the terrain's renderer had cached for
// the old grid must not stand in for a patch of the new one: every entry it keeps afterwards is
// a patch of the new grid under that patch's key, with the mesh of that patch, whether patches
// are collected or all kept. Between the two frames grass is painted on the new grid, as a
// script does, and the terrain drops the patches the database reports dirty.
TEST_F(TerrainComponentTest, ANewDetailResolutionLeavesNoPatchOfTheOldGrid)
{
    struct Patch
    {
        int x, z;
    };
    // The two resolutions are those before and after the change, both with 16 samples per patch.
    // The old patches are painted before the first frame and the single painted patch after the
    // change. The collect flag is passed on to Render.
    struct Case
    {
        const char* name;
        int from, to;
        bool collect;
        std::vector<Patch> old;
        Patch painted;
    };
    // A key is x + z * patches per row, and the rows hold 128 / 16 = 8 or 1024 / 16 = 64 patches.
    // Key 9 is thus (1, 1) on the small grid and (9, 0) on the large one. Both directions use this
    // clash, so a stale entry would be found under the painted patch's key.
    const Case cases[] = {
        // Old patch (1, 1) has key 9, the key of new patch (9, 0).
        {"finer, all kept", 128, 1024, false, {{1, 1}, {0, 1}}, {9, 0}},
        {"finer, collected", 128, 1024, true, {{1, 1}, {0, 1}}, {9, 0}},
        // Old patch (0, 9) lies beyond the new grid's last row.
        {"coarser, all kept", 1024, 128, false, {{9, 0}, {0, 9}}, {1, 1}},
        {"coarser, collected", 1024, 128, true, {{9, 0}, {0, 9}}, {1, 1}},
    };
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        TerrainData& data = MakeGrassData();
        DetailDatabase& details = data.GetDetailDatabase();
        Terrain& terrain = MakeTerrain(&data);
        // The renderer is made by the terrain and not on its own, since the dirty patches reach it
        // through the terrain as a user of the data. A separate renderer would not take that path.
        Terrain::RendererEntry* entry = terrain.GetRenderer(&camera, true);
        ASSERT_NE(nullptr, entry) << c.name;
        DetailRenderer& renderer = *entry->details;
        details.SetDetailResolution(c.from, 16);
        for (const Patch& patch : c.old)
            FillDetailPatch(details, patch.x, patch.z);
        renderer.Render(WholeMapView(), nullptr, 8.0f, 0, 1.0f, c.collect);
        // If the first frame had built no mesh, there would be nothing stale to find and the rest
        // of the case would pass for the wrong reason.
        ASSERT_GT(renderer.GetBuiltMeshCount(), 0) << c.name;

        details.SetDetailResolution(c.to, 16);
        FillDetailPatch(details, c.painted.x, c.painted.z);
        renderer.Render(WholeMapView(), nullptr, 8.0f, 0, 1.0f, c.collect);

        const int P = details.GetPatchCount();
        // The terrain stays 128 metres wide, so a patch is 16 metres wide on the small grid and 2
        // metres on the large one.
        const float width = 128.0f / (float)P;
        for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
            for (const auto& [key, patch] : renderer.GetCache(mode))
            {
                // Both coordinates need their own bound. A patch whose x is too large could still
                // match its key, as x = 9, z = 0 gives 9 on a grid of 8.
                EXPECT_TRUE(patch.x < P && patch.z < P && key == patch.x + patch.z * P)
                    << c.name << ": mode " << mode << " key " << key << " holds patch (" << patch.x << ", " << patch.z << ")";
                // An entry may hold no mesh, and then there is no place to check. Where there is
                // one, its centre has to lie within the patch, which catches an old mesh kept
                // under a new and correct key.
                if (const Mesh* mesh = patch.mesh.Get())
                {
                    const Vector3f centre = mesh->GetBounds().GetCenter();
                    EXPECT_TRUE(centre.x >= patch.x * width && centre.x <= (patch.x + 1) * width && centre.z >= patch.z * width &&
                                centre.z <= (patch.z + 1) * width)
                        << c.name << ": the mesh of key " << key << " is centred at (" << centre.x << ", " << centre.z << ")";
                }
            }
        const auto& lit = renderer.GetCache(DetailTerrainLit);
        // Looks the painted patch up by its key on the new grid. The loop above passes on an empty
        // cache, so this check makes sure that the new grass was really built.
        const auto painted = lit.find(c.painted.x + c.painted.z * P);
        ASSERT_NE(lit.end(), painted) << c.name;
        EXPECT_NE(nullptr, painted->second.mesh.Get()) << c.name << ": the painted patch has its mesh";
        GetSceneIntermediateRenderers().Clear(0);
    }
}
}

namespace
{
TEST_F(TerrainComponentTest, RenderersUnusedForMoreThanAHundredFramesAreCollected)
{
    // The age of an entry is counted in frames of the time manager, so the test installs its own
    // and advances it by hand.
    TimeManager* time = CreateObjectFromCode<TimeManager>(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    TerrainData& data = MakeData();
    Terrain& terrain = MakeTerrain(&data);
    Camera& camera = MakeCamera();
    ASSERT_NE(nullptr, terrain.GetRenderer(&camera, true));
    // The limit is exclusive: an entry unused for 100 frames stays, and one more update makes it
    // 101 and lets it go. GetRenderer is not called in between, because that would count as use.
    for (int i = 0; i < 100; ++i)
        time->Update();
    terrain.GarbageCollectRenderers();
    EXPECT_EQ(1u, terrain.GetRenderers().size()) << "100 frames unused: kept";
    time->Update();
    terrain.GarbageCollectRenderers();
    EXPECT_EQ(0u, terrain.GetRenderers().size()) << "101 frames unused: collected";

    // Makes a fresh entry and destroys its camera without advancing time, so age cannot be the
    // reason for its removal.
    ASSERT_NE(nullptr, terrain.GetRenderer(&camera, true));
    DestroyObjectHighLevel(camera.GetGameObjectPtr());
    terrain.GarbageCollectRenderers();
    EXPECT_EQ(0u, terrain.GetRenderers().size()) << "a destroyed camera's renderers go with it";
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
}
}

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
// The fields of a version 2 terrain that decide its material type.
struct StoredTerrain
{
    // Written through SetVersion, so one struct can produce data of different versions. The type
    // stays 0 in all the cases, and the strings in Transfer must match the names under which the
    // terrain reads its fields.
    int version = 2;
    int materialType = 0;
    PPtr<Derud::Material> materialTemplate;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(materialType, "m_MaterialType");
        transfer.Transfer(materialTemplate, "m_MaterialTemplate");
    }
};

TEST_F(TerrainComponentTest, OlderDataTakesItsMaterialTypeFromTheTemplate)
{
    Derud::Material* material = Derud::Material::CreateMaterial(*m_Mapper->FindShader("Legacy Shaders/Diffuse"), 0);
    struct Case
    {
        const char* name;
        int version;
        Derud::Material* material;
        int expected;
    } cases[] = {{"version 2 with a template", 2, material, Terrain::kMaterialTypeCustom},
                 {"version 2 without one", 2, nullptr, Terrain::kMaterialTypeLegacyDiffuse},
                 {"version 3 keeps the stored type", 3, material, Terrain::kMaterialTypeStandard}};
    // Each case stores the small struct as a terrain and reads it into a real one. In version 2
    // the presence of a template decides between custom and legacy diffuse. In version 3 the
    // stored 0 is kept as the standard type even though a template is set.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredTerrain stored;
        stored.version = c.version;
        stored.materialTemplate = PPtr<Derud::Material>(c.material);
        const sertest::Stored bytes = sertest::Store(stored, "Terrain");
        Terrain& read = *static_cast<Terrain*>(Object::Produce(CLASS_Terrain));
        // Reset gives the fields that the small struct does not store their defaults before the
        // read fills in the rest.
        read.Reset();
        sertest::ReadSafe(bytes.tree, bytes.bytes, read, "Terrain");
        EXPECT_EQ(c.expected, read.GetMaterialType());
        EXPECT_EQ(c.material, read.GetMaterialTemplate().Resolve());
        DestroySingleObject(&read);
    }
}
}

#include "Runtime/Camera/Core/CullResults.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
// A level-of-detail fir 4 units across: a mesh down to a tenth of the screen's height, then its
// billboard.
Derud::GameObject& MakeLODFir()
{
    Mesh& mesh = *CreateObjectFromCode<Mesh>();
    const Vector3f corners[3] = {Vector3f(-1.0f, 0.0f, -1.0f), Vector3f(1.0f, 4.0f, 1.0f), Vector3f(1.0f, 0.0f, -1.0f)};
    mesh.SetVertices(corners, 3);
    const uint16_t indices[3] = {0, 1, 2};
    mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles);
    // The bounds come from the vertices, so they are computed once those are set. The triangle
    // reaches from 0 to 4 in height and from -1 to 1 across, which the billboard's width of 2 and
    // height of 4 match.
    mesh.RecalculateBounds();
    Derud::GameObject& near = CreateGameObject("Near", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    near.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
    near.QueryComponent<MeshRenderer>()->SetMaterial(CreateObjectFromCode<Derud::Material>(), 0);
    BillboardAsset& asset = *CreateObjectFromCode<BillboardAsset>();
    asset.SetWidth(2);
    asset.SetHeight(4);
    asset.SetMaterial(CreateObjectFromCode<Derud::Material>());
    Derud::GameObject& board = CreateGameObject("Board", "Transform", "BillboardRenderer", nullptr);
    board.QueryComponent<BillboardRenderer>()->SetBillboard(&asset);
    Derud::GameObject& fir = CreateGameObject("Fir", "Transform", "LODGroup", nullptr);
    std::vector<LOD> levels(2);
    // The first level holds down to a tenth of the screen's height. The second level is given no
    // height of its own here and takes over below that.
    levels[0].screenRelativeHeight = 0.1f;
    levels[0].renderers.push_back(LODRenderer{near.QueryComponent<MeshRenderer>()});
    levels[1].renderers.push_back(LODRenderer{board.QueryComponent<BillboardRenderer>()});
    fir.QueryComponent<LODGroup>()->SetLODArray(levels);
    fir.QueryComponent<LODGroup>()->SetSize(4.0f);
    return fir;
}
}

// The camera culls a terrain's level-of-detail trees at the level their distance selects in the
// tree renderer's own LOD group manager, from the first frame on.
TEST_F(TerrainComponentTest, TheCameraCullsLevelOfDetailTreesAtTheLevelOfTheirDistance)
{
    // Tree positions are fractions of the terrain's size, so on 1000 units a distance of 20 is
    // stored as 0.02 and 900 as 0.9.
    TerrainData& data = MakeData(33, Vector3f(1000.0f, 10.0f, 1000.0f));
    TreeDatabase& trees = data.GetTreeDatabase();
    TreePrototype prototype;
    prototype.prefab = &MakeLODFir();
    trees.SetTreePrototypes({prototype});
    for (float z : {20.0f, 900.0f})
    {
        TreeInstance tree;
        tree.position = Vector3f(0.5f, 0.0f, z / 1000.0f);
        trees.GetInstances().push_back(tree);
    }
    trees.ValidateTrees();
    // The levels are examined only if the prefab was recognised as a level-of-detail tree.
    // ValidateTrees has to run before the kind is read.
    ASSERT_EQ(TreeDatabase::Prototype::kLODTree, trees.GetPrototypes()[0].kind);
    Terrain& terrain = MakeTerrain(&data);
    Camera& camera = MakeCamera();
    // The camera shares the trees' x of 0.5 * 1000 = 500, so both stand straight ahead along z.
    // The far plane at 2000 keeps the tree at 900 from being clipped. Size over distance is 4 / 20
    // = 0.2 for the near tree and about 0.004 for the far one, which puts them on different
    // levels.
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(500.0f, 3.0f, 0.0f));
    camera.SetFar(2000.0f);

    // The first frame is checked like the second, so a level that settles only after one cull
    // would be noticed.
    for (int frame = 0; frame < 2; ++frame)
    {
        CullResults results;
        camera.Cull(results);
        // (tree, kind) of every tree renderer the cull kept.
        std::vector<std::pair<int, int>> drawn;
        for (const VisibleNode& node : results.nodes)
            if (const TreeIntermediateRenderer* tree = dynamic_cast<const TreeIntermediateRenderer*>(node.renderer))
                drawn.push_back({tree->GetTreeIndex(), tree->GetKind()});
        // The order in which the cull lists its nodes is not part of the check, so the pairs are
        // sorted before the comparison.
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ((std::vector<std::pair<int, int>>{{0, TreeIntermediateRenderer::kLODMesh}, {1, TreeIntermediateRenderer::kBillboard}}),
                  drawn)
            << "frame " << frame;
    }
    // Dropped while a camera's results list its trees (a script disabling it before the render):
    // the tree renderer outlives the results and goes with the next cull.
    const int live = TreeRenderer::GetLiveCount();
    {
        CullResults results;
        camera.Cull(results);
        // The results still point at the tree nodes here. The terrain's entry disappears at once,
        // but the live count stays the same because the tree renderer has to outlive the list that
        // refers to it.
        terrain.Flush();
        EXPECT_TRUE(terrain.GetRenderers().empty());
        EXPECT_EQ(live, TreeRenderer::GetLiveCount());
    }
    CullResults again;
    // This cull removes the dropped tree renderer and makes one for the new entry. One less and
    // one more leave the live count equal to its earlier value.
    camera.Cull(again);
    EXPECT_EQ(live, TreeRenderer::GetLiveCount()) << "the old one gone, the new entry's made";
    ASSERT_EQ(1u, terrain.GetRenderers().size());
    // Both trees' two nodes were collected; the visible ones (the near mesh, the far billboard)
    // updated their wind.
    EXPECT_EQ((std::vector<bool>{true, false, false, true}),
              std::vector<bool>(m_Terrains.manager.GetTreeVisibilityFlags().begin(), m_Terrains.manager.GetTreeVisibilityFlags().end()));
}
