#include "Host/MoviePlayer/MovieSound.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Host/Audio/AudioDevices.h"
#include "Host/MoviePlayer/MovieAsset.h"
#include "Host/MoviePlayer/MovieLibraries.h"
#include "Host/RunLoop/GlobalQueue.h"

namespace host
{
namespace
{
std::atomic<MovieSoundOutput> s_Output{MovieSoundOutput::kNone};

// The output asks for blocks of this many frames (about 21 ms at 48 kHz).
constexpr int kOutputBlockFrames = 1024;
// A resume within this of where the sound stands goes on from there without a seek: the output
// runs a block or so ahead of the player's clock.
constexpr double kResumeTolerance = 0.1;
// A track that falls this far behind the others (it ended early, or the file interleaves it
// badly) no longer holds them back: it adds what it has.
constexpr double kMaxTrackLagSeconds = 2.0;
constexpr int kMaxChannels = 8;

// The audio tracks of one movie file, decoded and resampled to the output's rate and channels as
// the output asks for frames. One thread at a time (the output's, under the sound's lock).
class AudioDecoder
{
public:
    ~AudioDecoder()
    {
        if (m_Av == nullptr)
            return;
        for (Track& t : m_Tracks)
        {
            m_Av->swr_free(&t.resampler);
            m_Av->avcodec_free_context(&t.decoder);
        }
        m_Av->av_channel_layout_uninit(&m_Layout);
        m_Av->av_packet_free(&m_Packet);
        m_Av->av_frame_free(&m_Frame);
        m_Av->avformat_close_input(&m_Format);
    }

    // False (nothing to play) when the file cannot be opened or has no decodable audio track.
    bool Open(const std::string& location, int rate, int channels)
    {
        m_Av = OpenMovieLibraries(nullptr);
        if (m_Av == nullptr)
            return false;
        m_Rate = rate;
        m_Channels = channels;
        m_Av->av_channel_layout_default(&m_Layout, channels);
        if (m_Av->avformat_open_input(&m_Format, location.c_str(), nullptr, nullptr) < 0 ||
            m_Av->avformat_find_stream_info(m_Format, nullptr) < 0)
            return false;
        m_Frame = m_Av->av_frame_alloc();
        m_Packet = m_Av->av_packet_alloc();
        if (m_Frame == nullptr || m_Packet == nullptr)
            return false;
        for (unsigned i = 0; i < m_Format->nb_streams; ++i)
        {
            AVStream* stream = m_Format->streams[i];
            if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            {
                stream->discard = AVDISCARD_ALL;   // the pictures are the reader's and the layer's
                continue;
            }
            Track track;
            track.stream = (int)i;
            track.id = (int)i + 1;   // the asset's track numbers
            track.timeBase = av_q2d(stream->time_base);
            track.start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
            const AVCodec* codec = m_Av->avcodec_find_decoder(stream->codecpar->codec_id);
            track.decoder = codec ? m_Av->avcodec_alloc_context3(codec) : nullptr;
            if (track.decoder == nullptr || m_Av->avcodec_parameters_to_context(track.decoder, stream->codecpar) < 0 ||
                m_Av->avcodec_open2(track.decoder, codec, nullptr) < 0)
            {
                m_Av->avcodec_free_context(&track.decoder);
                stream->discard = AVDISCARD_ALL;   // a track we cannot decode stays silent
                continue;
            }
            m_Tracks.push_back(track);
        }
        return !m_Tracks.empty();
    }

    double Position() const { return (double)m_PlayedFrames / m_Rate; }

    void Seek(double seconds)
    {
        seconds = std::max(0.0, seconds);
        const int64_t start = m_Format->start_time != AV_NOPTS_VALUE ? m_Format->start_time : 0;
        m_Av->av_seek_frame(m_Format, -1, start + (int64_t)(seconds * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
        for (Track& t : m_Tracks)
        {
            m_Av->avcodec_flush_buffers(t.decoder);
            m_Av->swr_free(&t.resampler);   // made again for the next frame, without the old delay
            t.pending.clear();
            t.offset = 0;
            t.ended = false;
            t.dropUntil = seconds;
        }
        m_FileEnded = false;
        m_PlayedFrames = (uint64_t)std::llround(seconds * m_Rate);
    }

    // Adds up to `frames` frames at the mix's volumes to `out` (interleaved); the frames written,
    // fewer only at the end of the movie.
    size_t MixInto(float* out, size_t frames, const MovieAudioMix& mix)
    {
        const size_t maxLag = (size_t)(kMaxTrackLagSeconds * m_Rate);
        size_t done = 0;
        while (done < frames)
        {
            const size_t wanted = frames - done;
            size_t most = 0;
            for (const Track& t : m_Tracks)
                most = std::max(most, Available(t));
            bool waiting = false;
            for (const Track& t : m_Tracks)
                waiting = waiting || (!t.ended && Available(t) < wanted && most < maxLag);
            if (waiting && !m_FileEnded)
            {
                ReadPacket();
                continue;
            }
            // Tracks still waiting for their data hold the mix back to what they have.
            size_t n = std::min(wanted, most);
            if (most < maxLag)
                for (const Track& t : m_Tracks)
                    if (!t.ended)
                        n = std::min(n, Available(t));
            if (n == 0)
                break;
            float* to = out + done * (size_t)m_Channels;
            for (Track& t : m_Tracks)
            {
                const size_t k = std::min(n, Available(t));
                const float volume = mix.GetVolume(t.id);
                const float* from = t.pending.data() + t.offset;
                for (size_t i = 0; i < k * (size_t)m_Channels; ++i)
                    to[i] += from[i] * volume;
                t.offset += k * (size_t)m_Channels;
                if (t.offset == t.pending.size())
                {
                    t.pending.clear();
                    t.offset = 0;
                }
            }
            done += n;
        }
        m_PlayedFrames += done;
        return done;
    }

private:
    struct Track
    {
        int stream = -1;
        int id = 0;
        double timeBase = 0.0;
        int64_t start = 0;
        AVCodecContext* decoder = nullptr;
        SwrContext* resampler = nullptr;
        std::vector<float> pending;   // resampled, interleaved; the frames from `offset` on are unplayed
        size_t offset = 0;
        bool ended = false;
        double dropUntil = -1.0;      // after a seek: the frames before this time are not heard
    };

    size_t Available(const Track& t) const { return (t.pending.size() - t.offset) / (size_t)m_Channels; }

    void ReadPacket()
    {
        if (m_Av->av_read_frame(m_Format, m_Packet) < 0)
        {
            // The end (or a read error, which ends the sound as well): the decoders give up what they hold.
            for (Track& t : m_Tracks)
            {
                m_Av->avcodec_send_packet(t.decoder, nullptr);
                Receive(t);
                t.ended = true;
            }
            m_FileEnded = true;
            return;
        }
        for (Track& t : m_Tracks)
        {
            if (t.stream != m_Packet->stream_index)
                continue;
            // A decoder that refuses the packet until its frames are taken gets it again after.
            if (m_Av->avcodec_send_packet(t.decoder, m_Packet) == AVERROR(EAGAIN))
            {
                Receive(t);
                m_Av->avcodec_send_packet(t.decoder, m_Packet);
            }
            Receive(t);
        }
        m_Av->av_packet_unref(m_Packet);
    }

    void Receive(Track& t)
    {
        while (m_Av->avcodec_receive_frame(t.decoder, m_Frame) >= 0)
        {
            Resample(t);
            m_Av->av_frame_unref(m_Frame);
        }
    }

    void Resample(Track& t)
    {
        if (t.resampler == nullptr)
        {
            AVChannelLayout in = m_Frame->ch_layout;
            AVChannelLayout unspecified{};
            if (in.order == AV_CHANNEL_ORDER_UNSPEC)
            {
                m_Av->av_channel_layout_default(&unspecified, in.nb_channels);
                in = unspecified;
            }
            const int made = m_Av->swr_alloc_set_opts2(&t.resampler, &m_Layout, AV_SAMPLE_FMT_FLT, m_Rate, &in,
                                                       (AVSampleFormat)m_Frame->format, m_Frame->sample_rate, 0, nullptr);
            if (made < 0 || m_Av->swr_init(t.resampler) < 0)
            {
                m_Av->swr_free(&t.resampler);
                return;   // a format the resampler refuses: the track stays silent
            }
        }
        const int capacity = m_Av->swr_get_out_samples(t.resampler, m_Frame->nb_samples);
        if (capacity <= 0)
            return;
        const size_t at = t.pending.size();
        t.pending.resize(at + (size_t)capacity * (size_t)m_Channels);
        uint8_t* to = reinterpret_cast<uint8_t*>(t.pending.data() + at);
        const int got = m_Av->swr_convert(t.resampler, &to, capacity, const_cast<const uint8_t**>(m_Frame->extended_data),
                                          m_Frame->nb_samples);
        t.pending.resize(at + (size_t)std::max(got, 0) * (size_t)m_Channels);
        if (t.dropUntil < 0.0 || got <= 0)
            return;
        // After a seek the decoder starts at a packet before the target: what lies before it goes.
        const int64_t pts = m_Frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_Frame->best_effort_timestamp : m_Frame->pts;
        const double frameStart = pts == AV_NOPTS_VALUE ? t.dropUntil : (double)(pts - t.start) * t.timeBase;
        const double early = t.dropUntil - frameStart;
        const size_t drop = std::min((size_t)got, early > 0.0 ? (size_t)std::llround(early * m_Rate) : (size_t)0);
        t.pending.erase(t.pending.begin() + (std::ptrdiff_t)at, t.pending.begin() + (std::ptrdiff_t)(at + drop * (size_t)m_Channels));
        if (drop < (size_t)got)
            t.dropUntil = -1.0;
    }

    const MovieLibraries* m_Av = nullptr;
    AVFormatContext* m_Format = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    AVChannelLayout m_Layout{};
    std::vector<Track> m_Tracks;
    int m_Rate = 48000;
    int m_Channels = 2;
    bool m_FileEnded = false;
    uint64_t m_PlayedFrames = 0;
};
}

void SetMovieSoundOutput(MovieSoundOutput output) { s_Output = output; }
MovieSoundOutput GetMovieSoundOutput() { return s_Output; }

void MovieAudioMix::SetVolume(int trackID, float volume)
{
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Volumes[trackID] = volume;
}

float MovieAudioMix::GetVolume(int trackID) const
{
    std::lock_guard<std::mutex> hold(m_Lock);
    const auto found = m_Volumes.find(trackID);
    return found == m_Volumes.end() ? 1.0f : found->second;
}

// Between the main thread (play, pause) and the output's thread (frames), under `lock`; shared
// with a network movie's opening on the global queue, which may end after the sound went.
struct MovieSound::State
{
    std::mutex lock;
    std::unique_ptr<AudioDecoder> decoder;   // null until the file opened
    std::shared_ptr<const MovieAudioMix> mix;
    bool playing = false;
    double playFrom = -1.0;   // a Play the output has not looked at yet

    void Fill(float* out, size_t frames, int channels)
    {
        std::memset(out, 0, frames * (size_t)channels * sizeof(float));
        std::lock_guard<std::mutex> hold(lock);
        if (!playing || !decoder)
            return;
        if (playFrom >= 0.0)
        {
            if (std::fabs(decoder->Position() - playFrom) > kResumeTolerance)
                decoder->Seek(playFrom);
            playFrom = -1.0;
        }
        decoder->MixInto(out, frames, *mix);
    }
};

std::unique_ptr<MovieSound> MovieSound::Make(const MovieAsset& asset, std::shared_ptr<const MovieAudioMix> mix)
{
    if (GetMovieSoundOutput() != MovieSoundOutput::kSpeaker || asset.GetAudioTrackIDs().empty() || !mix)
        return nullptr;
    HostAudio::Backend& speaker = HostAudio::CurrentBackend();
    if (speaker.outputCount() <= 0)
        return nullptr;
    const HostAudio::DeviceInfo info = speaker.outputInfo(0);
    const int rate = info.rate > 0 ? info.rate : 48000;
    const int channels = std::clamp(info.channels, 1, kMaxChannels);

    std::unique_ptr<MovieSound> sound(new MovieSound());
    sound->m_State = std::make_shared<State>();
    sound->m_State->mix = std::move(mix);
    const std::string location = asset.GetLocation();
    if (asset.IsFileURL())
    {
        auto decoder = std::make_unique<AudioDecoder>();
        if (!decoder->Open(location, rate, channels))
            return nullptr;
        sound->m_State->decoder = std::move(decoder);
    }
    else
    {
        // A network movie's file may take its time to open: the sound starts once it has.
        std::shared_ptr<State> state = sound->m_State;
        DispatchGlobal([state, location, rate, channels] {
            auto decoder = std::make_unique<AudioDecoder>();
            if (!decoder->Open(location, rate, channels))
                return;
            std::lock_guard<std::mutex> hold(state->lock);
            state->decoder = std::move(decoder);
        });
    }
    std::shared_ptr<State> state = sound->m_State;
    sound->m_Output = speaker.openOutput(0, rate, channels, kOutputBlockFrames,
                                         [state, channels](float* out, size_t frames) { state->Fill(out, frames, channels); });
    if (!sound->m_Output)
        return nullptr;
    return sound;
}

MovieSound::~MovieSound() { m_Output.reset(); }

void MovieSound::Play(double seconds)
{
    std::lock_guard<std::mutex> hold(m_State->lock);
    m_State->playing = true;
    m_State->playFrom = seconds;
}

void MovieSound::Pause()
{
    std::lock_guard<std::mutex> hold(m_State->lock);
    m_State->playing = false;
}
}
