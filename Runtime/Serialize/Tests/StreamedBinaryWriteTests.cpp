/*
 * Pins down the exact bytes that StreamedBinaryWrite produces, so a change in the stored format
 * shows up as a failed comparison. Each test fills a record or a bare value, passes it through
 * WriteToBytes and compares the result with bytes written out by hand. The records choose field
 * order and odd sizes so that padding, or its absence, moves the bytes that follow.
 * WriteToBytes<true> gives the swapped form.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/SerializeTestRecords.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// The basic record's bytes, written out by hand (little-endian).
const Bytes kBasicRecordLE = {
    0x01,                                           // bool true
    0x41,                                           // char 'A'
    0xFE,                                           // SInt8 -2
    0xC8,                                           // UInt8 200
    0xD4, 0xFE,                                     // SInt16 -300
    0xEF, 0xBE,                                     // UInt16 0xBEEF
    0xEB, 0x32, 0xA4, 0xF8,                         // int -123456789
    0xEF, 0xBE, 0xAD, 0xDE,                         // unsigned int 0xDEADBEEF
    0x00, 0x00, 0xC0, 0x3F,                         // float 1.5
    0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // SInt64 -2
    0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, // UInt64 0x0123456789ABCDEF
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0, // double -2.5
};

// The same values stored big-endian.
const Bytes kBasicRecordBE = {
    0x01, 0x41, 0xFE, 0xC8,
    0xFE, 0xD4,
    0xBE, 0xEF,
    0xF8, 0xA4, 0x32, 0xEB,
    0xDE, 0xAD, 0xBE, 0xEF,
    0x3F, 0xC0, 0x00, 0x00,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,
    0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
    0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// One byte followed by four: the int lands at offset 1 or at offset 4, depending on whether the
// bool is padded.
struct BoolThenInt
{
    bool flag = true;
    int value = 0x11223344;
    // Handed over with the bool only, so an align flag set here pads behind the bool and not
    // behind the int.
    TransferMetaFlags flagMeta = kNoTransferFlags;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag", flagMeta);
        transfer.Transfer(value, "value");
    }
};

struct StringField
{
    DerudStr text;
    // A single byte with no alignment need of its own, so it lands exactly where the string's
    // padding ends.
    uint8_t after = 0xAB;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(text, "text");
        transfer.Transfer(after, "after");
    }
};

struct Sequences
{
    std::vector<int16_t> shorts = {1, -1};
    dynamic_array<uint32_t> words;
    std::vector<DerudStr> strings = {"ab", ""};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(shorts, "shorts");
        transfer.Transfer(words, "words");
        transfer.Transfer(strings, "strings");
    }
};

struct Associative
{
    // Listed against key order on purpose to the check: the bytes must follow the container's
    // order, not the order written here.
    std::map<uint8_t, int16_t> map = {{2, -2}, {1, 1}};
    std::set<uint16_t> set = {0x0302, 0x0101};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(map, "map");
        transfer.Transfer(set, "set");
    }
};

struct Aligned
{
    uint8_t a = 1, b = 2, c = 3, d = 4, e = 5;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Align();
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Transfer(d, "d");
        transfer.Transfer(e, "e");
        // The fields b to e fill offsets 4 to 7, so the position is already 8 and this call adds
        // nothing.
        transfer.Align();
        transfer.Align();   // already aligned: nothing
    }
};

struct Typeless
{
    std::vector<uint8_t> blob;
    // Puts the block at an odd offset, so its padding has to be worked out from the position in
    // the stream and not from the size of the block.
    uint8_t lead = 0xEE;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lead, "lead");
        // The size travels through a pointer and so needs a variable of its own. It must match the
        // blob, since the data call reads that many bytes from it.
        unsigned size = (unsigned)blob.size();
        transfer.TransferTypeless(&size, "blob");
        transfer.TransferTypelessData(size, blob.data());
    }
};

struct WithImage
{
    StreamingInfo info;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferResourceImage(kStreamedResourceImage, "m_StreamData", info, nullptr, 0);
    }
};

// The two bytes of the value differ, so both the width and the byte order can be seen in the
// output.
enum class Small : uint16_t
{
    kValue = 0x0A0B
};

// The text starts at offset 7 and ends at 307. Offset 256 therefore falls inside it, after 249
// characters, and one padding byte brings the tail to 308.
struct LongString
{
    uint8_t a = 1, b = 2, c = 3;
    std::string text = std::string(300, 'x');
    uint64_t tail = 0x0807060504030201ull;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Transfer(text, "text");
        transfer.Transfer(tail, "tail");
    }
};
}

TEST(StreamedBinaryWrite, BasicTypesByTheirSizeInNativeOrder)
{
    BasicRecord record = BasicRecord::Sample();
    EXPECT_EQ(kBasicRecordLE, WriteToBytes(record));
}

TEST(StreamedBinaryWrite, SwappingWriterReversesEveryMultiByteValue)
{
    BasicRecord record = BasicRecord::Sample();
    // The four leading single-byte values are unchanged; from there on each value is reversed
    // within its own width while the fields keep their order.
    EXPECT_EQ(kBasicRecordBE, WriteToBytes<true>(record));
}

TEST(StreamedBinaryWrite, IntAfterBoolIsUnalignedWithoutTheAlignFlag)
{
    BoolThenInt record;
    EXPECT_EQ((Bytes{0x01, 0x44, 0x33, 0x22, 0x11}), WriteToBytes(record));
}

TEST(StreamedBinaryWrite, AlignFlagPadsWithZerosToAMultipleOfFour)
{
    BoolThenInt record;
    record.flagMeta = kAlignBytesFlag;
    EXPECT_EQ((Bytes{0x01, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11}), WriteToBytes(record));
}

TEST(StreamedBinaryWrite, StringsAreCountBytesAndPadding)
{
    struct Case
    {
        const char* text;
        Bytes expected;
    };
    // Padding follows from the end of the text: "hello" ends at 9 and needs three zeros, "seven!!"
    // ends at 11 and needs one, "four" ends at 8 and needs none. An empty string is its count
    // alone.
    const Case cases[] = {
        {"", {0x00, 0x00, 0x00, 0x00, 0xAB}},
        {"hello", {0x05, 0x00, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o', 0x00, 0x00, 0x00, 0xAB}},
        {"four", {0x04, 0x00, 0x00, 0x00, 'f', 'o', 'u', 'r', 0xAB}},
        {"seven!!", {0x07, 0x00, 0x00, 0x00, 's', 'e', 'v', 'e', 'n', '!', '!', 0x00, 0xAB}},
    };
    for (const Case& c : cases)
    {
        StringField record;
        record.text = c.text;
        EXPECT_EQ(c.expected, WriteToBytes(record)) << '"' << c.text << '"';
    }
}

TEST(StreamedBinaryWrite, SequencesAreCountThenElements)
{
    Sequences record;
    record.words.push_back(0x01020304);
    // The elements of a vector of strings are full strings, each with its own count and padding,
    // so "ab" takes 8 bytes and the empty one 4.
    const Bytes expected = {
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, // shorts
        0x01, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01, // words
        0x02, 0x00, 0x00, 0x00,                         // strings: count 2
        0x02, 0x00, 0x00, 0x00, 'a', 'b', 0x00, 0x00,   //   "ab" + padding
        0x00, 0x00, 0x00, 0x00,                         //   ""
    };
    EXPECT_EQ(expected, WriteToBytes(record));
}

TEST(StreamedBinaryWrite, MapsAndSetsAreCountThenOrderedElements)
{
    Associative record;
    // A map element is its key followed directly by its value, here 1 + 2 bytes. The map ends at
    // offset 10, and the set's count follows there without padding.
    const Bytes expected = {
        0x02, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x02, 0xFE, 0xFF, // map: (1, 1), (2, -2)
        0x02, 0x00, 0x00, 0x00, 0x01, 0x01, 0x02, 0x03,             // set: 0x0101, 0x0302
    };
    EXPECT_EQ(expected, WriteToBytes(record));
}

TEST(StreamedBinaryWrite, SwappingWriterSwapsCountsButNotCharacters)
{
    StringField record;
    record.text = "abc";
    // Characters are single bytes and keep their order; only the count is reversed. The text ends
    // at 7, so one zero follows before the last byte.
    EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c', 0x00, 0xAB}), WriteToBytes<true>(record));

    std::vector<uint16_t> values = {0x0102};
    EXPECT_EQ((Bytes{0x00, 0x00, 0x00, 0x01, 0x01, 0x02}), WriteToBytes<true>(values));
}

TEST(StreamedBinaryWrite, ExplicitAlignCountsFromTheStartOfTheStream)
{
    Aligned record;
    // After the first field the position is 1, so Align writes three zeros. The remaining four
    // fields then lie side by side.
    EXPECT_EQ((Bytes{1, 0, 0, 0, 2, 3, 4, 5}), WriteToBytes(record));
}

TEST(StreamedBinaryWrite, TypelessDataIsCountBytesAndPaddingAndZeroSizeStillAligns)
{
    Typeless record;
    record.blob = {9, 8, 7};
    // 1 + 4 + 3 bytes end exactly at 8, so no padding is seen here.
    EXPECT_EQ((Bytes{0xEE, 3, 0, 0, 0, 9, 8, 7}), WriteToBytes(record));

    record.blob.clear();
    // With an empty blob the position after the count is 5, and three zeros bring it to 8.
    EXPECT_EQ((Bytes{0xEE, 0, 0, 0, 0, 0, 0, 0}), WriteToBytes(record));
}

TEST(StreamedBinaryWrite, ResourceImageWritesItsStreamingInfo)
{
    WithImage record;
    record.info.offset = 0x10;
    record.info.size = 0x200;
    record.info.path = "res";
    // Offset and size take 4 bytes each, followed by the path as an ordinary string with count,
    // text and one padding byte, 16 bytes in all.
    EXPECT_EQ((Bytes{0x10, 0, 0, 0, 0x00, 0x02, 0, 0, 3, 0, 0, 0, 'r', 'e', 's', 0}), WriteToBytes(record));
}

TEST(StreamedBinaryWrite, EnumsTravelAsTheirUnderlyingType)
{
    Small value = Small::kValue;
    EXPECT_EQ((Bytes{0x0B, 0x0A}), WriteToBytes(value));
}

TEST(StreamedBinaryWrite, ValuesAcrossTheWritersBlocksLandWhole)
{
    // 300 characters after an odd 3-byte start cross the memory writer's 256-byte block.
    LongString record;
    ByteBuilder expected;
    // The single zero is the padding from 307 to 308. Comparing the whole output would show a byte
    // lost, doubled or moved at the block boundary.
    expected.Raw({1, 2, 3}).LE(300, 4).Text(std::string(300, 'x')).Zeros(1).LE(0x0807060504030201ull, 8);
    EXPECT_EQ(expected.Get(), WriteToBytes(record));
}
