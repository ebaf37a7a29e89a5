/*
 * Runs the scene GI precompute on boxes built in memory and checks what comes out, from the
 * mapping and file list to the light a solver makes of them. The main test follows the data the
 * whole way: surfaces and probes go into PrecomputeSceneGI, its files go to disk through
 * WriteGIFolder, the GI store loads them by hash, and an Enlighten update manager solves from the
 * store's pointers. The other tests need no solver: they compare two builds, feed input that must
 * be refused, and make a write fail halfway. The fixture starts the file system and gives each of
 * its tests a folder and a store.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "External/GISolver/Tests/SolverTestSupport.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"
#include "Tools/DataBuilder/GIPrecompute.h"

namespace
{
// A box as the data builder's cubes are made: four corners a face, counter-clockwise seen from
// outside, so each face is a chart of its own.
GIPrecomputeSurface Box(const char* name, Vector3f centre, Vector3f size, ColorRGBAf albedo)
{
    // Six faces of four corners give 24 vertices and 36 indices. The vertices of face f start at 4
    // * f and its indices at 6 * f, which the refusal tests below count on when they overwrite
    // single indices.
    GIPrecomputeSurface box;
    box.name = name;
    box.albedo = albedo;
    const Vector3f normals[6] = {Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(-1, 0, 0), Vector3f(1, 0, 0)};
    for (const Vector3f& n : normals)
    {
        // The up axis cannot serve as the second vector for the top and bottom faces, since its
        // cross product with their normal is zero; they take the x axis instead.
        const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(1, 0, 0) : Cross(Vector3f(0, 1, 0), n);
        const Vector3f v = Cross(n, u);
        // Taken before the face's corners are added, so that the indices 0 to 3 below count from
        // this face's first corner.
        const uint32_t base = (uint32_t)box.positions.size();
        for (const auto& c : {std::pair(-1, -1), std::pair(1, -1), std::pair(1, 1), std::pair(-1, 1)})
        {
            // A corner of the unit cube: half a step along the normal and half a step along both
            // face axes. For the normal (0, 0, -1), u is (-1, 0, 0) and v is (0, 1, 0), so the
            // corner (-1, -1) is (0.5, -0.5, -0.5). The size scales it only afterwards.
            const Vector3f unit = (n + u * (float)c.first + v * (float)c.second) * 0.5f;
            box.positions.push_back(centre + Vector3f(unit.x * size.x, unit.y * size.y, unit.z * size.z));
        }
        // The quad's two triangles share the diagonal from corner 0 to corner 2 and keep the
        // winding of the corners.
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            box.triangles.push_back(base + k);
    }
    return box;
}

// The content's box room: red wall left, green right, white floor, ceiling and back, open front.
std::vector<GIPrecomputeSurface> BoxRoom()
{
    // The inner faces lie at x = -2 and 2, y = 0 and 3, and z = 4, because each slab is 0.1 thick
    // and its centre sits 0.05 outside: the red wall at -2.05 reaches in to -2. The order counts
    // too: the tests take surface 0 for the red wall and expect renderer r to be surface r.
    const ColorRGBAf white(0.8f, 0.8f, 0.8f, 1.0f);
    return {Box("Red Wall", Vector3f(-2.05f, 1.5f, 2), Vector3f(0.1f, 3, 4), ColorRGBAf(0.8f, 0.1f, 0.1f, 1.0f)),
            Box("Green Wall", Vector3f(2.05f, 1.5f, 2), Vector3f(0.1f, 3, 4), ColorRGBAf(0.1f, 0.8f, 0.1f, 1.0f)),
            Box("Floor", Vector3f(0, -0.05f, 2), Vector3f(4.2f, 0.1f, 4), white),
            Box("Ceiling", Vector3f(0, 3.05f, 2), Vector3f(4.2f, 0.1f, 4), white),
            Box("Back Wall", Vector3f(0, 1.5f, 4.05f), Vector3f(4.2f, 3.2f, 0.1f), white)};
}

// By GIFolderForScenePath this scene's data goes to Assets/Scenes/GI/BoxRoom.
const char* const kScenePath = "Assets/Scenes/BoxRoom.derud";

// Lets a unique_ptr own an update manager, which is given back through Release and not through
// delete.
struct ManagerDeleter
{
    void operator()(Enlighten::CpuUpdateManager* manager) const { manager->Release(); }
};

// googletest makes a new fixture object for each test, so no test sees the folder or the store of
// another; only the file system is shared by the suite.
class GIPrecompute : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FileSystem::Start(); }
    static void TearDownTestSuite() { FileSystem::Shutdown(); }
    void TearDown() override
    {
        // Runs after a failed ASSERT as well. Pending data is appended before the purges so that
        // they reach it too, and both purges are given an empty hash list.
        SortedHashArray<Hash128> none;
        store.AppendPending();
        store.PurgeSystems(none);
        store.PurgeProbeSets(none);
    }

    vfstest::TempFolder data;
    RadiosityDataManager store;
};
}

TEST(GIPrecomputeFolder, IsTheSceneFoldersGIFolderOfTheScenesName)
{
    // The file name loses its extension and becomes a folder under GI, beside the scene.
    EXPECT_EQ(GIFolderForScenePath("Assets/Scenes/BoxRoom.derud"), "Assets/Scenes/GI/BoxRoom");
    EXPECT_EQ(GIFolderForScenePath("Assets/A/B.derud"), "Assets/A/GI/B");
}

// The precomputed room, written as the player's data, loads through the GI store without a
// message, holds what the mapping names, and solved under the room's lamp bleeds the walls'
// colours onto the probes beside them.
TEST_F(GIPrecompute, TheBoxRoomLoadsThroughTheStoreAndBleedsItsWallColours)
{
    // The first two probes mirror each other, 0.4 in from the red and from the green wall; their
    // coefficients are compared at the end by index, so they have to stay first.
    const std::vector<Vector3f> probes = {Vector3f(-1.6f, 1.5f, 2.2f), Vector3f(1.6f, 1.5f, 2.2f), Vector3f(0, 0.5f, 0.8f), Vector3f(0, 2.5f, 3.6f)};
    GIPrecomputeResult result;
    std::string error;
    ASSERT_TRUE(PrecomputeSceneGI(kScenePath, BoxRoom(), probes, result, error)) << error;
    ASSERT_TRUE(WriteGIFolder(data.Path(), GIFolderForScenePath(kScenePath), result.files, error)) << error;
    // A finished write leaves no folder with the .writing suffix beside the real one.
    EXPECT_FALSE(std::filesystem::exists(data / "Assets/Scenes/GI/BoxRoom.writing"));

    const EnlightenSceneMapping& mapping = result.mapping;
    ASSERT_EQ(mapping.m_Renderers.size(), 5u);
    ASSERT_EQ(mapping.m_Systems.size(), 1u);
    ASSERT_EQ(mapping.m_SystemAtlases.size(), 1u);
    ASSERT_EQ(mapping.m_Probesets.size(), 1u);
    ASSERT_EQ(result.probeSets.size(), 1u);
    EXPECT_EQ(result.probeSets[0].m_Size, 4);
    // The mapping has to carry the very hash the probe set was written under, since the store is
    // asked for it by that hash.
    EXPECT_EQ(mapping.m_Probesets[0].hash, result.probeSets[0].m_Hash.hash);
    EXPECT_EQ(mapping.m_Systems[0].rendererSize, 5u);

    const std::string folder = data / GIFolderForScenePath(kScenePath);
    SortedHashArray<Hash128> systems, probeSets;
    dynamic_array<Hash128> hashes(kMemDynamicArray);
    // The store is asked for exactly the systems the mapping names, so a mapping and files that
    // disagree fail at the load below.
    mapping.GetRadiositySystemHashes(hashes);
    for (const Hash128& hash : hashes)
        systems.push_back(hash);
    probeSets.push_back(result.probeSets[0].m_Hash.hash);
    {
        // The capture covers the two loads only, so a message from any other step cannot fail this
        // check.
        ScopedLogCapture log;
        EXPECT_TRUE(LoadSystemsData(store, folder, systems));
        EXPECT_TRUE(LoadProbeSetsData(store, folder, probeSets));
        // The streamed part runs only when the expectation fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(log.GetLines().empty()) << log.GetLines().front();
    }
    // The loads leave their data pending; it has to be appended before the lookups by hash.
    store.AppendPending();
    const SystemCoreData* system = store.GetSystemData(hashes[0]);
    const ProbeSetData* probeSet = store.GetProbeSetData(probeSets[0]);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(probeSet, nullptr);
    ASSERT_TRUE(system->inputWorkspace && system->visibilityData && system->systemCore && system->materialData && system->systemTexture &&
                system->chartMask);
    ASSERT_TRUE(probeSet->probeSetCore && probeSet->positions);
    // The runtime finds the system again by its input system hash: the solver id holds its bytes.
    const Geo::GeoGuid id = system->systemCore->GetId();
    EXPECT_EQ(std::memcmp(&id, &mapping.m_Systems[0].inputSystemHash.hash, 16), 0);
    EXPECT_EQ(Enlighten::GetClusterCount(system->inputWorkspace), result.clusterCount);
    int width = 0, height = 0, albedoWidth = 0, albedoHeight = 0;
    ASSERT_TRUE(Enlighten::GetTextureSize(system->systemCore, 1.0f, width, height));
    ASSERT_TRUE(Enlighten::GetTextureSize(system->systemCore, 0.5f, albedoWidth, albedoHeight));
    // The mask is measured against the half-scale size, doubled, and not against the full-scale
    // one: a half-scale size of 16 by 8 would ask for a mask of 32 by 16.
    EXPECT_EQ(system->chartMask->width, 2 * albedoWidth);
    EXPECT_EQ(system->chartMask->height, 2 * albedoHeight);
    EXPECT_EQ(system->systemTexture->GetWidth(), width);
    EXPECT_LE(std::max(width, height), mapping.m_SystemAtlases[0].atlasSize);
    EXPECT_EQ(probeSet->positions->positions.size(), probes.size());
    // Every renderer's rectangle lies in the system, and its UVs in the rectangle.
    for (size_t r = 0; r < 5; ++r)
    {
        // x and y are the rectangle's scale, z and w its offset, so it spans z to z + x across and
        // w to w + y up. The 0.0001 allows for float rounding at the far edge.
        const Vector4f st = mapping.m_Renderers[r].dynamicLightmapSTInSystem;
        EXPECT_TRUE(st.z >= 0 && st.w >= 0 && st.x + st.z <= 1.0001f && st.y + st.w <= 1.0001f) << r;
        // One UV for each of the box's vertices, 6 faces of 4 corners; the check below is strict,
        // so none may lie on the rectangle's border.
        ASSERT_EQ(result.lightmapUVs[r].size(), 24u);
        for (const Vector2f& uv : result.lightmapUVs[r])
            EXPECT_TRUE(uv.x > 0 && uv.x < 1 && uv.y > 0 && uv.y < 1) << r;
    }
    // The material data names every renderer instance's clusters, so an emission colour a script
    // gives a renderer reaches the solver.
    {
        // Memory from Geo::AlignedMalloc has to go back through Geo::AlignedFree, so both blocks
        // below carry this deleter.
        const auto free = [](void* memory) { Geo::AlignedFree(memory); };
        std::unique_ptr<void, decltype(free)> workspaceMemory(Geo::AlignedMalloc(Enlighten::CalcDynamicMaterialWorkspaceSize(system->materialData), 16), free);
        std::unique_ptr<void, decltype(free)> lookup(Geo::AlignedMalloc(Enlighten::CalcMaterialGuidsLookupWorkspaceSize(system->materialData), 16), free);
        // The workspace is built inside workspaceMemory and has no owner of its own: it is usable
        // only as long as that block lives.
        Enlighten::DynamicMaterialWorkspace* workspace = Enlighten::CreateDynamicMaterialWorkspace(system->materialData, workspaceMemory.get());
        ASSERT_NE(workspace, nullptr);
        ASSERT_NE(lookup, nullptr);
        for (size_t r = 0; r < 5; ++r)
        {
            Geo::GeoGuid instance;
            // The hash and the GUID are different types with the same bytes, so the value is
            // copied over and not converted.
            std::memcpy(&instance, &mapping.m_Renderers[r].instanceHash.hash, sizeof(instance));
            EXPECT_TRUE(Enlighten::InitialiseMaterialEmissiveAsDynamic(system->materialData, workspace, lookup.get(), instance, Geo::kInvalidGuid,
                                                                      Geo::kInvalidGuid))
                << r;
        }
    }

    // Declared before the manager that is given its address, so it is destroyed after it.
    solvertest::MemoryAllocator allocator;
    Enlighten::UpdateManagerProperties properties;
    properties.m_GpuTextureAllocator = &allocator;
    properties.m_Synchronous = true;
    std::unique_ptr<Enlighten::CpuUpdateManager, ManagerDeleter> manager(new Enlighten::MultithreadCpuUpdateManager(properties));
    // One entry per probe, in the order of the probe list; the solver gets a pointer into this
    // vector, so it must not be resized from here on.
    std::vector<SphericalHarmonicsL1> coefficients(probes.size());
    Enlighten::CpuSystem* solved = manager->AllocateSystem(system->systemCore, system->inputWorkspace, system->visibilityData, 1);
    Enlighten::CpuProbeSet* solvedProbes = manager->AllocateProbeSet(probeSet->probeSetCore, false,
                                                                     reinterpret_cast<const Geo::v128*>(probeSet->positions->positions.data()), 4,
                                                                     coefficients.data());
    ASSERT_NE(solved, nullptr);
    ASSERT_NE(solvedProbes, nullptr);
    manager->EnqueueAddSystem(solved);
    manager->EnqueueAddProbeSet(solvedProbes);
    manager->EnqueueAddLight(solvertest::PointLight(10, 0, 2.3f, 1.8f, 4.0f, 7.0f));
    Enlighten::UpdateManagerWorkerProperties worker;
    worker.m_TemporalCoherenceThreshold = 0.0f;
    manager->EnqueueSetWorkerProperties(worker);
    // The queued system, probes, light and settings are taken in by the updates, and bounced light
    // builds up over several of them, so one would not be enough.
    for (int i = 0; i < 8; ++i)
        manager->Update();
    // Released before the results are read and while everything it was given still lives: the
    // vector, declared after it, would otherwise be destroyed first.
    manager.reset();
    // The first argument picks the colour channel, 0 red and 1 green; the second picks the
    // constant term, which has no direction.
    const float redSideRed = coefficients[0].GetCoefficient(0, 0), redSideGreen = coefficients[0].GetCoefficient(1, 0);
    const float greenSideRed = coefficients[1].GetCoefficient(0, 0), greenSideGreen = coefficients[1].GetCoefficient(1, 0);
    // The ratio alone would accept negative values: -1 is greater than 1.2 * -2.
    EXPECT_GT(redSideRed, 0.0f);
    EXPECT_GT(redSideRed, 1.2f * redSideGreen);
    EXPECT_GT(greenSideGreen, 1.2f * greenSideRed);
}

// The same input gives the same files: hashes name contents, so a rebuild changes nothing.
TEST_F(GIPrecompute, TheSameRoomGivesTheSameFiles)
{
    GIPrecomputeResult first, second;
    std::string error;
    ASSERT_TRUE(PrecomputeSceneGI(kScenePath, BoxRoom(), {Vector3f(0, 1, 1)}, first, error)) << error;
    ASSERT_TRUE(PrecomputeSceneGI(kScenePath, BoxRoom(), {Vector3f(0, 1, 1)}, second, error)) << error;
    // Eight files with a probe set, against six without one at the end of this test: the probe set
    // accounts for two.
    ASSERT_EQ(first.files.size(), 8u);
    ASSERT_EQ(first.files.size(), second.files.size());
    for (size_t i = 0; i < first.files.size(); ++i)
    {
        EXPECT_EQ(first.files[i].relativePath, second.files[i].relativePath);
        // Compared inside EXPECT_TRUE so that a difference prints the file's path and not its
        // bytes.
        EXPECT_TRUE(first.files[i].bytes == second.files[i].bytes) << first.files[i].relativePath;
    }
    // A wall of another colour is another system.
    std::vector<GIPrecomputeSurface> bluer = BoxRoom();
    bluer[0].albedo = ColorRGBAf(0.1f, 0.1f, 0.8f, 1.0f);
    // The result of the earlier run is passed in again, so the checks below also fail if its probe
    // set or files were left in it.
    ASSERT_TRUE(PrecomputeSceneGI(kScenePath, bluer, {}, second, error)) << error;
    EXPECT_NE(first.mapping.m_Systems[0].radiositySystemHash.hash, second.mapping.m_Systems[0].radiositySystemHash.hash);
    EXPECT_TRUE(second.mapping.m_Probesets.empty());
    EXPECT_EQ(second.files.size(), 6u);
}

// Input the precompute cannot place is refused with a message naming what is wrong.
TEST(GIPrecomputeInput, BadSurfacesAreRefusedByName)
{
    GIPrecomputeSurface shared = Box("Joined", Vector3f(0, 0, 0), Vector3f(1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    shared.triangles[6] = 0;  // the second face's first triangle borrows a corner of the first face
    GIPrecomputeSurface flat = Box("Flat", Vector3f(0, 0, 0), Vector3f(1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    // The indices stay valid and each face keeps its own vertices, so only the missing area is
    // left to refuse.
    for (Vector3f& p : flat.positions)
        p = Vector3f(0, 0, 0);
    GIPrecomputeSurface outside = Box("Outside", Vector3f(0, 0, 0), Vector3f(1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    // The middle corner of the first face's second triangle, 2 until now; the box has vertices 0
    // to 23.
    outside.triangles[4] = 99;
    std::vector<GIPrecomputeSurface> many;
    // Boxes with sides of 4 at a distance of 10 do not touch. To pass 4096 clusters, eleven of
    // them need 373 each on average: 11 * 372 is only 4092.
    for (int i = 0; i < 11; ++i)
        many.push_back(Box("Big", Vector3f(10.0f * i, 0, 0), Vector3f(4, 4, 4), ColorRGBAf(1, 1, 1, 1)));
    // The whole message is compared. Faults of one surface begin with its name, faults of the
    // scene as a whole have none.
    const struct
    {
        std::vector<GIPrecomputeSurface> surfaces;
        const char* message;
    } cases[] = {
        {{}, "realtime GI asks for static surfaces, and the scene has none"},
        {{shared}, "Joined: vertex 0 lies on two flat faces; realtime GI needs a vertex of its own on each face"},
        {{flat}, "Flat: the mesh has no triangle with an area"},
        {{outside}, "Outside: a triangle names a vertex the mesh does not have"},
        {many, "the scene's static surfaces make more than 4096 GI clusters"},
    };
    for (const auto& c : cases)
    {
        GIPrecomputeResult result;
        std::string error;
        EXPECT_FALSE(PrecomputeSceneGI(kScenePath, c.surfaces, {}, result, error));
        EXPECT_EQ(error, c.message);
    }
}

// A folder that cannot be written leaves nothing of itself, and the earlier one stays whole.
TEST(GIPrecomputeInput, AFailedWriteLeavesNoPartOfTheFolder)
{
    vfstest::TempFolder data;
    GIPrecomputeResult result;
    std::string error;
    ASSERT_TRUE(PrecomputeSceneGI(kScenePath, BoxRoom(), {}, result, error)) << error;
    // This first write succeeds and is the earlier folder that the failing one must not harm.
    ASSERT_TRUE(WriteGIFolder(data.Path(), "GI/Room", result.files, error)) << error;
    std::vector<GIPrecomputeFile> blocked = result.files;
    // A file where the last file's folder would go: that write fails after the first ones.
    blocked.push_back({"zz/file", "x"});
    // zz/file is a plain file by now, so it cannot also be the folder that this entry needs.
    blocked.push_back({"zz/file/inside", "y"});
    EXPECT_FALSE(WriteGIFolder(data.Path(), "GI/Room", blocked, error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(data / "GI/Room.writing"));
    for (const GIPrecomputeFile& file : result.files)
        EXPECT_TRUE(std::filesystem::exists(data / ("GI/Room/" + file.relativePath))) << file.relativePath;
    // Had the failed write gone straight into the finished folder, zz would be there.
    EXPECT_FALSE(std::filesystem::exists(data / "GI/Room/zz"));
}
