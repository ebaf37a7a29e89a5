/*
 * Holds the CAF writer to its format from two sides: the in-memory builder is compared byte for
 * byte with a header written out by hand, and files on disk are read back by ffprobe and ffmpeg,
 * which share no code with the expected table. The last test covers refused writes, which must
 * leave nothing in the folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Host/VideoEncoding/CafWriter.h"
#include "Host/VideoEncoding/Tests/EncodingTestFiles.h"

TEST(CafWriter, TheHeaderIsTheFormatsOwnBytes)
{
    const uint8_t pcm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The data chunk's size of 12 is the 4-byte edit count plus 2 frames of 4 bytes.
    const std::vector<uint8_t> expected = {
        'c', 'a', 'f', 'f', 0, 1, 0, 0,                          // file type, version 1, flags 0
        'd', 'e', 's', 'c', 0, 0, 0, 0, 0, 0, 0, 32,             // desc chunk, 32 bytes
        0x40, 0xE5, 0x88, 0x80, 0, 0, 0, 0,                      // 44100.0 as a big-endian double
        'l', 'p', 'c', 'm', 0, 0, 0, 2,                          // linear PCM, little-endian samples
        0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 16,         // 4 bytes and 1 frame a packet, 2 channels, 16 bits
        'd', 'a', 't', 'a', 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, // data chunk: edit count, then the samples
        1, 2, 3, 4, 5, 6, 7, 8,
    };
    EXPECT_EQ(expected, host::MakeStereoPcmCaf(44100, pcm, 2));
}

TEST(CafWriter, FfprobeReadsItAs16BitStereoAt44100)
{
    encodingtest::TempFolder folder;
    const std::string path = folder / "frame.caf";
    const std::vector<uint8_t> pcm = encodingtest::MakePcm(2940, 3);
    std::string error;
    ASSERT_TRUE(host::WriteStereoPcmCaf(path, 44100, pcm.data(), 2940, &error)) << error;
    const std::string streams = encodingtest::Probe(path, "-show_streams").text;
    for (const char* field : {"codec_name=pcm_s16le", "sample_rate=44100", "channels=2", "duration_ts=2940"})
        EXPECT_NE(std::string::npos, streams.find(field)) << field << "\n" << streams;
    // Byte equality is fair here: DecodedSound asks ffmpeg for the rate, channels and sample
    // format the file already has.
    EXPECT_EQ(pcm, encodingtest::DecodedSound(path));
}

TEST(CafWriter, ABadWriteLeavesNoFileUnderTheName)
{
    encodingtest::TempFolder folder;
    const uint8_t pcm[4] = {};
    std::string error;
    EXPECT_FALSE(host::WriteStereoPcmCaf(folder / "no/such/folder.caf", 44100, pcm, 1, &error));
    EXPECT_NE(std::string::npos, error.find("cannot be created")) << error;
    // From here the folder exists, so the refusal has to come from the arguments: a negative
    // count, null samples, a zero rate.
    EXPECT_FALSE(host::WriteStereoPcmCaf(folder / "negative.caf", 44100, pcm, -1, &error));
    EXPECT_FALSE(host::WriteStereoPcmCaf(folder / "null.caf", 44100, nullptr, 1, &error));
    EXPECT_FALSE(host::WriteStereoPcmCaf(folder / "rate.caf", 0, pcm, 1, &error));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}
