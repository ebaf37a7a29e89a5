/*
 * Checks the Enlighten worker group and the hand-over of solver output to shared atlas textures.
 * The thread tests cover how many workers a CPU share gives, how they start and stop, and that Run
 * waits for the last item. The output tests install an in-memory atlas as the global texture
 * source, let a system take its output addresses from it on allocation, and then read back bytes,
 * dirty flags and the use count. That count ties the types together: a system adds one use per
 * output and has to give each back when it goes. SolveAtlas joins both halves by comparing the
 * solved bytes across worker counts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "External/GISolver/Tests/SolverTestSupport.h"
#include "Runtime/GI/Enlighten/EnlightenThreads.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// The atlases of one system: each output type's rectangle is a whole image of its own.
class MemoryAtlas : public IGISystemTextureSource
{
public:
    // Each output type gets its own zero-filled image of four bytes a texel, so a non-zero byte
    // found later must have been written by a solve.
    MemoryAtlas(int width, int height) : m_Width(width)
    {
        for (auto& bytes : m_Bytes)
            bytes.assign(static_cast<size_t>(width) * height * 4, 0);
    }
    // Ignores the system and the requested size, so it suits tests with a single system. Every
    // call adds a use to the one shared record, and whoever receives the record has to give that
    // use back.
    void* GetSystemTexturePointer(const Geo::GeoGuid&, DynamicOutputTextures*& atlas, Enlighten::OutputTextureType type, int, int) override
    {
        atlas = &textures;
        textures.useCount.fetch_add(1);
        return m_Bytes[type].data();
    }
    int GetSystemTexturePitch(const Geo::GeoGuid&, Enlighten::OutputTextureType) override { return m_Width * 4; }
    const std::vector<uint8_t>& Bytes(int type) const { return m_Bytes[type]; }

    DynamicOutputTextures textures;

private:
    int m_Width;
    std::vector<uint8_t> m_Bytes[Enlighten::NUM_OUTPUT_TEXTURE_TYPES];
};

// Leaves null behind rather than the source it replaced, so scopes do not nest. Declare it after
// the atlas it names: locals are destroyed in reverse order, so the global pointer is cleared
// before the atlas is gone.
struct SourceScope
{
    explicit SourceScope(IGISystemTextureSource* source) { SetGISystemTextureSource(source); }
    ~SourceScope() { SetGISystemTextureSource(nullptr); }
};
}

// The share is cut down to whole threads: 8 processors at 60% make 4.8 and give 4, and 3 at 60%
// make 1.8 and give 1. Results below one become 1, as with 1 at 25% or 16 at 0%. A share above
// 100% is not capped by this function, so 8 at 150% gives 12.
TEST(GIWorkerThreads, CountsFollowTheCpuShare)
{
    struct Case
    {
        int processors, percent, threads;
    };
    for (const Case& c : {Case{8, 25, 2}, Case{8, 60, 4}, Case{8, 150, 12}, Case{1, 25, 1}, Case{3, 60, 1}, Case{16, 0, 1}})
        EXPECT_EQ(ComputeThreadCount(c.processors, c.percent), c.threads) << c.processors << " at " << c.percent << "%";
}

TEST(GIWorkerThreads, InitStartsNamedWorkersAndShutdownStopsThem)
{
    // Create fixes the number of threads but starts none; the running count stays 0 until Init.
    HLRTThreadGroup* group = HLRTThreadGroup::Create(3);
    EXPECT_EQ(group->GetNumThreads(), 3);
    EXPECT_EQ(group->GetRunningThreadCount(), 0);
    group->Shutdown();  // never started: nothing to do
    {
        ScopedLogCapture capture;
        group->Init();
        EXPECT_EQ(capture.Count("Setting up 3 worker threads for Enlighten.\n"), 1);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(group->GetThread(i)->GetName(), "EnlightenWorker");
    EXPECT_EQ(group->GetRunningThreadCount(), 3);
    {
        ScopedLogCapture capture;
        group->Init();  // the first threads stop before new ones start
        EXPECT_EQ(capture.Count("Setting up 3 worker threads for Enlighten.\n"), 1);
    }
    EXPECT_EQ(group->GetRunningThreadCount(), 3);
    group->Shutdown();
    EXPECT_EQ(group->GetRunningThreadCount(), 0);
    EXPECT_EQ(group->GetThread(0), nullptr);
    group->Release();
}

TEST(GIWorkerThreads, RunReturnsOnceTheSlowestTaskIsDone)
{
    HLRTThreadGroup* group = HLRTThreadGroup::Create(4);
    ScopedLogCapture quiet;
    group->Init();
    // Item 0 waits until every other item has run, so one worker is far behind the others.
    Enlighten::TaskProcessor::Stage stage;
    // All four tasks below draw from this one stage, so its 64 items are shared out between the
    // workers instead of being run four times.
    stage.count = 64;
    std::atomic<int> done{0};
    std::mutex lock;
    std::set<std::thread::id> workers;
    stage.run = [&](int item) {
        {
            // The callback runs on several workers at once and std::set has no locking of its own.
            std::lock_guard<std::mutex> l(lock);
            workers.insert(std::this_thread::get_id());
        }
        // 63 is every item but this one. The wait ends only because other workers take the
        // remaining items, so a group that ran everything on one thread would hang here.
        if (item == 0)
            while (done.load() < 63)
                std::this_thread::yield();
        done.fetch_add(1);
    };
    std::vector<Enlighten::TaskProcessor> tasks(4, Enlighten::TaskProcessor(&stage));
    group->Run(tasks.data(), L"test");
    EXPECT_EQ(done.load(), 64);
    // The calling thread must not appear among the workers: Run waits for the items and does not
    // execute them itself.
    EXPECT_EQ(workers.count(std::this_thread::get_id()), 0u);
    group->Release();
}

namespace
{
// Solves the same lit room with the given number of workers and returns the irradiance bytes
// followed by the directional bytes.
std::vector<uint8_t> SolveAtlas(int workers)
{
    Enlighten::SystemDescription room = solvertest::MakeBoxRoom(solvertest::Guid(1), 6);
    solvertest::BuiltSystem built(room);
    MemoryAtlas atlas(room.outputWidth, room.outputHeight);
    // The source has to be in place before AllocateSystem, because a system asks for its output
    // addresses while it is being allocated.
    SourceScope scope(&atlas);
    DerudGPUTextureAllocator allocator;
    ScopedLogCapture quiet;
    HLRTManager* manager = HLRTManager::Create(MakeUpdateManagerProperties(&allocator, HLRTThreadGroup::Create(workers)));
    Enlighten::CpuSystem* system = manager->AllocateSystem(built.core, built.workspace, built.visibility, 1);
    EXPECT_NE(system, nullptr);
    // The runtime manager casts allocated systems to AtlasedSystem without a check, so the solver
    // manager must really make that type.
    EXPECT_NE(dynamic_cast<AtlasedSystem*>(system), nullptr);
    manager->EnqueueAddSystem(system);
    manager->EnqueueAddLight(solvertest::PointLight(9, 0.5f, 0.9f, 0.5f, 3.0f, 2.0f));
    for (int i = 0; i < 6; ++i)
        manager->Update();
    manager->FlushCommands();
    manager->Update();  // hands the last solve over, and queues one more
    manager->FlushCommands();  // which must be done before the atlas is read
    EXPECT_TRUE(atlas.textures.dirty[kDynamicIrradiance]);
    EXPECT_TRUE(atlas.textures.dirty[kDynamicDirectional]);
    // A copy, because the directional bytes are appended to it and it is returned after the atlas
    // has been destroyed.
    std::vector<uint8_t> bytes = atlas.Bytes(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE);
    const std::vector<uint8_t>& direction = atlas.Bytes(Enlighten::ENLIGHTEN_OUTPUT_DIRECTIONAL);
    bytes.insert(bytes.end(), direction.begin(), direction.end());
    manager->Release();
    // Releasing the manager also lets go of the system it still held, which gives both output uses
    // back.
    EXPECT_EQ(atlas.textures.useCount.load(), 1);
    return bytes;
}
}

TEST(GIWorkerThreads, TheAtlasesAreTheSameForOneTwoAndFourWorkers)
{
    const std::vector<uint8_t> one = SolveAtlas(1);
    size_t lit = 0;
    // Looks at the fourth byte of each texel in the irradiance half. With N texels the result
    // holds 8N bytes, so the limit of size / 16 below is N / 2: more than half the texels must be
    // lit, which stops two black images from passing as equal.
    for (size_t i = 3; i < one.size() / 2; i += 4)
        lit += one[i] != 0 ? 1 : 0;
    EXPECT_GT(lit, one.size() / 16);
    // The comparison is byte for byte, so the way items are split between workers must not
    // influence any rounding.
    EXPECT_EQ(SolveAtlas(2), one);
    EXPECT_EQ(SolveAtlas(4), one);
}

TEST(GIOutputTextures, UpdatersAnswerWhatTheyWereMadeWith)
{
    EXPECT_EQ(DerudGPUTexture::Create(nullptr), nullptr);
    uint8_t texels[64] = {};
    // A row of 4 texels at 4 bytes each gives the pitch of 16, and 4 such rows fill the 64 bytes
    // of texels.
    DerudGPUTextureUpdater* updater = DerudGPUTextureUpdater::Create(Enlighten::TextureFormat_A8R8G8B8, 16, texels, 4, 4, kLinearColorSpace,
                                                                      RGBMRanges(), Enlighten::ENLIGHTEN_OUTPUT_DIRECTIONAL);
    EXPECT_TRUE(updater->IsFormat(Enlighten::TextureFormat_A8R8G8B8));
    EXPECT_FALSE(updater->IsFormat(Enlighten::TextureFormat_A32B32G32R32F));
    EXPECT_EQ(updater->GetSlicePitch(), 0);
    EXPECT_EQ(updater->GetNumMipLevels(), 1);
    EXPECT_EQ(updater->GetRowPitch(), 16);
    // The argument does not move the address: 3 still yields the first texel.
    EXPECT_EQ(updater->GetCpuAccessiblePointer(3), texels);
    EXPECT_EQ(updater->GetRGBMRanges().irradiance, 5.0f);
    DerudGPUTexture* texture = DerudGPUTexture::Create(updater);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUpdater(), updater);
    texture->Release();  // releases the updater too (AddressSanitizer sees a leak otherwise)

    DerudGPUTextureAllocator allocator;
    EXPECT_EQ(allocator.Create(4, 4, Enlighten::TextureFormat_A8R8G8B8), nullptr);
    EXPECT_EQ(allocator.CreateRenderable(4, 4, Enlighten::TextureFormat_A8R8G8B8), nullptr);
    EXPECT_EQ(allocator.Create3D(4, 4, 4, Enlighten::TextureFormat_A8R8G8B8), nullptr);
}

TEST(GIOutputTextures, SystemsWriteIntoTheirAtlasAndLeaveIt)
{
    Enlighten::SystemDescription plane;
    plane.id = solvertest::Guid(3);
    plane.clusters.resize(1);
    plane.clusters[0].skyVisibility = 1.0f;  // its output is the sky's light (the indirect light)
    plane.outputWidth = 2;
    plane.outputHeight = 2;
    solvertest::BuiltSystem built(plane);
    MemoryAtlas atlas(2, 2);
    SourceScope scope(&atlas);
    DerudGPUTextureAllocator allocator;
    Enlighten::UpdateManagerProperties properties = MakeUpdateManagerProperties(&allocator, nullptr);
    // With this flag and no thread group, a solve has finished when Update returns, so the bytes
    // can be read straight afterwards without a flush.
    properties.m_Synchronous = true;
    HLRTManager* manager = HLRTManager::Create(properties);
    AtlasedSystem* system = static_cast<AtlasedSystem*>(manager->AllocateSystem(built.core, built.workspace, built.visibility, 1));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetDynamicOutputTextures(), &atlas.textures);
    EXPECT_EQ(atlas.textures.useCount.load(), 3);  // two outputs on top of the atlas's own use
    EXPECT_EQ(system->GetOutputPointer(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE), atlas.Bytes(0).data());
    EXPECT_EQ(system->GetOutputPitchInBytes(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE), 8);

    system->UpdateGpuTexture();  // nothing pending: nothing flagged
    EXPECT_FALSE(atlas.textures.dirty[0] || atlas.textures.dirty[1] || atlas.textures.dirty[2]);
    manager->EnqueueAddSystem(system);
    // Six faces of 8 x 8 texels, 384 vectors in all, matching the resolution of 8 passed next. The
    // id used there must also be the one the system is pointed at.
    std::vector<Geo::v128> sky(6 * 8 * 8, Geo::v128{0.5f, 0.5f, 0.5f, 1.0f});
    manager->EnqueueUpdateEmissiveEnvironment(solvertest::Guid(9), 8, sky.data());
    manager->EnqueueSetObjectParameter(plane.id, &Enlighten::BaseSystem::SetEmissiveEnvironment, solvertest::Guid(9));
    manager->Update();
    // Output is delivered in two steps: the first update writes the bytes and marks the output
    // pending, the second hands it over and raises the dirty flags.
    EXPECT_TRUE(system->IsUpdatePending(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE));
    EXPECT_NE(atlas.Bytes(0)[3], 0);
    manager->Update();
    EXPECT_TRUE(atlas.textures.dirty[kDynamicIrradiance]);
    EXPECT_TRUE(atlas.textures.dirty[kDynamicDirectional]);
    EXPECT_FALSE(atlas.textures.dirty[kDynamicDirectionality]);

    manager->EnqueueRemoveSystem(plane.id);
    EXPECT_EQ(atlas.textures.useCount.load(), 1);
    manager->Release();

    // Without an atlas source a system solves but writes nowhere.
    SetGISystemTextureSource(nullptr);
    HLRTManager* bare = HLRTManager::Create(properties);
    Enlighten::CpuSystem* unplaced = bare->AllocateSystem(built.core, built.workspace, built.visibility, 1);
    ASSERT_NE(unplaced, nullptr);
    EXPECT_EQ(unplaced->GetOutputPointer(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE), nullptr);
    // This system was never enqueued, so the manager does not own it and the test has to release
    // it.
    unplaced->Release();
    bare->Release();
}

// An output texture the kit swaps or drops leaves the atlas's use count right: one use per output
// texture a system holds, all given back when the system goes, so the atlas can be freed.
TEST(GIOutputTextures, SwappingAnOutputTextureKeepsTheAtlasCount)
{
    Enlighten::SystemDescription plane;
    plane.id = solvertest::Guid(3);
    plane.clusters.resize(1);
    plane.outputWidth = 2;
    plane.outputHeight = 2;
    solvertest::BuiltSystem built(plane);
    DerudGPUTextureAllocator allocator;
    Enlighten::UpdateManagerProperties properties = MakeUpdateManagerProperties(&allocator, nullptr);
    properties.m_Synchronous = true;
    uint8_t texels[16] = {};
    // A use belongs to an output texture held, not to the memory behind it. Starting from 1 + 2 =
    // 3, dropping one output leaves 2, while a replacement keeps 3 although it writes into texels
    // instead of the atlas.
    const struct
    {
        const char* what;
        bool replace, same;
        int uses;
    } cases[] = {{"dropped", false, false, 2}, {"replaced", true, false, 3}, {"set again", false, true, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MemoryAtlas atlas(2, 2);
        SourceScope scope(&atlas);
        HLRTManager* manager = HLRTManager::Create(properties);
        AtlasedSystem* system = static_cast<AtlasedSystem*>(manager->AllocateSystem(built.core, built.workspace, built.visibility, 1));
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(atlas.textures.useCount.load(), 3);
        const Enlighten::OutputTextureType type = Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE;
        Enlighten::IGpuTexture* texture = nullptr;
        if (c.same)
            texture = system->GetGpuTexture(type);
        else if (c.replace)
            texture = DerudGPUTexture::Create(DerudGPUTextureUpdater::Create(Enlighten::TextureFormat_A8R8G8B8, 8, texels, 2, 2,
                                                                             kLinearColorSpace, RGBMRanges(), type));
        // The "set again" case passes the pointer the system already holds, which must neither
        // destroy the texture nor change the count.
        system->SetGpuTexture(type, texture);
        EXPECT_EQ(system->GetGpuTexture(type), texture);
        EXPECT_EQ(atlas.textures.useCount.load(), c.uses);
        system->Release();
        EXPECT_EQ(atlas.textures.useCount.load(), 1) << "only the atlas's own use is left";
        manager->Release();
    }
}

// The debug output shares the irradiance slot, and none of the three types maps to the
// directionality slot.
TEST(GIOutputTextures, DynamicSlotsOfOutputTypes)
{
    EXPECT_EQ(GetDynamicTextureType(Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE), kDynamicIrradiance);
    EXPECT_EQ(GetDynamicTextureType(Enlighten::ENLIGHTEN_OUTPUT_DIRECTIONAL), kDynamicDirectional);
    EXPECT_EQ(GetDynamicTextureType(Enlighten::ENLIGHTEN_OUTPUT_DEBUG), kDynamicIrradiance);
}
