// Starts the runtime once for the whole test program and registers the native bodies of the
// test assembly's internal calls.

#include <cstring>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestNatives.h"

namespace
{
// The environment object and the internal call table are both set up during static initialisation;
// gtest then runs SetUp before the first test and TearDown after the last. SetUp builds in layers:
// runtime, object model, manager, assemblies. TearDown takes them down in reverse. The lookup
// helpers below reach the loaded assemblies through gManager, so they work only between those two
// calls. The native functions run when script code calls them, and LogCapture gathers log output
// through one static pointer that the log callback reads.
MonoManager* gManager = nullptr;
ScopedObjectModel* gObjectModel = nullptr;

class ScriptingRuntimeEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        const char* argv[] = {"ScriptingTests"};
        // A failed ASSERT returns from SetUp at once, so nothing below is built on a runtime that
        // did not start.
        ASSERT_TRUE(InitializeScriptingRuntimeFromMain(DERUD_MANAGED_DIR, DERUD_MANAGED_DIR, 1, argv));
        // Must come before the manager, which is created inside this object model.
        gObjectModel = new ScopedObjectModel();
        gManager = CreateObjectFromCode<MonoManager>();
        ASSERT_NE(nullptr, gManager);
        // The names go in before the awake call, which works from the list the manager holds by
        // then.
        gManager->SetAssemblyNames(scripting_test::DefaultAssemblyNames());
        gManager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    void TearDown() override
    {
        // The object model's scope destroys the manager with every other object it made.
        delete gObjectModel;
        gObjectModel = nullptr;
        gManager = nullptr;
        // Last, because destroying an engine object still writes into its script wrapper and frees
        // its handle, and both need a running runtime.
        CleanupScriptingRuntime();
    }
};

// gtest takes ownership of the environment and deletes it itself, so this pointer must not be
// deleted.
testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(new ScriptingRuntimeEnvironment);

// Registered before the runtime starts: the layer keeps them until the JIT is up.
void RegisterTestInternalCalls()
{
    scripting_add_internal_call("DerudTests.NativeCalls::NativeAdd(int,int)", (const void*)&scripting_test::NativeAdd);
    scripting_add_internal_call("DerudTests.NativeCalls::NativeEmpty", (const void*)&scripting_test::NativeEmpty);
    // Same body as NativeAdd above, bound a second time through the raw entry point, so both kinds
    // of binding can be compared on equal results. NativeRaise is paired in the same way.
    scripting_add_raw_internal_call("DerudTests.NativeCalls::NativeRawAdd(int,int)", (const void*)&scripting_test::NativeAdd);
    scripting_add_internal_call("DerudTests.NativeCalls::NativeRaise", (const void*)&scripting_test::NativeRaise);
    scripting_add_raw_internal_call("DerudTests.NativeCalls::NativeRawRaise", (const void*)&scripting_test::NativeRaise);
    scripting_add_internal_call("DerudTests.NativeCalls::NativeEchoUtf8", (const void*)&scripting_test::NativeEchoUtf8);
    // The slash separates a nested class from the class that encloses it.
    scripting_add_internal_call("DerudTests.NativeCalls/Nested::NativeNested", (const void*)&scripting_test::NativeNested);
    scripting_add_internal_call("DerudTests.NativeCalls::NativeLog", (const void*)&scripting_test::NativeLog);
    scripting_add_internal_call("DerudTests.Missing.HalfBound::Bound", (const void*)&scripting_test::NativeNested);
}
InternalCallRegistration sTestCalls(&RegisterTestInternalCalls);
}

namespace scripting_test
{
// Nothing here resets the count, so a test has to compare the values before and after a call.
int gRaiseGuardDestructions = 0;

int NativeAdd(int a, int b)
{
    return a + b;
}

void NativeEmpty()
{
}

namespace
{
struct DestructionCounter
{
    ~DestructionCounter() { ++gRaiseGuardDestructions; }
};
}

void NativeRaise(int kind, ICallString message)
{
    // Its destructor must run although the call raises: raising only sets the exception pending.
    DestructionCounter counter;
    const std::string text = message.AsUTF8();
    switch (kind)
    {
        // The text is passed as an argument to "%s", so a percent sign in the message is printed
        // and not read as a format.
        case 0: Scripting::RaiseMonoException("%s", text.c_str()); return;
        case 1: Scripting::RaiseOutOfRangeException("%s", text.c_str()); return;
        case 2: Scripting::RaiseNullException("%s", text.c_str()); return;
        case 3: Scripting::RaiseArgumentException("%s", text.c_str()); return;
        case 4: Scripting::RaiseInvalidOperationException("%s", text.c_str()); return;
        case 5: Scripting::RaiseSecurityException("%s", text.c_str()); return;
        case 6: Scripting::RaiseArgumentNullException(text.c_str()); return;
        // Kinds 7 and 8 take no text, so the message is ignored for them.
        case 7: Scripting::RaiseNullExceptionObject(nullptr); return;
        case 8: Scripting::RaiseIfNull((void*)nullptr); return;
        case 9: Scripting::RaiseIfNull((void*)&counter); return; // not null: nothing raised
        // Negative kinds end here too and raise nothing.
        default: return;
    }
}

// Null comes back as null and not as an empty string, so a test can tell the two apart.
ScriptingString* NativeEchoUtf8(ICallString text)
{
    if (text.IsNull())
        return nullptr;
    const std::string utf8 = text;
    // The length counts UTF-8 bytes, not characters: a lone "é" gives 2.
    return scripting_string_new(utf8.c_str(), (unsigned)utf8.size());
}

void NativeLog(ICallString message, int mode)
{
    DebugStringToFile(message.AsUTF8().c_str(), 0, "Native.cpp", 77, mode);
}

int NativeNested()
{
    return 99;
}

MonoManager& Manager()
{
    return *gManager;
}

std::string TestAssemblyPath(const char* fileName)
{
    return std::string(DERUD_TEST_ASSEMBLY_DIR) + "/" + fileName;
}

std::vector<std::string> DefaultAssemblyNames()
{
    // The position in this list is the assembly index. TestClass reads index 1 and the wrapper
    // tests read index 0, so a new assembly belongs at the end.
    return {"VuzerAroved.dll", TestAssemblyPath("ScriptingTestAssembly.dll"), TestAssemblyPath("ScriptingTestMissingCall.dll"),
            TestAssemblyPath("ScriptingTestDuplicateA.dll"), TestAssemblyPath("ScriptingTestDuplicateB.dll")};
}

// A missing class is a non-fatal failure: the test goes on and the caller receives null.
ScriptingClass* TestClass(const char* name, const char* nameSpace)
{
    ScriptingClass* klass = scripting_class_from_name(Manager().GetImageFromAssemblyIndex(1), nameSpace, name);
    EXPECT_NE(nullptr, klass) << nameSpace << "." << name;
    return klass;
}

ScriptingMethod TestMethod(const char* className, const char* methodName, int argumentCount)
{
    ScriptingMethod method = scripting_class_get_method_from_name(TestClass(className), methodName, argumentCount);
    EXPECT_TRUE(method) << className << "." << methodName;
    return method;
}

// Takes the namespace first, the other way round from TestClass, and records no failure itself
// when the class is missing.
ScriptingClass* CorlibClass(const char* nameSpace, const char* name)
{
    return scripting_class_from_name(scripting_get_corlib(), nameSpace, name);
}

std::string ToString(ScriptingObject* scriptString)
{
    return scripting_cpp_string_for(static_cast<ScriptingString*>(scriptString));
}

// Null gives -12345, so a call that returned nothing shows up as a wrong number in the comparison.
// The box must hold a 32-bit integer; its type is not checked.
int UnboxInt(ScriptingObject* boxed)
{
    return boxed != nullptr ? *static_cast<int32_t*>(scripting_object_unbox(boxed)) : -12345;
}

long long UnboxLong(ScriptingObject* boxed)
{
    return boxed != nullptr ? *static_cast<int64_t*>(scripting_object_unbox(boxed)) : -12345;
}

LogCapture* LogCapture::s_Current = nullptr;

// Keep only one capture alive at a time: a second would take over s_Current and leave it null when
// it ends. The pointer is set before registering, so the first message already has a target.
LogCapture::LogCapture()
{
    s_Current = this;
    GlobalCallbacks::Get().logCallbacks.Register(&Record);
}

LogCapture::~LogCapture()
{
    GlobalCallbacks::Get().logCallbacks.Unregister(&Record);
    s_Current = nullptr;
}

// Counts entries, not occurrences: "aa" searched for "a" adds 1. An empty fragment matches every
// entry.
int LogCapture::Count(const std::string& fragment) const
{
    int count = 0;
    for (const LoggedEntry& entry : m_Entries)
        count += entry.message.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

// Static because it is registered as a plain function, hence the way back through s_Current. Both
// texts are copied into the entry, which can then outlive the message.
void LogCapture::Record(const DerudStr& message, const DerudStr& stackTrace, int logType, bool)
{
    if (s_Current != nullptr)
        s_Current->m_Entries.push_back({message.c_str(), stackTrace.c_str(), logType});
}
}
