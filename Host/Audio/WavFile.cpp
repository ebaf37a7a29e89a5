#include "Host/Audio/AudioDevices.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace HostAudio {

namespace {
uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// The whole file, read at its size (a file of minutes is read once, not grown through
// doublings). Only a regular file has one: a folder opens as a stream whose end lies at 2^63
// bytes, and a device or pipe never ends; either is no WAV file.
bool ReadWhole(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f)
        return false;
    const std::streamoff size = f.tellg();
    if (size < 0 || !f.seekg(0))
        return false;
    bytes.resize(size_t(size));
    return size == 0 || bool(f.read(reinterpret_cast<char*>(bytes.data()), size));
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
    if (!frames.empty())
        std::memcpy(samples.bytes.data(), frames.data(), samples.bytes.size());
    samples.count = frames.size();
    samples.channels = channels;
    samples.rate = rate;
    return samples;
}

void WavSamples::Convert(size_t from, size_t n, float* dst) const
{
    const size_t bps = size_t(bits / 8);
    const unsigned char* p = bytes.data() + first + from * bps;
    for (size_t i = 0; i < n; ++i, p += bps)
        dst[i] = SampleAt(p, format, bits);
}

bool ReadWavSamples(const std::string& path, WavSamples& samples)
{
    std::vector<unsigned char> b;
    if (!ReadWhole(path, b))
        return false;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4))
        return false;
    int fmt = 0, bits = 0, channels = 0, rate = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        uint32_t size = Le32(&b[pos + 4]);
        size_t body = pos + 8;
        if (size > b.size() - body)
            return false;
        if (!std::memcmp(&b[pos], "fmt ", 4) && size >= 16) {
            fmt = Le16(&b[body]);
            channels = Le16(&b[body + 2]);
            rate = int(Le32(&b[body + 4]));
            bits = Le16(&b[body + 14]);
            if (fmt == 0xFFFE && size >= 26)
                fmt = Le16(&b[body + 24]);
        } else if (!std::memcmp(&b[pos], "data", 4)) {
            if (channels < 1 || channels > 8 || rate < 1 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return false;
            if (fmt != 1 && fmt != 3)
                return false;
            size_t n = size / size_t(bits / 8);
            samples.count = n - n % size_t(channels);
            samples.first = body;
            samples.format = fmt;
            samples.bits = bits;
            samples.channels = channels;
            samples.rate = rate;
            samples.bytes = std::move(b);
            return true;
        }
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
