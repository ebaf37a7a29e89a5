// Calls into script code through ScriptingInvocation: results of every argument kind, the
// argument checks, and script exceptions caught and logged with their stack trace.

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;

namespace
{
// Drives ScriptingInvocation against methods of the test assembly. A test binds an invocation to a
// method, adds the arguments in parameter order and then calls Invoke, a typed Invoke or
// InvokeChecked. The untyped result is an object that has to be unboxed or converted, while the
// typed forms do this themselves and fall back to a default. Failures show up through the
// exception pointer and as log entries, which a LogCapture gathers from the moment it is created.
// The last two tests swap methods in the process-wide core class table and put the saved ones
// back.
TEST(ScriptingInvocation, PlainValueArgumentsAndBoxedResults)
{
    ScriptingInvocation add(TestMethod("Invocation", "Add", 2));
    add.arguments.AddInt(40);
    add.arguments.AddInt(2);
    ScriptingException* exception = nullptr;
    EXPECT_EQ(42, add.Invoke<int>(&exception));
    EXPECT_EQ(nullptr, exception);

    ScriptingInvocation positive(TestMethod("Invocation", "IsPositive", 1));
    positive.arguments.AddInt(5);
    EXPECT_TRUE(positive.Invoke<bool>(&exception));

    // A failed typed call gives false, so a method that answers true to a false argument shows
    // that the call really ran.
    ScriptingInvocation flag(TestMethod("Invocation", "BoolFlag", 1));
    flag.arguments.AddBoolean(false);
    EXPECT_TRUE(flag.Invoke<bool>(&exception));

    ScriptingInvocation half(TestMethod("Invocation", "Half", 1));
    half.arguments.AddFloat(3.0f);
    // Unboxing yields a pointer to the value inside the object, so the cast must name the method's
    // real return type. 3.0 / 2 = 1.5 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(1.5f, *static_cast<float*>(scripting_object_unbox(half.Invoke(&exception))));

    ScriptingInvocation colour(TestMethod("Invocation", "EnumValue", 1));
    colour.arguments.AddEnum(7);
    EXPECT_EQ(7, colour.Invoke<int>(&exception));

    // Only the address of this variable is compared, not its content. The cast through intptr_t
    // lets the pointer widen to 64 bits whatever its own size.
    int local = 0;
    ScriptingInvocation pointer(TestMethod("Invocation", "PointerValue", 1));
    pointer.arguments.AddIntPtr(&local);
    EXPECT_EQ((long long)(intptr_t)&local, UnboxLong(pointer.Invoke(&exception)));
}

TEST(ScriptingInvocation, Int64TravelsLowWordFirst)
{
    // The value is 0x100000002: high word 1, low word 2. The halves differ, so swapped words would
    // give 2 and 1 and fail both checks. The LL suffix matters, as shifting a 32-bit 1 by 32 is
    // undefined.
    const long long value = (1LL << 32) + 2;
    ScriptingInvocation high(TestMethod("Invocation", "HighWord", 1));
    high.arguments.AddInt64(value);
    ScriptingInvocation low(TestMethod("Invocation", "LowWord", 1));
    low.arguments.AddInt64(value);
    ScriptingException* exception = nullptr;
    EXPECT_EQ(1, UnboxLong(high.Invoke(&exception)));
    EXPECT_EQ(2, UnboxLong(low.Invoke(&exception)));
}

TEST(ScriptingInvocation, StringsObjectsAndStructsByReference)
{
    ScriptingInvocation concat(TestMethod("Invocation", "Concat", 2));
    concat.arguments.AddString("stop ");
    // 14 is 6 letters, the zero byte and 7 more letters. The explicit length is needed to get the
    // zero into the std::string at all; the script then sees the text only up to that zero.
    concat.arguments.AddString(std::string("motion\0ignored", 14));
    ScriptingException* exception = nullptr;
    EXPECT_EQ("stop motion", ToString(concat.Invoke(&exception)));

    // The layout has to match the script's struct field for field, hence the fixed-width members.
    // AddStruct takes the address, so the variable must outlive the call.
    struct Pair
    {
        int32_t first;
        int32_t second;
    } pair = {10, 5};
    ScriptingInvocation sum(TestMethod("Invocation", "SumPair", 1));
    sum.arguments.AddStruct(&pair);
    // The script raises first from 10 to 11 before it adds: 11 + 5 = 16.
    EXPECT_EQ(16, sum.Invoke<int>(&exception));
    EXPECT_EQ(11, pair.first); // by reference: the script's change is seen

    ScriptingObject* target = scripting_object_new(TestClass("Invocation"));
    // The constructor that takes an object looks the method up by name in the object's class and
    // keeps the object as the call's target.
    ScriptingInvocation increment(target, "Increment");
    increment.arguments.AddInt(3);
    EXPECT_EQ(3, increment.Invoke<int>(&exception));
    // The object keeps its running total between calls, and Invoke does not clear the argument
    // list: 0 + 3 = 3, then 3 + 3 = 6.
    EXPECT_EQ(6, increment.Invoke<int>(&exception)); // reused with the same arguments
}

TEST(ScriptingInvocation, TenArgumentsReachTheMethodInOrder)
{
    ScriptingInvocation ten(TestMethod("Invocation", "Ten", 10));
    for (int i = 0; i < 10; ++i)
        ten.arguments.AddInt(i + 1);
    ScriptingException* exception = nullptr;
    // The sum of squares, 385, fits a method that weights an argument by its position. Swapping
    // the first two would contribute 2 + 2 = 4 instead of 1 + 4 = 5, so a wrong order shows.
    EXPECT_EQ(1 + 4 + 9 + 16 + 25 + 36 + 49 + 64 + 81 + 100, ten.Invoke<int>(&exception));
}

TEST(ScriptingInvocation, AnEleventhArgumentIsRefusedAndNothingIsCalled)
{
    LogCapture log;
    ScriptingInvocation ten(TestMethod("Invocation", "Ten", 10));
    for (int i = 0; i < 11; ++i)
        ten.arguments.AddInt(1);
    // The refused argument leaves the count at 10, which equals the method's parameter count. The
    // overflow flag is therefore what makes Check fail here; comparing counts alone would let the
    // call through with an argument lost.
    EXPECT_EQ(10, ten.arguments.GetCount());
    EXPECT_TRUE(ten.arguments.HasOverflowed());
    EXPECT_FALSE(ten.Check());
    ScriptingException* exception = nullptr;
    EXPECT_EQ(nullptr, ten.Invoke(&exception));
    EXPECT_EQ(0, ten.Invoke<int>(&exception));
    // The limit is reported once for the whole sequence, but the refusal to call is reported by
    // both Invoke calls above.
    EXPECT_EQ(1, log.Count("at most 10 arguments"));
    EXPECT_EQ(2, log.Count("not called"));
}

TEST(ScriptingInvocation, TypedResultsCheckTheResultType)
{
    LogCapture log;
    ScriptingException* exception = nullptr;
    ScriptingInvocation name(TestMethod("Invocation", "Name", 0));
    // A result of the wrong class gives the default and one log entry per call, not a
    // reinterpretation of the string object's memory.
    EXPECT_EQ(0, name.Invoke<int>(&exception));
    EXPECT_FALSE(name.Invoke<bool>(&exception));
    EXPECT_EQ(1, log.Count("returned String where System.Int32 was expected"));
    EXPECT_EQ(1, log.Count("returned String where System.Boolean was expected"));
    // An object-typed method that returns a boxed int is fine.
    ScriptingInvocation boxed(TestMethod("Invocation", "BoxedInt", 0));
    EXPECT_EQ(17, boxed.Invoke<int>(&exception));
    // A void method gives the default.
    ScriptingInvocation empty(TestMethod("Invocation", "Empty", 0));
    EXPECT_EQ(0, empty.Invoke<int>(&exception));
    // Still the two entries from the string results: neither the boxed int nor the void method
    // logged anything.
    EXPECT_EQ(2u, log.Entries().size());
}

TEST(ScriptingInvocation, ConvertedArgumentsAreUnboxedToTheParameterTypes)
{
    int a = 30;
    int b = 12;
    ScriptingInvocation add(TestMethod("Invocation", "Add", 2));
    add.arguments.AddObject(scripting_value_box(CorlibClass("System", "Int32"), &a));
    add.arguments.AddObject(scripting_value_box(CorlibClass("System", "Int32"), &b));
    ScriptingException* exception = nullptr;
    // The second argument turns on the conversion: the list holds boxed objects, while Add
    // declares two plain ints.
    EXPECT_EQ(42, add.Invoke<int>(&exception, true));
}

TEST(ScriptingInvocation, ConstructorsByNameAndClass)
{
    ScriptingException* exception = nullptr;
    ScriptingInvocation byNames("ScriptingTestAssembly.dll", "DerudTests", "Invocation", "Add");
    byNames.arguments.AddInt(1);
    byNames.arguments.AddInt(1);
    EXPECT_EQ(2, byNames.Invoke<int>(&exception));
    ScriptingInvocation byClass(TestClass("Strings"), "Faces");
    EXPECT_EQ(6, scripting_string_length(static_cast<ScriptingString*>(byClass.Invoke(&exception))));
    // A failed lookup leaves the method null, and the caller has to test for it. The three cases
    // are an unknown class, a null target and an unknown method name. The cast on nullptr picks
    // the constructor that takes an object.
    EXPECT_FALSE(ScriptingInvocation("ScriptingTestAssembly.dll", "DerudTests", "Nope", "Add").method);
    EXPECT_FALSE(ScriptingInvocation(static_cast<ScriptingObject*>(nullptr), "Add").method);
    EXPECT_FALSE(ScriptingInvocation(TestClass("Strings"), "Nope").method);
}

TEST(ScriptingInvocation, AdjustAndCheckArgumentCounts)
{
    ScriptingInvocation one(TestMethod("Invocation", "IsPositive", 1));
    one.arguments.AddInt(1);
    one.arguments.AddInt(2);
    // Two arguments stand against one parameter, so Check fails and InvokeChecked returns null.
    // Adjusting drops the surplus one, after which the counts agree.
    EXPECT_FALSE(one.Check());
    EXPECT_EQ(nullptr, one.InvokeChecked());
    one.AdjustArgumentsToMatchMethod();
    EXPECT_EQ(1, one.arguments.GetCount());
    EXPECT_TRUE(one.Check());

    ScriptingInvocation three(TestMethod("Invocation", "Ten", 10));
    three.arguments.AddInt(1);
    three.arguments.AddInt(2);
    three.AdjustArgumentsToMatchMethod();
    // Adjusting only trims. With 2 arguments for 10 parameters the count stays 2, so a caller
    // cannot rely on it to make the counts match.
    EXPECT_EQ(2, three.arguments.GetCount()); // never raised
}

TEST(ScriptingInvocation, InvokeCheckedCallsNothingOnACountMismatch)
{
    ScriptingMethod count = TestMethod("Invocation", "Count", 0);
    ScriptingField* calls = scripting_class_get_field_from_name(TestClass("Invocation"), "Calls");
    ScriptingInvocation invocation(count);
    invocation.arguments.AddInt(1);
    int before = 0;
    // The script counts its calls in a static field, which shows whether the method ran; a null
    // result alone would not. The value is compared with an earlier reading because statics
    // outlive a single test.
    scripting_field_static_get_value(calls, &before);
    EXPECT_EQ(nullptr, invocation.InvokeChecked());
    int after = 0;
    scripting_field_static_get_value(calls, &after);
    EXPECT_EQ(before, after);
    ScriptingInvocationNoArgs plain(count);
    EXPECT_TRUE(plain.Check());
    plain.InvokeChecked();
    scripting_field_static_get_value(calls, &after);
    EXPECT_EQ(before + 1, after);
}

TEST(ScriptingInvocation, NullMethodIsRefusedWithAnError)
{
    LogCapture log;
    ScriptingInvocationNoArgs nothing;
    EXPECT_EQ(nullptr, nothing.Invoke());
    EXPECT_EQ(1, log.Count("no method to invoke"));
}

TEST(ScriptingInvocation, ScriptExceptionIsCaughtLoggedOnceWithItsStackTrace)
{
    LogCapture log;
    ScriptingInvocation thrower(TestMethod("Invocation", "Throw", 1));
    thrower.arguments.AddString("the script failed");
    thrower.contextInstanceID = -1234;
    ScriptingException* exception = nullptr;
    EXPECT_EQ(nullptr, thrower.Invoke(&exception));
    ASSERT_NE(nullptr, exception);
    // The same exception object is handed out twice: through the caller's pointer and in the
    // invocation's own field.
    EXPECT_EQ(exception, thrower.exception);
    EXPECT_STREQ("ArgumentException", scripting_object_get_class_name(exception));

    // A fatal check, since the next line indexes the first entry.
    ASSERT_EQ(1u, log.Entries().size());
    const LoggedEntry& entry = log.Entries()[0];
    EXPECT_EQ(4, entry.logType); // exception
    EXPECT_EQ("ArgumentException: the script failed", entry.message);
    // The frames of the script, deepest first, with file and line from the debug symbols.
    EXPECT_NE(std::string::npos, entry.stackTrace.find("DerudTests.Invocation.ThrowDeeper"));
    EXPECT_NE(std::string::npos, entry.stackTrace.find("DerudTests.Invocation.Throw"));
    EXPECT_NE(std::string::npos, entry.stackTrace.find("Invocation.cs:"));
    // A smaller position means an earlier, deeper frame. The space and parenthesis pin the second
    // search to the outer method, as a bare "Throw" would also match inside "ThrowDeeper".
    EXPECT_LT(entry.stackTrace.find("ThrowDeeper"), entry.stackTrace.find("Throw ("));
}

TEST(ScriptingInvocation, TypedFormsGiveDefaultsOnException)
{
    LogCapture log;
    ScriptingException* exception = nullptr;
    ScriptingInvocation throwBool(TestMethod("Invocation", "ThrowBool", 0));
    EXPECT_FALSE(throwBool.Invoke<bool>(&exception));
    // False is also a legal result, so only the exception pointer tells a failed call from a real
    // answer.
    EXPECT_NE(nullptr, exception);
    ScriptingInvocation throwInt(TestMethod("Invocation", "ThrowInt", 0));
    EXPECT_EQ(0, throwInt.Invoke<int>(&exception));
    EXPECT_EQ(1, log.Count("no bool for you"));
    EXPECT_EQ(1, log.Count("no int for you"));
}

TEST(ScriptingInvocation, LoggingCanBeTurnedOff)
{
    LogCapture log;
    ScriptingInvocation thrower(TestMethod("Invocation", "Throw", 1));
    thrower.arguments.AddString("silent");
    thrower.logCaughtException = false;
    ScriptingException* exception = nullptr;
    thrower.Invoke(&exception);
    // Turning logging off silences the log entry only; the exception still reaches the caller.
    EXPECT_NE(nullptr, exception);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(ScriptingExceptions, InnerExceptionsAndPrefix)
{
    ScriptingInvocation inner(TestMethod("Invocation", "ThrowInner", 0));
    inner.logCaughtException = false;
    ScriptingException* exception = nullptr;
    inner.Invoke(&exception);
    ASSERT_NE(nullptr, exception);

    StackTraceInfo info;
    scripting_stack_trace_info_for(exception, info);
    // The message names the innermost exception; the outer one heads its part of the trace.
    EXPECT_EQ("FormatException: inner problem", info.message);
    EXPECT_NE(std::string::npos, info.stackTrace.find("Rethrow as InvalidOperationException: outer problem"));
    EXPECT_EQ(0, info.errorNumber);
    // No line number is given although the file is filled in, so -1 must not be read as "no
    // location known".
    EXPECT_EQ(-1, info.line);
    EXPECT_FALSE(info.file.empty());

    LogCapture log;
    Scripting::LogException(exception, 0, "Coroutine: ");
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Coroutine: FormatException: inner problem", log.Entries()[0].message);
    // A null exception is ignored: the count stays at 1.
    Scripting::LogException(nullptr, 0, "");
    EXPECT_EQ(1u, log.Entries().size());
}

// A reader that leaves the message slot null keeps the message the info already had; the trace
// is still filled.
TEST(ScriptingExceptions, ANullMessageSlotKeepsTheMessage)
{
    ScriptingInvocation inner(TestMethod("Invocation", "ThrowInner", 0));
    inner.logCaughtException = false;
    ScriptingException* exception = nullptr;
    inner.Invoke(&exception);
    ASSERT_NE(nullptr, exception);

    // The reader is the core table's entry.
    ScriptingMethod& reader = GetCoreScriptingClasses().stackTraceUtilityExtractStringFromExceptionInternal;
    // A copy, not a second reference: the next line overwrites the table entry, and the original
    // is needed to restore it.
    const ScriptingMethod found = reader;
    reader = TestMethod("Invocation", "ExtractWithoutMessage", 3);
    ASSERT_TRUE((bool)reader);
    StackTraceInfo info;
    info.message = "kept";
    scripting_stack_trace_info_for(exception, info);
    // Restored straight after the one call that needs the replacement, because the table is shared
    // with whatever reads exceptions later.
    reader = found;
    EXPECT_EQ("kept", info.message);
    EXPECT_EQ("Probe.Frame:Run ()", info.stackTrace);
    EXPECT_EQ(-1, info.line);
}

// The tidied trace is the core table's PostprocessStacktrace of the raw one, and without that
// method it stays empty beside the raw trace.
TEST(ScriptingExceptions, TheTidiedTraceComesFromTheCoreTablesPostprocessorOnly)
{
    ScriptingInvocation inner(TestMethod("Invocation", "ThrowInner", 0));
    inner.logCaughtException = false;
    ScriptingException* exception = nullptr;
    inner.Invoke(&exception);
    ASSERT_NE(nullptr, exception);

    CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingMethod reader = core.stackTraceUtilityExtractStringFromExceptionInternal;
    const ScriptingMethod postprocessor = core.stackTraceUtilityPostprocessStacktrace;
    // With the reader fixed to one known raw trace, the postprocessor is the only thing that
    // differs between the two cases.
    core.stackTraceUtilityExtractStringFromExceptionInternal = TestMethod("Invocation", "ExtractWithoutMessage", 3);
    const struct
    {
        const char* name;
        ScriptingMethod postprocessor;
        const char* tidied;
    } cases[] = {
        {"the script side tidies", postprocessor, "Probe.Frame:Run ()\n"},
        {"no tidying method", ScriptingMethod::Null, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table is consulted on each call, so the swap takes effect at once.
        core.stackTraceUtilityPostprocessStacktrace = c.postprocessor;
        StackTraceInfo info;
        // Seeded so that the empty result of the second case proves the field is cleared, not
        // merely left alone.
        info.postprocessedStackTrace = "left over";
        scripting_stack_trace_info_for(exception, info);
        EXPECT_EQ(c.tidied, info.postprocessedStackTrace);
        EXPECT_EQ("Probe.Frame:Run ()", info.stackTrace);
    }
    core.stackTraceUtilityPostprocessStacktrace = postprocessor;
    core.stackTraceUtilityExtractStringFromExceptionInternal = reader;
}
}
