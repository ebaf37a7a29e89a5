#include "Host/MoviePlayer/MovieReader.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Host/MoviePlayer/MovieFile.h"

namespace host
{
namespace
{
// Frame times are kept to the microsecond.
constexpr int32_t kSampleTimeScale = 1000000;
}

MovieSampleBufferPtr MovieReaderVideoOutput::CopyNextSampleBuffer()
{
    return m_Reader ? m_Reader->NextSample() : nullptr;
}

std::unique_ptr<MovieReader> MovieReader::Make(std::shared_ptr<MovieAsset> asset, std::string* error)
{
    if (!asset || !asset->IsFileURL())
    {
        *error = "the asset names no file";
        return nullptr;
    }
    // The reader reads the file as it is now: one gone (or locked away) since the asset loaded
    // has nothing to read.
    const std::string path = asset->GetLocation();
    if (access(path.c_str(), R_OK) != 0)
    {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<MovieReader>(new MovieReader(std::move(asset)));
}

MovieReader::MovieReader(std::shared_ptr<MovieAsset> asset) : m_Asset(std::move(asset)) {}

MovieReader::~MovieReader()
{
    StopDecoding();
    if (m_Output)
        m_Output->m_Reader = nullptr;
}

void MovieReader::SetTimeRange(MediaTime start, MediaTime duration)
{
    m_Start = start;
    m_Duration = duration;
}

bool MovieReader::CanAddOutput(const MovieReaderVideoOutput& output) const
{
    return m_Status == kStatusUnknown && !m_Output && output.m_Reader == nullptr && m_Asset->HasVideoTrack();
}

void MovieReader::AddOutput(std::shared_ptr<MovieReaderVideoOutput> output)
{
    if (!output || !CanAddOutput(*output))
        return;
    m_Output = std::move(output);
    m_Output->m_Reader = this;
}

void MovieReader::Fail(const std::string& error)
{
    m_Status = kStatusFailed;
    m_Error = error;
    StopDecoding();
    m_File.reset();
}

void MovieReader::StopDecoding()
{
    if (!m_Decoder.joinable())
        return;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_StopDecoder = true;
    }
    m_Changed.notify_all();
    m_Decoder.join();
    m_Ahead.reset();
}

bool MovieReader::StartReading()
{
    if (m_Status != kStatusUnknown)
        return m_Status == kStatusReading;
    if (!m_Output)
    {
        Fail("the reader has no output");
        return false;
    }
    m_File = std::make_unique<MovieFile>();
    std::string error;
    if (!m_File->Open(m_Asset->GetLocation(), &error) || !m_File->StartDecoding(&error))
    {
        Fail(error);
        return false;
    }
    m_Status = kStatusReading;
    const double start = m_Start.Seconds();
    const double end = m_Duration.IsValid() ? start + m_Duration.Seconds() : -1.0;
    m_Decoder = std::thread([this, start, end] { Decode(start, end); });
    pthread_setname_np(m_Decoder.native_handle(), "Movie Reader");
    return true;
}

void MovieReader::CancelReading()
{
    if (m_Status == kStatusReading || m_Status == kStatusUnknown)
        m_Status = kStatusCancelled;
    StopDecoding();
    m_File.reset();
}

// The decoding thread: each frame of the range in turn, handed over once the caller has taken
// the one before; then the end, or the failure.
void MovieReader::Decode(double start, double end)
{
    std::string error;
    while (!m_StopDecoder.load(std::memory_order_relaxed))
    {
        CameraFramePtr image;
        double seconds = 0.0;
        if (!m_File->DecodeNext(&image, &seconds, &error))
            break;
        if (seconds < start)
            continue;   // before the range
        if (end >= 0.0 && seconds >= end)
            break;
        auto sample = std::make_shared<MovieSampleBuffer>();
        sample->image = std::move(image);
        sample->presentationTime = MediaTime::FromSeconds(seconds, kSampleTimeScale);
        std::unique_lock<std::mutex> hold(m_Lock);
        m_Changed.wait(hold, [this] { return m_StopDecoder || !m_Ahead; });
        if (m_StopDecoder)
            return;   // the caller closes the file after joining
        m_Ahead = std::move(sample);
        hold.unlock();
        m_Changed.notify_all();
    }
    // The file closes here, on the thread that used it, as soon as nothing more comes of it.
    m_File.reset();
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_DecoderDone = true;
        m_DecoderError = error;
    }
    m_Changed.notify_all();
}

MovieSampleBufferPtr MovieReader::NextSample()
{
    if (m_Status != kStatusReading)
        return nullptr;
    MovieSampleBufferPtr sample;
    std::string error;
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        m_Changed.wait(hold, [this] { return m_Ahead || m_DecoderDone; });
        sample = std::move(m_Ahead);
        m_Ahead.reset();
        error = m_DecoderError;
    }
    if (sample)
    {
        // The thread decodes the next frame while the caller uses this one.
        m_Changed.notify_all();
        return sample;
    }
    m_Decoder.join();
    if (error.empty())
        m_Status = kStatusCompleted;
    else
        Fail(error);
    return nullptr;
}
}
