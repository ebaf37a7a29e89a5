// Internal calls: registration before the runtime starts, calls from script into native code,
// exceptions raised from native bodies, and the start-up self-check.

#include <algorithm>

#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptingTestNatives.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"

using namespace scripting_test;

namespace
{
TEST(ScriptingInternalCalls, RegisteredBeforeStartBindAndAreCalled)
{
    EXPECT_TRUE(AreInternalCallsRegistered());
    // The test calls a script method, which in turn calls the native body. The answer therefore
    // crosses the boundary in both directions.
    ScriptingInvocation add(TestMethod("NativeCalls", "CallNativeAdd", 2));
    add.arguments.AddInt(20);
    add.arguments.AddInt(22);
    ScriptingException* exception = nullptr;
    EXPECT_EQ(42, add.Invoke<int>(&exception));
    EXPECT_EQ(nullptr, exception);

    // A nested class's calls are registered as "Namespace.Outer/Inner::Method".
    ScriptingClass* nestedClass = TestClass("NativeCalls/Nested");
    ASSERT_NE(nullptr, nestedClass);
    // Confirms that the slash form found the class nested in NativeCalls and not some other class
    // called Nested.
    EXPECT_EQ(TestClass("NativeCalls"), scripting_class_get_declaring_type(nestedClass));
    ScriptingInvocation nested(Scripting::GetMethodWithSearchOptions(nestedClass, "Call", 0));
    EXPECT_EQ(99, nested.Invoke<int>(&exception));
    EXPECT_EQ(nullptr, exception);
}

// A body registered without the GC-safe switch answers as the ordinary one does, and script code
// calling it in a loop still lets another thread's collections run (the loop ends only after
// they all have).
TEST(ScriptingInternalCalls, RawCallsAnswerAndLetCollectionsRun)
{
    // The name must match in full, parameter list included.
    EXPECT_TRUE(IsInternalCallRegistered("DerudTests.NativeCalls::NativeRawAdd(int,int)"));
    ScriptingInvocation loop(TestMethod("NativeCalls", "CallRawAddWhileCollecting", 1));
    loop.arguments.AddInt(20);
    ScriptingException* exception = nullptr;
    ScriptingObject* calls = loop.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    // ASSERT, because the next line unboxes the object and needs one to be there.
    ASSERT_NE(nullptr, calls);
    // How many calls fit in before the collections are done depends on timing, so the count is
    // checked just for being above zero.
    EXPECT_GT(UnboxLong(calls), 0);
}

TEST(ScriptingInternalCalls, StringParametersConvertOnDemand)
{
    ScriptingInvocation echo(TestMethod("NativeCalls", "EchoThroughNative", 1));
    // The accented letter takes two bytes in UTF-8 and the emoji four. In the script's UTF-16 they
    // are one unit and a surrogate pair, so the round trip covers both conversions.
    echo.arguments.AddString("caf\xC3\xA9 \xF0\x9F\x98\x80");
    ScriptingException* exception = nullptr;
    EXPECT_EQ("caf\xC3\xA9 \xF0\x9F\x98\x80", ToString(echo.Invoke(&exception)));
    ScriptingInvocation echoNull(TestMethod("NativeCalls", "EchoThroughNative", 1));
    echoNull.arguments.AddObject(nullptr);
    // A null string must come back as null and not as an empty string.
    EXPECT_EQ(nullptr, echoNull.Invoke(&exception));
    EXPECT_EQ(nullptr, exception);
}

// One kind of raise and what the script should report for it. The kind number is passed through
// the script to the native body, which selects by it.
struct RaiseCase
{
    int kind;
    const char* message;
    const char* expected; // "<class>: <message>" as the script caught it
};

// Carries the parameter and has no state. Plain tests below use the same suite name without a
// clash, because the parameterized ones are registered under the prefix EveryKind.
class ScriptingRaise : public testing::TestWithParam<RaiseCase>
{
};

TEST_P(ScriptingRaise, NativeBodyRaisesIntoTheCallingScript)
{
    const RaiseCase& c = GetParam();
    // The counter is global and keeps running across tests, so it is compared with its value
    // before the call and not with a fixed number.
    const int destructionsBefore = gRaiseGuardDestructions;
    ScriptingInvocation call(TestMethod("NativeCalls", "CatchRaised", 2));
    call.arguments.AddInt(c.kind);
    call.arguments.AddString(c.message);
    ScriptingException* exception = nullptr;
    EXPECT_EQ(c.expected, ToString(call.Invoke(&exception)));
    // The script caught the exception and returned its text, so nothing is left to reach this
    // caller.
    EXPECT_EQ(nullptr, exception);
    // Raising only sets the exception pending: the native frame unwound normally.
    EXPECT_EQ(destructionsBefore + 1, gRaiseGuardDestructions);
}

// Kinds 7 and 8 do not use the text passed in: one gives an empty message, the other "(null)".
// Kind 9 raises nothing and the script answers "none". Kind 6 has a test of its own, because its
// full message is not compared.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ScriptingRaise,
    testing::Values(RaiseCase{0, "engine rule broken", "VuzerAroved.DerudException: engine rule broken"},
                    RaiseCase{1, "index 7", "System.IndexOutOfRangeException: index 7"},
                    RaiseCase{2, "nothing there", "System.NullReferenceException: nothing there"},
                    RaiseCase{3, "bad value", "System.ArgumentException: bad value"},
                    RaiseCase{4, "not now", "System.InvalidOperationException: not now"},
                    RaiseCase{5, "not allowed", "System.Security.SecurityException: not allowed"},
                    RaiseCase{7, "ignored", "System.NullReferenceException: "},
                    RaiseCase{8, "ignored", "System.NullReferenceException: (null)"},
                    RaiseCase{9, "ignored", "none"}));

// Bodies called without the GC-safe switch (the engine's hot getters) raise the same way: a
// destroyed object's NullReferenceException reaches the calling script, after the native frame
// unwound, and a body that raises nothing leaves none.
TEST(ScriptingRaise, RawBodyRaisesIntoTheCallingScript)
{
    // The expected strings equal those of the same kinds above, so both ways of calling must look
    // alike to a script.
    const RaiseCase cases[] = {
        {2, "nothing there", "System.NullReferenceException: nothing there"},
        {7, "ignored", "System.NullReferenceException: "},
        {0, "engine rule broken", "VuzerAroved.DerudException: engine rule broken"},
        {9, "ignored", "none"},
    };
    for (const RaiseCase& c : cases)
    {
        const int destructionsBefore = gRaiseGuardDestructions;
        ScriptingInvocation call(TestMethod("NativeCalls", "CatchRaisedRaw", 2));
        call.arguments.AddInt(c.kind);
        call.arguments.AddString(c.message);
        ScriptingException* exception = nullptr;
        EXPECT_EQ(c.expected, ToString(call.Invoke(&exception))) << "kind " << c.kind;
        EXPECT_EQ(nullptr, exception);
        // Holds for kind 9 too: the guard is destroyed once whether or not the body raised.
        EXPECT_EQ(destructionsBefore + 1, gRaiseGuardDestructions) << "kind " << c.kind;
    }
}

TEST(ScriptingRaise, ArgumentNullNamesTheParameter)
{
    ScriptingInvocation call(TestMethod("NativeCalls", "CatchRaised", 2));
    call.arguments.AddInt(6);
    call.arguments.AddString("target");
    ScriptingException* exception = nullptr;
    const std::string caught = ToString(call.Invoke(&exception));
    // Position 0 means the text starts with the class name. The rest of the message is worded by
    // the class library, so it is just searched for the parameter's name.
    EXPECT_EQ(0u, caught.find("System.ArgumentNullException: "));
    EXPECT_NE(std::string::npos, caught.find("target"));
}

TEST(ScriptingRaise, LongMessagesAreCutTo5119Bytes)
{
    // One-byte characters make the string length equal to the byte count: 6000 go in and 5119 come
    // out.
    const std::string longText(6000, 'x');
    ScriptingInvocation call(TestMethod("NativeCalls", "MessageLength", 2));
    call.arguments.AddInt(3);
    call.arguments.AddString(longText);
    ScriptingException* exception = nullptr;
    EXPECT_EQ(5119, call.Invoke<int>(&exception));
    ScriptingInvocation exact(TestMethod("NativeCalls", "MessageLength", 2));
    exact.arguments.AddInt(3);
    // A message of exactly the limit passes uncut, so 5119 is the longest that fits and not the
    // first that is shortened.
    exact.arguments.AddString(std::string(5119, 'y'));
    EXPECT_EQ(5119, exact.Invoke<int>(&exception));
}

TEST(ScriptingRaise, EngineExceptionIsFoundWhereverItsAssemblySits)
{
    // Assembly index 0 empty: the engine's exception class is still found by name.
    ScriptingMethod catchRaised = TestMethod("NativeCalls", "CatchRaised", 2);
    std::vector<std::string> names = DefaultAssemblyNames();
    // The empty name takes index 0 and moves the other assemblies up by one, so the engine's is
    // now at index 1.
    names.insert(names.begin(), std::string());
    Manager().SetAssemblyNames(names);
    Manager().LoadAssemblies();
    ASSERT_EQ(nullptr, Manager().GetImageFromAssemblyIndex(0));
    ScriptingInvocation call(catchRaised);
    call.arguments.AddInt(0);
    call.arguments.AddString("still the engine's");
    ScriptingException* exception = nullptr;
    EXPECT_EQ("VuzerAroved.DerudException: still the engine's", ToString(call.Invoke(&exception)));
    // Other tests address assemblies by fixed index, such as 0 for the engine's, so the default
    // order has to be back before they run.
    Manager().SetAssemblyNames(DefaultAssemblyNames());
    Manager().LoadAssemblies();
}

// Compares the whole name with its parameter list, so a bare "Class::Method" does not match an
// entry that has parameters.
bool NamesMethod(const std::vector<MissingInternalCall>& missing, const std::string& name)
{
    return std::any_of(missing.begin(), missing.end(), [&](const MissingInternalCall& m) { return m.methodName == name; });
}

TEST(ScriptingInternalCallCheck, FullyRegisteredAssembliesReportNothing)
{
    // The null stands for an index with no image behind it. It must be passed over and not
    // reported.
    std::vector<ScriptingImage*> images = {Manager().GetImageFromAssemblyIndex(0), Manager().GetImageFromAssemblyIndex(1), nullptr};
    EXPECT_TRUE(FindInternalCallsWithoutNativeBody(images).empty());
}

TEST(ScriptingInternalCallCheck, NamesTheMissingBody)
{
    std::vector<MissingInternalCall> missing = FindInternalCallsWithoutNativeBody({Manager().GetImageFromAssemblyIndex(2)});
    // ASSERT, because the lines below read element 0.
    ASSERT_EQ(1u, missing.size());
    EXPECT_EQ("DerudTests.Missing.HalfBound::NotRegistered(int,string)", missing[0].methodName);
    EXPECT_EQ("ScriptingTestMissingCall", missing[0].assemblyName);
    // The same class also has a method that does have a body. It must stay out of the report, so
    // the check works by method and not by class.
    EXPECT_FALSE(NamesMethod(missing, "DerudTests.Missing.HalfBound::Bound()"));
}

TEST(ScriptingInternalCallCheck, ReportOverTheManagersAssembliesLogsEachMiss)
{
    // Has to exist before the report runs, or the message would be logged without being captured.
    LogCapture log;
    // The return value is the number of misses over all loaded assemblies, and one log entry is
    // written for it.
    EXPECT_EQ(1, ReportInternalCallsWithoutNativeBody());
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("Internal call without native body: DerudTests.Missing.HalfBound::NotRegistered(int,string) in "
              "ScriptingTestMissingCall",
              log.Entries()[0].message);
}

// The two bodies return different values, which keeps them distinct: a linker may fold identical
// functions into one address, and the cases below need two.
int FirstBody()
{
    return 1;
}

int SecondBody()
{
    return 2;
}

// Counts entries instead of just looking for one, so a name listed twice gives 2 and fails where 1
// is expected.
size_t TimesListed(const char* name)
{
    const std::vector<std::string> twice = InternalCallsRegisteredTwice();
    return size_t(std::count(twice.begin(), twice.end(), std::string(name)));
}

TEST(ScriptingInternalCallCheck, ANameGivenASecondBodyIsListedOnce)
{
    const struct
    {
        const char* name;
        // Cases with two bodies leave the third element to be zero-initialized, so their last
        // registration passes null and must change nothing.
        const void* bodies[3];   // registered in turn; a null one is no registration
        size_t listed;
    } cases[] = {
        {"DerudTests.Twice::SameBodyAgain", {reinterpret_cast<const void*>(&FirstBody), reinterpret_cast<const void*>(&FirstBody)}, 0},
        {"DerudTests.Twice::AnotherBody", {reinterpret_cast<const void*>(&FirstBody), reinterpret_cast<const void*>(&SecondBody)}, 1},
        {"DerudTests.Twice::ThreeBodies",
         {reinterpret_cast<const void*>(&FirstBody), reinterpret_cast<const void*>(&SecondBody), reinterpret_cast<const void*>(&FirstBody)},
         1},
    };
    for (const auto& c : cases)
    {
        // What counts is a different body for a known name. First, First lists nothing; First,
        // Second lists the name; First, Second, First changes it twice and still lists it once.
        for (const void* body : c.bodies)
            scripting_add_internal_call(c.name, body);
        EXPECT_EQ(TimesListed(c.name), c.listed) << c.name;
    }
    // An ordinary call from the test natives, as a check that names with one body stay off the
    // list.
    EXPECT_EQ(TimesListed("DerudTests.NativeCalls::NativeAdd(int,int)"), 0u);
}

TEST(ScriptingInternalCallCheck, RegistrationTableKnowsBothNameForms)
{
    EXPECT_TRUE(IsInternalCallRegistered("DerudTests.NativeCalls::NativeAdd(int,int)"));
    EXPECT_TRUE(IsInternalCallRegistered("DerudTests.NativeCalls::NativeEmpty"));
    // Lookup is by the exact string registered. NativeAdd was registered with its parameter list,
    // so its bare name is unknown, while NativeEmpty is known by its bare name.
    EXPECT_FALSE(IsInternalCallRegistered("DerudTests.NativeCalls::NativeAdd"));
    // A null name is answered with false and is not dereferenced.
    EXPECT_FALSE(IsInternalCallRegistered(nullptr));
}
}
