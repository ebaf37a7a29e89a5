#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Host/UserDefaults/UserDefaults.h"
#include "Host/UserDefaults/UserDefaultsFile.h"
#include "Host/UserDefaults/Tests/TempFolder.h"

// Sync of 1,000 changed keys (what PlayerPrefs.Save costs) beside its anchor: write, fsync and
// rename of the same bytes with plain system calls. Both pay the disk's sync, which dominates;
// the store should stay within 1.3x of the anchor. Real time: the sync's wait is not CPU time.

namespace
{
constexpr int kKeys = 1000;

// Made once, removed with everything in it when the process ends: a run leaves nothing in the
// temporary folder.
struct OwnedFolder
{
    const std::string path = MakeTempFolder("derud-prefs-bench-");
    ~OwnedFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::string BenchFolder()
{
    static const OwnedFolder folder;
    return folder.path;
}

void FillKeys(UserDefaultsStore& store, int round)
{
    for (int i = 0; i < kKeys; ++i)
    {
        const std::string key = "key" + std::to_string(i);
        switch (i % 3)
        {
            case 0:
                store.SetInt(key, i + round);
                break;
            case 1:
                store.SetFloat(key, (float)(i + round) * 0.5f);
                break;
            default:
                store.SetString(key, "value " + std::to_string(i + round));
                break;
        }
    }
}

void BM_UserDefaultsSync1000Keys(benchmark::State& state)
{
    UserDefaultsStore store(BenchFolder() + "/store/prefs");
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        FillKeys(store, ++round);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.Sync());
    }
}
BENCHMARK(BM_UserDefaultsSync1000Keys)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AnchorWriteFsyncRename(benchmark::State& state)
{
    UserDefaultsStore source(BenchFolder() + "/unused");
    FillKeys(source, 1);
    const std::vector<char> bytes = userdefaults::EncodePreferences(source.GetEntries());
    const std::string path = BenchFolder() + "/anchor";
    const std::string temp = path + ".tmp";
    for (auto _ : state)
    {
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
        fsync(fd);
        close(fd);
        rename(temp.c_str(), path.c_str());
    }
}
BENCHMARK(BM_AnchorWriteFsyncRename)->UseRealTime()->Unit(benchmark::kMicrosecond);
}
