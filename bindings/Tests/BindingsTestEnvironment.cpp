// Starts the runtime once for the whole test program with the engine assembly and the probe
// assemblies; the math bindings register themselves through their static registration.

#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/BindingsTestAssemblies.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Starts the script runtime once for the test program, records log messages and gives the tests
// helper calls into script probe classes. SetUp builds the object model, then the manager, loads
// the assemblies and starts recording; TearDown undoes this in reverse. Run and Text look up a
// MathProbe method and hand it to RunProbe or TextProbe, which pack the floats into a script
// array, invoke the method and turn the result back into C++ values. These helpers need a started
// runtime, so they can be called from test bodies but not from static initialisers.
MonoManager* gManager = nullptr;
ScopedObjectModel* gObjectModel = nullptr;
// Messages pile up across tests until ResetLog, so a test that counts them has to reset first.
std::vector<std::string> gLogged;

// Keeps the text alone, so LoggedCount cannot tell an error from a warning.
void RecordLog(const DerudStr& message, const DerudStr&, int, bool)
{
    gLogged.push_back(message.c_str());
}

class BindingsRuntimeEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        const char* argv[] = {"BindingsTests"};
        ASSERT_TRUE(InitializeScriptingRuntimeFromMain(DERUD_MANAGED_DIR, DERUD_MANAGED_DIR, 1, argv));
        gObjectModel = new ScopedObjectModel();
        gManager = CreateObjectFromCode<MonoManager>();
        ASSERT_NE(nullptr, gManager);
        // The names must be set before AwakeFromLoad, which loads them. VuzerAroved.dll comes
        // first in the list, and EngineImage relies on that.
        gManager->SetAssemblyNames(bindings_test::ProbeAssemblyPaths());
        gManager->AwakeFromLoad(kDefaultAwakeFromLoad);
        // Registered after loading, so messages from the start-up itself are not recorded.
        GlobalCallbacks::Get().logCallbacks.Register(&RecordLog);
    }

    void TearDown() override
    {
        GlobalCallbacks::Get().logCallbacks.Unregister(&RecordLog);
        delete gObjectModel;
        gObjectModel = nullptr;
        gManager = nullptr;
        CleanupScriptingRuntime();
    }
};

// Added during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it, so nothing here may do so.
testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(new BindingsRuntimeEnvironment);

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a failed lookup is
// recorded and the code runs on.
ScriptingMethod ProbeMethod(const char* name, int argumentCount)
{
    ScriptingClass* klass = scripting_class_from_fullname("MathBindingsTests", "DerudTests", "MathProbe");
    EXPECT_NE(nullptr, klass);
    ScriptingMethod method = scripting_class_get_method_from_name(klass, name, argumentCount);
    EXPECT_TRUE(method) << name;
    return method;
}

}

namespace bindings_test
{
std::vector<float> Run(const char* op, const std::vector<float>& inputs)
{
    return RunProbe(ProbeMethod("Run", 2), op, inputs);
}

std::string Text(const char* op, const std::vector<float>& inputs, const char* format)
{
    return TextProbe(ProbeMethod("Text", 3), op, inputs, format);
}

// An empty vector gives a script array of length 0, not null, so a probe without inputs still
// receives an array.
ScriptingArray* FloatArray(const std::vector<float>& values)
{
    ScriptingClass* single = scripting_class_from_name(scripting_get_corlib(), "System", "Single");
    ScriptingArray* array = scripting_array_new(single, sizeof(float), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        *static_cast<float*>(scripting_array_element_ptr(array, i, sizeof(float))) = values[i];
    return array;
}

// A result that is not an array gives an empty vector, which ExpectFloats then reports as a size
// mismatch.
std::vector<float> Floats(ScriptingObject* result)
{
    std::vector<float> values;
    ScriptingArray* array = scripting_cast_object_to_array(result);
    if (array == nullptr)
        return values;
    for (uintptr_t i = 0; i < scripting_array_length(array); ++i)
        values.push_back(*static_cast<float*>(scripting_array_element_ptr(array, i, sizeof(float))));
    return values;
}

std::vector<float> RunProbe(ScriptingMethod run, const char* op, const std::vector<float>& inputs)
{
    ScriptingInvocation call(run);
    call.arguments.AddString(op);
    call.arguments.AddArray(FloatArray(inputs));
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    // A script exception fails the test and names the op, but does not end it; the result is still
    // converted.
    EXPECT_EQ(nullptr, exception) << op;
    return Floats(result);
}

std::string TextProbe(ScriptingMethod text, const char* op, const std::vector<float>& inputs, const char* argument)
{
    ScriptingInvocation call(text);
    call.arguments.AddString(op);
    call.arguments.AddArray(FloatArray(inputs));
    // Null is passed as an explicit argument, since the method takes three and leaving one out
    // would not match it.
    if (argument != nullptr)
        call.arguments.AddString(argument);
    else
        call.arguments.AddObject(nullptr);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception) << op;
    // The marker keeps a null result apart from an empty string.
    return result != nullptr ? scripting_cpp_string_for(static_cast<ScriptingString*>(result)) : std::string("<null>");
}

void PrintTo(const ProbeCase& c, std::ostream* os)
{
    *os << c.op;
}

void ExpectFloats(const std::vector<float>& expected, const std::vector<float>& actual, float tolerance, const char* op)
{
    // Guards the indexing below. It leaves only this function, so the calling test continues.
    ASSERT_EQ(expected.size(), actual.size()) << op;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // NaN is unequal to itself, so it needs its own branch before the comparisons. EXPECT_EQ
        // compares by value, which means 0 and -0 match.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << op << " [" << i << "] = " << actual[i];
        else if (tolerance == 0.0f)
            EXPECT_EQ(expected[i], actual[i]) << op << " [" << i << "]";
        else
            EXPECT_NEAR(expected[i], actual[i], tolerance) << op << " [" << i << "]";
    }
}

std::vector<float> NaNSelfComparisons()
{
    ScriptingInvocation call(ProbeMethod("NaNSelfComparisons", 0));
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    return Floats(result);
}

// Counts messages, not occurrences: one message holding the fragment twice adds 1.
int LoggedCount(const std::string& fragment)
{
    int count = 0;
    for (const std::string& message : gLogged)
        count += message.find(fragment) != std::string::npos ? 1 : 0;
    return count;
}

void ResetLog()
{
    gLogged.clear();
}

ScriptingImage* EngineImage()
{
    return gManager->GetImageFromAssemblyIndex(0);
}
}
