/*
 * Pins down the exact text that JSONWrite produces: number formats, escapes, member order,
 * structures, references and the pretty layout. Each test fills a fresh writer through its
 * Transfer calls and compares the finished text character by character. That strictness is
 * deliberate, since even a harmless change in spacing or digits shows up here.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/JSONSerialize/Tests/JSONTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"

using namespace script_serialization;

namespace
{
// Takes the value by copy so that tests can pass literals, while Transfer gets a named variable to
// refer to.
template<class T>
std::string WriteOne(T value, uint32_t metaFlags = 0)
{
    return WriteJSON([&](JSONWrite& writer) { writer.Transfer(value, "v", (TransferMetaFlags)metaFlags); });
}

TEST(JSONWriteTests, NumbersTakeTheShortestTextThatReadsBack)
{
    struct Case
    {
        double value;
        bool asFloat;
        const char* text;
    };
    // A float is widened first, so 0.1f shows the digits of its double value. Whole numbers get
    // ".0" and negative zero loses its sign. Small values stay in plain notation down to 0.000001
    // and take an exponent from 1e-7 on. NaN and the infinities are bare tokens outside standard
    // JSON, which this reader accepts.
    const Case cases[] = {
        {0.1, true, "{\"v\":0.10000000149011612}"},
        {1.0, true, "{\"v\":1.0}"},
        {-0.0, true, "{\"v\":0.0}"},
        {-0.0, false, "{\"v\":0.0}"},
        {1e-7, true, "{\"v\":1.0000000116860974e-7}"},
        {1e-7, false, "{\"v\":1e-7}"},
        {0.000001, false, "{\"v\":0.000001}"},
        {100.0, false, "{\"v\":100.0}"},
        {12.34, false, "{\"v\":12.34}"},
        {0.001234, false, "{\"v\":0.001234}"},
        {1e30, false, "{\"v\":1e30}"},
        {1e21, false, "{\"v\":1e21}"},
        {1.234e-7, false, "{\"v\":1.234e-7}"},
        {std::numeric_limits<double>::quiet_NaN(), false, "{\"v\":NaN}"},
        {std::numeric_limits<double>::infinity(), true, "{\"v\":Infinity}"},
        {-std::numeric_limits<double>::infinity(), false, "{\"v\":-Infinity}"},
    };
    for (const Case& c : cases)
    {
        // The cast picks the float form of Transfer; the table itself holds doubles only.
        const std::string text = c.asFloat ? WriteOne((float)c.value) : WriteOne(c.value);
        EXPECT_EQ(c.text, text) << c.value << (c.asFloat ? " as float" : " as double");
    }
}

TEST(JSONWriteTests, IntegersAndBooleans)
{
    EXPECT_EQ("{\"v\":-5}", WriteOne(-5));
    EXPECT_EQ("{\"v\":4294967295}", WriteOne(4294967295u));
    // Both 64-bit limits are written as plain numbers with all their digits, not as texts.
    EXPECT_EQ("{\"v\":-9223372036854775808}", WriteOne(std::numeric_limits<long long>::min()));
    EXPECT_EQ("{\"v\":18446744073709551615}", WriteOne(std::numeric_limits<unsigned long long>::max()));
    EXPECT_EQ("{\"v\":true}", WriteOne(true));
    // A script bool is handed over as a byte with the boolean flag; any non-zero byte is true.
    EXPECT_EQ("{\"v\":true}", WriteOne((unsigned char)7, kJSONBooleanMetaFlag));
    // The same byte without the flag is a number.
    EXPECT_EQ("{\"v\":7}", WriteOne((unsigned char)7));
    // A 16-bit character is written as its code, 65 for 'A', even with this flag set.
    EXPECT_EQ("{\"v\":65}", WriteOne((unsigned short)'A', 0x2000000));
    // The 64-bit text form: two digits per byte, least significant byte first.
    EXPECT_EQ("{\"v\":\"0100000000000000\"}", WriteOne(1LL, kJSONHexInt64MetaFlag));
    // The lowest byte, 0xef, comes first, and the digits are lower case.
    EXPECT_EQ("{\"v\":\"efcdab8967452301\"}", WriteOne(0x0123456789abcdefULL, kJSONHexInt64MetaFlag));
}

TEST(JSONWriteTests, StringsAreEscapedAndEndAtTheirFirstNul)
{
    // The literal is split because the c would otherwise be taken as one more digit of the hex
    // escape.
    EXPECT_EQ("{\"v\":\"a\\tb\\u0001c\"}", WriteOne(std::string("a\tb\x01" "c")));
    // The slash is left as it is; JSON allows escaping it but does not demand it.
    EXPECT_EQ("{\"v\":\"q\\\"\\\\/\\b\\f\\n\\r\"}", WriteOne(std::string("q\"\\/\b\f\n\r")));
    EXPECT_EQ("{\"v\":\"\\u001F\xc3\xa9\"}", WriteOne(std::string("\x1f\xc3\xa9")));
    // The length is given because a string built from the bare literal would stop at the NUL
    // before the writer ever saw it.
    EXPECT_EQ("{\"v\":\"ab\"}", WriteOne(std::string("ab\0cd", 5)));
}

TEST(JSONWriteTests, MembersFollowTheOrderOfTheCallsAndIgnoredFieldsAreLeftOut)
{
    const std::string text = WriteJSON([](JSONWrite& writer) {
        // The names are out of alphabetical order on purpose, so a writer that sorted its members
        // would fail.
        int b = 2, a = 1, hidden = 3;
        writer.Transfer(b, "b");
        writer.Transfer(hidden, "hidden", (TransferMetaFlags)kJSONIgnoreMetaFlag);
        writer.Transfer(a, "a");
        std::vector<int> list{1, 2};
        writer.Transfer(list, "c");
        std::vector<int> none;
        // An empty list is still written, as []; a reader then empties its field instead of
        // keeping old elements.
        writer.Transfer(none, "d");
    });
    EXPECT_EQ("{\"b\":2,\"a\":1,\"c\":[1,2],\"d\":[]}", text);
}

// Written for a serialized file, a reference is the file-local pair the persistent manager
// gives, and reads back to the same object; a member left out counts as 0.
TEST(JSONWriteTests, ReferencesForASerializedFileTakeTheFileLocalPair)
{
    PersistentObjectCallbacks callbacks{};
    callbacks.instanceIDToLocalSerializedObjectIdentifier = [](int id, LocalSerializedObjectIdentifier& out) {
        out.localSerializedFileIndex = id == 4 ? 1 : 0;
        out.localIdentifierInFile = (int64_t)id * 1000;
    };
    callbacks.localSerializedObjectIdentifierToInstanceID = [](const LocalSerializedObjectIdentifier& local, int& id) {
        id = (int)(local.localIdentifierInFile / 1000) + local.localSerializedFileIndex * 100;
    };
    // The callbacks are registered for the whole program by the address of a local variable, so
    // they must be withdrawn before this test returns.
    SetPersistentObjectCallbacks(&callbacks);
    PPtr<Object> reference(4);
    const std::string text = WriteJSON([&](JSONWrite& writer) { writer.Transfer(reference, "v"); }, false,
                                       kReadWriteFromSerializedFile);
    EXPECT_EQ("{\"v\":{\"m_FileID\":1,\"m_PathID\":4000}}", text);
    PPtr<Object> read(9);
    ReadJSON("{\"v\":{\"m_FileID\":1,\"m_PathID\":3000}}", [&](JSONRead& reader) { reader.Transfer(read, "v"); },
             kReadWriteFromSerializedFile);
    EXPECT_EQ(103, read.GetInstanceID());
    // Without m_FileID the file index counts as 0, so path 7000 gives 7 with nothing added.
    ReadJSON("{\"v\":{\"m_PathID\":7000}}", [&](JSONRead& reader) { reader.Transfer(read, "v"); },
             kReadWriteFromSerializedFile);
    EXPECT_EQ(7, read.GetInstanceID());
    SetPersistentObjectCallbacks(nullptr);
}

TEST(JSONWriteTests, StructuresTakeTheirMemberLists)
{
    EXPECT_EQ("{\"v\":{\"x\":1.0,\"y\":2.0,\"z\":3.0}}", WriteOne(Vector3f(1, 2, 3)));
    // The version comes before the members and is written as a text, a form that the reader takes
    // as well as a number.
    EXPECT_EQ("{\"v\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0}}",
              WriteOne(RectValue{1, 2, 3, 4}));
    EXPECT_EQ("{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}", WriteOne(LayerMaskValue{32}));
    // Outside a serialized file the instance id itself goes into m_FileID and the path is 0.
    EXPECT_EQ("{\"v\":{\"m_FileID\":1234,\"m_PathID\":0}}", WriteOne(PPtr<Object>(1234)));
    const std::vector<Color32Value> colors{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    EXPECT_EQ("{\"v\":[{\"r\":1,\"g\":2,\"b\":3,\"a\":4},{\"r\":5,\"g\":6,\"b\":7,\"a\":8},{\"r\":9,\"g\":10,\"b\":11,\"a\":12}]}",
              WriteOne(colors));
    // Row by row, from a matrix stored column by column.
    Matrix4x4f matrix;
    // Each element holds its own position, so the text shows where it was taken from: e01 is 4,
    // the first element of the second column.
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = (float)i;
    const std::string text = WriteOne(matrix);
    EXPECT_NE(std::string::npos, text.find("{\"e00\":0.0,\"e01\":4.0,\"e02\":8.0,\"e03\":12.0,\"e10\":1.0,")) << text;
    // A byte container is an array of numbers, booleans too.
    EXPECT_EQ("{\"v\":[1,0,1]}", WriteOne(std::vector<unsigned char>{1, 0, 1}, kJSONBooleanMetaFlag));
}

TEST(JSONWriteTests, PrettyTextIndentsByFourSpaces)
{
    const std::string empty = WriteJSON([](JSONWrite& writer) {
        std::vector<int> a;
        writer.Transfer(a, "a");
    }, true);
    // An empty array stays on one line even in pretty text.
    EXPECT_EQ("{\n    \"a\": []\n}", empty);
    const std::string nested = WriteJSON([](JSONWrite& writer) {
        std::vector<int> a{1, 2};
        int b = 3;
        writer.Transfer(a, "a");
        // The type name "N" is for the transfer only; the text shows just the member name.
        writer.TransferNestedObject("n", 0, "N", [&] { writer.Transfer(b, "b"); });
        writer.TransferNestedObject("e", 0, "E", [] {});
    }, true);
    EXPECT_EQ("{\n    \"a\": [\n        1,\n        2\n    ],\n    \"n\": {\n        \"b\": 3\n    },\n    \"e\": {}\n}", nested);
    EXPECT_EQ("{}", WriteJSON([](JSONWrite&) {}, true));
    // A writer that was given nothing still produces an object, not an empty text.
    EXPECT_EQ("{}", WriteJSON([](JSONWrite&) {}));
}

TEST(JSONWriteTests, AppendingToAValueThatIsNoContainerIsReported)
{
    ScopedLogCapture capture;
    JSONWrite writer(kSerializeInMemoryCopy);
    // A number can hold neither members nor elements, so the append has nowhere to put the value.
    JSONValue parent(5);
    JSONValue value(7);
    writer.AppendToNode(parent, "x", value);
    EXPECT_EQ(1, capture.Count("Unexpected node type."));
    EXPECT_TRUE(parent.IsInt());
    // The value is taken over even when the append is refused, so a caller cannot go on using it
    // after the call.
    EXPECT_TRUE(value.IsNull());
}
}
