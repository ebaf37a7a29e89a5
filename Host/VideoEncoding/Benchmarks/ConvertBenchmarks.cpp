/*
 * Times AssetWriter::Convert alone and, beside it, a bare swscale call on the same picture, so
 * that the difference shows what the writer adds to the scaling. Opening, allocation and picture
 * making come before each timed loop, and a failed preparation is reported through SkipWithError.
 */
#include <benchmark/benchmark.h>

#include "Host/VideoEncoding/AssetWriter.h"
#include "Host/VideoEncoding/Tests/EncodingTestFiles.h"
#include "Host/VideoEncoding/VideoEncodingLibraries.h"

// One 1280 x 720 picture converted into the writer's planes (its last rows through the padded
// copy, a second slice), against the anchor: the scaler called once over the caller's bytes with
// the writer's settings. Both in the same run.
namespace
{
constexpr int kWidth = 1280, kHeight = 720;

// Convert replaces the writer's one picture without sending it to the encoder, so the loop can
// repeat it with no frame times and no encoding cost. The folder is declared before the writer and
// so outlives it.
void BM_ConvertPicture(benchmark::State& state)
{
    encodingtest::TempFolder folder;
    std::string error;
    std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(folder / "movie.mov", kWidth, kHeight, 15, &error);
    if (!writer)
        return state.SkipWithError(error.c_str());
    const std::vector<uint8_t> picture = encodingtest::MakeFrame(kWidth, kHeight, 1);
    for (auto _ : state)
        if (!writer->Convert(picture.data(), &error))
            return state.SkipWithError(error.c_str());
}

void BM_ScalerAnchor(benchmark::State& state)
{
    std::string error;
    const host::VideoEncodingLibraries* av = host::OpenVideoEncodingLibraries(&error);
    if (av == nullptr)
        return state.SkipWithError(error.c_str());
    AVFrame* frame = av->av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    SwsContext* scaler = nullptr;
    // The scaler stays null when the buffer fails, so the one check below covers both.
    if (av->av_frame_get_buffer(frame, 0) >= 0)
        scaler = av->sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler == nullptr)
    {
        av->av_frame_free(&frame);
        return state.SkipWithError("the scaler cannot be made");
    }
    const int* bt601 = av->sws_getCoefficients(SWS_CS_ITU601);
    // Full-range RGB in (1), limited-range YUV out (0), brightness 0, and contrast and saturation
    // of 1.0 in 16.16 fixed point (1 << 16).
    av->sws_setColorspaceDetails(scaler, bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);
    const std::vector<uint8_t> picture = encodingtest::MakeFrame(kWidth, kHeight, 1);
    const uint8_t* planes[1] = {picture.data()};
    const int strides[1] = {3 * kWidth};
    for (auto _ : state)
    {
        av->av_frame_make_writable(frame);
        av->sws_scale(scaler, planes, strides, 0, kHeight, frame->data, frame->linesize);
    }
    av->sws_freeContext(scaler);
    av->av_frame_free(&frame);
}
}

BENCHMARK(BM_ConvertPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScalerAnchor)->Unit(benchmark::kMicrosecond);
