/*
 * Remuxes a movie with a newly assembled sound track. ExportComposition reads the base movie whole
 * into memory, its video as compressed packets and its sound as one PCM buffer, lays the frame
 * sounds into that buffer, and hands both to WriteMovie, which muxes them into a temporary file.
 * ReadPackets serves the base movie and, through ReadStereoPcm, the sound files. Small owner
 * structs release the libav objects on every return path, and the helpers report failure by
 * returning false with the text in `error`.
 */
#include "Host/VideoEncoding/CompositionExport.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Host/VideoEncoding/EncodingTexts.h"
#include "Host/VideoEncoding/VideoEncodingLibraries.h"

namespace host
{
namespace
{
constexpr int kRate = 44100;
constexpr int kBytesPerFrame = 4;
// Sample frames per audio packet of the exported track (about 93 ms).
constexpr int64_t kFramesPerPacket = 4096;

// Returns false in every case, so that a caller can set the text and leave in one statement.
bool Fail(const VideoEncodingLibraries& av, const std::string& what, int code, std::string* error)
{
    *error = what + ": " + av.ErrorText(code);
    return false;
}

// An input file, closed with its owner.
struct Input
{
    explicit Input(const VideoEncodingLibraries& libraries) : av(libraries) {}
    // The context is null before Open and after a failed avformat_open_input, which frees it
    // itself. When only the stream probing fails, the context is still open and is closed here.
    ~Input()
    {
        if (context)
            av.avformat_close_input(&context);
    }
    bool Open(const std::string& path, std::string* error)
    {
        int code = av.avformat_open_input(&context, path.c_str(), nullptr, nullptr);
        if (code < 0)
            return Fail(av, path + " cannot be read", code, error);
        if ((code = av.avformat_find_stream_info(context, nullptr)) < 0)
            return Fail(av, path + " cannot be read", code, error);
        return true;
    }
    // The index of the first stream of this type, or -1; further streams of the type are ignored.
    // Needs a successful Open, as it reads the context unchecked.
    int FindStream(AVMediaType type) const
    {
        for (unsigned i = 0; i < context->nb_streams; ++i)
            if (context->streams[i]->codecpar->codec_type == type)
                return static_cast<int>(i);
        return -1;
    }
    const VideoEncodingLibraries& av;
    AVFormatContext* context = nullptr;
};

// Owns the packets put into it. The muxer may take a packet's data while writing, but the packet
// structs themselves stay here and are freed with the list.
struct PacketList
{
    explicit PacketList(const VideoEncodingLibraries& libraries) : av(libraries) {}
    ~PacketList()
    {
        for (AVPacket*& packet : packets)
            av.av_packet_free(&packet);
    }
    const VideoEncodingLibraries& av;
    std::vector<AVPacket*> packets;
};

// The match has to be exact because samples are copied byte for byte into one buffer, with no
// resampling or channel conversion on the way.
bool IsStereoPcm(const AVCodecParameters& format)
{
    return format.codec_id == AV_CODEC_ID_PCM_S16LE && format.sample_rate == kRate && format.ch_layout.nb_channels == 2;
}

// Lays `bytes` at sample frame `at` of `pcm`, growing it with silence.
void Place(std::vector<uint8_t>& pcm, int64_t at, const uint8_t* bytes, size_t count)
{
    // With 40 bytes in pcm, 8 bytes laid at sample frame 20 go to offset 80: the buffer grows to
    // 88 and bytes 40 to 79 are silence. Where the range already holds sound, the new bytes
    // replace it; nothing is summed.
    const size_t offset = static_cast<size_t>(at) * kBytesPerFrame;
    if (pcm.size() < offset + count)
        pcm.resize(offset + count, 0);
    std::memcpy(pcm.data() + offset, bytes, count);
}

// Reads every packet of `input`: the video stream's kept in `video`, the sound's laid into `pcm`
// at their times.
bool ReadPackets(Input& input, int videoStream, int audioStream, PacketList* video, std::vector<uint8_t>* pcm, const std::string& path,
                 std::string* error)
{
    const VideoEncodingLibraries& av = input.av;
    for (;;)
    {
        // A fresh packet each round, because a video packet is handed over to the list and must
        // survive the next read. On the other paths it is freed before the round or the function
        // ends.
        AVPacket* packet = av.av_packet_alloc();
        if (packet == nullptr)
            return Fail(av, path + " cannot be read", AVERROR(ENOMEM), error);
        const int code = av.av_read_frame(input.context, packet);
        if (code == AVERROR_EOF)
        {
            av.av_packet_free(&packet);
            return true;
        }
        if (code < 0)
        {
            av.av_packet_free(&packet);
            return Fail(av, path + " cannot be read", code, error);
        }
        // ReadStereoPcm passes -1 and a null list, so no packet is kept for it.
        if (packet->stream_index == videoStream && video != nullptr)
        {
            video->packets.push_back(packet);
            continue;
        }
        if (packet->stream_index == audioStream)
        {
            const AVStream* stream = input.context->streams[audioStream];
            // A packet without a time follows what has been read so far. Otherwise its time is
            // turned into a sample position: pts 60 in a time base of 1/600 becomes sample 4410,
            // byte 17640 of the buffer.
            const int64_t at = packet->pts == AV_NOPTS_VALUE ? static_cast<int64_t>(pcm->size() / kBytesPerFrame)
                                                            : av.av_rescale_q(packet->pts, stream->time_base, AVRational{1, kRate});
            // A time before the start is laid at 0, since Place casts the position to unsigned.
            // The size is cut to whole sample frames, so 10 bytes count as 8.
            Place(*pcm, at < 0 ? 0 : at, packet->data, static_cast<size_t>(packet->size) / kBytesPerFrame * kBytesPerFrame);
        }
        av.av_packet_free(&packet);
    }
}

struct Output
{
    explicit Output(const VideoEncodingLibraries& libraries) : av(libraries) {}
    // avformat_free_context does not close the file, so that comes first. After WriteMovie has
    // closed it, pb is null and only the context is left to free.
    ~Output()
    {
        if (context)
        {
            if (context->pb)
                av.avio_closep(&context->pb);
            av.avformat_free_context(context);
        }
    }
    const VideoEncodingLibraries& av;
    AVFormatContext* context = nullptr;
};

// Makes the video track first and the sound track second; the sound track is made even when there
// are no samples. The time bases set here are only requests, which avformat_write_header may
// change, so the writers below rescale to the stream's value after the header.
bool AddStreams(Output& output, const AVStream& video, AVStream** videoOut, AVStream** audioOut, std::string* error)
{
    const VideoEncodingLibraries& av = output.av;
    *videoOut = av.avformat_new_stream(output.context, nullptr);
    *audioOut = av.avformat_new_stream(output.context, nullptr);
    if (*videoOut == nullptr || *audioOut == nullptr)
        return Fail(av, "the movie's tracks cannot be made", AVERROR(ENOMEM), error);
    // Brings along the codec's extra data, which players need to decode packets that are not
    // re-encoded. The tag is then cleared so that the muxer picks one that fits its own format.
    const int code = av.avcodec_parameters_copy((*videoOut)->codecpar, video.codecpar);
    if (code < 0)
        return Fail(av, "the video track cannot be copied", code, error);
    (*videoOut)->codecpar->codec_tag = 0;
    (*videoOut)->time_base = video.time_base;
    (*videoOut)->avg_frame_rate = video.avg_frame_rate;
    AVCodecParameters* sound = (*audioOut)->codecpar;
    sound->codec_type = AVMEDIA_TYPE_AUDIO;
    sound->codec_id = AV_CODEC_ID_PCM_S16LE;
    sound->format = AV_SAMPLE_FMT_S16;
    sound->sample_rate = kRate;
    av.av_channel_layout_default(&sound->ch_layout, 2);
    sound->bits_per_coded_sample = 16;
    sound->block_align = kBytesPerFrame;
    (*audioOut)->time_base = AVRational{1, kRate};
    return true;
}

// Uses the list up: av_interleaved_write_frame takes over each packet's data and leaves the packet
// blank, so the same list cannot be written twice.
bool WriteVideo(Output& output, PacketList& video, const AVStream& in, AVStream& out, std::string* error)
{
    const VideoEncodingLibraries& av = output.av;
    for (AVPacket* packet : video.packets)
    {
        packet->stream_index = out.index;
        // The byte position belonged to the input file; -1 marks it as unknown.
        packet->pos = -1;
        av.av_packet_rescale_ts(packet, in.time_base, out.time_base);
        const int code = av.av_interleaved_write_frame(output.context, packet);
        if (code < 0)
            return Fail(av, "the video cannot be written", code, error);
    }
    return true;
}

bool WriteSound(Output& output, const std::vector<uint8_t>& pcm, AVStream& out, std::string* error)
{
    const VideoEncodingLibraries& av = output.av;
    AVPacket* packet = av.av_packet_alloc();
    if (packet == nullptr)
        return Fail(av, EncodingTexts::kSoundNotWritten, AVERROR(ENOMEM), error);
    const int64_t frames = static_cast<int64_t>(pcm.size() / kBytesPerFrame);
    bool ok = true;
    // 10000 sample frames go out as packets of 4096, 4096 and 1808, starting at 0, 4096 and 8192.
    // An empty buffer writes no packet and still succeeds.
    for (int64_t at = 0; ok && at < frames; at += kFramesPerPacket)
    {
        const int64_t count = std::min(kFramesPerPacket, frames - at);
        int code = av.av_new_packet(packet, static_cast<int>(count * kBytesPerFrame));
        if (code >= 0)
        {
            std::memcpy(packet->data, pcm.data() + at * kBytesPerFrame, static_cast<size_t>(count * kBytesPerFrame));
            packet->pts = packet->dts = av.av_rescale_q(at, AVRational{1, kRate}, out.time_base);
            packet->duration = av.av_rescale_q(count, AVRational{1, kRate}, out.time_base);
            packet->stream_index = out.index;
            code = av.av_interleaved_write_frame(output.context, packet);
        }
        // One packet struct serves all rounds, so it is emptied before the next av_new_packet,
        // whether or not the write took its data.
        av.av_packet_unref(packet);
        ok = code >= 0 || Fail(av, EncodingTexts::kSoundNotWritten, code, error);
    }
    av.av_packet_free(&packet);
    return ok;
}

// The order is fixed by the muxer: streams before the header, the header before any packet, the
// trailer after the last one. On an early return the Output closes the file, so the caller can
// then remove it.
bool WriteMovie(const VideoEncodingLibraries& av, const std::string& path, PacketList& video, const AVStream& videoIn, const std::vector<uint8_t>& pcm,
                std::string* error)
{
    Output output(av);
    // The format is named outright because the path ends in ".part", which would not tell
    // libavformat which muxer to use.
    int code = av.avformat_alloc_output_context2(&output.context, nullptr, "mov", path.c_str());
    if (code < 0)
        return Fail(av, EncodingTexts::kMuxerNotMade, code, error);
    AVStream* videoOut = nullptr;
    AVStream* audioOut = nullptr;
    if (!AddStreams(output, videoIn, &videoOut, &audioOut, error))
        return false;
    if ((code = av.avio_open(&output.context->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return Fail(av, path + " cannot be opened", code, error);
    if ((code = av.avformat_write_header(output.context, nullptr)) < 0)
        return Fail(av, EncodingTexts::kHeaderNotWritten, code, error);
    if (!WriteVideo(output, video, videoIn, *videoOut, error) || !WriteSound(output, pcm, *audioOut, error))
        return false;
    if ((code = av.av_write_trailer(output.context)) < 0)
        return Fail(av, EncodingTexts::kTrailerNotWritten, code, error);
    // Closed here and not left to the destructor, which drops the result: the last buffered bytes
    // may be written only now, and a failure must keep the part from being renamed.
    if ((code = av.avio_closep(&output.context->pb)) < 0)
        return Fail(av, path + " cannot be closed", code, error);
    return true;
}
}

bool ReadStereoPcm(const std::string& path, std::vector<uint8_t>* pcm, std::string* error)
{
    const VideoEncodingLibraries* av = OpenVideoEncodingLibraries(error);
    if (av == nullptr)
        return false;
    Input input(*av);
    if (!input.Open(path, error))
        return false;
    const int stream = input.FindStream(AVMEDIA_TYPE_AUDIO);
    if (stream < 0 || !IsStereoPcm(*input.context->streams[stream]->codecpar))
    {
        *error = path + " holds no 16-bit stereo PCM sound at 44100 Hz";
        return false;
    }
    // Read into a buffer of its own because ReadPackets places samples from the start of the
    // buffer it is given, which would overwrite what pcm already holds. It also leaves pcm
    // untouched on failure.
    std::vector<uint8_t> samples;
    if (!ReadPackets(input, -1, stream, nullptr, &samples, path, error))
        return false;
    pcm->insert(pcm->end(), samples.begin(), samples.end());
    return true;
}

bool ExportComposition(const Composition& composition, const std::string& destPath, std::string* error)
{
    const VideoEncodingLibraries* av = OpenVideoEncodingLibraries(error);
    if (av == nullptr)
        return false;
    Input base(*av);
    if (!base.Open(composition.basePath, error))
        return false;
    const int videoStream = base.FindStream(AVMEDIA_TYPE_VIDEO);
    const int audioStream = base.FindStream(AVMEDIA_TYPE_AUDIO);
    if (videoStream < 0)
    {
        *error = composition.basePath + " has no video track";
        return false;
    }
    // A base without sound is accepted and starts from an empty buffer; one in another format is
    // refused before any packet is read.
    if (audioStream >= 0 && !IsStereoPcm(*base.context->streams[audioStream]->codecpar))
    {
        *error = composition.basePath + " holds a sound track other than 16-bit stereo PCM at 44100 Hz";
        return false;
    }
    PacketList video(*av);
    std::vector<uint8_t> pcm;
    if (!ReadPackets(base, videoStream, audioStream, &video, &pcm, composition.basePath, error))
        return false;
    for (const Composition::Sound& sound : composition.sounds)
    {
        std::vector<uint8_t> samples;
        if (!ReadStereoPcm(sound.path, &samples, error))
            return false;
        // Sounds are laid in list order, so where two overlap the later one is heard. A sound at
        // sample 423360 starts at byte 1693440.
        Place(pcm, sound.atSample, samples.data(), samples.size());
    }
    const std::string part = destPath + ".part";
    // The base stays open until here because WriteMovie still reads its video stream's codec
    // parameters and time base.
    if (!WriteMovie(*av, part, video, *base.context->streams[videoStream], pcm, error))
    {
        std::remove(part.c_str());
        return false;
    }
    if (std::rename(part.c_str(), destPath.c_str()) != 0)
    {
        *error = destPath + " cannot be replaced: " + std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return true;
}
}
