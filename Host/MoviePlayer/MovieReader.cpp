#include "Host/MoviePlayer/MovieReader.h"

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
    return std::unique_ptr<MovieReader>(new MovieReader(std::move(asset)));
}

MovieReader::MovieReader(std::shared_ptr<MovieAsset> asset) : m_Asset(std::move(asset)) {}

MovieReader::~MovieReader()
{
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
    m_File.reset();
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
    return true;
}

void MovieReader::CancelReading()
{
    if (m_Status == kStatusReading || m_Status == kStatusUnknown)
        m_Status = kStatusCancelled;
    m_File.reset();
}

MovieSampleBufferPtr MovieReader::NextSample()
{
    if (m_Status != kStatusReading)
        return nullptr;
    const double start = m_Start.Seconds();
    const double end = m_Duration.IsValid() ? start + m_Duration.Seconds() : -1.0;
    for (;;)
    {
        CameraFramePtr image;
        double seconds = 0.0;
        std::string error;
        if (!m_File->DecodeNext(&image, &seconds, &error))
        {
            if (error.empty())
            {
                m_Status = kStatusCompleted;
                m_File.reset();
            }
            else
                Fail(error);
            return nullptr;
        }
        if (seconds < start)
            continue;   // before the range
        if (end >= 0.0 && seconds >= end)
        {
            m_Status = kStatusCompleted;
            m_File.reset();
            return nullptr;
        }
        auto sample = std::make_shared<MovieSampleBuffer>();
        sample->image = std::move(image);
        sample->presentationTime = MediaTime::FromSeconds(seconds, kSampleTimeScale);
        return sample;
    }
}
}
