#include "Host/Audio/AudioDevices.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace HostAudio {

namespace {
uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

bool ReadWavFile(const std::string& path, std::vector<float>& frames, int& channels, int& rate)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4))
        return false;
    int fmt = 0, bits = 0;
    channels = 0;
    rate = 0;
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
            size_t bps = size_t(bits / 8);
            size_t n = size / bps;
            frames.resize(n - n % size_t(channels));
            const unsigned char* p = &b[body];
            for (size_t i = 0; i < frames.size(); ++i, p += bps) {
                float v = 0;
                if (fmt == 3 && bits == 32) {
                    std::memcpy(&v, p, 4);
                } else if (bits == 8) {
                    v = (float(p[0]) - 128.0f) / 128.0f;
                } else if (bits == 16) {
                    v = float(int16_t(Le16(p))) / 32768.0f;
                } else if (bits == 24) {
                    int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
                    v = float(s) / 8388608.0f;
                } else {
                    v = float(double(int32_t(Le32(p))) / 2147483648.0);
                }
                frames[i] = v;
            }
            return fmt == 1 || fmt == 3;
        }
        pos = body + size + (size & 1);
    }
    return false;
}

}  // namespace HostAudio
