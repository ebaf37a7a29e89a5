/*
 * Checks the JSON reader and writer against each other over one record that mixes scalars, engine
 * structures, a reference and containers. A single Transfer template visits the fields in both
 * directions, so the names and their order agree between writing and reading. The first test makes
 * a round trip; the second derives thousands of broken texts from the written one, reads each into
 * a fresh record and writes that record again.
 */
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/JSONSerialize/Tests/JSONTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"

using namespace script_serialization;

namespace
{
// A record with a field of every kind the JSON forms know, visited like a script object.
struct EveryKind
{
    // The starting values also stand in for members that a damaged text lacks, so a record is
    // complete and can be written whatever was read into it.
    bool flag = true;
    signed char i8 = -8;
    unsigned char u8 = 8;
    short i16 = -16;
    unsigned short u16 = 16;
    int i32 = -32;
    unsigned u32 = 32;
    long long i64 = -64;
    unsigned long long u64 = 64;
    float f = 0.5f;
    double d = 0.25;
    std::string text = "text\t\"quoted\"";
    Vector2f v2{1, 2};
    Vector3f v3{1, 2, 3};
    Vector4f v4{1, 2, 3, 4};
    Quaternionf q{0, 0, 0, 1};
    RectValue rect{1, 2, 3, 4};
    // Stored column by column, so 5, 6, 7 at positions 12 to 14 are the translation. Being static,
    // the array is ready before the matrix member that is built from it.
    static constexpr float kTranslation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    Matrix4x4f matrix{kTranslation};
    BoundsValue bounds{Vector3f(1, 2, 3), Vector3f(4, 5, 6)};
    ColorValue color{0.1f, 0.2f, 0.3f, 0.4f};
    Color32Value color32{1, 2, 3, 4};
    LayerMaskValue mask{0x40};
    RectOffsetValue offset{1, 2, 3, 4};
    PPtr<Object> reference{77};
    std::vector<int> ints{1, 2, 3};
    std::vector<std::string> texts{"a", "", "c"};
    std::vector<Vector3f> vectors{Vector3f(1, 1, 1)};
    std::vector<Color32Value> colors{{9, 8, 7, 6}};

    // With JSONWrite the fields go out under these names; with JSONRead they are overwritten from
    // members of the same names. The order of the calls is the order of members in the text, which
    // the comparison of whole texts relies on.
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Transfer(i8, "i8");
        transfer.Transfer(u8, "u8");
        transfer.Transfer(i16, "i16");
        transfer.Transfer(u16, "u16");
        transfer.Transfer(i32, "i32");
        transfer.Transfer(u32, "u32");
        transfer.Transfer(i64, "i64");
        transfer.Transfer(u64, "u64");
        transfer.Transfer(f, "f");
        transfer.Transfer(d, "d");
        transfer.Transfer(text, "text");
        transfer.Transfer(v2, "v2");
        transfer.Transfer(v3, "v3");
        transfer.Transfer(v4, "v4");
        transfer.Transfer(q, "q");
        transfer.Transfer(rect, "rect");
        transfer.Transfer(matrix, "matrix");
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(color, "color");
        transfer.Transfer(color32, "color32");
        transfer.Transfer(mask, "mask");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(reference, "reference");
        transfer.Transfer(ints, "ints");
        transfer.Transfer(texts, "texts");
        transfer.Transfer(vectors, "vectors");
        transfer.Transfer(colors, "colors");
    }
};

std::string WriteEveryKind(EveryKind& record)
{
    return WriteJSON([&](JSONWrite& writer) { record.Transfer(writer); });
}

TEST(JSONFuzzTests, EveryKindReadsBackWhatWasWritten)
{
    EveryKind written;
    // These values need more than 32 bits, and the unsigned one spans 60 significant bits, more
    // than a double's 53, so a detour through either type would change it.
    written.i64 = -0x123456789LL;
    written.u64 = 0xfedcba9876543210ULL;
    const std::string text = WriteEveryKind(written);
    EveryKind read;
    // Moved away from the written values, so that the comparison below fails if reading skips one
    // of them.
    read.flag = false;
    read.i32 = 0;
    read.text.clear();
    read.ints.clear();
    read.reference = PPtr<Object>(0);
    ReadJSON(text, [&](JSONRead& reader) { read.Transfer(reader); });
    // Comparing texts covers the whole record without an equality for each type. The two direct
    // checks catch a loss that both writes would share.
    EXPECT_EQ(text, WriteEveryKind(read));
    EXPECT_EQ(written.u64, read.u64);
    EXPECT_EQ(77, read.reference.GetInstanceID());
}

// Random bytes, texts cut at every length and texts with single bytes changed: the parse ends
// with an error or a tree, reading goes on over whatever the tree holds, and what is read can
// always be written again.
TEST(JSONFuzzTests, DamagedTextNeverCrashesTheReader)
{
    EveryKind original;
    const std::string good = WriteEveryKind(original);
    std::vector<std::string> inputs;
    // Starts with the empty text and stops one byte short of the whole one.
    for (size_t cut = 0; cut < good.size(); ++cut)
        inputs.push_back(good.substr(0, cut));
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    // JSON punctuation, number characters, letters of the literal tokens, a control byte and a
    // byte that is invalid in UTF-8. Its terminating NUL is left out by the sizeof minus one
    // below, so no edit can shorten a text early.
    const char alphabet[] = "{}[]\":,0123456789.eE+-tfnulNaIy\\ \x01\xff";
    for (int i = 0; i < 2000; ++i)
    {
        std::string changed = good;
        const int edits = 1 + (int)(random() % 4);
        // Two edits may hit the same position or put back the same character, so one to four edits
        // change at most four bytes.
        for (int e = 0; e < edits; ++e)
            changed[random() % changed.size()] = alphabet[random() % (sizeof(alphabet) - 1)];
        inputs.push_back(changed);
    }
    for (int i = 0; i < 500; ++i)
    {
        std::string noise((size_t)(random() % 64), ' ');
        for (char& c : noise)
            c = alphabet[random() % (sizeof(alphabet) - 1)];
        inputs.push_back(noise);
    }
    ScopedLogCapture quiet;
    int parsed = 0;
    for (const std::string& input : inputs)
    {
        EveryKind record;
        // A text may parse and yet hold members of the wrong kind; the transfer then has to cope
        // with them.
        ReadJSON(input, [&](JSONRead& reader) {
            if (reader.GetParseError() != rapidjson::kParseErrorNone)
            {
                EXPECT_FALSE(reader.IsRootObject());
                return;
            }
            ++parsed;
            record.Transfer(reader);
        });
        // Also runs after a refused parse, when the record still has its starting values. The
        // writer's root is an object whatever the input was, hence the brace.
        const std::string again = WriteEveryKind(record);
        ASSERT_FALSE(again.empty());
        EXPECT_EQ('{', again.front());
    }
    // Without a single parsed input the transfer over damaged trees would not have been exercised,
    // and the loop would prove little.
    EXPECT_GT(parsed, 0);
}
}
