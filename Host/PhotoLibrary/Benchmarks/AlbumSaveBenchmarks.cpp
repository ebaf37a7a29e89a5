#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Host/PhotoLibrary/AlbumSave.h"

// An album save of a 200 MiB movie beside its anchors in the same run: `cp` of the same file,
// and `cp` followed by `sync` of the copy, the same work as the save (which syncs its part file
// before the rename, so a crash never leaves a named but empty movie). The save should stay
// within 1.2x of cp and sync. Real time: the copy's wait on the disk is not CPU time.

namespace
{
constexpr size_t kMovieBytes = 200u << 20;

// The source movie and the folders the copies land in, made once and removed with everything in
// them when the process ends.
struct Fixture
{
    std::string folder;
    std::string source;
    Fixture()
    {
        char pattern[] = "/tmp/derud-album-bench-XXXXXX";
        folder = ::mkdtemp(pattern) ? pattern : "";
        source = folder + "/Movie 1.mov";
        std::vector<char> chunk(1 << 20);
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 131 + 7);
        const int fd = ::open(source.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        for (size_t written = 0; fd >= 0 && written < kMovieBytes; written += chunk.size())
            if (::write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size()))
                break;
        if (fd >= 0)
        {
            ::fsync(fd);
            ::close(fd);
        }
    }
    ~Fixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Fixture& Movie()
{
    static Fixture fixture;
    return fixture;
}

void Clear(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
}

void BM_AlbumSave(benchmark::State& state)
{
    Fixture& movie = Movie();
    const std::string album = movie.folder + "/album";
    for (auto _ : state)
    {
        state.PauseTiming();
        Clear(album);
        state.ResumeTiming();
        std::string error;
        if (host::CopyIntoAlbum(movie.source, album, error).empty())
        {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMovieBytes));
}
BENCHMARK(BM_AlbumSave)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void RunCommand(benchmark::State& state, const std::string& command)
{
    Fixture& movie = Movie();
    const std::string target = movie.folder + "/copy";
    for (auto _ : state)
    {
        state.PauseTiming();
        Clear(target);
        state.ResumeTiming();
        const std::string line = "cd '" + target + "' && " + command;
        if (std::system(line.c_str()) != 0)
        {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMovieBytes));
}

void BM_CpAnchor(benchmark::State& state) { RunCommand(state, "cp '" + Movie().source + "' 'Movie 1.mov'"); }
BENCHMARK(BM_CpAnchor)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CpAndSyncAnchor(benchmark::State& state)
{
    RunCommand(state, "cp '" + Movie().source + "' 'Movie 1.mov' && sync 'Movie 1.mov'");
}
BENCHMARK(BM_CpAndSyncAnchor)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}
