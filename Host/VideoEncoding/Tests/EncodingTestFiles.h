#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// What the movie export's tests share: folders of their own, packed RGB frames and PCM blocks
// that tell their place, and the output of ffprobe and ffmpeg (the independent readers).
namespace encodingtest
{
// A folder of its own under $TMPDIR (each suite has its own), removed with the object.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "encodingXXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ignored);
    }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// A picture whose colour depends on `index`, with a gradient so the encoder has detail.
inline std::vector<uint8_t> MakeFrame(int width, int height, int index)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            pixel[0] = static_cast<uint8_t>(40 + index * 23);
            pixel[1] = static_cast<uint8_t>(x * 255 / width);
            pixel[2] = static_cast<uint8_t>(y * 255 / height);
        }
    return rgb;
}

// `frames` stereo sample frames of 16-bit little-endian PCM, each sample a value of `seed`.
inline std::vector<uint8_t> MakePcm(int frames, int seed)
{
    std::vector<uint8_t> pcm(static_cast<size_t>(frames) * 4);
    for (int i = 0; i < frames * 2; ++i)
    {
        const int16_t value = static_cast<int16_t>((seed * 997 + i * 31) % 20000 - 10000);
        pcm[2 * i] = static_cast<uint8_t>(value & 0xFF);
        pcm[2 * i + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
    return pcm;
}

// What a command wrote on standard output, and whether it ended with status 0.
struct CommandOutput
{
    std::string text;
    bool ok = false;
};

// Under a hang guard: a command still running after ten minutes (each takes a second) is ended
// with its process group (SIGTERM, then SIGKILL) and fails.
inline CommandOutput Run(const std::string& command)
{
    CommandOutput output;
    FILE* pipe = popen(("timeout -k 10 600 " + command).c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 65536> buffer;
    size_t count;
    while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.text.append(buffer.data(), count);
    output.ok = pclose(pipe) == 0;
    return output;
}

inline std::string Quote(const std::string& path) { return "'" + path + "'"; }

// ffprobe's `key=value` lines of `what` (for example "-show_streams") for `path`.
inline CommandOutput Probe(const std::string& path, const std::string& what)
{
    return Run("ffprobe -v error " + what + " -of default=noprint_wrappers=1 " + Quote(path));
}

// The decoded sound of `path` as 16-bit stereo 44,100 Hz bytes.
inline std::vector<uint8_t> DecodedSound(const std::string& path)
{
    const CommandOutput output = Run("ffmpeg -v error -i " + Quote(path) + " -map 0:a -f s16le -ac 2 -ar 44100 -");
    return std::vector<uint8_t>(output.text.begin(), output.text.end());
}

// The checksums of the video packets of `path` as stored (no decoding).
inline std::string VideoPacketSums(const std::string& path)
{
    return Run("ffmpeg -v error -i " + Quote(path) + " -map 0:v -c copy -f framemd5 -").text;
}

inline int CountLines(const std::string& text, const std::string& fragment)
{
    int count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}
}
