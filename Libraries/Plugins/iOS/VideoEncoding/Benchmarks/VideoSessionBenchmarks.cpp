#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include "Host/VideoEncoding/Tests/EncodingTestFiles.h"
#include "Libraries/Plugins/iOS/VideoEncoding/VideoEncodingPlugin.h"

// The plug-in's video session over 150 packed RGB frames of 1280 x 720 at 15 frames per second
// (session, writes, trailer), against the anchor: the ffmpeg command line encoding the same bytes
// with the same settings (libx264, preset medium, crf 23, automatic threads, yuv420p) into a
// QuickTime movie. Wall time, both in the same run.
namespace
{
constexpr int kWidth = 1280, kHeight = 720, kFrames = 150;

// Ten pictures of a moving pattern, repeated: the encoder sees motion, the setup stays small.
const std::vector<std::vector<uint8_t>>& Pictures()
{
    static const std::vector<std::vector<uint8_t>> pictures = [] {
        std::vector<std::vector<uint8_t>> made;
        for (int i = 0; i < 10; ++i)
        {
            std::vector<uint8_t> frame = encodingtest::MakeFrame(kWidth, kHeight, i);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (((x + i * 12) / 40 + y / 40) % 2 == 0)
                        frame[(static_cast<size_t>(y) * kWidth + x) * 3 + 1] ^= 0x5A;
            made.push_back(std::move(frame));
        }
        return made;
    }();
    return pictures;
}

const std::vector<uint8_t>& Frame(int i) { return Pictures()[static_cast<size_t>(i) % Pictures().size()]; }

void BM_PluginVideoSession(benchmark::State& state)
{
    encodingtest::TempFolder folder;
    const std::string video = folder / "video.mov";
    Pictures();
    for (auto _ : state)
    {
        AVFSetFrameRate(15);
        AVFSetVideoSize(kWidth, kHeight);
        AVFInitializeVideoSession(video.c_str(), (folder / "mixed.mov").c_str());
        for (int i = 0; i < kFrames; ++i)
            AVFWriteVideoFrame(1, Frame(i).data());
        AVFFinalizeVideoSession();
    }
    if (encodingtest::CountLines(encodingtest::Probe(video, "-count_frames -show_entries stream=nb_read_frames").text, "nb_read_frames=150") != 1)
        state.SkipWithError("the plug-in's movie does not hold 150 frames");
}

void BM_FfmpegCommandLineAnchor(benchmark::State& state)
{
    encodingtest::TempFolder folder;
    const std::string raw = folder / "frames.rgb";
    {
        std::ofstream out(raw, std::ios::binary);
        for (int i = 0; i < kFrames; ++i)
            out.write(reinterpret_cast<const char*>(Frame(i).data()), static_cast<std::streamsize>(Frame(i).size()));
    }
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 1280x720 -framerate 15 -i " + encodingtest::Quote(raw) +
                                " -c:v libx264 -preset medium -crf 23 -threads 0 -pix_fmt yuv420p " + encodingtest::Quote(folder / "out.mov") +
                                " </dev/null";
    for (auto _ : state)
        if (!encodingtest::Run(command).ok)
            state.SkipWithError("the ffmpeg command line failed");
}
}

BENCHMARK(BM_PluginVideoSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegCommandLineAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
