/*
 * Times two ways of loading one generated folder. The first call to Folder() writes the systems'
 * files to a temporary folder, lists their paths and sums their sizes, and both benchmarks then
 * share that object. The store benchmark goes through the hashes, the anchor through the file
 * list. Both report throughput from the same byte total, so their rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/GI/Enlighten/Tests/GIDataTestSupport.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

// Loading a scene's GI folder (about 20 MiB: 80 systems of 256 clusters, their visibility the bulk)
// through the store, every record read field by field through the page-cached stream, against
// its anchor: fread of the same files into memory. Aim: within 1.5x.
namespace
{
constexpr int kSystems = 80;

struct GIFolder
{
    GIFolder()
    {
        FileSystem::Start();
        Enlighten::SystemDescription room = solvertest::MakeBoxRoom(Geo::GeoGuid(), 7);  // 245 clusters
        // Pads the 245 clusters to 256 with 11 copies of the last one.
        room.clusters.resize(256, room.clusters.back());
        room.outputWidth = 64;
        room.outputHeight = 32;
        room.texelClusters.clear();
        for (int i = 0; i < kSystems; ++i)
        {
            // The seeds run 0, 3, 6 up to 237, so for 80 systems the cast to a byte loses nothing
            // and each system gets its own seed.
            hashes.push_back(gidatatest::SequenceHash(static_cast<uint8_t>(i * 3)));
            gidatatest::WriteSystemFiles(folder.Path(), hashes.back(), room);
        }
        for (const Hash128& hash : hashes)
        {
            // Six files per system, 480 in all; this list must match what WriteSystemFiles wrote,
            // since both the byte total and the anchor rest on it.
            files.push_back(gidatatest::FilePath<Enlighten::InputWorkspace>(folder.Path(), hash));
            files.push_back(gidatatest::FilePath<Enlighten::PrecomputedVisibilityData>(folder.Path(), hash));
            files.push_back(gidatatest::FilePath<Enlighten::RadSystemCore>(folder.Path(), hash));
            files.push_back(gidatatest::FilePath<Geo::GeoRGBXTexture>(folder.Path(), hash));
            files.push_back(gidatatest::FilePath<ChartMask>(folder.Path(), hash));
            files.push_back(gidatatest::FilePath<Enlighten::ClusterAlbedoWorkspaceMaterialData>(folder.Path(), hash));
        }
        for (const std::string& file : files)
        {
            // A file that does not open adds nothing to the total.
            if (FILE* f = std::fopen(file.c_str(), "rb"))
            {
                std::fseek(f, 0, SEEK_END);
                bytes += static_cast<int64_t>(std::ftell(f));
                std::fclose(f);
            }
        }
    }
    vfstest::TempFolder folder;
    std::vector<Hash128> hashes;
    std::vector<std::string> files;
    int64_t bytes = 0;
};

GIFolder& Folder()
{
    // Built on the first call and kept until the program ends. Both benchmarks call this before
    // their timed loop, so writing the files is not measured.
    static GIFolder folder;
    return folder;
}

void BM_GIStoreLoadFolder(benchmark::State& state)
{
    GIFolder& gi = Folder();
    SortedHashArray<Hash128> none;
    for (auto _ : state)
    {
        // A new store for each iteration, so that nothing loaded in the previous one is reused.
        // Its construction, purge and destruction count towards the time.
        RadiosityDataManager store;
        bool ok = true;
        for (const Hash128& hash : gi.hashes)
        {
            // The call stands left of && so that it runs even after an earlier failure; with ok
            // first, the remaining loads would be skipped.
            ok = store.AddInputWorkspace(gi.folder.Path(), hash) && ok;
            ok = store.AddVisibilityData(gi.folder.Path(), hash) && ok;
            ok = store.AddRadiosityData(gi.folder.Path(), hash) && ok;
            ok = store.AddAlbedoData(gi.folder.Path(), hash) && ok;
        }
        if (!ok)
            state.SkipWithError("a system did not load");
        store.AppendPending();
        benchmark::DoNotOptimize(store.GetSystemDataCount());
        store.PurgeSystems(none);
    }
    state.SetBytesProcessed(state.iterations() * gi.bytes);
    state.SetLabel(std::to_string(gi.bytes / 1024 / 1024) + " MiB in " + std::to_string(gi.files.size()) + " files");
}
BENCHMARK(BM_GIStoreLoadFolder)->Unit(benchmark::kMillisecond);

void BM_GIStoreAnchorFread(benchmark::State& state)
{
    GIFolder& gi = Folder();
    for (auto _ : state)
    {
        std::vector<void*> buffers;
        buffers.reserve(gi.files.size());
        for (const std::string& file : gi.files)
        {
            FILE* f = std::fopen(file.c_str(), "rb");
            if (f == nullptr)
                continue;
            std::fseek(f, 0, SEEK_END);
            const long size = std::ftell(f);
            std::fseek(f, 0, SEEK_SET);
            // aligned_alloc wants a size that is a multiple of the alignment, so the size is
            // rounded up to 16 and 16 more are added: 100 bytes give 112 + 16 = 128, and an empty
            // file still gets 16.
            void* buffer = std::aligned_alloc(16, (static_cast<size_t>(size) + 15) / 16 * 16 + 16);
            benchmark::DoNotOptimize(std::fread(buffer, 1, static_cast<size_t>(size), f));
            std::fclose(f);
            buffers.push_back(buffer);
        }
        benchmark::ClobberMemory();
        // Buffers are freed only after the last file is read, so the whole folder is in memory at
        // once, and the freeing is timed too.
        for (void* buffer : buffers)
            std::free(buffer);
    }
    state.SetBytesProcessed(state.iterations() * gi.bytes);
}
BENCHMARK(BM_GIStoreAnchorFread)->Unit(benchmark::kMillisecond);
}
