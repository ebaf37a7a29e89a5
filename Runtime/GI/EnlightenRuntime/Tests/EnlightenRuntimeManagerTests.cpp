#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GI/Enlighten/Tests/GIDataTestSupport.h"
#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/GI/EnlightenRuntime/Tests/TerrainChunkScene.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Utilities/Word.h"

using namespace gidatatest;

namespace
{
const ::testing::Environment* const gFileSystem = ::testing::AddGlobalTestEnvironment(new vfstest::FileSystemEnvironment);

// What the lights, the environment and the material renderer would give, counted.
class FakeInputs : public IEnlightenInputs
{
public:
    Hash128 ComputeEnvironmentLightingHash() override { return environmentHash; }
    bool GenerateEnvironmentData(int resolution, Geo::v128* texels) override
    {
        ++generated;
        for (int i = 0; i < resolution * resolution * 6; ++i)
            texels[i] = Geo::v128{sky, sky, sky, 1.0f};
        return true;
    }
    bool UpdateAlbedo(const Geo::GeoGuid&, bool, bool) override
    {
        ++albedoRenders;
        return true;
    }
    void ExtractLights(dynamic_array<LightData>& out) override
    {
        out.clear();
        for (const LightData& light : lights)
            out.push_back(light);
    }
    void SetEnlightenLight(const Hash128& hash, int, Enlighten::CpuUpdateManager& manager) override
    {
        ++lightsSent;
        Enlighten::InputLight light = solvertest::PointLight(0, 0.5f, 0.9f, 0.5f, 3.0f, 2.0f);
        light.m_Id = Hash128ToGuid(hash);
        manager.EnqueueAddLight(light);
    }

    Hash128 environmentHash;
    float sky = 2.0f;
    int generated = 0;
    int albedoRenders = 0;
    int lightsSent = 0;
    std::vector<LightData> lights;
};

// Fails the allocations of one label, passes the rest to the C library.
class RefusingAllocator : public Geo::IGeoMemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* label) override
    {
        if (label != nullptr && std::strcmp(label, refused) == 0)
            return nullptr;
        return ansi.Allocate(size, alignment, label);
    }
    void Free(void* memory) override { ansi.Free(memory); }
    const char* refused = "";
    Geo::AnsiAllocator ansi;
};

Enlighten::SystemDescription Room()
{
    return solvertest::MakeBoxRoom(Geo::GeoGuid(), 2);  // 10 x 2 texels
}

// A GI folder, the lightmap settings and light probes naming its systems and probe sets, and the
// runtime under test.
class GIRuntime : public TextureTest
{
protected:
    GIRuntime()
    {
        settings = CreateObjectFromCode<LightmapSettings>();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
        runtime = new EnlightenRuntimeManager();
        runtime->SetInputs(&inputs);
        runtime->SetProcessorCount(2);
    }
    ~GIRuntime() override
    {
        delete runtime;
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
    }

    EnlightenSceneMapping& Mapping() { return settings->GetEnlightenSceneMapping(); }

    // A system of the room in atlas `atlas` at (x, y); its files written unless told not to.
    void AddSystem(const Hash128& hash, int atlas, int x, int y, bool write = true)
    {
        if (write)
            WriteSystemFiles(folder.Path(), hash, Room());
        EnlightenSystemInformation system;
        system.atlasIndex = atlas;
        system.atlasOffsetX = x;
        system.atlasOffsetY = y;
        system.inputSystemHash.hash = hash;
        system.radiositySystemHash.hash = hash;
        Mapping().m_Systems.push_back(system);
        while (Mapping().m_SystemAtlases.size() <= static_cast<size_t>(atlas))
        {
            EnlightenSystemAtlasInformation info;
            info.atlasSize = 16;
            info.atlasHash.hash = SequenceHash(static_cast<uint8_t>(0xa0 + Mapping().m_SystemAtlases.size()));
            info.firstSystemId = static_cast<int>(Mapping().m_Systems.size()) - 1;
            Mapping().m_SystemAtlases.push_back(info);
        }
        Mapping().BuildRemapTables();
    }

    LightProbes& Probes()
    {
        if (probes == nullptr)
        {
            probes = CreateObjectFromCode<LightProbes>();
            settings->m_LightProbes = probes;
        }
        return *probes;
    }

    // A probe set of `count` probes that see the sky, placed at `offset` of the scene's probes.
    void AddProbeSet(const Hash128& hash, int count, int offset)
    {
        Enlighten::ProbeSetDescription description;
        for (int i = 0; i < count; ++i)
        {
            description.positions.push_back(Geo::v128{0.5f, 0.5f, 0.1f * i, 1.0f});
            description.skyVisibility.push_back(1.0f);
        }
        WriteProbeSetFiles(folder.Path(), hash, description);
        ProbeSetIndex index;
        index.m_Hash.hash = hash;
        index.m_Offset = offset;
        index.m_Size = count;
        Probes().m_Data.m_ProbeSets.push_back(index);
    }
    void SetProbeCount(int count) { Probes().m_Data.m_Positions.resize_initialized(static_cast<size_t>(count)); }

    void Sync() { runtime->SyncRuntimeData(folder.Path()); }

    // A terrain of nx x ny chunks (TerrainChunkScene.h), its files written unless told not to.
    template <typename Clusters>
    void AddTerrain(int terrain, int nx, int ny, uint8_t first, Clusters&& clusters, bool write = true)
    {
        terrainchunks::AddTerrain(Mapping(), write ? folder.Path() : std::string(), terrain, nx, ny, first, clusters);
    }

    // Fills a chunk's albedo image with (j, x, y, 255) at each texel, j its chunk index.
    void PaintAlbedo(const Hash128& hash, uint8_t j)
    {
        SystemCoreData* data = runtime->GetDataManager().GetSystemData(hash);
        ASSERT_NE(data, nullptr);
        int w = 0, h = 0;
        ASSERT_TRUE(data->GetAlbedoSize(w, h));
        uint32_t* image = data->GetAlbedoTextureData();
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint8_t texel[4] = {j, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 255};
                std::memcpy(&image[y * w + x], texel, 4);
            }
    }

    // Everything logged but the notices of the worker threads' start. The lines are read as a
    // copy: those threads may still be logging.
    int Problems() const
    {
        int n = 0;
        for (const std::string& line : log.GetLines())
            n += line.find("worker threads for Enlighten") == std::string::npos && line.find("Thread -> id") == std::string::npos ? 1 : 0;
        return n;
    }
    int CountLogged(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : log.GetLines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    vfstest::TempFolder folder;
    FakeInputs inputs;
    LightmapSettings* settings = nullptr;
    LightProbes* probes = nullptr;
    EnlightenRuntimeManager* runtime = nullptr;
};

bool Inside(const void* p, const dynamic_array<SphericalHarmonicsL1>& array)
{
    const auto* q = static_cast<const SphericalHarmonicsL1*>(p);
    return !array.empty() && q >= array.data() && q < array.data() + array.size();
}
}

TEST_F(GIRuntime, ThreadCountsFollowTheCpuShare)
{
    struct Case
    {
        int percent;
        int processors;
        int threads;
    };
    const Case cases[] = {{25, 4, 1}, {60, 4, 2}, {100, 4, 4}, {150, 4, 4}, {0, 4, 1}, {25, 2, 1}};
    for (const Case& c : cases)
    {
        settings->m_RuntimeCPUUsage = c.percent;
        EXPECT_EQ(runtime->ComputeThreadCount(c.processors), c.threads) << c.percent << " % of " << c.processors;
    }
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
    EXPECT_EQ(runtime->ComputeThreadCount(8), 2);  // 25 % without lightmap settings
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
}

TEST(GIRuntimePaths, AScenesGIFolderLiesBesideIt)
{
    EXPECT_EQ(EnlightenRuntimeManager::GetGIFolderForScenePath("Assets/A/B.derud"), "Assets/A/GI/B");
    EXPECT_EQ(EnlightenRuntimeManager::GetGIFolderForScenePath("Assets/Levels/Forest.derud"), "Assets/Levels/GI/Forest");
    Hash128 hash = SequenceHash(3);
    EXPECT_EQ(GuidToHash128(Hash128ToGuid(hash)), hash);
}

TEST_F(GIRuntime, SyncPutsTheNamedSystemsAndProbeSetsIntoTheSolver)
{
    AddSystem(SequenceHash(0x10), 0, 0, 0);
    AddSystem(SequenceHash(0x20), 0, 0, 4);
    AddProbeSet(SequenceHash(0x30), 3, 1);
    SetProbeCount(5);
    Sync();
    EXPECT_EQ(Problems(), 0) << (log.GetLines().empty() ? std::string() : log.GetLines().back());
    ASSERT_NE(runtime->GetUpdateManager(), nullptr);
    runtime->GetUpdateManager()->FlushCommands();
    EXPECT_EQ(runtime->GetUpdateManager()->GetSystemCount(), 2);
    ASSERT_EQ(runtime->GetSystems().size(), 2u);
    ASSERT_EQ(runtime->GetProbeSets().size(), 1u);
    EXPECT_EQ(runtime->GetProbeSets().begin()->second->GetOutput(), runtime->GetRealtimeCoefficients().data() + 1);
    EXPECT_EQ(runtime->GetRealtimeCoefficients().size(), 5u);
    EXPECT_EQ(runtime->GetSystemHash(Hash128ToGuid(SequenceHash(0x20))), SequenceHash(0x20));
    EXPECT_EQ(runtime->GetSystemHash(Hash128ToGuid(SequenceHash(0x77))), Hash128());
    EXPECT_EQ(runtime->GetMaterialUpdateSystems().size(), 2u);

    // Both systems write into one atlas: one set of textures, one use per output.
    ASSERT_EQ(runtime->GetAtlases().size(), 1u);
    DynamicOutputTextures* atlas = runtime->GetAtlases().begin()->second;
    EXPECT_EQ(atlas->useCount.load(), 4);  // two outputs of each system
    for (const auto& entry : runtime->GetSystems())
        EXPECT_EQ(entry.second->GetDynamicOutputTextures(), atlas);
    Texture2D* irradiance = runtime->GetSystemTexture(SequenceHash(0x10), kDynamicIrradiance);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(irradiance, runtime->GetSystemTexture(SequenceHash(0x20), kDynamicIrradiance));
    EXPECT_NE(runtime->GetSystemTexture(SequenceHash(0x10), kDynamicDirectionality), nullptr);
    const uint8_t* first = static_cast<const uint8_t*>(
        runtime->GetSystems().at(Hash128ToGuid(SequenceHash(0x10)))->GetOutputPointer(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
    const uint8_t* second = static_cast<const uint8_t*>(
        runtime->GetSystems().at(Hash128ToGuid(SequenceHash(0x20)))->GetOutputPointer(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
    EXPECT_EQ(second - first, 4 * 16 * 4);  // four rows of 16 texels further down
    ASSERT_EQ(runtime->GetPatchedLightmaps().size(), 1u);
    EXPECT_EQ(runtime->GetPatchedLightmaps()[0].irradiance, irradiance->GetTextureID());

    // Again with the same data: no file is read (they are gone), nothing re-added.
    const auto before = runtime->GetSystems();
    const auto probeSetBefore = runtime->GetProbeSets();
    const uint64_t solvesBefore = runtime->GetUpdateCount();
    std::remove(FilePath<Enlighten::RadSystemCore>(folder.Path(), SequenceHash(0x10)).c_str());
    std::remove(FilePath<Enlighten::RadProbeSetCore>(folder.Path(), SequenceHash(0x30)).c_str());
    Sync();
    EXPECT_EQ(Problems(), 0) << (log.GetLines().empty() ? std::string() : log.GetLines().back());
    EXPECT_EQ(runtime->GetSystems(), before);
    EXPECT_EQ(runtime->GetProbeSets(), probeSetBefore);
    EXPECT_EQ(runtime->GetUpdateCount(), solvesBefore);
    EXPECT_EQ(runtime->GetMaterialUpdateSystems().size(), 2u);  // realtime GI on: materials again
    EXPECT_EQ(runtime->GetEnvironmentHash(), EnlightenRuntimeManager::AllOnes());

    // Nothing named any more: everything leaves the solver and the store.
    Mapping().Clear();
    Probes().m_Data.m_ProbeSets.clear();
    SetProbeCount(0);
    runtime->SyncRuntimeData(std::string());
    runtime->GetUpdateManager()->FlushCommands();
    EXPECT_EQ(runtime->GetUpdateManager()->GetSystemCount(), 0);
    EXPECT_TRUE(runtime->GetSystems().empty());
    EXPECT_TRUE(runtime->GetProbeSets().empty());
    EXPECT_EQ(runtime->GetDataManager().GetSystemDataCount(), 0u);
    EXPECT_EQ(runtime->GetDataManager().GetProbeSetDataCount(), 0u);
    EXPECT_TRUE(runtime->GetRealtimeCoefficients().empty());
    // The atlas nobody writes into goes with the next frame.
    EXPECT_EQ(runtime->GetAtlases().size(), 1u);
    runtime->Update();
    EXPECT_TRUE(runtime->GetAtlases().empty());
}

TEST_F(GIRuntime, ASystemWithoutDataIsReportedAndTheRestSolved)
{
    AddSystem(SequenceHash(0x10), 0, 0, 0);
    AddSystem(SequenceHash(0x20), 1, 0, 0);
    std::remove(FilePath<Enlighten::RadSystemCore>(folder.Path(), SequenceHash(0x20)).c_str());
    Sync();
    EXPECT_EQ(CountLogged("Failed loading system data for hash: 0x" + Hash128ToString(SequenceHash(0x20))), 1) << log.Text();
    EXPECT_EQ(CountLogged("Error adding system: Data not available."), 1);
    EXPECT_EQ(runtime->GetSystems().size(), 1u);
    EXPECT_EQ(runtime->GetSystems().count(Hash128ToGuid(SequenceHash(0x10))), 1u);
    // The second atlas's system has no output: its lightmap is the black texture, with a warning.
    const std::string missing = Format("GI output for inputsystem: %s (%s) is missing.", Hash128ToString(SequenceHash(0x20)).c_str(),
                                       Hash128ToString(SequenceHash(0x20)).c_str());
    EXPECT_EQ(CountLogged(missing), 1);
    ASSERT_EQ(runtime->GetPatchedLightmaps().size(), 2u);
    EXPECT_EQ(runtime->GetPatchedLightmaps()[1].irradiance, builtintex::GetBlackTextureID());
    EXPECT_NE(runtime->GetPatchedLightmaps()[0].irradiance, builtintex::GetBlackTextureID());
}

TEST_F(GIRuntime, AProbeSetTheProbesDoNotPlaceIsLeftOutSilently)
{
    AddProbeSet(SequenceHash(0x30), 2, 0);
    AddProbeSet(SequenceHash(0x40), 2, 2);
    SetProbeCount(4);
    // The second set's probes would run past the four entries.
    Probes().m_Data.m_ProbeSets[1].m_Offset = 3;
    Sync();
    EXPECT_EQ(runtime->GetProbeSets().size(), 1u);
    EXPECT_GE(CountLogged("Error adding probe set: Failed to allocate probe set."), 1);
    // A set the light probes no longer place: not added, not reported.
    log.Clear();
    Probes().m_Data.m_ProbeSets[1].m_Offset = 2;
    Probes().m_Data.m_ProbeSets[1].m_Hash.hash = SequenceHash(0x50);
    Sync();
    EXPECT_EQ(runtime->GetProbeSets().size(), 1u);
    EXPECT_EQ(CountLogged("Failed to allocate probe set."), 0);
}

// The solver writes each probe set's results where the set was added. When the coefficient
// array is reallocated (more probes, other sets) every set must move along with it.
TEST_F(GIRuntime, ReallocatedCoefficientsLeaveNoProbeSetWritingToTheOldArray)
{
    AddSystem(SequenceHash(0x10), 0, 0, 0);
    AddProbeSet(SequenceHash(0x30), 3, 0);
    SetProbeCount(3);
    inputs.environmentHash = SequenceHash(0x99);
    Sync();
    runtime->m_SynchronousMode = true;
    runtime->Update();
    const dynamic_array<SphericalHarmonicsL1>& coefficients = runtime->GetRealtimeCoefficients();
    ASSERT_EQ(coefficients.size(), 3u);
    EXPECT_GT(coefficients[0].sh[0], 0.0f) << "the sky reaches the probes";

    // A scene load adds probes and a set in front of the old one: the array grows (moves) and
    // the unchanged set's place shifts.
    for (int round = 0; round < 3; ++round)
    {
        AddProbeSet(SequenceHash(static_cast<uint8_t>(0x40 + round)), 64, 0);
        dynamic_array<ProbeSetIndex>& sets = Probes().m_Data.m_ProbeSets;
        int offset = 0;
        for (size_t i = 1; i < sets.size(); ++i)
        {
            sets[i].m_Offset = offset;
            offset += sets[i].m_Size;
        }
        sets[0].m_Offset = offset;
        offset += sets[0].m_Size;
        SetProbeCount(offset);
        Sync();
        runtime->Update();
        ASSERT_EQ(coefficients.size(), static_cast<size_t>(offset));
        ASSERT_EQ(runtime->GetProbeSets().size(), Probes().m_Data.m_ProbeSets.size());
        for (const auto& entry : runtime->GetProbeSets())
        {
            Enlighten::CpuProbeSet* set = entry.second;
            EXPECT_TRUE(Inside(set->GetOutput(), coefficients));
            EXPECT_LE(set->GetOutput() + set->GetProbeCount(), coefficients.data() + coefficients.size());
        }
        // The original set now lives at the end and was solved there.
        EXPECT_EQ(runtime->GetProbeSets().at(Hash128ToGuid(SequenceHash(0x30)))->GetOutput(), coefficients.data() + offset - 3);
        EXPECT_GT(coefficients[offset - 1].sh[0], 0.0f);
    }
    EXPECT_EQ(Problems(), 0) << (log.GetLines().empty() ? std::string() : log.GetLines().back());
}

TEST_F(GIRuntime, SynchronousModeWithNoSystemIssuesOneUpdate)
{
    Sync();
    runtime->m_SynchronousMode = true;
    const uint64_t before = runtime->GetUpdateCount();
    // What the solver itself ran, not only what the manager counted.
    const int solvesBefore = runtime->GetUpdateManager()->GetSolveCount();
    runtime->Update();
    EXPECT_EQ(runtime->GetUpdateCount(), before + 1);
    runtime->GetUpdateManager()->FlushCommands();
    EXPECT_EQ(runtime->GetUpdateManager()->GetSolveCount(), solvesBefore + 1);
    runtime->Update();
    EXPECT_EQ(runtime->GetUpdateCount(), before + 2);
    runtime->GetUpdateManager()->FlushCommands();
    EXPECT_EQ(runtime->GetUpdateManager()->GetSolveCount(), solvesBefore + 2);

    // Realtime GI off: nothing at all, requests stay queued.
    AddSystem(SequenceHash(0x10), 0, 0, 0);
    Sync();
    settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    runtime->UpdateAllMaterials();
    const uint64_t off = runtime->GetUpdateCount();
    runtime->Update();
    EXPECT_EQ(runtime->GetUpdateCount(), off);
    EXPECT_EQ(runtime->GetMaterialUpdateSystems().size(), 1u);
    EXPECT_EQ(inputs.albedoRenders, 0);

    // On again: one system solved to completion, its materials rendered once however often asked.
    settings->GetGISettings().m_EnableRealtimeLightmaps = true;
    runtime->ScheduleMaterialUpdate(0);  // in no system
    runtime->UpdateAllMaterials();
    runtime->Update();
    EXPECT_EQ(inputs.albedoRenders, 1);
    EXPECT_TRUE(runtime->GetMaterialUpdateSystems().empty());
    EXPECT_TRUE(runtime->GetAlbedoUpdateSystems().empty());
    EXPECT_EQ(runtime->GetInputTexturesVersion(), 1);
    EXPECT_GE(runtime->GetUpdateCount(), off + 1);
    for (const auto& entry : runtime->GetSystems())
        EXPECT_LE(entry.second->GetUpdateCounter(), 0);
}

TEST_F(GIRuntime, WorkerPropertiesAndLightsAreSentOnlyWhenTheyChange)
{
    AddSystem(SequenceHash(0x10), 0, 0, 0);
    Sync();
    EXPECT_EQ(runtime->GetWorkerProperties().m_Revision, 2);
    EXPECT_FLOAT_EQ(runtime->GetWorkerProperties().m_UpdateTimeBudget, 0.2f);
    settings->GetGISettings().m_BounceScale = 0.5f;
    runtime->Update();
    EXPECT_EQ(runtime->GetWorkerProperties().m_BounceScale, 0.5f);

    inputs.lights = {LightData{SequenceHash(0x60), 7}, LightData{SequenceHash(0x61), 8}};
    runtime->Update();
    EXPECT_EQ(inputs.lightsSent, 2);
    runtime->Update();
    EXPECT_EQ(inputs.lightsSent, 2);
    // One light changed what the solver sees: one removal, one addition.
    inputs.lights[1].hash = SequenceHash(0x62);
    runtime->Update();
    EXPECT_EQ(inputs.lightsSent, 3);
    EXPECT_EQ(runtime->GetLights().size(), 2u);
    EXPECT_TRUE(runtime->GetLights().find(SequenceHash(0x61)) == runtime->GetLights().end());
    inputs.lights.clear();
    runtime->Update();
    EXPECT_TRUE(runtime->GetLights().empty());
}

TEST_F(GIRuntime, AnEnvironmentWithoutABufferIsRemovedFromTheSolver)
{
    AddSystem(SequenceHash(0x10), 0, 0, 0);
    inputs.environmentHash = SequenceHash(0x99);
    RefusingAllocator allocator;
    allocator.refused = "GI environment";
    Geo::SetMemoryAllocator(&allocator);
    Sync();
    runtime->m_SynchronousMode = true;
    runtime->Update();
    // Nothing generated into a missing buffer, nothing sent; the failure is not retried.
    EXPECT_EQ(inputs.generated, 0);
    EXPECT_EQ(runtime->GetEnvironmentDataSize(), 0u);
    EXPECT_EQ(runtime->GetEnvironmentHash(), SequenceHash(0x99));
    const AtlasedSystem* system = runtime->GetSystems().begin()->second;
    const float dark = system->GetClusterRadiance(0).x;
    runtime->Update();
    EXPECT_EQ(inputs.generated, 0);

    // Memory again and a new request: the sky reaches the room.
    allocator.refused = "";
    runtime->ScheduleEnvironmentUpdate();
    runtime->Update();
    EXPECT_EQ(inputs.generated, 1);
    EXPECT_EQ(runtime->GetEnvironmentDataSize(), 8u * 8u * 96u);
    EXPECT_GT(system->GetClusterRadiance(0).x, dark);
    // Realtime environment lighting off: removed again, the room goes dark.
    settings->GetGISettings().m_EnvironmentLightingMode = 1;
    settings->GetGISettings().m_EnableBakedLightmaps = true;
    runtime->Update();
    EXPECT_EQ(runtime->GetEnvironmentHash(), Hash128());
    delete runtime;
    runtime = nullptr;
    Geo::SetMemoryAllocator(nullptr);
}

TEST_F(GIRuntime, ARectangleOutsideItsAtlasGetsNoOutputAddress)
{
    AddSystem(SequenceHash(0x10), 0, 7, 0);   // 10 texels wide from 7 in an atlas of 16
    AddSystem(SequenceHash(0x20), 1, 0, 15);  // two rows from the last one
    AddSystem(SequenceHash(0x30), 2, 6, 14);  // fits exactly
    Sync();
    ASSERT_EQ(runtime->GetSystems().size(), 3u);
    auto output = [&](uint8_t first) {
        return runtime->GetSystems().at(Hash128ToGuid(SequenceHash(first)))->GetOutputPointer(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE);
    };
    EXPECT_EQ(output(0x10), nullptr);
    EXPECT_EQ(output(0x20), nullptr);
    EXPECT_NE(output(0x30), nullptr);
    runtime->m_SynchronousMode = true;
    runtime->Update();  // solving writes only where there is room
}

TEST_F(GIRuntime, AnAtlasStillInUseKeepsItsTextures)
{
    AddSystem(SequenceHash(0x10), 0, 0, 0);
    Sync();
    ASSERT_EQ(runtime->GetAtlases().size(), 1u);
    Texture2D* texture = runtime->GetSystemTexture(SequenceHash(0x10), kDynamicIrradiance);
    ASSERT_NE(texture, nullptr);
    const int id = texture->GetInstanceID();
    const int version = runtime->GetOutputTexturesVersion();
    runtime->Update();
    EXPECT_EQ(runtime->GetOutputTexturesVersion(), version + 1);  // the new slots were uploaded
    const Hash128 hash = runtime->GetRuntimeTextureHash(SequenceHash(0x10), kGIIrradianceTexture);
    EXPECT_NE(hash, runtime->GetRuntimeTextureHash(SequenceHash(0x10), kGIDirectionalityTexture));

    runtime->FreeAllocatedAtlases();
    EXPECT_EQ(CountLogged("Attempting to release atlas texture that is in use. Cannot release texture."), 1);
    EXPECT_NE(InstanceIDToObjectChecked(id, Texture2D::GetClassIDStatic()), nullptr);
    // The atlas itself stays too: its system still writes into it.
    ASSERT_EQ(runtime->GetAtlases().size(), 1u);
    EXPECT_EQ(runtime->GetSystems().begin()->second->GetDynamicOutputTextures(), runtime->GetAtlases().begin()->second);
    runtime->Update();
    runtime->Update();
    EXPECT_EQ(runtime->GetAtlases().size(), 1u);
    // Once its system left, the next frame frees it with its textures.
    Mapping().Clear();
    runtime->SyncRuntimeData(std::string());
    runtime->GetUpdateManager()->FlushCommands();
    runtime->Update();
    EXPECT_TRUE(runtime->GetAtlases().empty());
    EXPECT_EQ(InstanceIDToObjectChecked(id, Texture2D::GetClassIDStatic()), nullptr);
}

TEST_F(GIRuntime, RuntimeTextureSizes)
{
    AddSystem(SequenceHash(0x10), 0, 0, 0);
    Sync();
    int w = 0, h = 0;
    EXPECT_TRUE(runtime->GetRuntimeTextureSize(SequenceHash(0x10), kGIIrradianceTexture, w, h));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(runtime->GetRuntimeTextureSize(SequenceHash(0x10), kGIChartingTexture, w, h));
    EXPECT_FALSE(runtime->GetRuntimeTextureSize(SequenceHash(0x77), kGIIrradianceTexture, w, h));
    EXPECT_FALSE(runtime->GetRuntimeTextureSize(SequenceHash(0x10), static_cast<GITextureType>(5), w, h));
    EXPECT_EQ(runtime->CreateRuntimeTexture(SequenceHash(0x10), static_cast<GITextureType>(6)), nullptr);
    Texture2D* irradiance = runtime->CreateRuntimeTexture(SequenceHash(0x10), kGIIrradianceTexture);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(irradiance->GetDataWidth(), 10);
    DestroySingleObject(irradiance);
}

// The albedo and emission debug textures show the images the renderer made: before it made them,
// or once they were released, there is none, and asking makes no working buffer.
TEST_F(GIRuntime, AlbedoAndEmissionHaveNoRuntimeTextureUntilTheImagesExist)
{
    AddSystem(SequenceHash(0x10), 0, 0, 0);
    Sync();
    SystemCoreData* data = runtime->GetDataManager().GetSystemData(SequenceHash(0x10));
    ASSERT_NE(data, nullptr);
    auto expectNoImages = [&](const char* when) {
        int w = -1, h = -1;
        EXPECT_FALSE(runtime->GetRuntimeTextureSize(SequenceHash(0x10), kGIAlbedoTexture, w, h)) << when;
        EXPECT_FALSE(runtime->GetRuntimeTextureSize(SequenceHash(0x10), kGIEmissiveTexture, w, h)) << when;
        std::vector<ColorRGBA32> texels(5, ColorRGBA32(9, 9, 9, 9));
        EXPECT_FALSE(runtime->GetRuntimeTextureData(SequenceHash(0x10), kGIAlbedoTexture, texels.data(), 5)) << when;
        EXPECT_EQ(texels[0], ColorRGBA32(9, 9, 9, 9)) << when;
        EXPECT_EQ(runtime->CreateRuntimeTexture(SequenceHash(0x10), kGIAlbedoTexture), nullptr) << when;
        EXPECT_EQ(runtime->CreateRuntimeTexture(SequenceHash(0x10), kGIEmissiveTexture), nullptr) << when;
        EXPECT_EQ(data->albedoTextureData, nullptr) << when;
        EXPECT_EQ(data->emissiveTextureData, nullptr) << when;
        EXPECT_EQ(data->albedoBuffer, nullptr) << when;
        EXPECT_EQ(data->emissiveBuffer, nullptr) << when;
        EXPECT_EQ(data->dynamicMaterialWorkspace, nullptr) << when;
    };
    expectNoImages("before any render");

    PaintAlbedo(SequenceHash(0x10), 7);
    int w = 0, h = 0;
    ASSERT_TRUE(runtime->GetRuntimeTextureSize(SequenceHash(0x10), kGIAlbedoTexture, w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 1);
    Texture2D* albedo = runtime->CreateRuntimeTexture(SequenceHash(0x10), kGIAlbedoTexture);
    ASSERT_NE(albedo, nullptr);
    std::vector<ColorRGBA32> shown(5);
    ASSERT_TRUE(albedo->GetPixels32(0, shown.data(), 5));
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(shown[x], ColorRGBA32(7, static_cast<uint8_t>(x), 0, 255)) << "texel " << x;
    DestroySingleObject(albedo);

    runtime->ClearAlbedoAndEmissiveInputs();
    expectNoImages("after the inputs were released");
}

TEST_F(GIRuntime, LitInputPointsCarryTheLightOfTheirClusters)
{
    AddSystem(SequenceHash(0x10), 0, 0, 0);  // 20 clusters, one input point each
    int w = 0, h = 0;
    EXPECT_FALSE(runtime->GetRuntimeTextureSize(SequenceHash(0x10), kGILitInputPointsTexture, w, h)) << "not in the runtime yet";
    EXPECT_EQ(runtime->GetNumLitDusterPoints(SequenceHash(0x10)), -1);
    Sync();
    inputs.lights = {LightData{SequenceHash(0x60), 7}};
    runtime->m_SynchronousMode = true;
    runtime->Update();
    EXPECT_EQ(runtime->GetNumLitDusterPoints(SequenceHash(0x10)), 20);
    ASSERT_TRUE(runtime->GetRuntimeTextureSize(SequenceHash(0x10), kGILitInputPointsTexture, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 6);  // 20 / 4 + 1

    dynamic_array<EnlightenDebugPoint> points(kMemDynamicArray);
    ASSERT_TRUE(runtime->GetLitDusterPoints(SequenceHash(0x10), points));
    ASSERT_EQ(points.size(), 20u);
    const AtlasedSystem* system = runtime->GetSystems().begin()->second;
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ(points[i].status, 0x01000000u | static_cast<uint32_t>(i));
        EXPECT_GT(points[i].colour[0], 0.0f) << "the light reaches point " << i;
        EXPECT_FLOAT_EQ(points[i].colour[3], 1.0f);
    }
    // The floor's first cluster faces up, at the room's floor.
    EXPECT_FLOAT_EQ(points[8].geometry[1], 0.0f);
    EXPECT_FLOAT_EQ(points[8].geometry[4], 1.0f);
    EXPECT_GT(system->GetClusterRadiance(8).x, 0.0f);

    std::vector<ColorRGBA32> texels(static_cast<size_t>(w) * h, ColorRGBA32(9, 9, 9, 9));
    ASSERT_TRUE(runtime->GetRuntimeTextureData(SequenceHash(0x10), kGILitInputPointsTexture, texels.data(), static_cast<int>(texels.size())));
    EXPECT_EQ(texels[0].a, 255);
    EXPECT_GT(texels[0].r, 0);
    EXPECT_EQ(texels[20].a, 0) << "texels past the points are black";
    EXPECT_FALSE(runtime->GetRuntimeTextureData(SequenceHash(0x10), kGILitInputPointsTexture, texels.data(), 10)) << "too few texels";
    Texture2D* texture = runtime->CreateRuntimeTexture(SequenceHash(0x10), kGILitInputPointsTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 4);
    DestroySingleObject(texture);
}

// A rectangle of the terrain's [0, 1] square schedules the chunks it touches, row by row.
TEST_F(GIRuntime, TerrainMaterialUpdatesScheduleTheChunksUnderTheRectangle)
{
    constexpr int kTerrain = 4321;
    AddTerrain(kTerrain, 4, 4, 0x10, [](int) { return 1; }, false);
    auto scheduled = [this] {
        std::vector<int> chunks;
        for (const Geo::GeoGuid& id : runtime->GetMaterialUpdateSystems())
            chunks.push_back(Mapping().GetSystemIdFromInputSystemHash(GuidToHash128(id)));
        std::sort(chunks.begin(), chunks.end());
        return chunks;
    };
    struct Case
    {
        RectT<float> rect;
        std::vector<int> chunks;
    };
    const Case cases[] = {
        {RectT<float>(0.3f, 0.6f, 0.3f, 0.1f), {9, 10}},
        {RectT<float>(0.0f, 0.0f, 0.25f, 0.25f), {0}},
        {RectT<float>(0.75f, 0.5f, 1.0f, 2.0f), {11, 15}},          // clamped to the terrain
        {RectT<float>(1.5f, 1.5f, 0.5f, 0.5f), {}},                 // outside: nothing, still true
        {RectT<float>(-2.0f, -2.0f, 0.5f, 0.5f), {}},
    };
    for (const Case& c : cases)
    {
        runtime->ScheduleTerrainMaterialUpdate(kTerrain, RectT<float>(0, 0, 0, 0));
        EXPECT_TRUE(scheduled().empty()) << "an empty rectangle touches no chunk";
        EXPECT_TRUE(runtime->ScheduleTerrainMaterialUpdate(kTerrain, c.rect));
        EXPECT_EQ(scheduled(), c.chunks) << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << ", " << c.rect.height;
        delete runtime;  // a new runtime has nothing scheduled
        runtime = new EnlightenRuntimeManager();
        runtime->SetInputs(&inputs);
    }
    EXPECT_TRUE(runtime->ScheduleTerrainMaterialUpdate(kTerrain, RectT<float>(0, 0, 1, 1)));
    EXPECT_EQ(scheduled().size(), 16u) << "the whole terrain";

    // A terrain (or renderer) without chunk records takes the renderer's path.
    delete runtime;
    runtime = new EnlightenRuntimeManager();
    runtime->SetInputs(&inputs);
    Mapping().m_TerrainChunks.clear();
    EXPECT_TRUE(runtime->ScheduleTerrainMaterialUpdate(kTerrain, RectT<float>(0.9f, 0.9f, 0.1f, 0.1f)));
    EXPECT_EQ(scheduled(), std::vector<int>{0}) << "its first record's system";
    EXPECT_FALSE(runtime->ScheduleTerrainMaterialUpdate(999, RectT<float>(0, 0, 1, 1))) << "in no system";
}

// The debug views show a terrain as one texture: its first chunk's hash stands for all chunks.
TEST_F(GIRuntime, ATerrainsRuntimeTexturesJoinItsChunks)
{
    constexpr int kTerrain = 4321;
    AddTerrain(kTerrain, 2, 2, 0x10, [](int) { return 2; });  // 4 x 4 output, 2 x 2 albedo each
    Sync();
    ASSERT_EQ(runtime->GetSystems().size(), 4u);
    for (int j = 0; j < 4; ++j)
        PaintAlbedo(SequenceHash(static_cast<uint8_t>(0x10 + j)), static_cast<uint8_t>(j));

    Texture2D* albedo = runtime->CreateRuntimeTexture(SequenceHash(0x10), kGIAlbedoTexture);
    ASSERT_NE(albedo, nullptr);
    ASSERT_EQ(albedo->GetDataWidth(), 4);
    ASSERT_EQ(albedo->GetDataHeight(), 4);
    std::vector<ColorRGBA32> texels(16);
    ASSERT_TRUE(albedo->GetPixels32(0, texels.data(), 16));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const ColorRGBA32 t = texels[static_cast<size_t>(y * 4 + x)];
            EXPECT_EQ(t.r, (y / 2) * 2 + x / 2) << "chunk row by row at " << x << ", " << y;
            EXPECT_EQ(t.g, x % 2);
            EXPECT_EQ(t.b, y % 2);
        }
    DestroySingleObject(albedo);

    // The outputs are read from the atlas in one piece: neighbours share their border texels.
    runtime->m_SynchronousMode = true;
    runtime->Update();
    Texture2D* irradiance = runtime->CreateRuntimeTexture(SequenceHash(0x10), kGIIrradianceTexture);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(irradiance->GetDataWidth(), 7);
    EXPECT_EQ(irradiance->GetDataHeight(), 7);
    DestroySingleObject(irradiance);
    // Another chunk is an ordinary system.
    Texture2D* second = runtime->CreateRuntimeTexture(SequenceHash(0x11), kGIAlbedoTexture);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetDataWidth(), 2);
    DestroySingleObject(second);
}

// A chunk larger than the first gets a cell of its own size: every cell is the largest chunk's,
// so nothing lands past the texture or in a neighbour's cell.
TEST_F(GIRuntime, AChunkLargerThanTheFirstStaysInsideItsCell)
{
    constexpr int kTerrain = 4321;
    AddTerrain(kTerrain, 2, 2, 0x10, [](int j) { return j == 3 ? 4 : 2; });  // the last one 4 x 4 albedo
    Sync();
    ASSERT_EQ(runtime->GetSystems().size(), 4u);
    for (int j = 0; j < 4; ++j)
        PaintAlbedo(SequenceHash(static_cast<uint8_t>(0x10 + j)), static_cast<uint8_t>(j + 1));

    Texture2D* albedo = runtime->CreateRuntimeTexture(SequenceHash(0x10), kGIAlbedoTexture);
    ASSERT_NE(albedo, nullptr);
    ASSERT_EQ(albedo->GetDataWidth(), 8);
    ASSERT_EQ(albedo->GetDataHeight(), 8);
    std::vector<ColorRGBA32> texels(64);
    ASSERT_TRUE(albedo->GetPixels32(0, texels.data(), 64));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const int chunk = (y / 4) * 2 + x / 4, size = chunk == 3 ? 4 : 2;
            const int cx = x % 4, cy = y % 4;
            const ColorRGBA32 t = texels[static_cast<size_t>(y * 8 + x)];
            if (cx < size && cy < size)
            {
                EXPECT_EQ(t.r, chunk + 1) << x << ", " << y;
                EXPECT_EQ(t.g, cx);
                EXPECT_EQ(t.b, cy);
                EXPECT_EQ(t.a, 255);
            }
            else
            {
                EXPECT_EQ(t.a, 0) << "the rest of a small chunk's cell stays empty at " << x << ", " << y;
            }
        }
    DestroySingleObject(albedo);

    // A chunk without data makes no terrain texture.
    AddTerrain(kTerrain + 1, 2, 1, 0x20, [](int) { return 2; }, false);
    EXPECT_EQ(runtime->CreateRuntimeTexture(SequenceHash(0x20), kGIAlbedoTexture), nullptr);
}
