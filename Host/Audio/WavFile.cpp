/*
 * Parses WAV files and turns their samples into floats, normally without loading the file.
 * ReadWavSamples walks the chunks, checks the format and records where the sample data starts,
 * handing the open descriptor to the WavSamples it fills. Convert then reads and converts any
 * stretch on demand, from that descriptor or from bytes held in memory when there is no file.
 * ReadWavFile chains the two to convert everything at once.
 */
#include "Host/Audio/AudioDevices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace HostAudio {

namespace {
// Each byte is widened to unsigned before its shift: a top byte of 0x80 or more shifted by 24 as
// an int would run into the sign bit.
uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// The file open for reading, with its size. Only a regular file has one: a folder opens as a
// stream whose end lies at 2^63 bytes, and a device or pipe never ends (and may block the
// opening); either is no WAV file.
std::shared_ptr<const int> OpenRegular(const std::string& path, uint64_t& size)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    // O_NONBLOCK keeps the open from hanging should the path have become a pipe since the check
    // above; O_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    // The descriptor closes with the last holder of the pointer, so copies of a WavSamples can
    // share one open file. Owning it from here on also closes it on the early return below.
    auto file = std::shared_ptr<const int>(new int(fd), [](const int* owned) {
        ::close(*owned);
        delete owned;
    });
    // Checked again on the descriptor itself, since the path may name something else by the time
    // it is opened.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    size = uint64_t(status.st_size);
    return file;
}

// `n` bytes at `offset`; the bytes past what the file holds are left as they are.
size_t ReadAt(int fd, uint64_t offset, unsigned char* to, size_t n)
{
    size_t done = 0;
    while (done < n) {
        // pread leaves the file position alone, so readers sharing the descriptor do not disturb
        // each other. It may return less than asked for; the loop goes on until an end of file or
        // an error.
        const ssize_t got = ::pread(fd, to + done, n - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += size_t(got);
    }
    return done;
}

float SampleAt(const unsigned char* p, int fmt, int bits)
{
    if (fmt == 3 && bits == 32) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if (bits == 8)
        return (float(p[0]) - 128.0f) / 128.0f;
    if (bits == 16)
        return float(int16_t(Le16(p))) / 32768.0f;
    if (bits == 24) {
        // Puts the three bytes at the top of a 32-bit word, then shifts back down to spread the
        // sign: FF FF FF becomes 0xFFFFFF00 and then -1.
        int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        return float(s) / 8388608.0f;
    }
    return float(double(int32_t(Le32(p))) / 2147483648.0);
}
}  // namespace

WavSamples WavSamples::FromFloats(const std::vector<float>& frames, int channels, int rate)
{
    WavSamples samples;
    samples.bytes.resize(frames.size() * sizeof(float));
    // An empty vector may have a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (!frames.empty())
        std::memcpy(samples.bytes.data(), frames.data(), samples.bytes.size());
    samples.count = frames.size();
    samples.channels = channels;
    samples.rate = rate;
    return samples;
}

// `from` and `n` count single samples across all channels, not frames. The caller keeps the range
// within `count`.
void WavSamples::Convert(size_t from, size_t n, float* dst) const
{
    const size_t bps = size_t(bits / 8);
    if (!file) {
        const unsigned char* p = bytes.data() + first + from * bps;
        for (size_t i = 0; i < n; ++i, p += bps)
            dst[i] = SampleAt(p, format, bits);
        return;
    }
    // A stretch at a time through a small buffer: a reader asks for a refresh's frames.
    unsigned char chunk[16384];
    // Whole samples only, so none is split between two reads: at 24 bits 5461 samples use 16383
    // bytes and the last byte stays idle.
    const size_t perChunk = sizeof(chunk) / bps;
    while (n > 0) {
        const size_t take = std::min(n, perChunk);
        // The division drops a sample that the file holds only in part; it becomes silence with
        // the rest.
        const size_t got = ReadAt(*file, uint64_t(first) + uint64_t(from) * bps, chunk, take * bps) / bps;
        const unsigned char* p = chunk;
        for (size_t i = 0; i < got; ++i, p += bps)
            dst[i] = SampleAt(p, format, bits);
        std::fill(dst + got, dst + take, 0.0f);
        from += take;
        dst += take;
        n -= take;
    }
}

bool ReadWavSamples(const std::string& path, WavSamples& samples)
{
    uint64_t length = 0;
    std::shared_ptr<const int> file = OpenRegular(path, length);
    if (!file)
        return false;
    unsigned char head[12];
    if (length < 12 || ReadAt(*file, 0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVE", 4))
        return false;
    int fmt = 0, bits = 0, channels = 0, rate = 0;
    uint64_t pos = 12;
    while (pos + 8 <= length) {
        unsigned char chunk[8];
        if (ReadAt(*file, pos, chunk, 8) != 8)
            return false;
        uint32_t size = Le32(chunk + 4);
        uint64_t body = pos + 8;
        // Written as a subtraction so that it cannot overflow; the loop condition guarantees body
        // <= length. A chunk claiming more than the file holds is refused.
        if (size > length - body)
            return false;
        if (!std::memcmp(chunk, "fmt ", 4) && size >= 16) {
            unsigned char f[26] = {};
            const size_t want = std::min<size_t>(size, sizeof(f));
            if (ReadAt(*file, body, f, want) != want)
                return false;
            fmt = Le16(&f[0]);
            channels = Le16(&f[2]);
            rate = int(Le32(&f[4]));
            bits = Le16(&f[14]);
            // In the extensible format the real tag is the first two bytes of the sub-format
            // field, at offset 24.
            if (fmt == 0xFFFE && size >= 26)
                fmt = Le16(&f[24]);
        } else if (!std::memcmp(chunk, "data", 4)) {
            // A data chunk ahead of any format chunk ends here too, with channels still 0. The
            // check on bits also keeps the division below from dividing by zero.
            if (channels < 1 || channels > 8 || rate < 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return false;
            if (fmt != 1 && fmt != 3)
                return false;
            size_t n = size / size_t(bits / 8);
            // `samples` is first touched here, after every check, so a refused file leaves the
            // caller's value as it was.
            samples.bytes.clear();
            samples.file = std::move(file);
            // Cuts a trailing partial frame: seven stereo samples count as six.
            samples.count = n - n % size_t(channels);
            samples.first = size_t(body);
            samples.format = fmt;
            samples.bits = bits;
            samples.channels = channels;
            samples.rate = rate;
            return true;
        }
        // Chunks start at even offsets: a 5-byte chunk at 12 takes 8 header bytes, its body and
        // one pad byte, so the next starts at 26.
        pos = body + size + (size & 1);
    }
    return false;
}

bool ReadWavFile(const std::string& path, std::vector<float>& frames, int& channels, int& rate)
{
    WavSamples samples;
    if (!ReadWavSamples(path, samples))
        return false;
    channels = samples.channels;
    rate = samples.rate;
    frames.resize(samples.count);
    samples.Convert(0, samples.count, frames.data());
    return true;
}

}  // namespace HostAudio
