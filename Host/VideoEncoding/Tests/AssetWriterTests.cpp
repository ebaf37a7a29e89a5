#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include "Host/VideoEncoding/AssetWriter.h"
#include "Host/VideoEncoding/Tests/EncodingTestFiles.h"

using encodingtest::Probe;
using encodingtest::TempFolder;

namespace
{
std::string WriteMovie(const TempFolder& folder, int width, int height, int fps, const std::vector<int>& durations)
{
    const std::string path = folder / "movie.mov";
    std::string error;
    std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(path, width, height, fps, &error);
    EXPECT_TRUE(writer) << error;
    if (!writer)
        return path;
    int64_t pts = 0;
    for (size_t i = 0; i < durations.size(); ++i)
    {
        const std::vector<uint8_t> frame = encodingtest::MakeFrame(width, height, static_cast<int>(i));
        EXPECT_TRUE(writer->Append(frame.data(), pts, durations[i], &error)) << error;
        pts += durations[i];
    }
    EXPECT_TRUE(writer->Finish(&error)) << error;
    return path;
}
}

// The presentation times of the movie's frames, one "pts_time=" line each.
static std::string FrameTimes(const std::string& path)
{
    const std::string lines = Probe(path, "-show_frames -show_entries frame=pts_time").text;
    std::string times;
    for (size_t at = lines.find("pts_time="); at != std::string::npos; at = lines.find("pts_time=", at + 1))
        times += lines.substr(at, lines.find('\n', at) + 1 - at);
    return times;
}

TEST(AssetWriter, FramesArePresentedAfterTheDurationsBeforeThem)
{
    struct Case
    {
        std::vector<int> durations;
        const char* times;
    };
    for (const Case& c : {Case{{1, 1, 1}, "pts_time=0.000000\npts_time=0.066667\npts_time=0.133333\n"},
                          Case{{1, 3, 1}, "pts_time=0.000000\npts_time=0.066667\npts_time=0.266667\n"}})
    {
        TempFolder folder;
        EXPECT_EQ(c.times, FrameTimes(WriteMovie(folder, 64, 48, 15, c.durations)));
    }
}

TEST(AssetWriter, TheMovieIsAQuickTimeH264MovieOfTheFramesSize)
{
    TempFolder folder;
    const std::string path = WriteMovie(folder, 1280, 720, 15, {1, 1, 1});
    const std::string format = Probe(path, "-show_format").text;
    EXPECT_NE(std::string::npos, format.find("format_name=mov,mp4,m4a,3gp,3g2,mj2")) << format;
    EXPECT_NE(std::string::npos, format.find("TAG:major_brand=qt  ")) << format;
    const std::string streams = Probe(path, "-show_streams").text;
    EXPECT_EQ(1, encodingtest::CountLines(streams, "codec_type="));
    for (const char* field : {"codec_name=h264", "width=1280", "height=720", "pix_fmt=yuv420p", "r_frame_rate=15/1"})
        EXPECT_NE(std::string::npos, streams.find(field)) << field << "\n" << streams;
    EXPECT_NE(std::string::npos, format.find("duration=0.200000")) << format;
}

// What the encoder holds while it encodes grows with its frame threads and its lookahead (about 11
// and 3 MB a frame at 1280 x 720): the movie's own record of the encoder's settings (libx264 writes
// them into its first picture) shows both within the export's bounds, at the quality settings.
TEST(AssetWriter, TheEncoderRunsAtMostTwoThreadsOverATenFrameLookahead)
{
    TempFolder folder;
    const std::string path = WriteMovie(folder, 1280, 720, 15, {1, 1, 1});
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t start = bytes.find("options: ");
    ASSERT_NE(std::string::npos, start) << "no encoder settings in the movie";
    const std::string options = " " + bytes.substr(start + 9, bytes.find('\0', start) - start - 9) + " ";
    for (const char* setting : {" rc_lookahead=10 ", " crf=23.0 ", " ref=3 ", " bframes=3 ", " subme=7 "})
        EXPECT_NE(std::string::npos, options.find(setting)) << setting << " in" << options;
    const size_t threads = options.find(" threads=");
    ASSERT_NE(std::string::npos, threads) << options;
    const int count = std::atoi(options.c_str() + threads + 9);
    EXPECT_GE(count, 1) << options;
    EXPECT_LE(count, 2) << options;
}

TEST(AssetWriter, RefusesWhatCannotBeEncoded)
{
    TempFolder folder;
    struct Case
    {
        int width, height, fps;
    };
    for (const Case& bad : {Case{1281, 720, 15}, Case{1280, 721, 15}, Case{0, 0, 15}, Case{64, 48, 0}})
    {
        std::string error;
        EXPECT_FALSE(host::AssetWriter::Open(folder / "bad.mov", bad.width, bad.height, bad.fps, &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(host::AssetWriter::Open(folder / "missing/folder/movie.mov", 64, 48, 15, &error));
    EXPECT_NE(std::string::npos, error.find("cannot be opened")) << error;
}

TEST(AssetWriter, RefusesFramesWithoutTimeOrPixels)
{
    TempFolder folder;
    std::string error;
    std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(folder / "movie.mov", 64, 48, 15, &error);
    ASSERT_TRUE(writer) << error;
    const std::vector<uint8_t> frame = encodingtest::MakeFrame(64, 48, 0);
    EXPECT_FALSE(writer->Append(frame.data(), 0, 0, &error));
    EXPECT_FALSE(writer->Append(nullptr, 0, 1, &error));
    EXPECT_TRUE(writer->Append(frame.data(), 0, 2, &error)) << error;
    EXPECT_FALSE(writer->Append(frame.data(), 1, 1, &error)) << "a time inside the last frame";
    EXPECT_TRUE(writer->Finish(&error)) << error;
    EXPECT_FALSE(writer->Finish(&error));
    EXPECT_FALSE(writer->Append(frame.data(), 2, 1, &error));
}

// A picture converted and then sent is the picture appended: the same packets. A conversion alone
// adds no frame, and a send needs a picture converted before it.
TEST(AssetWriter, APictureConvertedThenSentIsThePictureAppended)
{
    TempFolder folder;
    const std::string appended = WriteMovie(folder, 64, 48, 15, {1, 2, 1});
    const std::string sent = folder / "sent.mov";
    std::string error;
    std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(sent, 64, 48, 15, &error);
    ASSERT_TRUE(writer) << error;
    EXPECT_FALSE(writer->Repeat(0, 1, &error)) << "nothing converted yet";
    EXPECT_FALSE(writer->Convert(nullptr, &error));
    const std::vector<int64_t> times = {0, 1, 3};
    const std::vector<int64_t> durations = {1, 2, 1};
    for (size_t i = 0; i < times.size(); ++i)
    {
        std::vector<uint8_t> frame = encodingtest::MakeFrame(64, 48, static_cast<int>(i));
        ASSERT_TRUE(writer->Convert(frame.data(), &error)) << error;
        // The bytes are the caller's again once the conversion returns.
        std::fill(frame.begin(), frame.end(), uint8_t{0});
        ASSERT_TRUE(writer->Repeat(times[i], durations[i], &error)) << error;
    }
    const std::vector<uint8_t> unsent = encodingtest::MakeFrame(64, 48, 9);
    ASSERT_TRUE(writer->Convert(unsent.data(), &error)) << error;
    ASSERT_TRUE(writer->Finish(&error)) << error;
    EXPECT_FALSE(writer->Convert(unsent.data(), &error)) << "after the end";
    EXPECT_EQ(encodingtest::VideoPacketSums(appended), encodingtest::VideoPacketSums(sent));
}

namespace
{
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Raises glibc's map threshold above the blocks the test leaves behind and keeps the freed top of
// the heap, as a process does after it has freed large mapped blocks: later large allocations
// are then recycled heap memory, not fresh zeroed pages. Back to glibc's defaults after.
class RecycledLargeBlocks
{
public:
    RecycledLargeBlocks()
    {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
    }
    ~RecycledLargeBlocks()
    {
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
    }
    RecycledLargeBlocks(const RecycledLargeBlocks&) = delete;
    RecycledLargeBlocks& operator=(const RecycledLargeBlocks&) = delete;
};

// Leaves this thread's heap full of freed blocks of random bytes of the size libx264 allocates
// for each frame it takes at 320 x 240, for its next allocations to be carved from.
void LeaveRandomBytesInTheHeap(unsigned seed)
{
    constexpr size_t kX264FrameBlockBytes = 434176;
    constexpr int kBlocks = 96;
    std::mt19937 random(seed);
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i)
    {
        auto* block = static_cast<uint32_t*>(malloc(kX264FrameBlockBytes));
        ASSERT_NE(nullptr, block);
        for (size_t word = 0; word < kX264FrameBlockBytes / sizeof(uint32_t); ++word)
            block[word] = random();
        blocks.push_back(block);
    }
    for (void* block : blocks)
        free(block);
}

bool CpuHasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
}
}

// The movie is a function of its pictures: whatever the heap held before the encoder took its
// memory from it, the same pictures give the same bytes. (libx264's AVX-512 lookahead reads a
// byte it never wrote; the writer keeps x264 off that path.)
TEST(AssetWriter, TheSamePicturesMakeTheSameMovieWhateverTheHeapHeld)
{
    constexpr int kWide = 320;
    constexpr int kHigh = 240;
    const std::vector<int> pictures = {0, 1, 1, 2, 3, 3, 3, 4, 5, 4, 4, 6, 7, 8};
    TempFolder folder;
    std::string movies[2];
    {
        RecycledLargeBlocks recycled;
        for (unsigned run = 0; run < 2; ++run)
        {
            LeaveRandomBytesInTheHeap(run + 1);
            const std::string path = folder / ("movie" + std::to_string(run) + ".mov");
            std::string error;
            std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(path, kWide, kHigh, 15, &error);
            ASSERT_TRUE(writer) << error;
            for (size_t i = 0; i < pictures.size(); ++i)
            {
                const std::vector<uint8_t> frame = encodingtest::MakeFrame(kWide, kHigh, pictures[i]);
                ASSERT_TRUE(writer->Append(frame.data(), static_cast<int64_t>(i), 1, &error)) << error;
            }
            ASSERT_TRUE(writer->Finish(&error)) << error;
            movies[run] = ReadBytes(path);
        }
    }
    ASSERT_FALSE(movies[0].empty());
    EXPECT_TRUE(movies[0] == movies[1]) << "the second movie differs from the first";
    if (!CpuHasAvx512())
        GTEST_SKIP() << "this CPU has no AVX-512: the two movies were compared, but libx264's path that reads "
                        "what the heap held is not taken here, so the check cannot fail on this machine";
}

// A picture that ends where the caller's memory ends (the next page unreadable) converts: the
// scaler never reads past it, and the movie is the one an ordinary buffer gives.
TEST(AssetWriter, APictureThatEndsAtAnUnreadablePageIsConverted)
{
    struct Size
    {
        int width, height;
    };
    const long page = sysconf(_SC_PAGESIZE);
    for (const Size size : {Size{2, 2}, Size{22, 14}, Size{64, 48}, Size{320, 240}})
    {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const std::vector<uint8_t> picture = encodingtest::MakeFrame(size.width, size.height, 3);
        const size_t span = (picture.size() + page - 1) / page * page;
        auto* memory = static_cast<uint8_t*>(mmap(nullptr, span + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(MAP_FAILED, memory);
        ASSERT_EQ(0, mprotect(memory + span, page, PROT_NONE));
        uint8_t* atTheEdge = memory + span - picture.size();
        std::memcpy(atTheEdge, picture.data(), picture.size());

        TempFolder folder;
        std::string error;
        const std::string edge = folder / "edge.mov";
        const std::string ordinary = folder / "ordinary.mov";
        for (const auto& [path, pixels] : {std::pair{edge, static_cast<const uint8_t*>(atTheEdge)}, std::pair{ordinary, picture.data()}})
        {
            std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(path, size.width, size.height, 15, &error);
            ASSERT_TRUE(writer) << error;
            ASSERT_TRUE(writer->Append(pixels, 0, 1, &error)) << error;
            ASSERT_TRUE(writer->Append(pixels, 1, 1, &error)) << error;
            ASSERT_TRUE(writer->Finish(&error)) << error;
        }
        munmap(memory, span + page);
        EXPECT_EQ(encodingtest::VideoPacketSums(ordinary), encodingtest::VideoPacketSums(edge));
    }
}
