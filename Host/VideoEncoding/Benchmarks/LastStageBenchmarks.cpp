/*
 * Prepares one set of input files on first use, then times two ways of finishing a movie from it:
 * ExportComposition laying in the last frame sounds, and an ffmpeg process copying the video
 * beside one raw sound file. TheMovie holds the shared files and is called before either timed
 * loop, so its encoding and writing are not measured. Both benchmarks skip when its ok flag is
 * false.
 */
#include <benchmark/benchmark.h>

#include <fstream>

#include "Host/VideoEncoding/AssetWriter.h"
#include "Host/VideoEncoding/CafWriter.h"
#include "Host/VideoEncoding/CompositionExport.h"
#include "Host/VideoEncoding/Tests/EncodingTestFiles.h"

// The last mixing stage of a 150-frame movie at 15 frames per second (the export of frames 144 to
// 149 over the movie of the stage before, which holds the first 144 frame sounds), against the
// anchor: the ffmpeg command line remuxing the video-only movie with the whole sound as raw
// 16-bit stereo PCM. Wall time, both in the same run.
namespace
{
// At 15 frames per second a frame lasts 44100 / 15 = 2940 samples. The last stage lays in 150 -
// 144 = 6 sounds, the first at sample 144 * 2940 = 423360, which is 9.6 s.
constexpr int kWidth = 1280, kHeight = 720, kFrames = 150, kFrameSamples = 2940, kLastStage = 144;

struct Movie
{
    encodingtest::TempFolder folder;
    std::string video, stageBase, raw;
    std::vector<std::string> sounds;
    bool ok = false;
};

std::string Sound(const Movie& movie, int i) { return movie.folder / ("frame" + std::to_string(i) + ".caf"); }

bool WriteVideoOnly(const std::string& path)
{
    std::string error;
    std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(path, kWidth, kHeight, 15, &error);
    if (!writer)
        return false;
    for (int i = 0; i < kFrames; ++i)
        if (!writer->Append(encodingtest::MakeFrame(kWidth, kHeight, i % 10).data(), i, 1, &error))
            return false;
    return writer->Finish(&error);
}

// Made on the first call and kept for the run. The flag is set before the work, so a failed
// preparation is not tried again: later calls return the same movie with ok still false.
const Movie& TheMovie()
{
    static Movie movie;
    static bool made = false;
    if (made)
        return movie;
    made = true;
    movie.video = movie.folder / "video.mov";
    movie.stageBase = movie.folder / "stage.mov";
    movie.raw = movie.folder / "sound.raw";
    if (!WriteVideoOnly(movie.video))
        return movie;
    std::ofstream raw(movie.raw, std::ios::binary);
    host::Composition earlier{movie.video, {}};
    std::string error;
    for (int i = 0; i < kFrames; ++i)
    {
        // The same samples go end to end into the raw file and into a CAF file per frame, so both
        // benchmarks work from the same sound.
        const std::vector<uint8_t> pcm = encodingtest::MakePcm(kFrameSamples, i + 1);
        raw.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
        if (!host::WriteStereoPcmCaf(Sound(movie, i), 44100, pcm.data(), kFrameSamples, &error))
            return movie;
        // Sounds 0 to 143 go into the stage movie; the other six stay as files for BM_LastStage to
        // lay in.
        if (i < kLastStage)
            earlier.sounds.push_back({Sound(movie, i), int64_t(i) * kFrameSamples});
    }
    movie.ok = host::ExportComposition(earlier, movie.stageBase, &error);
    return movie;
}

void BM_LastStage(benchmark::State& state)
{
    const Movie& movie = TheMovie();
    if (!movie.ok)
        return state.SkipWithError("the movie could not be prepared");
    host::Composition last{movie.stageBase, {}};
    for (int i = kLastStage; i < kFrames; ++i)
        last.sounds.push_back({Sound(movie, i), int64_t(i) * kFrameSamples});
    std::string error;
    for (auto _ : state)
        if (!host::ExportComposition(last, movie.folder / "mixed.mov", &error))
            state.SkipWithError(error.c_str());
}

void BM_FfmpegRemuxAnchor(benchmark::State& state)
{
    const Movie& movie = TheMovie();
    if (!movie.ok)
        return state.SkipWithError("the movie could not be prepared");
    const std::string command = "ffmpeg -v error -y -i " + encodingtest::Quote(movie.video) + " -f s16le -ar 44100 -ac 2 -i " +
                                encodingtest::Quote(movie.raw) + " -map 0:v -map 1:a -c:v copy -c:a pcm_s16le " +
                                encodingtest::Quote(movie.folder / "out.mov") + " </dev/null";
    for (auto _ : state)
        if (!encodingtest::Run(command).ok)
            state.SkipWithError("the ffmpeg command line failed");
}
}

// Real time is what makes the two comparable: the ffmpeg work runs in another process, whose CPU
// time this one's would leave out.
BENCHMARK(BM_LastStage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FfmpegRemuxAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
