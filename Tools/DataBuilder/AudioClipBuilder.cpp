/*
 * Makes the bytes of a sound file and the facts a clip stores about it. The bytes come from a
 * content file, from the signal generator or from samples passed in, and generated frames go
 * through one of two encoders. Whatever the source, ReadFacts runs last: it decodes the finished
 * bytes and fills in channels, rate, bits and length from what the decoder reports, not from what
 * was asked for. The first failure ends the build with a message that begins with the clip's name.
 */
#include "Tools/DataBuilder/AudioClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "External/SoundSystem/OggVorbisEncoder.h"
#include "External/SoundSystem/SoundSystem.h"

namespace
{
// Appends the low `bytes` bytes of value, least significant first, whatever the host's own byte
// order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The generated signal, interleaved: a sine tone, or white noise from a fixed seed (tone 0), so
// builds repeat byte for byte. Quantised to 16 bits, as the WAV form stores it.
std::vector<float> GenerateFrames(const AudioClipDescription& clip)
{
    // Rounded, not truncated, because seconds is a float: 0.7 s at 44100 Hz works out just below
    // 30870 and truncation would lose a frame.
    const uint32_t frames = uint32_t(std::lround(double(clip.seconds) * clip.rate));
    std::vector<float> out;
    out.reserve(size_t(frames) * size_t(clip.channels));
    uint32_t noise = 0x12345678u;
    for (uint32_t f = 0; f < frames; ++f)
    {
        double v;
        if (clip.toneHz > 0.0f)
            v = std::sin(2.0 * M_PI * double(clip.toneHz) * double(f) / double(clip.rate));
        else
        {
            // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every
            // platform. Read as signed and divided by 2^31 it lies in -1 up to just below 1.
            noise = noise * 1664525u + 1013904223u;
            v = double(int32_t(noise)) / 2147483648.0;
        }
        // Scaled by 32767 so that a full positive peak still fits 16 bits, then divided by 32768,
        // a power of two, so EncodeWav16 gets exactly the same integer back. With v = 1 and
        // amplitude 0.5, 16383.5 rounds to 16384 and is stored as 0.5.
        const float sample = float(std::lround(v * double(clip.amplitude) * 32767.0)) / 32768.0f;
        for (int c = 0; c < clip.channels; ++c)
            out.push_back(sample);
    }
    return out;
}

// Writes a 44-byte header and then the samples. Values must lie in -1 to 32767/32768: 1.0 would
// become 32768, which wraps to -32768 in 16 bits.
std::vector<uint8_t> EncodeWav16(const std::vector<float>& frames, int channels, int rate)
{
    const uint32_t dataBytes = uint32_t(frames.size()) * 2u;
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte start, so 36 of the 44 header bytes count.
    PutLE(wav, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt "))
        wav.push_back(uint8_t(c));
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);
    PutLE(wav, uint32_t(channels), 2);
    PutLE(wav, uint32_t(rate), 4);
    // Bytes per second, then bytes per frame: 176400 and 4 for stereo at 44100 Hz.
    PutLE(wav, uint32_t(rate * channels * 2), 4);
    PutLE(wav, uint32_t(channels * 2), 2);
    PutLE(wav, 16, 2);
    for (char c : std::string("data"))
        wav.push_back(uint8_t(c));
    PutLE(wav, dataBytes, 4);
    for (float v : frames)
        PutLE(wav, uint16_t(int16_t(std::lround(double(v) * 32768.0))), 2);
    return wav;
}

// Opens the bytes as the player will (from memory, without decoding them whole) and reads the
// facts back. One private engine on the non-real-time output: nothing is played.
bool ReadFacts(BuiltSound& sound, const std::string& what, std::string& error)
{
    using namespace SoundSystem;
    System* system = nullptr;
    if (System_Create(&system) != OK)
    {
        error = what + ": the audio engine cannot be started to read the sound";
        return false;
    }
    Sound* opened = nullptr;
    Result result = system->setOutput(OUTPUT_NOSOUND_NRT);
    // Each step runs only while the ones before succeeded, so result keeps the first failure for
    // the message and control still reaches the releases below.
    if (result == OK)
        result = system->init(8, 0, nullptr);
    CreateSoundExInfo exinfo{};
    exinfo.cbsize = sizeof exinfo;
    exinfo.length = unsigned(sound.bytes.size());
    if (result == OK)
        result = system->createSound(reinterpret_cast<const char*>(sound.bytes.data()), MODE_OPENMEMORY | MODE_CREATESTREAM | MODE_2D, &exinfo, &opened);
    SoundType type = SOUND_TYPE_UNKNOWN;
    SoundFormat format = SOUND_FORMAT_NONE;
    int channels = 0, bits = 0;
    float frequency = 0;
    unsigned length = 0;
    if (result == OK)
        result = opened->getFormat(&type, &format, &channels, &bits);
    if (result == OK)
        result = opened->getDefaults(&frequency, nullptr, nullptr, nullptr);
    if (result == OK)
        result = opened->getLength(&length, TIMEUNIT_PCM);
    // The sound goes before the system that made it, on success and failure alike.
    if (opened != nullptr)
        opened->release();
    system->release();
    // A sound that opens is still refused when it is of another type or holds no channels or
    // frames.
    if (result != OK || (type != SOUND_TYPE_WAV && type != SOUND_TYPE_OGGVORBIS) || channels < 1 || length == 0)
    {
        error = what + ": not a WAV or Ogg Vorbis sound the player can decode (" +
                (result != OK ? std::string((SoundSystem::ErrorString)(result)) : std::string("no audio")) + ")";
        return false;
    }
    sound.channels = channels;
    sound.rate = int(std::lround(frequency));
    // Vorbis has no sample width of its own, so 16 is recorded; a WAV keeps the width it was
    // stored with.
    sound.bitsPerSample = type == SOUND_TYPE_OGGVORBIS ? 16 : bits;
    sound.frames = length;
    sound.compressionFormat = type == SOUND_TYPE_OGGVORBIS ? 1 : 0;
    return true;
}
}  // namespace

// A named file takes precedence: the tone, rate and length in the description are then not looked
// at.
bool BuildClipSound(const AudioClipDescription& clip, const std::string& contentFolder, BuiltSound& out, std::string& error)
{
    std::string what = "clip '" + clip.name + "'";
    if (!clip.file.empty())
    {
        what += ", file '" + clip.file + "'";
        std::ifstream in(contentFolder + "/" + clip.file, std::ios::binary);
        if (!in)
        {
            error = what + ": cannot be read";
            return false;
        }
        out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (out.bytes.size() > 0xFFFFFFFFull)
        {
            error = what + ": larger than the audio engine's 4 GiB";
            return false;
        }
    }
    else
    {
        const std::vector<float> frames = GenerateFrames(clip);
        out.bytes = clip.format == "ogg" ? SoundSystem::EncodeOggVorbis(frames, clip.channels, clip.rate) : EncodeWav16(frames, clip.channels, clip.rate);
    }
    return ReadFacts(out, what, error);
}

bool BuildSamplesSound(const std::string& name, const std::vector<float>& samples, int channels, int rate, BuiltSound& out, std::string& error)
{
    const std::string what = "clip '" + name + "'";
    if (channels < 1 || channels > 2 || rate < 8000 || rate > 96000)
    {
        error = what + ": " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz (1 or 2 channels, 8000 to 96000 Hz)";
        return false;
    }
    // Three samples for two channels are refused. The upper limit keeps the data size, two bytes a
    // sample, below 2 GiB, so the 32-bit sizes in EncodeWav16 cannot overflow.
    if (samples.empty() || samples.size() % size_t(channels) != 0 || samples.size() > 0x7FFFFFF0ull / 2)
    {
        error = what + ": " + std::to_string(samples.size()) + " samples are not whole frames of " + std::to_string(channels) + " channels";
        return false;
    }
    std::vector<float> clamped(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // NaN becomes silence, since rounding it to an integer has no defined result.
        const float v = samples[i];
        // Saturate: a synthesised peak past full scale must not wrap round to the other sign.
        clamped[i] = std::isnan(v) ? 0.0f : std::max(-1.0f, std::min(32767.0f / 32768.0f, v));
    }
    out.bytes = EncodeWav16(clamped, channels, rate);
    return ReadFacts(out, what, error);
}
