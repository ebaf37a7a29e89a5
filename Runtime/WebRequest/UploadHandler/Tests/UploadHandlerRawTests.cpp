#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"

namespace
{
// Handlers are counted: a test owns the first count and releases it.
struct Owned
{
    explicit Owned(UploadHandlerRaw* created) : handler(created) {}
    Owned(const Owned&) = delete;
    ~Owned() { handler->Release(); }
    UploadHandlerRaw* handler;
    UploadHandlerRaw* operator->() const { return handler; }
};

Owned MakeHandler(const std::vector<uint8_t>& bytes)
{
    return Owned(DERUD_NEW(UploadHandlerRaw, kMemWebRequest)(bytes.empty() ? nullptr : bytes.data(),
                                                            static_cast<uint32_t>(bytes.size())));
}

std::vector<uint8_t> TenBytes()
{
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}
}

TEST(UploadHandlerRaw, SendsTheBodyInPiecesAndStartsAgainOnReset)
{
    Owned handler = MakeHandler(TenBytes());
    struct Step
    {
        uint32_t sent;
        float progress;
        uint32_t left;
    };
    const Step steps[] = {{4, 0.4f, 6}, {4, 0.8f, 2}, {2, 1.0f, 0}, {0, 1.0f, 0}};
    std::vector<uint8_t> received;
    for (const Step& step : steps)
    {
        uint8_t piece[4] = {};
        uint32_t n = handler->TransmitBytes(piece, 1, 4);
        ASSERT_EQ(n, step.sent);
        received.insert(received.end(), piece, piece + n);
        EXPECT_FLOAT_EQ(handler->GetProgress(), step.progress);
        EXPECT_EQ(handler->GetNumBytesLeft(), step.left);
        EXPECT_EQ(handler->GetBytesSent(), 10 - step.left);
    }
    EXPECT_EQ(received, TenBytes());

    handler->Reset();
    EXPECT_EQ(handler->GetBytesSent(), 0u);
    EXPECT_EQ(handler->GetNumBytesLeft(), 10u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.0f);
    uint8_t first[3] = {};
    ASSERT_EQ(handler->TransmitBytes(first, 1, 3), 3u);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[2], 2);
}

TEST(UploadHandlerRaw, ElementSizeTimesCountBoundsEachPiece)
{
    struct Case
    {
        size_t elementSize, count;
        uint32_t expected;
    };
    const Case cases[] = {
        {2, 3, 6}, {4, 4, 10}, {1, 0, 0}, {0, 5, 0}, {SIZE_MAX, 2, 10}, {2, SIZE_MAX, 10},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << entry.elementSize << " x " << entry.count);
        Owned handler = MakeHandler(TenBytes());
        std::vector<uint8_t> destination(16);
        EXPECT_EQ(handler->TransmitBytes(destination.data(), entry.elementSize, entry.count), entry.expected);
    }
}

TEST(UploadHandlerRaw, WithoutABodySignalsAbort)
{
    const uint8_t byte = 7;
    UploadHandlerRaw* const handlers[] = {
        DERUD_NEW(UploadHandlerRaw, kMemWebRequest)(),
        DERUD_NEW(UploadHandlerRaw, kMemWebRequest)(nullptr, 4),
        DERUD_NEW(UploadHandlerRaw, kMemWebRequest)(&byte, 0),
    };
    for (UploadHandlerRaw* handler : handlers)
    {
        uint8_t destination[4];
        EXPECT_EQ(handler->TransmitBytes(destination, 1, 4), UploadHandler::SIGNAL_ABORT);
        EXPECT_EQ(handler->GetNumBytesLeft(), 0u);
        EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
        EXPECT_EQ(handler->GetBytes(), nullptr);
        handler->Release();
    }
}

TEST(UploadHandlerRaw, KeepsItsOwnCopyOfTheBody)
{
    std::vector<uint8_t> bytes = TenBytes();
    Owned handler = MakeHandler(bytes);
    bytes[0] = 99;
    EXPECT_EQ(handler->GetBytes()[0], 0);
    EXPECT_EQ(handler->GetLength(), 10u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(handler->GetBytes()) % 16, 0u);
    handler->SetContentType("application/octet-stream");
    EXPECT_EQ(handler->GetContentType(), "application/octet-stream");
}
