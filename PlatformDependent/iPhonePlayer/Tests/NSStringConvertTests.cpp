/*
 * Checks the conversions in both directions, first with text that has to cross byte for byte, then
 * with a table of byte sequences that the validator and both converters must judge alike.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/NSStringConvert.h"

TEST(NSStringConvert, NilAndNullAreEmptyAndUTF8CrossesUnchanged)
{
    EXPECT_EQ(DerudStr(), MakeString(nullptr));
    EXPECT_EQ(std::string(), MakeNSString((const char*)nullptr));
    const std::string text = "Film \xC3\xA9t\xC3\xA9 \xE6\x98\xA0\xE7\x94\xBB \xF0\x9F\x8E\xAC";   // é, 映画, 🎬
    EXPECT_EQ(text, MakeString(text).c_str());
    EXPECT_EQ(text, MakeNSString(text.c_str()));
    EXPECT_EQ(text, MakeNSString(DerudStr(text.c_str())));
    EXPECT_EQ("", MakeNSString(""));
    // A C string ends at its first NUL, as the platform reads one.
    EXPECT_EQ("ab", MakeNSString(DerudStr("ab\0cd", 5)));
}

TEST(NSStringConvert, BytesThatAreNotUTF8GiveTheEmptyString)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The refused rows fail at different steps: bytes that cannot lead (80, C0, F8), a second byte
    // outside its lead's range (E0 80, ED A0, F0 80, F4 90, E6 41), and a sequence longer than
    // what is left (E6 98, E9).
    const Case cases[] = {
        {"ASCII", "plain", true},
        {"two bytes", "\xC2\xA9", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"lone continuation byte", "a\x80z", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        {"cut off at the end", "ok\xE6\x98", false},
        {"continuation missing", "\xE6\x41\xA0", false},
        {"Latin-1", "caf\xE9", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.valid, IsValidUTF8(c.bytes.data(), c.bytes.size()));
        // No row contains a NUL, so the C string has the same length as the std::string given to
        // the validator.
        EXPECT_EQ(c.valid ? c.bytes : std::string(), MakeNSString(c.bytes.c_str()));
        EXPECT_EQ(c.valid ? c.bytes : std::string(), MakeString(&c.bytes).c_str());
    }
}
