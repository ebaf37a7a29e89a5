#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace host
{
struct VideoEncodingLibraries;

// Writes a QuickTime movie (brand "qt  ") of one H.264 track from packed RGB frames, top row
// first: libx264 at preset medium, crf 23, on a thread a core up to 2 over a 10-frame lookahead
// (about 75 MB at 1280 x 720, against 360 MB at its own choices), the pictures converted to
// yuv420p with BT.601 coefficients. Times count frames of 1/fps s.
//
// One thread at a time; the file is whole only after Finish returns true.
class AssetWriter
{
public:
    // Null with the reason in `error` when the libraries, the encoder or the file fail.
    static std::unique_ptr<AssetWriter> Open(const std::string& path, int width, int height, int fps, std::string* error);
    ~AssetWriter();
    AssetWriter(const AssetWriter&) = delete;
    AssetWriter& operator=(const AssetWriter&) = delete;

    // Appends width x height x 3 bytes shown from `pts` for `duration` frames (at least 1; pts
    // after the previous frame's).
    bool Append(const uint8_t* rgb, int64_t pts, int64_t duration, std::string* error);
    // Converts width x height x 3 bytes into this writer's one picture, in place of the last
    // converted one, without sending it to the encoder (the bytes may be reused once it returns):
    // the next Repeat sends it. Append is Convert, then a Repeat at the given time.
    bool Convert(const uint8_t* rgb, std::string* error);
    // Appends the last converted picture again from `pts` for `duration` frames, without
    // converting its pixels again; fails before any picture was converted.
    bool Repeat(int64_t pts, int64_t duration, std::string* error);
    // Drains the encoder and writes the trailer; later calls fail.
    bool Finish(std::string* error);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

private:
    AssetWriter() = default;
    bool Start(const std::string& path, int fps, std::string* error);
    bool Send(AVFrame* frame, std::string* error);
    bool CheckTime(int64_t pts, int64_t duration, std::string* error);
    bool SendPicture(int64_t pts, int64_t duration, std::string* error);
    bool Fail(const char* what, int code, std::string* error);

    const VideoEncodingLibraries* m_Libraries = nullptr;
    AVFormatContext* m_Output = nullptr;
    AVCodecContext* m_Encoder = nullptr;
    AVStream* m_Stream = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scaler = nullptr;
    // The picture's last rows, copied with the padding the scaler reads past them.
    std::vector<uint8_t> m_PaddedTail;
    int m_TailRows = 0;
    // The duration of each frame sent, by its pts, for the packets the encoder hands back later.
    std::map<int64_t, int64_t> m_Durations;
    int64_t m_NextPts = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_HeaderWritten = false;
    bool m_HasPicture = false;
    bool m_Finished = false;
};
}
