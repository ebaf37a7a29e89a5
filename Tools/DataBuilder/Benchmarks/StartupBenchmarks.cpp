// Start-up of the player command, from process start to the end of its first frame, on a data
// folder whose first scene holds 10,000 extra game objects. The commands run as processes so
// process start, class registration and file reading are all inside the figure (plus process
// exit, which the player's own "first frame ... after start" line leaves out).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Tools/DataBuilder/Tests/ContentAssemblies.h"

namespace
{
std::string BuiltFolder()
{
    static const std::string folder = [] {
        const std::string path = (std::filesystem::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()))).string();
        CopyContentAssemblies(path);
        const std::string command = std::string(DERUD_DATA_BUILDER_EXE) + " " DERUD_CONTENT_DIR " " + path +
                                    " --scene-objects 10000 > /dev/null";
        if (std::system(command.c_str()) == 0)
            return path;
        // A failed build leaves nothing behind in the temporary folder.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        return std::string();
    }();
    return folder;
}

void BM_PlayerStartupToFirstFrame10000Objects(benchmark::State& state)
{
    const std::string folder = BuiltFolder();
    if (folder.empty())
    {
        state.SkipWithError("data-builder failed");
        return;
    }
    const std::string command = std::string(DERUD_PLAYER_EXE) + " --data " + folder + " --frames 1 > /dev/null 2>&1";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
        {
            state.SkipWithError("player failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlayerStartupToFirstFrame10000Objects)->Unit(benchmark::kMillisecond)->Iterations(5);

// The anchor: the same shell start of a process that does nothing (coreutils' true), the part of
// the figure above that no work of the player's can take away.
void BM_Anchor_ShellStartOfTrue(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (std::system("/bin/true > /dev/null 2>&1") != 0)
        {
            state.SkipWithError("true failed");
            break;
        }
    }
}
BENCHMARK(BM_Anchor_ShellStartOfTrue)->Unit(benchmark::kMillisecond)->Iterations(5);
}
