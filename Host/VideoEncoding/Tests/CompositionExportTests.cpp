/*
 * Exercises the export that joins a finished movie with sounds placed at sample offsets. The
 * helpers write a small video and numbered CAF files, and the tests rebuild the expected PCM from
 * the same seeds to compare it with the decoded result. Video packets are compared by checksum, so
 * a re-encoded picture would show. The failure tests check the error text and that an earlier
 * movie at the destination survives.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Host/VideoEncoding/AssetWriter.h"
#include "Host/VideoEncoding/CafWriter.h"
#include "Host/VideoEncoding/CompositionExport.h"
#include "Host/VideoEncoding/Tests/EncodingTestFiles.h"

using encodingtest::TempFolder;

namespace
{
// 44100 / 15 = 2940, so sounds placed at multiples of this start exactly on a video frame.
constexpr int kFrameSamples = 2940; // one frame of 15 per second

// A failed ASSERT here returns only from this helper; the calling test records the failure but
// carries on.
void WriteVideoOnly(const std::string& path, int frames)
{
    std::string error;
    std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(path, 64, 48, 15, &error);
    ASSERT_TRUE(writer) << error;
    for (int i = 0; i < frames; ++i)
    {
        const std::vector<uint8_t> frame = encodingtest::MakeFrame(64, 48, i);
        ASSERT_TRUE(writer->Append(frame.data(), i, 1, &error)) << error;
    }
    ASSERT_TRUE(writer->Finish(&error)) << error;
}

// The PCM seed is index + 1, so a test that expects sound 2 must rebuild it with MakePcm(..., 3).
// EXPECT is used because ASSERT cannot return from a function with a result.
std::string WriteSound(const TempFolder& folder, int index, int frames)
{
    const std::string path = folder / ("sound" + std::to_string(index) + ".caf");
    const std::vector<uint8_t> pcm = encodingtest::MakePcm(frames, index + 1);
    std::string error;
    EXPECT_TRUE(host::WriteStereoPcmCaf(path, 44100, pcm.data(), frames, &error)) << error;
    return path;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

TEST(CompositionExport, SoundsLandAtTheirPlacesWithSilenceBetween)
{
    TempFolder folder;
    WriteVideoOnly(folder / "video.mov", 4);
    // The first sound fills samples 0 to 2939 and the second starts at 5880, which leaves 2940 to
    // 5879 without any sound.
    host::Composition composition{folder / "video.mov", {{WriteSound(folder, 0, kFrameSamples), 0}, {WriteSound(folder, 2, 100), 2 * kFrameSamples}}};
    std::string error;
    ASSERT_TRUE(host::ExportComposition(composition, folder / "mixed.mov", &error)) << error;

    std::vector<uint8_t> expected = encodingtest::MakePcm(kFrameSamples, 1);
    // Zeros extend the first sound's 11760 bytes to 23520, the byte offset of sample 5880. The
    // expected sound then ends with the last 100 samples, although the four video frames last
    // longer.
    expected.resize(2 * kFrameSamples * 4, 0);
    const std::vector<uint8_t> late = encodingtest::MakePcm(100, 3);
    expected.insert(expected.end(), late.begin(), late.end());
    EXPECT_EQ(expected, encodingtest::DecodedSound(folder / "mixed.mov"));
    EXPECT_EQ(encodingtest::VideoPacketSums(folder / "video.mov"), encodingtest::VideoPacketSums(folder / "mixed.mov"));
    const std::string streams = encodingtest::Probe(folder / "mixed.mov", "-show_streams").text;
    for (const char* field : {"codec_name=h264", "codec_name=pcm_s16le", "sample_rate=44100", "channels=2"})
        EXPECT_NE(std::string::npos, streams.find(field)) << field << "\n" << streams;
    EXPECT_FALSE(std::filesystem::exists(folder / "mixed.mov.part"));
}

// Every stage takes the movie the previous one exported as its base and adds one sound right after
// the last, so stage 3 starts at sample 8820. Loss or drift in a single pass would add up over 19
// passes and show in the final comparison.
TEST(CompositionExport, StagesOnTheLastExportWearNeitherPictureNorSound)
{
    TempFolder folder;
    WriteVideoOnly(folder / "video.mov", 20);
    const std::string videoSums = encodingtest::VideoPacketSums(folder / "video.mov");
    std::string base = folder / "video.mov";
    std::vector<uint8_t> expected;
    for (int stage = 0; stage < 19; ++stage)
    {
        const std::string dest = folder / ("stage" + std::to_string(stage) + ".mov");
        host::Composition composition{base, {{WriteSound(folder, stage, kFrameSamples), int64_t(stage) * kFrameSamples}}};
        std::string error;
        ASSERT_TRUE(host::ExportComposition(composition, dest, &error)) << "stage " << stage << ": " << error;
        const std::vector<uint8_t> pcm = encodingtest::MakePcm(kFrameSamples, stage + 1);
        expected.insert(expected.end(), pcm.begin(), pcm.end());
        base = dest;
    }
    EXPECT_EQ(videoSums, encodingtest::VideoPacketSums(base));
    EXPECT_EQ(expected, encodingtest::DecodedSound(base));
}

TEST(CompositionExport, ADamagedInputFailsWithLibavsTextAndKeepsTheMovie)
{
    TempFolder folder;
    WriteVideoOnly(folder / "video.mov", 2);
    std::string error;
    ASSERT_TRUE(host::ExportComposition({folder / "video.mov", {{WriteSound(folder, 0, 10), 0}}}, folder / "mixed.mov", &error)) << error;
    const std::vector<uint8_t> kept = ReadFile(folder / "mixed.mov");

    const std::string damaged = WriteSound(folder, 1, 10);
    // Six bytes is less than the 8-byte CAF file header, so the file breaks off before its first
    // chunk.
    std::filesystem::resize_file(damaged, 6);
    // Emptied so that the text found below can only come from the next call.
    error.clear();
    EXPECT_FALSE(host::ExportComposition({folder / "video.mov", {{damaged, 0}}}, folder / "mixed.mov", &error));
    EXPECT_NE(std::string::npos, error.find(damaged)) << error;

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the export opens it.
    std::ofstream(folder / "broken.mov") << "not a movie";
    error.clear();
    EXPECT_FALSE(host::ExportComposition({folder / "broken.mov", {}}, folder / "mixed.mov", &error));
    EXPECT_NE(std::string::npos, error.find("Invalid data")) << error;

    // Both failed exports aimed at this existing movie, so equal bytes show that neither touched
    // it.
    EXPECT_EQ(kept, ReadFile(folder / "mixed.mov"));
    EXPECT_FALSE(std::filesystem::exists(folder / "mixed.mov.part"));
}

TEST(CompositionExport, SoundsOfAnotherFormatAreRefused)
{
    TempFolder folder;
    const std::string path = folder / "mono.caf";
    // The samples are already 16-bit PCM, so the single channel is what the reader has to refuse.
    ASSERT_TRUE(encodingtest::Run("ffmpeg -v error -f lavfi -i sine=duration=0.1 -ac 1 -c:a pcm_s16le " + encodingtest::Quote(path)).ok);
    std::vector<uint8_t> pcm;
    std::string error;
    EXPECT_FALSE(host::ReadStereoPcm(path, &pcm, &error));
    EXPECT_NE(std::string::npos, error.find("no 16-bit stereo PCM")) << error;
}
