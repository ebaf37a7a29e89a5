/*
 * Checks how radiosity records travel from hash-named files into a store and out again, against
 * real files in a temporary folder and against memory file systems. The store tests write files
 * with the helpers of gidatatest, damage or delete some, then add them and look at the return
 * value, the entry left in the store and the captured log lines. Added entries are pending until
 * AppendPending makes them live, and the purges then drop the ones that are not wanted. Further
 * tests cover the sorted hash arrays that drive loading and purging, the paged stream over a file,
 * and a replay of the fuzz corpus.
 */
#include <gtest/gtest.h>

#include <random>

#include "Runtime/GI/Enlighten/DerudGeoStream.h"
#include "Runtime/GI/Enlighten/Fuzz/GIRecordFuzzEntries.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/GI/Enlighten/Tests/GIDataTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

using namespace gidatatest;

namespace
{
// Registration runs during static initialization, before the tests start. The googletest framework
// takes ownership of the environment, so it must not be deleted here.
const ::testing::Environment* const gFileSystem = ::testing::AddGlobalTestEnvironment(new vfstest::FileSystemEnvironment);

Enlighten::SystemDescription SmallRoom()
{
    return solvertest::MakeBoxRoom(Geo::GeoGuid(), 2);
}

// The members are destroyed in reverse order, so the store goes before the folder its files came
// from. TearDown has emptied the store by then.
class GIDataStore : public ::testing::Test
{
protected:
    std::string Relative(const char* extension, const Hash128& hash) const { return GetRelativeHashFilePath(hash, extension); }
    // All four adds of a system, in the runtime's order.
    bool AddSystem(const Hash128& hash)
    {
        // The call stands left of "&& ok" in the lines below, so a later add still runs after an
        // earlier one failed. Turned round, the short circuit would skip it, and its files would
        // be neither read nor reported.
        bool ok = store.AddInputWorkspace(folder.Path(), hash);
        ok = store.AddVisibilityData(folder.Path(), hash) && ok;
        ok = store.AddRadiosityData(folder.Path(), hash) && ok;
        ok = store.AddAlbedoData(folder.Path(), hash) && ok;
        return ok;
    }
    // The store frees no records of its own accord (the runtime removes them first, once the
    // solver no longer reads them): whatever a test left pending or live goes here.
    void TearDown() override
    {
        SortedHashArray<Hash128> none;
        // Pending entries are made live first, so that the purges with an empty wanted list cover
        // them too.
        store.AppendPending();
        store.PurgeSystems(none);
        store.PurgeProbeSets(none);
        // Doubles as a check in each test of this fixture: an entry that outlives both purges
        // fails the test that left it.
        EXPECT_EQ(store.GetSystemDataCount(), 0u);
        EXPECT_EQ(store.GetProbeSetDataCount(), 0u);
    }

    vfstest::TempFolder folder;
    RadiosityDataManager store;
};
}

TEST(GIHashFiles, PathsAndExtensions)
{
    // Bytes 00 to 0f, printed as two hex digits each. The first two digits also name the folder,
    // hence "00/0001...".
    const Hash128 hash = SequenceHash();
    EXPECT_EQ(GetRelativeHashFilePath(hash, GetHashedDataExtension<Enlighten::InputWorkspace>(-1)), "00/000102030405060708090a0b0c0d0e0f.iws.neo");
    EXPECT_EQ(GetRelativeHashFilePath(hash, GetHashedDataExtension<Enlighten::PrecomputedVisibilityData>(-1)),
              "00/000102030405060708090a0b0c0d0e0f.vis");
    const Hash128 other = StringToHash128("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    EXPECT_EQ(GetRelativeHashFilePath(other, GetHashedDataExtension<Enlighten::RadSystemCore>(-1)), "0f/0f1e2d3c4b5a69788796a5b4c3d2e1f0.rsc.neo");
    struct Kind
    {
        std::string extension, expected;
    };
    // The solver suffix belongs to the input workspace and the two cores. Material data, texture,
    // chart mask and positions have a bare extension whatever the solver type.
    for (const Kind& k : {Kind{GetHashedDataExtension<Enlighten::ClusterAlbedoWorkspaceMaterialData>(-1), "caw"},
                          Kind{GetHashedDataExtension<Enlighten::RadProbeSetCore>(-1), "rpc.neo"},
                          Kind{GetHashedDataExtension<Geo::GeoRGBXTexture>(-1), "rgb"}, Kind{GetHashedDataExtension<ChartMask>(-1), "ecm"},
                          Kind{GetHashedDataExtension<ProbeSetPositions>(-1), "pos"},
                          Kind{GetHashedDataExtension<Enlighten::InputWorkspace>(1), "iws.sse"}})
        EXPECT_EQ(k.extension, k.expected);
    // -1 and 5 both give "neo". Numbers without a solver, inside the range (2, 4) or outside it
    // (-2, 6), give "nil" and not a neighbour's suffix.
    const std::pair<int, const char*> suffixes[] = {{-2, "nil"}, {-1, "neo"}, {0, "ref"}, {1, "sse"}, {2, "nil"},
                                                    {3, "ps3"}, {4, "nil"}, {5, "neo"}, {6, "nil"}};
    for (const auto& suffix : suffixes)
        EXPECT_STREQ(GetCurrentPlatformExtension(suffix.first), suffix.second) << suffix.first;
    // No record at all gives the same suffix as solver type 0.
    EXPECT_STREQ(GetPlatformSpecificExtension<Enlighten::RadSystemCore>(nullptr), "ref");
    Enlighten::RadSystemCore core;
    // With a record at hand the suffix follows the solver type stored in its first block: 1 gives
    // "sse", and the unknown 9 gives "nil".
    core.m_Blocks[0].m_SolverType = 1;
    EXPECT_STREQ(GetPlatformSpecificExtension(&core), "sse");
    core.m_Blocks[0].m_SolverType = 9;
    EXPECT_STREQ(GetPlatformSpecificExtension(&core), "nil");
    EXPECT_EQ(GetAbsoluteHashFilePath("/gi/folder", "00/x.vis"), "/gi/folder/00/x.vis");
}

TEST_F(GIDataStore, ASystemLoadsWholeAndTheSolverTakesIt)
{
    const Hash128 hash = SequenceHash();
    WriteSystemFiles(folder.Path(), hash, SmallRoom());
    ScopedLogCapture capture;
    ASSERT_TRUE(AddSystem(hash));
    // A successful load is silent, so one stray line fails here and its text is printed.
    EXPECT_TRUE(capture.GetLines().empty()) << capture.Text();
    SystemCoreData* data = store.GetSystemData(hash);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->inputWorkspace && data->visibilityData && data->systemCore && data->materialData && data->systemTexture && data->chartMask);
    // Blocks the runtime does not keep are passed over; a kept block of length 0 has no data.
    EXPECT_EQ(data->systemCore->m_Blocks[1].m_Data, nullptr);
    EXPECT_EQ(data->systemCore->m_Blocks[3].m_Length, 0u);
    EXPECT_NE(data->systemCore->m_Blocks[2].m_Data, nullptr);
    EXPECT_EQ(data->materialData->m_Blocks[0].m_Data, nullptr);
    EXPECT_EQ(data->inputWorkspace->m_Blocks[4].m_Length, 0u);
    EXPECT_EQ(data->inputWorkspace->m_Blocks[4].m_Data, nullptr);
    EXPECT_EQ(data->inputWorkspace->m_Blocks[4].m_DataType, 0x14);
    // WriteSystemFiles copied the hash into the system's id, and the id comes back as the first 16
    // bytes of the core's metadata.
    EXPECT_EQ(std::memcmp(data->systemCore->m_MetaData, &hash, 16), 0);
    EXPECT_STREQ(GetPlatformSpecificExtension(data->systemCore), "neo");
    EXPECT_EQ(data->chartMask->width, 10);

    // The data can already be looked up while the hash is still pending. Only AppendPending moves
    // the hash to the live list.
    EXPECT_EQ(store.GetPendingSystemHashes().size(), 1u);
    EXPECT_EQ(store.GetSystemHashes().size(), 0u);
    // The entry stays where it is: the data pointer fetched before this call is used again below.
    store.AppendPending();
    EXPECT_EQ(store.GetPendingSystemHashes().size(), 0u);
    EXPECT_NE(store.GetSystemHashes().find(hash), store.GetSystemHashes().end());

    // Declared before the manager that holds its address, so it is destroyed after it.
    solvertest::MemoryAllocator allocator;
    Enlighten::UpdateManagerProperties properties;
    properties.m_GpuTextureAllocator = &allocator;
    properties.m_Synchronous = true;
    Enlighten::CpuUpdateManager manager(properties);
    // The solver is handed the store's own pointers, which shows that the loaded records are
    // usable and not merely present.
    Enlighten::CpuSystem* system = manager.AllocateSystem(data->systemCore, data->inputWorkspace, data->visibilityData, 1);
    ASSERT_NE(system, nullptr);
    // The system has to go before TearDown purges the records it was built on.
    system->Release();
}

TEST_F(GIDataStore, ProbeSetsLoadAndRollBack)
{
    const Hash128 hash = SequenceHash(0x40);
    Enlighten::ProbeSetDescription probes;
    probes.positions = {Geo::v128{1, 2, 3, 1}, Geo::v128{4, 5, 6, 1}};
    WriteProbeSetFiles(folder.Path(), hash, probes);
    ASSERT_TRUE(store.AddProbeSetData(folder.Path(), hash));
    ProbeSetData* data = store.GetProbeSetData(hash);
    ASSERT_NE(data, nullptr);
    // An assertion, because the next line indexes the second position.
    ASSERT_EQ(data->positions->positions.size(), 2u);
    EXPECT_EQ(data->positions->positions[1].y, 5.0f);
    EXPECT_EQ(data->probeSetCore->m_Blocks[1].m_Data, nullptr);
    EXPECT_EQ(Enlighten::GetProbeCount(data->probeSetCore), 2);
    EXPECT_EQ(store.GetPendingProbeSetHashes().size(), 1u);

    // Positions missing: the core read before them leaves again.
    const Hash128 cut = SequenceHash(0x50);
    WriteProbeSetFiles(folder.Path(), cut, probes);
    // The core file stays, so the add gets as far as the positions before it fails.
    std::remove(FilePath<ProbeSetPositions>(folder.Path(), cut).c_str());
    ScopedLogCapture capture;
    EXPECT_FALSE(store.AddProbeSetData(folder.Path(), cut));
    EXPECT_EQ(store.GetProbeSetData(cut), nullptr);
    EXPECT_EQ(capture.Count("Failed opening GI file: '" + Relative("pos", cut) + "'.\n"), 1);
    // Were the failed hash still pending, it would turn live here and the count below would be 2.
    store.AppendPending();
    EXPECT_EQ(store.GetProbeSetHashes().size(), 1u);
}

TEST_F(GIDataStore, AFailedRadiosityAddRemovesWhatTheEarlierAddsRead)
{
    const Hash128 hash = SequenceHash();
    WriteSystemFiles(folder.Path(), hash, SmallRoom());
    // The other five files are intact, so the chart mask is the one thing that can fail in the
    // radiosity add.
    std::remove(FilePath<ChartMask>(folder.Path(), hash).c_str());
    ScopedLogCapture capture;
    EXPECT_TRUE(store.AddInputWorkspace(folder.Path(), hash));
    EXPECT_TRUE(store.AddVisibilityData(folder.Path(), hash));
    EXPECT_NE(store.GetSystemData(hash), nullptr);
    EXPECT_FALSE(store.AddRadiosityData(folder.Path(), hash));
    // The whole entry is gone, including the input workspace and visibility data that two
    // successful adds had put there. A caller must not keep a pointer to the entry across a failed
    // radiosity add.
    EXPECT_EQ(store.GetSystemData(hash), nullptr);
    EXPECT_EQ(store.GetSystemDataCount(), 0u);
    EXPECT_EQ(store.GetPendingSystemHashes().size(), 0u);
    EXPECT_EQ(capture.Count("Failed opening GI file: '" + Relative("ecm", hash) + "'.\n"), 1);
    // One missing file makes one line: the rollback reports nothing of its own.
    EXPECT_EQ(capture.GetLines().size(), 1u);
}

TEST_F(GIDataStore, DamagedFilesAreRefusedWithOneMessageEach)
{
    const Hash128 hash = SequenceHash();
    solvertest::BuiltSystem built(SmallRoom());
    // The undamaged bytes, kept as the source from which the damaged cases are cut or patched.
    const std::string workspace = RecordBytes(*built.workspace);
    // Takes the bytes by value, so the original stays whole. The offset plus 4 must lie within the
    // string.
    auto withWord = [](std::string bytes, size_t offset, uint32_t value) {
        std::memcpy(&bytes[offset], &value, 4);
        return bytes;
    };
    // The first block's length lies at 8 + 16 (header) + 4 (tag, solver type).
    const size_t firstLength = 8 + 16 + 4;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The header ends at byte 24, so 12 bytes stop in the middle of it. The two lengths differ in
    // kind: 0x7fffff00 is large but positive as a signed number, while 0xffffffff is -1 when
    // signed and wraps to a small number as soon as something is added in 32 bits.
    const Case cases[] = {
        {"version 17", withWord(workspace, 4, 17)},
        {"wrong magic", withWord(workspace, 0, 0x12345678)},
        {"cut in the last block", workspace.substr(0, workspace.size() - 3)},
        {"cut in the header", workspace.substr(0, 12)},
        {"empty", std::string()},
        {"block length beyond the file", withWord(workspace, firstLength, 0x7fffff00u)},
        {"block length of the whole 32 bits", withWord(workspace, firstLength, 0xffffffffu)},
    };
    for (const Case& c : cases)
    {
        // Each case overwrites the same file, so the path in the expected message stays the same.
        ASSERT_TRUE(WriteFile<Enlighten::InputWorkspace>(folder.Path(), hash, c.bytes));
        Enlighten::InputWorkspace* record = nullptr;
        ScopedLogCapture capture;
        EXPECT_FALSE(ReadHashedData(record, folder.Path(), hash, -1, false)) << c.name;
        // A failed read hands out no half-filled record, so there is nothing to release.
        EXPECT_EQ(record, nullptr) << c.name;
        EXPECT_EQ(capture.Count("Failed reading from: '" + Relative("iws.neo", hash) + "'.\n"), 1) << c.name;
        // Together with the count above: the expected message and no second one from a deeper
        // layer.
        EXPECT_EQ(capture.GetLines().size(), 1u) << c.name;
        // Quiet: no message, true, no record.
        ScopedLogCapture quiet;
        // The last argument asks for quiet. The return value then does not tell damage from
        // success, so a quiet caller has to test the record itself.
        EXPECT_TRUE(ReadHashedData(record, folder.Path(), hash, -1, true)) << c.name;
        EXPECT_EQ(record, nullptr);
        EXPECT_TRUE(quiet.GetLines().empty());
    }

    // Visibility: its length and its own counts must agree with the bytes there are.
    const std::string visibility = VisibilityBytes(built.visibility);
    // The file starts with a 4-byte length, followed by the record. Word 0 is therefore the length
    // and word 8 the cluster count, 4 bytes into the record. One cluster more than the bytes
    // provide must fail even though the length is right, and the cut file fails because its length
    // still speaks of the full size.
    const Case visibilities[] = {
        {"length beyond the file", withWord(visibility, 0, 0x10000000u)},
        {"length of zero", withWord(visibility, 0, 0)},
        {"counts for more clusters", withWord(visibility, 8, built.visibility->m_ClusterCount + 1)},
        {"cut", visibility.substr(0, visibility.size() - 1)},
    };
    for (const Case& c : visibilities)
    {
        ASSERT_TRUE(WriteFile<Enlighten::PrecomputedVisibilityData>(folder.Path(), hash, c.bytes));
        Enlighten::PrecomputedVisibilityData* record = nullptr;
        ScopedLogCapture capture;
        EXPECT_FALSE(ReadHashedData(record, folder.Path(), hash, -1, false)) << c.name;
        EXPECT_EQ(capture.Count("Failed reading from: '" + Relative("vis", hash) + "'.\n"), 1) << c.name;
    }

    // A file that is not there: the open fails, out is left as it was.
    Enlighten::RadSystemCore* untouched = reinterpret_cast<Enlighten::RadSystemCore*>(&built);
    ScopedLogCapture capture;
    EXPECT_FALSE(ReadHashedData(untouched, folder.Path(), SequenceHash(0x77), -1, false));
    EXPECT_EQ(untouched, reinterpret_cast<Enlighten::RadSystemCore*>(&built));
    // A missing file is told apart from a damaged one by the text: "Failed opening" here, "Failed
    // reading from" above.
    EXPECT_EQ(capture.Count("Failed opening GI file: '" + Relative("rsc.neo", SequenceHash(0x77)) + "'.\n"), 1);
}

TEST_F(GIDataStore, ChartMasksAndPositionsRefuseSizesTheFileCannotHold)
{
    const Hash128 hash = SequenceHash();
    struct MaskCase
    {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // The sizes are chosen for what 32-bit arithmetic makes of them. -2 x -3 is 6, just the number
    // of texels in the file. 65536 x 65536 is 2^32, which wraps to 0 and would pass for an empty
    // mask. 0x7fffffff squared wraps to 1, which would fit into the four texels present. So both
    // signs and the full product have to be checked.
    const MaskCase masks[] = {
        {"0 x 5 without texels", ChartMaskBytes(0, 5, 0), true},
        {"2 x 3 whole", ChartMaskBytes(2, 3, 6), true},
        {"2 x 3 cut short", ChartMaskBytes(2, 3, 5), false},
        {"negative width", ChartMaskBytes(-2, 3, 6), false},
        {"negative both (a positive product)", ChartMaskBytes(-2, -3, 6), false},
        {"width x height beyond the file", ChartMaskBytes(65536, 65536, 4), false},
        {"width x height past 32 bits", ChartMaskBytes(0x7fffffff, 0x7fffffff, 4), false},
        {"no height", ChartMaskBytes(1, 1, 0).substr(0, 4), false},
    };
    for (const MaskCase& c : masks)
    {
        ASSERT_TRUE(WriteFile<ChartMask>(folder.Path(), hash, c.bytes));
        ChartMask* mask = nullptr;
        ScopedLogCapture capture;
        EXPECT_EQ(ReadHashedData(mask, folder.Path(), hash, -1, false), c.loads) << c.name;
        // An empty mask counts as loaded: 0 x 5 yields a record, though one without texels.
        EXPECT_EQ(mask != nullptr, c.loads) << c.name;
        EXPECT_EQ(capture.GetLines().size(), c.loads ? 0u : 1u) << c.name;
        // Code that reads a mask must test its size or the pointer first, since an empty mask has
        // a null texel pointer.
        if (mask != nullptr && mask->width * mask->height < 1)
            EXPECT_EQ(mask->texels, nullptr) << c.name;
        // ChartMaskBytes writes i % 3, so the last of the six texels holds 5 % 3 = 2.
        if (mask != nullptr && mask->width == 2)
            EXPECT_EQ(mask->texels[5], 2);
        // Also reached with null, in the cases that do not load.
        ChartMask::Release(mask);
    }
    // Just the count, with no positions behind it.
    auto countOnly = [](int32_t count) { return Bytes(&count, 4); };
    struct PositionCase
    {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // At 16 bytes a position, a count of 1 << 30 needs 2^34 bytes, which is 0 in 32 bits. The cut
    // case holds 30 of its 4 + 2 * 16 = 36 bytes, so the second position is incomplete.
    const PositionCase positions[] = {
        {"count 0", countOnly(0), true},
        {"two", PositionsBytes({Geo::v128{}, Geo::v128{1, 1, 1, 1}}), true},
        {"count beyond the file", countOnly(1 << 30), false},
        {"negative count", countOnly(-1), false},
        {"cut", PositionsBytes({Geo::v128{}, Geo::v128{}}).substr(0, 30), false},
    };
    for (const PositionCase& c : positions)
    {
        ASSERT_TRUE(WriteFile<ProbeSetPositions>(folder.Path(), hash, c.bytes));
        ProbeSetPositions* record = nullptr;
        ScopedLogCapture capture;
        EXPECT_EQ(ReadHashedData(record, folder.Path(), hash, -1, false), c.loads) << c.name;
        EXPECT_EQ(capture.GetLines().size(), c.loads ? 0u : 1u) << c.name;
        ProbeSetPositions::Release(record);
    }
}

TEST_F(GIDataStore, PurgeKeepsTheWantedSystems)
{
    std::vector<Hash128> hashes;
    for (uint8_t i = 0; i < 3; ++i)
    {
        // The hashes start at 0x10, 0x20 and 0x30, so their files land in three different folders.
        hashes.push_back(SequenceHash(static_cast<uint8_t>(0x10 * (i + 1))));
        WriteSystemFiles(folder.Path(), hashes.back(), SmallRoom());
        ASSERT_TRUE(AddSystem(hashes.back()));
    }
    store.AppendPending();
    // The same hashes pushed in reverse: a purge goes by content, not by the order of insertion,
    // and so removes nothing.
    SortedHashArray<Hash128> same;
    for (auto it = hashes.rbegin(); it != hashes.rend(); ++it)
        same.push_back(*it);
    store.PurgeSystems(same);
    EXPECT_EQ(store.GetSystemDataCount(), 3u);

    // Leaves out the middle hash, so a gap has to close between two systems that stay.
    SortedHashArray<Hash128> two;
    two.push_back(hashes[0]);
    two.push_back(hashes[2]);
    store.PurgeSystems(two);
    EXPECT_EQ(store.GetSystemData(hashes[1]), nullptr);
    EXPECT_NE(store.GetSystemData(hashes[0]), nullptr);
    // The purge takes the hash out of the live list along with the data.
    EXPECT_EQ(store.GetSystemHashes().size(), 2u);

    // Unknown hashes change nothing.
    EXPECT_EQ(store.GetSystemData(SequenceHash(0x99)), nullptr);
    // Removing a hash the store does not hold is allowed and leaves the others alone.
    store.RemoveSystemCoreData(SequenceHash(0x99));
    EXPECT_EQ(store.GetSystemDataCount(), 2u);

    // An empty wanted list means that nothing is wanted, not that there is nothing to do.
    SortedHashArray<Hash128> none;
    store.PurgeSystems(none);
    EXPECT_EQ(store.GetSystemDataCount(), 0u);
    EXPECT_TRUE(store.GetSystemHashes().empty());
}

TEST_F(GIDataStore, WorkingBuffersComeOnFirstUseAndGo)
{
    const Hash128 hash = SequenceHash();
    WriteSystemFiles(folder.Path(), hash, SmallRoom());
    // Brings the core, the texture and the chart mask, but neither the input workspace nor the
    // material data.
    EXPECT_TRUE(store.AddRadiosityData(folder.Path(), hash));
    SystemCoreData* data = store.GetSystemData(hash);
    // Without the input workspace and the material data nothing is made.
    EXPECT_FALSE(data->AllocateTextureData());
    // Asking for a buffer that cannot be made yet gives null, and a later request tries again.
    EXPECT_EQ(data->GetAlbedoBuffer(), nullptr);
    EXPECT_EQ(data->albedoTextureData, nullptr);
    int w = 0, h = 0;
    // The size is known from the radiosity data alone, before there is a buffer of that size.
    ASSERT_TRUE(data->GetAlbedoSize(w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 1);

    EXPECT_TRUE(store.AddInputWorkspace(folder.Path(), hash));
    EXPECT_TRUE(store.AddAlbedoData(folder.Path(), hash));
    // The first request makes the whole set: asking for the emissive image also brings both
    // buffers, the material workspace and the albedo image.
    ASSERT_NE(data->GetEmissiveTextureData(), nullptr);
    EXPECT_TRUE(data->albedoBuffer && data->emissiveBuffer && data->dynamicMaterialWorkspace && data->albedoTextureData);
    // Index 4 is the last texel of the 5 x 1 image. New images start out as zero.
    EXPECT_EQ(data->GetAlbedoTextureData()[4], 0u);
    // Drops the working buffers but leaves the entry and the records read from files.
    store.ReleaseTextureData();
    EXPECT_EQ(data->albedoBuffer, nullptr);
    // The cast picks the const overload, which reports what is there. The non-const one would make
    // the image anew and hide the release.
    EXPECT_EQ(static_cast<const SystemCoreData*>(data)->GetAlbedoTextureData(), nullptr);
    // Still to be had after the release, because the records it is made from stayed in place.
    EXPECT_NE(data->GetDynamicMaterialWorkspace(), nullptr);
    EXPECT_NE(data->inputWorkspace, nullptr);
}

// Material data the solver cannot make a workspace from: the other buffers and the images are
// made once, and asking for the workspace again neither wipes nor moves the images.
TEST_F(GIDataStore, AskingAgainForABufferThatCannotBeMadeKeepsTheImages)
{
    const Hash128 hash = SequenceHash();
    WriteSystemFiles(folder.Path(), hash, SmallRoom());
    Enlighten::SystemDescription room = SmallRoom();
    // The id has to match the one WriteSystemFiles gave the other files, since this material file
    // takes the place of one of them.
    std::memcpy(&room.id, &hash, sizeof(room.id));
    solvertest::BuiltSystem built(room);
    built.materials->m_Blocks[2].m_Length -= 4;   // the texel table cut short
    // The length was reduced before the record was written, so the file agrees with itself and
    // loads. The trouble shows only when the solver builds its workspace.
    WriteFile<Enlighten::ClusterAlbedoWorkspaceMaterialData>(folder.Path(), hash, RecordBytes(*built.materials));
    ASSERT_TRUE(store.AddRadiosityData(folder.Path(), hash));
    ASSERT_TRUE(store.AddInputWorkspace(folder.Path(), hash));
    ASSERT_TRUE(store.AddAlbedoData(folder.Path(), hash));
    SystemCoreData* data = store.GetSystemData(hash);
    // The first request makes the images, although the workspace fails in the same pass.
    uint32_t* albedo = data->GetAlbedoTextureData();
    uint32_t* emissive = data->GetEmissiveTextureData();
    ASSERT_TRUE(albedo != nullptr && emissive != nullptr);
    // Marks that a second allocation would wipe. The two values differ, so mixed-up images would
    // show as well.
    albedo[0] = 0x11223344u;
    emissive[0] = 0x55667788u;
    // Starts another attempt, since the workspace is still missing. That attempt must leave the
    // finished images alone.
    EXPECT_EQ(data->GetDynamicMaterialWorkspace(), nullptr);
    EXPECT_FALSE(data->AllocateTextureData());
    // Same address and, below, same content: a caller may hold on to the image pointers across
    // failed attempts.
    EXPECT_EQ(albedo, data->GetAlbedoTextureData());
    EXPECT_EQ(emissive, data->GetEmissiveTextureData());
    EXPECT_EQ(0x11223344u, data->GetAlbedoTextureData()[0]);
    EXPECT_EQ(0x55667788u, data->GetEmissiveTextureData()[0]);
}

TEST_F(GIDataStore, ASystemThatDoesNotLoadIsReportedAndLeavesNothing)
{
    const Hash128 good = SequenceHash(0x10), broken = SequenceHash(0x20);
    WriteSystemFiles(folder.Path(), good, SmallRoom());
    WriteSystemFiles(folder.Path(), broken, SmallRoom());
    // Its system core is gone: the adds after it still run (each missing file is named).
    std::remove(FilePath<Enlighten::RadSystemCore>(folder.Path(), broken).c_str());
    SortedHashArray<Hash128> wanted;
    wanted.push_back(broken);
    wanted.push_back(good);
    ScopedLogCapture capture;
    // False means that at least one system failed. The broken hash does not stop the load, and the
    // good system is there afterwards.
    EXPECT_FALSE(LoadSystemsData(store, folder.Path(), wanted));
    EXPECT_EQ(capture.Count("Failed loading system data for hash: 0x" + Hash128ToString(broken)), 1);
    EXPECT_EQ(capture.Count("Failed opening GI file: '" + Relative("rsc.neo", broken) + "'.\n"), 1);
    // Two lines for one broken system: the file that could not be opened and the summary with the
    // hash.
    EXPECT_EQ(capture.GetLines().size(), 2u) << capture.Text();
    EXPECT_NE(store.GetSystemData(good), nullptr);
    // Nothing stays behind, not even what the adds after the failed one read.
    EXPECT_EQ(store.GetSystemData(broken), nullptr);
    EXPECT_EQ(store.GetSystemDataCount(), 1u);

    // Loaded systems are skipped; the broken one is tried again once its file is back.
    WriteSystemFiles(folder.Path(), broken, SmallRoom());
    // The same capture goes on being used, so the lines of the first attempt have to go.
    capture.Clear();
    EXPECT_TRUE(LoadSystemsData(store, folder.Path(), wanted));
    EXPECT_TRUE(capture.GetLines().empty());
    // Both systems are pending once. The good one was not added a second time by the repeated
    // call.
    EXPECT_EQ(store.GetPendingSystemHashes().size(), 2u);

    Enlighten::ProbeSetDescription probes;
    probes.positions = {Geo::v128{}};
    WriteProbeSetFiles(folder.Path(), SequenceHash(0x30), probes);
    SortedHashArray<Hash128> sets;
    sets.push_back(SequenceHash(0x30));
    EXPECT_TRUE(LoadProbeSetsData(store, folder.Path(), sets));
    // No files were written for this hash, so the second call fails on it while the set loaded
    // before stays.
    sets.push_back(SequenceHash(0x31));
    EXPECT_FALSE(LoadProbeSetsData(store, folder.Path(), sets));
    EXPECT_EQ(store.GetProbeSetDataCount(), 1u);
    EXPECT_EQ(store.GetProbeSetData(SequenceHash(0x31)), nullptr);

    // A system whose core is missing leaves no entry either.
    EXPECT_FALSE(store.AddRadiosityData(folder.Path(), SequenceHash(0x40)));
    EXPECT_EQ(store.GetSystemData(SequenceHash(0x40)), nullptr);
}

TEST(GIArchiveFolders, ABundleFolderIsTriedAgainInItsLightmapsFolder)
{
    // A memory file system under the archive prefix stands in for a mounted bundle.
    MemoryFileSystem archive("archive:/");
    GetFileSystem()->MountHandler(&archive);
    const Hash128 hash = SequenceHash();
    // The visibility extension has no solver suffix, so it can be spelled out here.
    const std::string relative = GetRelativeHashFilePath(hash, "vis");
    solvertest::BuiltSystem built(SmallRoom());
    const std::string bytes = VisibilityBytes(built.visibility);
    // The parent is made first, then the folder with the hash's two digits.
    ASSERT_TRUE(CreateDirectory("archive:/Lightmaps"));
    ASSERT_TRUE(CreateDirectory("archive:/Lightmaps/00"));
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), "archive:/Lightmaps/" + relative));

    FileAccessor accessor;
    ScopedLogCapture capture;
    // Nothing lies under a/b. The second try replaces the folder below the mount root, so this
    // path and scenes/level both end at archive:/Lightmaps.
    EXPECT_TRUE(OpenFileForReading(accessor, "archive:/a/b", relative, false));
    accessor.Close();
    Enlighten::PrecomputedVisibilityData* record = nullptr;
    EXPECT_TRUE(ReadHashedData(record, "archive:/scenes/level", hash, -1, false));
    // This record was read directly and belongs to no store, so the test frees it.
    ReleaseGIRecord(record);
    EXPECT_TRUE(capture.GetLines().empty());

    // Elsewhere there is no second try.
    GetFileSystem()->MountMemoryFileSystem();
    // The same layout as in the archive, so the missing second try is the only reason for the
    // failure below.
    CreateDirectory("mem:/Lightmaps");
    CreateDirectory("mem:/Lightmaps/00");
    WriteBytesToFile(bytes.data(), bytes.size(), "mem:/Lightmaps/" + relative);
    FileAccessor other;
    EXPECT_FALSE(OpenFileForReading(other, "mem:/a/b", relative, false));
    // The message names the relative path, without the folder that was searched.
    EXPECT_EQ(capture.Count("Failed opening GI file: '" + relative + "'.\n"), 1);
    // The handler is a local object and must be unmounted before it goes out of scope.
    GetFileSystem()->UnmountHandler(&archive);
}

TEST(SortedHashArrays, SameHashesCompareEqualWhateverTheirOrder)
{
    SortedHashArray<Hash128> a, b, untouched;
    // An array without items has the default hash, which is what clear() leads back to at the end.
    EXPECT_EQ(untouched.GetCombinedHash(), Hash128());
    for (uint8_t i : {3, 1, 2})
        a.push_back(SequenceHash(i));
    // Five pushes, three different hashes: duplicates collapse, and the order of pushing has no
    // influence.
    for (uint8_t i : {2, 3, 1, 3, 2})
        b.push_back(SequenceHash(i));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_NE(a.GetCombinedHash(), Hash128());

    // The first list takes hashes that are wanted but not present, the second those present but no
    // longer wanted.
    JobArray nothing;
    EXPECT_EQ(CompareHashes(a, b, nothing), 0);
    EXPECT_TRUE(nothing.first.empty() && nothing.second.empty());

    SortedHashArray<Hash128> wanted;
    wanted.push_back(SequenceHash(4));
    wanted.push_back(SequenceHash(2));
    JobArray jobs;
    // From {1, 2, 3} to {2, 4}: 4 is to be added, 1 and 3 are to be removed, 2 stays. The result
    // is the total, 1 + 2 = 3, so 0 means nothing to do.
    EXPECT_EQ(CompareHashes(a, wanted, jobs), 3);
    ASSERT_EQ(jobs.first.size(), 1u);
    EXPECT_EQ(jobs.first[0], SequenceHash(4));
    ASSERT_EQ(jobs.second.size(), 2u);
    EXPECT_EQ(jobs.second[0], SequenceHash(1));
    EXPECT_EQ(jobs.second[1], SequenceHash(3));

    EXPECT_TRUE(a.remove(SequenceHash(1)));
    // The return value tells whether something was removed, so the second call gives false.
    EXPECT_FALSE(a.remove(SequenceHash(1)));
    EXPECT_EQ(a.find(SequenceHash(1)), a.end());
    EXPECT_NE(a.find(SequenceHash(3)), a.end());
    a.clear();
    EXPECT_EQ(a.GetCombinedHash(), Hash128());
}

namespace
{
// An item that counts how often the array reads its hash (sorting and hashing read it).
struct CountedItem
{
    Hash128 hash;
};
int gItemHashReads = 0;
// The array finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as CountedItem.
const Hash128& GetItemHash(const CountedItem& item)
{
    ++gItemHashReads;
    return item.hash;
}
}

// The combined hash is made once and kept until the array changes: comparing an unchanged array
// again neither sorts nor hashes its items.
TEST(SortedHashArrays, TheCombinedHashIsKeptUntilTheArrayChanges)
{
    SortedHashArray<CountedItem> items;
    for (uint8_t i : {3, 1, 2})
        items.push_back(CountedItem{SequenceHash(i)});
    // Does the sorting and hashing once, so that the counter reset below starts from a kept hash.
    const Hash128 three = items.GetCombinedHash();
    gItemHashReads = 0;
    EXPECT_EQ(items.GetCombinedHash(), three);
    EXPECT_EQ(gItemHashReads, 0);
    // A push drops the kept hash, and the next request has to read the items again.
    items.push_back(CountedItem{SequenceHash(4)});
    EXPECT_NE(items.GetCombinedHash(), three);
    EXPECT_GT(gItemHashReads, 0) << "a change is hashed again";
    EXPECT_TRUE(items.remove(SequenceHash(4)));
    // The value depends on the content alone: with the fourth item gone it is the old one again.
    EXPECT_EQ(items.GetCombinedHash(), three);
}

TEST(DerudGeoStreams, SmallReadsComeFromThePageAndLongOnesFromTheFile)
{
    vfstest::TempFolder folder;
    std::string bytes(10000, '\0');
    // Neighbouring bytes differ, so a read that is off by a few bytes is noticed.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(vfstest::WriteLocalFile(folder / "data", bytes));
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open((folder / "data").c_str(), kReadPermission));
    DerudGeoStream stream(accessor);
    uint8_t out[16];

    // 4092 to 4095 are the last four bytes of the first 4096-byte page.
    stream.SetPosition(4092);
    EXPECT_EQ(stream.Read(out, 4, 1), 1u);  // within the page at 0
    EXPECT_EQ(stream.GetCacheStart(), 0u);
    EXPECT_EQ(std::memcmp(out, &bytes[4092], 4), 0);
    // Back to the same place: the next read ends at 4100 and so crosses the page border at 4096.
    stream.SetPosition(4092);
    EXPECT_EQ(stream.Read(out, 8, 1), 1u);  // spans two pages: straight from the file
    // The direct read leaves the page as it was.
    EXPECT_EQ(stream.GetCacheStart(), 0u);
    EXPECT_EQ(std::memcmp(out, &bytes[4092], 8), 0);
    EXPECT_EQ(stream.GetPosition(), 4100u);
    // Three elements of 2 bytes, and the result counts elements, not bytes. Position 4100 is
    // outside the page held, so a new one is loaded.
    EXPECT_EQ(stream.Read(out, 2, 3), 3u);  // the page at 4096
    EXPECT_EQ(stream.GetCacheStart(), 4096u);
    EXPECT_EQ(std::memcmp(out, &bytes[4100], 6), 0);
    EXPECT_EQ(stream.Read(out, 4, 0), 0u);

    // Past the end: a short read, the position stays, the stream stays failed.
    stream.SetPosition(9996);
    // Four bytes are left before the end at 10000. Two elements of 4 are asked for, so one arrives
    // whole and is counted.
    EXPECT_EQ(stream.Read(out, 4, 2), 1u);
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetPosition(), 9996u);
    stream.SetPosition(0);
    // Reading works again after moving back, yet the failure stays set. A caller can therefore
    // check IsOk once after a run of reads.
    EXPECT_EQ(stream.Read(out, 4, 1), 1u);
    EXPECT_FALSE(stream.IsOk());
    EXPECT_FALSE(stream.IsEof());
}

TEST(DerudGeoStreams, WritesGatherInThePageUntilFlushed)
{
    vfstest::TempFolder folder;
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open((folder / "out").c_str(), kWritePermission));
    DerudGeoStream stream(accessor);
    std::string expected;
    // 3000 values of 2 bytes make 6000 bytes, more than one page, so the page is written out on
    // the way.
    for (int i = 0; i < 3000; ++i)
    {
        const uint16_t value = static_cast<uint16_t>(i * 13);
        EXPECT_EQ(stream.Write(&value, 2, 1), 1u);
        expected += Bytes(&value, 2);
    }
    const std::string large(9000, 'x');
    // The bytes still waiting in the page have to reach the file before this block, or the order
    // would be wrong.
    EXPECT_EQ(stream.Write(large.data(), 1, large.size()), large.size());  // larger than the page
    expected += large;
    // The page is written through the accessor, so the flush has to come before the close.
    EXPECT_TRUE(stream.FlushWriteCache());
    EXPECT_TRUE(stream.IsOk());
    accessor.Close();
    std::string written;
    ASSERT_TRUE(ReadStringFromFile(&written, folder / "out"));
    EXPECT_EQ(written, expected);
}

TEST(GIRecordFuzzCorpus, RecordsAndTheStreamKeepTheirProperties)
{
    std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/GIRecordFuzzer");
    // With no inputs the loop below would pass without having tested anything.
    ASSERT_FALSE(inputs.empty());
    // A fixed seed makes the damage the same on each run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (const fuzzcorpus::Input& input : inputs)
    {
        // Null means that the properties held. Otherwise the result is a text naming the one that
        // broke.
        EXPECT_EQ(girecordfuzz::FuzzGIRecords(input.bytes.data(), input.bytes.size()), nullptr) << input.name;
        for (int round = 0; round < 40; ++round)
        {
            const std::vector<uint8_t> damaged = fuzzcorpus::Damaged(input.bytes, random, round);
            const char* broken = girecordfuzz::FuzzGIRecords(damaged.data(), damaged.size());
            EXPECT_EQ(broken, nullptr) << input.name << " round " << round;
            // Ends the rounds for this input after its first failure; the next input is still
            // tried.
            if (broken != nullptr)
                break;
        }
    }
}
