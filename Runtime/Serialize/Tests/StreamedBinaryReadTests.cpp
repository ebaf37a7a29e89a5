/*
 * Checks what StreamedBinaryRead makes of exact byte sequences, including ones that are cut short
 * or claim more elements than they hold. Small record structs name their fields in a templated
 * Transfer, and ReadFromBytes runs a reader over a byte array into such a record or into a bare
 * container. Its template argument turns byte swapping on, and several tests compare its return
 * value with the array size to show that the input was used up. Where damage is expected, a
 * LogCapture has to exist before the read so that the reports are counted.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/SerializeTestRecords.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// The int behind the string shows where the reader stands after it: if the padding were handled
// wrongly, value would be put together from the wrong bytes.
struct StringThenInt
{
    DerudStr text;
    int value = -1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(text, "text");
        transfer.Transfer(value, "value");
    }
};

struct VectorThenInt
{
    std::vector<uint32_t> values;
    // Starts at -1 so that a field read as zero can be told from a field that was not touched.
    int after = -1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values, "values");
        transfer.Transfer(after, "after");
    }
};

// Reads a raw block in two steps, size first and bytes second, so that the caller can make room in
// between or choose to pass over the data.
struct TypelessReader
{
    std::vector<uint8_t> blob;
    bool skip = false;
    int after = -1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        unsigned size = 0;
        transfer.TransferTypeless(&size, "blob");
        // Sizing must come before the data call, which writes straight into this storage. When
        // skipping, the blob stays empty and a null pointer is passed with the full size, so the
        // reader still moves past the bytes.
        blob.resize(skip ? 0 : size);
        transfer.TransferTypelessData(size, skip ? nullptr : blob.data());
        transfer.Transfer(after, "after");
    }
};

struct References
{
    PPtr<Object> first;
    PPtr<Object> second;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Takes 4 + 8 + 4 = 16 bytes when complete. All defaults are -1, so zeros found after a short read
// must have been written by the reader.
struct Truncated
{
    int a = -1;
    double b = -1;
    int c = -1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
    }
};

// File-local identifiers for ids 2 and 4: (file 0, path 2 * 1000 ...), installed while alive.
class ScopedTestPersistence
{
public:
    ScopedTestPersistence()
    {
        m_Callbacks = {};
        m_Callbacks.instanceIDToLocalSerializedObjectIdentifier = [](int id, LocalSerializedObjectIdentifier& out) {
            out.localSerializedFileIndex = id == 4 ? 1 : 0;
            // The casts to int64_t come before the arithmetic because a shift by 40 does not fit
            // an int. Id 2 becomes 2000 + 2^40, a value that would not survive being cut to 32
            // bits anywhere on the way.
            out.localIdentifierInFile = (int64_t)id * 1000 + ((int64_t)1 << 40);
        };
        m_Callbacks.localSerializedObjectIdentifierToInstanceID = [](const LocalSerializedObjectIdentifier& local, int& id) {
            // Undoes the mapping above from the path alone, without looking at the file index:
            // (4000 + 2^40 - 2^40) / 1000 gives 4.
            id = (int)((local.localIdentifierInFile - ((int64_t)1 << 40)) / 1000);
        };
        // Registers the address of a member, so this object has to stay alive and in place for as
        // long as references are transferred.
        SetPersistentObjectCallbacks(&m_Callbacks);
    }
    // Clears the callbacks instead of putting back earlier ones, so two of these objects must not
    // overlap.
    ~ScopedTestPersistence() { SetPersistentObjectCallbacks(nullptr); }

private:
    PersistentObjectCallbacks m_Callbacks;
};
}

TEST(StreamedBinaryRead, BasicTypesFromHandWrittenLittleAndBigEndianBytes)
{
    // Both arrays hold 44 bytes: four single bytes, two 2-byte values, three 4-byte values and
    // three 8-byte values. Nothing is padded, so the first 8-byte value starts at offset 20. The
    // single bytes are the same in both arrays.
    const Bytes little = {0x01, 0x41, 0xFE, 0xC8, 0xD4, 0xFE, 0xEF, 0xBE, 0xEB, 0x32, 0xA4, 0xF8, 0xEF, 0xBE, 0xAD,
                          0xDE, 0x00, 0x00, 0xC0, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD,
                          0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0};
    const Bytes big = {0x01, 0x41, 0xFE, 0xC8, 0xFE, 0xD4, 0xBE, 0xEF, 0xF8, 0xA4, 0x32, 0xEB, 0xDE, 0xAD, 0xBE,
                       0xEF, 0x3F, 0xC0, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x23,
                       0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    BasicRecord fromLittle;
    EXPECT_EQ(little.size(), ReadFromBytes<false>(little, fromLittle));
    EXPECT_EQ(BasicRecord::Sample(), fromLittle);

    BasicRecord fromBig;
    EXPECT_EQ(big.size(), ReadFromBytes<true>(big, fromBig));
    EXPECT_EQ(BasicRecord::Sample(), fromBig);
}

TEST(StreamedBinaryRead, AnyNonZeroByteReadsAsTrue)
{
    for (uint8_t byte : {0, 1, 2, 0x80, 0xFF})
    {
        // Starts as the opposite of the expected result (true for byte 0, false for the others),
        // so a read that leaves the variable alone fails.
        bool value = byte == 0;
        ReadFromBytes(Bytes{byte}, value);
        EXPECT_EQ(byte != 0, value) << (int)byte;
    }
}

TEST(StreamedBinaryRead, StringSkipsItsPaddingBeforeTheNextField)
{
    StringThenInt record;
    // Count and text end at offset 9 and the int starts at 12. The padding is 0xCC and not zero,
    // so a reader that failed to skip it would give 0x2ACCCCCC instead of 42.
    const Bytes bytes = {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0xCC, 0xCC, 0xCC, 0x2A, 0, 0, 0};
    EXPECT_EQ(bytes.size(), ReadFromBytes(bytes, record));
    EXPECT_EQ("hello", record.text);
    EXPECT_EQ(42, record.value);

    StringThenInt swapped;
    ReadFromBytes<true>(Bytes{0, 0, 0, 2, 'o', 'k', 0, 0, 0, 0, 0, 7}, swapped);
    EXPECT_EQ("ok", swapped.text);
    EXPECT_EQ(7, swapped.value);
}

TEST(StreamedBinaryRead, SwappingReaderSwapsEveryElementAndCount)
{
    std::vector<uint16_t> shorts;
    ReadFromBytes<true>(Bytes{0, 0, 0, 3, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE}, shorts);
    // The count and each element are swapped on their own: 00 00 00 03 gives 3, then 01 02 gives
    // 0x0102. The elements keep their order.
    EXPECT_EQ((std::vector<uint16_t>{0x0102, 0x0304, 0xFFFE}), shorts);

    dynamic_array<double> doubles;
    ReadFromBytes<true>(Bytes{0, 0, 0, 1, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}, doubles);
    ASSERT_EQ(1u, doubles.size());
    EXPECT_EQ(3.141592653589793, doubles[0]);
}

TEST(StreamedBinaryRead, ContainerWithoutStorageTakesTheReadersLabel)
{
    dynamic_array<int> empty;   // default label, no storage
    // The array owns no memory yet, so it can take over the label handed to the reader.
    ReadFromBytes(Bytes{1, 0, 0, 0, 5, 0, 0, 0}, empty, kNoTransferInstructionFlags, kMemSerialization);
    EXPECT_EQ(kMemSerialization, empty.get_label());
    ASSERT_EQ(1u, empty.size());
    EXPECT_EQ(5, empty[0]);

    dynamic_array<int> owned(kMemTempAlloc);
    // One element is enough to give the array storage. From then on its own label must survive the
    // read, even though the reader is given another one.
    owned.push_back(1);
    ReadFromBytes(Bytes{2, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}, owned, kNoTransferInstructionFlags, kMemSerialization);
    EXPECT_EQ(kMemTempAlloc, owned.get_label());
    EXPECT_EQ(2u, owned.size());
}

TEST(StreamedBinaryRead, SetFromAStreamThatRepeatsAnElementKeepsOneCopy)
{
    // The 99 must be gone afterwards: reading replaces the old contents and does not merge with
    // them.
    std::set<int> set = {99};
    ReadFromBytes(Bytes{3, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}, set);
    EXPECT_EQ((std::set<int>{1, 7}), set);
}

TEST(StreamedBinaryRead, MapWithARepeatedKeyKeepsTheFirstElement)
{
    std::map<uint8_t, uint8_t> map = {{50, 50}};
    // Pairs lie packed at two bytes each. The count is 3 but only two entries remain, because (1,
    // 30) meets a key that is already there and is dropped.
    ReadFromBytes(Bytes{3, 0, 0, 0, 1, 10, 2, 20, 1, 30}, map);
    EXPECT_EQ((std::map<uint8_t, uint8_t>{{1, 10}, {2, 20}}), map);

    std::multimap<uint8_t, uint8_t> multi;
    ReadFromBytes(Bytes{2, 0, 0, 0, 1, 10, 1, 30}, multi);
    EXPECT_EQ(2u, multi.size());
}

// Elements go in at the end when the stream is in key order; in any other order, and with
// repeated keys, the container must come out exactly as inserting each element in stream order
// makes it (repeated keys of a multimap in stream order, the first of a map's kept).
TEST(StreamedBinaryRead, MapsReadInAnyKeyOrderMatchInsertingInStreamOrder)
{
    // Covers rising, falling, mixed and all-equal keys. The third stream, for example, must give a
    // multimap of 1: 3, 6; 2: 1, 2, 4, 7; 3: 5, while the map keeps 1: 3, 2: 1, 3: 5.
    const std::vector<std::vector<std::pair<uint8_t, uint8_t>>> streams = {
        {{1, 10}, {2, 20}, {3, 30}},
        {{3, 30}, {2, 20}, {1, 10}},
        {{2, 1}, {2, 2}, {1, 3}, {2, 4}, {3, 5}, {1, 6}, {2, 7}},
        {{5, 1}, {5, 2}, {5, 3}},
        {{4, 1}, {9, 2}, {4, 3}, {0, 4}, {9, 5}, {7, 6}, {4, 7}},
    };
    for (const auto& stream : streams)
    {
        // The element count goes into the lowest byte of the 4-byte count, so a stream added here
        // must stay below 256 elements.
        Bytes bytes{(uint8_t)stream.size(), 0, 0, 0};
        std::multimap<uint8_t, uint8_t> expectedMulti;
        std::map<uint8_t, uint8_t> expectedMap;
        std::multiset<uint8_t> expectedMultiSet;
        std::set<uint8_t> expectedSet;
        Bytes keyBytes{(uint8_t)stream.size(), 0, 0, 0};
        for (const auto& element : stream)
        {
            bytes.push_back(element.first);
            bytes.push_back(element.second);
            keyBytes.push_back(element.first);
            expectedMulti.insert(element);
            expectedMap.insert(element);
            expectedMultiSet.insert(element.first);
            expectedSet.insert(element.first);
        }
        std::multimap<uint8_t, uint8_t> multi = {{200, 200}};
        ReadFromBytes(bytes, multi);
        typedef std::vector<std::pair<uint8_t, uint8_t>> Sequence;
        // Compares in iteration order, so values under equal keys must also come out in stream
        // order. The 200 put in beforehand must have disappeared.
        EXPECT_EQ(Sequence(expectedMulti.begin(), expectedMulti.end()), Sequence(multi.begin(), multi.end()));
        std::map<uint8_t, uint8_t> map;
        ReadFromBytes(bytes, map);
        EXPECT_EQ(expectedMap, map);
        std::multiset<uint8_t> multiSet;
        ReadFromBytes(keyBytes, multiSet);
        EXPECT_EQ(expectedMultiSet, multiSet);
        std::set<uint8_t> set;
        ReadFromBytes(keyBytes, set);
        EXPECT_EQ(expectedSet, set);
    }
}

TEST(StreamedBinaryRead, WriteThenReadGivesTheSameRecordInBothByteOrders)
{
    MixedRecord original = MixedRecord::Sample();
    MixedRecord little;
    // A round trip alone would not notice a mistake made in the same way by writer and reader. The
    // tests on hand-written bytes cover that.
    ReadFromBytes<false>(WriteToBytes<false>(original), little);
    EXPECT_EQ(original, little);

    MixedRecord big;
    ReadFromBytes<true>(WriteToBytes<true>(original), big);
    EXPECT_EQ(original, big);
}

TEST(StreamedBinaryRead, ObjectEndingInsideAFieldReadsItAndLaterFieldsAsZerosWithOneReport)
{
    // An int, then a double cut after 3 of its 8 bytes, then another int that is not there.
    LogCapture log;
    Truncated record;
    ReadFromBytes(Bytes{9, 0, 0, 0, 1, 2, 3}, record);
    EXPECT_EQ(9, record.a);
    // The three bytes that are present do not leak into the result: the whole double is zero. The
    // int after it is zero too, yet the two failed fields together make one report.
    EXPECT_EQ(0.0, record.b);
    EXPECT_EQ(0, record.c);
    EXPECT_EQ(1, log.CorruptionReports());
    EXPECT_EQ(1, log.Count("The file 'MemoryStream' is corrupted! Remove it and launch derud again!\n[Position out of bounds!]"));
}

TEST(StreamedBinaryRead, CorruptElementCountsGiveAnEmptyContainerAndOneReport)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // Read as a signed int, the first count is 2147483647 and the second is -2. In each case 8
    // bytes follow the count, room for two uint32_t.
    const Case cases[] = {
        {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 2, 0, 0, 0}},
        {"negative count", {0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0}},
        // Three 4-byte elements claimed, 8 bytes left: never sized past what the range holds.
        {"one element too many", {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Created anew for each case, so the count of one report is not mixed with that of earlier
        // cases.
        LogCapture log;
        VectorThenInt record;
        record.values = {5, 6};
        ReadFromBytes(c.bytes, record);
        EXPECT_TRUE(record.values.empty()) << c.what;
        // A 1 lies directly behind the count, so a zero here shows that reading did not simply go
        // on from there after the bad count.
        EXPECT_EQ(0, record.after) << c.what << ": the rest of the object reads as zeros";
        EXPECT_EQ(1, log.CorruptionReports()) << c.what;
    }

    // The same bound for strings, sets and maps (count x minimum element size).
    LogCapture log;
    DerudStr text = "keep";
    // The count is 0x40000000 with a single byte behind it. The old text must be cleared, not
    // kept.
    ReadFromBytes(Bytes{0x00, 0x00, 0x00, 0x40, 'a'}, text);
    EXPECT_TRUE(text.empty());
    std::map<int, DerudStr> map = {{1, "x"}};
    // The smallest pair is a 4-byte key plus the 4-byte count of an empty string. The 8 bytes left
    // hold one such pair, so a count of 2 is refused.
    ReadFromBytes(Bytes{2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, map);   // 2 pairs need at least 16 bytes
    EXPECT_TRUE(map.empty());
    // One report for the string and one for the map, as both reads share this log.
    EXPECT_EQ(2, log.CorruptionReports());
}

TEST(StreamedBinaryRead, ExactlyFittingCountIsAccepted)
{
    LogCapture log;
    VectorThenInt record;
    ReadFromBytes(Bytes{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, record);
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), record.values);
    EXPECT_EQ(3, record.after);
    EXPECT_EQ(0, log.CorruptionReports());
}

TEST(StreamedBinaryRead, TypelessDataIsReadOrSkippedAndAlignedAndBoundByTheBytesLeft)
{
    const Bytes bytes = {3, 0, 0, 0, 9, 8, 7, 0xCC, 5, 0, 0, 0};
    TypelessReader read;
    ReadFromBytes(bytes, read);
    EXPECT_EQ((std::vector<uint8_t>{9, 8, 7}), read.blob);
    EXPECT_EQ(5, read.after);

    TypelessReader skipped;
    skipped.skip = true;
    // Skipping uses up the same 12 bytes as reading: count, three data bytes, one padding byte and
    // the int.
    EXPECT_EQ(bytes.size(), ReadFromBytes(bytes, skipped));
    EXPECT_EQ(5, skipped.after);

    // Size 0: nothing, not even the alignment.
    TypelessReader empty;
    ReadFromBytes(Bytes{0, 0, 0, 0, 6, 0, 0, 0}, empty);
    EXPECT_EQ(6, empty.after);

    LogCapture log;
    TypelessReader corrupt;
    ReadFromBytes(Bytes{0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3, 4}, corrupt);
    // The record sizes its blob from the size it got back, so a claimed 0x0FFFFFFF with 4 bytes
    // left must already have been turned into 0 before the resize.
    EXPECT_TRUE(corrupt.blob.empty());
    EXPECT_EQ(1, log.CorruptionReports());
}

TEST(StreamedBinaryRead, ReferencesWithoutFileLocalFlagCarryTheInstanceID)
{
    References refs;
    refs.first.SetInstanceID(-1234);
    const Bytes written = WriteToBytes(refs);
    ByteBuilder expected;
    // A reference takes 12 bytes, a 4-byte id and an 8-byte path. The id goes first and the path
    // is zero; the second reference was never set and is all zeros.
    expected.LE((uint32_t)-1234, 4).Zeros(8).Zeros(12);
    EXPECT_EQ(expected.Get(), written);

    // The path id is ignored when reading.
    References read;
    ReadFromBytes(ByteBuilder().LE(20, 4).LE(77, 8).LE(0, 4).LE(5, 8).Get(), read);
    EXPECT_EQ(20, read.first.GetInstanceID());
    // The stream gives this reference path 5 but id 0, and only the id counts.
    EXPECT_EQ(0, read.second.GetInstanceID());
}

TEST(StreamedBinaryRead, ReferencesWithFileLocalFlagGoThroughThePersistentManager)
{
    // Must be in place before the write and stay until the read is done, as both directions
    // convert ids through it.
    ScopedTestPersistence persistence;
    References refs;
    refs.first.SetInstanceID(2);
    refs.second.SetInstanceID(4);
    const Bytes written = WriteToBytes(refs, kReadWriteFromSerializedFile);
    const Bytes expected = ByteBuilder()
                               .LE(0, 4).LE(2000 + (1ull << 40), 8)
                               .LE(1, 4).LE(4000 + (1ull << 40), 8)
                               .Get();
    EXPECT_EQ(expected, written);

    References read;
    // The flag has to match the one used for writing. Without it the leading file indexes 0 and 1
    // would be taken for instance ids.
    ReadFromBytes(written, read, kReadWriteFromSerializedFile);
    EXPECT_EQ(2, read.first.GetInstanceID());
    EXPECT_EQ(4, read.second.GetInstanceID());
}

TEST(StreamedBinaryRead, ReadDirectAndAlignOnTheReader)
{
    dynamic_array<uint8_t> data = ToArray(Bytes{1, 2, 3, 0xCC, 4, 5});
    MemoryCacheReader source(data);
    StreamedBinaryRead<false> reader;
    // The flags are set first and the source range is attached to the result of that call. The
    // range covers all 6 bytes.
    reader.Init(kNoTransferInstructionFlags).InitRead(source, 0, data.size());
    uint8_t three[3];
    reader.ReadDirect(three, 3);
    reader.Align();
    uint8_t four = 0;
    reader.Transfer(four, "four");
    EXPECT_EQ(1, three[0]);
    EXPECT_EQ(3, three[2]);
    EXPECT_EQ(4, four);
    // Three bytes read, one skipped by Align and one more read make 5. The last byte of the range
    // stays unread, so this is the position reached and not the end of the data.
    EXPECT_EQ(5u, reader.GetCachedReader().End());
    EXPECT_TRUE(reader.IsReading());
    EXPECT_TRUE(reader.DidReadLastProperty());
}
