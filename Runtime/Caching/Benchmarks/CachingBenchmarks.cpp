/*
 * Times the index walk over a generated cache tree against the du command on the same folders.
 * Both benchmarks share one tree, built on first use before the timed loop starts. Items are
 * counted in folders, which makes the two rates comparable.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Runtime/Caching/CachingManager.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

// Indexing a cache of 1,000 bundle folders (an info file and 4 KiB of data each) through the
// "ReadCacheIndex" walk, beside its anchor: `du -sb` over the same tree.
namespace
{
constexpr int kFolders = 1000;

struct CacheTree
{
    std::string library;

    CacheTree()
    {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/cache-bench-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr)
            abort();
        library = pattern;
        const std::string data(4096, 'd');
        for (int i = 0; i < kFolders; ++i)
        {
            char name[64];
            // 19 characters of path, 40 digits and the terminator make 60, which fits the 64
            // bytes.
            snprintf(name, sizeof(name), "/DerudCache/Shared/%040d", i);
            const std::string folder = library + name;
            CreateDirectoryRecursive(folder);
            WriteBytesToFile(data.data(), data.size(), folder + "/__data");
            // Recent enough that the walk keeps every folder (older ones expire).
            CachingManager::WriteInfoFile(folder, {"__data"}, time(nullptr) - i);
        }
    }
    ~CacheTree() { DeleteFileOrDirectory(library); }
};

CacheTree& Tree()
{
    static CacheTree* tree = [] {
        // The file system is started first, because building the tree already writes through it.
        FileSystem::Start();
        return new CacheTree();
    }();
    return *tree;
}

void BM_IndexCacheFolders(benchmark::State& state)
{
    SetCachingLibraryDirectoryForTests(Tree().library);
    for (auto _ : state)
    {
        Cache cache;
        cache.ReadCacheIndex("Shared", true);
        // The walk runs on its own thread; spinning without a sleep keeps a pause from being added
        // to the measured time.
        while (!cache.IsReady())
        {
        }
        benchmark::DoNotOptimize(cache.GetBytesUsed());
    }
    state.SetItemsProcessed(state.iterations() * kFolders);
}
// Real time, since the work happens on the index thread and the CPU time of the benchmark thread
// would miss it.
BENCHMARK(BM_IndexCacheFolders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_DuSb(benchmark::State& state)
{
    const std::string command = "du -sb '" + Tree().library + "/DerudCache/Shared' > /dev/null";
    for (auto _ : state)
        benchmark::DoNotOptimize(system(command.c_str()));
    state.SetItemsProcessed(state.iterations() * kFolders);
}
// Real time again: du runs in a child process.
BENCHMARK(BM_Anchor_DuSb)->Unit(benchmark::kMillisecond)->UseRealTime();
}
