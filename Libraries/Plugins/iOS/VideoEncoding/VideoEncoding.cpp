#include "Libraries/Plugins/iOS/VideoEncoding/VideoEncoding.h"

#include <exception>
#include <filesystem>
#include <vector>

#include "Host/Log/HostLog.h"
#include "Host/RunLoop/GlobalQueue.h"
#include "Host/UI/ProcessHeap.h"
#include "Host/VideoEncoding/AssetWriter.h"
#include "Host/VideoEncoding/CafWriter.h"
#include "Host/VideoEncoding/CompositionExport.h"
#include "Host/VideoEncoding/EncodingQueue.h"
#include "Libraries/Plugins/iOS/VideoEncoding/VideoEncodingTexts.h"

namespace
{
constexpr int kBytesPerSoundFrame = 4;

bool RemoveIfThere(const std::string& path, std::string* error)
{
    std::error_code code;
    std::filesystem::remove(path, code);
    if (code)
        *error = path + " cannot be removed: " + code.message();
    return !code;
}
}

VideoEncoding& VideoEncoding::GetInstance()
{
    // Made once, under the initialisation lock of the static; lives for the process (a stage
    // still running at exit touches nothing destroyed).
    static VideoEncoding* instance = new VideoEncoding();
    return *instance;
}

VideoEncoding::VideoEncoding() = default;
VideoEncoding::~VideoEncoding() = default;

void VideoEncoding::SetVideoSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

void VideoEncoding::Fail(const std::string& text)
{
    HostLogError(VideoEncodingTexts::kError + text);
    MarkFailed();
}

void VideoEncoding::MarkFailed()
{
    // The failure is set first: a poll in between sees neither flag and polls again, never an
    // earlier stage's export standing for this one.
    m_AudioExportFailed = true;
    m_IsAudioExported = false;
}

void VideoEncoding::WaitForStage()
{
    std::unique_lock<std::mutex> hold(m_StageLock);
    m_StageDone.wait(hold, [this] { return !m_StageRunning; });
}

void VideoEncoding::InitializeMuxing()
{
    host::Application& application = host::Application::Shared();
    application.EndBackgroundTask(m_BackgroundRenderingID);
    m_BackgroundRenderingID = application.BeginBackgroundTask([this] {
        host::Application::Shared().EndBackgroundTask(m_BackgroundRenderingID);
        m_BackgroundRenderingID = host::Application::kInvalidBackgroundTask;
    });
}

void VideoEncoding::FinalizeMuxing()
{
    WaitForStage();
    host::Application::Shared().EndBackgroundTask(m_BackgroundRenderingID);
    m_BackgroundRenderingID = host::Application::kInvalidBackgroundTask;
}

void VideoEncoding::InitializeVideoSession(const std::string& videoPath)
{
    WaitForStage();
    m_EncodingQueue.reset();
    std::string error;
    m_VideoPath = videoPath;
    m_LastTime = 0;
    if (!RemoveIfThere(videoPath, &error))
    {
        HostLogError(VideoEncodingTexts::kWriterCreationError + error);
        return;
    }
    // The library maps a block of its own for every allocation above its map threshold, which it
    // raises to the size of each mapped block freed (the app's earlier pictures put it above the
    // encoder's planes): the encoder's pictures and its passing buffers then come from the heaps,
    // where what is freed between them stays with the app (35 MB free inside the heaps in the
    // middle of the road's first export). Set back to the library's starting value before the
    // writer is made, each of them is mapped on its own and given back when freed. (The shell
    // sets it at its start; the plug-in also runs in hosts that do not.)
    ProcessHeap::KeepLargeBlocksMappedOnTheirOwn();
    std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(videoPath, m_Width, m_Height, m_FPS, &error);
    if (!writer)
    {
        HostLogError(VideoEncodingTexts::kWriterCreationError + error);
        return;
    }
    try
    {
        m_EncodingQueue = std::make_unique<host::EncodingQueue>(std::move(writer));
    }
    catch (const std::exception& e)
    {
        HostLogError(VideoEncodingTexts::kWriterCreationError + std::string("the encoding thread cannot start: ") + e.what());
    }
}

void VideoEncoding::WriteVideoFrameWith(int duration, const uint8_t* rgb)
{
    if (!m_EncodingQueue)
    {
        HostLogError(VideoEncodingTexts::kNotReady);
        return;
    }
    std::string error;
    if (!m_EncodingQueue->Append(rgb, m_LastTime, duration, &error))
    {
        HostLogError(VideoEncodingTexts::kAppendFailed);
        HostLogError(error);
        return;
    }
    m_LastTime += duration;
}

void VideoEncoding::FinalizeVideoSession()
{
    if (!m_EncodingQueue)
        return;
    std::string error;
    if (!m_EncodingQueue->Finish(&error))
        HostLogError(VideoEncodingTexts::kError + error);
    // The encoder's pictures (over a hundred megabytes at 1280 x 720) are freed when the writer
    // goes, but the C library keeps freed heap pages for later allocations: they are handed back
    // to the system, so that the export's memory does not stay with the app for the rest of its
    // life. The trim gives back the free pages inside every heap and the main heap's free top,
    // but not the free top of the heaps the encoder's threads allocated from: each of those is
    // kept up to the library's trim threshold, which it raises to twice the largest block it ever
    // unmapped (several megabytes here; 20 to 25 MB stayed with the app after each export). The
    // threshold is set back to the library's own starting value before the writer is freed, so
    // that each heap gives its top back as the writer's blocks return to it; it then stays there,
    // as in a process that never unmapped a large block.
    ProcessHeap::KeepFreedHeapTopsSmall();
    m_EncodingQueue.reset();
    ProcessHeap::GiveBackFreedMemory();
}

void VideoEncoding::InitEncodeAudio(const std::string& destPath)
{
    WaitForStage();
    m_DestAudioPath = destPath;
    m_IsAudioExported = false;
    m_FrameAudioPresentTime = 0;
    m_AudioExportFailed = false;
    m_MixComposition = host::Composition();
}

void VideoEncoding::CreateFrameAudio(int sampleRate, int sampleFrames, const uint8_t* pcm, const std::string& path)
{
    if (m_AudioExportFailed)
        return;
    std::string error;
    if (!host::WriteStereoPcmCaf(path, sampleRate, pcm, sampleFrames, &error))
        Fail(error);
}

void VideoEncoding::AddVideoInMixComposition(int frameIndex)
{
    m_MixComposition = host::Composition();
    m_MixComposition.basePath = m_VideoPath;
    if (frameIndex < 1)
        return;
    // From the second stage on the base is the last stage's export, which holds the earlier sounds.
    std::string error;
    if (!RemoveIfThere(m_VideoPath, &error))
        return Fail(error);
    std::error_code code;
    if (std::filesystem::exists(m_DestAudioPath, code))
        std::filesystem::copy_file(m_DestAudioPath, m_VideoPath, code);
    if (code)
        Fail(m_DestAudioPath + " cannot be copied to " + m_VideoPath + ": " + code.message());
}

void VideoEncoding::EncodeAudio(const std::string& path, int frameIndex)
{
    if (m_AudioExportFailed)
        return;
    std::error_code code;
    if (!std::filesystem::exists(path, code))
    {
        HostLogError(path + VideoEncodingTexts::kSoundMissing);
        return MarkFailed();
    }
    if (frameIndex % kExportFrequence == 0)
    {
        WaitForStage();
        AddVideoInMixComposition(frameIndex);
        m_IsAudioExported = false;
        if (m_AudioExportFailed)
            return;
    }
    std::vector<uint8_t> samples;
    std::string error;
    if (!host::ReadStereoPcm(path, &samples, &error))
    {
        HostLogError(VideoEncodingTexts::kAssetNotSet);
        return Fail(error);
    }
    m_MixComposition.sounds.push_back({path, m_FrameAudioPresentTime});
    m_FrameAudioPresentTime += static_cast<int64_t>(samples.size() / kBytesPerSoundFrame);
}

void VideoEncoding::ExportVideoAndAudio()
{
    if (m_AudioExportFailed)
        return;
    WaitForStage();
    {
        std::lock_guard<std::mutex> hold(m_StageLock);
        m_StageRunning = true;
    }
    host::DispatchGlobal([this, composition = m_MixComposition, dest = m_DestAudioPath] {
        std::string error;
        const bool exported = host::ExportComposition(composition, dest, &error);
        // The flags are set before the stage counts as ended: a caller that waited for it and
        // then starts a new export must not see them change afterwards.
        if (exported)
        {
            HostLogWarning(VideoEncodingTexts::kExportSuccessful);
            m_IsAudioExported = true;
        }
        else
        {
            // The export's error alone: the line before says what failed.
            MarkFailed();
            HostLogError(VideoEncodingTexts::kExportFailed);
            HostLogError(error);
        }
        {
            std::lock_guard<std::mutex> hold(m_StageLock);
            m_StageRunning = false;
        }
        m_StageDone.notify_all();
    });
}
