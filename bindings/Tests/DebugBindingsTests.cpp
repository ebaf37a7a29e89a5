// The script log through the started runtime: each Debug member from script code to
// DebugStringToFile (mode bits, context instance id, the binding's place, the tidy stack trace),
// exceptions, console output, the constant answers of the player, and the stack-trace tidying
// rules of StackTraceUtility.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Settings/BuildSettings.h"
#include "bindings/DebugBindings.h"
#include "bindings/Tests/DebugLogRecorder.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
// Finds a DebugProbe script method by name and argument count, so the count must match the
// script's parameter list. Failures are recorded with EXPECT because gtest's ASSERT macros need a
// void function. An empty method can therefore still reach the caller, with the test already
// marked as failed.
ScriptingMethod DebugProbeMethod(const char* name, int argumentCount)
{
    ScriptingClass* klass = scripting_class_from_fullname("DebugBindingsTests", "DerudTests", "DebugProbe");
    EXPECT_NE(nullptr, klass);
    // A missing class yields an empty method here, so the lookup never runs on a null class.
    ScriptingMethod method = klass != nullptr ? scripting_class_get_method_from_name(klass, name, argumentCount)
                                              : ScriptingMethod();
    EXPECT_TRUE(method) << name;
    return method;
}

// Runs the probe; returns the exception it threw (null when none).
ScriptingException* Call(ScriptingInvocation& call)
{
    // The caller inspects the exception itself. Tests that expect a throw also expect an empty
    // recorder, so the invocation must not add a log message of its own for what it caught.
    call.logCaughtException = false;
    ScriptingException* exception = nullptr;
    call.Invoke(&exception);
    return exception;
}

// Drives one logging call from script code. The op string tells the probe which member to call, so
// one script method serves the whole severity table. The arguments follow the probe's signature
// Log(String, String, Object), and a null context means logging without one.
void ProbeLog(const char* op, const char* message, ScriptingObject* context)
{
    ScriptingInvocation call(DebugProbeMethod("Log", 3));
    call.arguments.AddString(op);
    call.arguments.AddString(message);
    call.arguments.AddObject(context);
    EXPECT_EQ(nullptr, Call(call)) << op;
}

// Calls a probe method that takes a text and a flag and returns a string. An exception only marks
// the test as failed; the result is still converted, so the caller's comparison runs as well.
std::string ProbeText(const char* name, const char* text, bool strip)
{
    ScriptingInvocation call(DebugProbeMethod(name, 2));
    // A null text is passed as a null object, so the script receives a real null reference rather
    // than an empty string. The "Null" tidying row depends on this.
    if (text != nullptr)
        call.arguments.AddString(text);
    else
        call.arguments.AddObject(nullptr);
    call.arguments.AddBoolean(strip);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception) << name;
    // The marker keeps a null result apart from an empty one: a row that expects "" fails if the
    // script returns null.
    return result != nullptr ? scripting_cpp_string_for(static_cast<ScriptingString*>(result)) : "<null>";
}

// Shared by tests that only need a yes or no from script code. An exception fails the test, but
// the bool is still returned, so the caller's own check runs too.
bool InvokeBool(ScriptingMethod method)
{
    ScriptingInvocation call(method);
    ScriptingException* exception = nullptr;
    const bool result = call.Invoke<bool>(&exception);
    EXPECT_EQ(nullptr, exception);
    return result;
}

// The counterpart of ProbeText for methods without arguments, with the same "<null>" marker for a
// null result.
std::string InvokeString(ScriptingMethod method)
{
    ScriptingInvocation call(method);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    return result != nullptr ? scripting_cpp_string_for(static_cast<ScriptingString*>(result)) : "<null>";
}

// Splits at '\n' without adding an empty piece for a final newline: "a\nb\n" gives {"a", "b"}, and
// "a\n\nb" gives {"a", "", "b"}. Empty text gives no lines, so callers check the size before they
// index.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        // The last piece may have no newline. In that case npos is passed as the count, which
        // takes the rest of the text, instead of a difference computed from npos.
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        // Skips the newline itself. If it was the last character, start now equals the size and
        // the loop ends without pushing an empty line.
        start = end + 1;
    }
    return lines;
}

// One engine game object whose wrapper serves as the log context.
class ContextObject
{
public:
    // Keeps the address of the object that CreateGameObject returns by reference. This class then
    // owns it and destroys it in the destructor, so the wrapper should be used only while the
    // ContextObject is alive.
    ContextObject() : m_GameObject(&CreateGameObject("log context", "Transform", nullptr)) {}
    ~ContextObject() { DestroyObjectHighLevel(m_GameObject); }
    // A copy would hold the same pointer, and the two destructors would destroy one game object
    // twice.
    ContextObject(const ContextObject&) = delete;
    ContextObject& operator=(const ContextObject&) = delete;

    ScriptingObject* Wrapper() const { return Scripting::ScriptingWrapperFor(m_GameObject); }
    int InstanceID() const { return m_GameObject->GetInstanceID(); }

private:
    Derud::GameObject* m_GameObject;
};

// One row of the severity table: op and withContext are the input to the probe, the other fields
// are what the recorder must report for it.
struct SeverityCase
{
    const char* op;
    bool withContext;
    int mode;
    int logType;
    // The Debug or Logger member the tidy trace names right above the probe.
    const char* entryFrame;
};

// gtest finds this by argument-dependent lookup and prints the op for a failing row instead of the
// struct's raw bytes. It has to stay in the same namespace as SeverityCase.
void PrintTo(const SeverityCase& c, std::ostream* os)
{
    *os << c.op;
}

class ScriptLogSeverity : public testing::TestWithParam<SeverityCase>
{
};

TEST_P(ScriptLogSeverity, ReachesTheNativeLogWithItsModeContextPlaceAndTidyTrace)
{
    // The context is built before the recorder and destroyed after it, so anything logged while
    // the game object is created or destroyed stays out of the entries.
    const SeverityCase& c = GetParam();
    ContextObject context;
    DebugLogRecorder log;
    ProbeLog(c.op, "severity probe", c.withContext ? context.Wrapper() : nullptr);

    const std::vector<DebugLogRecorder::Entry> entries = log.Matching("severity probe");
    // An ASSERT, because entries[0] is read next. The exact count also catches a message that is
    // logged twice.
    ASSERT_EQ(1u, entries.size());
    const DebugLogRecorder::Entry& entry = entries[0];
    EXPECT_EQ("severity probe", entry.message) << "the text goes unchanged, no prefix";
    EXPECT_EQ(c.mode, entry.mode);
    EXPECT_EQ(c.logType, entry.logType);
    // Without a context the instance id must be 0, which is also the recorder's default. The rows
    // with a context are therefore the ones that prove the id is passed on.
    EXPECT_EQ(c.withContext ? context.InstanceID() : 0, entry.instanceID);
    // File and line are the binding's and are the same for every severity. The script's own place
    // appears only in the stack trace. Moving the log call inside the binding can change the
    // expected line.
    EXPECT_EQ(kDebugBindingsFile, entry.file);
    EXPECT_EQ(37, entry.line);

    // The logging classes' own frames are dropped but for the one the script called, which
    // keeps no place; the script's frame follows with its file and line.
    const std::vector<std::string> lines = Lines(entry.strippedStackTrace);
    ASSERT_GE(lines.size(), 2u) << entry.strippedStackTrace;
    EXPECT_EQ(c.entryFrame, lines[0]) << entry.strippedStackTrace;
    // A result of 0 from find means the line starts with this text. The folder before
    // DebugProbe.cs and the number after it are left open, so the check does not depend on where
    // the scripts were built or on edits to the probe.
    EXPECT_EQ(0u, lines[1].find("DerudTests.DebugProbe:Log(String, String, Object) (at ")) << entry.strippedStackTrace;
    EXPECT_NE(std::string::npos, lines[1].find("DebugProbe.cs:")) << entry.strippedStackTrace;
    EXPECT_EQ(std::string::npos, entry.strippedStackTrace.find("DebugLogHandler")) << entry.strippedStackTrace;
}

// The mode depends on the severity alone: context and format variants share the value of their
// plain form, for example 0x4200 for LogWarning, LogWarningContext and LogWarningFormat. The
// LoggerException row sends an exception severity through Logger.Log, so its entry frame is a
// Logger member and its mode is 0x24000.
INSTANTIATE_TEST_SUITE_P(
    Debug, ScriptLogSeverity,
    testing::Values(
        SeverityCase{"Log", false, 0x4400, LogType_Log, "VuzerAroved.Debug:Log(Object)"},
        SeverityCase{"LogContext", true, 0x4400, LogType_Log, "VuzerAroved.Debug:Log(Object, Object)"},
        SeverityCase{"LogWarning", false, 0x4200, LogType_Warning, "VuzerAroved.Debug:LogWarning(Object)"},
        SeverityCase{"LogWarningContext", true, 0x4200, LogType_Warning, "VuzerAroved.Debug:LogWarning(Object, Object)"},
        SeverityCase{"LogError", false, 0x4100, LogType_Error, "VuzerAroved.Debug:LogError(Object)"},
        SeverityCase{"LogErrorContext", true, 0x4100, LogType_Error, "VuzerAroved.Debug:LogError(Object, Object)"},
        SeverityCase{"LogAssertion", false, 0x204000, LogType_Assert, "VuzerAroved.Debug:LogAssertion(Object)"},
        SeverityCase{"LogAssertionContext", true, 0x204000, LogType_Assert, "VuzerAroved.Debug:LogAssertion(Object, Object)"},
        SeverityCase{"LogFormat", false, 0x4400, LogType_Log, "VuzerAroved.Debug:LogFormat(String, Object[])"},
        SeverityCase{"LogFormatContext", true, 0x4400, LogType_Log, "VuzerAroved.Debug:LogFormat(Object, String, Object[])"},
        SeverityCase{"LogWarningFormat", true, 0x4200, LogType_Warning, "VuzerAroved.Debug:LogWarningFormat(Object, String, Object[])"},
        SeverityCase{"LogErrorFormat", true, 0x4100, LogType_Error, "VuzerAroved.Debug:LogErrorFormat(Object, String, Object[])"},
        SeverityCase{"LogAssertionFormat", true, 0x204000, LogType_Assert, "VuzerAroved.Debug:LogAssertionFormat(Object, String, Object[])"},
        SeverityCase{"AssertFalse", true, 0x204000, LogType_Assert, "VuzerAroved.Debug:Assert(Boolean, String, Object)"},
        SeverityCase{"LoggerException", true, 0x24000, LogType_Exception, "VuzerAroved.Logger:Log(LogType, Object, Object)"}));

// Severities are given as raw numbers, since script code can pass any int. 0 to 4 have their own
// rows; 5, 7, -1 and 0x7fffffff must give 0x204000, the same mode as 1.
TEST(DebugBindings, SeverityNumbersMapToTheirModesAndEverythingElseToAssertion)
{
    const struct
    {
        int logType;
        int mode;
    } cases[] = {{0, 0x4100}, {1, 0x204000}, {2, 0x4200}, {3, 0x4400}, {4, 0x24000},
                 {5, 0x204000}, {7, 0x204000}, {-1, 0x204000}, {0x7fffffff, 0x204000}};
    for (const auto& c : cases)
    {
        // The mapping is checked on its own first, then through a logged message, so a failure
        // shows whether the table or the path to the log is at fault.
        EXPECT_EQ(c.mode, LogModeForScriptLogType(c.logType)) << c.logType;
        // The logger drops numbers above its filter, so the body is called as the script
        // side's extern would call it.
        DebugLogRecorder log;
        ICallString message;
        message.SetScriptingString(scripting_string_new("numbered severity"));
        // The null context must arrive as instance id 0, which is checked below.
        DebugLogHandler_CUSTOM_Internal_Log(c.logType, message, nullptr);
        const std::vector<DebugLogRecorder::Entry> entries = log.Matching("numbered severity");
        // The recorder is new in each pass, so exactly one match is expected although the text is
        // the same for all severities.
        ASSERT_EQ(1u, entries.size()) << c.logType;
        EXPECT_EQ(c.mode, entries[0].mode) << c.logType;
        EXPECT_EQ(0, entries[0].instanceID) << c.logType;
    }
}

TEST(DebugBindings, ScriptMessagesGetNoNativePlaceInTheirRawTrace)
{
    DebugLogRecorder log;
    ProbeLog("LogWarning", "raw trace probe", nullptr);
    // The raw trace is found only in the captured console text; the recorder's entries hold the
    // tidy one.
    const std::string console = log.Console().Text();
    // The raw trace keeps every frame, the logging classes' included, and no "[file line]".
    EXPECT_NE(std::string::npos, console.find("VuzerAroved.DebugLogHandler:Internal_Log(LogType, String, Object)")) << console;
    // A native place would be printed as "[" followed by the file name, so searching for that
    // prefix finds it whatever line number follows.
    EXPECT_EQ(std::string::npos, console.find(std::string("[") + kDebugBindingsFile)) << console;
}

TEST(DebugBindings, LoggedExceptionCarriesMessageAndTidyTraceOfThrowAndCall)
{
    ContextObject context;
    DebugLogRecorder log;
    ScriptingInvocation call(DebugProbeMethod("LogException", 2));
    call.arguments.AddString("exception probe");
    call.arguments.AddObject(context.Wrapper());
    // No exception may come back: the probe has to catch what it throws and hand it to
    // LogException.
    ASSERT_EQ(nullptr, Call(call));

    const std::vector<DebugLogRecorder::Entry> entries = log.Matching("exception probe");
    ASSERT_EQ(1u, entries.size());
    const DebugLogRecorder::Entry& entry = entries[0];
    // The logged text is the exception's type name without its namespace, then its message. Mode,
    // file and line are not compared, because script exceptions bypass the preprocessor and keep
    // the recorder's defaults, such as mode -1.
    EXPECT_EQ("InvalidOperationException: exception probe", entry.message);
    EXPECT_EQ(LogType_Exception, entry.logType);
    const std::vector<std::string> lines = Lines(entry.strippedStackTrace);
    // The least that can be there is the throwing frame, the Debug frame and the probe frame that
    // called it.
    ASSERT_GE(lines.size(), 3u) << entry.strippedStackTrace;
    // The thrown trace, tidied: no "at ", no IL offset, the place as "(at file:line)".
    EXPECT_EQ(0u, lines[0].find("DerudTests.DebugProbe.ThrowFromHere (System.String message) (at ")) << entry.strippedStackTrace;
    // The place must close the line, so nothing may be left over after "(at file:line)".
    EXPECT_EQ(')', lines[0].back()) << lines[0];
    EXPECT_EQ(std::string::npos, entry.strippedStackTrace.find("[0x")) << entry.strippedStackTrace;
    // Then the stack of the LogException call, from the one Debug frame the script called.
    EXPECT_NE(std::string::npos, entry.strippedStackTrace.find("\nVuzerAroved.Debug:LogException(Exception, Object)\n"
                                                               "DerudTests.DebugProbe:LogException(String, Object) (at "))
        << entry.strippedStackTrace;
}

TEST(DebugBindings, LoggingANullExceptionRaisesArgumentNullAndLogsNothing)
{
    DebugLogRecorder log;
    ScriptingInvocation call(DebugProbeMethod("LogNullException", 0));
    // Here the exception is the expected result, so Call's return value is kept instead of being
    // compared with null.
    ScriptingException* exception = Call(call);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("ArgumentNullException", scripting_object_get_class_name(exception));
    // The argument check has to come before any logging; a message written ahead of the throw
    // would show up here.
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST(DebugBindings, ConsoleWriterPrintsPlainTextAndNothingForNull)
{
    DebugLogRecorder log;
    ScriptingInvocation writeNull(DebugProbeMethod("Write", 1));
    writeNull.arguments.AddObject(nullptr);
    EXPECT_EQ(nullptr, Call(writeNull));
    // A null write must not even produce an empty line. This is checked before the second write,
    // which fills the same capture.
    EXPECT_TRUE(log.Console().GetLines().empty());

    ScriptingInvocation writer(DebugProbeMethod("WriteThroughWriter", 1));
    // The non-ASCII letter checks that text survives the conversion to a script string and back.
    writer.arguments.AddString("héllo");
    EXPECT_EQ(nullptr, Call(writer));
    const std::vector<ScopedLogCapture::Entry>& lines = log.Console().Entries();
    // The text and the "!" arrive as two entries, so separate writes are not merged into one line.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(LogType_Console, lines[0].type);
    EXPECT_EQ("héllo", lines[0].text);
    EXPECT_EQ("!", lines[1].text);
    // Plain output: not a log message.
    EXPECT_TRUE(log.GetEntries().empty());
}

TEST(DebugBindings, OpenConsoleFileReportsItIsNotSupported)
{
    DebugLogRecorder log;
    ScriptingInvocation call(DebugProbeMethod("OpenConsoleFile", 0));
    EXPECT_EQ(nullptr, Call(call));
    const std::vector<DebugLogRecorder::Entry> entries = log.Matching("Opening Console File is not supported on this platform.");
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(kLogModeError, entries[0].mode);
    // This message has an empty file name but still carries a line number, so the two are checked
    // separately.
    EXPECT_EQ("", entries[0].file);
    EXPECT_EQ(1389, entries[0].line);
}

TEST(DebugBindings, IsDebugBuildFollowsTheLoadedBuildSettings)
{
    ScriptingMethod isDebugBuild = DebugProbeMethod("IsDebugBuild", 0);
    // The first half needs a context without build settings. The ASSERT stops the test before it
    // would replace settings that something else had registered.
    ASSERT_EQ(nullptr, GetManagerPtrFromContext(ManagerContext::kBuildSettings));
    EXPECT_FALSE(InvokeBool(isDebugBuild));

    BuildSettings* settings = CreateObjectFromCode<BuildSettings>();
    SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    // True comes first, because false is also the answer without settings. Going back to false
    // then shows that the value is read again on each call and not remembered.
    for (bool flag : {true, false})
    {
        settings->isDebugBuild = flag;
        // The native getter and the script property are both compared, so a fault in the binding
        // can be told from one in the call from script.
        EXPECT_EQ(flag, Debug_Get_Custom_PropIsDebugBuild());
        EXPECT_EQ(flag, InvokeBool(isDebugBuild));
    }
    // The context is cleared before the object is destroyed, so it never points at freed settings.
    // This also restores the state that the test asserted at its start.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    DestroySingleObject(settings);
}

TEST(DebugBindings, DrawingBreakAndDeveloperConsoleHaveNoEffect)
{
    DebugLogRecorder log;
    EXPECT_TRUE(InvokeBool(DebugProbeMethod("DeveloperConsoleStaysHidden", 0)));
    // Two kinds of silence are checked: no log message in the entries, and no plain output in the
    // console capture.
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_TRUE(log.Console().GetLines().empty());
}

// The developer console is the registered GUI module's: scripts clear it, show and hide it, and
// read back what the module answers.
TEST(DebugBindings, TheDeveloperConsoleIsTheRegisteredGUIModules)
{
    struct ConsoleModule : IIMGUI
    {
        int clears = 0;
        bool visible = false;
        std::vector<bool> shown;
        void ClearDeveloperConsole() override { ++clears; }
        void SetDeveloperConsoleVisible(bool v) override
        {
            shown.push_back(v);
            visible = v;
        }
        bool IsDeveloperConsoleVisible() override { return visible; }
    } module;
    // The registered module is global state shared with other tests, so it is saved here and put
    // back at the end.
    IIMGUI* const previous = GetIIMGUI();
    SetIIMGUI(&module);
    ScriptingInvocation clear(DebugProbeMethod("ClearDeveloperConsole", 0));
    ScriptingException* exception = nullptr;
    clear.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(1, module.clears);
    for (bool visible : {true, false, true})
    {
        ScriptingInvocation show(DebugProbeMethod("ShowDeveloperConsole", 1));
        show.arguments.AddBoolean(visible);
        // The probe sets the visibility and returns what it reads back, so one call covers both
        // the setter and the getter.
        EXPECT_EQ(visible, show.Invoke<bool>(&exception));
        EXPECT_EQ(nullptr, exception);
    }
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the list would otherwise split the macro's arguments.
    EXPECT_EQ((std::vector<bool>{true, false, true}), module.shown);
    // Without a module there is no console: hidden, and clearing reaches nothing.
    SetIIMGUI(nullptr);
    ScriptingInvocation show(DebugProbeMethod("ShowDeveloperConsole", 1));
    show.arguments.AddBoolean(true);
    // The module's last value was true, so a false answer shows that the state is not taken from
    // the module that was just removed.
    EXPECT_FALSE(show.Invoke<bool>(&exception));
    clear.Invoke(&exception);
    // The same invocation ran a second time, but the count stays at 1, because no module was
    // registered to receive it.
    EXPECT_EQ(1, module.clears);
    // The module lives on this function's stack, so the global pointer must not refer to it once
    // the test returns.
    SetIIMGUI(previous);
}

TEST(DebugBindings, EveryLogInternalCallIsRegisteredUnderItsScriptName)
{
    // Names have the form Namespace.Class::Method, with property accessors spelled get_ and set_.
    // They must match the script declarations exactly. This test checks only that the names are
    // registered; the calls themselves are not made.
    for (const char* name : {"VuzerAroved.DebugLogHandler::Internal_Log", "VuzerAroved.DebugLogHandler::Internal_LogException",
                             "VuzerAroved.Debug::INTERNAL_CALL_DrawLine", "VuzerAroved.Debug::Break",
                             "VuzerAroved.Debug::DebugBreak", "VuzerAroved.Debug::ClearDeveloperConsole",
                             "VuzerAroved.Debug::get_developerConsoleVisible", "VuzerAroved.Debug::set_developerConsoleVisible",
                             "VuzerAroved.Debug::get_isDebugBuild", "VuzerAroved.Debug::OpenConsoleFile",
                             "VuzerAroved.DerudLogWriter::WriteStringToDerudLog",
                             "VuzerAroved.UnhandledExceptionHandler::NativeUnhandledExceptionHandler"})
        EXPECT_TRUE(IsInternalCallRegistered(name)) << name;
}

// ---- Stack-trace tidying (StackTraceUtility.PostprocessStacktrace).

struct TidyCase
{
    const char* name;
    const char* text;
    bool strip;
    const char* expected;
};

// Prints the row's name on failure instead of the struct's bytes, as for the severity table.
void PrintTo(const TidyCase& c, std::ostream* os)
{
    *os << c.name;
}

class StackTraceTidying : public testing::TestWithParam<TidyCase>
{
protected:
    void SetUp() override
    {
        // The native post-processor sets the project folder on its first use.
        std::string out;
        // Called only for its side effect; the output is discarded. The ProjectFolderRemoved row
        // relies on the folder being set, whichever test runs first.
        PostprocessStacktrace("", out);
    }
};

TEST_P(StackTraceTidying, GivesTheExpectedText)
{
    const TidyCase& c = GetParam();
    // The whole text is compared, including the newline that ends each kept line even where the
    // input had none.
    EXPECT_EQ(c.expected, ProbeText("Postprocess", c.text, c.strip));
}

// In SystemFramesKeepTheLastBeforeUserCode, frame A is dropped, C stays as the entry point but
// loses its place, and the user frame is unchanged. When a system frame is the last line it keeps
// its place, as System.Z:W does. In the RuntimeFrame row, "at ", the offset and the outer spaces
// go, and backslashes become slashes. With stripping, the coroutine driver ends the trace, so
// User:Never is lost as well. Rows with strip set to false show what is removed regardless:
// wrapper frames and the utility's own frames.
INSTANTIATE_TEST_SUITE_P(
    Rules, StackTraceTidying,
    testing::Values(
        TidyCase{"Null", nullptr, true, ""},
        TidyCase{"OnlyBlankLines", " \n\t\n  \n", true, ""},
        TidyCase{"SystemFramesKeepTheLastBeforeUserCode",
                 "VuzerAroved.A:B() (at A.cs:1)\nVuzerAroved.C:D(Int32) (at C.cs:2)\nUser:E() (at E.cs:3)", true,
                 "VuzerAroved.C:D(Int32)\nUser:E() (at E.cs:3)\n"},
        TidyCase{"WithoutStripSystemFramesStay",
                 "VuzerAroved.A:B() (at A.cs:1)\nVuzerAroved.C:D(Int32) (at C.cs:2)\nUser:E() (at E.cs:3)", false,
                 "VuzerAroved.A:B() (at A.cs:1)\nVuzerAroved.C:D(Int32) (at C.cs:2)\nUser:E() (at E.cs:3)\n"},
        TidyCase{"LastLineIsKeptEvenWhenSystem", "User:E()\nSystem.X:Y()\nSystem.Z:W() (at Z.cs:4)", true,
                 "User:E()\nSystem.Z:W() (at Z.cs:4)\n"},
        TidyCase{"NativePlaceLineDroppedWhenStripping", "User:E()\n[Native.cpp line 77]", true, "User:E()\n"},
        TidyCase{"NativePlaceLineKeptWithoutStrip", "User:E()\n[Native.cpp line 77]", false, "User:E()\n[Native.cpp line 77]\n"},
        TidyCase{"RuntimeFrameBecomesFileLineForm",
                 "  at Game.Player.Jump (System.Int32 height) [0x0001c] in C:\\work\\Game\\Player.cs:42 ", true,
                 "Game.Player.Jump (System.Int32 height) (at C:/work/Game/Player.cs:42)\n"},
        TidyCase{"WrapperFramesDropped",
                 "at (wrapper managed-to-native) Game.Native:Call()\nat (wrapper runtime-invoke) object:runtime_invoke_void()\nUser:E()",
                 false, "User:E()\n"},
        TidyCase{"RemotingWrapperTextRemoved", "at (wrapper remoting-invoke-with-check) Game.Proxy.Call ()", false,
                 "Game.Proxy.Call ()\n"},
        TidyCase{"RethrowSeparatorDropped",
                 "User:A()\n--- End of stack trace from previous location where exception was thrown ---\nUser:B()", true,
                 "User:A()\nUser:B()\n"},
        TidyCase{"UtilityFramesDropped", "VuzerAroved.StackTraceUtility:ExtractStringFromException(Object)\nUser:A()", false,
                 "User:A()\n"},
        TidyCase{"CoroutineDriverEndsTheTrace",
                 "User:Walk() (at W.cs:5)\nVuzerAroved.SetupCoroutine:InvokeMoveNext(IEnumerator, IntPtr)\nUser:Never()", true,
                 "User:Walk() (at W.cs:5)\n"},
        TidyCase{"CoroutineDriverKeptWithoutStrip", "User:Walk()\nVuzerAroved.SetupCoroutine:InvokeMoveNext(IEnumerator, IntPtr)",
                 false, "User:Walk()\nVuzerAroved.SetupCoroutine:InvokeMoveNext(IEnumerator, IntPtr)\n"},
        TidyCase{"ProjectFolderRemoved", "User:A() (at DERUDPROJECTFOLDERXYZ/Assets/A.cs:3)", true, "User:A() (at /Assets/A.cs:3)\n"}));

// A plain TEST, so the fixture's SetUp does not run for it. It calls the native entry point
// directly instead of going through the probe.
TEST(StackTraceTidying, NativePostprocessorUsesTheStrippingForm)
{
    const char* text = "VuzerAroved.A:B() (at A.cs:1)\nVuzerAroved.C:D() (at C.cs:2)\nUser:E() (at E.cs:3)\n[Native.cpp line 5]";
    // The starting text shows that the output is replaced: appending to it, or leaving it alone,
    // would fail the comparison.
    std::string out = "unchanged";
    PostprocessStacktrace(text, out);
    // There is no flag to pass here. The lost A frame, C without its place and the missing native
    // line together show that the stripping rules were applied.
    EXPECT_EQ("VuzerAroved.C:D()\nUser:E() (at E.cs:3)\n", out);
}

TEST(StackTraceTidying, CurrentStackNamesTypesShortAndFramesWithoutSymbolsGetNoPlace)
{
    const std::string stack = InvokeString(DebugProbeMethod("CurrentStack", 0));
    const std::vector<std::string> lines = Lines(stack);
    // The first line is read next, so an empty trace has to stop the test here.
    ASSERT_FALSE(lines.empty()) << stack;
    // The utility's own frame is skipped; the caller's comes first.
    EXPECT_EQ(0u, lines[0].find("DerudTests.DebugProbe:CurrentStack() (at ")) << stack;
    EXPECT_NE(std::string::npos, lines[0].find("DebugProbe.cs:")) << stack;
}
}
