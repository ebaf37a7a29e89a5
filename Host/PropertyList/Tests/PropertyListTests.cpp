/*
 * Feeds XML text to the property list parser and checks the values, or the single error line, that
 * come back. One sample document serves three tests: the full read, the type codes and dates, and
 * the truncated prefixes. The tables of reals and of malformed documents bring small inputs of
 * their own, each row pairing the input with the exact result. Each test holds its own value and
 * error string, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Host/PropertyList/PropertyList.h"

namespace
{
using host::PlistValue;

// Several details here are relied on below. The base64 text is broken over two lines, the bundle
// identifier comes first, and the escaped string mixes entities with plain text. A change to any
// of them needs the matching expectation changed too.
const char* kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key><string>com.example.zoriv3o</string>
  <key>Derud_LoadingActivityIndicatorStyle</key><integer>-1</integer>
  <key>UIStatusBarHidden</key><true/>
  <key>Scale</key><real>2.5</real>
  <key>UISupportedInterfaceOrientations</key>
  <array><string>UIInterfaceOrientationLandscapeRight</string><string>UIInterfaceOrientationLandscapeLeft</string></array>
  <key>Blob</key><data>aGVs
  bG8=</data>
  <key>When</key><date>2026-01-02T03:04:05Z</date>
  <key>Empty</key><dict/>
  <key>Escaped</key><string>a &amp; b &lt;c&gt;</string>
</dict>
</plist>
)";

// Reads the values both through the typed lookups, which take a fallback, and through Find, which
// gives the stored value with its own type.
TEST(PropertyList, ReadsEveryValueKindInFileOrder)
{
    PlistValue info;
    std::string error;
    // An assertion rather than an expectation: the Find results below are dereferenced unchecked,
    // and after a failed parse they would be null.
    ASSERT_TRUE(host::ParsePropertyList(kInfo, "Info.plist", info, error)) << error;
    EXPECT_EQ(PlistValue::kDict, info.GetType());
    EXPECT_EQ("com.example.zoriv3o", info.GetString("CFBundleIdentifier", ""));
    EXPECT_EQ(-1, info.GetInteger("Derud_LoadingActivityIndicatorStyle", 0));
    EXPECT_TRUE(info.GetBool("UIStatusBarHidden", false));
    EXPECT_EQ(2, info.GetInteger("Scale", 0));
    EXPECT_DOUBLE_EQ(2.5, info.Find("Scale")->GetReal());
    EXPECT_EQ((std::vector<std::string>{"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"}),
              info.GetStringArray("UISupportedInterfaceOrientations"));
    // "aGVs" decodes to "hel" and "bG8=" to "lo"; the line break and indentation between them must
    // be skipped, not refused as bad base64.
    EXPECT_EQ(std::vector<uint8_t>({'h', 'e', 'l', 'l', 'o'}), info.Find("Blob")->GetData());
    EXPECT_EQ("2026-01-02T03:04:05Z", info.Find("When")->GetString());
    EXPECT_EQ(PlistValue::kDict, info.Find("Empty")->GetType());
    // Expat may deliver character data in several pieces, typically around entities, so this fails
    // if the parser keeps just the last piece instead of joining them.
    EXPECT_EQ("a & b <c>", info.GetString("Escaped", ""));
    // A container sorted by key would put "Blob" first, so this tells file order from sorted
    // order.
    EXPECT_EQ("CFBundleIdentifier", info.GetDict().front().first);
    // Absent keys and keys of another type read as the fallback.
    EXPECT_EQ(7, info.GetInteger("Missing", 7));
    // The stored integer is -1; it is not turned into the text "-1" for a string lookup.
    EXPECT_EQ("x", info.GetString("Derud_LoadingActivityIndicatorStyle", "x"));
}

// The expected date is 9,132 days of 86,400 s (25 years with 6 leap days, plus one day) and 11,045
// s for 03:04:05.
TEST(PropertyList, NumbersCarryTheirTypeCodeAndDatesTheirSeconds)
{
    PlistValue info;
    std::string error;
    ASSERT_TRUE(host::ParsePropertyList(kInfo, "Info.plist", info, error)) << error;
    EXPECT_EQ('q', info.Find("Derud_LoadingActivityIndicatorStyle")->GetNumberType());
    EXPECT_EQ('d', info.Find("Scale")->GetNumberType());
    EXPECT_EQ('c', info.Find("UIStatusBarHidden")->GetNumberType());
    EXPECT_EQ(0, info.Find("Blob")->GetNumberType());
    // 2026-01-02T03:04:05Z is 789,015,845 s after 2001-01-01 00:00:00 UTC.
    EXPECT_DOUBLE_EQ(789015845.0, info.Find("When")->GetDateSeconds());

    EXPECT_EQ('s', PlistValue::Number(int64_t(12), 's').GetNumberType());
    // 5,000,000,000 does not fit in 32 bits, so a narrowing on the way in or out would show.
    EXPECT_EQ(5000000000, PlistValue::Number(int64_t(5000000000), 'q').GetInteger());
    EXPECT_EQ('f', PlistValue::Number(0.5, 'f').GetNumberType());
    const PlistValue reference = PlistValue::Date(0.0);
    EXPECT_EQ(PlistValue::kDate, reference.GetType());
    EXPECT_EQ("2001-01-01T00:00:00Z", reference.GetString());
    // The text has whole seconds, so 1.5 is written as second 01, while the next check shows that
    // the number keeps its fraction.
    EXPECT_EQ("2001-01-01T00:00:01Z", PlistValue::Date(1.5).GetString());
    EXPECT_DOUBLE_EQ(1.5, PlistValue::Date(1.5).GetDateSeconds());
    EXPECT_EQ(PlistValue::kData, PlistValue::Data({1, 2}).GetType());
    EXPECT_TRUE(PlistValue::EmptyArray().GetArray().empty());
    EXPECT_EQ(PlistValue::kArray, PlistValue::EmptyArray().GetType());
}

// The limits are uneven: -2^63 is a valid 64-bit integer but 2^63 is one too many. Doubles just
// below 2^63 are 1024 apart, so 9223372036854774784 is the largest one that still converts.
// Truncation goes towards zero, hence -2.9 gives -2 and not -3.
TEST(PropertyList, RealsReadAsIntegersOnlyWhereA64BitIntegerHoldsThem)
{
    struct Case
    {
        const char* real;
        int64_t expected;
    };
    // 7 is the fallback: the real converts to no integer.
    const Case cases[] = {
        {"1e308", 7},
        {"-1e308", 7},
        {"inf", 7},
        {"-inf", 7},
        {"nan", 7},
        {"9223372036854775808", 7},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854774784", 9223372036854774784},
        {"-2.9", -2},
        {"1e18", 1000000000000000000},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("<plist><dict><key>n</key><real>") + c.real + "</real></dict></plist>";
        PlistValue v;
        std::string error;
        // Parsing must succeed even for "inf" and "nan": they are accepted as reals, and only the
        // integer lookup falls back.
        ASSERT_TRUE(host::ParsePropertyList(text, "Info.plist", v, error)) << c.real << ": " << error;
        EXPECT_EQ(c.expected, v.GetInteger("n", 7)) << c.real;
    }
}

TEST(PropertyList, MalformedDocumentsGiveOneErrorWithNameAndLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "Info.plist line 1: no element found"},
        {"<plist><dict><key>a</key><string>x</string>\n</plist>", "Info.plist line 2: mismatched tag"},
        {"<plist><dict>\n<string>x</string></dict></plist>", "Info.plist line 2: value <string> without a <key> in a dictionary"},
        {"<plist><dict><key>a</key>\n<integer>12x</integer></dict></plist>", "Info.plist line 2: bad integer \"12x\""},
        {"<plist><dict><key>a</key><integer>99999999999999999999</integer></dict></plist>", "Info.plist line 1: bad integer \"99999999999999999999\""},
        {"<plist><array><key>a</key></array></plist>", "Info.plist line 1: <key> where no key may stand"},
        {"<plist><dict><key>a</key></dict></plist>", "Info.plist line 1: <key> without a value"},
        {"<plist><widget/></plist>", "Info.plist line 1: unknown element <widget>"},
        {"<plist><data>@@</data></plist>", "Info.plist line 1: bad base64 data"},
        {"<dict/>", "Info.plist line 1: element <dict> outside <plist>"},
        {"<plist><string>a</string><string>b</string></plist>", "Info.plist line 1: more than one top-level value"},
        {"<plist></plist>", "Info.plist line 1: no value in the property list"},
    };
    for (const Case& c : cases)
    {
        PlistValue v;
        std::string error;
        EXPECT_FALSE(host::ParsePropertyList(c.text, "Info.plist", v, error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
        // Nothing half built may be left behind: the value is none, so even a lookup of "a", a key
        // several of these documents contain, gives the fallback.
        EXPECT_TRUE(v.IsNone());
        EXPECT_EQ("fallback", v.GetString("a", "fallback"));
    }
}

TEST(PropertyList, TruncatedDocumentsNeverSucceed)
{
    const std::string text = kInfo;
    // The closing tag has 8 characters, so a prefix ending 7 past its start lacks just the '>'. No
    // prefix tried is longer than that, so none is a whole document.
    const size_t complete = text.rfind("</plist>") + 7;  // the last '>' missing
    for (size_t n = 0; n <= complete; n += 7)
    {
        PlistValue v;
        std::string error;
        const bool ok = host::ParsePropertyList(text.substr(0, n), "t", v, error);
        EXPECT_FALSE(ok) << n;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(0u, error.rfind("t line ", 0)) << error;
    }
}

TEST(PropertyList, MissingFileIsReported)
{
    PlistValue v;
    std::string error;
    EXPECT_FALSE(host::LoadPropertyList("/nonexistent/Info.plist", v, error));
    EXPECT_EQ("/nonexistent/Info.plist line 0: cannot be read", error);
}
}
