/*
 * Checks the buffer handler's arithmetic and storage without a connection: each test plays the
 * transport by calling the receive methods itself, then compares progress, room and bytes. The
 * cases cover announced and missing lengths, repeated announcements and lengths far above the
 * reservation bound.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"

TEST(DownloadHandlerBuffer, ProgressFollowsTheAnnouncedLength)
{
    struct Case
    {
        const char* name;
        uint32_t contentLength;  // 0: none announced
        uint32_t received;
        bool completed;
        float progress;
        uint32_t memorySize;
    };
    // Two rows reach 0.5 by different ways: "nothing yet" has no length and no room, while "half
    // of 100" is 50 / 100. "completed" holds only 50 of 100 and still gives 1, because being done
    // is tested before any division. The memory sizes also rely on reserve taking exactly the
    // announced count.
    const Case cases[] = {
        {"nothing yet", 0, 0, false, 0.5f, 0},
        {"half of 100", 100, 50, false, 0.5f, 100},
        {"all of 100", 100, 100, false, 1.0f, 100},
        {"announced, nothing yet", 100, 0, false, 0.0f, 100},
        {"completed", 100, 50, true, 1.0f, 100},
        {"completed empty", 0, 0, true, 1.0f, 0},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        DownloadHandlerBuffer* handler = DERUD_NEW(DownloadHandlerBuffer, kMemWebRequest)();
        if (entry.contentLength != 0)
            handler->OnReceiveContentLength(entry.contentLength);
        std::vector<uint8_t> bytes(entry.received, 0xAB);
        if (!bytes.empty())
        {
            EXPECT_EQ(handler->OnReceiveData(bytes.data(), entry.received), entry.received);
        }
        if (entry.completed)
            handler->OnCompleteContent();
        EXPECT_FLOAT_EQ(handler->GetProgress(), entry.progress);
        EXPECT_EQ(handler->GetMemorySize(), entry.memorySize);
        EXPECT_EQ(handler->GetLength(), entry.received);
        EXPECT_EQ(handler->GetReceivedBytes(), entry.received);
        EXPECT_EQ(handler->IsDone(), entry.completed);
        handler->Release();
    }
}

TEST(DownloadHandlerBuffer, KeepsEveryByteInOrderAndNeverShrinksItsRoom)
{
    DownloadHandlerBuffer* handler = DERUD_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    handler->OnReceiveContentLength(8);
    const uint8_t first[] = {1, 2, 3, 4, 5};
    const uint8_t second[] = {6, 7, 8};
    handler->OnReceiveData(first, 5);
    // Five of the eight reserved bytes are in use here, so the next three fill the room exactly; a
    // moved pointer would mean the array had grown.
    const uint8_t* before = handler->GetBytes();
    handler->OnReceiveData(second, 3);
    EXPECT_EQ(handler->GetBytes(), before) << "an announced length is received without reallocation";
    // A second, smaller announcement replaces the expected length but leaves the room at 8, since
    // reserve does not shrink. Progress would now be 8 / 4, capped at 1.
    handler->OnReceiveContentLength(4);
    EXPECT_EQ(handler->GetMemorySize(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(handler->GetBytes(), handler->GetBytes() + handler->GetLength()),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(handler->Prepare(), kWebErrorOK);
    EXPECT_FALSE(handler->HasPendingData());
    handler->Release();
}

// A length the server announces is no promise: a huge one reserves only a bounded room, and the
// bytes that do arrive are kept whole, growing the room as they come.
TEST(DownloadHandlerBuffer, AHugeAnnouncedLengthReservesABoundedRoom)
{
    // The last value is 4 MiB, four times the bound, and the first is the largest a 32-bit length
    // can hold.
    for (uint32_t announced : {0xFFFFFFFFu, 0x80000000u, DownloadHandlerBuffer::kMaxReservedBytes * 4})
    {
        SCOPED_TRACE(announced);
        DownloadHandlerBuffer* handler = DERUD_NEW(DownloadHandlerBuffer, kMemWebRequest)();
        handler->OnReceiveContentLength(announced);
        EXPECT_LE(handler->GetMemorySize(), DownloadHandlerBuffer::kMaxReservedBytes);
        EXPECT_FLOAT_EQ(handler->GetProgress(), 0.0f);
        // Ten bytes more than the bound, so the array has to grow past its reservation while it
        // already holds data.
        std::vector<uint8_t> bytes(DownloadHandlerBuffer::kMaxReservedBytes + 10);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 13);
        ASSERT_EQ(handler->OnReceiveData(bytes.data(), 10), 10u);
        ASSERT_EQ(handler->OnReceiveData(bytes.data() + 10, static_cast<uint32_t>(bytes.size() - 10)), bytes.size() - 10);
        EXPECT_EQ(std::vector<uint8_t>(handler->GetBytes(), handler->GetBytes() + handler->GetLength()), bytes);
        // Progress is measured against the announced length and not the room: 1048586 bytes of 4
        // MiB give about 0.25, and of 0xFFFFFFFF about 0.0002, small but still above 0.
        EXPECT_LT(handler->GetProgress(), 1.0f);
        EXPECT_GT(handler->GetProgress(), 0.0f);
        handler->OnCompleteContent();
        EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
        handler->Release();
    }
}
