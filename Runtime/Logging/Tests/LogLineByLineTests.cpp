/*
 * Checks how DebugTextLineByLine splits text into separate console lines at line breaks and at a
 * maximum length. Each test goes through one helper, which captures the output, checks how every
 * line was logged and returns the bare texts for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Logging/Tests/LogTestSupport.h"

namespace
{
std::vector<std::string> PrintedLines(const char* text, int maxLength)
{
    ConsoleCapture capture;
    DebugTextLineByLine(text, maxLength);
    std::vector<std::string> lines;
    for (const ConsoleCapture::Line& line : capture.Lines())
    {
        EXPECT_EQ(LogType_Console, line.type);
        // The text travels as an argument, so percent signs in it are not read as conversions.
        EXPECT_EQ("%s\n", line.format);
        // Drops the line break that the format appends.
        lines.push_back(line.text.substr(0, line.text.size() - 1));
    }
    return lines;
}
}

TEST(DebugTextLineByLine, CarriageReturnsAndLineFeedsSeparateLines)
{
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), PrintedLines("a\r\n\r\nb", -1));
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), PrintedLines("\n\r\nfirst\nsecond\n\n", -1));
    EXPECT_EQ((std::vector<std::string>{"x"}), PrintedLines("x", -1));
    EXPECT_TRUE(PrintedLines("", -1).empty());
    EXPECT_TRUE(PrintedLines("\r\n\r\n", -1).empty());
    EXPECT_TRUE(PrintedLines(nullptr, -1).empty());
}

TEST(DebugTextLineByLine, LongLinesAreCutAtTheMaximum)
{
    std::string text(3000, 'q');
    std::vector<std::string> lines = PrintedLines(text.c_str(), -1);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(1023u, lines[0].size());
    EXPECT_EQ(1023u, lines[1].size());
    // 3000 characters cut at the default of 1023 leave 3000 - 2 * 1023 = 954.
    EXPECT_EQ(954u, lines[2].size());

    // The count starts afresh after a line break: "abcde" gives "abc" and "de", then "fghi" gives
    // "fgh" and "i".
    EXPECT_EQ((std::vector<std::string>{"abc", "de", "fgh", "i"}), PrintedLines("abcde\nfghi", 3));
    // Exactly the maximum is not cut; a cut right before a line break continues after it.
    EXPECT_EQ((std::vector<std::string>{"abc", "def"}), PrintedLines("abc\ndef", 3));
    EXPECT_EQ((std::vector<std::string>{"abc", "d", "e"}), PrintedLines("abcd\ne", 3));
}

TEST(DebugTextLineByLine, MaximumsBelowOneUseTheDefault)
{
    std::string text(1500, 'z');
    for (int max : {0, -5})
    {
        std::vector<std::string> lines = PrintedLines(text.c_str(), max);
        ASSERT_EQ(2u, lines.size());
        // The remaining 1500 - 1023 = 477 characters form the second line.
        EXPECT_EQ(1023u, lines[0].size());
    }
}
