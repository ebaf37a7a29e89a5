/*
 * Builds a whole CAF file in memory, then writes it in one go: MakeStereoPcmCaf lays out the file
 * header, the desc chunk and the data chunk, and WriteStereoPcmCaf checks the arguments first and
 * puts the bytes on disk. Header fields are big-endian, while the samples are copied as they come.
 */
#include "Host/VideoEncoding/CafWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host
{
namespace
{
// Most significant byte first, by shifts, so the machine's own byte order does not matter: 11764
// in 4 bytes gives 00 00 2D F4.
void PutBigEndian(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutCode(std::vector<uint8_t>& out, const char (&code)[5]) { out.insert(out.end(), code, code + 4); }

constexpr uint32_t kLittleEndianFlag = 2;
constexpr int kBytesPerFrame = 4;
}

std::vector<uint8_t> MakeStereoPcmCaf(int sampleRate, const uint8_t* pcm, int64_t sampleFrames)
{
    std::vector<uint8_t> file;
    const uint64_t dataBytes = static_cast<uint64_t>(sampleFrames) * kBytesPerFrame;
    // 8 bytes of file header, 12 + 32 of desc, 12 of data chunk header and 4 of edit count make
    // the 68.
    file.reserve(68 + dataBytes);
    PutCode(file, "caff");
    PutBigEndian(file, 1, 2); // file version
    PutBigEndian(file, 0, 2); // file flags
    PutCode(file, "desc");
    PutBigEndian(file, 32, 8);
    double rate = sampleRate;
    uint64_t rateBits;
    std::memcpy(&rateBits, &rate, sizeof(rateBits));
    PutBigEndian(file, rateBits, 8);
    PutCode(file, "lpcm");
    PutBigEndian(file, kLittleEndianFlag, 4);
    PutBigEndian(file, kBytesPerFrame, 4); // bytes per packet
    PutBigEndian(file, 1, 4);              // frames per packet
    PutBigEndian(file, 2, 4);              // channels
    PutBigEndian(file, 16, 4);             // bits per channel
    PutCode(file, "data");
    // The chunk size covers the edit count as well: 2940 frames give 11760 sample bytes and a size
    // of 11764.
    PutBigEndian(file, 4 + dataBytes, 8);
    PutBigEndian(file, 0, 4); // edit count
    if (dataBytes > 0)
        file.insert(file.end(), pcm, pcm + dataBytes);
    return file;
}

bool WriteStereoPcmCaf(const std::string& path, int sampleRate, const uint8_t* pcm, int64_t sampleFrames, std::string* error)
{
    // Keeps a negative count from MakeStereoPcmCaf, which casts it to unsigned. Zero frames with a
    // null pcm pass and give a file of 68 bytes.
    if (sampleRate < 1 || sampleFrames < 0 || (sampleFrames > 0 && pcm == nullptr))
    {
        *error = "a frame sound needs a positive sample rate and its samples";
        return false;
    }
    const std::vector<uint8_t> bytes = MakeStereoPcmCaf(sampleRate, pcm, sampleFrames);
    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        *error = "the sound file " + path + " cannot be created: " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept here because fclose may change errno after a failed write.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        *error = "the sound file " + path + " cannot be written: " + std::strerror(written && closed ? errno : writeErrno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
}
