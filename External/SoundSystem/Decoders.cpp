/*
 * Opens WAV, Ogg Vorbis and raw PCM sources as decoders, and reads the member table of a sound
 * bank. Each opener takes ownership of the source, checks the headers or the given layout, fills
 * in the decoder's format fields and sets out only on success. After that, read hands out whole
 * frames from the current position and seek moves that position. WAV and raw data share one PCM
 * class that works by byte offset, while Ogg goes through libvorbisfile with callbacks onto the
 * source.
 */
#include "External/SoundSystem/Engine.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace SoundSystem {

namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters. The
// casts come before the shifts because a top byte of 0x80 or more would overflow a plain int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Sizes a decoder trusts: a format with more is refused rather than believed.
constexpr int kMaxRate = 768000;

// PCM frames at a fixed offset of the source (WAV data chunks, raw files).
class PcmDecoder : public Decoder {
public:
    // blockAlign must not be zero, as read divides by it. The opener sets frames and the format
    // fields after construction.
    PcmDecoder(std::unique_ptr<FileSource> src, uint32_t dataOffset, uint32_t blockAlign, bool unsigned8)
        : m_Src(std::move(src)), m_Offset(dataOffset), m_Align(blockAlign), m_Unsigned8(unsigned8) {}
    // dst needs room for want * m_Align bytes. At the end of the sound the result is OK with *got
    // at 0.
    Result read(uint8_t* dst, uint32_t want, uint32_t* got) override
    {
        *got = 0;
        uint64_t left = frames > m_Frame ? frames - m_Frame : 0;
        uint32_t n = uint32_t(std::min<uint64_t>(want, left));
        if (n == 0)
            return OK;
        // The source is positioned anew for each read, so seek need only store a frame number.
        // With data at offset 44 and 4-byte frames, frame 100 is read from byte 444.
        Result r = m_Src->seek(uint32_t(m_Offset + m_Frame * m_Align));
        if (r != OK)
            return ERR_FILE_BAD;
        uint32_t bytes = 0;
        r = m_Src->read(dst, n * m_Align, &bytes);
        // Only whole frames count: 10 bytes of 4-byte frames give 2, and the 2 spare bytes are
        // read again next time.
        uint32_t whole = bytes / m_Align;
        if (m_Unsigned8)
            for (uint32_t i = 0; i < whole * m_Align; ++i)
                dst[i] ^= 0x80;   // WAV's 8-bit samples are unsigned; ours are signed
        // Moved on before the short-read check, so the position agrees with *got even when an
        // error is returned.
        m_Frame += whole;
        *got = whole;
        if (whole < n)
            return r == OK || r == ERR_FILE_EOF ? ERR_FILE_BAD : r;   // the data ended before its size said
        return OK;
    }
    Result seek(uint64_t frame) override
    {
        // Seeking to exactly frames is allowed; the next read then yields nothing.
        if (frame > frames)
            return ERR_INVALID_PARAM;
        m_Frame = frame;
        return OK;
    }

private:
    std::unique_ptr<FileSource> m_Src;
    uint64_t m_Offset;
    uint32_t m_Align;
    bool m_Unsigned8;
    uint64_t m_Frame = 0;
};

// ---- Ogg Vorbis through libvorbisfile over a FileSource ----
size_t OggRead(void* ptr, size_t size, size_t nmemb, void* ds)
{
    auto* src = static_cast<FileSource*>(ds);
    uint64_t want = uint64_t(size) * nmemb;
    // The source takes a 32-bit count. A capped request is just a short read, which fread-style
    // callers must expect.
    if (want > 0x7FFFFFFF)
        want = 0x7FFFFFFF;
    uint32_t got = 0;
    Result r = src->read(ptr, uint32_t(want), &got);
    // A zero return alone means end of file to libvorbisfile; a nonzero errno beside it marks a
    // read error. Bytes that arrived before an error are still delivered.
    if (r != OK && r != ERR_FILE_EOF && got == 0) {
        errno = EIO;
        return 0;
    }
    return size ? got / size : 0;
}
int OggSeek(void* ds, ogg_int64_t offset, int whence)
{
    auto* src = static_cast<FileSource*>(ds);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(src->tell()) : int64_t(src->size());
    int64_t pos = base + offset;
    // The position just past the last byte is valid, because the library seeks to the end to learn
    // the length.
    if (pos < 0 || pos > int64_t(src->size()))
        return -1;
    return src->seek(uint32_t(pos)) == OK ? 0 : -1;
}
long OggTell(void* ds) { return long(static_cast<FileSource*>(ds)->tell()); }

class OggDecoder : public Decoder {
public:
    explicit OggDecoder(std::unique_ptr<FileSource> src) : m_Src(std::move(src)) {}
    ~OggDecoder() override
    {
        // Runs before the members are destroyed, so the source that m_File points to is still
        // alive here.
        if (m_Open)
            ov_clear(&m_File);
    }
    Result open()
    {
        // The close callback is null because m_Src owns the source; ov_clear must not close it.
        ov_callbacks cb{OggRead, OggSeek, nullptr, OggTell};
        if (ov_open_callbacks(m_Src.get(), &m_File, nullptr, 0, cb) < 0)
            return ERR_FORMAT;
        // Set only after a successful open, since a failed one leaves nothing for ov_clear. The
        // checks below may still fail, and the destructor then cleans up.
        m_Open = true;
        vorbis_info* vi = ov_info(&m_File, -1);
        if (!vi || vi->channels < 1 || vi->channels > kMaxChannels || vi->rate < 1 || vi->rate > kMaxRate)
            return ERR_FORMAT;
        ogg_int64_t total = ov_pcm_total(&m_File, -1);
        if (total < 0)
            return ERR_FORMAT;   // unseekable: its length is unknown
        type = SOUND_TYPE_OGGVORBIS;
        format = SOUND_FORMAT_PCM16;
        channels = vi->channels;
        rate = int(vi->rate);
        frames = uint64_t(total);
        rawBytes = m_Src->size();
        return OK;
    }
    Result read(uint8_t* dst, uint32_t want, uint32_t* got) override
    {
        *got = 0;
        // Two bytes per sample, matching the ov_read arguments below: little-endian, 16-bit,
        // signed.
        uint32_t frameBytes = uint32_t(channels) * 2;
        uint32_t done = 0;
        // One ov_read call may return far less than asked for, so it is repeated until want is met
        // or the stream ends.
        while (done < want) {
            int section = 0;
            long n = ov_read(&m_File, reinterpret_cast<char*>(dst + size_t(done) * frameBytes), int((want - done) * frameBytes), 0, 2, 1, &section);
            if (n == OV_HOLE)
                continue;   // a gap in the data: the decoder resynchronises
            if (n < 0) {
                *got = done;
                return ERR_FILE_BAD;
            }
            if (n == 0)
                break;
            // Checked before done grows, so frames with another channel count are never reported
            // to the caller.
            vorbis_info* vi = ov_info(&m_File, section);
            if (!vi || vi->channels != channels) {
                *got = done;
                return ERR_FORMAT;   // a chained stream that changes its layout
            }
            done += uint32_t(n) / frameBytes;
        }
        *got = done;
        return OK;
    }
    Result seek(uint64_t frame) override { return ov_pcm_seek(&m_File, ogg_int64_t(frame)) == 0 ? OK : ERR_FILE_COULDNOTSEEK; }

private:
    std::unique_ptr<FileSource> m_Src;
    OggVorbis_File m_File{};
    bool m_Open = false;
};

}  // namespace

Result OpenWavDecoder(std::unique_ptr<FileSource> src, std::unique_ptr<Decoder>& out)
{
    uint8_t head[12];
    if (src->size() < 12 || ReadExact(*src, 0, head, 12) != OK)
        return ERR_FORMAT;
    if (std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVE", 4))
        return ERR_FORMAT;
    uint32_t fileSize = src->size();
    // 64 bits wide, so adding a chunk size near 4 GB cannot wrap round and pass the bounds checks.
    uint64_t pos = 12;
    int fmtTag = 0, channels = 0, bits = 0, align = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    // The data chunk the sound plays, with the layout its fmt chunk gave it.
    struct Data {
        SoundFormat format = SOUND_FORMAT_NONE;
        int channels = 0, align = 0;
        uint32_t rate = 0, size = 0;
        uint64_t body = 0;
    } data;
    // Fewer than 8 bytes left cannot hold a chunk header and are ignored.
    while (pos + 8 <= fileSize) {
        uint8_t ch[8];
        if (ReadExact(*src, uint32_t(pos), ch, 8) != OK)
            return ERR_FILE_BAD;
        uint32_t size = Le32(ch + 4);
        uint64_t body = pos + 8;
        if (!std::memcmp(ch, "fmt ", 4)) {
            if (size < 16 || body + size > fileSize)
                return ERR_FORMAT;
            // Zeroed and filled with at most 40 bytes, so a longer fmt chunk cannot overrun it.
            uint8_t f[40]{};
            if (ReadExact(*src, uint32_t(body), f, std::min<uint32_t>(size, 40)) != OK)
                return ERR_FILE_BAD;
            fmtTag = Le16(f);
            channels = Le16(f + 2);
            rate = Le32(f + 4);
            align = Le16(f + 12);
            bits = Le16(f + 14);
            if (fmtTag == 0xFFFE) {   // extensible: the sub-format's first two bytes are the tag
                if (size < 40)
                    return ERR_FORMAT;
                // Fewer valid bits than the container has are accepted, and the samples are then
                // read at container width: 24 valid bits in 32 play as PCM32.
                int valid = Le16(f + 18);
                if (valid > bits)
                    return ERR_FORMAT;
                fmtTag = Le16(f + 24);
            }
            haveFmt = true;
        } else if (!std::memcmp(ch, "data", 4)) {
            // The layout must be known before the data can be measured in frames, so fmt has to
            // come first.
            if (!haveFmt)
                return ERR_FORMAT;
            if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > uint32_t(kMaxRate))
                return ERR_FORMAT;
            SoundFormat format = SOUND_FORMAT_NONE;
            if (fmtTag == 1) {
                format = bits == 8 ? SOUND_FORMAT_PCM8 : bits == 16 ? SOUND_FORMAT_PCM16 : bits == 24 ? SOUND_FORMAT_PCM24 : bits == 32 ? SOUND_FORMAT_PCM32 : SOUND_FORMAT_NONE;
            } else if (fmtTag == 3 && bits == 32) {
                format = SOUND_FORMAT_PCMFLOAT;
            }
            // Frames must be tightly packed: 24-bit stereo needs an align of 6, and 8 is refused.
            // This also keeps align above zero for the divisions that follow.
            if (format == SOUND_FORMAT_NONE || align != channels * bits / 8)
                return ERR_FORMAT;
            if (body + size > fileSize)
                return ERR_FILE_BAD;   // the data chunk runs past the file: truncated
            // Copied, because the loop may go on and a later fmt chunk would overwrite the local
            // variables.
            data = {format, channels, align, rate, size, body};
            // Less than one frame holds no sound: a later data chunk may hold it; without one
            // the sound is empty.
            if (size >= uint32_t(align))
                break;
        }
        if (body + size > fileSize)
            return ERR_FILE_BAD;   // a chunk past the end of the data
        // Chunks start on even offsets, so an odd size has a pad byte: a 5-byte chunk at 12 has
        // its body at 20 and the next chunk at 26.
        pos = body + size + (size & 1);
    }
    if (data.format == SOUND_FORMAT_NONE)
        return ERR_FORMAT;
    auto dec = std::make_unique<PcmDecoder>(std::move(src), uint32_t(data.body), uint32_t(data.align), data.format == SOUND_FORMAT_PCM8);
    dec->type = SOUND_TYPE_WAV;
    dec->format = data.format;
    dec->channels = data.channels;
    dec->rate = int(data.rate);
    // Rounds down, so a partial last frame is never played: 1003 bytes of 4-byte frames give 250.
    dec->frames = data.size / uint32_t(data.align);
    dec->rawBytes = data.size;
    out = std::move(dec);
    return OK;
}

Result OpenOggDecoder(std::unique_ptr<FileSource> src, std::unique_ptr<Decoder>& out)
{
    // The decoder owns the source from here on, so a failed open destroys both and leaves out
    // untouched.
    auto dec = std::make_unique<OggDecoder>(std::move(src));
    Result r = dec->open();
    if (r != OK)
        return r;
    out = std::move(dec);
    return OK;
}

Result OpenRawDecoder(std::unique_ptr<FileSource> src, SoundFormat format, int channels, int rate, std::unique_ptr<Decoder>& out)
{
    int bps = BytesPerSample(format);
    if (bps == 0 || channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxRate)
        return ERR_INVALID_PARAM;
    // The sound starts wherever the source stands now and runs to its end, so the caller chooses
    // the start by seeking first.
    uint32_t offset = src->tell();
    uint32_t align = uint32_t(bps * channels);
    uint32_t size = src->size() - offset;
    // No sign flip is asked for: raw 8-bit samples are taken as already signed.
    auto dec = std::make_unique<PcmDecoder>(std::move(src), offset, align, false);
    dec->frames = size / align;
    dec->rawBytes = size;
    dec->type = SOUND_TYPE_RAW;
    dec->format = format;
    dec->channels = channels;
    dec->rate = rate;
    out = std::move(dec);
    return OK;
}

Result ReadBankTable(FileSource& src, std::vector<BankMember>& members)
{
    uint8_t head[12];
    if (src.size() < 12 || ReadExact(src, 0, head, 12) != OK || std::memcmp(head, "SSBK", 4))
        return ERR_FORMAT;
    if (Le32(head + 4) != 1)
        return ERR_FORMAT;
    uint32_t count = Le32(head + 8);
    constexpr uint32_t kEntry = 44;
    // The limit also keeps the 32-bit entry offsets below from overflowing.
    if (count == 0 || count > 4096)
        return ERR_FORMAT;
    if (12 + uint64_t(count) * kEntry > src.size())
        return ERR_FILE_BAD;
    // A bad header leaves the caller's list as it was. A bad entry further on leaves the entries
    // read before it.
    members.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t e[kEntry];
        if (ReadExact(src, 12 + i * kEntry, e, kEntry) != OK)
            return ERR_FILE_BAD;
        BankMember m;
        uint32_t type = Le32(e);
        m.offset = Le32(e + 4);
        m.size = Le32(e + 8);
        // One byte longer than the stored field and zeroed, so a name filling all 32 bytes still
        // ends.
        char name[33]{};
        std::memcpy(name, e + 12, 32);
        m.name = name;
        if (type != SOUND_TYPE_WAV && type != SOUND_TYPE_OGGVORBIS)
            return ERR_FORMAT;
        m.type = SoundType(type);
        // Added in 64 bits, so a large offset plus a large size cannot wrap and look valid.
        if (m.size == 0 || uint64_t(m.offset) + m.size > src.size())
            return ERR_FILE_BAD;   // a member past the data
        members.push_back(m);
    }
    return OK;
}

}  // namespace SoundSystem
