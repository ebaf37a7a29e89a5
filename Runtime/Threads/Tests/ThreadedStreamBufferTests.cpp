#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = (uint8_t)x;
    }
    return bytes;
}

TEST(ThreadedStreamBuffer, EmptyObjectIsReadOnlyWithNothingToRead)
{
    ThreadedStreamBuffer buffer;
    EXPECT_EQ(buffer.GetMode(), ThreadedStreamBuffer::kModeReadOnly);
    EXPECT_EQ(buffer.GetBufferSize(), 0u);
    EXPECT_EQ(buffer.GetBuffer(), nullptr);
    EXPECT_FALSE(buffer.HasDataToRead());
}

// A 1024-byte ring carries several streamed payloads (the largest 100000 bytes) with plain
// values between them while the reader consumes on its own thread. Any overwrite of data the
// reader has not released shows as a corrupted payload.
TEST(ThreadedStreamBuffer, SmallRingCarriesLargeStreamedPayloadsIntact)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 1024);
    EXPECT_EQ(buffer.GetMaxNonStreamSize(), 512u);

    struct Payload
    {
        size_t size;
        size_t alignment;
        size_t chunk;
    };
    const Payload payloads[] = {
        {100000, 4, 4096},  // chunk is cut to fit the ring
        {0, 4, 256},
        {777, 16, 128},
        {5000, 8, 300},
        {100000, 4, 200},
    };
    std::vector<std::vector<uint8_t>> sent;
    for (size_t i = 0; i < std::size(payloads); ++i)
        sent.push_back(Pattern(payloads[i].size, (uint32_t)i + 1));

    std::vector<std::vector<uint8_t>> received(std::size(payloads));
    std::vector<uint32_t> separators;
    std::thread reader([&] {
        for (size_t i = 0; i < std::size(payloads); ++i)
        {
            received[i].assign(payloads[i].size, 0xEE);
            size_t stated = buffer.ReadStreamingData(received[i].data(), received[i].size(),
                                                     payloads[i].alignment, payloads[i].chunk);
            EXPECT_EQ(stated, payloads[i].size);
            separators.push_back(buffer.ReadValueType<uint32_t>());
            (void)buffer.ReadValueType<double>();
            buffer.ReadReleaseData();
        }
    });
    for (size_t i = 0; i < std::size(payloads); ++i)
    {
        buffer.WriteStreamingData(sent[i].data(), sent[i].size(), payloads[i].alignment, payloads[i].chunk);
        buffer.WriteValueType<uint32_t>(0xABC00000u + (uint32_t)i);
        buffer.WriteValueType<double>(0.5 * (double)i);
        buffer.WriteSubmitData();
    }
    reader.join();

    for (size_t i = 0; i < std::size(payloads); ++i)
        EXPECT_TRUE(received[i] == sent[i]) << "payload " << i;
    ASSERT_EQ(separators.size(), std::size(payloads));
    for (size_t i = 0; i < separators.size(); ++i)
        EXPECT_EQ(separators[i], 0xABC00000u + (uint32_t)i);
    EXPECT_FALSE(buffer.HasDataToRead());
}

// Many small values through a ring too small to hold them all: the writer must wait for the
// reader, and values come out in order and unchanged across every wrap.
TEST(ThreadedStreamBuffer, ValuesSurviveManyWrapsInOrder)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 256);
    constexpr uint32_t kCount = 20000;
    std::atomic<uint32_t> mismatches{0};
    std::thread reader([&] {
        for (uint32_t i = 0; i < kCount; ++i)
        {
            uint8_t tag = buffer.ReadValueType<uint8_t>();
            uint64_t value = buffer.ReadValueType<uint64_t>();
            if (tag != (uint8_t)i || value != (uint64_t)i * 0x9E3779B97F4A7C15ull)
                mismatches.fetch_add(1);
            if (i % 3 == 0)
                buffer.ReadReleaseData();
        }
        buffer.ReadReleaseData();
    });
    for (uint32_t i = 0; i < kCount; ++i)
    {
        buffer.WriteValueType<uint8_t>((uint8_t)i);
        buffer.WriteValueType<uint64_t>((uint64_t)i * 0x9E3779B97F4A7C15ull);
        if (i % 5 == 0)
            buffer.WriteSubmitData();
    }
    buffer.WriteSubmitData();
    reader.join();
    EXPECT_EQ(mismatches.load(), 0u);
}

struct BlockingLog
{
    std::atomic<int> starts{0};
    std::atomic<int> resumes{0};
    Semaphore startedWaiting;
};

void RecordBlocking(void* data, bool waiting)
{
    BlockingLog* log = static_cast<BlockingLog*>(data);
    if (waiting)
    {
        log->starts.fetch_add(1);
        log->startedWaiting.Signal();
    }
    else
    {
        log->resumes.fetch_add(1);
    }
}

TEST(ThreadedStreamBuffer, ReaderBlocksUntilDataIsSubmittedAndReportsBothEdges)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 128);
    BlockingLog log;
    buffer.SetReaderBlockingCallback(&RecordBlocking, &log);
    uint32_t got = 0;
    std::thread reader([&] {
        got = buffer.ReadValueType<uint32_t>();
        buffer.ReadReleaseData();
    });
    log.startedWaiting.WaitForSignal();  // the reader is about to sleep
    buffer.WriteValueType<uint32_t>(42);
    buffer.WriteSubmitData();
    reader.join();
    EXPECT_EQ(got, 42u);
    EXPECT_GE(log.starts.load(), 1);
    EXPECT_EQ(log.starts.load(), log.resumes.load());
    EXPECT_GE(buffer.GetTotalReadWaitSeconds(), 0.0);
}

TEST(ThreadedStreamBuffer, WriterBlocksWhenTheRingIsFullUntilTheReaderReleases)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 64);
    BlockingLog log;
    buffer.SetWriterBlockingCallback(&RecordBlocking, &log);
    std::thread writer([&] {
        for (uint32_t i = 0; i < 32; ++i)  // 128 bytes: twice the ring
            buffer.WriteValueType<uint32_t>(i);
        buffer.WriteSubmitData();
    });
    // The writer can fill at most the 64 bytes the reader has not yet released.
    log.startedWaiting.WaitForSignal();
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 32; ++i)
    {
        values.push_back(buffer.ReadValueType<uint32_t>());
        buffer.ReadReleaseData();
    }
    writer.join();
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(values[i], i);
    EXPECT_EQ(log.starts.load(), log.resumes.load());
}

struct StallCount
{
    std::atomic<int> calls{0};
    Semaphore firstCall;
};

void* CountStall(void* data)
{
    StallCount* stall = static_cast<StallCount*>(data);
    if (stall->calls.fetch_add(1) == 0)
        stall->firstCall.Signal();
    return nullptr;
}

TEST(ThreadedStreamBuffer, StallHandlerRunsWhileTheReaderSpins)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 128);
    StallCount stall;
    buffer.SetReaderStallHandler(&CountStall, &stall);
    std::thread reader([&] { (void)buffer.ReadValueType<uint32_t>(); });
    stall.firstCall.WaitForSignal();
    buffer.WriteValueType<uint32_t>(1);
    buffer.WriteSubmitData();
    reader.join();
    EXPECT_GE(stall.calls.load(), 1);
}

TEST(ThreadedStreamBuffer, GrowableModeGrowsByAtLeastTheStepAndNeverBlocks)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 100);
    EXPECT_EQ(buffer.GetCurrentSize(), 0u);
    for (uint32_t i = 0; i < 25; ++i)
        buffer.WriteValueType<uint32_t>(i);
    EXPECT_EQ(buffer.GetBufferSize(), 100u);
    buffer.WriteValueType<uint32_t>(25);  // 104 > 100
    EXPECT_EQ(buffer.GetBufferSize(), 100u + ThreadedStreamBuffer::kGrowStep);
    EXPECT_EQ(buffer.GetCurrentSize(), 104u);

    // One request bigger than the step grows by the request.
    std::vector<uint8_t> big = Pattern(20000, 9);
    void* dst = buffer.GetWriteDataPointer(big.size(), 4);
    ASSERT_NE(dst, nullptr);
    std::memcpy(dst, big.data(), big.size());
    EXPECT_GE(buffer.GetBufferSize(), 104u + big.size());

    // Everything written is intact after the moves.
    const uint32_t* values = reinterpret_cast<const uint32_t*>(buffer.GetBuffer());
    for (uint32_t i = 0; i < 26; ++i)
        EXPECT_EQ(values[i], i);
    EXPECT_EQ(std::memcmp(buffer.GetBuffer() + 104, big.data(), big.size()), 0);

    buffer.ResetGrowable();
    EXPECT_EQ(buffer.GetCurrentSize(), 0u);
}

TEST(ThreadedStreamBuffer, AGrowableBufferOutOfMemoryKeepsWhatItHolds)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 64);
    for (uint32_t i = 0; i < 16; ++i)
        buffer.WriteValueType<uint32_t>(0x200 + i);
    const char* block = buffer.GetBuffer();
    testing::internal::CaptureStdout();
    EXPECT_EQ(buffer.GetWriteDataPointer(size_t(1) << 62, 4), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("out of memory"), std::string::npos) << output;
    EXPECT_EQ(buffer.GetBuffer(), block);
    EXPECT_EQ(buffer.GetBufferSize(), 64u);
    EXPECT_EQ(buffer.GetCurrentSize(), 64u);
    const uint32_t* values = reinterpret_cast<const uint32_t*>(buffer.GetBuffer());
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], 0x200 + i);

    // Memory to be had again: the buffer grows from where it stood.
    buffer.WriteValueType<uint32_t>(0x210);
    EXPECT_EQ(buffer.GetCurrentSize(), 68u);
    values = reinterpret_cast<const uint32_t*>(buffer.GetBuffer());
    EXPECT_EQ(values[0], 0x200u);
    EXPECT_EQ(values[16], 0x210u);
}

TEST(ThreadedStreamBuffer, ReadOnlyViewReadsAlignedValuesAndRefusesToRunPastTheEnd)
{
    // char at 0, then a double aligned to 8, then a 32-bit value.
    alignas(8) uint8_t data[20] = {};
    data[0] = 7;
    double d = 3.25;
    std::memcpy(data + 8, &d, sizeof(d));
    uint32_t u = 0xDEADBEEF;
    std::memcpy(data + 16, &u, sizeof(u));

    ThreadedStreamBuffer buffer;
    buffer.CreateReadOnly(data, sizeof(data));
    EXPECT_TRUE(buffer.HasDataToRead());
    EXPECT_EQ(buffer.ReadValueType<uint8_t>(), 7);
    EXPECT_EQ(buffer.ReadValueType<double>(), 3.25);
    EXPECT_EQ(buffer.ReadValueType<uint32_t>(), 0xDEADBEEFu);
    EXPECT_FALSE(buffer.HasDataToRead());

    testing::internal::CaptureStdout();
    EXPECT_EQ(buffer.ReadValueType<uint32_t>(), 0u);
    EXPECT_EQ(buffer.GetWriteDataPointer(4, 4), nullptr);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("read past the end"), std::string::npos) << output;
    EXPECT_NE(output.find("read-only"), std::string::npos) << output;

    buffer.Destroy();  // external data is not freed
    EXPECT_EQ(buffer.GetBuffer(), nullptr);
}

TEST(ThreadedStreamBuffer, WriteLargerThanTheRingIsRefusedInsteadOfWaitingForever)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 64);
    testing::internal::CaptureStdout();
    EXPECT_EQ(buffer.GetWriteDataPointer(65, 4), nullptr);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("does not fit"), std::string::npos) << output;
    EXPECT_NE(buffer.GetWriteDataPointer(64, 4), nullptr);
}

// A reader that expects fewer bytes than the writer streamed gets its buffer filled, never
// overrun, and the stream stays in step for the values that follow.
TEST(ThreadedStreamBuffer, StreamedPayloadLargerThanTheReadersBufferIsCutAndStaysInStep)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0);
    std::vector<uint8_t> sent = Pattern(300, 3);
    buffer.WriteStreamingData(sent.data(), sent.size(), 4, 64);
    buffer.WriteValueType<uint32_t>(99);

    ThreadedStreamBuffer view;
    view.CreateReadOnly(buffer.GetBuffer(), buffer.GetCurrentSize());
    std::vector<uint8_t> small(100 + 8, 0xEE);
    testing::internal::CaptureStdout();
    size_t stated = view.ReadStreamingData(small.data(), 100, 4, 64);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(stated, 300u);
    EXPECT_TRUE(std::equal(small.begin(), small.begin() + 100, sent.begin()));
    for (size_t i = 100; i < small.size(); ++i)
        EXPECT_EQ(small[i], 0xEE) << i;
    EXPECT_NE(output.find("300 bytes read into 100"), std::string::npos) << output;
    EXPECT_EQ(view.ReadValueType<uint32_t>(), 99u);
}

TEST(ThreadedStreamBuffer, StreamedLayoutIsSizeThenPaddedChunksWithMarkers)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    buffer.WriteStreamingData(bytes, sizeof(bytes), 4, 4);
    // size(4) | chunk 1..4 | 1234 | chunk 5,6 padded to 4 | 1234
    ASSERT_EQ(buffer.GetCurrentSize(), 20u);
    const uint32_t* words = reinterpret_cast<const uint32_t*>(buffer.GetBuffer());
    EXPECT_EQ(words[0], 6u);
    EXPECT_EQ(std::memcmp(&words[1], bytes, 4), 0);
    EXPECT_EQ(words[2], ThreadedStreamBuffer::kStreamChunkMarker);
    EXPECT_EQ(std::memcmp(&words[3], bytes + 4, 2), 0);
    EXPECT_EQ(words[4], ThreadedStreamBuffer::kStreamChunkMarker);
}
}
