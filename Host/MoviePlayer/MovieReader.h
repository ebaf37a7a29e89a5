#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Host/Camera/Camera.h"
#include "Host/MoviePlayer/MediaTime.h"
#include "Host/MoviePlayer/MovieAsset.h"

// A second decoding pass over a file asset: its video output hands out the frames of the time
// range, in order, as BGRA images (top row first) with their presentation times. Decoding runs
// on the reader's own thread, one frame ahead of the caller: CopyNextSampleBuffer takes the
// frame decoded while the caller used the last one (waiting for it when it is not ready), so a
// player's upload of one frame and the decoding of the next overlap.
//
// Main thread only (one reader belongs to one player); the decoding thread is the reader's own.
namespace host
{
class MovieFile;
class MovieReader;

struct MovieSampleBuffer
{
    CameraFramePtr image;
    MediaTime presentationTime;
};
typedef std::shared_ptr<const MovieSampleBuffer> MovieSampleBufferPtr;

// The video track's output in 32-bit BGRA.
class MovieReaderVideoOutput
{
public:
    // Null at the end of the range or after a failure (the reader's status tells which).
    MovieSampleBufferPtr CopyNextSampleBuffer();
    void SetAlwaysCopiesSampleData(bool copies) { m_Copies = copies; }

private:
    friend class MovieReader;
    MovieReader* m_Reader = nullptr;
    bool m_Copies = true;
};

class MovieReader
{
public:
    enum Status : int
    {
        kStatusUnknown = 0,
        kStatusReading = 1,
        kStatusCompleted = 2,
        kStatusFailed = 3,
        kStatusCancelled = 4,
    };

    // A reader of a loaded asset; null with the reason when the asset names no file, or a file
    // that cannot be read (any more).
    static std::unique_ptr<MovieReader> Make(std::shared_ptr<MovieAsset> asset, std::string* error);
    ~MovieReader();

    // Before StartReading.
    void SetTimeRange(MediaTime start, MediaTime duration);
    // An output can be added before reading starts, once, when the asset has a video track.
    bool CanAddOutput(const MovieReaderVideoOutput& output) const;
    void AddOutput(std::shared_ptr<MovieReaderVideoOutput> output);
    // Opens the file and its decoder; false (status failed, the reason in GetError) otherwise.
    bool StartReading();
    // Stops the decoding thread (after the frame it is decoding) and closes the file.
    void CancelReading();
    int GetStatus() const { return m_Status; }
    const std::string& GetError() const { return m_Error; }

private:
    friend class MovieReaderVideoOutput;
    explicit MovieReader(std::shared_ptr<MovieAsset> asset);
    MovieSampleBufferPtr NextSample();
    void Fail(const std::string& error);
    void Decode(double start, double end);
    void StopDecoding();

    std::shared_ptr<MovieAsset> m_Asset;
    std::shared_ptr<MovieReaderVideoOutput> m_Output;
    std::unique_ptr<MovieFile> m_File;   // the decoding thread's while it runs
    MediaTime m_Start = MediaTime::Zero();
    MediaTime m_Duration = MediaTime::Invalid();   // invalid: to the end
    int m_Status = kStatusUnknown;                 // the caller's view: set on the caller's thread
    std::string m_Error;

    // Between the decoding thread and the caller, under m_Lock: the frame read ahead, or the end
    // of the range (with the failure's reason, empty for a plain end).
    std::thread m_Decoder;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    MovieSampleBufferPtr m_Ahead;
    bool m_DecoderDone = false;
    std::atomic<bool> m_StopDecoder{false};   // also read between frames, outside the lock
    std::string m_DecoderError;
};
}
