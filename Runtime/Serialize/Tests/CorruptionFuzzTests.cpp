/*
 * Feeds damaged and random bytes to the streamed binary reader in both byte orders and checks the
 * state it ends in, not the values it read. One test writes a good record and mutates a fresh copy
 * of its bytes each round; the other starts from noise. Both go through ReadCorrupted, whose fatal
 * assertions return only from that helper, so the loops ask HasFatalFailure to stop and name the
 * iteration.
 */
#include <gtest/gtest.h>

#include <random>

#include "Runtime/Serialize/Tests/SerializeTestRecords.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// Nests counted data inside counted data, so a damaged byte can land in an outer count, an inner
// count or a string length.
struct FuzzRecord
{
    BasicRecord basic;
    MixedRecord mixed;
    std::vector<MixedRecord> nested;
    std::vector<std::vector<DerudStr>> grid;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(basic, "basic");
        transfer.Transfer(mixed, "mixed");
        transfer.Transfer(nested, "nested");
        transfer.Transfer(grid, "grid");
    }
};

// Reads `bytes` through the given reader over small blocks (so every path of the cached reader
// is taken) and checks what must hold whatever the bytes: the position stays in the range and
// the data is reported at most once.
template<bool kSwap>
void ReadCorrupted(const Bytes& bytes, int blockSize, size_t rangeStart)
{
    LogCapture log;
    SmallBlockSource source(bytes, blockSize);
    StreamedBinaryRead<kSwap> reader;
    // Clamped so the length below cannot wrap around: with 5 bytes and a rangeStart of 7, start is
    // 5 and the range is empty.
    const size_t start = std::min(rangeStart, bytes.size());
    reader.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, start, bytes.size() - start);
    FuzzRecord record;
    reader.Transfer(record, "Base");
    const size_t end = reader.GetCachedReader().End();
    ASSERT_LE(end, bytes.size());
    ASSERT_GE(end, start);
    ASSERT_LE(log.CorruptionReports(), 1);
    ASSERT_LE(source.maxLockedAtOnce, 1);
    // The reader is still alive here, so its last block must already be released without help from
    // its destructor.
    ASSERT_EQ(0, source.lockedNow);
}
}

TEST(StreamedBinaryReadCorruption, RandomlyDamagedAndTruncatedStreamsNeverCrash)
{
    FuzzRecord original;
    original.basic = BasicRecord::Sample();
    original.mixed = MixedRecord::Sample();
    original.nested = {MixedRecord::Sample(), MixedRecord()};
    original.grid = {{"a", "bb"}, {}, {"ccc"}};
    const Bytes clean = WriteToBytes(original);

    std::mt19937 random(20240611u);   // fixed: the test is deterministic
    for (int iteration = 0; iteration < 1500; ++iteration)
    {
        Bytes bytes = clean;
        // 0 damages bytes, 1 overwrites a word, 2 truncates, 3 damages bytes and then truncates.
        const int mutation = (int)(random() % 4);
        if (mutation == 0 || mutation == 3)
        {
            // A few random bytes.
            const int count = 1 + (int)(random() % 8);
            for (int i = 0; i < count; ++i)
                bytes[random() % bytes.size()] = (uint8_t)random();
        }
        if (mutation == 1)
        {
            // A count-sized word of extreme value at a random place.
            const uint32_t values[] = {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x00010000u, (uint32_t)random()};
            const uint32_t value = values[random() % 5];
            // The largest result is size - 4, so the four copied bytes still fit.
            const size_t at = random() % (bytes.size() - 3);
            std::memcpy(bytes.data() + at, &value, 4);
        }
        // The new size can be 0, so this has to follow the steps above that take a remainder by
        // the size.
        if (mutation == 2 || mutation == 3)
            bytes.resize(random() % bytes.size());
        const int blockSize = 4 * (1 + (int)(random() % 16));
        const size_t rangeStart = random() % 3 == 0 ? (size_t)(random() % 8) : 0;
        ReadCorrupted<false>(bytes, blockSize, rangeStart);
        ReadCorrupted<true>(bytes, blockSize, rangeStart);
        if (HasFatalFailure())
            FAIL() << "iteration " << iteration;
    }
}

TEST(StreamedBinaryReadCorruption, RandomGarbageNeverCrashes)
{
    std::mt19937 random(7u);
    for (int iteration = 0; iteration < 500; ++iteration)
    {
        Bytes bytes(random() % 300);
        for (uint8_t& byte : bytes)
            byte = (uint8_t)random();
        ReadCorrupted<false>(bytes, 8, 0);
        ReadCorrupted<true>(bytes, 256, 0);
        if (HasFatalFailure())
            FAIL() << "iteration " << iteration;
    }
}
