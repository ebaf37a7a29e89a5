/*
 * Pins down the UTF-8 and UTF-16 converters and the string class built on them. Two tables drive
 * the cursor-based converters and check the result code, the output and how far the source cursor
 * moved, because callers rely on the cursors resting on a whole sequence after a failure. Further
 * tests cover full targets, the wrappers that take counts, and generated texts compared with a
 * simple reference encoder. The last tests check ownership and deep copies of UTF16String.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Containers/UnicodeConversion.h"

namespace
{
struct Utf8Case
{
    const char* name;
    std::vector<UTF8> input;
    ConversionFlags flags;
    ConversionResult result;
    std::vector<UTF16> output;
    size_t consumed; // source bytes the cursor advanced over
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8ToUtf16 : public ::testing::TestWithParam<Utf8Case>
{
};
}

TEST_P(Utf8ToUtf16, ConvertsAndStopsWhereTheRulesSay)
{
    const Utf8Case& c = GetParam();
    // One unit per source byte is the most the converter can write. The extra element lies beyond
    // the end passed below and keeps the buffer non-empty for the empty case.
    std::vector<UTF16> target(c.input.size() + 1, 0x5555);
    const UTF8* source = c.input.data();
    UTF16* cursor = target.data();
    ConversionResult result = ConvertUTF8toUTF16(&source, c.input.data() + c.input.size(), &cursor,
                                                 target.data() + c.input.size(), c.flags);
    EXPECT_EQ(c.result, result);
    // Only the units up to the cursor count, so a failing case must still deliver what came before
    // the bad sequence: 'a' C0 80 gives {'a'} with one byte consumed.
    EXPECT_EQ(c.output, std::vector<UTF16>(target.data(), cursor));
    EXPECT_EQ(c.consumed, (size_t)(source - c.input.data()));
}

// Several cases sit on either side of a bound. ED 9F BF decodes to 0xD7FF and passes, while ED A0
// 80 would give 0xD800, a surrogate, and is refused. F4 8F BF BF is 0x10FFFF, the last code point,
// and F4 90 80 80 would be one more. For a refused or cut sequence the consumed count stops at its
// lead byte.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToUtf16, ::testing::Values(
    Utf8Case{"ascii", {'a', 'b', 'c'}, strictConversion, conversionOK, {'a', 'b', 'c'}, 3},
    Utf8Case{"two byte", {0xC3, 0xA9}, strictConversion, conversionOK, {0x00E9}, 2},
    Utf8Case{"three byte", {0xE2, 0x82, 0xAC}, strictConversion, conversionOK, {0x20AC}, 3},
    Utf8Case{"largest BMP", {0xEF, 0xBF, 0xBF}, strictConversion, conversionOK, {0xFFFF}, 3},
    Utf8Case{"astral becomes FFFD", {0xF0, 0x9F, 0x98, 0x80}, strictConversion, conversionOK, {0xFFFD}, 4},
    Utf8Case{"largest code point", {0xF4, 0x8F, 0xBF, 0xBF, 'x'}, lenientConversion, conversionOK, {0xFFFD, 'x'}, 5},
    Utf8Case{"overlong C0 80", {'a', 0xC0, 0x80}, lenientConversion, sourceIllegal, {'a'}, 1},
    Utf8Case{"stray continuation", {0x80}, lenientConversion, sourceIllegal, {}, 0},
    Utf8Case{"lead F5", {0xF5, 0x80, 0x80, 0x80}, lenientConversion, sourceIllegal, {}, 0},
    Utf8Case{"five byte lead", {0xF8, 0x88, 0x80, 0x80, 0x80}, lenientConversion, sourceIllegal, {}, 0},
    Utf8Case{"bad continuation", {0xC3, 0x28}, lenientConversion, sourceIllegal, {}, 0},
    Utf8Case{"overlong E0", {0xE0, 0x9F, 0xBF}, strictConversion, sourceIllegal, {}, 0},
    Utf8Case{"surrogate ED A0", {0xED, 0xA0, 0x80}, lenientConversion, sourceIllegal, {}, 0},
    Utf8Case{"ED 9F is legal", {0xED, 0x9F, 0xBF}, strictConversion, conversionOK, {0xD7FF}, 3},
    Utf8Case{"overlong F0", {0xF0, 0x8F, 0xBF, 0xBF}, strictConversion, sourceIllegal, {}, 0},
    Utf8Case{"above 10FFFF", {0xF4, 0x90, 0x80, 0x80}, lenientConversion, sourceIllegal, {}, 0},
    Utf8Case{"cut at the end", {'h', 'i', 0xE2, 0x82}, lenientConversion, sourceExhausted, {'h', 'i'}, 2},
    // The length check comes first: a five-byte lead without its bytes is "exhausted".
    Utf8Case{"short five byte lead", {0xF8, 0x88}, lenientConversion, sourceExhausted, {}, 0},
    Utf8Case{"empty", {}, strictConversion, conversionOK, {}, 0}
), [](const ::testing::TestParamInfo<Utf8Case>& info) {
    // GoogleTest accepts only letters, digits and underscores here, so "two byte" becomes
    // "two_byte". Case names must stay distinct after this replacement, since duplicate test names
    // are rejected.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum((unsigned char)ch))
            ch = '_';
    return name;
});

TEST(UnicodeConversion, Utf8TargetEndIsNeverPassed)
{
    const UTF8 input[] = {'a', 0xC3, 0xA9, 'b'};
    // The converter is given an end of target + 2, so the third element must keep its 0.
    UTF16 target[4] = {0, 0, 0, 0x7777};
    const UTF8* source = input;
    UTF16* cursor = target;
    // Room for two units only: the third code point is not written.
    EXPECT_EQ(targetExhausted, ConvertUTF8toUTF16(&source, input + 4, &cursor, target + 2, strictConversion));
    EXPECT_EQ(target + 2, cursor);
    // Three bytes are consumed: one for 'a' and two for C3 A9. The cursor rests on 'b', where a
    // second call with a fresh target could go on.
    EXPECT_EQ(input + 3, source);
    EXPECT_EQ(0u, target[2]);
}

TEST(UnicodeConversion, Utf8WrapperResults)
{
    UTF16 out[16];
    // Starting from -1 shows that the wrapper sets the count itself, even when it fails or has
    // nothing to convert.
    int count = -1;
    EXPECT_TRUE(ConvertUTF8toUTF16("\xF0\x9F\x98\x80", 4, out, count));
    EXPECT_EQ(1, count);
    EXPECT_EQ(0xFFFD, out[0]);

    count = -1;
    EXPECT_FALSE(ConvertUTF8toUTF16("\xC0\x80", 2, out, count));
    EXPECT_EQ(0, count);

    count = -1;
    EXPECT_FALSE(ConvertUTF8toUTF16("ok\xC0\x80", 4, out, count)); // illegal anywhere fails it all
    // The two good letters were converted before the bad bytes, yet the count is 0, so a caller
    // never takes a partial text for a result.
    EXPECT_EQ(0, count);

    // A text ending in the middle of a sequence converts up to it and succeeds.
    count = -1;
    EXPECT_TRUE(ConvertUTF8toUTF16("ab\xE2\x82", 4, out, count));
    EXPECT_EQ(2, count);
    EXPECT_EQ('a', out[0]);
    EXPECT_EQ('b', out[1]);

    count = -1;
    EXPECT_TRUE(ConvertUTF8toUTF16("", 0, out, count));
    EXPECT_EQ(0, count);
}

namespace
{
struct Utf16Case
{
    const char* name;
    std::vector<UTF16> input;
    ConversionFlags flags;
    ConversionResult result;
    std::vector<UTF8> output;
    // Source units, not bytes, that the cursor advanced over; a surrogate pair counts as 2.
    size_t consumed;
};

void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

class Utf16ToUtf8 : public ::testing::TestWithParam<Utf16Case>
{
};
}

TEST_P(Utf16ToUtf8, ConvertsAndStopsWhereTheRulesSay)
{
    const Utf16Case& c = GetParam();
    // Four bytes per unit is more than enough: a single unit makes at most three bytes and a pair,
    // two units, makes four.
    std::vector<UTF8> target(4 * c.input.size() + 1, 0x55);
    const UTF16* source = c.input.data();
    UTF8* cursor = target.data();
    ConversionResult result = ConvertUTF16toUTF8(&source, c.input.data() + c.input.size(), &cursor,
                                                 target.data() + 4 * c.input.size(), c.flags);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.output, std::vector<UTF8>(target.data(), cursor));
    EXPECT_EQ(c.consumed, (size_t)(source - c.input.data()));
}

// The modes differ only for a lone low surrogate and for a high one followed by something other
// than a low one. A high surrogate at the very end is encoded in both: 0xD83D gives ED A0 BD, from
// its top 4, middle 6 and low 6 bits.
INSTANTIATE_TEST_SUITE_P(Cases, Utf16ToUtf8, ::testing::Values(
    Utf16Case{"ascii", {'o', 'k'}, strictConversion, conversionOK, {'o', 'k'}, 2},
    Utf16Case{"two byte", {0x07FF}, strictConversion, conversionOK, {0xDF, 0xBF}, 1},
    Utf16Case{"three byte", {0x0800, 0xFFFD}, strictConversion, conversionOK, {0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBD}, 2},
    Utf16Case{"surrogate pair", {0xD83D, 0xDE00}, strictConversion, conversionOK, {0xF0, 0x9F, 0x98, 0x80}, 2},
    Utf16Case{"largest pair", {0xDBFF, 0xDFFF}, strictConversion, conversionOK, {0xF4, 0x8F, 0xBF, 0xBF}, 2},
    Utf16Case{"unpaired high strict", {'a', 0xD83D, 'b'}, strictConversion, sourceIllegal, {'a'}, 1},
    Utf16Case{"unpaired high lenient", {0xD83D, 'b'}, lenientConversion, conversionOK, {0xED, 0xA0, 0xBD, 'b'}, 2},
    Utf16Case{"lone low strict", {0xDE00}, strictConversion, sourceIllegal, {}, 0},
    Utf16Case{"lone low lenient", {0xDE00}, lenientConversion, conversionOK, {0xED, 0xB8, 0x80}, 1},
    Utf16Case{"high at the end strict", {'x', 0xD83D}, strictConversion, conversionOK, {'x', 0xED, 0xA0, 0xBD}, 2},
    Utf16Case{"high at the end lenient", {0xD83D}, lenientConversion, conversionOK, {0xED, 0xA0, 0xBD}, 1},
    Utf16Case{"empty", {}, strictConversion, conversionOK, {}, 0}
), [](const ::testing::TestParamInfo<Utf16Case>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum((unsigned char)ch))
            ch = '_';
    return name;
});

TEST(UnicodeConversion, Utf16TargetExhaustedLeavesCursorBeforeTheUnit)
{
    const UTF16 input[] = {'a', 0xD83D, 0xDE00};
    UTF8 target[4];
    const UTF16* source = input;
    UTF8* cursor = target;
    // 'a' takes one of the four bytes; the pair needs four and only three are left, so none of it
    // is written.
    EXPECT_EQ(targetExhausted, ConvertUTF16toUTF8(&source, input + 3, &cursor, target + 4, strictConversion));
    EXPECT_EQ(input + 1, source); // before the high surrogate, not between the pair
    EXPECT_EQ(target + 1, cursor);
}

namespace
{
// The encoding unit by unit, as the rules say it (lenient: a lone surrogate is encoded as it is).
std::vector<UTF8> Reference(const std::vector<UTF16>& units)
{
    std::vector<UTF8> out;
    for (size_t i = 0; i < units.size(); ++i)
    {
        uint32_t c = units[i];
        // The bound on i + 1 is tested before the next unit is read. For 0xD83D 0xDE00 the sum is
        // 0xF400 + 0x200 + 0x10000 = 0x1F600, and ++i steps over the low unit so that it isn't
        // encoded again.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = ((c - 0xD800) << 10) + (units[++i] - 0xDC00) + 0x10000;
        if (c < 0x80)
            out.push_back((UTF8)c);
        else if (c < 0x800)
            out.insert(out.end(), {(UTF8)(0xC0 | (c >> 6)), (UTF8)(0x80 | (c & 0x3F))});
        else if (c < 0x10000)
            out.insert(out.end(), {(UTF8)(0xE0 | (c >> 12)), (UTF8)(0x80 | ((c >> 6) & 0x3F)), (UTF8)(0x80 | (c & 0x3F))});
        else
            out.insert(out.end(), {(UTF8)(0xF0 | (c >> 18)), (UTF8)(0x80 | ((c >> 12) & 0x3F)), (UTF8)(0x80 | ((c >> 6) & 0x3F)),
                                   (UTF8)(0x80 | (c & 0x3F))});
    }
    return out;
}
}

// ASCII runs take a faster path: texts mixing runs of every length with longer sequences, at
// every start offset, convert as unit by unit; with every smaller target the conversion stops at
// a whole unit, with what it wrote a prefix of the whole.
TEST(UnicodeConversion, Utf16MixedTextsAsUnitByUnit)
{
    // 0x7F and 0x80 straddle the ASCII limit, and the nine letters fill two blocks of four with
    // one unit over. The lone surrogates can land next to each other as high then low and so form
    // a pair, which the reference joins as well.
    const std::vector<UTF16> pieces[] = {
        {'a'}, {'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}, {0x7F}, {0x80}, {0xE9}, {0x20AC}, {0xD83D, 0xDE00}, {0xDE00}, {0xD83D},
    };
    // A fixed seed yields the same texts on each run, so the text, start and room printed by a
    // failure are enough to reproduce it.
    uint32_t seed = 12345;
    for (int text = 0; text < 200; ++text)
    {
        std::vector<UTF16> units;
        const int pieceCount = 1 + text % 17;
        for (int p = 0; p < pieceCount; ++p)
        {
            seed = seed * 1103515245u + 12345u;
            // The upper bits pick the piece because the low bits of such a generator repeat after
            // short cycles. The unsigned multiplication wraps by definition.
            const std::vector<UTF16>& piece = pieces[(seed >> 16) % (sizeof(pieces) / sizeof(pieces[0]))];
            units.insert(units.end(), piece.begin(), piece.end());
        }
        // A start offset can cut a pair in two, leaving a low surrogate in front; lenient mode
        // encodes it as it stands.
        for (size_t start = 0; start < units.size() && start < 5; ++start)
        {
            const std::vector<UTF16> tail(units.begin() + (long)start, units.end());
            const std::vector<UTF8> expected = Reference(tail);
            for (size_t room = 0; room <= expected.size(); ++room)
            {
                // The additional byte is a sentinel just past the end given to the converter; it
                // must still hold 0x55 afterwards.
                std::vector<UTF8> target(room + 1, 0x55);
                const UTF16* source = tail.data();
                UTF8* cursor = target.data();
                const ConversionResult result =
                    ConvertUTF16toUTF8(&source, tail.data() + tail.size(), &cursor, target.data() + room, lenientConversion);
                const std::vector<UTF8> written(target.data(), cursor);
                ASSERT_EQ(std::vector<UTF8>(expected.begin(), expected.begin() + (long)written.size()), written) << text << " " << start << " " << room;
                ASSERT_EQ(0x55, target[room]) << "past the target's end";
                // Encoding just the consumed units must give exactly the written bytes, which ties
                // the two cursors together: neither may run ahead of the other.
                ASSERT_EQ(Reference(std::vector<UTF16>(tail.data(), source)), written) << "stops after a whole unit";
                if (room == expected.size())
                {
                    ASSERT_EQ(conversionOK, result);
                    ASSERT_EQ(tail.data() + tail.size(), source);
                }
                else
                {
                    // The reference length is exact, so one byte less than that already has to end
                    // in targetExhausted.
                    ASSERT_EQ(targetExhausted, result) << text << " " << start << " " << room;
                }
            }
        }
    }
}

TEST(UnicodeConversion, Utf16WrapperAndRoundTrip)
{
    const UTF16 pair[] = {'A', 0xD83D, 0xDE00};
    // The wrapper takes no target size and may use up to four bytes per unit, hence 12 for three
    // units. The result is 5 bytes: one for 'A' and four for the pair.
    char out[12];
    int bytes = -1;
    EXPECT_TRUE(ConvertUTF16toUTF8(pair, 3, out, bytes));
    EXPECT_EQ(5, bytes);
    EXPECT_EQ("A\xF0\x9F\x98\x80", std::string(out, bytes));

    // The literal is split before "e" because a hex escape takes in every hex digit that follows,
    // and 'e' is one. The 11 bytes make 7 units, as each of the three non-ASCII characters becomes
    // a single unit.
    const char* text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";
    UTF16 units[32];
    int unitCount = 0;
    ASSERT_TRUE(ConvertUTF8toUTF16(text, (int)strlen(text), units, unitCount));
    EXPECT_EQ(7, unitCount);
    char back[64];
    ASSERT_TRUE(ConvertUTF16toUTF8(units, unitCount, back, bytes));
    EXPECT_EQ(std::string(text), std::string(back, bytes));
}

TEST(UTF16String, FromUtf8OwnsConvertedUnits)
{
    UTF16String s("h\xC3\xA9!");
    ASSERT_EQ(3, s.GetLength());
    EXPECT_TRUE(s.OwnsData());
    EXPECT_EQ('h', s[0]);
    EXPECT_EQ(0xE9, s[1]);
    EXPECT_EQ('!', s[2]);
}

TEST(UTF16String, EmptyAndIllegalTextGiveEmptyString)
{
    // The cast gives all three elements the type const char*, without which the list's type could
    // not be deduced.
    for (const char* text : {"", "\xC0\x80", (const char*)nullptr})
    {
        UTF16String s(text);
        EXPECT_EQ(nullptr, s.GetData());
        EXPECT_EQ(0, s.GetLength());
        EXPECT_FALSE(s.OwnsData());
    }
}

TEST(UTF16String, CopiesAreDeep)
{
    UTF16String a("copy me");
    UTF16String b(a);
    EXPECT_NE(a.GetData(), b.GetData());
    EXPECT_EQ(a.GetLength(), b.GetLength());
    EXPECT_EQ(0, std::memcmp(a.GetData(), b.GetData(), 7 * sizeof(UTF16)));

    UTF16String c("x");
    // c already owns a buffer here, so the copy has to replace existing contents rather than fill
    // an empty string.
    c.CopyString(a);
    EXPECT_EQ(7, c.GetLength());
    EXPECT_TRUE(c.OwnsData());
    // Assigning an empty string must also leave a null pointer, not a buffer of length zero.
    c = UTF16String();
    EXPECT_EQ(0, c.GetLength());
    EXPECT_EQ(nullptr, c.GetData());
}
