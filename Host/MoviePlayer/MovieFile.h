#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/Camera/Camera.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace host
{
struct MovieLibraries;
}

// One open movie file over libavformat: its tracks, and on request its first video track decoded
// frame by frame to BGRA (top row first) with presentation times in seconds. The asset's probe
// and each reader open their own. One thread at a time; the frames it hands out may be held and
// let go on any thread.
namespace host
{
class MovieFile
{
public:
    MovieFile() = default;
    ~MovieFile();
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    // Opens and probes `location` (a path or a URL libavformat can read); false with the reason.
    bool Open(const std::string& location, std::string* error);
    double DurationSeconds() const { return m_Duration; }
    bool HasVideo() const { return m_VideoStream >= 0; }
    int VideoWidth() const { return m_Width; }
    int VideoHeight() const { return m_Height; }
    // Track numbers (stream index + 1, so the first track is 1) of the audio streams.
    const std::vector<int>& AudioTrackIDs() const { return m_AudioTracks; }

    // Opens the video decoder; false with the reason (no video track, no decoder).
    bool StartDecoding(std::string* error);
    // The next frame in decoding order: true with a frame, false at the end (error left empty)
    // or on a decoding error (error set). A frame's pixels are written again for a later frame
    // once nobody holds it any more (on whichever thread the last holder lets it go).
    bool DecodeNext(CameraFramePtr* frame, double* presentationSeconds, std::string* error);

private:
    bool ReceiveFrame(CameraFramePtr* frame, double* seconds, std::string* error, bool* gotFrame);
    CameraFramePtr ConvertToBGRA();

    const MovieLibraries* m_Av = nullptr;   // set by the first Open that finds the libraries
    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Decoder = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scaler = nullptr;
    bool m_ScalerFullRange = false;
    int m_VideoStream = -1;
    int m_Width = 0, m_Height = 0;
    double m_Duration = 0.0;
    double m_TimeBase = 0.0;
    bool m_Flushing = false;
    bool m_Ended = false;
    bool m_PacketPending = false;
    uint64_t m_Sequence = 0;
    std::vector<int> m_AudioTracks;
    struct FramePool;
    std::shared_ptr<FramePool> m_Pool;
};

// libavformat's text for an error number.
std::string MovieErrorText(int error);
}
