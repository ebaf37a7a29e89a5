/*
 * Exercises the audio test backend and the WAV readers against small files built byte by byte in
 * the temporary folder. Time stands still until a test moves it: Feed releases capture frames to
 * an open stream and Pump makes the output callback render, so expected counts are exact. The
 * usual path is to build WAV bytes, write them, add them as a capture device, open a stream, feed
 * it and compare what it reads. The remaining tests convert samples directly, offer files that
 * must be refused, or check the backend's output route and speaker override.
 */
#include "Host/Audio/AudioDevices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The stream is a temporary, destroyed at the end of the statement; that flushes and closes the
// file, so a reader opened on the next line finds all the bytes.
void WriteFile(const std::string& path, const std::vector<unsigned char>& b)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

// Builds a 16-bit PCM file with a 44-byte header. `samples` holds the channels interleaved, so its
// size counts single samples, not frames. Numbers are pushed byte by byte, lowest first, which
// gives little-endian fields whatever the host's byte order.
std::vector<unsigned char> Wav16(const std::vector<short>& samples, int channels, int rate)
{
    std::vector<unsigned char> w;
    auto p32 = [&](unsigned v) { for (int i = 0; i < 4; ++i) w.push_back((unsigned char)(v >> (8 * i))); };
    auto p16 = [&](unsigned v) { w.push_back((unsigned char)v); w.push_back((unsigned char)(v >> 8)); };
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 36 more header bytes plus two per sample, so
    // six samples give 48.
    p32(unsigned(36 + samples.size() * 2));
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    p32(16);
    p16(1);
    p16(unsigned(channels));
    p32(unsigned(rate));
    p32(unsigned(rate * channels * 2));
    p16(unsigned(channels * 2));
    p16(16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    p32(unsigned(samples.size() * 2));
    // The mask keeps the two's complement pattern of negative samples: -16384 becomes 0xC000 and
    // is stored as 00 C0.
    for (short s : samples)
        p16(unsigned(s) & 0xFFFF);
    return w;
}

TEST(HostAudio, WavCaptureDeliversFramesAsTheClockReleasesThem)
{
    std::string path = ::testing::TempDir() + "hostaudio-capture.wav";
    // Six samples in two channels are three frames, so one frame is left after the first Feed of
    // two.
    WriteFile(path, Wav16({0, 16384, -16384, 32767, 100, 200}, 2, 22050));
    HostAudio::TestBackend backend;
    ASSERT_TRUE(backend.AddCaptureWav("Mic", path));
    EXPECT_FALSE(backend.AddCaptureWav("Missing", path + ".none"));
    ASSERT_EQ(1, backend.captureCount());
    EXPECT_EQ("Mic", backend.captureInfo(0).name);
    EXPECT_EQ(22050, backend.captureInfo(0).rate);
    auto cap = backend.openCapture(0, 22050, 2);
    ASSERT_NE(nullptr, cap);
    EXPECT_EQ(nullptr, backend.openCapture(0, 22050, 2));   // one stream per device
    float buf[16];
    // Nothing has been released yet: read returns 0 at once instead of waiting for frames.
    EXPECT_EQ(0u, cap->read(buf, 8));
    backend.Feed(0, 2);
    ASSERT_EQ(2u, cap->read(buf, 8));
    // The buffer is interleaved: buf[1] is the second channel of frame 0 (16384 / 32768), buf[2]
    // the first channel of frame 1.
    EXPECT_FLOAT_EQ(0.5f, buf[1]);
    EXPECT_FLOAT_EQ(-0.5f, buf[2]);
    backend.Feed(0, 100);   // capped at the file's end
    EXPECT_EQ(1u, cap->read(buf, 8));
    std::remove(path.c_str());
}

// The file plays on the clock whether or not anyone listens: a stream opened later hears from
// its opening on, not what was released before it (nor while it was closed).
TEST(HostAudio, WavCaptureHearsFromWhenTheStreamOpens)
{
    // The process id keeps test runs that share a temporary folder from overwriting each other's
    // file.
    std::string path = ::testing::TempDir() + "hostaudio-capture-late-" + std::to_string(::getpid()) + ".wav";
    WriteFile(path, Wav16({1000, 2000, 3000, 4000, 5000, 6000}, 1, 8000));
    HostAudio::TestBackend backend;
    ASSERT_TRUE(backend.AddCaptureWav("Mic", path));
    // Only the name goes away here. POSIX keeps an unlinked file's data until its last descriptor
    // closes, so a device that holds the file open can still read it below.
    std::remove(path.c_str());
    float buf[8];
    backend.Feed(0, 2);
    auto cap = backend.openCapture(0, 8000, 1);
    ASSERT_NE(nullptr, cap);
    EXPECT_EQ(0u, cap->read(buf, 8));
    backend.Feed(0, 1);
    ASSERT_EQ(1u, cap->read(buf, 8));
    // Samples 1000 and 2000 were released before the stream opened, so the first one heard is the
    // third.
    EXPECT_FLOAT_EQ(3000.0f / 32768.0f, buf[0]);
    cap.reset();
    // Releases 4000 while no stream is open; the reopened stream therefore starts at 5000.
    backend.Feed(0, 1);
    cap = backend.openCapture(0, 8000, 1);
    ASSERT_NE(nullptr, cap);
    backend.Feed(0, 1);
    ASSERT_EQ(1u, cap->read(buf, 8));
    EXPECT_FLOAT_EQ(5000.0f / 32768.0f, buf[0]);
}

TEST(HostAudio, ManualClockPullsTheOutputCallback)
{
    HostAudio::TestBackend backend;
    backend.AddOutputDevice("Out", 2, 48000);
    int calls = 0;
    auto out = backend.openOutput(0, 48000, 2, 256, [&](float* dst, size_t frames) {
        ++calls;
        for (size_t i = 0; i < frames * 2; ++i)
            dst[i] = float(i);
    });
    ASSERT_NE(nullptr, out);
    // Four stereo frames make one callback of eight floats, numbered 0 to 7 by the lambda.
    EXPECT_TRUE(backend.Pump(0, 4));
    auto pulled = backend.TakePulled(0);
    ASSERT_EQ(8u, pulled.size());
    EXPECT_EQ(7.0f, pulled[7]);
    out.reset();   // closing stops the callback
    EXPECT_FALSE(backend.Pump(0, 4));
    // Still one call: the refused Pump did not reach the lambda, whose captured references must
    // outlive the stream.
    EXPECT_EQ(1, calls);
}

// A capture device keeps its file's samples as stored and converts them as its stream reads:
// every sample format reads as the whole file converts, at any read boundary.
TEST(HostAudio, WavCaptureReadsEveryFormatAsTheWholeFileConverts)
{
    struct Format {
        int tag;
        int bits;
        std::vector<unsigned char> data;   // six samples, three stereo frames
    };
    const float half = 0.5f, quarter = -0.25f;
    std::vector<unsigned char> floats(24, 0);
    // Odd positions get the half, even ones the minus quarter. memcpy stores the host's own float
    // bytes, the same representation that SampleAt copies back.
    for (int i = 0; i < 6; ++i)
        std::memcpy(&floats[size_t(i) * 4], i % 2 ? &half : &quarter, 4);
    const Format formats[] = {
        {1, 8, {0, 192, 128, 64, 255, 1}},
        {1, 16, {0, 0, 0, 0x40, 0, 0xC0, 0xFF, 0x7F, 100, 0, 200, 0}},
        {1, 24, {0, 0, 0x80, 0, 0, 0x40, 1, 2, 3, 0xFF, 0xFF, 0x7F, 4, 5, 6, 7, 8, 9}},
        {1, 32, {0, 0, 0, 0x80, 0, 0, 0, 0x40, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0x7F, 5, 6, 7, 8, 9, 10, 11, 12}},
        {3, 32, floats},
    };
    // The header is written out again here because Wav16 only produces tag 1 with 16 bits. The
    // data sizes are all even (6, 12, 18 and 24 bytes), so no pad byte has to follow the chunk.
    for (const Format& f : formats) {
        SCOPED_TRACE(f.bits);
        std::vector<unsigned char> w;
        auto p32 = [&](unsigned v) { for (int i = 0; i < 4; ++i) w.push_back((unsigned char)(v >> (8 * i))); };
        auto p16 = [&](unsigned v) { w.push_back((unsigned char)v); w.push_back((unsigned char)(v >> 8)); };
        w.insert(w.end(), {'R', 'I', 'F', 'F'});
        p32(unsigned(36 + f.data.size()));
        w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        p32(16);
        p16(unsigned(f.tag));
        p16(2);
        p32(8000);
        p32(unsigned(8000 * 2 * f.bits / 8));
        p16(unsigned(2 * f.bits / 8));
        p16(unsigned(f.bits));
        w.insert(w.end(), {'d', 'a', 't', 'a'});
        p32(unsigned(f.data.size()));
        w.insert(w.end(), f.data.begin(), f.data.end());
        const std::string path = ::testing::TempDir() + "hostaudio-format-" + std::to_string(::getpid()) + ".wav";
        WriteFile(path, w);
        // The reference result: the whole file converted in one call, against which the stream's
        // split reads are compared.
        std::vector<float> whole;
        int channels = 0, rate = 0;
        ASSERT_TRUE(HostAudio::ReadWavFile(path, whole, channels, rate));
        ASSERT_EQ(6u, whole.size());
        HostAudio::TestBackend backend;
        ASSERT_TRUE(backend.AddCaptureWav("Mic", path));
        std::remove(path.c_str());
        // The length counts frames, not samples: six samples over two channels.
        EXPECT_EQ(3u, backend.captureOpenings(0).length);
        auto cap = backend.openCapture(0, 8000, 2);
        ASSERT_NE(nullptr, cap);
        backend.Feed(0, 3);
        float heard[6] = {};
        // Splitting the reads after one frame puts the boundary at a different byte offset per
        // format, for instance 6 bytes into the 24-bit data. One stereo frame fills two floats,
        // hence `heard + 2`; the second read asks for 8 frames but only two remain, so it stays
        // within the array.
        ASSERT_EQ(1u, cap->read(heard, 1));
        ASSERT_EQ(2u, cap->read(heard + 2, 8));
        // For example 192 in 8 bits gives (192 - 128) / 128, and 0x4000 in 16 bits gives 16384 /
        // 32768.
        EXPECT_EQ(0.5f, heard[1]);   // the second sample is a half in every format
        // Compared exactly, without a tolerance: the same bytes must go through the same
        // arithmetic on both paths.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(whole[i], heard[i]) << i;
    }
}

// A microphone file plays for a whole run: its samples stay in the file and are read a stretch
// at a time as the stream converts them (stretches longer than one read of the file come out
// whole), and what the file lost since it was opened is heard as silence.
TEST(HostAudio, WavSamplesStayInTheFileUntilConverted)
{
    // 30001 samples are 60002 bytes, well over the 16384-byte buffer in Convert. The second call
    // below converts 29996 of them in four passes: three of 8192 samples and one of 5420.
    std::vector<short> written(30001);
    // A ramp in steps of 7 that wraps within the 16-bit range: index 9362 gives 32766 and index
    // 9363 gives -32763. Neighbours always differ, so a read that is off by one sample shows up.
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = short(int(i * 7) % 65536 - 32768);
    const std::string path = ::testing::TempDir() + "hostaudio-streamed-" + std::to_string(::getpid()) + ".wav";
    const std::vector<unsigned char> file = Wav16(written, 1, 8000);
    WriteFile(path, file);
    HostAudio::WavSamples samples;
    ASSERT_TRUE(HostAudio::ReadWavSamples(path, samples));
    EXPECT_TRUE(samples.bytes.empty()) << "the samples are not copied into memory";
    ASSERT_EQ(written.size(), samples.count);
    // -2 lies outside the range a 16-bit sample converts to, so a slot that Convert left unwritten
    // cannot pass for a sample.
    std::vector<float> heard(written.size(), -2.0f);
    samples.Convert(0, 5, heard.data());
    samples.Convert(5, written.size() - 5, heard.data() + 5);
    for (size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(float(written[i]) / 32768.0f, heard[i]) << i;
    // Cut the file after the first 100 samples (its header is 44 bytes).
    ASSERT_EQ(0, ::truncate(path.c_str(), 44 + 100 * 2));
    std::vector<float> after(20000, -2.0f);
    // Samples 90 to 99 survive the cut, so ten are real and the other 19990 must be written as
    // zeros. The request spans three buffers; the last two find nothing in the file at all.
    samples.Convert(90, after.size(), after.data());
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(i < 10 ? float(written[90 + i]) / 32768.0f : 0.0f, after[i]) << i;
    std::remove(path.c_str());
}

TEST(HostAudio, ReadWavRefusesOtherFiles)
{
    std::string path = ::testing::TempDir() + "hostaudio-bad.wav";
    // Twelve bytes are just enough for the length check, so it is the form type after the size
    // that gets this file refused.
    WriteFile(path, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '});
    std::vector<float> frames;
    int ch = 0, rate = 0;
    EXPECT_FALSE(HostAudio::ReadWavFile(path, frames, ch, rate));
    std::remove(path.c_str());
}

// A folder opens as a stream whose end reads as 2^63 bytes: it, like a missing file, is
// refused before anything is read or allocated for it, by every reader of WAV files.
TEST(HostAudio, ReadWavRefusesWhatIsNoRegularFile)
{
    std::string folder = ::testing::TempDir() + "hostaudio-not-a-file-XXXXXX";
    // mkdtemp replaces the X's in place, so `folder` holds the real name afterwards and the paths
    // below are built from it.
    ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
    for (const std::string& path : {folder, folder + "/missing.wav"})
    {
        SCOPED_TRACE(path);
        std::vector<float> frames;
        int ch = 0, rate = 0;
        EXPECT_FALSE(HostAudio::ReadWavFile(path, frames, ch, rate));
        HostAudio::WavSamples samples;
        EXPECT_FALSE(HostAudio::ReadWavSamples(path, samples));
        HostAudio::TestBackend backend;
        EXPECT_FALSE(backend.AddCaptureWav("microphone", path));
    }
    ::rmdir(folder.c_str());
}

TEST(HostAudio, OutputRouteIsTheFirstOutputUnlessATestPlugsOneIn)
{
    HostAudio::TestBackend backend;
    std::string name = "unchanged";
    EXPECT_FALSE(backend.outputRouteName(name)) << "no output, no route";
    // A failed lookup must leave the caller's string alone.
    EXPECT_EQ("unchanged", name);
    // Two outputs are added so that the test can tell the first device from the latest one.
    backend.AddOutputDevice("Speaker");
    backend.AddOutputDevice("Line Out");
    ASSERT_TRUE(backend.outputRouteName(name));
    EXPECT_EQ("Speaker", name);
    backend.SetOutputRouteName("Headphones");
    ASSERT_TRUE(backend.outputRouteName(name));
    EXPECT_EQ("Headphones", name);
    backend.SetOutputRouteName("");
    ASSERT_TRUE(backend.outputRouteName(name));
    EXPECT_EQ("Speaker", name);
}

TEST(HostAudio, SpeakerOverrideKeepsItsFlagOnlyWhenSet)
{
    HostAudio::TestBackend backend;
    EXPECT_FALSE(backend.speakerOverride());
    EXPECT_EQ(0, backend.setSpeakerOverride(true));
    EXPECT_TRUE(backend.speakerOverride());
    // From here on the backend answers every change with this status; the request to switch off
    // returns it and the flag stays on.
    backend.SetSpeakerOverrideStatus(-50);
    EXPECT_EQ(-50, backend.setSpeakerOverride(false));
    EXPECT_TRUE(backend.speakerOverride()) << "a refused change keeps the flag";
}

}  // namespace
