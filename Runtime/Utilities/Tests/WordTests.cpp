/*
 * Pins down the results of the string helpers in Word.h, case by case. The tests share no state,
 * so they can run in any order. Simple rules are checked with single expectations; parsing,
 * splitting and version packing run through local tables of input and expected output, whose loops
 * print the failing text. Many cases sit on a boundary: empty or null text, a value one past the
 * range, a string exactly at the format limit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Utilities/Word.h"

namespace
{
TEST(Word, BeginsWithAndEndsWith)
{
    // Matching is by exact byte, so case matters, and an empty prefix matches whatever the text
    // is.
    EXPECT_TRUE(BeginsWith("Assets/x", "Assets"));
    EXPECT_FALSE(BeginsWith("Assets/x", "assets"));
    EXPECT_TRUE(BeginsWith("abc", ""));
    EXPECT_FALSE(BeginsWith("ab", "abc"));
    EXPECT_TRUE(BeginsWith(std::string("abc"), std::string("ab")));
    EXPECT_FALSE(BeginsWith(std::string("ab"), std::string("abc")));

    // Lengths are passed explicitly: with 8 and 4 the comparison starts at offset 8 - 4 = 4, the
    // '.' of the text.
    EXPECT_TRUE(EndsWith("file.PNG", 8, ".PNG", 4));
    EXPECT_FALSE(EndsWith("file.PNG", 8, ".png", 4));
    EXPECT_FALSE(EndsWith("png", 3, ".png", 4)); // suffix longer than text
    EXPECT_TRUE(EndsWith("x", 1, "", 0));
    EXPECT_TRUE(EndsWithCaseInsensitive("file.PNG", 8, ".png", 4));
    // The length check comes before folding: a 4-character suffix can't fit into 3 characters.
    EXPECT_FALSE(EndsWithCaseInsensitive("png", 3, ".png", 4));
    EXPECT_TRUE(EndsWithCaseInsensitive(std::string("A.Tmp"), std::string(".TMP")));
    // Only the given length counts.
    EXPECT_TRUE(EndsWith("abcdef", 3, "bc", 2));
}

TEST(Word, StrCmpComparesUnsignedBytes)
{
    EXPECT_EQ(0, StrCmp("abc", "abc"));
    EXPECT_LT(StrCmp("abc", "abd"), 0);
    EXPECT_GT(StrCmp("abd", "abc"), 0);
    // The shorter text ends first, so its terminator is compared: 0 - 'c' is negative.
    EXPECT_LT(StrCmp("ab", "abc"), 0);
    // 0xE9 sorts after 'z' as an unsigned byte; the result is the byte difference.
    EXPECT_EQ(0xE9 - 'z', StrCmp("\xE9", "z"));
    // The exact difference is expected, not just its sign: 97 - 66 = 31.
    EXPECT_EQ('a' - 'B', StrCmp("a", "B"));
    // Null compares equal to the empty string.
    EXPECT_EQ(0, StrCmp(nullptr, ""));
}

TEST(Word, StrICmpFoldsAsciiLettersOnly)
{
    EXPECT_EQ(0, StrICmp("Hello", "hELLO"));
    // Both sides are folded before subtracting: 97 - 98 = -1.
    EXPECT_EQ('a' - 'b', StrICmp("A", "b"));
    // Without folding the order would be reversed, since 'a' (97) is greater than 'B' (66).
    EXPECT_LT(StrICmp("apple", "Banana"), 0);
    // Letters fold to lowercase: '[' (0x5B) sorts before 'a' (0x61), though after 'A'.
    EXPECT_LT(StrICmp("[", "A"), 0);
    EXPECT_NE(0, StrICmp("\xC3\x89", "\xC3\xA9")); // UTF-8 letters are not folded
    EXPECT_EQ(0, StrICmp(std::string("MiXeD"), std::string("mixed")));
}

TEST(Word, CaseConversion)
{
    EXPECT_EQ("hello world 123", ToLower(std::string("HeLLo World 123")));
    EXPECT_EQ("HELLO WORLD 123", ToUpper(std::string("HeLLo World 123")));
    EXPECT_EQ("caf\xC3\xA9", ToLower(std::string("CAF\xC3\xA9"))); // bytes above 0x7F unchanged
    std::string text = "AbC";
    ToLowerInPlace(text);
    EXPECT_EQ("abc", text);
    ToUpperInPlace(text);
    EXPECT_EQ("ABC", text);
    // '@' (0x40) is the byte just before 'A', so this guards the lower bound of the range test.
    EXPECT_EQ('@', ToLower('@'));
    EXPECT_EQ('[', ToUpper('['));
}

TEST(Word, StringToIntBehavesLikeA32BitAtol)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // Covers skipped white space, signs, trailing text and both ends of the int range. The
    // 20-digit entry overflows even 64 bits, so it saturates twice: first in strtoll, then to
    // INT_MAX.
    const Case cases[] = {
        {"42", 42},
        {"  -17xyz", -17},
        {"+8", 8},
        {"abc", 0},
        {"", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999", INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, StringToInt(c.text)) << c.text;
    EXPECT_EQ(0, StringToInt(nullptr));
}

TEST(Word, NumberToText)
{
    EXPECT_EQ("-42", IntToString(-42));
    // INT_MIN has no positive counterpart in int, so a conversion that negates first would fail
    // here.
    EXPECT_EQ("-2147483648", IntToString(INT_MIN));
    EXPECT_EQ("4294967295", UnsignedIntToString(UINT_MAX));
    EXPECT_EQ("-9223372036854775808", Int64ToString(INT64_MIN));
    EXPECT_EQ("18446744073709551615", UnsignedInt64ToString(UINT64_MAX));
    EXPECT_EQ("1.500000", DoubleToString(1.5));
    // The smallest magnitude that the six decimals of "%f" can show exactly.
    EXPECT_EQ("-0.000001", DoubleToString(-0.000001));

    // A large double gives all its digits (more than 255 characters) instead of an overflow.
    const std::string big = DoubleToString(1e300);
    // 1e300 has 301 digits before the point; the point and six decimals add 7, giving 308. That
    // exceeds the 256-byte first buffer and so exercises the second formatting pass.
    EXPECT_EQ(301u + 7u, big.size());
    EXPECT_EQ("1000000000", big.substr(0, 10));
    EXPECT_EQ(".000000", big.substr(big.size() - 7));
}

TEST(Word, SimpleStringToFloat)
{
    struct Case
    {
        const char* text;
        float expected;
        int consumed;
    };
    // The consumed count shows where reading stopped: "-12.5e3" stops at the 'e' after 5
    // characters, as exponents are not read, while the '.' of "1." counts as read.
    const Case cases[] = {
        {"-12.5e3", -12.5f, 5},
        {"3.25", 3.25f, 4},
        {"+7", 7.0f, 2},
        {"42abc", 42.0f, 2},
        {".5", 0.5f, 2},
        {"1.", 1.0f, 2},
        {"abc", 0.0f, 0},
        {"", 0.0f, 0},
        {"0.1", 0.1f, 3},
        {"123456.789", 123456.789f, 10},
    };
    for (const Case& c : cases)
    {
        // Starts at -1, a count the function can't return, so a missing write shows up even where
        // 0 is expected.
        int consumed = -1;
        EXPECT_FLOAT_EQ(c.expected, SimpleStringToFloat(c.text, &consumed)) << c.text;
        EXPECT_EQ(c.consumed, consumed) << c.text;
        // The count is optional and leaving it out must not change the value.
        EXPECT_FLOAT_EQ(c.expected, SimpleStringToFloat(c.text)) << c.text;
    }
    int consumed = -1;
    EXPECT_EQ(0.0f, SimpleStringToFloat(nullptr, &consumed));
    EXPECT_EQ(0, consumed);
}

TEST(Word, FormatCutsAtTheBufferLimit)
{
    EXPECT_EQ("a=1 b=two", Format("a=%d b=%s", 1, "two"));
    EXPECT_EQ("", Format("%s", ""));

    // Exactly at the limit nothing may be lost, which requires room for the terminator beyond
    // kFormatMaxLength.
    const std::string exact(kFormatMaxLength, 'x');
    EXPECT_EQ(exact, Format("%s", exact.c_str()));
    const std::string longer(kFormatMaxLength + 100, 'y');
    const std::string cut = Format("%s", longer.c_str());
    EXPECT_EQ(kFormatMaxLength, cut.size());
    EXPECT_EQ(std::string(kFormatMaxLength, 'y'), cut);

    // "%05.1f" rounds to 3.1 and pads with zeros to width 5, giving "003.1"; 255 in hexadecimal is
    // "ff".
    const TempString temp = FormatString("%05.1f|%x", 3.14159, 255u);
    EXPECT_STREQ("003.1|ff", temp.c_str());
}

// VFormatBuffer takes a va_list, which only a variadic function can start, so this wrapper turns
// plain arguments into one.
int CallVFormatBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = VFormatBuffer(buffer, size, format, args);
    // Each va_start needs its va_end in the same function, so the result is held until after it.
    va_end(args);
    return result;
}

TEST(Word, VFormatBufferIsBoundedByTheCallersBuffer)
{
    char buffer[6];
    // Returns the full length of 11 although only 5 characters and the terminator fit into the 6
    // bytes.
    EXPECT_EQ(11, CallVFormatBuffer(buffer, sizeof(buffer), "%s", "hello world"));
    EXPECT_STREQ("hello", buffer);
}

TEST(Word, HexConversionsRoundTrip)
{
    // The values cover 0 and 0xf in the high and the low digit, and both sides of the sign bit.
    const uint8_t bytes[] = {0x00, 0x01, 0x7f, 0x80, 0xab, 0xff};
    EXPECT_EQ("00017f80abff", BytesToHexString(bytes, sizeof(bytes)));
    // Two digits per byte and the terminator: 2 * 6 + 1 = 13.
    char buffer[2 * sizeof(bytes) + 1];
    BytesToHexString(bytes, sizeof(bytes), buffer);
    EXPECT_STREQ("00017f80abff", buffer);
    EXPECT_EQ("", BytesToHexString(bytes, 0));

    uint8_t parsed[6] = {};
    // Mixed case on purpose: both forms must parse to the same bytes.
    HexStringToBytes("00017F80ABff", 6, parsed);
    EXPECT_EQ(0, std::memcmp(bytes, parsed, 6));
}

TEST(Word, HexStringToBytesNeverReadsPastTheText)
{
    // Prefilled with a non-zero pattern, so a byte the function failed to write can't pass for a
    // written 0.
    uint8_t parsed[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    HexStringToBytes("abc", 4, parsed);
    // "ab" fills the first byte. The lone 'c' becomes the high digit of the second, and the bytes
    // after the end of the text are 0.
    EXPECT_EQ(0xab, parsed[0]);
    EXPECT_EQ(0xc0, parsed[1]);
    EXPECT_EQ(0x00, parsed[2]);
    EXPECT_EQ(0x00, parsed[3]);

    // No validation: other characters read as 0.
    HexStringToBytes("zz1g", 2, parsed);
    EXPECT_EQ(0x00, parsed[0]);
    EXPECT_EQ(0x10, parsed[1]);
}

TEST(Word, AppendAndConcatWithSeparator)
{
    EXPECT_EQ("ab", Append("a", "b"));
    EXPECT_EQ("a", Append("a", nullptr));
    EXPECT_EQ("xyz", Append(std::string("xy"), "z"));

    EXPECT_EQ("a, b", ConcatWithSeparator("a", ", ", "b"));
    // The separator appears only between two non-empty parts.
    EXPECT_EQ("a", ConcatWithSeparator("a", ", ", ""));
    EXPECT_EQ("b", ConcatWithSeparator("", ", ", "b"));
    EXPECT_EQ("", ConcatWithSeparator("", ", ", ""));
    EXPECT_EQ("a/b", ConcatWithSeparator("a", '/', "b"));
}

TEST(Word, Trim)
{
    EXPECT_EQ("hi", Trim("xxhixx", "x"));
    EXPECT_EQ("", Trim("xxxx", "x"));
    EXPECT_EQ("", Trim("", "x"));
    EXPECT_EQ("a b", Trim(" \t a b \r\n"));
    // The second argument is a set of characters, not a sequence: order and repetition don't
    // matter.
    EXPECT_EQ("hi", Trim("-+hi+-", "+-"));
    // An empty set trims nothing.
    EXPECT_EQ("x hi x", Trim("x hi x", ""));
}

TEST(Word, Split)
{
    using Parts = std::vector<std::string>;
    struct Case
    {
        const char* text;
        int maximum;
        Parts expected;
    };
    // Empty pieces are dropped and don't count towards the maximum, but separators inside the
    // unsplit rest stay. With maximum 1 the text is kept whole, even when it is all separators.
    const Case cases[] = {
        {"a,,b", 0, {"a", "b"}},
        {"a,b,c", 2, {"a", "b,c"}},
        {"a,b,c", 3, {"a", "b", "c"}},
        {"a,b,c", 10, {"a", "b", "c"}},
        {"a,b,c", 1, {"a,b,c"}},
        {"a,b,c", -1, {"a", "b", "c"}},
        {",a,", 0, {"a"}},
        {"", 0, {}},
        {",,,", 0, {}},
        {",,,", 1, {",,,"}},
        {"abc", 0, {"abc"}},
        // The rest starts just after the last split.
        {"a,,b,c", 2, {"a", ",b,c"}},
        {"a,b,", 2, {"a", "b,"}},
        {"a,", 2, {"a"}},
    };
    for (const Case& c : cases)
    {
        Parts parts;
        Split(c.text, ',', parts, c.maximum);
        EXPECT_EQ(c.expected, parts) << "'" << c.text << "' maximum " << c.maximum;
    }

    // Split adds to the vector without clearing it, so earlier elements stay in front.
    Parts appended = {"kept"};
    Split("x y", ' ', appended);
    EXPECT_EQ((Parts{"kept", "x", "y"}), appended);
}

TEST(Word, GetNumericVersion)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    // Each decimal digit takes four bits. "10.1.2b3" gives 0x10 for the major number, 1 and 2 for
    // the next fields, 6 for the 'b' and 003 for the number: 0x10126003.
    const Case cases[] = {
        {"5.3.4v1", 0x05348001u},
        {"5.3", 0x05308000u},
        {"10.1.2b3", 0x10126003u},
        {"2.6.1f3", 0x02618003u},
        {"1.6.0", 0x01608000u},
        {"5.3.4f1", 0x05348001u},
        {"5.3.4f12", 0x05348012u},
        {"5.3.4f123", 0x05348123u},
        {"5.3.4f1234", 0x05348123u}, // three digits at most
        {"5.3.4a2", 0x05344002u},
        {"5.3.4A2", 0x05344002u},
        {"5.3.4d1", 0x05342001u},
        {"5.3.4p7", 0x0534A007u},
        {"5.3.4r1", 0x05348001u},
        {"5.3.4c1", 0x05340001u},
        {"5.3.4e1", 0x05340001u},
        {"5", 0x05008000u},
        {"19.1.2", 0x01128000u}, // a second '9' is not part of the major number
        {"", 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GetNumericVersion(c.text)) << c.text << " gave 0x" << std::hex << GetNumericVersion(c.text);
    EXPECT_EQ(0u, GetNumericVersion(static_cast<const char*>(nullptr)));

    // The packed form orders versions.
    EXPECT_LT(GetNumericVersion("2.6.1f3"), GetNumericVersion("5.3.4f1"));
    // The letter outweighs the number after it: 0x05346009 is below 0x05348001 although 9 is
    // greater than 1.
    EXPECT_LT(GetNumericVersion("5.3.4b9"), GetNumericVersion("5.3.4f1"));
    EXPECT_LT(GetNumericVersion("5.3.4a9"), GetNumericVersion("5.3.4b1"));
}
}
