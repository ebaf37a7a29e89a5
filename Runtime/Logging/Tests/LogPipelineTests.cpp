/*
 * Follows a message through the whole pipeline: the preprocessor that supplies stack traces, the
 * entry handler that may swallow the line, the console stream and the registered log callbacks.
 * Test hooks record what they receive in globals, while a ConsoleCapture records the console side.
 * Several hooks log from inside themselves to show that nested messages are dropped instead of
 * recursing. Handlers, callbacks and the console stream are shared by the process, so the order of
 * set-up and clean-up in each test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Logging/Tests/LogTestSupport.h"
#include "Runtime/Misc/GlobalCallbacks.h"

namespace
{
struct CallbackCall
{
    // Tells the recording callbacks apart: 1, 2 or 3, in the order they are defined below.
    int which;
    std::string condition;
    std::string stackTrace;
    int logType;
    bool isMainThread;
};

std::vector<CallbackCall> g_Calls;

void FirstCallback(const DerudStr& condition, const DerudStr& stackTrace, int logType, bool isMainThread)
{
    g_Calls.push_back({1, condition.c_str(), stackTrace.c_str(), logType, isMainThread});
}

void SecondCallback(const DerudStr& condition, const DerudStr& stackTrace, int logType, bool isMainThread)
{
    g_Calls.push_back({2, condition.c_str(), stackTrace.c_str(), logType, isMainThread});
}

void LoggingCallback(const DerudStr& condition, const DerudStr&, int, bool)
{
    // Recorded before the nested log call, so that a re-entry would show up as a further record.
    // The type and thread values are fixed fillers here, not what the callback was given.
    g_Calls.push_back({3, condition.c_str(), "", 0, true});
    ErrorString("logged from inside a log callback");
}

// Registers callbacks for one test and removes them afterwards.
class LogCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }
    void TearDown() override
    {
        // The callback list outlives the test; an entry left in it would keep writing to g_Calls
        // during later tests.
        for (GlobalCallbacks::LogCallback cb : m_Registered)
            GlobalCallbacks::Get().logCallbacks.Unregister(cb);
        g_Calls.clear();
    }
    void Register(GlobalCallbacks::LogCallback cb)
    {
        // A failed ASSERT returns from this helper only, so the test body goes on, and a refused
        // callback never enters the clean-up list.
        ASSERT_TRUE(GlobalCallbacks::Get().logCallbacks.Register(cb));
        m_Registered.push_back(cb);
    }

    ScopedLogSettings m_Settings;
    std::vector<GlobalCallbacks::LogCallback> m_Registered;
};
}

TEST_F(LogCallbackTest, CallbacksRunInRegistrationOrderWithTypeAndThread)
{
    // Registered in the reverse of their numbers, so the expected order 2, 1 can only follow from
    // registration.
    Register(&SecondCallback);
    Register(&FirstCallback);
    ConsoleCapture capture;
    DebugStringToFile("an error", 0, "f.cpp", 1, 0x804);

    ASSERT_EQ(2u, g_Calls.size());
    EXPECT_EQ(2, g_Calls[0].which);
    EXPECT_EQ(1, g_Calls[1].which);
    EXPECT_EQ("an error", g_Calls[0].condition);
    EXPECT_EQ("", g_Calls[0].stackTrace);
    // 0x804: an error for the listeners, printed through the log console.
    EXPECT_EQ(LogType_Error, g_Calls[0].logType);
    EXPECT_TRUE(g_Calls[0].isMainThread);
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_EQ(LogType_Log, capture.Lines()[0].type);
}

TEST_F(LogCallbackTest, ExceptionModeIsNotAnError)
{
    Register(&FirstCallback);
    ConsoleCapture capture;
    // 0x20001 also carries the plain error bit 0x1; the exception bit takes precedence for the
    // type listeners see.
    DebugStringToFile("boom", 0, "", 0, 0x20001);
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ(LogType_Exception, g_Calls[0].logType);
}

TEST_F(LogCallbackTest, OtherThreadsAreToldTheyAreNotMain)
{
    Register(&FirstCallback);
    ConsoleCapture capture;
    std::thread worker([]() { DebugStringToFile("from a worker", 0, "", 0, kLogModeLog); });
    // g_Calls has no lock, so the worker must have finished before the vector is read.
    worker.join();
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_FALSE(g_Calls[0].isMainThread);
}

TEST_F(LogCallbackTest, CallbackThatLogsCausesNoSecondLineAndNoRecursion)
{
    Register(&LoggingCallback);
    ConsoleCapture capture;
    DebugStringToFile("outer", 0, "f", 1, kLogModeError);
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ("outer", g_Calls[0].condition);
    // The nested error reaches neither the callbacks nor the console, hence a single line.
    EXPECT_EQ(1u, capture.Lines().size());
    EXPECT_EQ(std::string::npos, capture.Text().find("inside a log callback"));

    // The guard is cleared afterwards: the next message gets through.
    DebugStringToFile("next", 0, "f", 1, kLogModeError);
    EXPECT_EQ(2u, capture.Lines().size());
}

namespace
{
int g_PreprocessorCalls = 0;

void FillingPreprocessor(const DerudStr& condition, DerudStr& stripped, DerudStr& stack, int, DerudStr& file, int& line, int, int)
{
    ++g_PreprocessorCalls;
    // The two traces differ so that tests can see where each goes: the full one to the console,
    // the stripped one to the callbacks.
    stripped = "Stripped.Trace()";
    stack = "Full.Trace() for " + condition;
    file = "Script.cs";
    line = 77;
}

void LoggingPreprocessor(const DerudStr&, DerudStr& stripped, DerudStr& stack, int, DerudStr&, int&, int, int)
{
    // File and line are left alone here, so the caller's "f" and 1 still appear in the printed
    // place.
    ++g_PreprocessorCalls;
    ErrorString("logged from the preprocessor");
    stripped = "s";
    stack = "t";
}
}

TEST_F(LogCallbackTest, PreprocessorSuppliesStackTracesFileAndLine)
{
    g_PreprocessorCalls = 0;
    Register(&FirstCallback);
    RegisterLogPreprocessor(&FillingPreprocessor);
    ConsoleCapture capture;
    DebugStringToFile("msg", 0, "native.cpp", 5, kLogModeError);
    EXPECT_EQ(1, g_PreprocessorCalls);
    EXPECT_EQ("msg\nFull.Trace() for msg \n(Filename: Script.cs Line: 77)\n\n", capture.Text());
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ("Stripped.Trace()", g_Calls[0].stackTrace);
}

TEST_F(LogCallbackTest, StackTraceTypeNoneDropsPreprocessedTraces)
{
    Register(&FirstCallback);
    RegisterLogPreprocessor(&FillingPreprocessor);
    SetStackTraceLogType(kStackTraceLogNone);
    ConsoleCapture capture;
    // A warning keeps its place line under kStackTraceLogNone, which makes visible that the
    // replaced file and line survive although both traces are dropped.
    DebugStringToFile("msg", 0, "native.cpp", 5, kLogModeWarning);
    EXPECT_EQ("msg\n \n(Filename: Script.cs Line: 77)\n\n", capture.Text());
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ("", g_Calls[0].stackTrace);
}

// A preprocessor runs before the second half sets the guard; a log call from it would recurse
// into the preprocessor without end if it were not dropped.
TEST_F(LogCallbackTest, PreprocessorThatLogsIsNotReentered)
{
    g_PreprocessorCalls = 0;
    RegisterLogPreprocessor(&LoggingPreprocessor);
    ConsoleCapture capture;
    DebugStringToFile("msg", 0, "f", 1, kLogModeError);
    EXPECT_EQ(1, g_PreprocessorCalls);
    EXPECT_EQ("msg\nt \n(Filename: f Line: 1)\n\n", capture.Text());
}

TEST(LogEntryHandler, FalseSwallowsTheLineTrueLetsItThrough)
{
    ScopedLogSettings settings;
    SetStackTraceLogType(kStackTraceLogNone);
    ConsoleCapture capture;
    capture.SetPassThrough(false);
    // The entry handler sees the line before the console file does. A swallowed line therefore
    // still counts in Lines(), while Text() holds just what reached the stream.
    DebugStringToFile("hidden", 0, "f", 1, kLogModeLog);
    EXPECT_EQ("", capture.Text());
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_EQ("%s\n", capture.Lines()[0].format);
    EXPECT_EQ("hidden\n", capture.Lines()[0].text);

    capture.SetPassThrough(true);
    DebugStringToFile("shown", 0, "f", 1, kLogModeLog);
    EXPECT_EQ("shown\n", capture.Text());
}

namespace
{
bool LoggingHandler(LogType, const char*, va_list)
{
    ErrorString("logged from the entry handler");
    return true;
}
}

TEST(LogEntryHandler, HandlerThatLogsIsNotReentered)
{
    ScopedLogSettings settings;
    SetStackTraceLogType(kStackTraceLogNone);
    ConsoleCapture capture;
    // Takes the place of the capture's own handler, so this line is checked through Text(), which
    // depends on the handler returning true.
    SetLogEntryHandler(&LoggingHandler);
    DebugStringToFile("once", 0, "f", 1, kLogModeLog);
    EXPECT_EQ("once\n", capture.Text());
}

TEST(PrintfConsole, FormatsWithConsoleLogType)
{
    ConsoleCapture capture;
    printf_console("%d apples and %s\n", 3, "pears");
    EXPECT_EQ("3 apples and pears\n", capture.Text());
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_EQ(LogType_Console, capture.Lines()[0].type);
    // The handler receives the format unexpanded, with the arguments beside it.
    EXPECT_EQ("%d apples and %s\n", capture.Lines()[0].format);
}

TEST(ConsoleFile, DefaultsToStandardOutput)
{
    SetConsoleFile(nullptr);
    EXPECT_EQ(stdout, GetConsoleFile());
}

TEST(ReleaseLogHandlers, DropsHandlersAndReturnsConsoleToStdout)
{
    ConsoleCapture capture;
    RegisterLogPreprocessor(&FillingPreprocessor);
    // Also detaches the capture created above, which is why the output below has to be collected
    // from standard output itself.
    ReleaseLogHandlers();
    EXPECT_EQ(nullptr, GetLogEntryHandler());
    EXPECT_EQ(stdout, GetConsoleFile());
    g_PreprocessorCalls = 0;
    testing::internal::CaptureStdout();
    DebugStringToFile("after release", 0, "f", 2, kLogModeLog);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, g_PreprocessorCalls);
    // A plain log prints its place only when the stack trace type is not kStackTraceLogNone. This
    // test does not set the type, so it relies on earlier tests having restored it.
    EXPECT_EQ("after release\n \n(Filename: f Line: 2)\n\n", out);
}

TEST(DeveloperConsole, OpenConsoleFileIsReportedAsUnsupported)
{
    ScopedLogSettings settings;
    // With traces off, an error prints without file and line, so the comparison does not depend on
    // where the message is raised.
    SetStackTraceLogType(kStackTraceLogNone);
    ConsoleCapture capture;
    DeveloperConsole_OpenConsoleFile();
    EXPECT_EQ("Opening Console File is not supported on this platform.\n", capture.Text());
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_EQ(LogType_Error, capture.Lines()[0].type);
}

TEST(AssertMacros, ReportAndGoOn)
{
    ScopedLogSettings settings;
    SetStackTraceLogType(kStackTraceLogNone);
    ConsoleCapture capture;
    int value = 3;
    Assert(value == 3);
    EXPECT_EQ("", capture.Text());
    // A failed Assert logs and returns; the checks after it run only because execution continues.
    Assert(value == 4);
    EXPECT_EQ("Assertion failed on expression: 'value == 4'\n", capture.Text());
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_EQ(LogType_Assert, capture.Lines()[0].type);
    WarningString(std::string("a warning"));
    // The warning prints its place even with traces off. Text() still holds the assertion line and
    // the path depends on the build, so the test searches for a fragment that ends before the file
    // name.
    EXPECT_NE(std::string::npos, capture.Text().find("a warning\n \n(Filename: "));
}
