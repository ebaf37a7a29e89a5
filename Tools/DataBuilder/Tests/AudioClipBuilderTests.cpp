// The sounds of the data builder's clips: generated tones and noise as WAV or Ogg Vorbis, files of
// the content folder, and the facts the clip stores, read back through the audio engine.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tools/DataBuilder/AudioClipBuilder.h"

namespace
{
// Makes sounds through BuildClipSound and compares their bytes and stored facts with numbers
// worked out by hand. The first test stays in memory; the other two write files under a temporary
// folder and name them in a clip, one with a sound that decodes and one with files that do not.
// Descriptions start from one helper, and the fields it does not set keep their defaults, which
// the first test counts on for a 440 Hz WAV tone. The folder's path depends on the process alone,
// so both file tests use the same one and remove it at their end.
AudioClipDescription Tone(const char* name, int rate, int channels, float seconds)
{
    AudioClipDescription clip;
    clip.name = name;
    clip.rate = rate;
    clip.channels = channels;
    clip.seconds = seconds;
    return clip;
}

std::string ContentFolder()
{
    // The process id keeps two runs at the same time apart. Sounds has to exist beforehand, since
    // opening a file for writing makes no folders.
    const std::string folder = std::filesystem::temp_directory_path().string() + "/derud-clip-builder-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/Sounds");
    return folder;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Opening with trunc makes the file even when there are no bytes to write, so an empty file
    // stays different from a missing one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(AudioClipBuilderTest, GeneratedSoundsCarryTheirFactsInEitherEncoding)
{
    std::string error;
    BuiltSound wav;
    ASSERT_TRUE(BuildClipSound(Tone("Tone", 44100, 1, 1.5f), "", wav, error)) << error;
    EXPECT_EQ(0, wav.compressionFormat);
    EXPECT_EQ(1, wav.channels);
    EXPECT_EQ(44100, wav.rate);
    EXPECT_EQ(16, wav.bitsPerSample);
    // 1.5 s at 44100 frames a second is 66150 frames; the file is a 44-byte header and two bytes a
    // frame, 132344 in all.
    EXPECT_EQ(66150u, wav.frames);
    EXPECT_EQ(44u + 66150u * 2u, wav.bytes.size());
    // The first samples of a 440 Hz sine at half scale, as 16-bit little-endian numbers.
    EXPECT_EQ(0, int16_t(wav.bytes[44] | wav.bytes[45] << 8));
    // Sample 1 is sin(2 * pi * 440 / 44100) = 0.0626, times half of 32767, which gives 1026.
    EXPECT_EQ(1026, int16_t(wav.bytes[46] | wav.bytes[47] << 8));

    AudioClipDescription noise = Tone("Noise", 48000, 2, 1.0f);
    noise.toneHz = 0;
    noise.format = "ogg";
    BuiltSound ogg;
    ASSERT_TRUE(BuildClipSound(noise, "", ogg, error)) << error;
    EXPECT_EQ(1, ogg.compressionFormat);
    EXPECT_EQ(2, ogg.channels);
    EXPECT_EQ(48000, ogg.rate);
    EXPECT_EQ(16, ogg.bitsPerSample);
    // A frame covers both channels, so one second counts 48000 and not 96000.
    EXPECT_EQ(48000u, ogg.frames);
    ASSERT_GT(ogg.bytes.size(), 4u);
    EXPECT_EQ("OggS", std::string(ogg.bytes.begin(), ogg.bytes.begin() + 4));
    // Builds repeat byte for byte.
    BuiltSound again;
    ASSERT_TRUE(BuildClipSound(noise, "", again, error)) << error;
    EXPECT_EQ(ogg.bytes, again.bytes);
}

TEST(AudioClipBuilderTest, FilesOfTheContentFolderAreTakenAsTheyAreWithTheirOwnFacts)
{
    const std::string folder = ContentFolder();
    std::string error;
    AudioClipDescription made = Tone("Made", 22050, 2, 0.5f);
    made.format = "ogg";
    BuiltSound source;
    ASSERT_TRUE(BuildClipSound(made, "", source, error)) << error;
    WriteBytes(folder + "/Sounds/made.ogg", source.bytes);

    // The description's own numbers do not matter for a file: the file's do.
    AudioClipDescription clip = Tone("From file", 44100, 1, 9.0f);
    clip.file = "Sounds/made.ogg";
    BuiltSound read;
    ASSERT_TRUE(BuildClipSound(clip, folder, read, error)) << error;
    EXPECT_EQ(source.bytes, read.bytes);
    EXPECT_EQ(1, read.compressionFormat);
    EXPECT_EQ(2, read.channels);
    EXPECT_EQ(22050, read.rate);
    // 22050 * 0.5 from the file; the description's 44100 and 9 s would have given 396900.
    EXPECT_EQ(11025u, read.frames);
    std::filesystem::remove_all(folder);
}

TEST(AudioClipBuilderTest, FilesThePlayerCouldNotDecodeStopTheBuildWithTheirName)
{
    const std::string folder = ContentFolder();
    BuiltSound wav;
    std::string error;
    ASSERT_TRUE(BuildClipSound(Tone("Tone", 8000, 1, 0.1f), "", wav, error)) << error;
    // Thirty bytes end inside the 44-byte header, before the first sample.
    std::vector<uint8_t> truncated(wav.bytes.begin(), wav.bytes.begin() + 30);
    WriteBytes(folder + "/Sounds/short.wav", truncated);
    WriteBytes(folder + "/Sounds/text.ogg", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
    WriteBytes(folder + "/Sounds/empty.wav", {});
    const struct
    {
        const char* file;
        const char* message;
    } cases[] = {
        {"Sounds/short.wav", "clip 'c', file 'Sounds/short.wav': not a WAV or Ogg Vorbis sound the player can decode ("},
        {"Sounds/text.ogg", "clip 'c', file 'Sounds/text.ogg': not a WAV or Ogg Vorbis sound the player can decode ("},
        {"Sounds/empty.wav", "clip 'c', file 'Sounds/empty.wav': not a WAV or Ogg Vorbis sound the player can decode ("},
        {"Sounds/missing.wav", "clip 'c', file 'Sounds/missing.wav': cannot be read"},
    };
    for (const auto& c : cases)
    {
        AudioClipDescription clip = Tone("c", 44100, 1, 1);
        clip.file = c.file;
        BuiltSound out;
        EXPECT_FALSE(BuildClipSound(clip, folder, out, error)) << c.file;
        // Searching backwards from position 0 can match only at the start, so the message is
        // tested as a prefix and the reason after the bracket is left open.
        EXPECT_EQ(0u, error.rfind(c.message, 0)) << error;
    }
    std::filesystem::remove_all(folder);
}
}  // namespace
