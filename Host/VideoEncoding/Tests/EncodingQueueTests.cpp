#include <gtest/gtest.h>

#include "Host/VideoEncoding/AssetWriter.h"
#include "Host/VideoEncoding/EncodingQueue.h"
#include "Host/VideoEncoding/Tests/EncodingTestFiles.h"

using encodingtest::TempFolder;

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Which picture each write shows: runs of one picture, as a project frame is written once per
// video frame it lasts, and a picture that comes back after another.
const std::vector<int> kPictures = {0, 0, 0, 1, 2, 2, 0, 3, 3, 3, 3};

// The packet lines of ffmpeg's framemd5 listing (the others are comments).
size_t PacketCount(const std::string& sums)
{
    size_t count = 0;
    for (size_t at = 0; at < sums.size(); at = sums.find('\n', at) + 1)
    {
        if (sums[at] != '#')
            ++count;
        if (sums.find('\n', at) == std::string::npos)
            break;
    }
    return count;
}

std::unique_ptr<host::AssetWriter> OpenWriter(const std::string& path)
{
    std::string error;
    std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(path, kWidth, kHeight, 15, &error);
    EXPECT_TRUE(writer) << error;
    return writer;
}
}

// The queue's movie is the writer's own from the same frames, packet for packet, although the
// caller fills one buffer again for every frame as soon as the call returns.
TEST(EncodingQueue, MakesTheMovieTheWriterMakesFromTheSameFrames)
{
    TempFolder folder;
    const std::string direct = folder / "direct.mov";
    const std::string queued = folder / "queued.mov";
    std::string error;
    {
        std::unique_ptr<host::AssetWriter> writer = OpenWriter(direct);
        ASSERT_TRUE(writer);
        for (size_t i = 0; i < kPictures.size(); ++i)
            ASSERT_TRUE(writer->Append(encodingtest::MakeFrame(kWidth, kHeight, kPictures[i]).data(), static_cast<int64_t>(i), 1, &error)) << error;
        ASSERT_TRUE(writer->Finish(&error)) << error;
    }
    {
        std::unique_ptr<host::AssetWriter> writer = OpenWriter(queued);
        ASSERT_TRUE(writer);
        host::EncodingQueue queue(std::move(writer));
        std::vector<uint8_t> buffer;
        for (size_t i = 0; i < kPictures.size(); ++i)
        {
            buffer = encodingtest::MakeFrame(kWidth, kHeight, kPictures[i]);
            ASSERT_TRUE(queue.Append(buffer.data(), static_cast<int64_t>(i), 1, &error)) << error;
            std::fill(buffer.begin(), buffer.end(), uint8_t{0});
        }
        ASSERT_TRUE(queue.Finish(&error)) << error;
    }
    const std::string sums = encodingtest::VideoPacketSums(direct);
    EXPECT_EQ(kPictures.size(), PacketCount(sums)) << sums;
    EXPECT_EQ(sums, encodingtest::VideoPacketSums(queued));
}

// Longer durations, and a repeat whose time does not follow its picture's run, keep their times.
TEST(EncodingQueue, RepeatsKeepTheirTimesAndDurations)
{
    TempFolder folder;
    const std::string direct = folder / "direct.mov";
    const std::string queued = folder / "queued.mov";
    struct Write
    {
        int picture;
        int64_t pts;
        int64_t duration;
    };
    const std::vector<Write> writes = {{0, 0, 2}, {0, 2, 2}, {0, 4, 1}, {0, 7, 1}, {1, 8, 3}, {1, 11, 3}};
    std::string error;
    {
        std::unique_ptr<host::AssetWriter> writer = OpenWriter(direct);
        ASSERT_TRUE(writer);
        for (const Write& w : writes)
            ASSERT_TRUE(writer->Append(encodingtest::MakeFrame(kWidth, kHeight, w.picture).data(), w.pts, w.duration, &error)) << error;
        ASSERT_TRUE(writer->Finish(&error)) << error;
    }
    {
        std::unique_ptr<host::AssetWriter> writer = OpenWriter(queued);
        ASSERT_TRUE(writer);
        host::EncodingQueue queue(std::move(writer));
        for (const Write& w : writes)
            ASSERT_TRUE(queue.Append(encodingtest::MakeFrame(kWidth, kHeight, w.picture).data(), w.pts, w.duration, &error)) << error;
        ASSERT_TRUE(queue.Finish(&error)) << error;
    }
    EXPECT_EQ(encodingtest::VideoPacketSums(direct), encodingtest::VideoPacketSums(queued));
}

// The caller's mistakes are answered at once, as the writer answers them, and leave the movie
// as it was.
TEST(EncodingQueue, RefusesFramesWithoutTimeOrPixelsAtOnce)
{
    TempFolder folder;
    std::unique_ptr<host::AssetWriter> writer = OpenWriter(folder / "movie.mov");
    ASSERT_TRUE(writer);
    host::EncodingQueue queue(std::move(writer));
    const std::vector<uint8_t> frame = encodingtest::MakeFrame(kWidth, kHeight, 0);
    std::string error;
    EXPECT_FALSE(queue.Append(frame.data(), 0, 0, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(queue.Append(nullptr, 0, 1, &error));
    EXPECT_TRUE(queue.Append(frame.data(), 0, 2, &error)) << error;
    EXPECT_FALSE(queue.Append(frame.data(), 1, 1, &error)) << "a time inside the last frame";
    EXPECT_TRUE(queue.Finish(&error)) << error;
    EXPECT_FALSE(queue.Finish(&error));
    EXPECT_FALSE(queue.Append(frame.data(), 2, 1, &error));
    EXPECT_EQ(1u, PacketCount(encodingtest::VideoPacketSums(folder / "movie.mov"))) << "only the frame accepted";
}

// A queue given up before its end (a cancelled export) stops its thread without waiting for the
// frames it holds, and leaves no whole movie.
TEST(EncodingQueue, AQueueDestroyedUnfinishedStopsItsThread)
{
    TempFolder folder;
    std::unique_ptr<host::AssetWriter> writer = OpenWriter(folder / "movie.mov");
    ASSERT_TRUE(writer);
    std::string error;
    {
        host::EncodingQueue queue(std::move(writer));
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(queue.Append(encodingtest::MakeFrame(kWidth, kHeight, i).data(), i, 1, &error)) << error;
    }
    EXPECT_FALSE(encodingtest::Probe(folder / "movie.mov", "-show_format").ok);
}

// The caller outruns the encoder here (new pictures back to back at a size the encoder takes
// longer over than a copy), so each slot is filled again as soon as it is given back. Every
// picture must still reach the movie from its own bytes and in its place: a slot taken back
// before its picture was converted, or a picture compared with the wrong slot, shows as a packet
// different from the writer's own, and a Finish that did not wait for the last frames as packets
// missing.
TEST(EncodingQueue, EveryPictureIsTakenFromItsSlotBeforeTheSlotIsFilledAgain)
{
    constexpr int kWide = 320;
    constexpr int kHigh = 240;
    struct Case
    {
        const char* name;
        std::vector<int> pictures;
    };
    const std::vector<Case> cases = {
        {"a new picture every frame", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Each picture equals the one before the last: it is in a slot, but not the last one.
        {"two pictures in turn", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
        {"repeats between new pictures", {0, 1, 1, 2, 3, 3, 3, 4, 5, 4, 4, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string direct = folder / "direct.mov";
        const std::string queued = folder / "queued.mov";
        std::string error;
        std::vector<std::vector<uint8_t>> pictures;
        for (int picture : c.pictures)
            pictures.push_back(encodingtest::MakeFrame(kWide, kHigh, picture));
        {
            std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(direct, kWide, kHigh, 15, &error);
            ASSERT_TRUE(writer) << error;
            for (size_t i = 0; i < pictures.size(); ++i)
                ASSERT_TRUE(writer->Append(pictures[i].data(), static_cast<int64_t>(i), 1, &error)) << error;
            ASSERT_TRUE(writer->Finish(&error)) << error;
        }
        {
            std::unique_ptr<host::AssetWriter> writer = host::AssetWriter::Open(queued, kWide, kHigh, 15, &error);
            ASSERT_TRUE(writer) << error;
            host::EncodingQueue queue(std::move(writer));
            std::vector<uint8_t> buffer;
            for (size_t i = 0; i < pictures.size(); ++i)
            {
                buffer = pictures[i];
                ASSERT_TRUE(queue.Append(buffer.data(), static_cast<int64_t>(i), 1, &error)) << error;
                std::fill(buffer.begin(), buffer.end(), uint8_t{0});
            }
            ASSERT_TRUE(queue.Finish(&error)) << error;
        }
        const std::string sums = encodingtest::VideoPacketSums(direct);
        EXPECT_EQ(c.pictures.size(), PacketCount(sums)) << sums;
        EXPECT_EQ(sums, encodingtest::VideoPacketSums(queued));
    }
}
