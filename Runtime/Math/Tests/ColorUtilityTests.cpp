/*
 * Checks TryParseHtmlColor and the colour name tables that go with it. An accepted text must
 * return true and yield the listed colour; a rejected one must return false and leave opaque white
 * in the output, whatever it held before. The name test reads the tables by index and also sends
 * the same names through the parser, so both are held to one list. The tests share only constants
 * and do not depend on run order.
 */
#include "Runtime/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

struct Accepted
{
    const char* text;
    ColorRGBA32 color;
};

TEST(HtmlColorTest, AcceptsEveryHexForm)
{
    // In the short forms each digit is doubled, so 1 becomes 0x11 and "#1a2" gives 0x11, 0xaa,
    // 0x22. Without alpha digits the alpha is 255; with them it comes last, so "#ff00" is yellow
    // with alpha 0, not a form of red.
    const Accepted cases[] = {
        {"#F00", ColorRGBA32(255, 0, 0, 255)},
        {"#f00", ColorRGBA32(255, 0, 0, 255)},
        {"#1a2", ColorRGBA32(0x11, 0xaa, 0x22, 255)},
        {"#ff00", ColorRGBA32(255, 255, 0, 0)},          // #RGBA
        {"#0F08", ColorRGBA32(0, 255, 0, 0x88)},
        {"#FF0000", ColorRGBA32(255, 0, 0, 255)},
        {"#12aBcD", ColorRGBA32(0x12, 0xab, 0xcd, 255)},
        {"#ff000080", ColorRGBA32(255, 0, 0, 128)},
        {"#00000000", ColorRGBA32(0, 0, 0, 0)},
        {"#FfFfFfFf", ColorRGBA32(255, 255, 255, 255)},
        {"#01234567", ColorRGBA32(0x01, 0x23, 0x45, 0x67)},
    };
    for (const Accepted& c : cases)
    {
        // Seeded with values that no case expects, so a parser that returned true without writing
        // the output would still fail.
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_TRUE(TryParseHtmlColor(c.text, out)) << c.text;
        EXPECT_EQ(c.color, out) << c.text;
    }
}

TEST(HtmlColorTest, AcceptsEveryNameWithoutRegardToCase)
{
    const Accepted names[] = {
        {"red", ColorRGBA32(255, 0, 0, 255)}, {"cyan", ColorRGBA32(0, 255, 255, 255)},
        {"blue", ColorRGBA32(0, 0, 255, 255)}, {"darkblue", ColorRGBA32(0, 0, 160, 255)},
        {"lightblue", ColorRGBA32(173, 216, 230, 255)}, {"purple", ColorRGBA32(128, 0, 128, 255)},
        {"yellow", ColorRGBA32(255, 255, 0, 255)}, {"lime", ColorRGBA32(0, 255, 0, 255)},
        {"fuchsia", ColorRGBA32(255, 0, 255, 255)}, {"white", ColorRGBA32(255, 255, 255, 255)},
        {"silver", ColorRGBA32(192, 192, 192, 255)}, {"grey", ColorRGBA32(128, 128, 128, 255)},
        {"black", ColorRGBA32(0, 0, 0, 255)}, {"orange", ColorRGBA32(255, 165, 0, 255)},
        {"brown", ColorRGBA32(165, 42, 42, 255)}, {"maroon", ColorRGBA32(128, 0, 0, 255)},
        {"green", ColorRGBA32(0, 128, 0, 255)}, {"olive", ColorRGBA32(128, 128, 0, 255)},
        {"navy", ColorRGBA32(0, 0, 128, 255)}, {"teal", ColorRGBA32(0, 128, 128, 255)},
        {"aqua", ColorRGBA32(0, 255, 255, 255)}, {"magenta", ColorRGBA32(255, 0, 255, 255)},
    };
    // Has to be an ASSERT: the loop below indexes names by the table count, and a longer table
    // would read past the array.
    ASSERT_EQ(kFormattingHTMLColorCount, (int)(sizeof(names) / sizeof(names[0])));
    for (int i = 0; i < kFormattingHTMLColorCount; ++i)
    {
        // The tables list the names in the order they are tried.
        EXPECT_STREQ(names[i].text, kFormattingHTMLColorStrings[i]);
        EXPECT_EQ(names[i].color, kFormattingHTMLColorValues[i]) << names[i].text;

        std::string upper = names[i].text;
        // The shift by 'a' - 'A' is right only for lowercase letters, so a name with a digit,
        // space or capital would need another conversion here.
        for (char& ch : upper)
            ch = (char)(ch - 'a' + 'A');
        std::string mixed = names[i].text;
        mixed[0] = (char)(mixed[0] - 'a' + 'A');
        for (const std::string& text : {std::string(names[i].text), upper, mixed})
        {
            ColorRGBA32 out;
            EXPECT_TRUE(TryParseHtmlColor(text.c_str(), out)) << text;
            EXPECT_EQ(names[i].color, out) << text;
        }
    }
    ColorRGBA32 out;
    EXPECT_TRUE(TryParseHtmlColor("RED", out));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), out);
    EXPECT_TRUE(TryParseHtmlColor("Magenta", out));
    EXPECT_EQ(ColorRGBA32(255, 0, 255, 255), out);
}

TEST(HtmlColorTest, RejectsEverythingElseAndLeavesWhite)
{
    const char* rejected[] = {
        "#12345",           // length 6
        "#1234567",         // length 8
        "#1234567890",      // 11 characters
        "#123456789",       // 10 characters
        "#",                // no digits
        "#1",
        "#12",
        "#gg0000",          // not hex digits
        "#12 456",
        "#-12",
        "#0x1234",
        "#ff00zz80",
        "",
        "gray",             // only "grey" is a name
        "red ",
        " red",
        "redd",
        "re",
        "FF0000",           // hex without "#"
        "##FF000",
    };
    for (const char* text : rejected)
    {
        // The seed differs from white, which proves that failure writes the output rather than
        // leaving it alone.
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_FALSE(TryParseHtmlColor(text, out)) << '"' << text << '"';
        EXPECT_EQ(kWhite, out) << '"' << text << '"';
    }
    // A null pointer is handled as a rejected text: false and white, with no crash.
    ColorRGBA32 out(1, 2, 3, 4);
    EXPECT_FALSE(TryParseHtmlColor(nullptr, out));
    EXPECT_EQ(kWhite, out);
}

TEST(HtmlColorTest, StopsAtTheTerminatorOfTheText)
{
    // Digits after an embedded NUL are not part of the text.
    const char text[] = "#abc\0def";
    ColorRGBA32 out;
    EXPECT_TRUE(TryParseHtmlColor(text, out));
    EXPECT_EQ(ColorRGBA32(0xaa, 0xbb, 0xcc, 255), out);
}
}
