// The log preprocessor that attaches the current script stack to log messages.

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;

namespace
{
std::string Preprocess(int mode, const char* file = "Native.cpp", int line = 77)
{
    DerudStr condition("message");
    DerudStr stripped;
    DerudStr raw;
    DerudStr fileName(file);
    int lineNumber = line;
    ExtractStacktrace(condition, stripped, raw, 0, fileName, lineNumber, mode, 0);
    return std::string(raw.c_str());
}

void LogFromScript(const char* message, int mode)
{
    ScriptingInvocation log(TestMethod("NativeCalls", "LogFromScript", 2));
    log.arguments.AddString(message);
    log.arguments.AddInt(mode);
    ScriptingException* exception = nullptr;
    log.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
}

TEST(ScriptingStackTrace, MessageLoggedUnderScriptCodeGetsItsStackAndThePlace)
{
    LogCapture log;
    LogFromScript("logged below script", kLogModeLog);
    ASSERT_EQ(1, log.Count("logged below script"));
    // The tidy trace (what the callbacks get): the script frame in the engine's form; the
    // native place line is engine information, left to the raw trace.
    const std::string& trace = log.Entries()[0].stackTrace;
    EXPECT_NE(std::string::npos, trace.find("DerudTests.NativeCalls:LogFromScript(String, Int32)"));
    EXPECT_EQ(std::string::npos, trace.find("[Native.cpp line 77]"));
}

TEST(ScriptingStackTrace, ScriptModeGetsNoPlaceSuffix)
{
    LogCapture log;
    LogFromScript("script mode", 0x4000 | kLogModeLog);
    ASSERT_EQ(1, log.Count("script mode"));
    EXPECT_NE(std::string::npos, log.Entries()[0].stackTrace.find("LogFromScript"));
    EXPECT_EQ(std::string::npos, log.Entries()[0].stackTrace.find("[Native.cpp line"));
}

TEST(ScriptingStackTrace, NoScriptFramesOrTheNoExtractBitGiveNoTrace)
{
    // Called from native code with no script frames above: the runtime's stack is empty.
    EXPECT_EQ("", Preprocess(kLogModeLog));
    // Bit 0x40000: nothing extracted.
    EXPECT_EQ("", Preprocess(kLogModeDontExtractStacktrace | kLogModeLog));
    LogCapture log;
    LogFromScript("not extracted", kLogModeDontExtractStacktrace | kLogModeLog);
    ASSERT_EQ(1, log.Count("not extracted"));
    EXPECT_EQ("", log.Entries()[0].stackTrace);
}

TEST(ScriptingStackTrace, ScriptCallStackThroughTheScriptSide)
{
    ScriptingInvocation current(TestMethod("Invocation", "CurrentStack", 0));
    ScriptingException* exception = nullptr;
    const std::string stack = ToString(current.Invoke(&exception));
    EXPECT_NE(std::string::npos, stack.find("DerudTests.Invocation:CurrentStack()"));
}

TEST(ScriptingStackTrace, RegisteredAsThePipelinesPreprocessor)
{
    LogCapture log;
    DebugStringToFile("with a trace", 0, "Place.cpp", 5, kLogModeWarning);
    ASSERT_EQ(1, log.Count("with a trace"));
}
}
