/*
 * Pins the exact text the log pipeline prints and the log types it derives from mode bits. Two
 * parameterised tables send messages through DebugStringToFile, which starts from a bare message,
 * and DebugStringToFilePostprocessedStacktrace, which is handed its stack traces, and compare the
 * whole captured output. The remaining tests cover long and null input, the mode classification
 * and the parsing of the stack trace type. That type is shared by the whole process, so tests that
 * change it hold a ScopedLogSettings.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Logging/Tests/LogTestSupport.h"

namespace
{
struct FormatCase
{
    const char* name;
    StackTraceLogType stackTraceType;
    int mode;
    // Any value but 0 adds "Error: N" to the place line and forces that line out even with stack
    // traces off, as the -3 case shows.
    int errorNumber;
    const char* expected;
    // The type the console line carries, which can differ from the type log callbacks receive:
    // mode 0x804 is an error for them but prints as a log.
    LogType consoleType;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in its
// output instead of the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class LogFormat : public ::testing::TestWithParam<FormatCase>
{
protected:
    // Lives as long as the fixture, so the type set in the test body does not leak into the next
    // case.
    ScopedLogSettings m_Settings;
};
}

// DebugStringToFile always passes a (possibly empty) stack trace on, so the printed text always
// has a line break and the two-line forms apply.
TEST_P(LogFormat, DebugStringToFilePrintsExactlyOneLine)
{
    const FormatCase& c = GetParam();
    SetStackTraceLogType(c.stackTraceType);
    ConsoleCapture capture;
    DebugStringToFile("Something happened", c.errorNumber, "Assets/File.cpp", 42, c.mode);
    EXPECT_EQ(c.expected, capture.Text());
    // Equal text alone could also come from several console calls; the count proves there was a
    // single one.
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_EQ(c.consoleType, capture.Lines()[0].type);
}

// With kStackTraceLogNone the place line disappears unless the mode is a warning or scripting
// error or the error number is not 0. So mode 1 prints just the message, while modes 512 and 0x100
// still name file and line.
INSTANTIATE_TEST_SUITE_P(Cases, LogFormat, ::testing::Values(
    FormatCase{"ErrorScriptOnly", kStackTraceLogScriptOnly, 1, 0,
               "Something happened\n \n(Filename: Assets/File.cpp Line: 42)\n\n", LogType_Error},
    FormatCase{"LogScriptOnly", kStackTraceLogScriptOnly, 4, 0,
               "Something happened\n \n(Filename: Assets/File.cpp Line: 42)\n\n", LogType_Log},
    FormatCase{"LogFull", kStackTraceLogFull, 4, 0,
               "Something happened\n \n(Filename: Assets/File.cpp Line: 42)\n\n", LogType_Log},
    FormatCase{"LogNone", kStackTraceLogNone, 4, 0, "Something happened\n", LogType_Log},
    FormatCase{"ErrorNone", kStackTraceLogNone, 1, 0, "Something happened\n", LogType_Error},
    FormatCase{"WarningNoneStillPrintsPlace", kStackTraceLogNone, 512, 0,
               "Something happened\n \n(Filename: Assets/File.cpp Line: 42)\n\n", LogType_Warning},
    FormatCase{"ScriptingErrorNonePrintsPlace", kStackTraceLogNone, 0x100, 0,
               "Something happened\n \n(Filename: Assets/File.cpp Line: 42)\n\n", LogType_Error},
    FormatCase{"ErrorNumberScriptOnly", kStackTraceLogScriptOnly, 1, 7,
               "Something happened\n \n(Error: 7 Filename: Assets/File.cpp Line: 42)\n\n", LogType_Error},
    FormatCase{"ErrorNumberNone", kStackTraceLogNone, 4, -3,
               "Something happened\n \n(Error: -3 Filename: Assets/File.cpp Line: 42)\n\n", LogType_Log},
    FormatCase{"ErrorTypeOnLogConsole", kStackTraceLogNone, 0x804, 0, "Something happened\n", LogType_Log},
    FormatCase{"AssertConsole", kStackTraceLogNone, 2, 0, "Something happened\n", LogType_Assert},
    FormatCase{"OutOfMemory", kStackTraceLogNone, 0x8011, 0, "Something happened\n", LogType_Error},
    FormatCase{"WarningNoStackTrace", kStackTraceLogScriptOnly, 0x40200, 0,
               "Something happened\n \n(Filename: Assets/File.cpp Line: 42)\n\n", LogType_Warning}
), [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

namespace
{
struct PostprocessedCase
{
    const char* name;
    const char* condition;
    const char* stackTrace; // null: none given
    int errorNumber;
    const char* expected;
};

void PrintTo(const PostprocessedCase& c, std::ostream* os) { *os << c.name; }

class LogFormatPostprocessed : public ::testing::TestWithParam<PostprocessedCase>
{
protected:
    ScopedLogSettings m_Settings;
};
}

TEST_P(LogFormatPostprocessed, OneLineFormsOnlyWithoutLineBreak)
{
    const PostprocessedCase& c = GetParam();
    // The cases use an error mode, which would lose its place line under kStackTraceLogNone.
    SetStackTraceLogType(kStackTraceLogScriptOnly);
    ConsoleCapture capture;
    // Both trace arguments get the same text, so this table cannot tell which one is printed; the
    // long-text test below can.
    DebugStringToFilePostprocessedStacktrace(c.condition, c.stackTrace, c.stackTrace, c.errorNumber, "a.cpp", 3, kLogModeError);
    EXPECT_EQ(c.expected, capture.Text());
}

// A line break anywhere in the text moves the place to its own line, even when it comes from the
// condition: "two\nlines" without a trace already takes the longer form. A trace's own final line
// break is kept, so "at Bar()\n" is followed by " \n(Filename".
INSTANTIATE_TEST_SUITE_P(Cases, LogFormatPostprocessed, ::testing::Values(
    PostprocessedCase{"NoStackTrace", "msg", nullptr, 0, "msg (Filename: a.cpp Line: 3)\n"},
    PostprocessedCase{"NoStackTraceErrorNumber", "msg", nullptr, 5, "msg (Error: 5 Filename: a.cpp Line: 3)\n"},
    PostprocessedCase{"ConditionWithLineBreak", "two\nlines", nullptr, 0, "two\nlines \n(Filename: a.cpp Line: 3)\n\n"},
    PostprocessedCase{"WithStackTrace", "msg", "at Foo()\nat Bar()\n", 0,
                      "msg\nat Foo()\nat Bar()\n \n(Filename: a.cpp Line: 3)\n\n"},
    PostprocessedCase{"WithStackTraceErrorNumber", "msg", "at Foo()", 9,
                      "msg\nat Foo() \n(Error: 9 Filename: a.cpp Line: 3)\n\n"}
), [](const ::testing::TestParamInfo<PostprocessedCase>& info) { return std::string(info.param.name); });

TEST(LogFormatLong, TextBeyondTheStackBufferIsPrintedWhole)
{
    ScopedLogSettings settings;
    SetStackTraceLogType(kStackTraceLogScriptOnly);
    ConsoleCapture capture;
    std::string condition(3000, 'c');
    std::string stack(2000, 's');
    // The stripped trace is empty and the full one filled, so finding the 's' run in the output
    // shows that the console prints the full trace. The line comes to 3000 + 1 + 2000 + 25 = 5026
    // characters.
    DebugStringToFilePostprocessedStacktrace(condition.c_str(), "", stack.c_str(), 0, "f", 1, kLogModeLog);
    EXPECT_EQ(condition + "\n" + stack + " \n(Filename: f Line: 1)\n\n", capture.Text());
}

TEST(LogFormatNull, NullMessageAndFileCountAsEmpty)
{
    ScopedLogSettings settings;
    SetStackTraceLogType(kStackTraceLogScriptOnly);
    ConsoleCapture capture;
    DebugStringToFile(nullptr, 0, nullptr, 0, kLogModeError);
    // The first line break is the one that follows the empty message, and the empty file name
    // leaves two spaces before "Line".
    EXPECT_EQ("\n \n(Filename:  Line: 0)\n\n", capture.Text());
}

TEST(LogMode, ClassificationTable)
{
    struct Case
    {
        int mode;
        LogType logType;
        LogType consoleType;
    };
    // When bits of several groups are set, the two functions rank them differently. 0x804 holds
    // 0x800 from the error mask and 0x4 from the log console mask, giving an error type on the log
    // console. In 0x202 the assert bit wins the type and the warning bit the console. 0x20000
    // makes the type an exception whatever else is set here, and a mode of 0 is a log sent to the
    // error console.
    const Case cases[] = {
        {0x1, LogType_Error, LogType_Error},
        {0x200, LogType_Warning, LogType_Warning},
        {0x4, LogType_Log, LogType_Log},
        {0x11, LogType_Error, LogType_Error},
        {0x8011, LogType_Error, LogType_Error},
        {0x804, LogType_Error, LogType_Log},
        {0x40001, LogType_Error, LogType_Error},
        {0x40200, LogType_Warning, LogType_Warning},
        {0x20001, LogType_Exception, LogType_Error},
        {0x20004, LogType_Exception, LogType_Log},
        {0x2, LogType_Assert, LogType_Assert},
        {0x200000, LogType_Assert, LogType_Assert},
        {0x200001, LogType_Error, LogType_Assert}, // error bits win the type, assert the console
        {0x80, LogType_Warning, LogType_Warning},
        {0x1000, LogType_Warning, LogType_Error},
        {0x400, LogType_Log, LogType_Log},
        {0x100000, LogType_Error, LogType_Error},
        {0x2000, LogType_Error, LogType_Error},
        {0x40, LogType_Error, LogType_Error},
        {0x0, LogType_Log, LogType_Error},
        {0x202, LogType_Assert, LogType_Warning},
    };
    for (const Case& c : cases)
    {
        // The mode is streamed in hex so that a failure names its row as the table writes it.
        EXPECT_EQ(c.logType, LogTypeFromMode(c.mode)) << std::hex << c.mode;
        EXPECT_EQ(c.consoleType, ConsoleLogTypeFromMode(c.mode)) << std::hex << c.mode;
    }
}

TEST(LogMode, MasksMatchTheirBits)
{
    EXPECT_EQ(0x102951, kLogModeErrorMask);
    EXPECT_EQ(0x200002, kLogModeAssertMask);
    EXPECT_EQ(0x1280, kLogModeWarningMask);
    // Bit 0x1000 is in the warning mask but missing from the warning console mask, which is why
    // mode 0x1000 above is a warning on the error console.
    EXPECT_EQ(0x404, kLogModeLogConsoleMask);
    EXPECT_EQ(0x280, kLogModeWarningConsoleMask);
}

TEST(LogMode, FileAndLineRule)
{
    ScopedLogSettings settings;
    SetStackTraceLogType(kStackTraceLogNone);
    EXPECT_FALSE(ShouldPrintFileAndLine(kLogModeError));
    EXPECT_TRUE(ShouldPrintFileAndLine(kLogModeWarning));
    EXPECT_TRUE(ShouldPrintFileAndLine(kLogModeScriptingError));
    SetStackTraceLogType(kStackTraceLogFull);
    EXPECT_TRUE(ShouldPrintFileAndLine(kLogModeLog));
}

TEST(StackTraceLogType, InitiallyScriptOnlyAndParsedExactly)
{
    // No test before this one changes it permanently (ScopedLogSettings restores).
    EXPECT_EQ(kStackTraceLogScriptOnly, GetStackTraceLogType());
    StackTraceLogType type = kStackTraceLogScriptOnly;
    EXPECT_TRUE(StackTraceLogTypeFromString("None", type));
    EXPECT_EQ(kStackTraceLogNone, type);
    EXPECT_TRUE(StackTraceLogTypeFromString("Full", type));
    EXPECT_EQ(kStackTraceLogFull, type);
    EXPECT_TRUE(StackTraceLogTypeFromString("ScriptOnly", type));
    EXPECT_EQ(kStackTraceLogScriptOnly, type);
    // Starting from a value other than the default shows that a rejected text leaves the variable
    // untouched.
    type = kStackTraceLogFull;
    EXPECT_FALSE(StackTraceLogTypeFromString("full", type));
    EXPECT_FALSE(StackTraceLogTypeFromString("", type));
    EXPECT_FALSE(StackTraceLogTypeFromString(nullptr, type));
    EXPECT_EQ(kStackTraceLogFull, type);
}
