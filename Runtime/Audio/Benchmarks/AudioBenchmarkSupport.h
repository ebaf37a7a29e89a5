#pragma once
// What the audio benchmarks share: a mono 16-bit PCM WAV of given samples and a file writer
// (benchmarks link no test framework, so not the test suites' helpers).

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace audio_bench
{
inline std::vector<uint8_t> Pcm16Wav(const std::vector<float>& samples, int rate)
{
    std::vector<uint8_t> w;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            w.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    put(36 + dataBytes, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(1, 2), put(uint32_t(rate), 4), put(uint32_t(rate) * 2, 4), put(2, 2), put(16, 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
    for (float f : samples)
        put(uint32_t(uint16_t(int16_t(std::lrint(f * 32767.0f)))), 2);
    return w;
}

// Where a benchmark's sound file goes: a folder of its own under the system's temporary folder,
// removed when the process ends (not the folder the benchmarks are run from).
inline std::string BenchPath(const std::string& name)
{
    struct Folder
    {
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("derud-audio-bench-" + std::to_string(getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static Folder folder;
    return (folder.path / name).string();
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace audio_bench
