#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Host/UI/Application.h"
#include "Host/VideoEncoding/Composition.h"

namespace host
{
class EncodingQueue;
}

// The native side of the movie export, behind the AVF C functions (VideoEncodingPlugin.cpp): the
// video-only movie from packed RGB frames, one CAF file per frame sound, and mixing stages that
// lay the sounds of up to 16 frames into the movie of the previous stage.
//
// Threads: every call on the main thread, except that a stage runs on a global-queue worker, which
// writes only the two flags (atomic) and the stage's running state (under m_StageLock). Calls that
// would touch the stage's files (a new session, a new sound side, the end of muxing, the next
// stage) wait for a running stage first, so no rename lands after the script deleted its files.
// The video frames are encoded on the writer queue's own thread (host::EncodingQueue): a write
// returns once its picture is copied (or found equal to the last one), and the session's end
// waits for the queue before it writes the trailer.
//
// Failures never end the process: a missing or unreadable frame sound, a sound file that cannot be
// written, a file error of a stage or a failed export is logged and sets the failure flag, after
// which the sound calls do nothing until InitEncodeAudio starts again. The failure also clears the
// exported flag, which an earlier stage may have left set: the script's poll must find the
// failure, not that stage's movie standing for the whole.
class VideoEncoding
{
public:
    static constexpr int kExportFrequence = 16;

    static VideoEncoding& GetInstance();

    void SetFrameRate(int fps) { m_FPS = fps; }
    void SetVideoSize(int width, int height);
    // The export's background task, so that it may go on while the application is in the
    // background: begun by InitializeMuxing (ending one a previous export left), ended by
    // FinalizeMuxing or, when the background time runs out first, by its own expiry.
    void InitializeMuxing();
    void FinalizeMuxing();
    host::Application::BackgroundTaskIdentifier GetBackgroundRenderingID() const { return m_BackgroundRenderingID; }

    void InitializeVideoSession(const std::string& videoPath);
    // Writes the trailer before it returns, so the first stage finds a whole movie.
    void FinalizeVideoSession();
    // `rgb`: width x height x 3 bytes, top row first.
    void WriteVideoFrameWith(int duration, const uint8_t* rgb);

    void InitEncodeAudio(const std::string& destPath);
    void CreateFrameAudio(int sampleRate, int sampleFrames, const uint8_t* pcm, const std::string& path);
    void EncodeAudio(const std::string& path, int frameIndex);
    void ExportVideoAndAudio();
    // Never while the failure flag is set.
    bool IsAudioExported() const { return m_IsAudioExported && !m_AudioExportFailed; }
    bool AudioExportFailed() const { return m_AudioExportFailed; }

    // Blocks until no stage runs.
    void WaitForStage();

    // The presentation time of the next video frame (in frames) and of the next frame sound (in
    // samples of 44,100 Hz).
    int64_t GetLastTime() const { return m_LastTime; }
    int64_t GetFrameAudioPresentTime() const { return m_FrameAudioPresentTime; }

private:
    VideoEncoding();
    ~VideoEncoding();
    void AddVideoInMixComposition(int frameIndex);
    // Logs "Error: " and the text, then MarkFailed.
    void Fail(const std::string& text);
    void MarkFailed();

    std::unique_ptr<host::EncodingQueue> m_EncodingQueue;
    host::Composition m_MixComposition;
    std::string m_VideoPath;
    std::string m_DestAudioPath;
    int m_Width = 0;
    int m_Height = 0;
    int64_t m_LastTime = 0;
    int64_t m_FrameAudioPresentTime = 0;
    std::atomic<bool> m_IsAudioExported{false};
    std::atomic<bool> m_AudioExportFailed{false};
    std::atomic<int> m_FPS{0};
    host::Application::BackgroundTaskIdentifier m_BackgroundRenderingID = host::Application::kInvalidBackgroundTask;

    std::mutex m_StageLock;
    std::condition_variable m_StageDone;
    bool m_StageRunning = false;
};
