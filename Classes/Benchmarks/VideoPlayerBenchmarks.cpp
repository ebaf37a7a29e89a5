#include <benchmark/benchmark.h>

#include <unistd.h>

#include "Classes/Benchmarks/BenchmarkShell.h"
#include "Classes/Derud/VideoPlayer.h"
#include "Host/MoviePlayer/Tests/TestMovieWriter.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// An H.264 movie of 720p frames played into a texture, frame by frame on the player's clock
// (decode, BGRA conversion, one upload per frame), against the anchor: libavcodec decoding the
// same file and libswscale converting each frame to BGRA, nothing else.
namespace
{
constexpr int kWidth = 1280, kHeight = 720, kFrames = 90, kFps = 30;

// Removes the movie at exit, when one was written (the path is its own copy: the function's
// static below is gone by then).
struct RemoveMovie
{
    std::string path;
    ~RemoveMovie()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
} s_Remove;

// Written on first use only: a run of the other benchmarks of this binary writes no movie.
const std::string& MoviePath()
{
    static const std::string path = [] {
        std::string p = "/tmp/derud-bench-" + std::to_string(getpid()) + "-720p.mov";
        if (!WriteTestMovie(p, kFrames, kFps, kWidth, kHeight, 0, AV_CODEC_ID_H264))
            p.clear();
        s_Remove.path = p;
        return p;
    }();
    return path;
}

class ReadyDelegate : public VideoPlayerDelegate
{
public:
    bool ready = false, failed = false;
    void onPlayerReady() override { ready = true; }
    void onPlayerDidFinishPlayingVideo() override {}
    void onPlayerError(const VideoPlayerError*) override { failed = true; }
};

// Loads the movie and starts the texture path at time 0.
bool StartPlayer(VideoPlayer& player, ReadyDelegate& delegate)
{
    delegate = ReadyDelegate();
    player.delegate = &delegate;
    if (!player.loadVideo(MoviePath()))
        return false;
    while (!delegate.ready && !delegate.failed)
        host::RunLoop::Main().RunOnce();
    return delegate.ready && player.playToTexture();
}

void BM_VideoPlayerH264ToTexture_1280x720(benchmark::State& state)
{
    BenchmarkShell& shell = GetBenchmarkShell();
    if (!shell.ok)
        return state.SkipWithError("no EGL surfaceless context");
    if (MoviePath().empty())
        return state.SkipWithError("no H.264 encoder to write the movie");
    EAGLContextSetCurrentAutoRestore autorestore(shell.Main());
    host::ManualMediaClock clock;
    host::SetMediaClock(&clock);
    {
        VideoPlayer player;
        ReadyDelegate delegate;
        if (!StartPlayer(player, delegate))
        {
            host::SetMediaClock(nullptr);
            return state.SkipWithError("the movie did not load");
        }
        int shown = 0;
        for (auto _ : state)
        {
            if (shown == kFrames - 1)
            {
                // Past the last frame: start again, untimed.
                state.PauseTiming();
                player.unloadPlayer();
                StartPlayer(player, delegate);
                shown = 0;
                state.ResumeTiming();
            }
            clock.Advance(1.0 / kFps);
            benchmark::DoNotOptimize(player.curFrameTexture());
            ++shown;
        }
        gGL->glFinish();
    }
    host::SetMediaClock(nullptr);
    shell.engine.device->InvalidateState();  // the texture cache binds around the device's state cache
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VideoPlayerH264ToTexture_1280x720)->Unit(benchmark::kMillisecond);

void BM_Anchor_AvcodecSwscale_1280x720(benchmark::State& state)
{
    if (MoviePath().empty())
        return state.SkipWithError("no H.264 encoder to write the movie");
    // The anchor's own loop over the libraries: decode one frame, convert it to BGRA.
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> bgra((size_t)kWidth * kHeight * 4);
    int stream = -1;
    auto reopen = [&] {
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        if (avformat_open_input(&format, MoviePath().c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0)
            return false;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0)
            return false;
        const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        return avcodec_open2(decoder, codec, nullptr) >= 0;
    };
    if (!reopen())
        return state.SkipWithError("cannot open the movie");
    bool flushing = false;
    for (auto _ : state)
    {
        for (;;)
        {
            if (avcodec_receive_frame(decoder, frame) >= 0)
                break;
            if (flushing)
            {
                state.PauseTiming();
                reopen();
                flushing = false;
                state.ResumeTiming();
                continue;
            }
            if (av_read_frame(format, packet) < 0)
            {
                avcodec_send_packet(decoder, nullptr);
                flushing = true;
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
        }
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, (AVPixelFormat)frame->format, frame->width,
                                      frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {bgra.data(), nullptr, nullptr, nullptr};
        int strides[4] = {kWidth * 4, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        benchmark::DoNotOptimize(bgra.data());
        av_frame_unref(frame);
    }
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Anchor_AvcodecSwscale_1280x720)->Unit(benchmark::kMillisecond);
}
