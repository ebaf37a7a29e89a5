/*
 * Plays both sides of the script handler: the test calls the receive methods as the connection
 * thread would and InvokeScript as the main thread would, and a recording receiver keeps what
 * reached the script. Most tests do both on one thread, which works only while the records fit the
 * ring. The two tests with chunks larger than the ring put the writer on its own thread. Checked
 * are the order of callbacks, the splitting into pieces and the rule that a stopped handler stays
 * stopped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScript.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerScriptReceiver.h"

namespace
{
// Stands for the script object: records every callback; each answer is set by the test.
class RecordingReceiver : public DownloadHandlerScriptReceiver
{
public:
    Answer ReceiveContentLength(int32_t length) override
    {
        events.push_back("length " + std::to_string(length));
        return lengthThrows ? kThrew : kContinue;
    }
    Answer ReceiveData(const uint8_t* bytes, uint32_t count) override
    {
        events.push_back("data " + std::to_string(count));
        dataCounts.push_back(count);
        data.insert(data.end(), bytes, bytes + count);
        // The count already includes the current call: with dataCallsBeforeFalse at 1, the first
        // call compares 1 < 1 and answers kStop. The bytes of that call are recorded all the same.
        const bool goOn = dataCallsBeforeFalse < 0 || static_cast<int>(dataCounts.size()) < dataCallsBeforeFalse;
        return goOn ? kContinue : kStop;
    }
    void CompleteContent() override { events.push_back("complete"); }
    std::optional<float> GetProgress() override { return progress; }
    uint32_t GetPreallocatedLength() const override { return preallocatedLength; }

    std::vector<std::string> events;
    std::vector<uint32_t> dataCounts;
    std::vector<uint8_t> data;
    bool lengthThrows = false;
    // ReceiveData returns false on this call (1 = the first); negative: never.
    int dataCallsBeforeFalse = -1;
    std::optional<float> progress;
    uint32_t preallocatedLength = 0;
};

// A recognisable pattern: from first = 1 it runs 1, 8, 15 and so on, wrapping at 256. As 7 is odd,
// it repeats only after 256 bytes, so pieces that are lost or swapped show up in a comparison.
std::vector<uint8_t> Bytes(size_t count, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i * 7);
    return bytes;
}

// Keeps a receiver bound for the handler's whole life. The destructor's body releases the handler
// before the receiver member is destroyed, which keeps the rule that the receiver outlives the
// binding.
struct BoundHandler
{
    BoundHandler()
    {
        handler = DERUD_NEW(DownloadHandlerScript, kMemWebRequest)();
        handler->Bind(&receiver);
    }
    ~BoundHandler() { handler->Release(); }
    void Receive(const std::vector<uint8_t>& bytes)
    {
        // Expects everything to be taken, so it suits only a handler that is not stopped. The
        // total left undelivered must also fit the ring: on a single thread nobody would free it
        // for a waiting writer.
        EXPECT_EQ(handler->OnReceiveData(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    }

    RecordingReceiver receiver;
    DownloadHandlerScript* handler;
};
}

TEST(DownloadHandlerScript, HandsEachChunkThroughThePreallocatedArray)
{
    struct Case
    {
        uint32_t preallocated;
        uint32_t chunk;
        std::vector<uint32_t> counts;
    };
    // A chunk of 10 with an array of 3 comes as 3, 3, 3 and the remaining 1. Length 0 means no
    // array, so the record is handed over in one piece, as it is when the array is at least as
    // long as the chunk.
    const Case cases[] = {
        {3, 10, {3, 3, 3, 1}},
        {0, 10, {10}},
        {10, 10, {10}},
        {64, 10, {10}},
        {1, 3, {1, 1, 1}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << entry.preallocated << " / " << entry.chunk);
        BoundHandler bound;
        bound.receiver.preallocatedLength = entry.preallocated;
        std::vector<uint8_t> chunk = Bytes(entry.chunk, 1);
        bound.Receive(chunk);
        EXPECT_TRUE(bound.handler->HasPendingData());
        // False although all was read: without a completion more data may still come, so the
        // handler is not finished.
        EXPECT_FALSE(bound.handler->InvokeScript());
        EXPECT_EQ(bound.receiver.dataCounts, entry.counts);
        EXPECT_EQ(bound.receiver.data, chunk);
        EXPECT_EQ(bound.handler->GetReceivedBytes(), entry.chunk);
        EXPECT_FALSE(bound.handler->HasPendingData());
    }
}

TEST(DownloadHandlerScript, DeliversTheLatestLengthThenTheDataThenTheCompletion)
{
    BoundHandler bound;
    bound.handler->OnReceiveContentLength(5);
    // Replaces the 5 before any InvokeScript has taken it, so the script hears of 7 only.
    bound.handler->OnReceiveContentLength(7);
    bound.Receive(Bytes(4));
    bound.Receive(Bytes(3));
    EXPECT_FALSE(bound.handler->InvokeScript());
    EXPECT_FALSE(bound.handler->InvokeScript());  // nothing new: no callbacks
    bound.handler->OnCompleteContent();
    EXPECT_TRUE(bound.handler->InvokeScript());
    EXPECT_EQ(bound.receiver.events, (std::vector<std::string>{"length 7", "data 4", "data 3", "complete"}));
}

TEST(DownloadHandlerScript, CompletesOnlyAfterEveryRecordIsDelivered)
{
    BoundHandler bound;
    bound.Receive(Bytes(2));
    // Marked while the record is still unread: one InvokeScript has to deliver both, the data
    // first.
    bound.handler->OnCompleteContent();
    EXPECT_TRUE(bound.handler->InvokeScript());
    EXPECT_EQ(bound.receiver.events, (std::vector<std::string>{"data 2", "complete"}));
}

TEST(DownloadHandlerScript, ChunksLargerThanARecordArriveWholeAndInOrder)
{
    BoundHandler bound;
    // Larger than the whole ring: the writer must wait for the reader, so it runs on a thread.
    std::vector<uint8_t> chunk = Bytes(3 * DownloadHandlerScript::kStreamSize + 5, 3);
    std::thread writer([&] {
        // The chunk is 196613 bytes, which makes twelve full records of 16384 and one of 5. The
        // completion comes after it on the same thread, which is the order InvokeScript counts on.
        bound.handler->OnReceiveData(chunk.data(), static_cast<uint32_t>(chunk.size()));
        bound.handler->OnCompleteContent();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool finished = false;
    while (!finished && std::chrono::steady_clock::now() < deadline)
    {
        // Each call delivers what has been written so far and frees that room for the writer. It
        // turns true only once the completion has been delivered too.
        finished = bound.handler->InvokeScript();
        std::this_thread::yield();
    }
    writer.join();
    ASSERT_TRUE(finished) << "the script handler did not complete within 60 s";
    EXPECT_EQ(bound.receiver.data, chunk);
    // Without a preallocated array each callback carries one whole record, so these counts are the
    // record sizes.
    for (uint32_t count : bound.receiver.dataCounts)
        EXPECT_LE(count, DownloadHandlerScript::kMaxRecordBytes);
    EXPECT_EQ(bound.receiver.events.back(), "complete");
}

TEST(DownloadHandlerScript, FalseFromReceiveDataStopsEverything)
{
    BoundHandler bound;
    // The first record of 6 would come as three pieces of 2. The script refuses after the first
    // piece, so neither the other 4 bytes nor the second record may reach it.
    bound.receiver.preallocatedLength = 2;
    bound.receiver.dataCallsBeforeFalse = 1;
    bound.Receive(Bytes(6));
    bound.Receive(Bytes(6));
    bound.handler->OnReceiveContentLength(12);
    bound.handler->OnCompleteContent();
    // The length comes first in a frame, so it is seen once; after the false nothing more.
    EXPECT_TRUE(bound.handler->InvokeScript());
    EXPECT_EQ(bound.receiver.events, (std::vector<std::string>{"length 12", "data 2"}));
    EXPECT_TRUE(bound.handler->IsStopped());
    // Records that were never delivered do not keep the request waiting.
    EXPECT_FALSE(bound.handler->HasPendingData());

    const std::vector<uint8_t> late = Bytes(4);
    // Zero bytes taken: the stop is tested before the first record is written.
    EXPECT_EQ(bound.handler->OnReceiveData(late.data(), 4), 0u);
    bound.handler->OnReceiveContentLength(4);
    bound.handler->OnCompleteContent();
    // The new length and completion are stored but not delivered, because InvokeScript tests for
    // the stop before it looks at either; hence still two events.
    EXPECT_TRUE(bound.handler->InvokeScript());
    EXPECT_EQ(bound.receiver.events.size(), 2u);
    EXPECT_FALSE(bound.handler->HasPendingData());
}

TEST(DownloadHandlerScript, AThrowingLengthCallbackStopsBeforeAnyData)
{
    BoundHandler bound;
    bound.receiver.lengthThrows = true;
    bound.handler->OnReceiveContentLength(3);
    bound.Receive(Bytes(3));
    // The length is delivered ahead of the records, so its failure drops the 3 bytes already
    // waiting in the ring.
    EXPECT_TRUE(bound.handler->InvokeScript());
    EXPECT_EQ(bound.receiver.events, (std::vector<std::string>{"length 3"}));
    EXPECT_FALSE(bound.handler->HasPendingData());
}

TEST(DownloadHandlerScript, UnbindingDropsUndeliveredRecords)
{
    BoundHandler bound;
    bound.Receive(Bytes(5));
    bound.Receive(Bytes(5));
    ASSERT_TRUE(bound.handler->HasPendingData());
    bound.handler->Unbind();
    EXPECT_FALSE(bound.handler->HasPendingData());
    // Without a receiver the handler counts as finished at once, so a caller that polls it does
    // not wait for a completion.
    EXPECT_TRUE(bound.handler->InvokeScript());
    EXPECT_TRUE(bound.receiver.events.empty());
}

TEST(DownloadHandlerScript, StoppingFreesAWriterWaitingOnAFullRing)
{
    // On the heap: should the writer stay stuck, the test fails with a message and leaves the
    // handler and the thread behind instead of hanging in their destruction.
    auto* bound = new BoundHandler();
    bound->receiver.dataCallsBeforeFalse = 1;
    // Sixteen records of 16384 bytes. With its 4-byte count each takes 16388, so four need 65552
    // and already exceed the ring's 65536: the writer cannot finish unless the reader frees room.
    std::vector<uint8_t> chunk = Bytes(4 * DownloadHandlerScript::kStreamSize);
    std::promise<uint32_t> writtenPromise;
    std::future<uint32_t> written = writtenPromise.get_future();
    // The promise is moved into the thread's function, and mutable is needed because set_value
    // changes it.
    std::thread writer([bound, &chunk, promise = std::move(writtenPromise)]() mutable {
        promise.set_value(bound->handler->OnReceiveData(chunk.data(), static_cast<uint32_t>(chunk.size())));
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool finished = false;
    while (!finished && std::chrono::steady_clock::now() < deadline)
    {
        finished = bound->handler->InvokeScript();
        std::this_thread::yield();
    }
    // The result is awaited with a time limit before join, which has none.
    if (!finished || written.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    {
        // A std::thread destroyed while still joinable ends the whole program, so it is detached
        // before FAIL returns from the test.
        writer.detach();
        FAIL() << (finished ? "the connection thread still waits on the ring of a stopped handler"
                            : "no record reached the script within 60 s");
    }
    writer.join();
    // Fewer bytes than offered: the writer found the handler stopped before a later record and
    // gave up the rest.
    EXPECT_LT(written.get(), chunk.size());
    EXPECT_FALSE(bound->handler->HasPendingData());
    EXPECT_EQ(bound->receiver.dataCounts.size(), 1u);
    delete bound;
}

TEST(DownloadHandlerScript, ProgressIsClampedToZeroToOne)
{
    struct Case
    {
        std::optional<float> script;
        float expected;
    };
    // NaN is the special row: it compares false with everything, so it is caught by the test for
    // "above 0" and not by a clamp. The infinities go to the nearer end of the range.
    const Case cases[] = {
        {1.5f, 1.0f},
        {-0.2f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {0.0f, 0.0f},
        {0.25f, 0.25f},
        {1.0f, 1.0f},
        {std::nullopt, 0.0f},  // threw, or gave no result
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.script ? std::to_string(*entry.script) : std::string("none"));
        // A receiver has to be bound here: without one progress is 0 whatever the script says, and
        // the rows expecting 0 would prove nothing.
        BoundHandler bound;
        bound.receiver.progress = entry.script;
        EXPECT_EQ(bound.handler->GetProgress(), entry.expected);
    }
}

TEST(DownloadHandlerScript, BindingToNoObjectWarnsAndStops)
{
    // Made without BoundHandler, which would bind a real receiver first.
    DownloadHandlerScript* handler = DERUD_NEW(DownloadHandlerScript, kMemWebRequest)();
    {
        ScopedLogCapture capture;
        handler->Bind(nullptr);
        EXPECT_EQ(capture.Count("DownloadHandlerScript::OnBindScriptingObject - bound to NULL scripting object"), 1);
    }
    // Binding null goes through Unbind to Stop, so it does more than leave the handler unbound:
    // the calls below find it refusing data and already finished.
    EXPECT_TRUE(handler->IsStopped());
    const uint8_t byte = 1;
    EXPECT_EQ(handler->OnReceiveData(&byte, 1), 0u);
    EXPECT_TRUE(handler->InvokeScript());
    EXPECT_EQ(handler->GetProgress(), 0.0f);
    EXPECT_EQ(handler->GetBytes(), nullptr);
    EXPECT_EQ(handler->GetLength(), 0u);
    handler->Release();
}
